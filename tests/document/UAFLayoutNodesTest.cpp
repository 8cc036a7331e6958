// The template layout and layout frame nodes with the mirrored-layout node, and the album's
// library-filter and appearance nodes.
#include "AlbumNodeSupport.h"

#include <document/UAFDictionaryToAlbumManagerDeserializer_1_0_0.h>

#include <gtest/gtest.h>

using nlohmann::json;
using namespace AlbumNodes;

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace UAFLayoutNodesTestLocal {

// Runs layouts through the nodes that the factories in Passes supply. A test can turn a layout
// into a node, edit the json and read it again with the same passes.
class LayoutNodeTest : public ::testing::Test
{
protected:
    json write(const TemplateLayoutPtr &layout)
    {
        return Passes::nodeOf(
            passes.writers().templateLayoutSerializer(passes.write, layout.get()));
    }
    // Gives an empty pointer when the node yields no layout, as for JSON null or a node without
    // template_size.
    TemplateLayoutPtr read(const json &node)
    {
        return passes.readers()
            .templateLayoutDeserializer(passes.read, &node)
            ->deserializedObject();
    }
    TemplateLayoutPtr again(const TemplateLayoutPtr &layout)
    {
        return read(json::parse(write(layout).dump()));
    }

    // Holds the writing and reading passes along with their writers and readers. gtest builds a
    // new fixture for each test, so nothing gathered in one test reaches the next.
    Passes passes;
};

} // namespace UAFLayoutNodesTestLocal

using namespace UAFLayoutNodesTestLocal;

TEST_F(LayoutNodeTest, ALayoutComesBackWithItsFramesAndRecomputedCounts)
{
    // The contents text has one token per frame, in frame order: "h" for the 900 x 600 frame, "v*"
    // for the 600 x 900 one, with the star marking priority, and "s" for the 400 x 400 one. The
    // counts and priorities checked at the end follow from it.
    TemplateLayoutPtr layout = AlbumNodes::layout(
        {{10.3, 20, 900, 600}, {1100, 20, 600, 900}, {1100, 950, 400, 400}}, "h v*s ");
    layout->arrayFrames()[0]->setRotation(1.5);
    layout->arrayFrames()[0]->setLayoutOrder(2);
    // Connections are combined bits: 8 | 16 is read back as 24.
    layout->arrayFrames()[0]->setConnections(8 | 16);
    layout->arrayFrames()[0]->setFrameID(QStringLiteral("f1"));
    layout->setCreatedBy(QStringLiteral("Designer"));
    layout->setPageBaseContentDivider(1);
    layout->setFullBleedLayout(true);
    layout->setIs3to2RatioLayout(true);
    layout->setMatIds(QStringList{QStringLiteral("m1"), QStringLiteral("m2")});
    const json node = write(layout);
    // The key counts catch a key that is added to or lost from the nodes without a check of its
    // own.
    EXPECT_EQ(node.size(), 16u);
    EXPECT_EQ(node.at("layout_frames").at(0).size(), 8u);
    // json compares integers and reals by value, so these match whether the node holds 2048 or
    // 2048.0.
    EXPECT_EQ(node.at("template_size"), (json{{"width", 2048}, {"height", 1365}}));
    EXPECT_EQ(node.at("physical_template_size"), (json{{"width", 3600}, {"height", 2400}}));

    const TemplateLayoutPtr back = read(node);
    // Asserted because the indexing below needs the frames to be there.
    ASSERT_EQ(back->arrayFrames().size(), 3);
    const LayoutFramePtr first = back->arrayFrames().first();
    // 10.3 is not exact as a float and returns as 10.300000190734863; the other coordinates are
    // whole numbers that a float holds exactly.
    EXPECT_EQ(first->frame(), QRectF(double(10.3f), 20, 900, 600));
    EXPECT_EQ(first->frame().x(), 10.300000190734863);
    EXPECT_EQ(first->rotation(), 1.5);
    EXPECT_EQ(first->connections(), 24);
    EXPECT_EQ(first->frameID(), QStringLiteral("f1"));
    EXPECT_EQ(back->spreadSize(), QSizeF(2048, 1365));
    EXPECT_EQ(back->physicalSpreadSize(), QSizeF(3600, 2400));
    EXPECT_EQ(back->createdBy(), QStringLiteral("Designer"));
    // Type, library name and unique key were not set above: they come with the layout the helper
    // builds and must pass through the node unchanged.
    EXPECT_EQ(back->type(), 1);
    EXPECT_EQ(back->libraryName(), QStringLiteral("Classic"));
    EXPECT_EQ(back->uniqueKey(), QStringLiteral("Classic---_17"));
    EXPECT_EQ(back->contentExpanded(), QStringLiteral("h v*s "));
    EXPECT_EQ(back->pageBaseContentDivider(), 1);
    EXPECT_TRUE(back->fullBleedLayout());
    EXPECT_TRUE(back->is3to2RatioLayout());
    EXPECT_FALSE(back->fullSpreadLayout());
    EXPECT_EQ(back->matIds(), (QStringList{QStringLiteral("m1"), QStringLiteral("m2")}));
    // No like state was set, and it has to come back unset, which is distinct from a stored state.
    EXPECT_EQ(back->storedLikeState(), std::nullopt);
    // Counts and reading order come from the expanded contents.
    EXPECT_EQ(back->numHorizontals(), 1u);
    EXPECT_EQ(back->numVerticals(), 1u);
    EXPECT_EQ(back->numSquares(), 1u);
    EXPECT_TRUE(back->arrayFrames().at(1)->isPriority());
    EXPECT_FALSE(first->isPriority());
}

