// The blocking HTTP connection the upload storage is sent through, against servers on
// 127.0.0.1: what goes out, how replies are read, the bounds on hostile ones, kept connections,
// the stop, and TLS.
#include <platform/Http.h>

#include <LocalHttpProxy.h>
#include <LocalHttpServer.h>
#include <RawSocketServer.h>
#include <TestEnvironment.h>
#include <TestFiles.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

/// A connection living on a thread of its own, as a storage lane's does, so that this thread
/// can run the servers' event loop while a request blocks.
class ConnectionLane
{
public:
    ConnectionLane()
    {
        m_context.moveToThread(&m_thread);
        m_thread.start();
    }
    ~ConnectionLane()
    {
        QMetaObject::invokeMethod(
            &m_context, [this] { m_connection.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    /// The reply, once it came (none when it took longer than a guard time).
    std::optional<Http::Reply> send(const Http::StreamedRequest &request,
                                    Http::Connection::Stopped stopped = {})
    {
        struct Outcome
        {
            std::atomic<bool> done = false;
            Http::Reply reply;
        };
        auto outcome = std::make_shared<Outcome>();
        QMetaObject::invokeMethod(&m_context, [this, request, stopped, outcome] {
            if (!m_connection)
                m_connection = Http::newConnection();
            outcome->reply = m_connection->send(request, stopped);
            outcome->done = true;
        });
        if (!waitUntil([&] { return outcome->done.load(); }, 30'000))
            return std::nullopt;
        return outcome->reply;
    }

private:
    QThread m_thread;
    QObject m_context;
    std::unique_ptr<Http::Connection> m_connection; // on m_thread
};

Http::StreamedRequest postTo(const QString &url, const QByteArray &body = "form")
{
    Http::StreamedRequest request;
    request.url = QUrl(url);
    request.headers = {{"Content-Type", "application/octet-stream"}};
    request.body = {{body, {}}};
    request.transferTimeoutMilliseconds = 10'000;
    return request;
}

QByteArray patterned(qsizetype size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 2654435761u + quint64(seed)) >> 13);
    return bytes;
}

} // namespace

TEST(HttpConnectionTest, ABodyOfPiecesGoesOutWholeAndTheConnectionIsKept)
{
    const QtMessageCapture messages;
    LocalHttpServer server;
    ASSERT_TRUE(server.listen());
    server.setResponse(ScriptedResponse::json("made", 201));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.jpg"));
    const QByteArray file = patterned(3 * 1024 * 1024 + 17, 1);
    ASSERT_TRUE(writeFile(path, file));

    ConnectionLane lane;
    Http::StreamedRequest request = postTo(server.address() + QStringLiteral("/storage/?a=b%20c"));
    request.headers = {{"Content-Type", "multipart/form-data; boundary=x"},
                       {"X-Own", "yes"},
                       // The framing is the connection's own, and no value starts a header.
                       {"Content-Length", "5"},
                       {"X-Bad", "a\r\nEvil: 1"}};
    request.body = {{"head-", {}}, {{}, path}, {"-tail", {}}};
    const std::optional<Http::Reply> reply = lane.send(request);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->succeeded()) << reply->errorString.toStdString();
    EXPECT_EQ(reply->httpStatus, 201);
    EXPECT_EQ(reply->body, QByteArray("made"));
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest got = server.requests().first();
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.target, "/storage/?a=b%20c");
    EXPECT_EQ(got.body, "head-" + file + "-tail");
    EXPECT_EQ(got.header("Content-Length"), QByteArray::number(got.body.size()));
    EXPECT_EQ(got.header("Host"), "127.0.0.1:" + QByteArray::number(server.port()));
    EXPECT_EQ(got.header("X-Own"), "yes");
    EXPECT_FALSE(got.hasHeader("X-Bad"));
    EXPECT_FALSE(got.hasHeader("Evil"));

    // The next requests go over the same connection, until the server says it closes.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(lane.send(postTo(server.address() + QStringLiteral("/next")))->httpStatus, 201);
    EXPECT_EQ(server.connectionsAccepted(), 1);
    ScriptedResponse closing = ScriptedResponse::json("bye", 201);
    closing.headers.append({QByteArray("Connection"), QByteArray("close")});
    server.setResponse(closing);
    ASSERT_EQ(lane.send(postTo(server.address() + QStringLiteral("/last")))->httpStatus, 201);
    server.setResponse(ScriptedResponse::json("again", 201));
    ASSERT_EQ(lane.send(postTo(server.address() + QStringLiteral("/again")))->body, "again");
    EXPECT_EQ(server.connectionsAccepted(), 2);
    EXPECT_EQ(server.requests().size(), 6);

    // A file that cannot be read fails the request before anything goes out.
    Http::StreamedRequest missing = postTo(server.address() + QStringLiteral("/missing"));
    missing.body = {{"head", {}}, {{}, dir.filePath(QStringLiteral("gone.jpg"))}};
    const std::optional<Http::Reply> refused = lane.send(missing);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->succeeded());
    EXPECT_EQ(refused->failure, Http::Failure::Other);
    EXPECT_EQ(server.requests().size(), 6);
    EXPECT_TRUE(messages.lines().isEmpty()) << messages.lines().join(u'\n').toStdString();
}

