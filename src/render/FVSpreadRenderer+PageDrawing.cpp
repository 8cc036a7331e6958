/*
 * Prepares a spread for output and draws it, as a whole, as cut pages or as a single frame.
 * initializeTemplateInfoWithSpreadElement must succeed first: it stores the output size, the
 * translated template and the file names that the later steps read. drawSpread then chooses the
 * page sizes and sides, and drawSpreadWithSize collects the frames and texts, sorts them and
 * paints them into a new bitmap that becomes the rendered image. Drawing runs synchronously inside
 * nested callbacks, with the current context held in a member only while they run. Coordinates
 * follow the full spread until frames are moved over for a right page.
 */
#include "FVSpreadRenderer.h"

#include "FVLayoutFrameRenderObject.h"
#include "FVSpreadRenderer_p.h"
#include "FVTextFrameRenderObject.h"

#include <foundation/Utilities.h>
#include <templates/TemplateTranslationUtilities.h>

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

bool isSinglePage(PageSide side)
{
    return side == PageSide::FirstSinglePage || side == PageSide::LastSinglePage;
}

/// Both sides positive and finite.
bool isDrawableSize(const QSizeF &size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0.0
           && size.height() > 0.0;
}

} // namespace

// Returns false after reporting an error when there is no spread, size, resolution or layout to
// work with.
bool FVSpreadRenderer::initializeTemplateInfoWithSpreadElement(const SpreadElementPtr &spreadElement,
                                                               const QSizeF &exportSize,
                                                               const QString &exportPath)
{
    m_spreadElement = spreadElement;
    m_exportPath = exportPath;
    // Results of an earlier spread are dropped before the checks. After a failure the template is
    // therefore null, and drawSpread does nothing instead of drawing the previous spread.
    m_exportedFileNames.clear();
    m_spreadTemplate.reset();
    m_exportedSize = QSizeF();
    if (!spreadElement) {
        reportRenderFailed(NothingToRender, QStringLiteral("There is no spread to render."));
        return false;
    }
    const SpreadElement &spread = *spreadElement;
    const TemplateLayoutPtr layout = m_settings.trimBleedArea ? spread.layout()
                                                              : spread.layoutBleed();
    const QSizeF rounded(RenderRounding::round(exportSize.width()),
                         RenderRounding::round(exportSize.height()));
    // The check uses the rounded size, so a positive size that rounds to zero is refused as well.
    if (!isDrawableSize(rounded) || m_dpi <= 0) {
        reportRenderFailed(NothingToRender,
                           QStringLiteral("Spread %1 cannot be rendered at %2 x %3 pixels and %4 "
                                          "dots per inch: the size and the resolution must be "
                                          "positive.")
                               .arg(spread.index() + 1)
                               .arg(exportSize.width())
                               .arg(exportSize.height())
                               .arg(m_dpi));
        return false;
    }
    // Written as a negated comparison so that NaN is refused along with zero and negative widths;
    // the width is a divisor below.
    if (!layout || !(layout->spreadSize().width() > 0.0)
        || !std::isfinite(layout->spreadSize().width())) {
        reportRenderFailed(NothingToRender,
                           QStringLiteral("Spread %1 has no layout to render.").arg(spread.index() + 1));
        return false;
    }
    m_exportedSize = rounded;
    // The scale comes from the width alone: a 3000 pixel output of a layout 1500 wide gives 2.
    m_renderedScaleCoefficient = float(rounded.width() / layout->spreadSize().width());

    const TemplateLayoutPtr withBleed = spread.layoutBleed();
    // An album width of 3600 over a bleed layout 1800 wide at 300 dpi gives 2 * 72 / 300 = 0.48. A
    // zero divisor yields infinity or NaN, which the next step turns into 0.
    const double textCoefficient =
        withBleed ? m_settings.defaultOutputAlbumSize.width() / withBleed->spreadSize().width()
                        * 72.0 / m_settings.defaultAlbumDPI
                  : 0.0;
    m_textFrameRenderCoefficient = std::isfinite(textCoefficient) ? textCoefficient : 0.0;

    const TemplateLayoutPtr original = spread.originalLayout();
    double ratio = original ? original->spreadSize().width() / original->physicalSpreadSize().width()
                            : 0.0;
    // Catches a physical width of zero. With the ratio at 0, the upper limit for the gap is
    // computed from 0.5 alone.
    if (!std::isfinite(ratio))
        ratio = 0.0;
    const double maxGap = Utilities::truncateValue(
        0.5 + m_settings.defaultLibraryGapDistance * 300.0 * ratio, 1);

    // The printed width in pixels, whole part.
    const double printedWidth = std::trunc(
        Utilities::convertUnitValue(m_settings.outputPrintSize.width(), Utilities::UnitTypeInch,
                                    Utilities::UnitTypePixel, qint64(m_settings.printDPI)));
    // The gap is first measured in print pixels and then scaled to the output. A distance of 0.1
    // at 300 dpi is 30 pixels in a print 6000 wide, so an output 3000 wide gets 15, with a rescale
    // factor of 1.
    double gap = spread.templateLayoutGapDistance() * m_settings.printDPI
                 * m_settings.gapRescaleCoeficient * rounded.width() / printedWidth;
    if (!std::isfinite(gap))
        gap = 0.0;
    gap = roundedGapDistance(gap);

    // Without an original layout the layout itself takes that role. From here on the template's
    // frames are in output pixels, which the page tests below rely on when they compare them with
    // the exported size.
    m_spreadTemplate = TemplateTranslationUtilities::translateAndAlignTemplateLayout(
        *layout, original ? *original : *layout, double(m_renderedScaleCoefficient), gap, maxGap);

    m_exportedFileNames = getPrintFileNamesForProject(
        m_settings.projectName, spread, exportPath, m_settings.cutSpreadToPages,
        m_settings.isFirstSpreadAsPage, m_settings.printVersionFormatter,
        m_settings.shouldExportProofingVersion, m_settings.exportFileType);
    return true;
}

