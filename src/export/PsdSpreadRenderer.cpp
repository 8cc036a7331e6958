/*
 * Builds one layered PSD document per page or uncut spread: where a bitmap renderer paints
 * everything onto one image, the drawing methods here make small images and hand them to
 * `m_writer` with a name, an opacity and a place. `drawSpreadWithSize` must come first, because it
 * creates the writer and sets `m_pageSize`, which the background and label layers rely on; the
 * layer methods return early while there is no writer. The drawing methods that return a `QImage`
 * return a null one, since the result lives in the writer. `saveRenderedImageToFile` then turns
 * the writer into bytes, releases it, and writes and tags the file.
 */
#include "PsdSpreadRenderer.h"

#include <foundation/ApplicationVersion.h>
#include <foundation/PathsManager.h>
#include <foundation/Utilities.h>
#include <platform/FileWriting.h>
#include <platform/FVError.h>
#include <render/FVLayoutFrameRenderObject.h>
#include <render/FVSpreadRendererDelegate.h>
#include <render/FVTextFrameRenderObject.h>

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Halves round away from zero (2.5 gives 3, -0.5 gives -1). The value is narrowed to float first,
// which can tip a near half over: 0.49999999999 becomes 0.5f and rounds to 1. Layer places, half
// widths and guides share this rounding so that they meet on the same pixel.
double psdRound(double value)
{
    return double(std::round(float(value)));
}

/// The smallest rectangle holding every pixel that is not fully transparent.
QRect psdOpaqueBounds(const QImage &image)
{
    // The bounds start inverted, so the first visible pixel sets all four. `right` still being -1
    // at the end means that no pixel was visible.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        // Reading the line as `QRgb` requires a 32-bit format with unswapped channels; the caller
        // converts to ARGB32 for this.
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // The two-point `QRect` constructor includes both corners, so a single visible pixel at (5, 7)
    // gives a 1 by 1 rectangle there.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

PsdSpreadRenderer::~PsdSpreadRenderer() = default;

// The clean-up and the delegate call run whether or not the set-up succeeded, so a delegate
// waiting for the end of this spread is told even if nothing was drawn. Resetting the writer here
// drops a document that was drawn but never reached the end of a save.
void PsdSpreadRenderer::renderSpreadElement(const SpreadElementPtr &spreadElement,
                                            const QSizeF &exportSize, const QString &path)
{
    if (initializeTemplateInfoWithSpreadElement(spreadElement, exportSize, path))
        drawSpread();
    m_writer.reset();
    clearRenderedImage();
    if (delegate())
        delegate()->imageRenderingFinished(this);
}

// Returns the guides in pixels of the page being drawn: the bleed and safe lines of the outer
// edges, then those at the fold, whose place depends on `pageSide`.
QList<PsdWriter::Guide> PsdSpreadRenderer::generateGuidesWithSpreadSize(const QSizeF &size,
                                                                        qint32 pageSide) const
{
    const double d = double(dpi());
    const FVSpreadRendererSettings &s = settings();
    const double inner = scaledInnerBleedWidth();
    // Mind the units: `e` is already in pixels, as the scaled inner bleed is, while `g` keeps the
    // unit of the zones and is multiplied by `d` where it is used.
    const double e = inner > 0.0 ? inner : s.bleedZone.width() * d;
    const double g = s.safeZoneGutter > 0.0 ? s.safeZoneGutter : s.safeZone.width();
    const double w = size.width();
    const double h = size.height();
    QList<PsdWriter::Guide> guides;
    const auto add = [&guides](PsdWriter::GuideOrientation orientation, double position) {
        guides.append(PsdWriter::Guide{orientation, psdRound(position)});
    };
    // The half pixel moves each of these lines towards its own page edge before rounding. With a
    // bleed of 0.125, 300 dpi and a height of 3000, the bleed is 37.5 pixels: the top guide lands
    // on 37 and the bottom one on 2963.
    add(PsdWriter::Horizontal, s.bleedZone.height() * d - 0.5);
    add(PsdWriter::Horizontal, s.safeZone.height() * d - 0.5);
    add(PsdWriter::Horizontal, h - s.bleedZone.height() * d + 0.5);
    add(PsdWriter::Horizontal, h - s.safeZone.height() * d + 0.5);
    const auto outerLeft = [&] {
        add(PsdWriter::Vertical, s.bleedZone.width() * d - 0.5);
        add(PsdWriter::Vertical, s.safeZone.width() * d - 0.5);
    };
    const auto outerRight = [&] {
        add(PsdWriter::Vertical, w - s.bleedZone.width() * d + 0.5);
        add(PsdWriter::Vertical, w - s.safeZone.width() * d + 0.5);
    };
    // A left page has its fold on the right edge, so the inner guides are measured back from `w`;
    // a right page has it at 0.
    if (pageSide == PageSideLeft) {
        outerLeft();
        add(PsdWriter::Vertical, w - e + 0.5);
        add(PsdWriter::Vertical, w - g * d + 0.5);
    } else if (pageSide == PageSideRight) {
        add(PsdWriter::Vertical, e - 0.5);
        add(PsdWriter::Vertical, g * d - 0.5);
        outerRight();
    } else {
        const double half = w / 2.0;
        outerLeft();
        if (innerBleedIsNoZero()) {
            add(PsdWriter::Vertical, half - e + 0.5);
            add(PsdWriter::Vertical, half + e - 0.5);
        }
        // On a whole spread the gutter lines need a gutter of their own; the fallback to the safe
        // zone's width in `g` takes effect on cut pages only.
        if (s.safeZoneGutter > 0.0) {
            add(PsdWriter::Vertical, half - g * d + 0.5);
            add(PsdWriter::Vertical, half + g * d + 0.5);
        }
        outerRight();
    }
    return guides;
}

// Keeps the first three runs of letters and digits, in any script: "Hello, world - it's me" gives
// "Hello world it", as the apostrophe separates too. Text made of punctuation alone gives an empty
// name.
QString PsdSpreadRenderer::normalizeLayerName(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]+"));
    const QStringList words = text.split(separators, Qt::SkipEmptyParts);
    return words.mid(0, 3).join(QLatin1Char(' '));
}

