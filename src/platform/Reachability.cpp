#include "Reachability.h"

#include "Http.h"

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

// A running attempt goes with the monitor, without reporting.
HostReachabilityMonitor::~HostReachabilityMonitor() = default;

void HostReachabilityMonitor::startMonitoring()
{
    if (m_intervalTimer->isActive())
        return;
    m_intervalTimer->start();
    // From the event loop: the network libraries are opened then, not by whoever made the
    // monitor (the launch, before its first window).
    QTimer::singleShot(0, this, [this] {
        Http::watchNetworkChanges(this, [this] { probe(); });
        probe();
    });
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
    if (m_attempt)
        return;
    if (m_host.host().isEmpty()) {
        QTimer::singleShot(0, this, [this] { finishProbe(NotReachable); });
        return;
    }
    m_timeoutTimer->start(m_connectTimeout);
    const quint64 round = ++m_probeRound;
    m_attempt = Http::connectionAttempt(
        m_host.host(), quint16(defaultPort(m_host)), [this, round](bool connected) {
            if (round == m_probeRound && m_attempt)
                finishProbe(connected ? ReachableViaWiFi : NotReachable);
        });
}

void HostReachabilityMonitor::finishProbe(qint32 status)
{
    m_timeoutTimer->stop();
    // Ended from inside its own report, or by the time-out: it goes from the event loop, or
    // with the monitor, whichever comes first.
    if (m_attempt) {
        QObject *attempt = m_attempt.release();
        attempt->setParent(this);
        attempt->deleteLater();
    }
    ++m_probeRound;
    m_status = status;
    Q_EMIT statusReported(status);
}
