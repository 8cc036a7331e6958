#pragma once
#include "ClientProofingWebViewInterface.h"

#include <cloud/FVCloudProofingUtilities.h>

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <mutex>
#include <optional>

class FVProjectDocument;
class ProjectProofingManager;
class QTimer;
namespace WebEngine {
class Page;
}

/// The cloud-proofing site's page of the project's album inside the inspector panel, talking
/// to the program both ways: the page navigates to the program's scheme for each of its
/// actions, and the program calls the page's scripts. One per project window, owned by the
/// panel and moved between the inspectors' proofing sections. Keeps the open-task count per
/// spread as the page reports it. Main thread (the task cache may be read from any thread).
class ClientProofingWebView final : public QObject, public ClientProofingWebViewInterface
{
    Q_OBJECT
public:
    /// The program's scheme: the shared profile refuses to load it, so its addresses reach
    /// the page's navigation decisions.
    static constexpr const char *kAppScheme = FVCloudProofingUtilities::kHookScheme;
    static constexpr int kRequestTimeoutMs = 60000;
    static constexpr int kLoadedReportDelayMs = 300;
    /// What an action's text data may hold at most.
    static constexpr qsizetype kMaxIdentifierLength = 256;

    explicit ClientProofingWebView(QObject *parent = nullptr);
    ~ClientProofingWebView() override;

    /// Replaces the proofing manager (tests); ProjectProofingManager::shared() otherwise.
    void setProofingManager(ProjectProofingManager *manager) { m_manager = manager; }

    QWidget *webViewWidget() override;
    void setProofingDelegate(ClientProofingWebViewDelegate *delegate) override { m_delegate = delegate; }
    void customInit() override;
    void updateWithProject(FVProjectDocument *document) override;
    void setProjectPath(const QString &path) override;
    void reloadCloudProofing() override;
    void setNavigationButtonState(bool enabled) override;
    void reloadSpreadsNumberOfIncompleteTasksFromCache() override;
    void selectedSpreadAtIndex(qint64 spreadIndex) override;
    void selectedSpreadWithUUID(const QString &spreadUUID) override;
    bool isWebViewLoaded() const override { return m_webViewLoaded; }
    bool isSelectedItemNotUploded() const override { return m_selectedItemNotUploded; }
    void clearIncompleteTasksCache() override;
    qint64 numberOfIncompleteTasksForSpreadWithUUID(const QString &spreadUUID) override;

    /// The page address without the token; none without a package identifier.
    std::optional<QUrl> baseRequestUrl() const;
    /// The full request address; none when it cannot be formed for the proofing host.
    std::optional<QUrl> pageRequestUrl(const QString &token) const;
    QStringList spreadUUIDWithoutNewCreated(const QStringList &uuids) const;
    void uploadSpreadIds();
    void updateSpreadWithNumberOfIncompleteTasks(const QString &spreadUUID, quint64 count);
    void updateProjectProofingWithInfo(const QVariantMap &info);
    void updateProofingInfoOnCV();
    void resetWebViewUpdateSettings() { m_webViewSelectedSpreadUUID.reset(); }
    void spreadsCountDidChanged();
    /// Handles a navigation of the page; false when the page must not go there.
    bool acceptNavigation(const QUrl &url, bool isMainFrame, bool userClickedLink);
    /// One page action with its data (already read from the hook address).
    void handlePageAction(const QString &action, const QVariant &data);

    QString projectPath() const { return m_projectPath; }
    std::optional<QString> proofingPackageId() const { return m_proofingPackageId; }
    /// The page's view once made; none without the web engine.
    QWidget *proofingWebView() const;
    /// The script text that calls the page's trigger function (argument literals escaped).
    static QString triggerScript(const QString &action, const QString &jsonText);

Q_SIGNALS:
    /// The request went to the page view (the token is not part of the signal).
    void pageRequested(const QUrl &addressWithoutToken);

private:
    ProjectProofingManager *manager() const;
    void runTrigger(const QString &action, const QVariantMap &object);
    void projectIdTest(const std::optional<QString> &pageProjectId);
    void pageLoadFinished(bool ok);
    /// Makes the page and its view on first need; false without the web engine.
    bool ensurePage();

    QPointer<QWidget> m_view; // owned
    QPointer<WebEngine::Page> m_page; // the view's
    QTimer *m_timeout = nullptr;
    ClientProofingWebViewDelegate *m_delegate = nullptr; // not owned
    ProjectProofingManager *m_manager = nullptr;          // not owned
    QPointer<QObject> m_documentObject;
    FVProjectDocument *m_document = nullptr; // not owned; valid while m_documentObject lives
    QString m_projectPath;
    std::optional<QString> m_proofingPackageId;
    std::optional<QStringList> m_initialSpreadsUUIDs;
    QStringList m_spreadsUUIDs;
    mutable std::recursive_mutex m_cacheMutex;
    QMap<QString, qint64> m_storedNumberOfIncompleteTasks;
    std::optional<QString> m_webViewSelectedSpreadUUID;
    bool m_webViewLoaded = false;
    bool m_selectedItemNotUploded = false;
    bool m_observingSpreadCount = false;
};
