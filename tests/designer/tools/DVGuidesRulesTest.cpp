/*
 * Checks the snapping rules of the guides manager one at a time: single edges, a frame's edges and
 * centre, the spread, equal sizes and equal gaps. A test adds frames or guides to the layout,
 * passes a box and a list to one rule, then compares the returned box and the guides appended to
 * the list. The rules depend on thresholds held by the manager, so tests that snap call
 * primeThresholds() first, and again after a change of scale. Rules append without emptying the
 * list, so tests clear or recreate it where counts matter. The expected numbers rest on a spread
 * of 2048 x 1024 and, at scale 1, a threshold of 5.
 */
#include "DesignerToolsTestSupport.h"

namespace {

using Adjuster = QRectF (DVGuidesManager::*)(const DVEdgeAdjustment &, QList<DVGuide> *);

// Default parameters stand for a plain move: a snap shifts the whole box and keeps its size.
const DVResizeParameters kMoving{};

// Builds the parameters for dragging one handle. Designated initialisers must follow the
// declaration order of the members, so option is set before shift although the arguments come the
// other way round.
DVResizeParameters resizing(qint32 mode, bool shift = false, bool option = false)
{
    return DVResizeParameters{.resizeMode = mode, .optionPressed = option, .shiftPressed = shift};
}

// Shared fixture of the rule tests. The helpers change the manager's state, so a test calls them
// before the rule it checks.
class DVGuidesRulesTest : public DesignerToolsTest
{
protected:
    /// A snapping call that sets the thresholds for the zoom.
    void primeThresholds() { guides().adjustBoundingBox(QRectF(5000, 5000, 1, 1)); }
    /// Safe-zone lines with margins 50 x 40, a gutter of 20 and an inside bleed of 5 (no
    /// bleed): fold lines at x = 1009 and 1039, horizontal lines at y = 40 and 984.
    void useSafeZoneLines()
    {
        // The margins, gutter and bleed must be set before createSafeZoneGuides(), which builds
        // the lines from them. With the fold at 1024, half the gutter and the inside bleed give
        // 1024 - 10 - 5 = 1009 and 1024 + 10 + 5 = 1039; the lower line is at 1024 - 40 = 984.
        manager->parameters().safeZone = QSizeF(50, 40);
        manager->parameters().safeZoneGutter = 20;
        manager->parameters().insideBleed = 5;
        guides().createSafeZoneGuides();
    }
    // Finds a line by its whole frame, because position alone is ambiguous: two lines can share a
    // y and differ in x.
    DVStaticGuidePtr safeZoneLine(const QRectF &frame)
    {
        for (const DVStaticGuidePtr &line : layout().safeZoneGuides()) {
            if (line->frame() == frame)
                return line;
        }
        // ASSERT_* cannot be used in a function that returns a value, so a miss is recorded as a
        // non-fatal failure. The empty guide returned with it lets the caller dereference the
        // result and finish the case.
        ADD_FAILURE() << "no such safe-zone line";
        return std::make_shared<DVStaticGuide>();
    }
};

// Runs the eight single-edge adjusters through one table. The first edge in a case name belongs to
// the operated box, the second to the originated frame it snaps to.
TEST_F(DVGuidesRulesTest, EdgeAdjustersMoveOrResizeTheBox)
{
    primeThresholds();
    struct Case
    {
        const char *name;
        Adjuster adjuster;
        DVResizeParameters params;
        // The frame that supplies the target edge; its other axis lies far from the box and must
        // not influence the result.
        QRectF originated;
        bool spread;
        QRectF expected;
        qint32 guideType; // -1: no guide
        double position;
    };
    // The edges lie at x = 100 and 150 and at y = 100 and 140. The targets are 1 to 4 units from
    // the edge under test, except in "beyond the threshold", where 106 is 6 away.
    const QRectF box(100, 100, 50, 40);
    // A move shifts the box: 90 + 64 = 154 is 4 right of the box's right edge, so x becomes 104. A
    // handle keeps the opposite edge: left to 103 leaves 150 in place and the width becomes 47.
    // With Shift the proportions hold too: the height becomes 47 * 40 / 50 = 37.6 and the box
    // stays centred vertically, so y = 100 + (40 - 37.6) / 2 = 101.2. The spread flag changes only
    // the type of the guide, not the geometry.
    const Case cases[] = {
        {"left to left",
         &DVGuidesManager::adjustOperatedLeftEdgeToOriginatedLeft,
         kMoving,
         {103, 500, 60, 70},
         false,
         {103, 100, 50, 40},
         DVGuideTypeVerticalEdge,
         103},
        {"left to right",
         &DVGuidesManager::adjustOperatedLeftEdgeToOriginatedRight,
         kMoving,
         {40, 500, 57, 70},
         false,
         {97, 100, 50, 40},
         DVGuideTypeVerticalEdge,
         97},
        {"right to left",
         &DVGuidesManager::adjustOperatedRightEdgeToOriginatedLeft,
         kMoving,
         {152, 500, 60, 70},
         false,
         {102, 100, 50, 40},
         DVGuideTypeVerticalEdge,
         152},
        {"right to right",
         &DVGuidesManager::adjustOperatedRightEdgeToOriginatedRight,
         kMoving,
         {90, 500, 64, 70},
         false,
         {104, 100, 50, 40},
         DVGuideTypeVerticalEdge,
         154},
        {"top to top",
         &DVGuidesManager::adjustOperatedTopEdgeToOriginatedTop,
         kMoving,
         {500, 98, 60, 70},
         false,
         {100, 98, 50, 40},
         DVGuideTypeHorizontalEdge,
         98},
        {"top to bottom",
         &DVGuidesManager::adjustOperatedTopEdgeToOriginatedBottom,
         kMoving,
         {500, 30, 60, 74},
         false,
         {100, 104, 50, 40},
         DVGuideTypeHorizontalEdge,
         104},
        {"bottom to top",
         &DVGuidesManager::adjustOperatedBottomEdgeToOriginatedTop,
         kMoving,
         {500, 141, 60, 70},
         false,
         {100, 101, 50, 40},
         DVGuideTypeHorizontalEdge,
         141},
        {"bottom to bottom",
         &DVGuidesManager::adjustOperatedBottomEdgeToOriginatedBottom,
         kMoving,
         {500, 80, 60, 63},
         true,
         {100, 103, 50, 40},
         DVGuideTypeHorizontalSpread,
         143},
        {"beyond the threshold",
         &DVGuidesManager::adjustOperatedLeftEdgeToOriginatedLeft,
         kMoving,
         {106, 500, 60, 70},
         false,
         {100, 100, 50, 40},
         -1,
         0},
        {"spread guide",
         &DVGuidesManager::adjustOperatedLeftEdgeToOriginatedLeft,
         kMoving,
         {103, 500, 60, 70},
         true,
         {103, 100, 50, 40},
         DVGuideTypeVerticalSpread,
         103},
        {"left handle",
         &DVGuidesManager::adjustOperatedLeftEdgeToOriginatedLeft,
         resizing(DVResizeModeLeft),
         {103, 500, 60, 70},
         false,
         {103, 100, 47, 40},
         DVGuideTypeVerticalEdge,
         103},
        {"left handle with Shift",
         &DVGuidesManager::adjustOperatedLeftEdgeToOriginatedLeft,
         resizing(DVResizeModeLeft, true),
         {103, 500, 60, 70},
         false,
         {103, 101.2, 47, 37.6},
         DVGuideTypeVerticalEdge,
         103},
        {"bottom-right handle",
         &DVGuidesManager::adjustOperatedBottomEdgeToOriginatedBottom,
         resizing(DVResizeModeBottomRight),
         {500, 80, 60, 63},
         false,
         {100, 100, 50, 43},
         DVGuideTypeHorizontalEdge,
         143},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The bounding box and the operated frame are the same here, as when a single frame is
        // dragged, so the result can be read directly against the box.
        const DVEdgeAdjustment adjustment{.resizeParameters = c.params,
                                          .boundingBox = box,
                                          .originatedFrame = c.originated,
                                          .operatedFrame = box,
                                          .isSpreadGuide = c.spread,
                                          .display = true};
        QList<DVGuide> list;
        // The adjuster is a pointer to member, hence the parentheses around guides().*c.adjuster
        // before the call.
        EXPECT_TRUE(rectsNear((guides().*c.adjuster)(adjustment, &list), c.expected, 1e-9));
        // The list is optional: with a null pointer the adjuster must return the same box and
        // merely record no guide.
        EXPECT_TRUE(rectsNear((guides().*c.adjuster)(adjustment, nullptr), c.expected, 1e-9));
        // Leaves before first() is reached, which must not be called on an empty list.
        if (c.guideType < 0) {
            EXPECT_TRUE(list.isEmpty());
            continue;
        }
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list.first().type, c.guideType);
        EXPECT_DOUBLE_EQ(list.first().position, c.position);
        EXPECT_TRUE(list.first().dispaly);
    }
}

