/*
 * Drives a whole table through TableFixture, whose panel acts as data source and delegate and
 * records what it is told. The tests change the panel's items first and then tell the table, by a
 * reload or an insertion, and compare cells, selection and geometry with the new list. They cover
 * reuse of cells while scrolling, selection by call and by key, animated changes, delete requests,
 * the pasteboards and hit tests. The last test turns to the scroll view and how its wheel setting
 * decides who scrolls.
 */
#include "CollectionTestSupport.h"

#include <TestEnvironment.h>

#include <clipboard/NamedPasteboard.h>
#include <foundation/DefaultsCenter.h>
#include <platform/KeyMapping.h>
#include <platform/UserDefaults.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Callers compare the result with lists in rising order, so the order of the keys matters as much
// as their content.
QList<qint64> shownIndexes(const AnimatedTableView &table)
{
    return table.visibleCells().keys();
}

// Lists the indexes of a half-open range: location 3 and length 2 give 3 and 4, and length 0 gives
// an empty list.
QList<qint64> rangeIndexes(const AnimatedTableLayout::IndexRange &range)
{
    QList<qint64> indexes;
    for (qint64 i = range.location; i < range.location + range.length; ++i)
        indexes.append(i);
    return indexes;
}

} // namespace

TEST(AnimatedTableViewTest, AnEmptyReloadSizesTheTableToItsScrollView)
{
    TableFixture fixture(0, AnimatedTableLayout::Grid, {500, 300});
    fixture.table->reloadDataAnimated(false);
    EXPECT_TRUE(fixture.table->arrayOrigins().empty());
    EXPECT_EQ(fixture.table->size(), QSize(500, 300));
    EXPECT_TRUE(fixture.table->visibleCells().isEmpty());

    // The table learns of the new items only through the reload that follows.
    fixture.panel->items = {0, 1, 2};
    fixture.table->reloadDataAnimated(false);
    EXPECT_EQ(fixture.table->arrayOrigins().size(), 3u);
    EXPECT_EQ(fixture.table->size(), QSize(500, 300)) << "never smaller than its scroll view";
    EXPECT_EQ(shownIndexes(*fixture.table), (QList<qint64>{0, 1, 2}));
    // Back to none: every shown cell goes to the queue.
    fixture.panel->items.clear();
    fixture.table->reloadDataAnimated(false);
    EXPECT_TRUE(fixture.table->visibleCells().isEmpty());
    // All three shown cells must have been queued for reuse, not deleted.
    EXPECT_EQ(fixture.table->queuedCells(QStringLiteral("cell")).size(), 3);
}

TEST(AnimatedTableViewTest, ReloadKeepsCellsByIndexAndRefreshesThem)
{
    // Four cells of 100 points fit into 600, so all of them are shown and no reuse through the
    // queue can blur the result.
    TableFixture fixture(4, AnimatedTableLayout::OneRow, {600, 120}, {100, 100});
    fixture.table->reloadDataAnimated(false);
    auto *cell = qobject_cast<ThumbnailCell *>(fixture.table->cellAtIndex(2));
    ASSERT_TRUE(cell);
    const int refreshes = cell->refreshes();
    fixture.table->reloadDataAnimated(false);
    EXPECT_EQ(fixture.table->cellAtIndex(2), cell);
    EXPECT_EQ(cell->refreshes(), refreshes + 1);
    // Four cells after two reloads means that the second reload made none.
    EXPECT_EQ(fixture.panel->cellsMade, 4);
}

