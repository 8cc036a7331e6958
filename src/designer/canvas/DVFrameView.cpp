/*
 * Turns one model frame into a stack of child layers: the photo inside a clipping layer, a border
 * layer over it, and the bleed strips on top. Nearly everything is derived anew in
 * designerObjectDidUpdateParameters, which reads the model frame and the manager's scale, places
 * this item, then sizes the layers from it, and last refreshes the photo, strips and badges. The
 * steps build on each other: the border width and the printed rectangle must be known before the
 * clipping layer can be set. paint only adds the placeholder, and opaqueArea reports what the
 * clipped photo fully covers.
 */
#include "DVFrameView.h"

#include "DVBleedView.h"
#include "DVContentView.h"
#include "DVFrameBadgeView.h"
#include "DVImageFrameView.h"
#include "DVPlainLayer.h"

#include <designer/model/DVManager.h>
#include <foundation/Utilities+ColorImage.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateTranslationUtilities.h>

#include <QPainter>
#include <QPainterPath>

DVFrameView::DVFrameView(QGraphicsItem *parent)
    : DVRootLayer(parent)
{
    // The three layers are child items, so the item tree deletes them with this view; the
    // destructor deals only with the badges, which are not its children.
    m_clipToBoundsLayer = new DVPlainLayer(this);
    m_clipToBoundsLayer->setZValue(CLIP_LAYER_Z_POSITION);
    m_clipToBoundsLayer->setMasksToBounds(true);
    m_bleedView = new DVBleedView(this);
    m_bleedView->setZValue(BLEED_Z_POSITION);
    m_bleedView->setVisible(false);
    m_strokeLayer = new DVPlainLayer(this);
    m_strokeLayer->setZValue(STROKE_Z_POSITION);
}

DVFrameView::~DVFrameView()
{
    delete m_warningIconImageView.data();
    delete m_imageNumberView.data();
}

DVFramePtr DVFrameView::designerFrame() const
{
    return DVTemplateLayout::asImageFrame(designerObject());
}

void DVFrameView::setDesignerFrame(const DVFramePtr &frame)
{
    setDesignerObject(frame);
}

void DVFrameView::setImageFrameView(DVImageFrameView *imageFrameView)
{
    // Setting the same item again must do nothing: the delete below would otherwise destroy the
    // very item that is then stored. A new item still has to be put into the clipping layer
    // through addImageFrameViewLayer.
    if (m_imageFrameView == imageFrameView)
        return;
    delete m_imageFrameView;
    m_imageFrameView = imageFrameView;
}

void DVFrameView::addImageFrameViewLayer(DVImageFrameView *layer)
{
    if (layer)
        layer->setParentItem(m_clipToBoundsLayer);
}

double DVFrameView::scaledStrokeWidth(double strokeWidth) const
{
    const DVManager *manager = designerManager();
    if (!manager)
        return 0.0;
    // With a spread 3000 output pixels wide shown 600 points wide at 300 dpi, a border of 0.1 inch
    // is 30 output pixels and comes out as 6 points.
    const DVParameters &parameters = manager->parameters();
    const QSizeF output = TemplateTranslationUtilities::scaledSpreadSizeWithOutputSize(
        parameters.outputAlbumSize, parameters.bleedZone, 0.0);
    // Written as a negated comparison so that a NaN width is turned away along with zero and
    // negative ones before the division.
    if (!(output.width() > 0.0))
        return 0.0;
    // Inches times the resolution are output pixels; the ratio takes those to view points.
    return manager->scaledSpreadSize().width() / output.width() * strokeWidth
           * double(parameters.dpi);
}

