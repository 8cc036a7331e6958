// The album node: spreads with the ghost spread last, indexes and keys given through the album,
// the orientation derived from the specification, malformed subtrees refused whole.
#include "AlbumNodeSupport.h"

#include <document/UAFDictionaryToAlbumManagerDeserializer_1_0_0.h>

#include <gtest/gtest.h>

using nlohmann::json;
using namespace AlbumNodes;

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace UAFAlbumNodeTestLocal {

// Takes the album node both ways: JSON built by hand goes through the readers into an album, and
// albums go through the writers back to JSON. The fixture's read and write share one Passes, which
// keeps the state of both directions, so the malformed cases each make their own and see one
// failure at a time. Most tests walk a table of small nodes and compare what the album then
// reports.
json imageNode(const std::string &uuid, const json &imageUUID)
{
    return json{{"uuid", uuid}, {"image_uuid", imageUUID}};
}

// Identifiers are json and not strings so that null can be passed: a null uuid on the last spread
// makes it the ghost spread.
json spreadNode(const json &uuid, const json &images)
{
    return json{{"uuid", uuid}, {"spread_images", images}};
}

class AlbumNodeTest : public ::testing::Test
{
protected:
    // Without into, the reader makes a new album; with it, that album is the one to fill. The
    // result is null when the node is refused.
    AlbumManagerPtr read(const json &node, const AlbumManagerPtr &into = nullptr)
    {
        return passes.readers()
            .albumManagerDeserializer(passes.read, into, &node)
            ->deserializedObject();
    }
    json write(const AlbumManagerPtr &album)
    {
        // Only a raw pointer is handed over, so the caller's album must outlive the call.
        return Passes::nodeOf(passes.writers().albumDataSerializer(passes.write, album.get()));
    }

    Passes passes;
};

} // namespace UAFAlbumNodeTestLocal

using namespace UAFAlbumNodeTestLocal;

