/*
 * Produces the finished bitmap of one picture frame: it picks a source file, computes where the
 * picture lies, decodes it near its drawn size, then adds the border and the sharpening.
 * drawImageInFrame leads this path and hands both its fast and its general result to
 * finishedFramePicture, and a null image means the frame has nothing to show. Pictures that cannot
 * be found or read are gathered in a list under a mutex, which reportUnreadablePictures later
 * turns into one error. The lookup hook is shared by the whole process and has a mutex of its own.
 */
#include "FVSpreadRenderer.h"

#include "FVSpreadRenderer_p.h"
#include "ImageSharpening.h"

#include <foundation/CropingUtilities.h>
#include <foundation/ImagePlacement.h>
#include <foundation/Utilities.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <cmath>
#include <mutex>

namespace {

constexpr double kPrintSharpenRadius = 0.4;
constexpr double kCachedVersionEdge = 1024.0;
// A frame 800 wide gives 1.2 * 800 = 960, below 1024, so the cached version will do; at 860 it
// gives 1032 and the original is read.
constexpr double kCachedVersionMargin = 1.2;

std::mutex s_pictureLookupHookMutex;
FVSpreadRenderer::PictureLookupHook s_pictureLookupHook;

void runPictureLookupHook(const QString &path)
{
    // The hook is copied under the lock and called after the lock is released, so a hook that
    // itself calls setPictureLookupHook does not deadlock on this non-recursive mutex.
    FVSpreadRenderer::PictureLookupHook hook;
    {
        std::lock_guard lock(s_pictureLookupHookMutex);
        hook = s_pictureLookupHook;
    }
    if (hook)
        hook(path);
}

// NaN and infinite sides count as no area, so they never reach the pixel size calculations.
bool hasArea(const QSizeF &size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0.0
           && size.height() > 0.0;
}

} // namespace

QImage FVSpreadRenderer::drawImageInFrame(const LayoutFrame &frame,
                                          const TimelineElement &timelineElement, qint32 frameType,
                                          bool useOriginalImages, double printTreemValue) const
{
    const QRectF frameRect = adjustLayoutFrame(frame);
    // Nothing covers a frame without an area; such a frame is skipped.
    if (!hasArea(frameRect.size()))
        return {};
    const std::optional<OriginalImageDecoder::Source> source = loadImageDataResourceForImageUUID(
        timelineElement.imageUUID(), useOriginalImages, frameRect.size());
    if (!source)
        return {};
    // Placement needs only the picture's size, so a file that yields none is noted as unreadable
    // before time is spent on pixels.
    const QSize imageSize = OriginalImageDecoder::uprightSize(source->path);
    if (imageSize.isEmpty()) {
        noteUnreadablePicture(timelineElement.imageUUID(), source->path);
        return {};
    }

    // The bleed is added on both sides: a 600 x 400 frame with a value of 9 gets a 618 x 418
    // canvas. The placement below still receives the plain frame size, because imagePlacement
    // passes the bleed separately as its margin.
    QSizeF canvasSize = frameRect.size();
    if (m_settings.shouldPrintIndividualImages && m_settings.individualBleedValue > 0.0)
        canvasSize = QSizeF(RenderRounding::round(frameRect.width() + 2.0 * printTreemValue),
                            frameRect.height() + 2.0 * printTreemValue);
    const ImagePlacement placement =
        imagePlacement(QSizeF(imageSize), frameRect.size(), frameType, timelineElement, true, true);
    if (!placement.isValid())
        return {};

    const QSize canvasPixels = FVRenderContext::bitmapSize(canvasSize);
    if (canvasPixels.isEmpty())
        return {};
    // An upright picture larger than its frame: only the part the frame shows is resampled,
    // at the drawn size, and placed pixel for pixel. A part that covers the whole canvas is the
    // canvas: no second frame-sized bitmap is filled and copied into.
    if (placement.rotateAngle() == 0.0 && placement.flipType() == 0) {
        const QRect whole(QPoint(0, 0), canvasPixels);
        // This context has no painter; it serves only to convert the drawn rectangle into pixel
        // coordinates of the canvas.
        const QRectF device =
            FVRenderContext(nullptr, QSizeF(canvasPixels)).toDevice(placement.drawRect());
        const QRect visible = device.toRect() & whole;
        // Only a rectangle that lies on whole pixels can be copied without resampling. With a 600
        // x 400 canvas and a device rectangle at (-100, -50) of 800 x 500, the picture is scaled
        // to 800 x 500 and the region at (100, 50) of 600 x 400 is taken from it.
        if (device == QRectF(device.toRect()) && !visible.isEmpty()) {
            QImage part = decodePictureRegion(*source, device.toRect().size(),
                                              visible.translated(-device.toRect().topLeft()));
            if (visible == whole && part.size() == canvasPixels
                && part.format() == QImage::Format_RGB32)
                return finishedFramePicture(
                    FVRenderContext::opaqueBitmap(std::move(part), m_settings.colorProfile),
                    timelineElement, frame);
            // A null part is not noted as unreadable here: control falls through to the general
            // path, which decodes again and records the failure if that fails too.
            if (!part.isNull()) {
                QImage canvas = FVRenderContext::newBitmap(canvasSize, m_settings.colorProfile);
                if (canvas.isNull())
                    return {};
                QPainter painter(&canvas);
                painter.drawImage(visible.topLeft(), part);
                // Painting ends before the canvas is passed on, since copying a QImage with an
                // active painter makes a deep copy.
                painter.end();
                return finishedFramePicture(canvas, timelineElement, frame);
            }
        }
    }
    QImage canvas = FVRenderContext::newBitmap(canvasSize, m_settings.colorProfile);
    if (canvas.isNull())
        return {};
    const QSizeF drawnSize = placement.drawnSize();
    // Rounding up keeps the decoded picture from being asked for below its drawn size: 799.2
    // becomes 800. The transform below is built from the size that was really decoded, so a
    // slightly different result still fills its place.
    const QImage picture = decodePicture(
        *source, QSize(int(std::ceil(drawnSize.width())), int(std::ceil(drawnSize.height()))));
    if (picture.isNull()) {
        noteUnreadablePicture(timelineElement.imageUUID(), source->path);
        return {};
    }
    {
        QPainter painter(&canvas);
        RenderDrawing::setHighQuality(painter);
        painter.setTransform(placement.pictureTransform(QSizeF(picture.size()), canvas.height()));
        painter.drawImage(QPointF(0, 0), picture);
    }
    return finishedFramePicture(canvas, timelineElement, frame);
}

