/*
 * Hosts one visit to the designer: it stacks background, canvas, rulers and palette, creates and
 * releases the manager, and decides whether the user may leave. Construction builds the chrome
 * without a manager; initialisation creates the manager and lends it to the scroll view as a plain
 * pointer, so the scroll view must drop it before it is destroyed. The flag m_observesResize links
 * transitions to resizing: it is set when the opening animation ends and cleared when closing
 * begins. The palette's place goes through the defaults as text and comes back on resize. The
 * preview panel pulls at most one item, taken from the current selection.
 */
#include "DVDesignerAreaMainView.h"

#include "DVBackgroundView.h"
#include "DVContextMenuManager.h"
#include "DVControlPanelView.h"
#include "DVInstrumentButton.h"
#include "DVInstrumentsView.h"
#include "DVRulerView.h"
#include "DVTextEditingSession.h"

#include <album/SpreadElement.h>
#include <designer/canvas/DVAnimationManipulator.h>
#include <designer/canvas/DVAnimationTransaction.h>
#include <designer/canvas/DVCanvasGeometry.h>
#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVDesignerAreaScrollViewDelegate.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/model/DVManager.h>
#include <foundation/AlertService.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <platform/FVError.h>
#include <platform/KeyedArchive.h>
#include <platform/UndoManager.h>

#include <QAbstractButton>
#include <QResizeEvent>

namespace {

// A two-button question of the main view whose first button goes on editing: Escape presses
// it, and never deletes.
int askDesignerQuestion(const char *message, const QStringList &buttons, const char *informative)
{
    AlertWithHelp alert = AlertWithHelp::plainAlertWithMessageText(localized(message), buttons,
                                                                   localized(informative));
    // Button 0 is the first one, so Escape gives the same answer as "continue editing". Callers
    // compare the result with AlertSecondButtonReturn and treat everything else as staying.
    return alert.withEscapeButton(0).runModal();
}

} // namespace

// With a parent, Qt's parent-child ownership deletes the view; with a null parent the caller owns
// it.
DVDesignerAreaMainView *DVDesignerAreaMainView::loadDesignerAreaMainView(QWidget *parent)
{
    return new DVDesignerAreaMainView(parent);
}

DVDesignerAreaMainView::DVDesignerAreaMainView(QWidget *parent)
    : QWidget(parent)
{
    m_designerBackgroundView = new DVBackgroundView(this);
    // An explicit hide keeps the child hidden when the main view itself is shown;
    // beginTransitionWithSpreadViewFrame shows it.
    m_designerBackgroundView->hide();
    // Must exist before setChromeViews, which uses the scroll view without a null check.
    m_designerScrollView = new DVDesignerAreaScrollView(this);
    m_designerScrollView->setGeometry(rect());
    m_leftRuler = new DVRulerView(Qt::Vertical);
    m_leftRuler->setObjectName(QStringLiteral("leftRulerView"));
    m_topRuler = new DVRulerView(Qt::Horizontal);
    m_topRuler->setObjectName(QStringLiteral("topRulerView"));
    m_instrumentsView = new DVInstrumentsView;
    // Copied one by one into a list of the base class QAbstractButton. The order matters:
    // setToolTipsOfToolButtons takes a button's position as its tool number.
    QList<QAbstractButton *> buttons;
    for (QAbstractButton *button : m_instrumentsView->instrumentsList())
        buttons.append(button);
    setChromeViews(DVDesignerChromeViews{.leftRulerView = m_leftRuler,
                                         .topRulerView = m_topRuler,
                                         .instrumentsView = m_instrumentsView,
                                         .toolButtons = buttons});
    m_contextMenuManager = new DVContextMenuManager(this, this, this);
    wireChrome();
}

DVDesignerAreaMainView::~DVDesignerAreaMainView()
{
    // The canvas's items and the scroll view refer to the manager: they go first. Its focus and
    // hide events on the way would reach the filter with the scroll view half destroyed.
    if (m_designerScrollView) {
        // The filter is this object, whose eventFilter would otherwise still be called while the
        // delete below runs.
        m_designerScrollView->viewport()->removeEventFilter(this);
        m_designerScrollView->removeEventFilter(this);
    }
    // Deleted by hand because of C++ destruction order: the unique_ptr member holding the manager
    // dies after this body but before QWidget deletes its children. Left to the child clean-up,
    // the scroll view would outlive the manager it points to.
    delete m_designerScrollView;
    m_designerScrollView = nullptr;
}

