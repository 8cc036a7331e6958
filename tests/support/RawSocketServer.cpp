#include "RawSocketServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

#include <memory>

RawSocketServer::RawSocketServer(Serve serve)
    : m_serve(std::move(serve))
{
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setReadBufferSize(64 * 1024);
            auto head = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
                if (head->endsWith("\r\n\r\n"))
                    return;
                // Byte by byte up to the end of the head: the body stays unread.
                char c = 0;
                while (socket->getChar(&c)) {
                    head->append(c);
                    if (head->endsWith("\r\n\r\n")) {
                        m_serve(socket);
                        return;
                    }
                }
            });
        }
    });
    m_server.listen(QHostAddress::LocalHost);
}

QString RawSocketServer::storageUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/storage/").arg(m_server.serverPort());
}

void RawSocketServer::repeatWrite(QTcpSocket *socket, const QByteArray &bytes, int milliseconds)
{
    auto *timer = new QTimer(socket);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, bytes] { socket->write(bytes); });
    timer->start(milliseconds);
}

void RawSocketServer::reset(QTcpSocket *socket)
{
    const linger abrupt{1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
    socket->close();
}
