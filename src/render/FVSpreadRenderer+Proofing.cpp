/*
 * Draws the proofing marks over a rendered spread (image labels, spread number, watermark, gutter
 * line) and writes reduced versions for cloud proofing. The marks go through m_context, and their
 * methods return without drawing while it is null. Their sizes follow from the exported width, and
 * for PDF output the image label and gutter rectangles are scaled to the PDF's size first. The
 * cloud spreads are scaled from m_renderedImage, so a spread has to be rendered before they are
 * made; single images are drawn anew from their layout frame. Files are recorded with
 * noteWrittenFile, after their write succeeded.
 */
#include "FVSpreadRenderer.h"

#include "FVSpreadRenderer_p.h"

#include <foundation/FreeSpaceWriting.h>
#include <foundation/Utilities.h>

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

// Export width at which the overlay lengths apply unscaled. A 3200 wide export gives s = 2, so a
// padding of 15 becomes 30 and the marks keep their proportion to the spread.
constexpr float kOverlayBaseWidth = 1600.0f;
constexpr qint64 kImageLabelSize = 16;
constexpr qint64 kSpreadNumberSize = 26;
constexpr double kCloudSpreadQuality = 0.7;

/// |value| in single precision, as the overlay geometry takes its lengths.
double absf(double value)
{
    return double(std::fabs(float(value)));
}

} // namespace

// Translucent, so the photo still shows through the box behind a label.
QColor FVSpreadRenderer::backgroundTextColor() const
{
    return QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.65f);
}

QColor FVSpreadRenderer::blackColor() const
{
    return QColor::fromRgbF(0.0f, 0.0f, 0.0f, 1.0f);
}

QColor FVSpreadRenderer::gutterLineColor() const
{
    return QColor::fromRgbF(236.0f / 255.0f, 236.0f / 255.0f, 236.0f / 255.0f, 0.5f);
}

// Changes the bitmap in place. The marks are drawn inside the callback because they need the
// context that beginDrawingOnBitmap provides for this bitmap.
void FVSpreadRenderer::drawProofingComponentsOnRenderedImage(QImage &bitmap, qint32 pageSide)
{
    if (!m_settings.shouldExportProofingVersion || bitmap.isNull())
        return;
    beginDrawingOnBitmap(bitmap, [&] { drawProofingComponentsIntoActiveContextForPageSide(pageSide); });
}

// Draws in a fixed order, with later marks covering earlier ones: image labels, spread number,
// watermark, gutter line. The caller must have set up the context.
void FVSpreadRenderer::drawProofingComponentsIntoActiveContextForPageSide(qint32 pageSide)
{
    if (!m_spreadElement || !m_spreadTemplate || !m_context)
        return;
    const SpreadElement &spread = *m_spreadElement;
    const QList<LayoutFramePtr> frames = translateLayoutFramesForPageSide(
        pageSide, m_spreadTemplate->arrayFrames(), m_exportedSize, true);
    if (m_settings.shouldExportProofingVersion
        && (m_settings.shouldDrawImageNumbers || m_settings.shouldDrawImageFileNames)) {
        const QList<TimelineElementPtr> &elements = spread.timelineElements();
        // Frames and elements are paired by position, so both lists must keep the same order. The
        // shorter one ends the loop, and a null element skips its frame without shifting the pairs
        // after it.
        for (qsizetype i = 0; i < frames.size() && i < elements.size(); ++i) {
            if (!elements.at(i))
                continue;
            // The first frame alone can have a centred label, and only when the template gives its
            // background frame an alignment other than 0.
            const bool centred = i == 0 && m_spreadTemplate->backgroundFrameAlignment() != 0;
            drawProofingImageInfoForElement(*elements.at(i), *frames.at(i), centred);
        }
    }
    if (!m_settings.shouldExportProofingVersion)
        return;
    if (m_settings.shouldDrawSpreadNumbers)
        drawSpreadNumber(spread, m_exportedSize);
    if (m_settings.shouldDrawWatermark)
        drawSpreadWatermark(m_settings.watermarkPath, m_exportedSize, spread, pageSide);
    if (m_settings.shouldDrawGutterLine)
        drawGutterLineWithExportSize(m_exportedSize, m_settings.proofingScale);
}

