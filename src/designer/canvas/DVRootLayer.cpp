/*
 * Ties a canvas item to its model object and keeps two optional child layers, the border and the
 * drop overlay, at the size of the item. The children are created on demand, and setFrame()
 * resizes them before it calls boundsDidChange(), so a subclass finds them up to date there.
 */
#include "DVRootLayer.h"

#include "DVPlainLayer.h"

#include <QPainterPath>

#include <limits>

DVRootLayer::DVRootLayer(QGraphicsItem *parent)
    : QGraphicsObject(parent)
{
    setFlag(ItemHasNoContents, false);
}

DVRootLayer::~DVRootLayer()
{
    // The delegate is cleared only if it is still this layer, so a view that has taken the object
    // over stays connected.
    if (const DVObjectPtr object = designerObject(); object && object->delegate() == this)
        object->setDelegate(nullptr);
}

void DVRootLayer::setFrame(const QRectF &frame)
{
    if (frame.size() != m_size) {
        prepareGeometryChange();
        m_size = frame.size();
        if (m_overlayLayer)
            m_overlayLayer->setFrame(bounds());
        if (m_borderLayer)
            m_borderLayer->setFrame(bounds());
        boundsDidChange();
    }
    setPos(frame.topLeft());
}

void DVRootLayer::setMasksToBounds(bool masks)
{
    setFlag(ItemClipsChildrenToShape, masks);
}

bool DVRootLayer::masksToBounds() const
{
    return flags() & ItemClipsChildrenToShape;
}

double DVRootLayer::borderWidth() const
{
    return m_borderLayer ? m_borderLayer->borderWidth() : 0.0;
}

void DVRootLayer::setBorderWidth(double width)
{
    if (width <= 0.0) {
        delete m_borderLayer;
        m_borderLayer = nullptr;
        return;
    }
    if (!m_borderLayer) {
        m_borderLayer = new DVPlainLayer(this);
        // Higher than kOverlayZPosition, so the border stays above the overlay.
        m_borderLayer->setZValue(std::numeric_limits<double>::max());
        m_borderLayer->setFrame(bounds());
    }
    // The colour is kept in this class so that it outlives the child. Until one is set it is
    // invalid and replaces the child's default black, so a width alone draws nothing.
    m_borderLayer->setBorderColor(m_borderColor);
    m_borderLayer->setBorderWidth(width);
}

void DVRootLayer::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    if (m_borderLayer)
        m_borderLayer->setBorderColor(color);
}

void DVRootLayer::showOverlayForFrameWithRedColor(bool red)
{
    // Only a change of colour rebuilds the overlay, so repeated calls during a drag add no items.
    if (m_redOverlay != red) {
        removeOverlay();
        m_redOverlay = red;
    }
    if (m_overlayLayer)
        return;
    m_overlayLayer = new DVPlainLayer(this);
    m_overlayLayer->setFrame(bounds());
    QColor colour = red ? QColor(190, 50, 50) : QColor(255, 255, 255);
    colour.setAlphaF(0.65f);
    m_overlayLayer->setBackgroundColor(colour);
    m_overlayLayer->setZValue(kOverlayZPosition);
}

void DVRootLayer::removeOverlay()
{
    delete m_overlayLayer;
    m_overlayLayer = nullptr;
}

QColor DVRootLayer::overlayColor() const
{
    return m_overlayLayer ? m_overlayLayer->backgroundColor() : QColor();
}

QPainterPath DVRootLayer::shape() const
{
    QPainterPath path;
    path.addRect(bounds());
    return path;
}

void DVRootLayer::paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *)
{
}
