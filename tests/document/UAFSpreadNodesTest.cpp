// The spread node and the placed-image node: what they write from a spread and its images and
// what they read back.
#include "AlbumNodeSupport.h"

#include <document/UAFDictionaryToSpreadElementDeserializer_1_0_0.h>
#include <document/UAFSpreadElementToDictionarySerializer_1_0_0.h>

#include <album/ProofingImageNumber.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using nlohmann::json;
using namespace AlbumNodes;

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace UAFSpreadNodesTestLocal {

// Each test gets its own fixture object, so both albums start fresh. The album written from and
// the album read into come from two separate album() calls, which lets a test tell what reading
// itself put into an album from what was there for writing.
class SpreadNodeTest : public ::testing::Test
{
protected:
    json write(const SpreadElementPtr &spread)
    {
        // The serializer gets plain pointers, so the caller's shared pointer has to keep the
        // spread alive until the node comes back. A null spread can't go through this helper in a
        // useful way; the null cases call the serializer directly.
        return Passes::nodeOf(
            passes.writers().spreadElementSerializer(passes.write, spread.get(), writeAlbum.get()));
    }
    SpreadElementPtr read(const json &node)
    {
        // The deserializer is given the address of the node, and the result is taken in the same
        // expression. That is why read(write(spread)) works: the temporary node lives until the
        // whole call is finished.
        return passes.readers().spreadElementDeserializer(passes.read, &node)->deserializedObject();
    }
    json writeImage(const TimelineElementPtr &element)
    {
        return Passes::nodeOf(
            passes.writers().spreadImageSerializer(passes.write, element.get(), writeAlbum.get()));
    }
    TimelineElementPtr readImage(const json &node)
    {
        return passes.readers()
            .timelineElementDeserializer(passes.read, &node)
            ->deserializedObject();
    }

    // Writers are handed this album with each call, while the album that reading fills is held by
    // passes and reached as passes.readAlbum.
    AlbumManagerPtr writeAlbum = album();
    Passes passes{album()};
};

} // namespace UAFSpreadNodesTestLocal

using namespace UAFSpreadNodesTestLocal;

// Only side 1 moves the frames. Half of 2048 is 1024, so a frame at 1100 is stored at 76, and
// reading adds the same distance back to reach 1100. Sides 0, 2 and 7 store 1100 as it is. If
// writing and reading disagreed about which sides shift, the frame would come back half a spread
// away from where it was.
TEST_F(SpreadNodeTest, TheLastSinglePageIsStoredHalfASpreadFurtherLeft)
{
    struct Case
    {
        // An odd width tests the rounding: half of 2049 is 1024.5, and 1100 less that is 75.5, yet
        // the stored value must be the whole number 75 and must still read back as exactly 1100.
        double width;
        qint32 pageSide;
        double storedX;
    };
    // 7 is no side this program writes: it is read back as it was stored, not as a whole spread.
    for (const Case &c : {Case{2048, 1, 76}, Case{2049, 1, 75}, Case{2048, 2, 1100},
                          Case{2048, 0, 1100}, Case{2048, 7, 1100}}) {
        SCOPED_TRACE(testing::Message() << c.width << " side " << c.pageSide);
        SpreadElementPtr spread = SpreadElement::create();
        TemplateLayoutPtr layout = AlbumNodes::layout({{1100, 10, 600, 400}}, "h ");
        layout->setSpreadSize(QSizeF(c.width, 1365));
        spread->setOriginalLayout(layout);
        spread->setPageSide(pageSideFromValue(c.pageSide));
        const json node = write(spread);
        // The stored number is checked as well as the value read back, because a shift missing
        // from both directions would cancel out and pass the round trip.
        EXPECT_EQ(node.at("layout").at("layout_frames").at(0).at("x"), c.storedX);
        EXPECT_EQ(layout->arrayFrames().first()->frame().x(), 1100); // the model stays

        const SpreadElementPtr back = read(node);
        ASSERT_TRUE(back->originalLayout());
        EXPECT_EQ(back->originalLayout()->arrayFrames().first()->frame().x(), 1100);
        EXPECT_EQ(pageSideValue(back->pageSide()), c.pageSide);
    }
    // Called directly, on a layout that gets no spread size in this test, the shift is again 1024.
    // The result is looked at through the returned layout, not through the argument.
    EXPECT_EQ(UAFSpreadElementToDictionarySerializer_1_0_0::shiftToLeftLayouts(
                  *AlbumNodes::layout({{1100, 0, 10, 10}}))
                  ->arrayFrames()
                  .first()
                  ->frame()
                  .x(),
              76);
    // No layout stays no layout: the shift hands back null for null.
    EXPECT_EQ(UAFDictionaryToSpreadElementDeserializer_1_0_0::shiftRightLayouts(nullptr), nullptr);
}