// Picks one of four routes: cut pages, an uncut single page, the inner bleed mode or the plain
// spread. The order of the tests matters, because cutting takes precedence over the others. Each
// drawing must be saved before the next, as it replaces the rendered image.
void FVSpreadRenderer::drawSpread()
{
    if (!m_spreadElement || !m_spreadTemplate)
        return;
    const double width = m_exportedSize.width();
    const double height = m_exportedSize.height();
    const double half = RenderRounding::round(width / 2.0);
    const PageSide side = m_spreadElement->pageSide();
    const qint32 ownSide = pageSideValue(side);
    const bool documentType = m_settings.exportFileType == ExportFileTypePDF
                              || m_settings.exportFileType == ExportFileTypePDFX3
                              || m_settings.exportFileType == ExportFileTypeIDML;
    // A position without a file name gives an empty string instead of reading past the list.
    const auto name = [this](qsizetype position) {
        return position < m_exportedFileNames.size() ? m_exportedFileNames.at(position) : QString();
    };

    if (m_settings.cutSpreadToPages) {
        if (isSinglePage(side)) {
            drawSpreadWithSize(QSizeF(half, height), ownSide, kAllFrames);
            saveRenderedImageToFile(name(0));
            return;
        }
        drawSpreadWithSize(QSizeF(half, height), PageSideLeft, kAllFrames);
        saveRenderedImageToFile(name(0));
        drawSpreadWithSize(QSizeF(half, height), PageSideRight, kAllFrames);
        // Document formats receive both pages under the same name; image formats use one name per
        // page.
        saveRenderedImageToFile(documentType ? name(0) : name(1));
        return;
    }
    // A single page normally takes half of the spread's width. When the page type is ignored it is
    // drawn at full size as an ordinary spread, and for cloud proofing it goes on to the routes
    // below.
    if (isSinglePage(side) && !m_isCloudProofingVersion) {
        const qint32 pageSide = m_settings.ignoreFirstLastPageType ? PageSideSpread : ownSide;
        const QSizeF size = m_settings.ignoreFirstLastPageType ? m_exportedSize
                                                               : QSizeF(half, height);
        drawSpreadWithSize(size, pageSide, kAllFrames);
        // Proofing components go onto the finished page, so they lie above its pictures and texts,
        // and they must be there before saving.
        drawProofingComponentsOnRenderedImage(m_renderedImage, pageSide);
        saveRenderedImageToFile(name(0));
        return;
    }
    if (innerBleedMode()) {
        innerBleedModeDrawing();
        return;
    }
    drawSpreadWithSize(m_exportedSize, PageSideSpread, kAllFrames);
    drawProofingComponentsOnRenderedImage(m_renderedImage, PageSideSpread);
    saveRenderedImageToFile(name(0));
}