// A ruler is deleted only when a different one replaces it, so passing the same pointers again is
// harmless. A replaced palette is not deleted here. Each of the three views may be null.
void DVDesignerAreaMainView::setChromeViews(const DVDesignerChromeViews &views)
{
    if (m_chrome.leftRulerView != views.leftRulerView)
        delete m_chrome.leftRulerView;
    if (m_chrome.topRulerView != views.topRulerView)
        delete m_chrome.topRulerView;
    m_chrome = views;
    const int thickness = int(DVCanvasGeometry::RULER_VIEW_HEIGHT);
    if (QWidget *left = m_chrome.leftRulerView) {
        left->setParent(this);
        left->setGeometry(0, 0, thickness, height());
        left->hide();
    }
    if (QWidget *top = m_chrome.topRulerView) {
        top->setParent(this);
        // Starts one thickness to the right, leaving the top left corner to the left ruler. With a
        // thickness of 20 the left ruler covers x 0 to 19 and this one begins at x 20.
        top->setGeometry(thickness, 0, m_designerScrollView->width(), thickness);
        top->hide();
    }
    m_designerScrollView->setLeftRulerView(m_chrome.leftRulerView);
    m_designerScrollView->setTopRulerView(m_chrome.topRulerView);
    m_designerScrollView->setDesignerInstrumentsView(m_chrome.instrumentsView);
    if (m_chrome.instrumentsView) {
        // Placed after the hand-over to the scroll view, since the position counts from the
        // palette's parent. Two thicknesses leave a gap of one beside the rulers: with 20, the
        // palette starts at (40, 40) and the rulers end at 20.
        m_chrome.instrumentsView->move(thickness * 2, thickness * 2);
        m_chrome.instrumentsView->hide();
    }
    setToolTipsOfToolButtons();
}

void DVDesignerAreaMainView::setToolTipsOfToolButtons()
{
    struct ToolTip
    {
        const char *key;
        const char *shortcut;
    };
    // By tool number: selection, hand, image frame, text, zoom.
    static constexpr ToolTip tips[] = {{"MainMenuSelectionTool", " (V)"},
                                       {"MainMenuHandTool", " (H)"},
                                       {"MainMenuImageFrameTool", " (F)"},
                                       {"MainMenuTextTool", " (T)"},
                                       {"MainMenuZoomTool", " (Z)"}};
    // Bounded by both lists: with three buttons the last two tips go unused, and a sixth button
    // would get no tip. Null entries are skipped but keep their number.
    for (qsizetype i = 0; i < m_chrome.toolButtons.size() && i < qsizetype(std::size(tips)); ++i) {
        if (QAbstractButton *button = m_chrome.toolButtons.at(i))
            button->setToolTip(localized(tips[i].key) + QString::fromLatin1(tips[i].shortcut));
    }
}

bool DVDesignerAreaMainView::initalizeDesignerViewWithParams(
    std::unique_ptr<DVParameters> parameters, const DVToolsFactory &toolsFactory, FVError *error)
{
    // Built in a local first, so a failure leaves the present manager and the canvas as they were.
    // The parameters are moved in either way, so the caller cannot use them again after a false
    // result.
    std::unique_ptr<DVManager> manager =
        DVManager::create(std::move(parameters), toolsFactory, error);
    if (!manager)
        return false;
    m_designerManager = std::move(manager);
    setToolTipsOfToolButtons();
    m_designerScrollView->setDesignerManager(m_designerManager.get());
    m_designerScrollView->setLeftRulerView(m_chrome.leftRulerView);
    m_designerScrollView->setTopRulerView(m_chrome.topRulerView);
    // Read back from the manager, because the parameters argument was moved from above.
    const DVParameters &inputs = m_designerManager->parameters();
    // The inside bleed counts in the width only, once for each of the two sides. An album of 1000
    // x 500 with a bleed zone of 10 x 10 and an inside bleed of 5 gives 1000 - 2 * 15 = 970 by 500
    // - 2 * 10 = 480.
    const QSizeF noBleed(
        inputs.outputAlbumSize.width() - 2.0 * (inputs.bleedZone.width() + inputs.insideBleed),
        inputs.outputAlbumSize.height() - 2.0 * inputs.bleedZone.height());
    for (DVRulerView *ruler : {m_leftRuler, m_topRuler}) {
        if (ruler)
            ruler->setNoBleedSpreadSize(noBleed);
    }
    // A panel may have been given before there was a manager; handing it over again repeats the
    // set-up with the manager in place.
    if (m_controlPanel)
        setControlPanelView(m_controlPanel);
    const QSizeF canvas(m_designerScrollView->size());
    // The margin is taken off once per axis, so it is the total for both sides. With a margin of
    // 100, a canvas of 1000 x 700 leaves 900 x 600 for the spread.
    m_designerManager->calculateContentScaleForViewSize(
        QSizeF(canvas.width() - DVCanvasGeometry::DEFAULT_SPREAD_MARGIN,
               canvas.height() - DVCanvasGeometry::DEFAULT_SPREAD_MARGIN));
    return true;
}

