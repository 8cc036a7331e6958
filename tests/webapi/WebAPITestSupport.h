#pragma once
#include "LocalHttpServer.h"

#include <platform/Reachability.h>
#include <webapi/FVWebAPI.h>

#include <gtest/gtest.h>

#include <QVariantMap>

#include <memory>
#include <optional>
#include <ostream>

// Readable failures: records and values printed as JSON-like text.
void PrintTo(const QVariant &value, std::ostream *os);
void PrintTo(const QVariantMap &value, std::ostream *os);

/// Reachability reports made by the test.
class FakeReachabilityMonitor final : public ReachabilityMonitor
{
public:
    qint32 status() const override { return m_status; }
    void startMonitoring() override { m_started = true; }
    bool isStarted() const { return m_started; }
    void report(qint32 status)
    {
        m_status = status;
        Q_EMIT statusReported(status);
    }

private:
    qint32 m_status = Unknown;
    bool m_started = false;
};

/// A client whose two service hosts are local servers (the general one and the cloud-proofing
/// one), with a fake reachability monitor.
class WebAPIClientTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Sends from the main thread and waits for the completion.
    QVariantMap send(const QString &path, const QVariantMap &values,
                     quint64 requestType = FVWebAPI::GeneralRequestType,
                     const std::optional<FVWebAPIFileUpload> &fileInfo = std::nullopt);
    /// The one request the general server has seen (a failure when there is not exactly one).
    RecordedRequest onlyGeneralRequest() const;

    LocalHttpServer general;
    LocalHttpServer proofing;
    FakeReachabilityMonitor *monitor = nullptr; // owned by the client
    std::unique_ptr<FVWebAPI> client;

private:
    QString m_previousGeneralHost;
    QString m_previousProofingHost;
};
