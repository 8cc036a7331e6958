#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <memory>
#include <vector>

class QSocketNotifier;

/// What a launch hands over: files (absolute paths) and addresses of the program's scheme.
struct LaunchRequest
{
    QStringList paths;
    QStringList urls;
    bool isEmpty() const { return paths.isEmpty() && urls.isEmpty(); }
    friend bool operator==(const LaunchRequest &, const LaunchRequest &) = default;

    /// The files and addresses among launch arguments (the program's name first): options are
    /// left out, "file:" addresses and relative paths become absolute paths from `directory`.
    static LaunchRequest fromArguments(const QStringList &arguments, const QString &directory);
    /// One line of JSON, as it travels to the running instance.
    QByteArray toMessage() const;
    /// Reads a message; relative paths and overlong entries are dropped. False when it does
    /// not read.
    static bool fromMessage(const QByteArray &message, LaunchRequest *request);

    static constexpr qsizetype kMaxMessageBytes = 1 << 20;
    static constexpr qsizetype kMaxEntries = 10000;
    static constexpr qsizetype kMaxEntryLength = 4096;
};

/// One running program per user and data folder: the first launch listens on a local socket
/// that only its user may open; later launches hand their request to it and end.
///
/// A launch hands over one short message and waits for the answer, so the socket keeps few
/// connections: past `maxConnections` at once a new one is closed at once, and one that has
/// not sent its whole message within `idleMilliseconds` of its last bytes is closed.
class SingleInstance final : public QObject
{
    Q_OBJECT
public:
    struct Limits
    {
        int maxConnections = 8;
        int idleMilliseconds = 10'000;
        friend bool operator==(const Limits &, const Limits &) = default;
    };

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    Limits limits() const { return m_limits; }
    /// For connections made after the call.
    void setLimits(const Limits &limits) { m_limits = limits; }
    /// Connections open now.
    int connectionCount() const { return static_cast<int>(m_connections.size()); }

    /// The socket name of this user and application-support folder.
    static QString serverName();
    /// Hands the request to the instance listening on `name` and waits for its answer; false
    /// when there is none.
    static bool sendToRunningInstance(const QString &name, const LaunchRequest &request,
                                      int timeoutMilliseconds = 3000);
    /// Listens on `name` (a socket left by a program that ended is replaced); false when a
    /// running instance listens there.
    bool listen(const QString &name);
    /// As listen(), with the socket made on another thread; `done` gets whether this instance
    /// listens, from this object's thread. A launch that hands over meanwhile waits for it.
    void listenInBackground(const QString &name, std::function<void(bool listening)> done = {});
    bool isListening() const;

Q_SIGNALS:
    void requestReceived(const LaunchRequest &request);

private:
    struct Connection; // one accepted launch
    /// A listening socket made for a name, or why there is none.
    struct PreparedListener
    {
        int descriptor = -1;
        QByteArray path;
        quint64 device = 0;
        quint64 inode = 0;
        QString problem; // logged by whoever adopts it; empty when nothing needs saying
    };
    /// Any thread: it touches no object.
    static PreparedListener prepareListener(const QString &name);
    bool adoptListener(PreparedListener prepared);

    void acceptPending();
    void accept(int descriptor);
    void readRequest(Connection *connection);
    void answer(Connection *connection, qsizetype messageLength);
    void closeConnection(Connection *connection);

    int m_listener = -1;
    QSocketNotifier *m_listenerNotifier = nullptr; // child
    // The socket file this instance bound, removed when it goes if it is still that file.
    QByteArray m_socketPath;
    quint64 m_socketDevice = 0;
    quint64 m_socketInode = 0;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::future<PreparedListener> m_preparing; // the socket listenInBackground() is making
    Limits m_limits;
};
