/*
 * Carries the project window's designer calls over to the real widgets: a main view with its
 * canvas, and a control panel. The constructor makes and wires them, the destructor deletes them,
 * and what the designer has to say to the window goes through `window.designerBridge()`. Canvas
 * calls take the path main view, `scrollView()`, content view; edits of frames reach the selection
 * tool through the manager, which exists only after `initalizeDesignerViewWithParams()`. After
 * construction, a missing view or manager turns a call into a no-op or a neutral answer. Menu
 * items are validated before they run.
 */
#include "DesignerAreaMainViewAdapter.h"

#include "FVProjectWindow.h"

#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVFrameView.h>
#include <designer/canvas/DVImageFrameView.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/chrome/DVContextMenuManager.h>
#include <designer/chrome/DVControlPanelView.h>
#include <designer/chrome/DVDesignerAreaMainView.h>
#include <designer/chrome/DVInstrumentsView.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVParameters.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/objects/DVImageFrame.h>
#include <designer/tools/DVDesignerToolsFactory.h>
#include <designer/tools/DVSelectionTool.h>

#include <ui/controls/BackButton.h>

#include <QAbstractButton>
#include <QAction>
#include <QPushButton>

#include <cmath>

// Each call gives a new adapter, so nothing is carried over from an earlier visit. The caller owns
// it, and both views are deleted with it.
std::unique_ptr<DesignerAreaInterface> DesignerAreaMainViewAdapter::make(FVProjectWindow &window)
{
    return std::make_unique<DesignerAreaMainViewAdapter>(window);
}

// Wires the views but creates no model; that waits for `initalizeDesignerViewWithParams()`. The
// panel is made without a parent, so until the window places it only this object answers for its
// deletion.
DesignerAreaMainViewAdapter::DesignerAreaMainViewAdapter(FVProjectWindow &window)
    : m_mainView(DVDesignerAreaMainView::loadDesignerAreaMainView())
    , m_controlPanel(new DVControlPanelView)
{
    m_mainView->setObjectName(QStringLiteral("designerAreaMainView"));
    m_mainView->setParentWindow(&window.designerBridge());
    m_controlPanel->setObjectName(QStringLiteral("designerControlPanel"));
    DVDesignerAreaScrollView *scroll = m_mainView->designerScrollView();
    // One bridge object takes three roles: parent window of the main view, delegate of the canvas
    // and delegate of the frame layers. It is passed by address, so it has to stay alive while
    // these views can call it.
    scroll->setDelegate(&window.designerBridge());
    scroll->setFrameViewDelegate(&window.designerBridge());
    m_mainView->setControlPanelView(m_controlPanel);
}

DesignerAreaMainViewAdapter::~DesignerAreaMainViewAdapter()
{
    // The panel goes first. Deleting a QObject takes it out of its parent's children, so if the
    // panel sits inside the main view by now, the next delete cannot destroy it a second time.
    // Deleting a null pointer does nothing.
    delete m_controlPanel.data();
    delete m_mainView.data();
}

DVDesignerAreaMainView *DesignerAreaMainViewAdapter::designerAreaMainView() const
{
    return m_mainView;
}

DVControlPanelView *DesignerAreaMainViewAdapter::controlPanel() const
{
    return m_controlPanel;
}

// The single way to the canvas for the methods below. It gives null once the main view is gone, so
// callers test this one result instead of testing the main view as well.
DVDesignerAreaScrollView *DesignerAreaMainViewAdapter::scrollView() const
{
    return m_mainView ? m_mainView->designerScrollView() : nullptr;
}

QWidget *DesignerAreaMainViewAdapter::mainView()
{
    return m_mainView;
}

QWidget *DesignerAreaMainViewAdapter::controlPanelView()
{
    return m_controlPanel;
}

QWidget *DesignerAreaMainViewAdapter::designerScrollView()
{
    return scrollView();
}

