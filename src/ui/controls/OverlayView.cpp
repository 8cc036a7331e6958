/*
 * Paints two flat tints over whatever lies beneath the widget: the setters store a value and
 * schedule a repaint, and paintEvent does the drawing.
 */
#include "OverlayView.h"

#include <QPainter>

OverlayView::OverlayView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void OverlayView::setOutsideColor(const QColor &color)
{
    // An invalid colour is stored as transparent, so its zero alpha makes paintEvent skip it.
    m_outsideColor = color.isValid() ? color : QColor(Qt::transparent);
    update();
}

void OverlayView::setInsideColor(const QColor &color)
{
    m_insideColor = color.isValid() ? color : QColor(Qt::transparent);
    update();
}

void OverlayView::setInsideRect(const QRectF &rect)
{
    m_insideRect = rect;
    update();
}

void OverlayView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_outsideColor.alpha() > 0)
        painter.fillRect(rect(), m_outsideColor);
    if (m_insideColor.alpha() > 0 && !m_insideRect.isEmpty())
        painter.fillRect(m_insideRect, m_insideColor);
}
