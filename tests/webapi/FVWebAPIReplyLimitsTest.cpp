#include "WebAPITestSupport.h"

#include <webapi/FVWebAPIResponse.h>

#include <TestEnvironment.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace FVWebAPIReplyLimitsTestLocal {

/// A server on 127.0.0.1 that answers every request with a reply that never ends on time:
/// either one byte at a time (`Trickle`) or a chunked body without end, as fast as the client
/// takes it (`Flood`). It counts what it sent.
class EndlessReplyServer final : public QObject
{
public:
    enum class Mode { Trickle, Flood };

    explicit EndlessReplyServer(Mode mode)
        : m_mode(mode)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    QString address() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }
    qint64 bytesSent() const { return m_sent; }
    bool clientClosed() const { return m_closed; }

private:
    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_closed = true;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // The request itself does not matter: the reply starts once its head has come.
            const QByteArray head = socket->property("head").toByteArray() + socket->readAll();
            socket->setProperty("head", head);
            if (!head.contains("\r\n\r\n") || socket->property("answered").toBool())
                return;
            socket->setProperty("answered", true);
            if (m_mode == Mode::Trickle) {
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                              "Content-Length: 100000\r\n\r\n{");
                auto *timer = new QTimer(socket);
                connect(timer, &QTimer::timeout, socket,
                        [this, socket] { m_sent += socket->write(" "); });
                timer->start(20);
            } else {
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                              "Transfer-Encoding: chunked\r\n\r\n");
                floodMore(socket);
                connect(socket, &QTcpSocket::bytesWritten, socket,
                        [this, socket] { floodMore(socket); });
            }
        });
    }
    void floodMore(QTcpSocket *socket)
    {
        // Keeps a little queued, so that the client decides how fast it goes.
        static const QByteArray chunk =
            QByteArray::number(64 * 1024, 16) + "\r\n" + QByteArray(64 * 1024, ' ') + "\r\n";
        // Far past any limit a test sets, the body stops growing but never ends: a loaded
        // machine is not kept busy feeding a client that should have stopped reading.
        while (socket->bytesToWrite() < 4 * chunk.size() && m_sent < kFloodCeiling)
            m_sent += socket->write(chunk);
    }

    static constexpr qint64 kFloodCeiling = 64LL * 1024 * 1024;
    Mode m_mode;
    QTcpServer m_server;
    qint64 m_sent = 0;
    bool m_closed = false;
};

/// The client of the test fixture, pointed at an endless server instead of the scripted one.
class FVWebAPIReplyLimitsTest : public WebAPIClientTest
{
protected:
    QVariantMap sendTo(EndlessReplyServer &server)
    {
        FVWebAPI::setServiceHosts(server.address(), server.address());
        return send(QStringLiteral("print_companies/check_db_file_update"),
                    {{"db_file_name", "print_album_properties.db"}});
    }
};

QVariantMap noConnection()
{
    return FVWebAPIResponse::noConnectionResponse();
}

} // namespace FVWebAPIReplyLimitsTestLocal

using namespace FVWebAPIReplyLimitsTestLocal;

