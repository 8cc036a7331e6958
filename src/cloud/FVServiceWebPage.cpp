/*
 * Wraps one web engine page and its view, and rules on every navigation the page asks about.
 * Loads, titles and results pass through as signals, while acceptNavigation asks decide for a
 * verdict and then loads the address, runs it as a hook, hands it to the desktop's browser or
 * drops it. When no engine page can be made, a plain widget takes the view's place, a load reports
 * failure through the same signals, and the other page operations do nothing or return empty
 * values. loadFailureReason turns a failed load into words for the user.
 */
#include "FVServiceWebPage.h"

#include "FVCloudProofingUtilities.h"
#include "FVWebEngineProfile.h"

#include <foundation/LocalizedStrings.h>
#include <platform/Log.h>
#include <webapi/FVWebAPIResponse.h>

#include <QDesktopServices>
#include <QTimer>
#include <QWidget>

FVServiceWebPage::FVServiceWebPage(QWidget *viewParent)
{
    if (WebEngine::Profile *profile = FVWebEngineProfile::sharedProfile())
        m_page = profile->createPage(viewParent, false); // console output may carry tokens
    if (m_page) {
        m_view = m_page->view();
        // These handlers hold this object by plain pointer, which is why the destructor has to
        // replace them with empty ones.
        WebEngine::PageHandlers handlers;
        handlers.acceptNavigation = [this](const QUrl &url, WebEngine::NavigationType type,
                                           bool isMainFrame) {
            return acceptNavigation(url, type, isMainFrame);
        };
        // A request for a new window never creates one here; the address goes to the browser if it
        // is an openable link and is otherwise dropped.
        handlers.windowRequested = [](const QUrl &url) { openExternalLink(url); };
        handlers.loadingChanged = [this](const WebEngine::LoadingInfo &info) {
            Q_EMIT loadingChanged(info);
        };
        handlers.loadFinished = [this](bool ok) { Q_EMIT loadFinished(ok); };
        handlers.titleChanged = [this](const QString &title) { Q_EMIT titleChanged(title); };
        m_page->setHandlers(std::move(handlers));
    } else {
        m_view = new QWidget(viewParent);
    }
    // The view becomes the QObject parent, so deleting the view deletes this object too.
    setParent(m_view.data());
}

FVServiceWebPage::~FVServiceWebPage()
{
    // The view may outlive this object for a moment; its page reports to nobody then.
    if (m_page)
        m_page->setHandlers({});
}

QUrl FVServiceWebPage::url() const
{
    return m_page ? m_page->url() : QUrl();
}

QString FVServiceWebPage::title() const
{
    return m_page ? m_page->title() : QString();
}

void FVServiceWebPage::load(const QUrl &url, const WebEngine::RequestHeaders &headers)
{
    if (m_page)
        m_page->load(url, headers);
    else
        failLoad(url);
}

// The signals come after load has returned, in the order loadingChanged, then loadFinished. The
// timer is bound to this object, so nothing is sent if it is destroyed first.
void FVServiceWebPage::failLoad(const QUrl &url)
{
    // As a page that could not be reached reports it, from the event loop.
    QTimer::singleShot(0, this, [this, url] {
        WebEngine::LoadingInfo info;
        info.url = url;
        info.status = WebEngine::LoadStatus::Failed;
        info.errorDomain = WebEngine::ErrorDomain::Internal;
        info.errorCode = -1;
        info.errorString = WebEngine::unavailableReason();
        if (info.errorString.isEmpty())
            info.errorString = QStringLiteral("The web engine is not available");
        // Makes loadFailureReason use errorString and skip its table of network codes, where the
        // -1 above has no entry.
        info.engineUnavailable = true;
        Q_EMIT loadingChanged(info);
        Q_EMIT loadFinished(false);
    });
}

void FVServiceWebPage::stop()
{
    if (m_page)
        m_page->stop();
}

void FVServiceWebPage::reload()
{
    if (m_page)
        m_page->reload();
}

void FVServiceWebPage::clearHistory()
{
    if (m_page)
        m_page->clearHistory();
}

void FVServiceWebPage::runJavaScript(const QString &script)
{
    if (m_page)
        m_page->runJavaScript(script);
}

// Null without an engine page, so the caller has to test the result.
QWidget *FVServiceWebPage::createDevToolsView()
{
    return m_page ? m_page->createDevToolsView() : nullptr;
}

// False means either that the link was refused or that the desktop could not open it.
bool FVServiceWebPage::openExternalLink(const QUrl &url)
{
    if (!FVCloudProofingUtilities::isOpenableExternalLink(url))
        return false;
    return QDesktopServices::openUrl(url);
}