TEST_F(SpreadNodeTest, OneLayoutObjectServesTheSpreadAndItsImages)
{
    SpreadElementPtr spread = SpreadElement::create();
    // Two frames for three images, so that one image is left without a frame of its own.
    spread->setOriginalLayout(layout({{0, 0, 1024, 1365}, {1024, 0, 1024, 1365}}, "v v "));
    spread->setTimelineElements(
        {placedImage("e1", "a"), placedImage("e2", "b"), placedImage("e3", "c")});
    const SpreadElementPtr back = read(write(spread));
    ASSERT_TRUE(back->originalLayout());
    // These compare pointers, not contents: an equal copy would fail. The spread's current layout,
    // its original layout and the layout of each image must be one object, so that a change made
    // through one is seen through the others.
    EXPECT_EQ(back->layout(), back->originalLayout());
    ASSERT_EQ(back->timelineElements().size(), 3);
    QList<bool> dividers;
    for (const TimelineElementPtr &element : back->timelineElements()) {
        EXPECT_EQ(element->layout(), back->originalLayout());
        dividers.append(element->hasDivider());
    }
    // Only the third image, the one past the two frames, comes back with a divider.
    EXPECT_EQ(dividers, (QList<bool>{false, false, true}));
}

TEST_F(SpreadNodeTest, ValuesSurviveWithTheDocumentedChanges)
{
    SpreadElementPtr spread = SpreadElement::create();
    spread->setLeftPageColor(QColor(255, 0, 0));
    // An invalid colour is written as null, and null is read as white, so "no colour" does not
    // survive the round trip.
    spread->setRightPageColor(QColor());
    spread->setTemplateLayoutGapUnitType(2);
    // The model holds the gap in inches and the file holds it in the chosen unit. Unit 2 is
    // points, so 0.25 inch is stored as 0.25 x 72 = 18, and reading divides by 72 again.
    spread->updateTemplateLayoutGapDistance(0.25);
    // The largest 64-bit integer shows that the number stays an integer all the way. A double
    // holds whole numbers exactly only up to 2^53, so a detour through one would change the last
    // digits.
    spread->setTemplatePickedFilterMode(std::numeric_limits<qint64>::max());
    // The file keeps just a yes or no for the background frame. Alignment 2 is written as true,
    // and true is read as 1, so the exact alignment is lost.
    spread->setBackgroundFrameAlignment(2);
    spread->setContentExpended(QStringLiteral("h v*"));
    const json node = write(spread);
    // The exact count makes the test fail when a key is added or dropped, even one that no line
    // below looks at.
    EXPECT_EQ(node.size(), 12u);
    EXPECT_EQ(node.at("left_page_backgound_color"), "#ff0000");
    EXPECT_TRUE(node.at("right_page_backgound_color").is_null());
    EXPECT_EQ(node.at("layout_frame_gap_distance"), 18);
    EXPECT_EQ(node.at("layout_frame_gap_unit_type"), "pt");
    EXPECT_EQ(node.at("with_background_frame"), true);
    EXPECT_TRUE(node.at("layout").is_null());
    // An ordinary spread without text boxes writes null here, whereas the ghost spread writes an
    // empty array.
    EXPECT_TRUE(node.at("text_elements").is_null());
    EXPECT_EQ(node.at("uuid"), spread->uuid().toStdString());
    // Comparing the printed digits avoids a numeric comparison that could hide a rounded value.
    EXPECT_EQ(node.at("template_picker_filtering_mode").dump(), "9223372036854775807");

    // Going through text and back makes the reader see number types as the parser picks them, not
    // as the serializer left them in memory.
    const SpreadElementPtr back = read(json::parse(node.dump()));
    EXPECT_EQ(back->leftPageColor(), QColor(255, 0, 0));
    EXPECT_EQ(back->rightPageColor(), QColor(Qt::white));
    EXPECT_EQ(back->templateLayoutGapUnitType(), 2);
    EXPECT_FLOAT_EQ(back->templateLayoutGapDistance(), 0.25);
    EXPECT_EQ(back->templatePickedFilterMode(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(back->backgroundFrameAlignment(), 1);
    EXPECT_EQ(back->contentExpended(), QStringLiteral("h v*"));
    EXPECT_EQ(back->uuid(), spread->uuid());
    EXPECT_TRUE(back->textFrames().isEmpty());
    EXPECT_FALSE(back->originalLayout());
}

TEST_F(SpreadNodeTest, MissingAndNullKeysReadAsANewSpreadExceptTheIdentifier)
{
    // The first node lacks every key and the second has some of them set to null; both must give
    // the same defaults.
    for (const json &node : {json::object(), json{{"uuid", nullptr},
                                                  {"layout_frame_gap_unit_type", nullptr},
                                                  {"content_expanded", nullptr},
                                                  {"page_side", nullptr}}}) {
        SCOPED_TRACE(node.dump());
        const SpreadElementPtr back = read(node);
        // No identifier is made up for a node without one: it stays empty, and a caller that needs
        // one has to supply it.
        EXPECT_TRUE(back->uuid().isEmpty());
        EXPECT_EQ(pageSideValue(back->pageSide()), 0);
        EXPECT_EQ(back->templateLayoutGapUnitType(), 0);
        EXPECT_EQ(back->templateLayoutGapDistance(), 0);
        EXPECT_EQ(back->templatePickedFilterMode(), 0);
        EXPECT_EQ(back->contentExpended(), QStringLiteral(""));
        EXPECT_EQ(back->leftPageColor(), QColor(Qt::white));
        EXPECT_TRUE(back->timelineElements().isEmpty());
    }
    // A gap without its unit is in inches; an unknown unit text reads as -1.
    EXPECT_FLOAT_EQ(read(json{{"layout_frame_gap_distance", 0.5}})->templateLayoutGapDistance(),
                    0.5);
    EXPECT_EQ(read(json{{"layout_frame_gap_unit_type", "mm"}})->templateLayoutGapUnitType(), -1);
}

TEST_F(SpreadNodeTest, TheGhostSpreadKeepsOnlyItsImages)
{
    SpreadElementPtr ghost = SpreadElement::create();
    ghost->setTimelineElements({placedImage("g1", "a")});
    // The side and the colour are set so that the nulls expected below prove they are left out,
    // not merely unset.
    ghost->setPageSide(PageSide::FirstSinglePage);
    ghost->setLeftPageColor(Qt::red);
    const json node = Passes::nodeOf(
        passes.writers().ghostSpreadElementSerializer(passes.write, ghost.get(), writeAlbum.get()));
    // The ghost node has as many keys as an ordinary one; what it doesn't keep is present with the
    // value null. The at() calls below throw for a missing key, so they check presence too.
    EXPECT_EQ(node.size(), 12u);
    EXPECT_EQ(node.at("spread_images").size(), 1u);
    EXPECT_EQ(node.at("text_elements"), json::array());
    for (const char *key :
         {"uuid", "layout", "page_side", "left_page_backgound_color", "layout_frame_gap_distance",
          "template_picker_filtering_mode", "with_background_frame", "content_expanded"})
        EXPECT_TRUE(node.at(key).is_null()) << key;
    // A null spread becomes a JSON null. The parentheses in json(nullptr) matter: with braces it
    // could be built as an array holding one null.
    EXPECT_EQ(Passes::nodeOf(
                  passes.writers().ghostSpreadElementSerializer(passes.write, nullptr, nullptr)),
              json(nullptr));
    EXPECT_EQ(
        Passes::nodeOf(passes.writers().spreadElementSerializer(passes.write, nullptr, nullptr)),
        json(nullptr));
    // Here the node pointer itself is null, which gives a null spread, unlike an empty object,
    // which gives a spread with defaults.
    EXPECT_EQ(
        passes.readers().spreadElementDeserializer(passes.read, nullptr)->deserializedObject(),
        nullptr);
}

TEST_F(SpreadNodeTest, PlacedImagesStoreOffsetsAndAngleWithTheOppositeSign)
{
    // Only the vertical part of an offset changes sign: (10, 20) is stored as x 10, y -20, and
    // (-3, 4.5) as x -3, y -4.5. The angle 0.75 is stored as -0.75. Reading must negate the same
    // values, or a photo would come back mirrored in position or tilted the other way.
    TimelineElementPtr element = placedImage("e1", "img");
    element->setOriginOffset(QPointF(10, 20));
    element->setOriginOffsetForSquare(QPointF(-3, 4.5));
    element->setRotateAngle(0.75);
    element->setZoomScale(1.5);
    element->setZoomScaleForSquare(2.1);
    element->setFlipType(3);
    element->setHasForcedOrientation(true);
    element->setOpacity(0.7);
    element->setStrokeColor(QColor(0, 0, 255));
    const json node = writeImage(element);
    EXPECT_EQ(node.size(), 14u);
    EXPECT_EQ(node.at("origin_offset"), (json{{"x", 10}, {"y", -20}}));
    EXPECT_EQ(node.at("square_origin_offset"), (json{{"x", -3}, {"y", -4.5}}));
    EXPECT_EQ(node.at("rotate_angle"), -0.75);
    EXPECT_EQ(node.at("stroke_color"), "#0000ff");
    EXPECT_EQ(node.at("image_uuid"), "img");

    const TimelineElementPtr back = readImage(node);
    EXPECT_EQ(back->uuid(), QStringLiteral("e1"));
    EXPECT_EQ(back->imageUUID(), QStringLiteral("img"));
    EXPECT_EQ(back->originOffset(), QPointF(10, 20));
    EXPECT_EQ(back->originOffsetForSquare(), QPointF(-3, 4.5));
    EXPECT_EQ(back->rotateAngle(), 0.75);
    EXPECT_EQ(back->zoomScale(), 1.5);
    // This value passes through single precision, and 2.1 has no exact binary form, so the result
    // equals double(2.1f) and not 2.1. The same holds for the opacity of 0.7 below. Values such as
    // 1.5 and 0.75 are exact in both precisions.
    EXPECT_EQ(back->zoomScaleForSquare(), double(2.1f));
    EXPECT_EQ(back->flipType(), 3);
    EXPECT_TRUE(back->hasForcedOrientation());
    EXPECT_EQ(back->opacity(), double(0.7f));
    EXPECT_EQ(back->strokeColor(), QColor(0, 0, 255));
}

// A tilt stored past a full turn (a file another program wrote) is the same tilt; it used to
// shrink the photo to a speck.
TEST_F(SpreadNodeTest, AnAngleStoredPastAFullTurnReadsWithinOne)
{
    TimelineElementPtr element = placedImage("e1", "img");
    json node = writeImage(element);
    const double turn = 2 * 3.141592653589793;
    // With turns removed, the three stored angles are -0.25, 0.25 and -0.25, so with the sign
    // reversed the tilts read are 0.25, -0.25 and 0.25.
    for (const double stored : {-(0.25 + 2 * turn), 0.25 + turn, -0.25 - 3 * turn}) {
        SCOPED_TRACE(stored);
        node["rotate_angle"] = stored;
        const TimelineElementPtr back = readImage(node);
        // The angle read has the opposite sign, so its sum with the stored one must be a whole
        // number of turns. std::remainder gives the distance to the nearest multiple, which is
        // then close to zero.
        EXPECT_NEAR(std::remainder(back->rotateAngle() + stored, turn), 0.0, 1e-5);
        // The first check alone would accept an angle still several turns out; this one demands
        // the smallest equivalent.
        EXPECT_LE(std::abs(back->rotateAngle()), 0.25 + 1e-5);
    }
}

TEST_F(SpreadNodeTest, StrokeWidthsTravelInTheirOwnUnit)
{
    struct Case
    {
        qint32 unit;
        double inches;
        // A json field, so that the case without a unit can expect null where the others expect
        // text.
        json stored;
    };
    for (const Case &c : {Case{2, 1.0 / 72.0, "pt"}, Case{3, 0.01, "px"}, Case{1, 0.5, "cm"},
                          Case{-1, 0.2, nullptr}}) {
        SCOPED_TRACE(c.unit);
        TimelineElementPtr element = placedImage("e", "i");
        element->setStoredUnitType(c.unit);
        element->setStrokeWidth(c.inches);
        const json node = writeImage(element);
        EXPECT_EQ(node.at("stroke_unit"), c.stored);
        const TimelineElementPtr back = readImage(node);
        EXPECT_EQ(back->storedUnitType(), c.unit);
        // The model width is in inches whatever the unit, and converting there and back may cost a
        // little precision.
        EXPECT_NEAR(back->strokeWidth(), c.inches, 1e-6);
    }
    // The loop would also pass with a wrong factor used in both directions, so the stored numbers
    // are checked here: 1/72 inch is 1 point, and 0.01 inch is 3 pixels at 300 per inch.
    TimelineElementPtr points = placedImage("e", "i");
    points->setStoredUnitType(2);
    points->setStrokeWidth(1.0 / 72.0);
    EXPECT_FLOAT_EQ(writeImage(points).at("stroke_width").get<double>(), 1.0);
    TimelineElementPtr pixels = placedImage("e", "i");
    pixels->setStoredUnitType(3);
    pixels->setStrokeWidth(0.01);
    EXPECT_FLOAT_EQ(writeImage(pixels).at("stroke_width").get<double>(), 3.0);
}

TEST_F(SpreadNodeTest, ProofingNumbersGoIntoTheAlbumBeingRead)
{
    TimelineElementPtr numbered = placedImage("e12", "a");
    // The number is found by the identifier of the placed image, "e12", not by that of its photo,
    // "a".
    auto number = std::make_shared<ProofingImageNumber>(QStringLiteral("e12"));
    number->setProofingImageNumber(12);
    number->setProofingImageCaption(QStringLiteral("Bride"));
    writeAlbum->proofingImageNumbersManager().addProofingNumbers(number);
    const json node = writeImage(numbered);
    // The number is stored as text, and its caption does not travel with it.
    EXPECT_EQ(node.at("cp_image_number"), "12");
    EXPECT_TRUE(writeImage(placedImage("other", "b")).at("cp_image_number").is_null());

    // The returned element is not needed: reading also enters the number in the album being read.
    // The second node has null for its number and must add no entry, so the count stays at 1.
    readImage(node);
    readImage(writeImage(placedImage("other", "b")));
    // A reference, so the lookup at the end also sees the entry added by the last read.
    const ProofingImageNumbersManager &numbers = passes.readAlbum->proofingImageNumbersManager();
    ASSERT_EQ(numbers.proofinNumberCount(), 1);
    const ProofingImageNumberPtr read = numbers.proofingImageNumberByUUID(QStringLiteral("e12"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->proofingImageNumber(), 12);
    // The caption comes back as an empty string that is not a null string, a difference QString
    // keeps.
    EXPECT_TRUE(read->proofingImageCaption().isEmpty());
    EXPECT_FALSE(read->proofingImageCaption().isNull());

    // Text that is no number still creates an entry, with the number 0.
    readImage(json{{"uuid", "x"}, {"cp_image_number", "none"}});
    EXPECT_EQ(numbers.proofingImageNumberByUUID(QStringLiteral("x"))->proofingImageNumber(), 0);
}

TEST_F(SpreadNodeTest, AnEmptyPlacedImageNodeGivesZerosNotAnEditsStartValues)
{
    // Missing values are not replaced by usable ones: zoom and opacity are 0, and the unit is -1,
    // the same as for a stored null unit. Code that needs a visible image can't rely on reading to
    // supply them.
    const TimelineElementPtr back = readImage(json::object());
    EXPECT_TRUE(back->uuid().isEmpty());
    EXPECT_EQ(back->zoomScale(), 0);
    EXPECT_EQ(back->zoomScaleForSquare(), 0);
    EXPECT_EQ(back->defaultZoomScaleValue(), 0);
    EXPECT_EQ(back->opacity(), 0);
    EXPECT_EQ(back->storedUnitType(), -1);
    EXPECT_EQ(back->strokeColor(), QColor(Qt::white));
    EXPECT_EQ(back->originOffset(), QPointF(0, 0));
    EXPECT_FALSE(back->hasForcedOrientation());
    EXPECT_EQ(readImage(json{{"stroke_color", nullptr}})->strokeColor(), QColor(Qt::white));
}
