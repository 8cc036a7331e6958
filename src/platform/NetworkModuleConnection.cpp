// The blocking HTTP/1.1 connection of the network module, for large request bodies (the upload
// storage). Qt's own client hands a body to its network thread 16 KiB at a time, each piece a
// round trip between threads; here the caller's thread writes the body to the socket itself, a
// MiB at a time, and reads the reply as it comes, without an event loop.
#include "NetworkModuleConnection_p.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

/// One read of a file, one write to the socket.
constexpr qint64 kBodySliceBytes = 1 << 20;
/// What may wait in the socket's own buffer before the system has taken it.
constexpr qint64 kWriteAheadBytes = 4 << 20;
/// A wait looks at the stop, the silence and the deadline this often.
constexpr int kWaitSliceMilliseconds = 50;
constexpr int kDefaultConnectMilliseconds = 30'000;
/// One read of the reply.
constexpr qint64 kReadSliceBytes = 256 * 1024;

bool isTokenCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

/// The comma-separated tokens of a header value, lower case.
QList<QByteArray> headerTokens(const QByteArray &value)
{
    QList<QByteArray> tokens;
    for (const QByteArray &part : value.split(','))
        tokens.append(part.trimmed().toLower());
    return tokens;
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

} // namespace

HttpReplyReader::HttpReplyReader(qint64 maxBodyBytes)
    : m_max(maxBodyBytes)
{
}

qsizetype HttpReplyReader::feed(const char *data, qsizetype size)
{
    qsizetype used = 0;
    while (used < size && !isDone() && !hasFailed()) {
        const char *at = data + used;
        const qsizetype left = size - used;
        m_begun = true;
        switch (m_state) {
        case State::Head:
            used += feedHead(at, left);
            break;
        case State::LengthBody:
        case State::ChunkData: {
            const qsizetype n = qsizetype(std::min<qint64>(m_remaining, left));
            if (!appendBody(at, n))
                return used;
            used += n;
            m_remaining -= n;
            if (m_remaining == 0)
                m_state = m_state == State::LengthBody ? State::Done : State::ChunkEnd;
            break;
        }
        case State::ChunkLine:
        case State::ChunkEnd:
        case State::Trailers: {
            const qsizetype n = feedLine(at, left, kLongestLine);
            used += n;
            if (!m_line.endsWith('\n'))
                break;
            if (m_state == State::ChunkLine) {
                readChunkLine();
            } else if (m_state == State::ChunkEnd) {
                // The line that ends a chunk's data is empty.
                m_state = m_line.trimmed().isEmpty() ? State::ChunkLine : State::Unreadable;
            } else {
                readTrailerLine();
            }
            m_line.clear();
            break;
        }
        case State::UntilClose:
            if (!appendBody(at, left))
                return used;
            used += left;
            break;
        case State::Done:
        case State::TooLarge:
        case State::Unreadable:
            break;
        }
    }
    return used;
}

void HttpReplyReader::connectionClosed()
{
    if (m_state == State::UntilClose)
        m_state = State::Done;
}

qsizetype HttpReplyReader::feedLine(const char *data, qsizetype size, qsizetype longest)
{
    const void *newline = std::memchr(data, '\n', size_t(size));
    const qsizetype n = newline ? qsizetype(static_cast<const char *>(newline) - data) + 1 : size;
    if (m_line.size() + n > longest) {
        m_state = State::Unreadable;
        return n;
    }
    m_line.append(data, n);
    return n;
}

qsizetype HttpReplyReader::feedHead(const char *data, qsizetype size)
{
    // Up to the empty line that ends the head: looked for across the pieces that came.
    const qsizetype before = m_line.size();
    const qsizetype room = kLongestHead - before;
    const qsizetype n = std::min(size, room + 1);
    m_line.append(data, n);
    const qsizetype from = std::max<qsizetype>(0, before - 3);
    qsizetype end = -1;
    qsizetype endLength = 0;
    for (qsizetype i = from; i < m_line.size(); ++i) {
        if (m_line.at(i) != '\n')
            continue;
        if (i >= 1 && m_line.at(i - 1) == '\n') {
            end = i + 1;
            endLength = 2;
            break;
        }
        if (i >= 3 && m_line.at(i - 1) == '\r' && m_line.at(i - 2) == '\n') {
            end = i + 1;
            endLength = 3;
            break;
        }
    }
    if (end < 0) {
        if (m_line.size() > kLongestHead)
            m_state = State::Unreadable;
        return n;
    }
    const QByteArray head = m_line.left(end - endLength);
    m_line.clear();
    if (!readHead(head))
        m_state = State::Unreadable;
    // What followed the head is the body's, or the next head's.
    return end - before;
}

