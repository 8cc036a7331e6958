/*
 * Checks the guides manager, which snaps a moved or resized box to nearby lines, sizes and gaps
 * and hands the matching guides to a drawer. A snapping call sets its thresholds from the zoom,
 * shifts the box step by step, filters out guides the final box no longer touches and keeps the
 * rest for later calls, such as the markers between moved frames. Moving a user guide follows
 * separate rules: it ignores the smart-guide switches and snaps to frames only. The manager also
 * builds the safe-zone lines from the visit's parameters and creates user guides with an undo
 * step.
 */
#include "DesignerToolsTestSupport.h"

#include <foundation/Utilities.h>

#include <algorithm>

namespace {

// For the edge, centre and spread types, which are compared by position; the frame stays at its
// default.
DVGuide lineGuide(qint32 type, double position)
{
    DVGuide guide;
    guide.type = type;
    guide.position = position;
    return guide;
}

// For the size and gap types, which are compared by rectangle; the position stays at its default.
DVGuide frameGuide(qint32 type, const QRectF &frame)
{
    DVGuide guide;
    guide.type = type;
    guide.frame = frame;
    return guide;
}

class DVGuidesManagerTest : public DesignerToolsTest
{
protected:
    /// A snapping call that sets the thresholds for the zoom.
    void primeThresholds() { guides().adjustBoundingBox(QRectF(5000, 5000, 1, 1)); }
    QList<qint32> types(const QList<DVGuide> &list)
    {
        QList<qint32> result;
        for (const DVGuide &guide : list)
            result.append(guide.type);
        return result;
    }
};

TEST_F(DVGuidesManagerTest, ThresholdsComeFromTheZoomAndTheLibrary)
{
    manager->setContentScale(2.0);
    // The new zoom shows in the thresholds only after a snapping call, so this has to come before
    // they are read.
    primeThresholds();
    EXPECT_DOUBLE_EQ(guides().guideThreshold(), 2.5);
    // One inch of the library template: 300 units of 1/300 inch at 2,048 / 7,200.
    EXPECT_DOUBLE_EQ(guides().gapThreshold(), 300.0 * 2048.0 / 7200.0);
    // 1/8 inch is 10.666... units, kept to one decimal in single precision.
    EXPECT_DOUBLE_EQ(guides().spreadGap(), 10.7);
    struct Case
    {
        double difference;
        bool snaps;
    };
    // The threshold of 2.5 has a small tolerance on top and applies to both directions: a
    // difference of 2.51 still snaps and 2.52 does not.
    const Case cases[] = {{-2.5, true},  {2.4, true},    {2.5, true}, {2.51, true},
                          {2.52, false}, {-2.52, false}, {0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.difference);
        EXPECT_EQ(guides().allowGuideForDiff(c.difference), c.snaps);
    }
}

TEST_F(DVGuidesManagerTest, AtZoomTwoAnEdgeSnapsWithinTwoAndAHalfUnits)
{
    addImageFrame(QRectF(400, 300, 200, 100));
    manager->setContentScale(2.0);
    struct Case
    {
        double offset;
        double x;
    };
    // At zoom 2 the left edge at 402.51 is pulled to 400, while 402.52 stays where it is.
    const Case cases[] = {{2.51, 400}, {2.52, 402.52}, {-2.5, 400}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offset);
        const QRectF snapped = guides().adjustBoundingBox(QRectF(400 + c.offset, 700, 50, 50));
        EXPECT_NEAR(snapped.x(), c.x, 1e-9);
        // Vertically the box is far from the frame, which ends at y = 400, so only x may change.
        EXPECT_DOUBLE_EQ(snapped.y(), 700);
    }
}

