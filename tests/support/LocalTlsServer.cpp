/*
 * Runs an HTTPS server whose self-signed certificate is made on the spot, and makes the program's
 * default TLS configuration accept it. The constructor works in a fixed order: key and
 * certificate, the server's configuration, listening, and last the change of the defaults; a step
 * that fails returns early with m_ready false and the defaults as they were. Requests are parsed
 * into RecordedRequest inside the readyRead lambda.
 */
#include "LocalTlsServer.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>

#include <memory>

LocalTlsServer::LocalTlsServer(const QStringList &dnsNames)
    : m_previous(QSslConfiguration::defaultConfiguration())
{
    if (!QSslSocket::supportsSsl())
        return;
    const QString keyPath = m_dir.filePath(QStringLiteral("key.pem"));
    const QString certPath = m_dir.filePath(QStringLiteral("cert.pem"));
    QString names = QStringLiteral("subjectAltName=IP:127.0.0.1");
    for (const QString &name : dnsNames)
        names += QStringLiteral(",DNS:") + name;
    // The -nodes option leaves the key unencrypted, so QSslKey can read it without a passphrase.
    // The wait blocks the thread until openssl ends, for 60 seconds at most.
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                   "/CN=127.0.0.1", "-addext", names, "-keyout", keyPath, "-out", certPath});
    if (!openssl.waitForFinished(60'000) || openssl.exitCode() != 0)
        return;
    QFile keyFile(keyPath);
    QFile certFile(certPath);
    if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly))
        return;
    const QSslKey key(&keyFile, QSsl::Rsa);
    const QSslCertificate certificate(&certFile);
    if (key.isNull() || certificate.isNull())
        return;

    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    m_server.setSslConfiguration(configuration);
    QObject::connect(&m_server, &QSslServer::pendingConnectionAvailable, &m_server, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // One buffer per connection, kept alive by the lambda that holds it and freed when the
            // socket goes.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                while (true) {
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    RecordedRequest request;
                    const QList<QByteArray> lines = buffer->left(end).split('\n');
                    const QList<QByteArray> words = lines.value(0).trimmed().split(' ');
                    request.method = words.value(0);
                    request.target = words.value(1);
                    for (qsizetype i = 1; i < lines.size(); ++i) {
                        const QByteArray line = lines.at(i).trimmed();
                        const qsizetype colon = line.indexOf(':');
                        request.headers.append(
                            {line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
                    }
                    const qint64 length = request.header("Content-Length").toLongLong();
                    if (buffer->size() < end + 4 + length)
                        return;
                    request.body = buffer->mid(end + 4, length);
                    buffer->remove(0, end + 4 + length);
                    m_requests.append(request);
                    socket->write("HTTP/1.1 " + QByteArray::number(status)
                                  + " Done\r\nContent-Length: 0\r\n\r\n");
                }
            });
        }
    });
    if (!m_server.listen(QHostAddress::LocalHost))
        return;
    // The certificate signed itself, so it is added as its own authority.
    QSslConfiguration trusting = m_previous;
    trusting.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
    m_ready = true;
}

// Puts back the whole configuration saved on construction, so changes made to the defaults
// meanwhile are lost; of two servers that overlap, the later one has to go first.
LocalTlsServer::~LocalTlsServer()
{
    QSslConfiguration::setDefaultConfiguration(m_previous);
}