// Builds a label such as "3. beach" from the enabled settings, measures it, and places it at the
// bottom left of the visible part of the frame, or centred on it.
void FVSpreadRenderer::drawProofingImageInfoForElement(const TimelineElement &element,
                                                       const LayoutFrame &layoutFrame,
                                                       bool centerBased)
{
    if (!m_context)
        return;
    const double width = m_exportedSize.width();
    const double height = m_exportedSize.height();
    const double s = double(float(width) / kOverlayBaseWidth);
    // Without a library the image stays null, and the label then goes without a file name.
    const RenderImageEntry *image = m_settings.imageLibrary
                                        ? m_settings.imageLibrary->imageResourceWithUUID(
                                              element.imageUUID())
                                        : nullptr;
    // Bleed is trimmed first, so the label is placed against the edge that remains visible and not
    // against one that is cut away.
    const QRectF visible = adjustLayoutFrameWithBleedForProofingExport(layoutFrame, m_exportedSize);
    QRectF rect = Utilities::verticalFlippedRect(visible, height);
    // rect is scaled for PDF below while visible keeps the exported units; k brings lengths taken
    // from visible to the scale of rect.
    double k = 1.0;
    if (m_settings.exportFileType == ExportFileTypePDF) {
        rect = scaleToPDFCoordinates(rect, getPdfExportedRect());
        k = m_settings.displayScale;
    }

    QString text;
    if (m_settings.shouldDrawImageNumbers) {
        // Both indices count from zero, hence the + 1 below. Type 1 numbers by the element's
        // index, any other type by its real index in the spread.
        const qint64 number =
            m_settings.imageNumbersExportType == 1 ? element.index() : element.realIndexInSpread();
        text = QString::number(number + 1);
    }
    if (m_settings.shouldDrawImageFileNames) {
        if (!text.isEmpty())
            text += QStringLiteral(". ");
        // completeBaseName drops the last suffix only: "a.b.jpg" gives "a.b".
        if (image)
            text += QFileInfo(image->pathToOriginalFile).completeBaseName();
    }
    FVTextAttributes attributes =
        returnFontParameters(QStringLiteral("Lucida Grande"), s, kImageLabelSize, true, false);
    attributes.color = blackColor();
    const QSizeF bounds = FVRenderContext::boundingSize(text, attributes.font,
                                                        QSizeF(width, rect.height()));

    // The label is never wider than the frame. With s = 1, a text 100 wide gets a label of 130; in
    // a frame 80 wide the label is 80 and the text keeps 50.
    const double labelWidth = std::min(rect.width(), bounds.width() + 30.0 * s);
    const double labelHeight = bounds.height() + 10.0 * s;
    // Puts the label's lower edge on the frame's: with rect.y() = 100, a height of 400 and a label
    // 30 high, the box starts at 470 and ends at 500.
    QRectF box(rect.x(), absf(visible.height() * k) - labelHeight + rect.y(), labelWidth,
               labelHeight);
    // Insets the text by 15 * s at the sides and 5 * s above and below, the halves of what was
    // added to the measured size.
    QRectF textRect(absf(box.x() + 15.0 * s), absf(box.y() + 5.0 * s),
                    absf(labelWidth - 30.0 * s), absf(bounds.height()));
    if (centerBased) {
        textRect.moveLeft(absf(visible.x() + visible.width() / 2.0 - labelWidth / 2.0));
        // The box follows the text that was just moved, with half of the width difference on each
        // side, so the side padding stays equal.
        box.moveLeft(textRect.x() - absf(labelWidth - textRect.width()) / 2.0);
    }
    // Rounded only after the text rectangle was derived, so the text position does not take on the
    // rounding.
    box = Utilities::roundFrameComponents(box);
    m_context->fillPath(bezierPathFromRect(box, 0, 0, 0, 0), backgroundTextColor());
    m_context->drawText(textRect, text, attributes);
}

