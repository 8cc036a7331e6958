#pragma once
// HTTP for the program's clients (the web services, the update feed, the upload storage) and
// the probes of the service hosts. The network libraries live in a module opened with the first
// client or probe, so that start-up loads none of them; this header is what the program sees of
// them: plain values and small handles, no network type.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

class QIODevice;

namespace Http {

using Headers = QList<std::pair<QByteArray, QByteArray>>;

enum class Redirects {
    Default,    // the library's own policy (followed unless it would lower the security)
    NoLessSafe, // followed unless one goes from https to http
    Manual,     // not followed: the redirect is the reply
};

struct Request
{
    QByteArray method = "GET"; // "GET" or "POST"
    QUrl url;
    Headers headers;
    /// The body when `bodyDevice` is null.
    QByteArray body;
    /// A body read as it goes out; opened, on the client's thread, and kept until the reply
    /// has finished.
    QIODevice *bodyDevice = nullptr;
    /// A transfer silent this long fails; 0 for none.
    int transferTimeoutMilliseconds = 0;
    Redirects redirects = Redirects::Default;
    /// A reply body longer than this (counted on the bytes read, after any transfer
    /// compression) is aborted; -1 for no bound. Either way the library holds at most a
    /// small buffer of unread bytes (it stops reading the connection while it is full).
    qint64 maxReplyBytes = -1;
    /// A reply not complete this long after the last of its upload is aborted; 0 for none.
    int deadlineMilliseconds = 0;
};

/// Why an exchange failed, in the terms the user is told.
enum class Failure {
    None,
    Offline,           // the system has no network
    HostNotFound,      // the name does not resolve
    ConnectionRefused, // nothing listens at the host's port
    ConnectionClosed,  // the server dropped the connection
    TimedOut,
    SecureConnection, // TLS could not be set up
    HttpStatus,       // the server answered with an error status
    Unavailable,      // the program cannot use the network (its module is missing)
    Other,
    TooLarge,   // the reply is longer than the request allows
    Unreadable, // what came back is no HTTP reply
    NoReply,    // the server closed the connection without a reply
    /// The server answered a request whose body had not all gone out: nothing confirms
    /// that it got the body.
    AnsweredEarly,
    // The proxy the request went through failed; the server was never reached. Not
    // transient: the user's proxy settings or the proxy itself must change.
    ProxyNotFound,    // the proxy's name does not resolve
    ProxyRefused,     // nothing listens at the proxy's port (it is down)
    ProxyCredentials, // the proxy asks for a user name and password (407)
    ProxyStatus,      // the proxy answered the way to the server with an error status
    ProxyFailed,      // the proxy closed the connection or did not answer in time
};

/// The failure is the proxy's, not the server's.
inline bool isProxyFailure(Failure failure)
{
    return failure >= Failure::ProxyNotFound && failure <= Failure::ProxyFailed;
}

struct Reply
{
    enum class Abort { None, TooLarge, Deadline, Caller };

    /// 0 when the transfer succeeded (whatever the server's HTTP status), else the library's
    /// error code.
    int networkError = 0;
    QString errorString;
    /// 0 when no status line arrived.
    int httpStatus = 0;
    /// What was read of the body (at most maxReplyBytes + 1 bytes).
    QByteArray body;
    Abort abort = Abort::None;
    /// None when the transfer succeeded (an error status of the server is HttpStatus).
    Failure failure = Failure::None;
    /// The proxy of a proxy failure, as "host:port" (never with its credentials); its error
    /// status with ProxyStatus is httpStatus.
    QString proxy;

    bool succeeded() const { return networkError == 0 && abort == Abort::None; }
};

/// One request on its way. It belongs to its client: it is deleted after its completion has
/// run, or with the client, in which case no completion runs.
class Exchange : public QObject
{
public:
    /// Ends the transfer; the completion runs with Abort::Caller (unless it has run).
    virtual void abort() = 0;

protected:
    using QObject::QObject;
};

/// A client of one thread, with its own connections, that follows the system's proxy settings
/// (a server on this computer is always reached straight). Deleting it ends every exchange
/// still on its way without their completions.
class Client : public QObject
{
public:
    using Completion = std::function<void(const Reply &reply)>;

