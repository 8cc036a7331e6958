#include "CloudProofingStateRefresher.h"

#include "CloudProofingRecord.h"
#include "FVCloudProofingManager.h"
#include "FVCloudProofingUtilities.h"

#include <document/FVProjectDocument.h>
#include <document/ProjectDocumentWindow.h>
#include <document/ProofingProjectKey.h>
#include <foundation/DefaultsCenter.h>
#include <platform/Assert.h>
#include <platform/Dispatch.h>
#include <platform/Log.h>
#include <platform/NotificationCenter.h>
#include <webapi/FVWebAPI.h>
#include <webapi/FVWebAPIResponse.h>

#include <QCoreApplication>
#include <QTimer>

namespace {

const QString kRefreshPackageIdKey = QStringLiteral("package_id");
const QString kRefreshProjectIdKey = QStringLiteral("fv_project_id");
constexpr qint64 kRefreshRemovedStatus = 5;

QString refreshText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

/// The package id and the record of a one-pair store value.
std::pair<QString, QVariantMap> refreshFirstPair(const QVariant &value)
{
    const QVariantMap pair = value.toMap();
    if (pair.isEmpty())
        return {};
    return {pair.cbegin().key(), pair.cbegin().value().toMap()};
}

QVariantMap refreshStoreValue(FVCloudProofingManager &manager, const QString &projectKey)
{
    return manager.cloudProofingAlbumProperties().value(projectKey).toMap();
}

/// The "fv_project_id" of the in-memory record of (key, package); none when it has none.
std::optional<QString> refreshMemoryProjectId(FVCloudProofingManager &manager,
                                              const QString &projectKey,
                                              const QString &packageId)
{
    const QVariantMap value = refreshStoreValue(manager, projectKey);
    if (!value.contains(packageId))
        return std::nullopt;
    const QVariantMap record = value.value(packageId).toMap();
    if (!record.contains(kRefreshProjectIdKey))
        return std::nullopt;
    return refreshText(record.value(kRefreshProjectIdKey));
}

std::optional<QString> refreshSettingProjectId(FVCloudProofingManager &manager,
                                               const QString &projectKey)
{
    const QVariantMap ids = manager.defaults().webApiGlobalProjectIds();
    const QVariantMap entry = ids.value(projectKey).toMap();
    if (!entry.contains(kRefreshProjectIdKey))
        return std::nullopt;
    return refreshText(entry.value(kRefreshProjectIdKey));
}

QVariantMap refreshItem(const QString &packageId, const QString &projectId)
{
    return {{kRefreshPackageIdKey, packageId}, {kRefreshProjectIdKey, projectId}};
}

void refreshPostNotSupported()
{
    const auto post = [] {
        NotificationCenter::defaultCenter().postNotification(
            QString::fromLatin1(CloudProofingApiNotSuportedErrorNotification));
    };
    if (Dispatch::isMainThread())
        post();
    else
        Dispatch::main(nullptr, post);
}

void refreshQueuePublish(FVCloudProofingManager &manager)
{
    Dispatch::main(&manager, [&manager] { manager.publishProofingStore(); });
}

/// Asks the open document's window to warn its export window (main thread).
void refreshNotifyOutdated(FVCloudProofingManager &manager, const QString &projectKey)
{
    Dispatch::main(&manager, [&manager, projectKey] {
        if (FVProjectDocument *document = manager.projectDocumentByProjectPath(projectKey)) {
            if (ProjectDocumentWindow *window = document->docwindow())
                window->notifyExportWindowForOutdatedProject();
        }
    });
}

} // namespace

CloudProofingStateRefresher::CloudProofingStateRefresher(Scheduler scheduler)
    : m_scheduler(std::move(scheduler))
{
    if (!m_scheduler) {
        m_scheduler = [](int delay, std::function<void()> call) {
            QTimer::singleShot(delay, QCoreApplication::instance(), std::move(call));
        };
    }
}

