/*
 * Answers HTTP requests with scripted replies and reads recorded requests back as forms, multipart
 * parts, queries and cookies. Bytes flow from acceptConnections() into one buffer per socket;
 * readFrom() cuts complete requests out of it and records them, and answer() asks the handler what
 * to send and how to end. An entry in m_buffers marks a connection that is still being read: paths
 * that end it or hand it to stream() remove the entry, and readFrom() checks for it before going
 * on. The serving runs on signals, so the owning thread needs a running event loop.
 */
#include "LocalHttpServer.h"

#include <QDeadlineTimer>
#include <QUrlQuery>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <memory>

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QList<std::pair<QString, QString>> RecordedRequest::formPairs() const
{
    QList<std::pair<QString, QString>> pairs;
    if (body.isEmpty())
        return pairs;
    for (const QByteArray &pair : body.split('&')) {
        // Splits at the first equals sign only, so "a=b=c" gives the name a and the text "b=c",
        // and a pair without one gets an empty text. Percent sequences are decoded after the
        // split, so an encoded & or = stays inside its text.
        const qsizetype equals = pair.indexOf('=');
        const QByteArray name = equals < 0 ? pair : pair.left(equals);
        const QByteArray text = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        pairs.append({QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(text))});
    }
    return pairs;
}

QString RecordedRequest::formValue(const QString &name) const
{
    for (const auto &[key, value] : formPairs()) {
        if (key == name)
            return value;
    }
    return {};
}

// Walks the body from delimiter to delimiter. With boundary B, a part runs from behind "--B" CR LF
// to the next CR LF "--B"; "--B--" ends the walk. A part that no further delimiter closes is left
// out, while the parts before it are kept.
QList<MultipartPart> RecordedRequest::multipartParts() const
{
    QList<MultipartPart> parts;
    const QByteArray type = header("Content-Type");
    const qsizetype at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data") || at < 0)
        return parts;
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"') && boundary.endsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    qsizetype position = body.indexOf(delimiter);
    while (position >= 0) {
        position += delimiter.size();
        if (body.mid(position, 2) == "--")
            break;
        position += 2; // CR LF after the delimiter
        const qsizetype next = body.indexOf("\r\n" + delimiter, position);
        if (next < 0)
            break;
        const QByteArray part = body.mid(position, next - position);
        const qsizetype headerEnd = part.indexOf("\r\n\r\n");
        MultipartPart parsed;
        const QByteArray headers = headerEnd < 0 ? QByteArray() : part.left(headerEnd);
        parsed.body = headerEnd < 0 ? QByteArray() : part.mid(headerEnd + 4);
        for (const QByteArray &line : headers.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.startsWith("Content-Type:")) {
                parsed.contentType = trimmed.mid(13).trimmed();
                continue;
            }
            if (!trimmed.startsWith("Content-Disposition:"))
                continue;
            // Returns the text between the quotes after the key, or nothing when the key is
            // absent. For filename="a.png" the start moves on by 8 + 2 characters, past the key,
            // the equals sign and the opening quote.
            const auto quoted = [&trimmed](const QByteArray &key) {
                const qsizetype start = trimmed.indexOf(key + "=\"");
                if (start < 0)
                    return QByteArray();
                const qsizetype from = start + key.size() + 2;
                return trimmed.mid(from, trimmed.indexOf('"', from) - from);
            };
            // The leading space keeps this from matching the end of filename=", which also
            // contains name=".
            parsed.name = quoted(" name");
            parsed.fileName = quoted("filename");
        }
        parts.append(parsed);
        position = next + 2;
    }
    return parts;
}

QByteArray RecordedRequest::path() const
{
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}

QList<std::pair<QString, QString>> RecordedRequest::queryItems() const
{
    QList<std::pair<QString, QString>> items;
    const qsizetype query = target.indexOf('?');
    if (query < 0)
        return items;
    const QUrlQuery parsed(QString::fromUtf8(target.mid(query + 1)));
    for (const auto &[name, value] : parsed.queryItems(QUrl::FullyDecoded))
        items.append({name, value});
    return items;
}

QByteArray RecordedRequest::cookie(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare("Cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &pair : value.split(';')) {
            const QByteArray trimmed = pair.trimmed();
            // The equals sign belongs to the match: without it a search for "id" would also take
            // "id2=x".
            if (trimmed.startsWith(name + "="))
                return trimmed.mid(name.size() + 1);
        }
    }
    return {};
}

