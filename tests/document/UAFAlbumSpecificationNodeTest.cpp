// The album specification node: lengths in the primary unit, flags, counts and renamed keys,
// and what comes back of them.
#include "AlbumNodeSupport.h"

#include <platform/KeyedArchive.h>

#include <gtest/gtest.h>

using nlohmann::json;
using namespace AlbumNodes;

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace UAFAlbumSpecificationNodeTestLocal {

// Two steps are tested here. write puts options into an AlbumManager and serializes it, and read
// wraps a node in an album object and deserializes that. Most tests look at the node as well as
// the options that come back, because opposite errors in the two steps would cancel out in a round
// trip.
class AlbumSpecificationNodeTest : public ::testing::Test
{
protected:
    json write(const QVariantMap &specification)
    {
        // The serializer gets a bare pointer, so the manager stays in a local until the node is
        // built.
        AlbumManagerPtr album = AlbumManager::create(-1);
        album->setSpecificationsOptions(specification);
        return Passes::nodeOf(
            passes.writers().albumSpecificationSerializer(passes.write, album.get()));
    }
    // The reader takes the whole album object because some values lie beside the specification,
    // such as first_single_page. The result is dereferenced directly, so call this only with input
    // that yields an object.
    QVariantMap read(const json &node, const json &albumNode = json::object())
    {
        // Working on a copy leaves the caller's album as it was; an album_specification already in
        // it is replaced.
        json album = albumNode;
        album["album_specification"] = node;
        return *passes.readers()
                    .albumSpecificationDeserializer(passes.read, &album)
                    ->deserializedObject();
    }
    QVariantMap again(const QVariantMap &specification)
    {
        // Going through text gives the reader numbers parsed anew, as from a file, and not the
        // values the writer held in memory.
        return read(json::parse(write(specification).dump()));
    }
    // Lets the tests compare numbers whatever the spelling of the text: "{10.5, 8}" gives width
    // 10.5 and height 8.
    static QSizeF sizeOf(const QVariant &text)
    {
        return GeometryText::sizeFromString(text.toString());
    }

    // Google Test builds a new fixture for each test, so this state is shared by the calls within
    // one test but not between tests.
    Passes passes;
};

} // namespace UAFAlbumSpecificationNodeTestLocal

using namespace UAFAlbumSpecificationNodeTestLocal;

// Sizes in inches are written times 2.54 for cm, times the dpi for px, and unchanged for in and
// pt. Reading turns album_size back into inches and keeps the node's own figure as
// original_album_size.
TEST_F(AlbumSpecificationNodeTest, LengthsTravelInThePrimaryUnit)
{
    struct Case
    {
        QVariantMap specification;
        double width, height;         // in the node
        double readWidth, readHeight; // "album_size" after reading, inches
    };
    // The factor is rounded to float first. At 30 cm that shifts the result by less than a
    // millionth of an inch, well inside the 1e-5 allowed below.
    const double cm = double(float(1.0 / 2.54));
    // The first row shows that original_album_size wins over album_size. 11.811 in times 2.54 is
    // 29.99994, which the 1e-4 check on the node would still accept as 30. The 1e-5 check after
    // reading tells them apart, since 30 cm is 11.811024 in.
    const QList<Case> cases{
        {{{"unit_primary", "cm"},
          {"dpi", 300},
          {"album_size", "{11.811, 7.874}"},
          {"original_album_size", "{30, 20}"}},
         30,
         20,
         30 * cm,
         20 * cm},
        {{{"unit_primary", "cm"}, {"dpi", 300}, {"album_size", "{10, 8}"}},
         25.4,
         20.32,
         25.4 * cm,
         20.32 * cm},
        {{{"unit_primary", "px"}, {"dpi", 300}, {"album_size", "{10, 8}"}}, 3000, 2400, 10, 8},
        {{{"unit_primary", "in"}, {"dpi", 300}, {"album_size", "{10.5, 8}"}}, 10.5, 8, 10.5, 8},
        {{{"unit_primary", "pt"}, {"dpi", 300}, {"album_size", "{10.5, 8}"}}, 10.5, 8, 10.5, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.specification.value("unit_primary").toString().toStdString());
        const json node = write(c.specification);
        EXPECT_NEAR(node.at("album_size_width").get<double>(), c.width, 1e-4);
        EXPECT_NEAR(node.at("album_size_height").get<double>(), c.height, 1e-4);
        const QVariantMap back = read(node);
        EXPECT_NEAR(sizeOf(back.value("album_size")).width(), c.readWidth, 1e-5);
        EXPECT_NEAR(sizeOf(back.value("album_size")).height(), c.readHeight, 1e-5);
        EXPECT_NEAR(sizeOf(back.value("original_album_size")).width(), c.width, 1e-4);
        EXPECT_EQ(back.value("dpi"), 300);
    }
}

