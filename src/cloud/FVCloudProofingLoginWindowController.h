#pragma once
#include "CloudProofingLoginWindowPresenter.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class FVCloudProofingManager;
class FVServiceWebPage;
class QTimer;
namespace WebEngine {
struct LoadingInfo;
}

/// The window in which the user logs in to the cloud-proofing service on its own page. The
/// page reports through hook addresses: "user_login_start" and "user_login_error" lock and
/// unlock the close button; "user_login" fetches the login token, refreshes the proofing state
/// of the recent and open projects, warns about open projects of another account and closes
/// the window. Closing asks whether to do without cloud proofing; doing without keeps the
/// window silent until a caller turns `shouldUseCloudProofing` on again.
///
/// One for the application (instance()); tests make their own. Main thread.
class FVCloudProofingLoginWindowController final : public QObject,
                                                   public CloudProofingLoginWindowPresenter
{
    Q_OBJECT
public:
    struct Services
    {
        FVCloudProofingManager *manager = nullptr; // not owned; the shared manager when null
        /// The program runs in debug mode (the page's context menu is offered then).
        std::function<bool()> isDebugModeEnabled = {};
    };

    static constexpr int kLoginRequestTimeoutMilliseconds = 60'000;

    /// The application's controller, made (with its window) on first use.
    static FVCloudProofingLoginWindowController &instance();
    explicit FVCloudProofingLoginWindowController(Services services, QObject *parent = nullptr);
    ~FVCloudProofingLoginWindowController() override;

    // CloudProofingLoginWindowPresenter
    void setShouldUseCloudProofing(bool use) override;
    bool shouldUseCloudProofing() const override { return m_shouldUseCloudProofing; }
    /// Loads the login page unless one is loaded; without an address reloads the page.
    void updateWithLoginUrl(const QUrl &loginUrl) override;
    /// Shows the window while cloud proofing is wanted and no modal window runs.
    void showWindow() override;
    QWidget *window() const override;

    /// Warns about the open documents with a package id whose file is not among
    /// `projectAddresses` (all of them when it is absent or empty).
    void checkProjectOwner(const std::optional<QStringList> &projectAddresses);
    /// Asks every open document to update its proofing state, without a token update and
    /// without this window.
    void updateOpenedProjects();
    /// Empties the page, so that the next address loads again.
    void clearWebView();

    /// The web view (an empty widget without the web engine).
    QWidget *loginWebView() const { return m_webView; }
    /// The address last loaded; absent once the view was cleared.
    std::optional<QUrl> loginUrl() const { return m_loginUrl; }
    bool isCloseButtonEnabled() const { return m_closeEnabled; }
    /// The window's close button (or Escape): asks first, as the user's close does.
    void performClose();

private:
    void handleHook(const QString &action, const QVariant &data);
    void handleLoadingChanged(const WebEngine::LoadingInfo &info);
    void setCloseButtonEnabled(bool enabled);
    void closeAndClear();
    FVCloudProofingManager &manager() const;

    Services m_services;
    QWidget *m_window = nullptr; // owned (deleted with the controller)
    QWidget *m_webView = nullptr; // the page's view, in the window
    FVServiceWebPage *m_page = nullptr;
    QTimer *m_requestTimeout = nullptr;
    std::optional<QUrl> m_loginUrl;
    bool m_pageLoaded = false; // the view watches a login page's load failures
    bool m_shouldUseCloudProofing = true;
    bool m_closeEnabled = true;
    bool m_closingByProgram = false;
};
