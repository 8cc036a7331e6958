/*
 * Checks how a document's export options and export count become one node and what is read back
 * from it. The fixture stores both values in its document, serializes them, and hands the
 * resulting node to the deserializer. The node has a group each for print, cloud proofing and
 * older proofing, and a group is null when the options lack the key that calls for it. The groups
 * treat unset values differently, which is what most of the tests pin down. The count is written
 * beside the groups but does not come back among the options.
 */
#include "DocumentTestSupport.h"

#include <document/UAFDeserializerContext.h>
#include <document/UAFDeserializerFactoryCreator.h>
#include <document/UAFDictionaryToExportOptionsDeserializer_1_0_0.h>
#include <document/UAFExportDataToDictionarySerializer_1_0_0.h>
#include <document/UAFSerializerContext.h>
#include <document/UAFSerializerFactoryCreator.h>

#include <album/AlbumManager.h>

#include <gtest/gtest.h>

using nlohmann::json;

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace UAFExportOptionsNodeTestLocal {

// An invalid QVariant. Stored in a map it makes a key that is present without a value, which the
// tests below keep apart from an absent key.
const QVariant kNull;

class UAFExportOptionsNodeTest : public ::testing::Test
{
protected:
    // Both contexts get factories for the same version, while write and read name the 1_0_0
    // classes directly. Only the writing context is given the document.
    UAFExportOptionsNodeTest()
    {
        writing.setFactory(
            UAFSerializerFactoryCreator::factoryByUAFVersion(QStringLiteral("1.0.2")));
        writing.setProjectDocument(&document);
        reading.setFactory(
            UAFDeserializerFactoryCreator::factoryByUAFVersion(QStringLiteral("1.0.2")));
    }

    // Returns no value when there is nothing to write, so a test that dereferences the result must
    // pass options or a count that produce a node.
    std::optional<json> write(const std::optional<QVariantMap> &options, qint64 count = 0)
    {
        document.setExportOptions(options);
        // Set on each call, even to 0, so that a count from an earlier write in the same test
        // cannot keep a node alive.
        document.albumManager()->setExportAlbumCounter(count);
        return UAFExportDataToDictionarySerializer_1_0_0(writing, &document).serializedObject();
    }
    std::optional<QVariantMap> read(const json &node)
    {
        return UAFDictionaryToExportOptionsDeserializer_1_0_0(reading, &node).deserializedObject();
    }

    // Declared before the contexts, so it is destroyed after them; the writing context has been
    // given its address.
    FVProjectDocument document;
    UAFSerializerContext writing;
    UAFDeserializerContext reading;
};

} // namespace UAFExportOptionsNodeTestLocal

using namespace UAFExportOptionsNodeTestLocal;

TEST_F(UAFExportOptionsNodeTest, NoOptionsAndNoCountWriteNothing)
{
    EXPECT_FALSE(write(std::nullopt).has_value());
    // An empty map counts as no options, just like nullopt.
    EXPECT_FALSE(write(QVariantMap{}).has_value());
    // A null node and a null pointer both read as no options, which is not the same as an empty
    // map.
    EXPECT_FALSE(read(json()).has_value());
    EXPECT_FALSE(
        UAFDictionaryToExportOptionsDeserializer_1_0_0(reading, nullptr).deserializedObject());
}

TEST_F(UAFExportOptionsNodeTest, CountAloneKeepsTheNode)
{
    const std::optional<json> node = write(std::nullopt, 7);
    ASSERT_TRUE(node.has_value());
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into several macro arguments.
    EXPECT_EQ(*node, (json{{"export_print", nullptr},
                           {"cloud_proofing", nullptr},
                           {"legacy_proofing", nullptr},
                           {"export_count", 7}}));
    // The result has a value, an empty map: the node exists, but its groups are null and the count
    // is not an option.
    EXPECT_EQ(read(*node), QVariantMap{});
}

