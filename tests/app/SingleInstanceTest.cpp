/*
 * Tests the handover of a launch request over a Unix-domain socket, from building and parsing the
 * message to listening, sending, limiting connections and cleaning up. Most socket tests take a
 * fresh name, listen on it, spy on requestReceived, send from a second thread and compare what
 * arrived. The listening object lives on the test's thread and works only while that thread
 * processes events, so the tests alternate between polling and running the event loop. The sender
 * is called directly only where no listener in this process has to answer. Tests that act as
 * another user need root and are skipped otherwise.
 */
#include <app/SingleInstance.h>

#include "TestEnvironment.h"

#include <QDir>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The random part is 32 hex digits without braces or dashes, so tests running at the same time do
// not meet on one socket. The name has no slash and stays short: 13 + 32 = 45 characters, well
// under the limit for a socket address even behind a folder such as /tmp/.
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
    // Waiting in get() alone would stop the event loop and leave the sender waiting for an answer
    // that this very thread has to give. The 5 ms wait keeps the loop from spinning.
    while (sent.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return sent.get();
}

// What a Qt local socket, as older builds of the program used, gets back for `bytes`.
QByteArray askWithQtSocket(const QString &name, const QByteArray &bytes)
{
    // The socket is created inside the thread that uses it, as Qt requires of its objects. The
    // waitFor functions do their own polling, so that thread needs no event loop.
    auto answered = std::async(std::launch::async, [name, bytes] {
        QLocalSocket socket;
        socket.connectToServer(name);
        // A distinct text keeps a failed connection apart from an empty answer, which is what a
        // refused message gives.
        if (!socket.waitForConnected(3000))
            return QByteArray("no connection");
        socket.write(bytes);
        socket.waitForBytesWritten(3000);
        QByteArray answer;
        // Stops at the newline that ends an answer, or when a second passes without data or the
        // other side closes. A connection closed without an answer therefore gives an empty array.
        while (!answer.endsWith('\n') && socket.waitForReadyRead(1000))
            answer += socket.readAll();
        return answer;
    });
    while (answered.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return answered.get();
}

// Where a name without a slash ends up. Tests use it to look at, replace or occupy the socket file
// directly.
QString socketFilePath(const QString &name)
{
    return QDir::tempPath() + QLatin1Char('/') + name;
}

// Builds an address for the raw socket calls. A path that does not fit is cut without an error, so
// callers pass short ones.
sockaddr_un addressOf(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // One byte fewer than the field is copied at most, so the zero from the initialisation still
    // ends the path: 107 bytes of 108 on Linux.
    std::memcpy(address.sun_path, encoded.constData(),
                std::min(size_t(encoded.size()), sizeof address.sun_path - 1));
    return address;
}

// A plain socket connected to `path`, or -1 with errno set.
int connectPlainSocket(const QString &path)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(path);
    if (::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return descriptor;
    // close() may change errno, and callers read it to learn why the connection failed.
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return -1;
}

// An unprivileged user that is not the one running the tests.
constexpr uid_t kOtherUser = 65534;

// Acts as kOtherUser until it goes (only root can); the socket layer records the effective
// user of whoever connects or listens.
class ScopedOtherUser
{
public:
    // Only the effective user changes. The saved user stays root, which is what lets the
    // destructor switch back. Without root the call fails and the object does nothing, so check
    // isActive() before relying on it. The switch covers the whole process, so keep the scope
    // small.
    ScopedOtherUser()
        : m_active(::seteuid(kOtherUser) == 0)
    {
    }
    ~ScopedOtherUser()
    {
        // Restores root only if the switch took place. A failure is reported, because everything
        // after it would run as the wrong user.
        if (m_active) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    // A copy would switch back to root when it goes, while the first object still counts on the
    // other user.
    ScopedOtherUser(const ScopedOtherUser &) = delete;
    ScopedOtherUser &operator=(const ScopedOtherUser &) = delete;
    bool isActive() const { return m_active; }

private:
    bool m_active = false;
};

} // namespace

// The program name, options with one or two dashes and the empty argument give nothing. Relative
// paths are resolved against the folder passed in, not the process's own: "../x/a.jpg" from
// /home/u/work becomes /home/u/x/a.jpg. A file address becomes a decoded path, while an address
// with the program's scheme stays as it is.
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

    // Three refusals: text that is no JSON, JSON whose top level is not an object, and a message
    // one byte over the limit.
    EXPECT_FALSE(LaunchRequest::fromMessage("not json\n", &read));
    EXPECT_FALSE(LaunchRequest::fromMessage("[1, 2]\n", &read));
    EXPECT_FALSE(
        LaunchRequest::fromMessage(QByteArray(LaunchRequest::kMaxMessageBytes + 1, ' '), &read));
    // Bad entries are dropped one by one and do not spoil the message: the relative path and the
    // number go, "/ok.fvproj" stays, and the empty address is left out. The same object was filled
    // by the round trip above, so entries left over from it would show here too.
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
    // No events are processed between the sender's return and this check, so the request must have
    // been reported by the time the sender's success is seen.
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().first().value<LaunchRequest>(), request);

    // A second program on the same name does not take it over.
    SingleInstance second;
    // The first instance shares this thread and cannot answer while listen() runs, so the second
    // has to recognise it from the connection alone.
    EXPECT_FALSE(second.listen(name));
    EXPECT_TRUE(first.isListening());
}

