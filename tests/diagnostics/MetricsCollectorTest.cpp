#include "DiagnosticsTestSupport.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <diagnostics/MetricsCollector.h>
#include <diagnostics/SystemManager.h>
#include <document/FVProjectDocument.h>
#include <foundation/BuiltInPasswords.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/EncryptedContainer.h>
#include <foundation/FVJSON.h>
#include <foundation/SystemProfiler.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/NotificationCenter.h>
#include <platform/UserDefaults.h>
#include <templates/TemplateLayout.h>

#include <TestFiles.h>
#include <WebAPITestSupport.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

class MetricsCollectorTest : public WebAPIClientTest
{
protected:
    void SetUp() override
    {
        WebAPIClientTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        DefaultsCenter::sharedInstance().setUnsuccessfulSendingMetrics(0.0);
        MetricsEnvironment environment;
        environment.webAPI = client.get();
        environment.metricsFolder = m_dir.filePath(QStringLiteral("Metrics"));
        environment.applicationSupportFolder = m_dir.path();
        environment.now = [this] { return clock; };
        environment.screens = [] {
            return QList<MetricsScreen>{{.width = 1440, .height = 900, .scale = 2, .isMain = true},
                                        {.width = 1920, .height = 1080, .scale = 1, .isMain = false}};
        };
        environment.volumes = [] { return QList<MetricsVolume>(); };
        environment.catalogueVersion = [] { return QStringLiteral("20240101a"); };
        environment.machineIdentifier = QStringLiteral("0123456789abcdef0123456789abcdef");
        collector = std::make_unique<MetricsCollector>(std::move(environment));
        SystemManager::setSystemProfileReader([](const QStringList &arguments) {
            if (arguments.first() != QLatin1String("SPHardwareDataType"))
                return QVariant(QVariantList());
            return QVariant(QVariantList{QVariantMap{
                {QStringLiteral("_dataType"), QStringLiteral("SPHardwareDataType")},
                {QStringLiteral("_items"),
                 QVariantList{QVariantMap{{QStringLiteral("machine_model"), QStringLiteral("Box 1")},
                                          {QStringLiteral("number_processors"), 8}}}}}});
        });
    }
    void TearDown() override
    {
        collector.reset();
        SystemManager::setSystemProfileReader({});
        DefaultsCenter::sharedInstance().setUnsuccessfulSendingMetrics(0.0);
        WebAPIClientTest::TearDown();
    }

    /// A project with two spreads on one custom template, one on a library layout, two rotated
    /// timeline elements of three and two photographs.
    void makeProject()
    {
        document.setProjectUUID(QStringLiteral("6B1D2C3E-0000-4000-8000-00000000ABCD"));
        document.setProjectEditingTotalTime(120);
        AlbumManagerPtr album = AlbumManager::create(-1);
        album->setSpecificationsOptions({{QStringLiteral("unit_primary"), QStringLiteral("in")},
                                         {QStringLiteral("album_size"), QStringLiteral("{12, 8}")},
                                         {QStringLiteral("dpi"), 300}});
        album->setExportAlbumCounter(4);
        auto custom = std::make_shared<TemplateLayout>();
        custom->setUniqueKey(QStringLiteral("custom-1"));
        QList<SpreadElementPtr> spreads;
        for (int i = 0; i < 3; ++i) {
            SpreadElementPtr spread = SpreadElement::create();
            if (i < 2) {
                spread->setOriginalLayout(custom);
            } else {
                auto shipped = std::make_shared<TemplateLayout>();
                shipped->setLibraryName(QStringLiteral("library"));
                shipped->setUniqueKey(QStringLiteral("library---7"));
                spread->setOriginalLayout(shipped);
            }
            spreads.append(spread);
        }
        album->setArrayPrintSpreads(spreads);
        QList<TimelineElementPtr> elements;
        for (double angle : {0.0, 0.5, std::nan("")}) {
            TimelineElementPtr element = TimelineElement::create();
            element->setRotateAngle(angle);
            elements.append(element);
        }
        album->setArrayTimelineElements(elements);
        document.setAlbumManager(album);
        auto images = std::make_unique<ImagesManager>();
        for (const char *name : {"a.jpg", "b.jpg"}) {
            auto image = std::make_shared<ImageResource>();
            image->setUuid(QString::fromLatin1(name).toUpper());
            image->setPathToOriginalFile(QStringLiteral("/photos/") + QLatin1String(name));
            images->addImportedImage(image);
        }
        document.setImagesManager(std::move(images));
        document.setExportOptions(QVariantMap{
            {QStringLiteral("stored_export_print_version_state"), 1},
            {QStringLiteral("stored_export_folder"), QStringLiteral("/exports")},
        });
    }

