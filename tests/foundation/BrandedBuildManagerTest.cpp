#include "FoundationTestSupport.h"

#include <foundation/BrandedBuildManager.h>
#include <foundation/BrandedUrlManager.h>
#include <foundation/HelpURLManager.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

TEST(BrandedBuildManagerTest, ExportFormatsFollowTheirSwitchesInOrder)
{
    const QStringList all = {QStringLiteral("JPG"), QStringLiteral("PDF"),
                             QStringLiteral("PDF/X-3"), QStringLiteral("PSD (Adobe Photoshop)"),
                             QStringLiteral("IDML (Adobe InDesign)")};
    EXPECT_EQ(BrandedBuildManager::supportedExportFormats(), all);

    struct Case
    {
        bool BuildConfiguration::*feature;
        QString missing;
    };
    const Case cases[] = {
        {&BuildConfiguration::exportToJPG, all[0]},   {&BuildConfiguration::exportToPDF, all[1]},
        {&BuildConfiguration::exportToPDFX3, all[2]}, {&BuildConfiguration::exportToPSD, all[3]},
        {&BuildConfiguration::exportToIDML, all[4]},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.missing.toStdString());
        BuildConfiguration config = BuildConfiguration::current();
        config.*c.feature = false;
        QStringList expected = all;
        expected.removeOne(c.missing);
        EXPECT_EQ(BrandedBuildManager::supportedExportFormats(config), expected);
    }
}

TEST(BrandedBuildManagerTest, AlbumCompanyCodesApplyOnlyWithTheirSwitchOff)
{
    EXPECT_FALSE(BrandedBuildManager::supportedCreateAllAlbums());
    EXPECT_FALSE(BrandedBuildManager::supportedOpenAllAlbums());

    BuildConfiguration config = BuildConfiguration::current();
    config.pacCode = QStringLiteral("AB, CD");
    EXPECT_FALSE(BrandedBuildManager::supportedCreateAllAlbums(config));
    config.allowAllAlbumCompanies = false;
    EXPECT_EQ(BrandedBuildManager::supportedCreateAllAlbums(config),
              QStringList({QStringLiteral("AB"), QStringLiteral("CD")}));
    EXPECT_FALSE(BrandedBuildManager::supportedOpenAllAlbums(config));
    config.openAllAlbums = false;
    EXPECT_EQ(BrandedBuildManager::supportedOpenAllAlbums(config),
              QStringList({QStringLiteral("AB"), QStringLiteral("CD")}));
}

TEST(BrandedBuildManagerTest, ConstantsOfThisBuild)
{
    EXPECT_EQ(BrandedBuildManager::shortAppName(), QStringLiteral("Folvara"));
    EXPECT_EQ(BrandedBuildManager::mediumAppName(), QStringLiteral("Folvara 2"));
    EXPECT_EQ(BrandedBuildManager::longAppName(), QStringLiteral("Veltrane Folvara 2"));
    EXPECT_EQ(BrandedBuildManager::shortCompanyName(), QStringLiteral("Veltrane"));
    EXPECT_EQ(BrandedBuildManager::brandedBuildCode(), QStringLiteral("QZ"));
    EXPECT_EQ(BrandedBuildManager::brandedBuildUserAgent(), QString());
    BuildConfiguration other = BuildConfiguration::current();
    other.brandCode = QStringLiteral("XY");
    EXPECT_EQ(BrandedBuildManager::brandedBuildUserAgent(other), QStringLiteral(" brand/XY"));

    EXPECT_FALSE(BrandedBuildManager::isNeedToHideCloudProofingPanel());
    EXPECT_FALSE(BrandedBuildManager::isNeedToHideLegasyProofingPanel());
    EXPECT_TRUE(BrandedBuildManager::isCustomAlbumSupported());
    for (int (*feature)() :
         {isFeatureEnabledAllowAllAlbumCompanies, isFeatureEnabledOpenAllAlbums,
          isFeatureEnabledCustomAlbum, isFeatureEnabledExportToJPG, isFeatureEnabledExportToPSD,
          isFeatureEnabledExportToPDF, isFeatureEnabledExportToPDFX3, isFeatureEnabledExportToIDML,
          isFeatureEnabledExportToCloudProofing, isFeatureEnabledExportToLegacyProofing})
        EXPECT_EQ(feature(), 1);
    EXPECT_EQ(buildConfigPacCode(), QString());
    EXPECT_TRUE(BrandedUrlManager::isAppSupportACSF());
    EXPECT_TRUE(BrandedBuildManager::supportEmail().contains(QLatin1Char('@')));
}