// Fills a fresh writer with a "Background" and an "Images" group and leaves it open for
// `saveRenderedImageToFile`. Any document still held from an earlier page is replaced. With no
// spread or template it returns before making a writer, so a writer left from before would remain.
QImage PsdSpreadRenderer::drawSpreadWithSize(const QSizeF &size, qint32 pageSide, qint64 index)
{
    clearRenderedImage();
    const SpreadElementPtr &spread = spreadElement();
    if (!spread || !spreadTemplate())
        return {};
    const QSize pixels(int(size.width()), int(size.height()));
    m_writer = std::make_unique<PsdWriter>(pixels, double(float(dpi())));
    m_writer->setColorProfile(outputProfileData());
    m_writer->setGuides(generateGuidesWithSpreadSize(size, pageSide));
    m_pageSize = size;
    m_pageSide = pageSide;

    m_writer->openGroup(QStringLiteral("Background"));
    // A whole spread gets two background layers, each half as wide, so that either page can be
    // edited alone; a cut page gets one across its full width.
    if (pageSide == PageSideSpread) {
        drawSpreadBackgroundOfPageSide(PageSideLeft, false);
        drawSpreadBackgroundOfPageSide(PageSideRight, false);
    } else {
        drawSpreadBackgroundOfPageSide(pageSide, true);
    }
    m_writer->closeGroup();

    m_writer->openGroup(QStringLiteral("Images"));
    // Mat identifiers are drawn inside the `labels` branch below, so whatever turns the labels off
    // turns them off as well.
    const bool labels = !settings().shouldPrintIndividualImages
                        && settings().renderedSpreadLabelMode.has_value()
                        && !settings().shouldExportProofingVersion;
    const bool matIds = spreadTemplate()->matIds() && !spreadTemplate()->matIds()->isEmpty()
                        && settings().album.renderMatId;
    const TemplateLayoutPtr original = spread->originalLayout();
    for (const std::unique_ptr<FVRenderObject> &object : renderObjectsForPageWithSide(pageSide, index)) {
        if (const auto *frame = dynamic_cast<const FVLayoutFrameRenderObject *>(object.get())) {
            const qint64 i = frame->index();
            // The original layout may hold fewer frames than the current one. A null frame then
            // makes `drawTimelineElement` take the frame type from the current layout.
            const LayoutFrame *originalFrame =
                original && i < original->arrayFrames().size() ? original->arrayFrames().at(i).get()
                                                               : nullptr;
            // `value` gives a null element for an index past the end: such a frame adds no picture
            // but can still get its labels.
            const TimelineElementPtr element = spread->timelineElements().value(i);
            if (element)
                drawTimelineElement(*element, *frame->layoutFrame(), originalFrame,
                                    !settings().shouldExportProofingVersion);
            if (labels) {
                drawAdditionalInfoForLayout(frame->layoutFrame().get(), *spread, i, pageSide);
                if (matIds)
                    drawMatIdOnSpread(exportedSize(), matIDArrayForPrint(pageSide));
            }
        } else if (const auto *text = dynamic_cast<const FVTextFrameRenderObject *>(object.get())) {
            if (text->textFrame())
                drawTextFrame(*text->textFrame(), pageSide);
        }
    }
    m_writer->closeGroup();
    return {};
}