bool DesignerAreaMainViewAdapter::isContentView(const QWidget *view) const
{
    const DVDesignerAreaScrollView *scroll = scrollView();
    // The viewport counts too, because a scroll area's contents are shown in that child widget and
    // not in the area itself. Other descendants do not match: a widget placed inside the viewport
    // gives false.
    return view && scroll && (view == scroll || view == scroll->viewport());
}

// Ownership of the parameters passes to the designer, so after a failure the caller needs a new
// set to try again.
bool DesignerAreaMainViewAdapter::initalizeDesignerViewWithParams(
    std::unique_ptr<DVParameters> parameters, FVError *error)
{
    // The designer's own tools: selection, frames, text, snapping and frame ratios.
    return m_mainView && m_mainView->initalizeDesignerViewWithParams(
                             std::move(parameters), designerToolsFactory(), error);
}

DVManager *DesignerAreaMainViewAdapter::designerManager() const
{
    return m_mainView ? m_mainView->designerManager() : nullptr;
}

void DesignerAreaMainViewAdapter::beginTransition(const QRectF &spreadViewFrame,
                                                  const QRectF &startMainFrame,
                                                  const QRectF &endMainFrame,
                                                  const QImage &proxyImage, bool animated)
{
    if (m_mainView)
        m_mainView->beginTransitionWithSpreadViewFrame(spreadViewFrame, startMainFrame,
                                                       endMainFrame, proxyImage, animated);
}

void DesignerAreaMainViewAdapter::postProcessTransition()
{
    if (DVDesignerAreaScrollView *scroll = scrollView())
        scroll->postProcessTransition();
}

void DesignerAreaMainViewAdapter::setIsAllowDetectScrollersNotifications(bool allow)
{
    if (DVDesignerAreaScrollView *scroll = scrollView())
        scroll->setIsAllowDetectScrollersNotifications(allow);
}

void DesignerAreaMainViewAdapter::setSelectedContextViewButton(bool selected)
{
    if (m_controlPanel)
        m_controlPanel->setSelectedContextViewButton(selected);
}

void DesignerAreaMainViewAdapter::setSelectedImageBrowserButton(bool selected)
{
    if (m_controlPanel)
        m_controlPanel->setSelectedImageBrowserButton(selected);
}

void DesignerAreaMainViewAdapter::setIsSaveButtonEnable(bool enabled)
{
    if (m_controlPanel)
        m_controlPanel->setIsSaveButtonEnable(enabled);
}

void DesignerAreaMainViewAdapter::setBackButtonEnabled(bool enabled)
{
    if (m_controlPanel)
        m_controlPanel->backButton()->setEnabled(enabled);
}

void DesignerAreaMainViewAdapter::hideResizeTextFields()
{
    if (m_controlPanel)
        m_controlPanel->hideResizeTextFields();
}

bool DesignerAreaMainViewAdapter::isBackTransitionAllowed()
{
    // With no main view there is nobody to object, so leaving is allowed.
    return !m_mainView || m_mainView->isBackTransitionAllowed();
}

void DesignerAreaMainViewAdapter::performStepsToSaveTemplate()
{
    if (DVDesignerAreaScrollView *scroll = scrollView())
        scroll->performStepsToSaveTemplate();
}

void DesignerAreaMainViewAdapter::storeCurrentInstrumentsPanelRect()
{
    if (m_mainView)
        m_mainView->storeCurrentInstrumentsPanelRect();
}

void DesignerAreaMainViewAdapter::beginBackTransition(const QRectF &spreadViewFrame,
                                                      const QRectF &startMainFrame,
                                                      const QRectF &endMainFrame, bool animated)
{
    DVDesignerAreaScrollView *scroll = scrollView();
    // The canvas is needed to convert the cell's frame, so without it no closing animation starts.
    // Only that frame is converted; the start and end frames of the main view are passed on as
    // they came.
    if (!m_mainView || !scroll)
        return;
    // The window gives the cell's frame in the scroll view; the canvas shrinks to it in its own.
    m_mainView->beginBackTransitionWithSpreadViewFrame(
        scroll->canvasRectForScrollViewRect(spreadViewFrame), startMainFrame, endMainFrame,
        animated);
}