TEST(BrandedBuildManagerTest, WindowImagesAreShipped)
{
    EXPECT_EQ(BrandedBuildManager::startupWindowBackgroundImageFileName(),
              QStringLiteral("startup"));
    EXPECT_EQ(BrandedBuildManager::aboutWindowBackgroundImageFileName(), QStringLiteral("about"));
    for (const QString &path : {BrandedBuildManager::startupWindowBackgroundImagePath(),
                                BrandedBuildManager::aboutWindowBackgroundImagePath()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(path.endsWith(QLatin1String(".png")));
        EXPECT_TRUE(QFileInfo(path).isFile());
    }
}

TEST(BrandedUrlManagerTest, AddressesCarryTheirPathsAndQueries)
{
    struct Case
    {
        const char *name;
        QUrl url;
        QString path;
        QString medium;
    };
    const Case cases[] = {
        {"tutorials", BrandedUrlManager::tutorialUrl(), QStringLiteral("/tutorials-folvara-2"),
         QStringLiteral("video-tutorials")},
        {"support", BrandedUrlManager::onlineURL(), QStringLiteral("/"),
         QStringLiteral("help-onlinesupport")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.url.isValid());
        EXPECT_EQ(c.url.path(), c.path);
        const QUrlQuery query(c.url);
        EXPECT_EQ(query.queryItemValue(QStringLiteral("utm_source")), QStringLiteral("app"));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("utm_medium")), c.medium);
        EXPECT_FALSE(query.queryItemValue(QStringLiteral("utm_campaign")).isEmpty());
    }
    const QUrl update(BrandedUrlManager::updateURLString());
    EXPECT_EQ(update.scheme(), QStringLiteral("https"));
    EXPECT_EQ(update.path(), QStringLiteral("/updates/get_feed/2.0/folvara-mac"));
    EXPECT_EQ(BrandedUrlManager::feedbackURL().path(), QStringLiteral("/"));
    EXPECT_EQ(QUrl(BrandedBuildManager::publisherUrl()).path(), QStringLiteral("/"));
}

TEST(HelpURLManagerTest, EveryAnchorOfTheProgramHasAPage)
{
    const char *anchors[] = {
        "error_export_invalid_proofing_size",
        "error_export_missing_watermark_file",
        "error_export_web_proofing_upload",
        "error_main_add_missing_files",
        "error_main_export_files_not_found",
        "error_main_import_incomatible_file_format_list",
        "error_new_project_invalid_input",
        "error_new_project_template_library_not_found",
        "error_open_project_from_web",
        "warning_export_spread_with_upscaled_images",
        "warning_import_low_resolution_files_list",
        "warning_main_export_incompatible_first_last_layout",
        "warning_main_export_invalid_spread_count",
        "warning_main_export_spread_files_overwriting_list",
        "warning_main_import_missing_color_profile_files_list",
        "warning_main_open_project_low_disk_space",
        "warning_main_paste_mimatching_spread_filter",
        "warning_main_paste_mimatching_spread_layouts",
        "warning_outdated_copy_web_proofing_album",
        "warning_startup_caching_low_end_machine",
        "warning_startup_image_cache_low_disk_space",
        "warning_user_not_logged_in_to_cp",
    };
    const HelpURLManager &manager = HelpURLManager::sharedHelpUrlManager();
    for (const char *anchor : anchors) {
        SCOPED_TRACE(anchor);
        const QUrl url = manager[QString::fromLatin1(anchor)];
        EXPECT_EQ(url.scheme(), QStringLiteral("https"));
        EXPECT_EQ(manager.objectForKeyed(QString::fromLatin1(anchor)), url);
    }
    EXPECT_TRUE(manager.objectForKeyedSubscript(QStringLiteral("no_such_anchor")).isEmpty());
}

TEST(HelpURLManagerTest, OnlyTextValuesOfAReadableTableCount)
{
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("solution_urls.json"));
    ASSERT_TRUE(FoundationTest::writeFile(
        table, R"({"number": 12, "text": "https://support.folvara.example/a", "list": ["x"]})"));
    const HelpURLManager manager(table);
    EXPECT_EQ(manager.count(), 1);
    EXPECT_EQ(manager[QStringLiteral("text")],
              QUrl(QStringLiteral("https://support.folvara.example/a")));
    EXPECT_TRUE(manager[QStringLiteral("number")].isEmpty());
    EXPECT_TRUE(manager[QStringLiteral("list")].isEmpty());

    const QString broken = dir.filePath(QStringLiteral("broken.json"));
    ASSERT_TRUE(FoundationTest::writeFile(broken, R"({"text": "https://x.example/")"));
    EXPECT_EQ(HelpURLManager(broken).count(), 0);
    EXPECT_EQ(HelpURLManager(dir.filePath(QStringLiteral("missing.json"))).count(), 0);
}