// The launch makes its socket on another thread: a launch that hands over while it is being
// made waits in the backlog and is answered once it is taken.
TEST(SingleInstanceTest, ASocketMadeInTheBackgroundTakesTheLaunchesThatCameMeanwhile)
{
    const QString name = uniqueName();
    auto first = std::make_unique<SingleInstance>();
    QSignalSpy received(first.get(), &SingleInstance::requestReceived);
    std::optional<bool> listening;
    first->listenInBackground(name, [&listening](bool ok) { listening = ok; });
    // An empty optional tests as false, so this says that nothing has been reported yet, not that
    // listening failed.
    EXPECT_FALSE(listening); // never from inside the call
    const LaunchRequest request{.paths = {"/p/Early.fvproj"}, .urls = {}};
    // Sent as soon as the file is there, which may be before this object has taken it.
    auto sent = std::async(std::launch::async, [&] {
        // Without the limit a socket that never appears would hang the test. After it the send is
        // tried anyway and its failure is reported. The short sleep makes it likely that the
        // launch arrives before the socket is taken.
        const QDeadlineTimer limit(10'000);
        while (!QFileInfo::exists(socketFilePath(name)) && !limit.hasExpired())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        return SingleInstance::sendToRunningInstance(name, request);
    });
    // This loop does two jobs: it lets the first instance take the socket made in the background,
    // and it lets it answer the waiting launch.
    while (sent.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    EXPECT_TRUE(sent.get());
    // An answer can only come from a socket that has been taken, so the report must be in by now.
    EXPECT_EQ(listening, std::optional<bool>(true));
    EXPECT_TRUE(first->isListening());
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().first().value<LaunchRequest>(), request);

    // A second one finds the first and does not listen.
    SingleInstance second;
    std::optional<bool> secondListening;
    second.listenInBackground(name, [&](bool ok) { secondListening = ok; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return secondListening.has_value(); }, 10'000));
    EXPECT_EQ(secondListening, std::optional<bool>(false));

    // One that goes before its socket is taken leaves no listener behind: a later launch
    // listens on the name in its place.
    first.reset();
    {
        // The first instance was released just before, since its socket would otherwise make this
        // one report false. No events run before the closing brace, so the object goes with its
        // report still outstanding.
        SingleInstance hasty;
        hasty.listenInBackground(name, [](bool) { ADD_FAILURE() << "reported after it went"; });
    }
    // Runs the event loop long enough for a late report to reach the callback, which would fail
    // the test.
    QTest::qWait(50);
    SingleInstance later;
    EXPECT_TRUE(later.listen(name));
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
        // The path is read before close(), which clears it.
        const QString path = crashed.fullServerName();
        crashed.close();
        // Closing a QLocalServer removes its socket file, so opening for writing puts a file at
        // the same path that no one answers on.
        QFile stale(path);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance instance;
    // A file at the path is not proof of a running instance: when nobody answers there, listen()
    // has to take the name.
    EXPECT_TRUE(instance.listen(name));
}

TEST(SingleInstanceTest, GarbageIsRefusedWithoutAnAnswer)
{
    const QString name = uniqueName();
    SingleInstance first;
    ASSERT_TRUE(first.listen(name));
    QSignalSpy received(&first, &SingleInstance::requestReceived);
    LogCapture log;
    // The newline ends the message, so it is refused for its content and not left waiting for
    // more. An empty result also shows that the connection itself worked, as a failed one gives
    // "no connection".
    EXPECT_TRUE(askWithQtSocket(name, "{not json\n").isEmpty());
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("launch request refused")));
}