// The spread stays one document here, under the first exported name; the separation at the fold is
// made per picture in `drawTimelineElement`. Without a name, `value(0)` is empty and the save
// returns without writing.
void PsdSpreadRenderer::innerBleedModeDrawing()
{
    drawSpreadWithSize(exportedSize(), PageSideSpread, kAllFrames);
    saveRenderedImageToFile(exportedFileNames().value(0));
}

QImage PsdSpreadRenderer::drawSpreadBackgroundOfPageSide(qint32 pageSide, bool isSpreadAPage)
{
    if (!m_writer)
        return {};
    // The same rounded half serves as the width of the left layer and the start of the right one,
    // so no gap opens on an odd width: 2001 gives 1001 for both.
    const double half = psdRound(exportedSize().width() / 2.0);
    const QSizeF size(isSpreadAPage ? m_pageSize.width() : half, m_pageSize.height());
    QImage layer = FVRenderContext::newBitmap(size, settings().colorProfile);
    if (layer.isNull())
        return {};
    const QImage texture = pageTextureImage();
    QPainter painter(&layer);
    // A texture takes precedence over the page colour and is tiled from the layer's own top left
    // corner, so it starts anew on the right half of a spread.
    if (!texture.isNull())
        painter.fillRect(layer.rect(), QBrush(texture));
    else
        painter.fillRect(layer.rect(), pageColorOfPageSide(pageSide));
    // Painting has to end before the image is handed to the writer.
    painter.end();
    const QString name = QStringLiteral("BG %1 page")
                             .arg(pageSide == PageSideLeft ? QStringLiteral("left")
                                                           : QStringLiteral("right"));
    const int x = isSpreadAPage || pageSide == PageSideLeft ? 0 : int(half);
    m_writer->addLayer(layer, name, 1.0, QPoint(x, 0));
    return {};
}

// Adds one layer for a picture, or two when its frame crosses the fold and an inner bleed applies.
// Opacity is passed as a property of the layer instead of being painted into the pixels, so it
// stays adjustable in the document.
QImage PsdSpreadRenderer::drawTimelineElement(const TimelineElement &timelineElement,
                                              const LayoutFrame &layoutFrame,
                                              const LayoutFrame *originalLayoutFrame,
                                              bool useOriginalImage)
{
    if (!m_writer)
        return {};
    const QRectF rect = layoutFrame.frame();
    const qint32 frameType = Utilities::layoutFrameTypeWithFrame(
        (originalLayoutFrame ? *originalLayoutFrame : layoutFrame).frame());
    const QImage picture =
        drawImageInFrame(layoutFrame, timelineElement, frameType, useOriginalImage, 0.0);
    if (picture.isNull())
        return {};
    const RenderImageEntry *entry = settings().imageLibrary
                                        ? settings().imageLibrary->imageResourceWithUUID(
                                              timelineElement.imageUUID())
                                        : nullptr;
    // A picture that the library does not know is named by its identifier.
    const QString name = entry ? entry->name : timelineElement.imageUUID();
    const double opacity = double(float(timelineElement.opacity()));
    const int x = int(psdRound(rect.x()));
    const int y = int(psdRound(rect.y()));
    // The frame counts y from the top, as layers do, but the gutter test takes the rectangle
    // flipped vertically. Only the test gets the flipped one; `y` above must stay unflipped.
    if (frameUnderTheInnerBleedGutter(Utilities::verticalFlippedRect(rect, exportedSize().height()),
                                      layoutFrame)) {
        const double half = psdRound(exportedSize().width() / 2.0);
        const double b = scaledInnerBleedWidth();
        const double w = rect.width();
        const double h = rect.height();
        // Both parts meet at the fold and repeat a strip of twice the inner bleed. With a half of
        // 1000, a frame at x 400 that is 1200 wide and a bleed of 30, the left part is 630 wide at
        // 370 and ends at 1000. The right part is 630 wide at 1000 and paints the picture from
        // -570, so picture columns 570 to 629 appear in both.
        const QSize leftSize(int(psdRound(half - rect.x() + b)), int(psdRound(h)));
        const QSize rightSize(int(psdRound(rect.x() + w - half + b)), int(psdRound(h)));
        // A part with no width is skipped, since an image of that size could not be painted on.
        if (leftSize.width() > 0) {
            QImage left(leftSize, QImage::Format_ARGB32_Premultiplied);
            left.fill(Qt::transparent);
            left.setColorSpace(settings().colorProfile);
            QPainter painter(&left);
            // The picture is scaled to the full frame and the edge of the narrower layer cuts it
            // off; scaling it to the layer would squeeze it.
            painter.drawImage(QRectF(0, 0, w, h), picture);
            painter.end();
            m_writer->addLayer(left, name + QStringLiteral(" #1"), opacity,
                               QPoint(int(psdRound(rect.x() - b)), y));
        }
        if (rightSize.width() > 0) {
            QImage right(rightSize, QImage::Format_ARGB32_Premultiplied);
            right.fill(Qt::transparent);
            right.setColorSpace(settings().colorProfile);
            QPainter painter(&right);
            painter.drawImage(QRectF(rect.x() - half + b, 0, w, h), picture);
            painter.end();
            m_writer->addLayer(right, name + QStringLiteral(" #2"), opacity, QPoint(int(half), y));
        }
        return {};
    }
    m_writer->addLayer(picture, name, opacity, QPoint(x, y));
    return {};
}

