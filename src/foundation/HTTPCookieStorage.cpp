#include "HTTPCookieStorage.h"

#include <QNetworkAccessManager>

HTTPCookieStorage &HTTPCookieStorage::sharedHTTPCookieStorage()
{
    static HTTPCookieStorage storage;
    return storage;
}

void HTTPCookieStorage::attachToNetworkAccessManager(QNetworkAccessManager *manager)
{
    if (!manager)
        return;
    HTTPCookieStorage &storage = sharedHTTPCookieStorage();
    manager->setCookieJar(&storage);
    // The manager parents the jar it is given; the shared jar outlives every manager.
    storage.setParent(nullptr);
}

void HTTPCookieStorage::addCookieStoreClearHook(const std::function<void()> &hook)
{
    if (hook)
        sharedHTTPCookieStorage().m_clearHooks.append(hook);
}

void HTTPCookieStorage::clearSharedHTTPCookies()
{
    HTTPCookieStorage &storage = sharedHTTPCookieStorage();
    const QList<QNetworkCookie> snapshot = storage.allCookies();
    for (const QNetworkCookie &cookie : snapshot)
        storage.deleteCookie(cookie);
    const QList<std::function<void()>> hooks = storage.m_clearHooks;
    for (const std::function<void()> &hook : hooks)
        hook();
}

bool HTTPCookieStorage::insertCookie(const QNetworkCookie &cookie)
{
    // A cookie that comes back expired is a removal, reported by deleteCookie.
    const bool changed = QNetworkCookieJar::insertCookie(cookie);
    if (changed)
        Q_EMIT cookiesChanged();
    return changed;
}

bool HTTPCookieStorage::updateCookie(const QNetworkCookie &cookie)
{
    const bool changed = QNetworkCookieJar::updateCookie(cookie);
    if (changed)
        Q_EMIT cookiesChanged();
    return changed;
}

bool HTTPCookieStorage::deleteCookie(const QNetworkCookie &cookie)
{
    const bool changed = QNetworkCookieJar::deleteCookie(cookie);
    if (changed)
        Q_EMIT cookiesChanged();
    return changed;
}
