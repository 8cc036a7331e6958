/*
 * Takes the window into the designer and out again, and records a visit that changed something as
 * one undo step of the document. Entering pushes the image and album states, builds the designer
 * area, starts a fresh undo history and animates the views; leaving writes the design back,
 * animates the other way and destroys the area. The save steps run between the DidStart and
 * DidFinished template-saving methods, which hand the popped states to registerDesignerVisitUndo
 * through the m_visit members. Flags on m_window mark designer mode and both transitions, and
 * several methods refuse to act while one is running. Saves made with the designer open go through
 * writeDesignerChangesBack and leave no undo step.
 */
#include "ProjectDesignerBridge.h"
#include "FVProjectWindow.h"

#include "DesignerAreaInterface.h"
#include "ScrollSyncHandler.h"
#include "ToolbarView.h"
#include "browser/ImageBrowserViewInterface.h"
#include "inspector/RightPanelSuperviewInterface.h"
#include "spreads/SpreadsViewInterface.h"
#include "timeline/TimelineViewInterface.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/SpreadElementDelegate.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVParameters.h>
#include <designer/model/DVTemplateLayout.h>
#include <document/FVProjectDocument.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImagesManager.h>
#include <platform/FVError.h>
#include <platform/Log.h>
#include <platform/UndoManager.h>
#include <templates/TemplateLayout.h>
#include <ui/controls/ToggleButton.h>

#include <QPropertyAnimation>

#include <cmath>
#include <memory>

// An empty factory is accepted; the designer then never opens, because
// designerViewAppearingAnimation returns at once.
ProjectDesignerBridge::ProjectDesignerBridge(FVProjectWindow &window, DesignerAreaFactory factory)
    : m_window(window)
    , m_designerAreaFactory(std::move(factory))
{
}

ProjectDesignerBridge::~ProjectDesignerBridge() = default;

void ProjectDesignerBridge::releaseDesigner()
{
    // A transition cut short by the window's end finishes nothing: its animation would report
    // its stop as the window's children go, after this object.
    if (m_designerMoveAnimation) {
        // Disconnecting has to come before stop(), which emits stateChanged at once: the handler
        // set up in addDesignerMoveAnimation would otherwise run the finish callback of the
        // transition.
        m_designerMoveAnimation->disconnect(&m_window);
        m_designerMoveAnimation->stop();
    }
    // The area goes before the undo manager its objects may still have actions in, the same order
    // as in designerLeaveDidFinish.
    m_window.m_designerArea.reset();
    m_designerUndoManager.reset();
    m_dvFrameViewDelegate = nullptr;
}

// Entering

