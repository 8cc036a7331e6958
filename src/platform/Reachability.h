#pragma once
#include <QObject>
#include <QUrl>

#include <memory>

class QTimer;

/// Whether a service host can be reached. The status scale: -1 unknown (no report yet),
/// 0 not reachable, 1 reachable over a cellular link (never reported on this platform),
/// 2 reachable over another link. Reports arrive on the monitor's thread.
class ReachabilityMonitor : public QObject
{
    Q_OBJECT
public:
    enum Status : qint32 {
        Unknown = -1,
        NotReachable = 0,
        ReachableViaWWAN = 1,
        ReachableViaWiFi = 2,
    };

    using QObject::QObject;
    ~ReachabilityMonitor() override;

    /// The status of the latest report; Unknown before the first.
    virtual qint32 status() const = 0;
    /// Starts watching; the first report follows later, never from inside this call.
    virtual void startMonitoring() = 0;

Q_SIGNALS:
    /// Every report, also one that repeats the previous status.
    void statusReported(qint32 status);
};

/// Watches one host by opening (and at once closing) a TCP connection to its port: when
/// monitoring starts, every `probeInterval`, and whenever the system says its network changed.
/// A connection within the connect time-out reports 2, anything else 0. Whether the system
/// itself believes it is online only triggers a probe: a backend may be missing or wrong on a
/// headless machine, a connection is not.
class HostReachabilityMonitor final : public ReachabilityMonitor
{
    Q_OBJECT
public:
    static constexpr int DefaultProbeInterval = 60'000;
    static constexpr int DefaultConnectTimeout = 10'000;

    /// `host` holds a scheme and a host name, and optionally a port ("https://api.example").
    explicit HostReachabilityMonitor(const QUrl &host, QObject *parent = nullptr);
    ~HostReachabilityMonitor() override;

    qint32 status() const override { return m_status; }
    void startMonitoring() override;

    void setProbeInterval(int milliseconds);
    void setConnectTimeout(int milliseconds);
    /// Probes now, unless a probe is running.
    void probe();

private:
    void finishProbe(qint32 status);

    QUrl m_host;
    qint32 m_status = Unknown;
    int m_connectTimeout = DefaultConnectTimeout;
    QTimer *m_intervalTimer = nullptr;
    QTimer *m_timeoutTimer = nullptr;
    std::unique_ptr<QObject> m_attempt; // the running probe's connection
    quint64 m_probeRound = 0;           // an attempt that outlived its probe reports nothing
};
