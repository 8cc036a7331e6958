#pragma once
#include "ProofingTestServer.h"
#include "TestEnvironment.h"
#include "WebAPITestSupport.h"

#include <cloud/CloudProofingLoginWindowPresenter.h>
#include <cloud/CloudProofingStateRefresh.h>
#include <cloud/FVCloudProofingManager.h>
#include <cloud/SecretStore.h>
#include <document/ProjectDocumentWindow.h>

#include <gtest/gtest.h>

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QStringList>

#include <memory>

class FVProjectDocument;
class FVWebAPI;
class ServiceCookieVault;

// Readable failures for texts and lists of texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

/// The desktop's secret store as a map in memory. Each operation reports from the event loop,
/// as the desktop's does; with `available` off every operation reports Unavailable.
class FakeSecretStore final : public SecretStore
{
public:
    void readSecret(const QString &key, ReadCompletion done) override;
    void writeSecret(const QString &key, const QByteArray &data, Completion done) override;
    void deleteSecret(const QString &key, Completion done) override;

    QHash<QString, QByteArray> entries;
    bool available = true;
    QStringList calls; // "read:<key>", "write:<key>", "delete:<key>"
};

/// The login window as the manager drives it: "shouldUse:<0|1>", "load:<address>", "show".
class RecordingLoginPresenter final : public CloudProofingLoginWindowPresenter
{
public:
    void setShouldUseCloudProofing(bool use) override;
    bool shouldUseCloudProofing() const override { return m_use; }
    void updateWithLoginUrl(const QUrl &loginUrl) override;
    void showWindow() override;
    QWidget *window() const override { return nullptr; }

    QStringList calls() const;
    void clear();

private:
    mutable QMutex m_mutex;
    QStringList m_calls;
    bool m_use = false;
};

/// The refresh as the manager hands it on: "interval", "recent", "project:<key>",
/// "package:<id>:<key>". The recent-projects completion gets `refreshedKeys`.
class RecordingStateRefresh final : public CloudProofingStateRefresh
{
public:
    void updateProofingPropertiesWithInterval(FVCloudProofingManager &) override;
    void updateRecentProjectsProofingAlbumPropertiesWithCompletionBlock(
        FVCloudProofingManager &, RecentProjectsCompletion done) override;
    void updateProofingAlbumPropertiesWithProjectPath(FVCloudProofingManager &,
                                                      const QString &projectKey,
                                                      ProjectCompletion done) override;
    void updateProofingAlbumPropertiesWithPackageId(FVCloudProofingManager &,
                                                    const QString &packageId,
                                                    const QString &projectKey,
                                                    ProjectCompletion done) override;
    QStringList calls() const;

    std::optional<QStringList> refreshedKeys;

private:
    mutable QMutex m_mutex;
    QStringList m_calls;
};

/// A project window that records the calls the proofing code makes.
class ProofingProjectWindow final : public QObject, public ProjectDocumentWindow
{
public:
    QObject *windowObject() override { return this; }
    void setDocument(FVProjectDocument *) override {}
    void customInit() override {}
    void becomeKeyWindow() override {}
    void makeKeyAndOrderFront() override {}
    void restoreProjectSettings() override {}
    void fromXMLElement(const XMLElement &) override {}
    void adjustContextViewFrame() override {}
    void updateSubviews() override { record(QStringLiteral("updateSubviews")); }
    void updateProofingContextViews() override
    {
        record(QStringLiteral("updateProofingContextViews"));
    }
    void cashProjectSettings() override {}
    bool saveDesignerChanges(FVError *) override { return true; }
    bool isPickingTemplateMode() const override { return false; }
    bool needDisableUndoRedoCommand() const override { return false; }
    qint64 projectEditingTime() const override { return 0; }
    void setProjectEditingTime(qint64) override {}
    bool isExportToCloudProofingActive() const override { return uploading; }
    void updateStatusArea() override {}
    void updateTimelineView() override {}
    void updateSpreadsView() override { record(QStringLiteral("updateSpreadsView")); }
    void notifyExportWindowForOutdatedProject() override
    {
        record(QStringLiteral("notifyExportWindowForOutdatedProject"));
    }
    bool deselectAllTimelineElements() override { return false; }
    qint64 activeSpreadIndex() const override { return 0; }
    void scrollSpreadsViewToSpreadIndex(qint64, bool) override {}
    bool isDesignerViewMode() const override { return false; }
    bool isUserCustomiseGhostSpread() const override { return false; }
    QSizeF sizeForPasteboardTextFrame(const DVTextFrame &) const override { return {}; }

    QStringList calls() const;
    bool uploading = false;

private:
    void record(const QString &call);
    mutable QMutex m_mutex;
    QStringList m_calls;
};

/// Runs the event loop a few rounds, so that calls queued to the main thread have run.
void processQueuedCalls();

/// A private home, a test service on 127.0.0.1 that both hosts of a web-service client point
/// at, that client, a fake secret store, a recording presenter and refresh, and managers made
/// over them. The shared cookie jar is emptied before and after.
class ProofingClientTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// A manager over the test's client, presenter and refresh; its logout-command states go to
    /// `logoutStates`. With `vault`, token requests wait for its restore.
    std::unique_ptr<FVCloudProofingManager> makeManager(ServiceCookieVault *vault = nullptr);
    /// Fetches a token and waits for the status.
    int fetchToken(FVCloudProofingManager &manager, bool showLoginWindow = true);
    /// Logs `user` in on the service's login page, as a web page would, through the shared jar.
    void logInOnServicePage(const QString &user);
    /// A saved project document with the proofing ids (none when `packageId` is empty), open
    /// and registered; `fileName` is made in the test's folder.
    std::unique_ptr<FVProjectDocument> makeDocument(const QString &fileName,
                                                    const QString &packageId = QString(),
                                                    const QString &projectId = QString());
    /// The signing values of this build, for the service.
    static ProofingSigningSecrets signingSecrets();

    ScopedFolvaraHome home;
    ScopedVolumeSize volume{500LL * 1000 * 1000 * 1000, 500LL * 1000 * 1000 * 1000};
    ProofingTestServer server;
    std::unique_ptr<FVWebAPI> api;
    FakeSecretStore secrets;
    RecordingLoginPresenter presenter;
    RecordingStateRefresh refresh;
    QList<bool> logoutStates;
    QMutex logoutMutex;

private:
    QString m_previousGeneralHost;
    QString m_previousProofingHost;
};