// Draws one page, one spread, or one frame if index is not kAllFrames. The result is returned and
// also kept as the rendered image, which is what gets saved.
QImage FVSpreadRenderer::drawSpreadWithSize(const QSizeF &size, qint32 pageSide, qint64 index)
{
    // Cleared first, so a failed call leaves a null image and not the previous page.
    m_renderedImage = QImage();
    if (!m_spreadElement || !m_spreadTemplate)
        return {};
    const SpreadElement &spread = *m_spreadElement;
    const bool labels = !m_settings.shouldExportProofingVersion
                        && !m_settings.shouldPrintIndividualImages
                        && m_settings.renderedSpreadLabelMode.has_value();
    const bool matIds = m_spreadTemplate->matIds() && !m_spreadTemplate->matIds()->isEmpty()
                        && m_settings.album.renderMatId;
    const std::vector<std::unique_ptr<FVRenderObject>> objects =
        renderObjectsForPageWithSide(pageSide, index);
    // Objects are collected and prepared before the canvas exists, so this work does not happen in
    // the middle of painting.
    prepareRenderObjects(objects, pageSide);
    const TemplateLayoutPtr original = spread.originalLayout();

    // Both callbacks finish before beginPageDrawing returns; that is why they may capture local
    // variables by reference.
    beginPageDrawing(
        size, pageSide,
        [&] {
            if (pageSide == PageSideSpread) {
                drawSpreadBackgroundOfPageSide(PageSideLeft, false);
                drawSpreadBackgroundOfPageSide(PageSideRight, false);
            } else {
                drawSpreadBackgroundOfPageSide(pageSide, true);
            }
            // The objects arrive sorted by layout order, so later ones cover earlier ones.
            for (const std::unique_ptr<FVRenderObject> &object : objects) {
                if (const auto *frame = dynamic_cast<const FVLayoutFrameRenderObject *>(object.get())) {
                    const qint64 i = frame->index();
                    // The original layout may have fewer frames than the current one; a frame
                    // without a counterpart gets a null pointer.
                    const LayoutFrame *originalFrame =
                        original && i < original->arrayFrames().size()
                            ? original->arrayFrames().at(i).get()
                            : nullptr;
                    // No range check is needed for the elements, because
                    // renderObjectsForPageWithSide has already skipped indexes outside the list.
                    // The element itself can still be null, and then only its labels are drawn.
                    const TimelineElementPtr &element = spread.timelineElements().at(i);
                    if (element)
                        drawTimelineElement(*element, *frame->layoutFrame(), originalFrame,
                                            !m_settings.shouldExportProofingVersion);
                    if (labels) {
                        drawAdditionalInfoForLayout(frame->layoutFrame().get(), spread, i,
                                                    pageSide);
                        // Must follow the label call above, which stores the label size that the
                        // identifiers keep clear of.
                        if (matIds)
                            drawMatIdOnSpread(m_exportedSize, matIDArrayForPrint(pageSide));
                    }
                } else if (const auto *text =
                               dynamic_cast<const FVTextFrameRenderObject *>(object.get())) {
                    if (text->textFrame())
                        drawTextFrame(*text->textFrame(), pageSide);
                }
            }
            // Labels are normally drawn along with a frame, so an empty page needs this separate
            // call to get its spread number.
            if (labels && objects.empty())
                drawAdditionalInfoForLayout(nullptr, spread, 0, pageSide);
        },
        [this](QImage &bitmap) { m_renderedImage = bitmap; });
    return m_renderedImage;
}

