/*
 * Supplies an AppDelegate with services made of fakes and with settings kept in a private folder.
 * TestServices::make() builds the fakes, keeps raw pointers to them and hands their ownership over
 * in the returned AppServices, so a test can set answers and read records while the delegate uses
 * the same objects. The hooks write to lists inside TestServices and read its values when called,
 * so it must stay in place and outlive whatever holds the services. A ScopedAppHome should be
 * built before them, so that settings already come from its folder.
 */
#pragma once
#include "FakeProjectDocuments.h"

#include <app/AppDelegate.h>
#include <app/AppServices.h>
#include <app/CloudProofingManagerInterface.h>
#include <app/ShellWindowController.h>
#include <app/SoftwareUpdater.h>

#include <QMainWindow>
#include <QStringList>

#include <memory>

/// A cloud-proofing manager with set answers; it records what it was asked.
class RecordingCloudProofingManager final : public CloudProofingManagerInterface
{
public:
    bool hasProofingProperties() const override { return properties; }
    bool hasRecentProjectWithProofing() const override { return recentProofing; }
    // The completion runs before this returns, so the caller gets its answer inside its own call.
    // Set tokenStatus beforehand.
    void updateUserLoginTokenWithCompletionBlock(std::function<void(int)> done) override
    {
        calls << "updateUserLoginToken";
        done(tokenStatus);
    }
    // Also answers within the call. By default refreshed holds no value, which the caller can tell
    // from an empty list.
    void updateRecentProjectsProofingAlbumPropertiesWithCompletionBlock(
        std::function<void(std::optional<QStringList>)> done) override
    {
        calls << "updateRecentProjects";
        done(refreshed);
    }
    // The id is recorded even when nothing is stored for it; an unknown one gives an empty list.
    QStringList projectAddressesForPackageId(const QString &packageId) const override
    {
        askedPackages << packageId;
        return packages.value(packageId);
    }
    // Unlike the calls above, this one does not complete by itself. The callback is kept in
    // pendingLogout until the test runs it with true or false, and a second logout replaces it.
    // With the token "abc" the record reads "logout:abc", without one "logout".
    void logoutUserWithAccessToken(const std::optional<QString> &token,
                                   std::function<void(bool)> done) override
    {
        calls << (token ? "logout:" + *token : QStringLiteral("logout"));
        pendingLogout = std::move(done);
    }
    std::optional<QVariantMap> readProofingInfoForProjectWithPath(
        const QString &projectAddress) const override
    {
        askedProofingInfo << projectAddress;
        // Tells a project without an entry (nullopt) from one whose stored map is empty.
        if (!proofingInfo.contains(projectAddress))
            return std::nullopt;
        return proofingInfo.value(projectAddress);
    }
    void loginWithNewAccount() override { calls << "loginWithNewAccount"; }
    QWidget *loginWindow() const override { return login; }

    bool properties = false;
    bool recentProofing = false;
    int tokenStatus = 0;
    std::optional<QStringList> refreshed;
    QHash<QString, QStringList> packages;
    // Mutable because the lookup that fills it is const in the interface.
    mutable QStringList askedPackages;
    QHash<QString, QVariantMap> proofingInfo;
    mutable QStringList askedProofingInfo;
    QStringList calls;
    std::function<void(bool)> pendingLogout;
    QWidget *login = nullptr;
};

// Keeps the last value set for each property and counts the checks asked for; it does no updating
// of its own.
class RecordingUpdater final : public SoftwareUpdater
{
public:
    void setFeedURL(const QUrl &url) override { feed = url; }
    QUrl feedURL() const override { return feed; }
    void setUpdateCheckInterval(double seconds) override { interval = seconds; }
    double updateCheckInterval() const override { return interval; }
    void setDelegate(SoftwareUpdaterDelegate *d) override { delegate = d; }
    void checkForUpdates() override { ++checks; }

    QUrl feed;
    double interval = 0;
    SoftwareUpdaterDelegate *delegate = nullptr;
    int checks = 0;
};

