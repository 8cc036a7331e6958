// The chrome's side of the main view: rulers that follow the spread and the pointer, the
// palette's tools, the control panel's moves and resizes, and the menu manager's commands and
// questions, carried out on the designer's tools and passed to the project window.
#include "DVDesignerAreaMainView.h"

#include "DVContextMenuManager.h"
#include "DVControlPanelView.h"
#include "DVCutomTextField.h"
#include "DVEditTextParametersView.h"
#include "DVInstrumentsView.h"
#include "DVRulerView.h"
#include "DVTextEditingSession.h"

#include <designer/canvas/DVCanvasGeometry.h>
#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVDesignerAreaScrollViewDelegate.h>
#include <designer/canvas/DVRootLayer.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/canvas/DVTextView.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVPasteboardManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/tools/DVFrameRatioManager.h>
#include <designer/tools/DVResizeParameters.h>
#include <designer/tools/DVSelectionTool.h>

#include <platform/KeyMapping.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <utility>

#include <cmath>

void DVDesignerAreaMainView::wireChrome()
{
    m_instrumentsView->setDelegate(this);
    m_leftRuler->setDelegate(this);
    m_topRuler->setDelegate(this);
    // The palette starts on the selection tool, as the canvas does when it is loaded.
    m_instrumentsView->selectInstrumentWithType(DVInstrumentsView::SelectionTool);
    connect(m_designerScrollView, &DVDesignerAreaScrollView::spreadDidMoveInView, this,
            &DVDesignerAreaMainView::updateRulers);
    connect(m_designerScrollView, &DVDesignerAreaScrollView::textFrameEditingRequested, this,
            &DVDesignerAreaMainView::beginTextEditingForFrame);
    m_designerScrollView->setInPlaceTextEditing(this);
    // Without tracking the viewport gets moves only while a button is down, and the ruler marks,
    // which eventFilter updates from these moves, would stand still as the pointer hovers.
    m_designerScrollView->viewport()->setMouseTracking(true);
    // The filter goes on both widgets because they receive different events: the viewport gets the
    // mouse and context menu events, the scroll view the key presses. eventFilter tells them apart
    // by the watched object.
    m_designerScrollView->viewport()->installEventFilter(this);
    m_designerScrollView->installEventFilter(this);
    // A ruler that moves or grows (the transitions animate them) spans the spread again.
    m_leftRuler->installEventFilter(this);
    m_topRuler->installEventFilter(this);
}

DVControlPanelView *DVDesignerAreaMainView::controlPanelView() const
{
    return m_controlPanel;
}

// Takes null, the same panel again or another one. A panel that is replaced loses its delegate, so
// its fields and buttons no longer act on this canvas.
void DVDesignerAreaMainView::setControlPanelView(DVControlPanelView *panel)
{
    if (m_controlPanel && m_controlPanel != panel)
        m_controlPanel->setDelegate(nullptr);
    m_controlPanel = panel;
    m_designerScrollView->setControlPanelView(panel);
    if (!panel)
        return;
    panel->setDelegate(this);
    // The fields stay hidden until the canvas next reports a selection or refreshControlPanel
    // finds one.
    panel->hideResizeTextFields();
    static const char *const kWired = "designerMainViewWired";
    // Qt cannot recognise a repeated connection to a lambda, so a property on the panel remembers
    // that it is wired. Setting the same panel twice, or coming back to it later, therefore does
    // not double the updates.
    if (!panel->property(kWired).toBool()) {
        panel->setProperty(kWired, true);
        connect(m_designerScrollView, &DVDesignerAreaScrollView::controlPanelSelectionChanged,
                panel, [panel](const QRectF &box, bool allowChangeParams) {
                    // QRectF counts a box as empty when its width or height is zero or less, so
                    // such a box hides the fields just as no selection does.
                    if (box.isEmpty())
                        panel->hideResizeTextFields();
                    else
                        panel->updateWithSelectionBox(box, allowChangeParams);
                });
        connect(m_designerScrollView, &DVDesignerAreaScrollView::saveButtonEnableChanged, panel,
                &DVControlPanelView::setIsSaveButtonEnable);
    }
    // Without a manager the panel keeps the limits and resolution it already has.
    if (m_designerManager) {
        const DVParameters &parameters = m_designerManager->parameters();
        panel->setSpreadCanvas(parameters.outputAlbumSize);
        panel->setOutputResolution(parameters.dpi);
    }
}