// Builds the list of things to paint on one page. Frames keep their index within the whole spread,
// which links them to their timeline elements, even when the page shows only some of them.
std::vector<std::unique_ptr<FVRenderObject>>
FVSpreadRenderer::renderObjectsForPageWithSide(qint32 pageSide, qint64 index) const
{
    std::vector<std::unique_ptr<FVRenderObject>> objects;
    if (!m_spreadElement || !m_spreadTemplate)
        return objects;
    const SpreadElement &spread = *m_spreadElement;
    QList<qint64> candidates;
    if (pageSide == PageSideSpread) {
        for (qint64 i = 0; i < spread.timelineElements().size(); ++i)
            candidates.append(i);
    } else {
        candidates = indexesOfFramesRelatedToPage(pageSide);
    }
    // Translation keeps the number and order of the frames, so the indexes of the untranslated
    // template still fit.
    const QList<LayoutFramePtr> translated = translateLayoutFramesForPageSide(
        pageSide, m_spreadTemplate->arrayFrames(), m_exportedSize, false);
    for (const qint64 i : candidates) {
        // Template and timeline may differ in length; only indexes present in both can be drawn.
        if (i < 0 || i >= translated.size() || i >= spread.timelineElements().size())
            continue;
        if (index != kAllFrames && i != index)
            continue;
        objects.push_back(std::make_unique<FVLayoutFrameRenderObject>(translated.at(i), i));
    }
    // A frame drawn alone (an individual image) takes no text: the spread's text boxes would
    // land on the frame's own bitmap at their spread position.
    if (index == kAllFrames) {
        for (const DVTextFramePtr &textFrame : spread.textFrames()) {
            if (textFrame)
                objects.push_back(std::make_unique<FVTextFrameRenderObject>(textFrame));
        }
    }
    // The sort must be stable. On equal layout order, frames stay in index order and texts, which
    // were added last, stay above the pictures.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const std::unique_ptr<FVRenderObject> &a,
                        const std::unique_ptr<FVRenderObject> &b) {
                         return a->layoutOrder() < b->layoutOrder();
                     });
    return objects;
}

// A frame that crosses the middle belongs to both pages. On a 3000 pixel spread, a frame at 1400
// with width 200 starts before 1500 and ends after it; one that ends exactly at 1500 is left only.
// For a whole spread the list is empty, and the caller takes the elements directly.
QList<qint64> FVSpreadRenderer::indexesOfFramesRelatedToPage(qint32 pageSide) const
{
    QList<qint64> indexes;
    if (!m_spreadTemplate || pageSide == PageSideSpread)
        return indexes;
    const double middle = m_exportedSize.width() / 2.0;
    const QList<LayoutFramePtr> &frames = m_spreadTemplate->arrayFrames();
    for (qint64 i = 0; i < frames.size(); ++i) {
        const QRectF rect = frames.at(i)->frame();
        if ((pageSide == PageSideLeft && rect.x() < middle)
            || (pageSide == PageSideRight && rect.x() + rect.width() > middle))
            indexes.append(i);
    }
    return indexes;
}

