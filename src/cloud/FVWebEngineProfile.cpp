#include "FVWebEngineProfile.h"

#include <foundation/HTTPCookieStorage.h>

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>

namespace FVWebEngineProfile {

QWebEngineProfile *sharedProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (profile)
        return profile;
    // Parented to the application so it goes before the web engine shuts down.
    profile = new QWebEngineProfile(QCoreApplication::instance());
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    QWebEngineSettings *settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    settings->setAttribute(QWebEngineSettings::PrintElementBackgrounds, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    QWebEngineCookieStore *cookies = profile->cookieStore();
    cookies->setCookieFilter(
        [](const QWebEngineCookieStore::FilterRequest &request) { return !request.thirdParty; });
    QPointer<QWebEngineProfile> guarded = profile;
    HTTPCookieStorage::addCookieStoreClearHook([guarded] {
        if (guarded)
            guarded->cookieStore()->deleteAllCookies();
    });
    return profile;
}

void registerAppScheme(const QByteArray &scheme)
{
    if (!QWebEngineUrlScheme::schemeByName(scheme).name().isEmpty())
        return;
    QWebEngineUrlScheme appScheme(scheme);
    appScheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // No local flag: web pages must be able to navigate to it (the program refuses the
    // navigation and reads the address instead).
    appScheme.setFlags(QWebEngineUrlScheme::NoAccessAllowed);
    QWebEngineUrlScheme::registerScheme(appScheme);
}

} // namespace FVWebEngineProfile