TEST(HttpConnectionTest, AKeptConnectionTheServerClosedIsMadeAnewWithoutLosingTheRequest)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listen());
    server.setResponse(ScriptedResponse::json("ok", 201));
    ConnectionLane lane;
    ASSERT_EQ(lane.send(postTo(server.address() + QStringLiteral("/first")))->httpStatus, 201);

    // Closed while idle: noticed before the request goes out.
    server.dropConnections();
    waitUntil([] { return false; }, 100); // the close reaches the client
    std::optional<Http::Reply> reply = lane.send(postTo(server.address() + QStringLiteral("/b")));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->httpStatus, 201) << reply->errorString.toStdString();

    // Closed as the request arrived, unanswered: once more on a new connection.
    int drops = 0;
    server.setHandler([&](const RecordedRequest &) {
        if (drops++ == 0) {
            ScriptedResponse dropped;
            dropped.ending = ScriptedResponse::Ending::DropAtOnce;
            return dropped;
        }
        return ScriptedResponse::json("second", 201);
    });
    const int before = server.connectionsAccepted();
    reply = lane.send(postTo(server.address() + QStringLiteral("/c")));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "second") << reply->errorString.toStdString();
    EXPECT_EQ(server.connectionsAccepted(), before + 1);

    // On a new connection the same close is the reply's failure: nothing is sent twice.
    drops = 0;
    ConnectionLane fresh;
    const qsizetype requests = server.requests().size();
    reply = fresh.send(postTo(server.address() + QStringLiteral("/d")));
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->succeeded());
    EXPECT_EQ(reply->failure, Http::Failure::NoReply);
    EXPECT_EQ(server.requests().size(), requests + 1);
}

TEST(HttpConnectionTest, RepliesAreReadByTheirOwnFraming)
{
    struct Case
    {
        const char *name;
        QByteArray reply;
        int status;
        QByteArray body;
    };
    const Case cases[] = {
        {"by length", "HTTP/1.1 201 Created\r\nContent-Length: 5\r\n\r\nhello", 201, "hello"},
        {"in chunks, with extensions and trailers",
         "HTTP/1.1 201 Created\r\nTransfer-Encoding: chunked\r\n\r\n"
         "5;name=x\r\nhello\r\n1\r\n!\r\n0\r\nX-Trailer: 1\r\n\r\n",
         201, "hello!"},
        {"after an interim reply",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok", 201,
         "ok"},
        {"up to the close", "HTTP/1.0 200 OK\r\n\r\nuntil the end", 200, "until the end"},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", 204, ""},
        {"lines ended by LF only", "HTTP/1.1 201 Created\nContent-Length: 2\n\nok", 201, "ok"},
        {"a redirect is the reply",
         "HTTP/1.1 307 Temporary Redirect\r\nLocation: http://127.0.0.1:1/x\r\n"
         "Content-Length: 0\r\n\r\n",
         307, ""},
    };
    LocalHttpServer server;
    ASSERT_TRUE(server.listen());
    ConnectionLane lane;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.setResponse(ScriptedResponse::raw(c.reply));
        const std::optional<Http::Reply> reply =
            lane.send(postTo(server.address() + QStringLiteral("/storage/")));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->networkError, 0) << reply->errorString.toStdString();
        EXPECT_EQ(reply->httpStatus, c.status);
        EXPECT_EQ(reply->body, c.body);
        EXPECT_EQ(reply->failure,
                  c.status >= 300 ? Http::Failure::HttpStatus : Http::Failure::None);
    }
}

