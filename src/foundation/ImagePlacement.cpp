#include "ImagePlacement.h"

#include "CropingUtilities.h"
#include "Utilities.h"

#include <cmath>

namespace {

bool hasFiniteArea(const QSizeF &size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0.0
           && size.height() > 0.0;
}

bool isFinitePoint(const QPointF &point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

/// The size the photo is drawn at before its tilt turns it, so that its turned box is
/// `drawRect` (which the rounding may have made a little larger or smaller than the box).
QSizeF untiltedDrawSize(const QSizeF &imageSize, const QRectF &drawRect, double angle)
{
    const double c = std::fabs(std::cos(angle));
    const double s = std::fabs(std::sin(angle));
    const double boxWidth = imageSize.width() * c + imageSize.height() * s;
    const double boxHeight = imageSize.width() * s + imageSize.height() * c;
    return QSizeF(imageSize.width() * drawRect.width() / boxWidth,
                  imageSize.height() * drawRect.height() / boxHeight);
}

} // namespace

ImagePlacement ImagePlacement::place(const Parameters &p)
{
    ImagePlacement placement;
    const double fw = p.frameSize.width();
    const double fh = p.frameSize.height();
    const double e = p.margin;
    if (!hasFiniteArea(p.imageSize) || !hasFiniteArea(p.frameSize) || !std::isfinite(e)
        || !isFinitePoint(p.originOffset) || !std::isfinite(p.zoomScale))
        return placement;
    const QRectF frame(0.0, 0.0, fw, fh);
    // A tilt that is not a number draws as none.
    const double angle =
        std::isfinite(p.rotateAngle) ? CropingUtilities::angleWithinOneTurn(p.rotateAngle) : 0.0;
    const double zoom =
        CropingUtilities::zoomScaleWithTilt(p.zoomScale == 0.0 ? 1.0 : p.zoomScale, frame, angle);
    const float aspect = float(p.imageSize.width() / p.imageSize.height());
    const QSizeF cover = CropingUtilities::coverSize(p.frameSize, aspect, e);
    const double w = cover.width() * zoom;
    const double h = cover.height() * zoom;
    const double x = fw / 2.0 - w / 2.0 + fw * p.originOffset.x() + e;
    const double y = fh / 2.0 - h / 2.0 + fh * p.originOffset.y() + e;
    QRectF rect(x, y, w, h);
    if (!hasFiniteArea(rect.size()) || !isFinitePoint(rect.topLeft()))
        return placement;

    QRectF bounds = p.bounds.isEmpty() ? frame : p.bounds;
    const bool turned = p.turnsPhoto && angle != 0.0;
    if (turned) {
        // The bounds grow to the box of the frame turned by the tilt, about their centre.
        CropingUtilities::rectScaleForTiltWithFrame(
            frame, angle, [&bounds](double horizontalScale, double verticalScale) {
                bounds = CropingUtilities::scaleFrame(bounds, bounds.size(), horizontalScale,
                                                      verticalScale);
            });
    }
    if (!hasFiniteArea(bounds.size()) || !isFinitePoint(bounds.topLeft()))
        return placement;
    rect = CropingUtilities::adjustImagePositionWithFrame(rect, bounds);
    if (turned)
        rect = CropingUtilities::rotatedFrame(rect, angle, QPointF(fw / 2.0, fh / 2.0));
    if (p.roundsToWholeUnits)
        rect = Utilities::roundFrameComponents(rect);
    if (!hasFiniteArea(rect.size()))
        return placement;

    placement.m_drawRect = rect;
    placement.m_drawnSize = turned ? untiltedDrawSize(p.imageSize, rect, angle) : rect.size();
    placement.m_rotateAngle = turned ? angle : 0.0;
    placement.m_flipType =
        p.flipType & (CropingUtilities::FlipTypeHorizontal | CropingUtilities::FlipTypeVertical);
    placement.m_valid = hasFiniteArea(placement.m_drawnSize);
    return placement;
}

QTransform ImagePlacement::pictureTransform(const QSizeF &pictureSize, double canvasHeight) const
{
    if (!m_valid || !hasFiniteArea(pictureSize))
        return QTransform();
    const QPointF centre(m_drawRect.center().x(), canvasHeight - m_drawRect.center().y());
    const double mirrorX = (m_flipType & CropingUtilities::FlipTypeHorizontal) ? -1.0 : 1.0;
    const double mirrorY = (m_flipType & CropingUtilities::FlipTypeVertical) ? -1.0 : 1.0;
    // Read from the right: centred on the picture's middle, scaled to the drawn size and
    // mirrored, turned (counter-clockwise as seen on rows that grow downwards), moved home.
    QTransform transform;
    transform.translate(centre.x(), centre.y());
    transform.rotateRadians(-m_rotateAngle);
    transform.scale(mirrorX * m_drawnSize.width() / pictureSize.width(),
                    mirrorY * m_drawnSize.height() / pictureSize.height());
    transform.translate(-pictureSize.width() / 2.0, -pictureSize.height() / 2.0);
    return transform;
}
