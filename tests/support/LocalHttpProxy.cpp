/*
 * An HTTP proxy on the loopback interface that records the method and target of the requests it
 * carries. An accepted client gets a Link, which owns both sockets and holds the parsing state
 * between reads. Client bytes are buffered, split into request heads and bodies, and sent
 * upstream; replies go back unparsed. After CONNECT the link only passes bytes through.
 */
#include "LocalHttpProxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

struct LocalHttpProxy::Link : QObject
{
    QPointer<QTcpSocket> client;
    QPointer<QTcpSocket> upstream;
    QByteArray fromClient;   // not yet taken apart
    QByteArray toUpstream;   // waiting for the upstream connection
    qint64 bodyLeft = 0;     // of the request going on now
    bool tunnel = false;
    bool upstreamConnected = false;

    // Bytes that arrive before the upstream is connected are queued; the connected handler sends
    // them in their original order.
    void forward(const QByteArray &bytes)
    {
        if (upstreamConnected && upstream)
            upstream->write(bytes);
        else
            toUpstream += bytes;
    }
};

LocalHttpProxy::LocalHttpProxy(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &LocalHttpProxy::accept);
}

LocalHttpProxy::~LocalHttpProxy() = default;

bool LocalHttpProxy::listen()
{
    // Port 0 lets the system pick a free port, so port() and address() are meaningful only after
    // this succeeds.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 LocalHttpProxy::port() const
{
    return m_server->serverPort();
}

QString LocalHttpProxy::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

// Matches the start of "METHOD target", so "CONNECT " alone asks whether a tunnel was requested.
bool LocalHttpProxy::carried(const QByteArray &prefix) const
{
    for (const QByteArray &request : m_requests) {
        if (request.startsWith(prefix))
            return true;
    }
    return false;
}

void LocalHttpProxy::accept()
{
    // One signal may stand for several waiting connections, hence the loop.
    while (QTcpSocket *client = m_server->nextPendingConnection()) {
        auto *link = new Link;
        link->setParent(this);
        link->client = client;
        // The socket moves from the server to the link, so both are deleted together.
        client->setParent(link);
        connect(client, &QTcpSocket::readyRead, link, [this, link] { readClient(link); });
        connect(client, &QTcpSocket::disconnected, link, [link] {
            if (link->upstream)
                link->upstream->disconnectFromHost();
            // Deletion is deferred because this runs inside a signal of the client socket, which
            // the link owns.
            link->deleteLater();
        });
    }
}

void LocalHttpProxy::openUpstream(Link *link, const QString &host, quint16 port)
{
    if (link->upstream)
        return;
    auto *upstream = new QTcpSocket(link);
    link->upstream = upstream;
    connect(upstream, &QTcpSocket::connected, link, [link] {
        link->upstreamConnected = true;
        // The tunnel reply must reach the client before any upstream bytes do.
        if (link->tunnel && link->client)
            link->client->write("HTTP/1.1 200 Connection established\r\n\r\n");
        link->upstream->write(std::exchange(link->toUpstream, {}));
    });
    connect(upstream, &QTcpSocket::readyRead, link, [link] {
        if (link->client)
            link->client->write(link->upstream->readAll());
    });
    connect(upstream, &QTcpSocket::disconnected, link, [link] {
        if (link->client)
            link->client->disconnectFromHost();
    });
    connect(upstream, &QTcpSocket::errorOccurred, link, [link](QAbstractSocket::SocketError) {
        // Only a failed connection is answered with 502. A server closing later also raises an
        // error, but by then the client may have received part of a reply.
        if (link->client && !link->upstreamConnected)
            link->client->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
    });
    // A mapped host goes to its local port, whatever port the request named.
    if (const auto mapped = m_mapped.constFind(host); mapped != m_mapped.cend())
        upstream->connectToHost(QHostAddress::LocalHost, *mapped);
    else
        upstream->connectToHost(host, port);
}

void LocalHttpProxy::readClient(Link *link)
{
    // A read may end anywhere in a request, so the remainder waits in the buffer.
    link->fromClient += link->client->readAll();
    while (!link->fromClient.isEmpty()) {
        if (link->tunnel) {
            link->forward(std::exchange(link->fromClient, {}));
            return;
        }
        if (link->bodyLeft > 0) {
            // With 10 body bytes due and 4 in the buffer, 4 are forwarded and 6 stay due; anything
            // beyond the body starts the next head.
            const qsizetype n = qsizetype(std::min<qint64>(link->bodyLeft, link->fromClient.size()));
            link->forward(link->fromClient.left(n));
            link->fromClient.remove(0, n);
            link->bodyLeft -= n;
            continue;
        }
        const qsizetype end = link->fromClient.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = link->fromClient.left(end).split('\n');
        link->fromClient.remove(0, end + 4);
        const QList<QByteArray> words = lines.value(0).trimmed().split(' ');
        const QByteArray method = words.value(0);
        const QByteArray target = words.value(1);
        m_requests.append(method + ' ' + target);
        if (method == "CONNECT") {
            const qsizetype colon = target.lastIndexOf(':');
            // Set before connecting, since the connected handler checks it. Bytes already behind
            // the head then go through the tunnel on the next pass.
            link->tunnel = true;
            openUpstream(link, QString::fromLatin1(target.left(colon)),
                         quint16(target.mid(colon + 1).toUInt()));
            continue;
        }
        const QUrl url(QString::fromLatin1(target));
        openUpstream(link, url.host(), quint16(url.port(80)));
        // A proxy receives the full URL, while the server expects only path and query: path /a
        // with query b=1 becomes "GET /a?b=1 HTTP/1.1".
        QByteArray head = method + ' ' + url.path(QUrl::FullyEncoded).toLatin1();
        if (url.hasQuery())
            head += '?' + url.query(QUrl::FullyEncoded).toLatin1();
        head += ' ' + words.value(2) + "\r\n";
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
            // Headers meant for the proxy itself are not passed on.
            if (name.startsWith("proxy-"))
                continue;
            if (name == "content-length")
                link->bodyLeft = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            head += line + "\r\n";
        }
        link->forward(head + "\r\n");
    }
}
