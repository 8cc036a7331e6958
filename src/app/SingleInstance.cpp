#include "SingleInstance.h"

#include <platform/AppLocations.h>
#include <platform/Log.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr char kAnswer[] = "ok\n";
constexpr qsizetype kAnswerLength = sizeof(kAnswer) - 1;
constexpr int kProbeMilliseconds = 500;
// After the process runs out of descriptors, accepting waits this long before it tries again.
constexpr int kAcceptRetryMilliseconds = 100;

bool isLaunchOption(const QString &argument)
{
    return argument.startsWith(QLatin1Char('-'));
}

QStringList boundedStrings(const QJsonValue &value)
{
    QStringList strings;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &item : array) {
        if (strings.size() >= LaunchRequest::kMaxEntries)
            break;
        const QString text = item.toString();
        if (!text.isEmpty() && text.size() <= LaunchRequest::kMaxEntryLength)
            strings.append(text);
    }
    return strings;
}

// Closes its descriptor when it goes.
class UniqueFd
{
public:
    UniqueFd() = default;
    explicit UniqueFd(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    UniqueFd(UniqueFd &&other) noexcept
        : m_descriptor(std::exchange(other.m_descriptor, -1))
    {
    }
    UniqueFd &operator=(UniqueFd &&) = delete;
    ~UniqueFd()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    int get() const { return m_descriptor; }
    bool isValid() const { return m_descriptor >= 0; }
    int release() { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor = -1;
};

// A name is a path when it starts with '/', else a file in the temporary folder: where Qt's
// local sockets put such names too, so that either kind of peer finds the other.
QByteArray socketPath(const QString &name)
{
    if (name.startsWith(QLatin1Char('/')))
        return QFile::encodeName(name);
    return QFile::encodeName(QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + name);
}

// False when the path does not fit an AF_UNIX address (its end included).
bool toAddress(const QByteArray &path, sockaddr_un *address)
{
    *address = {};
    address->sun_family = AF_UNIX;
    if (path.isEmpty() || path.size() >= qsizetype(sizeof(address->sun_path))
        || path.contains('\0'))
        return false;
    std::memcpy(address->sun_path, path.constData(), size_t(path.size()));
    return true;
}

const sockaddr *asAddress(const sockaddr_un &address)
{
    return reinterpret_cast<const sockaddr *>(&address);
}

// The user the other end of a connected socket ran as when it connected or listened.
std::optional<uid_t> peerUser(int descriptor)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
        || length != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

QString userText(std::optional<uid_t> user)
{
    return user ? QString::number(*user) : QStringLiteral("(unknown)");
}

bool setNonBlocking(int descriptor)
{
    const int flags = ::fcntl(descriptor, F_GETFL);
    return flags >= 0 && ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) == 0;
}

// A connected, non-blocking socket, or an invalid one with errno in *error. A full backlog
// fails a non-blocking connect at once (EAGAIN), and poll() cannot wait for room on a socket
// that is not connected yet, so the connect blocks, for at most SO_SNDTIMEO.
UniqueFd connectTo(const sockaddr_un &address, QDeadlineTimer deadline, int *error)
{
    UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.isValid()) {
        *error = errno;
        return {};
    }
    for (;;) {
        const qint64 remaining = deadline.remainingTime();
        if (remaining == 0) {
            *error = ETIMEDOUT;
            return {};
        }
        timeval limit{}; // zero waits without end, as a negative timeout asks
        if (remaining > 0) {
            limit.tv_sec = time_t(remaining / 1000);
            limit.tv_usec = suseconds_t(remaining % 1000 * 1000);
        }
        if (::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0) {
            *error = errno;
            return {};
        }
        if (::connect(socket.get(), asAddress(address), sizeof address) == 0)
            break;
        if (errno != EINTR) {
            *error = errno;
            return {};
        }
    }
    if (!setNonBlocking(socket.get())) {
        *error = errno;
        return {};
    }
    return socket;
}

// False when the deadline passes first.
bool waitFor(int descriptor, short events, QDeadlineTimer deadline)
{
    for (;;) {
        pollfd entry{.fd = descriptor, .events = events, .revents = 0};
        const int ready = ::poll(
            &entry, 1,
            int(std::min<qint64>(deadline.remainingTime(), std::numeric_limits<int>::max())));
        if (ready > 0)
            return true; // an error or hang-up shows in the read or write that follows
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool sendAll(int descriptor, const QByteArray &bytes, QDeadlineTimer deadline)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL: a program that went away is a false return, not SIGPIPE.
        const ssize_t count =
            ::send(descriptor, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (count > 0) {
            sent += count;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)
            && waitFor(descriptor, POLLOUT, deadline))
            continue;
        return false;
    }
    return true;
}