TEST(SingleInstanceTest, NameDependsOnTheDataFolder)
{
    QString first;
    {
        // The inner scope ends the first folder's object before the second is made, so each name
        // is read under one data folder only.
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
    // The defaults are checked before they are replaced by small ones, which make the cap
    // reachable with three clients and the idle time short enough to wait for.
    EXPECT_EQ(instance.limits(),
              (SingleInstance::Limits{.maxConnections = 8, .idleMilliseconds = 10'000}));
    instance.setLimits({.maxConnections = 2, .idleMilliseconds = 300});
    ASSERT_TRUE(instance.listen(name));
    QSignalSpy received(&instance, &SingleInstance::requestReceived);

    std::vector<std::unique_ptr<QLocalSocket>> clients;
    for (int i = 0; i < 3; ++i) {
        clients.push_back(std::make_unique<QLocalSocket>());
        clients.back()->connectToServer(name);
        // This succeeds although no events have run: the kernel completes a connection as soon as
        // it is queued at the listening socket. All three clients are thus waiting before the
        // instance accepts one.
        ASSERT_TRUE(clients.back()->waitForConnected(1000));
        // Half a message, and then nothing.
        clients.back()->write(QByteArray(64 * 1024, ' '));
        // Pushes the data out now, since the loop does not return to the event loop between
        // clients.
        clients.back()->flush();
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return clients[2]->state() == QLocalSocket::UnconnectedState; }, 5000))
        << "the third connection is closed at once";
    // The refused connection is not counted. The other two must still be within their 300 ms of
    // quiet here.
    EXPECT_EQ(instance.connectionCount(), 2);

    // Quiet connections go; a launch after them gets through.
    ASSERT_TRUE(QTest::qWaitFor([&] { return instance.connectionCount() == 0; }, 5000));
    // The instance forgets a connection before the client has noticed the close, so each client
    // gets some time of its own.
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
    // The blank chunks hold no newline, so the message never ends and only its size can stop it.
    // The loop runs while sent is at most the limit, so the total passes it: with a limit of
    // exactly four chunks, a fifth is written.
    for (qsizetype sent = 0; sent <= LaunchRequest::kMaxMessageBytes; sent += chunk.size()) {
        client.write(chunk);
        client.flush();
        // Client and instance share this thread. Without this the instance would read nothing
        // until the loop is over.
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return client.state() == QLocalSocket::UnconnectedState; }, 5000));
    EXPECT_EQ(instance.connectionCount(), 0);
    EXPECT_TRUE(received.isEmpty());
}

// The sender and the listener speak with Qt's local sockets too, as older builds did; an
// absolute name is the path itself, and the socket there is this user's alone.
TEST(SingleInstanceTest, AnAbsoluteNameIsThePathOfASocketOnlyThisUserMayOpen)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("launch"));
    SingleInstance instance;
    ASSERT_TRUE(instance.listen(path));
    QSignalSpy received(&instance, &SingleInstance::requestReceived);

    struct stat file;
    // lstat() looks at the entry itself and would not follow a link placed at the path.
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &file), 0);
    EXPECT_TRUE(S_ISSOCK(file.st_mode));
    EXPECT_EQ(file.st_mode & 0777, 0600u) << "no group or other access, ever";
    EXPECT_EQ(file.st_uid, ::getuid());
    // The System filter is needed for sockets to be listed at all, and Hidden shows dot names, so
    // a leftover working folder could not go unnoticed.
    EXPECT_EQ(QDir(folder.path())
                  .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("launch")})
        << "the folder the socket was made in is gone";

    const LaunchRequest request{.paths = {"/p/Trip.fvproj"}, .urls = {}};
    EXPECT_EQ(askWithQtSocket(path, request.toMessage()), QByteArray("ok\n"));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().first().value<LaunchRequest>(), request);
}

