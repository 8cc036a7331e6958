// The program's side of the network module: it opens the module with the first use.
#include "Http.h"

#include "Log.h"
#include "NetworkModule.h"
#include "SharedModule.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QTimer>

#include <arpa/inet.h>

#include <cstring>

namespace {

struct NetworkModuleState
{
    QMutex mutex;
    bool tried = false;
    NetworkModule *module = nullptr; // kept until the process ends
    QString error;
    QList<std::function<void(NetworkModule &)>> openedHooks;
};

// Built by the first call from whichever thread comes first, which the language makes safe for a
// local static, so there is no dependence on the order in which globals of other files are
// constructed.
NetworkModuleState &networkModuleState()
{
    static NetworkModuleState state;
    return state;
}

// Takes the mutex itself, so it must be called without it held: QMutex is not recursive. The text
// is empty until an opening has failed.
QString networkModuleError()
{
    NetworkModuleState &state = networkModuleState();
    QMutexLocker lock(&state.mutex);
    return state.error;
}

/// Stands in for the module's exchanges when it cannot be opened: each fails from the event
/// loop with the reason.
class UnavailableExchange final : public Http::Exchange
{
public:
    UnavailableExchange(QObject *parent, Http::Client::Completion completion)
        : Http::Exchange(parent)
        , m_completion(std::move(completion))
    {
        // The zero timer lets send() return the exchange before its completion runs. With `this`
        // as its context, the call is dropped when the exchange is deleted first.
        QTimer::singleShot(0, this, [this] { finish(Http::Reply::Abort::None); });
    }

    // Runs the completion at once, inside this call. The timer may still fire later, but then
    // finds no completion and does nothing.
    void abort() override { finish(Http::Reply::Abort::Caller); }

private:
    void finish(Http::Reply::Abort abort)
    {
        if (!m_completion)
            return;
        Http::Reply reply;
        // Qt Network's "unknown protocol" error: nothing could carry the request.
        reply.networkError = 301;
        reply.errorString = networkModuleError();
        reply.abort = abort;
        reply.failure = Http::Failure::Unavailable;
        // Emptied before the call, so a completion that calls abort() on this exchange meets the
        // check above instead of running a second time.
        const Http::Client::Completion completion = std::exchange(m_completion, {});
        // The completion may delete the client, and this exchange with it.
        const QPointer<UnavailableExchange> self(this);
        completion(reply);
        if (self)
            deleteLater();
    }

    Http::Client::Completion m_completion;
};

class UnavailableClient final : public Http::Client
{
public:
    Http::Exchange *send(const Http::Request &, Completion completion) override
    {
        // The client is the exchange's parent, so deleting the client deletes the exchange and its
        // pending timer, and the completion never runs.
        return new UnavailableExchange(this, std::move(completion));
    }
};

// Fails at once on the calling thread, without a timer, since a Connection's callers need not run
// an event loop. The `stopped` function is never asked.
class UnavailableConnection final : public Http::Connection
{
public:
    Http::Reply send(const Http::StreamedRequest &, const Stopped &) override
    {
        Http::Reply reply;
        reply.networkError = 301;
        reply.errorString = networkModuleError();
        reply.failure = Http::Failure::Unavailable;
        return reply;
    }
};

} // namespace

// Opens the module at most once per process. The mutex stays held meanwhile, so other threads wait
// for the outcome instead of opening it again. After a failure `tried` stays set, and later calls
// return null without another attempt or log line.
NetworkModule *networkModule()
{
    NetworkModuleState &state = networkModuleState();
    QMutexLocker lock(&state.mutex);
    if (!state.tried) {
        state.tried = true;
        QString problem;
        const auto entry = reinterpret_cast<NetworkModuleEntry>(SharedModule::moduleEntry(
            QString::fromLatin1(kNetworkModuleName), kNetworkModuleEntry, &problem));
        if (entry) {
            state.module = entry();
            if (!state.module)
                problem = QStringLiteral("the module gave no interface");
        }
        if (!state.module) {
            state.error = QStringLiteral("The network cannot be used: %1").arg(problem);
            // networkModuleError() locks the same mutex, so it has to be released first or this
            // thread would wait for itself.
            lock.unlock();
            FV_LOG(networkModuleError());
            return nullptr;
        }
        // Hooks run here with the mutex held, before any caller gets the module. A hook must
        // therefore work through the reference it is given and call nothing that locks this state.
        // The exchange empties the list, so each one runs once.
        for (const std::function<void(NetworkModule &)> &opened :
             std::exchange(state.openedHooks, {}))
            opened(*state.module);
    }
    return state.module;
}

