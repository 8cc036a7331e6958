#pragma once
#include "WebEngine.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>

/// A page of one of the program's services in the shared service profile. The main frame
/// stays on the service hosts: a link or a page-made navigation to another host goes to the
/// desktop's browser (http and https only), anything else is refused. Addresses of the
/// program's hook scheme never load; they count as calls from the page only while the main
/// frame shows an https page of the proofing host (http to this computer in tests) and come
/// from the main frame; the handler then runs from the event loop, never inside the decision.
/// Windows the page opens become browser links too. Without the web engine the view is empty
/// and every load fails. The page object is a child of its view. Main thread.
class FVServiceWebPage : public QObject
{
    Q_OBJECT
public:
    using HookHandler =
        std::function<void(const QString &action, const QVariant &data, const QUrl &hookUrl)>;
    /// Decides a navigation of the main frame to a service host; the default loads it.
    using ServiceNavigationDecider =
        std::function<bool(const QUrl &url, WebEngine::NavigationType type)>;

    /// The page in a new view, a child of `viewParent`.
    explicit FVServiceWebPage(QWidget *viewParent);
    ~FVServiceWebPage() override;

    /// The web view (an empty widget without the web engine).
    QWidget *view() const { return m_view.data(); }
    bool hasWebEngine() const { return !m_page.isNull(); }

    void setHookHandler(HookHandler handler) { m_hookHandler = std::move(handler); }
    void setServiceNavigationDecider(ServiceNavigationDecider decider)
    {
        m_serviceDecider = std::move(decider);
    }

    QUrl url() const;
    QString title() const;
    void load(const QUrl &url, const WebEngine::RequestHeaders &headers = {});
    void stop();
    void reload();
    /// Forgets the back-and-forward list.
    void clearHistory();
    void runJavaScript(const QString &script);
    /// A new top-level view of the developer tools for the page; null without the web engine.
    QWidget *createDevToolsView();

    /// Why a failed load failed, as a sentence for the user: the engine that cannot run, or
    /// the connection's cause (host not found, refused, offline, the server's error status).
    static QString loadFailureReason(const WebEngine::LoadingInfo &info);

    /// Opens `url` in the desktop's browser when it is an http(s) link; false otherwise.
    static bool openExternalLink(const QUrl &url);

    /// What the decision does with a navigation; public for the tests of the rules.
    enum class Decision { Load, Refuse, Hook, OpenInBrowser };
    static Decision decide(const QUrl &url, const QUrl &mainFrameUrl,
                           WebEngine::NavigationType type, bool isMainFrame);

Q_SIGNALS:
    void loadingChanged(const WebEngine::LoadingInfo &info);
    void loadFinished(bool ok);
    void titleChanged(const QString &title);

private:
    bool acceptNavigation(const QUrl &url, WebEngine::NavigationType type, bool isMainFrame);
    void failLoad(const QUrl &url);

    QPointer<WebEngine::Page> m_page; // the view's
    QPointer<QWidget> m_view;         // the view parent's
    HookHandler m_hookHandler;
    ServiceNavigationDecider m_serviceDecider;
};
