// What the mouse does on the canvas with each tool: selecting by click or rubber band, moving
// and resizing through the selection box, panning, new image and text frames, zooming to an
// area.
#include "DVContentView.h"

#include "DVCanvasGeometry.h"
#include "DVContentViewDelegate.h"
#include "DVDesignerAreaScrollView.h"
#include "DVGuidesDrawerView.h"
#include "DVRootLayer.h"
#include "DVSelectionView.h"
#include "DVSpreadContentView.h"
#include "DVStaticGuideView.h"
#include "DVTextView.h"

#include <designer/model/DVGuidesManagerInterface.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVManagerDelegate.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/objects/DVFrame.h>
#include <designer/objects/DVImageFrame.h>
#include <designer/tools/DVFrameTool.h>
#include <designer/tools/DVTextTool.h>
#include <platform/KeyMapping.h>

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

bool isGuideLayer(const DVRootLayer *layer)
{
    return dynamic_cast<const DVStaticGuideView *>(layer) != nullptr;
}

// Either key makes a pick add unselected items and drop selected ones, instead of replacing the
// selection.
bool togglesSelection(Qt::KeyboardModifiers modifiers)
{
    return KeyMapping::hasShift(modifiers) || KeyMapping::hasCommand(modifiers);
}

// The item's frame in canvas points.
QRectF canvasFrameOf(const DVRootLayer *layer)
{
    // For a rotated item this is the upright box around it, so it covers more than the item. Tests
    // that must follow the rotation map the point into the item instead, as layerFromPoint() does.
    return layer->mapRectToScene(layer->bounds());
}

} // namespace

quint64 DVContentView::currentInstrument() const
{
    // Without a manager the selection tool is assumed, so any other tool value implies that a
    // manager exists.
    return m_designerManager ? m_designerManager->currentInstrumentType() : InstrumentSelection;
}

void DVContentView::clearSmartGuides()
{
    if (m_guidesDrawer)
        m_guidesDrawer->clearGuides();
}

// The position is in canvas points, but the delta is in screen pixels, because only panning uses
// it and the scroll bars count in pixels. The click count comes from the caller.
DVContentView::PointerEvent DVContentView::pointerEventOf(const QGraphicsSceneMouseEvent &event,
                                                          int clickCount) const
{
    PointerEvent pointer;
    pointer.point = event.scenePos();
    pointer.modifiers = event.modifiers();
    pointer.clickCount = clickCount;
    pointer.rightButton = event.button() == Qt::RightButton
                          || KeyMapping::isSecondaryClick(event.button(), event.modifiers());
    pointer.delta = QPointF(event.screenPos() - event.lastScreenPos());
    return pointer;
}

// Qt's events

void DVContentView::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    m_pressClickCount = 1;
    // A secondary click made with the left button starts no gesture: m_mouseDown stays unset, and
    // the release handles the click.
    if (event->button() == Qt::LeftButton
        && !KeyMapping::isSecondaryClick(event->button(), event->modifiers()))
        processMouseDownEvent(pointerEventOf(*event, 1));
}

void DVContentView::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    // Qt counts no clicks on the release: it ends the click the press began.
    m_pressClickCount = 2;
    // Qt sends this event in place of the second press, so it must start a gesture as
    // mousePressEvent() does.
    if (event->button() == Qt::LeftButton)
        processMouseDownEvent(pointerEventOf(*event, 2));
}

void DVContentView::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    const PointerEvent pointer = pointerEventOf(*event, 1);
    // Both conditions count: the button may be down from a press that started no gesture here, and
    // such a move is only a hover.
    if (m_mouseDown && (event->buttons() & Qt::LeftButton))
        processMouseDraggedEvent(pointer);
    else
        processMouseMoveEvent(pointer);
}

void DVContentView::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    // The count is read and put back to 1 in one step, so the release of a double click carries 2
    // and the next release starts afresh.
    PointerEvent pointer = pointerEventOf(*event, std::exchange(m_pressClickCount, 1));
    if (pointer.rightButton) {
        // Where the menu opens on the press, the press has chosen the selection already and
        // this keeps it.
        selectForSecondaryClick(pointer.point, pointer.modifiers);
        return;
    }
    if (event->button() == Qt::LeftButton && m_mouseDown)
        processMouseUpEvent(pointer);
}

