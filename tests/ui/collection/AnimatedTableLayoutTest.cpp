/*
 * Tests the pure layout arithmetic behind the collection views, without any widget. The calls
 * build on each other: adjustLayoutForCount turns parameters and a cell count into columns, rows
 * and a cell size, and originsForCount and visibleRange then work from that result. Most tests run
 * tables of cases whose expected numbers can be worked out by hand. The last one covers the edge
 * rules of rectangle hit tests.
 */
#include <ui/collection/AnimatedTableLayout.h>
#include <ui/collection/CellGeometry.h>

#include <QRectF>

#include <gtest/gtest.h>

using namespace AnimatedTableLayout;

namespace {

// Scroll size, cell size and type are given by each caller; insets default to zero and fitting to
// off, so a case names just what matters to it.
LayoutParameters parameters(qint32 type, QSizeF scroll, QSizeF cell, EdgeInsets bounds = {},
                            EdgeInsets cells = {}, bool fit = false)
{
    return {.layoutType = type, .scrollSize = scroll, .boundsInsets = bounds, .cellInsets = cells,
            .cellSize = cell, .shouldFitCellsToWidth = fit};
}

} // namespace

TEST(AnimatedTableLayoutTest, ColumnsRowsAndCellSizeFollowTheLayoutType)
{
    struct Case
    {
        const char *name;
        LayoutParameters parameters;
        qint64 count;
        CountLayout expected;
    };
    // Slots of 100 points: cells of 90 with 5 on each side.
    const EdgeInsets five{5, 5, 5, 5};
    // Fitted grids divide the width by the slot: 250 / 100 = 2.5 gives 2 columns, 2.6 gives 3, and
    // half a slot gives 0. Seven cells then need 4 or 3 rows. The widened grid shares 250 between
    // 2 columns: 125 less 10 of insets is 115, and the height keeps the 90:60 shape. One row has
    // 110 - 10 - 10 = 90 points of height, so the width becomes 135. One column has 300 - 10 - 10
    // = 280 of width, and half of that as height.
    const Case cases[] = {
        {"grid fitted, 2.5 slots", parameters(Grid, {250, 400}, {90, 60}, {}, five, true), 7,
         {2, 4, QSizeF(90, 60)}},
        {"grid fitted, 2.6 slots", parameters(Grid, {260, 400}, {90, 60}, {}, five, true), 7,
         {3, 3, QSizeF(90, 60)}},
        {"grid widened, 2.5 slots", parameters(Grid, {250, 400}, {90, 60}, {}, five, false), 7,
         {2, 4, QSizeF(115, 115 / 1.5f)}},
        {"grid narrower than a slot", parameters(Grid, {80, 400}, {90, 60}, {}, five, false), 7,
         {0, 0, QSizeF(0, 0)}},
        {"grid at half a slot, fitted", parameters(Grid, {50, 400}, {90, 60}, {}, five, true), 7,
         {0, 0, QSizeF(90, 60)}},
        {"grid with negative width", parameters(Grid, {-10, 400}, {90, 60}, {}, five, true), 3,
         {0, 0, QSizeF(90, 60)}},
        {"one row keeps the shape, rounded", parameters(OneRow, {500, 110}, {90, 60}, five, five),
         4, {4, 1, QSizeF(std::floor(90 * 90.0 / 60 + 0.5), 90)}},
        {"one row of zero height gets squares", parameters(OneRow, {500, 110}, {40, 0}, five, five),
         4, {4, 1, QSizeF(90, 90)}},
        {"one column", parameters(OneColumn, {300, 500}, {100, 50}, five, five), 3,
         {1, 3, QSizeF(280, 140)}},
        {"unknown type changes nothing", parameters(7, {300, 500}, {100, 50}), 3,
         {0, 0, QSizeF(100, 50)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CountLayout layout = adjustLayoutForCount(c.parameters, c.count);
        EXPECT_EQ(layout.columns, c.expected.columns);
        EXPECT_EQ(layout.rows, c.expected.rows);
        // Compared with a tolerance because sizes such as 115 / 1.5 have no exact binary value.
        EXPECT_NEAR(layout.cellSize.width(), c.expected.cellSize.width(), 1e-4);
        EXPECT_NEAR(layout.cellSize.height(), c.expected.cellSize.height(), 1e-4);
    }
}

TEST(AnimatedTableLayoutTest, OriginsAndContentSizeOfAGrid)
{
    // The order is top, left, bottom, right, and all eight numbers differ so that a swapped side
    // shows up. A slot is 50 + 2 + 4 = 56 wide and 40 + 1 + 3 = 44 high.
    const EdgeInsets bounds{4, 6, 8, 10};
    const EdgeInsets cells{1, 2, 3, 4};
    const LayoutParameters p = parameters(Grid, {300, 200}, {50, 40}, bounds, cells, true);
    const CountLayout layout = adjustLayoutForCount(p, 7);
    ASSERT_EQ(layout.columns, 5u); // (300 - 16) / 56 = 5.07
    const OriginsLayout origins = originsForCount(p, layout, 7, false, {}, 0);
    ASSERT_EQ(origins.origins.size(), 7u);
    // The first cell starts at left 6 + 2 and top 4 + 1. With five columns, index 5 is the first
    // cell of the second row, back at x 8 and one slot lower.
    EXPECT_EQ(origins.origins[0], QPointF(8, 5));
    EXPECT_EQ(origins.origins[4], QPointF(8 + 4 * 56, 5));
    EXPECT_EQ(origins.origins[5], QPointF(8, 5 + 44));
    // Content 5 x 56 + 16 wide and 2 x 44 + 12 high, never smaller than the scroll view.
    EXPECT_EQ(origins.frameSize, QSizeF(300, 200));
    // Forty cells fill 8 rows, 364 points high, so the height now exceeds the 200 of the scroll
    // view. The width needs 296 and stays at 300.
    const OriginsLayout many = originsForCount(p, adjustLayoutForCount(p, 40), 40, false, {}, 0);
    EXPECT_EQ(many.frameSize, QSizeF(300, 8 * 44 + 12));
}

TEST(AnimatedTableLayoutTest, OneRowCellsOfTheirOwnWidthsAndExtraSpace)
{
    const EdgeInsets cells{0, 2, 0, 3};
    LayoutParameters p = parameters(OneRow, {100, 60}, {40, 60}, {}, cells);
    const CountLayout layout = adjustLayoutForCount(p, 3);
    // The adjusted size is written back, as the cell without a width of its own falls back to the
    // common slot of 40 + 5 = 45.
    p.cellSize = layout.cellSize;
    const float widths[] = {10.4f, 20.0f};
    // An empty optional means "no width of its own"; index 2 takes that path.
    const auto widthForCell = [&widths](qint64 index) -> std::optional<float> {
        if (index < 2)
            return widths[index];
        return std::nullopt;
    };
    const OriginsLayout origins = originsForCount(p, layout, 3, true, widthForCell, 30);
    ASSERT_EQ(origins.origins.size(), 3u);
    // Each next x adds the rounded width plus the insets.
    EXPECT_EQ(origins.origins[0], QPointF(2, 0));
    // 10.4 is rounded to 10 before the insets are added, which gives 15. The total further down
    // keeps the fraction until the end.
    EXPECT_EQ(origins.origins[1], QPointF(2 + 15, 0));
    EXPECT_EQ(origins.origins[2], QPointF(2 + 15 + 25, 0));
    // 10.4 + 5 + 20 + 5 + a whole slot (45), plus the extra 30: 115.4, rounded.
    EXPECT_EQ(origins.frameSize, QSizeF(115, 60));
}

TEST(AnimatedTableLayoutTest, OneRowOfEqualCellsRoundsItsContent)
{
    const LayoutParameters p = parameters(OneRow, {100, 60}, {33.3, 60}, {}, {});
    // Written by hand instead of calculated, to keep the fractional width of 33.3.
    const CountLayout layout{.columns = 10, .rows = 1, .cellSize = QSizeF(33.3, 60)};
    const OriginsLayout origins = originsForCount(p, layout, 10, false, {}, 0);
    EXPECT_EQ(origins.origins[1].x(), 33);
    // The total is 10 x 33.3 = 333. Adding up cells rounded to 33 would give 330.
    EXPECT_EQ(origins.frameSize, QSizeF(333, 60));
}

TEST(AnimatedTableLayoutTest, IndexAtAColumnAndRow)
{
    // The arguments after the position are columns, rows and count. (2.9, 1.2) falls in column 2
    // of row 1, so the index is 1 x 3 + 2 = 5.
    EXPECT_EQ(indexOfCellAtPosition({2.9, 1.2}, 3, 4, 10), 5);
    EXPECT_EQ(indexOfCellAtPosition({3, 0}, 3, 4, 10), kNotFound);
    EXPECT_EQ(indexOfCellAtPosition({1, 3}, 3, 4, 10), kNotFound) << "past the count";
    // Plain truncation would turn -0.1 into column 0, so a negative position has to be refused
    // separately.
    EXPECT_EQ(indexOfCellAtPosition({-0.1, 0}, 3, 4, 10), kNotFound);
}

TEST(AnimatedTableLayoutTest, VisibleRangeKeepsTheMarginsOfEachLayout)
{
    struct Case
    {
        const char *name;
        LayoutParameters parameters;
        CountLayout layout;
        QRectF visible;
        qint64 count;
        IndexRange expected;
    };
    // These layouts are set directly, so the cases do not depend on adjustLayoutForCount and can
    // leave the scroll size at its default.
    const CountLayout row10{.columns = 10, .rows = 1, .cellSize = QSizeF(100, 50)};
    const CountLayout grid4{.columns = 4, .rows = 50, .cellSize = QSizeF(100, 120)};
    const CountLayout column{.columns = 1, .rows = 100, .cellSize = QSizeF(200, 40)};
    const EdgeInsets top4{4, 0, 0, 0};
    const EdgeInsets vertical5{5, 0, 5, 0};
    // A row starts two cells before the first one in view and spans the cells that fit plus four:
    // x 450 gives 4 - 2 = 2 and 3 + 4 = 7. The start is held at 0 and the end at the count, so x
    // 700 leaves 5 cells from 5. The column does the same with slots of 40 + 5 + 5 = 50: 1000 / 50
    // - 2 = 18, length 8. Grid ranges cover whole rows: 28 cells are 7 rows of 4, and with 42
    // cells only 6 remain from index 36.
    const Case cases[] = {
        {"row in the middle", parameters(OneRow, {}, {100, 50}), row10, {450, 0, 300, 50}, 10,
         {2, 7}},
        {"row at the start", parameters(OneRow, {}, {100, 50}), row10, {0, 0, 300, 50}, 10, {0, 7}},
        {"row at the far end", parameters(OneRow, {}, {100, 50}), row10, {700, 0, 300, 50}, 10,
         {5, 5}},
        {"grid at the top", parameters(Grid, {}, {100, 120}, top4), grid4, {0, 0, 400, 500}, 200,
         {0, 28}},
        {"grid scrolled", parameters(Grid, {}, {100, 120}, top4), grid4, {0, 1200, 400, 500}, 200,
         {36, 28}},
        {"grid near its end", parameters(Grid, {}, {100, 120}, top4), grid4, {0, 1200, 400, 500},
         42, {36, 6}},
        {"grid without a top inset keeps its first row", parameters(Grid, {}, {100, 120}), grid4,
         {0, 50, 400, 500}, 200, {0, 28}},
        {"grid scrolled past its rows", parameters(Grid, {}, {100, 120}, top4), grid4,
         {0, 7000, 400, 500}, 200, {0, 0}},
        {"column uses the slot height", parameters(OneColumn, {}, {200, 40}, {}, vertical5), column,
         {0, 1000, 200, 200}, 100, {18, 8}},
        {"empty table", parameters(Grid, {}, {100, 120}), grid4, {0, 0, 400, 500}, 0, {0, 0}},
        {"row scrolled past its cells", parameters(OneRow, {}, {100, 50}), row10,
         {2000, 0, 300, 50}, 10, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const IndexRange range = visibleRange(c.parameters, c.layout, c.visible, c.count);
        EXPECT_EQ(range.length, c.expected.length);
        // An empty range may carry any location, so that is compared only when there are cells.
        if (c.expected.length > 0) {
            EXPECT_EQ(range.location, c.expected.location);
        }
    }
}

TEST(AnimatedTableLayoutTest, PointsOnTheLeftAndTopEdgesAreInside)
{
    // The rectangle covers x 10 to 40 and y 20 to 60. Its left and top edges belong to it, its
    // right and bottom edges do not, so neighbouring cells never both claim a point.
    const QRectF cell(10, 20, 30, 40);
    struct Case { QPointF point; bool inside; };
    const Case cases[] = {
        {{10, 20}, true}, {{39.99, 59.99}, true}, {{40, 30}, false}, {{20, 60}, false},
        {{9.99, 30}, false}, {{20, 19.99}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(CellGeometry::rectContainsPoint(cell, c.point), c.inside);
    }
    // A rectangle without width contains nothing, not even a point on its own left edge.
    EXPECT_FALSE(CellGeometry::rectContainsPoint(QRectF(10, 20, 0, 40), {10, 30}));
    // The two share one square point, from (39, 59) to (40, 60), which is enough to intersect.
    EXPECT_TRUE(CellGeometry::rectsIntersect(cell, {39, 59, 5, 5}));
    EXPECT_FALSE(CellGeometry::rectsIntersect(cell, {40, 20, 5, 5})) << "touching only";
    EXPECT_FALSE(CellGeometry::rectsIntersect(cell, {15, 25, 0, 0})) << "empty";
}
