/*
 * Builds the window from a toolbar, nested split views and replaceable panels, then links these
 * with the document and passes events and calls on to helper objects. The constructor makes the
 * widgets; customInit, run once after setDocument, connects them; synchroniseOnScreen follows when
 * the panes have real sizes. Later size changes run as a cycle that a timer ends, and a
 * program-wide event filter serves key handling, split resizing and the editing time. Helpers such
 * as the stored layout and the designer bridge hold a reference to the window, so the destructor
 * must cut the links from the widgets to them.
 */
#include "FVProjectWindow.h"

#include "AlbumExporterWindowInterface.h"
#include "DesignerAreaInterface.h"
#include "HorizontalSplitterBox.h"
#include "MainProgressView.h"
#include "ProjectWindowApplication.h"
#include "ProjectWindowGeometry.h"
#include "ScrollSyncHandler.h"
#include "ToolbarView.h"
#include "TrackingEventView.h"
#include "browser/ImageBrowserViewFrame.h"
#include "inspector/RightPanelFrame.h"
#include "spreads/SpreadsViewFrame.h"
#include "spreads/TemplatePickerFrame.h"
#include "timeline/TimelineViewFrame.h"

#include <document/FVProjectDocument.h>
#include <document/ProjectProofingManager.h>
#include <foundation/AlertService.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImagesManager.h>
#include <platform/Dispatch.h>
#include <platform/NotificationCenter.h>
#include <platform/UndoManager.h>
#include <ui/controls/ConfirmButton.h>
#include <ui/controls/HintPopupViewController.h>
#include <ui/controls/SkinImages.h>
#include <ui/controls/ToggleButton.h>

#include <QFileDialog>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QWindow>
#include <QIcon>
#include <QDateTime>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <numeric>

namespace {

// Not owned: setShared only stores the pointer. It is null until then, so users of shared() have
// to check it, as customInit does.
ProjectWindowApplication *s_application = nullptr;

/// The window's content: it paints the window's pattern behind the panels and tells its owner
/// when its size changed. Its children are placed by the window, not by a layout.
class ContentView final : public QWidget
{
public:
    ContentView(QWidget *parent, std::function<void()> onResize)
        : QWidget(parent)
        , m_onResize(std::move(onResize))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Loaded at the first paint and again when the pixel ratio changes, as when the window
        // moves from a 1x to a 2x screen. If the image cannot be had, the pixmap stays null: plain
        // grey is painted and the next paint tries again.
        if (m_pattern.isNull() || !qFuzzyCompare(m_pattern.devicePixelRatio(), devicePixelRatioF()))
            m_pattern = SkinImages::imageNamed(QStringLiteral("spread_view_bg"), devicePixelRatioF());
        QPainter painter(this);
        if (m_pattern.isNull())
            painter.fillRect(rect(), QColor(175, 175, 175));
        else
            painter.fillRect(rect(), QBrush(m_pattern));
    }
    void resizeEvent(QResizeEvent *) override
    {
        // An empty std::function would throw when called, hence the test.
        if (m_onResize)
            m_onResize();
    }

private:
    std::function<void()> m_onResize;
    QPixmap m_pattern;
};

/// The main area beside the inspector: it holds the panel stack, which the window places
/// itself (it slides down under the template picker).
class MainAreaView final : public QWidget
{
public:
    MainAreaView(QWidget *parent, std::function<void()> onResize)
        : QWidget(parent)
        , m_onResize(std::move(onResize))
    {
        setObjectName(QStringLiteral("mainArea"));
        setMinimumSize(0, 0);
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        if (m_onResize)
            m_onResize();
    }

private:
    std::function<void()> m_onResize;
};

// Button must offer the usual button calls and awakeFromNib, which runs last, when name, text and
// tool tip are set. The parent owns the result.
template <class Button>
Button *makeToolbarButton(QWidget *parent, const char *name, const QString &title,
                          const QString &toolTip)
{
    auto *button = new Button(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(title);
    button->setToolTip(toolTip);
    // A click must not take the keyboard focus from the panel that has it, as the menu depends on
    // which view has the focus.
    button->setFocusPolicy(Qt::NoFocus);
    button->awakeFromNib();
    return button;
}

/// A toolbar icon at 1x and 2x.
QIcon toolbarIcon(const char *name)
{
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        // A scale without an image is skipped; if both are missing the icon is empty and the
        // button simply has none.
        const QPixmap pixmap = SkinImages::imageNamed(QString::fromLatin1(name), ratio);
        if (!pixmap.isNull())
            icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

ProjectWindowApplication *ProjectWindowApplication::shared()
{
    return s_application;
}

void ProjectWindowApplication::setShared(ProjectWindowApplication *application)
{
    s_application = application;
}

// The helpers receive the window while its widgets do not exist yet, so their constructors may
// keep the reference but must not touch a panel. The designer and export factories are moved out
// of panels here; buildInterface uses the others afterwards.
FVProjectWindow::FVProjectWindow(ProjectWindowPanels panels, QWidget *parent)
    : QMainWindow(parent)
    , m_scrollSyncHandler(new ScrollSyncHandler(this))
    , m_clock([] { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; })
    , m_hints(std::make_unique<ProjectHints>(*this))
    , m_splitViews(std::make_unique<ProjectSplitViews>(*this))
    , m_storedLayout(std::make_unique<ProjectStoredLayout>(*this))
    , m_templatePicker(std::make_unique<ProjectTemplatePicker>(*this))
    , m_designer(std::make_unique<ProjectDesignerBridge>(*this, std::move(panels.designerArea)))
    , m_imageImport(std::make_unique<ProjectImageImport>(*this, std::move(panels.exportWindow)))
    , m_commands(std::make_unique<ProjectCommands>(*this))
{
    setObjectName(QStringLiteral("FVProjectWindow"));
    // Closing only hides the window. Whoever holds it must delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildInterface(panels);
    // Qt reports no end of a resize, so the end is taken to be the first pause of this interval:
    // resizeEvent restarts the timer each time.
    m_liveResizeTimer = new QTimer(this);
    m_liveResizeTimer->setSingleShot(true);
    m_liveResizeTimer->setInterval(kLiveResizeSettleMilliseconds);
    connect(m_liveResizeTimer, &QTimer::timeout, this, &FVProjectWindow::windowDidEndLiveResize);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The menu bar holds the keys only while it is walked with them; the view that had
        // them still answers for the menus' items.
        if (now && now->window() == this && !qobject_cast<QMenuBar *>(now)
            && !qobject_cast<QMenu *>(now)) {
            // Focus may also change by a click or the Tab key, without makeFirstResponder, so the
            // flags and the menu are brought up to date here as well.
            classifyFirstResponder(now);
            m_commands->updateMainMenu();
        }
    });
    // Every event handled for the window stamps the editing time while it is key.
    qApp->installEventFilter(this);
}

