/*
 * Checks the canvas's geometry functions by handing them plain rectangles, sizes and points and
 * comparing the answers with values worked out by hand; no canvas is built. The tests share no
 * fixture or state, so their order does not matter. Those with many variants walk a table of named
 * cases, and the name goes into the trace so that a failure shows which row broke. The test of the
 * page parts is the exception in method: it paints one page twice, whole and in parts, and
 * compares the two pictures pixel by pixel.
 */
#include "DesignerCanvasTestSupport.h"

#include <designer/canvas/DVCanvasGeometry.h>

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <cmath>

using namespace DVCanvasGeometry;

// A spread of 400 x 200 view points with a bleed of 10 x 8.
TEST(DVCanvasGeometryTest, CanvasAreaFollowsThePageSideAndTheBleed)
{
    const QRectF spread(0, 0, 400, 200);
    const QSizeF bleed(10, 8);
    struct Case
    {
        const char *name;
        // 0 stands for both pages, 1 for the left half of the spread and 2 for the right half.
        qint32 pageSide;
        bool includeBleed;
        QPointF point;
        bool inside;
    };
    // The area takes in its left and top edges but not its right and bottom ones: x = 0 is in, x =
    // 400 is out. With the bleed, both pages span x from -10 to 410 and y from -8 to 208. The
    // right page alone spans x from 200 to 410, because the bleed is added at the outer edge and
    // not at the middle; so 409 is in and 199 is out.
    const Case cases[] = {
        {"both pages: the left page", 0, false, {50, 100}, true},
        {"both pages: the right page", 0, false, {350, 100}, true},
        {"the top-left corner is inside", 0, false, {0, 0}, true},
        {"the right edge is outside", 0, false, {400, 100}, false},
        {"the bottom edge is outside", 0, false, {100, 200}, false},
        {"both pages with bleed: left of the page", 0, true, {-10, 100}, true},
        {"both pages with bleed: above the page", 0, true, {100, -8}, true},
        {"both pages with bleed: beyond the bleed", 0, true, {-10.5, 100}, false},
        {"both pages with bleed: the last row of the lower bleed", 0, true, {100, 207.5}, true},
        {"both pages with bleed: below the lower bleed", 0, true, {100, 208}, false},
        {"both pages with bleed: one bleed below it", 0, true, {100, 215}, false},
        {"both pages with bleed: the last column of the right bleed", 0, true, {409.5, 100}, true},
        {"both pages with bleed: right of the right bleed", 0, true, {410, 100}, false},
        {"both pages with bleed: one bleed right of it", 0, true, {419, 100}, false},
        {"right page with bleed: below the lower bleed", 2, true, {300, 208}, false},
        {"right page: a point on the left half", 2, false, {150, 100}, false},
        {"right page: the middle", 2, false, {200, 100}, true},
        {"right page with bleed: the bleed right of the outer edge", 2, true, {409, 100}, true},
        {"right page with bleed: one point beyond it", 2, true, {410, 100}, false},
        {"right page with bleed: left of the middle", 2, true, {199, 100}, false},
        {"left page: the right half", 1, false, {250, 100}, false},
        {"left page: the left half", 1, false, {100, 100}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pointInRect(c.point, eventRect(spread, c.pageSide, bleed, c.includeBleed)),
                  c.inside);
    }
}

TEST(DVCanvasGeometryTest, RepaintsReachTheSpreadOutlineOnlyNearItsEdges)
{
    const QRectF spread(100, 50, 400.4, 200.6);
    struct Case
    {
        const char *name;
        QRectF exposed;
        bool reaches;
    };
    // The spread's edges lie at x = 100 and 500.4, y = 50 and 250.6. A repaint counts even when it
    // stops just short of the outline: the one ending at x = 500 is 0.4 away from the right edge,
    // and the one ending at y = 49 is a full point above the top.
    const Case cases[] = {
        {"inside, away from the edges", {150, 100, 100, 80}, false},
        {"across the left edge", {90, 100, 20, 20}, true},
        {"just inside the left edge", {101, 100, 20, 20}, true},
        {"just inside the fractional right edge", {480, 100, 20, 20}, true},
        {"across the bottom edge", {200, 240, 20, 20}, true},
        {"outside, away from the spread", {600, 100, 50, 50}, false},
        {"just outside the top edge", {200, 40, 20, 9}, true},
        {"the whole view", {0, 0, 1000, 600}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rectReachesOutline(c.exposed, spread), c.reaches);
    }
}

