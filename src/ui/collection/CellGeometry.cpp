#include "CellGeometry.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace CellGeometry {

bool rectContainsPoint(const QRectF &rect, const QPointF &point)
{
    const QRectF &r = rect;
    if (r.width() <= 0 || r.height() <= 0)
        return false;
    return point.x() >= r.left() && point.y() >= r.top() && point.x() < r.left() + r.width()
           && point.y() < r.top() + r.height();
}

bool rectsIntersect(const QRectF &a, const QRectF &b)
{
    const QRectF &ra = a;
    const QRectF &rb = b;
    if (ra.width() <= 0 || ra.height() <= 0 || rb.width() <= 0 || rb.height() <= 0)
        return false;
    const qreal left = std::max(ra.left(), rb.left());
    const qreal right = std::min(ra.left() + ra.width(), rb.left() + rb.width());
    const qreal top = std::max(ra.top(), rb.top());
    const qreal bottom = std::min(ra.top() + ra.height(), rb.top() + rb.height());
    return right > left && bottom > top;
}

QRect pixelRect(const QRectF &rect)
{
    const int left = int(std::lround(rect.left()));
    const int top = int(std::lround(rect.top()));
    const int right = int(std::lround(rect.left() + rect.width()));
    const int bottom = int(std::lround(rect.top() + rect.height()));
    return QRect(left, top, std::max(right - left, 0), std::max(bottom - top, 0));
}

QAbstractScrollArea *enclosingScrollArea(const QWidget *view)
{
    QWidget *viewport = view ? view->parentWidget() : nullptr;
    if (!viewport)
        return nullptr;
    auto *area = qobject_cast<QAbstractScrollArea *>(viewport->parentWidget());
    return area && area->viewport() == viewport ? area : nullptr;
}

void ScrollAreaWatch::watch(QAbstractScrollArea *area, QObject *view,
                            const std::function<void()> &scrolled)
{
    unwatch();
    if (!area || !view)
        return;
    m_view = view;
    m_viewport = area->viewport();
    m_viewport->installEventFilter(view);
    m_horizontal =
        QObject::connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, view, scrolled);
    m_vertical =
        QObject::connect(area->verticalScrollBar(), &QScrollBar::valueChanged, view, scrolled);
}

void ScrollAreaWatch::unwatch()
{
    if (m_viewport && m_view)
        m_viewport->removeEventFilter(m_view);
    m_viewport = nullptr;
    m_view = nullptr;
    QObject::disconnect(m_horizontal);
    QObject::disconnect(m_vertical);
}

} // namespace CellGeometry
