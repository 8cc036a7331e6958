/*
 * Paints a ring of spokes whose bright spoke moves on by one at each timer tick. The timer
 * advances m_step and asks for a repaint, and paintEvent() derives every spoke's opacity from its
 * distance behind that step. Stopping keeps the step, so the next start goes on from the same
 * spoke.
 */
#include "SpinningProgressIndicator.h"

#include <QPainter>
#include <QTimer>

namespace {
constexpr int kSpokes = 12;
// Integer division gives 83 ms, so a full turn takes 996 ms.
constexpr int kStepMilliseconds = 1000 / kSpokes;
} // namespace

SpinningProgressIndicator::SpinningProgressIndicator(QWidget *parent)
    : QWidget(parent), m_timer(new QTimer(this))
{
    // Clicks go to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer->setInterval(kStepMilliseconds);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpokes;
        update();
    });
}

void SpinningProgressIndicator::startAnimation()
{
    m_timer->start();
    update();
}

void SpinningProgressIndicator::stopAnimation()
{
    m_timer->stop();
    update();
}

bool SpinningProgressIndicator::isAnimating() const
{
    return m_timer->isActive();
}

void SpinningProgressIndicator::sizeToFit()
{
    resize(kSmallSize, kSmallSize);
}

void SpinningProgressIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    QPen pen(Qt::white);
    // A 16-pixel side gives a pen of 1.6; below 15 the width stays at 1.5.
    pen.setWidthF(qMax<qreal>(1.5, side / 10.0));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the current step is the brightest; the others fade behind it.
        const int age = (m_step - i + kSpokes) % kSpokes;
        QColor color(0xe0, 0xe0, 0xe0);
        // With m_step 0, spoke 0 has age 0 and alpha 1.0, spoke 11 has age 1 and 0.925, and spoke
        // 1 has age 11 and 0.175.
        color.setAlphaF(float(1.0 - age / qreal(kSpokes)) * 0.9f + 0.1f);
        pen.setColor(color);
        painter.setPen(pen);
        painter.save();
        painter.rotate(i * 360.0 / kSpokes);
        painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.45));
        painter.restore();
    }
}
