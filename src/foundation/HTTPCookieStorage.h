#pragma once
#include <QList>
#include <QNetworkCookie>
#include <QNetworkCookieJar>

#include <functional>

class QNetworkAccessManager;

/// The process's shared cookie store: one cookie jar that every network access manager of the
/// program uses, plus the cookie stores of other layers (the web pages) that register a way to
/// empty themselves. Main thread only.
class HTTPCookieStorage : public QNetworkCookieJar
{
    Q_OBJECT

public:
    static HTTPCookieStorage &sharedHTTPCookieStorage();

    /// Makes the manager use the shared jar; the jar stays owned by the store.
    static void attachToNetworkAccessManager(QNetworkAccessManager *manager);
    /// A cookie store of another layer; the hook empties it.
    static void addCookieStoreClearHook(const std::function<void()> &hook);

    /// Removes every cookie of the shared jar, whatever its domain (walking a snapshot of the
    /// list), then runs every registered hook. Called when the user logs out.
    static void clearSharedHTTPCookies();

    QList<QNetworkCookie> cookies() const { return allCookies(); }

    bool insertCookie(const QNetworkCookie &cookie) override;
    bool updateCookie(const QNetworkCookie &cookie) override;
    bool deleteCookie(const QNetworkCookie &cookie) override;

Q_SIGNALS:
    /// A cookie was stored, replaced or removed (by a reply, a web page or a call above).
    void cookiesChanged();

private:
    HTTPCookieStorage() = default;
    QList<std::function<void()>> m_clearHooks;
};