// A plain QLocalServer plays the running instance, so that it can give wrong answers. Whatever
// differs from "ok" with its newline counts as a failed handover, even when only the newline is
// missing.
TEST(SingleInstanceTest, TheSenderTakesOnlyTheExactAnswer)
{
    struct Case
    {
        const char *name;
        QByteArray answer;
        bool accepted;
    };
    const Case cases[] = {
        {"the answer", "ok\n", true},      {"the answer cut short", "ok", false},
        {"another answer", "no\n", false}, {"more than the answer", "okay\n", false},
        {"no answer", "", false},
    };
    const LaunchRequest request{.paths = {"/p/Trip.fvproj"}, .urls = {"com-veltrane-folvara://x/"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = uniqueName();
        QLocalServer server;
        server.setSocketOptions(QLocalServer::UserAccessOption);
        ASSERT_TRUE(server.listen(name));
        QByteArray message;
        QObject::connect(&server, &QLocalServer::newConnection, &server, [&] {
            QLocalSocket *socket = server.nextPendingConnection();
            // The pointer is captured by value because the outer function has returned by the time
            // data arrives.
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [&, socket] {
                message += socket->readAll();
                // The message may come in pieces, so the answer waits for its closing newline.
                if (!message.endsWith('\n'))
                    return;
                socket->write(c.answer);
                // Closes only after the pending answer is written. In the last case nothing is
                // written, and the sender sees just the close.
                socket->disconnectFromServer();
            });
        });
        EXPECT_EQ(sendFromAnotherThread(name, request), c.accepted);
        // The full message is sent in the refused cases too: the answer alone decides the result.
        EXPECT_EQ(message, request.toMessage());
    }
}

// An instance that goes closes its connections, and removes its socket unless another launch
// has put a file of its own at that name since.
TEST(SingleInstanceTest, DestructionClosesConnectionsAndRemovesOnlyItsOwnSocket)
{
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "its own");
        const QString name = uniqueName();
        const QString path = socketFilePath(name);
        auto instance = std::make_unique<SingleInstance>();
        ASSERT_TRUE(instance->listen(name));
        QLocalSocket client;
        client.connectToServer(name);
        ASSERT_TRUE(client.waitForConnected(1000));
        // A connected client may still be waiting in the kernel's queue. Waiting for the count
        // makes sure that the instance holds a connection of its own to close.
        ASSERT_TRUE(processEventsUntil([&] { return instance->connectionCount() == 1; }));
        if (replaced) {
            // Removing the file does not stop the instance, which goes on listening on a socket
            // without a name. The new file at the path is a different one, and destruction has to
            // tell them apart.
            ASSERT_TRUE(QFile::remove(path));
            QFile other(path);
            ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        }

        instance.reset();
        EXPECT_TRUE(
            processEventsUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }));
        // The path must be empty after the instance's own socket and still taken after a
        // replacement.
        EXPECT_EQ(QFileInfo::exists(path), replaced);
        // Clears away the replacement file. In the other case there is nothing left to remove.
        QFile::remove(path);
    }
}

// sun_path holds 107 bytes and the end; a longer path is refused without touching anything.
TEST(SingleInstanceTest, SocketPathsPastTheAddressLimitFailCleanly)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Pads with "s" up to an exact total length: with a folder path of 20 characters the prefix is
    // 21, and a length of 107 adds 86. Characters equal bytes here as long as the temporary
    // folder's path is ASCII.
    const auto inFolder = [&](qsizetype length) {
        const QString prefix = folder.path() + QLatin1Char('/');
        return prefix + QString(length - prefix.size(), QLatin1Char('s'));
    };
    struct Case
    {
        const char *name;
        QString socketName;
        bool listens;
    };
    // The first two cases sit on either side of the limit. The third has no slash and is too long
    // even before the temporary folder is put in front of it.
    const Case cases[] = {
        {"absolute, the longest", inFolder(107), true},
        {"absolute, one byte more", inFolder(108), false},
        {"in the temporary folder", QString(120, QLatin1Char('n')), false},
    };
    const LaunchRequest request{.paths = {"/p/Trip.fvproj"}, .urls = {}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so that a message logged for one cannot satisfy the next.
        LogCapture log;
        SingleInstance instance;
        EXPECT_EQ(instance.listen(c.socketName), c.listens);
        EXPECT_EQ(instance.isListening(), c.listens);
        // The sender has to refuse the same paths as the listener. A path cut to fit could
        // otherwise reach a different socket.
        EXPECT_EQ(sendFromAnotherThread(c.socketName, request), c.listens);
        if (c.listens)
            continue;
        EXPECT_TRUE(log.contains(QStringLiteral("too long for a local socket")));
        EXPECT_FALSE(QFileInfo::exists(c.socketName.startsWith(QLatin1Char('/'))
                                           ? c.socketName
                                           : socketFilePath(c.socketName)));
    }
    // The instance of the case that listened is gone by now, so its socket must have been removed
    // as well.
    EXPECT_EQ(QDir(folder.path())
                  .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{})
        << "nothing is left in the folder";
}

