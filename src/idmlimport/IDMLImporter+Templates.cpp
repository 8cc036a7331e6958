// One package's spreads as templates: frames into template units, spread templates with the
// page templates cut from their tagged frames, or one page template per single page.
#include "IDMLImporter.h"

#include "IDMLDocument.h"

#include <platform/KeyedArchive.h>
#include <platform/Log.h>

#include <QDebug>

#include <cmath>

namespace {

// Only frames with a tag other than priority or none go into page templates; a missing tag counts
// as none.
bool idmlIsTaggedForPages(const QVariantMap &frame)
{
    const QVariant tag = frame.value(QStringLiteral("Tag"));
    if (!tag.isValid())
        return false;
    const qint64 value = tag.toLongLong();
    return value != IDMLFrameTagPriority && value != IDMLFrameTagNone;
}

// Wholly inside, edges included; a frame without area is never inside.
bool idmlLiesInside(const QRectF &frame, const QRectF &page)
{
    // There is no tolerance: on a page from 0 to 1024, a frame ending at 1024 is inside and one
    // ending at 1025 is not.
    return frame.width() > 0 && frame.height() > 0 && frame.left() >= page.left()
           && frame.top() >= page.top() && frame.right() <= page.right()
           && frame.bottom() <= page.bottom();
}

} // namespace

// Shifts first and scales second. With deltas 500 and 400 and a ratio of 2, bounds at -500, -400
// sized 200 by 100 become 0, 0 sized 400 by 200 if the transform's factors are 1.
QList<QVariantMap> IDMLImporter::transformRectangles(const QVariantList &rectangles,
                                                     double deltaX, double deltaY,
                                                     double widthRatio) const
{
    QList<QVariantMap> frames;
    for (const QVariant &value : rectangles) {
        const QVariantMap record = value.toMap();
        const QRectF transform = record.value(QStringLiteral("transform")).toRectF();
        const QRectF bounds = record.value(QStringLiteral("bounds")).toRectF();
        const QVariant fill = record.value(QStringLiteral("FillColor"));
        // A filled shape, not a picture frame.
        if (fill.isValid() && !fill.toString().contains(QLatin1String("None")))
            continue;
        // The transform's width and height act as scale factors for the size only. The absolute
        // value keeps the size positive for a negative factor.
        const QRectF rect((bounds.x() + deltaX) * widthRatio, (bounds.y() + deltaY) * widthRatio,
                          std::abs(transform.width()) * bounds.width() * widthRatio,
                          std::abs(transform.height()) * bounds.height() * widthRatio);
        // Drops frames that end left of or above the origin. One ending exactly at 0 stays, and so
        // do frames beyond the right or bottom edge.
        if (rect.x() + rect.width() < 0 || rect.y() + rect.height() < 0) {
            QString recordText;
            // The temporary stream ends with this statement, so the text is complete before it is
            // logged.
            QDebug(&recordText).nospace() << record;
            FV_LOG(QStringLiteral("Catched template who has position out of frame: %1. \n"
                                  "Rectangle: %2")
                       .arg(GeometryText::fromRect(rect), recordText));
            continue;
        }
        QVariantMap frame = record;
        // The transform is already part of the new bounds, and keeping it would invite applying it
        // twice. The bounds change here from a rectangle to the text form the later steps parse.
        frame.remove(QStringLiteral("transform"));
        frame.insert(QStringLiteral("bounds"), stringFromRect(rect));
        frame.insert(QStringLiteral("FrameConnection"), qint64(1));
        frames.append(frame);
    }
    return frames;
}

// Picks the frames of one page but leaves them in spread coordinates; createTemplateFromRectangles
// shifts those of the right page. A frame across the fold lies inside neither page and is left out
// of both.
QList<QVariantMap> IDMLImporter::scanSpreadForPages(const QVariantMap &spreadTemplate,
                                                    bool leftPage) const
{
    const QRectF page(leftPage ? 0 : m_pageSize.width(), 0, m_pageSize.width(),
                      m_pageSize.height());
    QList<QVariantMap> frames;
    for (const QVariant &value : spreadTemplate.value(QStringLiteral("Contents")).toList()) {
        const QVariantMap frame = value.toMap();
        const QRectF bounds =
            GeometryText::rectFromString(frame.value(QStringLiteral("bounds")).toString());
        if (idmlLiesInside(bounds, page) && idmlIsTaggedForPages(frame))
            frames.append(frame);
    }
    return frames;
}

// Works on its own copy of the record. Advancing the template number is left to the caller.
void IDMLImporter::addPageBasedTemplate(QVariantMap pageTemplate, qint64 templateNumber,
                                        qint64 parentTemplateID)
{
    pageTemplate.insert(QStringLiteral("TemplateNumber"), templateNumber);
    pageTemplate.insert(QStringLiteral("ParentTemplateID"), parentTemplateID);
    m_pageBasedTemplates.append(pageTemplate);
}

