/*
 * Paints the swatch from the outside in: a white well, then the colour or the empty mark, then the
 * well's outline on top.
 */
#include "ColorSwatchButton.h"

#include <QPainter>
#include <QPainterPath>

ColorSwatchButton::ColorSwatchButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void ColorSwatchButton::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ColorSwatchButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so the one-pixel outline falls on whole pixels. At 44 by 24 the well is 43
    // by 23 and the inner fill 37 by 17.
    const QRectF well = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(well, 4, 4);
    painter.fillPath(path, Qt::white);
    const QRectF inner = well.adjusted(3, 3, -3, -3);
    if (m_color.isValid()) {
        QPainterPath fill;
        fill.addRoundedRect(inner, 2, 2);
        // The white beneath shows through a translucent colour.
        painter.fillPath(fill, m_color);
        painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
        painter.drawPath(fill);
    } else {
        painter.setPen(QPen(QColor(0xd0, 0x30, 0x30), 1.2));
        painter.drawLine(inner.bottomLeft(), inner.topRight());
    }
    painter.setPen(QPen(isDown() ? QColor(0x2d, 0x79, 0xc9) : QColor(0xb8, 0xc0, 0xc8), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}
