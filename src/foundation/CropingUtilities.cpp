#include "CropingUtilities.h"

#include "ImageResourceInterface.h"
#include "Utilities+ColorImage.h"
#include "Utilities+SystemQueries.h"

#include <platform/Assert.h>
#include <platform/KeyedArchive.h>

#include <QColorSpace>
#include <QCoreApplication>
#include <QPainter>
#include <QThread>
#include <QTransform>

#include <atomic>
#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kCoverTolerance = 0.01;

// Screens may only be asked on the main thread; the export queues use the last answer seen
// there (1.0 until then).
double largestDisplayScale()
{
    static std::atomic<double> lastKnownScale{1.0};
    const QCoreApplication *application = QCoreApplication::instance();
    if (application && QThread::currentThread() == application->thread())
        lastKnownScale.store(Utilities::getDisplayScale());
    return lastKnownScale.load();
}

// The one place where the y-up geometry of these functions meets image rows, which grow
// downwards: the transform is conjugated with the flip of a canvas of the given height.
QTransform yUpTransformToImageRows(const QTransform &yUp, double canvasHeight)
{
    const QTransform flip(1, 0, 0, -1, 0, canvasHeight);
    return flip * yUp * flip;
}

// The growth a tilt needs repeats every half turn and is the same either side of a quarter
// turn: the angle within [0, pi / 2] that needs the same.
double tiltWithinQuarterTurn(double angle)
{
    return std::isfinite(angle) ? std::fabs(std::remainder(angle, kPi)) : 0.0;
}

// Whole pixels for a size that rotation arithmetic leaves a hair above an integer.
int canvasPixels(double length)
{
    return std::max(1, static_cast<int>(std::ceil(length - 1e-6)));
}

} // namespace

double CropingUtilities::angleWithinOneTurn(double angle)
{
    // Not a number stays one, for the checks of whoever stores it.
    if (!std::isfinite(angle))
        return angle;
    const double turned = std::remainder(angle, 2.0 * kPi);
    return turned == -kPi ? kPi : turned;
}

double CropingUtilities::rectScaleForTiltWithFrame(const QRectF &frame, double rotateAngle)
{
    const double w = frame.width();
    const double h = frame.height();
    const double d = std::sqrt(static_cast<float>(w * w + h * h));
    const double s = w > h ? h : w;
    const double alpha = std::asin(static_cast<float>((s / 2.0) / (d / 2.0)));
    const double beta = kPi - alpha - tiltWithinQuarterTurn(rotateAngle);
    const double sinBeta = std::sin(static_cast<float>(beta));
    const double sinAlpha = std::sin(static_cast<float>(alpha));
    return sinBeta * (d / 2.0) / sinAlpha * 2.0 / d;
}

QSizeF CropingUtilities::coverSize(const QSizeF &frameSize, float imageRatio, double margin)
{
    double w = frameSize.width() + 2.0 * margin;
    double h = w / double(imageRatio);
    if (frameSize.height() > h) {
        h = frameSize.height() + 2.0 * margin;
        w = h * double(imageRatio);
    }
    return QSizeF(w, h);
}

double CropingUtilities::zoomScaleWithTilt(double zoomScale, const QRectF &frame,
                                           double rotateAngle)
{
    return zoomScale + (rectScaleForTiltWithFrame(frame, rotateAngle) - 1.0);
}

void CropingUtilities::rectScaleForTiltWithFrame(
    const QRectF &frame, double rotateAngle,
    const std::function<void(double horizontalScale, double verticalScale)> &completionBlock)
{
    const float a = static_cast<float>(tiltWithinQuarterTurn(rotateAngle));
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double w = frame.width();
    const double h = frame.height();
    const double rotatedWidth = w * c + h * s;
    const double rotatedHeight = h * c + w * s;
    if (completionBlock)
        completionBlock(rotatedWidth / w, rotatedHeight / h);
}