TEST(AnimatedTableViewTest, QueuedCellsComeBackLastInFirstOutUnderOneIdentifier)
{
    TableFixture fixture(3, AnimatedTableLayout::OneRow, {600, 120});
    fixture.table->reloadDataAnimated(false);
    AnimatedTableViewCell *first = fixture.table->cellAtIndex(0);
    AnimatedTableViewCell *second = fixture.table->cellAtIndex(1);
    // Given a different identifier on purpose: queueing must set it back to "cell", which is why
    // asking for "image" finds nothing afterwards.
    first->setCellIdentifier(QStringLiteral("image"));
    fixture.table->queueCell(first);
    fixture.table->queueCell(second);
    EXPECT_EQ(first->index(), -1);
    EXPECT_EQ(first->cellIdentifier(), QStringLiteral("cell")) << "one shared queue";
    EXPECT_FALSE(fixture.table->visibleCells().contains(0));
    EXPECT_EQ(fixture.table->dequeueReusableCellWithIdentifier(QStringLiteral("image")), nullptr);
    // Selected while it waits in the queue, so the check after dequeuing proves that the cell is
    // reset on its way out.
    second->setSelected(true);
    EXPECT_EQ(fixture.table->dequeueReusableCellWithIdentifier(QStringLiteral("cell")), second);
    EXPECT_FALSE(second->selected()) << "prepared for reuse";
    EXPECT_EQ(fixture.table->dequeueReusableCellWithIdentifier(QStringLiteral("cell")), first);
    // Both cells are out again, and an empty queue answers with null.
    EXPECT_EQ(fixture.table->dequeueReusableCellWithIdentifier(QStringLiteral("cell")), nullptr);
    // A null cell must be accepted without effect.
    fixture.table->queueCell(nullptr);
}

TEST(AnimatedTableViewTest, ScrollingShowsExactlyTheVisibleRangeAndReusesCells)
{
    // Far more cells than fit on screen, so scrolling has to recycle views instead of making one
    // per item.
    TableFixture fixture(5000, AnimatedTableLayout::Grid, {800, 600});
    fixture.panel->boundsInsets = EdgeInsets{4, 4, 4, 4};
    fixture.panel->cellInsets = EdgeInsets{5, 5, 5, 5};
    fixture.table->reloadDataAnimated(false);
    EXPECT_EQ(fixture.table->columnsCount(), 6u);
    EXPECT_EQ(shownIndexes(*fixture.table), rangeIndexes(fixture.table->visibleRange()));
    const int madeAtStart = fixture.panel->cellsMade;
    QScrollBar *bar = fixture.scrollView->verticalScrollBar();
    for (int step = 1; step <= 40; ++step) {
        // Marks every shown cell before the scroll step. Afterwards neither the cells that stayed
        // nor the reused ones may still be hovering.
        for (AnimatedTableViewCell *cell : fixture.table->visibleCells())
            cell->setHovering(true);
        bar->setValue(step * 100);
        EXPECT_EQ(shownIndexes(*fixture.table), rangeIndexes(fixture.table->visibleRange()));
        for (AnimatedTableViewCell *cell : fixture.table->visibleCells())
            ASSERT_FALSE(cell->hovering()) << "no hover left after a step";
    }
    EXPECT_GT(fixture.panel->cellsReused, 100);
    // With 6 columns the limit is 12 more views, although 40 steps of 100 points pass over many
    // rows.
    EXPECT_LE(fixture.panel->cellsMade, madeAtStart + 2 * 6) << "only a row or two more views";
    const QList<qint64> shown = shownIndexes(*fixture.table);
    for (qint64 index : shown) {
        auto *cell = qobject_cast<ThumbnailCell *>(fixture.table->cellAtIndex(index));
        // A reused cell must show the item of its new index, not the one it had before.
        EXPECT_EQ(cell->item(), fixture.panel->items.at(index));
        const QRectF slot = fixture.table->rectForCellAtIndex(index);
        // Slots can have fractional positions while widgets sit on whole points, so a difference
        // of up to one point is accepted.
        EXPECT_LE(std::abs(cell->x() - slot.x()), 1.0);
        EXPECT_LE(std::abs(cell->y() - slot.y()), 1.0);
    }
}

