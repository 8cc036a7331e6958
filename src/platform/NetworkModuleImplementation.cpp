// The network module: every use of Qt Network and libcurl in the program. Opened with the first
// client, connection, probe or cookie the program asks for (see Http.cpp); it links no library of
// the program's own. Every request it makes follows the system's proxy settings.
#include "HttpCookieConversion.h"
#include "NetworkModule.h"
#include "NetworkModuleConnection_p.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace {

/// The program's one cookie store: every client made with Cookies::Shared uses it.
class SharedCookieJar final : public QNetworkCookieJar
{
public:
    QList<QNetworkCookie> cookies() const { return allCookies(); }
    void setChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    bool insertCookie(const QNetworkCookie &cookie) override
    {
        // A cookie that comes back expired is a removal, reported by deleteCookie.
        return changed(QNetworkCookieJar::insertCookie(cookie));
    }
    bool updateCookie(const QNetworkCookie &cookie) override
    {
        return changed(QNetworkCookieJar::updateCookie(cookie));
    }
    bool deleteCookie(const QNetworkCookie &cookie) override
    {
        return changed(QNetworkCookieJar::deleteCookie(cookie));
    }

private:
    bool changed(bool changed)
    {
        if (changed && m_changed)
            m_changed();
        return changed;
    }

    std::function<void()> m_changed;
};

SharedCookieJar &sharedJar()
{
    static SharedCookieJar jar;
    return jar;
}

constexpr qint64 kReadBufferBytes = 256 * 1024;

bool systemReportsOffline()
{
    const QNetworkInformation *information = QNetworkInformation::instance();
    return information
           && information->reachability() == QNetworkInformation::Reachability::Disconnected;
}

Http::Failure failureOf(QNetworkReply::NetworkError error, int httpStatus, Http::Reply::Abort abort)
{
    if (abort == Http::Reply::Abort::Deadline)
        return Http::Failure::TimedOut;
    if (abort == Http::Reply::Abort::TooLarge)
        return Http::Failure::TooLarge;
    if (abort != Http::Reply::Abort::None)
        return Http::Failure::Other;
    // The proxy's own failures come first: a 407 is the proxy's status, not the server's.
    switch (error) {
    case QNetworkReply::ProxyNotFoundError:
        return Http::Failure::ProxyNotFound;
    case QNetworkReply::ProxyConnectionRefusedError:
        return Http::Failure::ProxyRefused;
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return Http::Failure::ProxyCredentials;
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError:
        return Http::Failure::ProxyFailed;
    default:
        break;
    }
    if (httpStatus >= 300)
        return Http::Failure::HttpStatus;
    Http::Failure failure = Http::Failure::Other;
    switch (error) {
    case QNetworkReply::NoError:
        return Http::Failure::None;
    case QNetworkReply::HostNotFoundError:
        failure = Http::Failure::HostNotFound;
        break;
    case QNetworkReply::ConnectionRefusedError:
        return Http::Failure::ConnectionRefused;
    case QNetworkReply::RemoteHostClosedError:
        return Http::Failure::ConnectionClosed;
    // A transfer timeout ends the reply as cancelled; the caller's own cancel is an abort.
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return Http::Failure::TimedOut;
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::InsecureRedirectError:
        return Http::Failure::SecureConnection;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return Http::Failure::Offline;
    default:
        break;
    }
    // A name that does not resolve on a machine without a network is the network's fault.
    return systemReportsOffline() ? Http::Failure::Offline : failure;
}

/// The failure of a request that went to a proxy and got no reply: Qt gives some of the
/// proxy's failures the error of a connection of its own (with a proxy, the proxy is all
/// that is connected to).
Http::Failure proxiedFailure(QNetworkReply::NetworkError error, const QString &errorString,
                             Http::Failure failure)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return Http::Failure::ProxyRefused;
    case QNetworkReply::HostNotFoundError:
        return Http::Failure::ProxyNotFound;
    case QNetworkReply::UnknownNetworkError:
        // A tunnel the proxy refused comes as the proxy socket's own error text.
        if (errorString == QLatin1String("Proxy connection refused")
            || errorString == QCoreApplication::translate("QHttpSocketEngine",
                                                          "Proxy connection refused"))
            return Http::Failure::ProxyRefused;
        return Http::Failure::ProxyFailed;
    default:
        return failure;
    }
}

