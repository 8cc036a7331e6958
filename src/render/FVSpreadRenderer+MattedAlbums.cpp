/*
 * Draws the extra lettering on rendered spreads, namely spread, page and image numbers and mat
 * identifiers, and exports the frames of a spread as single images. The label mode comes from a
 * text setting and decides which numbers are drawn. Labels and identifiers are placed from the
 * right edge of a page, and each needs the current drawing context, without which nothing is
 * drawn. The spread label must be drawn before the mat identifiers, because they use its stored
 * width to keep clear of it.
 */
#include "FVSpreadRenderer.h"

#include "FVSpreadRenderer_p.h"

#include <foundation/Utilities.h>

#include <cmath>

namespace {

constexpr qint64 kInfoLabelSize = 23;
constexpr qint64 kMatIdSize = 16;
constexpr float kLabelBaseWidth = 1600.0f;

enum class LabelMode { None, SpreadNumbers, SpreadAndImageNumbers, ImageNumbers, PageNumbers,
                       PageAndImageNumbers };

// The text must match exactly, including case; a missing or unknown mode means no labels.
LabelMode labelMode(const std::optional<QString> &mode)
{
    if (!mode)
        return LabelMode::None;
    if (*mode == QLatin1String("spreadNumbers"))
        return LabelMode::SpreadNumbers;
    if (*mode == QLatin1String("spreadNumbers+imageNumbers"))
        return LabelMode::SpreadAndImageNumbers;
    if (*mode == QLatin1String("imageNumbers"))
        return LabelMode::ImageNumbers;
    if (*mode == QLatin1String("pageNumbers"))
        return LabelMode::PageNumbers;
    if (*mode == QLatin1String("pageNumbers+imageNumbers"))
        return LabelMode::PageAndImageNumbers;
    return LabelMode::None;
}

/// The spread and page numbers are padded to one digit more than the spread's image count has.
QString paddedNumber(qint64 number, qint64 imageCount)
{
    // With 12 images the width is 3, so spread 5 becomes "005". Longer numbers are not cut.
    const int width = int(QString::number(imageCount).size()) + 1;
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

QColor labelBackground()
{
    return QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.65f);
}

} // namespace

void FVSpreadRenderer::drawIndividualImagesForSpreadTemplate(const TemplateLayout &spreadTemplate)
{
    const double bleed = m_settings.individualBleedValue;
    const QList<LayoutFramePtr> &frames = spreadTemplate.arrayFrames();
    // Stops at the shorter of the two lists. Each image must be saved before the next one is
    // drawn, because drawSpreadWithSize replaces the rendered image; passing i limits it to that
    // one frame.
    for (qsizetype i = 0; i < frames.size() && i < m_exportedFileNames.size(); ++i) {
        const QRectF rect = frames.at(i)->frame();
        const QSizeF size(RenderRounding::round(rect.width() + 2.0 * bleed),
                          RenderRounding::round(rect.height() + 2.0 * bleed));
        drawSpreadWithSize(size, PageSideSpread, i);
        saveRenderedImageToFile(m_exportedFileNames.at(i));
    }
}