// Transitions

QRectF DVDesignerAreaMainView::transitionBackgroundFrameAccordingToFrame(const QRectF &frame)
{
    return QRectF(0.0, 0.0, frame.width(), frame.height());
}

void DVDesignerAreaMainView::beginTransitionWithSpreadViewFrame(const QRectF &spreadViewFrame,
                                                               const QRectF &startMainFrame,
                                                               const QRectF &endMainFrame,
                                                               const QImage &proxyImage,
                                                               bool animated)
{
    // The canvas gets its own frames and the proxy image; the rest of this method deals with the
    // background behind it.
    m_designerScrollView->beginTransitionWithSpreadViewFrame(spreadViewFrame, startMainFrame,
                                                             endMainFrame, proxyImage, animated);
    // The background always animates: the flag concerns the canvas.
    const double duration = DVAnimationManipulator::defaultAnimationDuration();
    m_designerBackgroundView->stackUnder(m_designerScrollView);
    m_designerBackgroundView->setGeometry(
        transitionBackgroundFrameAccordingToFrame(startMainFrame).toRect());
    // Made transparent before show(), so the background does not flash at full strength before the
    // fade begins.
    DVAnimationManipulator::setViewAlpha(m_designerBackgroundView, 0.0);
    m_designerBackgroundView->show();
    DVAnimationManipulator::fadeInForView(m_designerBackgroundView, duration);
    const QRect end = transitionBackgroundFrameAccordingToFrame(endMainFrame).toRect();
    // The animation outlives this call, so its callbacks hold a guarded pointer that turns null if
    // the background is deleted meanwhile.
    QPointer<DVBackgroundView> background(m_designerBackgroundView);
    DVAnimationManipulator::animationTransactionWithDuratuin(
        duration,
        [background, end](DVAnimationTransaction &transaction) {
            transaction.setValue(background, "geometry", end);
        },
        this,
        [this, background, end] {
            if (background) {
                background->setGeometry(end);
                // Opened: the canvas paints the same grey over it from now on, so that a change
                // on the canvas no longer repaints the background (and the window) beneath.
                DVAnimationManipulator::setViewAlpha(background, 1.0);
                m_designerScrollView->setCanvasBackgroundColor(background->backgroundColor());
            }
            // From here resizeEvent also places the background, rulers and palette. Until now it
            // moved only the scroll view, so that a resize did not compete with the running
            // geometry animation.
            m_observesResize = true;
            updateRulers();
        });
    updateRulers();
}

void DVDesignerAreaMainView::beginBackTransitionWithSpreadViewFrame(const QRectF &spreadViewFrame,
                                                                   const QRectF &startMainFrame,
                                                                   const QRectF &endMainFrame,
                                                                   bool animated)
{
    // Cleared first, so that a resize during closing does not set the background back to the full
    // area while it is being animated.
    m_observesResize = false;
    // An invalid colour withdraws the grey given to the canvas at the end of opening; that grey
    // would hide the background's fade-out.
    m_designerScrollView->setCanvasBackgroundColor(QColor());
    // Runs while the manager is still alive; the manager is released only at the end of this
    // method.
    m_designerScrollView->beginBackTransitionWithSpreadViewFrame(spreadViewFrame, startMainFrame,
                                                                 endMainFrame, animated);
    const double duration = DVAnimationManipulator::defaultAnimationDuration();
    DVAnimationManipulator::fadeOutForView(m_designerBackgroundView, duration);
    const QRect end = transitionBackgroundFrameAccordingToFrame(endMainFrame).toRect();
    QPointer<DVBackgroundView> background(m_designerBackgroundView);
    DVAnimationManipulator::animationTransactionWithDuratuin(
        duration, [background, end](DVAnimationTransaction &transaction) {
            transaction.setValue(background, "geometry", end);
        });
    // Nothing of the canvas may reach the manager once it is released.
    if (DVSpreadContentView *spread = m_designerScrollView->designerContentView()->spreadLayer())
        spread->setParameters(nullptr);
    m_designerScrollView->setDesignerManager(nullptr);
    // Last, after the spread layer and the scroll view have dropped their pointers. From now on
    // the manager is null, which isBackTransitionAllowed and selectedImageUUID both check for.
    m_designerManager.reset();
}