FVProjectWindow::~FVProjectWindow()
{
    // Goes first, so that no event reaches eventFilter while the parts it uses are being taken
    // down.
    qApp->removeEventFilter(this);
    // The designer goes before the panels it reports to, then its undo history.
    m_designer->releaseDesigner();
    // The panes outlive the parts that hear them until the window's children go.
    for (CustomSplitView *split :
         {m_splitMainAreaContext, m_splitWithImageBrowser, m_splitSpreadsTimeline}) {
        // The widgets are deleted by the base class, after this class's own members. Without this
        // a split view could call a ProjectSplitViews that is already destroyed.
        split->setMoveSplitersDelegate(nullptr);
        split->setLimitsDelegate(nullptr);
    }
    m_trackingEventView->setDelegate(nullptr);
    NotificationCenter::defaultCenter().removeObserver(this);
    // A running slide would go on moving the panel stack during the teardown.
    if (QPropertyAnimation *slide = m_templatePicker->slideAnimation())
        slide->stop();
    // The delegate is handed back only if it is still this window's status field; one that
    // somebody else has set since is left in place.
    if (m_document) {
        // The image library goes back to the document, which outlives the window.
        if (ImagesManager *images = m_document->imagesManager();
            images && images->delegate() == m_mainProgressView)
            images->setDelegate(m_document);
    }
    m_document = nullptr;
    // The handler holds both panels from customInit's registration, and they are about to be
    // deleted with the widgets.
    m_scrollSyncHandler->registerForScrollSyncTimelineView(nullptr, nullptr);
}