TEST(DVCanvasGeometryTest, WholePointsInsideARectangle)
{
    // The near edges round up and the far edges round down. Here x runs from 0.5 to 10.5, which
    // leaves 1 to 10 and a width of 9; y runs from 1 to 10.5, which leaves 1 to 10 as well.
    EXPECT_EQ(wholePointsInside(QRectF(0.5, 1.0, 10.0, 9.5)), QRect(1, 1, 9, 9));
    EXPECT_EQ(wholePointsInside(QRectF(-20.25, -3.0, 40.5, 6.0)), QRect(-20, -3, 40, 6));
    // From 0.2 to 0.9 there is no whole point, since the near edge rounds up to 1 and the far edge
    // down to 0. The next two sizes, not a number and far beyond the range of int, must also give
    // an empty rectangle, as neither can be converted to whole numbers.
    EXPECT_TRUE(wholePointsInside(QRectF(0.2, 0.2, 0.7, 5.0)).isEmpty());
    EXPECT_TRUE(wholePointsInside(QRectF(0, 0, std::nan(""), 5.0)).isEmpty());
    EXPECT_TRUE(wholePointsInside(QRectF(0, 0, 1e300, 5.0)).isEmpty());
}

TEST(DVCanvasGeometryTest, BackgroundFramesRunFromTheTopOfTheLayoutToItsBottom)
{
    const double height = 800;
    // A top edge 0.005 below 0 still counts as the top, while 0.02 does not. The width plays no
    // part in the accepted cases, and a frame that starts at -12 passes although it ends at 788;
    // being one point short of the height fails.
    EXPECT_TRUE(isSelectedFrameBackground(QRectF(120, 0.005, 50, height - 0.005), height));
    // Grown into the bleed at the top, as tall as the layout with its bleed.
    EXPECT_TRUE(isSelectedFrameBackground(QRectF(0, -12, 600, height), height));
    EXPECT_FALSE(isSelectedFrameBackground(QRectF(0, 0.02, 2048, height), height));
    EXPECT_FALSE(isSelectedFrameBackground(QRectF(0, 0, 2048, height - 1), height));
}

TEST(DVCanvasGeometryTest, SpreadPositionsRoundHalvesAwayFromZero)
{
    // Half of how much the view grew, rounded on each axis.
    EXPECT_EQ(spreadFrameMovedByHalfDelta(QRectF(0, 0, 300, 100), QPointF(101, -3)),
              QRectF(51, -2, 300, 100));
    // The moved position is what gets rounded, not the half delta: 10 - 2.5 = 7.5 gives 8, whereas
    // rounding -2.5 to -3 first would give 7.
    EXPECT_EQ(spreadFrameMovedByHalfDelta(QRectF(10, 10, 300, 100), QPointF(-5, 5)),
              QRectF(8, 13, 300, 100));
    // The spread in the middle of the 40,000-point canvas.
    EXPECT_EQ(centredSpreadFrame(QSizeF(301, 100)), QRectF(19850, 19950, 301, 100));
    // The middle of the canvas is at 20,000, so the origin is 20,000 - 500.5 = 19,499.5, rounded
    // to 19,500.
    EXPECT_EQ(centredScrollOrigin(QSizeF(1001, 600)), QPointF(19500, 19700));
    EXPECT_EQ(centredInVisibleRect(QRectF(0, 0, 101, 50), QRectF(1000, 2000, 400, 300)),
              QRectF(1150, 2125, 101, 50));
}

TEST(DVCanvasGeometryTest, VisiblePartOfTheSpreadIsCutAtOneEdgePerAxis)
{
    // The visible part ends at x = 600 and y = 500. When a near edge is cut the far edge stays: 50
    // to 250 becomes 100 to 250. The last case differs from a plain intersection, which would
    // start at x = 100 and be 500 wide.
    const QRectF visible(100, 100, 500, 400);
    EXPECT_EQ(visiblePartOfSpread(QRectF(50, 150, 200, 100), visible), QRectF(100, 150, 150, 100));
    EXPECT_EQ(visiblePartOfSpread(QRectF(500, 450, 200, 100), visible), QRectF(500, 450, 100, 50));
    EXPECT_EQ(visiblePartOfSpread(QRectF(200, 50, 100, 100), visible), QRectF(200, 100, 100, 50));
    // Wider than the visible part on both sides: only the right edge is cut.
    EXPECT_EQ(visiblePartOfSpread(QRectF(0, 150, 800, 100), visible), QRectF(0, 150, 600, 100));
}

TEST(DVCanvasGeometryTest, StackingValuesKeepTheDrawerAndTheSelectionOnTop)
{
    const double twoTo64 = std::ldexp(1.0, 64);
    EXPECT_EQ(guidesDrawerZPositionAtCreation(0), 0.0);
    // The unsigned subtraction wraps to 2^64 - 3. A double has 53 bits of precision and cannot
    // hold that value, so it rounds to 2^64, which is why the next check holds too. With no
    // objects nothing wraps and the value is 0.
    EXPECT_EQ(guidesDrawerZPositionAtCreation(3), double(std::uint64_t(0) - std::uint64_t(3)));
    EXPECT_EQ(guidesDrawerZPositionAtCreation(3), twoTo64);
    EXPECT_EQ(selectionBoxZPosition(4), double(~std::uint64_t(4)));
    EXPECT_GT(selectionBoxZPosition(4), kPagePlaceholderZPosition);
    EXPECT_GT(kPagePlaceholderZPosition, 24.0);
}