// Draws the text into an image just large enough for it, at its exact fractional place, and adds
// that as a pixel layer named after its first words.
void PsdSpreadRenderer::drawTextFrame(const DVTextFrame &textFrame, qint32 pageSide)
{
    if (!m_writer)
        return;
    const std::optional<PlacedText> placed = placeTextFrame(textFrame, pageSide);
    if (!placed)
        return;
    const QRectF rect = placed->rect;
    const FVTextAttributes &attributes = placed->attributes;
    // Top-left based place of the text.
    const double x = rect.x();
    // The placed rectangle counts y from the bottom: on a page 1000 high, a y of 100 and a height
    // of 50 give a top of 850.
    const double top = exportedSize().height() - rect.y() - rect.height();
    // The layer stands on whole pixels with room for slanted and tracked ink round the text,
    // which is drawn at its exact place inside it.
    const double pad = 0.3 * rect.height();
    // Text can run wider than the rectangle it was placed in; taking the larger width keeps its
    // end from being cut.
    const double width = std::max(rect.width(), FVRenderContext::drawnTextWidth(textFrame.text(),
                                                                               attributes.font));
    // For x 100.4, width 200 and height 50 the pad is 15, so the layer starts at 85 and is 316 -
    // 85 + 1 = 232 wide. The text is drawn at 15.4 inside it and so lands on 100.4 again, without
    // being shifted to a whole pixel.
    int ox = int(std::floor(x - pad));
    int oy = int(std::floor(top - pad));
    QImage image = FVRenderContext::newBitmap(
        QSizeF(std::ceil(x + width + pad) - ox + 1.0, std::ceil(top + rect.height() + pad) - oy + 1.0),
        settings().colorProfile);
    if (image.isNull())
        return;
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        FVRenderContext context(&painter, image.size());
        const double textTop = top - oy;
        // The context counts y from the bottom, so the top offset inside the image is turned round
        // again, this time with the image's own height.
        context.drawText(QRectF(x - ox, double(image.height()) - textTop - rect.height(), width,
                                rect.height()),
                         textFrame.text(), attributes);
    }
    // Padding can push the origin off the page. The columns and rows before 0 are cut and the
    // origin moves by as much, so the text keeps its place: an origin of -12 loses 12 columns and
    // becomes 0.
    if (ox < 0 || oy < 0) {
        const int cx = std::max(0, -ox);
        const int cy = std::max(0, -oy);
        image = image.copy(cx, cy, image.width() - cx, image.height() - cy);
        ox += cx;
        oy += cy;
    }
    // Text lying wholly left of or above the page has nothing left after the cut and gets no
    // layer.
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return;
    m_writer->addLayer(image, normalizeLayerName(textFrame.text()), 1.0, QPoint(ox, oy));
}