TEST_F(DVGuidesManagerTest, FilterKeepsTheGuidesThatTouchTheFinalBox)
{
    const QRectF box(0, 0, 100, 50);
    struct Case
    {
        const char *name;
        DVGuide guide;
        bool kept;
    };
    // Lines are compared with both edges and the middle of the box, here 0, 25 and 50 vertically
    // and 0, 50 and 100 horizontally. A size guide has to match the box's width or height wherever
    // it lies. A gap has to touch the box on the matching axis: one starting at x = 100 meets the
    // right edge, and one from -20 to 0 meets the left edge. A type the filter does not know is
    // kept wherever it is.
    const Case cases[] = {
        {"horizontal line 0.01 off the top", lineGuide(DVGuideTypeHorizontalEdge, 0.01), true},
        {"horizontal line 0.02 off the top", lineGuide(DVGuideTypeHorizontalEdge, 0.02), false},
        {"horizontal centre line", lineGuide(DVGuideTypeHorizontalCenter, 25), true},
        {"spread line at the bottom", lineGuide(DVGuideTypeHorizontalSpread, 50.005), true},
        {"vertical line at the middle", lineGuide(DVGuideTypeVerticalEdge, 50), true},
        {"vertical line elsewhere", lineGuide(DVGuideTypeVerticalSpread, 30), false},
        {"equal width", frameGuide(DVGuideTypeHorizontalSize, {500, 500, 100.009, 20}), true},
        {"other width", frameGuide(DVGuideTypeHorizontalSize, {500, 500, 100.01, 20}), false},
        {"equal height", frameGuide(DVGuideTypeVerticalSize, {500, 500, 10, 50}), true},
        {"gap from the right edge", frameGuide(DVGuideTypeHorizontalGap, {100, 0, 20, 50}), true},
        {"gap to the left edge", frameGuide(DVGuideTypeHorizontalSpreadGap, {-20, 0, 20, 50}),
         true},
        {"gap elsewhere", frameGuide(DVGuideTypeHorizontalGap, {150, 0, 20, 50}), false},
        {"gap below", frameGuide(DVGuideTypeVerticalGap, {0, 50, 100, 20}), true},
        {"gap above", frameGuide(DVGuideTypeVerticalSpreadGap, {0, -20, 100, 20}), true},
        {"gap beside is no vertical gap", frameGuide(DVGuideTypeVerticalGap, {100, 0, 20, 50}),
         false},
        {"unknown type", frameGuide(42, {9000, 9000, 1, 1}), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DVGuidesManager::clearGuidesDuplication({c.guide}, box).size(), c.kept ? 1 : 0);
    }
    // A box 0.01 wide against a size guide of width 0: the size test is strict.
    const DVGuide zeroWidth = frameGuide(DVGuideTypeHorizontalSize, {0, 0, 0, 5});
    EXPECT_EQ(DVGuidesManager::clearGuidesDuplication({zeroWidth}, QRectF(0, 0, 0.01, 5)).size(),
              0);
    EXPECT_EQ(DVGuidesManager::clearGuidesDuplication({zeroWidth}, QRectF(0, 0, 0.0099, 5)).size(),
              1);
}

TEST_F(DVGuidesManagerTest, DraggingPointsAndNeighbourTests)
{
    const QRectF box(10, 20, 100, 50);
    // A side handle gives the middle of its side, here y = 20 + 50 / 2 = 45, and a corner handle
    // gives its corner. No mode or an unknown one falls back to the top left corner.
    EXPECT_EQ(DVGuidesManager::draggingPointFromFrame(box, DVResizeModeLeft), QPointF(10, 45));
    EXPECT_EQ(DVGuidesManager::draggingPointFromFrame(box, DVResizeModeTop), QPointF(60, 20));
    EXPECT_EQ(DVGuidesManager::draggingPointFromFrame(box, DVResizeModeRight), QPointF(110, 45));
    EXPECT_EQ(DVGuidesManager::draggingPointFromFrame(box, DVResizeModeBottom), QPointF(60, 70));
    EXPECT_EQ(DVGuidesManager::draggingPointFromFrame(box, DVResizeModeTopRight), QPointF(110, 20));
    EXPECT_EQ(DVGuidesManager::draggingPointFromFrame(box, DVResizeModeBottomLeft),
              QPointF(10, 70));
    EXPECT_EQ(DVGuidesManager::draggingPointFromFrame(box, DVResizeModeBottomRight),
              QPointF(110, 70));
    EXPECT_EQ(DVGuidesManager::draggingPointFromFrame(box, DVResizeModeTopLeft), QPointF(10, 20));
    EXPECT_EQ(DVGuidesManager::draggingPointFromFrame(box, DVResizeModeNone), QPointF(10, 20));
    EXPECT_EQ(DVGuidesManager::draggingPointFromFrame(box, 11), QPointF(10, 20));

    struct Case
    {
        QRectF a;
        QRectF b;
        bool sideBySide;
        bool aboveEachOther;
    };
    // Frames are side by side when their vertical ranges overlap by enough: an overlap of 0.05
    // does not count, and 0.2 does. Frames that intersect are neighbours in neither direction.
    const Case cases[] = {
        {{0, 0, 10, 10}, {20, 9.95, 10, 10}, false, false},
        {{0, 0, 10, 10}, {20, 9.8, 10, 10}, true, false},
        {{0, 0, 10, 10}, {20, 0, 10, 10}, true, false},
        {{0, 0, 10, 10}, {5, 20, 10, 10}, false, true},
        {{0, 0, 10, 10}, {5, 5, 10, 10}, false, false}, // overlapping frames
        {{0, 0, 10, 10}, {10, 0, 10, 10}, true, false}, // touching is not intersecting
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.b.x() << ", " << c.b.y());
        EXPECT_EQ(DVGuidesManager::isFrameInHorizontalAreaOfAnotherFrame(c.a, c.b), c.sideBySide);
        EXPECT_EQ(DVGuidesManager::isFrameInVerticalAreaOfAnotherFrame(c.a, c.b), c.aboveEachOther);
    }
}

