#pragma once
#include <platform/Http.h>

#include <QList>
#include <QObject>

#include <functional>

/// The process's shared cookie store: the cookies every client made with Http::Cookies::Shared
/// sends and keeps, plus the cookie stores of other layers (the web pages) that register a way
/// to empty themselves. The cookies themselves live in the network module, opened by the first
/// cookie stored or client made. Main thread only.
class HTTPCookieStorage : public QObject
{
    Q_OBJECT

public:
    static HTTPCookieStorage &sharedHTTPCookieStorage();

    /// A cookie store of another layer; the hook empties it.
    static void addCookieStoreClearHook(const std::function<void()> &hook);

    /// Removes every cookie of the shared store, whatever its domain (walking a snapshot of the
    /// list), then runs every registered hook. Called when the user logs out.
    static void clearSharedHTTPCookies();

    /// Empty while the network module is not open (nothing can have stored a cookie then).
    QList<Http::Cookie> cookies() const;

    /// As a reply setting it would: false when nothing changed (an expired cookie is a
    /// removal).
    bool insertCookie(const Http::Cookie &cookie);
    bool updateCookie(const Http::Cookie &cookie);
    bool deleteCookie(const Http::Cookie &cookie);

Q_SIGNALS:
    /// A cookie was stored, replaced or removed (by a reply, a web page or a call above).
    void cookiesChanged();

private:
    HTTPCookieStorage();
    QList<std::function<void()>> m_clearHooks;
};