bool HttpReplyReader::readHead(const QByteArray &head)
{
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // "HTTP/1.x NNN reason"
    const QByteArray &statusLine = lines.value(0);
    if (statusLine.size() < 12 || !statusLine.startsWith("HTTP/1.") || statusLine.at(8) != ' '
        || (statusLine.size() > 12 && statusLine.at(12) != ' '))
        return false;
    const char minor = statusLine.at(7);
    if (minor != '0' && minor != '1')
        return false;
    const std::optional<qint64> status = decimalLength(statusLine.mid(9, 3));
    if (!status || *status < 100 || *status > 599)
        return false;

    std::optional<qint64> length;
    bool chunked = false;
    bool close = minor == '0';
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        // No folded lines, and a name of token characters.
        if (colon <= 0
            || !std::all_of(line.cbegin(), line.cbegin() + colon, isTokenCharacter))
            return false;
        const QByteArray name = line.left(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            const std::optional<qint64> given = decimalLength(value);
            if (!given || (length && *length != *given))
                return false;
            length = given;
        } else if (name == "transfer-encoding") {
            chunked = headerTokens(value).constLast() == "chunked";
        } else if (name == "connection") {
            const QList<QByteArray> tokens = headerTokens(value);
            if (tokens.contains("close"))
                close = true;
            else if (tokens.contains("keep-alive"))
                close = false;
        }
    }
    if (*status == 101)
        return false; // nothing asked to switch protocols
    if (*status < 200) {
        // An interim reply ("100 Continue"): the real one follows.
        m_state = State::Head;
        return true;
    }
    m_status = int(*status);
    m_keepAlive = !close;
    if (m_status == 204 || m_status == 304) {
        m_state = State::Done;
    } else if (chunked) {
        m_state = State::ChunkLine;
    } else if (length) {
        if (m_max >= 0 && *length > m_max) {
            m_state = State::TooLarge;
            return true;
        }
        m_remaining = *length;
        m_body.reserve(qsizetype(*length));
        m_state = *length == 0 ? State::Done : State::LengthBody;
    } else {
        m_keepAlive = false;
        m_state = State::UntilClose;
    }
    return true;
}

void HttpReplyReader::readChunkLine()
{
    QByteArray line = m_line.trimmed();
    const qsizetype extension = line.indexOf(';');
    if (extension >= 0)
        line = line.left(extension).trimmed();
    // Fifteen hex digits stay below the largest qint64.
    if (line.isEmpty() || line.size() > 15) {
        m_state = State::Unreadable;
        return;
    }
    bool ok = false;
    const qint64 size = line.toLongLong(&ok, 16);
    if (!ok || size < 0 || line.startsWith('+') || line.startsWith('-')) {
        m_state = State::Unreadable;
        return;
    }
    if (size == 0) {
        m_state = State::Trailers;
        return;
    }
    if (m_max >= 0 && size > m_max - m_body.size()) {
        m_state = State::TooLarge;
        return;
    }
    m_remaining = size;
    m_state = State::ChunkData;
}

void HttpReplyReader::readTrailerLine()
{
    m_trailerBytes += m_line.size();
    if (m_line.trimmed().isEmpty())
        m_state = State::Done;
    else if (m_trailerBytes > kLongestHead)
        m_state = State::Unreadable;
}

bool HttpReplyReader::appendBody(const char *data, qsizetype size)
{
    if (m_max >= 0 && size > m_max - m_body.size()) {
        m_state = State::TooLarge;
        return false;
    }
    m_body.append(data, size);
    return true;
}

