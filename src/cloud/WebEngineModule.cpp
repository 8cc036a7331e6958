// The web-engine module: the program's pages on QtWebEngine, behind the plain classes of
// WebEngine.h. It links no library of the program's.
#include "WebEngineModule_p.h"

#include <platform/HttpCookieConversion.h>

#include <QCoreApplication>
#include <QNetworkCookie>
#include <QNetworkProxyFactory>
#include <QPointer>
#include <QQuickWindow>
#include <QWebEngineCookieStore>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace {

// Set by the entry function before it does anything else. Until then it is null, and logFromModule
// drops its message instead of calling through it.
WebEngineModuleLog webEngineModuleLog = nullptr;

void logFromModule(const QString &message)
{
    if (webEngineModuleLog)
        webEngineModuleLog(message);
}

// The Other case leaves the switch and shares the final return, so a value that none of the cases
// names also comes out as Other.
WebEngine::NavigationType navigationTypeOf(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked: return WebEngine::NavigationType::LinkClicked;
    case QWebEnginePage::NavigationTypeTyped: return WebEngine::NavigationType::Typed;
    case QWebEnginePage::NavigationTypeFormSubmitted: return WebEngine::NavigationType::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward: return WebEngine::NavigationType::BackForward;
    case QWebEnginePage::NavigationTypeReload: return WebEngine::NavigationType::Reload;
    case QWebEnginePage::NavigationTypeRedirect: return WebEngine::NavigationType::Redirect;
    case QWebEnginePage::NavigationTypeOther: break;
    }
    return WebEngine::NavigationType::Other;
}

// Copies the engine's report into the plain struct that the program can read without web-engine
// headers. Both switches have no default, so a value they do not name keeps the struct's initial
// Started or None. `engineUnavailable` stays false here; only the handler for an ended page
// process sets it.
WebEngine::LoadingInfo loadingInfoOf(const QWebEngineLoadingInfo &info)
{
    WebEngine::LoadingInfo made;
    made.url = info.url();
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus: made.status = WebEngine::LoadStatus::Started; break;
    case QWebEngineLoadingInfo::LoadStoppedStatus: made.status = WebEngine::LoadStatus::Stopped; break;
    case QWebEngineLoadingInfo::LoadSucceededStatus: made.status = WebEngine::LoadStatus::Succeeded; break;
    case QWebEngineLoadingInfo::LoadFailedStatus: made.status = WebEngine::LoadStatus::Failed; break;
    }
    switch (info.errorDomain()) {
    case QWebEngineLoadingInfo::NoErrorDomain: made.errorDomain = WebEngine::ErrorDomain::None; break;
    case QWebEngineLoadingInfo::InternalErrorDomain: made.errorDomain = WebEngine::ErrorDomain::Internal; break;
    case QWebEngineLoadingInfo::ConnectionErrorDomain: made.errorDomain = WebEngine::ErrorDomain::Connection; break;
    case QWebEngineLoadingInfo::CertificateErrorDomain: made.errorDomain = WebEngine::ErrorDomain::Certificate; break;
    case QWebEngineLoadingInfo::HttpErrorDomain: made.errorDomain = WebEngine::ErrorDomain::Http; break;
    case QWebEngineLoadingInfo::FtpErrorDomain: made.errorDomain = WebEngine::ErrorDomain::Ftp; break;
    case QWebEngineLoadingInfo::DnsErrorDomain: made.errorDomain = WebEngine::ErrorDomain::Dns; break;
    case QWebEngineLoadingInfo::HttpStatusCodeDomain: made.errorDomain = WebEngine::ErrorDomain::HttpStatusCode; break;
    }
    // The code has a meaning only together with the domain: under HttpStatusCode it is the HTTP
    // status, such as 404, and under the other domains it is an error number of the engine.
    made.errorCode = info.errorCode();
    made.errorString = info.errorString();
    return made;
}

/// The handler of the program's own schemes: their addresses never load.
class RefusedSchemeHandler final : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    // Reached only by a request that the page's navigation decision let through, or that was not a
    // navigation. Failing the job gives the engine an answer, so the load ends as a failure
    // instead of waiting.
    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }
};

/// Catches the first address of a window a page asked for, hands it on and goes.
class WindowAddressCatcher final : public QWebEnginePage
{
public:
    // `parent` is the page that asked for the window. A window that never navigates is therefore
    // not left behind: it goes with that page.
    WindowAddressCatcher(QWebEngineProfile *profile, std::function<void(const QUrl &)> caught,
                         QObject *parent)
        : QWebEnginePage(profile, parent)
        , m_caught(std::move(caught))
    {
    }

protected:
    // Deletion is put off to the event loop because the engine is still inside a call on this
    // page. Until then a second navigation may arrive; the exchange has emptied `m_caught` by that
    // time, so only the first address is handed on. Returning false keeps the address from loading
    // here.
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        deleteLater();
        if (auto caught = std::exchange(m_caught, {}))
            caught(url);
        return false;
    }

