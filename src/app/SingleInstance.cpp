#include "SingleInstance.h"

#include <platform/AppLocations.h>
#include <platform/Log.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

namespace {

constexpr const char *kAnswer = "ok\n";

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

} // namespace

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
    , m_server(new QLocalServer(this))
{
    // Only this user may hand the program files and addresses.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            accept(socket);
    });
}

void SingleInstance::accept(QLocalSocket *socket)
{
    if (m_connections >= m_limits.maxConnections) {
        FV_LOG(QStringLiteral("launch request refused: %1 connections are open already")
                   .arg(m_connections));
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++m_connections;
    connect(socket, &QObject::destroyed, this, [this] { --m_connections; });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A connection that stops sending is closed; each arrival restarts the wait.
    auto *idle = new QTimer(socket);
    idle->setSingleShot(true);
    idle->setInterval(m_limits.idleMilliseconds);
    connect(idle, &QTimer::timeout, socket, [socket] {
        FV_LOG(QStringLiteral("launch request dropped: the connection went quiet"));
        socket->abort();
        socket->deleteLater();
    });
    idle->start();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, idle] {
        idle->start();
        readRequest(socket);
    });
}

SingleInstance::~SingleInstance() = default;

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
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMilliseconds))
        return false;
    socket.write(request.toMessage());
    if (!socket.waitForBytesWritten(timeoutMilliseconds))
        return false;
    QByteArray answer;
    while (!answer.endsWith('\n') && socket.waitForReadyRead(timeoutMilliseconds))
        answer += socket.readAll();
    return answer == kAnswer;
}

bool SingleInstance::listen(const QString &name)
{
    // Listening with access options replaces a socket of the same name, so a running instance
    // is looked for first; a socket nobody answers on was left by a program that ended.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500))
        return false;
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

bool SingleInstance::isListening() const
{
    return m_server->isListening();
}

void SingleInstance::readRequest(QLocalSocket *socket)
{
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    if (buffer.size() > LaunchRequest::kMaxMessageBytes) {
        FV_LOG(QStringLiteral("launch request refused: too long"));
        socket->abort();
        return;
    }
    if (!buffer.endsWith('\n')) {
        socket->setProperty("buffer", buffer);
        return;
    }
    socket->setProperty("buffer", QVariant());
    LaunchRequest request;
    if (!LaunchRequest::fromMessage(buffer, &request)) {
        FV_LOG(QStringLiteral("launch request refused: it does not read"));
        socket->abort();
        return;
    }
    socket->write(kAnswer);
    socket->flush();
    Q_EMIT requestReceived(request);
}
