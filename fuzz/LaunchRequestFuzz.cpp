// What later launches (any process of the user's) hand the running program over its local
// socket: the bytes go to a listening instance in pieces whose size the first byte chooses. An
// answered message is received once, as its own reading gives it, with absolute clean paths
// and entries within the limits; one that is not answered is not received.
#include "FuzzSupport.h"

#include <app/SingleInstance.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstring>
#include <optional>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The process id keeps fuzz processes running side by side on separate sockets, while each call
// within one process gives the same name.
QString socketName()
{
    return QDir::tempPath()
           + QStringLiteral("/folvara-fuzz-%1").arg(QCoreApplication::applicationPid());
}

// Made on first use and not deleted, so one instance listens across all inputs and whatever an
// earlier input left in it carries over.
SingleInstance &listeningInstance()
{
    static SingleInstance *const instance = [] {
        auto *made = new SingleInstance;
        if (!made->listen(socketName()))
            Fuzz::fail("the instance does not listen", socketName());
        return made;
    }();
    return *instance;
}

int connectedSocket()
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketName());
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // Connecting succeeds once the listening socket has queued the connection, so this does not
    // wait for the instance, which runs on this same thread.
    if (socket < 0 || ::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address))
        Fuzz::fail("no connection to the instance");
    return socket;
}

/// Lets the instance work until the connection is closed; what it answered.
QByteArray answerUntilClosed(int socket)
{
    QByteArray answer;
    QElapsedTimer limit;
    limit.start();
    // The instance can only read and answer while events are processed here, so each round gives
    // it a turn and then looks at the socket for a millisecond. Five seconds without a close
    // counts as a hang.
    while (limit.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pollfd ready{socket, POLLIN, 0};
        if (::poll(&ready, 1, 1) <= 0)
            continue;
        char chunk[64];
        const ssize_t count = ::recv(socket, chunk, sizeof chunk, 0);
        // Zero means the instance closed its end, a negative count that the connection failed;
        // both end the answer.
        if (count <= 0)
            return answer;
        answer.append(chunk, count);
    }
    Fuzz::fail("the instance kept the connection open", QString::fromLatin1(answer));
}

// A path that cleanPath would change is rejected: "/a/../b" becomes "/b", so it does not pass.
bool isCleanAbsolutePath(const QString &path)
{
    return QDir::isAbsolutePath(path) && QDir::cleanPath(path) == path;
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    const LaunchRequest request{
        .paths = {QStringLiteral("/home/u/Albums/Trip.fvproj")},
        .urls = {QStringLiteral("com-veltrane-folvara://edit_album/?package_id=9")}};
    seeds.add(QStringLiteral("whole"), '\0' + request.toMessage());
    // The selector 3 sends pieces of four bytes, 3 % 64 + 1.
    seeds.add(QStringLiteral("in-pieces"), '\3' + request.toMessage());
    seeds.add(QStringLiteral("empty"), '\0' + LaunchRequest{}.toMessage());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    SingleInstance &instance = listeningInstance();
    // Zero sends the message in one piece; other values give 1 to 64 bytes, so 63 gives 64 and 64
    // gives 1. The piece is at least one byte, which keeps the sending loop moving.
    const qsizetype piece = data[0] == 0 ? qsizetype(size) : data[0] % 64 + 1;
    const QByteArray message = Fuzz::bytes(data + 1, size - 1);

    std::optional<LaunchRequest> received;
    int receivedCount = 0;
    // The lambda refers to locals of this call while the instance outlives it, so the connection
    // has to be cut before returning.
    const QMetaObject::Connection connection = QObject::connect(
        &instance, &SingleInstance::requestReceived, [&](const LaunchRequest &request) {
            received = request;
            ++receivedCount;
        });
    const int socket = connectedSocket();
    for (qsizetype at = 0; at < message.size(); at += piece) {
        const QByteArray part = message.mid(at, piece);
        // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE
        // would end the process.
        if (::send(socket, part.constData(), size_t(part.size()), MSG_NOSIGNAL) < 0)
            break; // the instance has closed the connection already
        // Lets the instance read this piece before the next one is sent, so that it meets messages
        // split at these points.
        QCoreApplication::processEvents();
    }
    ::shutdown(socket, SHUT_WR);
    // Only the sending side has been shut down, so the instance sees the end of the input and its
    // answer can still be read.
    const QByteArray answer = answerUntilClosed(socket);
    ::close(socket);
    QObject::disconnect(connection);

    // The expected result is worked out separately: the message runs through the first newline,
    // and later bytes do not count. For "abc\nxyz" that is "abc\n"; without a newline nothing may
    // be answered or received.
    const qsizetype end = message.indexOf('\n');
    LaunchRequest expected;
    const bool reads = end >= 0 && LaunchRequest::fromMessage(message.left(end + 1), &expected);
    if (answer != QByteArray(reads ? "ok\n" : ""))
        Fuzz::fail("the answer does not follow the message", QString::fromLatin1(answer));
    if (receivedCount != (reads ? 1 : 0))
        Fuzz::fail("a message was received other than once", QString::number(receivedCount));
    // The count above has already matched, so nothing received here means the message was rightly
    // left unanswered.
    if (!received)
        return 0;
    if (!(*received == expected))
        Fuzz::fail("the received request is not the message's reading");
    if (received->paths.size() > LaunchRequest::kMaxEntries
        || received->urls.size() > LaunchRequest::kMaxEntries)
        Fuzz::fail("more entries than the limit");
    for (const QString &path : std::as_const(received->paths)) {
        if (!isCleanAbsolutePath(path) || path.size() > LaunchRequest::kMaxEntryLength)
            Fuzz::fail("a received path is not clean and absolute", path.left(200));
    }
    for (const QString &url : std::as_const(received->urls)) {
        if (url.isEmpty() || url.size() > LaunchRequest::kMaxEntryLength)
            Fuzz::fail("a received address is empty or too long", url.left(200));
    }
    // Whatever the input was, the instance has to remain available for the next launch.
    if (!instance.isListening())
        Fuzz::fail("the instance stopped listening");
    return 0;
}