// The nesting is: a horizontal split with the main area and the right panel; in the main area a
// vertical split with an upper pane and the image browser; in that upper pane another vertical
// split with the spreads and the timeline. In each split the panel that can be hidden is added
// second, and the {0, length} pairs used elsewhere rely on that. A factory in panels replaces the
// standard frame, and an empty one selects it.
void FVProjectWindow::buildInterface(const ProjectWindowPanels &panels)
{
    // The callback lays out widgets that are created further down. That works because Qt holds
    // back the resize events of a widget that is not shown yet.
    m_contentView = new ContentView(this, [this] { layoutContent(); });
    m_contentView->setObjectName(QStringLiteral("contentView"));
    setCentralWidget(m_contentView);

    m_toolbarView = new ToolbarView(m_contentView);
    m_toolbarSeparator = new HorizontalSplitterBox(m_contentView);
    m_mouseButton = makeToolbarButton<ToggleButton>(m_toolbarView, "mouseButton", QString(),
                                                    localized("MainMenuArrowTool"));
    m_mouseButton->setIcon(toolbarIcon("toolbar_arrow_tool"));
    m_handButton = makeToolbarButton<ToggleButton>(m_toolbarView, "handButton", QString(),
                                                   localized("MainMenuHandTool"));
    m_handButton->setIcon(toolbarIcon("toolbar_hand_tool"));
    m_mainProgressView = new MainProgressView(m_toolbarView);
    m_imageBrowserButton =
        makeToolbarButton<ConfirmButton>(m_toolbarView, "imageBrowserButton",
                                         localized("ToolbarImageBrowserButton"),
                                         localized("ToolbarImageBrowserButtonToolTip"));
    m_contextViewButton =
        makeToolbarButton<ConfirmButton>(m_toolbarView, "contextViewButton",
                                         localized("ToolbarInspectorButton"),
                                         localized("ToolbarInspectorButtonToolTip"));
    m_exportButton = makeToolbarButton<ConfirmButton>(m_toolbarView, "exportButton",
                                                      localized("ToolbarExportButton"),
                                                      localized("MainMenuExport"));
    connect(m_mouseButton, &QAbstractButton::clicked, this, &FVProjectWindow::mouseButtonSelected);
    connect(m_handButton, &QAbstractButton::clicked, this, &FVProjectWindow::handButtonSelected);
    connect(m_imageBrowserButton, &QAbstractButton::clicked, this,
            &FVProjectWindow::showHideImageBrowser);
    connect(m_contextViewButton, &QAbstractButton::clicked, this,
            &FVProjectWindow::showHideContextView);
    connect(m_exportButton, &QAbstractButton::clicked, this, [this] { m_imageImport->exportAlbum(); });

    m_splitMainAreaContext = new CustomSplitView(Qt::Horizontal, m_contentView);
    m_splitMainAreaContext->setObjectName(QStringLiteral("split_MainArea_Context"));
    // The stack inside is placed by layoutMainArea and not by a layout, as it has to be free to
    // slide below the main area's top.
    m_mainArea = new MainAreaView(m_splitMainAreaContext, [this] { layoutMainArea(); });
    m_splitMainAreaContext->addWidget(m_mainArea);
    m_splitWithImageBrowser = new CustomSplitView(Qt::Vertical, m_mainArea);
    m_splitWithImageBrowser->setObjectName(QStringLiteral("split_With_Image_Bowser"));
    m_splitSpreadsTimeline = new CustomSplitView(Qt::Vertical, m_splitWithImageBrowser);
    m_splitSpreadsTimeline->setObjectName(QStringLiteral("split_Spreads_Timeline_Browser"));
    m_splitWithImageBrowser->addWidget(m_splitSpreadsTimeline);

    m_spreadsView = panels.spreadsView ? panels.spreadsView(m_splitSpreadsTimeline)
                                       : new SpreadsViewFrame(m_splitSpreadsTimeline);
    m_timelineView = panels.timelineView ? panels.timelineView(m_splitSpreadsTimeline)
                                         : new TimelineViewFrame(m_splitSpreadsTimeline);
    m_splitSpreadsTimeline->addWidget(m_spreadsView->panelWidget());
    m_splitSpreadsTimeline->addWidget(m_timelineView->panelWidget());
    m_imageBrowserView = panels.imageBrowserView
                             ? panels.imageBrowserView(m_splitWithImageBrowser)
                             : new ImageBrowserViewFrame(m_splitWithImageBrowser);
    m_splitWithImageBrowser->addWidget(m_imageBrowserView->panelWidget());
    m_rightPanelSuperview = panels.rightPanel ? panels.rightPanel(m_splitMainAreaContext)
                                              : new RightPanelFrame(m_splitMainAreaContext);
    m_splitMainAreaContext->addWidget(m_rightPanelSuperview->panelWidget());
    m_templatePickerView = panels.templatePicker ? panels.templatePicker(m_contentView)
                                                 : new TemplatePickerFrame(m_contentView);
    // Kept behind the main split until the stack slides down and uncovers it.
    m_templatePickerView->panelWidget()->lower();

    // Proportions for the first layout; the stored layout (or the first-use one) follows.
    m_splitMainAreaContext->setSizes({760, 340});
    m_splitWithImageBrowser->setSizes({460, 250});
    // 297 and 163 add up to the 460 of the upper pane above, as 760 and 340 make the opening width
    // of 1100. QSplitter scales the numbers when the real length differs.
    m_splitSpreadsTimeline->setSizes({297, 163});
    for (CustomSplitView *split :
         {m_splitMainAreaContext, m_splitWithImageBrowser, m_splitSpreadsTimeline}) {
        // Emitted when a handle is moved, but not by setSizes, so the proportions above do not set
        // off the handler.
        connect(split, &QSplitter::splitterMoved, this,
                [this, split] { m_splitViews->splitViewDidResizeSubviews(split); });
    }

    // Created after the other children of the content view and therefore above them; hidden until
    // the picker is shown.
    m_trackingEventView = new TrackingEventView(m_contentView);
    m_trackingEventView->setObjectName(QStringLiteral("trackingEventView"));
    m_trackingEventView->hide();

    resize(1100, 760);
}

void FVProjectWindow::setDocument(FVProjectDocument *document)
{
    m_document = document;
}

FVProjectDocument *FVProjectWindow::document() const
{
    return m_document.data();
}

double FVProjectWindow::now() const
{
    // Seconds since the epoch with the milliseconds as fraction: 1500 ms give 1.5. An emptied
    // clock gives 0.
    return m_clock ? m_clock() : 0.0;
}