TEST(HttpConnectionTest, HostileRepliesEndWithinTheirBoundsWithTheirOwnFailure)
{
    constexpr qint64 kBound = 4096;
    struct Case
    {
        const char *name;
        ScriptedResponse response;
        Http::Failure failure;
        Http::Reply::Abort abort = Http::Reply::Abort::None;
        qint64 bound = kBound;
        // The silence limit and the deadline, far enough apart that the one a case is about
        // ends it however late a loaded machine runs the other.
        int transferTimeout = 500;
        int deadline = 1'500;
    };
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    const Case cases[] = {
        {"a length past the bound",
         ScriptedResponse::raw("HTTP/1.1 201 Created\r\nContent-Length: 99999999999\r\n\r\nxx"),
         Http::Failure::TooLarge, Http::Reply::Abort::TooLarge},
        // What the chunk's size announces is not taken on trust; the close cuts it short.
        {"a chunk announced past the bound",
         ScriptedResponse::raw("HTTP/1.1 201 Created\r\nTransfer-Encoding: chunked\r\n\r\n"
                               "FFFFFFFF\r\n01234"),
         Http::Failure::ConnectionClosed},
        {"chunks that add up past the bound", ScriptedResponse::stream(-1, 0, 201),
         Http::Failure::TooLarge, Http::Reply::Abort::TooLarge},
        {"past the bound up to the close",
         ScriptedResponse::raw("HTTP/1.0 200 OK\r\n\r\n" + QByteArray(3 * kBound, 'x')),
         Http::Failure::TooLarge, Http::Reply::Abort::TooLarge},
        {"not HTTP", ScriptedResponse::raw("<html>502 Bad Gateway</html>\r\n\r\n"),
         Http::Failure::Unreadable},
        {"a chunk size that is no number",
         ScriptedResponse::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"),
         Http::Failure::Unreadable},
        {"two lengths", ScriptedResponse::raw("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n"
                                              "Content-Length: 2\r\n\r\nab"),
         Http::Failure::Unreadable},
        {"a head without end",
         ScriptedResponse::raw("HTTP/1.1 200 OK\r\nX-Long: " + QByteArray(100'000, 'h')),
         Http::Failure::Unreadable},
        {"closed without a reply", ScriptedResponse::raw(QByteArray()), Http::Failure::NoReply},
        {"cut inside the body",
         ScriptedResponse::raw("HTTP/1.1 201 Created\r\nContent-Length: 100\r\n\r\nshort"),
         Http::Failure::ConnectionClosed},
        {"silent longer than the transfer may be", ScriptedResponse::stream(4'000, 2'000, 201),
         Http::Failure::TimedOut, Http::Reply::Abort::None, kBound, 500, 8'000},
        {"a trickle past the deadline", ScriptedResponse::stream(4'000, 20, 201),
         Http::Failure::TimedOut, Http::Reply::Abort::Deadline, kBound, 3'000, 1'500},
        {"a length past any memory, without a bound",
         ScriptedResponse::raw("HTTP/1.1 201 Created\r\nContent-Length: 999999999999999999\r\n\r\nxx"),
         Http::Failure::ConnectionClosed, Http::Reply::Abort::None, -1},
    };
    LocalHttpServer server;
    ASSERT_TRUE(server.listen());
    ConnectionLane lane;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QtMessageCapture messages;
        server.setResponse(c.response);
        Http::StreamedRequest request = postTo(server.address() + QStringLiteral("/storage/"));
        request.maxReplyBytes = c.bound;
        request.transferTimeoutMilliseconds = c.transferTimeout;
        request.deadlineMilliseconds = c.deadline;
        QElapsedTimer clock;
        clock.start();
        const std::optional<Http::Reply> reply = lane.send(request);
        ASSERT_TRUE(reply);
        EXPECT_FALSE(reply->succeeded());
        EXPECT_EQ(reply->failure, c.failure) << reply->errorString.toStdString();
        EXPECT_EQ(reply->abort, c.abort);
        EXPECT_LE(reply->body.size(), kBound);
        EXPECT_LT(clock.elapsed(), 10'000) << "a guard against a hang, not a timing";
        EXPECT_TRUE(messages.lines().isEmpty()) << messages.lines().join(u'\n').toStdString();
        // The next request is answered on a good connection.
        server.setResponse(ScriptedResponse::json("fine", 201));
        EXPECT_EQ(lane.send(postTo(server.address() + QStringLiteral("/after")))->body, "fine");
    }

    const std::optional<Http::Reply> refused =
        lane.send(postTo(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort)));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->failure, Http::Failure::ConnectionRefused);
    const std::optional<Http::Reply> other = lane.send(postTo(QStringLiteral("ftp://127.0.0.1/")));
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->succeeded());
}

TEST(HttpConnectionTest, AStopEndsTheExchangeAtOnceAndAnEarlyReplyEndsTheUpload)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listen());
    server.setResponse(ScriptedResponse::stream(1 << 20, 20, 201));
    ConnectionLane lane;
    std::atomic<bool> stop = false;
    QElapsedTimer clock;
    clock.start();
    Http::StreamedRequest request = postTo(server.address() + QStringLiteral("/slow"));
    request.transferTimeoutMilliseconds = 60'000;
    std::optional<Http::Reply> reply;
    QTimer::singleShot(200, [&] { stop = true; });
    reply = lane.send(request, [&] { return stop.load(); });
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->abort, Http::Reply::Abort::Caller);
    EXPECT_LT(clock.elapsed(), 10'000) << "a guard against a hang, not a timing";

    // A server that refuses the upload from its head, reading no more of the body.
    QTcpServer early;
    ASSERT_TRUE(early.listen(QHostAddress::LocalHost));
    qint64 read = 0;
    QPointer<QTcpSocket> peer;
    QObject::connect(&early, &QTcpServer::newConnection, [&] {
        peer = early.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, [&] {
            if (read > 0)
                return;
            read += peer->read(64 * 1024).size();
            peer->write("HTTP/1.1 413 Too Large\r\nContent-Length: 4\r\n\r\nbig!");
        });
    });
    Http::StreamedRequest large =
        postTo(QStringLiteral("http://127.0.0.1:%1/storage/").arg(early.serverPort()),
               patterned(64 * 1024 * 1024, 2));
    reply = lane.send(large);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->httpStatus, 413) << reply->errorString.toStdString();
    EXPECT_EQ(reply->body, "big!");
    EXPECT_EQ(reply->failure, Http::Failure::HttpStatus);
}