void CloudProofingStateRefresher::updateProofingPropertiesWithInterval(
    FVCloudProofingManager &manager)
{
    updateRecentProjectsProofingAlbumPropertiesWithCompletionBlock(
        manager, [this, &manager](const std::optional<QStringList> &) {
            m_scheduler(kRefreshIntervalMilliseconds,
                        [this, &manager] { updateProofingPropertiesWithInterval(manager); });
        });
}

void CloudProofingStateRefresher::updateRecentProjectsProofingAlbumPropertiesWithCompletionBlock(
    FVCloudProofingManager &manager, RecentProjectsCompletion done)
{
    QVariantList packagesData;
    RequestItems items;
    for (const QUrl &url : manager.recentDocumentURLs()) {
        const QString key = proofingProjectKey(url);
        const std::optional<QString> packageId = manager.readPackageIdForProjectWithPath(key);
        if (!packageId || packageId->isEmpty() || items.contains(key))
            continue;
        const QString projectId = refreshSettingProjectId(manager, key)
                                      .value_or(refreshMemoryProjectId(manager, key, *packageId)
                                                    .value_or(QString()));
        const QVariantMap item = refreshItem(*packageId, projectId);
        packagesData.append(item);
        items.insert(key, item);
    }
    const QString token = manager.userToken();
    if (items.isEmpty() || token.isEmpty()) {
        invalidateRecentDocuments(manager, items, std::nullopt);
        if (done)
            done(std::nullopt);
        return;
    }
    manager.webAPI().getProofingPropertiesPackagesData(
        packagesData, token, [this, &manager, items, done](const QVariantMap &response) {
            applyRecentReply(manager, response, items, done);
        });
}

void CloudProofingStateRefresher::applyRecentReply(FVCloudProofingManager &manager,
                                                   const QVariantMap &response,
                                                   const RequestItems &items,
                                                   const RecentProjectsCompletion &done)
{
    const auto complete = [&manager, done](const std::optional<QStringList> &keys) {
        if (done)
            Dispatch::main(&manager, [done, keys] { done(keys); });
    };
    const std::optional<qint64> status = FVWebAPIResponse::statusValue(response);
    if (status != kWebAPIStatusSuccess) {
        if (status == kWebAPIStatusVersionNotSupported)
            refreshPostNotSupported();
        complete(std::nullopt);
        return;
    }
    const QVariantMap data = FVWebAPIResponse::dataObject(response).toMap();
    invalidateRecentDocuments(manager, items, data.keys());

    QStringList validKeys;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        const QString &packageId = it.key();
        const QVariantMap record = it.value().toMap();
        const QStringList keys = manager.projectPathsForPackageId(packageId);
        validKeys += keys;
        for (const QString &key : keys) {
            const std::optional<QString> requested =
                items.contains(key)
                    ? std::optional(refreshText(items.value(key).value(kRefreshProjectIdKey)))
                    : std::nullopt;
            const bool sameProject =
                requested && CloudProofingRecord::cloudProofingProjectIdKey(record) == *requested;
            if (CloudProofingRecord::cloudProofingStatus(record) != kRefreshRemovedStatus
                && sameProject) {
                manager.changeProofingStore(
                    [&](QVariantMap &store) { store.insert(key, QVariantMap{{packageId, record}}); });
                continue;
            }
            const bool requestedThisPackage =
                requested
                && refreshText(items.value(key).value(kRefreshPackageIdKey)) == packageId;
            const std::optional<QString> stored = refreshMemoryProjectId(manager, key, packageId);
            if (requestedThisPackage && stored == requested) {
                manager.removeProofingAlbumPropertiesAndUpdateProjectWithProjectPath(key);
                if (CloudProofingRecord::cloudProofingIsOutdatedAlbum(record))
                    refreshNotifyOutdated(manager, key);
            }
        }
    }
    refreshQueuePublish(manager);
    complete(validKeys.isEmpty() ? std::nullopt : std::optional(validKeys));
}