TEST_F(DVGuidesManagerTest, WithSmartGuidesOffMovesAndResizesDoNotSnap)
{
    addImageFrame(QRectF(400, 300, 200, 100));
    const QRectF nearFrame(402, 700, 50, 50);
    // Its right edge is at 402, as far from the frame's left edge at 400 as the left edge of the
    // box above, so both calls would have something to snap to.
    const QRectF nearEdgeForResize(100, 700, 302, 50);
    struct Case
    {
        const char *name;
        bool hidden;
        bool setting;
    };
    // Either switch alone is enough to stop the snapping, so each case turns off just one of them.
    const Case cases[] = {{"hidden for the gesture", true, true}, {"switched off", false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        guides().setIsNeedToHideSmartGuides(c.hidden);
        const ScopedDesignerSetting setting("designerViewShowSmartGuides", c.setting);
        drawer.drawn.clear();
        EXPECT_TRUE(sameFrame(guides().adjustBoundingBox(nearFrame), nearFrame));
        EXPECT_TRUE(sameFrame(guides().adjustBoundingBoxForResizing(
                                  nearEdgeForResize, DVResizeModeRight, false, false),
                              nearEdgeForResize));
        // Each call still draws an empty list, which removes guides left on screen by an earlier
        // call.
        ASSERT_EQ(drawer.drawn.size(), 2);
        EXPECT_TRUE(drawer.drawn.at(0).isEmpty());
        EXPECT_TRUE(drawer.drawn.at(1).isEmpty());
    }
    guides().setIsNeedToHideSmartGuides(false);
    // The counterpart with both switches on: the same box now moves to 400, which shows that it
    // was within reach all along.
    EXPECT_DOUBLE_EQ(guides().adjustBoundingBox(nearFrame).x(), 400);
}

TEST_F(DVGuidesManagerTest, AGuideMoveSnapsToFramesOnlyAndAlways)
{
    addImageFrame(QRectF(400, 300, 200, 100));
    addUserGuide(700, false);
    // Both switches are off here, yet the guide moves below still snap.
    guides().setIsNeedToHideSmartGuides(true);
    const ScopedDesignerSetting off("designerViewShowSmartGuides", false);
    const auto guideAt = [](double x) { return QRectF(x, 0, 1, kSpreadHeight); };
    struct Case
    {
        const char *name;
        double x;
        double snappedX;
    };
    // The guide is one unit thick: its middle goes onto the frame's edge or centre.
    const Case cases[] = {
        {"to a frame's left edge", 402, 399.5},     {"to a frame's right edge", 597, 599.5},
        {"to a frame's centre", 498.5, 499.5},      {"not to the spread's edge", 3, 3},
        {"not to the spread's middle", 1022, 1022}, {"not to another user guide", 702, 702},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF snapped = guides().adjustStaticGuideBox(guideAt(c.x));
        EXPECT_NEAR(snapped.x(), c.snappedX, 1e-9);
        EXPECT_TRUE(guides().movingGuide());
        // A guide move snaps without showing smart guides, so none of the ones it collected may be
        // flagged for display.
        for (const DVGuide &guide : guides().guides())
            EXPECT_FALSE(guide.dispaly);
    }
    // A selected user guide turns a plain move into a guide move.
    const DVStaticGuidePtr selected = addUserGuide(900, false, true);
    guides().setIsNeedToHideSmartGuides(false);
    const ScopedDesignerSetting on("designerViewShowSmartGuides", true);
    // At 1022 the middle of the box is 1.5 from the spread's middle at 1024, which an ordinary
    // move could snap to; staying put shows that the rules for guides apply.
    EXPECT_NEAR(guides().adjustBoundingBox(guideAt(1022)).x(), 1022, 1e-9);
    EXPECT_NEAR(guides().adjustBoundingBox(guideAt(402)).x(), 399.5, 1e-9);
    EXPECT_TRUE(guides().movingGuide());
}

TEST_F(DVGuidesManagerTest, SpreadEdgesSuppressTheSafeZoneLinesInThatCall)
{
    // Set before the lines are created, because createSafeZoneGuides() works from the parameters.
    manager->parameters().safeZone = QSizeF(8, 8);
    guides().createSafeZoneGuides();
    ASSERT_FALSE(layout().safeZoneGuides().isEmpty());
    // Near the safe-zone lines at x = 8 only: the edge snaps to the vertical line's inner side
    // and then to the start of the horizontal lines, which begin at the same x.
    EXPECT_NEAR(guides().adjustBoundingBox(QRectF(10, 500, 50, 50)).x(), 8, 1e-9);
    EXPECT_FALSE(guides().guides().isEmpty());
    // Near the spread's left edge as well: the spread edge snaps and the line is not looked at.
    const QRectF both = guides().adjustBoundingBox(QRectF(4, 500, 50, 50));
    EXPECT_NEAR(both.x(), 0, 1e-9);
    EXPECT_EQ(types(guides().guides()),
              (QList<qint32>{DVGuideTypeVerticalSpread, DVGuideTypeVerticalSpread}));
}

TEST_F(DVGuidesManagerTest, TheRepeatedSpreadEdgeStepHasTheLastWord)
{
    // A frame whose left edge lies 3 inside the spread: the frame edges step snaps the box
    // there, the last step takes it back to the spread's edge, and the filter drops the guide
    // that no longer touches the box.
    addImageFrame(QRectF(3, 300, 200, 100));
    // The left edge starts 1 from the spread's edge and 2 from the frame's, so both are within
    // reach.
    const QRectF snapped = guides().adjustBoundingBox(QRectF(1, 600, 50, 50));
    EXPECT_NEAR(snapped.x(), 0, 1e-9);
    for (const DVGuide &guide : guides().guides()) {
        EXPECT_TRUE(guide.type == DVGuideTypeVerticalSpread) << guide.type;
        EXPECT_NEAR(guide.position, 0, 1e-9);
    }
    ASSERT_FALSE(drawer.drawn.isEmpty());
    // The drawer receives the filtered list, the same guides that guides() returns, and not those
    // of the intermediate steps.
    EXPECT_EQ(drawer.drawn.last().size(), guides().guides().size());
}

TEST_F(DVGuidesManagerTest, EqualSizesSnapOnlyWhileResizingAndAfterTheGaps)
{
    addImageFrame(QRectF(1400, 100, 300, 200));
    // Both sides are 3 short of the other frame's 300 x 200, and no edge or centre of the two
    // comes close, so equal size is the only thing to snap to.
    const QRectF box(100, 600, 297, 197);
    // A move must not change the size of the box, so equal sizes are not considered and the box
    // comes back unchanged.
    EXPECT_TRUE(sameFrame(guides().adjustBoundingBox(box), box));
    const QRectF resized =
        guides().adjustBoundingBoxForResizing(box, DVResizeModeBottomRight, false, false);
    // The bottom right handle is dragged, so the box grows by 3 in both directions while its top
    // left corner stays at (100, 600).
    EXPECT_TRUE(rectsNear(resized, QRectF(100, 600, 300, 200), 1e-9));
    EXPECT_EQ(types(guides().guides()),
              (QList<qint32>{DVGuideTypeHorizontalSize, DVGuideTypeVerticalSize}));
}

TEST_F(DVGuidesManagerTest, MarkersForTheMovedFramesComeOnceBeforeTheCallsGuides)
{
    // Nothing snapped yet: no markers and no drawing.
    guides().addGuidesForFrames({QRectF(0, 0, 10, 10)});
    EXPECT_TRUE(drawer.drawn.isEmpty());

    // A move that snaps to the gap of 20 between two other frames.
    addImageFrame(QRectF(100, 100, 100, 100));
    addImageFrame(QRectF(220, 100, 100, 100));
    const DVFramePtr moved = addImageFrame(QRectF(340.3, 100, 100, 100), true);
    // Only the third frame is selected, so the box is that frame's rectangle and the other two
    // serve as references.
    const QRectF box = layout().selectionBoundingBox();
    const QRectF snapped = guides().adjustBoundingBox(box);
    // The second frame ends at 320, and adding the existing gap of 20 gives 340.
    EXPECT_NEAR(snapped.x(), 340, 1e-9);
    const QList<DVGuide> callGuides = guides().guides();
    const auto gapGuide =
        std::find_if(callGuides.cbegin(), callGuides.cend(),
                     [](const DVGuide &g) { return g.type == DVGuideTypeHorizontalGap; });
    ASSERT_NE(gapGuide, callGuides.cend());
    EXPECT_TRUE(rectsNear(gapGuide->frame, QRectF(320, 100, 20, 100), 1e-9));
    // The guide marks the new gap, and its child marks the reference gap from 200 to 220, so both
    // can be shown together.
    ASSERT_EQ(gapGuide->childGuides.size(), 1u);
    EXPECT_TRUE(rectsNear(gapGuide->childGuides.front().frame, QRectF(200, 100, 20, 100), 1e-9));

    // Two moved frames 20.4 apart: one gap marker between them, then the call's guides.
    drawer.drawn.clear();
    guides().addGuidesForFrames({QRectF(500, 500, 100, 100), QRectF(620.4, 500, 100, 120)});
    ASSERT_EQ(drawer.drawn.size(), 1);
    const QList<DVGuide> &drawn = drawer.drawn.first();
    ASSERT_EQ(drawn.size(), callGuides.size() + 1);
    EXPECT_EQ(drawn.first().type, DVGuideTypeHorizontalGap);
    // The marker keeps the real distance, 620.4 - 600 = 20.4, and is not rounded to the 20 that
    // was snapped to. Its height covers both frames, so the taller one gives 120.
    EXPECT_TRUE(rectsNear(drawn.first().frame, QRectF(600, 500, 20.4, 120), 1e-9));
    EXPECT_TRUE(drawn.first().dispaly);
    for (qsizetype i = 0; i < callGuides.size(); ++i)
        EXPECT_TRUE(drawn.at(i + 1).isSameGuide(callGuides.at(i)));
    // The marker goes to the drawer only. The stored guides stay as the snapping call left them,
    // so repeated calls do not pile up markers.
    EXPECT_EQ(guides().guides().size(), callGuides.size());
}

TEST_F(DVGuidesManagerTest, SafeZoneLinesAndAreas)
{
    struct Case
    {
        const char *name;
        QSizeF safeZone;
        double gutter;
        double insideBleed;
        QList<QRectF> verticals;
        QList<QRectF> horizontals;
        QList<QRectF> areas;
    };
    // Bleed 10 on every side; the trim area is 2,048 x 1,024.
    const Case cases[] = {
        {"nothing but the bleed", {0, 0}, 0, 0, {}, {}, {{-10, -10, 2068, 1044}}},
        {"margins",
         {50, 40},
         0,
         0,
         {{40, 30, 1, 964}, {2008, 30, 1, 964}},
         {{40, 30, 1968, 1}, {40, 994, 1968, 1}},
         {{40, 30, 1968, 964}}},
        {"margins and gutter",
         {50, 40},
         20,
         5,
         {{40, 30, 1, 964}, {2008, 30, 1, 964}, {1009, 30, 1, 964}, {1039, 30, 1, 964}},
         {{40, 30, 969, 1}, {1039, 30, 969, 1}, {40, 994, 969, 1}, {1039, 994, 969, 1}},
         {{40, 30, 969, 964}, {1039, 30, 969, 964}}},
    };
    manager->parameters().bleedZone = QSizeF(10, 10);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        manager->parameters().safeZone = c.safeZone;
        manager->parameters().safeZoneGutter = c.gutter;
        manager->parameters().insideBleed = c.insideBleed;
        drawer.safeZones.clear();
        // Each call replaces the lines of the one before, which is why the cases can run on the
        // same layout without clearing it.
        guides().createSafeZoneGuides();
        QList<QRectF> verticals;
        QList<QRectF> horizontals;
        for (const DVStaticGuidePtr &line : layout().safeZoneGuides())
            (line->horizontal() ? horizontals : verticals).append(line->frame());
        // The lists are compared in order, so the sequence in which the lines are created matters
        // here: outer verticals before those of the gutter, top lines before bottom ones.
        EXPECT_EQ(verticals, c.verticals);
        EXPECT_EQ(horizontals, c.horizontals);
        ASSERT_EQ(drawer.safeZones.size(), 1);
        EXPECT_EQ(drawer.safeZones.first(), c.areas);
    }
    const int removals = drawer.safeZoneRemovals;
    guides().removeSafeZoneGuides();
    EXPECT_TRUE(layout().safeZoneGuides().isEmpty());
    EXPECT_EQ(drawer.safeZoneRemovals, removals + 1);
}

