// Images from the program's own panels and files from a file manager dropped on the canvas.
#include "DVDesignerAreaScrollView.h"

#include "DVContentView.h"
#include "DVDesignerAreaScrollViewDelegate.h"
#include "DVRootLayer.h"

#include <designer/model/DVManager.h>
#include <foundation/DefaultsCenter.h>
#include <platform/KeyMapping.h>
#include <ui/collection/DragPasteboard.h>

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

namespace {

// A drop waits this long after the drag ended, so that the drag's own end runs first.
constexpr int kDropDelayMilliseconds = 100;

// An open modal dialog refuses every drag. Entering, moving and dropping each ask anew, so a
// dialog that opens in the middle of a drag stops it too.
bool dropsBlocked()
{
    return QApplication::activeModalWidget() != nullptr;
}

// What the drag carries as image identifiers: the panels' private text ("/"-joined), else
// plain text or the private item list the drop manager reads.
QStringList draggedImagesOf(const QMimeData *mime, const DVDropManager *dropManager)
{
    if (!mime)
        return {};
    // Empty parts are skipped: "a//b/" gives the two identifiers a and b. Text that holds nothing
    // but slashes gives an empty list, and the manager's list is then not tried.
    if (const std::optional<QString> text = DragPasteboard::dragText(mime))
        return text->split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (dropManager) {
        if (const std::optional<QStringList> list = dropManager->listOfDroppedFiles(mime))
            return *list;
    }
    return {};
}

} // namespace

// Judges an image drop at a viewport point. The answer is returned and also kept in
// m_isAllowDragging, and on the way the overlay and the hint are brought up to date, so this is no
// plain query: it runs on each drag move and once more at the drop.
bool DVDesignerAreaScrollView::isPointInContentViewSpread(const QPointF &viewportPoint,
                                                          Qt::KeyboardModifiers modifiers)
{
    const QPointF canvasPoint = mapToScene(viewportPoint.toPoint());
    m_isAllowDragging = m_designerContentView->pointInSpreadCanvas(canvasPoint);
    DVDropManager *dropManager = m_designerManager ? m_designerManager->dropManager() : nullptr;
    if (!m_isAllowDragging || !dropManager) {
        hideHintView();
        return m_isAllowDragging;
    }
    // The frame is looked up in spread coordinates at the current zoom, not in the template units
    // that the drop itself uses later.
    const QString frameUUID = dropManager->uuidOfDropppedFrame(
        m_designerContentView->convertPointToSpreadLayer(canvasPoint));
    // A setting of 1 turns the key's meaning round. Normally the key held gives new frames and no
    // key fills the frame under the pointer; with 1, no key gives new frames and the key held
    // fills the frame.
    bool option = KeyMapping::hasOption(modifiers);
    if (DefaultsCenter::sharedInstance().optionKeyAction() == 1)
        option = !option;
    if (frameUUID.isEmpty() || option) {
        // The drop makes new frames here.
        hideHintView();
        // Cleared only after hideHintView(), which finds the overlay to remove by this identifier.
        m_lastActiveImageFrameUUID.clear();
        return true;
    }
    // The pointer went from one frame to another, or onto a first one. The old frame loses its
    // overlay here, while its identifier is still stored.
    if (frameUUID != m_lastActiveImageFrameUUID)
        hideHintView();
    m_lastActiveImageFrameUUID = frameUUID;
    // The command key forces the drop onto a frame that would refuse it.
    if (dropManager->isAllowedDropForFrameWithUUID(frameUUID)
        || KeyMapping::hasCommand(modifiers)) {
        // The same frame may still carry the red overlay and the hint, when the command key went
        // down while the pointer rested on it. Both go before the plain overlay is shown.
        hideHintView();
        showHintViewWithType(0, frameUUID, false);
        m_isAllowDragging = true;
    } else {
        // A refusal is repeated on each move, which hands the delegate the pointer's new position
        // for the hint.
        showHintViewWithType(0, frameUUID, true);
        m_isAllowDragging = false;
    }
    return m_isAllowDragging;
}

// Takes back what showHintViewWithType() put up. The delegate is told only if the hint was up, but
// the overlay is removed in either case, since a plain overlay comes without a hint. The stored
// identifier stays; callers that are done with the frame clear it afterwards.
void DVDesignerAreaScrollView::hideHintView()
{
    if (m_hintShown) {
        m_hintShown = false;
        if (m_delegate)
            m_delegate->designerAreaHideForceDropHint();
    }
    if (!m_lastActiveImageFrameUUID.isEmpty()) {
        if (DVRootLayer *layer =
                m_designerContentView->getLayerWithIdentifier(m_lastActiveImageFrameUUID))
            layer->removeOverlay();
    }
}

// Marks the frame in either colour, but only a refusal (red) also brings up the hint at the
// pointer. The pointer's position is passed in global screen coordinates.
void DVDesignerAreaScrollView::showHintViewWithType(qint32 type, const QString &frameUUID,
                                                    bool isRedOverlay)
{
    if (DVRootLayer *layer = m_designerContentView->getLayerWithIdentifier(frameUUID))
        layer->showOverlayForFrameWithRedColor(isRedOverlay);
    if (!isRedOverlay)
        return;
    m_hintShown = true;
    if (m_delegate)
        m_delegate->designerAreaShowForceDropHint(quint64(type), QCursor::pos());
}

// Qt's drag events