// Three counts run side by side. Element e4 is in the second spread (spread index 1), fourth in
// the album (index 3) and second in its spread (1).
TEST_F(AlbumNodeTest, ElementsAreIndexedThroughTheAlbum)
{
    const json node{
        {"spreads",
         json::array({spreadNode("s1", json::array({imageNode("e1", "a"), imageNode("e2", "b")})),
                      spreadNode("s2", json::array({imageNode("e3", "c"), imageNode("e4", "d"),
                                                    imageNode("e5", "e")})),
                      spreadNode(nullptr, json::array({imageNode("e6", "f")}))})}};
    const AlbumManagerPtr album = read(node);
    ASSERT_TRUE(album);
    ASSERT_EQ(album->arrayPrintSpreads().size(), 2);
    QList<qint64> spreadIndexes, indexes, inSpread;
    // The ghost spread is not among the print spreads, so it is appended to this copy of the list,
    // behind them as in the album.
    QList<SpreadElementPtr> all = album->arrayPrintSpreads();
    all.append(album->ghostSpread());
    for (const SpreadElementPtr &spread : all) {
        for (const TimelineElementPtr &element : spread->timelineElements()) {
            spreadIndexes.append(element->spreadIndex());
            indexes.append(element->index());
            inSpread.append(element->realIndexInSpread());
            // Every image occurs once here, so each key is simply the image's identifier.
            EXPECT_EQ(element->uniqueKeyInTimeline(), element->imageUUID());
        }
    }
    // The first list names the spread, the second runs on across all spreads including the ghost,
    // and the third starts again at 0 in each.
    EXPECT_EQ(spreadIndexes, (QList<qint64>{0, 0, 1, 1, 1, 2}));
    EXPECT_EQ(indexes, (QList<qint64>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(inSpread, (QList<qint64>{0, 1, 0, 1, 2, 0}));
    EXPECT_EQ(album->arrayPrintSpreads().at(1)->index(), 1);
    // The ghost spread's index is the number of print spreads, 2 here.
    EXPECT_EQ(album->ghostSpread()->index(), 2);
    EXPECT_EQ(album->ghostSpread()->listOfUniqueIds(), QStringList{QStringLiteral("f")});
}

// The key has to tell elements apart within the album, which the image identifier cannot do once
// an image is used twice or is missing.
TEST_F(AlbumNodeTest, RepeatedAndMissingImagesGetTheirOwnKeys)
{
    const json node{
        {"spreads", json::array({spreadNode(
                        "s1", json::array({imageNode("e1", "a"), imageNode("e2", nullptr),
                                           imageNode("e3", "a"), imageNode("e4", "b")}))})}};
    const AlbumManagerPtr album = read(node);
    const QList<TimelineElementPtr> &elements =
        album->arrayPrintSpreads().first()->timelineElements();
    ASSERT_EQ(elements.size(), 4);
    EXPECT_EQ(elements.at(0)->uniqueKeyInTimeline(), QStringLiteral("a"));
    // An element without an image gets an empty key, not a made-up one.
    EXPECT_TRUE(elements.at(1)->uniqueKeyInTimeline().isEmpty());
    // The first use of an image keeps the plain identifier; the later use gets some other key,
    // whose form is not fixed here.
    EXPECT_FALSE(elements.at(2)->uniqueKeyInTimeline().isEmpty());
    EXPECT_NE(elements.at(2)->uniqueKeyInTimeline(), QStringLiteral("a"));
    EXPECT_EQ(elements.at(3)->uniqueKeyInTimeline(), QStringLiteral("b"));
    // Elements without an image are skipped, but repeats stay: four elements give three entries.
    EXPECT_EQ(album->arrayPrintSpreads().first()->uuids(),
              (QStringList{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b")}));
}

// Both conditions are needed, last place and no identifier. In the third row the spread without
// one comes first, so both spreads count as print spreads and a new ghost is made.
TEST_F(AlbumNodeTest, TheGhostSpreadIsTheLastSpreadWithoutIdentifier)
{
    struct Case
    {
        json spreads;
        qsizetype printSpreads;
        bool ghostRead; // else a new ghost spread with an identifier of its own
    };
    const QList<Case> cases{
        {json::array({spreadNode(nullptr, json::array({imageNode("g", "a")}))}), 0, true},
        {json::array({spreadNode("s1", json::array()), spreadNode("s2", json::array())}), 2, false},
        {json::array({spreadNode(nullptr, json::array()), spreadNode("s2", json::array())}), 2,
         false},
        {json::array(), 0, false},
        {nullptr, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.spreads.dump());
        const AlbumManagerPtr album = read(json{{"spreads", c.spreads}});
        ASSERT_TRUE(album);
        EXPECT_EQ(album->arrayPrintSpreads().size(), c.printSpreads);
        ASSERT_TRUE(album->ghostSpread());
        // The empty identifier tells a ghost read from the node from one newly made.
        EXPECT_EQ(album->ghostSpread()->uuid().isEmpty(), c.ghostRead);
    }
    // A spread without identifier before the end stays a print spread without one.
    const AlbumManagerPtr album = read(
        json{{"spreads",
              json::array({spreadNode(nullptr, json::array()), spreadNode("s2", json::array())})}});
    EXPECT_TRUE(album->arrayPrintSpreads().first()->uuid().isEmpty());
}

// The letter wins over the sizes: h with 8 by 12 gives 3, where the sizes alone would give 1. An
// unknown letter such as x falls back to them, so 12 by 8 gives 3. With neither letter nor sizes
// the result is 2, the same as for a square.
TEST_F(AlbumNodeTest, OrientationFollowsTheSpecification)
{
    struct Case
    {
        json specification;
        qint32 orientation;
    };
    const QList<Case> cases{
        {{{"orientation", "h"}, {"album_size_width", 8}, {"album_size_height", 12}}, 3},
        {{{"orientation", "v"}}, 1},
        {{{"orientation", "s"}}, 2},
        {{{"album_size_width", 10}, {"album_size_height", 10}}, 2},
        {{{"album_size_width", 12}, {"album_size_height", 8}}, 3},
        {{{"album_size_width", 8}, {"album_size_height", 12}}, 1},
        {{{"orientation", "x"}, {"album_size_width", 12}, {"album_size_height", 8}}, 3},
        {json::object(), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.specification.dump());
        const AlbumManagerPtr album = read(json{{"album_specification", c.specification}});
        EXPECT_EQ(album->currentLibPageOrientation(), c.orientation);
    }
}

TEST_F(AlbumNodeTest, AnAlbumWithoutSpreadsIsWrittenAsItsGhostSpread)
{
    AlbumManagerPtr album = AlbumNodes::album();
    QVariantMap specification = album->specificationsOptions();
    specification.insert(QStringLiteral("first_spread_type"), 2);
    album->setSpecificationsOptions(specification);
    const json node = write(album);
    // Counts the members at the top of the node, so adding one to the writer has to change this
    // number.
    EXPECT_EQ(node.size(), 6u);
    // The ghost spread is written like any other spread, with a null identifier and in last place,
    // which is how the reader finds it again.
    ASSERT_EQ(node.at("spreads").size(), 1u);
    EXPECT_TRUE(node.at("spreads").at(0).at("uuid").is_null());
    EXPECT_EQ(node.at("first_single_page"), true);
    EXPECT_EQ(node.at("last_single_page"), false);
    EXPECT_TRUE(node.at("album_specification").is_object());

    const AlbumManagerPtr back = read(node);
    EXPECT_TRUE(back->arrayPrintSpreads().isEmpty());
    EXPECT_TRUE(back->ghostSpread()->uuid().isEmpty());
    // The option went in as 2, was written as first_single_page true, and comes back as true.
    EXPECT_EQ(back->specificationsOptions().value(QStringLiteral("first_spread_type")), true);
    // No album is written as a null node, the counterpart of the null node read at the end of the
    // last test.
    EXPECT_EQ(Passes::nodeOf(passes.writers().albumDataSerializer(passes.write, nullptr)),
              json(nullptr));
}

// The first and last spread forms a catalogue product gives an album (the company's rule under
// "stored_...", the current form beside it) through a write and a read: the current forms come
// back as they were; the rule comes back as whether it is a page, "both" and "no rule" reading
// as one, until the catalogue refreshes it on opening.
TEST_F(AlbumNodeTest, SpreadFormsOfACatalogueProductComeBack)
{
    // The numbers are what goes into the specification; the three flags are what the album must
    // report, the last of them only after the read.
    struct Case
    {
        const char *name;
        qint64 storedFirst;
        qint64 first;
        qint64 storedLast;
        bool firstPage;
        bool lastPage;
        bool originalFirstPageAfterReading;
    };
    // In the both row the rule is 2 but the current form is 0, so the first spread is not a page
    // while its rule reads back as one. This is the row that shows the two are kept apart.
    const Case cases[] = {
        {"page, page", 1, 1, 1, true, false, true},
        {"spread, spread", 0, 0, 0, false, false, false},
        {"both, both", 2, 0, 2, false, false, true},
        {"no rule", 3, 3, 3, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap specification = AlbumNodes::specification();
        specification.insert(QStringLiteral("stored_first_spread_type"), c.storedFirst);
        specification.insert(QStringLiteral("first_spread_type"), c.first);
        specification.insert(QStringLiteral("stored_last_spread_type"), c.storedLast);
        // The current last form is 0 in every row, so lastPage is false throughout, even where the
        // stored rule is not 0.
        specification.insert(QStringLiteral("last_spread_type"), qint64(0));
        const AlbumManagerPtr album = AlbumNodes::album(specification);
        // Checked before writing, so a wrong starting album is not mistaken for a fault of the
        // round trip.
        ASSERT_EQ(album->isFirstSpreadPage(), c.firstPage);
        const json node = write(album);
        EXPECT_EQ(node.at("first_single_page"), c.firstPage);
        // This text comes from the stored rule: 1, 2 and 3 are all written as page and only 0 as
        // spread. first_single_page above comes from the current form, so in the both row the two
        // differ.
        EXPECT_EQ(node.at("album_specification").at("first_spread_type"),
                  c.storedFirst != 0 ? "page" : "spread");

        const AlbumManagerPtr back = read(node);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->isFirstSpreadPage(), c.firstPage);
        EXPECT_EQ(back->isLastSpreadPage(), c.lastPage);
        EXPECT_EQ(back->isOriginalFirstSpreadPage(), c.originalFirstPageAfterReading);
        EXPECT_EQ(back->isOriginalLastSpreadPage(), c.storedLast != 0);
        // What a second save writes is what the first wrote.
        EXPECT_EQ(write(back).at("first_single_page"), node.at("first_single_page"));
    }
}

// The nodes break at different depths, from the top level down to a single frame, and each must be
// refused as a whole.
TEST_F(AlbumNodeTest, AMalformedSubtreeIsRefusedAndTheAlbumLeftAsItWas)
{
    const json good = spreadNode("s1", json::array({imageNode("e1", "a")}));
    // The second node has a good spread ahead of the bad one, so the refusal comes after something
    // readable; that good spread must not end up in the album either.
    QList<json> malformed{json::array(), {{"spreads", {good, {{"spread_images", "none"}}}}}};
    for (const char *text : {R"({"spreads": "all"})", R"({"spreads": [1, 2]})",
                             R"({"spreads": [{"spread_images": [1]}]})",
                             R"({"spreads": [{"text_elements": [{"text_frame": 5}]}]})",
                             R"({"spreads": [{"layout": "Classic"}]})",
                             R"({"spreads": [{"layout": {"layout_frames": ["frame"]}}]})",
                             R"({"spreads": [{"layout": {"guides": 1}}]})",
                             R"({"spreads": [{"layout": {"flipped_items": "x"}}]})",
                             R"({"spreads": [{"spread_images": [{"origin_offset": [1, 2]}]}]})",
                             R"({"album_specification": "cm"})", R"({"appearance": 3})"})
        malformed.append(json::parse(text));
    for (const json &node : malformed) {
        SCOPED_TRACE(node.dump());
        AlbumManagerPtr album = AlbumNodes::album();
        // One print spread and a known specification give the album something to lose, so a partly
        // applied read would show.
        album->setArrayPrintSpreads({SpreadElement::create()});
        const QVariantMap specification = album->specificationsOptions();
        // A new Passes for every node, so a failure recorded for one cannot count for the next.
        Passes fresh;
        const AlbumManagerPtr back = fresh.readers()
                                         .albumManagerDeserializer(fresh.read, album, &node)
                                         ->deserializedObject();
        EXPECT_EQ(back, nullptr);
        EXPECT_TRUE(fresh.read.hasFailed());
        // A refusal also has to leave a text saying what went wrong.
        EXPECT_FALSE(fresh.read.failure().isEmpty());
        EXPECT_EQ(album->arrayPrintSpreads().size(), 1);
        EXPECT_EQ(album->specificationsOptions(), specification);
    }
    // No node at all leaves the album alone without failing the read.
    AlbumManagerPtr album = AlbumNodes::album();
    const json null(nullptr);
    // The result is null here as well, so only hasFailed tells an absent album from a malformed
    // one. The fixture's own passes has read nothing before this in the test.
    EXPECT_EQ(read(null, album), nullptr);
    EXPECT_FALSE(passes.read.hasFailed());
}