TEST(HttpConnectionTest, AnHttpsBodyArrivesWholeAndAnUntrustedServerIsRefused)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    QTemporaryDir dir;
    const QString keyPath = dir.filePath(QStringLiteral("key.pem"));
    const QString certPath = dir.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                   "/CN=127.0.0.1", "-addext",
                   "subjectAltName=IP:127.0.0.1,DNS:storage.folvara.test", "-keyout", keyPath,
                   "-out", certPath});
    if (!openssl.waitForFinished(60'000) || openssl.exitCode() != 0)
        GTEST_SKIP() << "no openssl to make a certificate";
    QFile keyFile(keyPath);
    QFile certFile(certPath);
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly) && certFile.open(QIODevice::ReadOnly));
    const QSslKey key(&keyFile, QSsl::Rsa);
    const QSslCertificate certificate(&certFile);
    ASSERT_FALSE(key.isNull());
    ASSERT_FALSE(certificate.isNull());

    // A TLS server that answers 201 with the length of what it got.
    QSslServer server;
    QSslConfiguration serverConfiguration = QSslConfiguration::defaultConfiguration();
    serverConfiguration.setLocalCertificate(certificate);
    serverConfiguration.setPrivateKey(key);
    server.setSslConfiguration(serverConfiguration);
    QByteArray received;
    QObject::connect(&server, &QSslServer::pendingConnectionAvailable, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket, buffer] {
                *buffer += socket->readAll();
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                const qsizetype at = buffer->indexOf("Content-Length: ");
                if (end < 0 || at < 0)
                    return;
                const qint64 length =
                    buffer->mid(at + 16, buffer->indexOf("\r\n", at) - at - 16).toLongLong();
                if (buffer->size() < end + 4 + length)
                    return;
                received = buffer->mid(end + 4, length);
                buffer->remove(0, end + 4 + length);
                const QByteArray size = QByteArray::number(received.size());
                socket->write("HTTP/1.1 201 Created\r\nContent-Length: "
                              + QByteArray::number(size.size()) + "\r\n\r\n" + size);
            });
        }
    });
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString url = QStringLiteral("https://127.0.0.1:%1/storage/").arg(server.serverPort());

    {
        ConnectionLane untrusting;
        const std::optional<Http::Reply> refused = untrusting.send(postTo(url));
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->failure, Http::Failure::SecureConnection)
            << refused->errorString.toStdString();
        EXPECT_TRUE(received.isEmpty());
    }

    const QSslConfiguration previous = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = previous;
    trusting.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("big.jpg"));
    const QByteArray file = patterned(9 * 1024 * 1024 + 3, 3);
    ASSERT_TRUE(writeFile(path, file));
    {
        ConnectionLane lane;
        Http::StreamedRequest request = postTo(url);
        request.body = {{"--head--", {}}, {{}, path}, {"--tail--", {}}};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            received.clear();
            const std::optional<Http::Reply> reply = lane.send(request);
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->httpStatus, 201) << reply->errorString.toStdString();
            EXPECT_EQ(reply->body, QByteArray::number(file.size() + 16));
            EXPECT_TRUE(received == "--head--" + file + "--tail--");
        }
    }
    {
        // Through the proxy https_proxy names, in a tunnel it cannot read, to a name that
        // resolves nowhere but there.
        LocalHttpProxy proxy;
        ASSERT_TRUE(proxy.listen());
        proxy.mapHost(QStringLiteral("storage.folvara.test"), server.serverPort());
        ScopedEnvironment environment;
        environment.set("https_proxy", proxy.address().toLatin1());
        environment.set("HTTPS_PROXY", std::nullopt);
        environment.set("no_proxy", std::nullopt);
        environment.set("NO_PROXY", std::nullopt);
        ConnectionLane lane;
        Http::StreamedRequest request = postTo(
            QStringLiteral("https://storage.folvara.test:%1/storage/").arg(server.serverPort()));
        request.body = {{"--head--", {}}, {{}, path}, {"--tail--", {}}};
        received.clear();
        const std::optional<Http::Reply> reply = lane.send(request);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->httpStatus, 201) << reply->errorString.toStdString();
        EXPECT_TRUE(received == "--head--" + file + "--tail--");
        EXPECT_EQ(proxy.requests(), QList<QByteArray>{"CONNECT storage.folvara.test:"
                                                      + QByteArray::number(server.serverPort())});
    }
    QSslConfiguration::setDefaultConfiguration(previous);
}

