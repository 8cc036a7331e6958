/*
 * Draws one star from its state and reports a click to the target, leaving the next state to it.
 */
#include "RatingButton.h"

#include <ui/controls/SkinImages.h>

#include <QMouseEvent>
#include <QPainter>

RatingButton::RatingButton(QWidget *parent)
    : QWidget(parent)
{
    m_imgDisabled = SkinImages::imageNamed(QStringLiteral("star_inactive"), 2);
    m_imgEnabled = SkinImages::imageNamed(QStringLiteral("star_active"), 2);
    setFocusPolicy(Qt::NoFocus);
}

void RatingButton::setState(qint64 state)
{
    m_state = state;
    update();
}

void RatingButton::paintEvent(QPaintEvent *)
{
    // A state other than 0 or 1 paints nothing.
    const QPixmap *image = m_state == 0 ? &m_imgDisabled : (m_state == 1 ? &m_imgEnabled : nullptr);
    if (!image || image->isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRectF(rect()), *image, QRectF(image->rect()));
}

void RatingButton::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes Qt send the matching release here, even when the pointer has left
    // the star.
    event->accept();
}

void RatingButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Releasing outside the star cancels the click.
    if (m_target && rect().contains(event->position().toPoint()))
        m_target->onBtnRating(this);
}
