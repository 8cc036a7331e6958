#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

/// A small HTTP proxy on 127.0.0.1 for tests of the proxy settings: plain requests in absolute
/// form ("POST http://host:port/path HTTP/1.1") go on in origin form, each on its own way to
/// the server (several a connection, bodies framed by their Content-Length), and CONNECT opens
/// a tunnel. Every request it carried is recorded. A host mapped to a port goes to 127.0.0.1 at
/// that port, so a name that resolves nowhere proves that a request came through here. Lives
/// on the thread that made it.
class LocalHttpProxy final : public QObject
{
    Q_OBJECT
public:
    explicit LocalHttpProxy(QObject *parent = nullptr);
    ~LocalHttpProxy() override;

    bool listen();
    quint16 port() const;
    /// "http://127.0.0.1:<port>".
    QString address() const;
    void mapHost(const QString &host, quint16 port) { m_mapped.insert(host, port); }

    /// What clients asked for: "POST http://host:port/path" or "CONNECT host:port".
    QList<QByteArray> requests() const { return m_requests; }
    bool carried(const QByteArray &prefix) const;

private:
    struct Link;
    void accept();
    void readClient(Link *link);
    void openUpstream(Link *link, const QString &host, quint16 port);

    QTcpServer *m_server = nullptr;
    QHash<QString, quint16> m_mapped;
    QList<QByteArray> m_requests;
};