// Does its work once, and setDocument must come first: the title, the scroll handler, the status
// field and the undo observers take the document as it is now. A null document is allowed and only
// leaves those links out.
void FVProjectWindow::customInit()
{
    if (m_customInitDone)
        return;
    m_customInitDone = true;

    // 1. Zoomed to the screen (or at the frame the user last gave a project window), past any
    // project window already there; the whole frame, title bar included, stays on the screen.
    {
        // While this is set, the move and resize events caused by the placing itself are not taken
        // for the user's.
        m_placingWindow = true;
        QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
        const QRect stored = ProjectStoredLayout::storedWindowFrame();
        QList<QRect> others;
        QMargins margins;
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        // Other visible project windows alone count, so that the new one can be set off from them.
        // If several have a native handle, the margins of the last one are used.
        for (QWidget *window : windows) {
            if (window == this || !window->isVisible() || !qobject_cast<FVProjectWindow *>(window))
                continue;
            others.append(window->frameGeometry());
            // The window manager's frame is not known before the window is shown: another
            // project window's is the best guess.
            if (window->windowHandle())
                margins = window->windowHandle()->frameMargins();
        }
        m_frameToFit = ProjectWindowGeometry::cascadedFrame(
            ProjectWindowGeometry::openingFrame(stored, available), others, available);
        // setGeometry speaks of the content without its frame, so the wanted frame is converted
        // first. Without another project window the margins are still zero here, and
        // fitFrameOnScreen corrects the place once the real ones are known.
        setGeometry(ProjectWindowGeometry::contentRectForFrame(m_frameToFit, margins));
        // Remembered so that fitFrameOnScreen can tell whether the window has been resized since.
        m_placedSize = size();
        m_placingWindow = false;
    }
    setWindowTitle(m_document ? m_document->documentName() : QString());

    // 4.-6. Hints, the status field as the image library's delegate, the synchroniser.
    m_hints->forgetHints();
    m_hints->registerLoggedActions();
    if (m_document) {
        // From now on the library reports to the status field; the destructor gives it back to the
        // document.
        if (ImagesManager *images = m_document->imagesManager())
            images->setDelegate(m_mainProgressView);
    }
    m_scrollSyncHandler->setDocument(m_document);
    m_scrollSyncHandler->setParentWindow(this);
    m_mainProgressView->setDocument(m_document);

    // 7.-8. Back references, the overlay.
    m_rightPanelSuperview->setParentWindow(this);
    m_spreadsView->setParentWindow(this);
    m_timelineView->setParentWindow(this);
    m_imageBrowserView->setParentWindow(this);
    // The browser's import button and the File menu share one panel and one hand-off.
    m_imageBrowserView->setImportImagesRequest([this] { m_imageImport->importImagesToProject(); });
    m_trackingEventView->setDelegate(m_hints.get());
    m_isOudtatedAlertShown = false;
    m_trackingEventView->hide();

    // 9.-12. The parts' own set-up, the grips, the split views, the synchroniser.
    m_toolbarView->customInit();
    m_mainProgressView->customInit();
    m_spreadsView->customInit();
    m_timelineView->customInit();
    m_imageBrowserView->customInit();
    m_rightPanelSuperview->customInit();
    m_templatePickerView->customInit();
    // The panels have done their set-up by now, and the handler is given the timeline and the
    // spreads list further down, when both are ready.
    m_scrollSyncHandler->customInit();
    m_splitWithImageBrowser->customInit();
    m_splitSpreadsTimeline->customInit();
    m_splitMainAreaContext->customInit();
    m_imageBrowserView->setDelegateForSplitters(m_splitWithImageBrowser);
    m_timelineView->setDelegateForSplitters(m_splitSpreadsTimeline);
    m_spreadsView->setDelegateForSplitters(m_splitSpreadsTimeline);
    m_rightPanelSuperview->setDelegateForSplitters(m_splitMainAreaContext);
    for (CustomSplitView *split :
         {m_splitWithImageBrowser, m_splitSpreadsTimeline, m_splitMainAreaContext})
        split->setMoveSplitersDelegate(m_splitViews.get());
    // Registration precedes any synchronising, including the one below for a window that is
    // already visible.
    m_scrollSyncHandler->registerForScrollSyncTimelineView(m_timelineView, m_spreadsView);
    // Panes get their sizes when the window is first shown: until then no strip has a middle.
    if (isVisible())
        synchroniseOnScreen();

    // 13. The export window of this project.
    m_imageImport->makeExportWindow();
    // Its button has nothing to open until the window exists.
    m_exportButton->setEnabled(m_imageImport->albumExporterWindow() != nullptr);

    // 14.-16. Tool buttons, the panels' links, the split views' limits.
    m_contextViewButton->setIsToggle(true);
    m_imageBrowserButton->setIsToggle(true);
    m_handButton->setSelected(false);
    m_mouseButton->setSelected(true);
    // These three links join the panels to each other directly, so selection and scrolling between
    // them need not pass through the window.
    m_spreadsView->setTimelineView(m_timelineView);
    m_timelineView->setSpreadsView(m_spreadsView);
    m_imageBrowserView->setSpreadsView(m_spreadsView);
    // The Tab key leads from the spreads list to the timeline.
    QWidget::setTabOrder(m_spreadsView->collectionView(), m_timelineView->collectionView());
    for (CustomSplitView *split :
         {m_splitMainAreaContext, m_splitWithImageBrowser, m_splitSpreadsTimeline})
        split->setLimitsDelegate(m_splitViews.get());

    // 17.-18.
    updateSubviews();
    // Observers are added just once because of the guard at the top, and the destructor removes
    // them all by naming this window.
    observeNotifications();

    // 20.-22.
    m_contextViewButton->setSelected(isContextViewVisible());
    m_imageBrowserButton->setSelected(isImageBrowserViewVisible());
    m_imageBrowserView->panelWidget()->show();
    m_projectEditingTime = 0;
    m_isAnimationStopped = true;
    // The order matters: the content gets its geometry, the picker is then measured against it,
    // and the panel lengths are re-applied last.
    layoutContent();
    m_templatePicker->updatePickerViewFrame();
    updateMainView();

    // 23.
    if (ProjectWindowApplication *application = ProjectWindowApplication::shared();
        application && application->isDebugBuild())
        m_commands->loadDebugWindows();
}

void FVProjectWindow::observeNotifications()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // The undo manager of the document as it is now; the designer's own one is not followed.
    m_observedUndoManager = m_document ? m_document->undoManager() : nullptr;
    // Passing the undo manager as sender limits these observers to this project, so undo in
    // another project's window does not clear the selection here.
    if (UndoManager *undo = m_observedUndoManager.data()) {
        for (const char *name :
             {UndoManager::kWillUndoChangeNotification, UndoManager::kWillRedoChangeNotification})
            center.addObserver(QString::fromLatin1(name), undo, this,
                               [this](const Notification &) { willPerformUndoRedo(); });
        // Selection is cleared before the change and the panels are refreshed after it; undo and
        // redo are treated alike.
        for (const char *name :
             {UndoManager::kDidUndoChangeNotification, UndoManager::kDidRedoChangeNotification})
            center.addObserver(QString::fromLatin1(name), undo, this,
                               [this](const Notification &) { didFinishUndoRedo(); });
    }
    // Observed with this window as the sender, so a cancelled upload of another project does not
    // reload this one's panels.
    center.addObserver(QString::fromLatin1(kUploaderCancelUploadNotification), this,
                       [this](const Notification &) { updateProofingInformationInContextViews(); });
    center.addObserver(QString::fromLatin1(kNeedForcedUpdateProofingPropertiesNotification), this,
                       [this](const Notification &) { updateProofingAlbumProperties(); });
}

