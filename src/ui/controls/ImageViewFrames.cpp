/*
 * Computes from plain rectangles where the overlays of an image view go. The view is first clipped
 * to its superview by visiblePart(); warningIconFrame() and imageNumberFrame() place their item in
 * that part and add the frame's origin to reach superview coordinates. The rectangles are y-up, so
 * what QRectF calls top is the lower edge here.
 */
#include "ImageViewFrames.h"

#include <algorithm>

namespace ImageViewFrames {

QRectF strokeFrame(const QRectF &bounds, double strokeWidth, qint32 strokeType, bool hasBleeds,
                   const QRectF &frame, const QRectF &superBounds, qint32 layoutBleedSides)
{
    double d = 0;
    if (strokeType == 1)
        d = -strokeWidth / 2;
    else if (strokeType == 2)
        d = -strokeWidth;
    // A negative d grows all four sides: bounds of 100 by 50 at the origin with stroke 4 and type
    // 2 give (-4, -4, 108, 58).
    QRectF r(bounds.x() + d, bounds.y() + d, bounds.width() - 2 * d, bounds.height() - 2 * d);
    if (!hasBleeds)
        return r;
    constexpr qint32 innerLeft = 32;
    constexpr qint32 innerRight = 64;
    if (frame.x() <= 0 || (layoutBleedSides & innerLeft)) {
        // Moving keeps the width, so the widening that follows puts the right edge back: x 0 and
        // width 100 become -4 and 104 for a stroke of 4.
        r.moveLeft(r.x() - strokeWidth);
        r.setWidth(r.width() + strokeWidth);
    }
    if (frame.y() <= 0) {
        r.moveTop(r.y() - strokeWidth);
        r.setHeight(r.height() + strokeWidth);
    }
    if (frame.x() + frame.width() >= superBounds.width() || (layoutBleedSides & innerRight))
        r.setWidth(r.width() + strokeWidth);
    if (frame.y() + frame.height() >= superBounds.height())
        r.setHeight(r.height() + strokeWidth);
    return r;
}

QRectF selectionFrame(const QRectF &bounds, const QRectF &frame, const QRectF &superBounds)
{
    // Relies on bounds that start at 0. A frame at x -10, 100 wide, in a superview 80 wide gives x
    // 10 and width 90, then 80 once the right overhang of 10 is cut.
    QRectF sel = bounds;
    if (frame.x() < 0) {
        sel.moveLeft(-frame.x());
        sel.setWidth(sel.width() + frame.x());
    }
    if (frame.y() < 0) {
        sel.moveTop(-frame.y());
        sel.setHeight(sel.height() + frame.y());
    }
    const double right = frame.x() + frame.width() - superBounds.width();
    if (right > 0)
        sel.setWidth(sel.width() - right);
    const double top = frame.y() + frame.height() - superBounds.height();
    if (top > 0)
        sel.setHeight(sel.height() - top);
    return sel;
}

QRectF visiblePart(const QRectF &frame, const QSizeF &superSize)
{
    const double x = std::max(0.0, -frame.x());
    const double y = std::max(0.0, -frame.y());
    const double width =
        std::min(frame.x() + frame.width(), superSize.width()) - std::max(0.0, frame.x());
    const double height =
        std::min(frame.y() + frame.height(), superSize.height()) - std::max(0.0, frame.y());
    return {x, y, width, height};
}

QRectF warningIconFrame(const QRectF &frame, const QSizeF &superSize, const QSizeF &iconSize,
                        qint64 alignment, const IconMargins &margins)
{
    const QRectF v = visiblePart(frame, superSize);
    const double w = iconSize.width();
    const double h = iconSize.height();
    // Top is tested first, then centre, and anything else means bottom; the horizontal bits fall
    // back to right in the same way. For top, a 16-point icon in a fully visible view 80 high gets
    // y = 80 - 16 - 8 = 56.
    double y = 0;
    if (alignment & AlignTop)
        y = v.y() + v.height() - h - double(margins.top);
    else if (alignment & AlignVerticalCentre)
        y = v.y() + (v.height() - h) / 2;
    else
        y = v.y() + double(margins.bottom);
    double x = 0;
    if (alignment & AlignLeft)
        x = v.x() + double(margins.left);
    else if (alignment & AlignHorizontalCentre)
        x = v.x() + (v.width() - w) / 2;
    else
        x = v.x() + v.width() - w - double(margins.right);
    return {frame.x() + x, frame.y() + y, w, h};
}

QRectF imageNumberFrame(const QRectF &frame, const QSizeF &superSize, double captionHeight,
                        qint64 textWidth)
{
    const QRectF v = visiblePart(frame, superSize);
    // The minimum wins over the visible width: 10 visible points still give a caption of 18.
    const double width = std::max(18.0, std::min(v.width(), double(textWidth)));
    return {frame.x() + v.x(), frame.y() + v.y() + v.height() - captionHeight, width,
            captionHeight};
}

QRectF warningIconFrameForRect(const QRectF &rect)
{
    if (rect == QRectF())
        return {};
    // Width 100 gives a 16-point icon at (84, 16), width 120 a 30-point one at (90, 30).
    const double s = rect.width() <= 100 ? 16 : 30;
    return {rect.width() - s, s, s, s};
}

} // namespace ImageViewFrames
