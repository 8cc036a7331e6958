#include "DocumentTestSupport.h"

#include <document/UAFDeserializerContext.h>
#include <document/UAFDictionaryToUISettingsDeserializer_1_0_0.h>
#include <document/UAFSerializerContext.h>
#include <document/UAFUISettingToDictionarySerializer_1_0_0.h>
#include <document/UIProjectWindowSettings.h>

#include <gtest/gtest.h>

using nlohmann::json;

TEST(UAFUISettingsNodeTest, FolderIsWrittenOnlyWhenThereIsOne)
{
    UAFSerializerContext writing;
    UIProjectWindowSettings settings;
    EXPECT_FALSE(UAFUISettingToDictionarySerializer_1_0_0(writing, &settings)
                     .serializedObject()
                     .has_value());
    EXPECT_FALSE(
        UAFUISettingToDictionarySerializer_1_0_0(writing, nullptr).serializedObject().has_value());

    settings.imageBrowserSettings().setLastUsedImportDirectory(
        QStringLiteral("/Volumes/Photos/Wedding"));
    const json node =
        *UAFUISettingToDictionarySerializer_1_0_0(writing, &settings).serializedObject();
    EXPECT_EQ(node, (json{{"image_browser",
                           {{"last_used_import_directory", "/Volumes/Photos/Wedding"}}}}));

    UAFDeserializerContext reading;
    const auto back =
        UAFDictionaryToUISettingsDeserializer_1_0_0(reading, &node).deserializedObject();
    EXPECT_EQ(back->imageBrowserSettings().lastUsedImportDirectory(),
              QStringLiteral("/Volumes/Photos/Wedding"));
}

TEST(UAFUISettingsNodeTest, AnythingElseReadsAsAnEmptyFolder)
{
    const json cases[] = {
        json::object(),
        json{{"image_browser", json::object()}},
        json{{"image_browser", {{"last_used_import_directory", 5}}}},
        json{{"image_browser", "folder"}},
        json{{"other", {{"last_used_import_directory", "/x"}}}},
        json::array(),
    };
    UAFDeserializerContext reading;
    for (const json &node : cases) {
        SCOPED_TRACE(node.dump());
        const auto settings =
            UAFDictionaryToUISettingsDeserializer_1_0_0(reading, &node).deserializedObject();
        ASSERT_NE(settings, nullptr);
        EXPECT_TRUE(settings->imageBrowserSettings().lastUsedImportDirectory().isEmpty());
    }
    EXPECT_NE(UAFDictionaryToUISettingsDeserializer_1_0_0(reading, nullptr).deserializedObject(),
              nullptr);
}
