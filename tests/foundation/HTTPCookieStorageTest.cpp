/*
 * Checks the shared cookie store through real HTTP requests to a loopback server, then by direct
 * inserts, and checks the helpers that turn cookies into text and recognise loopback addresses. In
 * the request test, get() sends through a client, the server records the Cookie header that
 * arrived and answers with two cookies, and the test compares the store, its change signal and the
 * recorded headers. The first two tests use the same shared store and expect exact cookie counts,
 * so each has to leave it empty for whatever runs next.
 */
#include <foundation/HTTPCookieStorage.h>

#include <platform/Http.h>

#include <QEventLoop>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Answers every request with two cookies of its own host and keeps the Cookie header each
// request came with.
class CookieServer : public QTcpServer
{
public:
    CookieServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal may find several connections waiting, so the queue is drained until
            // nextPendingConnection() returns null.
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    // Stays empty when the request has no Cookie header, which is how the tests
                    // recognise a client that sent none.
                    QByteArray cookie;
                    for (const QByteArray &line : request.split('\n')) {
                        // The prefix "cookie:" is 7 characters long, hence mid(7). Splitting at
                        // '\n' leaves a '\r' at the end of the line, which trimmed() removes
                        // together with the space after the colon.
                        if (line.toLower().startsWith("cookie:"))
                            cookie = line.mid(7).trimmed();
                    }
                    // Appended even when empty, so that position n in the list belongs to the n-th
                    // request.
                    sentCookies.append(cookie);
                    socket->write("HTTP/1.1 200 OK\r\n"
                                  "Set-Cookie: session=abc123; Path=/\r\n"
                                  "Set-Cookie: theme=dark; Path=/; Max-Age=3600\r\n"
                                  "Content-Length: 2\r\nConnection: close\r\n\r\nok");
                    // Qt closes the connection after the pending bytes are written, so the reply
                    // still goes out whole.
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QList<QByteArray> sentCookies;
};