// Some unset values do not come back as they were. This test pins down the form they take in the
// node, after reading and after a second write.
TEST_F(LayoutNodeTest, DocumentedAsymmetriesOfTheLayoutNode)
{
    TemplateLayoutPtr bare = AlbumNodes::layout({{0, 0, 100, 100}}, "s ");
    const json node = write(bare);
    EXPECT_TRUE(node.at("guides").is_null());
    // With no mat ids set by the test, the node has a list holding the text "NULL", not JSON null.
    // The reader takes that text literally, so the layout comes back with one mat id called NULL.
    EXPECT_EQ(node.at("mat_ids"), json::array({"NULL"}));
    EXPECT_EQ(node.at("created_by"), "");
    EXPECT_TRUE(node.at("flipped_items").is_null());
    EXPECT_TRUE(node.at("page_base_content_divider").is_null());
    EXPECT_FALSE(node.contains("file_format_version"));

    const TemplateLayoutPtr back = read(node);
    EXPECT_TRUE(back->guides().isEmpty());
    EXPECT_EQ(back->matIds(), QStringList{QStringLiteral("NULL")});
    // QString treats null and empty as equal, so this check passes for either; the isNull checks
    // below are stricter.
    EXPECT_EQ(back->createdBy(), QStringLiteral(""));
    // JSON null gives a dictionary that is present but empty, not an unset one.
    EXPECT_EQ(back->flipedItemsDictionary(), (QMap<QString, QString>{}));
    EXPECT_EQ(back->pageBaseContentDivider(), TemplateLayout::kNoneIndex);
    EXPECT_TRUE(back->formatVersion().isNull());
    EXPECT_TRUE(back->platform().isNull());
    // Writing the layout just read gives the same null guides and "NULL" list, so these two stay
    // stable over repeated saves.
    const json rewritten = write(back);
    EXPECT_TRUE(rewritten.at("guides").is_null());
    EXPECT_EQ(rewritten.at("mat_ids"), json::array({"NULL"}));

    // 0 is a real divider, distinct from kNoneIndex, which the null above reads as. A reader that
    // took 0 for absent would lose it.
    json divider = node;
    divider["page_base_content_divider"] = 0;
    EXPECT_EQ(read(divider)->pageBaseContentDivider(), 0);
}

