// The timeline's geometry: cell sizes from thumbnails, insets by dividers, the laid-out row of a
// real album in a real window, gaps, the drop place, dividers and marks, the drag pile, the XML
// state and the indexes board.
#include "TimelineTestSupport.h"

#include <album/AlbumManager.h>
#include <clipboard/NamedPasteboard.h>
#include <foundation/ViewImage.h>
#include <images/XMLElement.h>
#include <platform/KeyedArchive.h>
#include <projectwindow/timeline/DragComponentsView.h>
#include <ui/collection/AnimatedTableViewCell.h>
#include <projectwindow/timeline/TimelineCollectionView.h>
#include <projectwindow/timeline/TimelineIndexesPasteboard.h>
#include <projectwindow/timeline/TimelineRowGeometry.h>
#include <projectwindow/timeline/TimelineView.h>

#include <QPainter>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// A row of four 100 x 80 cells, spreads {0, 1} and {2, 3}, bounds left 200, in a strip of
// 1000 x 120 (the gap inside a spread is 18, between the spreads 34).
TimelineRowGeometry fourCellRow()
{
    // The set {1, 3} names the last cell of each spread. The first x is 200 + 9 = 209; inside a
    // spread the next cell starts 100 + 9 + 9 further, across the boundary 100 + 17 + 17.
    return TimelineRowGeometry::layOut(std::vector<QSizeF>(4, QSizeF(100, 80)), {1, 3},
                                       EdgeInsets{.top = 19, .left = 200, .bottom = 19, .right = 200},
                                       QSizeF(1000, 120));
}

} // namespace