TEST_F(AlbumSpecificationNodeTest, EveryMemberIsWrittenWhateverTheSpecificationHolds)
{
    const json node = write({});
    // The number of members does not depend on what is set, so a member added to or dropped from
    // the writer changes this count.
    EXPECT_EQ(node.size(), 83u);
    EXPECT_EQ(node.at("allow_text_frames"), true);
    // Unset values come in three kinds: empty text here, null in the next list, and defaults such
    // as 0, "spread" or 1 further down. The kind matters to the reader: a null gutter_width gives
    // no key at all, while a bleed width of 0 comes back as 0.
    for (const char *empty : {"file_naming_scheme", "sharpening_preset", "upload_package_type",
                              "upload_package_file_name_format"})
        EXPECT_EQ(node.at(empty), "") << empty;
    for (const char *null : {"spread_file_size_hard_limit", "design_ruleset_id",
                             "use_inside_bleed_fill", "gutter_width", "output_size_page_width",
                             "company_name", "allow_gap_adjustment", "output_dpi"})
        EXPECT_TRUE(node.at(null).is_null()) << null;
    EXPECT_EQ(node.at("album_size_width"), 0);
    EXPECT_EQ(node.at("single_page_inside_bleed_width"), 0);
    EXPECT_EQ(node.at("first_spread_type"), "spread");
    EXPECT_EQ(node.at("pages_count_increment"), 1);
    // Without an album the node is null, not an object full of defaults.
    EXPECT_EQ(Passes::nodeOf(passes.writers().albumSpecificationSerializer(passes.write, nullptr)),
              json(nullptr));
}

TEST_F(AlbumSpecificationNodeTest, KindsChangeAsDocumented)
{
    const QVariantMap specification{
        {"unit_primary", "in"},
        {"dpi", 300},
        {"max_pages_count", "40"},
        {"min_pages_count", "10"},
        {"pages_count_increment", 0},
        {"allow_inside_bleed_fill_adjustment", "NULL"},
        {"allow_custom_spread_design", "YES"},
        {"stored_first_spread_type", 2},
        {"stored_last_spread_type", 0},
        {"max_output_size_width", "NULL"},
        {"max_output_size_height", "4000"},
        {"single_page_inside_bleed_width", 0.25},
        {"style", 3},
        {"name", "Ruleset"},
        {"album_type", "Layflat"},
        {"album_subtype", "Linen"},
        {"full_bleed_supported", true},
        {"company_name", "Folio Albums"},
    };
    const json node = write(specification);
    EXPECT_EQ(node.at("max_pages_count"), 40);
    // An increment of 0 becomes 1, the same as an unset one, so the 0 is gone after a round trip.
    EXPECT_EQ(node.at("pages_count_increment"), 1);
    // The text "NULL" means false for a flag and 0 for a length; it does not become a JSON null.
    // Reading then gives the texts "0" and "0.000000".
    EXPECT_EQ(node.at("allow_inside_bleed_fill_adjustment"), false);
    EXPECT_EQ(node.at("allow_custom_spread_design"), true);
    // The stored type has three forms: a number in the options (2 for page, 0 for spread here), a
    // word in the node and a bool after reading. So 2 comes back as true.
    EXPECT_EQ(node.at("first_spread_type"), "page");
    EXPECT_EQ(node.at("last_spread_type"), "spread");
    EXPECT_EQ(node.at("max_output_size_width"), 0);
    // From here on the node's keys differ from the option keys: style is album_style, name is
    // design_ruleset_name, album_type is subtype and album_subtype is subtype2. Writer and reader
    // must agree on each pair.
    EXPECT_EQ(node.at("album_style"), 3);
    EXPECT_EQ(node.at("design_ruleset_name"), "Ruleset");
    EXPECT_EQ(node.at("subtype"), "Layflat");
    EXPECT_EQ(node.at("subtype2"), "Linen");
    EXPECT_EQ(node.at("output_dpi"), 300);

    // first_spread_type and last_spread_type are taken from these two album flags, while the
    // stored_ pair comes from the specification node.
    const QVariantMap back =
        read(node, json{{"first_single_page", true}, {"last_single_page", false}});
    EXPECT_EQ(back.value("max_pages_count"), QStringLiteral("40"));
    EXPECT_EQ(back.value("min_pages_count"), QStringLiteral("10"));
    EXPECT_EQ(back.value("pages_count_increment").toLongLong(), 1);
    EXPECT_EQ(back.value("allow_inside_bleed_fill_adjustment"), QStringLiteral("0"));
    EXPECT_EQ(back.value("allow_custom_spread_design"), true);
    EXPECT_EQ(back.value("stored_first_spread_type"), true);
    EXPECT_EQ(back.value("stored_last_spread_type"), false);
    EXPECT_EQ(back.value("first_spread_type"), true);
    EXPECT_EQ(back.value("last_spread_type"), false);
    EXPECT_EQ(back.value("max_output_size_width"), QStringLiteral("0.000000"));
    EXPECT_EQ(back.value("max_output_size_height"), QStringLiteral("4000.000000"));
    EXPECT_EQ(back.value("single_page_inside_bleed_width").toDouble(), 0.25);
    // In inches nothing is converted, so the value and its original_ twin are equal.
    EXPECT_EQ(back.value("original_single_page_inside_bleed_width").toDouble(), 0.25);
    EXPECT_EQ(back.value("double_page_inside_bleed_width").toDouble(), 0);
    EXPECT_EQ(back.value("original_double_page_inside_bleed_width").toDouble(), 0);
    EXPECT_FALSE(back.contains("gutter_width"));
    EXPECT_FALSE(back.contains("output_size_page"));
    EXPECT_EQ(back.value("style").toLongLong(), 3);
    EXPECT_EQ(back.value("name"), QStringLiteral("Ruleset"));
    EXPECT_EQ(back.value("album_type"), QStringLiteral("Layflat"));
    EXPECT_EQ(back.value("album_subtype"), QStringLiteral("Linen"));
    EXPECT_EQ(back.value("full_bleed_supported"), true);
    EXPECT_EQ(back.value("company_name"), QStringLiteral("Folio Albums"));
    // This member is written as true but not read, so a round trip does not add it to the options.
    EXPECT_FALSE(back.contains("allow_text_frames"));
}