// A guide is stored as its orientation and one coordinate, and the rest of its rect is rebuilt.
// The vertical guide at 1024 becomes (1024, 0, 1, 683), the horizontal one at 300.25 becomes (0,
// 300.25, 2048, 1).
TEST_F(LayoutNodeTest, GuidesKeepOneCoordinateAndSpanTheLayout)
{
    TemplateLayoutPtr layout = AlbumNodes::layout({{0, 0, 100, 100}});
    // Has to agree with the guides below: their lengths, 683 and 2048, are not stored and come
    // from this size on reading.
    layout->setSpreadSize(QSizeF(2048, 683));
    layout->setGuides({TemplateGuide{QRectF(1024, 0, 1, 683), false},
                       TemplateGuide{QRectF(0, 300.25, 2048, 1), true}});
    const json node = write(layout);
    EXPECT_EQ(node.at("guides"), (json::array({{{"orientation", "v"}, {"value", 1024}},
                                               {{"orientation", "h"}, {"value", 300.25}}})));
    const TemplateLayoutPtr back = read(node);
    // Equality can hold because 1024 and 300.25 are exact even in single precision.
    EXPECT_EQ(back->guides(), layout->guides());
    EXPECT_EQ(back->guides().first().jsonObject(), layout->guides().first().jsonObject());

    // An unknown orientation does not drop the guide. "x" reads as vertical, so the value 5
    // becomes the left edge of (5, 0, 1, 683).
    json odd = node;
    odd["guides"] = json::array({{{"orientation", "x"}, {"value", 5}}});
    const TemplateLayoutPtr oddBack = read(odd);
    ASSERT_EQ(oddBack->guides().size(), 1);
    EXPECT_FALSE(oddBack->guides().first().horizontal);
    EXPECT_EQ(oddBack->guides().first().frame, QRectF(5, 0, 1, 683));
}

TEST_F(LayoutNodeTest, MirroredVariantsAreReferencedByKey)
{
    struct Case
    {
        // What is set on the layout, what the node then holds under flipped_items, and what
        // reading that node gives. The last can differ from the first, since empty entries are
        // added or dropped on the way.
        QMap<QString, QString> items;
        json stored;
        QMap<QString, QString> read;
    };
    const QString horizontal = QString::fromLatin1(FLIPED_HORIZONTAL_INDEX_DICTIONARY_KEY);
    const QString vertical = QString::fromLatin1(FLIPED_VERTICAL_INDEX_DICTIONARY_KEY);
    // One reference is enough for the whole object to be written, with "" for the others. Reading
    // it gives entries for both directions, so the first case gains an empty horizontal one. An
    // entry whose reference is empty counts as none, and the node holds null.
    const QList<Case> cases{
        {{{vertical, QStringLiteral("Classic---_9")}},
         {{"flipped_x", ""}, {"flipped_y", "Classic---_9"}, {"flipped_x_y", ""}},
         {{horizontal, QString()}, {vertical, QStringLiteral("Classic---_9")}}},
        {{{horizontal, QStringLiteral("Classic---_3")}, {vertical, QStringLiteral("Classic---_4")}},
         {{"flipped_x", "Classic---_3"}, {"flipped_y", "Classic---_4"}, {"flipped_x_y", ""}},
         {{horizontal, QStringLiteral("Classic---_3")},
          {vertical, QStringLiteral("Classic---_4")}}},
        {{{horizontal, QString()}}, nullptr, {}},
        {{}, nullptr, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.dump());
        TemplateLayoutPtr layout = AlbumNodes::layout({});
        layout->setFlipedItemsDictionary(c.items);
        const json node = write(layout);
        EXPECT_EQ(node.at("flipped_items"), c.stored);
        const TemplateLayoutPtr back = read(node);
        // The dictionary has to be present even where the node held null, and the lines below
        // dereference it.
        ASSERT_TRUE(back->flipedItemsDictionary());
        QMap<QString, QString> expected = c.read;
        // QMap returns its keys sorted, so the two lists can be compared directly.
        EXPECT_EQ(back->flipedItemsDictionary()->keys(), expected.keys());
        EXPECT_EQ(back->flipedItemsDictionary()->value(vertical), expected.value(vertical));
    }
    // Empty references read back as two empty entries and are not written again.
    json empties = write(AlbumNodes::layout({}));
    empties["flipped_items"] = {{"flipped_x", ""}, {"flipped_y", ""}, {"flipped_x_y", ""}};
    const TemplateLayoutPtr back = read(empties);
    // flipped_x_y gets no entry of its own, hence 2 and not 3.
    EXPECT_EQ(back->flipedItemsDictionary()->size(), 2);
    EXPECT_TRUE(write(back).at("flipped_items").is_null());
}

