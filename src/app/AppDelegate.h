#pragma once
#include "AppServices.h"
#include "NewProjectWindowDelegate.h"
#include "SingleInstance.h"
#include "SoftwareUpdater.h"
#include "StartupWindowDelegate.h"

#include <document/ProjectDocumentApplication.h>
#include <projectwindow/ProjectWindowApplication.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <limits>
#include <memory>
#include <optional>

class AlertWithHelpService;
class DebugHintWindow;
class DebugWindow;
class MainMenu;
class QAction;
class QMenu;
class ProgressWindowService;
class ProjectDocumentInterface;
class ProjectWindowInterface;
class QTimer;
class QWidget;
struct Notification;

/// The application delegate: it starts the program in two ordered phases, acts on launch
/// arguments, opened files and addresses, answers the main menu's commands and state queries,
/// keeps the display switches every project follows, counts each project's editing time once a
/// second, and shuts the program down in order. Main thread.
class AppDelegate final : public QObject,
                          public StartupWindowDelegate,
                          public NewProjectWindowDelegate,
                          public SoftwareUpdaterDelegate,
                          public ProjectDocumentApplication,
                          public ProjectWindowApplication
{
    Q_OBJECT
public:
    /// `arguments` are the process arguments, the program's name first.
    AppDelegate(AppServices services, const QStringList &arguments, QObject *parent = nullptr);
    ~AppDelegate() override;

    /// The delegate of the running program, or null.
    static AppDelegate *shared();

    /// Hands the launch's files and addresses to a program already running for this user and
    /// data folder; true when it took them (this launch then ends). A caching run never does.
    static bool handOverToRunningInstance(const QStringList &arguments);

    /// The rest of the launch, the event loop, and termination; the process's exit status.
    /// The start window is drawn first; the launch phases run once it is on the screen.
    int run();

    // Launch and termination

    bool useBinaryDocumentFormat() const override { return m_useBinaryDocumentFormat; }
    bool saveDocumentAsThroughPanel(FVProjectDocument &document) override;
    /// Steps of the first phase that come before any window: the autosave delay, the
    /// crash-report manager, the installed build, the global state file and the template
    /// libraries. Once per run; the caching run needs them too.
    void applicationWillFinishLaunchingBeforeWindows();
    /// The first launch phase (its first steps unless they ran already).
    void applicationWillFinishLaunching();
    /// The second launch phase.
    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    /// Ends the program (the end-user agreement was declined), also while it is launching.
    void terminate();
    /// The user quits: every project window closes first, asking about its unsaved changes;
    /// false (the program goes on) when one of them stays open.
    bool closeProjectWindowsForQuitting();
    bool isTerminationRequested() const { return m_terminationRequested; }
    bool applicationShouldOpenUntitledFile() const { return false; }
    /// A launch without files while the program runs: the start window, or the login window
    /// when only it was up.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    bool applicationShouldTerminateAfterLastWindowClosed() const { return false; }
    void saveGlobalData();
    void readGlobalData();
    void startProjectsInUseTimer();
    void stopProjectsInUseTimer();
    bool isProjectsInUseTimerRunning() const;
    /// One tick of the project-time timer.
    void checkAllProjectsState();
    void showLicenseAgreementWindow();
    /// The pointing-device probe (background thread).
    void checkIsMagicMouseConnected();
    void installApplicationSupportResources();
    void initializeCrashReportsManager();
    bool updaterMayCheckForUpdates() override;
    bool updaterShouldPromptForPermissionToCheckForUpdates() override;
    bool isLaunchingOrModalWindowShown() const;
    bool isLaunchingInProgress() const { return m_isLaunchingInProgress; }
    void initApplicationUpdater();
    void checkUsageDiskSpace();
    /// After a crash: one question whether to recover the autosaved work of each project, and
    /// a note of autosaves that cannot be read (AppDelegate+Recovery.cpp).
    void offerAutosavedWork();
    /// Steps 3 to 6 of the image-cache check, with the time carried from its first step.
    void checkCachedImagesFolderSize(double checkTime);
    void clearOldImageResources();
    void deprecatedCloudProofingApiVersionWarningNotification(const Notification &notification);
    void deprecatedCloudProofingApiVersionWarning();
    /// Seconds since 1970 of the last unsupported-version warning.
    std::optional<double> lastDeprecatedApiDate() const { return m_lastDeprecatedApiDate; }
    bool isDeprecatedApiWarningPending() const { return m_deprecatedApiWillShow; }

    // Opened files and addresses

    /// A get-URL event: the address is read (only the program's own scheme) and handled on
    /// the main queue.
    void handleGetURLEvent(const QString &urlText);
    /// Files handed to the program: projects open, everything else is imported into a project.
    /// Files handed over while a modal window is up wait until it has closed.
    void applicationOpenFiles(const QStringList &paths);
    void startupWindowDidSelectToOpenRecentDocumentFromURL(const QUrl &url) override;
    /// A launch's request (this launch's own after launching, or one from a later launch).
    void handleLaunchRequest(const LaunchRequest &request);
    /// The "edit_album" lookup's answer: opens the most recently changed of the projects.
    void openMostRecentProject(const QStringList &projectAddresses);

    // State queries and switches

    bool isDocumentChanged() const;
    bool isEnableUndoButton() const;
    bool isEnableRedoButton() const;
    bool shouldShowImageNamesInImageBrowser() const;
    void setShouldShowImageNamesInImageBrowser(bool show);
    bool shouldShowProofingImageNumbers() const override;
    void setShouldShowProofingImageNumbers(bool show) override;
    bool hasActiveProjectOtherVersion() const;
    bool isExportEnable() const;
    void updateMenuItemsTitle();
    /// The menu items follow the key project window.
    void updateMainMenu() override;
    QMenu *mainMenuWithTag(int tag) const override;
    QMenu *mainMenuAtIndex(int index) const override;
    std::optional<QVariantMap> readProofingInfoForProjectWithPath(
        const QString &projectKey) const override;
    /// The key project window's answer for an item it carries; none without a window.
    std::optional<bool> validateProjectWindowMenuItem(QAction *item) const;
    void performProjectWindowMenuAction(QAction *item);
    QString feedbackTitle() const;

    // Menu commands

    void onMenuItemStartup();
    void onMenuItemNew();
    void onMenuItemOpen();
    void onMenuItemExportListOfImages();
    void onMenuItemExportImages();
    void onMenuItemClearRecent();
    /// Closes the current project's window, as its close button does.
    void onMenuItemClose();
    /// Opens a project of the recent projects.
    void openRecentProject(const QUrl &url);
    /// The recent project files, the most recent first.
    QList<QUrl> recentProjectURLs() const;
    void onMenuItemSave();
    /// Asks where the current project goes and saves it there; the window then shows that file.
    void onMenuItemSaveAs();
    void onMenuItemRevertToUploadedVersion();
    /// The save panel for the project and the save to the place chosen; false when the user
    /// cancelled or the save failed.
    bool saveAsThroughPanel(ProjectDocumentInterface *document);
    void onMenuItemPreferences();
    void onMenuItemHandTool();
    void onMenuItemArrowTool();
    void onMenuItemAboutFolvara();
    void onMenuMattedAlbumHelp();
    void checkForUpdates();
    void saveDocument();
    void onMenuItemOnlineSupport();
    void onMenuItemVideoTutorials();
    void onMenuItemSubmitFeedback();
    void onMenuItemLogoutCloudProofing();
    void onMenuItemSelectAllSpreads();
    void onMenuItemUndo();
    void onMenuItemRedo();
    void callBrandedFeedbackURL();
    void callFVFeedbackURL();

    // Windows

    /// The preferences at a tab (kNoParticularTab for none), modally.
    void showSettingsWindowAtTab(qint64 tab);
    static constexpr qint64 kNoParticularTab = std::numeric_limits<qint64>::max();
    void updateViews();
    /// Only while no project is open.
    void showStartupWindow() override;
    void closeStartupWindow() override;
    void startupWindowDidSelectToCreateNewDocument() override;
    bool startupWindowDidSelectToOpenDocument() override;
    void startupWindowDidSelectToExportListOfImagesInProject() override;
    void startupWindowDidSelectToClearRecentDocuments() override;
    void startupWindowDidSelectToOpenAboutWindow() override;
    void showNewProjectWindow();
    bool isShownNewProjectWindow() const override;
    /// The wizard is the application's modal window.
    bool isNewProjectWindowModal() const;
    bool isShownSettingsWindow() const override;
    void newProjectWindowShouldStartDocAtPath(const QString &path) override;
    bool isLogoutButtonDisable() const;
    /// Trims the colour picker's "System" list; no step of the launch calls it, so the list
    /// stays as the desktop makes it.
    void initialiseCustomSystemPanel();
    bool proofingLogoutButtonEnable() const { return m_proofingLogoutButtonEnable; }
    void setProofingLogoutButtonEnable(bool enable);
    bool isProofingLogoutInProgress() const { return m_isProofingLogoutInProgress; }
    /// NO, after the not-enough-free-space alert (shown on the main queue), while the start-up
    /// volume has less than 300 MB free.
    bool isEnoughFreeDiskSpaceForUpdate();
    static constexpr double kMinimumFreeMegabytesForUpdate = 300.0;

    // Version strings (AppDelegate+ApplicationVersion.cpp)

    bool isDebugModeEnabled() const;
    bool isDebugBuild() const override;
    bool isBetaBuild() const;
    bool isReleaseBuild() const;
    static QString shortVersionString();
    static QString fullVersionString();
    static QString buildVersion();
    static QString buildDate();
    static QString buildID();
    static QString fullApplicationName();
    static QString shortApplicationName();
    static QString mediumApplicationName();
    static QVariantMap &applicationDescription();
    static QString applicationDescriptionAsXMLSting();
    static QVariantMap &authorDataDescription();
    static QString authorDataAsXMLString();

    // Debug windows (AppDelegate+DebugWindows.cpp)

    DebugWindow *projectTimersWindow() const { return m_projectTimersWindow.get(); }
    DebugHintWindow *hintsDebugWindow() const { return m_hintsDebugWindow.get(); }
    void showProjectsTimerWindow();
    void showHintsDebugWindow();
    [[noreturn]] void makeCrash();
    /// Asks for a project file and shows it in the project-file debugger.
    void showProjectFileDebuggerWindow();
    /// False, after the alert, when the file cannot be read.
    bool showProjectFileDebuggerForFile(const QString &path);
    QObject *projectFileDebugger() const { return m_projectFileDebugger.data(); }

    // Parts

    MainMenu *mainMenu() const { return m_mainMenu.get(); }
    const QStringList &arguments() const { return m_arguments; }
    ProjectDocumentController *documentController() const;
    CloudProofingManagerInterface *cloudProofingManager() const;
    SoftwareUpdater *updater() const;
    /// A window the delegate made (null while not made).
    ShellWindowController *startupWindowController() const
    {
        return m_startupWindowController.get();
    }
    ShellWindowController *settingsWindowController() const
    {
        return m_settingsWindowController.get();
    }
    ShellWindowController *newProjectWindowController() const
    {
        return m_newProjectWindowController.get();
    }
    /// Shows the window modally and returns once it is hidden.
    static void runModalForWindow(QWidget *window);
    /// Seconds from now to the image-cache check, and to the sending of usage metrics.
    static constexpr int kCacheCheckDelayMilliseconds = 5000;
    static constexpr int kMetricsDelayMilliseconds = 2000;
    static constexpr double kCacheWarningInterval = 864000.0; // 10 days
    static constexpr double kDeprecatedApiWarningInterval = 600.0;
    static constexpr int kDeprecatedApiRetryMilliseconds = 500;
    static constexpr int kModalWaitMilliseconds = 3000;
    /// How often files waiting for a modal window look whether it has closed.
    static constexpr int kOpenedFilesWaitMilliseconds = 250;
    static constexpr double kEditingTimeWindow = 60.0;

Q_SIGNALS:
    /// The display switches changed; menus follow.
    void displaySwitchesChanged();
    void proofingLogoutButtonEnableChanged(bool enable);

private:
    ProjectDocumentInterface *currentDocument() const;
    ProjectWindowInterface *currentWindow() const;
    QList<ProjectDocumentInterface *> openDocuments() const;
    /// Makes the window on first use; false (logged) when this build has none.
    bool windowMadeOnce(std::unique_ptr<ShellWindowController> &controller,
                        const ShellWindowFactory &factory, const char *name);
    /// One alert however many addresses find no project while it waits or shows.
    void showEditAlbumAlertWhenNoModalWindow();
    void showEditAlbumAlertOnceNoModalWindow();
    void openFilesWaitingForModalWindow();
    void installAlertAndProgressServices();
    void listenForLaunchRequests();
    void dispatchPendingLaunchRequests();
    /// The launch phases and the launch's own files, once the first window is drawn.
    void finishLaunching();

    AppServices m_services;
    QStringList m_arguments;
    std::unique_ptr<MainMenu> m_mainMenu;
    std::unique_ptr<AlertWithHelpService> m_alertService;
    std::unique_ptr<ProgressWindowService> m_progressService;
    std::unique_ptr<SingleInstance> m_singleInstance;
    QList<LaunchRequest> m_pendingLaunchRequests;
    QStringList m_filesWaitingForModalWindow;
    bool m_editAlbumAlertPending = false;

    std::unique_ptr<ShellWindowController> m_settingsWindowController;
    std::unique_ptr<ShellWindowController> m_startupWindowController;
    std::unique_ptr<ShellWindowController> m_newProjectWindowController;
    std::unique_ptr<ShellWindowController> m_licenseAgreementWindow;
    std::unique_ptr<ShellWindowController> m_aboutWindowController;
    QTimer *m_projectsInUseTimer = nullptr; // child, null while stopped
    std::unique_ptr<DebugWindow> m_projectTimersWindow;
    std::unique_ptr<DebugHintWindow> m_hintsDebugWindow;
    QPointer<QObject> m_projectFileDebugger; // child
    bool m_isLaunchingInProgress = false;
    bool m_isProofingLogoutInProgress = false;
    bool m_deprecatedApiWillShow = false;
    std::optional<double> m_lastDeprecatedApiDate;
    bool m_useBinaryDocumentFormat = false;
    bool m_proofingLogoutButtonEnable = false;
    bool m_preparedBeforeWindows = false;
    bool m_didFinishLaunching = false;
    bool m_listensForLaunchRequests = false;
    bool m_terminationRequested = false;
};
