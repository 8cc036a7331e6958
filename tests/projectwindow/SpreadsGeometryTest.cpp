// The spreads list's sizes, margins, cell parts, frame mapping and layer order, from the cases
// the list is specified by.
#include <projectwindow/spreads/SpreadLayerOrder.h>
#include <projectwindow/spreads/SpreadsGeometry.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using SpreadsGeometry::roundedSingle;

// An inside bleed narrows the cell without touching its height: going from 0 to 30 takes the width
// from 2032 to 2015 and leaves 1016 alone.
TEST(SpreadsGeometryTest, ReferenceSizeFollowsTheTrimmedSpread)
{
    struct Case
    {
        const char *name;
        bool libraries;
        QSizeF output;
        QSizeF bleed;
        double innerBleed;
        QSizeF expected;
    };
    // The zero cases are not symmetric. No libraries or a zero output width gives an empty size,
    // while a zero output height still gives 2053 x 13, so callers must not expect both sides to
    // collapse together.
    const Case cases[] = {
        {"7200 x 3600, bleed 37.5", true, {7200, 3600}, {37.5, 37.5}, 0, {2032, 1016}},
        {"with an inside bleed of 30", true, {7200, 3600}, {37.5, 37.5}, 30, {2015, 1016}},
        {"no libraries", false, {7200, 3600}, {37.5, 37.5}, 0, {0, 0}},
        {"zero output width", true, {0, 3600}, {37.5, 37.5}, 0, {0, 0}},
        {"zero output height", true, {7200, 0}, {0, 0}, 0, {2053, 13}},
    };
    for (const Case &c : cases) {
        const QSizeF size =
            SpreadsGeometry::referenceCellSize(c.libraries, c.output, c.bleed, c.innerBleed);
        EXPECT_EQ(size, c.expected) << c.name;
        EXPECT_TRUE(std::isfinite(size.width()) && std::isfinite(size.height())) << c.name;
    }
}

// The side margins come from the panel width, not the visible width: the fit case has 600 visible
// in a panel of 1000 and is centred in the 1000.
TEST(SpreadsGeometryTest, RowMarginsCentreTheFirstAndLastSpread)
{
    struct Case
    {
        const char *name;
        bool fit;
        QSizeF visible;
        double panelWidth;
        QSizeF output;
        EdgeInsets expected;
    };
    const QSizeF reference(2032, 1016);
    // Insets read top, left, bottom, right. The first row traced: 300 - 26 - 10 leaves 264 high,
    // which is 528 wide at the output's 2:1; half of the free 472 is 236, and 3 less gives the
    // left margin of 233. When the spread is wider than the panel the result is made positive:
    // (500 - 1528) / 2 - 3 is -517 and comes out as 517. A zero output height counts as a spread
    // of no width, so 500 - 3 gives 497.
    const Case cases[] = {
        {"not in fit mode", false, {1000, 300}, 1000, {7200, 3600}, {26, 233, 10, 247}},
        {"not in fit mode, any size", false, {500, 800}, 500, {7200, 3600}, {26, 517, 10, 531}},
        // vh - fh < 21: the margin stays at 10.
        {"fit mode, little free height", true, {600, 300}, 1000, {7200, 3600},
         {18, 217, 2, 231}},
        {"zero output height", false, {1000, 300}, 1000, {7200, 0}, {26, 497, 10, 511}},
    };
    for (const Case &c : cases) {
        const EdgeInsets insets =
            SpreadsGeometry::rowInsets(c.fit, reference, c.visible, c.panelWidth, c.output);
        EXPECT_EQ(insets, c.expected) << c.name << ": " << insets.top << ", " << insets.left
                                      << ", " << insets.bottom << ", " << insets.right;
        // The right margin is 14 more than the left in each case, even where the left one was
        // negative before its sign was dropped.
        EXPECT_EQ(insets.right - insets.left, 14) << c.name;
    }
}

