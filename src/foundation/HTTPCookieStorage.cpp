/*
 * Fronts the network module's shared cookies with one process-wide object. Reads and changes are
 * forwarded to the module, whose change handler is relayed as cookiesChanged(). Clearing empties
 * the shared store and then runs the registered hooks.
 */
#include "HTTPCookieStorage.h"

#include <platform/NetworkModule.h>

HTTPCookieStorage &HTTPCookieStorage::sharedHTTPCookieStorage()
{
    static HTTPCookieStorage storage;
    return storage;
}

HTTPCookieStorage::HTTPCookieStorage()
{
    // Replies change the module's cookies without passing here.
    whenNetworkModuleOpens([this](NetworkModule &module) {
        // Capturing this is sound because the only instance is a function-local static that lives
        // until the process exits.
        module.setSharedCookiesChangedHandler([this] { Q_EMIT cookiesChanged(); });
    });
}

void HTTPCookieStorage::addCookieStoreClearHook(const std::function<void()> &hook)
{
    // An empty function would throw when called during clearing. Hooks are never removed, so one
    // registered twice runs twice.
    if (hook)
        sharedHTTPCookieStorage().m_clearHooks.append(hook);
}

void HTTPCookieStorage::clearSharedHTTPCookies()
{
    HTTPCookieStorage &storage = sharedHTTPCookieStorage();
    const QList<Http::Cookie> snapshot = storage.cookies();
    for (const Http::Cookie &cookie : snapshot)
        storage.deleteCookie(cookie);
    // Iterating a copy lets a hook register another without disturbing the loop; the new one first
    // runs at the next clearing.
    const QList<std::function<void()>> hooks = storage.m_clearHooks;
    for (const std::function<void()> &hook : hooks)
        hook();
}

QList<Http::Cookie> HTTPCookieStorage::cookies() const
{
    // Tested first so that merely listing cookies does not ask for the module before it is loaded.
    if (!Http::isNetworkModuleLoaded())
        return {};
    NetworkModule *module = networkModule();
    return module ? module->sharedCookies() : QList<Http::Cookie>();
}

bool HTTPCookieStorage::insertCookie(const Http::Cookie &cookie)
{
    NetworkModule *module = networkModule();
    // Without a module the answer is false, the same as for a cookie that changed nothing.
    return module && module->insertSharedCookie(cookie);
}

bool HTTPCookieStorage::updateCookie(const Http::Cookie &cookie)
{
    NetworkModule *module = networkModule();
    return module && module->updateSharedCookie(cookie);
}

bool HTTPCookieStorage::deleteCookie(const Http::Cookie &cookie)
{
    NetworkModule *module = networkModule();
    return module && module->deleteSharedCookie(cookie);
}