/// Qt's error for an error status of the server: the transfer itself succeeded.
bool isStatusError(QNetworkReply::NetworkError error, int httpStatus)
{
    if (httpStatus < 400)
        return false;
    const int code = int(error);
    return (code >= QNetworkReply::ContentAccessDenied && code <= QNetworkReply::UnknownContentError)
           || (code >= QNetworkReply::InternalServerError && code <= QNetworkReply::UnknownServerError)
           || error == QNetworkReply::ProtocolInvalidOperationError;
}

QNetworkRequest::RedirectPolicy redirectPolicy(Http::Redirects redirects)
{
    return redirects == Http::Redirects::Manual ? QNetworkRequest::ManualRedirectPolicy
                                                : QNetworkRequest::NoLessSafeRedirectPolicy;
}

// What Qt's network thread may hold unread: without a bound it keeps reading a fast reply
// into memory however little of it is taken here. Qt hands the bound to that thread only
// while the thread's request exists, and drops it otherwise; a request with a body starts
// there one turn of the event loop after it is made, a redirect starts a new one, and a
// body that must be buffered first starts later still. So the bound is given again after
// each of those starts, before any reply can have arrived, and once more as the request
// goes out for what comes later than all of them.
void boundReadBuffer(QNetworkReply *reply, qint64 bytes)
{
    const auto give = [reply, bytes] { reply->setReadBufferSize(bytes); };
    // Posted after Qt's own start, so it arrives once the request is there.
    const auto giveAfterStart = [reply, give] {
        QMetaObject::invokeMethod(reply, give, Qt::QueuedConnection);
    };
    give();
    giveAfterStart();
    QObject::connect(reply, &QNetworkReply::redirected, reply, giveAfterStart);
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, reply, give);
    QObject::connect(reply, &QNetworkReply::requestSent, reply, give);
}

class ModuleExchange final : public Http::Exchange
{
public:
    ModuleExchange(QObject *client, QNetworkReply *reply, const Http::Request &request,
                   Http::Client::Completion completion)
        : Http::Exchange(client)
        , m_reply(reply)
        , m_maxBytes(request.maxReplyBytes)
        , m_completion(std::move(completion))
    {
        if (request.deadlineMilliseconds > 0) {
            // A server that trickles its reply never trips the silence limit; the deadline
            // counts from the end of the upload, so a large upload does not use it up.
            auto *deadline = new QTimer(this);
            deadline->setSingleShot(true);
            deadline->setInterval(request.deadlineMilliseconds);
            connect(deadline, &QTimer::timeout, this,
                    [this] { abortWith(Http::Reply::Abort::Deadline); });
            connect(reply, &QNetworkReply::uploadProgress, deadline,
                    [deadline](qint64, qint64) { deadline->start(); });
            deadline->start();
        }
        if (m_maxBytes >= 0) {
            connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
                bool known = false;
                const qint64 length =
                    m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
                if (known && length > m_maxBytes) {
                    // Not from inside Qt's report of the head: an abort there makes Qt end
                    // the reply twice. Nothing of the body is kept meanwhile.
                    m_tooLarge = true;
                    QMetaObject::invokeMethod(
                        this, [this] { abortWith(Http::Reply::Abort::TooLarge); },
                        Qt::QueuedConnection);
                } else if (known && length > 0) {
                    m_received.reserve(qsizetype(length));
                }
            });
        }
        connect(reply, &QNetworkReply::encrypted, this, [this] { m_encrypted = true; });
        // Read as it comes, so that the bound counts what has arrived.
        connect(reply, &QNetworkReply::readyRead, this, [this] { readAvailable(); });
        connect(reply, &QNetworkReply::finished, this, [this] { finish(); });
    }

    ~ModuleExchange() override
    {
        // Gone with its client, or deleted by its owner: no completion any more.
        if (m_reply) {
            m_reply->disconnect(this);
            if (!m_reply->isFinished())
                m_reply->abort();
            delete m_reply;
        }
    }

    void abort() override { abortWith(Http::Reply::Abort::Caller); }