    /// Sends `request`; the completion runs once on this client's thread, from its event loop.
    virtual Exchange *send(const Request &request, Completion completion) = 0;

protected:
    using QObject::QObject;
};

enum class Cookies {
    Shared, // the program's cookie store (main thread only)
    Own,    // a store of this client's own, for its lifetime
};

/// A new client on the calling thread, which must run an event loop. When the network module
/// cannot be opened, the client's replies fail with the reason as their error text.
std::unique_ptr<Client> newClient(Cookies cookies);

/// One piece of a body that a Connection sends: bytes, or a whole file read as it goes out.
struct BodyPiece
{
    QByteArray bytes;
    /// When set, the file's bytes instead of `bytes`; its size is taken as the request starts,
    /// and a file that changes its length meanwhile fails the request.
    QString filePath;
};

/// A request of a Connection.
struct StreamedRequest
{
    QByteArray method = "POST";
    QUrl url; // http or https
    /// Sent as given; the connection adds Host and Content-Length.
    Headers headers;
    QList<BodyPiece> body;
    /// A connection attempt, or a transfer silent this long, fails; 0 for a 30 s connection
    /// attempt and no bound on the transfer. While the body goes out only its progress counts
    /// (a server that talks but takes nothing is silent); once it is out, any byte of the reply.
    int transferTimeoutMilliseconds = 0;
    /// A reply body longer than this fails with Failure::TooLarge, of which nothing more is
    /// read; -1 for no bound.
    qint64 maxReplyBytes = -1;
    /// The body not all out this long after the request began (connecting included) fails
    /// with Abort::Deadline; 0 for none.
    int bodyDeadlineMilliseconds = 0;
    /// A reply not complete this long after the last of the body went out is aborted; 0 for
    /// none.
    int deadlineMilliseconds = 0;
    /// Told, on the caller's thread, how many bytes of the body have gone out so far (at
    /// least once a second while the request runs).
    std::function<void(qint64 sentBytes)> bodySent;
};

/// An HTTP/1.1 connection that blocks its caller while a request runs, without an event loop:
/// the body is read from its pieces as it goes out, and the connection is kept from one request
/// to the next to the same server (made anew when the server closed it, or sent anything
/// while it was idle). No redirect is followed: it is the reply. A reply that comes before the
/// whole body went out is no reply: unless it refuses the request (a status of 300 or more)
/// it fails as Failure::AnsweredEarly. The system's proxy settings are honoured, as the
/// clients' are. Used on one thread at a time.
class Connection
{
public:
    using Stopped = std::function<bool()>;

    virtual ~Connection() = default;
    /// Sends `request` and waits for its whole reply. `stopped` (when given) is asked at least
    /// once a second; once it answers true the exchange ends with Abort::Caller. The reply's
    /// networkError is 0 whenever the server's reply came, whatever its HTTP status (a
    /// proxy's refusal is a failure, with the proxy named); `failure` is
    /// HttpStatus for a status of 300 or more.
    virtual Reply send(const StreamedRequest &request, const Stopped &stopped = {}) = 0;
};

/// A new connection, not yet connected. When the network module cannot be opened, its requests
/// fail with the reason as their error text.
std::unique_ptr<Connection> newConnection();

/// A TCP connection attempt to `host`:`port`; `done` gets whether it connected (once, from the
/// event loop). Deleting the handle ends the attempt without calling `done`.
std::unique_ptr<QObject> connectionAttempt(const QString &host, quint16 port,
                                           std::function<void(bool connected)> done);

/// The proxy the system's settings send `url` through, as "host:port" (never with its
/// credentials); empty for none, or when the network module cannot be opened.
QString systemProxyName(const QUrl &url);

/// Calls `changed` (from the event loop, while `context` lives) whenever the system reports a
/// change of its network's reachability; false when the system has no way to tell.
bool watchNetworkChanges(QObject *context, std::function<void()> changed);

/// `host` is an address of this computer (127.0.0.0/8, ::1, or an IPv4-mapped loopback); a
/// name is not.
bool isLoopbackAddress(const QString &host);

/// The network module has been opened in this process.
bool isNetworkModuleLoaded();

/// A cookie, as HTTP sets and sends it.
struct Cookie
{
    enum class SameSite { Default, None, Lax, Strict };

    QByteArray name;
    QByteArray value;
    QString domain;
    QString path;
    /// Invalid for a cookie of the session.
    QDateTime expirationDate;
    bool secure = false;
    bool httpOnly = false;
    SameSite sameSite = SameSite::Default;

    /// The same cookie in a store: name, domain and path.
    bool hasSameIdentifier(const Cookie &other) const
    {
        return name == other.name && domain == other.domain && path == other.path;
    }
    friend bool operator==(const Cookie &, const Cookie &) = default;
};

/// The cookie as a "Set-Cookie" header line would carry it (with domain, path and expiry when
/// `full`).
QByteArray cookieRawForm(const Cookie &cookie, bool full = true);
/// The cookies of "Set-Cookie" header text (several may be given, one a line).
QList<Cookie> parseCookies(const QByteArray &text);

} // namespace Http