// The folder key decides whether there is a print group. Without it the file type and colour
// profile are not written, and as nothing else is set there is no node at all.
TEST_F(UAFExportOptionsNodeTest, PrintSettingsNeedAFolder)
{
    const QVariantMap withoutFolder{
        {QStringLiteral("stored_export_print_file_type"), QStringLiteral("PDF")},
        {QStringLiteral("stored_export_color_profile"), QStringLiteral("Adobe RGB")},
        {QStringLiteral("stored_export_spread_count"), 12}};
    EXPECT_FALSE(write(withoutFolder).has_value());

    QVariantMap print = withoutFolder;
    print.insert(QStringLiteral("stored_export_folder"), QStringLiteral("/Exports"));
    print.insert(QStringLiteral("stored_export_print_version_state"), 1);
    print.insert(QStringLiteral("stored_export_print_images_as_pages"), 0);
    const json node = *write(print);
    // The whole group is compared, so a member too many, such as the spread count, would fail here
    // too.
    EXPECT_EQ(node.at("export_print"), (json{{"version_state", true},
                                             {"export_path", "/Exports"},
                                             {"file_type", "PDF"},
                                             {"color_profile", "Adobe RGB"},
                                             {"inside_bleed_fill_state", false},
                                             {"export_as_single_page", false}}));
    const QVariantMap back = *read(node);
    // States go in as 1 and 0 and come back as bools, so the options differ in type after a round
    // trip.
    EXPECT_EQ(back.value(QStringLiteral("stored_export_print_version_state")), QVariant(true));
    EXPECT_EQ(back.value(QStringLiteral("stored_export_folder")), QStringLiteral("/Exports"));
    EXPECT_EQ(back.value(QStringLiteral("stored_export_print_images_as_pages")), QVariant(false));
    // Kept in memory only.
    EXPECT_FALSE(back.contains(QStringLiteral("stored_export_spread_count")));
}