// Moves frames for the page they are drawn on and, with inner bleed, adjusts those that cross the
// fold.
QList<LayoutFramePtr>
FVSpreadRenderer::translateLayoutFramesForPageSide(qint32 pageSide,
                                                   const QList<LayoutFramePtr> &frames,
                                                   const QSizeF &spreadSize, bool proofing) const
{
    const double middle = spreadSize.width() / 2.0;
    const double innerBleed = scaledInnerBleedWidth();
    // Uncut PSD output does not shift, and neither do IDML files or proofs with trimmed bleed,
    // which the next test rules out.
    bool shift = innerBleedMode()
                 && (m_settings.exportFileType != ExportFileTypePSD || m_settings.cutSpreadToPages);
    if ((m_settings.shouldExportProofingVersion && m_settings.trimBleedArea)
        || m_settings.exportFileType == ExportFileTypeIDML)
        shift = false;
    const bool fill = innerBleedIsNoZero() && m_settings.shouldDrawInsideBleedFill;

    QList<LayoutFramePtr> translated;
    translated.reserve(frames.size());
    for (const LayoutFramePtr &frame : frames) {
        // Works on copies, because the same template frames are translated again for the other
        // page.
        LayoutFramePtr copy = frame->copy();
        QRectF rect = copy->frame();
        const bool acrossMiddle = rect.x() < middle && rect.x() + rect.width() > middle;
        // With a middle of 1500 and an inner bleed of 10, the picture moves 10 left on the left
        // page and 10 right on the right page. The strip from 1490 to 1510 then shows on both
        // pages, and nothing vanishes in the fold. Frames that have an inner bleed side of their
        // own are left alone.
        if (acrossMiddle && !copy->hasInnerBleedOnLeft() && !copy->hasInnerBleedOnRight()) {
            if (shift)
                rect.moveLeft(rect.x() + ((proofing || pageSide == PageSideLeft) ? -innerBleed
                                                                                 : innerBleed));
            if (fill)
                rect = scaleImageRect(rect, innerBleed, false);
        }
        // A right page starts at the middle of the spread: with a width of 3000, a frame at 1600
        // moves to 100. This comes last, since the test for crossing the middle needs spread
        // coordinates.
        if (pageSide == PageSideRight)
            rect.moveLeft(rect.x() - RenderRounding::round(spreadSize.width() / 2.0));
        copy->setFrame(rect);
        translated.append(copy);
    }
    return translated;
}

// A small positive gap must not vanish through rounding: 0.3 would become 0, so 0.8 is rounded
// instead and gives 1. A gap of zero stays zero.
double FVSpreadRenderer::roundedGapDistance(double gap)
{
    return gap > 0.0 && RenderRounding::round(gap) == 0.0 ? RenderRounding::round(gap + 0.5)
                                                          : RenderRounding::round(gap);
}

// Widens on both sides around the same centre: x 1400 and width 200 with an inner width of 10
// become 1390 and 220. The height does not change.
QRectF FVSpreadRenderer::scaleImageRect(const QRectF &rect, double innerWidth, bool isIDML)
{
    // IDML frames widen the same way; the flag names the caller only.
    Q_UNUSED(isIDML)
    return QRectF(rect.x() - innerWidth, rect.y(), rect.width() + 2.0 * innerWidth, rect.height());
}

// Proofs scale by their own factor, other output by its resolution: a width of 0.05 at 300 dpi is
// 15 pixels.
double FVSpreadRenderer::convertInnerBleedWidth(double width) const
{
    return width * (m_settings.shouldExportProofingVersion ? m_settings.proofingScale
                                                           : double(m_dpi));
}

// Follows the same rule as the inner bleed. A result of exactly 0 tells finishedFramePicture to
// skip the border.
double FVSpreadRenderer::convertStrokeWidth(double width) const
{
    return width * (m_settings.shouldExportProofingVersion ? m_settings.proofingScale
                                                           : double(m_dpi));
}

// First and last single pages have their own bleed zone; without a spread the zone for double
// pages applies. Rounding keeps shifted frames on whole pixels.
double FVSpreadRenderer::scaledInnerBleedWidth() const
{
    const bool singlePage = m_spreadElement && m_spreadElement->pageSide() != PageSide::Both;
    return RenderRounding::round(convertInnerBleedWidth(
        singlePage ? m_settings.singlePageInnerBleedZone : m_settings.doublePageInnerBleedZone));
}

