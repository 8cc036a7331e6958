/*
 * Runs a three-page wizard that collects the settings of a new album project, saves the project
 * file and hands its path to a delegate. The controller owns the window and its pages: index 0
 * asks for a printed or a tablet album, 1 for a catalogue product or a custom size, 2 for library,
 * layouts and appearance. Answers stay in the widgets and are read back from them, while the
 * orientation code, the listed libraries and the chosen library are members refreshed when the
 * kind or the product changes. Finishing goes from the file dialog to a filled document, its save,
 * the closing of the window and then the delegate. The window class adds the Escape key, the gap
 * hint and a short block on input.
 */
#include "NewProjectWindowController.h"
#include "AppText_p.h"

#include "NewProjectWindowDelegate.h"
#include "StartupWizardCollectionViews.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <album/AlbumSpecifications.h>
#include <album/LibraryUnits.h>
#include <document/FVProjectDocument.h>
#include <librarydb/TemplatesManager.h>
#include <platform/IndexSet.h>
#include <ui/collection/AnimatedTableScrollView.h>
#include <ui/collection/CellGeometry.h>
#include <ui/controls/ColorSwatchButton.h>
#include <ui/controls/HintPopupViewController.h>
#include <ui/controls/Popover.h>

#include <foundation/AlertService.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/FittedTabView.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities+SystemQueries.h>
#include <foundation/Utilities.h>
#include <platform/Log.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

/// Room a volume needs for a new project: the save's margin and the small file itself.
constexpr qint64 kRoomForNewProjectBytes = 6LL * 1024 * 1024;

/// The layouts a segment prefers, as a row of frames: every ratio, no squares, 3:2 only.
QPixmap previewPicture(int segment)
{
    // The coordinates at .5 put one-pixel lines on pixel centres, so they stay sharp with
    // antialiasing on. The outline leaves a 10.5 margin on each side of the 240 x 120 picture, and
    // the line at 120.5 splits the spread into two pages.
    QPixmap pixmap(240, 120);
    pixmap.fill(QColor(246, 246, 246));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(170, 170, 170), 1));
    painter.drawRect(QRectF(10.5, 10.5, 219, 99));
    painter.drawLine(QPointF(120.5, 10.5), QPointF(120.5, 109.5));
    // Rectangles are x, y, width, height. The first set holds a 44 x 44 square, the second has
    // none, and the last uses 90 x 60 and 40 x 60, which are 3:2 and 2:3. A segment other than 0
    // or 1 gets the last set.
    QList<QRectF> frames;
    if (segment == 0)
        frames = {{20, 22, 44, 44}, {72, 22, 40, 76}, {130, 22, 90, 60}, {130, 88, 40, 12}};
    else if (segment == 1)
        frames = {{20, 22, 40, 76}, {68, 22, 44, 76}, {130, 22, 90, 60}};
    else
        frames = {{20, 30, 90, 60}, {130, 22, 40, 60}, {178, 22, 40, 60}};
    painter.setBrush(QColor(210, 222, 236));
    painter.setPen(QPen(QColor(120, 140, 170), 1));
    for (const QRectF &frame : frames)
        painter.drawRect(frame);
    return pixmap;
}

/// A large two-line choice of the first step.
QPushButton *choiceButton(const QString &title, const QString &note, QWidget *parent)
{
    auto *button = new QPushButton(title + QLatin1Char('\n') + note, parent);
    // Checkable, but in no button group: the two kind buttons do not exclude each other by
    // themselves, so the click handlers set both states.
    button->setCheckable(true);
    button->setMinimumSize(280, 150);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { border: 1px solid #c8c8c8; border-radius: 8px; background: #ffffff; "
        "font-size: 15px; padding: 12px; } QPushButton:checked { border: 3px solid "
        "rgb(255, 210, 3); background: #fffbea; } QPushButton:disabled { color: #a0a0a0; }"));
    return button;
}

} // namespace

// The window

NewProjectWindow::NewProjectWindow(QWidget *parent)
    : CustomWindow(parent)
{
    setObjectName(QStringLiteral("NewProjectWindow"));
    // Makes it a top-level window even when it is given a parent; a plain child widget would be
    // drawn inside that parent.
    setWindowFlag(Qt::Window);
    // Events of every control of the window pass here first (blocking, closing the hint).
    qApp->installEventFilter(this);
}

// Qt drops a destroyed object from the application's event filters, so nothing has to be removed
// here.
NewProjectWindow::~NewProjectWindow() = default;

// Called when the gap field of the appearance box is entered. Each call is logged, but the hint
// needs the user's hint setting to be on and shows once for each window object.
void NewProjectWindow::logSelectingGapWidthTextFieldRelativeToView(QWidget *view)
{
    FV_LOG(QStringLiteral("GapWidthTextFieldEntered area:NewProjectWidow"));
    // No record of performed actions is kept between runs: once per run.
    if (!DefaultsCenter::sharedInstance().showApplicationHints() || m_gapHintShown)
        return;
    // Set before the hint is shown, so that entering the field again meanwhile does not start a
    // second one.
    m_gapHintShown = true;
    showTemplateGapWidthHintRelativeToView(view);
}

void NewProjectWindow::showTemplateGapWidthHintRelativeToView(QWidget *view)
{
    m_currentHintPopover.reset(HintPopupViewController::instance());
    // The delegate is set before the show call, so that the will-show callback, which starts the
    // input block, can find this window.
    m_currentHintPopover->setDelegate(this);
    m_currentHintPopover->setHintPopupType(2);
    m_currentHintPopover->showHintForActionName(QStringLiteral("GapWidthTextFieldEntered"), view,
                                                Popover::MinYEdge);
}

void NewProjectWindow::hintPopupViewControllerWillShowPopup(HintPopupViewController *)
{
    // The click that opened the hint must not close it at once.
    blockUIActionsForDelay(1.5);
}

// Starts a one-shot timer, 1.5 seconds becoming 1500 ms, that lifts the block again. Each call has
// its own timer and none cancels an earlier one, so the first to fire ends the block. With this
// window as context, the timer does nothing once the window is gone.
void NewProjectWindow::blockUIActionsForDelay(double seconds)
{
    m_shouldBlockUIActions = true;
    QTimer::singleShot(int(seconds * 1000), this, [this] { enableAllEvents(); });
}

// The base class decides first whether the window may close. The handler then waits for the next
// turn of the event loop, so it runs after the closing is done and not inside it. It is copied
// into the lambda, and it does not run if the window is destroyed before that turn.
void NewProjectWindow::closeEvent(QCloseEvent *event)
{
    CustomWindow::closeEvent(event);
    if (event->isAccepted() && m_closeHandler)
        QTimer::singleShot(0, this, [handler = m_closeHandler] { handler(); });
}

void NewProjectWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape goes through close() and so through closeEvent, which means the close handler runs
    // just as with the window's own close button.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    CustomWindow::keyPressEvent(event);
}

// The filter sits on the whole application and sees the events of every object, so it must first
// sort out what belongs to this window. Returning true swallows an event; the rest goes on to the
// base class.
bool NewProjectWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // Objects that are not widgets, and widgets of other windows, pass untouched. Without this
    // test a block here would freeze the input of the whole program.
    if (!widget || widget->window() != this)
        return CustomWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        // Mouse, wheel and key events vanish during the block, while paint, resize and timer
        // events still pass, so the window keeps drawing. A click that closes the hint is not
        // swallowed and still reaches the control under it.
        if (m_shouldBlockUIActions)
            return true;
        // A click anywhere in the window closes the hint.
        if (event->type() == QEvent::MouseButtonPress && m_currentHintPopover)
            m_currentHintPopover->closePopover();
        break;
    default:
        break;
    }
    return CustomWindow::eventFilter(watched, event);
}

// The controller

NewProjectWindowController::NewProjectWindowController(Services services,
                                                       NewProjectWindowDelegate *delegate)
    : m_services(std::move(services))
    , m_delegate(delegate)
{
    // The order matters: customInit reads and sets widgets that buildWindow creates.
    buildWindow();
    customInit();
}

NewProjectWindowController::~NewProjectWindowController() = default;

// A manager passed in through the services wins; otherwise the global one is used. Going through
// this accessor keeps all library queries of the wizard on the same manager.
TemplatesManager &NewProjectWindowController::templates() const
{
    return m_services.templatesManager ? *m_services.templatesManager
                                       : *TemplatesManager::globalManager();
}

AlbumSpecifications &NewProjectWindowController::catalogue() const
{
    return m_services.albumSpecifications ? *m_services.albumSpecifications
                                          : AlbumSpecifications::sharedObject();
}

QWidget *NewProjectWindowController::window()
{
    return m_window.get();
}