    QString metricsFolder() const { return m_dir.filePath(QStringLiteral("Metrics")); }
    QStringList metricsFiles() const
    {
        return QDir(metricsFolder()).entryList(QDir::Files, QDir::Name);
    }
    /// Stores a metrics file whose modification time is `age` seconds before now.
    void storeMetricsFile(const QString &name, qint64 age)
    {
        const QString path = QDir(metricsFolder()).filePath(name);
        ASSERT_TRUE(writeFile(path, "sealed " + name.toUtf8()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-age),
                                     QFileDevice::FileModificationTime));
    }
    QStringList sentNames() const
    {
        QStringList names;
        for (const RecordedRequest &request : general.requests())
            names.append(request.formValue(QStringLiteral("file_name")));
        return names;
    }
    void settle()
    {
        // Idle once every queued trigger has been delivered and no upload is on its way; a
        // reply queues the next upload, so this repeats until a round starts none.
        for (;;) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            if (!collector->isUploading())
                return;
            ASSERT_TRUE(waitUntil([this] { return !collector->isUploading(); }));
        }
    }

    QTemporaryDir m_dir;
    double clock = 1'700'000'000.0;
    FVProjectDocument document;
    std::unique_ptr<MetricsCollector> collector;
};

TEST_F(MetricsCollectorTest, AnExportWritesOneEncryptedFileWithTheRecord)
{
    makeProject();
    monitor->report(0); // no network: the file stays
    collector->exportMetricsFromDocument(&document);
    collector->waitForRecordings();
    const QStringList files = metricsFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d-\\d{6}_[A-Za-z0-9]{8}$"))
                    .match(files.first())
                    .hasMatch())
        << files.first().toStdString();
    const QByteArray sealed = readFile(QDir(metricsFolder()).filePath(files.first()));
    const QByteArray json =
        EncryptedContainer::dataFromContainer(sealed, BuiltInPasswords::password(PasswordRole::Log))
            .value_or(QByteArray());
    ASSERT_FALSE(json.isEmpty());

    struct Case
    {
        const char *filter;
        const char *expected;
    };
    const Case cases[] = {
        {"keys_unsorted",
         R"(["album_uuid","project_editing_total_time","export_counter","export_time",)"
         R"("spreads_count","photos_count","photos_used","system_version",)"
         R"("custom_spreads_count","custom_preset_name","rotated_frames_count","screen",)"
         R"("album_specifications","system_profile","application_version",)"
         R"("application_settings","export_options","mouse_devices"])"},
        {".album_uuid", R"("6B1D2C3E-0000-4000-8000-00000000ABCD")"},
        {".project_editing_total_time", "120"},
        {".export_counter", "5"},
        {".export_time", "1700000000"},
        {".photos_count", "2"},
        {".photos_used", "0"},
        {".custom_spreads_count", R"({"spreads_using_custom_templates":0,"total":2})"},
        {".custom_preset_name", "null"},
        {".rotated_frames_count", "2"},
        {".screen", R"([{"resolution":"2880x1800","main":true,"scale":2},)"
                    R"({"resolution":"1920x1080","main":false,"scale":1}])"},
        {".album_specifications.size", R"("12.000x8.000")"},
        {".system_profile.machine_model", R"("Box 1")"},
        {".system_profile.os", R"("Mac OS X")"},
        {".application_version | test(\" / DEDAR 20240101a\")", "true"},
        {".export_options.print_export_checked", "true"},
        {".export_options.print_export_values.folder", R"("/exports")"},
        {".export_options.print_export_values.all_spreads_count", "3"},
        {".export_options.proofing_export_checked", "false"},
        {".export_options | has(\"proofing_export_values\")", "false"},
        {".mouse_devices", "[]"},
        {".system_version | startswith(\"OS X \")", "true"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(jqOutput(json, QString::fromLatin1(c.filter)), QString::fromLatin1(c.expected));
    }
    EXPECT_EQ(jqOutput(json, QStringLiteral(".spreads_count")),
              QString::number(document.albumManager()->spreadsForCurrentPublishingDestination().size()));
    // Scales are reals in the file itself (jq prints them as integers).
    EXPECT_TRUE(json.contains(R"("main":true,"scale":2.0)"));
    EXPECT_TRUE(general.requests().isEmpty());
}

