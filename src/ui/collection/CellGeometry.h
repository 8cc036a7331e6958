#pragma once
#include <QMetaObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;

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

/// What a collection view watches of the scroll area it lies in: the viewport's events, through
/// the view's own event filter, and both scroll bars. It lets go with only what it kept of the
/// area, which may be going with the view, half destroyed.
class ScrollAreaWatch
{
public:
    /// Lets go of the area watched before, then watches `area` (none when null) for `view`;
    /// `scrolled` runs when either bar moves.
    void watch(QAbstractScrollArea *area, QObject *view, const std::function<void()> &scrolled);
    void unwatch();
    /// The watched viewport, or null.
    QWidget *viewport() const { return m_viewport; }

private:
    QPointer<QWidget> m_viewport;
    QObject *m_view = nullptr; // the watching view, whose filter is installed
    QMetaObject::Connection m_horizontal;
    QMetaObject::Connection m_vertical;
};

} // namespace CellGeometry