// Creates the widgets, their layout and the connections, but chooses no values; that is the work
// of customInit. Widgets made without a parent get one when they are added to a tab view, stack or
// scroll area, which then owns them.
void NewProjectWindowController::buildWindow()
{
    m_window = std::make_unique<NewProjectWindow>();
    // Runs after every accepted close, also after the one that follows a successful save.
    // Capturing this is sound because the controller owns the window that holds the handler.
    m_window->setCloseHandler([this] {
        if (m_services.showStartupWindow)
            m_services.showStartupWindow();
    });
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(24, 18, 24, 18);
    m_stepTitleLabel = new QLabel(m_window.get());
    m_stepTitleLabel->setObjectName(QStringLiteral("stepDisplayName"));
    QFont titleFont = m_stepTitleLabel->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    m_stepTitleLabel->setFont(titleFont);
    layout->addWidget(m_stepTitleLabel);
    auto *rule = new QFrame(m_window.get());
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    layout->addWidget(rule);
    // The index in this stack is the step number used by selectStep and currentStep, so the pages
    // must be added in the order kind, album, finish.
    m_stepsTabView = new QStackedWidget(m_window.get());
    layout->addWidget(m_stepsTabView, 1);

    // Step 1: printed or tablet album.
    auto *kindStep = new QWidget;
    auto *kindLayout = new QVBoxLayout(kindStep);
    auto *choices = new QHBoxLayout;
    m_printAlbumButton = choiceButton(localized("NewProjectPrintAlbum"),
                                      localized("NewProjectPrintAlbumNote"), kindStep);
    m_iPadAlbumButton = choiceButton(localized("NewProjectTabletAlbum"),
                                     localized("NewProjectTabletAlbumNote"), kindStep);
    choices->addStretch();
    choices->addWidget(m_printAlbumButton);
    choices->addSpacing(24);
    choices->addWidget(m_iPadAlbumButton);
    choices->addStretch();
    kindLayout->addStretch();
    kindLayout->addLayout(choices);
    kindLayout->addStretch();
    auto *kindButtons = new QHBoxLayout;
    kindButtons->addStretch();
    m_btnStartProject = new QPushButton(localized("NewProjectNextButton"), kindStep);
    kindButtons->addWidget(m_btnStartProject);
    kindLayout->addLayout(kindButtons);
    m_stepsTabView->addWidget(kindStep);

    // Step 2: the album product.
    auto *albumStep = new QWidget;
    auto *albumLayout = new QVBoxLayout(albumStep);
    m_albumSpecificationsTabView = new QTabWidget(albumStep);
    m_albumSpecificationsView = new AlbumSpecificationsView;
    m_customAlbumSpecificationsView = new CustomAlbumSpecificationView;
    m_albumSpecificationsTabView->addTab(m_albumSpecificationsView,
                                         localized("NewProjectCatalogueTab"));
    // Kept as a pointer because customInit may remove this tab. removeTab does not delete the
    // page, so the view and this pointer stay usable afterwards.
    m_customTab = m_customAlbumSpecificationsView;
    m_albumSpecificationsTabView->addTab(m_customAlbumSpecificationsView,
                                         localized("NewProjectCustomSizeTab"));
    albumLayout->addWidget(m_albumSpecificationsTabView, 1);
    auto *albumButtons = new QHBoxLayout;
    m_albumSpecificationsBackButton = new QPushButton(localized("NewProjectBackButton"), albumStep);
    // The album step is where the wizard opens; its Back stays hidden.
    m_albumSpecificationsBackButton->setVisible(false);
    m_albumSpecificationsOkButton = new QPushButton(localized("NewProjectOkButton"), albumStep);
    albumButtons->addWidget(m_albumSpecificationsBackButton);
    albumButtons->addStretch();
    albumButtons->addWidget(m_albumSpecificationsOkButton);
    albumLayout->addLayout(albumButtons);
    m_stepsTabView->addWidget(albumStep);
    // Both tabs share one OK button. Each view is given it, and the handler of the tab change
    // below lets the view now in front set its state again.
    m_albumSpecificationsView->setOkButton(m_albumSpecificationsOkButton);
    m_customAlbumSpecificationsView->setOkButton(m_albumSpecificationsOkButton);

    // Step 3: library, layout preference and appearance.
    auto *finishStep = new QWidget;
    auto *finishLayout = new QHBoxLayout(finishStep);
    auto *left = new QVBoxLayout;
    auto *librariesLabel = new QLabel(localized("NewProjectLibrariesLabel"), finishStep);
    librariesLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    left->addWidget(librariesLabel);
    auto *librariesArea = new AnimatedTableScrollView(finishStep);
    librariesArea->customInit();
    librariesArea->setAllowHorizontalScroll(false);
    librariesArea->setAllowVerticalScroll(true);
    librariesArea->setHiddenVerticalScroller(false);
    librariesArea->setFrameShape(QFrame::NoFrame);
    librariesArea->setMinimumWidth(300);
    librariesArea->setStyleSheet(QStringLiteral("background: white;"));
    m_librariesList = new NewProjectWindowLibrariesCollectionView;
    m_librariesList->setObjectName(QStringLiteral("librariesList"));
    m_librariesList->setUsesOneColumnLayout(true);
    m_librariesList->setAllowsSelection(true);
    m_librariesList->setAllowsMultipleSelection(false);
    // The list holds no libraries of its own: it asks this controller for count, size and cells,
    // which come from m_arrayLibraries. After that array changes, reloadData must follow, as
    // fillLibrariesList does.
    m_librariesList->setDataSource(this);
    m_librariesList->setDelegate(this);
    librariesArea->setWidget(m_librariesList);
    left->addWidget(librariesArea, 1);
    auto *layoutsLabel = new QLabel(localized("NewProjectLayoutsLabel"), finishStep);
    layoutsLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    left->addWidget(layoutsLabel);
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    // The group is exclusive by Qt's default and stores the choice itself. Its ids matter:
    // fillNewProjectDocument reads 1 as no square frames and 2 as 3:2 frames only, so the order of
    // the keys below must match.
    m_templatesPickingParamsSegmentControl = new QButtonGroup(finishStep);
    const char *segmentKeys[] = {"MainMenuAllTemplates", "MainMenuTemplatesWithoutSquareFrames",
                                 "MainMenuTemplatesOnlyWith3x2FrameRatios"};
    for (int segment = 0; segment < 3; ++segment) {
        auto *button = new QPushButton(localized(segmentKeys[segment]), finishStep);
        button->setCheckable(true);
        m_templatesPickingParamsSegmentControl->addButton(button, segment);
        segments->addWidget(button);
    }
    m_templatesPickingParamsSegmentControl->button(0)->setChecked(true);
    left->addLayout(segments);
    m_templatePickingParamsImage = new QLabel(finishStep);
    m_templatePickingParamsImage->setAlignment(Qt::AlignCenter);
    left->addWidget(m_templatePickingParamsImage);
    finishLayout->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    m_newProjectApperanceBoxView = new NewProjectApperanceBoxView(finishStep);
    m_newProjectApperanceBoxView->awakeFromNib();
    right->addWidget(m_newProjectApperanceBoxView);
    right->addStretch();
    auto *finishButtons = new QHBoxLayout;
    m_stepBackButton = new QPushButton(localized("NewProjectBackButton"), finishStep);
    m_finishButton = new QPushButton(localized("NewProjectFinishButton"), finishStep);
    m_finishButton->setDefault(true);
    finishButtons->addWidget(m_stepBackButton);
    finishButtons->addStretch();
    finishButtons->addWidget(m_finishButton);
    right->addLayout(finishButtons);
    finishLayout->addLayout(right, 1);
    m_stepsTabView->addWidget(finishStep);

    // Connections take the window as context, so they end with it. A checkable button has already
    // toggled when clicked arrives, which is why the two kind handlers set the checked states
    // explicitly.
    QObject::connect(m_printAlbumButton, &QPushButton::clicked, m_window.get(),
                     [this] { onBtnPrintAlbum(); });
    QObject::connect(m_iPadAlbumButton, &QPushButton::clicked, m_window.get(),
                     [this] { onBtnIPadAlbum(); });
    QObject::connect(m_btnStartProject, &QPushButton::clicked, m_window.get(),
                     [this] { onNextButton(); });
    QObject::connect(m_albumSpecificationsBackButton, &QPushButton::clicked, m_window.get(),
                     [this] { backButtonPressed(); });
    QObject::connect(m_albumSpecificationsOkButton, &QPushButton::clicked, m_window.get(),
                     [this] { okButtonPressed(); });
    QObject::connect(m_stepBackButton, &QPushButton::clicked, m_window.get(),
                     [this] { onBackButton(); });
    QObject::connect(m_finishButton, &QPushButton::clicked, m_window.get(),
                     [this] { onFinishButton(); });
    // idClicked comes from clicks on a button and not from setChecked, so choosing the first
    // button above does not call the handler.
    QObject::connect(m_templatesPickingParamsSegmentControl, &QButtonGroup::idClicked,
                     m_window.get(), [this](int segment) { segmentControlDidSelect(segment); });
    // Connected after both tabs were added, because adding the first tab already changes the
    // current index. The custom tab is checked without an alert when it opens, and it gives up the
    // default button, so that Enter in a field is not taken as OK.
    QObject::connect(m_albumSpecificationsTabView, &QTabWidget::currentChanged, m_window.get(),
                     [this](int) {
                         if (!isCustomTabSelected()) {
                             m_albumSpecificationsOkButton->setDefault(true);
                             m_albumSpecificationsView->updateButtons();
                         } else {
                             m_customAlbumSpecificationsView->validateInputDataAndShowAlert(false);
                             m_albumSpecificationsOkButton->setDefault(false);
                         }
                     });
    m_newProjectApperanceBoxView->setGapFieldReselectedHandler(
        [this](QWidget *field) { m_window->logSelectingGapWidthTextFieldRelativeToView(field); });
    m_window->resize(980, 640);
}

// Tells whether at least one library exists for a code: 0 tablet, 1 vertical, 2 square, 3
// horizontal. A result without a value and an empty list both count as none.
bool NewProjectWindowController::hasLibraries(qint32 orientation) const
{
    const auto libraries = templates().allLibrariesForOrientation(orientation);
    return libraries && !libraries->isEmpty();
}