TEST_F(LayoutNodeTest, OnlyStampedLayoutsWriteTheirVersion)
{
    // Copying as a custom layout stamps it with the format version, which brings the version keys
    // into the node. 10.25 and 20.5 are exact as floats while 600.3 and 400.7 are not, so width
    // and height change on the way and put the content digest to the test.
    TemplateLayoutPtr custom =
        AlbumNodes::layout({{10.25, 20.5, 600.3, 400.7}})->copyAsCustomLayout();
    ASSERT_EQ(custom->formatVersion(), QStringLiteral("1.0.0"));
    const json node = write(custom);
    EXPECT_EQ(node.at("file_format_version"), "1.0.0");
    EXPECT_EQ(node.at("platform"), "Mac OS X");
    EXPECT_EQ(node.at("application_version"), custom->applicationVersion().toStdString());
    const TemplateLayoutPtr back = read(node);
    EXPECT_EQ(back->formatVersion(), custom->formatVersion());
    EXPECT_EQ(back->applicationVersion(), custom->applicationVersion());
    EXPECT_EQ(back->platform(), custom->platform());
    // Fractional coordinates come back in single precision with the same content digest, so
    // the template's key still names its content.
    EXPECT_NE(back->arrayFrames().first()->frame(), custom->arrayFrames().first()->frame());
    EXPECT_EQ(back->contentHash(), custom->contentHash());
    EXPECT_TRUE(back->uniqueKey().contains(back->contentHash()));
}

TEST_F(LayoutNodeTest, MissingKeysTakeTheNodesDefaults)
{
    // JSON null and a null pointer are separate inputs, and both give no layout.
    EXPECT_EQ(read(json(nullptr)), nullptr);
    EXPECT_EQ(
        passes.readers().templateLayoutDeserializer(passes.read, nullptr)->deserializedObject(),
        nullptr);
    // Without its size a layout cannot be fitted: it is left out.
    EXPECT_EQ(read(json{{"layout_frames", json::array({json::object()})}}), nullptr);
    // Once the size is there, an empty frame object is enough for a frame: it is kept with an
    // empty rect and no connections instead of being dropped.
    const TemplateLayoutPtr back =
        read(json{{"template_size", {{"width", 2048}, {"height", 1365}}},
                  {"layout_frames", json::array({json::object()})}});
    ASSERT_TRUE(back);
    ASSERT_EQ(back->arrayFrames().size(), 1);
    const LayoutFramePtr frame = back->arrayFrames().first();
    EXPECT_EQ(frame->connections(), 0);
    EXPECT_TRUE(frame->frameID().isNull());
    EXPECT_EQ(frame->frame(), QRectF());
    EXPECT_EQ(back->type(), 0);
    EXPECT_EQ(back->physicalSpreadSize(), QSizeF(0, 0));
    // A missing key leaves the ids unset, whereas the "NULL" list reads as one id.
    EXPECT_FALSE(back->matIds().has_value());
    EXPECT_TRUE(back->libraryName().isNull());
    EXPECT_EQ(back->backgroundFrameAlignment(), 0);
    // Having nothing to write gives JSON null, for a layout as for a frame.
    EXPECT_EQ(Passes::nodeOf(passes.writers().templateLayoutSerializer(passes.write, nullptr)),
              json(nullptr));
    EXPECT_EQ(Passes::nodeOf(passes.writers().layoutFrameSerializer(passes.write, nullptr)),
              json(nullptr));
}

