/*
 * Draws a rectangle's background and an inner border, and tells Qt to skip painting it while it
 * has neither. The three style setters call updateHasContents(), so the flag follows the state
 * that paint() tests; a subclass that paints for itself opts out through the second constructor.
 */
#include "DVPlainLayer.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

DVPlainLayer::DVPlainLayer(QGraphicsItem *parent)
    : QGraphicsItem(parent)
{
    updateHasContents();
}

DVPlainLayer::DVPlainLayer(QGraphicsItem *parent, PaintsOwnContents)
    : QGraphicsItem(parent)
    , m_paintsOwnContents(true)
{
}

void DVPlainLayer::updateHasContents()
{
    if (m_paintsOwnContents)
        return;
    const bool background = m_backgroundColor.isValid() && m_backgroundColor.alpha() > 0;
    const bool border = m_borderWidth > 0.0 && m_borderColor.isValid();
    setFlag(ItemHasNoContents, !background && !border);
}

void DVPlainLayer::setFrame(const QRectF &frame)
{
    if (frame.size() != m_size) {
        // Has to run while boundingRect() still gives the old size, or the scene's index goes
        // stale; a mere move is left to setPos().
        prepareGeometryChange();
        m_size = frame.size();
    }
    setPos(frame.topLeft());
}

void DVPlainLayer::setBorderWidth(double width)
{
    m_borderWidth = width;
    updateHasContents();
    update();
}

void DVPlainLayer::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    updateHasContents();
    update();
}

void DVPlainLayer::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    updateHasContents();
    update();
}

bool DVPlainLayer::masksToBounds() const
{
    return flags() & ItemClipsChildrenToShape;
}

void DVPlainLayer::setMasksToBounds(bool masks)
{
    setFlag(ItemClipsChildrenToShape, masks);
}

QPainterPath DVPlainLayer::shape() const
{
    // Qt clips the children to this path while masksToBounds() is on.
    QPainterPath path;
    path.addRect(bounds());
    return path;
}

void DVPlainLayer::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF rect = bounds();
    if (m_backgroundColor.isValid() && m_backgroundColor.alpha() > 0)
        painter->fillRect(rect, m_backgroundColor);
    if (m_borderWidth <= 0.0 || !m_borderColor.isValid())
        return;
    // The border lies inside the bounds, as wide as asked on every side.
    const double w = std::min({m_borderWidth, rect.width() / 2.0, rect.height() / 2.0});
    // Top and bottom take the full width and the sides fit between them, so a translucent colour
    // is not laid twice in the corners: a border of 2 in 100 x 60 leaves sides 56 high.
    painter->fillRect(QRectF(rect.x(), rect.y(), rect.width(), w), m_borderColor);
    painter->fillRect(QRectF(rect.x(), rect.bottom() - w, rect.width(), w), m_borderColor);
    painter->fillRect(QRectF(rect.x(), rect.y() + w, w, rect.height() - 2 * w), m_borderColor);
    painter->fillRect(QRectF(rect.right() - w, rect.y() + w, w, rect.height() - 2 * w),
                      m_borderColor);
}