// The socket's mode keeps other users out; should it ever be wider, the listener still drops
// what another user sends, without an answer.
TEST(SingleInstanceTest, AnotherUserCannotHandOverARequest)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    const QString name = uniqueName();
    const QString path = socketFilePath(name);
    SingleInstance instance;
    ASSERT_TRUE(instance.listen(name));
    QSignalSpy received(&instance, &SingleInstance::requestReceived);
    LogCapture log;
    {
        ScopedOtherUser other;
        ASSERT_TRUE(other.isActive());
        const int refused = connectPlainSocket(path);
        // Read at once, before the checks or the switch back to root can change it.
        const int error = errno;
        EXPECT_EQ(refused, -1);
        EXPECT_EQ(error, EACCES) << "the socket's mode lets no other user in";
    }

    // Connecting needs write permission on the socket file. Opening the mode takes that barrier
    // away, so the listener's own check of the user is what gets tested.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    int client = -1;
    {
        ScopedOtherUser other;
        ASSERT_TRUE(other.isActive());
        // The kernel records the user at the moment of connecting. The descriptor keeps counting
        // as user 65534 although root sends through it afterwards.
        client = connectPlainSocket(path);
    }
    ASSERT_GE(client, 0) << std::strerror(errno);
    const QByteArray message = LaunchRequest{.paths = {"/p/Trip.fvproj"}, .urls = {}}.toMessage();
    // MSG_NOSIGNAL turns a connection that is already closed into an error here; the signal sent
    // otherwise would end the test program.
    ASSERT_EQ(::send(client, message.constData(), size_t(message.size()), MSG_NOSIGNAL),
              ssize_t(message.size()));
    ASSERT_TRUE(processEventsUntil([&] {
        pollfd entry{.fd = client, .events = POLLIN, .revents = 0};
        // The zero timeout returns at once, so the instance gets its turn in the event loop
        // between looks.
        return ::poll(&entry, 1, 0) > 0; // an answer or the close
    }));
    char answer[8];
    const ssize_t answered = ::recv(client, answer, sizeof answer, MSG_DONTWAIT);
    // Zero is an orderly close, and -1 can be a reset, which happens when the listener closes with
    // data unread. Only a positive count would be an answer.
    EXPECT_LE(answered, 0) << "no answer comes back";
    EXPECT_TRUE(log.contains(QStringLiteral("the connection comes from user 65534")));
    ::close(client);
    QCoreApplication::processEvents();
    EXPECT_TRUE(received.isEmpty());
    EXPECT_EQ(instance.connectionCount(), 0);
}

// Another user may create the socket name first: a launch hands it nothing, and no instance
// takes the name over from it.
TEST(SingleInstanceTest, AListenerOfAnotherUserGetsNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    const QString name = uniqueName();
    const QByteArray path = QFile::encodeName(socketFilePath(name));
    // Non-blocking, so that the accepting loop below ends when the queue is empty instead of
    // waiting for another connection.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(socketFilePath(name));
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::chown(path.constData(), kOtherUser, kOtherUser), 0);
    {
        ScopedOtherUser other;
        ASSERT_TRUE(other.isActive());
        // The user a client sees for its peer is recorded by listen(), not by bind(), so this call
        // has to run as the other user. The file's owner was changed separately above.
        ASSERT_EQ(::listen(listener, 8), 0);
    }
    struct stat before;
    ASSERT_EQ(::lstat(path.constData(), &before), 0);

    LogCapture log;
    const LaunchRequest request{.paths = {"/home/u/Private.fvproj"}, .urls = {}};
    // Called on this thread without an event loop: the connection completes from the queue, and
    // the sender must give up on seeing the other user, before any answer.
    EXPECT_FALSE(SingleInstance::sendToRunningInstance(name, request));
    EXPECT_TRUE(log.contains(QStringLiteral("runs as user 65534")));
    SingleInstance instance;
    EXPECT_FALSE(instance.listen(name));

    int accepted = 0;
    // Both attempts are over by now, but their connections still wait in the queue and can be
    // examined one after the other. A recv() of zero bytes means that the peer closed without
    // sending anything.
    for (int connection; (connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;
         ++accepted) {
        char byte;
        EXPECT_EQ(::recv(connection, &byte, 1, 0), 0) << "connected, then closed without a byte";
        ::close(connection);
    }
    EXPECT_EQ(accepted, 2) << "the launch and the instance's look for a running one";
    struct stat after;
    ASSERT_EQ(::lstat(path.constData(), &after), 0);
    // The same inode number shows that the entry was not removed and made anew under the same
    // name.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the other user's socket stays";
    ::close(listener);
    ::unlink(path.constData());
}
