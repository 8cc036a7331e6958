/*
 * Checks how a connection string is split into scheme, key, host, port and the last path part,
 * which strings are refused, and that the shared client keeps its connection when a later one is
 * refused.
 */
#include <platform/CrashReportClient.h>

#include <gtest/gtest.h>

TEST(CrashReportClientTest, ConnectionTextsWithoutSecrets)
{
    // Holds both upper and lower case digits, because the parsed key must keep them as written.
    const QString key = QStringLiteral("0123456789abcdef0123456789ABCDEF");
    const auto parsed =
        CrashReportClient::parseConnectionString("https://" + key + "@reports.example:8443/42");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, (CrashReportConnection{"https", key, "reports.example", 8443, "42"}));
    for (const QString &refused : QStringList{
             "https://" + key + ":" + key + "@reports.example/42", // a secret key
             "https://short@reports.example/42", "ftp://" + key + "@reports.example/42",
             "https://" + key + "@reports.example/", "https://" + key + "@reports.example/42?x=1",
             QString(), QStringLiteral("not a connection")}) {
        SCOPED_TRACE(refused.toStdString());
        EXPECT_FALSE(CrashReportClient::parseConnectionString(refused));
    }
}

TEST(CrashReportClientTest, RefusedConnectionLeavesTheClientAsItWas)
{
    CrashReportClient &client = CrashReportClient::shared();
    const QString key(32, QLatin1Char('a'));
    // A good connection comes first, so that the refused one has something it could wrongly
    // replace.
    ASSERT_TRUE(client.configure("http://" + key + "@127.0.0.1:9/1"));
    EXPECT_FALSE(client.configure("http://" + key + ":secret@127.0.0.1:9/1"));
    // connection() can be empty, so it is checked before it is dereferenced.
    ASSERT_TRUE(client.connection());
    EXPECT_EQ(client.connection()->host, QStringLiteral("127.0.0.1"));
    client.setSendingEnabled(false);
    EXPECT_FALSE(client.isSendingEnabled());
    client.setTag("build_id", "16009023");
    EXPECT_EQ(client.tags().value("build_id"), QStringLiteral("16009023"));
}
