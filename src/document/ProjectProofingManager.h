#pragma once
#include <QString>
#include <QUrl>

#include <QVariantMap>

#include <functional>
#include <optional>

class FVProjectDocument;

/// What a project document asks of the cloud-proofing manager: the proofing state it keeps per
/// project key (ProofingProjectKey.h), the login token and the history log. The proofing
/// subsystem installs the real one; without one the document keeps its proofing values to
/// itself. Completions may come on any thread. Not owned.
class ProjectProofingManager
{
public:
    virtual ~ProjectProofingManager() = default;

    /// Records the project's package and project identifiers under the project's address text.
    virtual void updateProofingInfoForProjectWithPath(const QString &projectPath,
                                                      const QString &packageId,
                                                      const QString &projectId) = 0;
    /// Forgets what is kept for the project's address text.
    virtual void removeProofingAlbumPropertiesWithProjectPath(const QString &projectPath) = 0;
    virtual bool hasUserToken() const = 0;
    /// Checks and refreshes the login token; status 1 means it is valid.
    virtual void updateUserLoginTokenWithCompletionBlock(std::function<void(int status)> done,
                                                         bool showLoginWindowIfNeeded) = 0;
    /// Refreshes the album properties kept for the project; the completion tells whether the
    /// user's token is valid and where to log in.
    virtual void updateProofingAlbumPropertiesWithProjectPath(
        const QString &projectPath,
        std::function<void(bool validToken, const QUrl &loginUrl)> done) = 0;
    /// Refreshes the proofing state kept for every recent project. Without a manager that
    /// reaches the service nothing is asked.
    virtual void updateRecentProjectsProofingAlbumProperties() {}
    /// Tells the login window that proofing is to be used; with a login address it is shown.
    virtual void showLoginWindow(const QUrl &loginUrl) = 0;
    /// Appends the project's proofing state with the message to the proofing history log.
    virtual void logCloudProofingState(const FVProjectDocument &document,
                                       const QString &message) = 0;
    /// Appends the message alone to the proofing history log.
    virtual void logCloudProofingMessage(const QString &message) { Q_UNUSED(message); }

    // What the proofing page and the summaries read and write (nothing without a service).

    /// The stored proofing properties of the project; none when nothing is kept.
    virtual std::optional<QVariantMap> readProofingInfoForProjectWithPath(
        const QString &projectPath) const
    {
        Q_UNUSED(projectPath);
        return std::nullopt;
    }
    virtual std::optional<QString> readPackageIdForProjectWithPath(const QString &projectPath) const
    {
        Q_UNUSED(projectPath);
        return std::nullopt;
    }
    /// The login token; empty when nobody is logged in. Never logged or shown.
    virtual QString userToken() const { return {}; }
    /// Replaces the stored properties of the project.
    virtual void updateCloudProofingInfo(const QVariantMap &record, const QString &projectPath)
    {
        Q_UNUSED(record);
        Q_UNUSED(projectPath);
    }
    /// The service rejected the token: forget it and what depends on it.
    virtual void recivedInvalidLoginToken() {}

    /// The installed manager, or null.
    static ProjectProofingManager *shared();
    /// Installs `manager` (not owned; null removes it).
    static void setShared(ProjectProofingManager *manager);
};
