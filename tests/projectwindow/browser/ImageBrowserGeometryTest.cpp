// The browser's measures as tables: columns and cells from the zoom, tab and button widths,
// the empty grid's picture, the reveal scroll and the drag picture's margins.
#include <projectwindow/browser/ImageBrowserGeometry.h>

#include <gtest/gtest.h>

using ImageBrowserGeometry::cellSizeForZoom;
using ImageBrowserGeometry::columnsForZoom;

// The rows fit 20 minus the zoom with names and 24 minus it without, the zoom rounded up first:
// 9.2 becomes 10 and gives 10 columns. Cell widths fit the column's whole share less 14: 800 / 14
// gives 57, so 43. Names add 27 to the height.
TEST(ImageBrowserGeometryTest, ZoomGivesColumnsAndCellSize)
{
    struct Case
    {
        const char *name;
        float zoom;
        bool names;
        double width;
        int columns;
        QSizeF cell;
    };
    const Case cases[] = {
        {"names on, slider 10, 800 wide", 10, true, 800, 10, {66, 93}},
        {"names on, slider 6", 6, true, 800, 14, {43, 70}},
        {"names on, slider 14", 14, true, 800, 6, {119, 146}},
        {"names off, slider 6", 6, false, 800, 18, {30, 30}},
        {"names off, slider 18", 18, false, 800, 6, {119, 119}},
        {"a fractional zoom rounds up", 9.2f, true, 800, 10, {66, 93}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(columnsForZoom(c.zoom, c.names), c.columns);
        EXPECT_EQ(cellSizeForZoom(c.zoom, c.width, c.names), c.cell);
    }
    // A count that comes out as 0 becomes 6.
    EXPECT_EQ(columnsForZoom(20, true), 6);
}

TEST(ImageBrowserGeometryTest, WidthsOfTabsAndTopBar)
{
    struct Case
    {
        double measured;
        float tab;
    };
    // The widths come out odd, so 40 and 41 share 71, while 41.5 already gives 73.
    const Case tabs[] = {{40.4, 71}, {41.5, 73}, {41, 71}, {40, 71}, {0, 31}};
    for (const Case &c : tabs) {
        SCOPED_TRACE(c.measured);
        EXPECT_EQ(ImageBrowserGeometry::tabWidthForTitleWidth(c.measured), c.tab);
    }
    // Short texts get far more than they measure, 104 for 20 and 34 for 5; long ones get about 11
    // extra.
    EXPECT_EQ(ImageBrowserGeometry::importButtonWidth(20), 104);
    EXPECT_EQ(ImageBrowserGeometry::importButtonWidth(120.4), 131);
    EXPECT_EQ(ImageBrowserGeometry::binsLabelWidth(5), 34);
    EXPECT_EQ(ImageBrowserGeometry::binsLabelWidth(40.6), 52);
}

TEST(ImageBrowserGeometryTest, EmptyPictureRevealAndMargins)
{
    // Centred across, (600 - 74) / 2 = 263, but 9 above the vertical centre of 171.
    EXPECT_EQ(ImageBrowserGeometry::emptyPictureRect({600, 400}), QRectF(263, 162, 74, 58));
    // Names off, zoom 6: 18 columns; index 37 is in row 3; rows 30 + 8 apart.
    EXPECT_EQ(ImageBrowserGeometry::revealScrollY(37, 18, 38, 100), 3 * 38 - 100);
    // 38 - 400 would be negative; the scroll stops at 0.
    EXPECT_EQ(ImageBrowserGeometry::revealScrollY(0, 18, 38, 400), 0);
    // Half the difference of the sides goes to the shorter one: (120 - 80) / 2 = 20, plus 27 with
    // names.
    EXPECT_EQ(ImageBrowserGeometry::thumbnailMargins({120, 80}, false), QSizeF(0, 20));
    EXPECT_EQ(ImageBrowserGeometry::thumbnailMargins({120, 80}, true), QSizeF(0, 47));
    EXPECT_EQ(ImageBrowserGeometry::thumbnailMargins({80, 120}, false), QSizeF(20, 0));
    EXPECT_EQ(ImageBrowserGeometry::thumbnailMargins({90, 90}, false), QSizeF(0, 0));
}