// Runs `drawing` on a bitmap of the whole page, so that base class code can use its usual page
// coordinates, then keeps only the part that was painted. A drawing that leaves no visible pixel
// adds no layer.
void PsdSpreadRenderer::addDrawnLayer(const QString &name, const std::function<void()> &drawing)
{
    if (!m_writer)
        return;
    QImage page;
    // The completion block stores into a local variable by reference, so it has to run before this
    // call returns. If it is not run, `page` stays null and no layer is added.
    beginDrawingWithContextSize(m_pageSize, drawing, [&page](QImage &bitmap) { page = bitmap; });
    if (page.isNull())
        return;
    // The converted copy serves the scan alone; the layer is cut from the page in its own format.
    const QRect bounds = psdOpaqueBounds(page.convertToFormat(QImage::Format_ARGB32));
    if (bounds.isEmpty())
        return;
    m_writer->addLayer(page.copy(bounds), name, 1.0, bounds.topLeft());
}

void PsdSpreadRenderer::drawInfoOnImage(const QRectF &rect, const QString &text,
                                        bool isSpreadLabel, qint32 pageSide, bool isTruncate)
{
    // A spread label on the left page of a cut spread has no place on that page.
    if (isSpreadLabel && settings().cutSpreadToPages && spreadElement()
        && spreadElement()->pageSide() == PageSide::Both && pageSide != PageSideRight)
        return;
    // The base method is called by its qualified name: an unqualified call would dispatch back to
    // this override and recurse.
    addDrawnLayer(text, [&] {
        FVSpreadRenderer::drawInfoOnImage(rect, text, isSpreadLabel, pageSide, isTruncate);
    });
}

void PsdSpreadRenderer::drawMatIdOnSpread(const QSizeF &size, const QStringList &matIds)
{
    // The base places the identifiers relative to each other; they share one layer.
    if (matIds.isEmpty())
        return;
    addDrawnLayer(matIds.join(QLatin1Char(' ')),
                  [&] { FVSpreadRenderer::drawMatIdOnSpread(size, matIds); });
}

void PsdSpreadRenderer::drawProofingComponentsOnRenderedImage(QImage &bitmap, qint32 pageSide)
{
    // Overlays are not part of a layered document.
    Q_UNUSED(bitmap)
    Q_UNUSED(pageSide)
}

QStringList PsdSpreadRenderer::exifToolArguments(const QString &path) const
{
    // Whole numbers: the document keeps its own resolution and profile resources, which
    // ExifTool is not asked to touch.
    const QString resolution = QString::number(dpi());
    // Without `-overwrite_original` ExifTool would leave a copy of the untagged file beside the
    // tagged one.
    return {
        QStringLiteral("-XResolution=") + resolution,
        QStringLiteral("-YResolution=") + resolution,
        QStringLiteral("-Software=") + ApplicationVersion::fullApplicationName(),
        QStringLiteral("-overwrite_original"),
        // An absolute path never reads as an option.
        QFileInfo(path).absoluteFilePath(),
    };
}

// `path` is the file that gets tagged and `shownPath` the name used for reporting. They differ
// during a save, when the file still has its temporary name but a message should name the target.
bool PsdSpreadRenderer::addExifBlockToPSDFileWithPath(const QString &path, FVError *error,
                                                      const QString &shownPath) const
{
    return runExifTool(exifToolArguments(path), shownPath.isEmpty() ? path : shownPath, error);
}

// Each way out past the first check releases the writer, so a document is saved at most once and
// the next page starts with a new one.
void PsdSpreadRenderer::saveRenderedImageToFile(const QString &path)
{
    if (!m_writer || path.isEmpty())
        return;
    // With unreadable pictures the document is dropped before anything is written, which leaves a
    // file already at the target as it was.
    if (reportUnreadablePictures()) {
        m_writer.reset();
        return;
    }
    QByteArray document = m_writer->documentData();
    // The layers are no longer needed once the bytes exist; releasing them now keeps both from
    // being held in memory during the write.
    m_writer.reset();
    if (document.isEmpty()) {
        reportRenderFailed(WriteFailed,
                           QStringLiteral("The PSD document of %1 is empty.").arg(path));
        return;
    }
    // Tagged under its temporary name: a file under the final name is always the whole,
    // tagged document (or the previous one).
    FileWriting::Options options;
    options.reserveBytes = MIN_RESERVE_MEMMORY_SIZE;
    // Failure to tag counts as failure to write: the result of this step goes back to `writeFile`,
    // and its error is reported below.
    options.finish = [this, path](const QString &temporary, FVError *tagError) {
        return addExifBlockToPSDFileWithPath(temporary, tagError, path);
    };
    FVError error;
    const bool written = FileWriting::writeFile(document, path, options, &error);
    document = QByteArray();
    if (!written) {
        reportRenderFailed(error);
        return;
    }
    // Reached only after a successful write, so a failed document is not noted as an output of the
    // run.
    noteWrittenFile(path);
}
