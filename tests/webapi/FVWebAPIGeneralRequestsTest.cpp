#include <webapi/FVWebAPI.h>

#include "WebAPITestSupport.h"

#include <foundation/BrandedUrlManager.h>
#include <platform/Assert.h>
#include <webapi/UploadPacking.h>

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

/// The bytes of a gzip stream, inflated by zlib itself.
QByteArray gunzip(const QByteArray &compressed)
{
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return {};
    QByteArray out;
    char buffer[4096];
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

/// A packed upload text read back: lines of at most 64 characters, then Base64, then gzip.
QByteArray unpacked(const QString &text)
{
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (const QString &line : lines) {
        if (line.size() > 64 || line.contains(QLatin1Char('\n')))
            return {};
    }
    return gunzip(QByteArray::fromBase64(lines.join(QString()).toLatin1(),
                                         QByteArray::AbortOnBase64DecodingErrors));
}

QStringList formNames(const RecordedRequest &request)
{
    QStringList names;
    for (const auto &[name, value] : request.formPairs())
        names.append(name);
    return names;
}

/// Bytes that do not compress: their gzip form is the input plus a fixed overhead.
QByteArray incompressible(int length)
{
    QByteArray bytes;
    quint32 state = 2463534242u;
    for (int i = 0; i < length; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes.append(char(state & 0xff));
    }
    return bytes;
}

} // namespace

TEST(UploadPackingTest, Base64LinesBreakAfterSixtyFourCharacters)
{
    const QString one = UploadPacking::base64Lines(QByteArray(48, 'x'));
    EXPECT_EQ(one.size(), 64);
    EXPECT_FALSE(one.contains(QLatin1Char('\n')));

    const QString two = UploadPacking::base64Lines(QByteArray(49, 'x'));
    const QStringList lines = two.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).size(), 64);
    EXPECT_EQ(lines.at(1), QStringLiteral("eA=="));
    EXPECT_FALSE(two.endsWith(QStringLiteral("\r\n")));
    EXPECT_TRUE(UploadPacking::base64Lines(QByteArray()).isEmpty());
}

TEST(UploadPackingTest, PackedTextIsGzipInBase64Lines)
{
    const QByteArray report =
        "Thread 0 Crashed:\n0   folvara  0x0001 main + 12\n" + incompressible(300);
    const std::optional<QByteArray> gzip = UploadPacking::gzipCompressed(report);
    ASSERT_TRUE(gzip.has_value());
    EXPECT_TRUE(gzip->startsWith("\x1f\x8b\x08")); // gzip magic, deflate
    const std::optional<QString> text = UploadPacking::packedUploadText(report);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(unpacked(*text), report);
    EXPECT_EQ(unpacked(*UploadPacking::packedUploadText(QByteArray())), QByteArray());
}

using FVWebAPIGeneralRequestsTest = WebAPIClientTest;