void ProjectDesignerBridge::designerViewAppearingAnimation(qint64 spreadIndex)
{
    // The refusals up to pushState come before the first change, so a plain return is enough for
    // them. After that point a failure has to go through abandon.
    if (m_window.m_templatePicker->isTemplatePickerViewVisible() || m_window.m_isDesignerViewMode
        || !m_designerAreaFactory)
        return;
    AlbumManager *album = m_window.m_document ? m_window.m_document->albumManager() : nullptr;
    ImagesManager *images = m_window.m_document ? m_window.m_document->imagesManager() : nullptr;
    if (!album || !images)
        return;
    // An index of -1 stands for the ghost spread, which is not in the album. With 5 spreads, -1
    // and 0 to 4 are accepted, while 5 and -2 are refused.
    if (spreadIndex != -1
        && (spreadIndex < 0
            || spreadIndex >= album->spreadsForCurrentPublishingDestination().size()))
        return;

    // 2.-7. The states the visit returns to, the modes, the pane the designer leaves room for.
    images->pushState();
    // Both pushes need a matching pop: abandon does it when the entry fails,
    // designerAreaDidStartTemplateSavingForSpreadElement when the design is written back on
    // leaving.
    album->pushState();
    m_window.m_isDesignerViewMode = true;
    // The size stays fixed until designerEntryDidFinish, because the animation frames computed
    // below hold for this window size only.
    setWindowResizable(false);
    m_window.m_rightPanelSuperview->updateProofingNavigationWithState(false);
    const bool browserShown = !isImageBrowserHidden();
    QWidget *pane = m_window.m_imageBrowserView->panelWidget();
    const int browserHeight = browserShown ? pane->height() : 0;
    // The minimum is the cell height, capped by the constant, but never less than the browser's
    // present height. With cells 100 high and a larger cap, a hidden browser gives 100 and one 240
    // high gives 240.
    m_window.m_minBrowserHeight =
        std::min(m_window.m_imageBrowserView->getImageCellHeight(), kDesignerMinBrowserHeight);
    if (browserHeight > m_window.m_minBrowserHeight)
        m_window.m_minBrowserHeight = browserHeight;
    const QRect browserFrame = m_window.m_splitViews->paneFrame(pane);
    // Kept for leaving, where its height decides how much room the designer's end frame leaves at
    // the bottom.
    m_previousImageBrowserFrame = browserFrame;
    m_window.m_lastActiveSpreadIndex = spreadIndex;
    // A hidden browser is moved down by its full height: a frame with its top at 600 and 200 high
    // goes to 800. A visible one whose frame is as high as the pane stays where it is.
    const QRect paneTarget =
        browserFrame.translated(0, std::abs(browserFrame.height() - browserHeight));

    // 8. The designer's views.
    m_window.m_designerArea = m_designerAreaFactory(m_window);
    // Tells abandon to rebuild the spreads. popState hands back the stored album data, and
    // createSpreadElementsFromTimelineElements puts it into effect.
    bool emptiedAlbumSpread = false;
    // Takes back what the entry has done so far: the area goes first, then the album and image
    // states, the mode, the fixed size and the navigation. It captures a local by reference, so it
    // must not be kept beyond this method.
    const auto abandon = [this, album, images, &emptiedAlbumSpread] {
        m_window.m_designerArea.reset();
        const std::optional<QByteArray> before = album->popState();
        if (emptiedAlbumSpread && before)
            album->createSpreadElementsFromTimelineElements(*before, false);
        images->popState();
        m_window.m_isDesignerViewMode = false;
        setWindowResizable(true);
        m_window.m_rightPanelSuperview->updateProofingNavigationWithState(true);
    };
    if (!m_window.m_designerArea || !m_window.m_designerArea->mainView()) {
        abandon();
        return;
    }
    m_window.m_designerArea->setSelectedContextViewButton(!isContextViewHidden());
    m_window.m_designerArea->setSelectedImageBrowserButton(!isImageBrowserHidden());

    // 9. The main area less the browser's height, from where the spreads and the timeline are.
    const QRect endFrame(0, 0, m_window.m_mainArea->width(),
                         std::max(0, m_window.m_mainArea->height() - browserHeight));
    const QWidget *upperPane = m_window.m_splitSpreadsTimeline;
    // The upper pane's own position is relative to its parent, so mapTo translates it into the
    // main area, where the designer's view is placed.
    const QRect startFrame(0, upperPane->mapTo(m_window.m_mainArea, QPoint(0, 0)).y(),
                           m_window.m_mainArea->width(), upperPane->height());
    QWidget *mainView = m_window.m_designerArea->mainView();
    mainView->setParent(m_window.m_mainArea);
    mainView->setGeometry(startFrame);
    mainView->show();
    mainView->raise();
    if (QWidget *controlPanel = m_window.m_designerArea->controlPanelView()) {
        controlPanel->setParent(m_window.m_toolbarView);
        controlPanel->setGeometry(m_window.m_toolbarView->rect());
        controlPanel->show();
        controlPanel->raise();
    }

    // 11.-14. The spread, its frame in the canvas, and the designer's inputs.
    QWidget *canvas = m_window.m_designerArea->designerScrollView();
    const QRectF spreadFrame =
        m_window.m_spreadsView->getActiveCellFrameWithIndex(spreadIndex, canvas);
    FVError error;
    std::unique_ptr<DVParameters> parameters = DVParameters::createForSpreadAtIndex(
        *m_window.m_document, spreadIndex, m_window.m_document->documentName(), &error);
    if (!parameters) {
        FV_LOG(QStringLiteral("The designer does not open: %1").arg(error.message));
        abandon();
        return;
    }
    emptiedAlbumSpread = spreadIndex != -1 && parameters->hasNotInitialTemplate;
    // An album spread with hasNotInitialTemplate set matches neither branch and leaves the flag as
    // it was.
    if (spreadIndex == -1)
        m_isGhostSpreadOpenInDV = true;
    else if (!parameters->hasNotInitialTemplate)
        m_isGhostSpreadOpenInDV = false;
    // The spread and its layout are read here because parameters is moved into the designer a few
    // lines below and is empty from then on.
    const TemplateLayoutPtr original =
        parameters->spreadElement ? parameters->spreadElement->originalLayout() : nullptr;
    if (original && original->isCustomTemplate())
        m_window.m_designerArea->setIsSaveButtonEnable(!parameters->initialTemplateSaved);
    if (!m_window.m_designerArea->initalizeDesignerViewWithParams(std::move(parameters), &error)
        || !m_window.m_designerArea->designerManager()) {
        FV_LOG(QStringLiteral("The designer does not open: %1").arg(error.message));
        abandon();
        return;
    }

    // 15. A fresh undo history for the visit, shared by the document and the designer.
    m_window.m_document->retainUndoManager();
    m_window.m_designerArea->designerManager()->setUndoManager(m_window.m_document->undoManager());

    // 16.-20.
    m_window.m_designerArea->beginTransition(
        spreadFrame, startFrame, endFrame,
        m_window.m_spreadsView->getCachedViewImageFroActiveSpreadWithIndex(spreadIndex), true);
    m_window.makeFirstResponder(canvas);
    // Until designerEntryDidFinish clears it, this flag blocks leaving and keeps
    // placeDesignerOverUpperPane from moving the view in the middle of the transition.
    m_window.m_isEntryTransitionInDesigner = true;
    m_window.m_spreadsView->setDisableUpdate(true);
    m_window.m_timelineView->setDisableUpdates(true);
    // Read before mouseButtonSelected changes the tool; leaving uses the value to select the
    // earlier tool again.
    m_isHandToolWasActivateBeforeOpenDV = m_window.m_isHandToolActive;
    m_window.mouseButtonSelected();
    if (QWidget *controlPanel = m_window.m_designerArea->controlPanelView())
        fadeOutAnimation(controlPanel, 1.0, 0.0, m_window.m_toolbarView->rect());
    // The pane's move also times the whole entry: its end calls designerEntryDidFinish, even when
    // start and target are the same rectangle.
    addDesignerMoveAnimation(
        pane, browserFrame, paneTarget, kDesignerTransitionMilliseconds, {},
        [this, browserShown, paneTarget] { designerEntryDidFinish(browserShown, paneTarget); });
}