void DVDesignerAreaScrollView::dragEnterEvent(QDragEnterEvent *event)
{
    // Entering checks only what the drag carries. Whether the place under the pointer takes it is
    // decided in dragMoveEvent().
    if (dropsBlocked() || !m_designerManager) {
        event->ignore();
        return;
    }
    const QMimeData *mime = event->mimeData();
    const bool files = !DragPasteboard::localFilePaths(mime).isEmpty();
    const bool items = DragPasteboard::holdsPasteboardItem(mime) || (mime && mime->hasText());
    if (!files && !items) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DVDesignerAreaScrollView::dragMoveEvent(QDragMoveEvent *event)
{
    DVDropManager *dropManager = m_designerManager ? m_designerManager->dropManager() : nullptr;
    if (dropsBlocked() || !dropManager) {
        event->ignore();
        return;
    }
    const QMimeData *mime = event->mimeData();
    const QPointF point = event->position();
    bool allowed = false;
    // Files need only a point on the spread: they are not matched against the frame under the
    // pointer, so they show no overlay and no hint.
    if (!DragPasteboard::localFilePaths(mime).isEmpty()) {
        allowed = m_designerContentView->pointInSpreadCanvas(mapToScene(point.toPoint()));
    } else {
        // The manager gets the dragged images first, because the next call asks it whether the
        // frame under the pointer accepts the drop.
        dropManager->createListOfDroppedFiles(draggedImagesOf(mime, dropManager));
        allowed = isPointInContentViewSpread(point, event->modifiers());
    }
    if (allowed) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void DVDesignerAreaScrollView::dragLeaveEvent(QDragLeaveEvent *event)
{
    // Hide first, then clear: the other way round the overlay would stay on the frame.
    hideHintView();
    m_lastActiveImageFrameUUID.clear();
    event->accept();
}

// Decides at once whether the drop is taken, but carries it out after the delay. The lists, the
// point and the keys are copied out here because the event and its data do not outlive this
// handler.
void DVDesignerAreaScrollView::dropEvent(QDropEvent *event)
{
    DVDropManager *dropManager = m_designerManager ? m_designerManager->dropManager() : nullptr;
    if (dropsBlocked() || !dropManager) {
        event->ignore();
        return;
    }
    const QMimeData *mime = event->mimeData();
    const QStringList files = DragPasteboard::localFilePaths(mime);
    const QStringList images = draggedImagesOf(mime, dropManager);
    const QPointF point = event->position();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (files.isEmpty()) {
        // The last answer over a refusing frame stands.
        isPointInContentViewSpread(point, modifiers);
        if (!m_isAllowDragging) {
            hideHintView();
            m_lastActiveImageFrameUUID.clear();
            event->ignore();
            return;
        }
    }
    hideHintView();
    m_lastActiveImageFrameUUID.clear();
    event->setDropAction(Qt::CopyAction);
    event->accept();
    QPointer<DVDesignerAreaScrollView> self(this);
    // The point travels in viewport coordinates and is mapped to the canvas only when the timer
    // fires. The manager is looked up again then, as the designer may have closed in the meantime.
    QTimer::singleShot(kDropDelayMilliseconds, this, [self, files, images, point, modifiers] {
        if (!self || !self->m_designerManager || !self->m_designerManager->dropManager())
            return;
        DVDropManager *manager = self->m_designerManager->dropManager();
        // The drop goes by the keys held when it was released.
        manager->setKeyboardModifiersSource([modifiers] { return modifiers; });
        self->dragOperation(files, images, point);
        // The work above may run code that destroys the view or drops the manager, hence the
        // second check. Afterwards the manager reads the live keyboard again; otherwise the keys
        // of this drop would stick to later ones.
        if (self && self->m_designerManager && self->m_designerManager->dropManager())
            self->m_designerManager->dropManager()->setKeyboardModifiersSource(
                [] { return QGuiApplication::keyboardModifiers(); });
    });
}

// Files win over images when a drag carries both. The point goes from viewport to canvas, then to
// the spread, then to template units.
void DVDesignerAreaScrollView::dragOperation(const QStringList &files, const QStringList &images,
                                             const QPointF &viewportPoint)
{
    DVDropManager *dropManager = m_designerManager ? m_designerManager->dropManager() : nullptr;
    if (!dropManager)
        return;
    const QPointF canvasPoint = mapToScene(viewportPoint.toPoint());
    const QPointF templatePoint = m_designerManager->scalePointToTemplateCoordinates(
        m_designerContentView->convertPointToSpreadLayer(canvasPoint));
    if (!files.isEmpty()) {
        if (!m_delegate)
            return;
        // The completion may run after this method has returned, so it holds the view weakly and
        // the template point by value. An empty result creates nothing.
        QPointer<DVDesignerAreaScrollView> self(this);
        m_delegate->designerAreaVerifyArrayFilenames(
            files, [self, templatePoint](const QStringList &imageUUIDs) {
                if (!self || !self->m_designerManager || imageUUIDs.isEmpty())
                    return;
                if (DVDropManager *manager = self->m_designerManager->dropManager())
                    manager->createImageFromUUIDsList(imageUUIDs, templatePoint);
            });
        return;
    }
    // Checked again for images, because the canvas may have scrolled or zoomed since the drop was
    // accepted.
    if (!m_designerContentView->pointInSpreadCanvas(canvasPoint))
        return;
    dropManager->createListOfDroppedFiles(images);
    dropManager->updateImageFrameForDropPasteboard(images, templatePoint);
    // Emptied so that the manager does not keep this drag's images once they are placed.
    dropManager->createListOfDroppedFiles({});
}
