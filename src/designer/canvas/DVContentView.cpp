/*
 * Runs the canvas scene: it holds the spread's layers, keeps their stacking and selection in step
 * with the model objects, and paints the canvas around them. Layers come from the delegate in
 * createContent() or singly through addNewLayer(), become child items of m_spreadLayer and are
 * tracked in m_listOfDesignerViewObjects, whose order is the drawing order.
 * m_setOfSelectedElements holds a subset of that list, and updateSelection() drops stale entries
 * and matches the selection box to the rest. Selection changes are then announced to the window
 * through updateContentView(). The spread layer has to be set before layers can be added.
 */
#include "DVContentView.h"

#include "DVBackgroundColorLayer.h"
#include "DVCanvasGeometry.h"
#include "DVContentViewDelegate.h"
#include "DVDesignerAreaScrollView.h"
#include "DVDesignerAreaScrollViewDelegate.h"
#include "DVFrameView.h"
#include "DVGuidesDrawerView.h"
#include "DVImageFrameView.h"
#include "DVRootLayer.h"
#include "DVRowBands.h"
#include "DVSelectionView.h"
#include "DVSpreadContentView.h"
#include "DVStaticGuideView.h"

#include <designer/model/DVManager.h>
#include <ui/controls/SkinImages.h>
#include <foundation/Utilities+SystemQueries.h>

#include <QKeyEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// In points; the image is this many times the device pixel ratio, so 46 pixels at a ratio of 2.
constexpr double kZoomCursorSide = 23.0;

bool isUserGuideLayer(const DVRootLayer *layer)
{
    return dynamic_cast<const DVStaticGuideView *>(layer) != nullptr;
}

/// Where a layer stands in the stacking: user guides above every frame, frames by their
/// model's index.
std::pair<bool, qint64> stackingKey(const DVRootLayer *layer)
{
    const DVObjectPtr object = layer ? layer->designerObject() : nullptr;
    // Pairs compare the guide flag first, so a guide with index 0 still sorts after a frame with
    // index 7. A layer without a model object gets -1 and sorts before index 0 in its group.
    return {isUserGuideLayer(layer), object ? qint64(object->index()) : -1};
}

QString layerIdentifier(const DVRootLayer *layer)
{
    const DVObjectPtr object = layer ? layer->designerObject() : nullptr;
    return object ? object->uuid() : QString();
}

} // namespace