void DVFrameView::designerObjectDidUpdateParameters(DVObject *, bool)
{
    const DVFramePtr frame = designerFrame();
    const DVManager *manager = designerManager();
    if (!frame || !manager)
        return;
    setZValue(double(frame->index()));
    // The item's own frame comes first, because the printed rectangle further down is worked out
    // from it.
    setFrame(manager->scaleFrameWithoutRounding(frame->frame()));
    setOpacity(m_rootContentView && m_rootContentView->hidesInClearMode(this) ? 0.0
                                                                              : frame->opacity());
    const double w = scaledStrokeWidth(frame->strokeWidth());
    const QColor strokeColor = frame->strokeColor();
    m_strokeLayer->setBorderColor(strokeColor.isValid() ? Utilities::createCGColorFromNSColor(strokeColor)
                                                        : QColor());
    m_strokeLayer->setBorderWidth(w);

    // The border and the photo's clipping show on the whole pixels the renderers give the
    // frame, so that the photo, flush with its frame in print, is flush here too.
    const QRectF shown = DVRootLayer::frame();
    // Moved to this item's coordinates, since the layers are its children.
    QRectF r = manager->printedViewRect(shown).translated(-shown.topLeft());
    const LayoutFrame *layoutFrame = frame->originalLayoutFrame();
    // With a 4 point border on a 100 point wide frame that bleeds on the left, the rectangle grows
    // from 0..100 to -4..100. The inset below then gives the photo 0..96: it reaches the bleeding
    // edge and keeps its border on the right.
    if (w > 0.0 && layoutFrame) {
        // The border goes off the frame on the sides that bleed, where the frame cuts it away.
        if (layoutFrame->hasBleedOnLeft()) {
            // moveLeft keeps the width, so the width has to grow by the same amount to leave the
            // right edge where it was.
            r.moveLeft(r.x() - w);
            r.setWidth(r.width() + w);
        }
        if (layoutFrame->hasBleedOnTop()) {
            r.moveTop(r.y() - w);
            r.setHeight(r.height() + w);
        }
        if (layoutFrame->hasBleedOnRight())
            r.setWidth(r.width() + w);
        if (layoutFrame->hasBleedOnBottom())
            r.setHeight(r.height() + w);
        if (layoutFrame->hasInnerBleedOnRight())
            r.setWidth(r.width() + w);
        if (layoutFrame->hasInnerBleedOnLeft()) {
            r.moveLeft(r.x() - w);
            r.setWidth(r.width() + w);
        }
    }
    m_strokeLayer->setFrame(r);
    m_clipToBoundsLayer->setFrame(r.adjusted(w, w, -w, -w));

    if (m_imageFrameView) {
        m_imageFrameView->setHasInsideBleedOnLeft(layoutFrame && layoutFrame->hasInnerBleedOnLeft());
        m_imageFrameView->setHasInsideBleedOnRight(layoutFrame
                                                   && layoutFrame->hasInnerBleedOnRight());
        m_imageFrameView->setInsideBleedOffset(manager->scaledInsideBleed());
        m_imageFrameView->setWidthOfBorder(w);
        // The photo covers the clipping layer, which is the frame less its border.
        m_imageFrameView->reloadImageForCurrentFrame();
    }
    updateBleedViewIfNeeded();
    updateWarningLayer();
    updateProofinInformation();
    if (!frame->imageFrame())
        update();
}

void DVFrameView::updateBleedViewIfNeeded()
{
    const DVManager *manager = designerManager();
    if (!manager || manager->parameters().displayMode != 1) {
        m_bleedView->setVisible(false);
        return;
    }
    m_bleedView->setVisible(true);
    m_bleedView->setFrame(bounds());
    m_bleedView->update();
}

void DVFrameView::setNeedsDisplay()
{
    update();
    updateBleedViewIfNeeded();
}

bool DVFrameView::showsPlaceholder() const
{
    const DVFramePtr frame = designerFrame();
    if (!frame || !frame->imageFrame())
        return true;
    return !m_imageFrameView || !m_imageFrameView->hasPicture();
}

QPainterPath DVFrameView::opaqueArea() const
{
    QPainterPath area;
    const DVImageFrameView *image = m_imageFrameView;
    // A photo outside the clipping layer is not cut to the frame, so nothing can be promised for
    // it. The effective opacity also takes in the opacity of the items above it.
    if (!image || image->parentItem() != m_clipToBoundsLayer
        || !m_clipToBoundsLayer->masksToBounds() || !image->isVisible()
        || image->effectiveOpacity() < 1.0)
        return area;
    const QTransform toFrame = image->itemTransform(this);
    const QPainterPath picture = image->opaqueArea();
    // Anything beyond a shift, such as scaling, mirroring or rotation, gives an empty area.
    if (toFrame.type() > QTransform::TxTranslate || picture.isEmpty())
        return area;
    const QRectF covered = toFrame.mapRect(picture.boundingRect()) & m_clipToBoundsLayer->frame();
    if (!covered.isEmpty())
        area.addRect(covered);
    return area;
}

void DVFrameView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!showsPlaceholder())
        return;
    const QRectF b = bounds();
    // Comes to a grey level of 189.
    const int grey = qRound(double(189.0f / 255.0f) * 255.0);
    QPen pen(QColor(grey, grey, grey));
    pen.setWidthF(1.0);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawLine(b.topLeft(), b.bottomRight());
    painter->drawLine(b.bottomLeft(), b.topRight());
    // A one point pen reaches half a point to either side of its line, so the inset keeps the
    // outline within the bounds: for a width of 100 it runs from 0.5 to 99.5 and paints 0 to 100.
    painter->drawRect(b.adjusted(0.5, 0.5, -0.5, -0.5));
}