void DVContentView::keyReleaseEvent(QKeyEvent *event)
{
    if (processClearModeKey(event, false)) {
        event->accept();
        return;
    }
    // On a release Qt reports the modifiers as they stand afterwards, so the released key is
    // already gone from them.
    if (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Alt)
        processFlagsChange(event->modifiers());
    QGraphicsScene::keyReleaseEvent(event);
}

// The gesture

void DVContentView::processMouseDownEvent(const PointerEvent &event)
{
    m_mouseDownPoint = event.point;
    m_mouseDraggingPoint = event.point;
    m_lastPointerPoint = event.point;
    m_lastModifiers = event.modifiers;
    m_mouseDown = true;
    const QPointF spreadPoint = convertPointToSpreadLayer(event.point);
    const QPointF templatePoint =
        m_designerManager ? m_designerManager->scalePointToTemplateCoordinates(spreadPoint)
                          : spreadPoint;
    DVTextTool *textTool =
        m_designerManager ? DVTextTool::fromManager(*m_designerManager) : nullptr;
    switch (currentInstrument()) {
    case InstrumentSelection:
    case InstrumentSelectionWithoutGuides:
        if (allowPassingEventWithPoint(event.point)) {
            if (m_resizeLayer)
                m_resizeLayer->processMouseDown(spreadPoint, event.point);
            if (event.clickCount > 1 && textTool) {
                // Opens the text frame under the pointer for editing; never makes one.
                textTool->setIsEditingFrameActive(true);
                textTool->createNewTextFrameInPoint(templatePoint);
            }
        }
        break;
    case InstrumentFrame:
        if (allowCreatingNewFrameWithSpreadPoint(spreadPoint) && !m_isClearModeActivated) {
            // The manager may be dereferenced here, because currentInstrument() never gives the
            // frame tool without one.
            if (DVFrameTool *frameTool = DVFrameTool::fromManager(*m_designerManager)) {
                // The corner is moved one unit up and left and then rounded to whole units: a
                // press at (100.4, 50.7) gives (99, 50).
                frameTool->createFrameWithPoint(
                    QPointF(double(std::round(float(templatePoint.x() - 1.0))),
                            double(std::round(float(templatePoint.y() - 1.0)))));
                // Selecting the new frame deletes the old selection box and builds another. The
                // press therefore goes to m_resizeLayer only afterwards, so that the drag that
                // follows acts on the new box.
                selectElementsWithEvent(&event);
                if (m_resizeLayer)
                    m_resizeLayer->processMouseDown(spreadPoint, event.point);
            }
        }
        break;
    case InstrumentText:
        if (m_resizeLayer)
            m_resizeLayer->processMouseDown(spreadPoint, event.point);
        break;
    default:
        break;
    }
    updateCursor();
}

