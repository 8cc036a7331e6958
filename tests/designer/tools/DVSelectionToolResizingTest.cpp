/*
 * Checks how the selection tool resizes frames, from the box that one pointer position gives to
 * the committed change of a whole selection. Some tests pass plain rectangles in and compare the
 * result; the others place frames in the fixture's layout, go through resizeSelection and read the
 * model, the live frames, the drawn guides or the undo stack. The old selection box is read from
 * the layout at the moment of the call, so the frames have to be added as selected first. A resize
 * with addToUndo changes the model and registers a step, while one without it reaches just the
 * live frames.
 */
#include "DesignerToolsTestSupport.h"

#include <templates/LayoutFrame.h>

#include <cmath>

namespace {

// Adds two shorthands to the shared fixture, so that a test gives the new box and its flags while
// the frames and the old box come from the current selection.
class DVSelectionToolResizingTest : public DesignerToolsTest
{
protected:
    QList<DVObjectPtr> selection() { return layout().selectedFrames(); }
    void resizeSelection(const QRectF &newBox, qint32 mode, bool addToUndo, bool shift = false,
                         bool option = false, bool useGuides = false)
    {
        // resizeFrames takes option before shift, the reverse of this helper and of resizeFrame.
        // Both are bool, so a swap would compile without complaint.
        selectionTool().resizeFrames(selection(), layout().selectionBoundingBox(), newBox, mode,
                                     option, shift, addToUndo, useGuides);
    }
};

// Geometry of a single box, with no frame in the layout. The pointer moves the edge or corner
// named by mode, and the result is held to a least width of 2 and to the spread, which ends at x =
// 2048 here (1900 + 148).
TEST_F(DVSelectionToolResizingTest, TheBoxUnderTheHandle)
{
    struct Case
    {
        const char *name;
        QRectF box;
        QPointF pointer;
        qint32 mode;
        bool shift;
        bool option;
        QRectF expected;
    };
    // Shift follows the larger of the two scales: (150, 60) on a 100 x 50 box asks for 1.5 across
    // and 1.2 down, so 1.5 wins and gives 150 x 75. Alt mirrors the change about the centre, by no
    // more than the bound leaves: a left edge at 10 pulled to -30 can move just 10, so the right
    // edge also moves 10 and the width is 120, not 180.
    const Case cases[] = {
        {"left handle stops 2 before the right edge",
         {0, 0, 100, 50},
         {99.5, 25},
         DVResizeModeLeft,
         false,
         false,
         {98, 0, 2, 50}},
        {"right handle past the left edge",
         {0, 0, 100, 50},
         {-30, 25},
         DVResizeModeRight,
         false,
         false,
         {0, 0, 2, 50}},
        {"Shift bottom-right above the diagonal",
         {0, 0, 100, 50},
         {150, 60},
         DVResizeModeBottomRight,
         true,
         false,
         {0, 0, 150, 75}},
        {"Shift bottom-right below the diagonal",
         {0, 0, 100, 50},
         {110, 75},
         DVResizeModeBottomRight,
         true,
         false,
         {0, 0, 150, 75}},
        {"Shift top keeps the box centred across",
         {200, 200, 100, 50},
         {250, 180},
         DVResizeModeTop,
         true,
         false,
         {180, 180, 140, 70}},
        {"Alt right grows both sides",
         {200, 200, 100, 50},
         {310, 225},
         DVResizeModeRight,
         false,
         true,
         {190, 200, 120, 50}},
        {"Alt and Shift top-left keep centre and proportions",
         {200, 200, 100, 50},
         {180, 190},
         DVResizeModeTopLeft,
         true,
         true,
         {180, 190, 140, 70}},
        {"Alt near the left bound stays symmetric",
         {10, 200, 100, 50},
         {-30, 225},
         DVResizeModeLeft,
         false,
         true,
         {0, 200, 120, 50}},
        {"plain corner",
         {200, 200, 100, 50},
         {150, 180},
         DVResizeModeTopLeft,
         false,
         false,
         {150, 180, 150, 70}},
        {"cut at the right of the spread",
         {1900, 200, 100, 50},
         {2500, 225},
         DVResizeModeRight,
         false,
         false,
         {1900, 200, 148, 50}},
        {"a move mode leaves the box",
         {200, 200, 100, 50},
         {500, 500},
         DVResizeModeNone,
         false,
         false,
         {200, 200, 100, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(
            rectsNear(selectionTool().resizeFrame(c.box, c.pointer, c.mode, c.shift, c.option),
                      c.expected, 1e-9));
    }
}

TEST_F(DVSelectionToolResizingTest, ProportionalSizeUnderShift)
{
    const QRectF box(0, 0, 100, 50);
    const auto size = [&box](const QPointF &pointer, qint32 mode, bool option, bool shift) {
        return DVSelectionTool::newFrameSizeForFrame(
            box, pointer, DVSelectionTool::getResizeDeltasForFrame(box, pointer), mode, option,
            shift);
    };
    // Without shift the box's own size comes back, with or without option, and the pointer has no
    // say.
    EXPECT_EQ(size({150, 60}, DVResizeModeBottomRight, false, false), QSizeF(100, 50));
    EXPECT_EQ(size({150, 60}, DVResizeModeBottomRight, true, false), QSizeF(100, 50));
    // An edge handle sets one side and the 2:1 proportion gives the other, so 120 wide makes 60
    // high. With option the 20 units of drag count twice, which gives 140 x 70.
    EXPECT_EQ(size({120, 25}, DVResizeModeRight, false, true), QSizeF(120, 60));
    EXPECT_EQ(size({120, 25}, DVResizeModeRight, true, true), QSizeF(140, 70));
    EXPECT_EQ(size({50, 60}, DVResizeModeBottom, false, true), QSizeF(120, 60));
}

TEST_F(DVSelectionToolResizingTest, CommittedResizeIsOneUndoStepThatRestoresEveryFrame)
{
    // Two frames joined by the spread gap: the upkeep restores that gap after the resize.
    const double gap = DVManager::gapInTemplateUnits(manager->parameters().spreadGap, layout());
    const QRectF leftStart(100, 100, 200, 200);
    const QRectF rightStart(300 + gap, 100, 200, 200);
    const DVFramePtr left = addImageFrame(leftStart, true, true);
    const DVFramePtr right = addImageFrame(rightStart, true, true);
    // The connections can be found only once both frames are in place, and the resize needs them
    // to know which gap to restore.
    manager->findConnectionsBetweenAllFrames();
    const QRectF box = layout().selectionBoundingBox();

    // The box is 400 + gap wide. Scaling alone would give two frames of 400 with a gap twice as
    // wide, and closing that gap shifts the edges a little, hence the loose bound of 390 below.
    resizeSelection(QRectF(box.x(), box.y(), box.width() * 2, box.height()), DVResizeModeRight,
                    true);

    ASSERT_EQ(undoSteps(), 1);
    EXPECT_NEAR(right->frame().x() - (left->frame().x() + left->frame().width()), gap, 1e-6);
    EXPECT_GT(right->frame().width(), 390);
    visitUndo.undo();
    EXPECT_TRUE(sameFrame(left->frame(), leftStart));
    EXPECT_TRUE(sameFrame(right->frame(), rightStart));
    visitUndo.redo();
    EXPECT_NEAR(right->frame().x() - (left->frame().x() + left->frame().width()), gap, 1e-6);
    visitUndo.undo();
    EXPECT_TRUE(sameFrame(left->frame(), leftStart));
    EXPECT_TRUE(sameFrame(right->frame(), rightStart));
}

// With addToUndo false the new rectangle goes to the live frames alone: the model keeps 200 x 100,
// the view gets no update and the undo stack stays empty.
TEST_F(DVSelectionToolResizingTest, LiveResizesShowTheFramesAndLeaveTheModel)
{
    const DVFramePtr frame = addImageFrame(QRectF(100, 100, 200, 100), true);
    const QRectF box = layout().selectionBoundingBox();
    resizeSelection(QRectF(100, 100, 300, 150), DVResizeModeBottomRight, false);
    EXPECT_TRUE(sameFrame(frame->frame(), box));
    EXPECT_TRUE(sameFrame(live.liveFrames.value(frame.get()), QRectF(100, 100, 300, 150)));
    EXPECT_EQ(viewOf(frame).updates, 0);
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(DVSelectionToolResizingTest, ASelectionWithATextFrameScalesByOneFactor)
{
    const DVFramePtr image = addImageFrame(QRectF(100, 100, 200, 100), true, true);
    const DVTextFramePtr text = addTextFrame(QRectF(400, 100, 200, 50), 12, true);

    // Width doubled, height kept: the text frame asks for the one factor 2.
    resizeSelection(QRectF(100, 100, 1000, 100), DVResizeModeRight, true);

    // The image grows to 200 high although the new box is 100 high, because the one factor applies
    // to both axes. Offsets scale as well: the text frame starts 300 from the box's left edge and
    // lands at 100 + 300 * 2 = 700.
    EXPECT_TRUE(rectsNear(image->frame(), QRectF(100, 100, 400, 200), 1e-9));
    EXPECT_TRUE(rectsNear(text->frame(), QRectF(700, 100, 400, 100), 1e-9));
    EXPECT_DOUBLE_EQ(text->textFontSize(), 24);
}

// The font scales with the height, and where it meets 6 or 1,000 points the frame stops with it.
// From height 20 at 500 points, a request for 60 would mean 1,500 points, so the factor is cut
// from 3 to 2 and the height ends at 40.
TEST_F(DVSelectionToolResizingTest, TextFramesFollowTheirHeightWithinTheFontLimits)
{
    struct Case
    {
        const char *name;
        double font;
        double newHeight;
        double height;
        double expectedFont;
    };
    const Case cases[] = {
        {"12 points from 20 to 40", 12, 40, 40, 24},
        {"stops at 1,000 points", 500, 60, 40, 1000},
        {"stops at 6 points", 12, 5, 10, 6},
        {"within the limits down", 12, 15, 15, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs an empty layout and undo stack, or the selection box would span earlier
        // frames and the steps would add up.
        layout().clear();
        visitUndo.removeAllActions();
        const DVTextFramePtr text = addTextFrame(QRectF(100, 100, 50, 20), c.font, true);
        const double scale = c.newHeight / 20;
        // The canvas holds Shift for text frames; the corner drag gives the proportional box.
        resizeSelection(QRectF(100, 100, 50 * scale, c.newHeight), DVResizeModeBottomRight, true,
                        true);
        EXPECT_NEAR(text->frame().height(), c.height, 1e-9);
        EXPECT_NEAR(text->frame().width(), c.height * 2.5, 1e-9);
        EXPECT_NEAR(text->textFontSize(), c.expectedFont, 1e-9);
        ASSERT_EQ(undoSteps(), 1);
        visitUndo.undo();
        EXPECT_TRUE(sameFrame(text->frame(), QRectF(100, 100, 50, 20)));
        // The font has to come back in the same step as the frame.
        EXPECT_NEAR(text->textFontSize(), c.font, 1e-9);
    }
}

// Checks the arithmetic behind the text limits without a layout. At 12 points a frame may grow by
// 1000 / 12, which turns 60 x 30 into 5000 x 2500, and shrink by 6 / 12, which gives 30 x 15.
TEST(DVTextFontLimitsTest, FrameSizesAtTheFontLimitsAndTheFontThatFollowsTheHeight)
{
    EXPECT_EQ(DVTextFontLimits::maxFrameSize(QSizeF(60, 30), 12), QSizeF(5000, 2500));
    EXPECT_EQ(DVTextFontLimits::minFrameSize(QSizeF(60, 30), 12), QSizeF(30, 15));
    // No scale can be worked out from a font size of 0 or NaN, so the result holds no size.
    EXPECT_FALSE(DVTextFontLimits::maxFrameSize(QSizeF(60, 30), 0));
    EXPECT_FALSE(DVTextFontLimits::minFrameSize(QSizeF(60, 30), qQNaN()));
    EXPECT_DOUBLE_EQ(DVTextFontLimits::fontSizeFollowingHeight(12, 20, 40), 24);
    // With an old height of 0 there is no ratio to follow, and the font size stays as it is.
    EXPECT_DOUBLE_EQ(DVTextFontLimits::fontSizeFollowingHeight(12, 0, 40), 12);
}

TEST_F(DVSelectionToolResizingTest, ShrinkingStopsWhereTheSmallestTextReachesItsLimit)
{
    const DVTextFramePtr small = addTextFrame(QRectF(100, 100, 200, 40), 8, true);
    const DVTextFramePtr large = addTextFrame(QRectF(400, 100, 200, 40), 24, true);

    resizeSelection(QRectF(100, 100, 250, 20), DVResizeModeBottomRight, true, true);

    // 8 points at 40 units reach 6 points at 30: the whole selection stops at 0.75.
    EXPECT_NEAR(small->frame().height(), 30, 1e-9);
    EXPECT_NEAR(small->textFontSize(), 6, 1e-9);
    EXPECT_NEAR(large->frame().height(), 30, 1e-9);
    EXPECT_NEAR(large->textFontSize(), 18, 1e-9);
    // Positions use the limited factor too: the offset of 300 becomes 225, so the frame lands at
    // 325 and not at the 250 that the requested half would give.
    EXPECT_NEAR(large->frame().x(), 100 + 300 * 0.75, 1e-9);
}

TEST_F(DVSelectionToolResizingTest, ControlPanelResizeDrawsNoGuidesAndIsOneStep)
{
    addImageFrame(QRectF(100, 100, 200, 100), true);
    // Not selected; its left edge at 400 gives the move below, which asks for 402, something to
    // snap to.
    addImageFrame(QRectF(400, 400, 200, 100));
    // A snapping move leaves guides behind; a resize without guides must not bring them back.
    const QRectF box = layout().selectionBoundingBox();
    // A live move, so the model stays at (100, 100) and no step is added. The single step counted
    // at the end comes from the resize.
    selectionTool().moveFrames(selection(), box, QRectF(402, 102, 200, 100), false, true);
    ASSERT_FALSE(guides().guides().isEmpty());

    resizeSelection(QRectF(100, 100, 300, 100), DVResizeModeLeft, true);

    ASSERT_FALSE(drawer.drawn.isEmpty());
    EXPECT_TRUE(drawer.drawn.last().isEmpty());
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(DVSelectionToolResizingTest, LimitsOfATextFrame)
{
    const DVTextFramePtr text = addTextFrame(QRectF(100, 100, 60, 30), 12);
    // A start value other than -1, 0 and 1 shows that the call writes its result.
    qint64 inRange = 99;
    struct Case
    {
        qint32 mode;
        QRectF frame;
        QRectF expected;
        qint64 inRange;
    };
    // With 30 units at 12 points the heights run from 15 to 2,500.
    const Case cases[] = {
        {DVResizeModeBottomRight, {100, 100, 20, 10}, {100, 100, 30, 15}, -1},
        {DVResizeModeTopLeft, {100, 100, 20, 10}, {90, 95, 30, 15}, -1},
        {DVResizeModeTopRight, {100, 100, 20, 10}, {100, 95, 30, 15}, -1},
        {DVResizeModeBottomLeft, {100, 100, 20, 10}, {90, 100, 30, 15}, -1},
        {DVResizeModeBottomRight, {0, 0, 6000, 3000}, {0, 0, 5000, 2500}, 1},
        {DVResizeModeBottomRight, {0, 0, 80, 40}, {0, 0, 80, 40}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        // The corner opposite the handle stays put. The 20 x 10 frame ends at (120, 110), so when
        // dragged by its top-left corner it is enlarged to 30 x 15 from that point and starts at
        // (90, 95). inRange is -1 below the limits, 1 above them and 0 between.
        EXPECT_TRUE(rectsNear(DVSelectionTool::truncateFrameSize(c.frame, *text, c.mode, &inRange),
                              c.expected, 1e-9));
        EXPECT_EQ(inRange, c.inRange);
    }
    // A frame without text has no font limits, so even 3 x 4 comes back unchanged and counts as in
    // range.
    const auto plain = std::make_shared<DVFrame>(std::make_shared<LayoutFrame>());
    EXPECT_TRUE(sameFrame(DVSelectionTool::truncateFrameSize(QRectF(1, 2, 3, 4), *plain,
                                                             DVResizeModeTopLeft, &inRange),
                          QRectF(1, 2, 3, 4)));
    EXPECT_EQ(inRange, 0);
}

// A corner handle hides the guides once one of its own two edges meets the border: the rectangle
// at (10, 974) is 50 high and ends at 1024, the bottom. The top border doesn't matter to a bottom
// handle.
TEST_F(DVSelectionToolResizingTest, GuidesHideWhileALoneTextFrameTouchesThePageEdges)
{
    struct Case
    {
        const char *name;
        // 0 stands for the whole spread, 1 for the left page and 2 for the right page. With a
        // single page the middle of the spread, x = 1024, counts as its border.
        qint32 pageSide;
        qint32 mode;
        QRectF rect;
        bool hide;
    };
    const Case cases[] = {
        {"top-right at the right edge", 0, DVResizeModeTopRight, {1900, 100, 148, 50}, true},
        {"top-right at the top", 0, DVResizeModeTopRight, {100, 0, 100, 50}, true},
        {"top-right inside", 0, DVResizeModeTopRight, {100, 10, 100, 50}, false},
        {"top-left at the left edge", 0, DVResizeModeTopLeft, {0, 100, 100, 50}, true},
        {"bottom-left at the bottom", 0, DVResizeModeBottomLeft, {10, 974, 100, 50}, true},
        {"bottom-right at the top is no matter",
         0,
         DVResizeModeBottomRight,
         {100, 0, 100, 50},
         false},
        {"bottom-right at the page middle, left page only",
         1,
         DVResizeModeBottomRight,
         {900, 100, 124, 50},
         true},
        {"top-left at the page middle, right page only",
         2,
         DVResizeModeTopLeft,
         {1024, 100, 100, 50},
         true},
        {"an edge handle never hides", 0, DVResizeModeRight, {1900, 0, 148, 50}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        manager->parameters().spreadPageSide = c.pageSide;
        EXPECT_EQ(selectionTool().isHideGuideForFrameResizing(c.rect, c.mode), c.hide);
    }
    manager->parameters().spreadPageSide = 0;

    // Grown by the top-left corner against the left edge of the spread: no smart guides.
    const QRectF old(20, 100, 100, 40);
    // The new box asks for a factor of 1.5, which is 150 wide from the fixed right edge at 120 and
    // would pass x = 0. There is room for 120, so the factor becomes 1.2: the height is 48, and
    // with the bottom fixed at 140 the top lies at 92.
    EXPECT_TRUE(rectsNear(selectionTool().textFrameRectForOldSelectionBox(
                              old, QRectF(-30, 80, 150, 60), DVResizeModeTopLeft, old),
                          QRectF(-0.0, 92, 120, 48), 1e-9));
    addTextFrame(old, 12, true);
    // The last argument asks for guides, yet an empty set must be drawn because the frame meets
    // the left edge.
    resizeSelection(QRectF(-30, 80, 150, 60), DVResizeModeTopLeft, false, true, false, true);
    ASSERT_FALSE(drawer.drawn.isEmpty());
    EXPECT_TRUE(drawer.drawn.last().isEmpty());
}

} // namespace
