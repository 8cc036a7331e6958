#pragma once
#include "LocalHttpServer.h"

#include <QList>
#include <QSslConfiguration>
#include <QSslServer>
#include <QStringList>
#include <QTemporaryDir>

/// An HTTPS server on 127.0.0.1 with a certificate of its own for the names given (made with
/// openssl), which the program's TLS defaults trust while it lives. Each request, its body
/// framed by Content-Length, is recorded and answered with `status` and an empty body. Lives on
/// the thread that made it.
class LocalTlsServer
{
public:
    explicit LocalTlsServer(const QStringList &dnsNames);
    ~LocalTlsServer();

    /// False when no certificate could be made or TLS is missing (the test skips).
    bool isReady() const { return m_ready; }
    quint16 port() const { return m_server.serverPort(); }
    QList<RecordedRequest> requests() const { return m_requests; }

    int status = 201;

private:
    QTemporaryDir m_dir;
    QSslServer m_server;
    QSslConfiguration m_previous;
    bool m_ready = false;
    QList<RecordedRequest> m_requests;
};