// Decides once what a drag means and then sticks to it. The order of the tests matters: panning,
// the zoom area, a move or resize already under way, a handle taken by the press, a selected item,
// an unselected item, and at last the rubber band.
void DVContentView::processMouseDraggedEvent(const PointerEvent &event)
{
    m_lastPointerPoint = event.point;
    m_lastModifiers = event.modifiers;
    const quint64 tool = currentInstrument();
    if (tool == InstrumentHand && m_mouseDown && !m_isClearModeActivated) {
        if (m_designerScroll) {
            QScrollBar *h = m_designerScroll->horizontalScrollBar();
            QScrollBar *v = m_designerScroll->verticalScrollBar();
            // The delta is subtracted so that the content follows the hand: a pointer moved 10
            // pixels right lowers the horizontal value by 10.
            h->setValue(int(std::lround(h->value() - event.delta.x())));
            v->setValue(int(std::lround(v->value() - event.delta.y())));
        }
        return;
    }
    if (m_isClearModeActivated)
        return;
    if (tool == InstrumentZoom) {
        // For the zoom tool the drag only stretches the band; the zoom itself waits for the
        // release.
        m_shouldDrawComponents = true;
        m_mouseDraggingPoint = event.point;
        update();
        return;
    }
    if (m_designerManager && m_designerManager->parameters().showSmartGuides) {
        // Holding Command hides the smart guides for as long as it is held in the drag. The
        // release sets the flag again from the parameters.
        const bool hide = KeyMapping::hasCommand(event.modifiers);
        if (DVGuidesManagerInterface *guides = m_designerManager->guidesManager())
            guides->setIsNeedToHideSmartGuides(hide);
        if (hide)
            clearSmartGuides();
    }
    const QPointF spreadPoint = convertPointToSpreadLayer(event.point);
    // Once a move or resize has begun, no hit test is made again, so passing over other items
    // cannot change what is dragged.
    if (m_dragging || m_resizing) {
        if (m_resizeLayer)
            m_resizeLayer->processMouseDragg(spreadPoint, event.modifiers);
        return;
    }
    // The press landed on a handle of the box. This comes before the hit tests, which would
    // otherwise turn the resize into a move or a new pick.
    if (m_resizeLayer && !m_setOfSelectedElements.isEmpty() && m_resizeLayer->isResizing()) {
        m_resizeLayer->processMouseDragg(spreadPoint, event.modifiers);
        m_resizing = true;
        return;
    }
    bool onSelection = false;
    bool onOther = false;
    bool pickNew = false;
    // Once a band has begun all three stay false, so the rest of the drag can only stretch it,
    // whatever lies under the press point.
    if (!m_shouldDrawComponents) {
        // The tests concern the press: a quick drag may already have left the item.
        onSelection = !m_setOfSelectedElements.isEmpty() && pointInSelectionArea(m_mouseDownPoint);
        onOther = pointInAllowedSelectionArea(m_mouseDownPoint);
        pickNew = shouldSelectNewFrame(m_mouseDownPoint);
    }
    if (onSelection && !pickNew) {
        if (m_resizeLayer) {
            // The box may not have taken the press as the start of a move. It is then given the
            // press point, not the current one, so that the distance already dragged is not lost.
            if (!m_resizeLayer->isMoving())
                m_resizeLayer->processMouseDown(convertPointToSpreadLayer(m_mouseDownPoint),
                                                m_mouseDownPoint);
            m_resizeLayer->processMouseDragg(spreadPoint, event.modifiers);
        }
        m_dragging = true;
        return;
    }
    // The text tool draws a new frame's area over photos and empty spread alike.
    if ((onOther || pickNew) && tool != InstrumentText) {
        // m_mouseDraggingPoint still equals the press point here, so selectionRect() is empty and
        // this picks as a plain click at the press would. The selection box is new afterwards and
        // needs the press before the drag.
        selectElementsWithEvent(&event);
        if (m_resizeLayer) {
            m_resizeLayer->processMouseDown(convertPointToSpreadLayer(m_mouseDownPoint),
                                            m_mouseDownPoint);
            m_resizeLayer->processMouseDragg(spreadPoint, event.modifiers);
        }
        m_dragging = true;
        return;
    }
    // Nothing under the press can be dragged: from now on the drag stretches a rubber band, and
    // the flag also keeps later moves in this branch.
    m_shouldDrawComponents = true;
    m_mouseDraggingPoint = event.point;
    update();
}