// Maps a rectangle of the layout to output pixels. If the spread has no layout, the rectangle
// comes back unchanged.
QRectF FVSpreadRenderer::convertFromTemplateLayoutToOutputCoordinatesSystem(const QRectF &rect,
                                                                            qint32 pageSide) const
{
    if (!m_spreadElement || !m_spreadElement->layout())
        return rect;
    const QSizeF layoutSize = m_spreadElement->layout()->spreadSize();
    const QSizeF templateSize = m_spreadTemplate ? m_spreadTemplate->spreadSize() : layoutSize;
    const double s = double(m_renderedScaleCoefficient);
    const bool idml = m_settings.exportFileType == ExportFileTypeIDML;
    QRectF r = rect;
    // The page offset is removed in layout units, before scaling: with a layout 1000 wide and a
    // scale of 2, x 600 on the right page becomes 100 and then 200. IDML keeps spread coordinates.
    if (pageSide == PageSideRight && !idml)
        r.moveLeft(r.x() - layoutSize.width() / 2.0);
    // Half of the difference in size centres the layout within the template. A right page takes no
    // horizontal share, as it begins at the fold.
    const double horizontal = pageSide == PageSideRight && !idml
                                  ? 0.0
                                  : (templateSize.width() - layoutSize.width()) * s * 0.5;
    const double vertical = (templateSize.height() - layoutSize.height()) * s * 0.5;
    // Half a pixel is added to the width and height before rounding, but not to the position.
    return Utilities::roundFrameComponents(QRectF(r.x() * s + horizontal, r.y() * s + vertical,
                                                  r.width() * s + 0.5, r.height() * s + 0.5));
}

// Builds a bitmap for half of the spread, enlarged by the display scale. A null bitmap is returned
// as it is, before a painter is opened on it.
QImage FVSpreadRenderer::drawSpreadBackgroundOfPageSide(qint32 pageSide, bool isSpreadAPage)
{
    Q_UNUSED(isSpreadAPage)
    const double scale = m_settings.displayScale > 0.0 ? m_settings.displayScale : 1.0;
    QImage background = FVRenderContext::newBitmap(
        QSizeF(RenderRounding::round(m_exportedSize.width() / 2.0 * scale),
               m_exportedSize.height() * scale),
        m_settings.colorProfile);
    if (background.isNull())
        return background;
    QPainter painter(&background);
    // A texture takes precedence over the page colour and is repeated by the brush if it is
    // smaller than the page.
    const QImage texture = pageTextureImage();
    if (!texture.isNull())
        painter.fillRect(background.rect(), QBrush(texture));
    else
        painter.fillRect(background.rect(), pageColorOfPageSide(pageSide));
    painter.end();
    return background;
}

// The matted album's colour overrides the colours of the spread, and white remains only when
// neither is there. Sides other than the right one use the left page's colour. Conversion comes
// last, so it applies to whichever colour was chosen.
QColor FVSpreadRenderer::pageColorOfPageSide(qint32 pageSide) const
{
    QColor color = Qt::white;
    if (m_spreadElement)
        color = pageSide == PageSideRight ? m_spreadElement->rightPageColor()
                                          : m_spreadElement->leftPageColor();
    if (m_settings.spreadBackgroundColorForMattedAlbum)
        color = *m_settings.spreadBackgroundColorForMattedAlbum;
    return convertedColor(color);
}

// Textures belong to proofs only. A missing name or resource gives a null image, which makes the
// background fall back to the plain colour.
QImage FVSpreadRenderer::pageTextureImage() const
{
    if (!m_settings.shouldExportProofingVersion || !m_settings.spreadTextureImageName
        || m_settings.spreadTextureImageName->isEmpty())
        return {};
    const QString path = RenderResources::pathForImageNamed(*m_settings.spreadTextureImageName);
    if (path.isEmpty())
        return {};
    return decodePicture(OriginalImageDecoder::Source::file(path), QSize());
}

// Selects the identifiers to print on a side. With several, the left page takes the first and the
// right page the last, so those in between appear only on a whole spread.
QStringList FVSpreadRenderer::matIDArrayForPrint(qint32 pageSide) const
{
    QStringList ids;
    if (!m_spreadTemplate || !m_spreadTemplate->matIds() || m_spreadTemplate->matIds()->isEmpty())
        return ids;
    const QStringList &all = *m_spreadTemplate->matIds();
    if (pageSide == PageSideSpread) {
        ids = all;
    } else if (all.size() < 2) {
        // A single identifier on a double spread goes to the right page alone, so that it is not
        // printed twice.
        const bool singlePage = m_spreadElement && isSinglePage(m_spreadElement->pageSide());
        if (pageSide == PageSideRight || singlePage)
            ids.append(all.first());
    } else {
        ids.append(pageSide == PageSideLeft ? all.first() : all.last());
    }
    // Placeholders are removed after the choice of side. With "null" and "B" the left page
    // therefore stays blank instead of taking over "B".
    ids.removeIf([](const QString &id) { return id.toUpper() == QLatin1String("NULL"); });
    return ids;
}