namespace {

struct Endpoint
{
    bool secure = false;
    QString host;
    quint16 port = 0;
    friend bool operator==(const Endpoint &, const Endpoint &) = default;
};

struct SocketFailure
{
    QNetworkReply::NetworkError code;
    Http::Failure failure;
};

SocketFailure failureOfSocket(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return {QNetworkReply::ConnectionRefusedError, Http::Failure::ConnectionRefused};
    case QAbstractSocket::RemoteHostClosedError:
        return {QNetworkReply::RemoteHostClosedError, Http::Failure::ConnectionClosed};
    case QAbstractSocket::HostNotFoundError:
        return {QNetworkReply::HostNotFoundError, Http::Failure::HostNotFound};
    case QAbstractSocket::SocketTimeoutError:
        return {QNetworkReply::TimeoutError, Http::Failure::TimedOut};
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return {QNetworkReply::SslHandshakeFailedError, Http::Failure::SecureConnection};
    case QAbstractSocket::NetworkError:
        return {QNetworkReply::UnknownNetworkError, Http::Failure::Offline};
    default:
        return {QNetworkReply::UnknownNetworkError, Http::Failure::Other};
    }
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

bool isFramingHeader(const QByteArray &name)
{
    const QByteArray lower = name.toLower();
    return lower == "host" || lower == "content-length" || lower == "transfer-encoding"
           || lower == "connection";
}

QByteArray requestHead(const Http::StreamedRequest &request, qint64 bodyLength)
{
    const QUrl &url = request.url;
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray head = request.method + ' ' + target + " HTTP/1.1\r\nHost: "
                      + url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1()
                      + "\r\n";
    for (const auto &[name, value] : request.headers) {
        // The framing is the connection's own, and no value may start a header of its own.
        if (isFramingHeader(name) || name.contains('\r') || name.contains('\n')
            || value.contains('\r') || value.contains('\n'))
            continue;
        head += name + ": " + value + "\r\n";
    }
    head += "Content-Length: " + QByteArray::number(bodyLength) + "\r\n\r\n";
    return head;
}

/// A body piece with its file opened (when it is one) and its length fixed.
struct OpenedPiece
{
    const Http::BodyPiece *piece = nullptr;
    std::unique_ptr<QFile> file;
    qint64 length = 0;
};

class ModuleConnection final : public Http::Connection
{
public:
    ~ModuleConnection() override { drop(); }

    Http::Reply send(const Http::StreamedRequest &request, const Stopped &stopped) override
    {
        const QUrl &url = request.url;
        const QString scheme = url.scheme().toLower();
        if ((scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            || url.host().isEmpty())
            return failedReply(QNetworkReply::ProtocolUnknownError, Http::Failure::Other,
                               QStringLiteral("Only http and https addresses can be sent to"));
        const Endpoint endpoint{scheme == QLatin1String("https"), url.host(),
                                quint16(url.port(scheme == QLatin1String("https") ? 443 : 80))};

        std::vector<OpenedPiece> pieces;
        qint64 length = 0;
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
            length += opened.length;
            pieces.push_back(std::move(opened));
        }
        const QByteArray head = requestHead(request, length);

        for (int round = 0;; ++round) {
            const bool reused = isUsable(endpoint);
            if (!reused) {
                Http::Reply failed;
                if (!connectTo(endpoint, request.transferTimeoutMilliseconds, &failed))
                    return failed;
            }
            for (OpenedPiece &piece : pieces) {
                if (piece.file)
                    piece.file->seek(0);
            }
            bool lostUnanswered = false;
            Http::Reply reply = exchange(request, head, pieces, stopped, &lostUnanswered);
            // A kept connection the server had closed before it read this request: once more
            // on a new one.
            if (lostUnanswered && reused && round == 0)
                continue;
            return reply;
        }
    }

private:
    bool isUsable(const Endpoint &endpoint)
    {
        if (!m_socket || !(m_endpoint == endpoint)
            || m_socket->state() != QAbstractSocket::ConnectedState)
            return false;
        // Whatever came while the connection was idle (the server's close, stray bytes) ends it.
        m_socket->waitForReadyRead(0);
        if (m_socket->bytesAvailable() > 0
            || m_socket->state() != QAbstractSocket::ConnectedState) {
            drop();
            return false;
        }
        return true;
    }