qint32 DesignerAreaMainViewAdapter::saveTemplateOptions()
{
    // Zero is the answer for cancel, so a missing view never leads to a template being stored or
    // updated.
    return m_mainView ? m_mainView->saveTemplateOptions() : 0;
}

void DesignerAreaMainViewAdapter::updateImageInContextView()
{
    if (m_mainView)
        m_mainView->updateImageInContextView();
}

void DesignerAreaMainViewAdapter::fitCurrentSpread(bool animated)
{
    if (m_mainView)
        m_mainView->fitCurrentSpread(animated);
}

bool DesignerAreaMainViewAdapter::isPointInSpread(const QPointF &globalPoint)
{
    DVDesignerAreaScrollView *scroll = scrollView();
    const DVContentView *content = scroll ? scroll->designerContentView() : nullptr;
    // Each link may be absent, and a null at one link makes the following ones null, so the single
    // test of the spread covers the canvas and the content view as well.
    const DVSpreadContentView *spread = content ? content->spreadLayer() : nullptr;
    if (!spread)
        return false;
    // `mapToScene()` expects viewport coordinates, so the global point is mapped into the viewport
    // and not into the scroll view, whose origin can differ by frame and margins. `toPoint()`
    // rounds to whole pixels first: 10.6 becomes 11.
    const QPointF scenePoint =
        scroll->mapToScene(scroll->viewport()->mapFromGlobal(globalPoint.toPoint()));
    // The test uses the upright bounding rectangle in scene coordinates, and a point exactly on
    // its edge counts as inside.
    return spread->sceneBoundingRect().contains(scenePoint);
}

void DesignerAreaMainViewAdapter::shouldOpenQuickLook()
{
    if (m_mainView)
        m_mainView->shouldOpenQuickLook();
}

void DesignerAreaMainViewAdapter::updateFrameWhichContainImageWithUUID(const QStringList &imageUUIDs)
{
    // The manager is null before the model is made and once closing has begun; the images' frames
    // are then left alone.
    const DVManager *manager = designerManager();
    const DVTemplateLayoutPtr layout = manager ? manager->designerLayout() : nullptr;
    if (!layout)
        return;
    // The layout tells the canvas of each frame it removes.
    for (const QString &uuid : imageUUIDs) {
        // The layout is asked anew for each image, after the removals made for the images before
        // it. An image that no frame shows simply removes nothing.
        for (const DVFramePtr &frame : layout->getListOfFramesForImageUUID(uuid))
            layout->removeFrame(frame);
    }
}

// Collects the image views in the canvas's own order; callers rely on that when they take the
// first one. Layers that are not frames fail the cast and are skipped, as are frames without an
// image. The uuid compared is that of the image frame object, not of the layout frame that
// `outputScaleFactorForFrameWithUUID()` looks for. The pointers are borrowed from the canvas and
// should not be kept.
QList<DVImageFrameView *>
DesignerAreaMainViewAdapter::imageViewsWithImageUUID(const QString &imageUUID) const
{
    QList<DVImageFrameView *> views;
    const DVDesignerAreaScrollView *scroll = scrollView();
    if (!scroll)
        return views;
    for (DVRootLayer *layer : scroll->designViewObjects()) {
        auto *frameView = dynamic_cast<DVFrameView *>(layer);
        DVImageFrameView *imageView = frameView ? frameView->imageFrameView() : nullptr;
        const DVImageFramePtr image = imageView ? imageView->designerImageFrame() : nullptr;
        if (image && image->uuid() == imageUUID)
            views.append(imageView);
    }
    return views;
}