void IDMLImporter::addTemplatesFromIDMLDocument(IDMLDocument *document, qint64 &startSpreadNumber,
                                                qint64 &startPageNumber, qint64 categoryType)
{
    if (!document || document->spreads().isEmpty())
        return;
    const bool facing = document->builtUsingFacingPages();
    const bool withMasters = document->parcedMasterFrames();
    // Both loops use this one filter, so a master spread that is left out neither affects the
    // scale nor takes a position.
    const auto isLayoutSpread = [withMasters](const QVariantMap &spread) {
        return withMasters || !spread.value(QStringLiteral("IsMasterSpread")).toBool();
    };
    double largestWidth = 0;
    double largestHeight = 0;
    for (const QVariantMap &spread : std::as_const(document->spreads())) {
        if (!isLayoutSpread(spread))
            continue;
        const QSizeF size = spread.value(QStringLiteral("size")).toSizeF();
        largestWidth = std::max(largestWidth, size.width());
        largestHeight = std::max(largestHeight, size.height());
    }
    // Also protects the division below from a zero width.
    if (!(largestWidth > 0)) {
        FV_LOG(QStringLiteral("%1: no spread has a width; no templates are made from it")
                   .arg(document->filePath()));
        return;
    }
    // One factor for both axes and for the whole document, so proportions are kept and narrower
    // spreads stay narrower. The widest spread fills the full unit width.
    const double scale = (facing ? kSpreadUnits : kPageUnits) / largestWidth;
    // Moves the origin from the centre to the top left corner: with a width of 1000, an x of -500
    // becomes 0.
    const double dx = largestWidth / 2;
    const double dy = largestHeight / 2;

    qint64 position = 0;
    for (QVariantMap &spread : document->spreads()) {
        if (!isLayoutSpread(spread))
            continue;
        // Counted before the skips below, so a spread that yields no template still uses up its
        // position.
        const qint64 i = position++;
        // Written into the document's own spread record, from which createTemplateFromRectangles
        // copies it.
        spread.insert(QStringLiteral("FileName"), document->fileName());
        const QVariantList rectangles = spread.value(QStringLiteral("rectangles")).toList();
        const QList<QVariantMap> frames = transformRectangles(rectangles, dx, dy, scale);
        if (!facing) {
            spread.insert(QStringLiteral("SourceFileSpreadNumber"), i + 1);
            // A single page is treated as a left page, which keeps its frames unshifted.
            const std::optional<QVariantMap> pageTemplate =
                createTemplateFromRectangles(frames, spread, PageSideLeft, categoryType, false);
            if (!pageTemplate)
                continue;
            if (m_isDuplicatesScanningDisabled
                || !scanTemplates(m_pageBasedTemplates, *pageTemplate, nullptr)) {
                // A number is used up only when a template is added, so duplicates leave no gaps.
                // Single pages have no spread template and get 0 as parent.
                addPageBasedTemplate(*pageTemplate, startPageNumber, 0);
                ++startPageNumber;
            }
            continue;
        }

        spread.insert(QStringLiteral("SourceFileSpreadNumber"), i);
        if (rectangles.isEmpty())
            continue;
        // Stays -1 unless scanTemplates finds an earlier spread and fills in its number.
        qint64 templateId = -1;
        std::optional<QVariantMap> spreadTemplate =
            createTemplateFromRectangles(frames, spread, PageSideSpread, 0, true);
        if (!spreadTemplate)
            continue;
        const bool duplicate = !m_isDuplicatesScanningDisabled
                               && scanTemplates(m_spreadBasedTemplates, *spreadTemplate,
                                                &templateId);
        if (!duplicate) {
            spreadTemplate->insert(QStringLiteral("TemplateNumber"), startSpreadNumber);
            spreadTemplate->insert(QStringLiteral("ParentTemplateID"), qint64(-1));
            m_spreadBasedTemplates.append(*spreadTemplate);
            ++startSpreadNumber;
        }
        // A new spread uses its own number. For a duplicate, the pages cut below refer to the
        // earlier template instead, since this one was not stored.
        if (templateId == -1)
            templateId = spreadTemplate->value(QStringLiteral("TemplateNumber")).toLongLong();
        // Pages are cut even from a duplicate spread, because its tags may differ from those of
        // the earlier one: tags are not part of the comparison.
        for (const bool left : {true, false}) {
            const QList<QVariantMap> pageFrames = scanSpreadForPages(*spreadTemplate, left);
            if (pageFrames.isEmpty())
                continue;
            const std::optional<QVariantMap> pageTemplate = createTemplateFromRectangles(
                pageFrames, spread, left ? PageSideLeft : PageSideRight, categoryType, true);
            if (!pageTemplate)
                continue;
            if (m_isDuplicatesScanningDisabled
                || !scanTemplates(m_pageBasedTemplates, *pageTemplate, nullptr)) {
                addPageBasedTemplate(*pageTemplate, startPageNumber, templateId);
                ++startPageNumber;
            }
        }
    }
}
