/*
 * Draws a badge as either a picture or a one-line caption, and a set picture wins over the
 * caption. The bounds start at the item's own origin, so moving the badge changes only its
 * position, while resizing changes the geometry. The setters request a repaint, and the cut
 * caption is worked out lazily when it is asked for. An optional hidden area is clipped away
 * before anything is drawn.
 */
#include "DVFrameBadgeView.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

DVFrameBadgeView::DVFrameBadgeView(QGraphicsItem *parent)
    : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setZValue(kZPosition);
}

void DVFrameBadgeView::setFrame(const QRectF &frame)
{
    setFrameSize(frame.size());
    setPos(frame.topLeft());
}

void DVFrameBadgeView::setFrameSize(const QSizeF &size)
{
    if (size == m_size)
        return;
    // The bounding rectangle is derived from m_size, so the scene has to be told before the value
    // changes.
    prepareGeometryChange();
    m_size = size;
}

void DVFrameBadgeView::setStringValue(const QString &text)
{
    m_stringValue = text;
    m_shownTextWidth = -1.0;
    update();
}

QString DVFrameBadgeView::shownText() const
{
    const double width = std::max(0.0, m_size.width() - 2.0 * kTextInset);
    // A change of size needs no reset of the cache, because the width is compared here; text and
    // font do, and set it to -1, which this clamped width never equals.
    if (width != m_shownTextWidth) {
        m_shownText = QFontMetricsF(m_font).elidedText(m_stringValue, Qt::ElideMiddle, width);
        m_shownTextWidth = width;
    }
    return m_shownText;
}

void DVFrameBadgeView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void DVFrameBadgeView::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void DVFrameBadgeView::setFont(const QFont &font)
{
    m_font = font;
    m_shownTextWidth = -1.0;
    update();
}

QSizeF DVFrameBadgeView::fittingSize() const
{
    if (!m_image.isNull())
        return m_image.deviceIndependentSize();
    const QFontMetricsF metrics(m_font);
    // Rounded up so that sizeToFit() leaves the caption uncut: an advance of 30.4 gives 35, and 31
    // remain between the insets.
    return QSizeF(std::ceil(metrics.horizontalAdvance(m_stringValue) + 2.0 * kTextInset),
                  std::ceil(metrics.height()));
}

void DVFrameBadgeView::setImage(const QPixmap &image)
{
    m_image = image;
    update();
}

void DVFrameBadgeView::setHiddenArea(const QPainterPath &area)
{
    if (area == m_hiddenArea)
        return;
    m_hiddenArea = area;
    update();
}

void DVFrameBadgeView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF rect = bounds();
    if (!m_hiddenArea.isEmpty()) {
        QPainterPath shown;
        shown.addRect(rect);
        // Intersecting keeps a clip that is already set on the painter.
        painter->setClipPath(shown.subtracted(m_hiddenArea), Qt::IntersectClip);
    }
    if (!m_image.isNull()) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawPixmap(rect, m_image, QRectF(m_image.rect()));
        return;
    }
    if (m_backgroundColor.isValid())
        painter->fillRect(rect, m_backgroundColor);
    QPen pen(m_textColor);
    pen.setCosmetic(true);
    pen.setWidth(1);
    painter->setPen(pen);
    painter->setFont(m_font);
    painter->drawText(rect.adjusted(kTextInset, 0.0, -kTextInset, 0.0),
                      Qt::AlignCenter | Qt::TextSingleLine, shownText());
}
