#include "FVWebEngineProfile.h"

#include "CloudProofingRequestSigner.h"
#include "FVCloudProofingUtilities.h"

#include <foundation/HTTPCookieStorage.h>
#include <webapi/FVWebAPI.h>

#include <QCoreApplication>
#include <QNetworkCookie>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace {

/// The hook scheme's handler: its addresses are calls the pages' navigation decisions take;
/// none of them is ever loaded.
class HookSchemeRefusal final : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }
};

QStringList webProfileServiceHostNames()
{
    QStringList hosts;
    for (const QString &address : {FVWebAPI::proofingUrlHost(), FVWebAPI::baseURLHost()}) {
        const QString host = QUrl(address).host().toLower();
        if (!host.isEmpty() && !hosts.contains(host))
            hosts.append(host);
    }
    return hosts;
}

QUrl webProfileCookieOrigin(const QNetworkCookie &cookie)
{
    QString host = cookie.domain();
    if (host.startsWith(QLatin1Char('.')))
        host.remove(0, 1);
    for (const QString &address : {FVWebAPI::proofingUrlHost(), FVWebAPI::baseURLHost()}) {
        const QUrl url(address);
        if (url.host().compare(host, Qt::CaseInsensitive) == 0)
            return url;
    }
    return {};
}

} // namespace

bool FVWebEngineProfile::isServiceCookieDomain(const QString &cookieDomain)
{
    QString domain = cookieDomain.toLower();
    if (domain.startsWith(QLatin1Char('.')))
        domain.remove(0, 1);
    return !domain.isEmpty() && webProfileServiceHostNames().contains(domain);
}

void FVWebEngineProfile::registerUrlSchemes()
{
    // Every page user may ask for it; the engine takes each scheme once.
    if (!QWebEngineUrlScheme::schemeByName(FVCloudProofingUtilities::kHookScheme).name().isEmpty())
        return;
    QWebEngineUrlScheme scheme(FVCloudProofingUtilities::kHookScheme);
    // Known to the engine, with no handler: its addresses never load, they only reach the
    // pages' navigation decisions.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QWebEngineProfile *FVWebEngineProfile::sharedProfile()
{
    static QWebEngineProfile *profile = [] {
        // Parented to the application: the engine must go before it does.
        auto *made = new QWebEngineProfile(QCoreApplication::instance());
        made->setHttpUserAgent(CloudProofingRequestSigner::applicationVersionsText());
        made->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        made->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        QWebEngineSettings *settings = made->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        // A page must not hand addresses of other schemes to the desktop's programs.
        settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);

        // With a handler the scheme's navigations reach the pages' decisions like any other.
        made->installUrlSchemeHandler(FVCloudProofingUtilities::kHookScheme,
                                      new HookSchemeRefusal(made));

        QWebEngineCookieStore *store = made->cookieStore();
        store->setCookieFilter([](const QWebEngineCookieStore::FilterRequest &request) {
            return !request.thirdParty;
        });
        // The service cookies the client already holds (a kept login) reach the pages.
        for (const QNetworkCookie &cookie : HTTPCookieStorage::sharedHTTPCookieStorage().cookies()) {
            const QUrl origin = webProfileCookieOrigin(cookie);
            if (origin.isValid())
                store->setCookie(cookie, origin);
        }
        // And what the pages receive from the service hosts reaches the client.
        QObject::connect(store, &QWebEngineCookieStore::cookieAdded, made,
                         [](const QNetworkCookie &cookie) {
                             if (isServiceCookieDomain(cookie.domain()))
                                 HTTPCookieStorage::sharedHTTPCookieStorage().insertCookie(cookie);
                         });
        QObject::connect(store, &QWebEngineCookieStore::cookieRemoved, made,
                         [](const QNetworkCookie &cookie) {
                             if (isServiceCookieDomain(cookie.domain()))
                                 HTTPCookieStorage::sharedHTTPCookieStorage().deleteCookie(cookie);
                         });
        HTTPCookieStorage::addCookieStoreClearHook([store] { store->deleteAllCookies(); });
        return made;
    }();
    return profile;
}