// Puts the wizard into its starting state: finds out which kinds of album have libraries, readies
// the two product views, picks the kind and opens the album step.
void NewProjectWindowController::customInit()
{
    m_isNotValidParameterWarningDealogWasShown = false;
    const bool vertical = hasLibraries(1);
    const bool square = hasLibraries(2);
    const bool horizontal = hasLibraries(3);
    const bool digital = hasLibraries(0);

    // The catalogue and the library check go in before the view's own customInit, and the delegate
    // before the company is restored, so that each of these calls finds what it may need.
    m_albumSpecificationsView->setAlbumSpecifications(&catalogue());
    m_albumSpecificationsView->setLibraryCheck(
        [this](qint32 orientation) { return hasLibraries(orientation); });
    m_albumSpecificationsView->customInit();
    m_albumSpecificationsView->setDelegate(this);
    m_albumSpecificationsView->restoreAlbumCompany();
    m_customAlbumSpecificationsView->setAlbumSpecifications(&catalogue());
    m_customAlbumSpecificationsView->customInit();
    m_customAlbumSpecificationsView->setDelegate(this);

    // A printed album is preferred as soon as one printed orientation has libraries. The tablet is
    // preselected when it is the only kind left, and with no libraries at all the Next button is
    // disabled too.
    if (vertical || square || horizontal) {
        m_iPadAlbumButton->setChecked(false);
        m_printAlbumButton->setChecked(true);
        // A first guess in the order square, horizontal, vertical. updatePublishingDestination
        // replaces it below if one of the filter buttons is checked.
        m_libPageOrientations = square ? 2 : horizontal ? 3 : 1;
    } else {
        m_printAlbumButton->setEnabled(false);
        m_iPadAlbumButton->setChecked(digital);
        if (!digital) {
            m_btnStartProject->setEnabled(false);
            m_iPadAlbumButton->setEnabled(false);
            m_iPadAlbumButton->setChecked(false);
        }
    }
    // Applies after both branches: even when printed is preselected, the tablet choice is open
    // just when it has libraries.
    m_iPadAlbumButton->setEnabled(digital);
    // A restored orientation other than the first one offered must reach the new project.
    if (m_printAlbumButton->isChecked())
        updatePublishingDestination();
    filtrateLibraries();

    selectStep(0);
    m_albumSpecificationsTabView->setCurrentIndex(0);
    m_albumSpecificationsOkButton->setDefault(true);
    // The last selectStep decides the page shown, so the wizard opens on the album step and not on
    // the choice of kind.
    selectStep(1);
    updateStepLabel();

    m_templatePickingParamsImage->setPixmap(previewPicture(0));
    m_newProjectApperanceBoxView->setDelegate(this);
    // The service, if given, overrides the build's own answer. Removing tab 1 takes away the
    // custom page, after which isCustomTabSelected returns false and the catalogue paths are used
    // throughout.
    const bool customSupported = m_services.isCustomAlbumSupported
                                     ? m_services.isCustomAlbumSupported()
                                     : BrandedBuildManager::isCustomAlbumSupported();
    if (!customSupported)
        m_albumSpecificationsTabView->removeTab(1);
    m_window->setWindowTitle(localized("NewProjectWindowTitle"));
    FittedTabView::fitTabView(m_albumSpecificationsTabView);
}

void NewProjectWindowController::updateWindow()
{
    initializeViews();
    showWindow();
}

// Goes back to the album step and its catalogue tab for a new showing. The kind, product and
// appearance chosen earlier are not reset.
void NewProjectWindowController::initializeViews()
{
    selectStep(1);
    m_albumSpecificationsTabView->setCurrentIndex(0);
    updateStepLabel();
}

void NewProjectWindowController::showWindow()
{
    m_window->setWindowModality(Qt::ApplicationModal);
    // Centred over the window it is opened from (a project window), else on its screen, and
    // kept on that screen.
    const QWidget *over = QApplication::activeWindow();
    // If the wizard itself is active, it would be centred over its own old place, so it counts as
    // having no window below it and goes to the primary screen.
    if (over == m_window.get())
        over = nullptr;
    const QScreen *screen = over ? over->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QPoint centre = over ? over->frameGeometry().center() : available.center();
    QRect frame(QPoint(), m_window->size().expandedTo(m_window->sizeHint()));
    frame.moveCenter(centre);
    // Right and bottom are limited first, left and top last, so a window larger than the screen
    // keeps its top left corner visible. With a 1280 wide screen and a 1400 wide window, the right
    // edge moves to 1279, which puts the left at -120, and the last step brings the left back to
    // 0.
    if (available.isValid()) {
        frame.moveRight(std::min(frame.right(), available.right()));
        frame.moveBottom(std::min(frame.bottom(), available.bottom()));
        frame.moveLeft(std::max(frame.left(), available.left()));
        frame.moveTop(std::max(frame.top(), available.top()));
    }
    m_window->move(frame.topLeft());
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_albumSpecificationsView->checkForNewDataBaseVersion();
}

int NewProjectWindowController::currentStep() const
{
    return m_stepsTabView->currentIndex();
}

void NewProjectWindowController::selectStep(int step)
{
    m_stepsTabView->setCurrentIndex(step);
}

// Compares the page itself and not an index, so the answer also holds when the custom tab was
// removed.
bool NewProjectWindowController::isCustomTabSelected() const
{
    return m_albumSpecificationsTabView->currentWidget() == m_customTab
           && m_albumSpecificationsTabView->indexOf(m_customTab) >= 0;
}

qint32 NewProjectWindowController::customAlbumOrientatio() const
{
    const QSizeF size = m_customAlbumSpecificationsView->outputSize();
    const double ratio = size.height() != 0 ? size.width() / size.height() : 0.0;
    if (ratio < 0.9)
        return 1;
    if (ratio > 1.1)
        return 3;
    return 2;
}

// Derives the title from the page now shown. selectStep does not touch the title, so this has to
// run after the step has changed.
void NewProjectWindowController::updateStepLabel()
{
    const int step = currentStep();
    if (step == 0)
        m_currentStepTitle = QStringLiteral("1. ") + localized("Step1Title");
    else if (step == 1)
        m_currentStepTitle = localized("Step2Title");
    else
        m_currentStepTitle = localized("Step3Title");
    m_stepTitleLabel->setText(m_currentStepTitle);
}

// Works out the orientation code that fillNewProjectDocument stores in the project. It reads the
// kind buttons and the filters, so it must run after they have been set.
void NewProjectWindowController::updatePublishingDestination()
{
    if (m_printAlbumButton->isChecked()) {
        const bool tablet = m_iPadAlbumButton->isChecked();
        const QPushButton *filters[] = {m_albumSpecificationsView->btnFilterVertical(),
                                        m_albumSpecificationsView->btnFilterSquare(),
                                        m_albumSpecificationsView->btnFilterHorizontal()};
        for (int i = 0; i < 3; ++i) {
            if (filters[i]->isChecked()) {
                // Filters are in the order vertical, square, horizontal, so a printed album gets
                // 1, 2 or 3; if the tablet is checked as well, the codes are 4, 5 or 6. With a
                // square filter and no tablet it is 1 + 1 = 2. If no filter is checked, the
                // earlier code stays.
                m_libPageOrientations = (tablet ? 4 : 1) + i;
                break;
            }
        }
    } else {
        m_libPageOrientations = 0;
    }
    // A custom size has no filter button, so its own proportions replace whatever was found above.
    if (isCustomTabSelected())
        m_libPageOrientations = customAlbumOrientatio();
}