TEST_F(MetricsCollectorTest, StoredFilesLeaveNewestFirstEachOnceAndAreDeleted)
{
    storeMetricsFile(QStringLiteral("2020-01-01-000000_old00000"), 300);
    storeMetricsFile(QStringLiteral("2020-01-02-000000_mid00000"), 200);
    storeMetricsFile(QStringLiteral("2020-01-03-000000_new00000"), 100);
    ASSERT_TRUE(QDir().mkpath(QDir(metricsFolder()).filePath(QStringLiteral("a folder"))));
    ASSERT_TRUE(writeFile(QDir(metricsFolder()).filePath(QStringLiteral("empty")), QByteArray()));

    // Triggers that meet: the launch, a reachable announcement and a chained upload.
    collector->sendMetricsToServer();
    collector->sendMetricsToServer();
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(NotificationFVWebAPIReachable));
    settle();
    EXPECT_EQ(sentNames(), (QStringList{QStringLiteral("2020-01-03-000000_new00000"),
                                        QStringLiteral("2020-01-02-000000_mid00000"),
                                        QStringLiteral("2020-01-01-000000_old00000")}));
    ASSERT_FALSE(general.requests().isEmpty());
    const RecordedRequest first = general.requests().first();
    EXPECT_EQ(first.target, QByteArray("/1.1/logs/submit_metrics"));
    EXPECT_EQ(unpackedUpload(first.formValue(QStringLiteral("metrics_info"))),
              QByteArray("sealed 2020-01-03-000000_new00000"));
    // What cannot be read stays, unsent.
    EXPECT_EQ(metricsFiles(), QStringList{QStringLiteral("empty")});

    // An empty folder sends nothing.
    QFile::remove(QDir(metricsFolder()).filePath(QStringLiteral("empty")));
    collector->sendMetricsToServer();
    settle();
    EXPECT_EQ(general.requests().size(), 3);
}

TEST_F(MetricsCollectorTest, AFailurePausesUploadsForADay)
{
    storeMetricsFile(QStringLiteral("a"), 200);
    storeMetricsFile(QStringLiteral("b"), 100);
    struct Reply
    {
        const char *what;
        ScriptedResponse response;
    };
    const Reply failures[] = {
        {"error record", ScriptedResponse::json(R"({"status": 2, "error": {"code": 3}})")},
        {"no status", ScriptedResponse::json(R"({"data": 1})")},
    };
    for (const Reply &failure : failures) {
        SCOPED_TRACE(failure.what);
        DefaultsCenter::sharedInstance().setUnsuccessfulSendingMetrics(0.0);
        general.setResponse(failure.response);
        const qsizetype before = general.requests().size();
        collector->sendMetricsToServer();
        settle();
        EXPECT_EQ(general.requests().size(), before + 1);
        EXPECT_EQ(DefaultsCenter::sharedInstance().unsuccessfulSendingMetrics(), clock);
        EXPECT_EQ(metricsFiles().size(), 2);
    }
    general.setResponse(ScriptedResponse::json(R"({"status": 1})"));
    const qsizetype before = general.requests().size();
    clock += MetricsCollector::kUploadPause; // exactly a day: still paused
    collector->sendMetricsToServer();
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(NotificationFVWebAPIReachable));
    settle();
    EXPECT_EQ(general.requests().size(), before);
    clock += 1;
    collector->sendMetricsToServer();
    settle();
    EXPECT_EQ(sentNames().mid(before), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_TRUE(metricsFiles().isEmpty());
}

