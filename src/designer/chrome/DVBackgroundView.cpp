/*
 * Fills each exposed rectangle with its grey itself, since the opaque attribute stops Qt from
 * erasing the background first.
 */
#include "DVBackgroundView.h"

#include <QPaintEvent>
#include <QPainter>

DVBackgroundView::DVBackgroundView(QWidget *parent)
    : QWidget(parent)
    , m_color(QColor::fromRgbF(190.0f / 255.0f, 190.0f / 255.0f, 190.0f / 255.0f).toRgb())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DVBackgroundView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_color);
}
