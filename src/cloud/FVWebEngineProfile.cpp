/*
 * Makes the one web profile on first request and ties its cookies to the shared jar. While it is
 * made, matching cookies are copied from the jar into the profile; the handlers installed after
 * that carry page cookies back, filtered by domain. Both directions rest on the same two
 * configured addresses, which are read again on every check.
 */
#include "FVWebEngineProfile.h"

#include "CloudProofingRequestSigner.h"
#include "FVCloudProofingUtilities.h"
#include "WebEngine.h"

#include <foundation/HTTPCookieStorage.h>
#include <webapi/FVWebAPI.h>

namespace {

// Names come out in lower case and once each, so callers can use an exact contains(). An address
// without a host adds nothing.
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

QUrl webProfileCookieOrigin(const Http::Cookie &cookie)
{
    QString host = cookie.domain;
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

WebEngine::Profile *FVWebEngineProfile::sharedProfile()
{
    // The static also keeps a null result, so a failed opening is not tried again here.
    static WebEngine::Profile *profile = []() -> WebEngine::Profile * {
        WebEngine::ProfileSetup setup;
        setup.refusedSchemes = {QByteArray(FVCloudProofingUtilities::kHookScheme)};
        setup.httpUserAgent = CloudProofingRequestSigner::applicationVersionsText();
        WebEngine::Profile *made = WebEngine::openProfile(setup);
        if (!made)
            return nullptr;
        // The service cookies the client already holds (a kept login) reach the pages.
        for (const Http::Cookie &cookie : HTTPCookieStorage::sharedHTTPCookieStorage().cookies()) {
            const QUrl origin = webProfileCookieOrigin(cookie);
            if (origin.isValid())
                made->setCookie(cookie, origin);
        }
        // And what the pages receive from the service hosts reaches the client.
        made->setCookieHandlers(
            [](const Http::Cookie &cookie) {
                if (isServiceCookieDomain(cookie.domain))
                    HTTPCookieStorage::sharedHTTPCookieStorage().insertCookie(cookie);
            },
            [](const Http::Cookie &cookie) {
                if (isServiceCookieDomain(cookie.domain))
                    HTTPCookieStorage::sharedHTTPCookieStorage().deleteCookie(cookie);
            });
        // The hook holds a bare pointer, so the profile must live as long as the jar can be
        // cleared.
        HTTPCookieStorage::addCookieStoreClearHook([made] { made->deleteAllCookies(); });
        return made;
    }();
    return profile;
}