// Rebuilds the list of libraries for the present kind and product, picks one of them and refreshes
// the list and the appearance box. It does not read the orientation code.
void NewProjectWindowController::filtrateLibraries()
{
    const QVariantMap specification = m_albumSpecificationsView->detailSpecification();
    const bool custom = isCustomTabSelected();
    // A custom size is no product of the catalogue: the libraries the selected product names do
    // not bind it.
    const std::optional<QStringList> allowed =
        custom ? std::nullopt : AlbumSpecification(specification).allowedLibraryName();
    // Tablet libraries go in first, printed ones after them. With neither kind checked the list
    // ends up empty.
    m_arrayLibraries.clear();
    if (m_iPadAlbumButton->isChecked()) {
        if (const auto digital = templates().allLibrariesForOrientation(0))
            m_arrayLibraries.append(*digital);
    }
    if (m_printAlbumButton->isChecked()) {
        const QSizeF outputSize =
            custom ? m_customAlbumSpecificationsView->outputSize()
                   : AlbumSpecification::sizeOf(specification.value(key("output_size")));
        QList<TemplateLibraryPtr> libraries =
            templates().allLibrariesWithOutputSize(outputSize, custom, false, allowed.has_value());
        // No value means that the product names no libraries and all matches stay. A value is a
        // filter by name, so an empty list of names keeps nothing.
        if (allowed) {
            QList<TemplateLibraryPtr> kept;
            for (const TemplateLibraryPtr &library : libraries) {
                if (allowed->contains(library->name()))
                    kept.append(library);
            }
            libraries = kept;
        }
        for (const TemplateLibraryPtr &library : libraries)
            FV_LOG(QStringLiteral("%1 [Line %2] Available library %3")
                       .arg(QLatin1String(Q_FUNC_INFO))
                       .arg(__LINE__)
                       .arg(library->name()));
        m_arrayLibraries.append(libraries);
        // Each rebuild goes back to the first library, so a row picked earlier by hand does not
        // survive a change of product. With no match the old choice is left, and fillLibrariesList
        // then finds no row for it and clears the selection.
        if (!libraries.isEmpty())
            m_arrayChosenLibraries = {m_arrayLibraries.first()};
        fillLibrariesList();
        updateAppearanceBox();
        return;
    }
    // Reached without a printed album. The appearance box is not refreshed, since
    // updateAppearanceBox handles printed albums and would return at once.
    fillLibrariesList();
}

// Reloads the rows and selects the chosen library again. No choice, or a choice that is no longer
// listed, gives row -1 and an empty selection.
void NewProjectWindowController::fillLibrariesList()
{
    // While this flag is set, onChosenLibraryChanged returns at once. Without it, selecting a row
    // from code would count as the user's choice and update the appearance box in the middle of a
    // refill.
    m_fillingLibraries = true;
    m_librariesList->reloadData();
    const qsizetype chosenRow = m_arrayChosenLibraries.isEmpty()
                                    ? -1
                                    : m_arrayLibraries.indexOf(m_arrayChosenLibraries.last());
    if (chosenRow >= 0)
        m_librariesList->selectCellAtIndex(quint64(chosenRow));
    else
        m_librariesList->deselectAllCells();
    m_fillingLibraries = false;
}

// Takes over the row the user selected. An empty selection or a row outside the array changes
// nothing, so the last valid choice stays.
void NewProjectWindowController::onChosenLibraryChanged()
{
    if (m_fillingLibraries)
        return;
    const IndexSet &selection = m_librariesList->selection();
    if (selection.isEmpty())
        return;
    const qint64 row = selection.firstIndex();
    if (row < 0 || row >= m_arrayLibraries.size())
        return;
    // The array always receives a single entry here, in step with the list's single selection; its
    // readers take the last one.
    m_arrayChosenLibraries = {m_arrayLibraries[row]};
    updateAppearanceBox();
}

QString NewProjectWindowController::libraryTitle(const TemplateLibrary &library, bool releaseBuild)
{
    return NewProjectWindowLibrariesCollectionViewCell::titleOfLibrary(library, releaseBuild);
}

quint64 NewProjectWindowController::numberOfCellsInCollectionView(TICollectionView *)
{
    return quint64(m_arrayLibraries.size());
}

// Rows fill the visible width of the scroll area, or of the view itself if there is none, and are
// 64 high. The lower limit of 1 avoids a zero width before the layout has run.
QSizeF NewProjectWindowController::sizeForCellsInCollectionView(TICollectionView *collectionView)
{
    const QAbstractScrollArea *area = CellGeometry::enclosingScrollArea(collectionView);
    const qreal width = area ? qreal(area->viewport()->width()) : qreal(collectionView->width());
    return QSizeF(std::max<qreal>(width, 1), 64);
}

TICollectionViewCell *NewProjectWindowController::collectionViewCellForIndex(
    TICollectionView *collectionView, quint64 index)
{
    // Reuses a cell that has scrolled out of sight if there is one. The cast gives null both for
    // no cell and for one of another class, and a new cell is made then.
    auto *cell = qobject_cast<NewProjectWindowLibrariesCollectionViewCell *>(
        collectionView->dequeueReusableCellWithIdentifier(QStringLiteral("cell")));
    if (!cell)
        cell = new NewProjectWindowLibrariesCollectionViewCell;
    cell->setSelectable(true);
    cell->setReleaseBuild(m_services.isReleaseBuild ? m_services.isReleaseBuild() : true);
    // A reused cell still carries its former library, so it is filled each time. An index past the
    // end gets an empty pointer and does not read outside the array.
    cell->updateFromLibrary(index < quint64(m_arrayLibraries.size())
                                ? m_arrayLibraries.at(qsizetype(index))
                                : TemplateLibraryPtr());
    return cell;
}

// The passed indexes are not used; the handler reads the selection from the list itself.
void NewProjectWindowController::collectionViewDidSelectCellAtIndexes(TICollectionView *,
                                                                      const IndexSet &)
{
    onChosenLibraryChanged();
}