// Moves the window so that its whole frame stands where customInit wanted it, as soon as the
// frame's margins are known. Move, show, resize and delayed tries all call it, but it acts at most
// once: an empty m_frameToFit means the matter is settled.
void FVProjectWindow::fitFrameOnScreen()
{
    // There is no native handle before the window is first shown, and so no margins to ask for.
    if (m_frameToFit.isNull() || m_placingWindow || !windowHandle())
        return;
    // A size given since (by the user, or by whoever opened the window) is kept.
    if (size() != m_placedSize) {
        // Giving up the wanted frame also ends the delayed tries, so a later one cannot undo the
        // user's size.
        m_frameToFit = QRect();
        return;
    }
    const QMargins margins = windowHandle()->frameMargins();
    // Without a window manager there is no frame, and the window already stands where it goes.
    if (margins.isNull())
        return;
    const QRect frame = m_frameToFit;
    // Cleared before the window is resized and moved, because both can send events that lead
    // straight back into this method.
    m_frameToFit = QRect();
    const QRect content = ProjectWindowGeometry::contentRectForFrame(frame, margins);
    if (geometry() == content)
        return;
    m_placingWindow = true;
    resize(content.size());
    move(frame.topLeft()); // a window's position is its frame's
    m_placingWindow = false;
}

void FVProjectWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    fitFrameOnScreen();
}

void FVProjectWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A first try at once. If the margins are not known yet, further ones follow after 50, 100,
    // 200, 400, 800 and 1600 ms, and those that come after a success return immediately.
    fitFrameOnScreen();
    // The window manager frames a window after it is shown, and its margins come without an
    // event of the window's own: they are looked for a while.
    for (int wait = 50; wait <= 2000 && !m_frameToFit.isNull(); wait *= 2)
        QTimer::singleShot(wait, this, [this] { fitFrameOnScreen(); });
    // Covers a window set up before it was shown. One that is already visible during customInit is
    // synchronised there, and later shows change nothing.
    if (m_customInitDone && !m_syncedOnScreen)
        synchroniseOnScreen();
}

void FVProjectWindow::synchroniseOnScreen()
{
    // Set first: from here on restoreUISettings shows a stored spread directly instead of leaving
    // it for the first show.
    m_syncedOnScreen = true;
    layoutContent();
    // The stored spread has precedence. The ordinary synchronisation runs only when there is none,
    // or when its index no longer fits the album.
    if (!m_storedLayout->showRestoredActiveSpread())
        m_scrollSyncHandler->updateSynchronizationAnimated(false);
}

void FVProjectWindow::becomeKeyWindow()
{
    m_commands->updateMainMenu();
}

void FVProjectWindow::makeKeyAndOrderFront()
{
    show();
    raise();
    activateWindow();
}

bool FVProjectWindow::isKeyWindow() const
{
    return isActiveWindow();
}

// Layout of the window's content

void FVProjectWindow::layoutContent()
{
    const QRect bounds = m_contentView->rect();
    m_toolbarView->setGeometry(0, 0, bounds.width(), kToolbarHeight);
    // One pixel high and on the toolbar's last row, so the split below can start exactly at the
    // toolbar's height.
    m_toolbarSeparator->setGeometry(0, kToolbarHeight - 1, bounds.width(), 1);
    layoutToolbar();
    // In a window lower than the toolbar the difference would be negative, so the height stops at
    // 0.
    m_splitMainAreaContext->setGeometry(
        0, kToolbarHeight, bounds.width(), std::max(0, bounds.height() - kToolbarHeight));
    m_trackingEventView->setGeometry(bounds);
    // The overlay has to lie above the panels to receive the mouse. In picking mode the picker is
    // then raised above the overlay.
    m_trackingEventView->raise();
    if (m_templatePickerView && m_isPickingTemplateMode)
        m_templatePickerView->panelWidget()->raise();
}

void FVProjectWindow::layoutToolbar()
{
    const int width = m_toolbarView->width();
    const int middle = kToolbarHeight / 2;
    m_mouseButton->setGeometry(12, middle - 12, 36, 24);
    m_handButton->setGeometry(54, middle - 12, 36, 24);
    // The text buttons are laid out from the right edge leftwards. At a width of 1100 and the
    // least button width of 84, export starts at 1004, the inspector button at 912 and the browser
    // button at 820, with gaps of 8.
    int right = width - 12;
    for (QAbstractButton *button :
         {static_cast<QAbstractButton *>(m_exportButton), static_cast<QAbstractButton *>(m_contextViewButton),
          static_cast<QAbstractButton *>(m_imageBrowserButton)}) {
        // Translated titles differ in length, so a button grows with its text but never falls
        // below 84.
        const int buttonWidth = std::max(84, button->sizeHint().width());
        right -= buttonWidth;
        button->setGeometry(right, middle - 13, buttonWidth, 26);
        right -= 8;
    }
    m_mainProgressView->displayCurrentState();
}

// Fits the panel stack to the main area. With no slide running it is put at its target, and the
// designer is placed afterwards because it lies over the stack's upper pane.
void FVProjectWindow::layoutMainArea()
{
    const QRect target = panelStackFrame();
    QPropertyAnimation *slide = m_templatePicker->slideAnimation();
    if (slide && slide->state() != QAbstractAnimation::Stopped) {
        // The slide keeps the position; the size follows the main area.
        m_splitWithImageBrowser->resize(target.size());
        // The slide goes on towards the new target, so it still ends in the right place when the
        // window is resized halfway.
        slide->setEndValue(target.topLeft());
        return;
    }
    m_splitWithImageBrowser->setGeometry(target);
    m_designer->placeDesignerOverUpperPane();
}