// Registering does not open the module. With the module open, the hook runs now on the calling
// thread; before the first attempt it is queued and runs on the thread that opens the module;
// after a failed attempt it is dropped, as no other will follow.
void whenNetworkModuleOpens(std::function<void(NetworkModule &module)> opened)
{
    NetworkModuleState &state = networkModuleState();
    QMutexLocker lock(&state.mutex);
    if (!state.module) {
        if (!state.tried)
            state.openedHooks.append(std::move(opened));
        return;
    }
    NetworkModule *module = state.module;
    // The pointer stays valid without the lock because the module is kept until the process ends.
    lock.unlock();
    opened(*module);
}

namespace Http {

std::unique_ptr<Client> newClient(Cookies cookies)
{
    if (NetworkModule *module = networkModule())
        return module->newClient(cookies);
    return std::make_unique<UnavailableClient>();
}

std::unique_ptr<Connection> newConnection()
{
    if (NetworkModule *module = networkModule())
        return module->newConnection();
    return std::make_unique<UnavailableConnection>();
}

std::unique_ptr<QObject> connectionAttempt(const QString &host, quint16 port,
                                           std::function<void(bool connected)> done)
{
    if (NetworkModule *module = networkModule())
        return module->connectionAttempt(host, port, std::move(done));
    auto attempt = std::make_unique<QObject>();
    // The returned object is the timer's context, so deleting the handle before the event loop
    // gets there keeps `done` from being called, as with a real attempt.
    QTimer::singleShot(0, attempt.get(), [done = std::move(done)] { done(false); });
    return attempt;
}

QString systemProxyName(const QUrl &url)
{
    NetworkModule *module = networkModule();
    return module ? module->proxyNameFor(url) : QString();
}

// Also false when the module cannot be opened; `changed` is then never called.
bool watchNetworkChanges(QObject *context, std::function<void()> changed)
{
    NetworkModule *module = networkModule();
    return module && module->watchNetworkChanges(context, std::move(changed));
}

bool isLoopbackAddress(const QString &host)
{
    const QByteArray text = host.toLatin1();
    if (text.isEmpty() || text.size() > 64 || host.size() != text.size())
        return false;
    in_addr v4{};
    if (::inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    // A name such as "localhost" parses as neither kind of address and ends here; nothing is
    // resolved.
    if (::inet_pton(AF_INET6, text.constData(), &v6) != 1)
        return false;
    static const in6_addr loopback = IN6ADDR_LOOPBACK_INIT;
    if (std::memcmp(&v6, &loopback, sizeof v6) == 0)
        return true;
    static const unsigned char mappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return std::memcmp(v6.s6_addr, mappedPrefix, sizeof mappedPrefix) == 0 && v6.s6_addr[12] == 127;
}

// Only looks at the state, so asking never causes the module to be opened.
bool isNetworkModuleLoaded()
{
    NetworkModuleState &state = networkModuleState();
    QMutexLocker lock(&state.mutex);
    return state.module != nullptr;
}

QByteArray cookieRawForm(const Cookie &cookie, bool full)
{
    NetworkModule *module = networkModule();
    return module ? module->cookieRawForm(cookie, full) : QByteArray();
}

// An empty list can mean text without cookies or a module that could not be opened.
QList<Cookie> parseCookies(const QByteArray &text)
{
    NetworkModule *module = networkModule();
    return module ? module->parseCookies(text) : QList<Cookie>();
}

} // namespace Http