void ProjectDesignerBridge::designerEntryDidFinish(bool browserWasShown, const QRect &paneTarget)
{
    if (!m_window.m_designerArea)
        return;
    placeDesignerOverUpperPane();
    // Updates are let through just for postProcessTransition and held again while the splitter
    // moves, until both views are released below.
    m_window.m_spreadsView->setDisableUpdate(false);
    m_window.m_designerArea->postProcessTransition();
    m_window.m_spreadsView->setDisableUpdate(true);
    // The divider belongs directly above the pane: a pane top of 700 and a handle 5 wide give 695.
    // A hidden browser has no divider to place.
    if (browserWasShown)
        m_window.m_splitWithImageBrowser->setPosition(
            paneTarget.top() - m_window.m_splitWithImageBrowser->handleWidth(), 0);
    m_window.m_spreadsView->setDisableUpdate(false);
    m_window.m_timelineView->setDisableUpdates(false);
    m_window.m_isEntryTransitionInDesigner = false;
    m_window.m_spreadsView->recalculateSpliterResizerPosition();
    updateFrameMenu(true);
    setWindowResizable(true);
    m_window.m_mouseButton->hide();
    m_window.m_handButton->hide();
    designerAreaViewDeselectAllImages();
    m_window.m_rightPanelSuperview->updateSubviews();
    m_window.update();
    // The hint appears once in the life of this object, not once per visit.
    if (!m_wasDVHintShown) {
        m_window.imageImport().showHintWithType(AlbumManager::HintDesigner);
        m_wasDVHintShown = true;
    }
    if (m_window.m_designerArea)
        m_window.m_designerArea->setIsAllowDetectScrollersNotifications(true);
}

