/*
 * Paints one filled rectangle on an otherwise clear overlay and reports clicks to its delegate.
 * Presses are merely accepted; the click is judged on release, by position against the active
 * area.
 */
#include "TrackingEventView.h"

#include "TrackingEventViewDelegate.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>

TrackingEventView::TrackingEventView(QWidget *parent)
    : QWidget(parent)
{
    // Keeps Qt from filling the background, so the panels below stay visible around the drawn
    // rectangle.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    // It takes dragged addresses only to refuse them, so nothing under it gets a drop.
    setAcceptDrops(true);
}

QColor TrackingEventView::drawingColor()
{
    return QColor::fromRgbF(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f);
}

void TrackingEventView::setDrawingRect(const QRectF &rect)
{
    m_drawingRect = rect;
    update();
}

bool TrackingEventView::hasActiveArea() const
{
    // Compares with the zero rectangle, not for emptiness: an empty area at (5, 5) still counts as
    // set.
    return m_activeArea != QRectF();
}

void TrackingEventView::paintEvent(QPaintEvent *)
{
    if (m_drawingRect.isEmpty())
        return;
    QPainter painter(this);
    painter.fillRect(m_drawingRect, drawingColor());
}

void TrackingEventView::mousePressEvent(QMouseEvent *event)
{
    // Presses end here whatever the area: the overlay covers the panels it guards.
    event->accept();
}

void TrackingEventView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!hasActiveArea())
        return;
    // Only the release position counts, wherever the press was; the area's edges belong to it.
    if (m_activeArea.contains(event->position())) {
        if (m_delegate)
            m_delegate->didClickInActiveArea(this);
        return;
    }
    if (m_delegate)
        m_delegate->didClickOutsideActiveArea(this);
}

void TrackingEventView::dragEnterEvent(QDragEnterEvent *event)
{
    event->ignore();
}

void TrackingEventView::dropEvent(QDropEvent *event)
{
    event->ignore();
}
