/*
 * Fills the table of services that the application delegate calls, tying its slots to concrete
 * subsystems. Building the table does part of the work at once: the inspector parts, the
 * matted-album help handler and the cloud-proofing hooks go into shared objects outside the
 * returned value. The other subsystem calls are stored as lambdas and run when the delegate
 * invokes them. Code that needs the delegate either receives it as a parameter or looks up
 * AppDelegate::shared() at call time and copes with null, so the table can be built before a
 * delegate exists.
 */
#include "AppServices.h"

#include "AboutWindowController.h"
#include "AlbumExporterWindowAdapter.h"
#include "AppDelegate.h"
#include "CloudProofingManagerAdapter.h"
#include "FeedUpdateChecker.h"
#include "LicenseAgreementWindowController.h"
#include "MainMenu.h"
#include "NewProjectWindowController.h"
#include "ProjectDocumentController.h"
#include "SettingsWindowController.h"
#include "ShellWindowController.h"
#include "StartupWindowController.h"
#include "ProjectDocumentsController.h"
#include "ProjectWindowAdapter.h"
#include "UserActionHintLog.h"

#include <album/AlbumSpecifications.h>
#include <diagnostics/CrashReportsManager.h>
#include <diagnostics/FVMSGXManager.h>
#include <diagnostics/LogManager.h>
#include <diagnostics/MetricsCollector.h>
#include <diagnostics/SystemManager.h>
#include <diagnostics/UserActionLogger.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/DesignerAreaMainViewAdapter.h>
#include <projectwindow/ProjectWindowPanels.h>
#include <projectwindow/inspector/AlbumParametersView.h>
#include <projectwindow/inspector/RightPanelSuperview.h>
#include <projectwindow/inspector/SpreadInspectorParts.h>
#include <projectwindow/browser/ImageBrowserView.h>
#include <projectwindow/spreads/SpreadsView.h>
#include <projectwindow/spreads/TemplatePickerView.h>
#include <projectwindow/timeline/TimelineView.h>
#include <cloud/CloudProofingLogger.h>
#include <cloud/FVCloudProofingManager.h>
#include <foundation/BrandedUrlManager.h>
#include <foundation/PathsManager.h>
#include <foundation/Utilities+SystemQueries.h>
#include <platform/Log.h>

#include <QDateTime>
#include <QFileInfo>


namespace {

// The crash-report upload asks the application delegate of the moment.
class AppCrashReportsDelegate final : public CrashReportsManagerDelegate
{
public:
    // With no delegate the answer is false, so the manager sees nothing in the way.
    bool isLaunchingOrModalWindowShown() const override
    {
        const AppDelegate *delegate = AppDelegate::shared();
        return delegate && delegate->isLaunchingOrModalWindowShown();
    }
    void submitFeedbackAfterCrash() override
    {
        // Without a delegate the request is dropped.
        if (AppDelegate *delegate = AppDelegate::shared())
            delegate->onMenuItemSubmitFeedback();
    }
};

} // namespace

// The special members are defaulted here and not in the header, because the header only
// forward-declares the types its unique_ptr members hold. Destroying or moving those members needs
// the complete types, which the includes above supply.
AppServices::AppServices() = default;
AppServices::AppServices(AppServices &&) noexcept = default;
AppServices &AppServices::operator=(AppServices &&) noexcept = default;
AppServices::~AppServices() = default;