void ProjectDesignerBridge::placeDesignerOverUpperPane()
{
    // While a transition runs, the animation decides the view's geometry, so nothing is placed
    // then.
    if (!m_window.m_designerArea || !m_window.m_designerArea->mainView()
        || m_window.m_isEntryTransitionInDesigner || m_window.m_isBackTransitionInDesigner)
        return;
    const QWidget *upperPane = m_window.m_splitSpreadsTimeline;
    m_window.m_designerArea->mainView()->setGeometry(
        QRect(upperPane->mapTo(m_window.m_mainArea, QPoint(0, 0)), upperPane->size()));
    m_window.m_designerArea->mainView()->raise();
}

// Leaving

bool ProjectDesignerBridge::allowClosingWindowWithDesignerView()
{
    return !m_window.m_designerArea || m_window.m_designerArea->isBackTransitionAllowed();
}

void ProjectDesignerBridge::designerViewDisappearingAnimationWithComplitionBlock(
    const std::function<void()> &completion)
{
    // A second request during either transition is ignored. Completion is called from
    // designerLeaveDidFinish, after the animation, and not from this method itself.
    if (!m_window.m_isDesignerViewMode || !m_window.m_designerArea
        || m_window.m_isBackTransitionInDesigner || m_window.m_isEntryTransitionInDesigner)
        return;
    if (!m_window.m_designerArea->isBackTransitionAllowed())
        return;
    DVManager *manager = m_window.m_designerArea->designerManager();
    const SpreadElementPtr spread = designedSpread();
    if (!manager || !spread)
        return;

    // 2.-7.
    setWindowResizable(false);
    m_window.m_mouseButton->show();
    m_window.m_handButton->show();
    m_window.m_designerArea->setBackButtonEnabled(false);
    m_window.m_minBrowserHeight = kDesignerMinBrowserHeight;
    QWidget *pane = m_window.m_imageBrowserView->panelWidget();
    const QRect browserFrame = m_window.m_splitViews->paneFrame(pane);
    QWidget *mainView = m_window.m_designerArea->mainView();
    mainView->setGeometry(QRect(0, 0, mainView->width(), mainView->height()));
    // The end frame is measured with the browser's height from before the visit: a splitter 900
    // high and a browser frame of 200 leave 700.
    const QRect designerEndFrame(0, 0, mainView->width(),
                                 std::max(0, m_window.m_splitWithImageBrowser->height()
                                                 - m_previousImageBrowserFrame.height()));
    m_window.m_scrollSyncHandler->scrollSpreadsViewToSpreadIndex(spread->index(), false);
    // Set before the save steps, so that a leave request raised while they run stops at the checks
    // above.
    m_window.m_isBackTransitionInDesigner = true;

    // 8.-12. The design goes back into the album before anything moves.
    m_window.m_designerArea->performStepsToSaveTemplate();
    m_window.m_designerArea->storeCurrentInstrumentsPanelRect();
    if (QWidget *controlPanel = m_window.m_designerArea->controlPanelView())
        fadeOutAnimation(controlPanel, 0.0, 1.0, QRect());
    // The selection is copied out now because the layout goes away with the area;
    // designerLeaveDidFinish selects the same images in the spreads view.
    const DVTemplateLayoutPtr layout = manager->designerLayout();
    const QList<DVObjectPtr> selectedFrames =
        layout ? layout->selectedFrames() : QList<DVObjectPtr>();
    if (m_isHandToolWasActivateBeforeOpenDV)
        m_window.handButtonSelected();
    else
        m_window.mouseButtonSelected();

    // 13.
    addDesignerMoveAnimation(
        pane, pane->geometry(), browserFrame, kDesignerLeaveMilliseconds,
        [this, spread, browserFrame, designerEndFrame] {
            designerLeaveDidStart(spread, browserFrame, designerEndFrame);
        },
        [this, spread, selectedFrames, completion] {
            designerLeaveDidFinish(spread, selectedFrames, completion);
        });
}

