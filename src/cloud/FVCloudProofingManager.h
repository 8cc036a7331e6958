#pragma once
#include <document/ProjectProofingManager.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class CloudProofingLoginWindowPresenter;
class CloudProofingStateRefresh;
class DefaultsCenter;
class FVProjectDocument;
class FVWebAPI;

/// Posted with no object when a cloud-proofing reply says that the service no longer supports
/// this interface version (status 220); the application offers an update.
inline constexpr char CloudProofingApiNotSuportedErrorNotification[] =
    "CloudProofingApiNotSuportedErrorNotification";
/// Posted on the main thread, with no object, right after the proofing store was written to
/// the settings; the start window reloads its recent-project rows.
inline constexpr char CloudProofingReportUpdateGlobalUrlDidChanged[] =
    "CloudProofingReportUpdateGlobalUrlDidChanged";

/// The one object that knows whether a user is logged in to the cloud-proofing service and which
/// proofing album each project belongs to.
///
/// Account: the login token of the logged-in user lives in memory only and is never logged;
/// each launch fetches it again from the service, which knows the user by the login page's
/// session cookie in the shared cookie jar.
///
/// Store: per project key (the project file's address text, see ProofingProjectKey.h) a one-pair
/// map {package id: proofing properties record}, in memory and, as whole copies, in the setting
/// "webApiGlobalUrls"; the project ids of uploads in "webApiGlobalProjectIds". Reads of a
/// project's record go to the setting, reads of package ids and keys to memory.
///
/// Threads: replies come on the main thread or a pool thread. Every access to the store and the
/// token takes the manager's recursive lock. Open documents are only touched on the main
/// thread: a call from another thread waits for the main thread for that part, so it must not
/// hold the manager's lock then (a broken invariant).
///
/// The refresh of the store from the service and the login window are the installed
/// CloudProofingStateRefresh and CloudProofingLoginWindowPresenter (silent ones until set).
class FVCloudProofingManager final : public QObject, public ProjectProofingManager
{
    Q_OBJECT
public:
    /// What the manager reaches outside itself; empty members take the program's own.
    struct Services
    {
        FVWebAPI *webAPI = nullptr;         // not owned; FVWebAPI::sharedInstance() when null
        DefaultsCenter *defaults = nullptr; // not owned; the shared settings when null
        /// The open project documents in the order they were opened (main thread).
        std::function<QList<FVProjectDocument *>()> openDocuments;
        /// Runs the call once the saved service cookies are back in the jar; at once when
        /// empty. The login token is only asked for after it.
        std::function<void(std::function<void()>)> afterCookiesRestored;
    };

    /// The manager's recursive lock; it knows which thread holds it.
    class Lock
    {
    public:
        void lock();
        void unlock();
        bool try_lock();
        bool isHeldByCurrentThread() const;

    private:
        std::recursive_mutex m_mutex;
        std::atomic<std::thread::id> m_owner{};
        int m_depth = 0;
    };

    /// The program's manager, made on first use (on the main thread) and kept until the process
    /// ends. Its refresh chain starts once it exists.
    static FVCloudProofingManager &sharedManager();

    /// Loads the store from the setting. The refresh chain is not started (see
    /// updateProofingPropertiesWithInterval).
    explicit FVCloudProofingManager(Services services, QObject *parent = nullptr);
    ~FVCloudProofingManager() override;

    // What the application installs, on the main thread.

    /// The recent project files, the most recent first.
    void setRecentDocumentsProvider(std::function<QList<QUrl>()> provider);
    QList<QUrl> recentDocumentURLs() const;
    /// Receives the logout command's availability: a user is logged in (any thread).
    void setProofingLogoutButtonEnableHandler(std::function<void(bool enable)> handler);
    /// Not owned; null gives the silent presenter.
    void setLoginWindowPresenter(CloudProofingLoginWindowPresenter *presenter);
    CloudProofingLoginWindowPresenter &loginWindowPresenter() const;
    /// Not owned; null gives the silent refresh.
    void setStateRefresh(CloudProofingStateRefresh *refresh);
    CloudProofingStateRefresh &stateRefresh() const;

    FVWebAPI &webAPI() const;
    DefaultsCenter &defaults() const;
    Lock &lock() const { return m_lock; }

    /// Starts the refresh of the recent projects and its chain (the installed refresh).
    void updateProofingPropertiesWithInterval();

    // Account

    /// The login token; null when nobody is logged in.
    QString userToken() const override;
    void setUserToken(const QString &token);
    /// What the manager last told the logout command.
    bool proofingLogoutButtonEnable() const;

    /// Asks the service for a login token: status 1 stores it; 100 shows the login page at the
    /// reply's address when `showLoginWindowIfNeeded`; 220 posts
    /// CloudProofingApiNotSuportedErrorNotification. The logout command follows status 1; the
    /// completion (may be empty) gets the status (0 for a reply without one).
    void updateUserLoginTokenWithCompletionBlock(std::function<void(int status)> done,
                                                 bool showLoginWindowIfNeeded = true) override;
    /// Prepares the login window and replaces the logged-in user: logged out, a token is asked
    /// for; logged in, the user is logged out first.
    void loginWithNewAccount();
    /// Logs the current user out at the service with the held token and `accessToken`; on the
    /// service's confirmation forgets the token (recivedInvalidLoginToken). A completion is
    /// required; it gets whether the service confirmed.
    void logoutUserWithAccessToken(const std::optional<QString> &accessToken,
                                   std::function<void(bool success)> done);
    /// Forgets the token and what depends on it: the documents' token state, the logout
    /// command, the stored state of recent projects (a refresh marks them logged out).
    void recivedInvalidLoginToken() override;