void FVSpreadRenderer::beginDrawingWithContextSize(
    const QSizeF &size, const std::function<void()> &drawingBlock,
    const std::function<void(QImage &bitmap)> &completionBlock)
{
    QImage bitmap = FVRenderContext::newBitmap(size, m_settings.colorProfile);
    if (!bitmap.isNull())
        beginDrawingOnBitmap(bitmap, drawingBlock);
    // Completion runs even when no bitmap could be made; it then receives a null image, and
    // drawSpreadWithSize returns that to its caller.
    if (completionBlock)
        completionBlock(bitmap);
}

void FVSpreadRenderer::beginPageDrawing(const QSizeF &size, qint32 pageSide,
                                        const std::function<void()> &drawingBlock,
                                        const std::function<void(QImage &bitmap)> &completionBlock)
{
    Q_UNUSED(pageSide)
    beginDrawingWithContextSize(size, drawingBlock, completionBlock);
}

void FVSpreadRenderer::beginDrawingOnContextWithSize(
    const QSizeF &size, const std::function<void()> &drawingBlock,
    const std::function<void(QImage &bitmap)> &completionBlock)
{
    beginDrawingWithContextSize(size, drawingBlock, completionBlock);
}

void FVSpreadRenderer::beginDrawingOnBitmap(QImage &bitmap, const std::function<void()> &drawingBlock)
{
    if (bitmap.isNull())
        return;
    QPainter painter(&bitmap);
    RenderDrawing::setHighQuality(painter);
    FVRenderContext context(&painter, bitmap.size());
    beginDrawingOnContext(context, drawingBlock);
    // Painting must be over before the completion block copies the bitmap.
    painter.end();
}

// Makes the context current while the block runs and then restores the former one, so a drawing
// nested inside another does not leave the outer one without its context. Outside a block at the
// outermost level the member returns to what it was before.
void FVSpreadRenderer::beginDrawingOnContext(FVRenderContext &context,
                                             const std::function<void()> &drawingBlock)
{
    FVRenderContext *previous = m_context;
    m_context = &context;
    if (drawingBlock)
        drawingBlock();
    m_context = previous;
}

// Traces the outline from the upper left along the top and round to the start. A radius of 0
// leaves a square corner, as label boxes use it. Radii are not limited here, so they must fit
// within the sides.
QPainterPath FVSpreadRenderer::bezierPathFromRect(const QRectF &rect, float tlRadius,
                                                  float trRadius, float blRadius, float brRadius)
{
    // Control distance of a cubic that follows a quarter circle.
    constexpr double k = 0.5522847498;
    const double left = rect.left();
    const double right = rect.right();
    const double bottom = rect.top(); // y-up: the rectangle's least y is its bottom
    const double top = rect.bottom();
    const double tl = tlRadius, tr = trRadius, bl = blRadius, br = brRadius;
    QPainterPath path;
    path.moveTo(left + tl, top);
    path.lineTo(right - tr, top);
    // For a rectangle of 100 x 50 at the origin and a radius of 10, the line stops at (90, 50).
    // The curve runs by way of about (95.5, 50) and (100, 45.5) to (100, 40), where the right side
    // begins.
    if (tr != 0.0)
        path.cubicTo(right - tr + k * tr, top, right, top - tr + k * tr, right, top - tr);
    path.lineTo(right, bottom + br);
    if (br != 0.0)
        path.cubicTo(right, bottom + br - k * br, right - br + k * br, bottom, right - br, bottom);
    path.lineTo(left + bl, bottom);
    if (bl != 0.0)
        path.cubicTo(left + bl - k * bl, bottom, left, bottom + bl - k * bl, left, bottom + bl);
    path.lineTo(left, top - tl);
    if (tl != 0.0)
        path.cubicTo(left, top - tl + k * tl, left + tl - k * tl, top, left + tl, top);
    path.closeSubpath();
    return path;
}