TEST(HttpConnectionTest, RepliesBeforeTheBodyIsOutConfirmNothingAndEveryStallEndsInItsBound)
{
    // More than the system's buffers hold, so that a server that does not read stalls it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.jpg"));
    ASSERT_TRUE(writeFile(path, patterned(24 * 1024 * 1024, 4)));
    struct Case
    {
        const char *name;
        RawSocketServer::Serve serve;
        Http::Failure failure;
        Http::Reply::Abort abort = Http::Reply::Abort::None;
        // Longer than the body's deadline where that deadline is the case, so that a reader
        // a loaded machine holds up a moment cannot end it by silence first.
        int transferTimeout = 1'000;
    };
    const Case cases[] = {
        {"\"100 Continue\" again and again, the body never read",
         [](QTcpSocket *socket) {
             RawSocketServer::repeatWrite(socket, "HTTP/1.1 100 Continue\r\n\r\n", 200);
         },
         Http::Failure::TimedOut},
        {"a final status, then a header line again and again",
         [](QTcpSocket *socket) {
             socket->write("HTTP/1.1 201 Created\r\n");
             RawSocketServer::repeatWrite(socket, "X-Wait: 1\r\n", 200);
         },
         Http::Failure::AnsweredEarly},
        {"201 at the head, then a reset",
         [](QTcpSocket *socket) {
             socket->write("HTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n");
             QTimer::singleShot(300, socket, [socket] { RawSocketServer::reset(socket); });
         },
         Http::Failure::AnsweredEarly},
        {"a reader slower than the body's deadline",
         [](QTcpSocket *socket) {
             // A steady trickle: the system's buffers never hold the sender up long.
             socket->setReadBufferSize(256 * 1024);
             auto *timer = new QTimer(socket);
             QObject::connect(timer, &QTimer::timeout, socket,
                              [socket] { socket->read(256 * 1024); });
             timer->start(50);
         },
         Http::Failure::TimedOut, Http::Reply::Abort::Deadline, 4'000},
    };
    LocalHttpServer good;
    ASSERT_TRUE(good.listen());
    good.setResponse(ScriptedResponse::json("fine", 201));
    ConnectionLane lane;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RawSocketServer server(c.serve);
        Http::StreamedRequest request = postTo(server.storageUrl());
        request.body = {{"head-", {}}, {{}, path}, {"-tail", {}}};
        request.transferTimeoutMilliseconds = c.transferTimeout;
        request.bodyDeadlineMilliseconds = 3'000;
        request.deadlineMilliseconds = 1'000;
        QElapsedTimer clock;
        clock.start();
        const std::optional<Http::Reply> reply = lane.send(request);
        ASSERT_TRUE(reply);
        EXPECT_FALSE(reply->succeeded());
        EXPECT_EQ(reply->failure, c.failure) << reply->errorString.toStdString();
        EXPECT_EQ(reply->abort, c.abort);
        EXPECT_LT(clock.elapsed(), 10'000) << "a guard against a hang, not a timing";
        EXPECT_EQ(lane.send(postTo(good.address() + QStringLiteral("/after")))->body, "fine");
    }
}

TEST(HttpConnectionTest, AnUnaskedReplyAfterAKeptConnectionsReplyIsNeverTheNextRequestsReply)
{
    // As the storage reproducer did: the reply to the first request, then 10 ms later an
    // unasked "200 OK" with the body "stray"; later requests get their own replies, numbered.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int answered = 0;
    int connections = 0;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            ++connections;
            auto pending = std::make_shared<QByteArray>();
            auto held = std::make_shared<bool>(false);
            const auto serve = [&, socket, pending, held] {
                if (*held)
                    return;
                *pending += socket->readAll();
                const qsizetype end = pending->indexOf("\r\n\r\n");
                const qsizetype at = pending->toLower().indexOf("content-length: ");
                if (end < 0 || at < 0)
                    return;
                const qint64 length =
                    pending->mid(at + 16, pending->indexOf("\r\n", at) - at - 16).toLongLong();
                if (pending->size() < end + 4 + length)
                    return;
                pending->remove(0, end + 4 + length);
                const QByteArray body = "reply-" + QByteArray::number(++answered);
                socket->write("HTTP/1.1 201 Created\r\nContent-Length: "
                              + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                if (answered != 1)
                    return;
                // Nothing more is read until the stray reply has gone out and a while after.
                *held = true;
                socket->setReadBufferSize(64 * 1024);
                QTimer::singleShot(10, socket, [socket] {
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nstray");
                });
                QTimer::singleShot(600, socket, [socket, held] {
                    *held = false;
                    Q_EMIT socket->readyRead();
                });
            };
            QObject::connect(socket, &QTcpSocket::readyRead, socket, serve);
        }
    });
    const QString url = QStringLiteral("http://127.0.0.1:%1/storage/").arg(server.serverPort());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.jpg"));
    ASSERT_TRUE(writeFile(path, patterned(24 * 1024 * 1024, 5)));

    struct Case
    {
        const char *name;
        int pauseMilliseconds; // after the first reply
        bool largeBody;
    };
    const Case cases[] = {
        {"the stray reply comes while the connection is idle", 200, false},
        {"the stray reply comes while the next body goes out", 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answered = 0;
        ConnectionLane lane;
        const std::optional<Http::Reply> first = lane.send(postTo(url));
        ASSERT_TRUE(first);
        ASSERT_EQ(first->body, "reply-1");
        waitUntil([] { return false; }, c.pauseMilliseconds);
        Http::StreamedRequest next = postTo(url);
        if (c.largeBody)
            next.body = {{"head-", {}}, {{}, path}};
        const std::optional<Http::Reply> second = lane.send(next);
        ASSERT_TRUE(second);
        EXPECT_NE(second->body, "stray");
        if (second->succeeded()) {
            // Its own reply, on a connection of its own.
            EXPECT_EQ(second->httpStatus, 201);
            EXPECT_EQ(second->body, "reply-2");
        } else {
            EXPECT_EQ(second->failure, Http::Failure::AnsweredEarly)
                << second->errorString.toStdString();
        }
        const std::optional<Http::Reply> third = lane.send(postTo(url));
        ASSERT_TRUE(third);
        EXPECT_EQ(third->httpStatus, 201) << third->errorString.toStdString();
        EXPECT_TRUE(third->body.startsWith("reply-")) << third->body.toStdString();
    }
    EXPECT_GE(connections, 4) << "a connection that got an unasked reply was used again";
}