// Up to the first newline, the end of the stream or one byte more than the answer.
QByteArray readAnswer(int descriptor, QDeadlineTimer deadline)
{
    QByteArray answer;
    while (!answer.endsWith('\n') && answer.size() <= kAnswerLength) {
        char chunk[kAnswerLength + 1];
        const ssize_t count = ::recv(descriptor, chunk, sizeof chunk, 0);
        if (count > 0) {
            answer.append(chunk, count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)
            && waitFor(descriptor, POLLIN, deadline))
            continue;
        break;
    }
    return answer;
}

// Binds the socket at `inside`, in a folder that only this user may enter, narrows it to this
// user there and listens, and only then renames it to `target`: the name never stands for a
// socket another user could open or that does not listen yet. The umask would do the narrowing
// too, but it is the whole process's, and other threads create files meanwhile.
UniqueFd listenPrivately(const sockaddr_un &inside, const QByteArray &target, struct stat *bound,
                         QString *problem)
{
    UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    const char *step = nullptr;
    if (!socket.isValid())
        step = "socket";
    else if (::bind(socket.get(), asAddress(inside), sizeof inside) != 0)
        step = "bind";
    else if (::chmod(inside.sun_path, S_IRUSR | S_IWUSR) != 0)
        step = "chmod"; // fchmod on a socket changes the socket, not its file
    else if (::listen(socket.get(), SOMAXCONN) != 0)
        step = "listen";
    else if (::lstat(inside.sun_path, bound) != 0)
        step = "stat";
    else if (::rename(inside.sun_path, target.constData()) != 0)
        step = "rename";
    if (step) {
        *problem = QStringLiteral("%1: %2").arg(QLatin1String(step), qt_error_string(errno));
        return {};
    }
    return socket;
}

} // namespace

struct SingleInstance::Connection
{
    int descriptor = -1;
    QSocketNotifier *notifier = nullptr; // child of the instance
    QTimer *idle = nullptr;              // child of the instance
    QByteArray buffer;
};

LaunchRequest LaunchRequest::fromArguments(const QStringList &arguments, const QString &directory)
{
    LaunchRequest request;
    const QDir base(directory);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument.isEmpty() || isLaunchOption(argument))
            continue;
        const QUrl url(argument);
        if (url.scheme() == QLatin1String("com-veltrane-folvara")) {
            request.urls.append(argument);
            continue;
        }
        const QString path = url.isLocalFile() && argument.startsWith(QLatin1String("file:"))
                                 ? url.toLocalFile()
                                 : argument;
        request.paths.append(QDir::cleanPath(base.absoluteFilePath(path)));
    }
    return request;
}