TEST(SpreadsGeometryTest, ListCellAndGhostSlot)
{
    // These are the insets the first row margin case yields, so the cell sizes below build on that
    // result. Together with the cell's own 2 and 1 they make up the 39 points taken from the view
    // height.
    const EdgeInsets bounds{26, 233, 10, 247};
    const EdgeInsets cell = SpreadsGeometry::spreadCellInsets();
    EXPECT_EQ(cell, (EdgeInsets{2, 15, 1, 15}));
    // 300 - 39 = 261 high, 522 wide at 2:1, plus the 5 points that scroll away.
    EXPECT_EQ(SpreadsGeometry::listCellSize({2032, 1016}, 300, bounds, cell), QSizeF(522, 266));
    // A reference of zero height has no aspect ratio, so the width becomes 0 while the height is
    // still worked out from the view.
    EXPECT_EQ(SpreadsGeometry::listCellSize({2032, 0}, 300, bounds, cell), QSizeF(0, 266));
    // With no view height, 0 - 39 would be negative; the height is held at 0 before the 5 points
    // are added.
    EXPECT_EQ(SpreadsGeometry::listCellSize({2032, 1016}, 0, bounds, cell), QSizeF(0, 5));

    // After the last cell; and centred in an empty list.
    const QRectF afterLast = SpreadsGeometry::ghostSpreadFrame({2032, 1016}, 300, bounds, cell,
                                                               QRectF(248, 28, 522, 266),
                                                               {1500, 305});
    // Here g is 254 * 2 - 0.5 = 507.5, rounded down to 507. The ghost frame is 5 points narrower
    // on each side, so 497 wide.
    const double g = std::floor((300.0 - 46) * 2 - 0.5);
    // The ghost starts after the last cell's right edge at 770, plus the 15 + 15 of side insets
    // between two neighbours, plus its own 5 points: 805.
    EXPECT_EQ(afterLast.x(), 248 + 522 + 30 + 5);
    EXPECT_EQ(afterLast.width(), g - 10);
    // The height is taken from the content height of 305, not the view's 300: 36 is the row's top
    // and bottom margin, 3 the cell's.
    EXPECT_EQ(afterLast.height(), 305 - (36 + 3 + 18));
    const QRectF empty = SpreadsGeometry::ghostSpreadFrame({2032, 1016}, 300, bounds, cell,
                                                           std::nullopt, {1500, 305});
    EXPECT_EQ(empty.x(), std::abs(roundedSingle((1500 - g) / 2) + 5));
    const QRectF degenerate =
        SpreadsGeometry::ghostSpreadFrame({2032, 0}, 300, bounds, cell, std::nullopt, {100, 50});
    EXPECT_EQ(degenerate.width(), 0);
    EXPECT_EQ(degenerate.height(), 0);
}

TEST(SpreadsGeometryTest, SpreadCellParts)
{
    const SpreadsGeometry::CellLayout layout =
        SpreadsGeometry::spreadCellLayout({400, 200}, 0, 24);
    // The layout is y-up, so 13 is the space below the content and 200 - 13 - 182 = 5 the space
    // above it. Mixing this with Qt's y-down rectangles would swap the two.
    EXPECT_EQ(layout.content, QRectF(5, 13, 390, 182));
    // The divider straddles the middle of the cell: 2 points wide from 199, with its centre at
    // 200.
    EXPECT_EQ(layout.divider, QRectF(199, 13, 2, 182));
    EXPECT_EQ(layout.hotCorner, QRectF(170, 19, 60, 32));
    EXPECT_EQ(layout.bar, QRectF(0, 176, 400, 24));
    EXPECT_EQ(layout.overlay, layout.content);
    EXPECT_EQ(layout.shadowSource, QRectF(5, 13, 390, 182));
    // In Qt's coordinates the content keeps 5 points at the top and 13 at the bottom.
    EXPECT_EQ(SpreadsGeometry::toYDown(layout.content, 200), QRectF(5, 5, 390, 182));
}

