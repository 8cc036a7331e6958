#include <foundation/HTTPCookieStorage.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Answers every request with two cookies of its own host.
class CookieServer : public QTcpServer
{
public:
    CookieServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    socket->write("HTTP/1.1 200 OK\r\n"
                                  "Set-Cookie: session=abc123; Path=/\r\n"
                                  "Set-Cookie: theme=dark; Path=/; Max-Age=3600\r\n"
                                  "Content-Length: 2\r\nConnection: close\r\n\r\nok");
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
};

bool get(QNetworkAccessManager &manager, const QUrl &url)
{
    QNetworkReply *reply = manager.get(QNetworkRequest(url));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    const bool ok = reply->isFinished() && reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    return ok;
}

} // namespace

TEST(HTTPCookieStorageTest, LogoutClearsEveryCookieAndTheOtherStores)
{
    CookieServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/login").arg(server.serverPort()));

    HTTPCookieStorage &storage = HTTPCookieStorage::sharedHTTPCookieStorage();
    const QNetworkCookie other(QByteArrayLiteral("other"), QByteArrayLiteral("1"));
    QNetworkCookie elsewhere = other;
    elsewhere.setDomain(QStringLiteral("example.org"));
    elsewhere.setPath(QStringLiteral("/"));
    storage.insertCookie(elsewhere);

    int webStoreClears = 0;
    HTTPCookieStorage::addCookieStoreClearHook([&webStoreClears] { ++webStoreClears; });
    {
        QNetworkAccessManager first;
        QNetworkAccessManager second;
        HTTPCookieStorage::attachToNetworkAccessManager(&first);
        HTTPCookieStorage::attachToNetworkAccessManager(&second);
        EXPECT_EQ(first.cookieJar(), &storage);
        EXPECT_EQ(second.cookieJar(), &storage);

        ASSERT_TRUE(get(first, url));
        // The second manager shares what the first received.
        EXPECT_EQ(second.cookieJar()->cookiesForUrl(url).size(), 2);
        EXPECT_EQ(storage.cookies().size(), 3);

        HTTPCookieStorage::clearSharedHTTPCookies();
        EXPECT_TRUE(storage.cookies().isEmpty());
        EXPECT_TRUE(first.cookieJar()->cookiesForUrl(url).isEmpty());
        EXPECT_EQ(webStoreClears, 1);
    }
    // The jar outlives the managers that used it.
    EXPECT_TRUE(storage.cookies().isEmpty());
    EXPECT_EQ(storage.parent(), nullptr);
}
