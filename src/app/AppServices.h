#pragma once
#include "PointingDevices.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class AppDelegate;
class CloudProofingManagerInterface;
class ProjectDocumentController;
class ShellWindowController;
class SoftwareUpdater;

using ShellWindowFactory = std::function<std::unique_ptr<ShellWindowController>(AppDelegate &)>;

/// Everything the application delegate reaches outside the shell: the project documents, the
/// cloud-proofing manager, the update check, the diagnostics subsystem's calls and the windows
/// other work provides. `standard()` gives this build's parts (stand-ins where a subsystem does
/// not exist yet); tests give recording ones. An empty hook does nothing.
struct AppServices
{
    AppServices();
    AppServices(AppServices &&) noexcept;
    AppServices &operator=(AppServices &&) noexcept;
    ~AppServices();

    std::unique_ptr<ProjectDocumentController> documentController;
    std::unique_ptr<CloudProofingManagerInterface> cloudProofingManager;
    std::unique_ptr<SoftwareUpdater> updater;

    /// Windows, each made once on first use; an empty factory means the window does not exist
    /// in this build and its command does nothing.
    ShellWindowFactory startupWindow;
    ShellWindowFactory newProjectWindow;
    ShellWindowFactory settingsWindow;
    ShellWindowFactory aboutWindow;
    ShellWindowFactory licenseAgreementWindow;

    // Diagnostics.
    /// The crash-report manager starts (and with it the web service client).
    std::function<void()> handleCrashReportsStart;
    std::function<void()> resetUserActionTimeStartpoint;
    std::function<void()> saveUserActionLog;
    /// Installs the log the project windows' hints read (the user-action log, across launches).
    std::function<void()> installHintActionLog;
    std::function<void()> detectNewestInstalledPhotoshop;
    std::function<void()> sendPendingMetrics;
    /// Collects and uploads the configuration-state file, opens the feedback page, then calls
    /// the completion (on any thread).
    std::function<void(std::function<void()> completion)> sendApplicationConfigurationState;
    std::function<void()> sendMinimalConfigurationState;
    std::function<void()> requestInAppMessages;
    /// Reopens standard error on the user log file.
    std::function<void(const QString &path)> redirectStandardError;

    // Other subsystems.
    /// The album-specification catalogue comes into being.
    std::function<void()> openAlbumSpecificationsCatalogue;
    std::function<void()> closeCloudProofingLog;
    /// The update feed's address (the web service client's, or the build's own).
    std::function<QString()> applicationUpdatesFeedURL;
    /// Connected pointing devices; runs on a background thread.
    std::function<PointingDevices()> detectPointingDevices;
    /// Free megabytes of the start-up volume.
    std::function<double()> startupVolumeFreeMegabytes;
    /// Seconds since 1970.
    std::function<double()> currentTime;

    /// The parts of this build.
    static AppServices standard();
};