// Hands the product's size, resolution and restrictions and the chosen library's spread size to
// the appearance box. Stroke and gap are read from the box, adapted and written back, so the
// user's own values are kept.
void NewProjectWindowController::updateAppearanceBox()
{
    if (!m_printAlbumButton->isChecked())
        return;
    NewProjectApperanceBoxView *box = m_newProjectApperanceBoxView;
    const TemplateLibraryPtr library =
        m_arrayChosenLibraries.isEmpty() ? nullptr : m_arrayChosenLibraries.last();
    ConversionParams stroke = box->strokeConversionParams();
    ConversionParams gap = box->gapDistanceConversionParams();
    QSizeF outputSize(0, 0);
    qint64 dpi = 0;
    // These stay true for a custom size; only a catalogue product can lock the gap, the border or
    // the background.
    bool gapAllowed = true;
    bool borderAllowed = true;
    bool backgroundAllowed = true;
    const AlbumSpecification catalogueSpecification(
        m_albumSpecificationsView->detailSpecification());
    if (!isCustomTabSelected()) {
        dpi = AlbumSpecification::integerOf(catalogueSpecification.value(key("dpi")));
        outputSize = AlbumSpecification::sizeOf(catalogueSpecification.value(key("output_size")));
        gapAllowed = catalogueSpecification.allowGapAdjustment();
        borderAllowed = catalogueSpecification.allowBorderAdjustment();
        backgroundAllowed = catalogueSpecification.allowBackgroundColorAdjustment();
    } else {
        const QVariantMap custom = m_customAlbumSpecificationsView->detailSpecification();
        dpi = AlbumSpecification::integerOf(custom.value(key("dpi")));
        outputSize = AlbumSpecification::sizeOf(custom.value(key("output_size")));
    }
    // Both records need the new resolution before anything is converted, as a pixel length means
    // nothing without it.
    stroke.conversionDpi = dpi;
    gap.conversionDpi = dpi;
    // Lengths show in the product's own unit, as everywhere else in the program, not in the
    // unit last used for another product; points stay points (the presets are in points).
    const AlbumSpecification shownSpecification(
        isCustomTabSelected() ? m_customAlbumSpecificationsView->detailSpecification()
                              : m_albumSpecificationsView->detailSpecification());
    const qint32 productUnit = shownSpecification.generalUnits();
    const bool measured = productUnit == Utilities::UnitTypeInch
                          || productUnit == Utilities::UnitTypeCentimeter
                          || productUnit == Utilities::UnitTypePixel;
    // Without a positive resolution pixels cannot be converted, so the lengths then keep their
    // units.
    if (measured && dpi > 0) {
        for (ConversionParams *record : {&stroke, &gap}) {
            const Utilities::UnitValue shown = Utilities::convertValue(
                record->currentUnitValue, record->currentUnitType, productUnit, dpi);
            // A length already in the target unit is skipped, so it is not rounded again at each
            // refresh. Otherwise the value and its unit change together: 1 inch becomes 2.54 and
            // centimetres, and is then rounded.
            if (shown.unitType == record->currentUnitType)
                continue;
            record->currentUnitValue = Utilities::roundUnitsValue(shown.value);
            record->currentUnitType = shown.unitType;
        }
    }
    // The size is passed on multiplied by the resolution: 20 x 10 at 300 gives 6000 x 3000. A
    // resolution of 0 gives a zero size.
    box->setCurrentCompanyOutputAlbumSize(outputSize * double(dpi));
    // The library stores its spread size in 1/300-inch units; the box works in inches.
    box->setSelectedLibraryPhysicalSpreadSize(
        library ? LibraryUnits::inchesFromLibraryUnits(library->physicalSpreadSize()) : QSizeF());
    box->setStrokeConversionParams(stroke);
    box->setGapDistanceConversionParams(gap);
    box->setBordersAllowed(borderAllowed);
    box->setGapAllowed(gapAllowed);
    box->setBackgroundColorAllowed(backgroundAllowed);
    // White stands for a free choice of background. A product that locks it supplies its own
    // colour, or an invalid QColor if it names none.
    box->setMattedDisplayColor(
        backgroundAllowed ? QColor(Qt::white)
                          : catalogueSpecification.displayBackgroundColor().value_or(QColor()));
    // Comes last, so that the fields show the units, limits and sizes set above.
    box->updateTextFieldValues();
}

// Width over height, cut to four places, so 10 x 3 gives 3.3333. A zero side gives 0 instead of a
// division by zero, and isCustomRatioAccepted refuses that value.
double NewProjectWindowController::customRatio(const QSizeF &outputSize)
{
    const double ratio = outputSize.width() == 0 || outputSize.height() == 0
                             ? 0.0
                             : outputSize.width() / outputSize.height();
    return Utilities::truncateValue(ratio, 4);
}

// Accepts ratios from 0.75 to 5.32, both ends included. The upper limit is cut the same way as the
// ratio, so a size of exactly 5.32 compares equal: 4 x 1 passes, 6 x 1 and 0.7 x 1 do not.
bool NewProjectWindowController::isCustomRatioAccepted(double ratio)
{
    return !(ratio > Utilities::truncateValue(5.32, 4) || ratio < 0.75);
}

// Leaves the album step. A custom size is checked first, then the libraries are filtered, and the
// finish step is shown if the product or size can be used; otherwise the wizard returns to the
// album step with an alert.
void NewProjectWindowController::okButtonPressed()
{
    const bool custom = isCustomTabSelected();
    if (custom) {
        // Cleared before the focus is taken away, because ending an edit may raise a warning that
        // sets this flag again through the delegate call. A flag set by an earlier edit must not
        // stop this press.
        m_isNotValidParameterWarningDealogWasShown = false;
        if (QWidget *focus = m_window->focusWidget())
            focus->clearFocus();
        const bool valid = m_customAlbumSpecificationsView->validateInputDataAndShowAlert(false);
        // Either a failed check or a warning already shown ends the press. The check itself runs
        // without an alert, so the user does not get two messages for one wrong value.
        if (!valid || m_isNotValidParameterWarningDealogWasShown) {
            m_isNotValidParameterWarningDealogWasShown = false;
            return;
        }
        m_isNotValidParameterWarningDealogWasShown = false;
        updatePublishingDestination();
    }
    filtrateLibraries();
    selectStep(2);
    const double ratio = customRatio(m_customAlbumSpecificationsView->outputSize());
    // A catalogue product is refused when no library fits it. For a custom size the proportions
    // alone decide.
    const bool refused = custom ? !isCustomRatioAccepted(ratio) : m_arrayLibraries.isEmpty();
    if (refused) {
        selectStep(1);
        libraryNotFoundShowAlertWithSpecifications(
            custom ? m_customAlbumSpecificationsView->detailSpecification()
                   : m_albumSpecificationsView->detailSpecification());
    } else {
        updateStepLabel();
        updateAppearanceBox();
    }
    // No text field keeps the focus after the change of page or the alert.
    if (QWidget *focus = m_window->focusWidget())
        focus->clearFocus();
}

void NewProjectWindowController::backButtonPressed()
{
    selectStep(0);
    updateStepLabel();
}

// A tablet album has no product to choose, so it goes from step 0 straight to step 2.
void NewProjectWindowController::onNextButton()
{
    selectStep(m_iPadAlbumButton->isChecked() ? 2 : 1);
    updateStepLabel();
}