// The stack keeps the main area's full height even when pushed down. With a browser 250 high in an
// area of 700 it runs from 250 to 950, so the browser at its lower end slides out of sight. With
// the browser hidden the push is 0.
QRect FVProjectWindow::panelStackFrame() const
{
    const bool pushed = m_templatePickerView && m_templatePickerView->isPickerVisible();
    const int browser = isImageBrowserViewVisible() ? m_imageBrowserView->panelWidget()->height() : 0;
    return QRect(0, pushed ? browser : 0, m_mainArea->width(), m_mainArea->height());
}

// Refreshes

void FVProjectWindow::updateSubviews()
{
    m_timelineView->adjustImagesTableForCurrentZoom();
    m_imageBrowserView->updateSubviews();
    // In designer mode the spreads list is covered by the design and its tables are left as they
    // are.
    if (!m_isDesignerViewMode)
        m_spreadsView->adjustImagesTableForCurrentZoom();
    m_mainProgressView->updateInformationQueue();
    m_rightPanelSuperview->updateSubviews();
    m_rightPanelSuperview->updateProjectInfo();
    m_rightPanelSuperview->updateCloudProofingInfo();
    // Comes last, since the refreshes above may change the cell sizes that centring depends on.
    centredSpreadDuringTheStart();
}

void FVProjectWindow::centredSpreadDuringTheStart()
{
    if (m_isFitModeActivated)
        m_spreadsView->centerCellForFitMode(m_scrollSyncHandler->activeSpreadIndex());
}

// Does not centre the spread again. Callers in fit mode do that themselves afterwards, as
// showHideFitModeState does.
void FVProjectWindow::updateSpreadsView()
{
    m_spreadsView->adjustImagesTableForCurrentZoom();
}

void FVProjectWindow::updateTimelineView()
{
    m_timelineView->adjustImagesTableForCurrentZoom();
}

void FVProjectWindow::updateContextView()
{
    m_rightPanelSuperview->updateSubviews();
}

void FVProjectWindow::updateImagesBrowser()
{
    m_imageBrowserView->updateSubviews();
    m_imageBrowserView->adjustImagesTableForCurrentZoom();
}

void FVProjectWindow::updateDVContentView()
{
    // The flag alone is not enough: m_designerArea is tested as well before it is used.
    if (m_isDesignerViewMode && m_designerArea)
        m_designerArea->updateContextViewLayoutFramesInfData();
}

void FVProjectWindow::updateProofingContextViews()
{
    m_rightPanelSuperview->updateProofingInfo();
}

void FVProjectWindow::reloadProofingContextViews()
{
    m_spreadsView->deselectAllSpreads();
    m_rightPanelSuperview->forceReloadProofingWebViewInfo();
}

// Reloads this window's proofing view first and then asks the manager for the recent projects'
// data; without a shared manager only the first part happens.
void FVProjectWindow::updateProofingInformationInContextViews()
{
    m_rightPanelSuperview->forceReloadProofingWebViewInfo();
    if (ProjectProofingManager *manager = ProjectProofingManager::shared())
        manager->updateRecentProjectsProofingAlbumProperties();
}

void FVProjectWindow::updateProofingAlbumProperties()
{
    // Projects that show no proofing view send no request.
    if (!m_document || !m_document->shouldShowProofingView())
        return;
    ProjectProofingManager *manager = ProjectProofingManager::shared();
    if (!manager)
        return;
    // The answer comes from the service client's reply handling, on any thread.
    const std::shared_ptr<Dispatch::ContextGuard> guard = Dispatch::guardContext(this);
    // The answer may come long after this method has returned, so it touches no member directly.
    // It hands its work to Dispatch::deliver with the guard made for this window.
    manager->updateProofingAlbumPropertiesWithProjectPath(
        m_document->cloudProofingURL().toString(), [this, guard](bool validToken, const QUrl &) {
            Dispatch::deliver(guard, [this, validToken] {
                // Tested again because the document can have gone between request and answer. The
                // view is reloaded for a valid and an invalid token alike, as the token's state
                // may have changed either way.
                if (m_document)
                    m_document->updateProofingUserTokenWithStatus(validToken);
                reloadProofingContextViews();
            });
        });
}

void FVProjectWindow::updatedProjectPath()
{
    m_rightPanelSuperview->updatedProjectPath();
}

// Undo and redo of the document

void FVProjectWindow::willPerformUndoRedo()
{
    // Called by the observers for the start of both undo and redo, while the document still has
    // its old state.
    m_imageBrowserView->willPerformUndoRedo();
    m_spreadsView->deselectAllImagesAndShouldDeselectTimelineElement(true, true);
    m_spreadsView->deselectAllSpreads();
}

void FVProjectWindow::didFinishUndoRedo()
{
    // A full refresh, since the notification does not tell which part of the document the step
    // changed.
    updateSubviews();
}

// Tools

void FVProjectWindow::mouseButtonSelected()
{
    m_handButton->setSelected(false);
    m_mouseButton->setSelected(true);
    m_isHandToolActive = false;
}

void FVProjectWindow::handButtonSelected()
{
    m_handButton->setSelected(true);
    m_mouseButton->setSelected(false);
    // The flag is set before the action is logged, so the hints already find the hand tool active.
    m_isHandToolActive = true;
    m_hints->logHandToolSelectedAction();
}