// Leaving

bool DVDesignerAreaMainView::isBackTransitionAllowed()
{
    if (!m_designerManager || !m_designerManager->designerLayout())
        return true;
    DVTemplateLayout &layout = *m_designerManager->designerLayout();
    // A spread that was created empty and still has no frames closes without a question. One that
    // had content and lost all its frames is still asked about.
    const bool untouchedEmptySpread =
        m_designerManager->parameters().createdAsEmpty && layout.frames().isEmpty();
    if (!layout.hasFramesWithImage() && !untouchedEmptySpread) {
        const int answer = askDesignerQuestion(
            "EmptySpreadAlertTitle",
            {localized("EmptyFrameContinueEditingTitle"), localized("EmptySpreadDeleteSpreadTitle")},
            "EmptySpreadAlertInformativeText");
        if (answer != AlertSecondButtonReturn)
            return false;
        // Returns at once, since an emptied layout has no design left to check below.
        layout.clear();
        return true;
    }
    if (layout.hasEmptyFrames()) {
        const int answer = askDesignerQuestion(
            "EmptyFrameAlertTitle",
            {localized("EmptyFrameContinueEditingTitle"), localized("EmptyFrameDeleteFramesTitle")},
            "EmptyFrameAlertInformativeText");
        if (answer != AlertSecondButtonReturn)
            return false;
        // Done before the design is checked, so the check sees the frames that would really be
        // stored. The removal stands even if that check then keeps the designer open.
        layout.removeEmptyFrames();
    }
    // Leaving writes the design into the spread as its template: a design no template can be
    // made of would leave the spread as it was, so the designer stays open and says why.
    const UndoManager *undo = m_designerManager->undoManager();
    // The check is needed only if there is something to undo or the initial template was never
    // saved. A missing undo manager counts as no edits.
    const bool written = (undo && undo->canUndo()) || !m_designerManager->wasInitialTemplateSaved();
    if (written && !layout.isEmpty()) {
        if (const DVSpreadDesign design = m_designerManager->createSpreadDesignForSaving();
            !design.problem.isEmpty()) {
            const SpreadElementPtr spread = m_designerManager->parameters().spreadElement;
            // The message counts spreads from one: index 4 is shown as 5. Without a spread element
            // it says 1.
            AlertWithHelp::plainAlertWithMessageText(
                localized("DesignNotStorableTitle"), {localized("OkPopupAlertButton")},
                localized("ProjectNotStorableValueInSpread").arg(spread ? spread->index() + 1 : 1))
                .runModal();
            return false;
        }
    }
    return true;
}

void DVDesignerAreaMainView::storeCurrentInstrumentsPanelRect()
{
    const QWidget *palette = m_designerScrollView->designerInstrumentsView();
    if (!palette)
        return;
    // The frame is converted using the canvas size, and mainViewResize does the reverse with the
    // size at that time. Without a palette the setting keeps its earlier value.
    const QRectF stored = DVCanvasGeometry::storedRectForPaletteFrame(
        QRectF(palette->geometry()), QSizeF(m_designerScrollView->size()));
    DefaultsCenter::sharedInstance().setDesignerInstrumentsPanelFrame(
        GeometryText::fromRect(stored));
}

qint32 DVDesignerAreaMainView::saveTemplateOptions()
{
    AlertWithHelp alert = AlertWithHelp::plainAlertWithMessageText(
        localized("ExistingCustomTemplateTitle"),
        {localized("ExistingCustomTemplateSaveAsNewButton"), localized("CancelAlertButton"),
         localized("ExistingCustomTemplateUpdateExistingButton")},
        localized("ExistingCustomTemplateInformativeText"));
    // The buttons stand in the order new, cancel, update, so the third one means -1. Cancel and
    // any other result fall to 0, so the stored template is overwritten only on an explicit
    // choice.
    switch (alert.runModal()) {
    case AlertFirstButtonReturn:
        return 1;
    case AlertThirdButtonReturn:
        return -1;
    default:
        return 0;
    }
}