void DVContentView::processMouseUpEvent(const PointerEvent &event)
{
    // In clear mode a release only selects; no tool acts.
    if (m_isClearModeActivated) {
        selectElementsWithEvent(&event);
        return;
    }
    // The box ends its own gesture first, because the selecting below may delete it.
    if (m_resizeLayer)
        m_resizeLayer->processMouseUp(event.modifiers);
    const quint64 tool = currentInstrument();
    const QPointF spreadPoint = convertPointToSpreadLayer(event.point);
    const QPointF templatePoint =
        m_designerManager ? m_designerManager->scalePointToTemplateCoordinates(spreadPoint)
                          : spreadPoint;
    if (tool == InstrumentFrame && m_designerManager) {
        if (DVFrameTool *frameTool = DVFrameTool::fromManager(*m_designerManager))
            frameTool->notifyFinishCreating();
    } else if (tool == InstrumentText && m_designerManager && !m_isEditViewShowwing
               && isTextToolBand()
               && allowCreatingNewFrameWithSpreadPoint(
                   convertPointToSpreadLayer(selectionRect().bottomLeft()))) {
        // A drag on empty spread: a frame of the dragged area.
        if (DVTextTool *textTool = DVTextTool::fromManager(*m_designerManager)) {
            const QRectF band = selectionRect();
            // Each corner is converted by itself and normalized() then orders them, so the
            // rectangle has a positive size whichever way the conversions turn the axes.
            const QPointF from = m_designerManager->scalePointToTemplateCoordinates(
                convertPointToSpreadLayer(band.topLeft()));
            const QPointF to = m_designerManager->scalePointToTemplateCoordinates(
                convertPointToSpreadLayer(band.bottomRight()));
            deselectAll();
            textTool->createNewTextFrameInRect(QRectF(from, to).normalized());
        }
    } else if (tool == InstrumentText && m_designerManager && !m_isEditViewShowwing
               && !isTextToolBand() && allowCreatingNewFrameWithSpreadPoint(spreadPoint)) {
        if (DVTextTool *textTool = DVTextTool::fromManager(*m_designerManager)) {
            const DVTemplateLayoutPtr &layout = m_designerManager->designerLayout();
            // With the text tool, the release that ends a resize goes back to the frame that was
            // resized; making a new text frame there would be wrong. Otherwise the click makes one
            // at its point.
            if (m_resizing && layout && !layout->selectedFrames().isEmpty()) {
                updateSelection();
                textTool->selectTextFrameInPoint(
                    layout->selectedFrames().first()->frame().topLeft());
            } else {
                deselectAll();
                textTool->createNewTextFrameInPoint(templatePoint);
            }
        }
    } else if (tool == InstrumentZoom) {
        // With Control held the zoom tool does nothing on release.
        if (!KeyMapping::hasControl(event.modifiers)) {
            const QRectF band = selectionRect();
            // Both sides must be under one point to count as a click, which zooms one step,
            // outward with Alt. A band of 0.5 by 40 is already an area.
            if (band.width() < 1.0 && band.height() < 1.0) {
                m_startedZoomPoint = event.point;
                const double step =
                    getNeededZoomStepForDecrement(KeyMapping::hasOption(event.modifiers));
                // The step is a scale and is turned into a factor: a step to 2.0 at scale 1.6
                // gives 1.25.
                if (step != 0.0 && m_designerManager->contentScale() != 0.0)
                    updateScaleValue(step / m_designerManager->contentScale(), false);
            } else {
                clearSmartGuides();
                update();
                scaleDeffinedArea(band, KeyMapping::hasOption(event.modifiers));
            }
        }
    }
    // After a move or resize the selection was settled when the drag began, so only a click or a
    // finished rubber band selects here.
    if (!m_dragging && !m_resizing && m_mouseDown
        && (tool == InstrumentSelection || tool == InstrumentSelectionWithoutGuides)) {
        const Qt::KeyboardModifiers held = event.modifiers;
        const bool revealInBrowser = event.clickCount >= 2 && KeyMapping::hasCommand(held)
                                     && !KeyMapping::hasShift(held) && !KeyMapping::hasOption(held);
        // Command also toggles, so the selection is emptied first; the toggle then adds the frame
        // under the pointer instead of dropping it, and there is an image to reveal.
        if (revealInBrowser)
            deselectAll();
        selectElementsWithEvent(&event);
        if (revealInBrowser)
            revealSelectedImageInImageBrowser();
    }
    // The state is cleared only now, because the steps above still read the two points and the
    // flags, through selectionRect() and isTextToolBand() among others.
    m_mouseDownPoint = QPointF();
    m_mouseDraggingPoint = QPointF();
    m_shouldDrawComponents = false;
    m_mouseDown = false;
    m_dragging = false;
    m_resizing = false;
    if (m_designerManager) {
        if (DVTextTool *textTool = DVTextTool::fromManager(*m_designerManager))
            textTool->setIsEditingFrameActive(false);
    }
    clearSmartGuides();
    update();
    updateCursor();
    if (m_designerManager) {
        if (DVGuidesManagerInterface *guides = m_designerManager->guidesManager())
            guides->setIsNeedToHideSmartGuides(!m_designerManager->parameters().showSmartGuides);
    }
    // The delegate is told last, when the gesture's state is already cleared.
    if (m_delegate)
        m_delegate->contentViewDidReleaseMouse(this);
}

void DVContentView::processMouseMoveEvent(const PointerEvent &event)
{
    m_lastPointerPoint = event.point;
    m_lastModifiers = event.modifiers;
    updateCursor();
}