TEST(DVCanvasGeometryTest, RulersFollowTheMainArea)
{
    const QSizeF parent(1000, 600);
    // The horizontal ruler lies along the top, as wide as the scroll view.
    EXPECT_EQ(transitionRulersFrame(true, 18, QSizeF(400, 18), parent, QSizeF(1000, 600), 1000),
              QRectF(18, 0, 1000, 18));
    // The vertical one is as tall as the parent; its foot is where the main area ends.
    EXPECT_EQ(transitionRulersFrame(false, 0, QSizeF(18, 400), parent, QSizeF(1000, 600), 1000),
              QRectF(0, 0, 18, 600));
    // The foot stays at the end of the main area: 450 - 600 puts the top at -150. The height comes
    // from the parent.
    EXPECT_EQ(transitionRulersFrame(false, 0, QSizeF(18, 600), parent, QSizeF(1000, 450), 1000),
              QRectF(0, -150, 18, 600));
}

TEST(DVCanvasGeometryTest, PaletteKeepsItsShareOfTheFreeSpace)
{
    const QSizeF area(1000, 600);
    // The free space is the area less the palette's own size: 1000 - 40 = 960 across and 600 - 200
    // = 400 down. The palette is 118 - 18 = 100 from the ruler and 600 - 300 - 200 = 100 from the
    // bottom. Its size is stored in points, not as a share.
    const QRectF palette(118, 300, 40, 200);
    const QRectF stored = storedRectForPaletteFrame(palette, area);
    // x counts from the vertical ruler, y from the bottom (the stored form counts upwards).
    EXPECT_DOUBLE_EQ(stored.x(), 100.0 / 960.0);
    EXPECT_DOUBLE_EQ(stored.y(), 100.0 / 400.0);
    EXPECT_EQ(stored.size(), palette.size());
    // Reading back reverses these steps. In the 1960 x 1000 area below, the free space is 1920 x
    // 800, so x is 18 + 200 = 218 and y is 1000 - 200 - 200 = 600.
    EXPECT_EQ(paletteFrameFromStoredRect(stored, area), palette);
    // In a larger area the palette keeps its share of the free space.
    EXPECT_EQ(paletteFrameFromStoredRect(stored, QSizeF(1960, 1000)), QRectF(218, 600, 40, 200));
    // The zero rectangle stores no place.
    EXPECT_FALSE(paletteFrameFromStoredRect(QRectF(), area).has_value());
    // A palette stored at the ruler's edge comes back there.
    EXPECT_EQ(paletteFrameFromStoredRect(storedRectForPaletteFrame(QRectF(18, 0, 40, 200), area),
                                         QSizeF(777, 555))
                  ->x(),
              18.0);
}

TEST(DVCanvasGeometryTest, PaletteIsPushedOutFromUnderTheRulers)
{
    EXPECT_EQ(paletteFrameClearOfRulers(QRectF(5, 4, 40, 200), 18.0), QRectF(18, 18, 40, 200));
    // Without a thickness for the top ruler y is left alone, but x is still moved to 18.
    EXPECT_EQ(paletteFrameClearOfRulers(QRectF(5, 4, 40, 200), std::nullopt),
              QRectF(18, 4, 40, 200));
    EXPECT_EQ(paletteFrameClearOfRulers(QRectF(30, 40, 40, 200), 18.0), QRectF(30, 40, 40, 200));
}

