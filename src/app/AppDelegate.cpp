/*
 * Carries the program from its first launch step to its last save, with optional services handed
 * in through m_services and a few shared registries that point back at the one delegate. run()
 * draws the start window and then lets finishLaunching() take the two launch phases in order;
 * requests from other launches meet the same handler once the launch is over. Launch state lives
 * in a handful of flags, chiefly m_isLaunchingInProgress, m_didFinishLaunching and
 * m_terminationRequested, and the order in which they change decides whether alerts, updates and
 * quitting act at once or wait. A one-second timer counts editing time between launch and
 * termination. Slow probes go to background queues, while answers that touch windows or documents
 * come back through Dispatch::main.
 */
#include "AppDelegate.h"

#include "CloudProofingManagerInterface.h"
#include "FirstFrameWatcher.h"
#include "MainMenu.h"
#include "ProjectDocumentController.h"
#include "ProjectDocumentInterface.h"
#include "ProjectWindowInterface.h"
#include "ShellWindowController.h"
#include "WindowColormaps.h"

#include <document/ProofingProjectKey.h>
#include <ui/controls/AlertWithHelpService.h>
#include <ui/controls/DebugHintWindow.h>
#include <ui/controls/DebugWindow.h>
#include <ui/controls/HintPopupView.h>
#include <ui/controls/ProgressWindowService.h>
#include <ui/controls/WindowPlacement.h>

#include <librarydb/TemplatesManager.h>
#include <templates/TemplateLibrary.h>

#include <foundation/AlertService.h>
#include <foundation/ApplicationVersion.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/PathsManager.h>
#include <foundation/ProgressService.h>
#include <platform/CrashReportClient.h>
#include <platform/Dispatch.h>
#include <platform/FileWriting.h>
#include <platform/Log.h>
#include <platform/NotificationCenter.h>
#include <platform/UserDefaults.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QSysInfo>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cmath>

#ifndef FOLVARA_CRASH_REPORT_CONNECTION
#define FOLVARA_CRASH_REPORT_CONNECTION ""
#endif

namespace {

// Set by the constructor and cleared by the destructor only while it still names that object, so
// destroying an older delegate does not unregister a newer one.
AppDelegate *s_shared = nullptr;

constexpr const char *kSaveWithOldFormatArgument = "--save-with-old-format";
constexpr const char *kDeprecatedApiNotification = "CloudProofingApiNotSuportedErrorNotification";

/// The probe touches nothing but the settings store, so it can run on its own thread.
void applyPointingDevices(const std::function<PointingDevices()> &detect)
{
    // Any mouse-scrolling setting other than 0 ends the function before the probe is called, so
    // the probe costs nothing when its answer would not be used.
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    if (defaults.mouseScrolling() != 0 || !detect)
        return;
    defaults.setHorizontalScrolling(horizontalScrollingFor(detect()));
}

// Ends a nested event loop when the watched window hides. It borrows the loop, so the loop must
// outlive it; runModalForWindow declares the loop first and the watcher second for that reason.
class HideWatcher final : public QObject
{
public:
    explicit HideWatcher(QEventLoop *loop)
        : m_loop(loop)
    {
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A close the window refuses leaves it up; one it accepts hides it.
        if (event->type() == QEvent::Hide)
            m_loop->quit();
        // The event is only observed: returning true here would keep it from the window itself.
        return false;
    }

private:
    QEventLoop *m_loop;
};

} // namespace