// Sends one request and waits for its reply in a nested event loop. The server lives in the same
// thread and can accept and answer only while that loop runs. A failed reply, a status other than
// 200, a different body or ten seconds without an answer gives false.
bool get(Http::Client &client, const QUrl &url)
{
    Http::Request request;
    request.url = url;
    bool ok = false;
    QEventLoop loop;
    client.send(request, [&](const Http::Reply &reply) {
        ok = reply.succeeded() && reply.httpStatus == 200 && reply.body == "ok";
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return ok;
}

} // namespace

TEST(HTTPCookieStorageTest, SharedClientsShareOneStoreThatLogoutClearsWithTheOtherStores)
{
    CookieServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/login").arg(server.serverPort()));

    // The expected counts below start from an empty store: one cookie inserted here and two from
    // the server make 3.
    HTTPCookieStorage &storage = HTTPCookieStorage::sharedHTTPCookieStorage();
    QSignalSpy changes(&storage, &HTTPCookieStorage::cookiesChanged);
    Http::Cookie elsewhere;
    elsewhere.name = "other";
    elsewhere.value = "1";
    elsewhere.domain = QStringLiteral("example.org");
    elsewhere.path = QStringLiteral("/");
    EXPECT_TRUE(storage.insertCookie(elsewhere));
    EXPECT_EQ(changes.count(), 1);

    int webStoreClears = 0;
    HTTPCookieStorage::addCookieStoreClearHook([&webStoreClears] { ++webStoreClears; });
    {
        const std::unique_ptr<Http::Client> first = Http::newClient(Http::Cookies::Shared);
        const std::unique_ptr<Http::Client> second = Http::newClient(Http::Cookies::Shared);
        const std::unique_ptr<Http::Client> own = Http::newClient(Http::Cookies::Own);

        ASSERT_TRUE(get(*first, url));
        // What a reply sets reaches the store and its listeners.
        EXPECT_EQ(storage.cookies().size(), 3);
        EXPECT_EQ(changes.count(), 3);
        // The second shared client sends what the first received; a client of its own does not.
        ASSERT_TRUE(get(*second, url));
        ASSERT_TRUE(get(*own, url));
        ASSERT_EQ(server.sentCookies.size(), 3);
        // Nothing was stored for this host before the first request; the cookie for example.org
        // did not match it.
        EXPECT_EQ(server.sentCookies.at(0), QByteArray());
        EXPECT_TRUE(server.sentCookies.at(1).contains("session=abc123"));
        EXPECT_TRUE(server.sentCookies.at(1).contains("theme=dark"));
        EXPECT_FALSE(server.sentCookies.at(1).contains("other="));
        EXPECT_EQ(server.sentCookies.at(2), QByteArray());

        HTTPCookieStorage::clearSharedHTTPCookies();
        EXPECT_TRUE(storage.cookies().isEmpty());
        EXPECT_EQ(webStoreClears, 1);
        // This client already existed when the store was cleared and had received both cookies,
        // yet it sends none, so it keeps no copy of its own that survives the clearing.
        ASSERT_TRUE(get(*first, url));
        EXPECT_EQ(server.sentCookies.last(), QByteArray());
    }
    // The store outlives the clients that used it.
    EXPECT_EQ(storage.cookies().size(), 2);
    // The two cookies came with the last reply, after the first clearing. Without this call they
    // would still be there when the next test expects exactly one cookie.
    HTTPCookieStorage::clearSharedHTTPCookies();
}

TEST(HTTPCookieStorageTest, AnExpiredCookieRemovesItsNamesakeAndTextFormsRoundTrip)
{
    HTTPCookieStorage &storage = HTTPCookieStorage::sharedHTTPCookieStorage();
    Http::Cookie login;
    login.name = "login";
    login.value = "t0ken-123";
    login.domain = QStringLiteral(".service.example");
    login.path = QStringLiteral("/");
    login.expirationDate = QDateTime::currentDateTimeUtc().addDays(30);
    login.secure = true;
    login.httpOnly = true;
    login.sameSite = Http::Cookie::SameSite::Lax;
    ASSERT_TRUE(storage.insertCookie(login));
    ASSERT_EQ(storage.cookies().size(), 1);

    // The saved text form reads back as the same cookie (to the second).
    const QList<Http::Cookie> parsed = Http::parseCookies(Http::cookieRawForm(login));
    ASSERT_EQ(parsed.size(), 1);
    EXPECT_EQ(parsed.first().name, login.name);
    EXPECT_EQ(parsed.first().value, login.value);
    EXPECT_EQ(parsed.first().domain, login.domain);
    EXPECT_EQ(parsed.first().path, login.path);
    EXPECT_EQ(parsed.first().expirationDate.toSecsSinceEpoch(),
              login.expirationDate.toSecsSinceEpoch());
    EXPECT_TRUE(parsed.first().secure);
    EXPECT_TRUE(parsed.first().httpOnly);
    EXPECT_EQ(parsed.first().sameSite, Http::Cookie::SameSite::Lax);
    // Passing false asks for the short form, which begins with the name and value and leaves the
    // domain out.
    const QByteArray bare = Http::cookieRawForm(login, false);
    EXPECT_TRUE(bare.startsWith("login=")) << bare.constData();
    EXPECT_FALSE(bare.toLower().contains("domain")) << bare.constData();

    // The copy keeps name, domain and path, so it addresses the stored cookie. Inserting it with
    // yesterday's date returns false and removes that cookie, which also leaves the store empty.
    Http::Cookie expired = login;
    expired.expirationDate = QDateTime::currentDateTimeUtc().addDays(-1);
    EXPECT_FALSE(storage.insertCookie(expired));
    EXPECT_TRUE(storage.cookies().isEmpty());
}

TEST(HTTPCookieStorageTest, LoopbackAddressesAreTheComputersOwnOnly)
{
    struct Case
    {
        const char *host;
        bool loopback;
    };
    // The function judges the text of an address and resolves no names, so "localhost" is refused.
    // Accepted are addresses beginning with 127, ::1 in short or long spelling, and an IPv4
    // loopback address mapped into IPv6. A trailing space or a further label after the digits
    // makes the text no address at all.
    const Case cases[] = {
        {"127.0.0.1", true},
        {"127.255.3.4", true},
        {"::1", true},
        {"::ffff:127.0.0.1", true},
        {"0:0:0:0:0:0:0:1", true},
        {"128.0.0.1", false},
        {"10.0.0.1", false},
        {"::", false},
        {"::ffff:10.0.0.1", false},
        {"localhost", false},
        {"", false},
        {"127.0.0.1.example", false},
        {"127.0.0.1 ", false},
        {"fe80::1", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Http::isLoopbackAddress(QString::fromLatin1(c.host)), c.loopback) << c.host;
}
