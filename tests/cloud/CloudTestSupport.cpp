#include "CloudTestSupport.h"

#include <cloud/CloudProofingLogger.h>
#include <cloud/CloudProofingSigningWords_p.h>
#include <cloud/ServiceCookieVault.h>
#include <document/FVProjectDocument.h>
#include <foundation/HTTPCookieStorage.h>
#include <platform/Http.h>
#include <platform/Reachability.h>
#include <webapi/FVWebAPI.h>

#include <QCoreApplication>
#include <QMutexLocker>
#include <QTimer>

// FakeSecretStore

void FakeSecretStore::readSecret(const QString &key, ReadCompletion done)
{
    calls << QStringLiteral("read:") + key;
    const Result result = !available              ? Result::Unavailable
                          : entries.contains(key) ? Result::Ok
                                                  : Result::NotFound;
    const QByteArray data = entries.value(key);
    QTimer::singleShot(0, [done, result, data] { done(result, data); });
}

void FakeSecretStore::writeSecret(const QString &key, const QByteArray &data, Completion done)
{
    calls << QStringLiteral("write:") + key;
    if (available)
        entries.insert(key, data);
    const Result result = available ? Result::Ok : Result::Unavailable;
    QTimer::singleShot(0, [done, result] { done(result); });
}

void FakeSecretStore::deleteSecret(const QString &key, Completion done)
{
    calls << QStringLiteral("delete:") + key;
    const Result result = !available            ? Result::Unavailable
                          : entries.remove(key) ? Result::Ok
                                                : Result::NotFound;
    QTimer::singleShot(0, [done, result] { done(result); });
}

// RecordingLoginPresenter

void RecordingLoginPresenter::setShouldUseCloudProofing(bool use)
{
    QMutexLocker lock(&m_mutex);
    m_use = use;
    m_calls << QStringLiteral("shouldUse:%1").arg(use ? 1 : 0);
}

void RecordingLoginPresenter::updateWithLoginUrl(const QUrl &loginUrl)
{
    QMutexLocker lock(&m_mutex);
    m_calls << QStringLiteral("load:") + loginUrl.toString();
}

void RecordingLoginPresenter::showWindow()
{
    QMutexLocker lock(&m_mutex);
    m_calls << QStringLiteral("show");
}

QStringList RecordingLoginPresenter::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

void RecordingLoginPresenter::clear()
{
    QMutexLocker lock(&m_mutex);
    m_calls.clear();
}

// RecordingStateRefresh

void RecordingStateRefresh::updateProofingPropertiesWithInterval(FVCloudProofingManager &)
{
    QMutexLocker lock(&m_mutex);
    m_calls << QStringLiteral("interval");
}

void RecordingStateRefresh::updateRecentProjectsProofingAlbumPropertiesWithCompletionBlock(
    FVCloudProofingManager &, RecentProjectsCompletion done)
{
    {
        QMutexLocker lock(&m_mutex);
        m_calls << QStringLiteral("recent");
    }
    if (done)
        done(refreshedKeys);
}

void RecordingStateRefresh::updateProofingAlbumPropertiesWithProjectPath(FVCloudProofingManager &,
                                                                         const QString &projectKey,
                                                                         ProjectCompletion)
{
    QMutexLocker lock(&m_mutex);
    m_calls << QStringLiteral("project:") + projectKey;
}

void RecordingStateRefresh::updateProofingAlbumPropertiesWithPackageId(FVCloudProofingManager &,
                                                                       const QString &packageId,
                                                                       const QString &projectKey,
                                                                       ProjectCompletion)
{
    QMutexLocker lock(&m_mutex);
    m_calls << QStringLiteral("package:%1:%2").arg(packageId, projectKey);
}

QStringList RecordingStateRefresh::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

// ProofingProjectWindow

QStringList ProofingProjectWindow::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

void ProofingProjectWindow::record(const QString &call)
{
    QMutexLocker lock(&m_mutex);
    m_calls << call;
}

void processQueuedCalls()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// ProofingClientTest