TEST_F(FVWebAPIReplyLimitsTest, ReplyStillTricklingAtTheDeadlineIsAborted)
{
    EXPECT_EQ(client->replyLimits().deadlineMilliseconds, 120'000);
    client->setReplyLimits({.maxBytes = 1 << 20, .deadlineMilliseconds = 400});
    EndlessReplyServer server(EndlessReplyServer::Mode::Trickle);
    ASSERT_TRUE(server.listen());
    QElapsedTimer clock;
    clock.start();
    LogCapture log;
    EXPECT_EQ(sendTo(server), noConnection());
    // The silence timeout (60 s) never trips on a byte every 20 ms: the deadline ended it.
    EXPECT_LT(clock.elapsed(), 30'000);
    EXPECT_GT(server.bytesSent(), 0);
    EXPECT_TRUE(log.contains("no complete reply within 400 ms"));
    EXPECT_EQ(client->lastResponse(), noConnection());
    EXPECT_TRUE(waitUntil([&] { return server.clientClosed(); }));
}

TEST_F(FVWebAPIReplyLimitsTest, ReplyPastTheByteLimitIsAbortedAsItArrives)
{
    EXPECT_EQ(client->replyLimits().maxBytes, 64LL * 1024 * 1024);
    const qint64 limit = 256 * 1024;
    client->setReplyLimits({.maxBytes = limit, .deadlineMilliseconds = 60'000});
    EndlessReplyServer server(EndlessReplyServer::Mode::Flood);
    ASSERT_TRUE(server.listen());
    LogCapture log;
    // The body never ends: a reply at all means the client stopped reading it.
    EXPECT_EQ(sendTo(server), noConnection());
    EXPECT_TRUE(log.contains("larger than 262144 bytes"));
    EXPECT_TRUE(waitUntil([&] { return server.clientClosed(); }));
    EXPECT_GT(server.bytesSent(), limit);
}

TEST_F(FVWebAPIReplyLimitsTest, AnnouncedLengthPastTheLimitIsRefusedAndSmallerRepliesRead)
{
    client->setReplyLimits({.maxBytes = 1024, .deadlineMilliseconds = 60'000});
    const QByteArray large = R"({"status":1,"data":")" + QByteArray(4096, 'a') + R"("})";
    general.setResponse(ScriptedResponse::json(large));
    EXPECT_EQ(send(QStringLiteral("logs/submit_metrics"), {}), noConnection());

    const QByteArray fits = R"({"status":1,"data":")" + QByteArray(900, 'a') + R"("})";
    general.setResponse(ScriptedResponse::json(fits));
    const QVariantMap reply = send(QStringLiteral("logs/submit_metrics"), {});
    EXPECT_EQ(reply.value("status").toInt(), 1);
    EXPECT_EQ(reply.value("data").toString().size(), 900);
}

TEST_F(FVWebAPIReplyLimitsTest, HostileRepliesEndOnceWithinTheirBoundsAndFormsFollowNoRedirect)
{
    // Where a redirect points: nothing may ever arrive here.
    LocalHttpServer elsewhere;
    ASSERT_TRUE(elsewhere.listen());
    const QByteArray otherPort = elsewhere.address().toUtf8() + "/1.1/uploads/get_upload_token";
    struct Case
    {
        const char *name;
        ScriptedResponse response;
    };
    const Case cases[] = {
        {"307 to another port", ScriptedResponse::redirect(307, otherPort)},
        {"308 to another port", ScriptedResponse::redirect(308, otherPort)},
        {"302 to another port", ScriptedResponse::redirect(302, otherPort)},
        {"307 to a local file", ScriptedResponse::redirect(307, "file:///etc/passwd")},
        {"1 GiB announced", ScriptedResponse::stream(1LL << 30)},
        {"chunked without end", ScriptedResponse::stream(-1)},
        {"a trickle", ScriptedResponse::stream(1 << 20, 20)},
        {"500", ScriptedResponse::json(R"({"status": 1})", 500)},
        {"a dropped connection",
         [] {
             ScriptedResponse response;
             response.ending = ScriptedResponse::Ending::DropAtOnce;
             return response;
         }()},
        {"dropped inside the body",
         [] {
             ScriptedResponse response = ScriptedResponse::json(R"({"status": 1, "data": )");
             response.ending = ScriptedResponse::Ending::DropInsideBody;
             return response;
         }()},
    };
    // The program's own byte bound; a deadline short enough for a test.
    client->setReplyLimits({.maxBytes = 64LL * 1024 * 1024, .deadlineMilliseconds = 1500});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        general.setResponse(c.response);
        const ResidentMemoryPeak memory;
        auto completions = std::make_shared<int>(0);
        auto record = std::make_shared<QVariantMap>();
        QElapsedTimer clock;
        clock.start();
        client->performRequestWithPath(QStringLiteral("uploads/get_upload_token"),
                                       {{"login_token", "secret-login-token"}},
                                       FVWebAPI::GeneralRequestType, std::nullopt,
                                       [completions, record](const QVariantMap &reply) {
                                           ++*completions;
                                           *record = reply;
                                       });
        ASSERT_TRUE(waitUntil([&] { return *completions > 0; }, 30'000));
        const qint64 elapsed = clock.elapsed();
        // Every way ends as the one failure record, within the deadline and its slack.
        EXPECT_EQ(*record, noConnection());
        EXPECT_LT(elapsed, 15'000);
        const qint64 grown = memory.increaseBytes();
        EXPECT_GE(grown, 0);
        EXPECT_LT(grown, 100LL * 1000 * 1000) << "bytes held above the start";
        // Nothing comes later: no second completion, no request to the other port.
        waitUntil([&] { return general.streamsClosedByClient() > 0 && *completions > 1; }, 300);
        EXPECT_EQ(*completions, 1);
        EXPECT_TRUE(elsewhere.requests().isEmpty());
    }
    // Not a byte more than the bound was ever taken in by the client for a stream.
    EXPECT_LT(general.bytesStreamed(), 2 * 64LL * 1024 * 1024 + (1 << 20));
}