// Shared last step of both drawing paths. The border goes on before sharpening, so it is sharpened
// together with the picture; proofs are sharpened only when their own setting asks for it.
QImage FVSpreadRenderer::finishedFramePicture(QImage canvas, const TimelineElement &timelineElement,
                                              const LayoutFrame &frame) const
{
    if (convertStrokeWidth(timelineElement.strokeWidth()) != 0.0)
        canvas = addStrokeIntoImage(canvas, timelineElement, frame);
    if (m_settings.sharpenPreset != 0
        && (!m_settings.shouldExportProofingVersion || m_settings.shouldSharpenProofingOutput))
        canvas = sharpenImage(canvas, float(printSharpnessForSharpenPreset(m_settings.sharpenPreset)),
                              float(kPrintSharpenRadius));
    return canvas;
}

// Chooses between the original and the smaller cached version. The original must exist even when
// the cached version would be used; if it is gone, the picture is noted and the frame stays empty.
// An unknown UUID or an absent library also gives no source, but nothing is noted.
std::optional<OriginalImageDecoder::Source>
FVSpreadRenderer::loadImageDataResourceForImageUUID(const QString &imageUUID,
                                                    bool useOriginalImage,
                                                    const QSizeF &frameSize) const
{
    const RenderImageEntry *image =
        m_settings.imageLibrary ? m_settings.imageLibrary->imageResourceWithUUID(imageUUID) : nullptr;
    if (!image)
        return std::nullopt;
    runPictureLookupHook(image->pathToOriginalFile);
    if (!QFileInfo::exists(image->pathToOriginalFile)) {
        // A photo of the project whose original went away: the frame cannot be printed.
        noteUnreadablePicture(imageUUID, image->pathToOriginalFile);
        return std::nullopt;
    }
    const OriginalImageDecoder::Source original{.path = image->pathToOriginalFile,
                                                .profileToAssign = image->colorProfileToAssign};
    // One long side is enough to need the original, so a narrow but tall frame does not get an
    // enlarged cached picture.
    if (useOriginalImage || kCachedVersionMargin * frameSize.width() >= kCachedVersionEdge
        || kCachedVersionMargin * frameSize.height() >= kCachedVersionEdge)
        return original;
    // A cached version that was never built leaves the frame to its original, not empty.
    if (image->pathToBigImage.isEmpty() || !QFileInfo::exists(image->pathToBigImage))
        return original;
    return OriginalImageDecoder::Source::file(image->pathToBigImage);
}

// Replaces the hook for every renderer in the process; an empty function switches it off.
void FVSpreadRenderer::setPictureLookupHook(PictureLookupHook hook)
{
    std::lock_guard lock(s_pictureLookupHookMutex);
    s_pictureLookupHook = std::move(hook);
}

