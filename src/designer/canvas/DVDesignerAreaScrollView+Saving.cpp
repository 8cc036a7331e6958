/*
 * Follows the designer's undo manager to keep the layout and the save button current, and carries
 * out the steps that save a spread. Before an undo or redo the bleed is removed from the objects;
 * afterwards the layout is updated and the selection and panel are refreshed, while a checkpoint
 * only recomputes the button. Saving ends the observation first and then reports to the window
 * delegate from start to finish, so undo is not followed again until observeUndoManager is called.
 */
#include "DVDesignerAreaScrollView.h"

#include "DVContentView.h"
#include "DVDesignerAreaScrollViewDelegate.h"

#include <designer/model/DVManager.h>
#include <platform/Dispatch.h>
#include <platform/UndoManager.h>
#include <ui/controls/SharedColorPicker.h>

// Undo and redo

void DVDesignerAreaScrollView::observeUndoManager(UndoManager *undoManager)
{
    // Connecting the same manager twice would run each handler twice per undo, so a repeated call
    // changes nothing.
    if (m_observedUndoManager == undoManager)
        return;
    // The old manager is dropped before the null check, so passing null simply ends the
    // observation.
    stopObservingUndoManager();
    if (!undoManager)
        return;
    // Exactly the designer's own undo manager: undo in other open projects leaves this layout
    // alone.
    m_observedUndoManager = undoManager;
    m_undoConnections = {
        connect(undoManager, &UndoManager::willUndo, this,
                &DVDesignerAreaScrollView::willFinishUndoRedo),
        connect(undoManager, &UndoManager::willRedo, this,
                &DVDesignerAreaScrollView::willFinishUndoRedo),
        connect(undoManager, &UndoManager::didUndo, this,
                &DVDesignerAreaScrollView::didFinishUndoRedo),
        connect(undoManager, &UndoManager::didRedo, this,
                &DVDesignerAreaScrollView::didFinishUndoRedo),
    };
    m_checkpointObserver = NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(UndoManager::kCheckpointNotification), undoManager, this,
        [this](const Notification &) { undoManagerCheckpointNotification(); });
}

void DVDesignerAreaScrollView::stopObservingUndoManager()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_undoConnections))
        disconnect(connection);
    m_undoConnections.clear();
    // An id of 0 means that no checkpoint observer is registered, which lets this method run
    // repeatedly.
    if (m_checkpointObserver != 0) {
        NotificationCenter::defaultCenter().removeObserver(m_checkpointObserver);
        m_checkpointObserver = 0;
    }
    // Must be cleared too, or observing the same manager again would stop at the equality check in
    // observeUndoManager.
    m_observedUndoManager = nullptr;
}

void DVDesignerAreaScrollView::willFinishUndoRedo()
{
    // Runs on the will signals, so the step is applied to objects that no longer carry bleed.
    if (m_designerManager)
        m_designerManager->removeBleedFromAllObjects();
}

void DVDesignerAreaScrollView::didFinishUndoRedo()
{
    if (!m_designerManager || !m_designerManager->designerLayout())
        return;
    // Comes first because the selected frames and the selection's box below are read from the
    // updated layout.
    m_designerManager->updateTemplateLayoutAfterUndoOrRedo();
    const DVTemplateLayout &layout = *m_designerManager->designerLayout();
    const QList<DVObjectPtr> selected = layout.selectedFrames();
    // A lone selected text frame without text keeps its selection as it is.
    const DVTextFramePtr lonelyText =
        selected.size() == 1 ? DVTemplateLayout::asTextFrame(selected.first()) : nullptr;
    // False only for a single selected text frame with empty text. In that case the panel is
    // cleared as well, although the frame stays selected.
    const bool refreshed = !(lonelyText && lonelyText->text().isEmpty());
    if (refreshed)
        m_designerContentView->updateSelection();
    if (m_delegate) {
        m_delegate->designerAreaDidUpdateSelectionBoundingBox();
        m_delegate->designerAreaDidUpdateSelectionInImageBrowser();
    }
    const UndoManager *undo = m_designerManager->undoManager();
    // Saving stays possible while there is something to undo or the initial template has not been
    // saved yet. Undoing every step of a saved template turns the button off.
    setSaveButtonEnabled((undo && undo->canUndo()) || !m_designerManager->wasInitialTemplateSaved());
    if (!selected.isEmpty() && refreshed)
        updateControlPanelValuesWithFrame(layout.selectionBoundingBox());
    else
        Q_EMIT controlPanelSelectionChanged(QRectF(), false);
}

void DVDesignerAreaScrollView::undoManagerCheckpointNotification()
{
    if (!m_designerManager)
        return;
    const UndoManager *undo = m_designerManager->undoManager();
    // Stricter than after an undo: the frames must also differ from those recorded at the start,
    // so a checkpoint that leaves them all as they were turns the button off.
    setSaveButtonEnabled(((undo && undo->canUndo()) || !m_designerManager->wasInitialTemplateSaved())
                         && checkIfUserMadeChangesWithImageFrames());
}