QByteArray LaunchRequest::toMessage() const
{
    QJsonObject object;
    object.insert(QStringLiteral("paths"), QJsonArray::fromStringList(paths));
    object.insert(QStringLiteral("urls"), QJsonArray::fromStringList(urls));
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

bool LaunchRequest::fromMessage(const QByteArray &message, LaunchRequest *request)
{
    if (message.size() > kMaxMessageBytes)
        return false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(message.trimmed(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    LaunchRequest read;
    const QStringList paths = boundedStrings(document.object().value(QStringLiteral("paths")));
    for (const QString &path : paths) {
        if (QFileInfo(path).isAbsolute())
            read.paths.append(QDir::cleanPath(path));
    }
    read.urls = boundedStrings(document.object().value(QStringLiteral("urls")));
    *request = read;
    return true;
}

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
{
}

SingleInstance::~SingleInstance()
{
    // A socket still being made is closed (its file stays, as a stale one any launch replaces).
    if (m_preparing.valid()) {
        m_preparing.wait();
        const PreparedListener prepared = m_preparing.get();
        if (prepared.descriptor >= 0)
            ::close(prepared.descriptor);
    }
    while (!m_connections.empty())
        closeConnection(m_connections.back().get());
    if (m_listener < 0)
        return;
    delete m_listenerNotifier; // before its descriptor closes
    ::close(m_listener);
    // A launch that took this socket for stale may have replaced it: only our own file goes.
    struct stat now;
    if (::lstat(m_socketPath.constData(), &now) == 0 && quint64(now.st_dev) == m_socketDevice
        && quint64(now.st_ino) == m_socketInode)
        ::unlink(m_socketPath.constData());
}

QString SingleInstance::serverName()
{
    const QByteArray folder = AppLocations::applicationSupportDirectory().toUtf8();
    const QByteArray digest =
        QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("folvara-%1-%2")
        .arg(QString::number(getuid()), QString::fromLatin1(digest));
}

bool SingleInstance::sendToRunningInstance(const QString &name, const LaunchRequest &request,
                                           int timeoutMilliseconds)
{
    const QByteArray path = socketPath(name);
    sockaddr_un address;
    if (!toAddress(path, &address)) {
        FV_LOG(QStringLiteral("launch request not sent: %1 is too long for a local socket")
                   .arg(QFile::decodeName(path)));
        return false;
    }
    int error = 0;
    const UniqueFd socket = connectTo(address, QDeadlineTimer(timeoutMilliseconds), &error);
    if (!socket.isValid())
        return false;
    // Another user may have made a socket of this name first: it gets none of this user's files.
    const std::optional<uid_t> user = peerUser(socket.get());
    if (user != getuid()) {
        FV_LOG(QStringLiteral("launch request not sent: the program on %1 runs as user %2")
                   .arg(QFile::decodeName(path), userText(user)));
        return false;
    }
    if (!sendAll(socket.get(), request.toMessage(), QDeadlineTimer(timeoutMilliseconds)))
        return false;
    return readAnswer(socket.get(), QDeadlineTimer(timeoutMilliseconds)) == kAnswer;
}

SingleInstance::PreparedListener SingleInstance::prepareListener(const QString &name)
{
    PreparedListener prepared;
    const QByteArray path = socketPath(name);
    prepared.path = path;
    sockaddr_un address;
    if (!toAddress(path, &address)) {
        prepared.problem = QStringLiteral("cannot listen for launches: %1 is too long for a local "
                                          "socket")
                               .arg(QFile::decodeName(path));
        return prepared;
    }
    // Listening replaces a socket of the same name, so a running instance is looked for first;
    // a socket nobody answers on was left by a program that ended.
    int error = 0;
    if (const UniqueFd probe = connectTo(address, QDeadlineTimer(kProbeMilliseconds), &error);
        probe.isValid()) {
        const std::optional<uid_t> user = peerUser(probe.get());
        if (user != getuid()) {
            prepared.problem =
                QStringLiteral("cannot listen for launches: the program on %1 runs as user %2")
                    .arg(QFile::decodeName(path), userText(user));
        }
        return prepared;
    }
    if (error == EAGAIN || error == ETIMEDOUT)
        return prepared; // it listens, too busy to take one more connection now

    QByteArray folder =
        QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath()) + "/.folvara-XXXXXX";
    if (!::mkdtemp(folder.data())) {
        prepared.problem = QStringLiteral("cannot listen for launches on %1: mkdtemp: %2")
                               .arg(QFile::decodeName(path), qt_error_string(errno));
        return prepared;
    }
    const QByteArray inside = folder + "/s";
    sockaddr_un insideAddress;
    struct stat bound;
    QString problem =
        QStringLiteral("%1 is too long for a local socket").arg(QFile::decodeName(inside));
    UniqueFd socket = toAddress(inside, &insideAddress)
                          ? listenPrivately(insideAddress, path, &bound, &problem)
                          : UniqueFd();
    ::unlink(inside.constData()); // left only when a step failed before the rename
    ::rmdir(folder.constData());
    if (!socket.isValid()) {
        prepared.problem = QStringLiteral("cannot listen for launches on %1: %2")
                               .arg(QFile::decodeName(path), problem);
        return prepared;
    }
    prepared.descriptor = socket.release();
    prepared.device = quint64(bound.st_dev);
    prepared.inode = quint64(bound.st_ino);
    return prepared;
}

bool SingleInstance::adoptListener(PreparedListener prepared)
{
    if (!prepared.problem.isEmpty())
        FV_LOG(prepared.problem);
    if (prepared.descriptor < 0)
        return false;
    if (isListening()) {
        ::close(prepared.descriptor);
        return false;
    }
    m_listener = prepared.descriptor;
    m_socketPath = prepared.path;
    m_socketDevice = prepared.device;
    m_socketInode = prepared.inode;
    m_listenerNotifier = new QSocketNotifier(m_listener, QSocketNotifier::Read, this);
    connect(m_listenerNotifier, &QSocketNotifier::activated, this, &SingleInstance::acceptPending);
    return true;
}

bool SingleInstance::listen(const QString &name)
{
    if (isListening() || m_preparing.valid())
        return false;
    return adoptListener(prepareListener(name));
}

void SingleInstance::listenInBackground(const QString &name, std::function<void(bool)> done)
{
    if (isListening() || m_preparing.valid()) {
        if (done)
            QMetaObject::invokeMethod(
                this, [done] { done(false); }, Qt::QueuedConnection);
        return;
    }
    // The socket is made on a thread of its own (its folder's steps wait on the file system)
    // and taken on this object's thread; a launch that connects meanwhile waits in the backlog.
    m_preparing = std::async(std::launch::async, [this, name, done = std::move(done)] {
        PreparedListener prepared = prepareListener(name);
        QMetaObject::invokeMethod(
            this,
            [this, done] {
                if (!m_preparing.valid())
                    return;
                const bool listening = adoptListener(m_preparing.get());
                if (done)
                    done(listening);
            },
            Qt::QueuedConnection);
        return prepared;
    });
}

bool SingleInstance::isListening() const
{
    return m_listener >= 0;
}

void SingleInstance::acceptPending()
{
    for (;;) {
        const int descriptor =
            ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor >= 0) {
            accept(descriptor);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            // The connection stays queued: the notifier would fire again at once, without end.
            FV_LOG(QStringLiteral("launch request not accepted: %1").arg(qt_error_string(errno)));
            m_listenerNotifier->setEnabled(false);
            QTimer::singleShot(kAcceptRetryMilliseconds, m_listenerNotifier,
                               [notifier = m_listenerNotifier] { notifier->setEnabled(true); });
        }
        return;
    }
}

void SingleInstance::accept(int descriptor)
{
    // The socket's mode keeps other users out already; this holds if the mode is ever wider.
    const std::optional<uid_t> user = peerUser(descriptor);
    if (user != getuid()) {
        FV_LOG(QStringLiteral("launch request refused: the connection comes from user %1")
                   .arg(userText(user)));
        ::close(descriptor);
        return;
    }
    if (connectionCount() >= m_limits.maxConnections) {
        FV_LOG(QStringLiteral("launch request refused: %1 connections are open already")
                   .arg(connectionCount()));
        ::close(descriptor);
        return;
    }
    auto connection = std::make_unique<Connection>();
    Connection *open = connection.get();
    open->descriptor = descriptor;
    open->notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(open->notifier, &QSocketNotifier::activated, this, [this, open] { readRequest(open); });
    // A connection that stops sending is closed; each arrival restarts the wait.
    open->idle = new QTimer(this);
    open->idle->setSingleShot(true);
    open->idle->setInterval(m_limits.idleMilliseconds);
    connect(open->idle, &QTimer::timeout, this, [this, open] {
        FV_LOG(QStringLiteral("launch request dropped: the connection went quiet"));
        closeConnection(open);
    });
    open->idle->start();
    m_connections.push_back(std::move(connection));
}

void SingleInstance::readRequest(Connection *connection)
{
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t count = ::recv(connection->descriptor, chunk, sizeof chunk, 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (count <= 0) {
            closeConnection(connection); // the launch went before its message was whole
            return;
        }
        connection->idle->start();
        const qsizetype before = connection->buffer.size();
        connection->buffer.append(chunk, count);
        const void *newline = std::memchr(chunk, '\n', size_t(count));
        const qsizetype length =
            newline ? before + (static_cast<const char *>(newline) - chunk) + 1 : -1;
        if ((newline ? length : connection->buffer.size()) > LaunchRequest::kMaxMessageBytes) {
            FV_LOG(QStringLiteral("launch request refused: too long"));
            closeConnection(connection);
            return;
        }
        if (newline) {
            answer(connection, length);
            return;
        }
    }
}

void SingleInstance::answer(Connection *connection, qsizetype messageLength)
{
    LaunchRequest request;
    if (!LaunchRequest::fromMessage(connection->buffer.left(messageLength), &request)) {
        FV_LOG(QStringLiteral("launch request refused: it does not read"));
        closeConnection(connection);
        return;
    }
    // Nothing else is ever written to the socket, so its buffer takes the answer whole; a
    // failure means the launch has gone and will not rely on this instance.
    ssize_t sent;
    do
        sent = ::send(connection->descriptor, kAnswer, kAnswerLength, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    // The launch has what it came for; the rest of the connection is of no use.
    closeConnection(connection);
    if (sent == kAnswerLength)
        Q_EMIT requestReceived(request); // last: a receiver may delete this instance
}

void SingleInstance::closeConnection(Connection *connection)
{
    // Often called from the connection's own notifier or timer: they are silenced at once and
    // deleted from the event loop, and the notifier goes off before its descriptor closes.
    connection->notifier->setEnabled(false);
    connection->notifier->disconnect(this);
    connection->notifier->deleteLater();
    connection->idle->stop();
    connection->idle->disconnect(this);
    connection->idle->deleteLater();
    ::close(connection->descriptor);
    std::erase_if(m_connections, [connection](const std::unique_ptr<Connection> &open) {
        return open.get() == connection;
    });
}
