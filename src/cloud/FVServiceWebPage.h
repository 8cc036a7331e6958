#pragma once
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>

#include <functional>

/// A page of one of the program's services in the shared service profile. The main frame
/// stays on the service hosts: a link or a page-made navigation to another host goes to the
/// desktop's browser (http and https only), anything else is refused. Addresses of the
/// program's hook scheme never load; they count as calls from the page only while the main
/// frame shows an https page of the proofing host (http to this computer in tests) and come
/// from the main frame; the handler then runs from the event loop, never inside the decision.
/// Windows the page opens become browser links too.
class FVServiceWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    using HookHandler =
        std::function<void(const QString &action, const QVariant &data, const QUrl &hookUrl)>;
    /// Decides a navigation of the main frame to a service host; the default loads it.
    using ServiceNavigationDecider =
        std::function<bool(const QUrl &url, NavigationType type)>;

    explicit FVServiceWebPage(QObject *parent = nullptr);

    void setHookHandler(HookHandler handler) { m_hookHandler = std::move(handler); }
    void setServiceNavigationDecider(ServiceNavigationDecider decider)
    {
        m_serviceDecider = std::move(decider);
    }
    /// Opens `url` in the desktop's browser when it is an http(s) link; false otherwise.
    static bool openExternalLink(const QUrl &url);

    /// What the decision does with a navigation; public for the tests of the rules.
    enum class Decision { Load, Refuse, Hook, OpenInBrowser };
    static Decision decide(const QUrl &url, const QUrl &mainFrameUrl, NavigationType type,
                           bool isMainFrame);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;

private:
    HookHandler m_hookHandler;
    ServiceNavigationDecider m_serviceDecider;
};