// Lets a modifier pressed or released without a mouse move take effect on the selection box and
// the zoom cursor at once.
void DVContentView::processFlagsChange(Qt::KeyboardModifiers modifiers)
{
    m_lastModifiers = modifiers;
    if (m_resizeLayer)
        m_resizeLayer->processFlagsChange(modifiers);
    // Alt turns the zoom tool's lens from in to out.
    if (currentInstrument() == InstrumentZoom)
        updateCursor(true);
}

// Later choices override earlier ones: the tool's cursor, then a handle of the selection box, then
// the image browser's resize cursor, then a manual guide under the pointer. The flag skips only
// the test that the pointer is over the visible canvas.
void DVContentView::updateCursor(bool regardlessOfThePosition)
{
    const QPointF point = m_lastPointerPoint;
    QCursor cursor(Qt::ArrowCursor);
    // Over the palette or a quick button the pointer is on their own widgets, which keep their
    // cursors; the canvas has the rest of its visible part.
    if (regardlessOfThePosition || visibleRect().contains(point)) {
        switch (currentInstrument()) {
        case InstrumentHand:
            cursor = QCursor(m_mouseDown || m_dragging ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
            break;
        case InstrumentFrame:
            cursor = QCursor(Qt::CrossCursor);
            break;
        case InstrumentText:
            cursor = QCursor(Qt::IBeamCursor);
            break;
        case InstrumentZoom:
            cursor = cursorWithImage(KeyMapping::hasOption(m_lastModifiers) ? m_zoomOutImage
                                                                            : m_zoomInImage,
                                     kZoomCursorHotSpot, Qt::CrossCursor);
            break;
        default:
            break;
        }
    }
    if (m_resizeLayer && !m_setOfSelectedElements.isEmpty()) {
        if (const auto handle = m_resizeLayer->cursorForPoint(convertPointToSpreadLayer(point)))
            cursor = *handle;
    }
    // Type 0 means a vertical resize, and any other value a horizontal one.
    if (m_isDisplayResizeIBCursor)
        cursor = QCursor(m_resizeCursorType == 0 ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    if (const DVStaticGuidePtr guide = isOverManualGuides(point))
        cursor = QCursor(guide->horizontal() ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    m_cursor = cursor;
    if (m_designerScroll)
        m_designerScroll->viewport()->setCursor(cursor);
}

// The state is kept in members, so the browser's cursor survives the pointer moves that call
// updateCursor() until this is called with false.
void DVContentView::displayResizeImageBrowserCursor(bool show, qint32 cursorType)
{
    m_isDisplayResizeIBCursor = show;
    m_resizeCursorType = cursorType;
    updateCursor();
}

// Finds the manual guide under the point, but only with the plain selection tool; with any other
// the result is null, so guides do not affect the cursor.
DVStaticGuidePtr DVContentView::isOverManualGuides(const QPointF &canvasPoint) const
{
    if (currentInstrument() != InstrumentSelection || !m_designerManager
        || !m_designerManager->designerLayout())
        return nullptr;
    QList<DVRootLayer *> layers;
    for (const DVStaticGuidePtr &guide : m_designerManager->designerLayout()->staticGuides()) {
        // A guide whose item is not found is passed over.
        if (DVRootLayer *layer = getLayerWithIdentifier(guide->uuid()))
            layers.append(layer);
    }
    // Sorted from lowest to highest, so the last hit in the loop below is the topmost.
    std::stable_sort(layers.begin(), layers.end(), [](const DVRootLayer *a, const DVRootLayer *b) {
        return a->zValue() < b->zValue();
    });
    DVRootLayer *topmost = nullptr;
    DVRootLayer *selected = nullptr;
    for (DVRootLayer *layer : layers) {
        if (!DVCanvasGeometry::pointInRect(layer->mapFromScene(canvasPoint), layer->bounds()))
            continue;
        topmost = layer;
        if (isLayerSelected(layer))
            selected = layer;
    }
    // A selected guide wins over a higher one: with a selected guide at z 1 and another at z 5
    // under the pointer, the one at z 1 is returned.
    DVRootLayer *hit = selected ? selected : topmost;
    return hit ? std::dynamic_pointer_cast<DVStaticGuide>(hit->designerObject()) : nullptr;
}

bool DVContentView::isTextToolBand() const
{
    // A few view points of wobble in a click make no frame of their own.
    constexpr double kLeastBand = 4.0;
    // Both sides must reach the limit, so a drag of 3 by 50 is still treated as a click. The flag
    // must also be set, meaning that the drag did not turn into a move or resize.
    const QRectF band = selectionRect();
    return m_shouldDrawComponents && band.width() >= kLeastBand && band.height() >= kLeastBand;
}

// Selecting

QRectF DVContentView::selectionRect() const
{
    // Works for a drag in any direction: a press at (30, 40) dragged to (10, 60) gives x 10, y 40
    // and a size of 20 by 20. Without a drag the size is zero, which selectElementsWithEvent()
    // reads as a click.
    return QRectF(std::min(m_mouseDownPoint.x(), m_mouseDraggingPoint.x()),
                  std::min(m_mouseDownPoint.y(), m_mouseDraggingPoint.y()),
                  std::abs(m_mouseDownPoint.x() - m_mouseDraggingPoint.x()),
                  std::abs(m_mouseDownPoint.y() - m_mouseDraggingPoint.y()));
}

// Keeps the selection when the click is on a selected item, so a menu can act on several frames at
// once. A lone selected background is the exception: it lies under much else, so the pick is made
// again.
void DVContentView::selectForSecondaryClick(const QPointF &canvasPoint,
                                            Qt::KeyboardModifiers modifiers)
{
    if (const DVRootLayer *layer = layerFromPoint(canvasPoint)) {
        const DVObjectPtr object = layer->designerObject();
        const bool background = m_setOfSelectedElements.size() == 1 && !isGuideLayer(layer)
                                && object && isSelectedFrameBackground(object->frame());
        if (!background)
            return;
    }
    PointerEvent pointer;
    pointer.point = canvasPoint;
    pointer.modifiers = modifiers;
    pointer.rightButton = true;
    m_mouseDownPoint = canvasPoint;
    m_mouseDraggingPoint = canvasPoint;
    selectElementsWithEvent(&pointer);
}

// Makes the selection from the band between the two stored points, or from one point when they are
// equal. It gathers candidates from the top down, toggles or replaces the selection with them,
// tells the delegate, filters, and then builds the selection box again.
void DVContentView::selectElementsWithEvent(const PointerEvent *event)
{
    // A secondary click does not pass through processMouseDownEvent(), so both points are set here
    // to make an empty band.
    if (event && event->rightButton) {
        m_mouseDownPoint = event->point;
        m_mouseDraggingPoint = event->point;
    }
    removeSelectionBox();
    const QRectF band = selectionRect();
    // With a manual guide selected the keys do not toggle, so the pick replaces the guide instead
    // of joining it.
    const bool toggle = event && togglesSelection(event->modifiers)
                        && !checkIfSelectedElementsContainsManualGuide();
    // A copy is sorted, leaving the member's order alone. The loop runs backwards, so higher items
    // come first, and among equal z values the later one in the list.
    QList<DVRootLayer *> layers = m_listOfDesignerViewObjects;
    std::stable_sort(layers.begin(), layers.end(), [](const DVRootLayer *a, const DVRootLayer *b) {
        return a->zValue() < b->zValue();
    });
    const bool guidesPickable = currentInstrument() == InstrumentSelection;
    const bool click = band.width() == 0.0 && band.height() == 0.0;
    QList<DVRootLayer *> candidates;
    for (qsizetype i = layers.size() - 1; i >= 0; --i) {
        DVRootLayer *layer = layers.at(i);
        const bool guide = isGuideLayer(layer);
        if (guide && !guidesPickable)
            continue;
        const QRectF frame = canvasFrameOf(layer);
        bool taken = false;
        if (click)
            taken = DVCanvasGeometry::pointInRect(band.topLeft(), frame);
        else
            taken = frame.intersects(band) || DVCanvasGeometry::pointInRect(frame.topLeft(), band);
        if (!taken)
            continue;
        if (guide && candidates.isEmpty()) {
            // A guide is only ever selected alone.
            deselectAll();
            candidates.append(layer);
            break;
        }
        candidates.append(layer);
        // A click takes only the topmost hit, while a band goes on to gather the rest.
        if (click)
            break;
    }
    const bool joined = std::any_of(candidates.cbegin(), candidates.cend(),
                                    [](const DVRootLayer *l) { return l->joinedSelection(); });
    // One candidate with a joined selection pushes out those without it. The loop runs backwards
    // so that removeAt() does not shift the items still to be checked.
    if (joined) {
        for (qsizetype i = candidates.size() - 1; i >= 0; --i) {
            if (!candidates.at(i)->joinedSelection()) {
                if (m_delegate)
                    m_delegate->contentViewShouldDeselectLayer(this, candidates.at(i));
                candidates.removeAt(i);
            }
        }
    }
    if (toggle) {
        // Only the candidates change; the rest of the selection stays as it was.
        for (DVRootLayer *layer : std::as_const(candidates)) {
            if (isLayerSelected(layer)) {
                m_setOfSelectedElements.removeOne(layer);
                if (m_delegate)
                    m_delegate->contentViewShouldDeselectLayer(this, layer);
            } else {
                m_setOfSelectedElements.append(layer);
                if (m_delegate)
                    m_delegate->contentViewShouldSelectLayer(this, layer);
            }
        }
    } else {
        m_setOfSelectedElements = candidates;
        for (DVRootLayer *layer : std::as_const(candidates)) {
            if (m_delegate)
                m_delegate->contentViewShouldSelectLayer(this, layer);
        }
        // The delegate hears a deselect for each layer outside the new selection, even one that
        // was not selected before.
        for (DVRootLayer *layer : std::as_const(m_listOfDesignerViewObjects)) {
            if (!candidates.contains(layer) && m_delegate)
                m_delegate->contentViewShouldDeselectLayer(this, layer);
        }
    }
    const qint64 pageSide = m_designerManager ? m_designerManager->parameters().spreadPageSide : 0;
    if ((pageSide == 1 || pageSide == 2) && !m_setOfSelectedElements.isEmpty())
        filterSelectionArrayFromtextFramesOnEmptyPageSide();
    // Built after the filter, so the box surrounds only what stayed selected.
    if (!m_setOfSelectedElements.isEmpty())
        createSelectionBox();
    updateContentView();
}

void DVContentView::filterSelectionArrayFromtextFramesOnEmptyPageSide()
{
    if (!m_spreadLayer || !m_designerManager)
        return;
    // The middle is rounded to a whole point: a spread 1001 wide gives 501. With page side 2 a
    // text frame from 400 to 500 is dropped, while one that crosses the middle stays on either
    // side.
    const double middle = double(std::round(float(m_spreadLayer->frame().width() / 2.0)));
    const qint64 pageSide = m_designerManager->parameters().spreadPageSide;
    // The loop runs over a copy, because it removes items from the member.
    const QList<DVRootLayer *> selected = m_setOfSelectedElements;
    for (DVRootLayer *layer : selected) {
        if (!dynamic_cast<DVTextView *>(layer))
            continue;
        const QRectF f = layer->frame();
        const bool onEmptySide =
            (pageSide == 2 && f.x() + f.width() < middle) || (pageSide == 1 && f.x() > middle);
        if (!onEmptySide)
            continue;
        m_setOfSelectedElements.removeOne(layer);
        if (m_delegate)
            m_delegate->contentViewShouldDeselectLayer(this, layer);
    }
}

void DVContentView::revealSelectedImageInImageBrowser()
{
    // The code of the context menu's Show in Image Browser item, which the window acts on.
    constexpr qint32 kRevealInImageBrowserItem = 2;
    DVManagerDelegate *delegate = m_designerManager ? m_designerManager->delegate() : nullptr;
    const DVTemplateLayoutPtr &layout =
        m_designerManager ? m_designerManager->designerLayout() : nullptr;
    if (!delegate || !layout)
        return;
    // With nothing selected value(0) gives a null frame instead of reading past the list's end.
    const DVFramePtr frame = DVTemplateLayout::asImageFrame(layout->selectedFrames().value(0));
    if (frame && frame->imageFrame())
        delegate->designerManagerDidSelectContextMenuItem(m_designerManager,
                                                          kRevealInImageBrowserItem,
                                                          {frame->imageFrame()->uuid()});
}

bool DVContentView::pointInSelectionArea(const QPointF &canvasPoint) const
{
    return layerFromPoint(canvasPoint) != nullptr;
}

// The point is mapped into each item, so rotation is respected. The first hit in selection order
// is returned, which need not be the topmost.
DVRootLayer *DVContentView::layerFromPoint(const QPointF &canvasPoint) const
{
    for (DVRootLayer *layer : m_setOfSelectedElements) {
        if (DVCanvasGeometry::pointInRect(layer->mapFromScene(canvasPoint), layer->bounds()))
            return layer;
    }
    return nullptr;
}

bool DVContentView::pointInAllowedSelectionArea(const QPointF &canvasPoint) const
{
    for (const DVRootLayer *layer : m_listOfDesignerViewObjects) {
        if (!isLayerSelected(layer)
            && DVCanvasGeometry::pointInRect(layer->mapFromScene(canvasPoint), layer->bounds()))
            return true;
    }
    return false;
}

// True only when an unselected item covers a selected one at the point: with the selected one at z
// 2, an item at z 5 counts and one at z 1 does not. With no selected item there it is false, and
// pointInAllowedSelectionArea() decides the pick.
bool DVContentView::shouldSelectNewFrame(const QPointF &canvasPoint) const
{
    const DVRootLayer *hit = layerFromPoint(canvasPoint);
    const double hitZ = hit ? hit->zValue() : 0.0;
    for (const DVRootLayer *layer : m_listOfDesignerViewObjects) {
        if (isLayerSelected(layer) || layer->zValue() <= hitZ
            || !DVCanvasGeometry::pointInRect(layer->mapFromScene(canvasPoint), layer->bounds()))
            continue;
        // The unselected item lies above a selected one under the pointer: it is picked up.
        if (hit)
            return true;
    }
    return false;
}

// Also true for an empty selection, since all_of() holds when there is nothing to check.
bool DVContentView::isOnlyUserGuideSelected() const
{
    return std::all_of(m_setOfSelectedElements.cbegin(), m_setOfSelectedElements.cend(),
                       isGuideLayer);
}

bool DVContentView::checkIfSelectedElementsContainsManualGuide() const
{
    return std::any_of(m_setOfSelectedElements.cbegin(), m_setOfSelectedElements.cend(),
                       isGuideLayer);
}

// The selection box

void DVContentView::createSelectionBox()
{
    if (m_setOfSelectedElements.isEmpty() || !m_spreadLayer)
        return;
    removeSelectionBox();
    m_resizeLayer = new DVSelectionView;
    // Hidden until it has been fitted to the selected items, so it never shows at a wrong size.
    m_resizeLayer->setVisible(false);
    // As a child item the box belongs to the spread layer, which deletes it too if it goes first.
    m_resizeLayer->setParentItem(m_spreadLayer);
    // Above everything else on the spread.
    m_resizeLayer->setZValue(
        double(std::numeric_limits<quint64>::max() - quint64(m_listOfDesignerViewObjects.size())));
    m_resizeLayer->setDesignerManager(m_designerManager);
    m_resizeLayer->updateBoundingBoxForElements(selectedLayers());
    m_resizeLayer->setVisible(true);
}

void DVContentView::removeSelectionBox()
{
    delete m_resizeLayer;
    // The pointer must be cleared, because the rest of the class tests it for null to learn
    // whether there is a box.
    m_resizeLayer = nullptr;
}

// Drawing

void DVContentView::drawNeededComponents(QPainter *painter) const
{
    if (!m_shouldDrawComponents)
        return;
    QPen pen(QColor(85, 85, 85));
    pen.setWidthF(1.0);
    pen.setDashPattern({1.0, 1.0});
    // A cosmetic pen keeps its width and dashes in device pixels, so the band looks the same at
    // each zoom.
    pen.setCosmetic(true);
    painter->save();
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(selectionRect());
    painter->restore();
}

// Keys of the selection

bool DVContentView::processSelectionKey(QKeyEvent *event)
{
    if (!m_designerScroll)
        return false;
    const KeyMapping::KeyStroke stroke = KeyMapping::keyStrokeOf(*event);
    // Forward delete works with any modifiers held, but the other delete key only with none. False
    // leaves the key to the caller.
    if (stroke.keyCode == KeyMapping::KeyCodeForwardDelete
        || (stroke.keyCode == KeyMapping::KeyCodeDelete && stroke.hasExactlyModifiers(0))) {
        m_designerScroll->removeSelectedFrames();
        return true;
    }
    return false;
}