void ProjectDesignerBridge::designerLeaveDidStart(const SpreadElementPtr &spread,
                                                  const QRect &browserFrame,
                                                  const QRect &designerEndFrame)
{
    m_window.setWindowTitle(m_window.m_document ? m_window.m_document->documentName() : QString());
    m_window.m_scrollSyncHandler->scrollSpreadsViewToSpreadIndex(spread->index(), false);
    QWidget *canvas =
        m_window.m_designerArea ? m_window.m_designerArea->designerScrollView() : nullptr;
    // Measured after the scroll, so the design shrinks back to where the cell stands now.
    const QRectF cellFrame =
        m_window.m_spreadsView->getActiveCellFrameWithIndex(spread->index(), canvas);
    m_window.m_spreadsView->deselectAllSpreads();
    m_window.m_timelineView->deselectAllCells();
    if (m_window.m_designerArea)
        m_window.m_designerArea->beginBackTransition(cellFrame, browserFrame, designerEndFrame,
                                                     true);
}

void ProjectDesignerBridge::designerLeaveDidFinish(const SpreadElementPtr &spread,
                                                   const QList<DVObjectPtr> &selectedFrames,
                                                   const std::function<void()> &completion)
{
    // Cleared first, so that the calls below already find the window outside designer mode.
    m_window.m_isBackTransitionInDesigner = false;
    m_window.m_isDesignerViewMode = false;
    m_window.m_scrollSyncHandler->scrollSpreadsViewToSpreadIndex(spread->index(), false);
    // The designer goes before its undo history: its objects drop their actions from it.
    m_window.m_designerArea.reset();
    m_designerUndoManager.reset();
    m_window.m_isFirstResponderDesignerView = false;
    updateFrameMenu(false);
    m_window.m_spreadsView->deselectAllSpreads();
    m_window.m_timelineView->deselectAllCells();
    // Image frames alone are selected again, after the older selection has been cleared. The list
    // holds its own pointers and so outlives the designer area.
    for (const DVObjectPtr &object : selectedFrames) {
        if (DVTemplateLayout::asImageFrame(object))
            m_window.m_spreadsView->selectImageRelatedToTimelineUUID(object->uuid());
    }
    m_window.m_timelineView->recalculateSpliterResizerPosition();
    m_window.m_spreadsView->recalculateSpliterResizerPosition();
    m_window.m_timelineView->sendNotificationAboutSelectionUpdate();
    m_window.makeFirstResponder(m_window.m_spreadsView->collectionView());
    m_window.update();
    m_window.m_rightPanelSuperview->updateProofingNavigationWithState(true);
    setWindowResizable(true);
    m_window.m_contentView->setCursor(m_window.m_isHandToolActive ? Qt::OpenHandCursor
                                                                  : Qt::ArrowCursor);
    // Called last, when the window can be resized again and its views and tools are back in place.
    if (completion)
        completion();
}

// Clears the visit's undo history and then leaves by the ordinary path, performStepsToSaveTemplate
// included. With no designer open, completion runs at once.
void ProjectDesignerBridge::closeDesignerViewWithoutSavingChangesWithCompletionBlock(
    const std::function<void()> &completion)
{
    if (!m_window.m_isDesignerViewMode || !m_window.m_designerArea) {
        if (completion)
            completion();
        return;
    }
    if (UndoManager *undo = designerViewUndoManager())
        undo->removeAllActions();
    designerViewDisappearingAnimationWithComplitionBlock(completion);
}

// The bracket of the save steps