void CloudProofingStateRefresher::invalidateRecentDocuments(
    FVCloudProofingManager &manager, const RequestItems &items,
    const std::optional<QStringList> &validPackageIds)
{
    bool changed = false;
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        const QString packageId = refreshText(it.value().value(kRefreshPackageIdKey));
        if (validPackageIds && validPackageIds->contains(packageId))
            continue;
        std::optional<QVariantMap> record = manager.readProofingInfoForProjectWithPath(it.key());
        if (!record || CloudProofingRecord::cloudProofingStatus(*record) == 0)
            continue;
        CloudProofingRecord::markAsLoggedOut(*record);
        manager.changeProofingStore([&](QVariantMap &store) {
            store.insert(it.key(), QVariantMap{{packageId, *record}});
        });
        changed = true;
    }
    if (changed)
        refreshQueuePublish(manager);
}

void CloudProofingStateRefresher::updateProofingAlbumPropertiesWithProjectPath(
    FVCloudProofingManager &manager, const QString &projectKey, ProjectCompletion done)
{
    FV_ASSERT(!projectKey.isNull(), QStringLiteral("Project path could not be nil."));
    FV_ASSERT(!projectKey.isEmpty(), QStringLiteral("Project path could not be empty."));
    const std::optional<QString> packageId = manager.readPackageIdForProjectWithPath(projectKey);
    if (!packageId || packageId->isEmpty()) {
        if (done)
            done(false, QUrl());
        return;
    }
    updateProofingAlbumPropertiesWithPackageId(manager, *packageId, projectKey, std::move(done));
}

void CloudProofingStateRefresher::updateProofingAlbumPropertiesWithPackageId(
    FVCloudProofingManager &manager, const QString &packageId, const QString &projectKey,
    ProjectCompletion done)
{
    FV_ASSERT(!packageId.isNull(), QStringLiteral("Package ID could not be nil."));
    FV_ASSERT(!packageId.isEmpty(), QStringLiteral("Package ID could not be empty."));
    // The seed is taken under the lock as well: replies of other refreshes write from the pool.
    manager.changeProofingStore([&](QVariantMap &store) {
        if (refreshFirstPair(store.value(projectKey)).first.isEmpty())
            store.insert(projectKey, QVariantMap{{packageId, QVariantMap()}});
    });

    std::optional<QString> projectId;
    bool wasOpen = false;
    Dispatch::mainSync([&] {
        if (FVProjectDocument *document = manager.projectDocumentByProjectPath(projectKey)) {
            wasOpen = true;
            if (const std::optional<QString> id = document->proofingProjectId();
                id && !id->isEmpty())
                projectId = id;
        }
    });
    if (!projectId)
        projectId = refreshMemoryProjectId(manager, projectKey, packageId);
    if (!projectId)
        projectId = refreshSettingProjectId(manager, projectKey);
    const QVariantMap item = refreshItem(packageId, projectId.value_or(QString()));

    const QString token = manager.userToken();
    if (token.isEmpty()) {
        if (done)
            done(false, QUrl());
        return;
    }
    manager.webAPI().getProofingPropertiesPackagesData(
        QVariantList{item}, token,
        [this, &manager, packageId, projectKey, item, wasOpen, done](const QVariantMap &response) {
            applyPackageReply(manager, response, packageId, projectKey, item, wasOpen, done);
        });
}