TEST(AnimatedTableViewTest, SelectionOperationsFollowTheirRules)
{
    // Ten cells of 100 points fit into 2000, so cellAtIndex() finds each of them.
    TableFixture fixture(10, AnimatedTableLayout::OneRow, {2000, 120}, {100, 100});
    AnimatedTableView &table = *fixture.table;
    RecordingPanel &panel = *fixture.panel;
    table.reloadDataAnimated(false);

    table.selectCellAtIndex(4);
    EXPECT_EQ(table.selection(), IndexSet{4});
    EXPECT_EQ(table.anchorSelectedIndex(), 4);
    EXPECT_TRUE(table.cellAtIndex(4)->selected());
    ASSERT_EQ(panel.selections.size(), 1);

    // An index outside clears the selection but sends no notice, so the count of notices stays at
    // 1.
    table.selectCellAtIndex(-1);
    EXPECT_TRUE(table.selection().isEmpty());
    EXPECT_EQ(panel.selections.size(), 1) << "no notification for an index outside";

    table.setAllowsMultipleSelection(false);
    // With single selection, a set of three is refused as a whole instead of being cut down to
    // one; a set of one is taken.
    table.selectCellsAtIndexes(IndexSet{1, 2, 3});
    EXPECT_TRUE(table.selection().isEmpty());
    table.selectCellsAtIndexes(IndexSet{2});
    EXPECT_EQ(table.selection(), IndexSet{2});
    table.setAllowsMultipleSelection(true);

    table.addCellsAtIndexesToSelection(IndexSet{5, 40});
    EXPECT_EQ(table.selection(), (IndexSet{2, 5})) << "indexes past the count are skipped";
    // Removing the last selected cell also resets the anchor to -1.
    table.deselectCellAtIndex(2);
    table.deselectCellAtIndex(5);
    EXPECT_EQ(table.anchorSelectedIndex(), -1);

    table.selectAllCells();
    EXPECT_EQ(table.selection().count(), 10);
    EXPECT_EQ(table.anchorSelectedIndex(), 0);
    EXPECT_EQ(table.recentlySelectedIndexes().size(), 10);
    table.deselectAllCells();
    EXPECT_TRUE(table.selection().isEmpty());
    EXPECT_TRUE(table.recentlySelectedIndexes().isEmpty());

    table.setSelectable(false);
    // On an unselectable table, selecting a single cell still stores index 3, while adding 6 and
    // deselecting 3 change nothing. The cell itself is not marked as selected.
    table.selectCellAtIndex(3);
    table.addCellAtIndexToSelectionNotifyDelegate(6, true);
    table.deselectCellAtIndex(3);
    EXPECT_EQ(table.selection(), IndexSet{3}) << "an unselectable table keeps its selection";
    EXPECT_FALSE(table.cellAtIndex(3)->selected());
}

