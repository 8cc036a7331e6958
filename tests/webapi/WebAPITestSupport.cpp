#include "WebAPITestSupport.h"

#include <QDebug>

void PrintTo(const QVariant &value, std::ostream *os)
{
    QString text;
    QDebug(&text).nospace() << value;
    *os << text.toStdString();
}

void PrintTo(const QVariantMap &value, std::ostream *os)
{
    PrintTo(QVariant(value), os);
}

void WebAPIClientTest::SetUp()
{
    ASSERT_TRUE(general.listen());
    ASSERT_TRUE(proofing.listen());
    m_previousGeneralHost = FVWebAPI::baseURLHost();
    m_previousProofingHost = FVWebAPI::proofingUrlHost();
    FVWebAPI::setServiceHosts(general.address(), proofing.address());
    auto fake = std::make_unique<FakeReachabilityMonitor>();
    monitor = fake.get();
    client = std::make_unique<FVWebAPI>(std::move(fake));
}

void WebAPIClientTest::TearDown()
{
    client.reset();
    FVWebAPI::setServiceHosts(m_previousGeneralHost, m_previousProofingHost);
}

QVariantMap WebAPIClientTest::send(const QString &path, const QVariantMap &values,
                                   quint64 requestType,
                                   const std::optional<FVWebAPIFileUpload> &fileInfo)
{
    // Shared: a completion that comes after the wait gave up must not write to a dead frame.
    auto reply = std::make_shared<std::optional<QVariantMap>>();
    client->performRequestWithPath(path, values, requestType, fileInfo,
                                   [reply](const QVariantMap &response) { *reply = response; });
    EXPECT_TRUE(waitUntil([&] { return reply->has_value(); }))
        << "no completion for " << path.toStdString();
    return reply->value_or(QVariantMap{{QStringLiteral("test"), QStringLiteral("no completion")}});
}

RecordedRequest WebAPIClientTest::onlyGeneralRequest() const
{
    const QList<RecordedRequest> requests = general.requests();
    EXPECT_EQ(requests.size(), 1);
    return requests.value(0);
}