TEST(HttpConnectionTest, TheSystemProxyCarriesTheRequestUnlessNoProxyNamesTheServer)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listen());
    server.setResponse(ScriptedResponse::json("stored", 201));
    // A name under "localhost" is this computer's whatever the network's name service says,
    // yet no loopback address: the proxy settings decide how a request to it goes.
    LocalHttpProxy proxy;
    ASSERT_TRUE(proxy.listen());
    proxy.mapHost(QStringLiteral("storage.localhost"), server.port());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.jpg"));
    const QByteArray file = patterned(2 * 1024 * 1024 + 5, 6);
    ASSERT_TRUE(writeFile(path, file));
    const QString named = QStringLiteral("http://storage.localhost:%1/storage/").arg(server.port());
    const QString local = server.address() + QStringLiteral("/storage/");

    struct Case
    {
        const char *name;
        QString url;
        std::optional<QByteArray> httpProxy;
        std::optional<QByteArray> noProxy;
        bool throughProxy;
    };
    const QByteArray proxyAddress = proxy.address().toLatin1();
    const Case cases[] = {
        {"http_proxy", named, proxyAddress, std::nullopt, true},
        {"no_proxy names another", named, proxyAddress, "example.com,.folvara.example", true},
        {"no_proxy names the server", named, proxyAddress, "example.com,storage.localhost", false},
        {"no_proxy names its domain", named, proxyAddress, ".localhost", false},
        {"a server on this computer", local, proxyAddress, std::nullopt, false},
        {"no proxy", named, std::nullopt, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment environment;
        environment.set("http_proxy", c.httpProxy);
        environment.set("HTTP_PROXY", std::nullopt);
        environment.set("no_proxy", c.noProxy);
        environment.set("NO_PROXY", std::nullopt);
        const qsizetype carried = proxy.requests().size();
        const qsizetype received = server.requests().size();
        ConnectionLane lane;
        Http::StreamedRequest request = postTo(c.url);
        request.body = {{"head-", {}}, {{}, path}};
        const std::optional<Http::Reply> reply = lane.send(request);
        ASSERT_TRUE(reply);
        EXPECT_EQ(proxy.requests().size(), carried + (c.throughProxy ? 1 : 0));
        if (c.throughProxy) {
            EXPECT_EQ(proxy.requests().last(), "POST " + c.url.toLatin1());
        }
        // Through the proxy or straight, the request reaches the server whole, once.
        EXPECT_EQ(reply->httpStatus, 201) << reply->errorString.toStdString();
        ASSERT_EQ(server.requests().size(), received + 1);
        EXPECT_EQ(server.requests().last().body, "head-" + file);
        EXPECT_EQ(server.requests().last().target, "/storage/");
    }
}