void DVDesignerAreaScrollView::setSaveButtonEnabled(bool enabled)
{
    // The signal goes out only on a real change, so callers may set the state as often as they
    // like.
    if (m_saveButtonEnabled == enabled)
        return;
    m_saveButtonEnabled = enabled;
    Q_EMIT saveButtonEnableChanged(enabled);
}

bool DVDesignerAreaScrollView::checkIfUserMadeChangesWithImageFrames() const
{
    if (!m_designerManager || !m_designerManager->designerLayout())
        return false;
    const DVTemplateLayout &layout = *m_designerManager->designerLayout();
    const QHash<QString, DVStartedImageFrame> &started =
        m_designerManager->startedImageFramesDictionary();
    // Catches added or removed frames cheaply. Equal counts prove nothing yet: with A and B at the
    // start and A and C now, the loop finds the change when the lookup of B fails.
    if (layout.allFrameUUIDs().size() != started.size())
        return true;
    for (auto it = started.cbegin(); it != started.cend(); ++it) {
        const DVObjectPtr frame = layout.getFrameForUUID(it.key());
        // Only position, size and stacking index are compared; a change of text or colour alone
        // does not count.
        if (!frame || frame->frame() != it.value().frame || frame->index() != it.value().index)
            return true;
    }
    return false;
}

// The save steps

void DVDesignerAreaScrollView::performStepsToSaveTemplate()
{
    if (!m_designerManager || !m_designerManager->designerLayout())
        return;
    // From here on, undo activity during the save no longer reaches the handlers above.
    stopObservingUndoManager();
    const DVParameters &parameters = m_designerManager->parameters();
    const SpreadElementPtr spread = parameters.spreadElement;
    const DVTemplateLayoutPtr layout = m_designerManager->designerLayout();
    const UndoManager *undo = m_designerManager->undoManager();
    // Read once before the window is told anything, so every later step rests on the same answer.
    const bool canUndo = undo && undo->canUndo();
    DVDesignerAreaScrollViewDelegate *window = m_delegate;
    if (window)
        window->designerAreaDidStartTemplateSavingForSpreadElement(spread, canUndo);
    const bool isEmpty = layout->isEmpty();
    // A spread that began empty, or without an initial template, and is still empty gets removed
    // even when there is nothing to undo.
    if ((parameters.createdAsEmpty || parameters.hasNotInitialTemplate) && isEmpty) {
        if (window)
            window->designerAreaShouldRemoveSpreadElement(spread);
    } else if (canUndo || !parameters.initialTemplateSaved) {
        // Reached when there are steps to undo or the initial template is unsaved. If neither
        // holds, nothing is removed or saved and the window hears only the start and the finish.
        if (isEmpty) {
            if (window)
                window->designerAreaShouldRemoveSpreadElement(spread);
        } else {
            const TemplateLayoutPtr templateLayout =
                m_designerManager->createOriginalTemplateLayout(true);
            if (window) {
                // The window gets the image and frame UUIDs first, then the template to save, then
                // the objects' parameters and the template update.
                window->designerAreaShouldeUpdateSpreadWithImageUUIDs(layout->allImageFrameUUIDs(),
                                                                      layout->allFrameUUIDs());
                window->designerAreaShouldSaveTemplate(templateLayout, spread);
                window->designerAreaShouldUpdateParametersWithDesignerElements(layout->frames());
                window->designerAreaUpdateTemplate(templateLayout, spread);
            }
        }
    }
    // Sent on every path that sent the start, so the window can rely on the pair; without a layout
    // neither is sent.
    if (window)
        window->designerAreaDidFinishedTemplateSavingForSpreadElement(spread);
}

// Buttons

void DVDesignerAreaScrollView::backButtonWasPressed()
{
    SharedColorPicker &picker = SharedColorPicker::sharedColorPicker();
    // The colour picker is shared and would otherwise stay open after the designer is left.
    if (picker.isShown())
        picker.close();
    // The window starts leaving once the event that pressed the button has been handled.
    QPointer<DVDesignerAreaScrollView> guard(this);
    // The view may be gone by the time the block runs; QPointer then reads as null. The delegate
    // is also looked up at that moment, not when the button is pressed.
    Dispatch::main(this, [guard] {
        if (guard && guard->m_delegate)
            guard->m_delegate->backButtonWasPressed();
    });
}

bool DVDesignerAreaScrollView::saveTemplateWasPressed()
{
    // Without a delegate the answer is false, as nothing was saved.
    return m_delegate ? m_delegate->saveTemplateWasPressed() : false;
}