    bool connectTo(const Endpoint &endpoint, int timeoutMilliseconds, Http::Reply *failed)
    {
        drop();
        const int timeout = timeoutMilliseconds > 0 ? timeoutMilliseconds
                                                    : kDefaultConnectMilliseconds;
        if (endpoint.secure) {
            if (!QSslSocket::supportsSsl()) {
                *failed = failedReply(QNetworkReply::SslHandshakeFailedError,
                                      Http::Failure::SecureConnection,
                                      QStringLiteral("TLS is not available"));
                return false;
            }
            auto socket = std::make_unique<QSslSocket>();
            QSslConfiguration configuration = socket->sslConfiguration();
            configuration.setAllowedNextProtocols({QSslConfiguration::NextProtocolHttp1_1});
            socket->setSslConfiguration(configuration);
            m_secure = socket.get();
            m_socket = std::move(socket);
            m_secure->connectToHostEncrypted(endpoint.host, endpoint.port);
            if (!m_secure->waitForEncrypted(timeout)) {
                *failed = socketFailure(false);
                drop();
                return false;
            }
        } else {
            m_socket = std::make_unique<QTcpSocket>();
            m_socket->connectToHost(endpoint.host, endpoint.port);
            if (!m_socket->waitForConnected(timeout)) {
                *failed = socketFailure(false);
                drop();
                return false;
            }
        }
        // The head and a small body go out at once, not after the system's delay.
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_endpoint = endpoint;
        return true;
    }

    void drop()
    {
        if (m_socket)
            m_socket->abort();
        m_socket.reset();
        m_secure = nullptr;
        m_endpoint = {};
    }

    qint64 queuedBytes() const
    {
        return m_socket->bytesToWrite() + (m_secure ? m_secure->encryptedBytesToWrite() : 0);
    }

    /// The socket's error as a failed reply; a close before any reply is NoReply.
    Http::Reply socketFailure(bool replyBegun) const
    {
        const QAbstractSocket::SocketError error = m_socket->error();
        SocketFailure failure = failureOfSocket(error);
        if (error == QAbstractSocket::RemoteHostClosedError && !replyBegun)
            failure.failure = Http::Failure::NoReply;
        return failedReply(failure.code, failure.failure, m_socket->errorString());
    }

    /// Queues body bytes until the socket holds enough; false when a file changed its length.
    bool fill(std::vector<OpenedPiece> &pieces, QByteArray &slice, QString *problem)
    {
        while (m_piece < pieces.size() && queuedBytes() < kWriteAheadBytes) {
            OpenedPiece &piece = pieces[m_piece];
            const qint64 left = piece.length - m_pieceOffset;
            if (left == 0) {
                if (piece.file && piece.file->size() != piece.length) {
                    *problem = QStringLiteral("The file changed its length while it was sent");
                    return false;
                }
                ++m_piece;
                m_pieceOffset = 0;
                continue;
            }
            const qint64 n = std::min(left, kBodySliceBytes);
            if (piece.file) {
                slice.resize(qsizetype(n));
                const qint64 read = piece.file->read(slice.data(), n);
                if (read <= 0) {
                    *problem = QStringLiteral("The file became shorter while it was sent");
                    return false;
                }
                m_socket->write(slice.constData(), read);
                m_pieceOffset += read;
            } else {
                m_socket->write(piece.piece->bytes.constData() + m_pieceOffset, n);
                m_pieceOffset += n;
            }
        }
        return true;
    }