// Draws "Spread n", counted from 1, in a box at the origin. The box is the measured text plus
// twice the padding: with s = 2 the text starts at (40, 26) and the box is 80 wider and 52 higher
// than the text.
void FVSpreadRenderer::drawSpreadNumber(const SpreadElement &spreadElement, const QSizeF &exportSize)
{
    if (!m_context)
        return;
    const double s = double(float(exportSize.width()) / kOverlayBaseWidth);
    FVTextAttributes attributes =
        returnFontParameters(QStringLiteral("Lucida Grande"), s, kSpreadNumberSize, true, false);
    attributes.color = blackColor();
    const QString text = QStringLiteral("Spread %1").arg(spreadElement.index() + 1);
    const QSizeF bounds = FVRenderContext::boundingSize(text, attributes.font, exportSize);
    const QRectF box(0, 0, bounds.width() + 40.0 * s, bounds.height() + 26.0 * s);
    m_context->fillPath(bezierPathFromRect(box, 0, 0, 0, 0), backgroundTextColor());
    m_context->drawText(QRectF(absf(20.0 * s), absf(13.0 * s), absf(box.width() - 40.0 * s),
                               absf(bounds.height())),
                        text, attributes);
}

// Draws the picture near the right edge, 30 * s from the side and from y = 0, with its longer side
// at 320 * s. For a 3200 wide export s is 2, so that side is 640; a landscape picture then starts
// at x = 3200 - 640 - 60 = 2500 on a whole spread.
void FVSpreadRenderer::drawSpreadWatermark(const QString &path, const QSizeF &exportSize,
                                           const SpreadElement &spreadElement, qint32 pageSide)
{
    Q_UNUSED(spreadElement)
    if (!m_context || path.isEmpty())
        return;
    const double s = double(float(exportSize.width()) / kOverlayBaseWidth);
    double pageWidth = exportSize.width();
    // A single page takes half of the exported width, so its watermark is placed against that
    // page's own right edge: 1600 - 640 - 60 = 900 in the example above.
    if (pageSide == PageSideLeft || pageSide == PageSideRight)
        pageWidth -= exportSize.width() / 2.0;
    const QSize imageSize = OriginalImageDecoder::uprightSize(path);
    // An empty size ends the drawing here, which also keeps the divisions below away from zero.
    if (imageSize.isEmpty())
        return;
    const float longSide = float(320.0 * s);
    QSizeF size;
    // Scales the shorter side by the same ratio: with s = 1, 800 x 400 becomes 320 x 160. A square
    // picture takes the second branch with the same result.
    if (imageSize.width() > imageSize.height())
        size = QSizeF(absf(longSide), absf(imageSize.height() * (longSide / float(imageSize.width()))));
    else
        size = QSizeF(absf(imageSize.width() * (longSide / float(imageSize.height()))), absf(longSide));
    // The decode size is rounded up to whole pixels, so the request is not smaller than the area
    // to be filled.
    const QImage watermark = decodePicture(
        OriginalImageDecoder::Source::file(path),
        QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))));
    if (watermark.isNull())
        return;
    const double k = m_settings.exportFileType == ExportFileTypePDF ? m_settings.displayScale : 1.0;
    m_context->drawImage(
        QRectF(pageWidth * k - size.width() - 30.0 * s, 30.0 * s, size.width(), size.height()),
        watermark);
}

void FVSpreadRenderer::drawGutterLineWithExportSize(const QSizeF &exportSize, double scale)
{
    if (!m_context)
        return;
    // The band lies evenly around the middle: a width of 2000 with scale 144 gives x = 998 and a
    // width of 4, thus 998 to 1002.
    QRectF band(absf(exportSize.width() / 2.0 - scale / 72.0), 0, absf(2.0 * scale / 72.0),
                exportSize.height());
    if (m_settings.exportFileType == ExportFileTypePDF)
        band = scaleToPDFCoordinates(band, getPdfExportedRect());
    m_context->fillRect(band, gutterLineColor());
}