// The order of the tests matters. `mainFrameUrl` is the page shown now, not the target, and it
// settles both whether a hook counts and whether a foreign link may leave for the browser.
FVServiceWebPage::Decision FVServiceWebPage::decide(const QUrl &url, const QUrl &mainFrameUrl,
                                                    WebEngine::NavigationType type,
                                                    bool isMainFrame)
{
    // A hook address ends here either way: from a frame, or while another site is shown, it is
    // refused and never reaches the rules for ordinary links.
    if (url.scheme() == QLatin1String(FVCloudProofingUtilities::kHookScheme)) {
        return isMainFrame && FVCloudProofingUtilities::isProofingServicePage(mainFrameUrl)
                   ? Decision::Hook
                   : Decision::Refuse;
    }
    // Needs its own test ahead of the others, since this address has no host and would fail both
    // the frame rule and the service host rule.
    if (url == QUrl(QStringLiteral("about:blank")))
        return Decision::Load; // how the program empties a page
    if (!isMainFrame) {
        // Frames inside a service page may show other sites, but only over the web.
        return FVCloudProofingUtilities::isOpenableExternalLink(url) ? Decision::Load
                                                                     : Decision::Refuse;
    }
    if (FVCloudProofingUtilities::isServiceHostPage(url))
        return Decision::Load;
    // Other places open in the browser when the user or the page sent us there from a
    // service page; a first load of a foreign address is simply refused.
    const bool fromServicePage = FVCloudProofingUtilities::isServiceHostPage(mainFrameUrl);
    // A link clicked on a service page opens in the browser. Reloading or going back to the same
    // foreign address does not, so moving through the history starts no browser.
    if (fromServicePage && type != WebEngine::NavigationType::Reload
        && type != WebEngine::NavigationType::BackForward
        && FVCloudProofingUtilities::isOpenableExternalLink(url))
        return Decision::OpenInBrowser;
    return Decision::Refuse;
}

bool FVServiceWebPage::acceptNavigation(const QUrl &url, WebEngine::NavigationType type,
                                        bool isMainFrame)
{
    switch (decide(url, this->url(), type, isMainFrame)) {
    case Decision::Load:
        // Frames skip m_serviceDecider. For the main frame it has the last word, about:blank
        // included; with none set, the load goes ahead.
        return !isMainFrame || !m_serviceDecider || m_serviceDecider(url, type);
    case Decision::Hook: {
        QPointer<FVServiceWebPage> self(this);
        // The hook runs from the event loop once the engine has its refusal, so the handler is not
        // called from inside the navigation callback. The handler is looked up at that later
        // moment, so one set or removed in between counts.
        QTimer::singleShot(0, this, [self, url] {
            if (!self || !self->m_hookHandler)
                return;
            // The completion runs before this call returns, so capturing by reference holds.
            FVCloudProofingUtilities::parceTiggerHookUrl(
                url, [&](const QString &action, const QVariant &data) {
                    self->m_hookHandler(action, data, url);
                });
        });
        return false;
    }
    case Decision::OpenInBrowser:
        openExternalLink(url);
        return false;
    case Decision::Refuse:
        // Only refused hooks are logged, and without their address; other refusals are silent.
        if (url.scheme() == QLatin1String(FVCloudProofingUtilities::kHookScheme))
            FV_LOG(QStringLiteral("Ignored a page call from a page outside the proofing service"));
        return false;
    }
    // Reached only if decide gave a value outside the cases above; the navigation is then refused.
    return false;
}

QString FVServiceWebPage::loadFailureReason(const WebEngine::LoadingInfo &info)
{
    if (info.engineUnavailable)
        return LocalizedStrings::text(QStringLiteral("WebEngineCannotStart")).arg(info.errorString);
    // Chromium's network error codes (net_error_list.h) and the domains the engine sorts them in.
    Http::Failure failure = Http::Failure::Other;
    // Stays 0 unless the failure is an HTTP status.
    int status = 0;
    switch (info.errorCode) {
    case -105: // NAME_NOT_RESOLVED
    case -137: // NAME_RESOLUTION_FAILED
        failure = Http::Failure::HostNotFound;
        break;
    case -102: // CONNECTION_REFUSED
        failure = Http::Failure::ConnectionRefused;
        break;
    case -106: // INTERNET_DISCONNECTED
        failure = Http::Failure::Offline;
        break;
    case -100: // CONNECTION_CLOSED
    case -101: // CONNECTION_RESET
    case -324: // EMPTY_RESPONSE
        failure = Http::Failure::ConnectionClosed;
        break;
    case -7:   // TIMED_OUT
    case -118: // CONNECTION_TIMED_OUT
        failure = Http::Failure::TimedOut;
        break;
    case -130: // PROXY_CONNECTION_FAILED
    case -120: // SOCKS_CONNECTION_FAILED
        failure = Http::Failure::ProxyRefused;
        break;
    case -127: // PROXY_AUTH_REQUESTED
    case -115: // PROXY_AUTH_UNSUPPORTED
        failure = Http::Failure::ProxyCredentials;
        break;
    case -111: // TUNNEL_CONNECTION_FAILED
    case -136: // PROXY_CERTIFICATE_INVALID
    case -140: // HTTPS_PROXY_TUNNEL_RESPONSE
        failure = Http::Failure::ProxyFailed;
        break;
    // The codes listed above win over the domain, which sorts only the rest. A 404 in the
    // HttpStatusCode domain matches no case, as those are all negative, and becomes HttpStatus
    // with status 404; a code in no known domain stays Other.
    default:
        if (info.errorDomain == WebEngine::ErrorDomain::Dns)
            failure = Http::Failure::HostNotFound;
        else if (info.errorDomain == WebEngine::ErrorDomain::Certificate)
            failure = Http::Failure::SecureConnection;
        else if (info.errorDomain == WebEngine::ErrorDomain::HttpStatusCode) {
            failure = Http::Failure::HttpStatus;
            status = info.errorCode;
        }
        break;
    }
    // The engine follows the same system settings as the program's own requests.
    const QString proxy =
        Http::isProxyFailure(failure) ? Http::systemProxyName(info.url) : QString();
    // The proxy name is filled in only for proxy failures and is empty for all others.
    return FVWebAPIResponse::connectionFailureText(failure, info.url.host(), status, proxy);
}