// Registers the delegate with the shared lookups before MainMenu is built, so they already answer
// when the menu's constructor runs. MainMenu receives a delegate still under construction, whose
// windows are all null at that point.
AppDelegate::AppDelegate(AppServices services, const QStringList &arguments, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_arguments(arguments)
{
    s_shared = this;
    ProjectDocumentApplication::setShared(this);
    ProjectWindowApplication::setShared(this);
    m_mainMenu = std::make_unique<MainMenu>(this);
    if (m_services.updater)
        m_services.updater->setDelegate(this);
    // Without an application object there is no signal to connect, and applicationWillTerminate
    // then runs only when it is called directly.
    if (qApp)
        connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
    WindowColormaps::install();
    // The provider looks the delegate up at each call instead of capturing this. With no delegate,
    // no current document or no window the hint text is an empty string.
    HintPopupView::setFilteringModeHintTextProvider([] {
        ProjectWindowInterface *window = s_shared ? s_shared->currentWindow() : nullptr;
        return window ? window->getCurrentFilteringModeHintText() : QString();
    });
}

// The body runs before the members are destroyed, so the shared registries let go of the alert and
// progress services while these still exist. Each registry is reset only if it still holds this
// delegate's own object; a service installed by someone else stays.
AppDelegate::~AppDelegate()
{
    stopProjectsInUseTimer();
    if (AlertService::shared() == m_alertService.get())
        AlertService::setShared(nullptr);
    if (ProgressService::shared() == m_progressService.get())
        ProgressService::setShared(nullptr);
    HintPopupView::setFilteringModeHintTextProvider({});
    if (m_services.updater)
        m_services.updater->setDelegate(nullptr);
    if (ProjectDocumentApplication::shared() == this)
        ProjectDocumentApplication::setShared(nullptr);
    if (ProjectWindowApplication::shared() == this)
        ProjectWindowApplication::setShared(nullptr);
    if (s_shared == this)
        s_shared = nullptr;
}

AppDelegate *AppDelegate::shared()
{
    return s_shared;
}

bool AppDelegate::handOverToRunningInstance(const QStringList &arguments)
{
    // A caching run has to do its work in this process, so it answers false before any attempt to
    // reach a running instance.
    if (arguments.contains(QLatin1String(TemplatesManager::kCacheTemplateLibrariesArgument)))
        return false;
    const LaunchRequest request = LaunchRequest::fromArguments(arguments, QDir::currentPath());
    return SingleInstance::sendToRunningInstance(SingleInstance::serverName(), request);
}

int AppDelegate::run()
{
    QGuiApplication::setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
    m_singleInstance = std::make_unique<SingleInstance>();
    // Requests that arrive before the launch has finished wait for it (see handleLaunchRequest).
    listenForLaunchRequests();
    // The callback only logs: failing to get the server name does not stop the launch, it merely
    // means that later launches cannot hand their files to this one.
    m_singleInstance->listenInBackground(SingleInstance::serverName(), [](bool listening) {
        if (!listening)
            FV_LOG(QStringLiteral("another launch of the program holds %1; files handed to this "
                                  "one come only from its own arguments")
                       .arg(SingleInstance::serverName()));
    });
    // Only what the start window needs comes before it: its alerts, its menu titles and the
    // launch flag. The launch phases follow in their own order once it is on the screen.
    installAlertAndProgressServices();
    updateMenuItemsTitle();
    // Raised before the first window appears. Until applicationDidFinishLaunching lowers it,
    // isLaunchingOrModalWindowShown() answers true, which holds back update checks and the
    // unsupported-version warning.
    m_isLaunchingInProgress = true;
    showStartupWindow();
    // The controller may be missing or its window hidden; both cases give null and take the timer
    // branch below, since a window that is not shown has no first frame to wait for.
    QWidget *window = m_startupWindowController && m_startupWindowController->window()->isVisible()
                          ? m_startupWindowController->window()
                          : nullptr;
    if (window)
        new FirstFrameWatcher(window, [this] { finishLaunching(); });
    else
        QTimer::singleShot(0, this, [this] { finishLaunching(); });
    // The zero timer above fires only once this loop runs, so the launch phases execute inside
    // exec() and QCoreApplication::exit() has a loop to end.
    return QApplication::exec();
}

// The second phase ends by dispatching requests that arrived from other launches, so this launch's
// own files and addresses come after those.
void AppDelegate::finishLaunching()
{
    applicationWillFinishLaunching();
    applicationDidFinishLaunching();
    // While the launch is running, terminate() only sets the flag, so the exit has to be issued
    // here; the launch's own files are then not opened.
    if (m_terminationRequested) {
        // Termination runs as the event loop ends.
        QCoreApplication::exit(0);
        return;
    }
    const LaunchRequest own = LaunchRequest::fromArguments(m_arguments, QDir::currentPath());
    if (!own.isEmpty())
        handleLaunchRequest(own);
}

// Get-URL events and opened files arrive from later launches through the local socket.
void AppDelegate::listenForLaunchRequests()
{
    // Both run() and the first launch phase call this. The flag keeps a second connection from
    // being made, which would handle every request twice. Without a SingleInstance the flag stays
    // false, so a later call can still connect.
    if (!m_singleInstance || m_listensForLaunchRequests)
        return;
    m_listensForLaunchRequests = true;
    connect(m_singleInstance.get(), &SingleInstance::requestReceived, this,
            [this](const LaunchRequest &request) {
                // The request is captured by value because the handler runs later from the main
                // queue, when the signal's reference may no longer be valid.
                Dispatch::main(this, [this, request] { handleLaunchRequest(request); });
            });
}

// Called from run() and again from the first launch phase; the second call finds the services in
// place and changes nothing. The registries get raw pointers, while ownership stays in the members
// until the destructor.
void AppDelegate::installAlertAndProgressServices()
{
    // A service installed before (a test's recording double) stays.
    if (!AlertService::shared()) {
        m_alertService = std::make_unique<AlertWithHelpService>();
        AlertService::setShared(m_alertService.get());
    }
    if (!ProgressService::shared()) {
        m_progressService = std::make_unique<ProgressWindowService>();
        ProgressService::setShared(m_progressService.get());
    }
}

void AppDelegate::applicationWillFinishLaunchingBeforeWindows()
{
    // The caching run and the normal launch share these steps, and the flag makes the second call
    // harmless. It is set before the work starts, so a nested call returns as well.
    if (m_preparedBeforeWindows)
        return;
    m_preparedBeforeWindows = true;
    installAlertAndProgressServices();
    if (m_services.documentController)
        m_services.documentController->setAutosavingDelay(15.0);
    initializeCrashReportsManager();
    installApplicationSupportResources();
    // The global state file is read before the template libraries are loaded; keep the two in this
    // order.
    readGlobalData();
    TemplatesManager::globalManager()->loadLibraries(true);
}

void AppDelegate::applicationWillFinishLaunching()
{
    applicationWillFinishLaunchingBeforeWindows();
    // Only the probe function is copied into the task, not this, so the background thread never
    // reaches into the delegate.
    Dispatch::concurrentAsync(
        [detect = m_services.detectPointingDevices] { applyPointingDevices(detect); });
    // run() has already done this and the next step; they are repeated for callers that start the
    // phase without run().
    m_isLaunchingInProgress = true;
    showStartupWindow();
    if (m_services.resetUserActionTimeStartpoint)
        m_services.resetUserActionTimeStartpoint();
    if (m_services.installHintActionLog)
        m_services.installHintActionLog();
    if (m_services.detectNewestInstalledPhotoshop)
        m_services.detectNewestInstalledPhotoshop();
    clearOldImageResources();
    PathsManager::sharedManager().clearOldBackupFiles();
    PathsManager::sharedManager().clearOldCachedLibraries();
    // Work folders and temporary files of runs that were killed (an export's package, the
    // partial files beside its targets); off the main thread, it walks folders.
    Dispatch::concurrentAsync([] { FileWriting::removeAbandonedWorkFolders(); });
    // This only decides whether a check is due and starts a timer, so no alert appears in the
    // middle of the phase.
    checkUsageDiskSpace();
    listenForLaunchRequests();
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kDeprecatedApiNotification), this,
        [this](const Notification &notification) {
            deprecatedCloudProofingApiVersionWarningNotification(notification);
        });
}

