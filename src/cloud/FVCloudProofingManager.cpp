#include "FVCloudProofingManager.h"

#include "CloudProofingLoginWindowPresenter.h"
#include "CloudProofingLogger.h"
#include "CloudProofingStateRefresh.h"
#include "ServiceCookieVault.h"

#include <document/FVProjectDocument.h>
#include <document/ProjectDocumentWindow.h>
#include <document/ProofingProjectKey.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/DocumentRegistry.h>
#include <platform/Assert.h>
#include <platform/Dispatch.h>
#include <platform/Log.h>
#include <platform/NotificationCenter.h>
#include <platform/Http.h>
#include <webapi/FVWebAPI.h>
#include <webapi/FVWebAPIResponse.h>

#include <QPointer>

#include <algorithm>
#include <limits>

namespace {

const QString kProjectIdKey = QStringLiteral("fv_project_id");
const QString kPackageIdKey = QStringLiteral("package_id");

/// The package id of a one-pair store value; empty when there is none.
QString firstPackageId(const QVariant &value)
{
    const QVariantMap pair = value.toMap();
    return pair.isEmpty() ? QString() : pair.cbegin().key();
}

QVariantMap proofingOnePair(const QString &packageId, const QVariantMap &record)
{
    return QVariantMap{{packageId, record}};
}

QString proofingTextValue(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

int loginUrlDefaultPort(const QString &scheme)
{
    return scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
}

} // namespace

// The lock

void FVCloudProofingManager::Lock::lock()
{
    m_mutex.lock();
    m_owner.store(std::this_thread::get_id());
    ++m_depth;
}

void FVCloudProofingManager::Lock::unlock()
{
    if (--m_depth == 0)
        m_owner.store(std::thread::id());
    m_mutex.unlock();
}

bool FVCloudProofingManager::Lock::try_lock()
{
    if (!m_mutex.try_lock())
        return false;
    m_owner.store(std::this_thread::get_id());
    ++m_depth;
    return true;
}

bool FVCloudProofingManager::Lock::isHeldByCurrentThread() const
{
    return m_owner.load() == std::this_thread::get_id();
}

// Creation and what the application installs

FVCloudProofingManager &FVCloudProofingManager::sharedManager()
{
    static FVCloudProofingManager *const manager = [] {
        // The saved login comes back into the jar before the first token request.
        ServiceCookieVault &vault = ServiceCookieVault::shared();
        Services services;
        services.afterCookiesRestored = [&vault](std::function<void()> send) {
            vault.whenRestored(std::move(send));
        };
        return new FVCloudProofingManager(std::move(services));
    }();
    // Started once the manager exists; a refresh that asked for the shared manager again
    // would find it made.
    static std::atomic<bool> chainStarted = false;
    if (!chainStarted.exchange(true))
        manager->updateProofingPropertiesWithInterval();
    return *manager;
}

FVCloudProofingManager::FVCloudProofingManager(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_silentPresenter(std::make_unique<SilentLoginWindowPresenter>())
    , m_silentRefresh(std::make_unique<SilentStateRefresh>())
{
    std::lock_guard lock(m_lock);
    m_proofingAlbumProperties = defaults().webApiGlobalUrls();
}

FVCloudProofingManager::~FVCloudProofingManager() = default;

void FVCloudProofingManager::setRecentDocumentsProvider(std::function<QList<QUrl>()> provider)
{
    std::lock_guard lock(m_lock);
    m_recentDocuments = std::move(provider);
}

QList<QUrl> FVCloudProofingManager::recentDocumentURLs() const
{
    std::function<QList<QUrl>()> provider;
    {
        std::lock_guard lock(m_lock);
        provider = m_recentDocuments;
    }
    return provider ? provider() : QList<QUrl>();
}

void FVCloudProofingManager::setProofingLogoutButtonEnableHandler(
    std::function<void(bool enable)> handler)
{
    std::lock_guard lock(m_lock);
    m_logoutButtonHandler = std::move(handler);
}

void FVCloudProofingManager::setLoginWindowPresenter(CloudProofingLoginWindowPresenter *presenter)
{
    std::lock_guard lock(m_lock);
    m_presenter = presenter;
}

CloudProofingLoginWindowPresenter &FVCloudProofingManager::loginWindowPresenter() const
{
    std::lock_guard lock(m_lock);
    return m_presenter ? *m_presenter : *m_silentPresenter;
}

void FVCloudProofingManager::setStateRefresh(CloudProofingStateRefresh *refresh)
{
    std::lock_guard lock(m_lock);
    m_refresh = refresh;
}

CloudProofingStateRefresh &FVCloudProofingManager::stateRefresh() const
{
    std::lock_guard lock(m_lock);
    return m_refresh ? *m_refresh : *m_silentRefresh;
}

FVWebAPI &FVCloudProofingManager::webAPI() const
{
    return m_services.webAPI ? *m_services.webAPI : FVWebAPI::sharedInstance();
}

DefaultsCenter &FVCloudProofingManager::defaults() const
{
    return m_services.defaults ? *m_services.defaults : DefaultsCenter::sharedInstance();
}

void FVCloudProofingManager::updateProofingPropertiesWithInterval()
{
    stateRefresh().updateProofingPropertiesWithInterval(*this);
}

QList<FVProjectDocument *> FVCloudProofingManager::openDocuments() const
{
    if (m_services.openDocuments)
        return m_services.openDocuments();
    QList<FVProjectDocument *> documents;
    for (ProjectContext *context : DocumentRegistry::shared().documents()) {
        if (auto *document = dynamic_cast<FVProjectDocument *>(context))
            documents.append(document);
    }
    return documents;
}

void FVCloudProofingManager::onMainThread(const std::function<void()> &fn) const
{
    if (Dispatch::isMainThread()) {
        fn();
        return;
    }
    // The main thread may be waiting for this lock: waiting for it here would never end.
    FV_ASSERT(!m_lock.isHeldByCurrentThread(),
              QStringLiteral("The proofing manager's lock is held while waiting for the main "
                             "thread."));
    Dispatch::mainSync(fn);
}

// Account

QString FVCloudProofingManager::userToken() const
{
    std::lock_guard lock(m_lock);
    return m_userToken;
}

void FVCloudProofingManager::setUserToken(const QString &token)
{
    std::lock_guard lock(m_lock);
    m_userToken = token;
}

bool FVCloudProofingManager::hasUserToken() const
{
    return !userToken().isEmpty();
}

bool FVCloudProofingManager::proofingLogoutButtonEnable() const
{
    std::lock_guard lock(m_lock);
    return m_logoutButtonEnable;
}

void FVCloudProofingManager::setLogoutButtonEnable(bool enable)
{
    std::function<void(bool)> handler;
    {
        std::lock_guard lock(m_lock);
        m_logoutButtonEnable = enable;
        handler = m_logoutButtonHandler;
    }
    if (handler)
        handler(enable);
}

void FVCloudProofingManager::updateUserLoginTokenWithCompletionBlock(
    std::function<void(int status)> done, bool showLoginWindowIfNeeded)
{
    QPointer<FVCloudProofingManager> self(this);
    auto send = [self, done = std::move(done), showLoginWindowIfNeeded] {
        if (!self)
            return;
        self->webAPI().getProofingLoginTokenWithCompletionBlock(
            [self, done, showLoginWindowIfNeeded](const QVariantMap &response) {
                if (self)
                    self->handleTokenReply(response, showLoginWindowIfNeeded, done);
            });
    };
    if (!m_services.afterCookiesRestored) {
        send();
        return;
    }
    // The saved cookies are looked after on the main thread.
    if (Dispatch::isMainThread())
        m_services.afterCookiesRestored(std::move(send));
    else
        Dispatch::main(this, [this, send = std::move(send)]() mutable {
            m_services.afterCookiesRestored(std::move(send));
        });
}

void FVCloudProofingManager::handleTokenReply(const QVariantMap &response,
                                              bool showLoginWindowIfNeeded,
                                              const std::function<void(int)> &done)
{
    // A reply without a status (not JSON) reads as 0.
    const qint64 status = FVWebAPIResponse::statusValue(response).value_or(0);
    const QVariantMap data = FVWebAPIResponse::dataObject(response).toMap();
    if (status == kWebAPIStatusSuccess) {
        std::lock_guard lock(m_lock);
        setLogoutButtonEnable(true);
        m_userToken = proofingTextValue(data.value(QStringLiteral("login_token")));
    } else if (status == kWebAPIStatusLoginRequired) {
        const std::optional<QUrl> loginUrl =
            acceptedLoginUrl(data.value(QStringLiteral("login_url")));
        if (!loginUrl)
            FV_LOG(QStringLiteral("the login-token reply names no login page of the proofing "
                                  "service; none is shown"));
        if (loginUrl && showLoginWindowIfNeeded) {
            Dispatch::main(this, [this, url = *loginUrl] {
                CloudProofingLoginWindowPresenter &presenter = loginWindowPresenter();
                presenter.updateWithLoginUrl(url);
                presenter.showWindow();
            });
        }
    } else if (status == kWebAPIStatusVersionNotSupported) {
        NotificationCenter::defaultCenter().postNotification(
            QString::fromLatin1(CloudProofingApiNotSuportedErrorNotification));
    }
    setLogoutButtonEnable(status == kWebAPIStatusSuccess);
    if (done)
        done(int(std::clamp<qint64>(status, std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::max())));
}

void FVCloudProofingManager::loginWithNewAccount()
{
    loginWindowPresenter().setShouldUseCloudProofing(true);
    const QString token = userToken();
    if (token.isEmpty()) {
        updateUserLoginTokenWithCompletionBlock({}, true);
        return;
    }
    // Once the service has forgotten this user, it asks for a login for the other one.
    QPointer<FVCloudProofingManager> self(this);
    logoutUserWithAccessToken(token, [self](bool) {
        if (self)
            self->updateUserLoginTokenWithCompletionBlock({}, true);
    });
}

void FVCloudProofingManager::logoutUserWithAccessToken(const std::optional<QString> &accessToken,
                                                       std::function<void(bool success)> done)
{
    FV_ASSERT(done != nullptr, QStringLiteral("Completion block should not be nil."));
    const QString token = userToken();
    QPointer<FVCloudProofingManager> self(this);
    webAPI().logoutUserWithCloudProofingToken(
        token.isEmpty() ? std::nullopt : std::optional<QString>(token), accessToken,
        [self, done = std::move(done)](const QVariantMap &response) {
            if (!FVWebAPIResponse::hasStatus(response, kWebAPIStatusSuccess)) {
                done(false);
                return;
            }
            if (self)
                self->recivedInvalidLoginToken();
            done(true);
        });
}

void FVCloudProofingManager::recivedInvalidLoginToken()
{
    {
        std::lock_guard lock(m_lock);
        m_userToken = QString();
    }
    onMainThread([this] {
        for (FVProjectDocument *document : openDocuments())
            document->updateProofingUserTokenWithStatus(false);
    });
    setLogoutButtonEnable(false);
    stateRefresh().updateRecentProjectsProofingAlbumPropertiesWithCompletionBlock(
        *this, [](const std::optional<QStringList> &) {});
}

std::optional<QUrl> FVCloudProofingManager::acceptedLoginUrl(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QUrl url(value.toString(), QUrl::StrictMode);
    const QUrl service(FVWebAPI::proofingUrlHost());
    if (!url.isValid() || url.isRelative() || !url.userInfo().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != service.scheme().toLower()
        || url.host().compare(service.host(), Qt::CaseInsensitive) != 0
        || url.port(loginUrlDefaultPort(scheme)) != service.port(loginUrlDefaultPort(scheme)))
        return std::nullopt;
    // Plain http only reaches a service on this computer (the tests' server).
    const bool local = Http::isLoopbackAddress(service.host());
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && local))
        return std::nullopt;
    return url;
}

