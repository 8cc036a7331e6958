/*
 * Checks how the project window's settings, the last import folder and the active spread, are
 * turned into a JSON node and read back. Writing gives an optional that stays empty when there is
 * nothing to keep, so callers must test it before using the node. Reading is the forgiving side:
 * it gives a settings object even for a null node or one of the wrong shape, with defaults in
 * place of what it can't use. Both directions share the key names, and the tests compare whole
 * nodes so that an extra key fails too.
 */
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
    // Default settings give no node at all, not an empty object, and so does a null settings
    // pointer.
    EXPECT_FALSE(UAFUISettingToDictionarySerializer_1_0_0(writing, &settings)
                     .serializedObject()
                     .has_value());
    EXPECT_FALSE(
        UAFUISettingToDictionarySerializer_1_0_0(writing, nullptr).serializedObject().has_value());

    settings.imageBrowserSettings().setLastUsedImportDirectory(
        QStringLiteral("/Volumes/Photos/Wedding"));
    // The optional is dereferenced without a check, which is allowed only because a folder has
    // just been set.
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
    // The shape goes wrong at a different level in each case: no section, an empty section, a
    // number for the folder, text for the section, the right key under another section, and an
    // array at the top.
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
        // Stops the test before the pointer is used on the next line.
        ASSERT_NE(settings, nullptr);
        EXPECT_TRUE(settings->imageBrowserSettings().lastUsedImportDirectory().isEmpty());
    }
    // A null node still gives settings here, whereas the spread and text frame readers answer a
    // null node with a null object.
    EXPECT_NE(UAFDictionaryToUISettingsDeserializer_1_0_0(reading, nullptr).deserializedObject(),
              nullptr);
}

TEST(UAFUISettingsNodeTest, TheActiveSpreadTravelsWithTheFileWhenThereIsOne)
{
    UAFSerializerContext writing;
    UAFDeserializerContext reading;
    UIProjectWindowSettings settings;
    settings.setActiveSpreadIndex(350);
    const json node =
        *UAFUISettingToDictionarySerializer_1_0_0(writing, &settings).serializedObject();
    // Comparing the whole node also shows that no image_browser section is written while the
    // folder is empty.
    EXPECT_EQ(node, (json{{"spreads_view", {{"active_spread_index", 350}}}}));
    EXPECT_EQ(UAFDictionaryToUISettingsDeserializer_1_0_0(reading, &node)
                  .deserializedObject()
                  ->activeSpreadIndex(),
              350);
    // Beside the import folder; none (the ghost spread, or no window) writes nothing.
    settings.imageBrowserSettings().setLastUsedImportDirectory(QStringLiteral("/Photos"));
    // The same settings object now has both values, so each section must appear without displacing
    // the other.
    EXPECT_EQ(*UAFUISettingToDictionarySerializer_1_0_0(writing, &settings).serializedObject(),
              (json{{"image_browser", {{"last_used_import_directory", "/Photos"}}},
                    {"spreads_view", {{"active_spread_index", 350}}}}));
    UIProjectWindowSettings none;
    // -1 stands for no active spread. With no folder either, nothing is left to write, so the
    // optional is empty.
    none.setActiveSpreadIndex(-1);
    EXPECT_FALSE(
        UAFUISettingToDictionarySerializer_1_0_0(writing, &none).serializedObject().has_value());
    // What no window wrote, or a value that is no index, reads as none.
    const json unreadable[] = {
        json::object(),
        json{{"spreads_view", {{"active_spread_index", -4}}}},
        json{{"spreads_view", {{"active_spread_index", "350"}}}},
        json{{"spreads_view", 350}},
    };
    // A stored -4 must read as -1 and not as itself, so callers have one value to test for. The
    // text "350" is not converted to a number, and a bare 350 in place of the section is ignored.
    for (const json &stored : unreadable) {
        SCOPED_TRACE(stored.dump());
        EXPECT_EQ(UAFDictionaryToUISettingsDeserializer_1_0_0(reading, &stored)
                      .deserializedObject()
                      ->activeSpreadIndex(),
                  -1);
    }
}