TEST(AlbumSettingsNodesTest, FilterAndAppearanceTravelWithTheAlbum)
{
    AlbumManagerPtr album = AlbumNodes::album();
    album->setUseTemplatesWith3to2FramesRatio(true);
    album->setUseTemplatesWithoutSquareFrames(false);
    // Type 2 is written as "pt" and the value is converted with it: 1/72 times 72 gives the 1 in
    // the node, and reading divides it again.
    album->setDefaultFrameBorderType(2);
    album->setDefaultFrameBorderValue(1.0 / 72.0);
    // An invalid colour is written as "#000000", so it returns as valid black and not as invalid.
    album->setDefaultFrameBorderColor(QColor());
    album->setDefaultSpreadBackgourndColor(QColor(0, 128, 255));
    // Type 0 is written as "in" and needs no conversion: 0.125 stays 0.125, which is exact in
    // binary.
    album->setDefaultTemplateLayoutGapDistanceUnitType(0);
    album->setDefaultTemplateLayoutGapDistance(0.125);
    Passes passes;
    const json filter =
        Passes::nodeOf(passes.writers().libraryFilterSerializer(passes.write, album.get()));
    EXPECT_EQ(filter, (json{{"frames_with_3_to_2", true}, {"frames_without_square", false}}));
    const json appearance =
        Passes::nodeOf(passes.writers().appearanceSettingsSerializer(passes.write, album.get()));
    EXPECT_EQ(appearance.at("border_value"), 1);
    EXPECT_EQ(appearance.at("border_unit_type"), "pt");
    EXPECT_EQ(appearance.at("border_color"), "#000000");
    EXPECT_EQ(appearance.at("background_color"), "#0080ff");
    EXPECT_EQ(appearance.at("gap_distance"), 0.125);
    EXPECT_EQ(appearance.at("gap_unit_type"), "in");

    // Puts the two nodes just written into a small album node, so the album reader has to find
    // them under their own keys.
    const json node{{"spreads", json::array()},
                    {"library_filter", filter},
                    {"appearance", appearance},
                    {"album_specification", {{"unit_primary", "in"}, {"output_dpi", 300}}}};
    const AlbumManagerPtr back = passes.readers()
                                     .albumManagerDeserializer(passes.read, nullptr, &node)
                                     ->deserializedObject();
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->useTemplatesWith3to2FramesRatio());
    EXPECT_FALSE(back->useTemplatesWithoutSquareFrames());
    // Compared with float tolerance because 1/72 is not exact in binary and has been converted to
    // points and back.
    EXPECT_FLOAT_EQ(back->defaultFrameBorderValue(), 1.0 / 72.0);
    EXPECT_EQ(back->defaultFrameBorderType(), 2);
    EXPECT_EQ(back->defaultFrameBorderColor(), QColor(Qt::black));
    EXPECT_EQ(back->defaultSpreadBackgourndColor(), QColor(0, 128, 255));
    EXPECT_EQ(back->defaultTemplateLayoutGapDistance(), 0.125);
    EXPECT_EQ(back->defaultTemplateLayoutGapDistanceUnitType(), 0);

    // Without the two nodes: both flags off, white colours, units -1, lengths 0.
    const json bare{{"spreads", json::array()}};
    // The album passed in was given other flags, colours and lengths above, yet the result has the
    // defaults: what the node lacks is not taken over from that album.
    const AlbumManagerPtr defaults =
        passes.readers().albumManagerDeserializer(passes.read, album, &bare)->deserializedObject();
    EXPECT_FALSE(defaults->useTemplatesWith3to2FramesRatio());
    EXPECT_EQ(defaults->defaultFrameBorderColor(), QColor(Qt::white));
    EXPECT_EQ(defaults->defaultSpreadBackgourndColor(), QColor(Qt::white));
    EXPECT_EQ(defaults->defaultFrameBorderType(), -1);
    EXPECT_EQ(defaults->defaultTemplateLayoutGapDistanceUnitType(), -1);
    EXPECT_EQ(defaults->defaultFrameBorderValue(), 0);
    EXPECT_EQ(defaults->defaultTemplateLayoutGapDistance(), 0);
}