    // Store: reading

    /// A copy of the in-memory store.
    QVariantMap cloudProofingAlbumProperties() const;
    /// The persisted record of the project; none when the setting has none.
    std::optional<QVariantMap> readProofingInfoForProjectWithPath(
        const QString &projectKey) const override;
    /// The package id kept in memory for the project; none when there is none.
    std::optional<QString> readPackageIdForProjectWithPath(
        const QString &projectKey) const override;
    bool hasProofingProperties() const;
    /// One of the recent projects has a package id in memory.
    bool hasRecentProjectWithProofing() const;
    /// The keys whose package id is `packageId`.
    QStringList projectPathsForPackageId(const QString &packageId) const;
    /// The last open document with that key, or null. Main thread.
    FVProjectDocument *projectDocumentByProjectPath(const QString &projectKey) const;

    // Store: writing

    /// Records the project's package (and project id; empty for none) as read from its file,
    /// unless the persisted record already has that project id; then publishes the store.
    void updateProofingInfoForProjectWithPath(const QString &projectKey, const QString &packageId,
                                              const QString &projectId) override;
    /// Replaces the record of a project whose package is known and writes the store to the
    /// setting (on the main thread); nothing is posted.
    void updateCloudProofingInfo(const QVariantMap &record, const QString &projectKey) override;
    /// Records the ids the service gave an upload, for the open document with the key: in the
    /// document, in "webApiGlobalProjectIds" and in memory. With an id or the key missing it
    /// stores nothing and reports true; without such a document it reports nothing.
    void updateProjectId(const QString &projectId, const QString &packageId,
                         const QString &projectKey, std::function<void(bool stored)> done);
    /// Forgets the project and writes the store to the setting; nothing is posted.
    void removeProofingAlbumPropertiesWithProjectPath(const QString &projectKey) override;
    /// Keeps the project's package id and empties its properties, in memory only.
    void removeProofingInfoAfterLogoutWithProjectPath(const QString &projectKey);
    /// Removes the proofing identity of the open document with the key (it refuses while it
    /// uploads) and then the project's entry, with a history entry before and after. False when
    /// no document has the key or it refused.
    bool removeProofingAlbumPropertiesAndUpdateProjectWithProjectPath(const QString &projectKey);
    /// The same; when it worked and the project is outdated, the document shows its
    /// outdated-copy warning and saves.
    bool removeProofingAlbumPropertiesAndUpdateProjectWithProjectPath(const QString &projectKey,
                                                                      bool isProjectOutdate);

    /// The publish step: the whole store to the setting, then
    /// CloudProofingReportUpdateGlobalUrlDidChanged. Main thread.
    void publishProofingStore();
    /// Runs `change` on the in-memory store under the lock (for the refresh).
    void changeProofingStore(const std::function<void(QVariantMap &store)> &change);
    /// Writes the whole in-memory store to the setting under the lock; nothing is posted.
    void writeProofingStore();

    // ProjectProofingManager

    bool hasUserToken() const override;
    void updateProofingAlbumPropertiesWithProjectPath(
        const QString &projectKey,
        std::function<void(bool validToken, const QUrl &loginUrl)> done) override;
    void showLoginWindow(const QUrl &loginUrl) override;
    void logCloudProofingState(const FVProjectDocument &document, const QString &message) override;
    void logCloudProofingMessage(const QString &message) override;
    void updateRecentProjectsProofingAlbumProperties() override;

    /// The login page address of a reply, when it may be shown: an address of the
    /// cloud-proofing host, over https (http only when that host is this computer).
    static std::optional<QUrl> acceptedLoginUrl(const QVariant &value);

    /// The open project documents in the order they were opened (main thread).
    QList<FVProjectDocument *> openDocuments() const;

private:
    FVProjectDocument *firstDocumentWithKey(const QString &projectKey) const;
    void setLogoutButtonEnable(bool enable);
    void handleTokenReply(const QVariantMap &response, bool showLoginWindowIfNeeded,
                          const std::function<void(int)> &done);
    /// Runs `fn` on the main thread and waits for it (inline there).
    void onMainThread(const std::function<void()> &fn) const;
    bool removeAndUpdateOnMainThread(const QString &projectKey);

    Services m_services;
    mutable Lock m_lock;
    QVariantMap m_proofingAlbumProperties;
    QString m_userToken;
    bool m_logoutButtonEnable = false;
    std::function<QList<QUrl>()> m_recentDocuments;
    std::function<void(bool)> m_logoutButtonHandler;
    CloudProofingLoginWindowPresenter *m_presenter = nullptr; // not owned
    CloudProofingStateRefresh *m_refresh = nullptr;           // not owned
    std::unique_ptr<CloudProofingLoginWindowPresenter> m_silentPresenter;
    std::unique_ptr<CloudProofingStateRefresh> m_silentRefresh;
};
