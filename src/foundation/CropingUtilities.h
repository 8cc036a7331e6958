#pragma once
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <functional>

class ImageResourceInterface;

/// How a photograph sits inside a layout frame. Stateless; every function may run on any
/// thread. Angles are in radians; rectangles have their y axis pointing up (only
/// `rotatedImage` draws, and it converts to image rows itself).
class CropingUtilities
{
public:
    /// Flip bits: 1 mirrors horizontally, 2 vertically.
    enum FlipType : qint32 {
        FlipTypeNone = 0,
        FlipTypeHorizontal = 1,
        FlipTypeVertical = 2,
    };

    /// The angle taken modulo a full turn, within (-pi, pi]; one that is not finite is returned
    /// as it is.
    static double angleWithinOneTurn(double angle);
    /// How much an image filling the frame must grow so that, turned by the angle, it still
    /// covers the frame.
    static double rectScaleForTiltWithFrame(const QRectF &frame, double rotateAngle);
    /// (rotated bounding-box width / w, rotated bounding-box height / h); the completion runs
    /// once before the function returns.
    static void rectScaleForTiltWithFrame(
        const QRectF &frame, double rotateAngle,
        const std::function<void(double horizontalScale, double verticalScale)> &completionBlock);

    /// The image turned by the angle (counter-clockwise as seen) on a canvas as large as the
    /// turned image's bounding box, then mirrored by the flip bits. Angle 0 with flip 0, or a
    /// null image, give the given image itself.
    static QImage rotatedImage(const QImage &image, double angle, qint32 flipType);
    /// Bounding box of the rectangle turned by the angle about the point.
    static QRectF rotatedFrame(const QRectF &frame, double angle, const QPointF &rotationPoint);
    /// The smallest size of the image's proportions (`imageRatio`, width / height) that covers
    /// a frame of `frameSize` grown by `margin` on every side: taken from the grown width, or,
    /// when that leaves it lower than the frame's own height, from the grown height.
    static QSizeF coverSize(const QSizeF &frameSize, float imageRatio, double margin = 0.0);
    /// The crop zoom with what a tilt adds: zoom + (rectScaleForTiltWithFrame - 1).
    static double zoomScaleWithTilt(double zoomScale, const QRectF &frame, double rotateAngle);
    /// `initialSize` scaled, centred where `frame` is centred.
    static QRectF scaleFrame(const QRectF &frame, const QSizeF &initialSize, double horizontalScale,
                             double verticalScale);
    /// The image rectangle moved so that it covers the bounds; differences of 0.01 or less are
    /// left alone. Both sizes must be non-zero.
    static QRectF adjustImagePositionWithFrame(const QRectF &imageFrame, const QRectF &bounds);
    /// Bounding box of rectangles in text form; at least one is expected.
    static QRectF boundingBoxFromFrames(const QStringList &frames);
    /// The default crop origin offset of the image in a square frame, keeping its faces in
    /// view; (0, 0) without faces. The completion runs once before the function returns.
    static void adjustCropParametersForImageResource(
        const ImageResourceInterface *anImageResource, const QRectF &squareFrame,
        const std::function<void(const QPointF &originOffset)> &completionBlock);
    /// The longer side (the width for a square) grown by the trim on both ends.
    static double adjustZoomForIndividualImagesWithFrame(const QRectF &frame,
                                                         double printTreemValue);
};