void ProjectDesignerBridge::designerAreaDidStartTemplateSavingForSpreadElement(
    const SpreadElementPtr &spreadElement, bool isEdited)
{
    if (!m_window.m_document || !spreadElement)
        return;
    spreadElement->setIsTemplatePickingDisabled(true);
    // The visit's history stays with the designer until its views go; the document takes its
    // own back (only while it holds the visit's: otherwise there is none set aside).
    UndoManager *visitUndo = designerViewUndoManager();
    if (visitUndo && visitUndo == m_window.m_document->undoManager()) {
        // The visit's manager is taken out before the old one returns, so it survives the swap;
        // the designer's objects go on using it until designerLeaveDidFinish releases both.
        m_designerUndoManager = m_window.m_document->takeUndoManager();
        m_window.m_document->restoreOldUndoManager();
    }
    AlbumManager *album = m_window.m_document->albumManager();
    ImagesManager *images = m_window.m_document->imagesManager();
    // These are the states pushed on entry, and undoing the visit brings them back.
    m_visitImagesState = images ? images->popState() : std::nullopt;
    m_visitAlbumState = album ? album->popState() : std::nullopt;
    m_visitEdited = isEdited;
    m_visitRemovedAlbumSpread = false;
    const std::optional<ImageState> current =
        images ? std::optional<ImageState>(images->currentState()) : std::nullopt;
    // A design without edits still gets a step if the image state differs, for example after a
    // file was dropped on the canvas.
    m_visitRecorded = isEdited || m_visitImagesState != current;
    m_visitSavedImages.reset();
    // Stays empty when the document has unsaved changes already, which makes
    // visitLeavesTheSavedProject answer false.
    if (images && !m_window.m_document->isDocumentEdited())
        m_visitSavedImages = images->currentState();
    // The write-back asks the album for undo steps of its own; the visit is the one step,
    // registered once the write-back is done.
    m_window.m_document->undoManager()->disableUndoRegistration();
}

void ProjectDesignerBridge::registerDesignerVisitUndo(bool matchesSavedFile)
{
    UndoManager *undo = m_window.m_document ? m_window.m_document->undoManager() : nullptr;
    if (!undo)
        return;
    // The step needs copies, because the caller clears the m_visit members right after registering
    // it.
    const bool edited = m_visitEdited;
    const QByteArray albumData = m_visitAlbumState.value_or(QByteArray());
    const std::optional<ImageState> imagesState = m_visitImagesState;
    const auto step = [this, edited, albumData, imagesState] {
        recoverySpreadAndIBState(edited, albumData, imagesState);
    };
    if (!matchesSavedFile || !undo->isUndoRegistrationEnabled()) {
        undo->registerUndo(&m_window, step);
        return;
    }
    // The step counts as a change when its group closes; the file already holds its result,
    // so that change is taken back once (the document hears the close first). Its undo then
    // leaves the document edited, its redo clean again.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(undo, &UndoManager::didCloseUndoGroup, &m_window, [this, once] {
        // Cut first, so that just one group's close takes a change back. The connection sits
        // behind a shared pointer because the handler is written before connect has returned it.
        QObject::disconnect(*once);
        if (m_window.m_document)
            m_window.m_document->updateChangeCount(Document::ChangeUndone);
    });
    undo->beginUndoGrouping();
    undo->registerUndo(&m_window, step);
    undo->endUndoGrouping();
}

void ProjectDesignerBridge::designerAreaDidFinishedTemplateSavingForSpreadElement(
    const SpreadElementPtr &spreadElement)
{
    if (!spreadElement)
        return;
    spreadElement->setIsTemplatePickingDisabled(false);
    if (SpreadElementDelegate *cell = spreadElement->delegate())
        cell->observedSpreadElementDidChangeItself();
    // Pairs with the disable in designerAreaDidStartTemplateSavingForSpreadElement and has to
    // precede the registration below, which would otherwise record nothing. Both methods return
    // early on a null spread, so the two calls stay balanced.
    if (UndoManager *undo = m_window.m_document ? m_window.m_document->undoManager() : nullptr)
        undo->enableUndoRegistration();
    // An album spread that the visit removed would be lost for good without a step.
    if (m_visitRemovedAlbumSpread) {
        m_visitEdited = true;
        m_visitRecorded = true;
    }
    // Asked before the step is registered, since that can mark the document edited, and before the
    // saved image state is cleared.
    const bool matchesSavedFile = visitLeavesTheSavedProject();
    m_visitSavedImages.reset();
    if (m_visitRecorded)
        registerDesignerVisitUndo(matchesSavedFile);
    m_visitRecorded = false;
    m_visitAlbumState.reset();
    m_visitImagesState.reset();
    m_window.m_spreadsView->centerCellForFitMode(spreadElement->index());
}

