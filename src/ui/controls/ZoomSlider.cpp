/*
 * Replaces QSlider's mouse handling and painting and leaves range, value and keys to it. A press
 * or drag turns x into a value through valueAtPosition(); painting turns the slider position back
 * into a fraction for m_cell. The end of a mouse drag or of a key change reaches the delegate
 * through reportRelease(). Until customInit() has loaded the pictures, the knob counts as having
 * no width.
 */
#include "ZoomSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

ZoomSlider::ZoomSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void ZoomSlider::customInit()
{
    m_cell.setImages({.fillLeft = QStringLiteral("flat_slider_bg_left"),
                      .fillCenter = QStringLiteral("flat_slider_bg_center"),
                      .backgroundLeft = QStringLiteral("flat_slider_bg_left"),
                      .backgroundCenter = QStringLiteral("flat_slider_bg_center"),
                      .backgroundRight = QStringLiteral("flat_slider_bg_right"),
                      .knob = QStringLiteral("flat_slider_knob")},
                     0);
    update();
}

QSize ZoomSlider::sizeHint() const
{
    // Leaves 4 points around the knob: a knob 18 high asks for 24 - 2 = 22, one 10 high for the
    // minimum of 20.
    return {160, qMax(20, int(std::ceil(m_cell.knobImage().deviceIndependentSize().height())) + 4)};
}

int ZoomSlider::valueAtPosition(qreal x) const
{
    const qreal knobWidth =
        m_cell.knobImage().isNull() ? 0 : m_cell.knobImage().deviceIndependentSize().width();
    const qreal track = width() - knobWidth;
    // With width 160 and a knob of 20 the track is 140: x 10 gives the minimum, x 150 the maximum,
    // and x 80 gives 0.5, or 50 in a range of 0 to 100. A slider no wider than its knob gives the
    // minimum.
    const qreal fraction = track <= 0 ? 0 : std::clamp((x - knobWidth / 2) / track, 0.0, 1.0);
    return minimum() + int(std::lround(fraction * (maximum() - minimum())));
}

void ZoomSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The position, not value(), because value() lags behind during a drag when QSlider's tracking
    // is off.
    const float fraction = ZoomSliderCell::valueFraction(sliderPosition(), minimum(), maximum());
    m_cell.drawWithFrame(&painter, rect(), fraction);
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        QColor ring = palette().color(QPalette::Highlight);
        ring.setAlphaF(0.9f);
        painter.setPen(QPen(ring, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(m_cell.knobRect(rect(), fraction).adjusted(-1, -1, 1, 1));
    }
}

void ZoomSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_tracking = true;
    // Comes before the move, since QSlider emits sliderMoved only while the slider is down.
    setSliderDown(true);
    setSliderPosition(valueAtPosition(event->position().x()));
    event->accept();
}

void ZoomSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_tracking) {
        event->ignore();
        return;
    }
    setSliderPosition(valueAtPosition(event->position().x()));
    event->accept();
}

void ZoomSlider::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button during a drag does not end it.
    if (!m_tracking || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_tracking = false;
    // Letting go brings value() up to the last position, so the delegate, told afterwards, reads
    // the final value.
    setSliderDown(false);
    reportRelease();
    event->accept();
}

void ZoomSlider::keyPressEvent(QKeyEvent *event)
{
    const int before = value();
    QSlider::keyPressEvent(event);
    // A key that changes nothing, such as one pressed at the end of the range, leads to no report.
    if (value() != before)
        m_keyChanged = true;
}

void ZoomSlider::keyReleaseEvent(QKeyEvent *event)
{
    QSlider::keyReleaseEvent(event);
    // A held key sends auto-repeat releases too; skipping them makes the whole hold end in one
    // report.
    if (event->isAutoRepeat() || !m_keyChanged)
        return;
    m_keyChanged = false;
    reportRelease();
}

void ZoomSlider::reportRelease()
{
    if (m_delegate)
        m_delegate->zoomSliderDidReleaseKnob(this);
}