QImage CropingUtilities::rotatedImage(const QImage &image, double angle, qint32 flipType)
{
    if (image.isNull() || (angle == 0.0 && flipType == FlipTypeNone))
        return image;

    const double displayScale = largestDisplayScale();
    QSizeF size = Utilities::realSizeOfImage(image);
    if (displayScale > 1.0)
        size /= displayScale;

    const QSizeF canvas = rotatedFrame(QRectF(QPointF(0, 0), size), angle, QPointF(0, 0)).size();
    const double pixelScale = std::max(1.0, displayScale);
    QImage result(canvasPixels(canvas.width() * pixelScale),
                  canvasPixels(canvas.height() * pixelScale), QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(pixelScale);
    result.fill(Qt::transparent);
    result.setColorSpace(image.colorSpace());

    const QRectF target(canvas.width() / 2.0 - size.width() / 2.0,
                        canvas.height() / 2.0 - size.height() / 2.0, size.width(), size.height());
    QTransform transform;
    if (angle != 0.0) {
        transform.translate(canvas.width() / 2.0, canvas.height() / 2.0);
        transform.rotateRadians(angle);
        transform.translate(-canvas.width() / 2.0, -canvas.height() / 2.0);
    }
    if (flipType != FlipTypeNone) {
        const bool horizontal = flipType & FlipTypeHorizontal;
        const bool vertical = flipType & FlipTypeVertical;
        transform.translate(horizontal ? canvas.width() : 0.0, vertical ? canvas.height() : 0.0);
        transform.scale(horizontal ? -1.0 : 1.0, vertical ? -1.0 : 1.0);
    }

    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setTransform(yUpTransformToImageRows(transform, canvas.height()));
    // The target is centred, so it is the same rectangle in image rows.
    painter.drawImage(target, image);
    painter.end();
    return result;
}

QRectF CropingUtilities::rotatedFrame(const QRectF &frame, double angle,
                                      const QPointF &rotationPoint)
{
    QTransform transform;
    transform.translate(rotationPoint.x(), rotationPoint.y());
    transform.rotateRadians(angle);
    transform.translate(-rotationPoint.x(), -rotationPoint.y());
    return transform.mapRect(frame);
}

QRectF CropingUtilities::scaleFrame(const QRectF &frame, const QSizeF &initialSize,
                                    double horizontalScale, double verticalScale)
{
    const double width = initialSize.width() * horizontalScale;
    const double height = initialSize.height() * verticalScale;
    return QRectF(frame.x() - (width - frame.width()) / 2.0,
                  frame.y() - (height - frame.height()) / 2.0, width, height);
}

QRectF CropingUtilities::adjustImagePositionWithFrame(const QRectF &imageFrame,
                                                      const QRectF &bounds)
{
    FV_ASSERT(bounds.width() != 0.0 && bounds.height() != 0.0,
              QStringLiteral("the bouds size should not be zero"));
    FV_ASSERT(imageFrame.width() != 0.0 && imageFrame.height() != 0.0,
              QStringLiteral("the image size should not be zero"));

    QRectF result = imageFrame;
    const double right = imageFrame.x() + imageFrame.width();
    const double top = imageFrame.y() + imageFrame.height();
    const double boundsRight = bounds.x() + bounds.width();
    const double boundsTop = bounds.y() + bounds.height();
    if (imageFrame.x() - bounds.x() > kCoverTolerance)
        result.moveLeft(bounds.x());
    if (boundsRight - right > kCoverTolerance)
        result.moveLeft(boundsRight - imageFrame.width());
    if (imageFrame.y() - bounds.y() > kCoverTolerance)
        result.moveTop(bounds.y());
    if (boundsTop - top > kCoverTolerance)
        result.moveTop(boundsTop - imageFrame.height());
    return result;
}

QRectF CropingUtilities::boundingBoxFromFrames(const QStringList &frames)
{
    double left = std::numeric_limits<qint32>::max();
    double bottom = std::numeric_limits<qint32>::max();
    double right = 0.0;
    double top = 0.0;
    for (const QString &text : frames) {
        const QRectF rect = GeometryText::rectFromString(text);
        left = std::min(left, rect.x());
        bottom = std::min(bottom, rect.y());
        right = std::max(right, rect.x() + rect.width());
        top = std::max(top, rect.y() + rect.height());
    }
    return QRectF(left, bottom, right - left, top - bottom);
}

void CropingUtilities::adjustCropParametersForImageResource(
    const ImageResourceInterface *anImageResource, const QRectF &squareFrame,
    const std::function<void(const QPointF &originOffset)> &completionBlock)
{
    FV_ASSERT(anImageResource != nullptr,
              QStringLiteral("Image resource should not be nil, causes unexpected displaying of "
                             "crop parameters"));
    QPointF offset(0.0, 0.0);
    const QStringList faces = anImageResource->faceFrames();
    if (!faces.isEmpty()) {
        const QSizeF big = anImageResource->bigImageSize();
        const double sw = big.width();
        const double sh = big.height();
        const double fw = squareFrame.width();
        const double fh = squareFrame.height();
        if (anImageResource->isLandscape()) {
            const double k = sh / fh;
            const double dw = fw * k;
            const double a = (dw - sw) / 2.0;
            const QRectF box = boundingBoxFromFrames(faces);
            const double m = box.x() + box.width() / 2.0 + a;
            offset.setX((dw - m * dw / sw - dw / 2.0) / dw);
        } else {
            const double k = sw / fw;
            const double dh = fh * k;
            const double a = (dh - sh) / 2.0;
            double highestCentre = 0.0;
            bool found = false;
            for (const QString &text : faces) {
                const QRectF face = GeometryText::rectFromString(text);
                const double centre = face.y() + face.height() / 2.0;
                if (!found || centre > highestCentre) {
                    highestCentre = centre;
                    found = true;
                }
            }
            const double l = highestCentre + a;
            offset.setY(((0.64 * sh - l) * dh / sh + a) / dh);
        }
    }
    if (completionBlock)
        completionBlock(offset);
}

double CropingUtilities::adjustZoomForIndividualImagesWithFrame(const QRectF &frame,
                                                                double printTreemValue)
{
    const double w = frame.width();
    const double h = frame.height();
    if (w / h >= 1.0)
        return (w + 2.0 * printTreemValue) / w;
    return (h + 2.0 * printTreemValue) / h;
}
