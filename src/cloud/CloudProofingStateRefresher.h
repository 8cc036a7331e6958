#pragma once
#include "CloudProofingStateRefresh.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

/// The refresh of the proofing store from the service (the program's CloudProofingStateRefresh):
/// the recent projects together and the chain that repeats it a minute after each end, one
/// package of a project with its clean-up, the logged-out marking of albums the service no
/// longer lists for the user, and the matching of application addresses to projects.
///
/// Started on the main thread; replies come where the web-service client delivers them. The
/// chain's delay goes through the scheduler, so tests drive it by hand.
class CloudProofingStateRefresher final : public CloudProofingStateRefresh
{
public:
    /// Runs the call `delayMilliseconds` later on the main thread.
    using Scheduler = std::function<void(int delayMilliseconds, std::function<void()> call)>;
    static constexpr int kRefreshIntervalMilliseconds = 60'000;

    /// An empty scheduler uses a main-thread single-shot timer.
    explicit CloudProofingStateRefresher(Scheduler scheduler = {});

    void updateProofingPropertiesWithInterval(FVCloudProofingManager &manager) override;
    void updateRecentProjectsProofingAlbumPropertiesWithCompletionBlock(
        FVCloudProofingManager &manager, RecentProjectsCompletion done) override;
    void updateProofingAlbumPropertiesWithProjectPath(FVCloudProofingManager &manager,
                                                      const QString &projectKey,
                                                      ProjectCompletion done) override;
    void updateProofingAlbumPropertiesWithPackageId(FVCloudProofingManager &manager,
                                                    const QString &packageId,
                                                    const QString &projectKey,
                                                    ProjectCompletion done) override;

    /// Request items by project key: {"package_id", "fv_project_id"}.
    using RequestItems = QMap<QString, QVariantMap>;
    /// Marks the persisted record of each requested project whose package is not among
    /// `validPackageIds` (every one when none) as logged out, and publishes when one changed.
    static void invalidateRecentDocuments(FVCloudProofingManager &manager,
                                          const RequestItems &items,
                                          const std::optional<QStringList> &validPackageIds);
    /// Rebuilds the in-memory store from the persisted one, without the projects whose stored
    /// project id differs from the one the reply gives their package (status 5 aside).
    static void cleanProofingPropertiesForCurrentState(FVCloudProofingManager &manager,
                                                       const QVariantMap &replyData,
                                                       const QVariantMap &requestItem);

    using OpenUrlCompletion = std::function<void(
        const std::optional<QString> &action, bool found, const std::optional<QStringList> &keys)>;
    /// The projects an application address of the proofing site names ("edit_album" with a
    /// "package_id"). The completion runs once, before the call returns.
    static void handleOpenApplicationWithUrl(FVCloudProofingManager &manager, const QUrl &url,
                                             const OpenUrlCompletion &done);

private:
    void applyRecentReply(FVCloudProofingManager &manager, const QVariantMap &response,
                          const RequestItems &items, const RecentProjectsCompletion &done);
    void applyPackageReply(FVCloudProofingManager &manager, const QVariantMap &response,
                           const QString &packageId, const QString &projectKey,
                           const QVariantMap &item, bool wasOpen, const ProjectCompletion &done);

    Scheduler m_scheduler;
};