AppServices AppServices::standard()
{
    AppServices services;
    // The inspector panel's spread inspector, project summary and proofing page.
    SpreadInspectorParts::installStandard();
    // The handler is registered on the class, not on one view, so it captures nothing and finds
    // the delegate when the help is asked for.
    AlbumParametersView::setMattedAlbumHelpHandler([] {
        if (AppDelegate *delegate = AppDelegate::shared())
            delegate->onMenuMattedAlbumHelp();
    });
    // Kept under its concrete type until the window factory is set; below it moves into the slot
    // typed as the base class.
    auto documents = std::make_unique<ProjectDocumentsController>();
    // Every project window carries the program's menus.
    documents->setWindowFactory([](FVProjectDocument &) {
        // These assignments hand over functions, not widgets: no panel is built until one of them
        // is called.
        ProjectWindowPanels panels;
        panels.spreadsView = &SpreadsView::makePanel;
        panels.templatePicker = &TemplatePickerView::makePicker;
        panels.rightPanel = &RightPanelSuperview::makePanel;
        panels.imageBrowserView = &ImageBrowserView::makePanel;
        panels.timelineView = &TimelineView::makePanel;
        panels.exportWindow = &AlbumExporterWindowAdapter::make;
        panels.designerArea = &DesignerAreaMainViewAdapter::make;
        auto window = std::make_unique<FVProjectWindow>(std::move(panels));
        // A window made while there is no delegate, or before the delegate has its menu, still
        // opens but gets no menus from here.
        if (const AppDelegate *delegate = AppDelegate::shared(); delegate && delegate->mainMenu())
            delegate->mainMenu()->installIn(window->menuBar());
        return std::make_unique<ProjectWindowAdapter>(std::move(window));
    });
    services.documentController = std::move(documents);
    // The proofing manager is shared by the whole process, so a second call of standard() installs
    // into the same object. installInApplication guards the step that must not be repeated.
    FVCloudProofingManager &proofing = FVCloudProofingManager::sharedManager();
    CloudProofingManagerAdapter::installInApplication(proofing);
    services.cloudProofingManager = std::make_unique<CloudProofingManagerAdapter>(proofing);
    services.closeCloudProofingLog = [] { CloudProofingLogger::shared().closeStream(); };
    services.requestInAppMessages = [] { FVMSGXManager::sharedManager().sendGetMessagesRequest(); };
    services.updater = std::make_unique<FeedUpdateChecker>();
    services.startupWindow = [](AppDelegate &delegate) {
        return StartupWindowController::forApplication(delegate);
    };
    services.settingsWindow = [](AppDelegate &) {
        return std::make_unique<SettingsWindowController>();
    };
    // The wizard's callbacks hold the delegate by reference, so the delegate must outlive the
    // window. It is also passed to the controller directly.
    services.newProjectWindow = [](AppDelegate &delegate) {
        NewProjectWindowController::Services wizard;
        wizard.showStartupWindow = [&delegate] { delegate.showStartupWindow(); };
        wizard.isReleaseBuild = [&delegate] { return delegate.isReleaseBuild(); };
        return std::make_unique<NewProjectWindowController>(std::move(wizard), &delegate);
    };
    services.aboutWindow = [](AppDelegate &) {
        // The version is passed as a function, so the catalogue is asked when the window calls it,
        // not when this factory runs.
        return std::make_unique<AboutWindowController>(
            [] { return AlbumSpecifications::sharedObject().activeDataBaseVersion(); });
    };
    services.licenseAgreementWindow = [](AppDelegate &delegate) {
        // Holds the delegate by reference, as the wizard's callbacks do.
        return std::make_unique<LicenseAgreementWindowController>(
            [&delegate] { delegate.terminate(); });
    };
    services.openAlbumSpecificationsCatalogue = [] {
        AlbumSpecifications &catalogue = AlbumSpecifications::sharedObject();
        // A newer catalogue is not loaded under the open wizard.
        catalogue.setNewProjectWindowCheck([] {
            // Without a delegate the check returns false, which means no wizard is open.
            const AppDelegate *delegate = AppDelegate::shared();
            return delegate && delegate->isNewProjectWindowModal();
        });
    };
    services.handleCrashReportsStart = [] {
        // Static because the manager is given a bare pointer that has to stay valid after this
        // lambda returns. The delegate is set before handleApplicationStart so that the start can
        // already consult it.
        static AppCrashReportsDelegate crashDelegate;
        CrashReportsManager &manager = CrashReportsManager::sharedManager();
        manager.setDelegate(&crashDelegate);
        manager.handleApplicationStart();
    };
    services.resetUserActionTimeStartpoint = [] {
        UserActionLogger::sharedInstance().resetTimeStartpoint();
    };
    services.saveUserActionLog = [] { UserActionLogger::sharedInstance().saveRecordedData(); };
    services.installHintActionLog = [] {
        // Made on the first call, around the shared logger, and then kept for the life of the
        // process, since setShared receives only its address. Later calls install the same object
        // again.
        static UserActionHintLog hints(UserActionLogger::sharedInstance());
        HintActionLog::setShared(&hints);
    };
    services.detectNewestInstalledPhotoshop = [] {
        SystemManager::detectNewestInstalledPhotoshopAndSaveToUserDefaults();
    };
    services.sendPendingMetrics = [] { MetricsCollector::sharedInstance().sendMetricsToServer(); };
    services.sendApplicationConfigurationState = [](std::function<void()> completion) {
        MetricsCollector::sharedInstance().sendApplicationConfigurationStateFileWithComplectionBlock(
            std::move(completion));
    };
    services.sendMinimalConfigurationState = [] { MetricsCollector::sharedInstance().sendMinimalACSF(); };
    services.redirectStandardError = [](const QString &path) {
        LogManager::redirectLogsToPath(path);
    };
    services.applicationUpdatesFeedURL = [] { return BrandedUrlManager::updateURLString(); };
    services.detectPointingDevices = [] {
        // The results go into a local value that is returned, so a call from a background thread
        // shares no variable with the caller.
        PointingDevices devices;
        SystemManager::detectMagicMouse(&devices.magicMouse, &devices.trackpad,
                                        &devices.externalMouse);
        return devices;
    };
    services.startupVolumeFreeMegabytes = [] {
        return Utilities::readPartitionSizeAtPath(QStringLiteral("/")).free;
    };
    // The cast and the 1000.0 keep the fraction: 1500 ms gives 1.5 s, where integer division would
    // give 1. This is wall-clock time, so it can step backwards when the system clock is changed.
    services.currentTime = [] { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; };
    return services;
}