// Returns the part of the frame that stays visible once the bleed flagged on each edge is cut off.
// Overhangs are measured on the original frame, not on the partly trimmed r, so one cut does not
// distort the next. Edges without a flag are left as they are, even where they pass the spread.
QRectF FVSpreadRenderer::adjustLayoutFrameWithBleedForProofingExport(const LayoutFrame &layoutFrame,
                                                                     const QSizeF &spreadSize) const
{
    // The inner bleed is cut at the middle of the spread, except on a first single page, where the
    // fold is taken at x = 0.
    const double fold = m_spreadElement && m_spreadElement->pageSide() == PageSide::FirstSinglePage
                            ? 0.0
                            : RenderRounding::round(spreadSize.width() / 2.0);
    const QRectF frame = layoutFrame.frame();
    const double x = frame.x();
    const double y = frame.y();
    const double w = frame.width();
    const double h = frame.height();
    QRectF r = frame;
    // The width shrinks by the overhang and the rectangle then moves to 0: x = -10 with width 520
    // becomes x = 0 with width 510, and the right edge stays at 510.
    if (layoutFrame.hasBleedOnLeft()) {
        r.setWidth(r.width() - std::fabs(x));
        r.moveLeft(0);
    }
    if (layoutFrame.hasBleedOnTop()) {
        r.setHeight(r.height() - std::fabs(y));
        r.moveTop(0);
    }
    if (layoutFrame.hasBleedOnRight())
        r.setWidth(r.width() - (x + w - spreadSize.width()));
    if (layoutFrame.hasBleedOnBottom())
        r.setHeight(r.height() - (y + h - spreadSize.height()));
    // With the fold at 1000, a frame starting at 990 moves right by 10 and loses 10 of its width,
    // so its right edge stays put. moveLeft keeps the width, which is why it is set separately.
    if (layoutFrame.hasInnerBleedOnLeft()) {
        const double width = r.width() - (fold - x);
        r.moveLeft(r.x() + (fold - x));
        r.setWidth(width);
    }
    if (layoutFrame.hasInnerBleedOnRight())
        r.setWidth(r.width() - ((x + w) - fold));
    return r;
}

// Rounds halves up to whole units: a width of 1001 at displayScale 0.5 gives 501.
QRectF FVSpreadRenderer::getPdfExportedRect() const
{
    const double d = m_settings.displayScale;
    return QRectF(0, 0, std::floor(m_exportedSize.width() * d + 0.5),
                  std::floor(m_exportedSize.height() * d + 0.5));
}

// Both axes use the factor of the widths, so proportions are kept. As the PDF width is rounded,
// the factor can differ slightly from displayScale: 501 / 1001 instead of 0.5.
QRectF FVSpreadRenderer::scaleToPDFCoordinates(const QRectF &rect, const QRectF &newExportedRect) const
{
    const double factor = newExportedRect.width() / m_exportedSize.width();
    // An exported width of zero makes the division NaN or infinite; the rectangle is then returned
    // unscaled.
    if (!std::isfinite(factor))
        return rect;
    return QRectF(rect.x() * factor, rect.y() * factor, rect.width() * factor,
                  rect.height() * factor);
}

// The width fills both numbers, so 2048 x 1536 gives "original_2048x2048".
QString FVSpreadRenderer::cloudProofingVersionName(const QSizeF &size) const
{
    const int whole = int(size.width());
    return QStringLiteral("original_%1x%2").arg(whole).arg(whole);
}

// Goes from the largest size to the smallest and stops at the first failure; versions written
// before it stay on disk.
void FVSpreadRenderer::createCloudProofingSpreadsAtPath(const QString &path)
{
    for (const QSizeF size : {QSizeF(2048, 1536), QSizeF(1024, 768), QSizeF(120, 90)}) {
        if (!drawCloudProofingSpreadToFile(path, size))
            return;
    }
}

