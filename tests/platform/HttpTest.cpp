// The program's HTTP clients against a server on 127.0.0.1 that answers when the test says so.
#include <platform/Http.h>

#include <TestEnvironment.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <optional>

namespace {

/// Keeps each request it receives (head and body) and answers only when told to.
class HeldServer : public QTcpServer
{
public:
    HeldServer()
    {
        // The connections live as long as the server does: each socket it hands out is its child,
        // and nothing here deletes one earlier. The loop is needed because one signal may find
        // several connections pending.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // TCP may deliver one request in several pieces, so the bytes are appended and
                    // searched as a whole. Nothing empties this buffer except the tests
                    // themselves.
                    received += socket->readAll();
                    // The answer goes to whichever connection sent data last, so a test has to
                    // wait for its request before it answers.
                    m_socket = socket;
                });
            }
        });
    }

    QUrl url(const QString &path) const
    {
        // The port is the free one that listen() picked, so listen() must have succeeded before a
        // URL is built.
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }
    bool waitForRequest(const QByteArray &ending)
    {
        // A match anywhere in the buffer counts, including one left by an earlier request. A test
        // that sends several requests to one server therefore clears `received` before each, and
        // passes text that comes last in the request.
        return QTest::qWaitFor([&] { return received.contains(ending); }, 10'000);
    }
    /// Exactly `bytes`, then the close.
    void answerRaw(const QByteArray &bytes)
    {
        // A failed ASSERT leaves only this function; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(m_socket);
        m_socket->write(bytes);
        // Qt closes the connection only after the pending bytes are written, so the answer is not
        // cut short.
        m_socket->disconnectFromHost();
    }
    void answer(const QByteArray &status, const QByteArray &body)
    {
        ASSERT_TRUE(m_socket);
        // The length is computed from the body: "made" is announced as 4 bytes.
        m_socket->write("HTTP/1.1 " + status + "\r\nContent-Length: "
                        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        m_socket->disconnectFromHost();
    }

    QByteArray received;

private:
    QPointer<QTcpSocket> m_socket;
};

/// Runs the event loop until `reply` has a value (or a guard time has passed).
bool waitFor(const std::optional<Http::Reply> &reply)
{
    // Callers ignore the result and assert on `reply` itself, which stops the test on a timeout
    // before an empty optional is read.
    return QTest::qWaitFor([&] { return reply.has_value(); }, 10'000);
}

} // namespace

TEST(HttpTest, ARequestGoesOutWithItsHeadersAndBodyAndItsReplyComesOnce)
{
    HeldServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const std::unique_ptr<Http::Client> client = Http::newClient(Http::Cookies::Own);
    EXPECT_TRUE(Http::isNetworkModuleLoaded());

    struct Case
    {
        const char *name;
        bool fromDevice;
    };
    // The two bodies differ in their last digit, so the wait below also proves that the body came
    // from the intended source: "device=1" can only come from the buffer.
    for (const Case c : {Case{"bytes", false}, Case{"device", true}}) {
        SCOPED_TRACE(c.name);
        server.received.clear();
        QBuffer device;
        device.setData("field=value&device=1");
        device.open(QIODevice::ReadOnly);
        Http::Request request;
        request.method = "POST";
        request.url = server.url(QStringLiteral("/form"));
        request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}, {"X-Own", "yes"}};
        if (c.fromDevice) {
            request.bodyDevice = &device;
            request.headers.append({"Content-Length", QByteArray::number(device.size())});
        } else {
            request.body = "field=value&device=0";
        }
        int completions = 0;
        std::optional<Http::Reply> reply;
        // The callback writes to locals by reference, so they have to outlive every moment at
        // which it could still run.
        client->send(request, [&](const Http::Reply &received) {
            ++completions;
            reply = received;
        });
        ASSERT_TRUE(server.waitForRequest(c.fromDevice ? "device=1" : "device=0"));
        EXPECT_TRUE(server.received.startsWith("POST /form HTTP/1.1\r\n"));
        EXPECT_TRUE(server.received.contains("X-Own: yes\r\n"));
        server.answer("201 Created", "made");
        waitFor(reply);
        ASSERT_TRUE(reply);
        EXPECT_TRUE(reply->succeeded());
        EXPECT_EQ(reply->httpStatus, 201);
        EXPECT_EQ(reply->body, QByteArray("made"));
        // The event loop runs a little longer, so that a second completion would be counted before
        // the check.
        QTest::qWait(50);
        EXPECT_EQ(completions, 1);
    }
}

