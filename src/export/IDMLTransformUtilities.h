#pragma once
#include <QList>
#include <QPointF>
#include <QRectF>

#include <array>

/// The six numbers (a, b, c, d, tx, ty) of an item's transform in its parent:
/// x' = a·x + c·y + tx, y' = b·x + d·y + ty. Items are centred on their own origin; rectangles
/// are points with y growing downwards. Stateless.
namespace IDMLTransformUtilities {

using ItemTransform = std::array<double, 6>;

ItemTransform defaultItemTransform();
ItemTransform transformItemForFrame(const QRectF &frame, const QRectF &parentFrame);
ItemTransform transformItemForFrame(const QRectF &frame, double scaleX, double scaleY,
                                    double rotateAngle, const QRectF &parentFrame,
                                    bool horizontal, bool vertical);
/// The corners of a rectangle of R's size centred on the origin: top left, bottom left,
/// bottom right, top right.
QList<QPointF> pathPointArrayForFrame(const QRectF &rect);

} // namespace IDMLTransformUtilities
