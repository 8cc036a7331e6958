#include "DiagnosticsTestSupport.h"

#include <album/AlbumManager.h>
#include <diagnostics/LogManager.h>
#include <diagnostics/MetricsCollector.h>
#include <diagnostics/SystemManager.h>
#include <document/FVProjectDocument.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <webapi/FVWebAPI.h>

#include <TestFiles.h>
#include <WebAPITestSupport.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

class FeedbackTest : public WebAPIClientTest
{
protected:
    void SetUp() override
    {
        WebAPIClientTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_savedStandardError = ::dup(STDERR_FILENO);
        LogManager::setLogFilePath(m_dir.filePath(QStringLiteral("User Data/userlogs.log")));
        ASSERT_TRUE(writeFile(m_dir.filePath(QStringLiteral("data/Metrics/.keep")), "x"));
        MetricsEnvironment environment;
        environment.webAPI = client.get();
        environment.metricsFolder = m_dir.filePath(QStringLiteral("data/Metrics"));
        environment.applicationSupportFolder = m_dir.filePath(QStringLiteral("data"));
        environment.volumes = [] { return QList<MetricsVolume>(); };
        environment.screens = [] { return QList<MetricsScreen>(); };
        environment.catalogueVersion = [] { return QString(); };
        environment.openDocuments = [this] { return documents; };
        environment.openURL = [this](const QUrl &url) { opened.append(url); };
        environment.machineIdentifier = QStringLiteral("fedcba9876543210fedcba9876543210");
        collector = std::make_unique<MetricsCollector>(std::move(environment));
        SystemManager::setSystemProfileReader([](const QStringList &) { return QVariant(); });
    }
    void TearDown() override
    {
        collector.reset();
        SystemManager::setSystemProfileReader({});
        LogManager::setLogFilePath(QString());
        ::dup2(m_savedStandardError, STDERR_FILENO);
        ::close(m_savedStandardError);
        WebAPIClientTest::TearDown();
    }

    QByteArray sentStateFile() const
    {
        const QList<RecordedRequest> requests = general.requests();
        EXPECT_EQ(requests.size(), 1);
        if (requests.isEmpty())
            return {};
        EXPECT_EQ(requests.first().target, QByteArray("/1.1/feedback/submit_application_state"));
        EXPECT_EQ(requests.first().formValue(QStringLiteral("hardware_id")),
                  QStringLiteral("fedcba9876543210fedcba9876543210"));
        return unpackedUpload(requests.first().formValue(QStringLiteral("configuration_state_file")));
    }

    QTemporaryDir m_dir;
    int m_savedStandardError = -1;
    QList<FVProjectDocument *> documents;
    QList<QUrl> opened;
    std::unique_ptr<MetricsCollector> collector;
};

TEST_F(FeedbackTest, TheFullStateFileGoesAndThePageOpensWithItsToken)
{
    FVProjectDocument document;
    document.setProjectUUID(QStringLiteral("UUID-1"));
    document.setAlbumManager(AlbumManager::create(-1));
    auto images = std::make_unique<ImagesManager>();
    auto image = std::make_shared<ImageResource>();
    image->setUuid(QStringLiteral("I1"));
    image->setPathToOriginalFile(QStringLiteral("/photos/one.jpg"));
    images->addImportedImage(image);
    document.setImagesManager(std::move(images));
    documents = {&document};
    ASSERT_TRUE(writeFile(LogManager::logFilePath(), "line one\nline two\n"));
    general.setResponse(ScriptedResponse::json(R"({"status": 1, "data": {"token": "tok123"}})"));

    bool completed = false;
    collector->sendApplicationConfigurationStateFileWithComplectionBlock([&completed] { completed = true; });
    ASSERT_TRUE(waitUntil([&] { return completed && !opened.isEmpty(); }));

    const QByteArray state = sentStateFile();
    struct Case
    {
        const char *filter;
        const char *expected;
    };
    const Case cases[] = {
        {"keys_unsorted - [\"defaultProjectDirectory\"]",
         R"(["application_version","application_support_directory",)"
                          R"("application_defaults","opened_projects","console_messages",)"
                          R"("application_brand"])"},
        {".application_support_directory | sort", R"(["Metrics","Metrics/.keep"])"},
        {".opened_projects | length", "1"},
        {".opened_projects[0] | has(\"project_path\")", "false"},
        {".opened_projects[0].used_images", R"(["/photos/one.jpg"])"},
        {".opened_projects[0].project_metrics.album_uuid", R"("UUID-1")"},
        {".console_messages", R"("line one\nline two\n")"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(jqOutput(state, QString::fromLatin1(c.filter)), QString::fromLatin1(c.expected));
    }
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), collector->feedbackUrlWithToken(QStringLiteral("tok123")));
    EXPECT_EQ(opened.first().scheme(), QStringLiteral("https"));
    EXPECT_TRUE(opened.first().toString().endsWith(QLatin1String("tok123")));
    // The log was read once and cleared; standard error goes on in the new file.
    EXPECT_FALSE(readFile(LogManager::logFilePath()).contains("line one"));
    EXPECT_TRUE(readFile(LogManager::logFilePath()).contains("ACSF: last sent feedback file: tok123"));
}

