/*
 * Runs a HostReachabilityMonitor against a server on the local machine and against an address
 * without a host. reports() connects first, then triggers the monitor, and turns an event loop
 * until enough statuses have arrived.
 */
#include <platform/Reachability.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>

namespace {

/// The statuses the monitor reports until it has reported `count` of them (or a guard time
/// has passed, which only keeps a broken monitor from hanging the test).
QList<qint32> reports(HostReachabilityMonitor &monitor, int count,
                      const std::function<void()> &start)
{
    QList<qint32> statuses;
    QEventLoop loop;
    // The loop is the receiver, so the connection ends with it and no later report can reach the
    // locals captured here.
    QObject::connect(&monitor, &ReachabilityMonitor::statusReported, &loop, [&](qint32 status) {
        statuses.append(status);
        if (statuses.size() >= count)
            loop.quit();
    });
    QTimer::singleShot(20'000, &loop, &QEventLoop::quit);
    start();
    // A quit() before exec() has no effect, so the loop is entered only if start() has not already
    // brought enough reports.
    if (statuses.size() < count)
        loop.exec();
    return statuses;
}

} // namespace

TEST(ReachabilityTest, ReportsWhetherTheHostAcceptsConnections)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    HostReachabilityMonitor monitor(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    EXPECT_EQ(monitor.status(), ReachabilityMonitor::Unknown);

    EXPECT_EQ(reports(monitor, 1, [&] { monitor.startMonitoring(); }),
              QList<qint32>{ReachabilityMonitor::ReachableViaWiFi});
    EXPECT_EQ(monitor.status(), ReachabilityMonitor::ReachableViaWiFi);

    // With the listener gone nothing accepts connections on that port any more, so the next probe
    // has to fail.
    server.close();
    EXPECT_EQ(reports(monitor, 1, [&] { monitor.probe(); }),
              QList<qint32>{ReachabilityMonitor::NotReachable});
    EXPECT_EQ(monitor.status(), ReachabilityMonitor::NotReachable);
}

TEST(ReachabilityTest, AnAddressWithoutHostIsNotReachable)
{
    HostReachabilityMonitor monitor(QUrl(QStringLiteral("https://")));
    bool reportedInside = false;
    QObject::connect(&monitor, &ReachabilityMonitor::statusReported, &monitor,
                     [&] { reportedInside = true; });
    monitor.startMonitoring();
    EXPECT_FALSE(reportedInside); // never from inside the call
    // Nothing is started here: the report from startMonitoring() is still pending and arrives once
    // the loop runs.
    EXPECT_EQ(reports(monitor, 1, [] {}), QList<qint32>{ReachabilityMonitor::NotReachable});
}
