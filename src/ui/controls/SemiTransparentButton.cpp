/*
 * Paints a translucent button and follows the pointer over it. Enter, move and leave events all
 * end in setHovered, which picks the one opacity that paintEvent uses for square and triangle
 * alike. A left press goes straight to the delegate, if there is one.
 */
#include "SemiTransparentButton.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

SemiTransparentButton::SemiTransparentButton(const QRect &frame, QWidget *parent)
    : QWidget(parent)
    , m_trackingRect(0, 0, frame.width(), frame.height())
{
    setGeometry(frame);
    // Without tracking, move events come only while a button is held, and the hover state would
    // miss the pointer crossing the edge of m_trackingRect.
    setMouseTracking(true);
}

QPolygonF SemiTransparentButton::triangle() const
{
    // At 40 by 60 the right arrow is (10,10), (30,30), (10,50); the left one has its tip at
    // (10,30).
    const qreal w = width();
    const qreal h = height();
    if (m_leftArrow)
        return QPolygonF({{3 * w / 4, h / 6}, {3 * w / 4, 5 * h / 6}, {w / 4, h / 2}});
    return QPolygonF({{w / 4, h / 6}, {3 * w / 4, h / 2}, {w / 4, 5 * h / 6}});
}

void SemiTransparentButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, m_transparency));
    if (!m_isArrow)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addPolygon(triangle());
    path.closeSubpath();
    painter.fillPath(path, QColor::fromRgbF(1, 1, 1, m_transparency));
}

void SemiTransparentButton::setHovered(bool hovered)
{
    // Moves arrive in a stream; only a real change repaints.
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_transparency = hovered ? 0.8f : 0.5f;
    update();
}

void SemiTransparentButton::enterEvent(QEnterEvent *event)
{
    setHovered(m_trackingRect.contains(event->position().toPoint()));
}

void SemiTransparentButton::leaveEvent(QEvent *)
{
    setHovered(false);
}

void SemiTransparentButton::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(m_trackingRect.contains(event->position().toPoint()));
}

void SemiTransparentButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_delegate)
        m_delegate->semiTransparentButtonDidClick(this);
}

// Swallows the release, which QWidget's own handler would ignore and so pass on to the parent.
void SemiTransparentButton::mouseReleaseEvent(QMouseEvent *) {}