TEST_F(FeedbackTest, WithoutATokenThePageGetsTheFallbackAndDecliningSendsTheMinimalFile)
{
    general.setResponse(ScriptedResponse::json(R"({"status": 1, "data": {}})"));
    bool completed = false;
    collector->sendApplicationConfigurationStateFileWithComplectionBlock([&completed] { completed = true; });
    ASSERT_TRUE(waitUntil([&] { return completed && !opened.isEmpty(); }));
    EXPECT_EQ(opened.first(),
              collector->feedbackUrlWithToken(FVWebAPI::fallbackConfigurationStateToken()));
    const QByteArray state = sentStateFile();
    EXPECT_EQ(jqOutput(state, QStringLiteral("has(\"opened_projects\")")), QStringLiteral("false"));
    EXPECT_EQ(jqOutput(state, QStringLiteral("has(\"console_messages\")")), QStringLiteral("false"));

    general.setResponse(ScriptedResponse::json(R"({"status": 1, "data": {"token": "t2"}})"));
    opened.clear();
    const qsizetype before = general.requests().size();
    collector->sendMinimalACSF();
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    const RecordedRequest minimal = general.requests().at(before);
    const QByteArray file = unpackedUpload(minimal.formValue(QStringLiteral("configuration_state_file")));
    EXPECT_EQ(jqOutput(file, QStringLiteral("keys_unsorted")),
              QStringLiteral(R"(["application_version","application_brand"])"));
    EXPECT_EQ(jqOutput(file, QStringLiteral(".application_version | split(\"\\n\") | length")),
              QStringLiteral("3"));
    EXPECT_EQ(opened.first(), collector->feedbackUrlWithToken(QStringLiteral("t2")));
}

TEST_F(FeedbackTest, TheUserLogIsReadAndClearedAsTheFileSays)
{
    struct Case
    {
        const char *what;
        std::optional<QByteArray> contents;
        std::optional<QString> expected;
        bool leftBehind; // a file remains at the path afterwards
    };
    const Case cases[] = {
        {"missing", std::nullopt, std::nullopt, false},
        {"text", QByteArray("a\n"), QStringLiteral("a\n"), true},
        {"no UTF-8", QByteArray("\xff\xfe"), std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(LogManager::logFilePath());
        if (c.contents) {
            ASSERT_TRUE(writeFile(LogManager::logFilePath(), *c.contents));
        }
        EXPECT_EQ(LogManager::userLogAndClearFile(true), c.expected);
        // Cleared means removed and reopened empty: nothing of the old text is left.
        EXPECT_EQ(QFile::exists(LogManager::logFilePath()), c.leftBehind);
        EXPECT_TRUE(readFile(LogManager::logFilePath()).isEmpty());
    }
    ASSERT_TRUE(writeFile(LogManager::logFilePath(), "kept"));
    EXPECT_EQ(LogManager::userLogAndClearFile(false), QStringLiteral("kept"));
    EXPECT_EQ(readFile(LogManager::logFilePath()), QByteArray("kept"));
}