private:
    std::function<void(const QUrl &)> m_caught;
};

class ModulePage;

/// The engine's page: its decisions and windows go to the page object that owns the handlers.
class ModuleEnginePage final : public QWebEnginePage
{
public:
    ModuleEnginePage(QWebEngineProfile *profile, ModulePage *owner, bool logConsoleMessages,
                     QObject *parent)
        : QWebEnginePage(profile, parent)
        , m_owner(owner)
        , m_logConsoleMessages(logConsoleMessages)
    {
    }
    ~ModuleEnginePage() override;

    // Called by ~ModulePage when the page object goes before the engine's page. From then on
    // navigations are refused and no handler is looked up through the dead owner.
    void forgetOwner() { m_owner = nullptr; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    // Dropping the message here keeps it from the base class, which would write it to Qt's
    // logging.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override
    {
        if (m_logConsoleMessages)
            QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
    }

private:
    // A plain pointer, kept right by both destructors: ~ModulePage clears it through forgetOwner,
    // and ~ModuleEnginePage cuts the owner's connections before the engine's part is taken down.
    ModulePage *m_owner;
    bool m_logConsoleMessages;
};

// The plain Page that the program holds, joined to a view and an engine page. Signals of the
// engine page become handler calls, and the program's calls go the other way after a check that
// the engine page still exists. The view owns both objects.
class ModulePage final : public WebEngine::Page
{
public:
    // The base gets no parent at first, because the place among the view's children decides who is
    // destroyed first. The real parent is set once the engine's page has been added.
    ModulePage(QWebEngineProfile *profile, QWidget *parent, bool logConsoleMessages)
        : WebEngine::Page(nullptr)
        , m_view(new QWebEngineView(parent))
    {
        m_page = new ModuleEnginePage(profile, this, logConsoleMessages, m_view);
        m_view->setPage(m_page);
        // After the engine's page: the view's children go in the order they came, so the
        // engine's page is gone before this object is.
        setParent(m_view);
        // Each handler is copied before it runs: it may replace the handlers.
        connect(m_page, &QWebEnginePage::loadingChanged, this,
                [this](const QWebEngineLoadingInfo &info) {
                    // An empty handler fails the test, so an event nobody asked for is skipped,
                    // and the engine's report is translated only when someone listens.
                    if (auto handler = m_handlers.loadingChanged)
                        handler(loadingInfoOf(info));
                });
        connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            if (auto handler = m_handlers.loadFinished)
                handler(ok);
        });
        // A page process that dies (a GPU or sandbox fault) leaves the view blank: its owner
        // hears of it as a load that failed.
        connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
                [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                    // A normal end of the process is no fault and is not reported. Other ends,
                    // such as a crash or a kill, go on to the failure report below.
                    if (status == QWebEnginePage::NormalTerminationStatus)
                        return;
                    WebEngine::LoadingInfo info;
                    info.url = m_page ? m_page->url() : QUrl();
                    info.status = WebEngine::LoadStatus::Failed;
                    info.errorDomain = WebEngine::ErrorDomain::Internal;
                    info.errorCode = exitCode;
                    info.errorString =
                        QStringLiteral("the page's process ended (status %1, exit code %2)")
                            .arg(int(status))
                            .arg(exitCode);
                    // Tells the owner that this is not an ordinary failed load, such as a host
                    // that was not found. The status is Failed in both cases, so this flag is what
                    // separates them.
                    info.engineUnavailable = true;
                    // Logged before the handler is looked up, so that the end of the process
                    // leaves a trace even when no handler is set.
                    logFromModule(QStringLiteral("Web page: ") + info.errorString);
                    if (auto handler = m_handlers.loadingChanged)
                        handler(info);
                });
        connect(m_page, &QWebEnginePage::titleChanged, this, [this](const QString &title) {
            if (auto handler = m_handlers.titleChanged)
                handler(title);
        });
    }

    // When the view is deleted, the engine's page has already gone and `m_page` is null. The call
    // matters when this object is deleted by itself: the engine's page lives on under the view and
    // would otherwise keep a dangling owner.
    ~ModulePage() override
    {
        if (m_page)
            m_page->forgetOwner();
    }

    const WebEngine::PageHandlers &handlers() const { return m_handlers; }

    QWidget *view() const override { return m_view.data(); }
    // Replaces the whole set. A member left empty in the new one switches that event off, and an
    // empty `acceptNavigation` lets every navigation load.
    void setHandlers(WebEngine::PageHandlers handlers) override { m_handlers = std::move(handlers); }
    QUrl url() const override { return m_page ? m_page->url() : QUrl(); }
    QString title() const override { return m_page ? m_page->title() : QString(); }

    void load(const QUrl &url, const WebEngine::RequestHeaders &headers) override
    {
        // With the engine's page gone the call does nothing, and no loadingChanged or loadFinished
        // follows from it.
        if (!m_page)
            return;
        QWebEngineHttpRequest request(url);
        // Setting a header again replaces its value, so a name listed twice is sent with the last
        // one. Several values for one name have to be joined into a single entry.
        for (const auto &[name, value] : headers)
            request.setHeader(name, value);
        m_page->load(request);
    }
    void stop() override
    {
        if (m_page)
            m_page->triggerAction(QWebEnginePage::Stop);
    }
    void reload() override
    {
        if (m_page)
            m_page->triggerAction(QWebEnginePage::Reload);
    }
    void clearHistory() override
    {
        if (m_page)
            m_page->history()->clear();
    }
    void runJavaScript(const QString &script, std::function<void(const QVariant &)> done) override
    {
        // `done` is not called in this case, so a caller must not count on an answer once the view
        // is being torn down.
        if (!m_page)
            return;
        if (done)
            m_page->runJavaScript(script, done);
        else
            m_page->runJavaScript(script);
    }
    // The new view has no parent and brings its own page, which the engine fills with the tools.
    // That page is not a ModuleEnginePage, so the handlers set here hear nothing of what happens
    // in it. Null when the engine's page is gone.
    QWidget *createDevToolsView() override
    {
        if (!m_page)
            return nullptr;
        auto *tools = new QWebEngineView;
        m_page->setDevToolsPage(tools->page());
        return tools;
    }