void CloudProofingStateRefresher::applyPackageReply(FVCloudProofingManager &manager,
                                                    const QVariantMap &response,
                                                    const QString &packageId,
                                                    const QString &projectKey,
                                                    const QVariantMap &item, bool wasOpen,
                                                    const ProjectCompletion &done)
{
    const std::optional<qint64> status = FVWebAPIResponse::statusValue(response);
    if (status == kWebAPIStatusLoginRequired) {
        if (done) {
            const QVariantMap data = FVWebAPIResponse::dataObject(response).toMap();
            const std::optional<QUrl> login =
                FVCloudProofingManager::acceptedLoginUrl(data.value(QStringLiteral("login_url")));
            done(false, login.value_or(QUrl()));
        }
        return;
    }
    if (status == kWebAPIStatusVersionNotSupported) {
        refreshPostNotSupported();
        return;
    }
    if (status != kWebAPIStatusSuccess)
        return;

    const QVariantMap data = FVWebAPIResponse::dataObject(response).toMap();
    cleanProofingPropertiesForCurrentState(manager, data, item);
    if (!data.isEmpty()) {
        const QString replyPackage = data.cbegin().key();
        const QVariantMap record = data.cbegin().value().toMap();
        if (CloudProofingRecord::cloudProofingStatus(record) == kRefreshRemovedStatus) {
            const std::optional<QString> stored =
                refreshMemoryProjectId(manager, projectKey, packageId);
            const bool outdated = CloudProofingRecord::cloudProofingIsOutdatedAlbum(record);
            if (!stored || *stored == refreshText(item.value(kRefreshProjectIdKey))) {
                manager.removeProofingAlbumPropertiesAndUpdateProjectWithProjectPath(
                    projectKey, outdated && !wasOpen);
                if (wasOpen && outdated)
                    refreshNotifyOutdated(manager, projectKey);
            }
        } else {
            manager.changeProofingStore([&](QVariantMap &store) {
                store.insert(projectKey, QVariantMap{{replyPackage, record}});
            });
        }
    }
    {
        std::lock_guard lock(manager.lock());
        refreshQueuePublish(manager);
    }
    // Outside the lock: a completion may wait for the main thread.
    if (done)
        done(true, QUrl());
}

void CloudProofingStateRefresher::cleanProofingPropertiesForCurrentState(
    FVCloudProofingManager &manager, const QVariantMap &replyData, const QVariantMap &)
{
    QHash<QString, QString> replyProjectIds;
    for (auto it = replyData.cbegin(); it != replyData.cend(); ++it) {
        const QVariantMap record = it.value().toMap();
        if (CloudProofingRecord::cloudProofingStatus(record) != kRefreshRemovedStatus)
            replyProjectIds.insert(it.key(), CloudProofingRecord::cloudProofingProjectIdKey(record));
    }
    QVariantMap persisted = manager.defaults().webApiGlobalUrls();
    for (auto it = persisted.begin(); it != persisted.end();) {
        const auto [packageId, record] = refreshFirstPair(it.value());
        const auto found = replyProjectIds.constFind(packageId);
        const bool differs = found != replyProjectIds.cend()
                             && (!record.contains(kRefreshProjectIdKey)
                                 || refreshText(record.value(kRefreshProjectIdKey)) != *found);
        if (differs)
            it = persisted.erase(it);
        else
            ++it;
    }
    manager.changeProofingStore([&](QVariantMap &store) { store = persisted; });
}

void CloudProofingStateRefresher::handleOpenApplicationWithUrl(FVCloudProofingManager &manager,
                                                               const QUrl &url,
                                                               const OpenUrlCompletion &done)
{
    // The address can carry a package id only; it is logged without its query.
    FV_LOG(QStringLiteral("handle open FV with url: %1")
               .arg(url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)));
    FVCloudProofingUtilities::parceExternalUrl(
        url, [&](const std::optional<QString> &action, const QVariantMap &values) {
            if (action != QLatin1String("edit_album") || values.isEmpty()) {
                done(action, false, std::nullopt);
                return;
            }
            if (!values.contains(kRefreshPackageIdKey)) {
                done(action, false, std::nullopt);
                return;
            }
            const QStringList keys =
                manager.projectPathsForPackageId(values.value(kRefreshPackageIdKey).toString());
            done(action, !keys.isEmpty(), keys);
        });
}