void AppDelegate::applicationDidFinishLaunching()
{
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    if (!defaults.isAcceptedLicenseAgreement())
        showLicenseAgreementWindow();
    // The agreement window runs its own event loop, and declining it calls terminate() from there.
    // Returning here leaves m_didFinishLaunching false and skips the timer, the updater and
    // recovery; finishLaunching() then ends the program.
    if (m_terminationRequested)
        return;
    updateMenuItemsTitle();

    // The caching run ("--cache-template-libraries", with or without "--quit-after-caching")
    // has run before the launch: a run that quits then never shows a window.
    m_useBinaryDocumentFormat = m_arguments.contains(QLatin1String(kSaveWithOldFormatArgument));
    // The start window was made in the first phase, before this flag was known, so it is told to
    // set its version information now.
    if (m_useBinaryDocumentFormat && m_startupWindowController)
        m_startupWindowController->setBuildVersionInfo();

    CrashReportClient &crashReports = CrashReportClient::shared();
    if (!crashReports.configure(QStringLiteral(FOLVARA_CRASH_REPORT_CONNECTION)))
        FV_LOG(QStringLiteral("the crash-report connection of this build is refused; reports stay "
                              "on this computer"));
    crashReports.setSendingEnabled(defaults.shouldSendCRSentryData());
    crashReports.setTag(QStringLiteral("host_name"), QSysInfo::machineHostName());
    crashReports.setTag(QStringLiteral("build_id"), ApplicationVersion::buildID());

    // From here only a modal window can hold back update checks and the unsupported-version
    // warning.
    m_isLaunchingInProgress = false;
    if (m_services.redirectStandardError)
        m_services.redirectStandardError(PathsManager::sharedManager().pathLogFile());

    CloudProofingManagerInterface *cloud = m_services.cloudProofingManager.get();
    if (cloud && cloud->hasProofingProperties() && cloud->hasRecentProjectWithProofing()) {
        // Two chained requests: the login token first, then the album properties, and only status
        // 1 leads on to the second. Both answers hop to the main queue before they touch
        // documents.
        cloud->updateUserLoginTokenWithCompletionBlock([this, cloud](int status) {
            Dispatch::main(this, [this, cloud, status] {
                if (status != 1)
                    return;
                cloud->updateRecentProjectsProofingAlbumPropertiesWithCompletionBlock(
                    [this](std::optional<QStringList> refreshed) {
                        Dispatch::main(this, [this, refreshed] {
                            if (!refreshed)
                                return;
                            // The open documents are listed when the answer arrives, not when the
                            // request was sent, so projects opened or closed in between are
                            // counted correctly. With three projects open and the key of one in
                            // the answer, only that one is updated.
                            const QList<ProjectDocumentInterface *> documents = openDocuments();
                            for (ProjectDocumentInterface *document : documents) {
                                const QUrl url = document->cloudProofingURL();
                                if (refreshed->contains(proofingProjectKey(url)))
                                    document->updateProofingUserTokenWithStatus(true);
                            }
                        });
                    });
            });
        });
    }

    startProjectsInUseTimer();
    if (m_services.openAlbumSpecificationsCatalogue)
        m_services.openAlbumSpecificationsCatalogue();
    // The service is tested when the timer fires, two seconds later. Having this as the timer's
    // context cancels the call if the delegate is destroyed first.
    QTimer::singleShot(kMetricsDelayMilliseconds, this, [this] {
        if (m_services.sendPendingMetrics)
            m_services.sendPendingMetrics();
    });
    if (isDebugBuild()) {
        m_projectTimersWindow.reset(DebugWindow::loadDebugWindow());
        m_hintsDebugWindow.reset(DebugHintWindow::loadDebugHintWindow(
            m_mainMenu->topLevelMenus(), [this] { showHintsDebugWindow(); }));
        m_mainMenu->addDebugItems();
    }
    initApplicationUpdater();
    if (m_services.requestInAppMessages)
        m_services.requestInAppMessages();
    // Comes before m_didFinishLaunching is set, so a terminate() called while the question is up
    // only sets the flag, which finishLaunching() reads afterwards.
    offerAutosavedWork();
    m_didFinishLaunching = true;
    // What the launch stored (the installed build) survives a program that is killed.
    defaults.userDefaults().synchronize();
    dispatchPendingLaunchRequests();
}