TEST(HttpTest, AnAbortedRequestSaysSoAndADeletedClientEndsItsRequestsSilently)
{
    HeldServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    Http::Request request;
    request.url = server.url(QStringLiteral("/slow"));

    // Aborted by its owner: the completion runs, once, telling why.
    std::unique_ptr<Http::Client> client = Http::newClient(Http::Cookies::Own);
    std::optional<Http::Reply> aborted;
    // The server holds its answer back, so the exchange is still under way when it is aborted.
    QPointer<Http::Exchange> exchange =
        client->send(request, [&](const Http::Reply &reply) { aborted = reply; });
    // The request sets no body, so the blank line after the headers is its end.
    ASSERT_TRUE(server.waitForRequest("\r\n\r\n"));
    exchange->abort();
    // Waiting allows the completion to run either inside abort() or later from the event loop.
    waitFor(aborted);
    ASSERT_TRUE(aborted);
    EXPECT_EQ(aborted->abort, Http::Reply::Abort::Caller);
    EXPECT_FALSE(aborted->succeeded());

    // The client goes while a request is on its way: no completion, then or later.
    server.received.clear();
    bool completed = false;
    client->send(request, [&](const Http::Reply &) { completed = true; });
    ASSERT_TRUE(server.waitForRequest("\r\n\r\n"));
    client.reset();
    // The answer is sent although the client is gone, and the wait that follows gives a stray
    // completion time to show itself.
    server.answer("200 OK", "late");
    QTest::qWait(200);
    EXPECT_FALSE(completed);

    // A client may be deleted from inside a completion.
    server.received.clear();
    client = Http::newClient(Http::Cookies::Own);
    std::optional<Http::Reply> last;
    client->send(request, [&](const Http::Reply &reply) {
        // The reply is copied before the client is deleted, so the checks below don't depend on
        // what the reference pointed to.
        last = reply;
        client.reset();
    });
    ASSERT_TRUE(server.waitForRequest("\r\n\r\n"));
    server.answer("404 Not Found", "none");
    waitFor(last);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->httpStatus, 404);
    EXPECT_EQ(last->body, QByteArray("none"));
    EXPECT_EQ(client, nullptr);
}