// Rulers

void DVDesignerAreaMainView::updateRulers()
{
    const DVContentView *content = m_designerScrollView->designerContentView();
    const DVSpreadContentView *spread = content ? content->spreadLayer() : nullptr;
    if (!spread || !m_designerManager)
        return;
    // The spread's top left corner goes from scene to viewport to global coordinates and then into
    // each ruler's own, because the rulers and the viewport are different widgets. With the corner
    // at (30, 20) in a viewport whose origin is at global (100, 200), the global point is (130,
    // 220); a ruler with its origin at global (80, 200) gets (50, 20).
    const QRectF frame = spread->sceneBoundingRect();
    const QPoint inViewport = m_designerScrollView->mapFromScene(frame.topLeft());
    const QPoint global = m_designerScrollView->viewport()->mapToGlobal(inViewport);
    const QSizeF noBleed = m_designerManager->scaledSpreadSizeForDVRullers();
    for (DVRulerView *ruler : {m_leftRuler, m_topRuler}) {
        if (ruler)
            ruler->updateRulersWithSpreadPosition(QPointF(ruler->mapFromGlobal(global)),
                                                  frame.size(), noBleed);
    }
}

// A press alone changes nothing; the canvas first hears of the ruler when the drag begins.
void DVDesignerAreaMainView::rulerViewHandledMouseDown(DVRulerView *) {}

void DVDesignerAreaMainView::rulerViewHandledMouseDragging(DVRulerView *ruler,
                                                           const QMouseEvent &event)
{
    // The other ruler's mark follows the pointer as it leaves the ruler for the canvas.
    for (DVRulerView *other : {m_leftRuler, m_topRuler}) {
        if (other && other != ruler)
            other->updateMouseTickWithGlobalPosition(event.globalPosition());
    }
    if (m_designerScrollView && ruler)
        m_designerScrollView->processRulerMouseDraggEvent(event.globalPosition(),
                                                          ruler->isHorizontal());
}

void DVDesignerAreaMainView::rulerViewHandledMouseUp(DVRulerView *ruler, const QMouseEvent &event)
{
    if (m_designerScrollView && ruler)
        m_designerScrollView->rulerViewHandledMouseUp(event.globalPosition(),
                                                      ruler->isHorizontal());
}

