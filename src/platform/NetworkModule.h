#pragma once
// What the program and its network module agree on. The module holds every use of the network
// libraries (HTTP clients, the shared cookie store, connection probes, the system's network
// reachability); the program reaches it through this interface only, from Http.h and the
// shared cookie store.
#include "Http.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

inline constexpr char kNetworkModuleName[] = "folvara_network";
inline constexpr char kNetworkModuleEntry[] = "folvaraNetworkModule";

class NetworkModule
{
public:
    virtual std::unique_ptr<Http::Client> newClient(Http::Cookies cookies) = 0;
    virtual std::unique_ptr<Http::Connection> newConnection() = 0;
    virtual std::unique_ptr<QObject> connectionAttempt(const QString &host, quint16 port,
                                                       std::function<void(bool)> done) = 0;
    virtual bool watchNetworkChanges(QObject *context, std::function<void()> changed) = 0;
    /// "host:port" of the system's proxy for `url`; empty for none.
    virtual QString proxyNameFor(const QUrl &url) = 0;

    virtual QByteArray cookieRawForm(const Http::Cookie &cookie, bool full) = 0;
    virtual QList<Http::Cookie> parseCookies(const QByteArray &text) = 0;

    // The shared cookie store, main thread only. Each change (by a reply or a call below)
    // calls the handler.
    virtual QList<Http::Cookie> sharedCookies() = 0;
    virtual bool insertSharedCookie(const Http::Cookie &cookie) = 0;
    virtual bool updateSharedCookie(const Http::Cookie &cookie) = 0;
    virtual bool deleteSharedCookie(const Http::Cookie &cookie) = 0;
    virtual void setSharedCookiesChangedHandler(std::function<void()> handler) = 0;

protected:
    ~NetworkModule() = default;
};

/// The module's entry: its one instance (kept until the process ends).
using NetworkModuleEntry = NetworkModule *(*)();

/// The opened module, or null (with the reason logged once) when it cannot be opened.
NetworkModule *networkModule();

/// Runs `opened` with the module once it is open: at once when it is, else on the thread that
/// opens it, as it opens.
void whenNetworkModuleOpens(std::function<void(NetworkModule &module)> opened);