// Runs once per drawn frame, and once with a null frame when the page has nothing on it. The
// label's position comes from the exported size, which is that of the full spread even when a
// single page is being drawn.
void FVSpreadRenderer::drawAdditionalInfoForLayout(const LayoutFrame *layoutFrame,
                                                   const SpreadElement &spreadElement,
                                                   qint64 index, qint32 pageSide)
{
    const LabelMode mode = labelMode(m_settings.renderedSpreadLabelMode);
    if (mode == LabelMode::None)
        return;
    const double width = m_exportedSize.width();
    const double height = m_exportedSize.height();
    const qint64 imageCount = spreadElement.timelineElements().size();
    const bool singlePage = spreadElement.pageSide() != PageSide::Both;
    // Labels are aligned to the right edge of their rectangle, so halving the width puts them at
    // the edge of the page: for a 3000 pixel spread, at 1500.
    const double q = singlePage || (m_settings.exportFileType == ExportFileTypePDF
                                    && m_settings.cutSpreadToPages)
                         ? 2.0
                         : 1.0;

    if (mode == LabelMode::SpreadNumbers || mode == LabelMode::SpreadAndImageNumbers)
        drawInfoOnImage(QRectF(0, 0, width / q, height),
                        paddedNumber(spreadElement.index() + 1, imageCount), true, pageSide, false);
    // Without a frame only the spread number can appear; image and page numbers are left out.
    if (!layoutFrame)
        return;
    if (mode == LabelMode::ImageNumbers || mode == LabelMode::SpreadAndImageNumbers
        || mode == LabelMode::PageAndImageNumbers) {
        const QList<TimelineElementPtr> &elements = spreadElement.timelineElements();
        if (index >= 0 && index < elements.size() && elements.at(index)) {
            const QString text = QStringLiteral("%1").arg(elements.at(index)->realIndexInSpread() + 1,
                                                          4, 10, QLatin1Char('0'));
            drawInfoOnImage(adjustLayoutFrame(*layoutFrame), text, false, pageSide, false);
        }
    }
    if (mode != LabelMode::PageNumbers && mode != LabelMode::PageAndImageNumbers)
        return;
    // Pages are counted two to a spread: the spread with index 3 holds pages 6 and 7. A first
    // single page at index 0 is page 1.
    const qint64 firstPage = 2 * spreadElement.index();
    if (singlePage) {
        const qint64 page = firstPage + (spreadElement.pageSide() == PageSide::FirstSinglePage ? 1 : 0);
        drawInfoOnImage(QRectF(0, 0, width / q, height), paddedNumber(page, imageCount), true,
                        pageSide, false);
    } else if (!m_settings.cutSpreadToPages) {
        // On an uncut spread the left number ends at the middle and the right number at the outer
        // edge.
        drawInfoOnImage(QRectF(0, 0, width / 2.0, height), paddedNumber(firstPage, imageCount), true,
                        pageSide, false);
        drawInfoOnImage(QRectF(0, 0, width, height), paddedNumber(firstPage + 1, imageCount), true,
                        pageSide, false);
    } else {
        // Right is passed for both pages on purpose of position: drawInfoOnImage then measures
        // from half the spread width, which is the right edge of a cut page, and does not suppress
        // the left page's label.
        const qint64 page = firstPage + (pageSide == PageSideRight ? 1 : 0);
        drawInfoOnImage(QRectF(0, 0, width, height), paddedNumber(page, imageCount), true,
                        PageSideRight, false);
    }
}

void FVSpreadRenderer::drawInfoOnImage(const QRectF &rect, const QString &text, bool isSpreadLabel,
                                       qint32 pageSide, bool isTruncate)
{
    if (!m_context)
        return;
    const QString label = replaceSpecialCharactersFromMatID(text);
    const double d = m_settings.displayScale > 0.0 ? m_settings.displayScale : 1.0;
    // Type grows with the output: 3200 pixels wide at 144 dpi with display scale 1 gives 3200 /
    // 1600 * 144 / 72 = 4. With a fit scale of 1 the label size 23 then becomes 92.
    const double s = double(float(m_exportedSize.width()) / kLabelBaseWidth * float(m_dpi) / 72.0f
                            / float(d));
    const qint64 number = qint64(kInfoLabelSize * m_settings.fitScaleCoeficient * d);
    const FVTextAttributes attributes =
        returnFontParameters(QStringLiteral("Lucida Grande"), s, number, true, isTruncate);
    const QSizeF bounds = FVRenderContext::boundingSize(label, attributes.font, rect.size());
    const bool cutTwoPages = m_settings.cutSpreadToPages && m_spreadElement
                             && m_spreadElement->pageSide() == PageSide::Both;
    QRectF box;
    if (isSpreadLabel) {
        double x = std::round(float(std::fabs(rect.x() + rect.width() - bounds.width())));
        if (cutTwoPages && pageSide == PageSideRight)
            x = std::round(float(std::fabs(rect.x() + rect.width() / 2.0 - bounds.width())));
        box = QRectF(x, rect.y(), RenderRounding::round(bounds.width()),
                     RenderRounding::round(bounds.height()));
        // Kept for drawMatIdOnSpread, which subtracts this width from its own position. It must be
        // set even when the label itself is not drawn.
        m_spreadRect = box;
        // The left page of a cut spread keeps the label's size for the mat identifiers but
        // shows no label.
        if (cutTwoPages && pageSide == PageSideLeft)
            return;
    } else {
        // With y counted upward, this is the top left corner of the frame.
        box = QRectF(rect.x(), rect.y() + rect.height() - bounds.height(),
                     RenderRounding::round(bounds.width()), RenderRounding::round(bounds.height()));
    }
    m_context->fillPath(bezierPathFromRect(box, 0, 0, 0, 0), convertedColor(labelBackground()));
    m_context->drawText(box, label, attributes);
}