void ProofingClientTest::SetUp()
{
    HTTPCookieStorage::clearSharedHTTPCookies();
    ASSERT_TRUE(server.listen());
    server.setSigningSecrets(signingSecrets());
    m_previousGeneralHost = FVWebAPI::baseURLHost();
    m_previousProofingHost = FVWebAPI::proofingUrlHost();
    FVWebAPI::setServiceHosts(server.address(), server.address());
    api = std::make_unique<FVWebAPI>(std::unique_ptr<ReachabilityMonitor>());
}

void ProofingClientTest::TearDown()
{
    processQueuedCalls();
    CloudProofingLogger::shared().closeStream();
    api.reset();
    HTTPCookieStorage::clearSharedHTTPCookies();
    FVWebAPI::setServiceHosts(m_previousGeneralHost, m_previousProofingHost);
}

std::unique_ptr<FVCloudProofingManager> ProofingClientTest::makeManager(ServiceCookieVault *vault)
{
    FVCloudProofingManager::Services services;
    services.webAPI = api.get();
    if (vault) {
        services.afterCookiesRestored = [vault](std::function<void()> send) {
            vault->whenRestored(std::move(send));
        };
    }
    auto manager = std::make_unique<FVCloudProofingManager>(std::move(services));
    manager->setLoginWindowPresenter(&presenter);
    manager->setStateRefresh(&refresh);
    manager->setProofingLogoutButtonEnableHandler([this](bool enable) {
        QMutexLocker lock(&logoutMutex);
        logoutStates.append(enable);
    });
    return manager;
}

int ProofingClientTest::fetchToken(FVCloudProofingManager &manager, bool showLoginWindow)
{
    auto status = std::make_shared<std::optional<int>>();
    manager.updateUserLoginTokenWithCompletionBlock([status](int value) { *status = value; },
                                                    showLoginWindow);
    EXPECT_TRUE(waitUntil([&] { return status->has_value(); }));
    processQueuedCalls();
    return status->value_or(-1);
}

void ProofingClientTest::logInOnServicePage(const QString &user)
{
    // As the login page's own requests would: through the shared cookie store.
    const std::unique_ptr<Http::Client> page = Http::newClient(Http::Cookies::Shared);
    Http::Request request;
    request.url = QUrl(server.loginPageUrl() + QStringLiteral("?user=") + user);
    std::optional<Http::Reply> reply;
    page->send(request, [&reply](const Http::Reply &received) { reply = received; });
    ASSERT_TRUE(waitUntil([&reply] { return reply.has_value(); }));
    EXPECT_EQ(reply->networkError, 0);
    processQueuedCalls();
}

std::unique_ptr<FVProjectDocument> ProofingClientTest::makeDocument(const QString &fileName,
                                                                    const QString &packageId,
                                                                    const QString &projectId)
{
    auto document = std::make_unique<FVProjectDocument>();
    document->assignNewUUID();
    QVariantMap options{{QStringLiteral("stored_export_print_version_state"), 1}};
    if (!packageId.isEmpty()) {
        options.insert(
            QStringLiteral("stored_export_web_proofing_values"),
            QVariantMap{
                {QStringLiteral("stored_export_web_proofing_album_name"),
                 QStringLiteral("Album of ") + fileName},
                {QStringLiteral("stored_export_web_proofing_album_package_id"), packageId},
                {QStringLiteral("stored_export_web_proofing_album_project_id"), projectId}});
    }
    document->setExportOptions(options);
    const QString path = home.filePath(fileName);
    document->setFileURL(QUrl::fromLocalFile(path));
    document->setFullPathOnDisk(path);
    EXPECT_TRUE(document->saveDocument());
    document->initCloudProofingURL();
    return document;
}

ProofingSigningSecrets ProofingClientTest::signingSecrets()
{
    const CloudProofingSigningWords words = CloudProofingSigningWords::current();
    return {.requestPrefix = words.requestPrefix,
            .requestSuffix = words.requestSuffix,
            .replyPrefix = words.replyPrefix,
            .replySuffix = words.replySuffix,
            .salt = words.requestSalt};
}