// True when the document was clean as the save steps began, is still clean, and has the same image
// state as then. Unsaved changes from before, or a removed album spread, make it false, and the
// step then counts as an ordinary change.
bool ProjectDesignerBridge::visitLeavesTheSavedProject() const
{
    // Clean as the visit ended: the last save wrote this design back already (the write-back
    // of leaving names a custom design afresh, which changes nothing the user made).
    ImagesManager *images = m_window.m_document ? m_window.m_document->imagesManager() : nullptr;
    return m_visitSavedImages && images && !m_visitRemovedAlbumSpread
           && !m_window.m_document->isDocumentEdited()
           && *m_visitSavedImages == images->currentState();
}

// The undo step of a visit

void ProjectDesignerBridge::recoverySpreadAndIBState(bool edited, const QByteArray &albumData,
                                                     const std::optional<ImageState> &imagesState)
{
    AlbumManager *album = m_window.m_document ? m_window.m_document->albumManager() : nullptr;
    ImagesManager *images = m_window.m_document ? m_window.m_document->imagesManager() : nullptr;
    UndoManager *undo = m_window.m_document ? m_window.m_document->undoManager() : nullptr;
    if (!album || !images || !undo)
        return;
    // The present state is registered before the given one is restored, which lets one method
    // serve undo and redo. After a visit from A to B, undo stores B and restores A; redo stores A
    // and restores B.
    const QByteArray currentAlbum = album->storeSpreadElements();
    const ImageState currentImages = images->currentState();
    undo->registerUndo(this, [this, edited, currentAlbum, currentImages] {
        recoverySpreadAndIBState(edited, currentAlbum, currentImages);
    });
    // Called outside an undo or redo, the method only leaves its step behind and restores nothing.
    if (!undo->isUndoing() && !undo->isRedoing())
        return;
    const ImageState state = imagesState.value_or(ImageState());
    if (state != currentImages) {
        images->recoveryState(state);
        album->updateAllSpreadThumbnail();
    }
    // Without edits the album is left alone and albumData goes unused. The images are recovered
    // first because the rebuilt spreads refer to them.
    if (edited)
        album->createSpreadElementsFromTimelineElements(albumData, false);
    m_window.updateSubviews();
}

// Saving while the designer stays open

bool ProjectDesignerBridge::saveDesignerChanges(FVError *error)
{
    return writeDesignerChangesBack(error, true);
}

bool ProjectDesignerBridge::writeDesignerChangesForAutosave(FVError *error)
{
    // The user's selection and the panels stay as they are: the autosave is not theirs.
    return writeDesignerChangesBack(error, false);
}

bool ProjectDesignerBridge::writeDesignerChangesBack(FVError *error, bool refreshSelection)
{
    DVManager *manager = designerManager();
    const SpreadElementPtr spread = designedSpread();
    // Having nothing to write back counts as success, so a save made without the designer carries
    // on with the album as it stands.
    if (!m_window.m_isDesignerViewMode || !manager || !spread || !manager->designerLayout())
        return true;
    // The file gets what the canvas shows: every frame (empty ones go only when the user
    // answers so on leaving), and the design as the spread's own layout, which nothing picks
    // again.
    const DVSpreadDesign design = manager->createSpreadDesignForSaving();
    // Tested before the album is touched, so a refused design leaves the spread as it was last
    // stored. index() counts from 0 and the message from 1: index 0 is reported as spread 1.
    if (!design.problem.isEmpty()) {
        FV_LOG(QStringLiteral("The design of spread %1 is not stored: %2")
                   .arg(spread->index() + 1)
                   .arg(design.problem));
        setError(error, QString(), 0,
                 localized("ProjectNotStorableValueInSpread").arg(spread->index() + 1));
        return false;
    }
    // The earlier value is put back at the end instead of a plain false, since picking may have
    // been disabled before this call.
    const bool pickingDisabled = spread->isTemplatePickingDisabled();
    spread->setIsTemplatePickingDisabled(true);
    UndoManager *undo = m_window.m_document->undoManager();
    // No return may come between this line and the matching enable, or the document would stop
    // recording undo steps.
    undo->disableUndoRegistration();
    // The images go in first, then the layout, the element parameters and the template update.
    // Without a templateLayout only the images and the parameters are written.
    designerAreaShouldeUpdateSpreadWithImageUUIDs(design.imageUUIDs, design.frameUUIDs);
    if (design.templateLayout)
        designerAreaShouldSaveTemplate(design.templateLayout, spread);
    designerAreaShouldUpdateParametersWithDesignerElements(manager->designerLayout()->frames());
    if (design.templateLayout)
        designerAreaUpdateTemplate(design.templateLayout, spread);
    undo->enableUndoRegistration();
    spread->setIsTemplatePickingDisabled(pickingDisabled);
    if (refreshSelection)
        designerAreaDidUpdateSelectionBoundingBox();
    return true;
}