// The order matters: the timer stops first so no tick changes project times during saving, the
// notification goes out before the global state file is written, and the settings are flushed last
// so that values stored by the earlier steps reach the disk.
void AppDelegate::applicationWillTerminate()
{
    stopProjectsInUseTimer();
    // The libraries store their likes and usage counts.
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kApplicationWillTerminateNotification));
    saveGlobalData();
    if (m_services.saveUserActionLog)
        m_services.saveUserActionLog();
    if (m_services.closeCloudProofingLog)
        m_services.closeCloudProofingLog();
    DefaultsCenter::sharedInstance().userDefaults().synchronize();
}

void AppDelegate::terminate()
{
    m_terminationRequested = true;
    // During the launch no event loop runs yet: run() ends once the launch phase returns.
    if (m_didFinishLaunching)
        QCoreApplication::exit(0);
}

bool AppDelegate::closeProjectWindowsForQuitting()
{
    // A closed project's document goes later, from the event loop; the others stay listed.
    const QList<ProjectDocumentInterface *> documents = openDocuments();
    for (ProjectDocumentInterface *document : documents) {
        ProjectWindowInterface *window = document->docwindow();
        QWidget *widget = window ? window->window() : nullptr;
        // The first refusal stops the loop. With three projects where the second refuses, the
        // first is already closed and stays closed, and the third is never asked. Projects with no
        // window or a hidden one are passed over.
        if (widget && widget->isVisible() && !widget->close())
            return false;
    }
    return true;
}

bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    QWidget *login =
        m_services.cloudProofingManager ? m_services.cloudProofingManager->loginWindow() : nullptr;
    bool hasLoginWindow = false;
    bool hasProjectWindow = false;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    const QList<ProjectDocumentInterface *> documents = openDocuments();
    for (QWidget *window : windows) {
        // A login window counts here even while hidden, because topLevelWidgets() lists hidden
        // windows too; that is why the branches below test isVisible() before raising it.
        hasLoginWindow = hasLoginWindow || (login && window == login);
        for (ProjectDocumentInterface *document : documents) {
            if (document->docwindow() && document->docwindow()->window() == window)
                hasProjectWindow = true;
        }
    }
    // With nothing visible the start window is asked for. With a login window but no project
    // window, the start window is asked for and a visible login window goes in front of it. With
    // both, only a visible login window is raised. Otherwise the active window, if there is one,
    // comes forward.
    if (!hasVisibleWindows) {
        showStartupWindow();
    } else if (hasLoginWindow && !hasProjectWindow) {
        showStartupWindow();
        if (login->isVisible())
            WindowPlacement::bringToFront(login);
    } else if (hasLoginWindow && login->isVisible()) {
        WindowPlacement::bringToFront(login);
    } else if (QWidget *active = QApplication::activeWindow()) {
        // The program comes to the front as a click on its icon brings it.
        WindowPlacement::bringToFront(active);
    }
    return true;
}

void AppDelegate::saveGlobalData()
{
    TemplatesManager::globalManager()->writeGlobalStateFile(
        PathsManager::sharedManager().pathConfigFile());
}

void AppDelegate::readGlobalData()
{
    TemplatesManager::globalManager()->readGlobalStateFile(
        PathsManager::sharedManager().pathConfigFile());
}

void AppDelegate::startProjectsInUseTimer()
{
    // A second start is ignored, so the editing time cannot be counted by two timers at once.
    if (m_projectsInUseTimer)
        return;
    m_projectsInUseTimer = new QTimer(this);
    m_projectsInUseTimer->setInterval(1000);
    connect(m_projectsInUseTimer, &QTimer::timeout, this, &AppDelegate::checkAllProjectsState);
    m_projectsInUseTimer->start();
}

