/*
 * Paints the two page halves, leaving out the areas that opaque frames above will paint over
 * anyway. A colour setter stores its value and schedules a repaint; paint then collects the
 * covering areas from the sibling items, has DVCanvasGeometry cut them out of each half and fills
 * the remaining parts. The covers are gathered afresh in each paint, so no list of them has to be
 * kept in step with the frames.
 */
#include "DVBackgroundColorLayer.h"

#include "DVCanvasGeometry.h"
#include "DVFrameView.h"

#include <foundation/Utilities+ColorImage.h>

#include <QPainter>
#include <QPainterPath>

#include <cmath>

DVBackgroundColorLayer::DVBackgroundColorLayer(QGraphicsItem *parent)
    : DVPlainLayer(parent, PaintsOwnContents{})
{
}

void DVBackgroundColorLayer::setLeftPageColor(const QColor &color)
{
    m_leftPageColor = color;
    update();
}

void DVBackgroundColorLayer::setRightPageColor(const QColor &color)
{
    m_rightPageColor = color;
    update();
}

QRectF DVBackgroundColorLayer::leftPageRect() const
{
    // rightPageRect rounds the same way, so the halves meet without a gap: for a width of 1001
    // both are 501 wide and share the edge at 501.
    const double half = double(std::round(float(bounds().width() / 2.0)));
    return QRectF(0.0, 0.0, half, bounds().height());
}

QRectF DVBackgroundColorLayer::rightPageRect() const
{
    const double half = double(std::round(float(bounds().width() / 2.0)));
    return QRectF(half, 0.0, half, bounds().height());
}

QColor DVBackgroundColorLayer::fillColor(const QColor &color)
{
    if (!color.isValid())
        return QColor(Qt::white);
    return Utilities::colorWithIgnoringAlpha(color).toRgb();
}

QList<QRectF> DVBackgroundColorLayer::opaqueAreasAbove() const
{
    QList<QRectF> areas;
    const QGraphicsItem *parent = parentItem();
    if (!parent)
        return areas;
    // Siblings come in stacking order: only those painted after the pages cover them.
    const QList<QGraphicsItem *> siblings = parent->childItems();
    // indexOf gives -1 when the item is not among the siblings; the loop condition then ends the
    // loop at once and nothing counts as covered.
    const qsizetype own = siblings.indexOf(const_cast<DVBackgroundColorLayer *>(this));
    for (qsizetype i = own + 1; own >= 0 && i < siblings.size(); ++i) {
        const auto *frame = dynamic_cast<const DVFrameView *>(siblings.at(i));
        if (!frame || !frame->isVisible())
            continue;
        const QPainterPath opaque = frame->opaqueArea();
        // Only a plain move is accepted. The bounding rectangle of a turned frame would take in
        // corners that the frame does not paint, and the page would stay unfilled there.
        const QTransform toPages = frame->itemTransform(this);
        if (!opaque.isEmpty() && toPages.type() <= QTransform::TxTranslate)
            areas.append(toPages.mapRect(opaque.boundingRect()));
    }
    return areas;
}

void DVBackgroundColorLayer::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // What opaque photos paint over later is not filled first: a whole repaint fills each
    // pixel once.
    const QList<QRectF> covered = opaqueAreasAbove();
    const QTransform device = painter->deviceTransform();
    const QColor left = fillColor(m_leftPageColor);
    for (const QRectF &part : DVCanvasGeometry::partsLeftUncovered(leftPageRect(), covered, device))
        painter->fillRect(part, left);
    const QColor right = fillColor(m_rightPageColor);
    for (const QRectF &part :
         DVCanvasGeometry::partsLeftUncovered(rightPageRect(), covered, device))
        painter->fillRect(part, right);
}