// Checks how the edge rule of a whole frame combines the single-edge adjusters: the limit of the
// threshold, the order of two matches and the restriction to the dragged handle. The boxes at y =
// 600 are far below the frame, so only x edges can match there.
TEST_F(DVGuidesRulesTest, EdgeRuleAgainstAFrame)
{
    primeThresholds();
    const DVFramePtr frame = addImageFrame(QRectF(400, 300, 200, 100));
    QList<DVGuide> list;
    // 5.005 from the left edge snaps (the 0.01 allowance), 5.02 does not.
    EXPECT_DOUBLE_EQ(
        guides()
            .adjustBoundingBoxForEdgeGuides(QRectF(405.005, 600, 50, 50), *frame, list, kMoving)
            .x(),
        400);
    EXPECT_DOUBLE_EQ(
        guides()
            .adjustBoundingBoxForEdgeGuides(QRectF(405.02, 600, 50, 50), *frame, list, kMoving)
            .x(),
        405.02);

    // One unit narrower: both x edges qualify, the right one comes last and wins.
    list.clear();
    // The box spans 401 to 600. Its left edge is 1 from the frame's left edge and its right edge
    // already lies on the frame's right edge. Ending at x = 400 would put the right edge at 599;
    // the result 401 keeps it at 600, yet the guide of the left match stays in the list.
    const QRectF narrower =
        guides().adjustBoundingBoxForEdgeGuides(QRectF(401, 600, 199, 50), *frame, list, kMoving);
    EXPECT_DOUBLE_EQ(narrower.x(), 401);
    ASSERT_EQ(list.size(), 2);
    EXPECT_DOUBLE_EQ(list.at(0).position, 400);
    EXPECT_DOUBLE_EQ(list.at(1).position, 600);

    // The left handle compares and changes the left edge only.
    list.clear();
    // Top, bottom and right edges coincide with those of the frame, so a move would match them as
    // well. The single guide shows that they are not compared while the left handle is dragged.
    const QRectF resized = guides().adjustBoundingBoxForEdgeGuides(
        QRectF(401, 300, 199, 100), *frame, list, resizing(DVResizeModeLeft));
    EXPECT_TRUE(rectsNear(resized, QRectF(400, 300, 200, 100), 1e-9));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().type, DVGuideTypeVerticalEdge);
}