private:
    void abortWith(Http::Reply::Abort reason)
    {
        if (!m_reply || m_abort != Http::Reply::Abort::None || m_reply->isFinished())
            return;
        m_abort = reason;
        m_reply->abort();
    }

    void readAvailable()
    {
        if (!m_boundRenewed) {
            // Qt's network thread drops a bound given before its request existed; by the
            // first data it exists, so from here on it holds whatever the start's timing was.
            m_boundRenewed = true;
            m_reply->setReadBufferSize(m_reply->readBufferSize());
        }
        if (m_tooLarge) {
            // Left unread: with its buffer full Qt's thread stops reading, so a fast server
            // cannot stream on until the queued abort comes round (an abort from here could
            // make Qt end a reply twice when its last bytes came with this signal).
            return;
        }
        if (m_maxBytes < 0) {
            m_received += m_reply->readAll();
            return;
        }
        // Read straight into the body, as much as has come and the bound leaves: neither a
        // buffer sized to the bound for each read nor the copies of a growing body.
        const qint64 room = m_maxBytes + 1 - m_received.size();
        const qint64 chunk = std::min(room, m_reply->bytesAvailable());
        if (chunk > 0) {
            const qsizetype start = m_received.size();
            if (start + chunk > m_received.capacity() && start + chunk > kReadBufferBytes)
                // Once a body is large, room up to the bound is taken in one step: its pages
                // are only backed as the body fills them.
                m_received.reserve(qsizetype(m_maxBytes + 1));
            m_received.resize(start + qsizetype(chunk));
            const qint64 read = m_reply->read(m_received.data() + start, chunk);
            m_received.resize(start + qsizetype(std::max<qint64>(read, 0)));
        }
        if (m_received.size() > m_maxBytes)
            abortWith(Http::Reply::Abort::TooLarge);
    }

    void finish()
    {
        if (!m_completion || !m_reply)
            return;
        if (m_abort == Http::Reply::Abort::None)
            readAvailable();
        // A reply that ended before its refusal took effect is still refused.
        if (m_tooLarge && m_abort == Http::Reply::Abort::None)
            m_abort = Http::Reply::Abort::TooLarge;
        Http::Reply reply;
        reply.httpStatus = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QNetworkReply::NetworkError error =
            m_abort == Http::Reply::Abort::None && isStatusError(m_reply->error(), reply.httpStatus)
                ? QNetworkReply::NoError
                : m_reply->error();
        reply.networkError = int(error);
        reply.errorString = reply.networkError != 0 ? m_reply->errorString() : QString();
        reply.body = std::exchange(m_received, {});
        reply.abort = m_abort;
        reply.failure = failureOf(error, reply.httpStatus, m_abort);
        // A failure before any reply came may be the proxy's (asked only then: the system's
        // settings are read anew for each question).
        const bool beforeAnyReply = reply.networkError != 0 && reply.httpStatus == 0
                                    && m_abort == Http::Reply::Abort::None && !m_encrypted;
        if (beforeAnyReply || Http::isProxyFailure(reply.failure)) {
            if (const std::optional<QNetworkProxy> proxy = systemProxyFor(m_reply->url())) {
                if (beforeAnyReply)
                    reply.failure = proxiedFailure(error, m_reply->errorString(), reply.failure);
                if (Http::isProxyFailure(reply.failure))
                    reply.proxy = proxyName(*proxy);
            }
        }
        m_reply->disconnect(this);
        m_reply->deleteLater();
        m_reply = nullptr;
        const Http::Client::Completion completion = std::exchange(m_completion, {});
        // The completion may delete the client, and this exchange with it.
        const QPointer<ModuleExchange> self(this);
        completion(reply);
        if (self)
            deleteLater();
    }

    QPointer<QNetworkReply> m_reply;
    qint64 m_maxBytes = -1;
    QByteArray m_received;
    bool m_boundRenewed = false;
    Http::Reply::Abort m_abort = Http::Reply::Abort::None;
    bool m_tooLarge = false; // announced longer than the bound; aborted from the event loop
    bool m_encrypted = false; // a secure connection to the server was made
    Http::Client::Completion m_completion;
};

class ModuleClient final : public Http::Client
{
public:
    explicit ModuleClient(Http::Cookies cookies)
        : m_manager(new QNetworkAccessManager(this))
    {
        if (cookies == Http::Cookies::Shared) {
            m_manager->setCookieJar(&sharedJar());
            // The manager parents the jar it is given; the shared jar outlives every manager.
            sharedJar().setParent(nullptr);
        }
    }

    ~ModuleClient() override
    {
        // The exchanges go before the manager takes their replies with it. (They have no
        // meta-object of their own, so they are told apart by their type.)
        QList<ModuleExchange *> exchanges;
        for (QObject *child : children()) {
            if (auto *exchange = dynamic_cast<ModuleExchange *>(child))
                exchanges.append(exchange);
        }
        qDeleteAll(exchanges);
    }