TEST(AnimatedTableViewTest, ArrowKeysMoveTheSelection)
{
    struct Case
    {
        const char *name;
        IndexSet before;
        qint64 key;
        IndexSet after;
        bool answer;
    };
    using namespace KeyMapping;
    // With 4 columns, up takes 6 to 2, and down would lead to 10, which is past the last index 9.
    // From several cells, the move starts at the highest: 8 becomes 9. The answer is false when an
    // arrow moved an existing selection. It is true when the selection stayed or when the first
    // cell was picked because nothing was selected.
    const Case cases[] = {
        {"up a row", {6}, KeyCodeUpArrow, {2}, false},
        {"down past the end stays", {6}, KeyCodeDownArrow, {6}, true},
        {"left", {6}, KeyCodeLeftArrow, {5}, false},
        {"right from the highest", {1, 3, 8}, KeyCodeRightArrow, {9}, false},
        {"right at the end stays", {9}, KeyCodeRightArrow, {9}, true},
        {"nothing selected selects the first", {}, KeyCodeDownArrow, {0}, true},
        {"another key keeps the cell", {4}, KeyCodeA, {4}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A grid of 4 columns and 10 cells.
        TableFixture fixture(10, AnimatedTableLayout::Grid, {440, 600}, {100, 100});
        // Set before the reload, because that is when the columns are worked out.
        fixture.table->setShouldFitCellsToWidth(true);
        fixture.table->reloadDataAnimated(false);
        ASSERT_EQ(fixture.table->columnsCount(), 4u);
        // Selected without a notice, and the count is taken afterwards, so any increase comes from
        // the key.
        fixture.table->selectCellsAtIndexesNotifyDelegate(c.before, false);
        const qsizetype notices = fixture.panel->selections.size();
        EXPECT_EQ(fixture.table->selectCellWithKeyboardKeyId(c.key), c.answer);
        EXPECT_EQ(fixture.table->selection(), c.after);
        EXPECT_GT(fixture.panel->selections.size(), notices) << "the delegate is told";
    }
}

TEST(AnimatedTableViewTest, ArrowKeysMoveASingleSelectionTooAndNeverWithoutColumns)
{
    TableFixture fixture(10, AnimatedTableLayout::OneRow, {2000, 120}, {100, 100});
    fixture.table->setAllowsMultipleSelection(false);
    fixture.table->reloadDataAnimated(false);
    fixture.table->selectCellAtIndex(3);
    EXPECT_FALSE(fixture.table->selectCellWithKeyboardKeyId(KeyMapping::KeyCodeRightArrow));
    EXPECT_EQ(fixture.table->selection(), IndexSet{4});
    EXPECT_EQ(fixture.panel->selections.last(), IndexSet{4});
    EXPECT_TRUE(fixture.table->selectCellWithKeyboardKeyId(KeyMapping::KeyCodeDownArrow))
        << "one row: up and down never move";

    // A 50-point view is too narrow for a 100-point cell, which leaves a grid with no columns. A
    // row step then has no size, so the key must leave cell 2 selected.
    TableFixture narrow(10, AnimatedTableLayout::Grid, {50, 400}, {100, 100});
    narrow.table->reloadDataAnimated(false);
    ASSERT_EQ(narrow.table->columnsCount(), 0u);
    narrow.table->selectCellsAtIndexes(IndexSet{2});
    EXPECT_TRUE(narrow.table->selectCellWithKeyboardKeyId(KeyMapping::KeyCodeDownArrow));
    EXPECT_EQ(narrow.table->selection(), IndexSet{2});
}

TEST(AnimatedTableViewTest, InsertionsShiftTheShownCells)
{
    TableFixture fixture(5, AnimatedTableLayout::OneRow, {2000, 120}, {100, 100});
    AnimatedTableView &table = *fixture.table;
    table.reloadDataAnimated(false);
    // Remembers the widgets themselves, to prove later that they were moved to new indexes and not
    // replaced.
    QList<AnimatedTableViewCell *> before;
    for (qint64 i = 0; i < 5; ++i)
        before.append(table.cellAtIndex(i));

    // The data changes before the table is told, since the table asks the panel for the new cell
    // at index 0.
    fixture.panel->items.prepend(100);
    table.addCellAtIndexAnimated(0, true);
    EXPECT_EQ(table.cellsCount(), 6);
    auto *inserted = qobject_cast<ThumbnailCell *>(table.cellAtIndex(0));
    ASSERT_TRUE(inserted);
    EXPECT_EQ(inserted->item(), 100);
    for (qint64 i = 0; i < 5; ++i) {
        EXPECT_EQ(table.cellAtIndex(i + 1), before.at(i));
        EXPECT_EQ(before.at(i)->index(), i + 1);
    }
    ASSERT_TRUE(table.runningAnimation());
    // Positions are compared only after the animation has ended, as the cells are still on their
    // way until then.
    QTRY_VERIFY_WITH_TIMEOUT(!table.runningAnimation(), 2000);
    EXPECT_EQ(QRectF(before.at(0)->geometry()), table.rectForCellAtIndex(1));

    // Two at once: every shown cell moves past both, none is left under a taken index.
    fixture.panel->items.insert(1, 200);
    // The indexes count in the finished list: after both inserts it reads 100, 200, 0, 300, 1, 2,
    // 3, 4. So the cell of item 0 ends at index 2, that of item 1 at 4 and that of item 4 at 7.
    fixture.panel->items.insert(3, 300);
    table.addCellsAtIndexesAnimated(IndexSet{1, 3}, true);
    EXPECT_EQ(table.cellsCount(), 8);
    EXPECT_EQ(table.cellAtIndex(2), before.at(0));
    EXPECT_EQ(table.cellAtIndex(4), before.at(1));
    EXPECT_EQ(table.cellAtIndex(7), before.at(4));
    EXPECT_EQ(qobject_cast<ThumbnailCell *>(table.cellAtIndex(3))->item(), 300);
    const QList<AnimatedTableViewCell *> children =
        table.findChildren<AnimatedTableViewCell *>(Qt::FindDirectChildrenOnly);
    // Any visible child must be the cell registered under its own index. A widget whose place in
    // the table was overwritten would stay on screen and fail this.
    for (AnimatedTableViewCell *cell : children) {
        if (cell->isVisible()) {
            EXPECT_EQ(table.cellAtIndex(cell->index()), cell) << "no orphaned cell on screen";
        }
    }

    // Without animation only a reload happens.
    QTRY_VERIFY_WITH_TIMEOUT(!table.runningAnimation(), 2000);
    // The earlier animation has to be over by now, or it would be mistaken for a new one. The
    // table's setting wins over the `true` passed to the call.
    table.setUsesAnimation(false);
    fixture.panel->items.append(400);
    table.addCellAtIndexAnimated(8, true);
    EXPECT_FALSE(table.runningAnimation());
    EXPECT_EQ(table.cellsCount(), 9);
}

TEST(AnimatedTableViewTest, RemovalsAnimateAndDropTheSelectionAtOnce)
{
    TableFixture fixture(6, AnimatedTableLayout::OneRow, {2000, 120}, {100, 100});
    AnimatedTableView &table = *fixture.table;
    table.reloadDataAnimated(false);
    table.selectCellsAtIndexes(IndexSet{1, 2, 4});
    // Cells 2 and 4 leave the selection at once, but the count stays at 6 because the panel still
    // holds six items.
    table.removeCellsAtIndexesAnimated(IndexSet{2, 4}, true);
    EXPECT_EQ(table.cellsCount(), 6) << "the owner's reload brings the count";
    EXPECT_EQ(table.selection(), IndexSet{1});
    table.removeCellAtIndexAnimated(6, true); // the count itself: nothing
    // The panel's list is already down to four when the next removal is announced, and the table's
    // count follows it.
    fixture.panel->items = {0, 1, 3, 5};
    table.removeCellAtIndexAnimated(2, true);
    EXPECT_EQ(table.cellsCount(), 4);
}

TEST(AnimatedTableViewTest, TheDeleteButtonOffersTheSelectionOrItsCell)
{
    TableFixture fixture(6, AnimatedTableLayout::OneRow, {2000, 120}, {100, 100});
    fixture.panel->answersDelete = true;
    AnimatedTableView &table = *fixture.table;
    table.reloadDataAnimated(false);
    table.selectCellsAtIndexes(IndexSet{1, 3});
    // Cell 3 belongs to the selection, so the request covers the whole selection, cells 1 and 3.
    table.cellDidSelectToDeleteItself(table.cellAtIndex(3));
    ASSERT_EQ(fixture.panel->deleteRequests.size(), 1);
    EXPECT_EQ(fixture.panel->deleteRequests.last(), (IndexSet{1, 3}));
    EXPECT_TRUE(table.selection().isEmpty()) << "deleted: the selection goes";
    table.selectCellsAtIndexes(IndexSet{1, 3});
    // Cell 5 is not selected, so it is offered alone, and the selection outlives the deletion.
    table.cellDidSelectToDeleteItself(table.cellAtIndex(5));
    EXPECT_EQ(fixture.panel->deleteRequests.last(), IndexSet{5});
    EXPECT_EQ(table.selection(), (IndexSet{1, 3}));
}

TEST(AnimatedTableViewTest, CopyFillsTheNamedPasteboardAndTheClipboard)
{
    TableFixture fixture(2, AnimatedTableLayout::OneRow, {600, 120});
    const QByteArray payload("archived container");
    // Written first, because the later check expects the same payload type next to the file
    // addresses on the system clipboard.
    fixture.table->writeToLocalPasteboardFromattedData(payload);
    NamedPasteboard *board = NamedPasteboard::pasteboardWithName(
        QString::fromLatin1(NamedPasteboard::kCopyCutPastePasteboardName));
    ASSERT_EQ(board->pasteboardItems().size(), 1);
    EXPECT_EQ(board->pasteboardItems().first().data(QString::fromLatin1(NamedPasteboard::kPublicData)),
              payload);

    // The second name contains characters that are special in HTML. Plain and tab-separated text
    // must keep them as they are, while the HTML form must escape them.
    const QList<QUrl> urls{QUrl::fromLocalFile(QStringLiteral("/photos/one.jpg")),
                           QUrl::fromLocalFile(QStringLiteral("/photos/<b>two & three.jpg"))};
    fixture.table->writeToGeneralPasteboardUrls(urls);
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_EQ(mime->urls(), urls);
    EXPECT_EQ(mime->text(), QStringLiteral("one.jpg\n<b>two & three.jpg"));
    EXPECT_EQ(QString::fromUtf8(mime->data(QStringLiteral("text/tab-separated-values"))),
              mime->text());
    EXPECT_EQ(mime->html(), QStringLiteral("one.jpg\n&lt;b&gt;two &amp; three.jpg"));
    EXPECT_TRUE(mime->hasFormat(QString::fromLatin1(NamedPasteboard::kCopyCutPasteMimeType)))
        << "the payload stays for another instance";

    // An empty list must leave the clipboard as it was, not clear it.
    fixture.table->writeToGeneralPasteboardUrls({});
    EXPECT_EQ(QApplication::clipboard()->mimeData()->urls(), urls) << "an empty list writes nothing";
    fixture.table->writeFilenamesTogeneralPasteboard(QStringLiteral("a.jpg"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a.jpg"));
}

TEST(AnimatedTableViewTest, DividersAndInsetHitTestsOfAOneRowTable)
{
    TableFixture fixture(3, AnimatedTableLayout::OneRow, {1000, 120}, {100, 100});
    fixture.panel->cellInsets = EdgeInsets{10, 10, 10, 10};
    fixture.table->reloadDataAnimated(false);
    AnimatedTableView &table = *fixture.table;
    // Slots of 120 points; cell k spans x 10 + 120 k to 110 + 120 k.
    EXPECT_EQ(table.indexOfCellAtPoint({10, 50}), 0) << "the left edge is in";
    EXPECT_EQ(table.indexOfCellAtPoint({110, 50}), AnimatedTableView::kNotFound)
        << "the right edge is out";
    // x 115 lies in the right inset of cell 0, whose slot runs from 0 to 120.
    EXPECT_EQ(table.indexOfCellAtPointIncludingInsets({115, 50}), 0);
    // Only x counts here: y 500 is far below the table, and x -30 is drawn in to the first cell.
    EXPECT_EQ(table.indexOfCellAtPointIncludingInsetsOnlyByXPosition({-30, 500}), 0);
    EXPECT_EQ(table.indexOfCellAtPointIncludingInsetsOnlyByXPosition({120, 500}), 0)
        << "a boundary between slots is the left cell";
    // Cell 2 ends at 350 and its slot at 360, so 355 is in the gap after the last cell. The pair
    // {2, 3} then names 3, the cell count, as the position behind the end.
    EXPECT_EQ(table.indexOfDividerFromPoint({355, 50}), 2);
    EXPECT_EQ(table.cellsIndexesOfDividerFromPoint({355, 50}), (IndexSet{2, 3}));
    // x 5 lies before the first cell, and there is no divider at that end.
    EXPECT_EQ(table.indexOfDividerFromPoint({5, 50}), AnimatedTableView::kNotFound);
    EXPECT_TRUE(table.cellsIndexesOfDividerFromPoint({5, 50}).isEmpty());
    // x 125 is in the left inset of cell 1, which belongs to the same gap as the right inset of
    // cell 0.
    EXPECT_EQ(table.cellsIndexesOfDividerFromPoint({125, 50}), (IndexSet{0, 1}));
    EXPECT_EQ(table.rectForCellAtIndex(3), QRectF(0, 0, 100, 100)) << "past the count";
    EXPECT_TRUE(table.cellsInRect(QRectF(0, 0, 1000, 100)).isEmpty());
    // Touching part of a cell is enough: x 100 to 240 cuts into cell 0, which ends at 110, and
    // holds cell 1 from 130 to 230. Cell 2 starts at 250 and stays out.
    EXPECT_EQ(table.indexesOfCellsInRect(QRectF(100, 0, 140, 50)), (IndexSet{0, 1}));

    TableFixture empty(0, AnimatedTableLayout::OneRow, {1000, 120});
    empty.panel->boundsInsets = EdgeInsets{10, 20, 30, 40};
    empty.panel->cellInsets = EdgeInsets{1, 2, 3, 4};
    empty.table->reloadDataAnimated(false);
    // Even without cells, index 0 has a place to start from: left 20 + 2 and top 10 + 1.
    EXPECT_EQ(empty.table->rectForCellAtIndex(0).topLeft(), QPointF(22, 11));
}

TEST(AnimatedTableScrollViewTest, TheWheelScrollsAlongTheStripUnlessTheDeviceDoes)
{
    ScopedFolvaraHome home;
    // The store, the defaults and the fixture are declared in this order so that each is destroyed
    // before the one it uses.
    UserDefaults store(home.filePath(QStringLiteral("settings.plist")));
    DefaultsCenter defaults(store);
    TableFixture fixture(100, AnimatedTableLayout::OneRow, {400, 120}, {100, 100});
    fixture.scrollView->setDefaultsCenter(&defaults);
    fixture.table->reloadDataAnimated(false);
    // One unit of wheel movement is 10 points against the sign: 100 - 12.5 = 87.5 becomes 87, and
    // 100 + 0.4 becomes 100.
    EXPECT_EQ(fixture.scrollView->originAfterWheel({100, 0}, 1.25), QPointF(87, 0));
    EXPECT_EQ(fixture.scrollView->originAfterWheel({100, 0}, -0.04), QPointF(100, 0));

    struct Case { qint64 mouseScrolling; bool horizontalScrolling; bool deviceScrolls; };
    // Mode 1 answers false and mode 2 true, whatever the second setting says. With mode 0 the
    // second setting decides.
    const Case cases[] = {{1, false, false}, {1, true, false}, {2, false, true},
                          {0, true, true}, {0, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mouseScrolling);
        defaults.setMouseScrolling(c.mouseScrolling);
        defaults.setHorizontalScrolling(c.horizontalScrolling);
        EXPECT_EQ(fixture.scrollView->isHorizontallScrolling(), c.deviceScrolls);
    }
    // Back to a mode in which the scroll view itself turns the wheel into sideways movement; the
    // loop ended on another one.
    defaults.setMouseScrolling(1);
    QScrollBar *bar = fixture.scrollView->horizontalScrollBar();
    bar->setValue(500);
    // A wheel turned towards the user (one notch) moves the strip 10 points to the right.
    QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent to the viewport, where a scroll area receives its wheel events. An angle of -120 is one
    // notch, or -1, so the strip goes from 500 to 510.
    QApplication::sendEvent(fixture.scrollView->viewport(), &wheel);
    EXPECT_EQ(bar->value(), 510);
    EXPECT_FALSE(fixture.scrollView->verticalScrollBar()->isVisible());
    EXPECT_FALSE(bar->isVisible()) << "scrollers hidden after set-up";
    // Hidden scrollers must not keep any room for themselves, so the viewport fills the whole
    // scroll view.
    EXPECT_EQ(fixture.scrollView->viewport()->geometry(), fixture.scrollView->rect());
}