// Fits the whole rendered spread into the given size without distorting it and centres it. Needs
// m_renderedImage and an exported size above zero, otherwise it reports NothingToRender and
// returns false.
bool FVSpreadRenderer::drawCloudProofingSpreadToFile(const QString &path, const QSizeF &size)
{
    const double width = m_exportedSize.width();
    const double height = m_exportedSize.height();
    // Written as !(x > 0.0) so that NaN is refused as well.
    if (m_renderedImage.isNull() || !(width > 0.0) || !(height > 0.0)) {
        reportRenderFailed(NothingToRender, QStringLiteral("No spread was drawn for %1")
                                                .arg(cloudProofingVersionName(size)));
        return false;
    }
    // The smaller ratio makes both sides fit, leaving a margin on one axis at most. A 3000 x 1500
    // spread in 2048 x 1536 is drawn 2048 x 1024, with 256 above and below.
    const double f = std::min(size.width() / width, size.height() / height);
    const QSizeF margins(size.width() - f * width, size.height() - f * height);
    const QString name = cloudProofingVersionName(size);
    // Filled by the second callback through a reference, so it is meaningful only after
    // beginDrawingWithContextSize has returned.
    QImage version;
    beginDrawingWithContextSize(
        size,
        [&] {
            m_context->drawImage(QRectF(RenderRounding::round(margins.width() / 2.0),
                                        RenderRounding::round(margins.height() / 2.0),
                                        RenderRounding::round(f * width),
                                        RenderRounding::round(f * height)),
                                 m_renderedImage);
        },
        [&](QImage &bitmap) { version = bitmap; });
    return saveCloudProofingExporImageRep(version,
                                          QDir(path).filePath(name + QStringLiteral(".jpg")));
}

// Encodes completely before touching the disk, so an encoding failure writes nothing. Both
// failures are reported as WriteFailed.
bool FVSpreadRenderer::saveCloudProofingExporImageRep(const QImage &bitmap, const QString &path)
{
    const QByteArray data = imageToJPEG(bitmap, kCloudSpreadQuality);
    FVError error;
    if (data.isEmpty()) {
        reportRenderFailed(WriteFailed, QStringLiteral("%1 could not be encoded").arg(path));
        return false;
    }
    if (!writeToFileIfEnoughFreeDiskSpace(data, path, true, &error)) {
        reportRenderFailed(WriteFailed, error.message);
        return false;
    }
    noteWrittenFile(path);
    return true;
}

// Renders one photo without its bleed. The full frame is drawn first, then shifted on a bitmap of
// the visible size, so that the bleed falls outside. Returns a null image when nothing is visible
// or a bitmap cannot be made.
QImage FVSpreadRenderer::drawCloudProofingImageWithLayout(const LayoutFrame &layoutFrame,
                                                          const QSizeF &layouSpreadSize,
                                                          const TimelineElement &timelineElement,
                                                          qint32 frameType) const
{
    // Divides displayScale out of the sizes below; a scale of zero or less counts as 1.
    const double k = 1.0 / (m_settings.displayScale > 0.0 ? m_settings.displayScale : 1.0);
    const QRectF frame = layoutFrame.frame();
    const double x = frame.x();
    const double y = frame.y();
    const double w = frame.width();
    const double h = frame.height();
    const double sw = layouSpreadSize.width();
    const double sh = layouSpreadSize.height();
    // Width that reaches across the middle of the spread. The intersection below cuts only at the
    // outer edges, so this part is subtracted separately.
    double trim = 0.0;
    if (layoutFrame.hasInnerBleedOnRight())
        trim = x + w - sw / 2.0;
    if (layoutFrame.hasInnerBleedOnLeft())
        trim = sw / 2.0 - x;
    QRectF visible = frame.intersected(QRectF(0, 0, sw, sh));
    visible.setWidth(visible.width() - trim);
    if (!(visible.width() > 0.0) || !(visible.height() > 0.0))
        return {};
    // Brings the longer visible side to 2048 before k applies: 1000 x 500 at displayScale 2 gives
    // z = 2.048, k = 0.5 and a bitmap of 1024 x 512.
    const double z = 2048.0 / (visible.width() > visible.height() ? visible.width() : visible.height());

    // Works on a copy, as the layout's own frame must keep its position and size.
    LayoutFramePtr whole = layoutFrame.copy();
    whole->setFrame(QRectF(0, 0, RenderRounding::round(w * z * k), RenderRounding::round(h * z * k)));
    const QImage picture = drawImageInFrame(*whole, timelineElement, frameType, false, 0.0);
    if (picture.isNull())
        return {};
    QImage result = FVRenderContext::newBitmap(
        QSizeF(RenderRounding::round(visible.width() * z * k),
               RenderRounding::round(visible.height() * z * k)),
        m_settings.colorProfile);
    if (result.isNull())
        return {};
    // Negative offsets push the bleed at the left and at the top of the picture off the bitmap.
    // Bleed at the far edges needs no offset: the picture is larger than the bitmap there and is
    // cut off.
    const double px = ((layoutFrame.hasBleedOnLeft() ? x : 0.0)
                       - (layoutFrame.hasInnerBleedOnLeft() ? trim : 0.0))
                      * z * k;
    const double py = layoutFrame.hasBleedOnBottom() ? (sh - (y + h)) * z * k : 0.0;
    QPainter painter(&result);
    RenderDrawing::setHighQuality(painter);
    FVRenderContext context(&painter, result.size());
    context.drawImage(QRectF(RenderRounding::round(px), RenderRounding::round(py), picture.width(),
                             picture.height()),
                      picture);
    // Ends painting before the image is handed out, so no active painter still holds it.
    painter.end();
    return result;
}

