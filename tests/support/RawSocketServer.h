#pragma once
#include <QByteArray>
#include <QString>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

/// A server of plain sockets on 127.0.0.1 for replies no well-behaved server sends: each
/// connection is handed to `serve` once its request head has come, and the server reads
/// nothing more of it unless `serve` does (the body then waits in the system's buffers and the
/// client's sending stalls). Lives on the thread that made it.
class RawSocketServer
{
public:
    using Serve = std::function<void(QTcpSocket *socket)>;

    explicit RawSocketServer(Serve serve);
    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    /// "http://127.0.0.1:<port>/storage/".
    QString storageUrl() const;

    /// Writes `bytes` every `milliseconds` for as long as the socket lives.
    static void repeatWrite(QTcpSocket *socket, const QByteArray &bytes, int milliseconds);
    /// Closes with a reset rather than an orderly close.
    static void reset(QTcpSocket *socket);

private:
    QTcpServer m_server;
    Serve m_serve;
};