// Snapping and showing are separate: a guide can be recorded in the list and still carry dispaly =
// false. This happens for matches with user guides, and for matches with frames while a guide
// itself is being moved.
TEST_F(DVGuidesRulesTest, GuidesFromUserGuidesAndGuideMovesAreNotShown)
{
    primeThresholds();
    const DVFramePtr frame = addImageFrame(QRectF(400, 300, 200, 100));
    const DVStaticGuidePtr userGuide = addUserGuide(700, false);
    QList<DVGuide> list;
    // Both calls write to the same list, so the entries below appear in call order: one for the
    // frame, then two for the user guide.
    guides().adjustBoundingBoxForEdgeGuides(QRectF(402, 600, 50, 50), *frame, list, kMoving);
    guides().adjustBoundingBoxForEdgeGuides(QRectF(698, 600, 50, 50), *userGuide, list, kMoving);
    // The frame's left edge, then both sides of the one-unit user guide.
    ASSERT_EQ(list.size(), 3);
    EXPECT_TRUE(list.at(0).dispaly);
    EXPECT_FALSE(list.at(1).dispaly);
    EXPECT_FALSE(list.at(2).dispaly);

    // Adjusting a static guide's box switches the manager into the moving-guide state. The place
    // is far from the frame; only the state matters, and the same frame match as before is now
    // hidden.
    guides().adjustStaticGuideBox(QRectF(5000, 0, 1, 1));
    ASSERT_TRUE(guides().movingGuide());
    list.clear();
    guides().adjustBoundingBoxForEdgeGuides(QRectF(402, 600, 50, 50), *frame, list, kMoving);
    ASSERT_EQ(list.size(), 1);
    EXPECT_FALSE(list.first().dispaly);
}