// Mirrors onNextButton: a tablet album returns from step 2 to step 0, a printed one to step 1.
void NewProjectWindowController::onBackButton()
{
    if (m_iPadAlbumButton->isChecked())
        selectStep(0);
    else
        selectStep(std::max(0, currentStep() - 1));
    // The appearance values are stored on the way back as well as when a project is made.
    m_newProjectApperanceBoxView->storeValues();
    updateStepLabel();
}

// Switches to a tablet album. Without tablet libraries the click is undone and the other button is
// left alone.
void NewProjectWindowController::onBtnIPadAlbum()
{
    if (!hasLibraries(0)) {
        m_iPadAlbumButton->setChecked(false);
    } else {
        // The orientation filters belong to printed products and are switched off until
        // onBtnPrintAlbum enables them again.
        m_albumSpecificationsView->btnFilterVertical()->setEnabled(false);
        m_albumSpecificationsView->btnFilterSquare()->setEnabled(false);
        m_albumSpecificationsView->btnFilterHorizontal()->setEnabled(false);
        m_printAlbumButton->setChecked(false);
        m_iPadAlbumButton->setChecked(true);
        // Runs after both buttons are set, since it reads them to find the orientation code.
        updatePublishingDestination();
    }
    filtrateLibraries();
}

// Switches back to a printed album and enables just those orientation filters that have libraries.
// With none at all, the click is undone.
void NewProjectWindowController::onBtnPrintAlbum()
{
    const bool vertical = hasLibraries(1);
    const bool square = hasLibraries(2);
    const bool horizontal = hasLibraries(3);
    if (!vertical && !square && !horizontal) {
        m_printAlbumButton->setChecked(false);
    } else {
        m_albumSpecificationsView->btnFilterVertical()->setEnabled(vertical);
        m_albumSpecificationsView->btnFilterSquare()->setEnabled(square);
        m_albumSpecificationsView->btnFilterHorizontal()->setEnabled(horizontal);
        m_iPadAlbumButton->setChecked(false);
        m_printAlbumButton->setChecked(true);
        updatePublishingDestination();
        m_albumSpecificationsView->updatePrintPopupButton();
    }
    filtrateLibraries();
}

// Changes the picture alone. The choice itself stays in the button group and is read when the
// project is made.
void NewProjectWindowController::segmentControlDidSelect(int segment)
{
    if (segment < 0 || segment > 2)
        return;
    m_templatePickingParamsImage->setPixmap(previewPicture(segment));
}

// Tells the user which spread size has no usable library, in the product's own unit.
void NewProjectWindowController::libraryNotFoundShowAlertWithSpecifications(
    const QVariantMap &specification)
{
    const AlbumSpecification album(specification);
    const QString unit = album.unitPrimary();
    // Maps the unit's text to the numeric type used for conversion; an unknown or missing unit
    // falls to 0, the type the page size is converted from.
    const qint32 unitType = unit == QLatin1String("cm")   ? 1
                            : unit == QLatin1String("pt") ? 2
                            : unit == QLatin1String("px") ? 3
                                                          : 0;
    const qint64 dpi = AlbumSpecification::integerOf(specification.value(key("dpi")));
    const QSizeF page = Utilities::convertSizeValue(album.albumSize(), 0, unitType, dpi);
    const QLocale locale;
    const QString symbol = Utilities::unitSymbolFromUnitType(unitType);
    // The specification gives a single page while the text names the open spread, so the width is
    // doubled: a page of 8 x 10 is shown as 16 x 10. Numbers have up to six significant digits and
    // follow the user's locale.
    AlertWithHelp alert = AlertWithHelp::alertWithMessageText(
        localized("LibraryNotFoundAlertTitle"), {localized("OkPopupAlertButton")},
        QStringLiteral("error_new_project_template_library_not_found"),
        localized("LibraryNotFoundInformativeText")
            .arg(locale.toString(2 * page.width(), 'g', 6), symbol,
                 locale.toString(page.height(), 'g', 6), symbol));
    alert.request().parentWindow = m_window.get();
    alert.runModal();
}

// Explains why a setting is locked: type 3 is the gap, 4 the background colour, 5 the border.
// Other types show the product title without a text.
void NewProjectWindowController::showAdjustmentAlertWithType(qint32 type)
{
    const AlbumSpecification specification(m_albumSpecificationsView->detailSpecification());
    const char *text = type == 3   ? "PopupHintGapAdjustmentDisabled"
                       : type == 4 ? "PopupHintBackgroundColorAdjustmentDisabled"
                       : type == 5 ? "PopupHintBorderColorAndWidthColorAdjustmentDisabled"
                                   : nullptr;
    AlertWithHelp alert = AlertWithHelp::plainAlertWithMessageText(
        specification.createTitleForCompanyHints(), {localized("OkPopupAlertButton")},
        text ? localized(text) : QString());
    alert.request().parentWindow = m_window.get();
    // Why a setting is locked by the product: a note, not an error.
    alert.request().style = AlertStyle::Informational;
    alert.runModal();
}

void NewProjectWindowController::selectedAlbumSpecification(bool)
{
    selectStep(2);
}

void NewProjectWindowController::backAlbumSpecification()
{
    selectStep(0);
}

// The libraries are matched by size and not by orientation code, so the two calls do not depend on
// each other.
void NewProjectWindowController::albumFormatUpdated()
{
    filtrateLibraries();
    updatePublishingDestination();
}

void NewProjectWindowController::customAlbumSpecificationsUpdated(bool)
{
    filtrateLibraries();
    updatePublishingDestination();
}

// Sets the flag that okButtonPressed tests after ending the edit, which makes that press stop.
void NewProjectWindowController::notValidParameterWarningMessageWasShown()
{
    m_isNotValidParameterWarningDealogWasShown = true;
}

// Returns the path for the new project, or no value if the user cancels. A chooser passed in
// through the services replaces the whole dialog, including the test for open projects.
std::optional<QString> NewProjectWindowController::chooseProjectPath()
{
    if (m_services.chooseProjectPath)
        return m_services.chooseProjectPath(m_window.get());
    QString folder = DefaultsCenter::sharedInstance().defaultProjectDirectory();
    // A folder that is not set or no longer exists is replaced by the home folder, so the panel
    // opens in a real place.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    while (true) {
        QFileDialog panel(m_window.get(), localized("SelectNewProjectFolder"), folder);
        panel.setAcceptMode(QFileDialog::AcceptSave);
        panel.setNameFilter(QStringLiteral("%1 (*.fvproj)").arg(localized("ProjectFileTypeName")));
        panel.setDefaultSuffix(QStringLiteral("fvproj"));
        panel.setLabelText(QFileDialog::FileName, localized("SelectNewProjectFieldName"));
        panel.selectFile(localized("SelectNewProjectDefaultProjectName"));
        if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
            return std::nullopt;
        const QString path = panel.selectedFiles().first();
        // A project that is open cannot be replaced: the panel comes back for another choice.
        if (!Utilities::isDocumentOpenedWithPath(path, true, &panel))
            return path;
        // The next round builds a new panel with the default name again, but starts in the folder
        // the user had gone to.
        folder = QFileInfo(path).absolutePath();
    }
}

