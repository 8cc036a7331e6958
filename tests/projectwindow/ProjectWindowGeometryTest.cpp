/*
 * Checks the arithmetic behind the project window's layout with plain numbers and rectangles,
 * without opening a window. Most tests go through a table of inputs and expected results worked
 * out by hand, and a trace names the row that failed. Together they cover the limits of the
 * dividers, the repair of stored panel frames and the placing of whole windows. Vertical positions
 * grow downward, as in Qt. The tests share no state, so they can run in any order.
 */
#include <projectwindow/ProjectWindowGeometry.h>

#include <gtest/gtest.h>

#include <ostream>

namespace Geometry = ProjectWindowGeometry;

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the global namespace
// beside QRectF. With it a failed comparison prints the numbers of both rectangles instead of
// their raw bytes.
inline void PrintTo(const QRectF &rect, std::ostream *stream)
{
    *stream << "(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x "
            << rect.height() << ")";
}

TEST(ProjectWindowGeometryTest, ImageBrowserHeightIsCappedByTheWindow)
{
    struct Case
    {
        qreal window;
        qreal expected;
    };
    // The values fit the smaller of 40 percent of the window and the window less 473, but not
    // below 0. For 1000 that is 400 against 527, for 700 it is 227 against 280, and 400 leaves
    // nothing.
    const Case cases[] = {{1000, 400}, {700, 227}, {1400, 560}, {400, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        EXPECT_DOUBLE_EQ(Geometry::maxImageBrowserHeight(c.window), c.expected);
    }
}

TEST(ProjectWindowGeometryTest, DividerLimitsFollowThePanels)
{
    // The browser lies below its divider, so its largest height gives the least position: 800 -
    // 400 = 400, with 400 being the cap for a window 1000 high. Its smallest height of 200 gives
    // the greatest, 800 - 200 = 600.
    EXPECT_EQ(Geometry::imageBrowserDividerLimits(800, 1000, false, 200),
              (Geometry::DividerLimits{.least = 400, .greatest = 600}));
    // A hidden browser's divider may go to the bottom.
    EXPECT_EQ(Geometry::imageBrowserDividerLimits(800, 1000, true, 200).greatest, 800);
    // The panel is at the right, between 320 and 400 wide: 1200 - 400 = 800 and 1200 - 320 = 880.
    // Once it is hidden, the divider may go to the full width.
    EXPECT_EQ(Geometry::rightPanelDividerLimits(1200, false),
              (Geometry::DividerLimits{.least = 800, .greatest = 880}));
    EXPECT_EQ(Geometry::rightPanelDividerLimits(1200, true).greatest, 1200);
    EXPECT_EQ(Geometry::timelineDividerLimits(500),
              (Geometry::DividerLimits{.least = 267, .greatest = 337}));
}

TEST(ProjectWindowGeometryTest, DividerLineLiesAlongTheDivider)
{
    const QRectF split(0, 46, 1000, 700);
    // Only one coordinate of the point matters for each direction. The upright line takes x 640
    // from it and its top and length from the split; the level line takes y 300 and the split's
    // left edge and width.
    EXPECT_EQ(Geometry::dividerDrawingRect(true, {640, 300}, split), QRectF(640, 46, 2, 700));
    EXPECT_EQ(Geometry::dividerDrawingRect(false, {640, 300}, split), QRectF(0, 300, 1000, 2));
}

TEST(ProjectWindowGeometryTest, RightPanelIsFittedIntoItsLimits)
{
    struct Case
    {
        const char *name;
        QRectF frame;
        QRectF expected;
    };
    // The right edge stays at 1200 while the left edge is held between 800 and 880. A panel
    // starting at 1100 is pulled back to 880 and becomes 320 wide; one starting at 500 is cut to
    // 400.
    const Case cases[] = {
        {"within", {860, 0, 340, 700}, {860, 0, 340, 700}},
        {"too far right", {1100, 0, 100, 700}, {880, 0, 320, 700}},
        {"too far left", {500, 0, 700, 700}, {800, 0, 400, 700}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Geometry::fittedRightPanelFrame(c.frame, 1200), c.expected);
    }
}

TEST(ProjectWindowGeometryTest, RightPanelTakesAShareOnlyWhenWideAndLow)
{
    // Both conditions must hold. A width of 320 is too little even at a small height, and a height
    // of 400 is already too much, while 399 passes.
    EXPECT_FALSE(Geometry::rightPanelAdjustsSize({320, 300}));
    EXPECT_FALSE(Geometry::rightPanelAdjustsSize({360, 400}));
    EXPECT_TRUE(Geometry::rightPanelAdjustsSize({360, 399}));
}

TEST(ProjectWindowGeometryTest, ResizedSplitsShareTheChangeByTheirSizes)
{
    struct Case
    {
        const char *name;
        QList<int> sizes;
        int total;
        QList<bool> adjustable;
        QList<int> expected;
    };
    // The sizes must add up to the new total in every case. Growing 600 and 200 to 1000 shares out
    // 200 in the ratio 3 to 1, giving 750 and 250. Shrinking 50 and 200 to 100 takes 150: the
    // first pane gives its 50 and stops at 0, so the second gives the other 100 although it is not
    // adjustable.
    const Case cases[] = {
        {"both grow in proportion", {600, 200}, 1000, {true, true}, {750, 250}},
        {"only the first grows", {600, 200}, 1000, {true, false}, {800, 200}},
        {"none adjusts: the first takes it", {600, 200}, 700, {false, false}, {500, 200}},
        {"a pane cannot go below 0", {50, 200}, 100, {true, false}, {0, 100}},
        {"unchanged", {600, 200}, 800, {true, true}, {600, 200}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Geometry::adjustedSubviewSizes(c.sizes, c.total, c.adjustable), c.expected);
    }
}

TEST(ProjectWindowGeometryTest, StoredFramesAreValidated)
{
    using Kind = Geometry::StoredSubview;
    // A browser stored lower than 200 is raised to 200 without moving its top. Keeping it inside
    // the split is not done here.
    EXPECT_EQ(Geometry::validatedFrame({0, 500, 900, 150}, Kind::ImageBrowser, 1200),
              QRectF(0, 500, 900, 200));
    EXPECT_EQ(Geometry::validatedFrame({0, 400, 900, 260}, Kind::ImageBrowser, 1200),
              QRectF(0, 400, 900, 260));
    // Any x puts the right panel against the right edge.
    EXPECT_EQ(Geometry::validatedFrame({12, 0, 350, 700}, Kind::RightPanel, 1200),
              QRectF(850, 0, 350, 700));
    // Other panes are returned as stored, even when they are very small.
    EXPECT_EQ(Geometry::validatedFrame({12, 3, 50, 70}, Kind::Other, 1200), QRectF(12, 3, 50, 70));
}

TEST(ProjectWindowGeometryTest, ImageBrowserFramesAreRepaired)
{
    struct Case
    {
        const char *name;
        Geometry::BrowserSplitFrames frames;
        qreal split;
        qreal max;
        qreal mainSplit;
        Geometry::BrowserSplitFrames expected;
    };
    // In the first row the browser is cut from 500 to 320, and the 180 gained go to the upper
    // area, 300 + 180 = 480. In the third its bottom, 600 + 250 = 850, passes the main split's
    // 800, so it moves up by 50 and the upper area loses 50. The second ends at 850 as well but
    // stays, because its main split is 900 high.
    const Case cases[] = {
        {"taller than allowed: cut, the upper area grows",
         {{0, 0, 900, 300}, {0, 300, 900, 500}}, 800, 320, 800,
         {{0, 0, 900, 480}, {0, 300, 900, 320}}},
        {"lower than 200: 200",
         {{0, 0, 900, 650}, {0, 650, 900, 150}}, 800, 320, 900,
         {{0, 0, 900, 650}, {0, 650, 900, 200}}},
        {"beyond the bottom: moved up, the upper area shrinks",
         {{0, 0, 900, 600}, {0, 600, 900, 250}}, 850, 320, 800,
         {{0, 0, 900, 550}, {0, 550, 900, 250}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result =
            Geometry::correctedImageBrowserFrames(c.frames, c.split, c.max, c.mainSplit);
        EXPECT_EQ(result.upperArea, c.expected.upperArea);
        EXPECT_EQ(result.imageBrowser, c.expected.imageBrowser);
    }
}

TEST(ProjectWindowGeometryTest, RestoredTimelineKeepsItsLimits)
{
    struct Case
    {
        const char *name;
        qreal spreads;
        qreal timeline;
        bool hidden;
        qreal expectedSpreads;
        qreal expectedTimeline;
    };
    // In a split 500 high, a visible timeline is kept between 163 and 233, and the list gets the
    // rest. A stored height of 0 becomes the larger limit, 233, while 100 is raised to 163. A
    // hidden timeline keeps its height of 200 and the list still takes all 500; a hidden one
    // stored at 20 is raised to 163 and the list gets 337.
    const Case cases[] = {
        {"visible, stored 0 high", 500, 0, false, 267, 233},
        {"visible, stored 100 high", 400, 100, false, 337, 163},
        {"visible, within", 300, 200, false, 300, 200},
        {"hidden: the spreads list takes the split", 300, 200, true, 500, 200},
        {"hidden and low: 163, the rest to the list", 480, 20, true, 337, 163},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = Geometry::restoredTimelineFrames(
            {.spreads = QRectF(0, 0, 900, c.spreads), .timeline = QRectF(0, c.spreads, 900, c.timeline)},
            500, c.hidden);
        EXPECT_DOUBLE_EQ(result.spreads.height(), c.expectedSpreads);
        EXPECT_DOUBLE_EQ(result.timeline.height(), c.expectedTimeline);
    }
}

TEST(ProjectWindowGeometryTest, PickerSitsOverTheTopOfThePanelStack)
{
    // The stack pushed down by the browser's height: the picker reaches from the main area's
    // top 11 points into the stack.
    EXPECT_EQ(Geometry::pickerFrame(46 + 250, 900, 250), QRectF(0, 46, 900, 261));
    // Without an image browser the picker is 11 points high.
    EXPECT_EQ(Geometry::pickerFrame(46, 900, 0), QRectF(0, 46, 900, 11));
}

TEST(ProjectWindowGeometryTest, NewWindowsCascadePastOpenOnes)
{
    const QRect screen(0, 0, 1280, 800);
    EXPECT_EQ(Geometry::cascadedFrame(screen, {}), screen);
    // Each step moves the corner by 22 in both directions while another window has its corner
    // there. The right and bottom edges stay in place, so the width shrinks from 1280 to 1258 and
    // the height from 800 to 778.
    EXPECT_EQ(Geometry::cascadedFrame(screen, {screen}), QRect(22, 22, 1258, 778));
    EXPECT_EQ(Geometry::cascadedFrame(screen, {screen, QRect(22, 22, 1258, 778)}),
              QRect(44, 44, 1236, 756));
    // Another window elsewhere leaves the corner free.
    EXPECT_EQ(Geometry::cascadedFrame(screen, {QRect(300, 200, 500, 400)}), screen);
}

TEST(ProjectWindowGeometryTest, AStoredFrameCascadesWithinTheScreensArea)
{
    const QRect area(0, 30, 1280, 770); // below a desktop's top bar
    const QRect stored(100, 80, 900, 600);
    EXPECT_EQ(Geometry::cascadedFrame(stored, {}, area), stored);
    // With room to spare the stored frame moves by the same 22 but keeps its size; it is cut only
    // where it would leave the area.
    EXPECT_EQ(Geometry::cascadedFrame(stored, {stored}, area), QRect(122, 102, 900, 600));
    // Near the right and bottom edges the frame is cut instead of passing them.
    const QRect low(600, 400, 600, 380);
    // The area ends at 30 + 770 = 800. From the new top of 422 only 378 of the 380 points fit,
    // whereas the right edge at 1222 is still inside and the width stays.
    EXPECT_EQ(Geometry::cascadedFrame(low, {low}, area), QRect(622, 422, 600, 378));
    const QRect third = Geometry::cascadedFrame(low, {low, QRect(622, 422, 600, 378)}, area);
    // For a third window only the rule is checked and not the exact frame: wherever it goes, it
    // has to lie within the area.
    EXPECT_TRUE(area.contains(third));
}

TEST(ProjectWindowGeometryTest, AWindowOpensAtItsStoredFrameKeptOnTheScreen)
{
    const QRect area(0, 30, 1280, 770);
    struct Case
    {
        const char *name;
        QRect stored;
        QRect expected;
    };
    // A frame that partly leaves the area is pushed back with its size kept: 1280 - 900 = 380 for
    // the right edge, and 30 for the top. One that lies wholly outside starts at the area's corner
    // instead, and one larger than the area is replaced by the area.
    const Case cases[] = {
        {"nothing stored", QRect(), area},
        {"inside the area", QRect(60, 70, 900, 560), QRect(60, 70, 900, 560)},
        {"partly past the right edge", QRect(800, 100, 900, 560), QRect(380, 100, 900, 560)},
        {"above the top bar", QRect(60, 0, 900, 560), QRect(60, 30, 900, 560)},
        {"larger than the area", QRect(300, 200, 2560, 1600), area},
        {"on a screen that is gone", QRect(3000, 100, 900, 560), QRect(0, 30, 900, 560)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Geometry::openingFrame(c.stored, area), c.expected);
    }
    // The window's borders are taken off the outer frame: x is 0 + 1, y is 30 + 24 = 54, the width
    // 1280 - 2 = 1278 and the height 770 - 27 = 743.
    EXPECT_EQ(Geometry::contentRectForFrame(QRect(0, 30, 1280, 770), QMargins(1, 24, 1, 3)),
              QRect(1, 54, 1278, 743));
}
