#include "HorizontalSplitterBox.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

HorizontalSplitterBox::HorizontalSplitterBox(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

QRectF HorizontalSplitterBox::lineRect(const QRectF &rect, qreal height)
{
    return QRectF(rect.x(), std::ceil((height - 1) / 2), rect.width(), 1);
}

QColor HorizontalSplitterBox::lineColor()
{
    return QColor(217, 217, 217);
}

void HorizontalSplitterBox::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(lineRect(QRectF(event->rect()), height()), lineColor());
}