void AppDelegate::stopProjectsInUseTimer()
{
    if (!m_projectsInUseTimer)
        return;
    m_projectsInUseTimer->stop();
    delete m_projectsInUseTimer;
    // Resetting the pointer lets a later start make a new timer, and lets termination and the
    // destructor both call this.
    m_projectsInUseTimer = nullptr;
}

bool AppDelegate::isProjectsInUseTimerRunning() const
{
    return m_projectsInUseTimer && m_projectsInUseTimer->isActive();
}

void AppDelegate::checkAllProjectsState()
{
    const double now = m_services.currentTime ? m_services.currentTime() : 0.0;
    // A window counts as being worked on for 60 seconds after its last edit. At now = 1000 the
    // threshold is 940: an edit at 940 still adds to the project's time, one at 939 does not.
    const double threshold = now - kEditingTimeWindow;
    QString text;
    const QList<ProjectDocumentInterface *> documents = openDocuments();
    for (ProjectDocumentInterface *document : documents) {
        ProjectWindowInterface *window = document->docwindow();
        if (!window)
            continue;
        if (window->lastEditTime() >= threshold)
            window->incrementProjectTimeUsage();
        // The total is the time stored with the document plus the time counted by its window: 120
        // stored and 30 in the window show as 150.
        if (isDebugBuild())
            text += QStringLiteral("%1 \t total time: %2 \t current time: %3 is active: %4 \n")
                        .arg(document->fileURL().fileName(),
                             QString::number(document->projectEditingTotalTime()
                                             + window->projectEditingTime()),
                             QString::number(window->projectEditingTime()),
                             QString::number(window->isKeyWindow() ? 1 : 0));
    }
    if (isDebugBuild() && m_projectTimersWindow)
        m_projectTimersWindow->displayStringInfo(text);
    // Runs on each tick, even with no project open, so menu states lag behind a change by about a
    // second at most when nothing else refreshes them.
    m_mainMenu->updateStates();
}

void AppDelegate::runModalForWindow(QWidget *window)
{
    if (!window)
        return;
    QEventLoop loop;
    HideWatcher watcher(&loop);
    window->installEventFilter(&watcher);
    // Set before the window is brought up, because Qt applies a new modality to a visible window
    // only after it has been hidden and shown again.
    window->setWindowModality(Qt::ApplicationModal);
    WindowPlacement::bringToFront(window);
    // A window that did not come up would never send the Hide event that ends the loop, so the
    // loop is entered only for a visible one.
    if (window->isVisible())
        loop.exec();
    // The watcher lives on this stack frame, while the window may be shown again later.
    window->removeEventFilter(&watcher);
}

void AppDelegate::showLicenseAgreementWindow()
{
    if (!windowMadeOnce(m_licenseAgreementWindow, m_services.licenseAgreementWindow,
                        "end-user agreement"))
        return;
    QWidget *window = m_licenseAgreementWindow->window();
    WindowPlacement::centreOnScreen(window);
    runModalForWindow(window);
}

// The controller is kept in the caller's member, so the factory is not called again once it has
// delivered. A factory that returned null is tried again, and logged again, on the next call.
bool AppDelegate::windowMadeOnce(std::unique_ptr<ShellWindowController> &controller,
                                 const ShellWindowFactory &factory, const char *name)
{
    if (!controller && factory)
        controller = factory(*this);
    if (!controller)
        FV_LOG(QStringLiteral("no %1 window in this build").arg(QLatin1String(name)));
    return controller != nullptr;
}

void AppDelegate::checkIsMagicMouseConnected()
{
    // Runs the probe on the calling thread, unlike the launch, which sends the same work to a
    // background queue.
    applyPointingDevices(m_services.detectPointingDevices);
}

void AppDelegate::installApplicationSupportResources()
{
    DefaultsCenter::sharedInstance().setInstalledBuildID(ApplicationVersion::buildVersion());
}