// Store: reading

QVariantMap FVCloudProofingManager::cloudProofingAlbumProperties() const
{
    std::lock_guard lock(m_lock);
    return m_proofingAlbumProperties;
}

std::optional<QVariantMap> FVCloudProofingManager::readProofingInfoForProjectWithPath(
    const QString &projectKey) const
{
    QVariant value;
    {
        std::lock_guard lock(m_lock);
        value = defaults().webApiGlobalUrls().value(projectKey);
    }
    const QVariantMap pair = value.toMap();
    if (pair.isEmpty())
        return std::nullopt;
    // The settings file may have been changed by hand.
    const QVariant record = pair.cbegin().value();
    if (record.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return record.toMap();
}

std::optional<QString> FVCloudProofingManager::readPackageIdForProjectWithPath(
    const QString &projectKey) const
{
    QVariant value;
    {
        std::lock_guard lock(m_lock);
        value = m_proofingAlbumProperties.value(projectKey);
    }
    const QString packageId = firstPackageId(value);
    if (packageId.isEmpty())
        return std::nullopt;
    return packageId;
}

bool FVCloudProofingManager::hasProofingProperties() const
{
    std::lock_guard lock(m_lock);
    return !m_proofingAlbumProperties.isEmpty();
}

bool FVCloudProofingManager::hasRecentProjectWithProofing() const
{
    const QList<QUrl> recent = recentDocumentURLs();
    for (const QUrl &url : recent) {
        if (readPackageIdForProjectWithPath(proofingProjectKey(url)))
            return true;
    }
    return false;
}

QStringList FVCloudProofingManager::projectPathsForPackageId(const QString &packageId) const
{
    QStringList keys;
    std::lock_guard lock(m_lock);
    for (auto it = m_proofingAlbumProperties.cbegin(); it != m_proofingAlbumProperties.cend();
         ++it) {
        if (firstPackageId(it.value()) == packageId)
            keys.append(it.key());
    }
    return keys;
}

FVProjectDocument *FVCloudProofingManager::projectDocumentByProjectPath(
    const QString &projectKey) const
{
    FVProjectDocument *found = nullptr;
    for (FVProjectDocument *document : openDocuments()) {
        if (proofingProjectKey(document->cloudProofingURL()) == projectKey)
            found = document;
    }
    return found;
}

FVProjectDocument *FVCloudProofingManager::firstDocumentWithKey(const QString &projectKey) const
{
    for (FVProjectDocument *document : openDocuments()) {
        if (proofingProjectKey(document->cloudProofingURL()) == projectKey)
            return document;
    }
    return nullptr;
}

// Store: writing

void FVCloudProofingManager::publishProofingStore()
{
    writeProofingStore();
    const auto post = [] {
        NotificationCenter::defaultCenter().postNotification(
            QString::fromLatin1(CloudProofingReportUpdateGlobalUrlDidChanged));
    };
    if (Dispatch::isMainThread())
        post();
    else
        Dispatch::main(this, post);
}

void FVCloudProofingManager::writeProofingStore()
{
    std::lock_guard lock(m_lock);
    defaults().setWebApiGlobalUrls(m_proofingAlbumProperties);
}

void FVCloudProofingManager::changeProofingStore(
    const std::function<void(QVariantMap &store)> &change)
{
    std::lock_guard lock(m_lock);
    change(m_proofingAlbumProperties);
}

void FVCloudProofingManager::updateProofingInfoForProjectWithPath(const QString &projectKey,
                                                                  const QString &packageId,
                                                                  const QString &projectId)
{
    FV_ASSERT(!packageId.isEmpty(), QStringLiteral("Package ID could not be nil."));
    const std::optional<QVariantMap> record = readProofingInfoForProjectWithPath(projectKey);
    if (record && !projectId.isEmpty()
        && proofingTextValue(record->value(kProjectIdKey)) == projectId)
        return;
    {
        std::lock_guard lock(m_lock);
        // The earlier properties go; the next refresh brings them back.
        m_proofingAlbumProperties.insert(
            projectKey, proofingOnePair(packageId, projectId.isEmpty()
                                                       ? QVariantMap()
                                                       : QVariantMap{{kProjectIdKey, projectId}}));
    }
    if (Dispatch::isMainThread()) {
        publishProofingStore();
        return;
    }
    Dispatch::main(this, [this, projectKey] {
        publishProofingStore();
        if (FVProjectDocument *document = projectDocumentByProjectPath(projectKey)) {
            if (ProjectDocumentWindow *window = document->docwindow())
                window->updateSubviews();
        }
    });
}

void FVCloudProofingManager::updateCloudProofingInfo(const QVariantMap &record,
                                                     const QString &projectKey)
{
    {
        std::lock_guard lock(m_lock);
        const QString packageId = firstPackageId(m_proofingAlbumProperties.value(projectKey));
        if (packageId.isEmpty())
            return;
        m_proofingAlbumProperties.insert(projectKey, proofingOnePair(packageId, record));
    }
    if (Dispatch::isMainThread())
        writeProofingStore();
    else
        Dispatch::main(this, [this] { writeProofingStore(); });
}

void FVCloudProofingManager::updateProjectId(const QString &projectId, const QString &packageId,
                                             const QString &projectKey,
                                             std::function<void(bool stored)> done)
{
    if (projectKey.isEmpty() || projectId.isEmpty() || packageId.isEmpty()) {
        if (done)
            done(true);
        return;
    }
    bool found = false;
    onMainThread([&] {
        if (FVProjectDocument *document = firstDocumentWithKey(projectKey)) {
            found = true;
            document->setProofingProjectIdIntoDictionary(projectId, packageId);
        }
    });
    if (!found)
        return;
    {
        std::lock_guard lock(m_lock);
        QVariantMap projectIds = defaults().webApiGlobalProjectIds();
        projectIds.insert(projectKey,
                          QVariantMap{{kPackageIdKey, packageId}, {kProjectIdKey, projectId}});
        defaults().setWebApiGlobalProjectIds(projectIds);
        m_proofingAlbumProperties.insert(projectKey,
                                         proofingOnePair(packageId, {{kProjectIdKey, projectId}}));
    }
    if (done)
        done(true);
}

void FVCloudProofingManager::removeProofingAlbumPropertiesWithProjectPath(const QString &projectKey)
{
    std::lock_guard lock(m_lock);
    const bool persisted = defaults().webApiGlobalUrls().contains(projectKey);
    if (!persisted && !m_proofingAlbumProperties.contains(projectKey))
        return;
    m_proofingAlbumProperties.remove(projectKey);
    defaults().setWebApiGlobalUrls(m_proofingAlbumProperties);
}

void FVCloudProofingManager::removeProofingInfoAfterLogoutWithProjectPath(const QString &projectKey)
{
    if (!readProofingInfoForProjectWithPath(projectKey))
        return;
    std::lock_guard lock(m_lock);
    const QString packageId = firstPackageId(m_proofingAlbumProperties.value(projectKey));
    if (!packageId.isEmpty())
        m_proofingAlbumProperties.insert(projectKey, proofingOnePair(packageId, {}));
}

bool FVCloudProofingManager::removeProofingAlbumPropertiesAndUpdateProjectWithProjectPath(
    const QString &projectKey)
{
    bool removed = false;
    onMainThread([&] { removed = removeAndUpdateOnMainThread(projectKey); });
    return removed;
}

bool FVCloudProofingManager::removeAndUpdateOnMainThread(const QString &projectKey)
{
    FVProjectDocument *document = firstDocumentWithKey(projectKey);
    if (!document)
        return false;
    CloudProofingLogger &logger = CloudProofingLogger::shared();
    logger.logCloudProofingStateFromProject(
        document, this, QStringLiteral("Before remove cloud proofing information"));
    // Refused while the document's window uploads to cloud proofing.
    const bool removed = document->removeProofingInfo();
    if (removed)
        removeProofingAlbumPropertiesWithProjectPath(projectKey);
    logger.logCloudProofingStateFromProject(
        document, this,
        QStringLiteral("After remove cloud proofing information . Status : %1")
            .arg(removed ? QStringLiteral("YES") : QStringLiteral("NO")));
    return removed;
}

bool FVCloudProofingManager::removeProofingAlbumPropertiesAndUpdateProjectWithProjectPath(
    const QString &projectKey, bool isProjectOutdate)
{
    const bool removed = removeProofingAlbumPropertiesAndUpdateProjectWithProjectPath(projectKey);
    if (!removed || !isProjectOutdate)
        return removed;
    onMainThread([this, &projectKey] {
        FVProjectDocument *document = firstDocumentWithKey(projectKey);
        if (!document)
            return;
        QPointer<FVProjectDocument> shown(document);
        Dispatch::main(document, [shown] {
            if (!shown)
                return;
            shown->displayDeprecatedAlbumVersionWarning();
            shown->saveDocument();
        });
    });
    return removed;
}

// ProjectProofingManager

void FVCloudProofingManager::updateProofingAlbumPropertiesWithProjectPath(
    const QString &projectKey, std::function<void(bool validToken, const QUrl &loginUrl)> done)
{
    stateRefresh().updateProofingAlbumPropertiesWithProjectPath(*this, projectKey, std::move(done));
}

void FVCloudProofingManager::showLoginWindow(const QUrl &loginUrl)
{
    const auto show = [this, loginUrl] {
        CloudProofingLoginWindowPresenter &presenter = loginWindowPresenter();
        presenter.setShouldUseCloudProofing(true);
        if (loginUrl.isEmpty())
            return;
        const std::optional<QUrl> accepted =
            acceptedLoginUrl(loginUrl.toString(QUrl::FullyEncoded));
        if (!accepted) {
            FV_LOG(QStringLiteral("a login page outside the proofing service is not shown"));
            return;
        }
        presenter.updateWithLoginUrl(*accepted);
        presenter.showWindow();
    };
    if (Dispatch::isMainThread())
        show();
    else
        Dispatch::main(this, show);
}

void FVCloudProofingManager::logCloudProofingState(const FVProjectDocument &document,
                                                   const QString &message)
{
    CloudProofingLogger::shared().logCloudProofingStateFromProject(&document, this, message);
}

void FVCloudProofingManager::logCloudProofingMessage(const QString &message)
{
    CloudProofingLogger::shared().log(message);
}

void FVCloudProofingManager::updateRecentProjectsProofingAlbumProperties()
{
    stateRefresh().updateRecentProjectsProofingAlbumPropertiesWithCompletionBlock(
        *this, [](const std::optional<QStringList> &) {});
}