private:
    // Both are guarded because the view can be deleted from outside at any time by its parent
    // widget. Its children go one after another, so this object may still be called with either
    // pointer already null.
    QPointer<QWebEngineView> m_view;
    QPointer<ModuleEnginePage> m_page;
    WebEngine::PageHandlers m_handlers;
};

ModuleEnginePage::~ModuleEnginePage()
{
    // The engine may still report the load while it takes the page down; nobody hears it.
    if (m_owner)
        QObject::disconnect(this, nullptr, m_owner, nullptr);
    m_owner = nullptr;
}

bool ModuleEnginePage::acceptNavigationRequest(const QUrl &url, NavigationType type,
                                               bool isMainFrame)
{
    // Without an owner there is nobody to decide, so the navigation is refused. This differs from
    // an owner that has set no handler, for whom the navigation is accepted.
    if (!m_owner)
        return false;
    const auto decide = m_owner->handlers().acceptNavigation;
    return !decide || decide(url, navigationTypeOf(type), isMainFrame);
}

// The type is ignored: a tab, a dialog and a full window are treated alike. The engine gets a
// hidden page on the same profile and navigates it, which brings the address to the catcher.
QWebEnginePage *ModuleEnginePage::createWindow(WebWindowType)
{
    // The address arrives after this call has returned, and the owner may be gone by then, so the
    // lambda holds a guarded pointer and not `m_owner` itself.
    QPointer<ModulePage> owner(m_owner);
    return new WindowAddressCatcher(
        profile(),
        [owner](const QUrl &url) {
            if (!owner)
                return;
            if (const auto handler = owner->handlers().windowRequested)
                handler(url);
        },
        this);
}