ScriptedResponse ScriptedResponse::json(const QByteArray &body, int status)
{
    ScriptedResponse response;
    response.status = status;
    response.body = body;
    return response;
}

LocalHttpServer::LocalHttpServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    setResponse(ScriptedResponse::json(R"({"status": 1})"));
    connect(m_server, &QTcpServer::newConnection, this, &LocalHttpServer::acceptConnections);
}

LocalHttpServer::~LocalHttpServer()
{
    close();
}

bool LocalHttpServer::listen()
{
    // Port 0 lets the system choose a free port; port() and address() tell which once this has
    // succeeded.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

void LocalHttpServer::close()
{
    m_server->close();
    dropConnections();
}

void LocalHttpServer::dropConnections()
{
    // The keys are copied and the map emptied first, and the slots of this object are cut off
    // before abort(), because abort() emits disconnected at once and the lambda from
    // acceptConnections() would then run in the middle of this loop.
    const QList<QTcpSocket *> sockets = m_buffers.keys();
    m_buffers.clear();
    for (QTcpSocket *socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

quint16 LocalHttpServer::port() const
{
    return m_server->serverPort();
}

QString LocalHttpServer::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void LocalHttpServer::setResponse(const ScriptedResponse &response)
{
    m_handler = [response](const RecordedRequest &) { return response; };
}

void LocalHttpServer::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

void LocalHttpServer::acceptConnections()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        ++m_accepted;
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            m_askedToDrop.remove(socket);
            m_inProgress.remove(socket);
            socket->deleteLater();
        });
    }
}

void LocalHttpServer::setDropInsideRequestBody(BodyDropPredicate predicate)
{
    m_dropInsideBody = std::move(predicate);
}

// Collects bytes until a whole request is there, so a request may arrive in any number of pieces.
// Nothing is consumed before that; the headers are parsed again from the buffer on each arrival.
void LocalHttpServer::readFrom(QTcpSocket *socket)
{
    if (!m_buffers.contains(socket))
        return;
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // Several requests may arrive on one kept-alive connection.
    while (true) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        RecordedRequest request;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        // Stays 0 without a Content-Length header or with one that is no number, and the request
        // then ends at its blank line.
        qsizetype contentLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line =
                lines.at(i).endsWith('\r') ? lines.at(i).chopped(1) : lines.at(i);
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon);
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                contentLength = value.toLongLong();
        }
        const qsizetype bodyStart = headerEnd + 4;
        // The predicate is asked once per request: m_askedToDrop remembers the socket until the
        // request is complete. The byte count is all that is buffered behind the headers, so it
        // can already reach contentLength when everything came in one read.
        if (m_dropInsideBody && contentLength > 0 && buffer.size() > bodyStart
            && !m_askedToDrop.contains(socket)) {
            m_askedToDrop.insert(socket);
            if (m_dropInsideBody(request.target, buffer.size() - bodyStart, contentLength)) {
                m_buffers.remove(socket);
                m_askedToDrop.remove(socket);
                m_inProgress.remove(socket);
                socket->abort();
                socket->deleteLater();
                return;
            }
        }
        // With headerEnd at 120 the body starts at 124, and a Content-Length of 50 then needs 174
        // bytes in the buffer. Only requests found incomplete here count as in progress, so one
        // that arrives whole in a single read does not raise m_maxInProgress.
        if (buffer.size() < bodyStart + contentLength) {
            m_inProgress.insert(socket);
            m_maxInProgress = std::max(m_maxInProgress, int(m_inProgress.size()));
            return;
        }
        m_inProgress.remove(socket);
        m_askedToDrop.remove(socket);
        request.body = buffer.mid(bodyStart, contentLength);
        // Cut out before answer() runs, so that a following request on the connection starts at
        // index 0 and the reference to the buffer is not needed while the handler works.
        buffer.remove(0, bodyStart + contentLength);
        // Recorded before the answer, so a test that has seen the reply finds the request in
        // requests().
        m_requests.append(request);
        answer(socket, request);
        // answer() may have removed the entry, and buffer then refers to nothing; the loop must
        // not touch it again.
        if (!m_buffers.contains(socket))
            return;
    }
}