TEST(SpreadsGeometryTest, FramesMapOntoTheContentView)
{
    struct Case
    {
        const char *name;
        QRectF frame;
        bool innerLeft;
        bool innerRight;
        double innerBleed;
        QRectF expected; // y-up
        QRectF exact;    // y-up, where the print puts the photo
    };
    // Frames are y-down in a 2048 x 1024 template and results y-up in 400 x 200, a scale of
    // 0.1953125. In the last case x is 101 * 0.1953125 = 19.73, rounded to 20, and y is (1024 -
    // 211 - 222) * 0.1953125 = 115.43, rounded to 115. Sizes go down to a whole number and gain
    // one, so 65.04 becomes 66 and 200 becomes 201.
    const Case cases[] = {
        // A size that maps onto a whole number comes out one point larger.
        {"left page", {0, 0, 1024, 1024}, false, false, 0, {0, 0, 201, 201}, {0, 0, 200, 200}},
        {"lower right quarter",
         {1024, 512, 1024, 512},
         false,
         false,
         0,
         {200, 0, 201, 101},
         {200, 0, 200, 100}},
        {"inner bleed on the left",
         {1024, 0, 1024, 1024},
         true,
         false,
         64,
         {213, 0, 188, 201},
         {212.5, 0, 187.5, 200}},
        {"inner bleed on the right",
         {0, 0, 1024, 1024},
         false,
         true,
         64,
         {0, 0, 188, 201},
         {0, 0, 187.5, 200}},
        {"between pixels",
         {101, 211, 333, 222},
         false,
         false,
         0,
         {20, 115, 66, 44},
         {19.7266, 115.4297, 65.0391, 43.3594}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The inner bleed is cut off in template units before any scaling. On the left it moves
        // the edge too: x goes from 1024 to 1088 and the width from 1024 to 960, which maps to
        // 212.5 and 187.5.
        const QRectF display = SpreadsGeometry::frameWithoutInnerBleed(c.frame, c.innerLeft,
                                                                       c.innerRight, c.innerBleed);
        EXPECT_EQ(SpreadsGeometry::contentRectForTemplateRect(display, {2048, 1024}, {400, 200}),
                  c.expected);
        const QRectF exact =
            SpreadsGeometry::exactContentRectForTemplateRect(display, {2048, 1024}, {400, 200});
        // The tolerance is needed because the table holds the fractions to four decimals: 19.7266
        // stands for 19.7265625.
        EXPECT_NEAR(exact.x(), c.exact.x(), 1e-4);
        EXPECT_NEAR(exact.y(), c.exact.y(), 1e-4);
        EXPECT_NEAR(exact.width(), c.exact.width(), 1e-4);
        EXPECT_NEAR(exact.height(), c.exact.height(), 1e-4);
    }
    // An empty source size cannot be scaled from; the result is a one point rectangle at the
    // origin rather than a division by zero.
    EXPECT_EQ(SpreadsGeometry::scaledRectFromRect({10, 10, 10, 10}, {0, 0}, {400, 200}),
              QRectF(0, 0, 1, 1));
}

TEST(SpreadsGeometryTest, DisplayScaleAndScaledValues)
{
    // Content 400 wide over a trimmed spread of 8000 output pixels: 0.05 points a pixel.
    const double scale = SpreadsGeometry::displayScaleFactor(400, {8100, 4000}, {25, 25}, 25);
    EXPECT_DOUBLE_EQ(scale, 0.05);
    // 0.01 inch at 300 dots per inch.
    EXPECT_NEAR(0.01 * 300 * scale, 0.15, 1e-12);
    // A bleed that uses up the whole width, 50 - 2 * 25 = 0, gives a scale of 0 instead of
    // infinity.
    EXPECT_EQ(SpreadsGeometry::displayScaleFactor(400, {50, 50}, {25, 25}, 0), 0);
    EXPECT_EQ(SpreadsGeometry::textFieldMargin(20), 6);
    EXPECT_EQ(SpreadsGeometry::textFieldMargin(0), 0);
}

TEST(SpreadsGeometryTest, ShadowGrowsAroundWhatCastsIt)
{
    EXPECT_EQ(SpreadsGeometry::shadowFrame({0, 0, 100, 50}, false), QRectF(-5, -5, 110, 60));
    // With the flag set the frame gains 8 more points on the low y side for the tab: y is -5 - 8
    // and the height 50 + 10 + 8 = 68.
    EXPECT_EQ(SpreadsGeometry::shadowFrame({0, 0, 100, 50}, true), QRectF(-5, -13, 110, 68));
    const QPolygonF tab = SpreadsGeometry::shadowShape({0, 0, 110, 68}, true);
    // The shape is tested in the coordinates of the shadow frame, where the tab lies between y 5
    // and 13 above the body. At y 9 the middle, x 55, is inside it and x 45 is already outside, so
    // the tab is narrow.
    EXPECT_TRUE(tab.containsPoint(QPointF(55, 9), Qt::OddEvenFill));
    EXPECT_FALSE(tab.containsPoint(QPointF(45, 9), Qt::OddEvenFill));
    EXPECT_EQ(tab.boundingRect(), QRectF(5, 5, 100, 58));
    // The selection surrounds the body without the tab: the body (5, 13, 100, 50) grown by 2 on
    // each side.
    EXPECT_EQ(SpreadsGeometry::shadowSelectionRect({0, 0, 110, 68}, true), QRectF(3, 11, 104, 54));
}

TEST(SpreadsGeometryTest, DropPlaceDotsAndDividers)
{
    EXPECT_TRUE(SpreadsGeometry::dropPlaceDots(0, 100, 300).isEmpty());
    // The number of dots is capped at six, however many items are dragged.
    EXPECT_EQ(SpreadsGeometry::dropPlaceDots(9, 100, 300).size(), 6);
    const QList<QRectF> three = SpreadsGeometry::dropPlaceDots(3, 100, 300);
    ASSERT_EQ(three.size(), 3);
    // Three dots of 8 with gaps of 6 take 3 * 14 - 6 = 36 points. Centred in 300 the column starts
    // at 132, and a shift of 5 puts it at 137.
    EXPECT_EQ(three.first(), QRectF(77, (300 - 42 + 6) / 2.0 + 5, 8, 8));
    EXPECT_EQ(three.at(1).y() - three.at(0).y(), 14);

    // Cells 100 wide at a pitch of 130, where the lookup's pitch offset expects them.
    const auto rectFor = [](qint64 index) { return QRectF(145 + 130 * index, 2, 100, 200); };
    EXPECT_TRUE(SpreadsGeometry::dividerIndexes({50, 50}, 0, 0, 0, 130, rectFor).isEmpty());
    // This point lies within cell 0, which spans 145 to 245, so there is no divider to show.
    EXPECT_TRUE(SpreadsGeometry::dividerIndexes({200, 50}, 4, 0, 0, 130, rectFor).isEmpty());
    EXPECT_TRUE(SpreadsGeometry::dividerIndexes({200, 250}, 4, 0, 0, 130, rectFor).isEmpty());
    // Cell 1 ends at 375 and cell 2 starts at 405, so 380 is in the gap and both neighbours are
    // returned.
    EXPECT_EQ(SpreadsGeometry::dividerIndexes({380, 50}, 4, 0, 0, 130, rectFor),
              (QList<qint64>{1, 2}));
    // Before the first cell: the index is clamped, the result never wraps to the last cell.
    EXPECT_EQ(SpreadsGeometry::dividerIndexes({5, 50}, 4, 0, 0, 130, rectFor), QList<qint64>{0});
}

TEST(SpreadsGeometryTest, NoticesAndPages)
{
    // The last argument picks the icon: 24 still gives the square one, 25 the taller one, which
    // also starts lower at 88.
    const SpreadsGeometry::Notice few = SpreadsGeometry::layoutNotice({400, 200}, {100, 30}, 24);
    EXPECT_EQ(few.icon, QRectF(173, 100, 54, 54));
    // The text is centred half an icon height below the middle: 100 - 27 = 73, less half its own
    // height of 30, gives 58.
    EXPECT_EQ(few.text, QRectF(150, 100 - 15 - 27, 100, 30));
    const SpreadsGeometry::Notice many = SpreadsGeometry::layoutNotice({400, 200}, {100, 30}, 25);
    EXPECT_EQ(many.icon, QRectF(173, 88, 54, 73));
    const SpreadsGeometry::Notice missing =
        SpreadsGeometry::missingImagesNotice({400, 200}, {120, 14});
    EXPECT_EQ(missing.icon, QRectF(189, 100, 22, 35));
    EXPECT_EQ(missing.text, QRectF(140, 100 - 7 - 17.5, 120, 14));
    // An odd width gives both pages the half width rounded up.
    EXPECT_EQ(SpreadsGeometry::leftPageRect({401, 200}), QRectF(0, 0, 201, 200));
    // The right page starts where the left one ends, so for a width of 401 the pair reaches 402,
    // one point past the view.
    EXPECT_EQ(SpreadsGeometry::rightPageRect({401, 200}), QRectF(201, 0, 201, 200));
    EXPECT_EQ(SpreadsGeometry::singlePageCoverRect({400, 200}, 2), QRectF(0, 0, 200, 200));
    EXPECT_EQ(SpreadsGeometry::singlePageCoverRect({400, 200}, 1), QRectF(200, 0, 200, 200));
}

TEST(SpreadsGeometryTest, BarButtonsAreCentredWithElevenPointGaps)
{
    const SpreadsGeometry::BarButtons buttons =
        SpreadsGeometry::barButtonOrigins({300, 24}, {22, 22}, {22, 22}, {22, 20});
    // The middle button is centred by itself, (300 - 22) / 2 = 139, and the others are placed from
    // it: 139 - 11 - 22 = 106 and 139 + 22 + 11 = 172. Each is centred vertically by its own
    // height, so the 20 high one sits at 2.
    EXPECT_EQ(buttons.center, QPointF(139, 1));
    EXPECT_EQ(buttons.left, QPointF(106, 1));
    EXPECT_EQ(buttons.right, QPointF(172, 2));
}

TEST(SpreadLayerOrderTest, FramesAndTextsStackByLayerOrder)
{
    // Frames 0, 1, 2 with layer orders 3, 1, 2 and one text frame with index 0.
    const QList<LayerPositionData> layers = SpreadLayerOrder::layersFromOrders({3, 1, 2}, {0});
    // Stops the test if entries are missing, since the lines below read positions 0 to 3.
    ASSERT_EQ(layers.size(), 4);
    EXPECT_EQ(layers.at(0).kind, LayerPositionData::Kind::TextFrame);
    const QList<qint64> frameIndexes{layers.at(1).index, layers.at(2).index, layers.at(3).index};
    EXPECT_EQ(frameIndexes, (QList<qint64>{1, 2, 0}));
    // The views' layer orders bottom first (1, 2, 3) back in frame order.
    EXPECT_EQ(SpreadLayerOrder::frameOrderOfViews({1, 2, 3}, {3, 1, 2}), (QList<qint64>{2, 0, 1}));
    // A frame without a view of its order adds nothing; a repeated order takes the first view.
    EXPECT_EQ(SpreadLayerOrder::frameOrderOfViews({1, 2}, {3, 1, 2}), (QList<qint64>{0, 1}));
    EXPECT_EQ(SpreadLayerOrder::frameOrderOfViews({5, 5}, {5, 5}), (QList<qint64>{0, 0}));
}

TEST(SpreadLayerOrderTest, WhatCountsAsAChangedStacking)
{
    const QList<LayerPositionData> base = SpreadLayerOrder::layersFromOrders({3, 1, 2}, {0});
    struct Case
    {
        const char *name;
        QList<LayerPositionData> other;
        bool same;
    };
    // What is compared is the kind and order of each layer. In the exchanged case the orders are
    // still 0 to 3, but the text moved from the bottom to the top, and that counts as a change.
    const Case cases[] = {
        {"the same orders", SpreadLayerOrder::layersFromOrders({3, 1, 2}, {0}), true},
        // Moving frames leaves the orders alone; the indexes are not compared.
        {"frames listed otherwise", SpreadLayerOrder::layersFromOrders({1, 2, 3}, {0}), true},
        {"two orders exchanged with the text", SpreadLayerOrder::layersFromOrders({0, 1, 2}, {3}),
         false},
        {"a text frame becomes an image frame",
         SpreadLayerOrder::layersFromOrders({3, 1, 2, 0}, {}), false},
        {"a frame fewer", SpreadLayerOrder::layersFromOrders({3, 1}, {0}), false},
        {"nothing stored", {}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SpreadLayerOrder::sameStacking(base, c.other), c.same) << c.name;
    EXPECT_TRUE(SpreadLayerOrder::sameStacking({}, {}));
    // The result holds positions in bottom to top order: of 4, 2 and 9 the lowest is at position
    // 1, then 0, then 2.
    EXPECT_EQ(SpreadLayerOrder::sortedIndexes(SpreadLayerOrder::layersFromOrders({}, {4, 2, 9})),
              (QList<qint64>{1, 0, 2}));
}

} // namespace

TEST(SpreadsGeometryTest, TheViewsMiddleIsFoundAndPutBackAfterTheCellsChange)
{
    // Three spreads 1,000 wide with 34 between them, in a view 800 wide.
    const QList<QRectF> cells{{20, 0, 1000, 600}, {1054, 0, 1000, 600}, {2088, 0, 1000, 600}};
    struct Case
    {
        const char *name;
        double scrollX;
        std::optional<SpreadsGeometry::ViewMiddle> expected;
    };
    // The middle is the scroll plus half the view, stored as a fraction of the nearest cell's
    // width. For 640 it is 1040: 20 past the first cell and 14 before the second, so cell 1 with
    // -14 / 1000. The fraction is not clamped, so it can be below 0 or above 1.
    const Case cases[] = {
        {"first spread centred", 120, SpreadsGeometry::ViewMiddle{0, 0.5}},
        {"toward its right page", 420, SpreadsGeometry::ViewMiddle{0, 0.8}},
        {"in the gap, nearer the second", 640, SpreadsGeometry::ViewMiddle{1, -0.014}},
        {"past the last", 2900, SpreadsGeometry::ViewMiddle{2, 1.212}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<SpreadsGeometry::ViewMiddle> found =
            SpreadsGeometry::viewMiddle(cells, c.scrollX, 800);
        // Must come before the values are read: it ends the test when no middle was found, instead
        // of dereferencing an empty optional.
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        EXPECT_EQ(found->cell, c.expected->cell);
        EXPECT_NEAR(found->across, c.expected->across, 1e-3);
        // With the same cells the place comes back to the same scroll.
        EXPECT_NEAR(SpreadsGeometry::scrollXForViewMiddle(*found, cells.at(found->cell), 800),
                    c.scrollX, 0.5);
    }
    // A smaller window: the cells shrink, the place stays in the middle.
    const SpreadsGeometry::ViewMiddle right{0, 0.8};
    // The fraction is applied to the new cell width, 16 + 0.8 * 800 = 656, and half the new view,
    // 320, is taken off, which gives a scroll of 336.
    EXPECT_NEAR(SpreadsGeometry::scrollXForViewMiddle(right, QRectF(16, 0, 800, 480), 640),
                16 + 640 - 320, 0.5);
    // Without cells, or with a view of no width, there is no middle to keep, so callers must
    // handle an empty result.
    EXPECT_FALSE(SpreadsGeometry::viewMiddle({}, 0, 800));
    EXPECT_FALSE(SpreadsGeometry::viewMiddle(cells, 0, 0));
}