// A safe-zone line is one unit thick, so a box edge near it could stop at either side. The cases
// fix which side is taken, and how the display scale shifts the result for horizontal lines.
TEST_F(DVGuidesRulesTest, SafeZoneLineCorrectionsDependOnTheDisplayScale)
{
    useSafeZoneLines();
    struct Case
    {
        const char *name;
        // The frame of the line to snap to, used as the lookup key for safeZoneLine().
        QRectF line;
        QRectF box;
        double scale;
        double contentScale;
        QPointF expected; // x, y of the result
    };
    // The right fold line covers 1039 to 1040: a left edge at 1040.5 goes to 1039 although 1040 is
    // nearer, but at content scale 10 the other side is out of reach and 1040 stays. The bottom
    // line covers 984 to 985: a box bottom at 985.5 ends at 934.25 + 50 = 984.25 at scale 2 and at
    // 985 at scale 1. The top line covers 40 to 41: a top at 41.5 ends at 40 at scale 2 and at 41
    // at scale 1.
    const Case cases[] = {
        {"left edge just right of the right fold line",
         {1039, 40, 1, 944},
         {1040.5, 500, 50, 50},
         1.0,
         1.0,
         {1039, 500}},
        {"left edge already on its right side, small threshold",
         {1039, 40, 1, 944},
         {1040, 500, 50, 50},
         1.0,
         10.0,
         {1040, 500}},
        {"left edge between the left fold line and the centre",
         {1009, 40, 1, 944},
         {1011, 500, 50, 50},
         1.0,
         1.0,
         {1009, 500}},
        {"bottom just below the bottom line, scale 2",
         {50, 984, 959, 1},
         {100, 935.5, 50, 50},
         2.0,
         1.0,
         {100, 934.25}},
        {"bottom just below the bottom line, scale 1",
         {50, 984, 959, 1},
         {100, 935.5, 50, 50},
         1.0,
         1.0,
         {100, 935}},
        {"top just below the top line, scale 2",
         {50, 40, 959, 1},
         {100, 41.5, 50, 50},
         2.0,
         1.0,
         {100, 40}},
        {"top just below the top line, scale 1",
         {50, 40, 959, 1},
         {100, 41.5, 50, 50},
         1.0,
         1.0,
         {100, 41}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both scales have to be set before primeThresholds(); otherwise the case would run with
        // the thresholds of the previous one.
        displayScale = c.scale;
        manager->setContentScale(c.contentScale);
        primeThresholds();
        QList<DVGuide> list;
        const QRectF result =
            guides().adjustBoundingBoxForEdgeGuides(c.box, *safeZoneLine(c.line), list, kMoving);
        EXPECT_NEAR(result.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(result.y(), c.expected.y(), 1e-9);
        // Safe-zone matches move the box without showing a guide.
        for (const DVGuide &guide : list)
            EXPECT_FALSE(guide.dispaly);
    }
}

// Walks through the ten numbered comparisons of the centre rule, one per case. In each, the box is
// placed so that only one comparison is within the threshold.
TEST_F(DVGuidesRulesTest, CentreRuleSteps)
{
    primeThresholds();
    // Centre (500, 350); the box is 100 x 60.
    const DVFramePtr frame = addImageFrame(QRectF(400, 300, 200, 100));
    struct Case
    {
        const char *name;
        QPointF origin;
        DVResizeParameters params;
        QPointF expected;
        // Position of the expected guide, on the axis that snaps; -1 means that no guide is
        // expected.
        double guide;
    };
    // The guide lies on the frame's line, not on the box. In step 3 the right edge 397 + 100 = 497
    // goes to the centre 500, so x = 400. In step 5 the centre 322 + 30 = 352 goes to 350, so y =
    // 320. In step 9 the centre 348 + 50 = 398 goes to the left edge 400, so x = 350. While
    // resizing, the box at 452 has its centre at 502, only 2 from 500, and still stays: just the
    // dragged edge is compared.
    const Case cases[] = {
        {"1 left edge to the centre", {502, 600}, kMoving, {500, 600}, 500},
        {"2 top edge to the centre", {900, 352}, kMoving, {900, 350}, 350},
        {"3 right edge to the centre", {397, 600}, kMoving, {400, 600}, 500},
        {"4 bottom edge to the centre", {900, 287}, kMoving, {900, 290}, 350},
        {"5 centre y to the centre", {900, 322}, kMoving, {900, 320}, 350},
        {"6 centre x to the centre", {452, 600}, kMoving, {450, 600}, 500},
        {"7 centre y to the top edge", {900, 272}, kMoving, {900, 270}, 300},
        {"8 centre y to the bottom edge", {900, 368}, kMoving, {900, 370}, 400},
        {"9 centre x to the left edge", {348, 600}, kMoving, {350, 600}, 400},
        {"10 centre x to the right edge", {553, 600}, kMoving, {550, 600}, 600},
        {"no centre steps while resizing", {452, 600}, resizing(DVResizeModeLeft), {452, 600}, -1},
        {"the left handle takes step 1", {502, 600}, resizing(DVResizeModeLeft), {500, 600}, 500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<DVGuide> list;
        const QRectF result = guides().adjustBoundingBoxForCenterGuides(
            QRectF(c.origin, QSizeF(100, 60)), *frame, list, c.params);
        EXPECT_NEAR(result.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(result.y(), c.expected.y(), 1e-9);
        if (c.guide < 0) {
            EXPECT_TRUE(list.isEmpty());
        } else {
            ASSERT_EQ(list.size(), 1);
            EXPECT_DOUBLE_EQ(list.first().position, c.guide);
            // Centre matches reuse the edge guide types, so the type alone does not tell a centre
            // match from an edge match.
            EXPECT_TRUE(list.first().type == DVGuideTypeHorizontalEdge
                        || list.first().type == DVGuideTypeVerticalEdge);
        }
    }
}

// The spread rules need no frames: their targets are the borders and the middle lines of the
// spread itself.
TEST_F(DVGuidesRulesTest, SpreadEdgeAndCentreRules)
{
    primeThresholds();
    QList<DVGuide> list;
    // Both axes snap in one call. The left edge goes from 3 to 0, and the bottom edge from 971 +
    // 50 = 1021 to 1024, so y = 974. The vertical guide is recorded before the horizontal one.
    const QRectF edges =
        guides().adjustBoundingBoxForSpreadEdgeGuides(QRectF(3, 971, 50, 50), list, kMoving);
    EXPECT_TRUE(rectsNear(edges, QRectF(0, 974, 50, 50), 1e-9));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).type, DVGuideTypeVerticalSpread);
    EXPECT_EQ(list.at(1).type, DVGuideTypeHorizontalSpread);
    EXPECT_DOUBLE_EQ(list.at(1).position, kSpreadHeight);

    struct Case
    {
        const char *name;
        QRectF box;
        DVResizeParameters params;
        QRectF expected;
        double guide;
    };
    // The middle lines are x = 1024 for the spread, x = 512 and 1536 for the two pages and y = 512
    // for the height. For example, the centre 1488 + 50 = 1538 goes to 1536, so x = 1486.
    // Vertically there is no page middle: the centre 230 + 25 = 255 is only 1 from a quarter of
    // the height and stays. The right handle brings 1021 to 1024 and widens the box to 103.
    const Case cases[] = {
        {"left edge to the middle", {1026, 600, 100, 50}, kMoving, {1024, 600, 100, 50}, 1024},
        {"centre to the middle of the right page",
         {1488, 600, 100, 50},
         kMoving,
         {1486, 600, 100, 50},
         1536},
        {"centre to the middle of the left page",
         {463, 600, 100, 50},
         kMoving,
         {462, 600, 100, 50},
         512},
        {"centre to the middle height", {100, 490, 100, 50}, kMoving, {100, 487, 100, 50}, 512},
        {"no quarter of the height", {100, 230, 100, 50}, kMoving, {100, 230, 100, 50}, -1},
        {"the right handle to the middle",
         {921, 600, 100, 50},
         resizing(DVResizeModeRight),
         {921, 600, 103, 50},
         1024},
        {"no page middles while resizing",
         {1488, 600, 100, 50},
         resizing(DVResizeModeRight),
         {1488, 600, 100, 50},
         -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        list.clear();
        EXPECT_TRUE(
            rectsNear(guides().adjustBoundingBoxForSpreadCenterGuides(c.box, list, c.params),
                      c.expected, 1e-9));
        if (c.guide < 0) {
            EXPECT_TRUE(list.isEmpty());
        } else {
            ASSERT_EQ(list.size(), 1);
            EXPECT_DOUBLE_EQ(list.first().position, c.guide);
            EXPECT_TRUE(list.first().dispaly);
        }
    }
}

// The equal-size rule works only while resizing, gives the box the width or height of another
// frame, and keeps the edges opposite the handle in place.
TEST_F(DVGuidesRulesTest, EqualSizeRule)
{
    primeThresholds();
    const DVFramePtr other = addImageFrame(QRectF(1400, 100, 300, 200));
    QList<DVGuide> list;
    const QRectF near(100, 600, 297, 197);
    const QRectF current(100, 600, 296, 196);
    // When moving, the second box comes back untouched, although the first is only 3 units short
    // of the other frame in both directions. The two differ by one unit so that the test can tell
    // which was returned.
    EXPECT_TRUE(sameFrame(
        guides().adjustBoundingBoxForFrameSizeGuides(near, current, *other, list, kMoving),
        current));
    // The threshold plus 0.005: the line rules would still snap, this rule does not.
    const QRectF beyond(100, 600, 294.995, 194.995);
    EXPECT_TRUE(sameFrame(guides().adjustBoundingBoxForFrameSizeGuides(
                              beyond, beyond, *other, list, resizing(DVResizeModeBottomRight)),
                          beyond));
    EXPECT_TRUE(list.isEmpty());
    // The corner handle changes both sizes, 297 to 300 and 197 to 200, and records the horizontal
    // size guide first. The guides carry the other frame, whose size was matched.
    const QRectF sized = guides().adjustBoundingBoxForFrameSizeGuides(
        near, near, *other, list, resizing(DVResizeModeBottomRight));
    EXPECT_TRUE(rectsNear(sized, QRectF(100, 600, 300, 200), 1e-9));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).type, DVGuideTypeHorizontalSize);
    EXPECT_EQ(list.at(1).type, DVGuideTypeVerticalSize);
    EXPECT_TRUE(sameFrame(list.at(0).frame, other->frame()));
    // The left handle moves the left edge to the other frame's width.
    list.clear();
    // The right edge stays at 100 + 297 = 397, so a width of 300 puts the left edge at 97. The
    // height stays at 197 although 200 is within reach, because this handle does not change it.
    const QRectF left = guides().adjustBoundingBoxForFrameSizeGuides(near, near, *other, list,
                                                                     resizing(DVResizeModeLeft));
    EXPECT_TRUE(rectsNear(left, QRectF(97, 600, 300, 197), 1e-9));
}

// A frame that runs over the border of the spread is compared by its size without the bleed, so
// that it can match a frame lying fully inside.
TEST_F(DVGuidesRulesTest, BleedIsTrimmedBeforeSizesAreCompared)
{
    manager->parameters().bleedZone = QSizeF(10, 10);
    struct Case
    {
        QRectF frame;
        QRectF trimmed;
    };
    // At the left and top the origin moves to 0 and the size loses 10: width 110 becomes 100. At
    // the right, 1990 + 68 = 2058 is cut to 2048 and leaves 58; at the bottom, 1034 is cut to 1024
    // and leaves 24. A frame inside the spread is unchanged.
    const Case cases[] = {
        {{-10, 0, 110, 50}, {0, 0, 100, 50}},
        // The whole bleed comes off, not the overhang.
        {{-3, 0, 110, 50}, {0, 0, 100, 50}},
        {{100, -10, 50, 60}, {100, 0, 50, 50}},
        {{1990, 0, 68, 50}, {1990, 0, 58, 50}},
        {{100, 1000, 50, 34}, {100, 1000, 50, 24}},
        {{100, 100, 50, 50}, {100, 100, 50, 50}},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(rectsNear(guides().removeBleedFromDVFrame(c.frame), c.trimmed, 1e-9));

    primeThresholds();
    // Trimmed, this frame counts as 100 wide, 2 more than the box, so the box snaps. Its full
    // width of 110 would be 12 away and out of reach.
    const DVFramePtr bleeding = addImageFrame(QRectF(-10, 0, 110, 50));
    const QRectF box(500, 600, 98, 50);
    QList<DVGuide> list;
    EXPECT_NEAR(guides()
                    .adjustBoundingBoxForFrameSizeGuides(box, box, *bleeding, list,
                                                         resizing(DVResizeModeRight))
                    .width(),
                100, 1e-9);
    // In display mode 1 the match at 100 no longer occurs, so the box keeps its width of 98.
    manager->parameters().displayMode = 1;
    list.clear();
    EXPECT_NEAR(guides()
                    .adjustBoundingBoxForFrameSizeGuides(box, box, *bleeding, list,
                                                         resizing(DVResizeModeRight))
                    .width(),
                98, 1e-9);
}

// A gap between the box and its neighbour is drawn to a similar gap between two other frames.
TEST_F(DVGuidesRulesTest, GapRuleSnapsToAGapFoundElsewhere)
{
    primeThresholds();
    addImageFrame(QRectF(100, 100, 100, 100));
    const DVFramePtr neighbour = addImageFrame(QRectF(220, 100, 100, 100));
    addImageFrame(QRectF(340.3, 100, 100, 100), true);
    QList<DVGuide> list;

    // The neighbour ends at 320, so the gap is 20.3. The first two frames are 220 - 200 = 20
    // apart, and the box moves by 0.3 to 340 to make the gaps equal.
    const QRectF moved =
        guides().adjustBoundingBoxForGapGuides(QRectF(340.3, 100, 100, 100), list, kMoving);

    EXPECT_NEAR(moved.x(), 340, 1e-9);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().type, DVGuideTypeHorizontalGap);
    // The main guide marks the box's own gap at its snapped place, from 320 to 340; the child
    // marks the gap that served as the model, from 200 to 220.
    EXPECT_TRUE(rectsNear(list.first().frame, QRectF(320, 100, 20, 100), 1e-9));
    EXPECT_NEAR(list.first().gap, 20, 1e-9);
    ASSERT_EQ(list.first().childGuides.size(), 1u);
    EXPECT_TRUE(rectsNear(list.first().childGuides.front().frame, QRectF(200, 100, 20, 100), 1e-9));

    // Without another pair at about that gap nothing snaps and nothing is marked.
    layout().removeFrame(layout().frames().first());
    list.clear();
    // The remaining gap of 20.3 has nothing to match: the spread gap of 10.7 is more than the
    // threshold away.
    const QRectF alone =
        guides().adjustBoundingBoxForGapGuides(QRectF(340.3, 100, 100, 100), list, kMoving);
    EXPECT_DOUBLE_EQ(alone.x(), 340.3);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(neighbour);
}

// The spread gap acts as a fixed target besides the gaps found between frames, and its guides have
// a type of their own.
TEST_F(DVGuidesRulesTest, GapRuleSnapsToTheSpreadGap)
{
    primeThresholds();
    // The coordinates below are worked out from this value, so the test stops here if it differs.
    ASSERT_DOUBLE_EQ(guides().spreadGap(), 10.7);
    addImageFrame(QRectF(100, 100, 100, 100));
    addImageFrame(QRectF(220, 100, 100, 100));
    QList<DVGuide> list;
    // 14 from the neighbour: within the threshold of the spread gap, no other frame needed.
    const QRectF moved =
        guides().adjustBoundingBoxForGapGuides(QRectF(334, 100, 100, 100), list, kMoving);
    // The neighbour ends at 320, so the target is 320 + 10.7 = 330.7, a shift of 3.3. The gap of
    // 20 between the two frames is 6 away from the measured 14 and does not compete.
    EXPECT_NEAR(moved.x(), 330.7, 1e-9);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().type, DVGuideTypeHorizontalSpreadGap);
    EXPECT_TRUE(list.first().childGuides.empty());

    // Resizing by the left handle: the box's own gaps join the children.
    list.clear();
    // The right edge stays at 434, so moving the left edge to 330.7 widens the box to 103.3.
    const QRectF resized = guides().adjustBoundingBoxForGapGuides(QRectF(334, 100, 100, 100), list,
                                                                  resizing(DVResizeModeLeft));
    EXPECT_TRUE(rectsNear(resized, QRectF(330.7, 100, 103.3, 100), 1e-9));
    ASSERT_EQ(list.size(), 1);
    ASSERT_EQ(list.first().childGuides.size(), 1u);
    const DVGuide &child = list.first().childGuides.front();
    EXPECT_EQ(child.type, DVGuideTypeHorizontalSpreadGap);
    EXPECT_TRUE(rectsNear(child.frame, QRectF(320, 100, 10.7, 100), 1e-9));
}