// "N/A" and an unset limit stay distinct: the first is null in the node and "N/A" again after
// reading, the second is 0 and then "0".
TEST_F(AlbumSpecificationNodeTest, APageLimitOfNoneStaysNone)
{
    const json node = write({{"unit_primary", "in"}, {"dpi", 300}, {"max_pages_count", "N/A"}});
    EXPECT_TRUE(node.at("max_pages_count").is_null());
    EXPECT_EQ(node.at("min_pages_count"), 0);
    const QVariantMap back = read(node);
    EXPECT_EQ(back.value("max_pages_count"), QStringLiteral("N/A"));
    EXPECT_EQ(back.value("min_pages_count"), QStringLiteral("0"));
    // A file that holds 0 for it reads as 0.
    json zero = node;
    zero["max_pages_count"] = 0;
    EXPECT_EQ(read(zero).value("max_pages_count"), QStringLiteral("0"));
}

TEST_F(AlbumSpecificationNodeTest, ReadingWithoutUnitOrResolutionTakesInches)
{
    const QVariantMap withoutUnit = read(json{{"output_dpi", 300},
                                              {"album_size_width", 30},
                                              {"album_size_height", 20},
                                              {"subtype", nullptr}});
    EXPECT_EQ(sizeOf(withoutUnit.value("album_size")), QSizeF(30, 20));
    EXPECT_EQ(withoutUnit.value("album_type"), QStringLiteral(""));
    // Pixels at a resolution of 0 give no scale: the values are taken as they are.
    const QVariantMap zeroDpi = read(json{{"unit_primary", "px"},
                                          {"output_dpi", 0},
                                          {"album_size_width", 3000},
                                          {"album_size_height", 2400}});
    EXPECT_EQ(sizeOf(zeroDpi.value("album_size")), QSizeF(3000, 2400));

    json album{{"first_single_page", true}};
    const QVariantMap bare =
        *passes.readers().albumSpecificationDeserializer(passes.read, &album)->deserializedObject();
    // With no specification in the album, the result still holds an empty album_type and the flag
    // taken from the album. Only a null album gives no object.
    EXPECT_EQ(bare, (QVariantMap{{"album_type", ""}, {"first_spread_type", true}}));
    EXPECT_FALSE(passes.readers()
                     .albumSpecificationDeserializer(passes.read, nullptr)
                     ->deserializedObject());
}

TEST_F(AlbumSpecificationNodeTest, ACentimetreSpecificationSurvivesAsDocumented)
{
    // The qualifier is needed because the new variable already hides the helper of the same name
    // within its own initializer.
    QVariantMap specification = AlbumNodes::specification(QStringLiteral("cm"));
    specification.insert("original_output_size", "{30.48, 20.32}");
    specification.insert("output_size_page", "{6, 8}");
    specification.insert("gutter_width", 0.5);
    specification.insert("company_name", "Folio Albums");
    specification.insert("is_custom_specification", false);
    specification.insert("orientation", "h");
    const QVariantMap back = again(specification);
    EXPECT_EQ(back.value("unit_primary"), QStringLiteral("cm"));
    EXPECT_EQ(back.value("original_output_size"), QStringLiteral("{30.48, 20.32}"));
    // The original size, 30.48 cm, is what gets written, and 30.48 / 2.54 gives the 12 inches read
    // back.
    EXPECT_NEAR(sizeOf(back.value("output_size")).width(), 12, 1e-4);
    EXPECT_NEAR(sizeOf(back.value("output_size_page")).height(), 8, 1e-4);
    EXPECT_NEAR(back.value("gutter_width").toDouble(), 0.5, 1e-4);
    // 0.5 in is written as 1.27 cm. Reading yields both figures, inches under gutter_width and
    // centimetres under the original_ key.
    EXPECT_NEAR(back.value("original_gutter_width").toDouble(), 1.27, 1e-4);
    EXPECT_EQ(back.value("is_custom_specification"), false);
    EXPECT_EQ(back.value("orientation"), QStringLiteral("h"));
    EXPECT_EQ(back.value("company_name"), QStringLiteral("Folio Albums"));
}
