/*
 * Runs a button's press cycle by hand: the left button or Space going down sets the pushed look,
 * and the release clears it and tells the delegate. These handlers keep such events from
 * QAbstractButton, so they do not lead to its clicked signal. Both this cycle and the clicked
 * connection do nothing unless the state is 1.
 */
#include "ArrowButton.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

ArrowButton::ArrowButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    // Covers clicks made by other means, such as a call to click(), which would otherwise never
    // reach the delegate.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_state == 1 && m_delegate)
            m_delegate->onArrowBtn(this);
    });
}

QPolygonF ArrowButton::outline() const
{
    const qreal w = width();
    const qreal h = height();
    if (m_leftSideArrow)
        return QPolygonF({{0, h / 2}, {h / 2, h}, {w, h}, {w, 0}, {h / 2, 0}, {0, h / 2}});
    // For 60 by 20 the slope starts at x = 50 and the tip is at (60, 10); the left-pointing shape
    // mirrors this.
    return QPolygonF({{0, 0}, {0, h}, {w - h / 2, h}, {w, h / 2}, {w - h / 2, 0}, {0, 0}});
}

QSize ArrowButton::sizeHint() const
{
    QFont titleFont = font();
    // The same 14 pixel size as in paintEvent; change both together or the title no longer fits
    // the hint.
    titleFont.setPixelSize(14);
    const QFontMetrics metrics(titleFont);
    const int h = qMax(metrics.height() + 4, 20);
    return {metrics.horizontalAdvance(text()) + h + 12, h};
}

void ArrowButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addPolygon(outline());
    QColor highlight = palette().color(QPalette::Midlight);
    QColor lightHighlight = palette().color(QPalette::Light);
    if (m_pushed)
        std::swap(highlight, lightHighlight);
    // 270 degrees in the flipped view: from the bottom edge up.
    QLinearGradient gradient(0, height(), 0, 0);
    gradient.setColorAt(0, highlight);
    gradient.setColorAt(1, lightHighlight);
    painter.fillPath(path, gradient);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        painter.drawPath(path);
    }
    QFont titleFont = font();
    titleFont.setPixelSize(14);
    painter.setFont(titleFont);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void ArrowButton::pressDown()
{
    if (m_state != 1)
        return;
    m_pushed = true;
    update();
}

void ArrowButton::pressUp()
{
    if (m_state != 1)
        return;
    m_pushed = false;
    update();
    if (m_delegate)
        m_delegate->onArrowBtn(this);
}

void ArrowButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressDown();
}

void ArrowButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressUp();
}

void ArrowButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Space)
        return QAbstractButton::keyPressEvent(event);
    if (!event->isAutoRepeat())
        pressDown();
}

void ArrowButton::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Space)
        return QAbstractButton::keyReleaseEvent(event);
    // Auto-repeated releases are swallowed, otherwise one held Space could call the delegate many
    // times.
    if (!event->isAutoRepeat())
        pressUp();
}