// Status refreshes

void FVProjectWindow::updateProjectInfo()
{
    m_rightPanelSuperview->updateProjectInfo();
}

void FVProjectWindow::updateStatusArea()
{
    m_mainProgressView->updateInformationQueue();
    m_rightPanelSuperview->updateProjectInfo();
    m_rightPanelSuperview->updateFrames();
}

void FVProjectWindow::updateStatusAreaWithState(qint32 state, const std::optional<QString> &info)
{
    m_mainProgressView->updateInformationQueueWithState(state, info);
}

// Forwarding

QSizeF FVProjectWindow::sizeForPasteboardTextFrame(const DVTextFrame &textFrame) const
{
    return m_spreadsView->sizeForTextFrameFromPasteboard(textFrame);
}

void FVProjectWindow::notifyExportWindowForOutdatedProject()
{
    // The exporter can be null, as when no export window could be made; the call then does
    // nothing.
    if (AlbumExporterWindowInterface *exporter = m_imageImport->albumExporterWindow())
        exporter->showOutdatedAlert();
}

bool FVProjectWindow::isExportToCloudProofingActive() const
{
    const AlbumExporterWindowInterface *exporter = m_imageImport->albumExporterWindow();
    // Without an export window no export can be running, so the answer is false.
    return exporter && exporter->isExportToCloudProofingActive();
}

// Gives the keys to whichever view fills the upper area: the designer's scroll view in designer
// mode, otherwise the spreads list.
void FVProjectWindow::makeSpreadsViewFirstResponderer()
{
    if (m_isDesignerViewMode && m_designerArea)
        makeFirstResponder(m_designerArea->designerScrollView());
    else
        makeFirstResponder(m_spreadsView->collectionView());
}

// Focus

bool FVProjectWindow::makeFirstResponder(QWidget *view)
{
    // Null means that no panel should have the focus, so the window itself takes it.
    QWidget *target = view ? view : this;
    target->setFocus(Qt::OtherFocusReason);
    // focusWidget answers for this window even when it is not the active one, so the result does
    // not depend on the window being in front.
    const bool accepted = focusWidget() == target || (!view && !focusWidget());
    // Called directly because focusChanged may not come while the window is inactive. It gets view
    // and not target, so a null request clears all four flags.
    classifyFirstResponder(view);
    m_commands->updateMainMenu();
    return accepted;
}

// All flags are worked out anew each time, so a view that belongs to none of the panels leaves
// them all false.
void FVProjectWindow::classifyFirstResponder(QWidget *view)
{
    m_isFirstResponderSpreadView = view && m_spreadsView->isFirstResponderView(view);
    m_isFirstResponderTimelineView = view && m_timelineView->isFirstResponderView(view);
    m_isFirstResponderImageBrowser = view && m_imageBrowserView->isFirstResponderView(view);
    m_isFirstResponderDesignerView = view && m_designerArea && m_designerArea->isContentView(view);
}

// Window events

void FVProjectWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    fitFrameOnScreen();
    // Sizes set by the program and those before customInit are no live resize; the panels may not
    // be linked yet.
    if (!m_customInitDone || m_placingWindow)
        return;
    // A row of resize events gives one start, one windowDidResize for each event, and one end when
    // the timer fires.
    if (!m_inLiveResize) {
        m_inLiveResize = true;
        windowWillStartLiveResize();
    }
    windowDidResize();
    m_liveResizeTimer->start();
}

void FVProjectWindow::windowWillStartLiveResize()
{
    m_lastActiveSpreadIndex = m_scrollSyncHandler->activeSpreadIndex();
    // While a template is picked the list must stay at the picker's spread, so synchronising is
    // held off; windowDidEndLiveResize allows it again.
    if (m_isPickingTemplateMode)
        m_scrollSyncHandler->setDisallowNextSync(true);
}

void FVProjectWindow::windowDidResize()
{
    // Comes first because it may set the stack's geometry, from which updateMainView then reads
    // the panel sizes.
    m_templatePicker->updatePickerViewFrame();
    updateMainView();
}

void FVProjectWindow::windowDidEndLiveResize()
{
    // Stops a pending timer too, so a direct call is not followed by a second end.
    m_liveResizeTimer->stop();
    m_inLiveResize = false;
    if (m_isPickingTemplateMode) {
        m_scrollSyncHandler->setDisallowNextSync(false);
        m_spreadsView->adjustImagesTableForCurrentZoom();
        // The new size may have moved the list, so it goes back to the spread whose template is
        // being picked, without animation.
        m_scrollSyncHandler->scrollSpreadsViewToSpreadIndex(m_templatePickerView->spreadIndex(),
                                                            false);
    }
    // The browser's height limit depends on the window's height, so it is checked once the size
    // has settled and before the spreads are fitted.
    m_splitViews->checkIfIBframeCorrect();
    // In fit mode the list keeps what the user looks at: the spread it centred, or the place
    // the user scrolled to.
    if (m_isFitModeActivated) {
        m_spreadsView->adjustImagesTableForCurrentZoom();
        m_spreadsView->keepViewMiddleForFitMode();
    }
    updateMainView();
}

void FVProjectWindow::windowDidResignKey()
{
    if (m_isDesignerViewMode && m_designerArea)
        m_designerArea->removeClearModeAffect();
}

void FVProjectWindow::windowWillClose()
{
    if (m_document) {
        // Runs on closing while the document is still attached, since its image library is reached
        // through it.
        if (ImagesManager *images = m_document->imagesManager())
            images->removeSavedImagesFromResoureces();
    }
}