// Returning true stops the event before the watched widget sees it. That happens for a double
// click on a text, a context menu and a key that was carried out here. Presses, releases and moves
// are only observed and go on to the canvas, which still has to handle them.
bool DVDesignerAreaMainView::eventFilter(QObject *watched, QEvent *event)
{
    const bool onViewport = watched == m_designerScrollView->viewport();
    if ((watched == m_leftRuler || watched == m_topRuler)
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        updateRulers();
        return QWidget::eventFilter(watched, event);
    }
    // The type first: only a press or release is a mouse event whose button can be read.
    if (onViewport
        && (event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonRelease)
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // A press or drag the canvas takes (a corner square's too) ends in-place editing once
        // it is over, after the event: the square that passed it on goes with the editing.
        if (event->type() == QEvent::MouseButtonPress) {
            // A release ends the editing only if the editing was already on at its press. A double
            // click shows why: its second press arrives as MouseButtonDblClick, which starts the
            // editing but leaves this flag false, so the release that follows does not end what
            // has just begun.
            m_canvasPressWhileEditing = m_textEditing != nullptr;
        } else if (std::exchange(m_canvasPressWhileEditing, false) && m_textEditing) {
            // By the time the timer fires the session may have ended by itself; endTextEditing
            // looks at m_textEditing again and then does nothing. With this view as context, the
            // call is dropped if the view is destroyed first.
            QTimer::singleShot(0, this, [this] { endTextEditing(); });
        }
    }
    if (onViewport && event->type() == QEvent::MouseMove) {
        const auto *move = static_cast<QMouseEvent *>(event);
        for (DVRulerView *ruler : {m_leftRuler, m_topRuler}) {
            if (ruler)
                ruler->updateMouseTickWithGlobalPosition(move->globalPosition());
        }
    } else if (onViewport && event->type() == QEvent::MouseButtonDblClick) {
        const auto *click = static_cast<QMouseEvent *>(event);
        // The items come topmost first, and those that are no text view are passed over. The
        // uppermost text under the pointer is edited, even when another kind of item lies above
        // it.
        for (QGraphicsItem *item : m_designerScrollView->items(click->position().toPoint())) {
            if (auto *text = dynamic_cast<DVTextView *>(item)) {
                beginTextEditingForFrame(text->designerFrame());
                return true;
            }
        }
    } else if (onViewport && event->type() == QEvent::ContextMenu) {
        // The menu may come with the press, before the canvas sees the release that selects.
        const auto *menu = static_cast<QContextMenuEvent *>(event);
        // A menu asked for from the keyboard keeps the selection as it stands. One asked for with
        // the mouse selects under the pointer first, and this must come before the menu is shown,
        // which is built from the canvas selection.
        if (menu->reason() == QContextMenuEvent::Mouse)
            m_designerScrollView->designerContentView()->selectForSecondaryClick(
                m_designerScrollView->mapToScene(menu->pos()), menu->modifiers());
        showContextMenuAtGlobalPosition(menu->globalPos());
        return true;
    } else if (watched == m_designerScrollView && event->type() == QEvent::KeyPress) {
        const auto &key = *static_cast<QKeyEvent *>(event);
        // The control panel's arrow keys step the selection while the canvas has the keys.
        if (m_controlPanel && m_controlPanel->performKeyEquivalent(key))
            return true;
        if (performClipboardKey(key))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool DVDesignerAreaMainView::performClipboardKey(const QKeyEvent &event)
{
    // The Edit menu only shows these keys; the view with the keys carries them out, as the
    // menu's items would, once they are validated for the selection.
    const KeyMapping::KeyStroke stroke = KeyMapping::keyStrokeOf(event);
    // Command must be the only modifier: Command+Shift+C, for instance, is not taken here and goes
    // on to the canvas.
    if (!stroke.hasExactlyModifiers(KeyMapping::ModifierCommand))
        return false;
    const char *selector = stroke.keyCode == KeyMapping::KeyCodeX   ? "cut:"
                           : stroke.keyCode == KeyMapping::KeyCodeC ? "copy:"
                           : stroke.keyCode == KeyMapping::KeyCodeV ? "paste:"
                                                                    : nullptr;
    if (!selector || !m_contextMenuManager)
        return false;
    // A temporary action carrying the selector stands in for the menu item, so that a key passes
    // the same validation and runs the same command as the menu. It is needed only for the two
    // calls below.
    QAction item;
    item.setProperty(DVContextMenuManager::kSelectorProperty, QString::fromLatin1(selector));
    if (m_contextMenuManager->processValidateMenuItem(&item, canvasSelection()))
        m_contextMenuManager->performMenuAction(&item);
    // True even when validation refused the command: a Command+X with nothing to cut is used up
    // here and does not reach the canvas as an ordinary key.
    return true;
}

// Tool palette

void DVDesignerAreaMainView::instrumentsViewDidChangeInstrument(DVInstrumentsView *, quint64 tool)
{
    if (m_designerManager)
        m_designerManager->setCurrentInstrumentType(tool);
    // Choosing the text tool again leaves a running editing alone; any other tool ends it.
    if (tool != DVInstrumentsView::TextTool)
        endTextEditing();
    m_designerScrollView->designerContentView()->updateCursor();
}

// Text edited in place

void DVDesignerAreaMainView::beginTextEditingForFrame(const DVTextFramePtr &frame)
{
    if (!frame || !m_designerManager)
        return;
    // A second request for the frame being edited, such as another double click, keeps the running
    // session. Going on would end it and build a new one for the same text.
    if (m_textEditing && m_textEditing->textFrame() == frame && m_textEditing->isActive())
        return;
    // There is one session at a time, so editing in another frame ends before this one starts. Its
    // didEnd handler clears m_textEditing and the remembered panel place, which the new session is
    // then given.
    endTextEditing();
    // The frame being edited is the selection, as the text tool makes it: the corners of its
    // box lie under the corner squares, whose presses reach the box's handles.
    if (DVRootLayer *layer =
            m_designerScrollView->designerContentView()->getLayerWithIdentifier(frame->uuid()))
        m_designerScrollView->updateSelectionBoxForFrames({layer});
    auto *session =
        new DVTextEditingSession(m_designerScrollView, frame, &m_lastTextPanelRect, this);
    // A session that could not start is deleted at once. Nothing is connected to it yet and
    // m_textEditing does not point to it, so no other cleanup is needed.
    if (!session->isActive()) {
        delete session;
        return;
    }
    m_textEditing = session;
    // The control panel's fields move and size what is being edited: they keep the editing.
    session->setFocusKeepsEditing([this](const QWidget *widget) {
        // The control panel is asked about separately because it stands in the project window's
        // toolbar, outside this view, where isAncestorOf does not find it.
        return widget == this || isAncestorOf(widget)
            || (m_controlPanel && (widget == m_controlPanel || m_controlPanel->isAncestorOf(widget)));
    });
    // The panel's W and H follow the text as it is typed and styled.
    connect(session, &DVTextEditingSession::frameDidChange, this,
            &DVDesignerAreaMainView::refreshControlPanel);
    connect(session, &DVTextEditingSession::didEnd, this, [this, session] {
        // The signal comes from the session itself, so the session must outlive this handler.
        session->deleteLater();
        // Only the current session clears the shared state. Should an older one report its end
        // after a newer one has been stored, the newer one and its panel place stay untouched.
        if (m_textEditing == session) {
            m_textEditing = nullptr;
            m_lastTextPanelRect = QRect();
        }
        // The field took the keys with it: they go back to the canvas, unless the user gave
        // them to another view of this window meanwhile.
        const QWidget *focus = QApplication::focusWidget();
        // No focus widget, or one in another window, counts as the keys being free. A widget of
        // this window that already has the focus keeps it.
        if (!focus || focus->window() != window())
            m_designerScrollView->setFocus(Qt::OtherFocusReason);
        refreshControlPanel();
    });
    refreshControlPanel();
}

// Does nothing when no text is being edited. The pointer is not cleared here but in the didEnd
// handler set up by beginTextEditingForFrame, so that a session ending by itself leaves the same
// state behind.
void DVDesignerAreaMainView::endTextEditing()
{
    if (m_textEditing)
        m_textEditing->end();
}

DVTextFramePtr DVDesignerAreaMainView::textFrameEditedInPlace() const
{
    // A session can still be stored after it has stopped being active; that counts as no editing.
    return m_textEditing && m_textEditing->isActive() ? m_textEditing->textFrame() : nullptr;
}

void DVDesignerAreaMainView::removeTextFieldForClearMode()
{
    // The panel chooses its place afresh when editing comes back.
    m_lastTextPanelRect = QRect();
    if (m_textEditing)
        m_textEditing->endKeepingFrame();
}

void DVDesignerAreaMainView::instrumentsViewDidFinishMove(DVInstrumentsView *)
{
    storeCurrentInstrumentsPanelRect();
}

// Control panel

std::optional<QRectF> DVDesignerAreaMainView::controlPanelBoxForSelection() const
{
    if (!m_designerManager || !m_designerManager->designerLayout())
        return std::nullopt;
    const DVTemplateLayout &layout = *m_designerManager->designerLayout();
    // No value, rather than an empty box, tells refreshControlPanel to hide the fields.
    if (layout.selectedFrames().isEmpty())
        return std::nullopt;
    QRectF output =
        m_designerManager->scaleFrameFromTemplateToOutputCoordinates(layout.selectionBoundingBox());
    const DVParameters &parameters = m_designerManager->parameters();
    // In display mode 0 the bleed is taken off before the box is shown. In mode 1 the box goes out
    // with it, and controlPanelViewDidResizeFrame takes the bleed off the typed box on the way
    // back. The two conditions belong together: changing one alone would make a frame change size
    // when its own values are typed in again.
    if (parameters.displayMode == 0)
        output = DVCanvasGeometry::removeBleedSizeFromFrame(
            output, parameters.bleedZone, m_designerManager->outputLayoutBleedSize(), false);
    return output;
}

void DVDesignerAreaMainView::refreshControlPanel()
{
    if (!m_controlPanel)
        return;
    // The box is read from the layout each time and not taken from what was typed, because the
    // tools may have adjusted the typed values. The fields then show what the selection really
    // became.
    if (const std::optional<QRectF> box = controlPanelBoxForSelection())
        m_controlPanel->updateWithSelectionBox(
            *box, !m_designerScrollView->designerContentView()->isEditViewShowwing());
    else
        m_controlPanel->hideResizeTextFields();
}

DVTextFramePtr DVDesignerAreaMainView::suspendTextEditing()
{
    // Read before the session ends, since afterwards textFrameEditedInPlace returns null. The
    // result is meant for resumeTextEditing once the frame has been changed, and null means that
    // nothing was being edited.
    const DVTextFramePtr frame = textFrameEditedInPlace();
    // The text typed so far is its own step; an empty new frame stays for the editing to come
    // back to.
    if (frame && m_textEditing)
        m_textEditing->endKeepingFrame();
    return frame;
}

void DVDesignerAreaMainView::resumeTextEditing(const DVTextFramePtr &frame)
{
    const DVTemplateLayoutPtr layout =
        m_designerManager ? m_designerManager->designerLayout() : nullptr;
    // A null frame, from a suspend that found no editing, does nothing here. A frame that has left
    // the layout in the meantime is not opened again.
    if (frame && layout && layout->frames().contains(frame))
        beginTextEditingForFrame(frame);
}

void DVDesignerAreaMainView::controlPanelViewDidMoveFrame(DVControlPanelView *,
                                                          const QPointF &point)
{
    DVSelectionTool *tool =
        m_designerManager ? DVSelectionTool::fromManager(*m_designerManager) : nullptr;
    const DVTemplateLayoutPtr layout =
        m_designerManager ? m_designerManager->designerLayout() : nullptr;
    if (!tool || !layout || layout->selectedFrames().isEmpty())
        return;
    // The panel shows the box without the bleed; a frame grown into it would move by its
    // visible origin and come out taller by the bleed each time.
    m_designerManager->removeBleedForSelectedObjects();
    // A text being typed would go back to where its typing began with the next key.
    const DVTextFramePtr edited = suspendTextEditing();
    // Read only after the bleed is removed and the editing suspended, as both can change the
    // frames. An earlier box would not match the frames the tool is about to move.
    const QRectF box = layout->selectionBoundingBox();
    // Only the point is converted. The size comes from the box, already in template coordinates,
    // so a move cannot change it through conversion. With a box at (10, 10) of 40 x 30 and a point
    // that converts to (25, 10), the wanted frame is (25, 10) of 40 x 30, a shift of 15 to the
    // right before any adjustment.
    const QPointF origin = m_designerManager->scalePointFromOutputToTemplateCoordinates(point);
    const QRectF moved =
        m_designerManager->adjustTemplateSelectionFrame(QRectF(origin, box.size()), box);
    tool->moveFrames(layout->selectedFrames(), box, moved, true, false);
    m_designerScrollView->updateAfterControlPanelNotify();
    // Editing resumes before the refresh, because the refresh makes the fields editable or not by
    // whether the text panel is showing.
    resumeTextEditing(edited);
    refreshControlPanel();
}

void DVDesignerAreaMainView::controlPanelViewDidResizeFrame(DVControlPanelView *,
                                                            const QRectF &frame)
{
    DVSelectionTool *tool =
        m_designerManager ? DVSelectionTool::fromManager(*m_designerManager) : nullptr;
    const DVTemplateLayoutPtr layout =
        m_designerManager ? m_designerManager->designerLayout() : nullptr;
    if (!tool || !layout || layout->selectedFrames().isEmpty())
        return;
    // As for a move, the bleed comes off the frames before their box is read, so that the box and
    // the typed rectangle are measured alike.
    m_designerManager->removeBleedForSelectedObjects();
    QRectF typed = frame;
    // With the bleed shown the panel's box holds it; the frames' own boxes do not.
    const DVParameters &parameters = m_designerManager->parameters();
    if (parameters.displayMode == 1)
        typed = DVCanvasGeometry::removeBleedSizeFromFrame(
            typed, parameters.bleedZone, m_designerManager->outputLayoutBleedSize(), true);
    const DVTextFramePtr edited = suspendTextEditing();
    const QRectF box = layout->selectionBoundingBox();
    // Unlike a move, the whole rectangle is converted, since width and height may be what was
    // typed. The present box goes along as the reference for the adjustment.
    const QRectF target = m_designerManager->adjustTemplateSelectionFrame(
        m_designerManager->scaleFrameFromOutputToTemplateCoordinates(typed), box);
    tool->resizeFrames(layout->selectedFrames(), box, target, DVResizeModeBottomRight, false, false,
                       true, false);
    m_designerScrollView->updateAfterControlPanelNotify();
    resumeTextEditing(edited);
    refreshControlPanel();
}

void DVDesignerAreaMainView::showHideImageBrowser()
{
    if (m_parentWindow)
        m_parentWindow->showHideImageBrowser();
}

void DVDesignerAreaMainView::showHideContextView()
{
    if (m_parentWindow)
        m_parentWindow->showHideContextView();
}

bool DVDesignerAreaMainView::isImageBrowserHidden() const
{
    // With no project window the answer is false, so the browser counts as shown;
    // isContextViewHidden answers in the same way.
    return m_parentWindow && m_parentWindow->isImageBrowserHidden();
}

bool DVDesignerAreaMainView::isContextViewHidden() const
{
    return m_parentWindow && m_parentWindow->isContextViewHidden();
}

void DVDesignerAreaMainView::backButtonWasPressed()
{
    // Ends first, so that the typed text is handed over while the canvas is still open.
    endTextEditing();
    m_designerScrollView->backButtonWasPressed();
}

bool DVDesignerAreaMainView::saveTemplateWasPressed()
{
    return m_designerScrollView->saveTemplateWasPressed();
}

// Menus

QList<DVObjectPtr> DVDesignerAreaMainView::canvasSelection() const
{
    // Collected from the canvas's selected layers, whereas layoutSelectedFrames asks the layout.
    // Layers without an object are left out, so the list can be shorter than the layer selection
    // and never holds null.
    QList<DVObjectPtr> objects;
    for (DVRootLayer *layer : m_designerScrollView->designerContentView()->selectedLayers()) {
        if (DVObjectPtr object = layer->designerObject())
            objects.append(object);
    }
    return objects;
}

void DVDesignerAreaMainView::showContextMenuAtGlobalPosition(const QPoint &globalPosition)
{
    if (!m_designerManager)
        return;
    const QList<DVObjectPtr> selection = canvasSelection();
    // The zoom tool gets its menu whatever is selected, even nothing. With any other tool the menu
    // opens only for a selection the menu manager accepts.
    if (m_designerManager->currentInstrumentType() != DVInstrumentsView::ZoomTool
        && !DVContextMenuManager::isContextMenuSelection(selection))
        return;
    m_contextMenuManager->showContextMenuForSelectedElements(
        selection, m_designerScrollView->viewport(), globalPosition);
}

DVPasteboardManager *DVDesignerAreaMainView::pasteboard() const
{
    // Null without a manager, which turns cut, copy, copying of filenames and paste below into
    // no-ops.
    return m_designerManager ? m_designerManager->pasteboardManager() : nullptr;
}

void DVDesignerAreaMainView::processCutSelection()
{
    if (DVPasteboardManager *manager = pasteboard())
        manager->processCutSelection();
}

void DVDesignerAreaMainView::processCopySelection()
{
    if (DVPasteboardManager *manager = pasteboard())
        manager->processCopySelection();
}

void DVDesignerAreaMainView::processCopyFilenamesSelection()
{
    if (DVPasteboardManager *manager = pasteboard())
        manager->processCopyFilenamesSelection();
}

void DVDesignerAreaMainView::processPaste()
{
    if (DVPasteboardManager *manager = pasteboard())
        manager->processPaste();
}

void DVDesignerAreaMainView::removeSelectedFrames()
{
    if (DVSelectionToolInterface *tool =
            m_designerManager ? m_designerManager->selectionTool() : nullptr)
        tool->removeSelectedFrames();
    // Runs even when there was no tool to remove anything. Once nothing is selected it hides the
    // fields, which would otherwise go on showing the removed frames' box.
    refreshControlPanel();
}

void DVDesignerAreaMainView::flipImagesForFrames(const QList<DVObjectPtr> &frames, qint32 flipType)
{
    if (DVSelectionTool *tool =
            m_designerManager ? DVSelectionTool::fromManager(*m_designerManager) : nullptr)
        tool->flipImagesForFrames(frames, flipType);
}

void DVDesignerAreaMainView::arrangeSelectionWithType(qint32 arrangeType)
{
    if (DVSelectionTool *tool =
            m_designerManager ? DVSelectionTool::fromManager(*m_designerManager) : nullptr)
        tool->arrangeSelectionWithType(arrangeType);
}

void DVDesignerAreaMainView::convertFramesToNewRatio(const QList<DVObjectPtr> &frames,
                                                     qint32 ratioIndex)
{
    DVFrameRatioManager *ratios =
        m_designerManager ? DVFrameRatioManager::fromManager(*m_designerManager) : nullptr;
    if (!ratios)
        return;
    // Only image frames have their ratio converted. Texts and other objects in a mixed selection
    // are dropped here and keep their size.
    QList<DVFramePtr> imageFrames;
    for (const DVObjectPtr &object : frames) {
        if (DVFramePtr frame = DVTemplateLayout::asImageFrame(object))
            imageFrames.append(frame);
    }
    ratios->convertFrame(imageFrames, ratioIndex);
    // The conversion can change the size of the selection, so W and H are read again.
    refreshControlPanel();
}

void DVDesignerAreaMainView::designerDidSelectContextMenuItem(DVContextMenuItemType item,
                                                              const QStringList &imageUUIDs)
{
    // The window receives the item as a plain number, so renumbering the enum would change which
    // command it carries out.
    if (m_parentWindow)
        m_parentWindow->selectContextMenuItem(qint32(item), imageUUIDs);
}

void DVDesignerAreaMainView::contextMenuDidShow()
{
    if (m_designerScrollView)
        m_designerScrollView->contextMenuDidShow();
}

void DVDesignerAreaMainView::zoomToFit()
{
    m_designerScrollView->fitModePressed();
}

void DVDesignerAreaMainView::zoomToRealSize()
{
    m_designerScrollView->scaleContentToRealSize();
}

void DVDesignerAreaMainView::zoomIn()
{
    // The flag gives the direction: false steps in, as here, and true steps out, as in zoomOut.
    m_designerScrollView->designerContentView()->zoomOneStep(false);
}

void DVDesignerAreaMainView::zoomOut()
{
    m_designerScrollView->designerContentView()->zoomOneStep(true);
}

quint64 DVDesignerAreaMainView::currentInstrumentType() const
{
    return m_designerManager ? m_designerManager->currentInstrumentType() : 0;
}

QList<DVObjectPtr> DVDesignerAreaMainView::layoutSelectedFrames() const
{
    const DVTemplateLayoutPtr layout =
        m_designerManager ? m_designerManager->designerLayout() : nullptr;
    // No layout gives an empty list, which callers cannot tell from a layout with nothing
    // selected.
    return layout ? layout->selectedFrames() : QList<DVObjectPtr>();
}

qsizetype DVDesignerAreaMainView::layoutFramesCount() const
{
    const DVTemplateLayoutPtr layout =
        m_designerManager ? m_designerManager->designerLayout() : nullptr;
    return layout ? layout->frames().size() : 0;
}

qint32 DVDesignerAreaMainView::allowedArrangeOptionsForSelection() const
{
    const DVSelectionTool *tool =
        m_designerManager ? DVSelectionTool::fromManager(*m_designerManager) : nullptr;
    // Without a tool no arrange option is allowed, which is what 0 says.
    return tool ? qint32(tool->allowedArrangeOptionsForSelection()) : 0;
}

qint32 DVDesignerAreaMainView::ratioForFrameSize(const QSizeF &size) const
{
    const DVFrameRatioManager *ratios =
        m_designerManager ? DVFrameRatioManager::fromManager(*m_designerManager) : nullptr;
    // Without a ratio manager the answer is -1 and not the 0 that the other numeric getters here
    // fall back on.
    return ratios ? ratios->ratioForFrameSize(size) : -1;
}

QString DVDesignerAreaMainView::pathToOriginalImageWithUUID(const QString &imageUUID) const
{
    return m_parentWindow ? m_parentWindow->designerAreaPathToOriginalImageWithUUID(imageUUID)
                          : QString();
}