TEST(HttpTest, AReplyLongerThanItsBoundIsRefusedOnceWithoutAFaultOfQts)
{
    HeldServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const std::unique_ptr<Http::Client> client = Http::newClient(Http::Cookies::Own);
    constexpr qint64 kBound = 4096;
    struct Case
    {
        const char *name;
        QByteArray reply;
    };
    // Each case passes the bound of 4096 differently: a huge length with only 4 bytes behind it,
    // 5000 bytes both announced and sent, and 9000 bytes whose size shows only as they arrive.
    const Case cases[] = {
        {"announced, and less sent", "HTTP/1.1 201 Created\r\nContent-Length: 99999999999\r\n\r\nxxxx"},
        {"announced and sent", "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + QByteArray(5000, 'x')},
        {"sent without a length", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(9000, 'y')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case and before the request is sent, so messages from the whole
        // exchange count towards that case alone.
        const QtMessageCapture messages;
        server.received.clear();
        Http::Request request;
        request.method = "POST";
        request.url = server.url(QStringLiteral("/storage/"));
        request.body = "file";
        request.headers = {{"Content-Type", "application/octet-stream"}};
        request.redirects = Http::Redirects::Manual;
        request.maxReplyBytes = kBound;
        int completions = 0;
        std::optional<Http::Reply> reply;
        client->send(request, [&](const Http::Reply &received) {
            ++completions;
            reply = received;
        });
        // The body is part of the awaited text; the blank line alone could match before "file" has
        // arrived.
        ASSERT_TRUE(server.waitForRequest("\r\n\r\nfile"));
        server.answerRaw(c.reply);
        waitFor(reply);
        ASSERT_TRUE(reply);
        QTest::qWait(100);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(reply->abort, Http::Reply::Abort::TooLarge);
        EXPECT_EQ(reply->failure, Http::Failure::TooLarge);
        // One byte over the bound is accepted, so up to 4097 bytes may be handed over.
        EXPECT_LE(reply->body.size(), kBound + 1);
        // Refused once: Qt reports no reply ended twice, nor anything else.
        EXPECT_TRUE(messages.lines().isEmpty()) << messages.lines().join(u'\n').toStdString();
    }
}

TEST(HttpTest, AConnectionAttemptReportsOnceAndADeletedOneNever)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    std::optional<bool> connected;
    std::unique_ptr<QObject> attempt = Http::connectionAttempt(
        QStringLiteral("127.0.0.1"), server.serverPort(), [&](bool ok) { connected = ok; });
    // This asks whether the optional is empty, not whether the result was false; a reported
    // failure would trip it too.
    EXPECT_FALSE(connected); // never from inside the call
    EXPECT_TRUE(QTest::qWaitFor([&] { return connected.has_value(); }, 10'000));
    EXPECT_EQ(connected, std::optional<bool>(true));

    // Read before close(), after which serverPort() returns 0.
    const quint16 closedPort = server.serverPort();
    server.close();
    bool reported = false;
    attempt = Http::connectionAttempt(QStringLiteral("127.0.0.1"), closedPort,
                                      [&](bool) { reported = true; });
    // Deleted before the event loop runs again, so the outcome of the attempt, whatever it is,
    // must go unreported.
    attempt.reset();
    QTest::qWait(200);
    EXPECT_FALSE(reported);
}

TEST(HttpTest, AnErrorStatusIsAReplyThatCameNotAFailedTransfer)
{
    // Whatever the status, the transfer worked: the caller reads the status and the body.
    const int statuses[] = {400, 401, 403, 404, 410, 500, 503};
    for (const int status : statuses) {
        SCOPED_TRACE(status);
        // Each status gets its own server and client, so no connection or received bytes carry
        // over from the one before.
        HeldServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        const std::unique_ptr<Http::Client> client = Http::newClient(Http::Cookies::Own);
        Http::Request request;
        request.url = server.url(QStringLiteral("/feed"));
        std::optional<Http::Reply> reply;
        client->send(request, [&reply](const Http::Reply &received) { reply = received; });
        ASSERT_TRUE(server.waitForRequest("\r\n\r\n"));
        // The reason phrase is the same for every status, as in "404 Said", so only the number can
        // tell the cases apart.
        server.answer(QByteArray::number(status) + " Said", "<error>said</error>");
        ASSERT_TRUE(QTest::qWaitFor([&reply] { return reply.has_value(); }, 10'000));
        EXPECT_EQ(reply->networkError, 0) << reply->errorString.toStdString();
        EXPECT_TRUE(reply->errorString.isEmpty());
        // succeeded() speaks of the transfer alone and is true even for 500; `failure` is what
        // marks the error status.
        EXPECT_TRUE(reply->succeeded());
        EXPECT_EQ(reply->httpStatus, status);
        EXPECT_EQ(reply->failure, Http::Failure::HttpStatus);
        EXPECT_EQ(reply->body, "<error>said</error>");
    }
}
