/*
 * Shows an arrow image that changes while the button is held, and tells the delegate when the hold
 * begins and ends. The left mouse button and Space share press and release, so both behave alike.
 */
#include "CustomArrowButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CustomArrowButton::CustomArrowButton(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

// Centres the image at its set size, whatever the pixmap's own: a width of 10 in a button 40 wide
// starts at x = 15. A larger image gets a negative start and is clipped evenly.
QRectF CustomArrowButton::imageRect() const
{
    return {(width() - m_imageSize.width()) / 2, (height() - m_imageSize.height()) / 2,
            m_imageSize.width(), m_imageSize.height()};
}

QPixmap CustomArrowButton::shownImage() const
{
    // Without a hover image the plain arrow stays, so a hold is then not visible.
    if (m_isHovered && !m_hoverStateImage.isNull())
        return m_hoverStateImage;
    return m_arrowImage;
}

void CustomArrowButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPixmap image = shownImage();
    if (!image.isNull() && !m_imageSize.isEmpty()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(imageRect(), image, QRectF(image.rect()));
    }
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
    }
}

void CustomArrowButton::press()
{
    // The delegate is called before the flag changes, so during the call the button is still in
    // its former state; release keeps the same order.
    if (m_delegate)
        m_delegate->arrowDidBecameActive(this);
    m_isHovered = true;
    update();
}

void CustomArrowButton::release()
{
    if (m_delegate)
        m_delegate->arrowDidBecameInactive(this);
    m_isHovered = false;
    update();
}

void CustomArrowButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        press();
}

void CustomArrowButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        release();
}

void CustomArrowButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Space)
        return QWidget::keyPressEvent(event);
    if (!event->isAutoRepeat())
        press();
}

void CustomArrowButton::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Space)
        return QWidget::keyReleaseEvent(event);
    // With repeats swallowed on both sides, one held Space gives one active and one inactive call.
    if (!event->isAutoRepeat())
        release();
}