// An unset file type or colour profile is filled in as JPG or sRGB when written, and then comes
// back as if it had been chosen. The version state has no default: 1, 0 and unset become true,
// false and null.
TEST_F(UAFExportOptionsNodeTest, UnsetPrintValuesTakeTheirDefaults)
{
    struct Case
    {
        const char *name;
        QVariant versionState;
        json written;
    };
    const Case cases[] = {
        {"on", 1, true},
        {"off", 0, false},
        {"absent", QVariant(), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap print{{QStringLiteral("stored_export_folder"), QStringLiteral("/E")}};
        // The key is left out for the absent case; inserting the invalid value would test a null
        // state instead.
        if (c.versionState.isValid())
            print.insert(QStringLiteral("stored_export_print_version_state"), c.versionState);
        const json node = *write(print);
        EXPECT_EQ(node.at("export_print").at("version_state"), c.written);
        EXPECT_EQ(node.at("export_print").at("file_type"), "JPG");
        EXPECT_EQ(node.at("export_print").at("color_profile"), "sRGB");
        const QVariantMap back = *read(node);
        EXPECT_EQ(back.value(QStringLiteral("stored_export_print_file_type")),
                  QStringLiteral("JPG"));
        EXPECT_EQ(back.value(QStringLiteral("stored_export_color_profile")),
                  QStringLiteral("sRGB"));
    }
    // A folder held as null is still a folder; an unset state comes back as a null value.
    const json nullFolder = *write(QVariantMap{{QStringLiteral("stored_export_folder"), kNull}});
    EXPECT_TRUE(nullFolder.at("export_print").at("export_path").is_null());
    const QVariantMap back = *read(nullFolder);
    // Checked first because value() also returns an invalid QVariant for a key that is not there.
    ASSERT_TRUE(back.contains(QStringLiteral("stored_export_print_version_state")));
    EXPECT_FALSE(back.value(QStringLiteral("stored_export_print_version_state")).isValid());
    // And written as null again.
    EXPECT_TRUE(write(back)->at("export_print").at("version_state").is_null());
}

TEST_F(UAFExportOptionsNodeTest, CloudProofingDropsEmptyAndUnsetValues)
{
    // The presence of the key is enough: an empty map still gives a group, with its five members
    // null. Reading skips the nulls and yields the empty map again.
    const json empty =
        *write(QVariantMap{{QStringLiteral("stored_export_web_proofing_values"), QVariantMap{}}});
    EXPECT_TRUE(empty.at("export_print").is_null());
    EXPECT_TRUE(empty.at("legacy_proofing").is_null());
    EXPECT_EQ(empty.at("cloud_proofing"), (json{{"album_name", nullptr},
                                                {"album_package_id", nullptr},
                                                {"album_project_id", nullptr},
                                                {"sharpen_preset", nullptr},
                                                {"version_state", nullptr}}));
    EXPECT_EQ(read(empty)->value(QStringLiteral("stored_export_web_proofing_values")),
              QVariant(QVariantMap{}));

    const QVariantMap values{
        {QStringLiteral("stored_export_web_proofing_album_name"), QString()},
        {QStringLiteral("stored_export_web_proofing_album_package_id"), QStringLiteral("PKG-9")},
        {QStringLiteral("stored_export_web_proofing_sharpen_preset"), 2},
        {QStringLiteral("stored_export_web_proofing_version_state"), 1},
        {QStringLiteral("stored_export_web_proofing_export_type"), 3}};
    const json node =
        *write(QVariantMap{{QStringLiteral("stored_export_web_proofing_values"), values}});
    EXPECT_EQ(node.at("cloud_proofing").at("album_name"), "");
    EXPECT_EQ(node.at("cloud_proofing").at("sharpen_preset"), 2);
    const QVariantMap back =
        read(node)->value(QStringLiteral("stored_export_web_proofing_values")).toMap();
    // Three entries remain of the five set. The empty name and the export type are gone, the
    // preset is now a 64-bit integer and the state a bool.
    EXPECT_EQ(back,
              (QVariantMap{{QStringLiteral("stored_export_web_proofing_album_package_id"),
                            QStringLiteral("PKG-9")},
                           {QStringLiteral("stored_export_web_proofing_sharpen_preset"), qint64(2)},
                           {QStringLiteral("stored_export_web_proofing_version_state"), true}}));
}

// Unlike cloud proofing, this group keeps its nulls: reading sets a key for each of the 12
// members, with an invalid value where the node has null.
TEST_F(UAFExportOptionsNodeTest, OlderProofingKeepsNullsAndItsSize)
{
    const QVariantMap values{
        {QStringLiteral("stored_export_proofing_folder"), QStringLiteral("/Proofs")},
        {QStringLiteral("stored_export_proofing_state"), 1},
        {QStringLiteral("stored_export_file_type"), QStringLiteral("JPEG")},
        {QStringLiteral("stored_export_gutter_line_state"), 0},
        {QStringLiteral("stored_export_hide_layout_bleed_state"), kNull},
        {QStringLiteral("stored_export_image_numbers_export_type_state"), 2},
        {QStringLiteral("stored_export_proofing_size"), QStringLiteral("{1200, 800}")},
        {QStringLiteral("stored_export_watermark_path"), kNull},
    };
    const json node =
        *write(QVariantMap{{QStringLiteral("stored_export_proofing_values"), values}});
    const json &legacy = node.at("legacy_proofing");
    EXPECT_EQ(legacy.size(), 12u);
    // The size is brace text in the options but an object with two numbers in the node, and
    // reading builds the text again.
    EXPECT_EQ(legacy.at("proofing_size"), (json{{"width", 1200.0}, {"height", 800.0}}));
    EXPECT_EQ(legacy.at("version_state"), true);
    EXPECT_EQ(legacy.at("gutter_line_state"), false);
    EXPECT_TRUE(legacy.at("hide_layout_bleed_state").is_null());
    EXPECT_TRUE(legacy.at("watermark_state").is_null());
    // Not a flag despite its name: 2 stays a number, whereas the 1 of version_state becomes true.
    EXPECT_EQ(legacy.at("image_numbers_export_type_state"), 2);

    const QVariantMap back =
        read(node)->value(QStringLiteral("stored_export_proofing_values")).toMap();
    // Eight keys went in and twelve come back, as unset ones such as the watermark state are now
    // present without a value.
    EXPECT_EQ(back.size(), 12);
    EXPECT_EQ(back.value(QStringLiteral("stored_export_proofing_size")),
              QStringLiteral("{1200, 800}"));
    EXPECT_EQ(back.value(QStringLiteral("stored_export_proofing_state")), QVariant(true));
    EXPECT_TRUE(back.contains(QStringLiteral("stored_export_watermark_state")));
    EXPECT_FALSE(back.value(QStringLiteral("stored_export_watermark_state")).isValid());

    // An unset size comes back as the size 0 by 0; a short object reads its missing keys as null.
    const json unset =
        *write(QVariantMap{{QStringLiteral("stored_export_proofing_values"), QVariantMap{}}});
    // After a round trip an unset size can no longer be told from a real size of 0 by 0.
    EXPECT_EQ(read(unset)
                  ->value(QStringLiteral("stored_export_proofing_values"))
                  .toMap()
                  .value(QStringLiteral("stored_export_proofing_size")),
              QStringLiteral("{0, 0}"));
    const QVariantMap shortBack = read(json{{"legacy_proofing", {{"file_type", "PNG"}}}})
                                      ->value(QStringLiteral("stored_export_proofing_values"))
                                      .toMap();
    // One member in the node is enough for the full set of 12 keys.
    EXPECT_EQ(shortBack.size(), 12);
    EXPECT_EQ(shortBack.value(QStringLiteral("stored_export_file_type")), QStringLiteral("PNG"));
}