    Http::Exchange *send(const Http::Request &request, Completion completion) override
    {
        QNetworkRequest networkRequest(request.url);
        for (const auto &[name, value] : request.headers)
            networkRequest.setRawHeader(name, value);
        if (request.transferTimeoutMilliseconds > 0)
            networkRequest.setTransferTimeout(request.transferTimeoutMilliseconds);
        if (request.redirects != Http::Redirects::Default)
            networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                        redirectPolicy(request.redirects));
        QNetworkReply *reply = nullptr;
        if (request.method == "GET" && !request.bodyDevice && request.body.isEmpty())
            reply = m_manager->get(networkRequest);
        else if (request.method == "POST" && request.bodyDevice)
            reply = m_manager->post(networkRequest, request.bodyDevice);
        else if (request.method == "POST")
            reply = m_manager->post(networkRequest, request.body);
        else if (request.bodyDevice)
            reply =
                m_manager->sendCustomRequest(networkRequest, request.method, request.bodyDevice);
        else
            reply = m_manager->sendCustomRequest(networkRequest, request.method, request.body);
        boundReadBuffer(reply,
                        request.maxReplyBytes >= 0
                            ? std::min<qint64>(request.maxReplyBytes + 1, kReadBufferBytes)
                            : kReadBufferBytes);
        return new ModuleExchange(this, reply, request, std::move(completion));
    }

private:
    QNetworkAccessManager *m_manager = nullptr; // child
};

class ConnectionAttempt final : public QObject
{
public:
    ConnectionAttempt(const QString &host, quint16 port, std::function<void(bool)> done)
        : m_socket(new QTcpSocket(this))
        , m_done(std::move(done))
    {
        connect(m_socket, &QTcpSocket::connected, this, [this] { finish(true); });
        connect(m_socket, &QTcpSocket::errorOccurred, this, [this] { finish(false); });
        m_socket->connectToHost(host, port);
    }

    ~ConnectionAttempt() override
    {
        if (m_socket)
            m_socket->disconnect(this);
    }

private:
    void finish(bool connected)
    {
        if (!m_done)
            return;
        // The socket is still sending the signal that brought us here, and `done` may delete
        // this attempt: the socket goes later, on its own.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->setParent(nullptr);
        m_socket->deleteLater();
        m_socket = nullptr;
        const std::function<void(bool)> done = std::exchange(m_done, {});
        done(connected);
    }

    QTcpSocket *m_socket = nullptr; // child until the attempt ends
    std::function<void(bool)> m_done;
};

class ModuleImplementation final : public NetworkModule
{
public:
    std::unique_ptr<Http::Client> newClient(Http::Cookies cookies) override
    {
        return std::make_unique<ModuleClient>(cookies);
    }

    std::unique_ptr<Http::Connection> newConnection() override { return newModuleConnection(); }

    std::unique_ptr<QObject> connectionAttempt(const QString &host, quint16 port,
                                               std::function<void(bool)> done) override
    {
        return std::make_unique<ConnectionAttempt>(host, port, std::move(done));
    }

    bool watchNetworkChanges(QObject *context, std::function<void()> changed) override
    {
        if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
            return false;
        QObject::connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged,
                         context, [changed = std::move(changed)] { changed(); });
        return true;
    }

    QString proxyNameFor(const QUrl &url) override
    {
        const std::optional<QNetworkProxy> proxy = systemProxyFor(url);
        return proxy ? proxyName(*proxy) : QString();
    }

    QByteArray cookieRawForm(const Http::Cookie &cookie, bool full) override
    {
        return HttpCookieConversion::toNetworkCookie(cookie).toRawForm(
            full ? QNetworkCookie::Full : QNetworkCookie::NameAndValueOnly);
    }

    QList<Http::Cookie> parseCookies(const QByteArray &text) override
    {
        return HttpCookieConversion::fromNetworkCookies(QNetworkCookie::parseCookies(text));
    }

    QList<Http::Cookie> sharedCookies() override
    {
        return HttpCookieConversion::fromNetworkCookies(sharedJar().cookies());
    }
    bool insertSharedCookie(const Http::Cookie &cookie) override
    {
        return sharedJar().insertCookie(HttpCookieConversion::toNetworkCookie(cookie));
    }
    bool updateSharedCookie(const Http::Cookie &cookie) override
    {
        return sharedJar().updateCookie(HttpCookieConversion::toNetworkCookie(cookie));
    }
    bool deleteSharedCookie(const Http::Cookie &cookie) override
    {
        return sharedJar().deleteCookie(HttpCookieConversion::toNetworkCookie(cookie));
    }
    void setSharedCookiesChangedHandler(std::function<void()> handler) override
    {
        sharedJar().setChangedHandler(std::move(handler));
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) NetworkModule *folvaraNetworkModule()
{
    useSystemProxies();
    static ModuleImplementation module;
    return &module;
}