TEST_F(FVWebAPIGeneralRequestsTest, CrashReportTravelsPackedWithItsFields)
{
    const QByteArray report = "Exception Type: SIGSEGV\n" + incompressible(500);
    struct Case
    {
        const char *name;
        QString hardwareID;
        QStringList fields;
    };
    const Case cases[] = {
        {"with a machine identifier",
         QStringLiteral("6f1c0d2e"),
         {"compression", "crash_data", "file_name", "hardware_id"}},
        {"without one", QString(), {"compression", "crash_data", "file_name"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto reply = std::make_shared<std::optional<QVariantMap>>();
        client->submitCrashReport(report, QStringLiteral("folvara_2024-01-02-030405_host.crash"),
                                  c.hardwareID,
                                  [reply](const QVariantMap &response) { *reply = response; });
        ASSERT_TRUE(waitUntil([&] { return reply->has_value(); }));
        EXPECT_EQ(**reply, (QVariantMap{{"status", 1}}));
        const RecordedRequest request = general.requests().constLast();
        EXPECT_EQ(request.target, QByteArray("/1.1/logs/submit_debug_info"));
        EXPECT_EQ(formNames(request), c.fields);
        EXPECT_EQ(request.formValue("compression"), QStringLiteral("gzip"));
        EXPECT_EQ(request.formValue("file_name"),
                  QStringLiteral("folvara_2024-01-02-030405_host.crash"));
        EXPECT_EQ(request.formValue("hardware_id"), c.hardwareID);
        EXPECT_TRUE(request.body.contains("%0D%0A")); // the line breaks, escaped
        EXPECT_EQ(unpacked(request.formValue("crash_data")), report);
    }
}

TEST_F(FVWebAPIGeneralRequestsTest, MetricsTravelPacked)
{
    const QByteArray metrics = QByteArray("{\"events\": []}") + incompressible(100);
    auto reply = std::make_shared<std::optional<QVariantMap>>();
    client->submitMetricsData(metrics, QStringLiteral("2024-01-02-030405_a1b2c3d4"),
                              [reply](const QVariantMap &response) { *reply = response; });
    ASSERT_TRUE(waitUntil([&] { return reply->has_value(); }));
    const RecordedRequest request = onlyGeneralRequest();
    EXPECT_EQ(request.target, QByteArray("/1.1/logs/submit_metrics"));
    EXPECT_EQ(formNames(request), (QStringList{"compression", "file_name", "metrics_info"}));
    EXPECT_EQ(request.formValue("file_name"), QStringLiteral("2024-01-02-030405_a1b2c3d4"));
    EXPECT_EQ(unpacked(request.formValue("metrics_info")), metrics);
}

TEST_F(FVWebAPIGeneralRequestsTest, ConfigurationStateUploadYieldsAToken)
{
    const QString fallback = FVWebAPI::fallbackConfigurationStateToken();
    EXPECT_EQ(fallback, QStringLiteral("3a71c5e08d2f49b6c0e7a4d19f2b8e56"));
    struct Case
    {
        const char *name;
        ScriptedResponse response;
        QString token;
    };
    const Case cases[] = {
        {"status 1 with a token", ScriptedResponse::json(R"({"status":1,"data":{"token":"t-42"}})"),
         QStringLiteral("t-42")},
        {"status 1 without a token", ScriptedResponse::json(R"({"status":1,"data":{}})"), fallback},
        {"status 1 with a number", ScriptedResponse::json(R"({"status":1,"data":{"token":7}})"),
         fallback},
        {"status 3 with a token", ScriptedResponse::json(R"({"status":3,"data":{"token":"t-42"}})"),
         fallback},
        {"no connection", ScriptedResponse::json(R"({"status":1,"data":{"token":"t"}})", 503),
         fallback},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        general.setResponse(c.response);
        auto token = std::make_shared<std::optional<QString>>();
        client->submitApplicationConfigurationStateFile(
            "<state/>", QStringLiteral("hw-1"), [token](const QString &given) { *token = given; });
        ASSERT_TRUE(waitUntil([&] { return token->has_value(); }));
        EXPECT_EQ(**token, c.token);
    }
    const RecordedRequest request = general.requests().constLast();
    EXPECT_EQ(request.target, QByteArray("/1.1/feedback/submit_application_state"));
    EXPECT_EQ(formNames(request),
              (QStringList{"compression", "configuration_state_file", "hardware_id", "os"}));
    EXPECT_EQ(request.formValue("os"), QStringLiteral("mac"));
    EXPECT_EQ(unpacked(request.formValue("configuration_state_file")), QByteArray("<state/>"));
}

TEST_F(FVWebAPIGeneralRequestsTest, AlbumPropertiesCheckNamesTheNewCatalogue)
{
    const QByteArray catalogue = incompressible(150);
    // Base64 with line breaks (JSON escapes), as a service may send it.
    const QByteArray wrapped = catalogue.toBase64().insert(40, "\\r\\n").insert(90, "\\n");
    struct Case
    {
        const char *name;
        ScriptedResponse response;
        QString fileName;
        QByteArray fileData;
    };
    const auto statusTwo = [&](const QByteArray &name) {
        return ScriptedResponse::json(R"({"status":2,"data":{"file_name":)" + name
                                      + R"(,"file_data":")" + wrapped + R"("}})");
    };
    const Case cases[] = {
        {"current", ScriptedResponse::json(R"({"status":1})"),
         QStringLiteral("print_album_properties.db"), QByteArray()},
        {"newer", statusTwo(R"("print_album_properties-58c.db")"),
         QStringLiteral("print_album_properties-58c.db"), catalogue},
        {"name is a number", statusTwo("58"), QString(), QByteArray()},
        {"name leaves the folder", statusTwo(R"("../print_album_properties-58c.db")"), QString(),
         QByteArray()},
        {"name with a folder", statusTwo(R"("x/print_album_properties-58c.db")"), QString(),
         QByteArray()},
        {"name of another form", statusTwo(R"(".bashrc")"), QString(), QByteArray()},
        {"status 2 without data", ScriptedResponse::json(R"({"status":2})"), QString(),
         QByteArray()},
        {"other status", ScriptedResponse::json(R"({"status":0})"), QString(), QByteArray()},
        {"no connection", ScriptedResponse::json(R"({"status":1})", 500), QString(), QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        general.setResponse(c.response);
        auto result = std::make_shared<std::optional<std::pair<QString, QByteArray>>>();
        client->retrieveAlbumProperies(QStringLiteral("print_album_properties.db"),
                                       [result](const QString &name, const QByteArray &data) {
                                           *result = std::pair{name, data};
                                       });
        ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
        EXPECT_EQ((*result)->first, c.fileName);
        EXPECT_EQ((*result)->second, c.fileData);
    }
    const RecordedRequest request = general.requests().constLast();
    EXPECT_EQ(request.target, QByteArray("/1.1/print_companies/check_db_file_update"));
    EXPECT_EQ(request.body, QByteArray("db_file_name=print_album_properties.db"));
}

TEST(FVWebAPIFileNameTest, OnlyPlainCatalogueNamesAreAccepted)
{
    struct Case
    {
        const char *name;
        bool accepted;
    };
    const Case cases[] = {
        {"print_album_properties-58c.db", true},       {"print_album_properties-1z.db", true},
        {"print_album_properties-13b.db", false},      {"print_album_properties-13K.db", false},
        {"print_album_properties-c.db", false},        {"print_album_properties.db", false},
        {"print_album_properties-58c.db/", false},     {"../print_album_properties-58c.db", false},
        {"/tmp/print_album_properties-58c.db", false}, {"print_album_properties-58c.db\n", false},
        {"print_album_properties-58c.sqlite", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FVWebAPI::isAlbumPropertiesFileName(QString::fromUtf8(c.name)), c.accepted);
    }
}

TEST_F(FVWebAPIGeneralRequestsTest, TemplateUsageRequests)
{
    general.setResponse(ScriptedResponse::json(
        R"({"status":1,"template_usage":{"k1":3},"data":{"template_usage":"inside data"}})"));
    auto global = std::make_shared<std::optional<QVariant>>();
    client->retrieveGlobalTemplateUsageWithCompletionBlock(
        [global](const QVariant &usage) { *global = usage; });
    ASSERT_TRUE(waitUntil([&] { return global->has_value(); }));
    EXPECT_EQ(**global, QVariant(QVariantMap{{"k1", 3}}));
    const RecordedRequest globalRequest = onlyGeneralRequest();
    EXPECT_EQ(globalRequest.target, QByteArray("/1.1/templates_usage/global_templates_usage"));
    EXPECT_TRUE(globalRequest.body.isEmpty());

    general.setResponse(ScriptedResponse::json(R"({"status":0,"template_usage":{"k1":3}})"));
    global->reset();
    client->retrieveGlobalTemplateUsageWithCompletionBlock(
        [global](const QVariant &usage) { *global = usage; });
    ASSERT_TRUE(waitUntil([&] { return global->has_value(); }));
    EXPECT_FALSE((*global)->isValid());

    auto local = std::make_shared<std::optional<QVariantMap>>();
    client->sendLocalTemplateUsage({{"usage", QVariantMap{{"lib---t1", 2}}}},
                                   [local](const QVariantMap &response) { *local = response; });
    ASSERT_TRUE(waitUntil([&] { return local->has_value(); }));
    const RecordedRequest localRequest = general.requests().constLast();
    EXPECT_EQ(localRequest.target, QByteArray("/1.1/templates_usage/local_templates_usage"));
    EXPECT_EQ(localRequest.body, QByteArray("usage[lib---t1]=2"));
}

TEST_F(FVWebAPIGeneralRequestsTest, MessageListIsTheDataOfASuccess)
{
    struct Case
    {
        const char *name;
        ScriptedResponse response;
        QVariant expected;
    };
    const Case cases[] = {
        {"status 1", ScriptedResponse::json(R"({"status":1,"data":[{"id":4}]})"),
         QVariantList{QVariantMap{{"id", 4}}}},
        {"status 0", ScriptedResponse::json(R"({"status":0,"data":[{"id":4}]})"), QVariant()},
        {"not JSON", ScriptedResponse::json("<html/>"), QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        general.setResponse(c.response);
        auto messages = std::make_shared<std::optional<QVariant>>();
        client->getFVMessagesListWithCompletionBlock(
            [messages](const QVariant &list) { *messages = list; });
        ASSERT_TRUE(waitUntil([&] { return messages->has_value(); }));
        EXPECT_EQ(**messages, c.expected);
    }
    const RecordedRequest request = general.requests().constLast();
    EXPECT_EQ(request.target, QByteArray("/1.1/fvmsgx/get_message"));
    EXPECT_EQ(formNames(request), QStringList{"locale"});
    EXPECT_EQ(request.formValue("locale").toUtf8(), request.header("http_qz_local"));
}

TEST_F(FVWebAPIGeneralRequestsTest, EmptyUploadsAreBrokenInvariants)
{
    const auto ignore = [](const QVariantMap &) {};
    EXPECT_THROW(client->submitCrashReport(QByteArray(), QStringLiteral("a"), {}, ignore),
                 AssertionFailureException);
    EXPECT_THROW(client->submitCrashReport("x", QString(), {}, ignore), AssertionFailureException);
    EXPECT_THROW(client->submitMetricsData("", QStringLiteral("a"), ignore),
                 AssertionFailureException);
    EXPECT_THROW(client->submitApplicationConfigurationStateFile(QByteArray(), QStringLiteral("hw"),
                                                                 [](const QString &) {}),
                 AssertionFailureException);
    EXPECT_THROW(
        client->retrieveAlbumProperies(QString(), [](const QString &, const QByteArray &) {}),
        AssertionFailureException);
    EXPECT_TRUE(general.requests().isEmpty());
}

TEST(FVWebAPIFeedTest, BuildUpdateAddressWinsOverTheHost)
{
    const QString configured = BrandedUrlManager::updateURLString();
    ASSERT_FALSE(configured.isEmpty());
    const QString previousGeneral = FVWebAPI::baseURLHost();
    const QString previousProofing = FVWebAPI::proofingUrlHost();
    FVWebAPI::setServiceHosts(QStringLiteral("http://127.0.0.1:1"), previousProofing);
    EXPECT_EQ(FVWebAPI::applicationUpdatesFeedURL(), configured);
    FVWebAPI::setServiceHosts(previousGeneral, previousProofing);
}
