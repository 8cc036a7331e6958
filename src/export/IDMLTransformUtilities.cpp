/*
 * Places a frame by splitting it into a path centred on its own origin and a transform that
 * carries its position, so the two must be used together.
 */
#include "IDMLTransformUtilities.h"

#include <cmath>

namespace IDMLTransformUtilities {

ItemTransform defaultItemTransform()
{
    return {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
}

ItemTransform transformItemForFrame(const QRectF &frame, const QRectF &parentFrame)
{
    return transformItemForFrame(frame, 1.0, 1.0, 0.0, parentFrame, false, false);
}

ItemTransform transformItemForFrame(const QRectF &frame, double scaleX, double scaleY,
                                    double rotateAngle, const QRectF &parentFrame,
                                    bool horizontal, bool vertical)
{
    // Distance between the two centres, plus the parent's origin: x 10, width 50 in a 200-wide
    // parent at 0 gives 10 - 75 = -65.
    const double tx0 = parentFrame.x() + frame.x() + (frame.width() - parentFrame.width()) / 2.0;
    const double ty0 = parentFrame.y() + frame.y() + (frame.height() - parentFrame.height()) / 2.0;
    const double u = horizontal ? -scaleX : scaleX;
    const double w = vertical ? -scaleY : scaleY;
    const double h = horizontal ? 1.0 : 0.0;
    const double v = vertical ? 1.0 : 0.0;
    const double cosine = std::cos(rotateAngle);
    const double sine = std::sin(rotateAngle);
    const float angle = float(rotateAngle);
    const double cosineF = double(std::cos(angle));
    const double sineF = double(std::sin(angle));
    // A positive angle turns counterclockwise on screen. A flip also shifts by the full unscaled
    // width or height along the rotated axis, using single-precision sine and cosine.
    return {u * cosine,
            -u * sine,
            w * sine,
            w * cosine,
            tx0 + h * frame.width() * cosineF + v * frame.height() * sineF,
            ty0 - h * frame.width() * sineF + v * frame.height() * cosineF};
}

QList<QPointF> pathPointArrayForFrame(const QRectF &rect)
{
    // The rectangle's x and y are ignored.
    const double hw = rect.width() / 2.0;
    const double hh = rect.height() / 2.0;
    return {QPointF(-hw, -hh), QPointF(-hw, hh), QPointF(hw, hh), QPointF(hw, -hh)};
}

} // namespace IDMLTransformUtilities
