#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class FVCloudProofingManager;

/// The refresh of the proofing store from the service: the recent projects together (and the
/// chain that repeats it), one project at a time, and one package of a project. The proofing
/// flows work fills it in; until then the manager uses SilentStateRefresh, which sends nothing.
///
/// Each call names the manager whose store it refreshes; an implementation never asks for the
/// shared manager itself (the first refresh starts while it is being made). A refresh that must
/// remove a project's proofing identity calls the manager's removal without holding the
/// manager's lock: the removal works on the project's document on the main thread.
class CloudProofingStateRefresh
{
public:
    using RecentProjectsCompletion = std::function<void(std::optional<QStringList> projectKeys)>;
    /// The token was valid (the refresh succeeded), or the address of the login page.
    using ProjectCompletion = std::function<void(bool success, const QUrl &loginUrl)>;

    virtual ~CloudProofingStateRefresh() = default;
    /// Starts the recent-projects refresh and the chain that repeats it (the manager calls
    /// it once, when it has been made).
    virtual void updateProofingPropertiesWithInterval(FVCloudProofingManager &manager) = 0;
    /// Refreshes every recent project's state; the completion (may be empty) gets the keys of
    /// the projects refreshed, or nothing after a failure.
    virtual void updateRecentProjectsProofingAlbumPropertiesWithCompletionBlock(
        FVCloudProofingManager &manager, RecentProjectsCompletion done) = 0;
    /// Refreshes the state of the project with the key.
    virtual void updateProofingAlbumPropertiesWithProjectPath(FVCloudProofingManager &manager,
                                                              const QString &projectKey,
                                                              ProjectCompletion done) = 0;
    /// Refreshes the state of one package of the project with the key.
    virtual void updateProofingAlbumPropertiesWithPackageId(FVCloudProofingManager &manager,
                                                            const QString &packageId,
                                                            const QString &projectKey,
                                                            ProjectCompletion done) = 0;
};

/// The refresh before the proofing flows exist: nothing is sent and nothing changes. The
/// recent-projects completion gets nothing at once (as after a failure, so waiting callers go
/// on); the one-project completions are not called (as after a reply the refresh ignores).
class SilentStateRefresh final : public CloudProofingStateRefresh
{
public:
    void updateProofingPropertiesWithInterval(FVCloudProofingManager &) override {}
    void updateRecentProjectsProofingAlbumPropertiesWithCompletionBlock(
        FVCloudProofingManager &, RecentProjectsCompletion done) override
    {
        if (done)
            done(std::nullopt);
    }
    void updateProofingAlbumPropertiesWithProjectPath(FVCloudProofingManager &, const QString &,
                                                      ProjectCompletion) override
    {
    }
    void updateProofingAlbumPropertiesWithPackageId(FVCloudProofingManager &, const QString &,
                                                    const QString &, ProjectCompletion) override
    {
    }
};