// Helpers

SpreadElementPtr ProjectDesignerBridge::designedSpread() const
{
    // Null when no designer is open, and also when its parameters carry no spread, so callers have
    // to test the result.
    const DVManager *manager = designerManager();
    return manager ? manager->parameters().spreadElement : nullptr;
}

DVManager *ProjectDesignerBridge::designerManager() const
{
    return m_window.m_designerArea ? m_window.m_designerArea->designerManager() : nullptr;
}

UndoManager *ProjectDesignerBridge::designerViewUndoManager() const
{
    const DVManager *manager = designerManager();
    return manager ? manager->undoManager() : nullptr;
}

bool ProjectDesignerBridge::needDisableUndoRedoCommand() const
{
    const DVManager *manager = designerManager();
    return manager && manager->needDisableUndoRedoCommand();
}

// With no designer open the value is dropped, and the getter goes on answering false.
void ProjectDesignerBridge::setNeedDisableUndoRedoCommand(bool disable)
{
    if (DVManager *manager = designerManager())
        manager->setNeedDisableUndoRedoCommand(disable);
}

void ProjectDesignerBridge::setWindowResizable(bool resizable)
{
    // A repeated call must do nothing: a second false would store the fixed size as the limits.
    // With a minimum of 800 by 600 and the window at 1200 by 800, the window could then never
    // shrink below 1200 by 800 again.
    if (resizable == m_isResizable)
        return;
    m_isResizable = resizable;
    if (!resizable) {
        m_resizableMinimumSize = m_window.minimumSize();
        m_resizableMaximumSize = m_window.maximumSize();
        m_window.setFixedSize(m_window.size());
        return;
    }
    m_window.setMinimumSize(m_resizableMinimumSize);
    m_window.setMaximumSize(m_resizableMaximumSize);
}

void ProjectDesignerBridge::addDesignerMoveAnimation(QWidget *view, const QRect &from,
                                                     const QRect &to, int milliseconds,
                                                     std::function<void()> started,
                                                     std::function<void()> finished)
{
    // stop() reports synchronously, so the finish callback of the earlier move has run by the time
    // the new one is set up.
    if (m_designerMoveAnimation)
        m_designerMoveAnimation->stop();
    auto *animation = new QPropertyAnimation(view, "geometry", &m_window);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(milliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    m_designerMoveAnimation = animation;
    // A move that is stopped ends its transition as one that ran out: the window must not stay
    // half way.
    QObject::connect(animation, &QAbstractAnimation::stateChanged, &m_window,
                     [this, animation, finished = std::move(finished)](
                         QAbstractAnimation::State now, QAbstractAnimation::State) {
                         if (now != QAbstractAnimation::Stopped)
                             return;
                         // The member may already point to a newer animation, which must stay. It
                         // is cleared before finished runs, so a callback that starts another move
                         // does not stop this one again.
                         if (m_designerMoveAnimation == animation)
                             m_designerMoveAnimation = nullptr;
                         // Disconnected so that finished cannot run twice. The object is still
                         // emitting its signal here, hence deleteLater instead of a direct delete.
                         animation->disconnect(&m_window);
                         animation->deleteLater();
                         if (finished)
                             finished();
                     });
    animation->start();
    // Runs within this call, after start(), so the callback finds the animation already under way.
    if (started)
        started();
}