void DesignerAreaMainViewAdapter::addSelectionBoxAroundFrameWithImageUUID(const QString &imageUUID)
{
    DVDesignerAreaScrollView *scroll = scrollView();
    if (!scroll)
        return;
    const QList<DVImageFrameView *> views = imageViewsWithImageUUID(imageUUID);
    // Only the first match is selected: with the image in frames A and B, in that order, A alone
    // gets the box. No match, or a view without a parent layer, takes the other branch.
    if (!views.isEmpty() && views.first()->parentFrameViewLayer())
        scroll->updateSelectionBoxForFrames({views.first()->parentFrameViewLayer()});
    else
        scroll->updateSpreadSelection();
}

bool DesignerAreaMainViewAdapter::reloadImageInFramesWithImageUUID(const QString &imageUUID)
{
    const QList<DVImageFrameView *> views = imageViewsWithImageUUID(imageUUID);
    // The loop runs over a collected list and not over the canvas's objects, so changes that the
    // reloading makes to the canvas's list do not disturb the iteration.
    for (DVImageFrameView *view : views) {
        view->setDesignerImageFrame(view->designerImageFrame());
        view->reloadImageForCurrentFrame();
        view->loadImageForCurrentFrame();
        if (DVFrameView *frameView = view->parentFrameViewLayer())
            frameView->designerObjectDidUpdateParameters(frameView->designerFrame().get(), true);
    }
    // True says that at least one view shows the image, not that its picture could be read; the
    // results of the load calls are not examined.
    return !views.isEmpty();
}

void DesignerAreaMainViewAdapter::updateContextViewLayoutFramesInfData()
{
    if (DVDesignerAreaScrollView *scroll = scrollView())
        scroll->updateContextViewLayoutFramesInfData();
}

void DesignerAreaMainViewAdapter::setHiddenImageNumbers(bool hidden)
{
    if (DVDesignerAreaScrollView *scroll = scrollView())
        scroll->setHiddenImageNumbers(hidden);
}

std::optional<double> DesignerAreaMainViewAdapter::outputScaleFactorForFrameWithUUID(
    const QString &frameUUID)
{
    const DVDesignerAreaScrollView *scroll = scrollView();
    if (!scroll)
        return std::nullopt;
    for (DVRootLayer *layer : scroll->designViewObjects()) {
        auto *frameView = dynamic_cast<DVFrameView *>(layer);
        const DVFramePtr frame = frameView ? frameView->designerFrame() : nullptr;
        // The order of the tests matters: a non-null frame proves that `frameView` is non-null, so
        // it may be dereferenced after that. A frame with the right uuid but no image view or
        // original layout frame is passed over and the search goes on.
        if (!frame || frame->uuid() != frameUUID || !frameView->imageFrameView()
            || !frame->originalLayoutFrame())
            continue;
        // Compares the frame's present size on the canvas with its size in the original layout.
        // Positions play no part, hence the rectangle at the origin.
        const double factor = frameView->imageFrameView()->outputScaleFactorForImageIn(
            QRectF(QPointF(), frameView->frame().size()), frame->originalLayoutFrame()->frame().size());
        // A negative factor means there is none to show, while zero is still a value: -1 gives
        // none, 0 gives 0.0 and 1.5 gives 1.5.
        return factor < 0 ? std::nullopt : std::optional<double>(factor);
    }
    return std::nullopt;
}