TEST(DVCanvasGeometryTest, TypedRectanglesLoseTheBleed)
{
    const QSizeF bleed(37.5, 37.5);
    const QSizeF layout(7275, 2775);
    struct Case
    {
        const char *name;
        QRectF rect;
        // Whether an edge lying exactly at 0 also loses the bleed.
        bool checkZero;
        QRectF expected;
    };
    // An edge left of the trim moves to 0 and the size shrinks by the bleed: 500 - 37.5 = 462.5. A
    // width of 20 would become -17.5 and is held at 5. Past the layout, the size is what remains:
    // 7275 - 7000 = 275.
    const Case cases[] = {
        {"inside the page", {100, 100, 500, 400}, false, {100, 100, 500, 400}},
        {"left of the trim", {-37.5, 100, 500, 400}, false, {0, 100, 462.5, 400}},
        {"at 0 without the check", {0, 0, 500, 400}, false, {0, 0, 500, 400}},
        {"at 0 with the check", {0, 0, 500, 400}, true, {0, 0, 462.5, 362.5}},
        {"never below 5", {-37.5, 100, 20, 400}, false, {0, 100, 5, 400}},
        {"past the layout", {7000, 2500, 500, 400}, false, {7000, 2500, 275, 275}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(removeBleedSizeFromFrame(c.rect, bleed, layout, c.checkZero), c.expected);
    }
}

TEST(DVCanvasGeometryTest, TitleZoomIsInPerCentOfRealSize)
{
    EXPECT_DOUBLE_EQ(titleZoomPercent(0.25, 0.5), 50.0);
    EXPECT_DOUBLE_EQ(titleZoomPercent(0.5, 0.5), 100.0);
    // The scale is rounded to four decimals first: 0.3333 of 0.5 is 66.66 per cent.
    EXPECT_NEAR(titleZoomPercent(1.0 / 3.0, 0.5), 66.66, 1e-4);
}

// A page filled in parts round the photos that cover it: each part rounds to device pixels as
// one fill of the page does, so the parts together are that fill less whole pixels well inside
// the covers, at every density and sub-pixel place; a turned page is filled whole.
TEST(DVCanvasGeometryTest, PagePartsLeftUncoveredAreOneFillLessPixelsInsideTheCovers)
{
    struct Case
    {
        const char *name;
        qreal ratio;
        QPointF move;
        QRectF page;
        QList<QRectF> covers;
        bool skips; // some pixels are left to the covers
    };
    // At 2x the narrow cover runs from device pixel 20.4 to 21.6 and holds no whole pixel, so the
    // page must come back in one part.
    const Case cases[] = {
        {"one cover inside, 1x", 1.0, {0, 0}, {10, 10, 200, 120}, {{40, 30, 60, 40}}, true},
        {"sub-point places at 2x", 2.0, {0.3, 0.7}, {10.37, 12.81, 187.26, 96.43},
         {{20.11, 20.93, 50.52, 30.27}, {90.4, 40.6, 60.7, 35.15}}, true},
        {"covers over the page's edges and each other, 1.5x", 1.5, {0.2, 0.1},
         {5.5, 5.5, 150.25, 90.75}, {{0, 0, 60, 40}, {40, 30, 200, 20}, {100.5, 60.5, 80, 80}},
         true},
        {"a cover one pixel wide leaves nothing out", 2.0, {0, 0}, {0, 0, 100, 100},
         {{10.2, 10.2, 0.6, 50}}, false},
        {"a cover outside the page", 2.0, {0, 0}, {0, 0, 100, 100}, {{120, 10, 30, 30}}, false},
    };
    const QColor page(0xf2, 0xe8, 0xd5);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QSize size(int(std::ceil(260 * c.ratio)), int(std::ceil(200 * c.ratio)));
        QImage whole(size, QImage::Format_RGB32);
        whole.fill(Qt::black);
        whole.setDevicePixelRatio(c.ratio);
        // This copy keeps the black ground and the pixel ratio; painting on the first image
        // afterwards does not change it.
        QImage inParts = whole;
        QList<QRectF> parts;
        QTransform device;
        {
            QPainter painter(&whole);
            painter.translate(c.move);
            painter.fillRect(c.page, page);
            device = painter.deviceTransform();
        }
        {
            QPainter painter(&inParts);
            painter.translate(c.move);
            // The parts are worked out with the transform they are painted with, so their edges
            // round as the whole fill's do.
            parts = partsLeftUncovered(c.page, c.covers, painter.deviceTransform());
            for (const QRectF &part : parts)
                painter.fillRect(part, page);
        }
        qsizetype skipped = 0;
        qsizetype wrong = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb expected = whole.pixel(x, y);
                const QRgb shown = inParts.pixel(x, y);
                if (expected == shown)
                    continue;
                // Only page pixels may be left out, and only where a cover lies a pixel or more
                // all round them.
                bool inside = false;
                // The pixel with a ring of one pixel round it. A single cover must contain all
                // nine: for a cover from 40 to 100 at 1x, column 41 is the first that may be
                // skipped and 98 the last.
                const QRectF pixel(x - 1.0, y - 1.0, 3.0, 3.0);
                for (const QRectF &cover : c.covers)
                    inside = inside || device.mapRect(cover).contains(pixel);
                // Paint outside the page, or a gap near a cover's edge, falls through to the wrong
                // count.
                if (expected == page.rgb() && shown == qRgb(0, 0, 0) && inside)
                    ++skipped;
                else
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
        // Without this check, filling the whole page each time would pass.
        EXPECT_EQ(skipped > 0, c.skips);
        EXPECT_EQ(parts.size() > 1, c.skips);
    }
    const QList<QRectF> turned = partsLeftUncovered(QRectF(0, 0, 100, 100), {{10, 10, 50, 50}},
                                                    QTransform().rotate(10));
    EXPECT_EQ(turned, QList<QRectF>{QRectF(0, 0, 100, 100)});
}