void AppDelegate::initializeCrashReportsManager()
{
    if (m_services.handleCrashReportsStart)
        m_services.handleCrashReportsStart();
}

bool AppDelegate::updaterMayCheckForUpdates()
{
    return !isLaunchingOrModalWindowShown();
}

bool AppDelegate::updaterShouldPromptForPermissionToCheckForUpdates()
{
    return updaterMayCheckForUpdates();
}

bool AppDelegate::isLaunchingOrModalWindowShown() const
{
    // The second test covers modal QWidget windows, including those shown through
    // runModalForWindow.
    return m_isLaunchingInProgress || QApplication::activeModalWidget() != nullptr;
}

void AppDelegate::initApplicationUpdater()
{
    SoftwareUpdater *updater = m_services.updater.get();
    if (!updater)
        return;
    updater->setFeedURL(QUrl(
        m_services.applicationUpdatesFeedURL ? m_services.applicationUpdatesFeedURL() : QString()));
    updater->setUpdateCheckInterval(3600.0);
    updater->setDelegate(this);
}

void AppDelegate::checkUsageDiskSpace()
{
    const double now = m_services.currentTime ? m_services.currentTime() : 0.0;
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    // The comparison is strict: with the last check at 1000000, the next is due only after
    // 1864000. A user who ticked the suppression box is turned away by the first test.
    if (!defaults.shouldCheckedCacheUsage()
        || !(now > defaults.lastCheckedCacheUsage() + kCacheWarningInterval))
        return;
    QTimer::singleShot(kCacheCheckDelayMilliseconds, this,
                       [this, now] { checkCachedImagesFolderSize(now); });
}

void AppDelegate::checkCachedImagesFolderSize(double checkTime)
{
    qint64 megabytes = 0;
    // A folder within its limit leaves without storing the time, so the next launch looks again
    // instead of waiting ten days.
    if (!PathsManager::sharedManager().isCachedImagesFolderTooBig(&megabytes))
        return;
    AlertWithHelp alert = AlertWithHelp::alertWithMessageText(
        localized("ImageCacheUsageTitle"),
        {localized("ImageCacheUsageClearCacheButton"), localized("IgnoreAlertButton")},
        QStringLiteral("warning_startup_image_cache_low_disk_space"),
        localized("ImageCacheUsageDescription").arg(megabytes));
    alert.request().showsSuppressionButton = true;
    alert.withEscapeButton(1);
    const AlertResponse response = alert.runModalWithResponse();
    if (response.buttonNumber == AlertFirstButtonReturn)
        PathsManager::sharedManager().clearCashImagesFolder(true);
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    // Both values are stored whichever button was pressed. The time is the one taken when the
    // check was scheduled, not when the alert was answered.
    defaults.setShouldCheckedCacheUsage(!response.suppressionButtonChecked);
    defaults.setLastCheckedCacheUsage(checkTime);
}

void AppDelegate::clearOldImageResources()
{
    PathsManager::sharedManager().clearCashImagesFolder(false);
}

void AppDelegate::deprecatedCloudProofingApiVersionWarningNotification(
    const Notification &notification)
{
    // While a warning is waiting for its turn, further notifications are dropped rather than
    // queued.
    if (notification.name != QLatin1String(kDeprecatedApiNotification) || m_deprecatedApiWillShow)
        return;
    const double now = m_services.currentTime ? m_services.currentTime() : 0.0;
    // The first warning has no earlier time and passes. After one at 5000, a notification at 5600
    // is still suppressed and one at 5601 is let through. The absolute difference also lets a
    // warning through when the clock has been set back by more than the interval.
    if (m_lastDeprecatedApiDate
        && std::fabs(now - *m_lastDeprecatedApiDate) <= kDeprecatedApiWarningInterval)
        return;
    deprecatedCloudProofingApiVersionWarning();
}