void FVProjectWindow::windowDidUpdate()
{
    // Input to a window that is not the active one does not count as editing.
    if (isKeyWindow())
        m_lastEditTime = now();
}

void FVProjectWindow::keyPressEvent(QKeyEvent *event)
{
    // A key the commands do not use goes on to the base class, so Qt's own handling still applies.
    if (m_commands->handleKeyDown(event))
        event->accept();
    else
        QMainWindow::keyPressEvent(event);
}

// Installed on the application, so it sees the events of every object in the program and has to
// pick out those of this window. Returning true ends an event's way; otherwise it goes on to its
// receiver.
bool FVProjectWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The commands come first. An event they take reaches neither the resize rule nor the editing
    // time.
    if (m_commands->filterWindowEvent(watched, event))
        return true;
    // The program-wide filter sees a split view's resize before the split view does: which
    // panes take a share of the change is the window's rule.
    if (event->type() == QEvent::Resize
        && (watched == m_splitMainAreaContext || watched == m_splitWithImageBrowser
            || watched == m_splitSpreadsTimeline))
        return m_splitViews->resizeSplitWithItsRules(static_cast<CustomSplitView *>(watched),
                                                     static_cast<QResizeEvent *>(event));
    if (event->isInputEvent() || event->type() == QEvent::WindowActivate) {
        // Dialogs and other top-level windows have a window() of their own, so their events do not
        // stamp this project's time.
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->window() == this)
            windowDidUpdate();
    }
    if (watched == this && event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            becomeKeyWindow();
        else
            windowDidResignKey();
    }
    return QMainWindow::eventFilter(watched, event);
}

void FVProjectWindow::closeEvent(QCloseEvent *event)
{
    // document->close() below may close the window once more. That second event is accepted at
    // once, without another question or notification.
    if (m_closing) {
        event->accept();
        return;
    }
    if (m_document && m_document->isDocumentEdited()) {
        // A sheet of the window whose changes it is about; Escape is its Cancel.
        AlertWithHelp question = AlertWithHelp::plainAlertWithMessageText(
            localized("SaveChangesAlertTitle").arg(m_document->documentName()),
            {localized("SaveAlertButton"), localized("DontSaveAlertButton"),
             localized("CancelAlertButton")},
            localized("SaveChangesAlertText"));
        question.request().parentWindow = this;
        const int answer = question.runModal();
        // The third button is Cancel and keeps the window open, and so does Save when saving
        // fails. Don't Save, the second button, matches neither test and falls through to closing.
        if (answer == AlertThirdButtonReturn
            || (answer == AlertFirstButtonReturn && !m_document->saveDocument())) {
            event->ignore();
            return;
        }
    }
    // Set before the notification and the document's close, because either may lead back into this
    // method.
    m_closing = true;
    event->accept();
    // The document stores the layout as the window goes.
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(ProjectDocumentWindow::kWindowWillCloseNotification),
        static_cast<const void *>(windowObject()));
    // The images are tidied up before the document is closed, as they are reached through it. The
    // document pointer is read again afterwards, since observers have run in between.
    windowWillClose();
    if (FVProjectDocument *document = m_document.data())
        document->close();
}

// Time

void FVProjectWindow::incrementProjectTimeUsage()
{
    // Time is counted only while this window is the active one, so several open projects do not
    // all add up the same stretch. Both counters grow by 1 per call, and the caller's interval
    // gives them their unit.
    if (!isKeyWindow())
        return;
    m_projectEditingTime += 1;
    m_projectUsingTime += 1.0;
}

// The stored layout's entry points for the document

void FVProjectWindow::cashProjectSettings()
{
    // Stores the shared layout and, through saveUISettings, the document's own part as well.
    m_storedLayout->cashProjectSettings();
}

void FVProjectWindow::saveUISettings()
{
    m_storedLayout->saveUISettings();
}

void FVProjectWindow::restoreProjectSettings()
{
    // Meant to follow customInit, which links the panels and gives the split views their set-up.
    m_storedLayout->restoreProjectSettings();
}

QString FVProjectWindow::asXMLString() const
{
    return m_storedLayout->asXMLString();
}

void FVProjectWindow::fromXMLElement(const XMLElement &windowParams)
{
    m_storedLayout->fromXMLElement(windowParams);
}

// The designer's entry points for the document and the panels

void FVProjectWindow::closeDesignerViewWithoutSavingChangesWithCompletionBlock(
    const std::function<void()> &completion)
{
    m_designer->closeDesignerViewWithoutSavingChangesWithCompletionBlock(completion);
}

bool FVProjectWindow::saveDesignerChanges(FVError *error)
{
    return m_designer->saveDesignerChanges(error);
}

bool FVProjectWindow::writeDesignerChangesForAutosave(FVError *error)
{
    return m_designer->writeDesignerChangesForAutosave(error);
}

void FVProjectWindow::updateImageForUUID(const QString &imageUUID)
{
    m_designer->updateImageForUUID(imageUUID);
}

void FVProjectWindow::updateImageFrameWithUUIDs(const QStringList &imageUUIDs)
{
    m_designer->updateImageFrameWithUUIDs(imageUUIDs);
}

UndoManager *FVProjectWindow::designerViewUndoManager() const
{
    return m_designer->designerViewUndoManager();
}

bool FVProjectWindow::isUserCustomiseGhostSpread() const
{
    // The mode is tested first, so the bridge is asked about the ghost spread only while a design
    // is open.
    return m_isDesignerViewMode && m_designer->isGhostSpreadOpenInDV();
}

bool FVProjectWindow::needDisableUndoRedoCommand() const
{
    return m_designer->needDisableUndoRedoCommand();
}