// findFramesMatchingGap() picks the gap nearest to the measured one, then returns guides for the
// pairs whose gap is close enough to that best gap, not to the measured one.
TEST_F(DVGuidesRulesTest, GapMatchingKeepsTheGapsWithinTwoTenthsOfTheBest)
{
    primeThresholds();
    struct Case
    {
        const char *name;
        double firstGap;
        double secondGap;
        double measured;
        double best;
        QList<double> kept;
    };
    // With 20.1 measured, 20.15 is the best at 0.05 away; 20.0 differs from it by 0.15, half of
    // which is 0.075, and is kept. The difference of 0.5 in the first case gives 0.25 and is
    // dropped. In real ties, such as 19 and 21 around 20, the order of the frames decides, and the
    // loser is dropped because it lies 2 from the best.
    const Case cases[] = {
        {"20.5 is 0.25 away by half", 20.0, 20.5, 20.1, 20.0, {20.0}},
        {"20.0 is 0.075 away by half", 20.0, 20.15, 20.1, 20.15, {20.0, 20.15}},
        // Half of 0.2 is 0.1 in single precision, which does not round down to 0.
        {"exactly 0.2 apart", 20.0, 20.2, 20.1, 20.2, {20.2}},
        {"a tie: the pair found first", 19.0, 21.0, 20.0, 19.0, {19.0}},
        {"a tie the other way round", 21.0, 19.0, 20.0, 21.0, {21.0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Pairs left from the previous case would match as well and spoil the kept list.
        layout().clear();
        addImageFrame(QRectF(100, 100, 100, 100));
        addImageFrame(QRectF(200 + c.firstGap, 100, 100, 100));
        addImageFrame(QRectF(100, 500, 100, 100));
        addImageFrame(QRectF(200 + c.secondGap, 500, 100, 100));
        // The same list serves for both sides of a pair. The two rows are 400 apart, so gaps are
        // found within a row and not across rows.
        const QList<DVObjectPtr> frames = layout().notSelectedFrames();
        const DVGapMatch match = guides().findFramesMatchingGap(c.measured, frames, frames, false);
        EXPECT_NEAR(match.gap, c.best, 1e-9);
        QList<double> kept;
        for (const DVGuide &guide : match.guides) {
            // Gaps are differences of coordinates and carry floating-point noise; rounding to
            // hundredths makes them comparable with the literals in the table.
            kept.append(std::round(guide.gap * 100) / 100);
            EXPECT_EQ(guide.type, DVGuideTypeHorizontalGap);
        }
        EXPECT_EQ(kept, c.kept);
    }
    const QList<DVObjectPtr> none;
    // Without frames the gap keeps its huge start value, the largest 32-bit signed integer, which
    // is out of reach of the threshold. Callers have to expect it instead of zero.
    EXPECT_DOUBLE_EQ(guides().findFramesMatchingGap(20, none, none, false).gap, 2147483647.0);
}

// Checks the rectangles of the gap guides. Along the gap they fill the space between the two
// frames; across it the two factories choose the extent differently.
TEST_F(DVGuidesRulesTest, GapGuideFactories)
{
    const QRectF first(0, 10, 100, 50);
    const QRectF second(120, 0, 80, 80);
    struct Case
    {
        // True takes the extent across the gap from the larger frame, false from the smaller one.
        bool maxRule;
        qint32 type;
        QRectF frame;
    };
    // For the horizontal gap the heights are 50 and 80: the larger gives y = 0 and height 80, the
    // smaller y = 10 and height 50. For the vertical gap the widths are 100 and 80, and the guide
    // starts at 60, the bottom of the first frame.
    const Case cases[] = {
        {true, DVGuideTypeHorizontalGap, {100, 0, 20, 80}},
        {false, DVGuideTypeHorizontalSpreadGap, {100, 10, 20, 50}},
        {true, DVGuideTypeVerticalGap, {0, 60, 100, 20}},
        {false, DVGuideTypeVerticalSpreadGap, {120, 60, 80, 20}},
    };
    for (const Case &c : cases) {
        const DVGuide guide =
            guides().createGapGuideWithFrame(first, second, 20, c.maxRule, c.type);
        EXPECT_TRUE(rectsNear(guide.frame, c.frame, 1e-9));
        EXPECT_EQ(guide.type, c.type);
        EXPECT_DOUBLE_EQ(guide.gap, 20);
        EXPECT_TRUE(guide.dispaly);
    }
    // This factory takes the extent across the gap from the box, whatever the size of the frame.
    // The number after the gap tells on which side the frame lies: 0 left, 1 above, 2 right. With
    // 0 the guide starts at the frame's right edge, 100, and has the box's y = 30 and height 40.
    const QRectF frame(0, 0, 100, 100);
    const QRectF box(120, 30, 50, 40);
    EXPECT_TRUE(
        rectsNear(guides()
                      .createGapGuideWithFirstFrame(frame, box, 20, 0, DVGuideTypeHorizontalGap, {})
                      .frame,
                  QRectF(100, 30, 20, 40), 1e-9));
    // With the frame on the right the guide starts at the box's right edge, 120 + 50 = 170, and
    // reaches the frame at 190.
    EXPECT_TRUE(rectsNear(guides()
                              .createGapGuideWithFirstFrame(QRectF(190, 0, 50, 50), box, 20, 2,
                                                            DVGuideTypeHorizontalGap, {})
                              .frame,
                          QRectF(170, 30, 20, 40), 1e-9));
    // With the frame above, the guide runs from the frame's bottom at 10 to the box's top at 30
    // and has the box's width of 50.
    EXPECT_TRUE(rectsNear(guides()
                              .createGapGuideWithFirstFrame(QRectF(100, 0, 100, 10), box, 20, 1,
                                                            DVGuideTypeVerticalGap, {})
                              .frame,
                          QRectF(120, 10, 50, 20), 1e-9));
    // Hiding affects only the flag; the guide is still built. The setting stays in the manager, so
    // it comes after the checks that expect visible guides.
    guides().setIsNeedToHideSmartGuides(true);
    EXPECT_FALSE(
        guides().createGapGuideWithFrame(first, second, 20, true, DVGuideTypeVerticalGap).dispaly);
}

} // namespace
