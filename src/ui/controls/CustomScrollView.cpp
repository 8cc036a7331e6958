/*
 * Slides two arrow buttons in from just outside the left and right edges and scrolls the document
 * by animating the horizontal scroll bar. The buttons belong to the scroll area, not to the
 * document, so they stay put while it scrolls. Until customInit has created them, placing them
 * does nothing, because moveButton skips a null button.
 */
#include "CustomScrollView.h"

#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScrollBar>

#include <cmath>

CustomScrollView::CustomScrollView(QWidget *parent)
    : QScrollArea(parent)
{
}

void CustomScrollView::customInit()
{
    setMouseTracking(true);
    initArrowButtons();
}

void CustomScrollView::initArrowButtons()
{
    // A second call keeps the existing pair.
    if (m_btnArrowLeft)
        return;
    // Centres the buttons: a height of 100 gives y = 50 - 15 = 35. They start hidden, at x = -15
    // and x = width().
    const int y = height() / 2 - kArrowHeight / 2;
    m_btnArrowLeft =
        new SemiTransparentButton(QRect(-kArrowWidth, y, kArrowWidth, kArrowHeight), this);
    m_btnArrowRight = new SemiTransparentButton(QRect(width(), y, kArrowWidth, kArrowHeight), this);
    for (SemiTransparentButton *button : {m_btnArrowLeft.data(), m_btnArrowRight.data()}) {
        button->setIsArrow(true);
        button->setDelegate(this);
        button->show();
        button->raise();
    }
    m_btnArrowLeft->setLeftArrow(true);
    m_btnArrowRight->setLeftArrow(false);
    m_btnArrowLeft->setAccessibleName(tr("Scroll left"));
    m_btnArrowRight->setAccessibleName(tr("Scroll right"));
}

void CustomScrollView::moveButton(QWidget *button, const QPoint &to, bool animated)
{
    if (!button)
        return;
    if (!animated) {
        button->move(to);
        return;
    }
    // The button owns its animation, so the animation cannot outlive it. With no start value set,
    // the move begins at the current position.
    auto *animation = new QPropertyAnimation(button, "pos", button);
    animation->setEndValue(to);
    animation->setDuration(kAnimationMilliseconds);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void CustomScrollView::placeArrows(bool shown, bool animated)
{
    const int y = height() / 2 - kArrowHeight / 2;
    moveButton(m_btnArrowLeft, {shown ? 0 : -kArrowWidth, y}, animated);
    moveButton(m_btnArrowRight, {shown ? width() - kArrowWidth : width(), y}, animated);
}

void CustomScrollView::hideArrowsAnimated(bool animated)
{
    placeArrows(false, animated);
}

void CustomScrollView::showArrowsAnimated(bool animated)
{
    // A document that fits has nowhere to scroll, so the arrows are put away at once.
    if (!widget() || viewport()->width() >= widget()->width()) {
        hideArrowsAnimated(false);
        return;
    }
    placeArrows(true, animated);
}

qreal CustomScrollView::steppedOriginX(qreal x, qreal documentWidth, qreal visibleWidth, bool left)
{
    // The origin is 0 at the left end and negative further on: a left step from -30 would give 20
    // and is capped at 0.
    if (left)
        return std::min(x + kStep, 0.0);
    const qreal stepped = x - kStep;
    // Stops at the right end. With a document of 500, 300 visible and x = -180, stepped is -230;
    // 300 > 270, so the result is -200.
    if (stepped < 0 && visibleWidth > documentWidth - std::abs(stepped))
        return -(documentWidth - visibleWidth);
    return stepped;
}

void CustomScrollView::semiTransparentButtonDidClick(SemiTransparentButton *button)
{
    if (!widget() || (button != m_btnArrowLeft && button != m_btnArrowRight))
        return;
    // The document's origin is the negated scroll position here; moving the scroll bar keeps
    // the bars and the document in step.
    QScrollBar *bar = horizontalScrollBar();
    const qreal x = -bar->value();
    const qreal stepped =
        steppedOriginX(x, widget()->width(), viewport()->width(), button == m_btnArrowLeft);
    // Two animations must not drive the bar together. The new step counts from the bar's value at
    // the click, even in mid-animation.
    if (m_stepAnimation)
        m_stepAnimation->stop();
    auto *animation = new QPropertyAnimation(bar, "value", this);
    animation->setEndValue(int(std::lround(-stepped)));
    animation->setDuration(kAnimationMilliseconds);
    m_stepAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void CustomScrollView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // The hidden right arrow sits at x = width(), so it has to be placed again for the new size.
    hideArrowsAnimated(false);
}

void CustomScrollView::leaveEvent(QEvent *event)
{
    QScrollArea::leaveEvent(event);
    hideArrowsAnimated(true);
}

QPropertyAnimation *CustomScrollView::stepAnimation() const
{
    return m_stepAnimation;
}
