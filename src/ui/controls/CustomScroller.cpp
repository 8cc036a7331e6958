/*
 * Drives one opacity from scroll, hover and timer events and paints a rounded knob with it. A
 * value change shows the knob and restarts the fade delay; the pointer entering shows it and
 * cancels the delay, and leaving fades it at once. The fades go through animateAlpha, which stops
 * the previous animation first, so two never compete for the opacity.
 */
#include "CustomScroller.h"
#include "ControlTimer.h"

#include <platform/NotificationCenter.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QStyleOptionSlider>

#include <cmath>

const QString MOUSE_DOWN_ON_SCROLLER_NOTIFICATION = QStringLiteral("mouseDownOnScroller");

CustomScroller::CustomScroller(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
    , m_fadeTimer(std::make_unique<QtControlTimer>())
{
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
}

CustomScroller::~CustomScroller() = default;

void CustomScroller::setFadeTimer(std::unique_ptr<ControlTimer> timer)
{
    // A null timer is ignored, because the event handlers use m_fadeTimer without checking it.
    if (timer)
        m_fadeTimer = std::move(timer);
}

double CustomScroller::floatValue() const
{
    const int span = maximum() - minimum();
    // An empty range gives 0 instead of a division by zero.
    return span <= 0 ? 0.0 : double(value() - minimum()) / span;
}

void CustomScroller::setFloatValue(double fraction)
{
    const float single = float(fraction);
    const int span = maximum() - minimum();
    // For a range of 10 to 210, a fraction of 0.25 gives 10 + 50 = 60.
    setValue(minimum() + int(std::lround(double(single) * span)));
}

void CustomScroller::setAlphaValue(qreal alpha)
{
    if (m_alphaValue == alpha)
        return;
    m_alphaValue = alpha;
    update();
}

void CustomScroller::stopAlphaAnimation()
{
    if (m_alphaAnimation)
        m_alphaAnimation->stop();
}

void CustomScroller::animateAlpha(qreal target, int milliseconds)
{
    stopAlphaAnimation();
    // A hidden scroller only takes its new opacity: a fade nobody sees would repaint for
    // nothing, and one already at its target has nothing to fade.
    if (!isVisible() || m_alphaValue == target) {
        setAlphaValue(target);
        return;
    }
    auto *animation = new QPropertyAnimation(this, "alphaValue", this);
    animation->setStartValue(m_alphaValue);
    animation->setEndValue(target);
    animation->setDuration(milliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    m_alphaAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void CustomScroller::fadeOut()
{
    animateAlpha(0.0, kFadeOutMilliseconds);
}

void CustomScroller::sliderChange(SliderChange change)
{
    QScrollBar::sliderChange(change);
    // Range, step and orientation changes arrive here too and must not show the scroller.
    if (change != SliderValueChange)
        return;
    animateAlpha(1.0, kShowMilliseconds);
    // Restarting the timer on each change makes the delay count from the last one, so the knob
    // stays during continuous scrolling.
    m_fadeTimer->stop();
    m_fadeTimer->start(kFadeDelayMilliseconds, [this] { fadeOut(); });
}

void CustomScroller::enterEvent(QEnterEvent *event)
{
    QScrollBar::enterEvent(event);
    animateAlpha(1.0, kFadeInMilliseconds);
    // A delay left running from an earlier scroll would fade the knob under the pointer.
    m_fadeTimer->stop();
}

void CustomScroller::leaveEvent(QEvent *event)
{
    QScrollBar::leaveEvent(event);
    fadeOut();
}

void CustomScroller::mouseMoveEvent(QMouseEvent *event)
{
    QScrollBar::mouseMoveEvent(event);
    // A running fade would overwrite the full opacity set next, so it is stopped first.
    stopAlphaAnimation();
    setAlphaValue(1.0);
}

void CustomScroller::mousePressEvent(QMouseEvent *event)
{
    // Observers are told before the base class handles the press and possibly moves the knob.
    NotificationCenter::defaultCenter().postNotification(MOUSE_DOWN_ON_SCROLLER_NOTIFICATION);
    QScrollBar::mousePressEvent(event);
}

void CustomScroller::paintEvent(QPaintEvent *)
{
    if (m_alphaValue <= 0.0)
        return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    QRectF knob =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    if (knob.isEmpty())
        return;
    // A slim knob inset from the edges, as overlay scrollers are.
    knob =
        orientation() == Qt::Vertical ? knob.adjusted(3, 2, -3, -2) : knob.adjusted(2, 3, -2, -3);
    // Half the shorter side gives fully round ends: a vertical knob 15 wide is 9 after the inset,
    // so the radius is 4.5.
    const qreal radius = qMin(knob.width(), knob.height()) / 2;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_alphaValue);
    QPainterPath path;
    path.addRoundedRect(knob, radius, radius);
    painter.fillPath(path, QColor::fromRgbF(0, 0, 0, 0.5));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.35), 1));
    painter.drawPath(path);
}

QPropertyAnimation *CustomScroller::alphaAnimation() const
{
    return m_alphaAnimation;
}