void AppDelegate::deprecatedCloudProofingApiVersionWarning()
{
    // Looks again every half second until the launch is over and no modal window is up. The
    // pending flag stays set meanwhile and is cleared only after the alert has been answered.
    if (isLaunchingOrModalWindowShown()) {
        m_deprecatedApiWillShow = true;
        QTimer::singleShot(kDeprecatedApiRetryMilliseconds, this,
                           &AppDelegate::deprecatedCloudProofingApiVersionWarning);
        return;
    }
    Dispatch::main(this, [this] {
        const QString name = BrandedBuildManager::shortAppName();
        const int choice =
            AlertWithHelp::plainAlertWithMessageText(
                localized("CloudProofingAPIDeprecatedAlertTitle").arg(name),
                {localized("CloudProofingAPIDeprecatedDefaultButtonTittle").arg(name),
                 localized("CloudProofingAPIDeprecatedAlternativeButtonTittle")},
                localized("CloudProofingAPIDeprecatedAlertText").arg(name))
                .withEscapeButton(1)
                .runModal();
        // The button is tested first, so the free-space check, which can queue an alert of its
        // own, runs only when the user chose to update.
        if (choice == AlertFirstButtonReturn && isEnoughFreeDiskSpaceForUpdate()
            && m_services.updater)
            m_services.updater->checkForUpdates();
        // Read again after the alert closes, so the ten quiet minutes count from the answer and
        // not from the notification.
        const double now = m_services.currentTime ? m_services.currentTime() : 0.0;
        m_lastDeprecatedApiDate = now;
        m_deprecatedApiWillShow = false;
    });
}

bool AppDelegate::isEnoughFreeDiskSpaceForUpdate()
{
    // Without a way to measure the volume the free space counts as 0, which refuses the update.
    // Exactly 300 is enough.
    const double free =
        m_services.startupVolumeFreeMegabytes ? m_services.startupVolumeFreeMegabytes() : 0.0;
    if (free >= kMinimumFreeMegabytesForUpdate)
        return true;
    // The alert is queued, so the caller gets false without waiting for the user to dismiss it.
    Dispatch::main(this, [] {
        AlertWithHelp::alertWithMessageText(
            localized("NotEnoughFreeSpaceForUpdateTitle"), {localized("OkPopupAlertButton")},
            QString(),
            localized("NotEnoughFreeSpaceForUpdateText")
                .arg(QString::number(kMinimumFreeMegabytesForUpdate, 'f', 0)))
            .runModal();
    });
    return false;
}

void AppDelegate::setProofingLogoutButtonEnable(bool enable)
{
    // An unchanged value sends no signal, so a slot that sets the same value again cannot start a
    // loop.
    if (m_proofingLogoutButtonEnable == enable)
        return;
    m_proofingLogoutButtonEnable = enable;
    Q_EMIT proofingLogoutButtonEnableChanged(enable);
}

ProjectDocumentController *AppDelegate::documentController() const
{
    return m_services.documentController.get();
}

CloudProofingManagerInterface *AppDelegate::cloudProofingManager() const
{
    return m_services.cloudProofingManager.get();
}

SoftwareUpdater *AppDelegate::updater() const
{
    return m_services.updater.get();
}

ProjectDocumentInterface *AppDelegate::currentDocument() const
{
    return m_services.documentController ? m_services.documentController->currentDocument()
                                         : nullptr;
}

ProjectWindowInterface *AppDelegate::currentWindow() const
{
    ProjectDocumentInterface *document = currentDocument();
    return document ? document->docwindow() : nullptr;
}

QList<ProjectDocumentInterface *> AppDelegate::openDocuments() const
{
    // Builds a fresh list without null entries, so callers can use each pointer unchecked and
    // closing a window does not disturb the list being walked. Without a document controller it is
    // empty.
    QList<ProjectDocumentInterface *> documents;
    if (m_services.documentController) {
        const QList<ProjectDocumentInterface *> all = m_services.documentController->documents();
        for (ProjectDocumentInterface *document : all) {
            if (document)
                documents.append(document);
        }
    }
    return documents;
}