namespace {

/// Sends the proxies of the environment to `proxy` alone, for the test's lifetime.
void proxyEverythingThrough(ScopedEnvironment &environment, const QByteArray &proxy)
{
    for (const char *name : {"http_proxy", "https_proxy"})
        environment.set(name, proxy);
    for (const char *name :
         {"HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        environment.set(name, std::nullopt);
}

/// A port of 127.0.0.1 where nothing listens: a proxy that is down.
quint16 portOfNoServer()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace

TEST(HttpConnectionTest, AProxyThatFailsIsNamedAtOnceAndTheServerIsNeverTried)
{
    // A proxy that asks for credentials, to CONNECT as to a plain request in absolute form.
    int asked = 0;
    RawSocketServer asking([&asked](QTcpSocket *socket) {
        ++asked;
        socket->write("HTTP/1.1 407 Proxy Authentication Required\r\n"
                      "Proxy-Authenticate: Basic realm=\"office\"\r\n"
                      "Content-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    });
    ASSERT_TRUE(asking.isListening());
    const quint16 down = portOfNoServer();
    ASSERT_NE(down, 0);

    struct Case
    {
        const char *name;
        quint16 proxyPort;
        const char *scheme;
        Http::Failure failure;
    };
    const Case cases[] = {
        {"a proxy that is down, https", down, "https", Http::Failure::ProxyRefused},
        {"a proxy that is down, http", down, "http", Http::Failure::ProxyRefused},
        {"a proxy that answers 407, https", asking.port(), "https", Http::Failure::ProxyCredentials},
        {"a proxy that answers 407, http", asking.port(), "http", Http::Failure::ProxyCredentials},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment environment;
        proxyEverythingThrough(environment,
                               QByteArray("http://127.0.0.1:") + QByteArray::number(c.proxyPort));
        const QString proxyName = QStringLiteral("127.0.0.1:%1").arg(c.proxyPort);
        // No server listens for this name: only the proxy could have answered.
        const QUrl url(QStringLiteral("%1://storage.localhost:%2/storage/")
                           .arg(QLatin1String(c.scheme))
                           .arg(down));

        // The upload's blocking connection.
        {
            const int before = asked;
            ConnectionLane lane;
            Http::StreamedRequest request = postTo(url.toString());
            QElapsedTimer clock;
            clock.start();
            const std::optional<Http::Reply> reply = lane.send(request);
            ASSERT_TRUE(reply);
            EXPECT_LT(clock.elapsed(), 10'000) << "a guard against retries, not a timing";
            EXPECT_FALSE(reply->succeeded());
            EXPECT_EQ(reply->failure, c.failure) << reply->errorString.toStdString();
            EXPECT_EQ(reply->proxy, proxyName);
            if (c.failure == Http::Failure::ProxyCredentials) {
                EXPECT_EQ(reply->httpStatus, 407);
                EXPECT_EQ(asked, before + 1) << "one request, no retry of its own";
            }
        }

        // The clients of the web services and the update feed.
        {
            const std::unique_ptr<Http::Client> client = Http::newClient(Http::Cookies::Own);
            Http::Request request;
            request.method = "POST";
            request.url = url;
            request.body = "form";
            request.transferTimeoutMilliseconds = 10'000;
            std::optional<Http::Reply> reply;
            client->send(request, [&reply](const Http::Reply &received) { reply = received; });
            ASSERT_TRUE(waitUntil([&reply] { return reply.has_value(); }, 10'000));
            EXPECT_NE(reply->networkError, 0);
            EXPECT_EQ(reply->failure, c.failure)
                << reply->errorString.toStdString() << " (" << reply->networkError << ")";
            EXPECT_EQ(reply->proxy, proxyName);
        }
    }
}

TEST(HttpConnectionTest, ProxyCredentialsAreNeverPartOfWhatAFailureSays)
{
    const quint16 down = portOfNoServer();
    ASSERT_NE(down, 0);
    ScopedEnvironment environment;
    proxyEverythingThrough(environment, "http://studio:s3cret-word@127.0.0.1:"
                                            + QByteArray::number(down));
    const QUrl url(QStringLiteral("https://storage.localhost:%1/storage/").arg(down));
    ConnectionLane lane;
    const std::optional<Http::Reply> stored = lane.send(postTo(url.toString()));
    ASSERT_TRUE(stored);
    const std::unique_ptr<Http::Client> client = Http::newClient(Http::Cookies::Own);
    Http::Request request;
    request.url = url;
    std::optional<Http::Reply> fetched;
    client->send(request, [&fetched](const Http::Reply &received) { fetched = received; });
    ASSERT_TRUE(waitUntil([&fetched] { return fetched.has_value(); }, 10'000));
    for (const Http::Reply &reply : {*stored, *fetched}) {
        EXPECT_EQ(reply.failure, Http::Failure::ProxyRefused) << reply.errorString.toStdString();
        EXPECT_EQ(reply.proxy, QStringLiteral("127.0.0.1:%1").arg(down));
        for (const QString &text : {reply.proxy, reply.errorString}) {
            EXPECT_FALSE(text.contains(QStringLiteral("s3cret"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("studio"))) << text.toStdString();
        }
    }
}

namespace {

/// A storage server of plain sockets on threads of its own, for timings an event loop would
/// blur. Every request gets "201 Created" with the body "reply-to-<its body>"; after the reply
/// to a body "first" comes an unasked "201 Created" with the body "stray", `strayMicroseconds` later (0:
/// in the same write). For each stray it notes whether it went out before the next
/// request's head had arrived (nothing of it waiting once the stray was sent).
class StrayingServer
{
public:
    explicit StrayingServer(int strayMicroseconds)
        : m_strayMicroseconds(strayMicroseconds)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0
            || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_listener, 8) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { accept(); });
    }
    ~StrayingServer()
    {
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_acceptor.joinable())
            m_acceptor.join();
        ::close(m_listener);
        std::lock_guard lock(m_mutex);
        for (std::thread &thread : m_connections)
            thread.join();
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/storage/").arg(m_port); }
    bool isListening() const { return m_port != 0; }
    /// One entry a stray sent, in order: it went out before the next request's head came.
    std::vector<bool> strays() const
    {
        std::lock_guard lock(m_mutex);
        return m_strays;
    }

private:
    void accept()
    {
        while (!m_stopping) {
            const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (socket < 0)
                return;
            std::lock_guard lock(m_mutex);
            m_connections.emplace_back([this, socket] {
                serve(socket);
                ::close(socket);
            });
        }
    }

    void serve(int socket)
    {
        // Nothing here waits for ever on a client that went quiet.
        timeval limit{5, 0};
        ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        QByteArray pending;
        while (true) {
            qsizetype end = -1;
            qint64 length = -1;
            while (true) {
                end = pending.indexOf("\r\n\r\n");
                if (end >= 0) {
                    const QByteArray head = pending.left(end).toLower();
                    const qsizetype at = head.indexOf("content-length:");
                    length = at < 0 ? 0
                                    : head.mid(at + 15, head.indexOf('\r', at) - at - 15)
                                          .trimmed()
                                          .toLongLong();
                    if (pending.size() >= end + 4 + length)
                        break;
                }
                char buffer[65536];
                const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
                if (got <= 0)
                    return;
                pending.append(buffer, qsizetype(got));
            }
            const QByteArray asked = pending.mid(end + 4, length);
            const bool first = asked == "first";
            pending.remove(0, end + 4 + length);
            const QByteArray body = "reply-to-" + asked;
            const QByteArray reply = "HTTP/1.1 201 Created\r\nContent-Length: "
                                     + QByteArray::number(body.size()) + "\r\n\r\n" + body;
            const QByteArray stray = "HTTP/1.1 201 Created\r\nContent-Length: 5\r\n\r\nstray";
            if (!first) {
                sendAll(socket, reply);
            } else if (m_strayMicroseconds == 0) {
                sendAll(socket, reply + stray);
                note(true);
            } else {
                sendAll(socket, reply);
                std::this_thread::sleep_for(std::chrono::microseconds(m_strayMicroseconds));
                sendAll(socket, stray);
                // On this computer's own network a write lands in the reader's buffer as it
                // is made: nothing of the next request here yet means the stray came first.
                int unread = 0;
                ::ioctl(socket, FIONREAD, &unread);
                note(unread == 0 && pending.isEmpty());
            }
        }
    }

    static void sendAll(int socket, const QByteArray &bytes)
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n =
                ::send(socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += n;
        }
    }

    void note(bool beforeHead)
    {
        std::lock_guard lock(m_mutex);
        m_strays.push_back(beforeHead);
    }

    const int m_strayMicroseconds;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping = false;
    std::thread m_acceptor;
    mutable std::mutex m_mutex;
    std::vector<std::thread> m_connections; // under m_mutex
    std::vector<bool> m_strays;             // under m_mutex
};

} // namespace

TEST(HttpConnectionTest, AStrayReplyThatCameBeforeTheNextRequestIsNeverItsReply)
{
    // A stray sent 0, 5, 10 or 15 ms after a reply, while the next request is made at about
    // that time: a little before, with and after the connection's look for waiting bytes and
    // the moment its head goes out. Whenever the stray came before the head, the request gets
    // its own reply or fails; either way the stray answers nothing.
    const int delays[] = {0, 5, 10, 15};
    for (const int delay : delays) {
        SCOPED_TRACE(testing::Message() << "stray " << delay << " ms after the reply");
        StrayingServer server(delay * 1000);
        ASSERT_TRUE(server.isListening());
        int before = 0;
        for (int round = 0; round < 3; ++round) {
            for (int offset = -400; offset <= 400; offset += 100) {
                SCOPED_TRACE(testing::Message() << "next request " << offset << " µs after it");
                const std::unique_ptr<Http::Connection> connection = Http::newConnection();
                const size_t strays = server.strays().size();
                const Http::Reply first = connection->send(postTo(server.url(), "first"));
                ASSERT_EQ(first.httpStatus, 201) << first.errorString.toStdString();
                ASSERT_EQ(first.body, "reply-to-first");
                const auto at = std::chrono::steady_clock::now()
                                + std::chrono::microseconds(std::max(delay * 1000 + offset, 0));
                while (std::chrono::steady_clock::now() < at) {
                }
                const Http::Reply second = connection->send(postTo(server.url(), "second"));
                ASSERT_TRUE(waitUntil([&] { return server.strays().size() > strays; }, 5'000));
                // A stray that came once the head had gone out is a reply to every client.
                if (!server.strays().at(strays))
                    continue;
                ++before;
                EXPECT_NE(second.body, "stray");
                if (second.succeeded()) {
                    EXPECT_EQ(second.httpStatus, 201);
                    EXPECT_EQ(second.body, "reply-to-second");
                } else {
                    EXPECT_EQ(second.failure, Http::Failure::AnsweredEarly)
                        << second.errorString.toStdString();
                }
                // The connection that had the stray is not used again.
                const Http::Reply third = connection->send(postTo(server.url(), "third"));
                EXPECT_EQ(third.httpStatus, 201) << third.errorString.toStdString();
                EXPECT_EQ(third.body, "reply-to-third");
            }
        }
        // The road was taken: strays that came before the next request's head.
        EXPECT_GT(before, 0);
    }
}
