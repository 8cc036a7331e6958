#include <app/SingleInstance.h>

#include "TestEnvironment.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <vector>

namespace {

QString uniqueName()
{
    return QStringLiteral("folvara-test-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
}

// The client half runs on its own thread: it waits for the listening side's answer, which
// this thread's event loop gives.
bool sendFromAnotherThread(const QString &name, const LaunchRequest &request)
{
    auto sent = std::async(std::launch::async, [name, request] {
        return SingleInstance::sendToRunningInstance(name, request);
    });
    while (sent.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return sent.get();
}

} // namespace

TEST(LaunchRequestTest, ArgumentsBecomeAbsolutePathsAndAddresses)
{
    const LaunchRequest request = LaunchRequest::fromArguments(
        {"folvara", "--debugMode", "-useDistributionDEDAR", "Trip.fvproj", "../x/a.jpg",
         "/abs/b.png", "file:///abs/with%20space.fvproj",
         "com-veltrane-folvara://edit_album/?package_id=1", ""},
        "/home/u/work");
    EXPECT_EQ(request.paths, (QStringList{"/home/u/work/Trip.fvproj", "/home/u/x/a.jpg",
                                          "/abs/b.png", "/abs/with space.fvproj"}));
    EXPECT_EQ(request.urls, QStringList{"com-veltrane-folvara://edit_album/?package_id=1"});
    EXPECT_TRUE(LaunchRequest::fromArguments({"folvara", "--debugMode"}, "/").isEmpty());
}

TEST(LaunchRequestTest, MessagesRoundTripAndBadOnesAreRefused)
{
    const LaunchRequest request{.paths = {"/a/b.fvproj"}, .urls = {"com-veltrane-folvara://x/"}};
    LaunchRequest read;
    ASSERT_TRUE(LaunchRequest::fromMessage(request.toMessage(), &read));
    EXPECT_EQ(read, request);

    EXPECT_FALSE(LaunchRequest::fromMessage("not json\n", &read));
    EXPECT_FALSE(LaunchRequest::fromMessage("[1, 2]\n", &read));
    EXPECT_FALSE(
        LaunchRequest::fromMessage(QByteArray(LaunchRequest::kMaxMessageBytes + 1, ' '), &read));
    ASSERT_TRUE(LaunchRequest::fromMessage(
        R"({"paths": ["relative/x.fvproj", "/ok.fvproj", 3], "urls": [""]})", &read));
    EXPECT_EQ(read.paths, QStringList{"/ok.fvproj"}) << "only absolute paths are taken";
    EXPECT_TRUE(read.urls.isEmpty());
}

TEST(SingleInstanceTest, SecondLaunchHandsItsRequestToTheFirst)
{
    const QString name = uniqueName();
    SingleInstance first;
    ASSERT_TRUE(first.listen(name));
    QSignalSpy received(&first, &SingleInstance::requestReceived);
    const LaunchRequest request{.paths = {"/p/Trip.fvproj"},
                                .urls = {"com-veltrane-folvara://edit_album/?package_id=9"}};
    EXPECT_TRUE(sendFromAnotherThread(name, request));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().first().value<LaunchRequest>(), request);

    // A second program on the same name does not take it over.
    SingleInstance second;
    EXPECT_FALSE(second.listen(name));
    EXPECT_TRUE(first.isListening());
}

TEST(SingleInstanceTest, NoRunningInstanceAndAStaleSocket)
{
    const QString name = uniqueName();
    EXPECT_FALSE(SingleInstance::sendToRunningInstance(name, {}));
    {
        // A socket file that nobody listens on any more, as a crashed program leaves it.
        QLocalServer crashed;
        crashed.setSocketOptions(QLocalServer::UserAccessOption);
        ASSERT_TRUE(crashed.listen(name));
        const QString path = crashed.fullServerName();
        crashed.close();
        QFile stale(path);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance instance;
    EXPECT_TRUE(instance.listen(name));
}

TEST(SingleInstanceTest, GarbageIsRefusedWithoutAnAnswer)
{
    const QString name = uniqueName();
    SingleInstance first;
    ASSERT_TRUE(first.listen(name));
    QSignalSpy received(&first, &SingleInstance::requestReceived);
    LogCapture log;
    auto answered = std::async(std::launch::async, [name] {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (!socket.waitForConnected(3000))
            return QByteArray("no connection");
        socket.write("{not json\n");
        socket.waitForBytesWritten(3000);
        socket.waitForReadyRead(1000);
        return socket.readAll();
    });
    while (answered.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    EXPECT_TRUE(answered.get().isEmpty());
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("launch request refused")));
}

TEST(SingleInstanceTest, NameDependsOnTheDataFolder)
{
    QString first;
    {
        ScopedFolvaraHome home;
        first = SingleInstance::serverName();
    }
    ScopedFolvaraHome other;
    EXPECT_NE(SingleInstance::serverName(), first);
    EXPECT_TRUE(first.startsWith(QStringLiteral("folvara-")));
}

// A launch hands over one short message: the socket keeps only a few connections at once and
// closes those that stop sending, so that no one can hold the program's memory with them.
TEST(SingleInstanceTest, ConnectionsAreCappedAndQuietOnesAreClosed)
{
    const QString name = uniqueName();
    SingleInstance instance;
    EXPECT_EQ(instance.limits(),
              (SingleInstance::Limits{.maxConnections = 8, .idleMilliseconds = 10'000}));
    instance.setLimits({.maxConnections = 2, .idleMilliseconds = 300});
    ASSERT_TRUE(instance.listen(name));
    QSignalSpy received(&instance, &SingleInstance::requestReceived);

    std::vector<std::unique_ptr<QLocalSocket>> clients;
    for (int i = 0; i < 3; ++i) {
        clients.push_back(std::make_unique<QLocalSocket>());
        clients.back()->connectToServer(name);
        ASSERT_TRUE(clients.back()->waitForConnected(1000));
        // Half a message, and then nothing.
        clients.back()->write(QByteArray(64 * 1024, ' '));
        clients.back()->flush();
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return clients[2]->state() == QLocalSocket::UnconnectedState; }, 5000))
        << "the third connection is closed at once";
    EXPECT_EQ(instance.connectionCount(), 2);

    // Quiet connections go; a launch after them gets through.
    ASSERT_TRUE(QTest::qWaitFor([&] { return instance.connectionCount() == 0; }, 5000));
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return clients[i]->state() == QLocalSocket::UnconnectedState; }, 1000));
    }
    const LaunchRequest request{.paths = {"/p/Trip.fvproj"}, .urls = {}};
    EXPECT_TRUE(sendFromAnotherThread(name, request));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().first().value<LaunchRequest>(), request);
    EXPECT_TRUE(QTest::qWaitFor([&] { return instance.connectionCount() == 0; }, 5000))
        << "the launch's connection closes with the launch";
}

TEST(SingleInstanceTest, AMessagePastTheSizeLimitClosesItsConnection)
{
    const QString name = uniqueName();
    SingleInstance instance;
    ASSERT_TRUE(instance.listen(name));
    QSignalSpy received(&instance, &SingleInstance::requestReceived);
    QLocalSocket client;
    client.connectToServer(name);
    ASSERT_TRUE(client.waitForConnected(1000));
    const QByteArray chunk(256 * 1024, ' ');
    for (qsizetype sent = 0; sent <= LaunchRequest::kMaxMessageBytes; sent += chunk.size()) {
        client.write(chunk);
        client.flush();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return client.state() == QLocalSocket::UnconnectedState; }, 5000));
    EXPECT_EQ(instance.connectionCount(), 0);
    EXPECT_TRUE(received.isEmpty());
}
