// A reply of the upload storage, any bytes, read by the HTTP client the way the storage upload
// asks for it (no redirect followed, a byte cap, a deadline): the request ends once, and never
// holds more of the body than the cap allows.
#include "FuzzSupport.h"

#include <platform/Http.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

constexpr qint64 kStorageFuzzReplyCap = 4096;

/// Answers every connection, once its request has come, with the input's bytes, then closes.
class ReplyServer final : public QObject
{
public:
    ReplyServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
        if (!m_server.listen(QHostAddress::LocalHost))
            Fuzz::fail("no local port for the storage server");
    }
    quint16 port() const { return m_server.serverPort(); }
    void setReply(const QByteArray &reply) { m_reply = reply; }

private:
    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            const QByteArray request =
                socket->property("request").toByteArray() + socket->readAll();
            socket->setProperty("request", request);
            const qsizetype head = request.indexOf("\r\n\r\n");
            if (head < 0 || socket->property("answered").toBool()
                || request.size() < head + 4 + qsizetype(sizeof("storage-upload") - 1))
                return;
            socket->setProperty("answered", true);
            socket->write(m_reply);
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QByteArray m_reply;
};

ReplyServer &replyServer()
{
    static ReplyServer *const server = new ReplyServer;
    return *server;
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    seeds.add(QStringLiteral("created"),
              "HTTP/1.1 201 Created\r\nContent-Type: application/xml\r\nContent-Length: 46\r\n\r\n"
              "<PostResponse><Key>albums/p/a.jpg</Key></PostResponse>");
    seeds.add(QStringLiteral("redirect"),
              "HTTP/1.1 307 Temporary Redirect\r\nLocation: http://127.0.0.1:1/steal\r\n"
              "Content-Length: 0\r\n\r\n");
    seeds.add(QStringLiteral("chunked"),
              "HTTP/1.1 201 Created\r\nTransfer-Encoding: chunked\r\n\r\n"
              "10\r\n0123456789abcdef\r\nFFFFFFFF\r\n01234");
    seeds.add(QStringLiteral("large"),
              "HTTP/1.1 201 Created\r\nContent-Length: 99999999999\r\n\r\nxxxx");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ReplyServer &server = replyServer();
    server.setReply(Fuzz::bytes(data, size));
    int completions = 0;
    Http::Reply reply;
    {
        // A client per input, as each storage attempt makes one.
        const std::unique_ptr<Http::Client> client = Http::newClient(Http::Cookies::Own);
        Http::Request request;
        request.method = "POST";
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/storage/").arg(server.port()));
        request.body = "storage-upload";
        request.headers = {{"Content-Type", "application/octet-stream"}};
        request.redirects = Http::Redirects::Manual;
        request.maxReplyBytes = kStorageFuzzReplyCap;
        request.deadlineMilliseconds = 2000;
        request.transferTimeoutMilliseconds = 2000;
        QEventLoop loop;
        client->send(request, [&](const Http::Reply &received) {
            ++completions;
            reply = received;
            loop.quit();
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(10'000);
        if (completions == 0)
            loop.exec();
        if (completions != 1)
            Fuzz::fail("a storage request ended other than once");
    }
    if (reply.body.size() > kStorageFuzzReplyCap + 1)
        Fuzz::fail("a reply body past its cap was kept");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