    Http::Reply exchange(const Http::StreamedRequest &request, const QByteArray &head,
                         std::vector<OpenedPiece> &pieces, const Stopped &stopped,
                         bool *lostUnanswered)
    {
        HttpReplyReader reader(request.maxReplyBytes);
        QElapsedTimer silence;
        silence.start();
        QElapsedTimer sinceSent;
        bool allSent = false;
        bool extraBytes = false;
        QByteArray slice;
        m_piece = 0;
        m_pieceOffset = 0;
        m_socket->write(head);

        const auto fail = [this](Http::Reply reply) {
            drop();
            return reply;
        };
        while (true) {
            QString problem;
            const bool connected = m_socket->state() == QAbstractSocket::ConnectedState;
            if (!allSent && connected && !fill(pieces, slice, &problem))
                return fail(
                    failedReply(QNetworkReply::UnknownContentError, Http::Failure::Other, problem));
            if (!allSent && connected && m_piece == pieces.size() && queuedBytes() == 0) {
                allSent = true;
                sinceSent.start();
            }

            // What has come back, in bounded reads.
            while (m_socket->bytesAvailable() > 0 && !reader.isDone() && !reader.hasFailed()) {
                const QByteArray bytes =
                    m_socket->read(std::min(m_socket->bytesAvailable(), kReadSliceBytes));
                if (reader.feed(bytes.constData(), bytes.size()) < bytes.size())
                    extraBytes = true;
                silence.restart();
            }
            const bool closed = m_socket->state() != QAbstractSocket::ConnectedState
                                && m_socket->bytesAvailable() == 0;
            if (closed)
                reader.connectionClosed();
            if (reader.isDone()) {
                Http::Reply reply;
                reply.httpStatus = reader.httpStatus();
                reply.body = reader.takeBody();
                reply.failure =
                    reply.httpStatus >= 300 ? Http::Failure::HttpStatus : Http::Failure::None;
                // A reply before the whole body went out, or more than one reply, leaves the
                // connection in no known state.
                if (!reader.keepsConnection() || !allSent || extraBytes || closed)
                    drop();
                return reply;
            }
            if (reader.state() == HttpReplyReader::State::TooLarge) {
                Http::Reply reply = failedReply(
                    QNetworkReply::UnknownContentError, Http::Failure::TooLarge,
                    QStringLiteral("The reply is larger than %1 bytes").arg(request.maxReplyBytes));
                reply.abort = Http::Reply::Abort::TooLarge;
                reply.httpStatus = reader.httpStatus();
                return fail(reply);
            }
            if (reader.hasFailed())
                return fail(failedReply(QNetworkReply::ProtocolFailure, Http::Failure::Unreadable,
                                        QStringLiteral("The reply is not HTTP")));
            if (closed) {
                *lostUnanswered = !reader.hasBegun()
                                  && m_socket->error() == QAbstractSocket::RemoteHostClosedError;
                return fail(socketFailure(reader.hasBegun()));
            }
            if (stopped && stopped()) {
                Http::Reply reply = failedReply(QNetworkReply::OperationCanceledError,
                                                Http::Failure::Other,
                                                QStringLiteral("Operation canceled"));
                reply.abort = Http::Reply::Abort::Caller;
                return fail(reply);
            }
            if (request.transferTimeoutMilliseconds > 0
                && silence.elapsed() > request.transferTimeoutMilliseconds)
                return fail(failedReply(QNetworkReply::TimeoutError, Http::Failure::TimedOut,
                                        QStringLiteral("The transfer was silent too long")));
            if (allSent && request.deadlineMilliseconds > 0
                && sinceSent.elapsed() > request.deadlineMilliseconds) {
                Http::Reply reply =
                    failedReply(QNetworkReply::TimeoutError, Http::Failure::TimedOut,
                                QStringLiteral("No complete reply within %1 ms")
                                    .arg(request.deadlineMilliseconds));
                reply.abort = Http::Reply::Abort::Deadline;
                return fail(reply);
            }

            if (!allSent && queuedBytes() > 0) {
                const qint64 before = queuedBytes();
                m_socket->waitForBytesWritten(kWaitSliceMilliseconds);
                if (m_socket->state() == QAbstractSocket::ConnectedState && queuedBytes() < before)
                    silence.restart();
            } else if (m_socket->bytesAvailable() == 0) {
                m_socket->waitForReadyRead(kWaitSliceMilliseconds);
            }
        }
    }

    std::unique_ptr<QTcpSocket> m_socket;
    QSslSocket *m_secure = nullptr; // m_socket when it is one
    Endpoint m_endpoint;
    size_t m_piece = 0;      // the piece the next body bytes come from
    qint64 m_pieceOffset = 0;
};

} // namespace

std::unique_ptr<Http::Connection> newModuleConnection()
{
    return std::make_unique<ModuleConnection>();
}