// Called from const drawing code, so the list changes behind a const interface. The entry's name
// is preferred, with the file name as a fallback for unnamed or unknown entries.
void FVSpreadRenderer::noteUnreadablePicture(const QString &imageUUID, const QString &path) const
{
    const RenderImageEntry *image =
        m_settings.imageLibrary ? m_settings.imageLibrary->imageResourceWithUUID(imageUUID) : nullptr;
    UnreadablePicture picture{
        .name = image && !image->name.isEmpty() ? image->name : QFileInfo(path).fileName(),
        .path = path,
    };
    // The search and the append share one lock; otherwise two threads could both miss the same
    // picture and list it twice.
    std::lock_guard lock(m_unreadableMutex);
    if (!m_unreadablePictures.contains(picture))
        m_unreadablePictures.append(std::move(picture));
}

bool FVSpreadRenderer::hasUnreadablePictures() const
{
    std::lock_guard lock(m_unreadableMutex);
    return !m_unreadablePictures.isEmpty();
}

// Reports what was added since the last call, but returns true whenever the list holds anything.
// With three pictures listed and two already reported, only the third goes into the error; another
// call then reports nothing and still returns true.
bool FVSpreadRenderer::reportUnreadablePictures()
{
    QList<UnreadablePicture> fresh;
    {
        std::lock_guard lock(m_unreadableMutex);
        if (m_unreadablePictures.isEmpty())
            return false;
        fresh = m_unreadablePictures.mid(m_reportedUnreadable);
        m_reportedUnreadable = m_unreadablePictures.size();
    }
    // The error is raised after the lock is released, so code that runs in response can query the
    // list again.
    if (!fresh.isEmpty())
        reportRenderFailed(unreadablePicturesError(fresh));
    return true;
}

FVError FVSpreadRenderer::unreadablePicturesError(const QList<UnreadablePicture> &pictures)
{
    QStringList lines;
    // Both values go into a single arg call, so a "%2" inside a picture's name is not taken for a
    // placeholder.
    for (const UnreadablePicture &picture : pictures)
        lines.append(QStringLiteral("- \u201c%1\u201d, looked for at %2").arg(picture.name, picture.path));
    return FVError{QString::fromLatin1(kErrorDomain), PictureUnreadable, lines.join(QLatin1Char('\n'))};
}

// Only the size of fillRect matters; its origin is ignored, so the result is relative to the
// frame. An invalid placement gives an empty rectangle.
QRectF FVSpreadRenderer::calculateImageDrawRect(const QSizeF &imageSize, const QRectF &fillRect,
                                                qint32 frameType,
                                                const TimelineElement &timelineElement,
                                                bool includeAngleInFrameCalculation,
                                                bool roundFrameComponents) const
{
    const ImagePlacement placement =
        imagePlacement(imageSize, fillRect.size(), frameType, timelineElement,
                       includeAngleInFrameCalculation, roundFrameComponents);
    return placement.isValid() ? placement.drawRect() : QRectF();
}

// Gathers the element's crop into one placement, so that drawing and calculateImageDrawRect agree.
// Square frames carry their own offset and zoom, while angle and flip are common to both kinds.
ImagePlacement FVSpreadRenderer::imagePlacement(const QSizeF &imageSize, const QSizeF &frameSize,
                                                qint32 frameType,
                                                const TimelineElement &timelineElement,
                                                bool includeAngle, bool roundsToWholePixels) const
{
    const bool square = frameType == Utilities::LayoutFrameTypeSquare;
    return ImagePlacement::place({
        .imageSize = imageSize,
        .frameSize = frameSize,
        .bounds = {},
        .originOffset =
            square ? timelineElement.originOffsetForSquare() : timelineElement.originOffset(),
        .zoomScale = square ? timelineElement.zoomScaleForSquare() : timelineElement.zoomScale(),
        .rotateAngle = timelineElement.rotateAngle(),
        .turnsPhoto = includeAngle,
        .flipType = timelineElement.flipType(),
        .margin = m_settings.shouldPrintIndividualImages ? m_settings.individualBleedValue : 0.0,
        .roundsToWholeUnits = roundsToWholePixels,
    });
}

// The stored zoom is adjusted for the tilt angle, using the same choice between square and
// ordinary zoom as imagePlacement.
double FVSpreadRenderer::totalZoomScaleForTimelineElement(const TimelineElement &timelineElement,
                                                          qint32 frameType,
                                                          const QRectF &layoutFrame)
{
    const double zoom = frameType == Utilities::LayoutFrameTypeSquare
                            ? timelineElement.zoomScaleForSquare()
                            : timelineElement.zoomScale();
    return CropingUtilities::zoomScaleWithTilt(zoom, layoutFrame, timelineElement.rotateAngle());
}