// Turns the handler's response into bytes. Complete keeps the connection for further requests; the
// other endings take the socket out of m_buffers, so no later request on it is read.
void LocalHttpServer::answer(QTcpSocket *socket, const RecordedRequest &request)
{
    const ScriptedResponse response = m_handler(request);
    if (response.ending == ScriptedResponse::Ending::DropAtOnce) {
        m_buffers.remove(socket);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (response.ending == ScriptedResponse::Ending::Raw) {
        socket->write(response.body);
        m_buffers.remove(socket);
        socket->disconnect(this);
        socket->disconnectFromHost(); // after the written bytes have gone out
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        return;
    }
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(response.status) + " Scripted\r\n";
    for (const auto &[name, value] : response.headers)
        bytes += name + ": " + value + "\r\n";
    if (response.ending == ScriptedResponse::Ending::Stream) {
        if (response.streamBytes >= 0)
            bytes += "Content-Length: " + QByteArray::number(response.streamBytes) + "\r\n";
        else
            bytes += "Transfer-Encoding: chunked\r\n";
        socket->write(bytes + "\r\n");
        stream(socket, response);
        return;
    }
    QByteArray body = response.body;
    switch (response.ending) {
    case ScriptedResponse::Ending::Complete:
        bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        break;
    case ScriptedResponse::Ending::DropInsideBody:
        // Promises more than follows, even for an empty body: 10 bytes are announced as 36, none
        // as 16. The client sees the close while it still waits for the rest.
        bytes += "Content-Length: " + QByteArray::number(body.size() * 2 + 16) + "\r\n";
        break;
    case ScriptedResponse::Ending::DropAtOnce:
    case ScriptedResponse::Ending::Stream:
    case ScriptedResponse::Ending::Raw:
        break;
    }
    bytes += "\r\n" + body;
    socket->write(bytes);
    if (response.ending != ScriptedResponse::Ending::Complete) {
        m_buffers.remove(socket);
        socket->disconnect(this);
        socket->disconnectFromHost(); // after the written bytes have gone out
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LocalHttpServer::stream(QTcpSocket *socket, const ScriptedResponse &response)
{
    // The connection serves this reply only; the feeding lives and dies with the socket.
    m_buffers.remove(socket);
    m_askedToDrop.remove(socket);
    m_inProgress.remove(socket);
    socket->disconnect(this);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Nothing in this function closes the socket, not even once a fixed length has been sent, so a
    // disconnect is counted as the client's doing.
    connect(socket, &QTcpSocket::disconnected, this, [this] { ++m_streamsClosed; });
    const bool chunked = response.streamBytes < 0;
    // Shared, because piece is copied into the slots below and the copies must count down the same
    // number.
    auto left = std::make_shared<qint64>(response.streamBytes);
    const auto piece = [this, socket, chunked, left](qint64 size) {
        if (!chunked)
            size = std::min(size, *left);
        if (size <= 0)
            return false;
        static const QByteArray filler(64 * 1024, ' ');
        const QByteArray data = filler.left(qsizetype(size));
        if (chunked)
            socket->write(QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n");
        else
            socket->write(data);
        *left -= data.size();
        m_streamed += data.size();
        return true;
    };
    if (response.trickleMilliseconds > 0) {
        auto *timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [piece] { piece(1); });
        timer->start(response.trickleMilliseconds);
        return;
    }
    // Only a little is queued at a time: the client decides how fast the body goes.
    const auto feed = [socket, piece] {
        while (socket->bytesToWrite() < 256 * 1024 && piece(64 * 1024)) {
        }
    };
    // Each write that goes out tops the queue up again to 256 KiB, four pieces from empty; a
    // client that stops reading stops the signal and with it the feeding.
    connect(socket, &QTcpSocket::bytesWritten, socket, feed);
    feed();
}

ScriptedResponse ScriptedResponse::stream(qint64 bytes, int trickleMilliseconds, int status)
{
    ScriptedResponse response;
    response.status = status;
    response.ending = Ending::Stream;
    response.streamBytes = bytes;
    response.trickleMilliseconds = trickleMilliseconds;
    return response;
}

ScriptedResponse ScriptedResponse::redirect(int status, const QByteArray &location)
{
    ScriptedResponse response;
    response.status = status;
    response.headers = {{"Location", location}, {"Content-Type", "text/plain"}};
    response.body = "moved";
    return response;
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QDeadlineTimer deadline(timeoutMs);
    // Completions may come from pool threads, which wake no event loop: look every 5 ms.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    return done();
}

ScriptedResponse ScriptedResponse::raw(const QByteArray &bytes)
{
    ScriptedResponse response;
    response.body = bytes;
    response.ending = Ending::Raw;
    return response;
}