QByteArray FVSpreadRenderer::imageToJPEG(const QImage &image, double quality)
{
    return RenderEncoding::encoded(image, "jpeg", RenderEncoding::qualityOf(quality));
}

QByteArray FVSpreadRenderer::imageToPNG(const QImage &image)
{
    return RenderEncoding::encoded(image, "png", -1);
}

// Scales an image to the given size, sharpens it if wanted, and writes it as
// path/fileVersion.extension. The picture is stretched to fill exportImageSize, so the caller has
// to keep the proportions. Failures show only in the return value; nothing is reported here.
bool FVSpreadRenderer::saveCloudProofingImage(const QImage &image, double opacity,
                                              const QSizeF &exportImageSize,
                                              const QString &fileExtension,
                                              const QString &fileVersion, const QString &path,
                                              bool isLogoImage)
{
    // The extension passed in describes the source: "tif" and "tiff", for example, are saved as
    // JPEG under "jpg".
    const QString extension = fileExtension == QLatin1String("png") ? QStringLiteral("png")
                                                                    : QStringLiteral("jpg");
    QImage version = FVRenderContext::newBitmap(exportImageSize, m_settings.colorProfile);
    if (version.isNull() || image.isNull())
        return false;
    {
        // The inner scope ends the painter before the bitmap is sharpened or encoded.
        QPainter painter(&version);
        RenderDrawing::setHighQuality(painter);
        FVRenderContext context(&painter, version.size());
        context.drawImage(QRectF(0, 0, RenderRounding::round(exportImageSize.width()),
                                 RenderRounding::round(exportImageSize.height())),
                          image, opacity);
    }
    static const QStringList sharpened = {QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                          QStringLiteral("psd"), QStringLiteral("tiff"),
                                          QStringLiteral("tif"), QStringLiteral("png")};
    // Sharpening comes after scaling because its radius belongs to the output version. Logos and
    // preset 0 are left out.
    if (!isLogoImage && sharpened.contains(fileExtension) && m_settings.sharpenPreset != 0)
        version = sharpenImage(version, float(sharpnessForSharpenPreset(m_settings.sharpenPreset)),
                               sharpenRadiusForVersionName(fileVersion));
    // Stays empty for an extension not named below, and the method then returns false without
    // writing. The comparison is case-sensitive, so extensions must come in lower case.
    QByteArray data;
    if (fileExtension == QLatin1String("jpg") || fileExtension == QLatin1String("jpeg")
        || fileExtension == QLatin1String("tiff") || fileExtension == QLatin1String("tif"))
        data = imageToJPEG(version);
    else if (fileExtension == QLatin1String("png") || fileExtension == QLatin1String("psd"))
        data = imageToPNG(version);
    if (data.isEmpty())
        return false;
    const QString target = path + QLatin1Char('/') + fileVersion + QLatin1Char('.') + extension;
    if (!writeToFileIfEnoughFreeDiskSpace(data, target, true))
        return false;
    noteWrittenFile(target);
    return true;
}