QImage FVSpreadRenderer::addStrokeIntoImage(const QImage &image,
                                            const TimelineElement &timelineElement,
                                            const LayoutFrame &layoutFrame) const
{
    if (image.isNull())
        return image;
    const double scale = m_settings.displayScale > 0.0 ? m_settings.displayScale : 1.0;
    // The line is centred on the bitmap's edge, so its outer half is cut off and the width is
    // doubled to make up for it. A stroke of 0.01 at 300 dpi and display scale 1 is 3 pixels: 6
    // are drawn and 3 remain visible.
    const double lineWidth =
        RenderRounding::round(2.0 * convertStrokeWidth(timelineElement.strokeWidth()) * scale);
    QImage bitmap = FVRenderContext::newBitmap(QSizeF(image.size()), m_settings.colorProfile);
    // Without memory for a second bitmap the picture is kept without its border instead of being
    // lost.
    if (bitmap.isNull())
        return image;
    // Moving a side outward by the full line width puts its inner half outside too, so nothing of
    // it shows. The context counts y upward, which is why the top bleed raises y1 and the bottom
    // bleed lowers y0.
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = bitmap.width();
    double y1 = bitmap.height();
    // Sides that bleed off the page take the border with them.
    if (layoutFrame.hasBleedOnLeft())
        x0 -= lineWidth;
    if (layoutFrame.hasInnerBleedOnLeft())
        x0 -= lineWidth;
    if (layoutFrame.hasBleedOnTop())
        y1 += lineWidth;
    if (layoutFrame.hasBleedOnRight())
        x1 += lineWidth;
    if (layoutFrame.hasInnerBleedOnRight())
        x1 += lineWidth;
    if (layoutFrame.hasBleedOnBottom())
        y0 -= lineWidth;
    QPainterPath path;
    path.moveTo(x0, y0);
    path.lineTo(x1, y0);
    path.lineTo(x1, y1);
    path.lineTo(x0, y1);
    path.closeSubpath();
    {
        QPainter painter(&bitmap);
        RenderDrawing::setHighQuality(painter);
        FVRenderContext context(&painter, bitmap.size());
        context.drawImage(QRectF(QPointF(0, 0), QSizeF(bitmap.size())), image);
        context.strokePath(path, convertedColor(timelineElement.strokeColor()), lineWidth);
    }
    return bitmap;
}

QImage FVSpreadRenderer::sharpenImage(const QImage &image, float sharpness, float radius)
{
    return ImageSharpening::unsharpMask(image, sharpness, radius);
}

double FVSpreadRenderer::sharpnessForSharpenPreset(quint32 preset)
{
    static constexpr double kValues[] = {0.0, 2.5, 4.0, 5.5};
    return preset < 4 ? kValues[preset] : 0.0;
}

// Preset 2 gives 1.1. Numbers above 3 give 0, the same strength as preset 0, and never read past
// the table.
double FVSpreadRenderer::printSharpnessForSharpenPreset(quint32 preset)
{
    static constexpr double kValues[] = {0.0, 0.6, 1.1, 1.6};
    return preset < 4 ? kValues[preset] : 0.0;
}

float FVSpreadRenderer::sharpenRadiusForVersionName(const QString &versionName)
{
    return versionName == QLatin1String("original_2048x2048") ? 0.3f : 0.2f;
}

// Encodes and decodes the bitmap again, so the result carries the losses of the chosen format and
// compression. A failed encoding gives a null image.
QImage FVSpreadRenderer::compressBitmapRep(const QImage &bitmap, const QByteArray &imageFileType,
                                           double compressionLevel)
{
    QByteArray data = encodedBitmapRep(bitmap, imageFileType, compressionLevel);
    if (data.isEmpty())
        return {};
    // QBuffer reads from this byte array without owning it, so the array must outlive the buffer
    // and the reader.
    QBuffer input(&data);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input, imageFileType);
    QImage decoded = reader.read();
    // The input's colour space is put back whatever the encoded data recorded, so that the result
    // can be compared with or drawn like the input.
    if (!decoded.isNull() && bitmap.colorSpace().isValid())
        decoded.setColorSpace(bitmap.colorSpace());
    return decoded;
}

QByteArray FVSpreadRenderer::encodedBitmapRep(const QImage &bitmap, const QByteArray &imageFileType,
                                              double compressionLevel)
{
    if (bitmap.isNull())
        return {};
    return RenderEncoding::encoded(bitmap, imageFileType,
                                   RenderEncoding::qualityOf(compressionLevel));
}