std::optional<QPointF> DesignerAreaMainViewAdapter::designerManagerGetViewPortCenter()
{
    DVDesignerAreaScrollView *scroll = scrollView();
    const DVManager *manager = designerManager();
    const DVContentView *content = scroll ? scroll->designerContentView() : nullptr;
    const DVSpreadContentView *spread = content ? content->spreadLayer() : nullptr;
    if (!spread || !manager)
        return std::nullopt;
    const QRectF spreadFrame = spread->frame();
    // Both rectangles have to be in the same canvas coordinates. With a spread at (100, 50) sized
    // 400 x 300 and a visible area at (300, 0) sized 600 x 200, the common part is (300, 50) sized
    // 200 x 150.
    const QRectF visible = scroll->documentVisibleRect().intersected(spreadFrame);
    // The centre of that example is (400, 125), which becomes (300, 75) once measured from the
    // spread's corner. When the spread is scrolled fully out of view, the centre of the whole
    // spread is used instead, here (200, 150).
    const QPointF centre = (visible.isEmpty() ? spreadFrame : visible).center() - spreadFrame.topLeft();
    const QPointF templatePoint = manager->scalePointToTemplateCoordinates(centre);
    // Rounding comes after the scaling so that the result is whole in template units, whatever the
    // zoom. Halves go away from zero: 37.5 becomes 38 and -37.5 becomes -38.
    return QPointF(std::round(templatePoint.x()), std::round(templatePoint.y()));
}

void DesignerAreaMainViewAdapter::fitModePressed()
{
    if (DVDesignerAreaScrollView *scroll = scrollView())
        scroll->fitModePressed();
}

void DesignerAreaMainViewAdapter::scaleContentToRealSize()
{
    if (DVDesignerAreaScrollView *scroll = scrollView())
        scroll->scaleContentToRealSize();
}

void DesignerAreaMainViewAdapter::bleedModePressed()
{
    if (DVDesignerAreaScrollView *scroll = scrollView())
        scroll->bleedModePressed();
}

bool DesignerAreaMainViewAdapter::clearModeActive() const
{
    const DVDesignerAreaScrollView *scroll = scrollView();
    return scroll && scroll->clearModeActive();
}

void DesignerAreaMainViewAdapter::removeClearModeAffect()
{
    DVDesignerAreaScrollView *scroll = scrollView();
    // The content view is asked only while the mode is on, so a repeated call has no effect.
    if (scroll && scroll->clearModeActive())
        scroll->designerContentView()->removeClearModeAffect();
}

void DesignerAreaMainViewAdapter::displayResizeCursor(bool show, qint32 cursorType)
{
    if (DVDesignerAreaScrollView *scroll = scrollView())
        scroll->designerContentView()->displayResizeImageBrowserCursor(show, cursorType);
}

// False can also mean that there is no canvas, not just that the spread is not fitted.
bool DesignerAreaMainViewAdapter::isSpreadFited() const
{
    const DVDesignerAreaScrollView *scroll = scrollView();
    return scroll && scroll->isSpreadFited();
}

void DesignerAreaMainViewAdapter::selectInstrumentWithType(qint64 toolType)
{
    // Negative types are dropped before the cast, which would turn -1 into 18446744073709551615.
    if (m_mainView && toolType >= 0)
        m_mainView->instrumentsView()->selectInstrumentWithType(quint64(toolType));
}

// The inspector's edits of the selected frames

namespace {

// Gives null when there is no manager, so an inspector edit that arrives outside a visit is
// dropped without an error.
DVSelectionTool *adapterSelectionTool(const DVManager *manager)
{
    return manager ? DVSelectionTool::fromManager(*manager) : nullptr;
}

} // namespace

void DesignerAreaMainViewAdapter::updateDVImageFrameViewForUUID(const QString &frameUUID,
                                                                double zoom,
                                                                const QPointF &offset,
                                                                double rotateAngle,
                                                                double opacity,
                                                                bool addToUndoStack)
{
    if (DVSelectionTool *tool = adapterSelectionTool(designerManager()))
        tool->updateDVImageFrameViewForUUID(frameUUID, zoom, offset, rotateAngle, opacity,
                                            addToUndoStack);
}

void DesignerAreaMainViewAdapter::updateImageFrameViewsWithUUIDs(const QStringList &frameUUIDs,
                                                                 double opacity,
                                                                 bool addToUndoStack)
{
    if (DVSelectionTool *tool = adapterSelectionTool(designerManager()))
        tool->updateImageFrameViewsWithUUIDs(frameUUIDs, opacity, addToUndoStack);
}