/// A shell window that is a plain main window.
class FakeShellWindow final : public ShellWindowController
{
public:
    // The list belongs to the caller and must outlive this window; TestServices passes its
    // startupCalls.
    explicit FakeShellWindow(QStringList *calls)
        : m_calls(calls)
    {
    }
    // The window is a member, so it goes away with this controller and must not be deleted by
    // whoever receives the pointer.
    QWidget *window() override { return &m_window; }
    void updateWindow() override { *m_calls << "updateWindow"; }
    void openSettingsTabAtIndex(qint64 index) override
    {
        *m_calls << QStringLiteral("openTab:%1").arg(index);
    }
    void setBuildVersionInfo() override { *m_calls << "setBuildVersionInfo"; }

private:
    QMainWindow m_window;
    QStringList *m_calls;
};

/// The services of one test: fakes it can reach through the raw pointers, hooks that record
/// their calls, a clock the test sets, and no standard-error redirection.
struct TestServices
{
    // The three pointers are null until make() has run. After that they point into objects owned
    // by the AppServices it returned and are valid only as long as those live.
    FakeDocumentController *documents = nullptr;
    RecordingCloudProofingManager *cloud = nullptr;
    RecordingUpdater *updater = nullptr;
    // Holds the service hooks in the order they were called; calls on the start window go to
    // startupCalls instead.
    QStringList hooks;
    QStringList startupCalls;
    double now = 1700000000.0;
    PointingDevices devices;
    double freeMegabytes = 100000.0;

    AppServices make()
    {
        AppServices services;
        auto documentController = std::make_unique<FakeDocumentController>();
        // The pointer has to be taken before the move, which leaves the unique_ptr null.
        documents = documentController.get();
        services.documentController = std::move(documentController);
        auto cloudManager = std::make_unique<RecordingCloudProofingManager>();
        cloud = cloudManager.get();
        services.cloudProofingManager = std::move(cloudManager);
        auto recordingUpdater = std::make_unique<RecordingUpdater>();
        updater = recordingUpdater.get();
        services.updater = std::move(recordingUpdater);
        // Runs when the delegate asks for its start window, and the entry in hooks shows when that
        // was.
        services.startupWindow = [this](AppDelegate &) {
            hooks << "startupWindowMade";
            return std::make_unique<FakeShellWindow>(&startupCalls);
        };
        // Makes one recording hook. The inner lambda copies this and the name, so it still works
        // after make() has returned; the names are string literals and outlive it too.
        const auto record = [this](const char *name) {
            return [this, name] { hooks << QString::fromLatin1(name); };
        };
        services.handleCrashReportsStart = record("handleCrashReportsStart");
        services.resetUserActionTimeStartpoint = record("resetUserActionTimeStartpoint");
        services.saveUserActionLog = record("saveUserActionLog");
        services.detectNewestInstalledPhotoshop = record("detectNewestInstalledPhotoshop");
        services.sendPendingMetrics = record("sendPendingMetrics");
        services.sendMinimalConfigurationState = record("sendMinimalConfigurationState");
        services.requestInAppMessages = record("requestInAppMessages");
        services.openAlbumSpecificationsCatalogue = record("openAlbumSpecificationsCatalogue");
        services.closeCloudProofingLog = record("closeCloudProofingLog");
        services.redirectStandardError = [this](const QString &path) {
            hooks << "redirectStandardError:" + path;
        };
        services.applicationUpdatesFeedURL = [] {
            return QStringLiteral("https://updates.example/feed");
        };
        // These three read the members at the time of the call. A test that sets now or
        // freeMegabytes after make() changes what the delegate sees next.
        services.detectPointingDevices = [this] { return devices; };
        services.startupVolumeFreeMegabytes = [this] { return freeMegabytes; };
        services.currentTime = [this] { return now; };
        return services;
    }
};

#include <platform/UserDefaults.h>

#include "TestEnvironment.h"

/// A private FOLVARA_HOME whose settings file the settings store reads from now on.
class ScopedAppHome
{
public:
    // m_home is built before this body runs, so the settings store is asked for with the new home
    // already in place.
    ScopedAppHome() { UserDefaults::standardUserDefaults(); }
    ~ScopedAppHome() = default;
    QString path() const { return m_home.path(); }
    QString filePath(const QString &relative) const { return m_home.filePath(relative); }

private:
    ScopedFolvaraHome m_home;
};