void NewProjectWindowController::onFinishButton()
{
    // Fields are validated before the path is asked for, so that a value still being typed is
    // settled before the document is filled. Cancelling the dialog leaves the wizard open as it
    // was.
    m_newProjectApperanceBoxView->validateTextfieldValues();
    const std::optional<QString> path = chooseProjectPath();
    if (!path)
        return;
    createProjectAtPath(*path);
}

// Copies the answers from the widgets into an empty document. It changes the document in memory;
// the caller saves it.
void NewProjectWindowController::fillNewProjectDocument(FVProjectDocument &document)
{
    AlbumManager *album = document.albumManager();
    // The options are read, merged and written back as a whole: keys of the product replace those
    // of the same name, and the others keep their values.
    QVariantMap options = album->specificationsOptions();
    if (m_printAlbumButton->isChecked()) {
        const bool custom = isCustomTabSelected();
        const QVariantMap detail = custom ? m_customAlbumSpecificationsView->detailSpecification()
                                          : m_albumSpecificationsView->detailSpecification();
        for (auto it = detail.constBegin(); it != detail.constEnd(); ++it)
            options.insert(it.key(), it.value());
        // These three come after the loop, so they win over entries of the same name in the
        // product's own map.
        options.insert(key("company_name"), custom ? QStringLiteral("Custom")
                                                   : m_albumSpecificationsView->selectedCompany());
        options.insert(key("selected_name"), custom ? QStringLiteral("Custom")
                                                    : m_albumSpecificationsView->selectedName());
        options.insert(key("is_custom_specification"), custom);
    } else {
        const QVariantMap digital = AlbumSpecification::digitalAlbumSpecifications();
        for (auto it = digital.constBegin(); it != digital.constEnd(); ++it)
            options.insert(it.key(), it.value());
    }
    // Must stay ahead of the outputDpi() call below, which asks the same album that receives these
    // options.
    album->setSpecificationsOptions(options);

    QStringList names = document.arrayLibrariesNames();
    for (const TemplateLibraryPtr &library : m_arrayChosenLibraries)
        names.append(library->name());
    document.setArrayLibrariesNames(names);
    document.setLibPageOrientations(m_libPageOrientations);

    NewProjectApperanceBoxView *box = m_newProjectApperanceBoxView;
    album->setDefaultSpreadBackgourndColor(box->defaultBackgroundColorButton()->color());
    album->setDefaultFrameBorderColor(box->defaultBorderColor()->color());
    const qint64 dpi = album->outputDpi();
    const ConversionParams stroke = box->strokeConversionParams();
    // The border is stored in unit 0, inches, with the unit the user worked in saved next to it
    // for display: 2.54 cm is stored as 1 together with the type for centimetres.
    album->setDefaultFrameBorderValue(
        Utilities::convertUnitValue(stroke.currentUnitValue, stroke.currentUnitType, 0, dpi));
    album->setDefaultFrameBorderType(stroke.currentUnitType);
    const ConversionParams gap = box->currentGapParams();
    // The user gives the gap as it appears on the output, while the library's spread may have
    // another size, so a printed gap is divided by the spread scale: 0.2 inch at a scale of 2 is
    // stored as 0.1. A missing, zero, negative or non-finite scale leaves the gap unscaled.
    double gapInches =
        Utilities::convertUnitValue(gap.currentUnitValue, gap.currentUnitType, 0, dpi);
    // A tablet album has no output or library width (and the box may hold a printed one's):
    // its gap is not scaled.
    if (const std::optional<double> scale = box->spreadScale();
        m_printAlbumButton->isChecked() && scale && std::isfinite(*scale) && *scale > 0)
        gapInches /= *scale;
    // Keeps NaN and infinity out of the project; such a gap is stored as 0.
    if (!std::isfinite(gapInches))
        gapInches = 0.0;
    album->setDefaultTemplateLayoutGapDistance(gapInches);
    album->setDefaultTemplateLayoutGapDistanceUnitType(gap.currentUnitType);
    box->storeValues();
    // Segment 0 leaves both flags false, so every layout is allowed. At most one of the two can be
    // true.
    const int segment = m_templatesPickingParamsSegmentControl->checkedId();
    album->setUseTemplatesWith3to2FramesRatio(segment == 2);
    album->setUseTemplatesWithoutSquareFrames(segment == 1);
}

// Returns true once the file is written and the delegate has been told. On each failure it returns
// false with the wizard still open, so the user can choose another place.
bool NewProjectWindowController::createProjectAtPath(const QString &path)
{
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    // Holds the path by reference, which is fine because the lambda is not used after this
    // function returns.
    const auto notWritten = [this, &path] {
        AlertWithHelp alert = AlertWithHelp::alertWithMessageText(
            localized("NewProjectNotWrittenTitle"), {localized("OkPopupAlertButton")}, QString(),
            localized("NewProjectNotWrittenText").arg(path));
        alert.request().parentWindow = m_window.get();
        alert.runModal();
    };
    // Checked before the document is built: the folder must exist and accept files, and an
    // existing file there must be writable.
    if (!folder.isDir() || !folder.isWritable() || (target.exists() && !target.isWritable())) {
        FV_LOG(QStringLiteral("the new project cannot be written to %1").arg(path));
        notWritten();
        return false;
    }

    FVProjectDocument document;
    fillNewProjectDocument(document);
    if (!document.saveDocumentToPath(path)) {
        // Without room the document has said so; anything else is said here.
        const Utilities::PartitionSize room = Utilities::readPartitionSizeAtPath(folder.filePath());
        // The free space is counted in millions of bytes, the limit is 6 x 1024 x 1024 = 6291456.
        // A free value of 6 stays below it and no second message appears; 7 lies above it, so lack
        // of room was not the reason and the general message is shown.
        if (room.free * 1000000.0 > double(kRoomForNewProjectBytes))
            notWritten();
        FV_LOG(QStringLiteral("the new project was not written to %1").arg(path));
        return false;
    }
    // Closing queues the close handler for the next turn of the event loop, so the delegate below
    // gets the path first. If the delegate's work destroys the window before that turn, the
    // handler does not run.
    m_window->close();
    if (m_delegate)
        m_delegate->newProjectWindowShouldStartDocAtPath(path);
    return true;
}