// Holds the engine's profile and applies every restriction once, in the constructor, so that each
// page made by createPage starts with them. The engine's profile belongs to the application and
// can go before this object does.
class ModuleProfile final : public WebEngine::Profile
{
public:
    explicit ModuleProfile(const WebEngine::ProfileSetup &setup)
    {
        // Schemes are taken only before the engine starts, which the profile below does.
        for (const QByteArray &name : setup.refusedSchemes) {
            // schemeByName answers a scheme with an empty name for one not yet registered. The
            // test skips names that are known already, including one listed twice in the setup.
            if (!QWebEngineUrlScheme::schemeByName(name).name().isEmpty())
                continue;
            QWebEngineUrlScheme scheme(name);
            // With this syntax everything after the colon is a path, as in `name:a/b`: the engine
            // looks for no host or port in it.
            scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
            QWebEngineUrlScheme::registerScheme(scheme);
        }
        // The pages' requests follow the system's proxy settings, as the program's own do.
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        // Parented to the application: the engine must go before it does.
        m_profile = new QWebEngineProfile(QCoreApplication::instance());
        if (!setup.httpUserAgent.isEmpty())
            m_profile->setHttpUserAgent(setup.httpUserAgent);
        // Made without a storage name, the profile is off the record. These two calls state the
        // same for the cache and the cookies, so that neither is written to disk.
        m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        // These are the profile's settings, which its pages take as their defaults. ModulePage
        // changes none of them, so a change here reaches all pages.
        QWebEngineSettings *settings = m_profile->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        // A page must not hand addresses of other schemes to the desktop's programs.
        settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
        // With a handler a scheme's navigations reach the pages' decisions like any other.
        for (const QByteArray &name : setup.refusedSchemes) {
            // A scheme takes one handler, so a repeated name is passed over. Each handler is a
            // child of the profile and goes with it.
            if (!m_profile->urlSchemeHandler(name))
                m_profile->installUrlSchemeHandler(name, new RefusedSchemeHandler(m_profile));
        }
        QWebEngineCookieStore *store = m_profile->cookieStore();
        // True lets the cookie through. A frame from another site than the page around it counts
        // as third party, so its cookies are refused while the page's own work.
        store->setCookieFilter([](const QWebEngineCookieStore::FilterRequest &request) {
            return !request.thirdParty;
        });
        // This class is no QObject, so the profile serves as the connection's context. The lambdas
        // use `this`, which is why the object has to live as long as the profile, that is, until
        // the application ends.
        QObject::connect(store, &QWebEngineCookieStore::cookieAdded, m_profile,
                         [this](const QNetworkCookie &cookie) {
                             if (const CookieHandler handler = m_cookieAdded)
                                 handler(HttpCookieConversion::fromNetworkCookie(cookie));
                         });
        QObject::connect(store, &QWebEngineCookieStore::cookieRemoved, m_profile,
                         [this](const QNetworkCookie &cookie) {
                             if (const CookieHandler handler = m_cookieRemoved)
                                 handler(HttpCookieConversion::fromNetworkCookie(cookie));
                         });
    }

    void setHttpUserAgent(const QString &userAgent) override
    {
        if (m_profile)
            m_profile->setHttpUserAgent(userAgent);
    }
    // The engine reports a cookie set here through cookieAdded like one from a page, so the
    // `added` handler hears of the program's own cookies too.
    void setCookie(const Http::Cookie &cookie, const QUrl &origin) override
    {
        if (m_profile)
            m_profile->cookieStore()->setCookie(HttpCookieConversion::toNetworkCookie(cookie),
                                                origin);
    }
    void deleteAllCookies() override
    {
        if (m_profile)
            m_profile->cookieStore()->deleteAllCookies();
    }
    // Replaces both handlers; an empty one ends that kind of report. Cookies already in the store
    // are not reported again to a new handler.
    void setCookieHandlers(CookieHandler added, CookieHandler removed) override
    {
        m_cookieAdded = std::move(added);
        m_cookieRemoved = std::move(removed);
    }
    // The caller gets the page but the view owns it. With a null parent nothing else deletes the
    // view, so deleting `view()` is what ends both.
    WebEngine::Page *createPage(QWidget *parent, bool logConsoleMessages) override
    {
        if (!m_profile) {
            logFromModule(QStringLiteral("A web page was asked for after the engine ended"));
            return nullptr;
        }
        return new ModulePage(m_profile, parent, logConsoleMessages);
    }

private:
    // Turns null when the application deletes its children, after which the calls above do nothing
    // and createPage answers null.
    QPointer<QWebEngineProfile> m_profile;
    CookieHandler m_cookieAdded;
    CookieHandler m_cookieRemoved;
};

} // namespace

// The program finds this function by the text in `kWebEngineModuleEntry`. C linkage keeps the name
// unmangled and the visibility exports it. Name and signature must be changed together with
// WebEngineModule_p.h, since no compiler check ties them.
extern "C" __attribute__((visibility("default"))) WebEngine::Profile *
folvaraMakeWebEngineProfile(const WebEngine::ProfileSetup *setup, WebEngineModuleLog log)
{
    webEngineModuleLog = log;
    // The application must exist because the profile becomes its child. The log function is stored
    // by now, even when the call ends here.
    if (!setup || !QCoreApplication::instance())
        return nullptr;
    // The engine's views draw with Qt Quick's OpenGL renderer; linked at start, the engine
    // chooses it before the application exists, opened now it is chosen here, before any view.
    const QSGRendererInterface::GraphicsApi api = QQuickWindow::graphicsApi();
    // OpenGL and Vulkan are left as chosen. Anything else, such as an unset choice or the software
    // renderer, is replaced by OpenGL.
    if (api != QSGRendererInterface::OpenGL && api != QSGRendererInterface::Vulkan)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    return new ModuleProfile(*setup);
}