void DesignerAreaMainViewAdapter::updateDeisgnerElementWithUUIDs(const QStringList &frameUUIDs,
                                                                 qint32 strokeType, double width,
                                                                 const QColor &color,
                                                                 qint32 storedUnit,
                                                                 bool addToUndoStack)
{
    if (DVSelectionTool *tool = adapterSelectionTool(designerManager()))
        tool->updateDeisgnerElementWithUUIDs(frameUUIDs, strokeType, width, color, storedUnit,
                                             addToUndoStack);
}

void DesignerAreaMainViewAdapter::updateDeisgnerElementWithUUIDsStrokeWidth(
    const QStringList &frameUUIDs, double width, qint32 storedUnit, bool addToUndoStack)
{
    // The stroke width and stroke colour edits call overloads of one tool method, and only the
    // argument types choose between them. Keep the width a double and the colour a QColor when
    // changing these calls.
    if (DVSelectionTool *tool = adapterSelectionTool(designerManager()))
        tool->updateDeisgnerElementWithUUIDs(frameUUIDs, width, storedUnit, addToUndoStack);
}

void DesignerAreaMainViewAdapter::updateDeisgnerElementWithUUIDsStrokeColor(
    const QStringList &frameUUIDs, const QColor &color, qint32 storedUnit, bool addToUndoStack)
{
    if (DVSelectionTool *tool = adapterSelectionTool(designerManager()))
        tool->updateDeisgnerElementWithUUIDs(frameUUIDs, color, storedUnit, addToUndoStack);
}

// The designer's items of the main menu

namespace {

// These two commands are carried out by the canvas itself, so they are recognised here in addition
// to the selectors the menu manager knows. The match is exact, colon included.
bool adapterIsSelectionSelector(const QString &selector)
{
    return selector == QLatin1String("selectAll:") || selector == QLatin1String("deselectAll:");
}

} // namespace

// No value and false are different answers: no value means the item is not the designer's or no
// model exists, so the caller may decide itself, while false means the designer carries the item
// but it is disabled now.
std::optional<bool> DesignerAreaMainViewAdapter::validateMenuItem(QAction *item)
{
    if (!m_mainView || !item || !designerManager())
        return std::nullopt;
    DVContextMenuManager *menus = m_mainView->contextMenuManager();
    const QString selector = item->property(DVContextMenuManager::kSelectorProperty).toString();
    if (!adapterIsSelectionSelector(selector) && !menus->isDesignerMenuSelector(selector))
        return std::nullopt;
    // The menu manager is told the canvas's present mode right before each validation, since its
    // validation call receives only the item and the selection. Without this line it could judge
    // by the mode of an earlier call.
    menus->setIsClearModeActivate(clearModeActive());
    return menus->processValidateMenuItem(item, m_mainView->canvasSelection());
}

bool DesignerAreaMainViewAdapter::performMenuAction(QAction *item)
{
    DVDesignerAreaScrollView *scroll = scrollView();
    if (!m_mainView || !item || !scroll || !designerManager())
        return false;
    const QString selector = item->property(DVContextMenuManager::kSelectorProperty).toString();
    // A shortcut can outrun the menu's last validation.
    const std::optional<bool> enabled = validateMenuItem(item);
    // Nothing has been run at this point, so false leaves the item to the caller.
    if (!enabled)
        return false;
    // A disabled item still belongs to the designer: true reports it as handled, though nothing
    // runs, so that the caller does not try it elsewhere.
    if (!*enabled)
        return true;
    // The selection commands go straight to the content view; every other selector that passed
    // validation is one the menu manager claimed, so it runs the item.
    if (selector == QLatin1String("selectAll:"))
        scroll->designerContentView()->selectAll();
    else if (selector == QLatin1String("deselectAll:"))
        scroll->designerContentView()->deselectAll();
    else
        m_mainView->contextMenuManager()->performMenuAction(item);
    return true;
}