TEST_F(MetricsCollectorTest, FileNamesDifferWithinOneSecondAndHelpersKeepTheirRules)
{
    const QString first = collector->createFileName();
    const QString second = collector->createFileName();
    EXPECT_NE(first, second);
    EXPECT_EQ(first.left(17), second.left(17));

    // {"a": date, "b": [1, date, "x"], "c": {"d": null}}
    const QVariantMap input{
        {QStringLiteral("a"), QDateTime::currentDateTime()},
        {QStringLiteral("b"), QVariantList{1, QDateTime::currentDateTime(), QStringLiteral("x")}},
        {QStringLiteral("c"), QVariantMap{{QStringLiteral("d"), QVariant()}}},
    };
    const QVariantMap sanitized = MetricsCollector::sanitizeUserDefaultsDictionary(input).toMap();
    EXPECT_EQ(sanitized.keys(), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(sanitized.value(QStringLiteral("b")).toList(), (QVariantList{1, QStringLiteral("x")}));
    EXPECT_TRUE(sanitized.value(QStringLiteral("c")).toMap().contains(QStringLiteral("d")));
    EXPECT_FALSE(MetricsCollector::sanitizeUserDefaultsDictionary(QStringLiteral("text")).isValid());

    ASSERT_TRUE(writeFile(m_dir.filePath(QStringLiteral("tree/sub/.hidden")), "x"));
    QStringList all = MetricsCollector::readAllFilesAtPath(m_dir.filePath(QStringLiteral("tree")));
    all.sort();
    EXPECT_EQ(all, (QStringList{QStringLiteral("sub"), QStringLiteral("sub/.hidden")}));
    EXPECT_TRUE(MetricsCollector::readAllFilesAtPath(m_dir.filePath(QStringLiteral("none"))).isEmpty());
}

TEST_F(MetricsCollectorTest, ExportOptionsSnapshots)
{
    makeProject();
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    const float quality = defaults.JPEGOutputQuality();
    const qint64 sharpening = defaults.outputSharpeningPreset();
    defaults.setJPEGOutputQuality(92.7f);
    defaults.setOutputSharpeningPreset(0);
    struct Case
    {
        const char *what;
        std::optional<QVariantMap> stored;
        const char *filter;
        const char *expected;
    };
    const QVariantMap proofing{
        {QStringLiteral("stored_export_proofing_values"),
         QVariantMap{{QStringLiteral("stored_export_proofing_state"), 1},
                     {QStringLiteral("stored_export_proofing_size"), QStringLiteral("{1200, 800}")},
                     {QStringLiteral("stored_export_image_numbers_export_type_state"), 1}}},
        {QStringLiteral("stored_export_web_proofing_values"),
         QVariantMap{{QStringLiteral("stored_export_web_proofing_album_name"), QStringLiteral("June")}}},
    };
    const Case cases[] = {
        {"no stored options", std::nullopt, ".",
         R"({"cp_export_checked":false,"jpeg_output_quality":92,"print_export_checked":false,)"
         R"("proofing_export_checked":false,"sharpening":0})"},
        {"no proofing values", QVariantMap{}, "[has(\"proofing_export_values\"), has(\"cp_export_values\"), .proofing_export_checked]",
         "[false,false,false]"},
        {"print defaults", QVariantMap{}, ".print_export_values | [.color_profile, .format, .folder, .export_spreads_count]",
         R"(["sRGB","JPG","",3])"},
        {"proofing size", proofing, ".proofing_export_values | [.spread_width, .spread_height, .image_numbers_type, .format]",
         R"([1200,800,"Album-based",""])"},
        {"cloud proofing without a type", proofing,
         ".cp_export_values | [.upload_into_existing, .upload_as_new, .album_name]",
         R"([false,false,"June"])"},
        {"checked flags", proofing, "[.proofing_export_checked, .cp_export_checked]", "[true,false]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        document.setExportOptions(c.stored);
        const QByteArray json =
            FVJSON::JSONDataRepresentation(collector->exportOptions(&document)).value_or(QByteArray());
        EXPECT_EQ(jqOutput(json, QString::fromLatin1(c.filter)), QString::fromLatin1(c.expected));
    }
    // Without a size text both are the integer 0; a numbers type of 0 is spread-based.
    const QVariantMap bare{{QStringLiteral("stored_export_proofing_values"),
                            QVariantMap{{QStringLiteral("stored_export_image_numbers_export_type_state"), 0}}}};
    const QVariantMap legacy = collector->legacyProofingExportOptions(bare).value();
    EXPECT_EQ(legacy.value(QStringLiteral("spread_width")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(legacy.value(QStringLiteral("image_numbers_type")).toString(), QStringLiteral("Spread-based"));
    defaults.setJPEGOutputQuality(quality);
    defaults.setOutputSharpeningPreset(sharpening);
}

TEST_F(MetricsCollectorTest, SettingsSnapshots)
{
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    defaults.setLastUsedUnitType(1);
    defaults.setLastUsedGapUnitType(7);
    defaults.setMainWindowProperty(QVariantMap{{QStringLiteral("IsImageBrowserHidden"), true},
                                               {QStringLiteral("MainArea"), QStringLiteral("{{0, 0}, {10, 10}}")}});
    defaults.setImageInspectorEXIFFields(QVariantList{
        QVariantMap{{QStringLiteral("displayName"), QStringLiteral("ISO")}, {QStringLiteral("checked"), 1}},
        QVariantMap{{QStringLiteral("displayName"), QStringLiteral("Lens")}, {QStringLiteral("checked"), 0}},
        QVariantMap{{QStringLiteral("displayName"), QStringLiteral("Flash")}, {QStringLiteral("checked"), QStringLiteral("1")}},
    });
    defaults.setDefaultProjectDirectory(std::nullopt);
    const QVariantMap project = collector->projectSettings();
    EXPECT_EQ(project.value(QStringLiteral("border_unit_type")).toString(), QStringLiteral("cm"));
    EXPECT_EQ(project.value(QStringLiteral("gap_unit_type")).toString(), QStringLiteral("in"));
    const QVariantMap window = collector->mainWindowSettings();
    EXPECT_EQ(window.value(QStringLiteral("image_browser_visible")), QVariant(false));
    EXPECT_FALSE(window.contains(QStringLiteral("timeline_visible")));
    EXPECT_EQ(window.value(QStringLiteral("main_area_frames")).toString(), QStringLiteral("{{0, 0}, {10, 10}}"));
    const QVariantMap exif =
        collector->preferencesWindowSettings().value(QStringLiteral("exif_fields")).toMap();
    EXPECT_EQ(exif, (QVariantMap{{QStringLiteral("ISO"), true}, {QStringLiteral("Lens"), false}}));
    EXPECT_FALSE(collector->applicationSettings().contains(QStringLiteral("default_project_dir")));

    // The allowed keys only, with their stored values; what JSON cannot hold is left out.
    UserDefaults &store = defaults.userDefaults();
    store.setValue(QStringLiteral("lastUsedWatermark"), QDateTime::currentDateTime());
    store.setValue(QStringLiteral("someoneElsesSecret"), QStringLiteral("x"));
    const QVariantMap acsf = collector->applicationSettingsForACSF();
    EXPECT_FALSE(acsf.contains(QStringLiteral("lastUsedWatermark")));
    EXPECT_FALSE(acsf.contains(QStringLiteral("someoneElsesSecret")));
    EXPECT_EQ(acsf.value(QStringLiteral("lastUsedUnitType")).toLongLong(), 1);
    for (const QString &key : acsf.keys())
        EXPECT_TRUE(MetricsCollector::acsfApplicationDefaultsAllowedKeys().contains(key)) << key.toStdString();
    EXPECT_EQ(MetricsCollector::acsfApplicationDefaultsAllowedKeys().size(), 73);
    store.removeValue(QStringLiteral("lastUsedWatermark"));
    store.removeValue(QStringLiteral("someoneElsesSecret"));
    defaults.setMainWindowProperty(std::nullopt);
    defaults.setImageInspectorEXIFFields(std::nullopt);
}