// Calls of the project window

void DVDesignerAreaMainView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The canvas follows every resize, even during a transition; the rest waits until opening has
    // finished.
    m_designerScrollView->setGeometry(rect());
    if (!m_observesResize)
        return;
    m_designerBackgroundView->setGeometry(rect());
    // Before mainViewResize, which reads the top ruler's bottom edge to keep the palette clear of
    // it.
    layOutChrome();
    mainViewResize();
    updateRulers();
}

void DVDesignerAreaMainView::layOutChrome()
{
    const QRectF area(QPointF(0, 0), QSizeF(size()));
    for (QWidget *ruler : {m_chrome.leftRulerView, m_chrome.topRulerView}) {
        // The scroll view works out each ruler's frame for the whole area, so its own geometry has
        // to be current; resizeEvent sets it first.
        if (ruler)
            ruler->setGeometry(m_designerScrollView->transitionRulersFrame(ruler, area).toRect());
    }
}

void DVDesignerAreaMainView::mainViewResize()
{
    QWidget *palette = m_designerScrollView->designerInstrumentsView();
    if (!palette)
        return;
    const QRectF stored = GeometryText::rectFromString(
        DefaultsCenter::sharedInstance().designerInstrumentsPanelFrame());
    // The present frame is the fallback when the stored rectangle yields no place. Even then the
    // palette is still moved clear of the ruler below.
    QRectF frame(palette->geometry());
    if (const std::optional<QRectF> restored =
            DVCanvasGeometry::paletteFrameFromStoredRect(stored, QSizeF(size())))
        frame = *restored;
    std::optional<double> topRulerBottom;
    // The ruler's edge is mapped into the coordinates of the palette's parent, because the two
    // have different parents. QRect's bottom is the last row inside, hence the + 1: a ruler at y 0
    // with height 20 has its bottom at 19 and ends at 20.
    if (const QWidget *top = m_chrome.topRulerView)
        topRulerBottom = palette->parentWidget()->mapFrom(this, top->geometry().bottomLeft()).y() + 1;
    palette->setGeometry(DVCanvasGeometry::paletteFrameClearOfRulers(frame, topRulerBottom).toRect());
}

void DVDesignerAreaMainView::updateImageInContextView()
{
    m_designerScrollView->updateContextViewSelection();
}

void DVDesignerAreaMainView::fitCurrentSpread(bool flag)
{
    m_designerScrollView->fitCurrentSpreadLayer(flag);
}

void DVDesignerAreaMainView::shouldOpenQuickLook()
{
    // Works as a toggle: a visible panel is closed and nothing else happens. Existence is tested
    // first, so visibility is asked only of a panel that is already there.
    if (PreviewPanel::sharedPreviewPanelExists() && PreviewPanel::sharedPreviewPanel()->isVisible()) {
        PreviewPanel::sharedPreviewPanel()->orderOut();
        return;
    }
    PreviewPanel *panel = PreviewPanel::sharedPreviewPanel();
    // Set at each opening, so the shared panel asks this view for its items.
    panel->setDataSource(this, this);
    panel->makeKeyAndOrderFront();
}

QString DVDesignerAreaMainView::selectedImageUUID() const
{
    if (!m_designerManager || !m_designerManager->designerLayout())
        return QString();
    const QList<DVObjectPtr> selected = m_designerManager->designerLayout()->selectedFrames();
    if (selected.isEmpty())
        return QString();
    // Only the first selected object counts: if it is not an image frame the result is empty, even
    // when an image frame follows it in the selection.
    const DVFramePtr frame = DVTemplateLayout::asImageFrame(selected.first());
    const DVImageFrame *imageFrame = frame ? frame->imageFrame() : nullptr;
    return imageFrame ? imageFrame->uuid() : QString();
}

qint64 DVDesignerAreaMainView::numberOfPreviewItems() const
{
    return selectedImageUUID().isEmpty() ? 0 : 1;
}

std::optional<PreviewItem> DVDesignerAreaMainView::previewItemAtIndex(qint64 index) const
{
    const QString uuid = selectedImageUUID();
    // The panel has one item at most, so only index 0 is valid. The selection is read anew on each
    // call and may have changed since the count was taken. The project window supplies the item,
    // so without one there is none.
    if (index != 0 || uuid.isEmpty() || !m_parentWindow)
        return std::nullopt;
    return m_parentWindow->designerAreaPreviewItemForImageUUID(uuid);
}