QImage DVContentView::convertPdfToImage(const char *name)
{
    const QPixmap pixmap = SkinImages::imageNamed(QString::fromLatin1(name),
                                                  Utilities::getDisplayScale());
    if (pixmap.isNull())
        return QImage();
    const qreal ratio = pixmap.devicePixelRatio();
    QImage image = pixmap.toImage().scaled(QSize(int(kZoomCursorSide * ratio),
                                                 int(kZoomCursorSide * ratio)),
                                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // cursorWithImage() reads this ratio back from the image and passes it on to the cursor's
    // pixmap.
    image.setDevicePixelRatio(ratio);
    return image;
}

QCursor DVContentView::cursorWithImage(const QImage &image, const QPointF &hotSpot,
                                       Qt::CursorShape fallback)
{
    if (image.isNull())
        return QCursor(fallback);
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(image.devicePixelRatio());
    // QCursor takes whole coordinates, so the hot spot is rounded: 11.5 becomes 12.
    return QCursor(pixmap, int(std::lround(hotSpot.x())), int(std::lround(hotSpot.y())));
}

DVContentView::DVContentView(QObject *parent)
    : QGraphicsScene(parent)
{
    // A fixed rectangle keeps the scene from growing with its items, so canvas coordinates stay
    // put when a layer reaches past the edge.
    setSceneRect(0.0, 0.0, DVCanvasGeometry::kCanvasSide, DVCanvasGeometry::kCanvasSide);
    setItemIndexMethod(QGraphicsScene::NoIndex);
    // Created without a parent; createContent() hands it to the spread layer, which then owns it.
    m_guidesDrawer = new DVGuidesDrawerView;
    m_zoomInImage = convertPdfToImage("cursor_zoom_in");
    m_zoomOutImage = convertPdfToImage("cursor_zoom_out");
}

DVContentView::~DVContentView()
{
    // A drawer not (yet) on the spread belongs to no item.
    if (m_guidesDrawer && !m_guidesDrawer->parentItem())
        delete m_guidesDrawer;
}

void DVContentView::setDesignerScroll(DVDesignerAreaScrollView *scrollView)
{
    m_designerScroll = scrollView;
}

QPointF DVContentView::spreadViewPosition() const
{
    return m_spreadLayer ? m_spreadLayer->frame().topLeft() : QPointF();
}

// Walks the layer list, not the selection, so the result is in stacking order whatever order the
// layers were selected in. A selected layer that has left the list is not returned.
QList<DVRootLayer *> DVContentView::selectedLayers() const
{
    QList<DVRootLayer *> selected;
    for (DVRootLayer *layer : m_listOfDesignerViewObjects) {
        if (m_setOfSelectedElements.contains(layer))
            selected.append(layer);
    }
    return selected;
}

bool DVContentView::isLayerSelected(const DVRootLayer *layer) const
{
    // std::find lets a const pointer be compared with the stored non-const ones without a cast.
    return std::find(m_setOfSelectedElements.cbegin(), m_setOfSelectedElements.cend(), layer)
           != m_setOfSelectedElements.cend();
}

// Layers that are not frames, and frames without an image view, do not count against the result,
// so an empty canvas gives true.
bool DVContentView::areAllPicturesShown() const
{
    for (DVRootLayer *layer : m_listOfDesignerViewObjects) {
        const auto *frame = dynamic_cast<const DVFrameView *>(layer);
        if (frame && frame->imageFrameView() && !frame->imageFrameView()->hasPicture())
            return false;
    }
    return true;
}

// The item tree

void DVContentView::createContent()
{
    // Without a spread layer there is no parent to give the layers, so the delegate is not even
    // asked for them.
    if (!m_spreadLayer)
        return;
    const QList<DVRootLayer *> layers =
        m_delegate ? m_delegate->contentViewLayerList() : QList<DVRootLayer *>();
    for (DVRootLayer *layer : layers) {
        if (!layer)
            continue;
        layer->setParentItem(m_spreadLayer);
        m_listOfDesignerViewObjects.append(layer);
        if (auto *frame = dynamic_cast<DVFrameView *>(layer))
            frame->setRootContentView(this);
    }
    // The drawer is gone after cleanupAllContent(), and the layers are then set up without it.
    if (m_guidesDrawer) {
        updateGuidesDrawerFrame();
        m_guidesDrawer->setDesignerManager(m_designerManager);
        m_guidesDrawer->setZValue(
            DVCanvasGeometry::guidesDrawerZPositionAtCreation(m_listOfDesignerViewObjects.size()));
        m_guidesDrawer->setParentItem(m_spreadLayer);
    }
    if (m_delegate)
        m_delegate->contentViewDidFinishCreateContent(this);
}

void DVContentView::updateContent()
{
    if (m_delegate) {
        // The loop runs over a copy, so a delegate that changes the list during the call does not
        // upset the iteration.
        const QList<DVRootLayer *> layers = m_listOfDesignerViewObjects;
        for (DVRootLayer *layer : layers)
            m_delegate->contentViewShouldUpdateLayer(this, layer);
        m_delegate->contentViewDidMoveContent(this);
    }
    // Runs after the delegate has updated the layers, so the selection box is measured on their
    // new geometry.
    updateSelection();
    update();
    if (m_spreadLayer && m_designerManager)
        m_spreadLayer->setScaledBleedSize(m_designerManager->scaledBleedSize());
}

void DVContentView::cleanupAllContent()
{
    if (m_spreadLayer) {
        m_spreadLayer->setContents(m_delegate ? m_delegate->contentViewProxyImage(this) : QImage());
        m_spreadLayer->hideBackground();
    }
    removeAllContentObjects();
    if (m_guidesDrawer) {
        m_guidesDrawer->clearAllGuides();
        m_guidesDrawer->setDesignerManager(nullptr);
        delete m_guidesDrawer;
        // The null pointer matters: createContent(), updateGuidesDrawerFrame(),
        // recalulateLayersZIndex() and the destructor all test it before using the drawer.
        m_guidesDrawer = nullptr;
    }
}

// Deletes the layers, in an order that matters: the box goes while the layers it surrounds are
// alive, and both lists are emptied before the deletion so that code running during it finds no
// dying layer there.
void DVContentView::removeAllContentObjects()
{
    removeSelectionBox();
    m_setOfSelectedElements.clear();
    const QList<DVRootLayer *> layers = m_listOfDesignerViewObjects;
    m_listOfDesignerViewObjects.clear();
    qDeleteAll(layers);
}

void DVContentView::updateSpreadLayerFrameWithDelta(const QPointF &delta)
{
    if (m_transitionInProcess || !m_spreadLayer || !m_designerManager)
        return;
    QRectF frame = DVCanvasGeometry::spreadFrameMovedByHalfDelta(m_spreadLayer->frame(), delta);
    // In this case the moved frame is discarded. fittedSpreadRectDuringDVOpen() also sets the
    // manager's scale to the fitted one, so the steps below already work with that scale.
    if (m_designerScroll && !m_designerScroll->isAllowDetectScrollersNotifications()) {
        // While the designer opens the spread stays fitted and centred.
        frame = DVCanvasGeometry::centredInVisibleRect(fittedSpreadRectDuringDVOpen(),
                                                       visibleRect());
        resetScaleOneToOneValue();
    }
    m_spreadLayer->setFrame(frame);
    updateGuidesDrawerFrame();
    update();
    updateContent();
    // Comes last because the fit level depends on the visible size, and the button state on the
    // scale that may have changed above.
    updateFitZoomCoeficient();
}

void DVContentView::resetScaleOneToOneValue()
{
    if (!m_designerManager)
        return;
    const DVParameters &parameters = m_designerManager->parameters();
    // An output width of 3000 over a layout width of 1500 gives 2. A layout width of zero leaves
    // the earlier value in place.
    if (parameters.layoutNoBleedSize.width() > 0.0)
        m_designerManager->setScaleOneToOneValue(parameters.outputAlbumSize.width()
                                                 / parameters.layoutNoBleedSize.width());
}

void DVContentView::addNewLayer(DVRootLayer *layer)
{
    // On this early return the layer is not adopted, and the caller still owns it.
    if (!layer || !m_spreadLayer)
        return;
    m_listOfDesignerViewObjects.append(layer);
    layer->setParentItem(m_spreadLayer);
    layer->update();
    // The layer has to be in the list by now, since the call sorts that list and numbers the
    // layers by their place in it.
    recalulateLayersZIndex();
    const DVObjectPtr object = layer->designerObject();
    if (object && object->selected()) {
        // The selection is a plain list, so the check is what keeps a layer from being entered
        // twice.
        if (!isLayerSelected(layer))
            m_setOfSelectedElements.append(layer);
        updateSelection();
    }
    if (auto *frame = dynamic_cast<DVFrameView *>(layer))
        frame->setRootContentView(this);
}

void DVContentView::removeLayerWithIdentifier(const QString &identifier)
{
    DVRootLayer *layer = getLayerWithIdentifier(identifier);
    if (layer) {
        // The layer leaves both lists before it is deleted, so that no later walk over them meets
        // a dangling pointer.
        const bool selected = m_setOfSelectedElements.removeOne(layer);
        m_listOfDesignerViewObjects.removeOne(layer);
        // The box must not keep the item that goes.
        if (selected || m_resizeLayer)
            removeSelectionBox();
        delete layer;
        // The old box was removed above; this builds a new one around whatever is still selected.
        if (selected)
            updateSelection();
    }
    recalulateLayersZIndex();
}

// A linear search that returns the first match, or null when no layer carries the identifier.
DVRootLayer *DVContentView::getLayerWithIdentifier(const QString &identifier) const
{
    for (DVRootLayer *layer : m_listOfDesignerViewObjects) {
        if (layerIdentifier(layer) == identifier)
            return layer;
    }
    return nullptr;
}

void DVContentView::recalulateLayersZIndex()
{
    // The list follows the model's stacking, the user guides above every frame: a frame
    // brought back by undo or moved by an arrange command is appended or kept where it was,
    // and numbering by list place alone would draw it at the wrong height.
    std::stable_sort(m_listOfDesignerViewObjects.begin(), m_listOfDesignerViewObjects.end(),
                     [](const DVRootLayer *a, const DVRootLayer *b) {
                         return stackingKey(a) < stackingKey(b);
                     });
    // Frames with indices 2 and 0 and one guide end up as 0, 2, guide with Z values 0, 1, 2; the
    // drawer then gets 3 and lies on top. The sort is stable, so layers with equal keys keep their
    // relative order.
    for (qsizetype i = 0; i < m_listOfDesignerViewObjects.size(); ++i)
        m_listOfDesignerViewObjects.at(i)->setZValue(double(i));
    if (m_guidesDrawer)
        m_guidesDrawer->setZValue(double(m_listOfDesignerViewObjects.size()));
}

void DVContentView::createSelectionForFrames(const QList<DVRootLayer *> &layers)
{
    for (DVRootLayer *layer : layers) {
        const DVObjectPtr object = layer ? layer->designerObject() : nullptr;
        if (!object || !object->selected())
            continue;
        // Layers that are not in the canvas list are left out, since updateSelection() would drop
        // them again at once.
        if (!isLayerSelected(layer) && m_listOfDesignerViewObjects.contains(layer))
            m_setOfSelectedElements.append(layer);
        updateSelection();
    }
}

void DVContentView::updateSelection()
{
    // Going backwards keeps removeAt() from shifting entries not yet visited. The pointers are
    // only compared, never followed, so an entry whose layer has been deleted can still be weeded
    // out here.
    for (qsizetype i = m_setOfSelectedElements.size() - 1; i >= 0; --i) {
        if (!m_listOfDesignerViewObjects.contains(m_setOfSelectedElements.at(i)))
            m_setOfSelectedElements.removeAt(i);
    }
    // A refresh keeps the box (and a gesture running on it); a selection without one gets one.
    if (m_setOfSelectedElements.isEmpty())
        removeSelectionBox();
    else if (m_resizeLayer)
        m_resizeLayer->updateBoundingBoxForElements(selectedLayers());
    else
        createSelectionBox();
}

void DVContentView::updateGuidesDrawerFrame()
{
    if (!m_guidesDrawer || !m_spreadLayer || !m_designerManager)
        return;
    const QRectF b = m_spreadLayer->bounds();
    const QSizeF bleed = m_designerManager->scaledBleedSize();
    const double bw = bleed.width();
    const double bh = bleed.height();
    // The drawer covers the spread plus the bleed on each side. For a 400 by 300 spread at the
    // origin with a bleed of 10, both rectangles are (-10, -10, 420, 320), so the drawer's own
    // origin still falls on the spread's corner and guide coordinates need no bleed offset.
    m_guidesDrawer->setFrameAndBounds(
        QRectF(b.x() - bw, b.y() - bh, b.width() + 2.0 * bw, b.height() + 2.0 * bh),
        QRectF(-bw, -bh, b.width() + 2.0 * bw, b.height() + 2.0 * bh));
}

// Selection

void DVContentView::selectAll()
{
    m_setOfSelectedElements.clear();
    for (DVRootLayer *layer : m_listOfDesignerViewObjects) {
        // User guides are layers in the same list but stay out of a select-all.
        if (!isUserGuideLayer(layer))
            m_setOfSelectedElements.append(layer);
    }
    if (m_delegate) {
        const QList<DVRootLayer *> selected = m_setOfSelectedElements;
        for (DVRootLayer *layer : selected)
            m_delegate->contentViewShouldSelectLayer(this, layer);
    }
    updateSelection();
    updateContentView();
}

void DVContentView::deselectAll()
{
    const QList<DVRootLayer *> selected = m_setOfSelectedElements;
    if (m_delegate) {
        // The delegate hears of each layer while the selection is still filled; it is emptied only
        // afterwards.
        for (DVRootLayer *layer : selected)
            m_delegate->contentViewShouldDeselectLayer(this, layer);
    }
    m_setOfSelectedElements.clear();
    removeSelectionBox();
    updateContentView();
}

// Reports the current selection outwards without changing it. An empty selection goes to both the
// delegate and the window; otherwise only the window is told, and it gets the model objects in
// stacking order. Layers without a model object are skipped.
void DVContentView::updateContentView()
{
    DVDesignerAreaScrollViewDelegate *window =
        m_designerScroll ? m_designerScroll->delegate() : nullptr;
    if (m_setOfSelectedElements.isEmpty()) {
        if (m_delegate)
            m_delegate->contentViewDidDeselectAllLayers(this);
        if (window)
            window->designerAreaViewDeselectAllImages();
        return;
    }
    QList<DVObjectPtr> objects;
    for (DVRootLayer *layer : selectedLayers()) {
        if (DVObjectPtr object = layer->designerObject())
            objects.append(object);
    }
    if (window)
        window->designerAreaShouldSelectElement(objects);
}

// Coordinates and canvas areas

QPointF DVContentView::convertPointToSpreadLayer(const QPointF &canvasPoint) const
{
    return m_spreadLayer ? m_spreadLayer->mapFromScene(canvasPoint) : canvasPoint;
}

QPointF DVContentView::convertPointFromSpreadLayer(const QPointF &spreadPoint) const
{
    // Undoes convertPointToSpreadLayer() by adding the offset alone, which holds as long as the
    // spread layer is moved but not scaled or rotated by a transform.
    return spreadPoint + spreadViewPosition();
}

// Expects a point in the spread's own coordinates; pointInSpreadCanvas() is the variant for canvas
// points and converts first.
bool DVContentView::allowEventWithPoint(const QPointF &spreadPoint, bool includeBleed) const
{
    if (!m_spreadLayer || !m_designerManager)
        return false;
    const QRectF rect = DVCanvasGeometry::eventRect(
        m_spreadLayer->bounds(), m_designerManager->parameters().spreadPageSide,
        m_designerManager->scaledBleedSize(), includeBleed);
    return DVCanvasGeometry::pointInRect(spreadPoint, rect);
}

bool DVContentView::allowCreatingNewFrameWithSpreadPoint(const QPointF &spreadPoint) const
{
    return allowEventWithPoint(spreadPoint, false);
}

bool DVContentView::pointInSpreadCanvas(const QPointF &canvasPoint) const
{
    if (!m_designerManager)
        return false;
    // The bleed counts as part of the spread only in display mode 1.
    return allowEventWithPoint(convertPointToSpreadLayer(canvasPoint),
                               m_designerManager->parameters().displayMode == 1);
}

bool DVContentView::allowPassingEventWithPoint(const QPointF &canvasPoint) const
{
    if (pointInSpreadCanvas(canvasPoint))
        return true;
    for (const DVRootLayer *layer : m_listOfDesignerViewObjects) {
        // A layer may stick out of the spread, so points outside it are tried against each layer.
        // Mapping into the layer's own coordinates makes the test follow a rotated layer rather
        // than its upright bounding box.
        if (DVCanvasGeometry::pointInRect(layer->mapFromScene(canvasPoint), layer->bounds()))
            return true;
    }
    return false;
}

bool DVContentView::isSelectedFrameBackground(const QRectF &templateFrame) const
{
    if (!m_designerManager)
        return false;
    return DVCanvasGeometry::isSelectedFrameBackground(
        templateFrame, m_designerManager->parameters().layoutNoBleedSize.height());
}

QRectF DVContentView::calculateVisiblePartOfSpreadLayer() const
{
    if (!m_spreadLayer)
        return QRectF();
    return DVCanvasGeometry::visiblePartOfSpread(m_spreadLayer->frame(), visibleRect());
}

QRectF DVContentView::visibleRect() const
{
    // Without a scroll view the rectangle is empty; scaleDeffinedArea() then returns early because
    // its sides are not above zero.
    return m_designerScroll ? m_designerScroll->documentVisibleRect() : QRectF();
}

// Drawing

void DVContentView::setCanvasBackgroundColor(const QColor &color)
{
    if (m_canvasBackgroundColor == color)
        return;
    m_canvasBackgroundColor = color;
    update();
}

// Gives the part of the canvas that the pages surely cover. Hidden or translucent pages, or pages
// that are scaled or rotated, yield an empty rectangle, and drawBackground() then fills
// everything.
QRect DVContentView::opaqueSheetRect() const
{
    const DVBackgroundColorLayer *pages = m_spreadLayer ? m_spreadLayer->colorLayer() : nullptr;
    if (!pages || !pages->isVisible() || pages->effectiveOpacity() < 1.0
        || pages->sceneTransform().type() > QTransform::TxTranslate)
        return QRect();
    QRectF covered = pages->mapRectToScene(pages->leftPageRect() | pages->rightPageRect());
    // A clipping spread cuts off pages that reach past it, so the part outside must not count as
    // covered.
    if (m_spreadLayer->clipsToBounds())
        covered &= m_spreadLayer->sceneBoundingRect();
    // A point short of every edge: the pages' own edges fall between device pixels as they may.
    return DVCanvasGeometry::wholePointsInside(covered.adjusted(1.0, 1.0, -1.0, -1.0));
}

void DVContentView::drawBackground(QPainter *painter, const QRectF &rect)
{
    if (!m_canvasBackgroundColor.isValid())
        return;
    // The pages are filled over their part once, by their own item: the grey goes round them.
    QRegion grey(rect.toAlignedRect());
    // A sheet wholly inside the exposed area leaves four rectangles around it; an empty one
    // removes nothing.
    grey -= opaqueSheetRect();
    for (const QRect &part : grey)
        painter->fillRect(part, m_canvasBackgroundColor);
}

void DVContentView::drawForeground(QPainter *painter, const QRectF &rect)
{
    // The outlines are strokes along the spread's edges: a repaint away from them skips them.
    const bool nearOutline =
        m_spreadLayer && DVCanvasGeometry::rectReachesOutline(rect, m_spreadLayer->frame());
    if (nearOutline) {
        drawEnclosingBorder(painter);
        drawBleedComponents(painter);
    }
    // Not tied to the spread's outline, so it runs on each repaint.
    drawNeededComponents(painter);
}

void DVContentView::drawEnclosingBorder(QPainter *painter) const
{
    if (m_transitionInProcess || !m_spreadLayer)
        return;
    QColor grey(84, 84, 84);
    grey.setAlphaF(0.4f);
    QPen pen(grey);
    pen.setWidthF(1.0);
    const QRectF outline = m_spreadLayer->frame();
    painter->save();
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // The 1 point pen is centred on the outline and reaches half a point past it; the area is
    // grown by 1 on each side so that the stroke is not cut.
    DVRowBands::paint(*painter, outline.adjusted(-1.0, -1.0, 1.0, 1.0),
                      [painter, &outline] { painter->drawRect(outline); });
    painter->restore();
}

void DVContentView::keyPressEvent(QKeyEvent *event)
{
    // The order sets the priority: Escape clears the selection only if neither the clear mode
    // handler nor a shortcut has taken it.
    if (processClearModeKey(event, true) || keyboardShortcutEvent(event)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        deselectAll();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Alt) {
        processFlagsChange(event->modifiers());
        event->accept();
        return;
    }
    if (processSelectionKey(event)) {
        event->accept();
        return;
    }
    // Keys that nobody claimed go to the base class, which passes them to the focused item.
    QGraphicsScene::keyPressEvent(event);
}
