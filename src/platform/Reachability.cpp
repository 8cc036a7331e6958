#include "Reachability.h"

#include <QNetworkInformation>
#include <QTcpSocket>
#include <QTimer>

ReachabilityMonitor::~ReachabilityMonitor() = default;

namespace {

int defaultPort(const QUrl &host)
{
    return host.port(host.scheme() == QLatin1String("http") ? 80 : 443);
}

} // namespace

HostReachabilityMonitor::HostReachabilityMonitor(const QUrl &host, QObject *parent)
    : ReachabilityMonitor(parent)
    , m_host(host)
    , m_intervalTimer(new QTimer(this))
    , m_timeoutTimer(new QTimer(this))
{
    m_intervalTimer->setInterval(DefaultProbeInterval);
    connect(m_intervalTimer, &QTimer::timeout, this, &HostReachabilityMonitor::probe);
    m_timeoutTimer->setSingleShot(true);
    connect(m_timeoutTimer, &QTimer::timeout, this, [this] { finishProbe(NotReachable); });
}

HostReachabilityMonitor::~HostReachabilityMonitor()
{
    // A socket torn down with its parent must not report into a half-destroyed monitor.
    if (m_socket)
        m_socket->disconnect(this);
}

void HostReachabilityMonitor::startMonitoring()
{
    if (m_intervalTimer->isActive())
        return;
    m_intervalTimer->start();
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
                &HostReachabilityMonitor::probe);
    }
    QTimer::singleShot(0, this, &HostReachabilityMonitor::probe);
}

void HostReachabilityMonitor::setProbeInterval(int milliseconds)
{
    m_intervalTimer->setInterval(milliseconds);
}

void HostReachabilityMonitor::setConnectTimeout(int milliseconds)
{
    m_connectTimeout = milliseconds;
}

void HostReachabilityMonitor::probe()
{
    if (m_socket)
        return;
    if (m_host.host().isEmpty()) {
        QTimer::singleShot(0, this, [this] { finishProbe(NotReachable); });
        return;
    }
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, [this] { finishProbe(ReachableViaWiFi); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] { finishProbe(NotReachable); });
    m_timeoutTimer->start(m_connectTimeout);
    m_socket->connectToHost(m_host.host(), quint16(defaultPort(m_host)));
}

void HostReachabilityMonitor::finishProbe(qint32 status)
{
    m_timeoutTimer->stop();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    m_status = status;
    Q_EMIT statusReported(status);
}
