#pragma once
#include <QPointF>
#include <QRect>
#include <QRectF>

class QAbstractScrollArea;
class QWidget;

/// The point and rectangle rules every hit test of the collection views follows.
namespace CellGeometry {

/// A point lies in a rectangle when it is on or right of the left edge, on or below the top
/// edge (the smaller y) and strictly left of the right edge and strictly before the bottom
/// edge. So a point on the border between two neighbouring cells belongs to the right or lower
/// one. An empty rectangle (or one of negative size) holds no point.
bool rectContainsPoint(const QRectF &rect, const QPointF &point);

/// Two rectangles intersect when they share an area: rectangles that only touch, and empty
/// rectangles, do not.
bool rectsIntersect(const QRectF &a, const QRectF &b);

/// A cell frame in whole pixels; each edge is rounded on its own, so neighbouring cells meet
/// without gaps or overlaps.
QRect pixelRect(const QRectF &rect);

/// The scroll area whose viewport holds `view` (a collection view is its scroll area's widget),
/// or null.
QAbstractScrollArea *enclosingScrollArea(const QWidget *view);

} // namespace CellGeometry