TEST(TimelineGeometryTest, CellSizeFollowsTheThumbnailsProportions)
{
    // `row` is the row height, which becomes the longer side of the cell.
    struct Case { const char *name; QSizeF thumbnail; float row; QSizeF expected; };
    const Case cases[] = {
        {"landscape", {256, 192}, 144, {144, 108}},
        {"portrait", {192, 256}, 144, {108, 144}},
        {"square", {256, 256}, 144, {144, 144}},
        {"no thumbnail", {}, 144, {144, 144}},
        {"3:2 landscape rounds", {256, 171}, 100, {100, 67}},
        {"3:2 portrait rounds", {171, 256}, 100, {67, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The shorter side is scaled in proportion and rounded: 192 / 256 of 144 is 108, and 171 /
        // 256 of 100 is 66.8, so 67. Without a thumbnail there are no proportions to follow and
        // the cell is a square.
        EXPECT_EQ(TimelineMetrics::cellSize(c.thumbnail, c.row), c.expected);
    }
    // The row is 38 lower than its area, the 19 above and 19 below that the bounds insets keep
    // free: 182 - 38 = 144.
    EXPECT_FLOAT_EQ(TimelineMetrics::rowHeight(182), 144);
}

TEST(TimelineGeometryTest, InsetsGrowAtSpreadBoundaries)
{
    // Each number is the last cell of a spread, so the spreads are {0, 1, 2}, {3} and {4, 5}; cell
    // 6 lies after the last divider.
    const std::set<qint64> dividers{2, 3, 5};
    struct Case { qint64 index; double left; double right; };
    const Case cases[] = {
        {0, 9, 9},   // the first cell: left 9 even though it starts a spread
        {1, 9, 9},
        {2, 9, 17},  // ends a spread
        {3, 17, 17}, // a spread of one image
        {4, 17, 9},  // starts a spread
        {5, 9, 17},
        {6, 17, 9},  // the first ghost element follows the last spread's gap
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        // The right inset depends on the cell's own index being in the set, the left one on the
        // index before it. For cell 5 there is no 4 in the set, so left is 9, but there is a 5, so
        // right is 17.
        const EdgeInsets insets = TimelineMetrics::cellInsets(c.index, dividers);
        EXPECT_EQ(insets.left, c.left);
        EXPECT_EQ(insets.right, c.right);
        EXPECT_EQ(insets.top, 0);
        EXPECT_EQ(insets.bottom, 0);
    }
    // Half the visible width less half of the outer cell lets the first and the last cell be
    // scrolled to the middle. roundf takes halves away from zero: 450.5 gives 451, and with 33.5
    // first rounded to 34, 466.5 gives 467.
    const EdgeInsets bounds = TimelineMetrics::boundsInsets(1001, 100, 67);
    EXPECT_EQ(bounds.top, 19);
    EXPECT_EQ(bounds.bottom, 19);
    EXPECT_EQ(bounds.left, 451);  // roundf(500.5 - 50)
    EXPECT_EQ(bounds.right, 467); // roundf(500.5 - roundf(33.5))
}

TEST(TimelineGeometryTest, RowGapsHitTestsAndDropPlaces)
{
    const TimelineRowGeometry row = fourCellRow();
    // Guards the indexed reads below; a row of another length ends the test here.
    ASSERT_EQ(row.count(), 4);
    // Cells: 209, 327 (18 later), 461 (34 later), 579; centred vertically at (120 - 80) / 2.
    const double xs[] = {209, 327, 461, 579};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(row.rect(i), QRectF(xs[i], 20, 100, 80)) << i;
    // The cells with their insets and the bounds need only 679 + 17 + 200 = 896, less than the
    // strip, so the frame keeps the full 1000.
    EXPECT_EQ(row.frameSize(), QSizeF(1000, 120));

    struct GapCase { const char *name; QPointF point; std::optional<LeftRightIndexes> gap; };
    // A gap is told by x alone: the point above a cell is not in one although no cell lies under
    // it. After the last cell the gap is as wide as its right inset, 679 to 696, so 690 is inside
    // and 900 is not.
    const GapCase gaps[] = {
        {"before the first cell", {100, 60}, LeftRightIndexes{.left = -1, .right = 0}},
        {"inside a spread", {318, 60}, LeftRightIndexes{.left = 0, .right = 1}},
        {"between spreads", {444, 60}, LeftRightIndexes{.left = 1, .right = 2}},
        {"on a cell", {250, 60}, std::nullopt},
        {"above a cell", {250, 10}, std::nullopt},
        {"just after the last", {690, 60}, LeftRightIndexes{.left = 3, .right = 4}},
        {"far after the last", {900, 60}, std::nullopt},
    };
    for (const GapCase &c : gaps) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(row.gapAtPoint(c.point, false), c.gap);
    }
    // The place before the first cell can come with either left value, -1 or kNotFound, and both
    // have to be recognised.
    EXPECT_TRUE(TimelineMetrics::isBeforeFirstCell({.left = -1, .right = 0}));
    EXPECT_TRUE(TimelineMetrics::isBeforeFirstCell({.left = LeftRightIndexes::kNotFound, .right = 0}));
    EXPECT_FALSE(TimelineMetrics::isBeforeFirstCell({.left = 0, .right = 1}));

    struct DropCase { const char *name; double x; qint64 end; TimelineDropStyle style; std::optional<double> center; };
    // Points 290 and 340 lie on either side of one gap inside a spread and share the mark at 321,
    // though index and style differ. In the gap between spreads, 427 to 461, the end of one spread
    // (436) and the start of the next (458) have marks of their own, since they are different
    // destinations.
    const DropCase drops[] = {
        {"first cell, left half", 230, 0, TimelineDropStyle::BeforeInSpread, 207},
        {"inside a spread, left half", 340, 1, TimelineDropStyle::BeforeInSpread, 321},
        {"inside a spread, right half", 290, 0, TimelineDropStyle::AfterInSpread, 321},
        {"end of a spread, right half", 420, 1, TimelineDropStyle::AfterSpreadEnd, 436},
        {"start of a spread, left half", 470, 2, TimelineDropStyle::BeforeSpreadStart, 458},
        {"past the last", 800, 4, TimelineDropStyle::None, 679 + 17 + 10 + 6},
        {"before the bounds", 50, 0, TimelineDropStyle::BeforeInSpread, std::nullopt},
    };
    for (const DropCase &c : drops) {
        SCOPED_TRACE(c.name);
        // The y of 5 is above the cells, which begin at 20, so the drop place too follows from x
        // alone.
        const TimelineDropPlace place = row.dropPlace(QPointF(c.x, 5), 3, false);
        EXPECT_EQ(place.endDraggingIndex, c.end);
        EXPECT_EQ(place.style, c.style);
        EXPECT_EQ(place.centerOfDragPlace, c.center);
    }
    // Past the end with images in the ghost spread the marks stay next to the last cell.
    EXPECT_EQ(row.dropPlace(QPointF(800, 5), 3, true).centerOfDragPlace, 679 + 9 + 3);
    // Tells whether the dragged images go in front of the cell named by the index. Past the last
    // cell the style is None and the index equals the count, so there is no cell to go in front
    // of.
    EXPECT_TRUE(dropLandsBeforeCell(TimelineDropStyle::BeforeInSpread));
    EXPECT_TRUE(dropLandsBeforeCell(TimelineDropStyle::BeforeSpreadStart));
    EXPECT_FALSE(dropLandsBeforeCell(TimelineDropStyle::AfterSpreadEnd));
    EXPECT_FALSE(dropLandsBeforeCell(TimelineDropStyle::None));

    // The faint divider: only in a gap inside a spread.
    EXPECT_EQ(row.potentialDividerX(QPointF(318, 5)), 309 + 9 - 5);
    // Three places offer none: a gap that already has a divider, the space before the first cell,
    // and a cell itself.
    EXPECT_EQ(row.potentialDividerX(QPointF(444, 60)), std::nullopt);
    EXPECT_EQ(row.potentialDividerX(QPointF(100, 60)), std::nullopt);
    EXPECT_EQ(row.potentialDividerX(QPointF(250, 60)), std::nullopt);
}

TEST(TimelineGeometryTest, DividersAreasAndMarks)
{
    const TimelineRowGeometry row = fourCellRow();
    const QList<QRectF> dividers = row.dividerFrames();
    // Two indexes in the set give three frames, because the row also gets a divider in front of
    // its first cell.
    ASSERT_EQ(dividers.size(), 3);
    // 200 - 13.5 is 186.5, which rounds to 187. The frames start 1 below the top and are 119 high,
    // so they end at the strip's bottom edge of 120.
    EXPECT_EQ(dividers.at(0), QRectF(187, 1, 10, 119)); // roundf(200 - 13.5)
    // 427 + 12 = 439, and with a width of 10 the line's middle is 444, halfway between 427 and
    // 461.
    EXPECT_EQ(dividers.at(1), QRectF(439, 1, 10, 119)); // 12 right of cell 1, mid-gap
    EXPECT_EQ(dividers.at(2), QRectF(691, 1, 10, 119));
    // Without a divider index the leading divider is left out as well, even though the row has a
    // cell.
    EXPECT_TRUE(TimelineRowGeometry::layOut({QSizeF(100, 80)}, {}, {}, QSizeF(500, 120))
                    .dividerFrames()
                    .isEmpty());
    // An index in the set draws nothing when the row has no cells, so no cell rectangle is looked
    // up for it.
    EXPECT_TRUE(TimelineRowGeometry::layOut({}, {0}, {}, QSizeF(500, 120)).dividerFrames().isEmpty());

    // The area runs from 440.5, and its width of 257 ends it at 697.5, that is 3.5 before the
    // first cell's inset and 1.5 past the last cell's, which ends at 696.
    EXPECT_EQ(row.activeArea({2, 3}), QRectF(461 - 17 - 3.5, 1, 100 + 17 + 9 + 100 + 9 + 17 + 5, 120));
    // No cells give a width of 0 but still the full height, so callers test the width to see
    // whether there is anything to draw.
    EXPECT_EQ(row.activeArea({}), QRectF(0, 1, 0, 120));
    // One rectangle comes back for each index, covering the cell with its insets, so neighbours in
    // a spread meet without a seam.
    const QList<QRectF> areas = row.selectedSpreadAreas(IndexSet{0, 2});
    ASSERT_EQ(areas.size(), 2);
    EXPECT_EQ(areas.at(0), QRectF(209 - 17, 1, 100 + 17 + 9, 120)); // the first reaches 17 left
    EXPECT_EQ(areas.at(1), QRectF(461 - 17, 1, 100 + 17 + 9, 120));

    // The marks are capped at six, however many images are dragged.
    EXPECT_EQ(row.dropMarks(300, 9).size(), 6);
    const QList<QRectF> marks = row.dropMarks(300, 2);
    ASSERT_EQ(marks.size(), 2);
    // Each mark takes 14, 8 for itself and 6 of space, with no space after the last: two need 22,
    // so the first starts at (120 - 22) / 2 = 49. They end at the given x, 292 + 8 = 300.
    EXPECT_EQ(marks.at(0), QRectF(292, (120 - 28 + 6) / 2.0, 8, 8));
    EXPECT_EQ(marks.at(1).top() - marks.at(0).top(), 14);
}

TEST(TimelineGeometryTest, DragPileStacksFiveByFive)
{
    const QList<QPointF> origins = DragComponentsView::stackOrigins(3);
    ASSERT_EQ(origins.size(), 3);
    // For n images, number i stands at 5 * (n - i) across and 5 * i up, so the last always keeps 5
    // from the left edge.
    EXPECT_EQ(origins.at(0), QPointF(15, 0));
    EXPECT_EQ(origins.at(1), QPointF(10, 5));
    EXPECT_EQ(origins.at(2), QPointF(5, 10));
    // Drawn y up: the last image lies top left, the first at the bottom right.
    DragComponentsView pile;
    // Just large enough for the pile: 60 + 15 wide and 40 + 10 high.
    pile.resize(75, 50);
    QImage red(60, 40, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QImage blue(60, 40, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    pile.updateFromArrayOfImages({red, red, blue});
    const QImage picture = ViewImage::cacheImageWithOpacity(&pile, 1.0);
    // With y counted upwards, the blue image at (5, 10) covers 5 to 65 across and the rows 0 to 40
    // from the top, so (6, 1) is just inside its corner. The first red one reaches the opposite
    // corner, and (1, 48) lies left of both.
    EXPECT_EQ(picture.pixelColor(6, 1), QColor(Qt::blue));
    EXPECT_EQ(picture.pixelColor(73, 48), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(1, 48).alpha(), 0);
    const QImage faint = ViewImage::cacheImageWithOpacity(&pile, 0.35);
    // The tolerance allows for 8-bit alpha: 0.35 * 255 = 89.25 is stored as 89, which reads back
    // as 0.349.
    EXPECT_NEAR(faint.pixelColor(6, 1).alphaF(), 0.35, 0.02);
}

TEST(TimelineGeometryTest, TheDragPileIsFadedAsOnePicture)
{
    TimelineFixture fixture;
    fixture.openWindow();
    TimelineView *panel = fixture.panel();
    // Four cells, the first not selected: the three others are piled, each over the last.
    const QImage pile = panel->createDragImageWithIndexes(IndexSet::fromList({0, 1, 2, 3}), 0);
    // A null image has no pixels, and the loops below would then find a maximum of 0, so the test
    // stops here.
    ASSERT_FALSE(pile.isNull());
    // The strongest alpha in the whole picture is sought, so an overlap shows up wherever it lies.
    // Three separately faded layers would give 1 - 0.65 * 0.65 * 0.65 = 0.725, or 185 of 255.
    int most = 0;
    for (int y = 0; y < pile.height(); ++y) {
        for (int x = 0; x < pile.width(); ++x)
            most = std::max(most, pile.pixelColor(x, y).alpha());
    }
    // Where the thumbnails overlap the pile is as faint as where one lies alone: 0.35 of
    // opaque, not three faint layers adding up to 185.
    EXPECT_NEAR(most, 89, 2);
    // The middle lies where the thumbnails cover each other, so it must be as faint as the rest
    // and also not empty.
    const QPoint middle(pile.width() / 2, pile.height() / 2);
    EXPECT_NEAR(pile.pixelColor(middle).alpha(), 89, 2);
    // The pile climbs from bottom right to top left, which leaves the top right corner free.
    EXPECT_EQ(pile.pixelColor(pile.width() - 1, 0).alpha(), 0) << "transparent round the pile";
}

TEST(TimelineGeometryTest, TheRowOfARealAlbum)
{
    TimelineFixture fixture;
    fixture.openWindow();
    TimelineView *panel = fixture.panel();
    TimelineCollectionView *strip = fixture.strip();
    // A reference to the strip's own geometry and not a copy, so later checks use the row as it is
    // at that moment.
    const TimelineRowGeometry &row = strip->rowGeometry();
    const QList<TimelineElementPtr> &elements = fixture.album()->arrayTimelineElements();
    ASSERT_EQ(row.count(), elements.size());
    ASSERT_GE(row.count(), 5);
    const float rowHeight = panel->rowHeight();
    EXPECT_FLOAT_EQ(rowHeight, float(panel->height() - 38));
    const QList<qint64> dividers = fixture.dividers();
    ASSERT_FALSE(dividers.isEmpty());
    // kSpread0 is the number of images in spread 0, so its last cell, and with it the first
    // divider, is one less.
    EXPECT_EQ(dividers.first(), TimelineFixture::kSpread0 - 1);
    // The ghost images come last, after the last spread's divider.
    EXPECT_EQ(elements.last()->spreadIndex(), -1);
    // Both ends of the ghost block are checked: the very last element and the first of the
    // kGhostImages at the end.
    EXPECT_EQ(elements.at(elements.size() - TimelineFixture::kGhostImages)->spreadIndex(), -1);

    const EdgeInsets bounds = strip->boundsInsets();
    EXPECT_EQ(bounds.top, 19);
    // The panel's width counts here, not the strip's, since the strip may be wider than the part
    // that shows.
    EXPECT_EQ(bounds.left, std::round(float(panel->width() / 2.0 - row.rect(0).width() / 2)));
    EXPECT_EQ(row.rect(0).x(), bounds.left + 9);
    for (qint64 i = 0; i < row.count(); ++i) {
        SCOPED_TRACE(i);
        const QString uuid = elements.at(i)->imageUUID();
        // The expected size is worked out from the resource's orientation: the thumbnails are 3:2
        // with a longer side of 256, so 171 by 256 or the reverse.
        const bool imagePortrait =
            !fixture.document.imagesManager()->imageResourceWithUUID(uuid)->isLandscape();
        EXPECT_EQ(row.rect(i).size(),
                  TimelineMetrics::cellSize(imagePortrait ? QSizeF(171, 256) : QSizeF(256, 171),
                                            rowHeight));
        // Centred vertically in the strip.
        EXPECT_NEAR(row.rect(i).center().y(), strip->height() / 2.0, 1.0);
        const bool ends = dividers.contains(i);
        // The test for i > 0 mirrors the rule for the first cell, which keeps 9 on its left
        // although a spread starts there.
        const bool starts = i > 0 && dividers.contains(i - 1);
        EXPECT_EQ(row.leftInset(i), starts ? 17 : 9);
        EXPECT_EQ(row.rightInset(i), ends ? 17 : 9);
        // The last cell has no right neighbour, so there is no gap to measure.
        if (i + 1 < row.count()) {
            const double gap = row.rect(i + 1).left() - row.rect(i).right();
            EXPECT_EQ(gap, ends ? 34 : 18);
        }
    }
    // Only the visible range has cell widgets.
    EXPECT_LE(qint64(strip->visibleCells().size()), row.count());
    // A widget's geometry is in whole pixels, so plain equality also requires whole numbers in the
    // row's rectangles; fractions would leave the widgets beside the drawn dividers and areas.
    for (AnimatedTableViewCell *cell : strip->visibleCells())
        EXPECT_EQ(QRectF(cell->geometry()), row.rect(cell->index()));
    // The strip is exactly as high as its scroll area and at least as wide.
    EXPECT_EQ(strip->height(), panel->height());
    EXPECT_GE(strip->width(), panel->width());

    // The active spread's area spans its cells; selected spreads get one area per element.
    strip->activateTimelineElementsWithSpreadIndex(1);
    const QRectF active = strip->activeTimelinesArea();
    // The first cell of spread 1 is searched for in the album and not taken as a fixed index; -1
    // stands for not found and stops the test below.
    qint64 firstOfSpread1 = -1;
    for (qint64 i = 0; i < elements.size(); ++i) {
        if (elements.at(i)->spreadIndex() == 1 && firstOfSpread1 < 0)
            firstOfSpread1 = i;
    }
    ASSERT_GE(firstOfSpread1, 0);
    EXPECT_EQ(active.left(), row.rect(firstOfSpread1).left() - 17 - 3.5);
    EXPECT_GT(active.width(), 0);
    // -1 means no active spread. The ghost images carry the same spread index, yet they must not
    // light up as if they were one.
    strip->activateTimelineElementsWithSpreadIndex(-1);
    EXPECT_EQ(strip->activeTimelinesArea().width(), 0);
    // The areas are kept per element, so three cells of one spread give three areas and not one
    // joined area. Cell 4 belongs to the next spread and lies outside them.
    panel->updateSpreadSelectionWithTimelineIndexes(IndexSet{0, 1, 2});
    EXPECT_EQ(strip->spreadsSelectionDrawingAreas().size(), 3);
    EXPECT_TRUE(strip->isPointBelongsToSelectedSpreadArea(row.rect(1).center()));
    EXPECT_FALSE(strip->isPointBelongsToSelectedSpreadArea(row.rect(4).center()));
    // Data-source answers for a table that is not the panel's own.
    TimelineCollectionView other;
    // The panel compares the table it is handed with its own strip and gives neutral answers to
    // any other: no cells, a null cell, an empty size, no deletion.
    EXPECT_EQ(panel->numberOfCellsInTableView(&other), 0);
    EXPECT_EQ(panel->tableViewCellForIndex(&other, 0), nullptr);
    EXPECT_EQ(panel->sizeForCellsInTableView(&other), QSizeF());
    EXPECT_EQ(panel->tableViewDidSelectToDeleteCellsAtIndexes(&other, IndexSet{0}), false);
    // Past the end the width and height are the row height.
    EXPECT_EQ(panel->widthForCellAtIndexInTableView(-1, strip), rowHeight);
    // Both ends are covered, -1 and the count itself, so a stale index gets a usable square size
    // and no element is looked up.
    EXPECT_EQ(panel->heightForCellAtIndexInTableView(row.count(), strip), rowHeight);
}

TEST(TimelineGeometryTest, XMLStateHasTheFixedForm)
{
    TimelineFixture fixture;
    fixture.openWindow();
    TimelineCollectionView *strip = fixture.strip();
    strip->selectCellsAtIndexesNotifyDelegate(IndexSet{2, 5}, false);
    // Taken once and used for both strings below, as changing the selection does not scroll the
    // strip.
    const QString frame = GeometryText::fromRect(strip->visibleRect());
    EXPECT_EQ(fixture.panel()->asXMLString(),
              QStringLiteral("<timeline><frame>%1</frame><selection>2;5</selection></timeline>")
                  .arg(frame));
    // An empty selection still writes its element, so the form stays the same and reading gives
    // back an empty set.
    strip->deselectAllCellsAndNotifyDelegate(false);
    EXPECT_EQ(fixture.panel()->asXMLString(),
              QStringLiteral("<timeline><frame>%1</frame><selection></selection></timeline>")
                  .arg(frame));

    // A `state` of nullopt means the XML is refused as a whole; a TimelineXMLState with default
    // values means it was accepted but held nothing.
    struct Case { const char *name; QString xml; std::optional<TimelineXMLState> state; };
    const Case cases[] = {
        {"frame and selection",
         QStringLiteral("<timeline><frame>{{10, 0}, {820, 142}}</frame><selection>3;4;7</selection></timeline>"),
         TimelineXMLState{.frame = QRectF(10, 0, 820, 142), .selection = IndexSet{3, 4, 7}}},
        {"empty selection, unknown child",
         QStringLiteral("<timeline><other>x</other><selection></selection></timeline>"),
         TimelineXMLState{}},
        {"a negative index", QStringLiteral("<timeline><selection>1;-4</selection></timeline>"),
         std::nullopt},
        {"not a number", QStringLiteral("<timeline><selection>1;x</selection></timeline>"),
         std::nullopt},
        {"another element", QStringLiteral("<image_browser/>"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<XMLElement> element = XMLElement::parse(c.xml);
        ASSERT_TRUE(element.has_value());
        // One bad index refuses everything: 1;-4 does not give {1}. A missing frame or an unknown
        // child is let through. All the texts parse as XML, so a refusal comes from this function.
        EXPECT_EQ(TimelineView::stateFromXMLElement(*element), c.state);
    }
    // Read, never applied: the selection stays as it is.
    strip->selectCellsAtIndexesNotifyDelegate(IndexSet{1}, false);
    fixture.panel()->fromXMLElement(*XMLElement::parse(cases[0].xml));
    ASSERT_TRUE(fixture.panel()->restoredXMLState().has_value());
    EXPECT_EQ(fixture.panel()->restoredXMLState()->selection, (IndexSet{3, 4, 7}));
    EXPECT_EQ(strip->selection(), (IndexSet{1}));
}

TEST(TimelineGeometryTest, IndexesBoardIsCheckedOnReading)
{
    ASSERT_TRUE(TimelineIndexesPasteboard::writeIndexes(IndexSet{1, 2, 5}));
    // The limit is the number of elements and is exclusive: index 5 needs at least six. With five
    // the result is empty and not {1, 2}, so a drag is never carried out in part.
    EXPECT_EQ(TimelineIndexesPasteboard::readIndexes(6), (IndexSet{1, 2, 5}));
    // An index outside the timeline makes the whole drag empty.
    EXPECT_TRUE(TimelineIndexesPasteboard::readIndexes(5).isEmpty());
    EXPECT_FALSE(TimelineIndexesPasteboard::writeIndexes(IndexSet{}));

    // Reached by name, so what is written here by hand is what readIndexes finds.
    NamedPasteboard *board = NamedPasteboard::pasteboardWithName(
        QString::fromLatin1(NamedPasteboard::kIndexesPasteboardName));
    // Packs the value in the same archive and under the same type as a proper entry, so only the
    // content is wrong. The board is cleared first, so that no earlier item can answer in its
    // place.
    const auto writeRaw = [board](const QVariant &root) {
        PasteboardItem item;
        item.setData(QString::fromLatin1(NamedPasteboard::kPublicData),
                     KeyedArchiver::archivedDataWithVariant(root));
        board->clearContents();
        board->writeObjects({item});
    };
    struct Case { const char *name; QVariant root; };
    const Case cases[] = {
        {"descending", QVariantList{qint64(3), qint64(1)}},
        {"repeated", QVariantList{qint64(1), qint64(1)}},
        {"negative", QVariantList{qint64(-1), qint64(2)}},
        {"text", QVariantList{QStringLiteral("1")}},
        {"not a list", QVariant(qint64(2))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(c.root);
        // The limit of 10 is above every number used, so the refusals come from order, repetition,
        // sign or type and not from the range.
        EXPECT_TRUE(TimelineIndexesPasteboard::readIndexes(10).isEmpty());
    }
    // Here the bytes cannot even be unpacked; that too has to end in an empty set.
    PasteboardItem garbage;
    garbage.setData(QString::fromLatin1(NamedPasteboard::kPublicData), QByteArray("not an archive"));
    board->clearContents();
    board->writeObjects({garbage});
    EXPECT_TRUE(TimelineIndexesPasteboard::readIndexes(10).isEmpty());
    TimelineIndexesPasteboard::clear();
    // The items themselves are gone after clear(); the board does not merely hold an empty list.
    EXPECT_TRUE(board->pasteboardItems().isEmpty());
}