TEST_F(DVGuidesManagerTest, UserGuidesFromTheRulerAreRoundedSnappedAndUndoable)
{
    struct Case
    {
        const char *name;
        QPointF point;
        bool horizontal;
        QRectF frame;
    };
    // The coordinate across the guide is rounded to a whole unit, then the guide may snap to a
    // frame, and the coordinate along it is ignored. In the last case the middle of the guide at
    // 40.5 goes to the frame's top at 43, which gives 42.5, so a snapped guide may end on a half
    // unit.
    const Case cases[] = {
        {"vertical at 100.5", {100.5, 300}, false, {101, 0, 1, kSpreadHeight}},
        {"horizontal at 40.4", {300, 40.4}, true, {0, 40, kSpreadWidth, 1}},
        // 40.49999999999999 is 40.5 in single precision, which rounds up.
        {"horizontal just below 40.5", {300, 40.49999999999999}, true, {0, 41, kSpreadWidth, 1}},
        // Its centre goes onto the top edge of the frame below; it still spans the spread.
        {"horizontal near a frame's top", {300, 40}, true, {0, 42.5, kSpreadWidth, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        layout().clear();
        visitUndo.removeAllActions();
        // The name of the case decides whether a frame is added. A frame with its top at 43 would
        // also attract the guides at 40 and 41, so the word must stay out of the other names.
        if (QString::fromLatin1(c.name).contains(QLatin1String("frame")))
            addImageFrame(QRectF(300, 43, 200, 100));
        const DVStaticGuidePtr guide = guides().createStaticGuideAtPoint(c.point, c.horizontal);
        ASSERT_TRUE(guide);
        EXPECT_TRUE(rectsNear(guide->frame(), c.frame, 1e-9));
        EXPECT_EQ(guide->horizontal(), c.horizontal);
        EXPECT_TRUE(layout().staticGuides().contains(guide));
        // The snap is part of the creation and adds no step of its own.
        ASSERT_EQ(undoSteps(), 1);
        visitUndo.undo();
        EXPECT_FALSE(layout().staticGuides().contains(guide));
        // Redo brings back the same guide object, as the lookup by pointer shows.
        visitUndo.redo();
        EXPECT_TRUE(layout().staticGuides().contains(guide));
    }
}

} // namespace
