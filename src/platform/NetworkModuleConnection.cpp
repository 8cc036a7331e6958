// The blocking HTTP/1.1 connection of the network module, for large request bodies (the upload
// storage), on libcurl's easy interface: one handle per connection keeps its connection from one
// request to the next, and libcurl reads the body from its pieces (a file streamed from disk) on
// the caller's thread as it sends it. The bounds are this file's own: libcurl's low-speed limit
// counts the reply's bytes as progress, and a server that sends "100 Continue" while it takes
// nothing must stay silent here.
#include "NetworkModuleConnection_p.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <curl/curl.h>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

namespace {

constexpr int kDefaultConnectMilliseconds = 30'000;
/// What libcurl takes from the body at a time.
constexpr long kUploadBufferBytes = 1 << 20;
/// The head of one reply (its status line and header lines); a longer one is no reply.
constexpr qsizetype kLongestHead = 64 * 1024;
/// What is reserved for a body up front at most, whatever its announced length.
constexpr qsizetype kLargestReserve = 1 << 20;

void initialiseCurl()
{
    // Not thread-safe in libcurl: once, before any handle.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isFramingHeader(const QByteArray &name)
{
    const QByteArray lower = name.toLower();
    return lower == "host" || lower == "content-length" || lower == "transfer-encoding"
           || lower == "connection" || lower == "expect";
}

std::optional<qint64> decimalLength(const QByteArray &text)
{
    // Eighteen digits stay below the largest qint64.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

Http::Reply failedReply(QNetworkReply::NetworkError code, Http::Failure failure,
                        const QString &text)
{
    Http::Reply reply;
    reply.networkError = int(code);
    reply.errorString = text;
    reply.failure = failure;
    return reply;
}

/// The proxy the system names for `url`, as libcurl spells it; empty for none (which also
/// keeps libcurl from reading the environment on its own).
struct ProxyChoice
{
    QByteArray address;
    QByteArray user;
    QByteArray password;
    /// "host:port", for the user: without the credentials.
    QString name;
};

ProxyChoice proxyFor(const QUrl &url)
{
    const std::optional<QNetworkProxy> proxy = systemProxyFor(url);
    if (!proxy)
        return {};
    QUrl address;
    address.setScheme(
        QString::fromLatin1(proxy->type() == QNetworkProxy::Socks5Proxy ? "socks5h" : "http"));
    address.setHost(proxy->hostName());
    address.setPort(proxy->port());
    return {address.toEncoded(), proxy->user().toUtf8(), proxy->password().toUtf8(),
            proxyName(*proxy)};
}

/// The certificate authorities the program added to Qt's defaults (its own trust, which the
/// system's stays beside), as PEM; empty when it added none.
QByteArray addedAuthorities()
{
    QByteArray pem;
    for (const QSslCertificate &certificate :
         QSslConfiguration::defaultConfiguration().caCertificates())
        pem += certificate.toPem();
    return pem;
}

/// A body piece with its file opened (when it is one) and its length fixed.
struct OpenedPiece
{
    const Http::BodyPiece *piece = nullptr;
    std::unique_ptr<QFile> file;
    qint64 length = 0;
};

enum class Cut {
    None,
    TooLarge,
    Deadline,
    Silence,
    Caller,
    AnsweredEarly,
    Unreadable,
    Body,
    /// The kept connection had bytes waiting when the request was about to go out: nothing
    /// of the request was sent, it goes again on a connection of its own.
    IdleBytes,
    /// Bytes were waiting as soon as the request's head had gone out: they came before it.
    Unasked,
};

/// One request on its way: libcurl's callbacks work on this.
struct Transfer
{
    const Http::StreamedRequest *request = nullptr;
    const Http::Connection::Stopped *stopped = nullptr;
    CURL *curl = nullptr;
    /// The proxy the request goes through ("host:port"), empty for none; https goes through
    /// it in a tunnel.
    QString proxy;
    bool tunnelled = false;
    std::vector<OpenedPiece> pieces;
    qint64 length = 0;

    // The body, as libcurl takes it.
    size_t piece = 0;
    qint64 pieceOffset = 0;
    QString bodyProblem;

    /// The request goes on the connection kept from an earlier one.
    bool reused = true;
    /// Reply bytes were waiting as soon as the head had gone out.
    bool unaskedBytes = false;
    bool headSent = false;

    // The reply.
    int status = 0;
    bool headEnded = false; // the final head's empty line came
    qsizetype headBytes = 0;
    std::optional<qint64> contentLength;
    bool replyBegun = false;
    QByteArray body;

    // The bounds.
    QElapsedTimer sinceStart;
    QElapsedTimer silence;
    QElapsedTimer sinceSent;
    bool allSent = false;
    curl_off_t lastSent = 0;
    Cut cut = Cut::None;

    qint64 sentBytes() const
    {
        curl_off_t sent = 0;
        curl_easy_getinfo(curl, CURLINFO_SIZE_UPLOAD_T, &sent);
        return qint64(sent);
    }

    void noteSent(curl_off_t sent)
    {
        if (sent > lastSent) {
            lastSent = sent;
            silence.restart();
            if (request->bodySent)
                request->bodySent(qint64(sent));
        }
        if (!allSent && qint64(sent) >= length) {
            allSent = true;
            sinceSent.start();
            silence.restart();
        }
    }

    /// Reply bytes count against the silence only once the body is out.
    void noteReplyBytes()
    {
        replyBegun = true;
        if (allSent)
            silence.restart();
    }
};

size_t readBody(char *buffer, size_t size, size_t count, void *data)
{
    auto &transfer = *static_cast<Transfer *>(data);
    const qint64 room = qint64(size * count);
    qint64 given = 0;
    while (given < room && transfer.piece < transfer.pieces.size()) {
        OpenedPiece &piece = transfer.pieces[transfer.piece];
        const qint64 left = piece.length - transfer.pieceOffset;
        if (left == 0) {
            if (piece.file && piece.file->size() != piece.length) {
                transfer.bodyProblem = QStringLiteral("The file changed its length while it was sent");
                transfer.cut = Cut::Body;
                return CURL_READFUNC_ABORT;
            }
            ++transfer.piece;
            transfer.pieceOffset = 0;
            continue;
        }
        const qint64 n = std::min(left, room - given);
        if (piece.file) {
            const qint64 read = piece.file->read(buffer + given, n);
            if (read <= 0) {
                transfer.bodyProblem = QStringLiteral("The file became shorter while it was sent");
                transfer.cut = Cut::Body;
                return CURL_READFUNC_ABORT;
            }
            given += read;
            transfer.pieceOffset += read;
        } else {
            std::memcpy(buffer + given, piece.piece->bytes.constData() + transfer.pieceOffset,
                        size_t(n));
            given += n;
            transfer.pieceOffset += n;
        }
    }
    return size_t(given);
}

/// libcurl rewinds the body when it sends the request again (a kept connection that the server
/// had closed unseen).
int seekBody(void *data, curl_off_t offset, int origin)
{
    auto &transfer = *static_cast<Transfer *>(data);
    if (origin != SEEK_SET || offset < 0 || offset > transfer.length)
        return CURL_SEEKFUNC_CANTSEEK;
    // The body goes out again from here: what went before counts no more.
    transfer.lastSent = offset;
    transfer.allSent = transfer.length == 0;
    qint64 left = qint64(offset);
    for (size_t i = 0; i < transfer.pieces.size(); ++i) {
        OpenedPiece &piece = transfer.pieces[i];
        const qint64 within = std::min(left, piece.length);
        if (piece.file && !piece.file->seek(within))
            return CURL_SEEKFUNC_FAIL;
        if (within < piece.length || i + 1 == transfer.pieces.size()) {
            transfer.piece = i;
            transfer.pieceOffset = within;
            for (size_t later = i + 1; later < transfer.pieces.size(); ++later) {
                if (transfer.pieces[later].file)
                    transfer.pieces[later].file->seek(0);
            }
            return CURL_SEEKFUNC_OK;
        }
        left -= within;
    }
    transfer.piece = transfer.pieces.size();
    transfer.pieceOffset = 0;
    return CURL_SEEKFUNC_OK;
}

size_t readHeader(char *buffer, size_t size, size_t count, void *data)
{
    auto &transfer = *static_cast<Transfer *>(data);
    const size_t bytes = size * count;
    if (transfer.unaskedBytes) {
        // What came before the request is no answer to it, whatever it says.
        transfer.cut = Cut::Unasked;
        return 0;
    }
    const QByteArray line = QByteArray(buffer, qsizetype(bytes)).trimmed();
    transfer.noteReplyBytes();
    if (line.startsWith("HTTP/")) {
        // A new head: an interim reply ("100 Continue") or the final one.
        transfer.headBytes = 0;
        transfer.headEnded = false;
        transfer.contentLength.reset();
        const QList<QByteArray> words = line.split(' ');
        const std::optional<qint64> status = decimalLength(words.value(1));
        if (!status || *status < 100 || *status > 599 || *status == 101) {
            transfer.cut = Cut::Unreadable;
            return 0;
        }
        if (*status >= 200) {
            transfer.status = int(*status);
            // A reply to a body still going out says nothing about the body: only a refusal
            // stands (libcurl then stops sending).
            transfer.noteSent(transfer.sentBytes());
            if (!transfer.allSent && *status < 300) {
                transfer.cut = Cut::AnsweredEarly;
                return 0;
            }
        }
    } else if (line.isEmpty()) {
        transfer.headEnded = transfer.status >= 200;
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        if (line.left(colon).trimmed().toLower() == "content-length") {
            const std::optional<qint64> given = decimalLength(line.mid(colon + 1).trimmed());
            if (!given || (transfer.contentLength && *transfer.contentLength != *given)) {
                transfer.cut = Cut::Unreadable;
                return 0;
            }
            transfer.contentLength = given;
            if (transfer.request->maxReplyBytes >= 0 && *given > transfer.request->maxReplyBytes) {
                transfer.cut = Cut::TooLarge;
                return 0;
            }
            transfer.body.reserve(qsizetype(std::min<qint64>(*given, kLargestReserve)));
        }
    }
    transfer.headBytes += qsizetype(bytes);
    if (transfer.headBytes > kLongestHead) {
        transfer.cut = Cut::Unreadable;
        return 0;
    }
    return bytes;
}

size_t readReplyBody(char *buffer, size_t size, size_t count, void *data)
{
    auto &transfer = *static_cast<Transfer *>(data);
    const size_t bytes = size * count;
    transfer.noteReplyBytes();
    const qint64 max = transfer.request->maxReplyBytes;
    if (max >= 0 && qint64(bytes) > max - transfer.body.size()) {
        transfer.cut = Cut::TooLarge;
        return 0;
    }
    transfer.body.append(buffer, qsizetype(bytes));
    return bytes;
}

int watchTransfer(void *data, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent)
{
    auto &transfer = *static_cast<Transfer *>(data);
    const Http::StreamedRequest &request = *transfer.request;
    transfer.noteSent(sent);
    const auto cut = [&transfer](Cut reason) {
        transfer.cut = reason;
        return 1;
    };
    if (*transfer.stopped && (*transfer.stopped)())
        return cut(Cut::Caller);
    if (request.transferTimeoutMilliseconds > 0
        && transfer.silence.elapsed() > request.transferTimeoutMilliseconds)
        return cut(Cut::Silence);
    if (!transfer.allSent && request.bodyDeadlineMilliseconds > 0
        && transfer.sinceStart.elapsed() > request.bodyDeadlineMilliseconds)
        return cut(Cut::Deadline);
    if (transfer.allSent && request.deadlineMilliseconds > 0
        && transfer.sinceSent.elapsed() > request.deadlineMilliseconds)
        return cut(Cut::Deadline);
    return 0;
}

int closingSocket(void *data, curl_socket_t socket)
{
    auto *kept = static_cast<curl_socket_t *>(data);
    if (*kept == socket)
        *kept = CURL_SOCKET_BAD;
    return ::close(socket);
}

/// Whatever a kept connection received while it was idle (an unasked reply, a close) belongs
/// to no request: such a connection is not used again.
bool hasIdleBytes(curl_socket_t socket)
{
    if (socket == CURL_SOCKET_BAD)
        return false;
    pollfd descriptor{socket, POLLIN, 0};
    return ::poll(&descriptor, 1, 0) > 0 && (descriptor.revents & (POLLIN | POLLHUP | POLLERR));
}

/// Bytes received and not yet read.
bool hasUnreadBytes(curl_socket_t socket)
{
    int unread = 0;
    return socket != CURL_SOCKET_BAD && ::ioctl(socket, FIONREAD, &unread) == 0 && unread > 0;
}

struct CurlFailure
{
    QNetworkReply::NetworkError code;
    Http::Failure failure;
};

CurlFailure failureOfCurl(CURLcode result, long osError, bool replyBegun)
{
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return {QNetworkReply::HostNotFoundError, Http::Failure::HostNotFound};
    case CURLE_COULDNT_CONNECT:
        if (osError == ENETUNREACH || osError == ENETDOWN)
            return {QNetworkReply::UnknownNetworkError, Http::Failure::Offline};
        return {QNetworkReply::ConnectionRefusedError, Http::Failure::ConnectionRefused};
    case CURLE_OPERATION_TIMEDOUT:
        return {QNetworkReply::TimeoutError, Http::Failure::TimedOut};
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_USE_SSL_FAILED:
        return {QNetworkReply::SslHandshakeFailedError, Http::Failure::SecureConnection};
    case CURLE_GOT_NOTHING:
        return {QNetworkReply::RemoteHostClosedError, Http::Failure::NoReply};
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        // A broken chunk is libcurl's receive error without one of the system's.
        if (result == CURLE_RECV_ERROR && osError == 0 && replyBegun)
            return {QNetworkReply::ProtocolFailure, Http::Failure::Unreadable};
        return {QNetworkReply::RemoteHostClosedError,
                replyBegun ? Http::Failure::ConnectionClosed : Http::Failure::NoReply};
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL: // a reply without a status line (HTTP/0.9)
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
        return {QNetworkReply::ProtocolFailure, Http::Failure::Unreadable};
    default:
        return {QNetworkReply::UnknownNetworkError, Http::Failure::Other};
    }
}

class ModuleConnection final : public Http::Connection
{
public:
    ModuleConnection()
    {
        initialiseCurl();
        m_curl = curl_easy_init();
    }
    ~ModuleConnection() override
    {
        if (m_curl)
            curl_easy_cleanup(m_curl);
    }

    Http::Reply send(const Http::StreamedRequest &request, const Stopped &stopped) override
    {
        const QUrl &url = request.url;
        const QString scheme = url.scheme().toLower();
        if ((scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            || url.host().isEmpty())
            return failedReply(QNetworkReply::ProtocolUnknownError, Http::Failure::Other,
                               QStringLiteral("Only http and https addresses can be sent to"));
        if (!m_curl)
            return failedReply(QNetworkReply::UnknownNetworkError, Http::Failure::Other,
                               QStringLiteral("The network library could not be set up"));

        Transfer transfer;
        transfer.request = &request;
        transfer.stopped = &stopped;
        transfer.curl = m_curl;
        for (const Http::BodyPiece &piece : request.body) {
            OpenedPiece opened{&piece, nullptr, piece.bytes.size()};
            if (!piece.filePath.isEmpty()) {
                opened.file = std::make_unique<QFile>(piece.filePath);
                if (!opened.file->open(QIODevice::ReadOnly))
                    return failedReply(QNetworkReply::UnknownContentError, Http::Failure::Other,
                                       QStringLiteral("The file to send cannot be read: %1")
                                           .arg(opened.file->errorString()));
                opened.length = opened.file->size();
            }
            transfer.length += opened.length;
            transfer.pieces.push_back(std::move(opened));
        }

        // Set anew for each request; the connection itself stays with the handle.
        curl_easy_reset(m_curl);
        const QByteArray address = url.adjusted(QUrl::RemoveUserInfo).toEncoded();
        curl_easy_setopt(m_curl, CURLOPT_URL, address.constData());
        curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(m_curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_curl, CURLOPT_TCP_NODELAY, 1L);
        // One server per lane: a new connection closes the one it replaces.
        curl_easy_setopt(m_curl, CURLOPT_MAXCONNECTS, 1L);
        curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_error);
        m_error[0] = '\0';

        curl_easy_setopt(m_curl, CURLOPT_POST, 1L);
        if (request.method != "POST")
            curl_easy_setopt(m_curl, CURLOPT_CUSTOMREQUEST, request.method.constData());
        curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(transfer.length));
        curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, readBody);
        curl_easy_setopt(m_curl, CURLOPT_READDATA, &transfer);
        curl_easy_setopt(m_curl, CURLOPT_SEEKFUNCTION, seekBody);
        curl_easy_setopt(m_curl, CURLOPT_SEEKDATA, &transfer);
        curl_easy_setopt(m_curl, CURLOPT_UPLOAD_BUFFERSIZE, kUploadBufferBytes);

        // The request's own headers, without framing; libcurl's defaults left out.
        bool typed = false;
        std::vector<QByteArray> lines;
        for (const auto &[name, value] : request.headers) {
            if (name.isEmpty() || isFramingHeader(name) || name.contains(':')
                || name.contains('\r') || name.contains('\n') || value.contains('\r')
                || value.contains('\n'))
                continue;
            typed = typed || name.toLower() == "content-type";
            // libcurl drops "Name:" and sends "Name;" as an empty header.
            lines.push_back(value.isEmpty() ? name + ';' : name + ": " + value);
        }
        lines.push_back("Expect:");
        lines.push_back("Accept:");
        if (!typed)
            lines.push_back("Content-Type:");
        curl_slist *headers = nullptr;
        for (const QByteArray &line : lines)
            headers = curl_slist_append(headers, line.constData());
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, headers);

        curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, readHeader);
        curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, readReplyBody);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &transfer);
        if (request.maxReplyBytes >= 0)
            curl_easy_setopt(m_curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxReplyBytes));
        curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, watchTransfer);
        curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS,
                         long(request.transferTimeoutMilliseconds > 0
                                  ? request.transferTimeoutMilliseconds
                                  : kDefaultConnectMilliseconds));
        curl_easy_setopt(m_curl, CURLOPT_OPENSOCKETFUNCTION, openSocket);
        curl_easy_setopt(m_curl, CURLOPT_OPENSOCKETDATA, this);
        curl_easy_setopt(m_curl, CURLOPT_CLOSESOCKETFUNCTION, closingSocket);
        curl_easy_setopt(m_curl, CURLOPT_CLOSESOCKETDATA, &m_socket);
        // A kept connection is looked at for bytes nobody asked for three times: now, as the
        // request is about to go out on it, and as soon as its head has gone out (a reply
        // cannot be waiting then: what is, came before the request).
        if (hasIdleBytes(m_socket) || std::exchange(m_dirty, false))
            curl_easy_setopt(m_curl, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(m_curl, CURLOPT_PREREQFUNCTION, beforeRequest);
        curl_easy_setopt(m_curl, CURLOPT_PREREQDATA, this);
        curl_easy_setopt(m_curl, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(m_curl, CURLOPT_DEBUGFUNCTION, sawTraffic);
        curl_easy_setopt(m_curl, CURLOPT_DEBUGDATA, this);

        const ProxyChoice proxy = proxyFor(url);
        transfer.proxy = proxy.name;
        transfer.tunnelled = !proxy.name.isEmpty() && scheme == QLatin1String("https");
        curl_easy_setopt(m_curl, CURLOPT_PROXY, proxy.address.constData());
        // The proxy's answer to CONNECT is no reply of the server's.
        curl_easy_setopt(m_curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        if (!proxy.user.isEmpty()) {
            curl_easy_setopt(m_curl, CURLOPT_PROXYUSERNAME, proxy.user.constData());
            curl_easy_setopt(m_curl, CURLOPT_PROXYPASSWORD, proxy.password.constData());
        }
        if (scheme == QLatin1String("https")) {
            if (!m_authoritiesRead) {
                m_authorities = addedAuthorities();
                m_authoritiesRead = true;
            }
            if (!m_authorities.isEmpty()) {
                curl_blob blob{m_authorities.data(), size_t(m_authorities.size()),
                               CURL_BLOB_NOCOPY};
                curl_easy_setopt(m_curl, CURLOPT_CAINFO_BLOB, &blob);
            }
        }

        transfer.sinceStart.start();
        transfer.silence.start();
        transfer.noteSent(0);
        m_transfer = &transfer;
        CURLcode result = curl_easy_perform(m_curl);
        if (transfer.cut == Cut::IdleBytes) {
            // Nothing of the request went out: it goes on a new connection.
            transfer.cut = Cut::None;
            curl_easy_setopt(m_curl, CURLOPT_FRESH_CONNECT, 1L);
            result = curl_easy_perform(m_curl);
        }
        m_transfer = nullptr;
        curl_slist_free_all(headers);
        // A connection that carried bytes nobody asked for is not used again.
        if (transfer.cut == Cut::Unasked)
            m_dirty = true;
        return replyOf(transfer, result);
    }

private:
    static curl_socket_t openSocket(void *data, curlsocktype, curl_sockaddr *address)
    {
        auto &connection = *static_cast<ModuleConnection *>(data);
        const curl_socket_t socket =
            ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        connection.m_socket = socket;
        if (connection.m_transfer)
            connection.m_transfer->reused = false;
        return socket;
    }

    static int beforeRequest(void *data, char *, char *, int, int)
    {
        auto &connection = *static_cast<ModuleConnection *>(data);
        Transfer *transfer = connection.m_transfer;
        if (transfer && transfer->reused && hasIdleBytes(connection.m_socket)) {
            transfer->cut = Cut::IdleBytes;
            return CURL_PREREQFUNC_ABORT;
        }
        return CURL_PREREQFUNC_OK;
    }

    static int sawTraffic(CURL *, curl_infotype type, char *, size_t, void *data)
    {
        auto &connection = *static_cast<ModuleConnection *>(data);
        Transfer *transfer = connection.m_transfer;
        if (type != CURLINFO_HEADER_OUT || !transfer || transfer->headSent)
            return 0;
        // Told once the head is written. A new connection may hold what its setting-up
        // brought (a TLS session ticket); a kept one holds nothing of this request yet.
        transfer->headSent = true;
        if (transfer->reused && hasUnreadBytes(connection.m_socket))
            transfer->unaskedBytes = true;
        return 0;
    }

    /// The failure of the proxy, when it was the proxy that failed: the server was never
    /// reached, or its way through the proxy was never opened.
    std::optional<Http::Reply> proxyFailure(const Transfer &transfer, CURLcode result,
                                            long osError, const QString &said) const
    {
        if (transfer.proxy.isEmpty())
            return std::nullopt;
        const auto failed = [&](QNetworkReply::NetworkError code, Http::Failure failure,
                                int status = 0) {
            Http::Reply reply = failedReply(
                code, failure, said.isEmpty() ? QString::fromUtf8(curl_easy_strerror(result)) : said);
            reply.proxy = transfer.proxy;
            reply.httpStatus = status;
            return reply;
        };
        long tunnelStatus = 0;
        curl_easy_getinfo(m_curl, CURLINFO_HTTP_CONNECTCODE, &tunnelStatus);
        long status = 0;
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
        // Plain http goes to the proxy as the request itself: only the proxy asks with 407.
        if (tunnelStatus == 407 || (!transfer.tunnelled && status == 407))
            return failed(QNetworkReply::ProxyAuthenticationRequiredError,
                          Http::Failure::ProxyCredentials, 407);
        if (tunnelStatus >= 300)
            return failed(QNetworkReply::UnknownProxyError, Http::Failure::ProxyStatus,
                          int(tunnelStatus));
        if (result == CURLE_COULDNT_RESOLVE_PROXY)
            return failed(QNetworkReply::ProxyNotFoundError, Http::Failure::ProxyNotFound);
        // With a proxy, the proxy is all that is connected to.
        if (result == CURLE_COULDNT_CONNECT && osError != ENETUNREACH && osError != ENETDOWN)
            return failed(QNetworkReply::ProxyConnectionRefusedError,
                          Http::Failure::ProxyRefused);
        // A tunnel made for this request that the proxy never answered.
        long connects = 0;
        curl_easy_getinfo(m_curl, CURLINFO_NUM_CONNECTS, &connects);
        if (transfer.tunnelled && tunnelStatus == 0 && connects > 0 && result != CURLE_OK
            && result != CURLE_ABORTED_BY_CALLBACK)
            return failed(QNetworkReply::ProxyConnectionClosedError, Http::Failure::ProxyFailed);
        if (transfer.tunnelled && tunnelStatus == 0 && connects > 0
            && (transfer.cut == Cut::Silence || transfer.cut == Cut::Deadline))
            return failed(QNetworkReply::ProxyTimeoutError, Http::Failure::ProxyFailed);
        return std::nullopt;
    }

    Http::Reply replyOf(Transfer &transfer, CURLcode result)
    {
        const Http::StreamedRequest &request = *transfer.request;
        const QString said = QString::fromUtf8(m_error).trimmed();
        long osError = 0;
        curl_easy_getinfo(m_curl, CURLINFO_OS_ERRNO, &osError);
        if (transfer.cut != Cut::Caller) {
            if (std::optional<Http::Reply> reply = proxyFailure(transfer, result, osError, said))
                return *std::move(reply);
        }
        switch (transfer.cut) {
        case Cut::None:
            break;
        case Cut::TooLarge: {
            Http::Reply reply = failedReply(
                QNetworkReply::UnknownContentError, Http::Failure::TooLarge,
                QStringLiteral("The reply is larger than %1 bytes").arg(request.maxReplyBytes));
            reply.abort = Http::Reply::Abort::TooLarge;
            reply.httpStatus = transfer.status;
            return reply;
        }
        case Cut::Deadline: {
            Http::Reply reply = failedReply(
                QNetworkReply::TimeoutError, Http::Failure::TimedOut,
                transfer.allSent ? QStringLiteral("No complete reply within %1 ms")
                                       .arg(request.deadlineMilliseconds)
                                 : QStringLiteral("The body was not sent within %1 ms")
                                       .arg(request.bodyDeadlineMilliseconds));
            reply.abort = Http::Reply::Abort::Deadline;
            return reply;
        }
        case Cut::Silence:
            return failedReply(QNetworkReply::TimeoutError, Http::Failure::TimedOut,
                               transfer.allSent
                                   ? QStringLiteral("The transfer was silent too long")
                                   : QStringLiteral("The server took none of the body for too long"));
        case Cut::Caller: {
            Http::Reply reply = failedReply(QNetworkReply::OperationCanceledError,
                                            Http::Failure::Other,
                                            QStringLiteral("Operation canceled"));
            reply.abort = Http::Reply::Abort::Caller;
            return reply;
        }
        case Cut::AnsweredEarly: {
            Http::Reply reply = failedReply(
                QNetworkReply::ProtocolFailure, Http::Failure::AnsweredEarly,
                QStringLiteral("The server answered with %1 after %2 of %3 bytes of the body")
                    .arg(transfer.status)
                    .arg(transfer.sentBytes())
                    .arg(transfer.length));
            reply.httpStatus = transfer.status;
            return reply;
        }
        case Cut::Unreadable:
            return failedReply(QNetworkReply::ProtocolFailure, Http::Failure::Unreadable,
                               QStringLiteral("The reply is not HTTP"));
        case Cut::IdleBytes:
        case Cut::Unasked:
            // The server spoke before it was asked: nothing it said answers this request.
            return failedReply(QNetworkReply::ProtocolFailure, Http::Failure::AnsweredEarly,
                               QStringLiteral("The server sent a reply before the request"));
        case Cut::Body:
            return failedReply(QNetworkReply::UnknownContentError, Http::Failure::Other,
                               transfer.bodyProblem);
        }
        if (result == CURLE_FILESIZE_EXCEEDED) {
            Http::Reply reply = failedReply(
                QNetworkReply::UnknownContentError, Http::Failure::TooLarge,
                QStringLiteral("The reply is larger than %1 bytes").arg(request.maxReplyBytes));
            reply.abort = Http::Reply::Abort::TooLarge;
            return reply;
        }
        if (result != CURLE_OK) {
            const CurlFailure failure = failureOfCurl(result, osError, transfer.replyBegun);
            return failedReply(failure.code, failure.failure,
                               said.isEmpty() ? QString::fromUtf8(curl_easy_strerror(result))
                                              : said);
        }
        Http::Reply reply;
        long status = 0;
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
        reply.httpStatus = int(status);
        // A head cut off by the close is no reply, whatever status it began with.
        if (reply.httpStatus < 200 || !transfer.headEnded)
            return failedReply(QNetworkReply::ProtocolFailure, Http::Failure::Unreadable,
                               QStringLiteral("The reply has no complete head"));
        reply.body = std::exchange(transfer.body, {});
        reply.failure = reply.httpStatus >= 300 ? Http::Failure::HttpStatus : Http::Failure::None;
        return reply;
    }

    CURL *m_curl = nullptr;
    char m_error[CURL_ERROR_SIZE] = {};
    /// The socket of the kept connection (libcurl's), to look at while it is idle.
    curl_socket_t m_socket = CURL_SOCKET_BAD;
    /// The request on its way, for the callbacks of the connection.
    Transfer *m_transfer = nullptr;
    /// The kept connection carried bytes nobody asked for.
    bool m_dirty = false;
    QByteArray m_authorities;
    bool m_authoritiesRead = false;
};

} // namespace

std::unique_ptr<Http::Connection> newModuleConnection()
{
    return std::make_unique<ModuleConnection>();
}

std::optional<QNetworkProxy> systemProxyFor(const QUrl &url)
{
    const QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    for (const QNetworkProxy &proxy : proxies) {
        switch (proxy.type()) {
        case QNetworkProxy::NoProxy:
            return std::nullopt;
        case QNetworkProxy::HttpProxy:
        case QNetworkProxy::Socks5Proxy:
            if (!proxy.hostName().isEmpty())
                return proxy;
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}

QString proxyName(const QNetworkProxy &proxy)
{
    const QString host = proxy.hostName().contains(QLatin1Char(':'))
                             ? QLatin1Char('[') + proxy.hostName() + QLatin1Char(']')
                             : proxy.hostName();
    return QStringLiteral("%1:%2").arg(host).arg(proxy.port());
}

void useSystemProxies()
{
    static std::once_flag once;
    std::call_once(once, [] { QNetworkProxyFactory::setUseSystemConfiguration(true); });
}