// Expects the size of the full spread, not of the page, since the width is halved here for single
// and cut pages.
void FVSpreadRenderer::drawMatIdOnSpread(const QSizeF &size, const QStringList &matIds)
{
    if (!m_context || matIds.isEmpty())
        return;
    const double d = m_settings.displayScale > 0.0 ? m_settings.displayScale : 1.0;
    const double g = d == 2.0 ? 1.8 : 1.0;
    const qint64 number = qint64(kMatIdSize * m_settings.fitScaleCoeficient * g);
    const double s = double(float(m_exportedSize.width()) / kLabelBaseWidth * float(m_dpi) / 72.0f
                            / float(d));
    const double margin = Utilities::convertUnitValue(0.5, Utilities::UnitTypeInch,
                                                      Utilities::UnitTypePixel, m_dpi)
                          * m_settings.fitScaleCoeficient;
    const bool halved = (m_spreadElement && m_spreadElement->pageSide() != PageSide::Both)
                        || m_settings.cutSpreadToPages;
    const FVTextAttributes attributes =
        returnFontParameters(QStringLiteral("Lucida Grande"), s, number, true, false);
    for (qsizetype j = 0; j < matIds.size(); ++j) {
        // A lone identifier is placed at the right end. On a 3000 pixel spread its limit is 3000,
        // while two identifiers get 1500 and 3000; when halved, the lone one gets 1500.
        const double place = matIds.size() == 1 ? 1.0 : double(j);
        double limit = size.width() / 2.0 * (place + 1.0);
        if (halved)
            limit /= 2.0;
        const QSizeF bounds =
            FVRenderContext::boundingSize(matIds.at(j), attributes.font, QSizeF(limit, size.height()));
        // Going left from the limit, this leaves room for the spread label, then the margin, then
        // the text.
        const double x = double(qint64(std::round(float(
            std::fabs(limit - bounds.width() - margin - m_spreadRect.width())))));
        const QRectF box(x, 0, RenderRounding::round(bounds.width()),
                         RenderRounding::round(bounds.height()));
        // Source mode replaces the pixels instead of blending. The identifiers are drawn again for
        // each labelled frame, and a blended half-transparent box would grow darker each time.
        m_context->fillRect(box, convertedColor(labelBackground()), QPainter::CompositionMode_Source);
        m_context->drawText(box, matIds.at(j), attributes);
    }
}

FVTextAttributes FVSpreadRenderer::returnFontParameters(const QString &fontName, double scaleValue,
                                                        qint64 normalizeNumber,
                                                        bool isBlackTextColor,
                                                        bool isAllowTruncate) const
{
    FVTextAttributes attributes;
    // The caller's base size is already a whole number, and the product is rounded again, so fonts
    // are set in whole points.
    const float size = std::round(float(normalizeNumber) * float(scaleValue));
    QFont font(substituteFontFamily(fontName));
    // A size that rounds to nothing still sets some text, as the smallest font would.
    font.setPointSizeF(std::max(1.0f, size));
    attributes.font = font;
    attributes.color = isBlackTextColor ? QColor::fromRgbF(0, 0, 0, 1) : QColor::fromRgbF(1, 1, 1, 1);
    attributes.truncatesMiddle = isAllowTruncate;
    attributes.clips = true;
    return attributes;
}
