/*
 * Paints a colour swatch or a reset cross, keeps the hover and press state, and tells its target
 * about a release. The setters and mouse handlers only change fields and ask for a repaint, and
 * paintEvent() derives the whole look from those fields.
 */
#include "LabelButton.h"

#include <ui/controls/SkinImages.h>

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

LabelButton::LabelButton(QWidget *parent)
    : QWidget(parent)
{
    m_whiteOverlayImage = SkinImages::imageNamed(QStringLiteral("colorpicker_white"), 2);
    m_blackOverlayImage = SkinImages::imageNamed(QStringLiteral("colorpicker_black"), 2);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void LabelButton::setState(qint64 state)
{
    m_state = state;
    // update() only queues a paint, so several setters called in a row lead to one redraw.
    update();
}

void LabelButton::setDrawOverlay(bool draw)
{
    m_drawOverlay = draw;
    update();
}

void LabelButton::setDrawBorder(bool draw)
{
    m_drawBorder = draw;
    update();
}

void LabelButton::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    update();
}

void LabelButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    if (m_isResetButton) {
        // The cross grows under the mouse: on a 20 by 20 button it spans 8 at rest and 12 while
        // hovered.
        const qreal inset = m_mouseInside ? 4 : 6;
        const QRectF cross = bounds.adjusted(inset, inset, -inset, -inset);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.bottomLeft(), cross.topRight());
    } else if (m_drawsGradient) {
        // 270 degrees runs from the top down; 90 degrees from the bottom up while pressed.
        QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
        if (m_mouseDown)
            gradient = QLinearGradient(bounds.bottomLeft(), bounds.topLeft());
        gradient.setColorAt(0, m_upColor);
        gradient.setColorAt(1, m_downColor);
        painter.fillRect(bounds, gradient);
    } else if (m_color.isValid()) {
        painter.fillRect(bounds, m_color);
    }
    if (m_drawOverlay && m_color.isValid()) {
        // valueF() is the largest colour component, not perceived lightness. Grey 100 gives 0.39
        // and takes the white overlay, while pure blue gives 1.0 and takes the black one.
        const QPixmap &overlay = m_color.valueF() < 0.5 ? m_whiteOverlayImage : m_blackOverlayImage;
        if (!overlay.isNull())
            painter.drawPixmap(bounds, overlay, QRectF(overlay.rect()));
    }
    if (m_drawBorder && m_borderColor.isValid()) {
        painter.setPen(QPen(m_borderColor, 1));
        // A pen of width 1 is centred on its path, so the half-pixel inset keeps the whole line
        // inside the widget.
        painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    // Drawn last so that the frame lies over fill, overlay and border. Any state other than 1
    // shows none.
    if (m_state == 1) {
        painter.setPen(QPen(m_selectionColor, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(bounds.adjusted(1, 1, -1, -1));
    }
}

void LabelButton::enterEvent(QEnterEvent *)
{
    m_mouseInside = true;
    repaint();
}

void LabelButton::leaveEvent(QEvent *)
{
    m_mouseInside = false;
    repaint();
}

void LabelButton::mousePressEvent(QMouseEvent *event)
{
    m_mouseDown = true;
    event->accept();
    update();
}

void LabelButton::mouseReleaseEvent(QMouseEvent *event)
{
    m_mouseDown = false;
    event->accept();
    if (m_target)
        m_target->onBtnLabel(this);
    // This still runs after the target's handler, so onBtnLabel() must not delete the button
    // directly.
    update();
}
