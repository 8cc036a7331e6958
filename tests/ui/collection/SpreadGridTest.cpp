/*
 * Drives the spread grid by itself with synthetic clicks, keys, wheel events and notifications,
 * and checks its layout, selection, shortcuts, menu, badges and clipboard handling. A fixture puts
 * the grid in a plain window with made-up records, and a recording owner notes the requests it
 * receives without changing any content, so the item count stays the same after a cut or paste.
 * Most events go directly to the grid, and many tests never show the window. The pasteboard and
 * the notification centre are shared by the process, so tests that use them set the state they
 * need and put it back afterwards.
 */
#include <clipboard/NamedPasteboard.h>
#include <clipboard/PasteboardContainer.h>
#include <foundation/LocalizedStrings.h>
#include <platform/KeyMapping.h>
#include <platform/NotificationCenter.h>
#include <ui/collection/CustomBadge.h>
#include <ui/collection/SGDCollectionItemCellView.h>
#include <ui/collection/SGDCollectionItemViewCustom.h>
#include <ui/collection/SGDCustomCollectionView.h>
#include <ui/collection/SGDCustomCollectionViewDelegate.h>
#include <ui/collection/SGDDataToImageTransformer.h>
#include <ui/collection/SpreadGridScrollView.h>
#include <ui/collection/SpreadGridScrollWheelDelegate.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace {

/// The grid's owner as the inspector panel plays it, recording every request.
struct RecordingOwner : SGDCustomCollectionViewDelegate
{
    // Has to be set before the grid sends a request, as the methods below read the updating flag
    // through it.
    SGDCustomCollectionView *grid = nullptr;
    struct Operation
    {
        qint64 code;
        IndexSet indexes;
        // The grid's updating flag at the moment of the request. It has no value until the first
        // operation has run, so a test can tell "not yet" from "finished".
        std::optional<bool> updatingDuringCall;
    };
    QList<Operation> operations;
    // The same flag read when the grid reports the end of an operation, one entry per report.
    QList<std::optional<bool>> updatingAtFinish;
    // The index asked for, and whether the spread is to be selected as well: false from a double
    // click, true from the badge or the tasks entry.
    QList<std::pair<qint64, bool>> jumps;
    QList<std::pair<IndexSet, IndexSet>> moves;

    void insertIndexesToIndexes(const IndexSet &indexes, const IndexSet &toIndexes) override
    {
        moves.append({indexes, toIndexes});
    }
    void shouldJumpToObjectAtIndexAndSelectSpread(qint64 index, bool select) override
    {
        jumps.append({index, select});
    }
    void runSpreadCRUDOperationForSpreadAtIndexes(qint64 operation, const IndexSet &indexes) override
    {
        operations.append({operation, indexes, grid->collectionViewIsUpdatingContent()});
    }
    void updateContentDidFinish() override
    {
        updatingAtFinish.append(grid->collectionViewIsUpdatingContent());
    }
};

// Record i gets the uuid SPREAD-i and its own hue. As 47 and 360 share no factor, hues do not
// repeat within the first 360 records.
QList<SGDCollectionItemObjectPtr> records(int count)
{
    QList<SGDCollectionItemObjectPtr> list;
    for (int i = 0; i < count; ++i) {
        auto record = std::make_shared<SGDCollectionItemObject>();
        record->setObjUUID(QStringLiteral("SPREAD-%1").arg(i));
        QImage thumbnail(100, 53, QImage::Format_RGB32);
        thumbnail.fill(QColor::fromHsv((i * 47) % 360, 120, 210));
        record->setObjImgData(thumbnail);
        list.append(record);
    }
    return list;
}

struct GridFixture
{
    QWidget window;
    SGDCustomCollectionView *grid = new SGDCustomCollectionView(&window);
    RecordingOwner owner;

    // Sizes the grid to hold all its rows. The default of 9 records at width 300 gives 3 rows of
    // 100 by 58 cells, so the grid is 174 high. The content must be set first, because an empty
    // grid reports no rows.
    explicit GridFixture(int count = 9, int width = 300)
    {
        owner.grid = grid;
        grid->setCollectionDelegate(&owner);
        grid->setContent(records(count));
        const QSizeF cell = SGDCustomCollectionView::itemSizeForWidth(width, 1.9);
        const QSizeF rows = grid->gridSizeForFrame(QRectF(0, 0, width, 100));
        grid->setGeometry(0, 0, width, int(rows.height() * cell.height()));
        window.resize(width, grid->height());
        grid->updateItems();
    }
    QPoint centreOf(qint64 index) const
    {
        // In the grid's own coordinates, which suits the clicks below, as they are sent to the
        // grid and not to the window.
        return grid->frameForItemAtIndex(index).center().toPoint();
    }
    void click(qint64 index, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(grid, Qt::LeftButton, modifiers, centreOf(index));
    }
    void key(int qtKey, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(grid, Qt::Key(qtKey), modifiers);
    }
};

/// Spreads on the copy-and-paste board, as the spreads list's copy leaves them.
void putSpreadsOnPasteboard(int count)
{
    PasteboardContainer container;
    container.setContainsSpreads(true);
    QList<SpreadPasteboardItemPtr> spreads;
    // The items stay empty, since the tests look only at how many there are.
    for (int i = 0; i < count; ++i)
        spreads.append(std::make_shared<SpreadPasteboardItem>());
    container.setSpreadElements(spreads);
    // A failing ASSERT leaves just this helper, and the calling test goes on.
    ASSERT_TRUE(container.writeToPasteboard());
}

// The board is found by name and outlives a test, so spreads left on it would enable pasting in a
// later one.
void clearPasteboard()
{
    NamedPasteboard::pasteboardWithName(
        QString::fromLatin1(NamedPasteboard::kCopyCutPastePasteboardName))
        ->clearContents();
}

/// Answers the next context menu: records its entries and picks the one whose data is `key`
/// (none: the menu is dismissed).
struct MenuAnswer
{
    QStringList titles;
    QStringList keys;
    QList<bool> enabled;
    bool shown = false;

    // Has to be called before the menu opens. The timer fires once, when an event loop next runs,
    // which is the menu's own if it blocks. If no popup is open at that moment, `shown` stays
    // false. The object must still exist when the timer fires.
    void arm(const QString &key)
    {
        QTimer::singleShot(0, qApp, [this, key] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            shown = true;
            QAction *chosen = nullptr;
            for (QAction *action : menu->actions()) {
                // Separators are left out, so titles, keys and enabled describe the same entry at
                // each index.
                if (action->isSeparator())
                    continue;
                titles.append(action->text());
                keys.append(action->data().toString());
                enabled.append(action->isEnabled());
                if (action->data().toString() == key)
                    chosen = action;
            }
            if (chosen) {
                // The entry has to be the active one first, as Return triggers whichever is
                // highlighted.
                menu->setActiveAction(chosen);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                menu->close();
            }
        });
    }
};

} // namespace

TEST(SpreadGridTest, ItemsFollowTheFramesWidth)
{
    struct Case { qreal width; qint64 columns; QSizeF item; };
    // There is one column for each started 100 points, so 100 gives 1 and 101 gives 2. The item
    // width is rounded down: 250 / 3 = 83. Its height fits the ratio inside a margin of 6 on each
    // side: (83 - 12) / 1.9 + 12 = 49. A zero width gives no columns and no size.
    const Case cases[] = {
        {250, 3, {83, 49}}, {300, 3, {100, 58}}, {100, 1, {100, 58}}, {101, 2, {50, 32}},
        {0, 0, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(SGDCustomCollectionView::columnsForWidth(c.width), c.columns);
        EXPECT_EQ(SGDCustomCollectionView::itemSizeForWidth(c.width, 1.9), c.item);
    }
    GridFixture fixture(7, 250);
    EXPECT_EQ(fixture.grid->gridSizeForFrame(QRectF(0, 0, 250, 10)), QSizeF(3, 3));
    EXPECT_EQ(fixture.grid->cellSizeForFrame(QRectF(0, 0, 250, 10)), QSizeF(83, 49));
    // In three columns item 4 is the second in the second row, so it starts one cell across and
    // one down.
    EXPECT_EQ(fixture.grid->frameForItemAtIndex(4), QRectF(83, 49, 83, 49));
    SGDCollectionItemCellView *cell = fixture.grid->itemAtIndex(4)->view();
    // The cell's 83 by 49 less 6 points on each side leaves 71 by 37.
    EXPECT_EQ(cell->entireView()->geometry(), QRect(6, 6, 71, 37));
    EXPECT_EQ(cell->imgView()->geometry(), QRect(0, 0, 71, 37));
    GridFixture empty(0, 250);
    // (0, 0), not an invalid size: an owner multiplies the two into its own height.
    EXPECT_EQ(empty.grid->gridSizeForFrame(QRectF(0, 0, 250, 10)), QSizeF(0, 0));
    EXPECT_EQ(empty.grid->cellSizeForFrame(QRectF(0, 0, 250, 10)), QSizeF(0, 0));
    fixture.grid->resize(0, 100);
    EXPECT_FALSE(fixture.grid->itemAtIndex(0)->view()->isVisible()) << "no width: no layout";
}

TEST(SpreadGridTest, ClicksSelectByTheGridsRules)
{
    struct Step { qint64 item; Qt::KeyboardModifiers modifiers; };
    struct Case { const char *name; QList<Step> steps; IndexSet expected; };
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // Qt reports the Command key on macOS as ControlModifier and the Control key there as
    // MetaModifier, which explains the names used in the cases.
    const Qt::KeyboardModifiers command = Qt::ControlModifier;
    // A Shift range starts at the last plain click: after 2, Shift-5 selects 2 to 5, and Shift-3
    // then gives 2 and 3, because the start stays at 2. In the fifth case the clicked item ends up
    // as the only one selected.
    const Case cases[] = {
        {"a second Shift-click replaces the first range", {{2, {}}, {5, shift}, {3, shift}}, {2, 3}},
        {"Shift with nothing selected starts at 0", {{4, shift}}, {0, 1, 2, 3, 4}},
        {"Command adds", {{1, {}}, {6, command}}, {1, 6}},
        {"Command on a selected item removes only it", {{1, {}}, {6, command}, {1, command}}, {6}},
        {"a plain click on one of several leaves it alone", {{1, {}}, {6, command}, {6, {}}}, {6}},
        {"Control-Shift selects like Shift", {{2, {}}, {4, shift | Qt::MetaModifier}}, {2, 3, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GridFixture fixture;
        for (const Step &step : c.steps)
            fixture.click(step.item, step.modifiers);
        EXPECT_EQ(fixture.grid->selectionIndexes(), c.expected);
        // The index set and each item's own selected state are kept separately, so both are
        // checked.
        for (qint64 i = 0; i < fixture.grid->itemCount(); ++i)
            EXPECT_EQ(fixture.grid->itemAtIndex(i)->isSelected(), c.expected.contains(i));
    }
}

TEST(SpreadGridTest, APressOnASelectedItemWaitsForTheRelease)
{
    GridFixture fixture;
    fixture.click(1);
    fixture.click(3, Qt::ControlModifier);
    // Item 3 is one of two selected. The press cannot yet tell a click from the start of a drag of
    // both, so the reduction to item 3 alone is held back until the button comes up.
    QTest::mousePress(fixture.grid, Qt::LeftButton, {}, fixture.centreOf(3));
    EXPECT_EQ(fixture.grid->selectionIndexes(), (IndexSet{1, 3})) << "kept while the button is down";
    EXPECT_TRUE(fixture.grid->isDeselectLastItem());
    QTest::mouseRelease(fixture.grid, Qt::LeftButton, {}, fixture.centreOf(3));
    EXPECT_EQ(fixture.grid->selectionIndexes(), IndexSet{3});

    // Moving with the button down keeps the selection.
    fixture.click(5, Qt::ControlModifier);
    QTest::mousePress(fixture.grid, Qt::LeftButton, {}, fixture.centreOf(3));
    // Four points are too few to start a drag, yet enough for the release to count as no plain
    // click, so both items remain selected.
    QMouseEvent move(QEvent::MouseMove, QPointF(fixture.centreOf(3) + QPoint(4, 0)),
                     QPointF(fixture.centreOf(3)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(fixture.grid, &move);
    QTest::mouseRelease(fixture.grid, Qt::LeftButton, {}, fixture.centreOf(3) + QPoint(4, 0));
    EXPECT_EQ(fixture.grid->selectionIndexes(), (IndexSet{3, 5}));

    // A click on empty space deselects everything.
    GridFixture partial(4, 300);
    partial.click(1);
    // With 4 items in three columns of 100 by 58, this point falls in the last column of the
    // second row, where there is no item.
    QTest::mouseClick(partial.grid, Qt::LeftButton, {}, QPoint(290, 100));
    EXPECT_TRUE(partial.grid->selectionIndexes().isEmpty());
}

TEST(SpreadGridTest, AnItemsDoubleClickOrBadgeJumpsToItsSpread)
{
    GridFixture fixture;
    // QTest's double click ends with the second press; the button then comes up.
    QTest::mouseDClick(fixture.grid, Qt::LeftButton, {}, fixture.centreOf(2));
    QTest::mouseRelease(fixture.grid, Qt::LeftButton, {}, fixture.centreOf(2));
    ASSERT_EQ(fixture.owner.jumps.size(), 1);
    EXPECT_EQ(fixture.owner.jumps.first(), std::make_pair(qint64(2), false));

    // The value comes first and the index second: a count of 4 on item 6.
    fixture.grid->setBadgeValueForItemAtIndex(4, 6);
    CustomBadge *badge = fixture.grid->itemAtIndex(6)->view()->badgeIcon();
    // The window is not shown in this test, so visibility is asked relative to the grid.
    ASSERT_TRUE(badge->isVisibleTo(fixture.grid));
    EXPECT_EQ(badge->badgeText(), QStringLiteral("4"));
    QTest::mouseClick(badge, Qt::LeftButton, {}, QPoint(3, 3));
    // A click on the badge selects its item in the grid and also asks the owner to select the
    // spread, unlike the double click above.
    EXPECT_EQ(fixture.owner.jumps.last(), std::make_pair(qint64(6), true));
    EXPECT_EQ(fixture.grid->selectionIndexes(), IndexSet{6});
    fixture.grid->jumpToSpreadAtIndex(-1);
    EXPECT_EQ(fixture.owner.jumps.size(), 2) << "a negative index does nothing";
}

TEST(SpreadGridTest, ShortcutsRunTheOperationsWhileTheUpdatingFlagIsSet)
{
    // Spreads left by another test would make the paste checks below run an operation.
    clearPasteboard();
    GridFixture fixture;
    EXPECT_FALSE(fixture.grid->collectionViewIsUpdatingContent().has_value());
    fixture.key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(fixture.owner.operations.isEmpty()) << "nothing selected: the key is not used";

    fixture.click(2);
    fixture.click(4, Qt::ControlModifier);
    fixture.key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(fixture.owner.operations.size(), 1);
    EXPECT_EQ(fixture.owner.operations.last().code, SGDCustomCollectionView::OperationCopy);
    EXPECT_EQ(fixture.owner.operations.last().indexes, (IndexSet{2, 4}));
    // The flag goes from no value to true during the request and to false by the time the end is
    // reported.
    EXPECT_EQ(fixture.owner.operations.last().updatingDuringCall, std::optional<bool>(true));
    EXPECT_EQ(fixture.owner.updatingAtFinish.last(), std::optional<bool>(false));
    EXPECT_EQ(fixture.grid->selectionIndexes(), (IndexSet{2, 4})) << "copy keeps the selection";

    // The return value tells whether the shortcut was used. The key event after it takes the usual
    // way in and must not reach the owner either.
    EXPECT_FALSE(fixture.grid->runCRUDOperationForShortcut(
        {KeyMapping::KeyCodeV, KeyMapping::ModifierCommand}))
        << "no spreads on the clipboard: paste is not used";
    fixture.key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(fixture.owner.operations.size(), 1);

    // An extra Shift does not stop a cut, whereas it does stop Command-D in the deselection test.
    fixture.key(Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(fixture.owner.operations.last().code, SGDCustomCollectionView::OperationCut);
    EXPECT_TRUE(fixture.grid->selectionIndexes().isEmpty()) << "cut leaves nothing selected";

    for (const auto &[key, modifiers] :
         {std::pair<int, Qt::KeyboardModifiers>{Qt::Key_Backspace, {}},
          {Qt::Key_Delete, {}}, {Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier}}) {
        // Selects again in each round, since a deletion leaves nothing selected and the key would
        // then be ignored.
        fixture.click(1);
        const qsizetype before = fixture.owner.operations.size();
        fixture.key(key, modifiers);
        ASSERT_EQ(fixture.owner.operations.size(), before + 1);
        EXPECT_EQ(fixture.owner.operations.last().code, SGDCustomCollectionView::OperationDelete);
        EXPECT_TRUE(fixture.grid->selectionIndexes().isEmpty());
    }
    fixture.key(Qt::Key_Delete);
    EXPECT_EQ(fixture.owner.operations.last().indexes, IndexSet{1}) << "nothing selected: unused";

    const qsizetype before = fixture.owner.operations.size();
    fixture.click(3);
    fixture.key(Qt::Key_X);
    EXPECT_EQ(fixture.owner.operations.size(), before) << "X without Command";
}

TEST(SpreadGridTest, EscapeAndCommandDDeselect)
{
    GridFixture fixture;
    fixture.click(2);
    fixture.key(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(fixture.grid->selectionIndexes(), IndexSet{2}) << "Command-Shift-D does nothing";
    fixture.key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(fixture.grid->selectionIndexes().isEmpty());
    fixture.click(3);
    fixture.key(Qt::Key_Escape);
    EXPECT_TRUE(fixture.grid->selectionIndexes().isEmpty());
    // The remembered start for Shift ranges is cleared together with the selection, and -1 stands
    // for none.
    EXPECT_EQ(fixture.grid->lastSelectedIndex(), -1);
}

TEST(SpreadGridTest, APasteSelectsThePastedSpreadsFromTheFirstSelectedItem)
{
    struct Case { int spreads; IndexSet expected; };
    // The new selection starts at the selected item, 4, and is as long as the number of spreads on
    // the pasteboard: three give 4, 5 and 6. The recording owner inserts nothing, so the 12
    // records are there to make those indexes valid.
    const Case cases[] = {{3, {4, 5, 6}}, {1, {4}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.spreads);
        putSpreadsOnPasteboard(c.spreads);
        GridFixture fixture(12, 300);
        EXPECT_EQ(fixture.grid->spreadCountInPasteboard(), c.spreads);
        fixture.click(4);
        fixture.key(Qt::Key_V, Qt::ControlModifier);
        ASSERT_FALSE(fixture.owner.operations.isEmpty());
        EXPECT_EQ(fixture.owner.operations.last().code, SGDCustomCollectionView::OperationPaste);
        EXPECT_EQ(fixture.grid->selectionIndexes(), c.expected);
    }
    clearPasteboard();
}

TEST(SpreadGridTest, DamagedClipboardBytesHoldNoSpreads)
{
    NamedPasteboard *board = NamedPasteboard::pasteboardWithName(
        QString::fromLatin1(NamedPasteboard::kCopyCutPastePasteboardName));
    for (const QByteArray &bytes :
         {QByteArray("bplist00 not really"), QByteArray(), QByteArray(4096, '\xff')}) {
        // Written as a bare pasteboard item, going round the container class that would produce a
        // readable payload.
        PasteboardItem item;
        item.setData(QString::fromLatin1(NamedPasteboard::kPublicData), bytes);
        board->clearContents();
        board->writeObjects({item});
        GridFixture fixture;
        EXPECT_EQ(fixture.grid->spreadCountInPasteboard(), 0);
        EXPECT_FALSE(fixture.grid->isSpreadInPasteboard());
    }
    // A container left at its defaults is readable but holds no spreads, which must count the same
    // as an unreadable one.
    PasteboardContainer imagesOnly;
    ASSERT_TRUE(imagesOnly.writeToPasteboard());
    EXPECT_EQ(GridFixture().grid->spreadCountInPasteboard(), 0) << "a payload without spreads";
    clearPasteboard();
    EXPECT_EQ(GridFixture().grid->spreadCountInPasteboard(), 0);
}

TEST(SpreadGridTest, TheContextMenuOffersTheOperationsOfTheSelection)
{
    clearPasteboard();
    GridFixture fixture;
    fixture.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fixture.window));

    MenuAnswer none;
    fixture.grid->showContextPopupMenu();
    EXPECT_FALSE(none.shown) << "nothing selected: no menu";

    // A right click on an unselected item selects it alone, then the menu opens.
    fixture.click(1);
    MenuAnswer cut;
    // Armed before the click, because the menu may open and wait for its answer within that click.
    cut.arm(QString::fromLatin1(SGDCustomCollectionView::kMenuItemCut));
    QTest::mouseClick(fixture.grid, Qt::RightButton, {}, fixture.centreOf(5));
    ASSERT_TRUE(cut.shown);
    // Item 5 has no badge at this point, so the list starts with Cut and there is no tasks entry.
    EXPECT_EQ(cut.keys, (QStringList{QStringLiteral("MenuItemCut"), QStringLiteral("MenuItemCopy"),
                                     QStringLiteral("MenuItemPaste"),
                                     QStringLiteral("MenuItemDelete")}));
    EXPECT_EQ(cut.titles.first(), LocalizedStrings::text(QStringLiteral("MenuItemCut")));
    EXPECT_EQ(cut.enabled, (QList<bool>{true, true, false, true})) << "paste needs spreads";
    ASSERT_FALSE(fixture.owner.operations.isEmpty());
    EXPECT_EQ(fixture.owner.operations.last().code, SGDCustomCollectionView::OperationCut);
    EXPECT_EQ(fixture.owner.operations.last().indexes, IndexSet{5});

    // One item with open tasks: the menu starts with them, and choosing them jumps.
    fixture.grid->setBadgeValueForItemAtIndex(3, 2);
    fixture.click(2);
    MenuAnswer tasks;
    tasks.arm(QStringLiteral("MenuItemIncompleteTasks"));
    // Meta with the left button stands for a Control-click, which opens the menu as a right click
    // does.
    QTest::mouseClick(fixture.grid, Qt::LeftButton, Qt::MetaModifier, fixture.centreOf(2));
    ASSERT_TRUE(tasks.shown) << "Control-click opens the menu";
    EXPECT_EQ(tasks.titles.first(),
              LocalizedStrings::text(QStringLiteral("MenuItemIncompleteTasks")).arg(3));
    EXPECT_EQ(fixture.owner.jumps.last(), std::make_pair(qint64(2), true));

    // Two selected, or the service unreachable: no tasks entry.
    fixture.click(4, Qt::ControlModifier);
    MenuAnswer two;
    two.arm(QString());
    fixture.grid->showContextPopupMenu();
    ASSERT_TRUE(two.shown);
    EXPECT_EQ(two.keys.first(), QStringLiteral("MenuItemCut"));
    // Brings the selection back to item 2, which still has its badge of 3. The entry can then be
    // missing only because the service is unreachable.
    fixture.click(2);
    NotificationCenter::defaultCenter().postNotification(
        QStringLiteral("NotificationFVWebAPINotReachable"));
    MenuAnswer offline;
    offline.arm(QString());
    fixture.grid->showContextPopupMenu();
    EXPECT_EQ(offline.keys.first(), QStringLiteral("MenuItemCut"));
    // Posted to a centre shared with other tests, so the reachable state is put back.
    NotificationCenter::defaultCenter().postNotification(
        QStringLiteral("NotificationFVWebAPIReachable"));
}

TEST(SpreadGridTest, BadgesHideWhileTheServiceIsUnreachable)
{
    GridFixture fixture;
    // isVisible() is true only for a widget whose window is shown, so these checks need the window
    // open.
    fixture.window.show();
    fixture.grid->setBadgeValueForItemAtIndex(5, 1);
    fixture.grid->setBadgeValueForItemAtIndex(0, 2);
    CustomBadge *badge = fixture.grid->itemAtIndex(1)->view()->badgeIcon();
    EXPECT_TRUE(badge->isVisible());
    EXPECT_FALSE(fixture.grid->itemAtIndex(2)->view()->badgeIcon()->isVisible()) << "count 0";
    NotificationCenter::defaultCenter().postNotification(
        QStringLiteral("NotificationFVWebAPINotReachable"));
    EXPECT_FALSE(badge->isVisible());
    // A count set while the service is away is stored without being shown, and appears once it is
    // reachable again.
    fixture.grid->setBadgeValueForItemAtIndex(7, 1);
    EXPECT_FALSE(badge->isVisible()) << "stays hidden until the service is back";
    NotificationCenter::defaultCenter().postNotification(
        QStringLiteral("NotificationFVWebAPIReachable"));
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->badgeText(), QStringLiteral("7"));
    EXPECT_FALSE(fixture.grid->itemAtIndex(2)->view()->badgeIcon()->isVisible())
        << "an empty badge stays hidden";
    fixture.grid->setBadgeValueForItemAtIndex(100, 1);
    EXPECT_EQ(badge->badgeText(), QStringLiteral("99+"));
    // Must precede the next call: with badges switched off, a count handed in is treated as 0, so
    // the 9 never appears.
    fixture.grid->setIsShowBadges(false);
    fixture.grid->setBadgeValueForItemAtIndex(9, 1);
    EXPECT_FALSE(badge->isVisible()) << "badges switched off count 0";
}

TEST(SpreadGridTest, WarningsCarryTheirToolTip)
{
    GridFixture fixture;
    // The first argument says whether the icon is hidden, so false shows it on item 3.
    fixture.grid->setWarningIconHiddenForItemAtIndex(false, 3);
    SGDCollectionItemCellView *cell = fixture.grid->itemAtIndex(3)->view();
    EXPECT_FALSE(cell->warningIcon()->isHidden());
    EXPECT_EQ(cell->toolTip(), LocalizedStrings::text(QStringLiteral("SpreadFrameWithUpscaledImages")));
    fixture.grid->setWarningIconHiddenForItemAtIndex(true, 3);
    EXPECT_TRUE(cell->warningIcon()->isHidden());
    EXPECT_TRUE(cell->toolTip().isEmpty());
}

TEST(SpreadGridTest, CellsPlaceTheirThumbnailAndOneNumberAtATime)
{
    // The image is scaled to fit the inner size and centred in the cell: 71 / 200 is the smaller
    // factor, giving 71 by 35.5, cut to 35. The offsets are (83 - 71) / 2 = 6 and (49 - 35) / 2 =
    // 7.
    EXPECT_EQ(SGDCollectionItemCellView::imageFrameFor({200, 100}, {71, 37}, {83, 49}),
              QRectF(6, 7, 71, 35));
    // Here the height decides: 46 / 53 makes the width 86.8, cut to 86, so x is (100 - 86) / 2 =
    // 7.
    EXPECT_EQ(SGDCollectionItemCellView::imageFrameFor({100, 53}, {88, 46}, {100, 58}),
              QRectF(7, 6, 86, 46));
    EXPECT_EQ(SGDCollectionItemCellView::imageFrameFor({}, {88, 46}, {100, 58}), QRectF())
        << "no image: an empty thumbnail rectangle";

    GridFixture fixture;
    SGDCollectionItemCellView *first = fixture.grid->itemAtIndex(0)->view();
    SGDCollectionItemCellView *second = fixture.grid->itemAtIndex(1)->view();
    first->showSpreadNumbers();
    EXPECT_EQ(first->itemNumberTextField()->text(), QStringLiteral("1"));
    EXPECT_TRUE(first->itemNumberTextField()->isVisibleTo(first));
    const QRectF thumbnail = first->qtRect(first->imageFrame());
    const QRect field = first->itemNumberTextField()->geometry();
    // QRect::right() names the last column inside the rectangle, one less than the edge that
    // QRectF::right() gives, hence the 1.
    EXPECT_EQ(field.right() + 1, int(thumbnail.right())) << "at the thumbnail's top-right corner";
    EXPECT_EQ(field.top(), int(thumbnail.top()));
    // Showing one cell's number hides the one shown before, although the call is made on a
    // different cell.
    second->showSpreadNumbers();
    EXPECT_FALSE(first->itemNumberTextField()->isVisibleTo(first));
    EXPECT_EQ(second->itemNumberTextField()->text(), QStringLiteral("2"));
}

TEST(SpreadGridTest, TheImageTransformerMakesImagesOfBitmaps)
{
    const SGDDataToImageTransformer transformer;
    const QVariant image = transformer.transformedValue(QImage(200, 100, QImage::Format_RGB32));
    ASSERT_EQ(image.metaType(), QMetaType::fromType<QPixmap>());
    EXPECT_EQ(image.value<QPixmap>().deviceIndependentSize(), QSizeF(200, 100));
    QPixmap pixmap(30, 20);
    pixmap.fill(Qt::red);
    // Equal cache keys show that a pixmap is handed on as it is and not converted again.
    EXPECT_EQ(transformer.transformedValue(pixmap).value<QPixmap>().cacheKey(), pixmap.cacheKey());
    // Anything that is not an image gives an invalid variant, and so does the reverse direction,
    // even for a proper image.
    EXPECT_FALSE(transformer.transformedValue(QStringLiteral("image")).isValid());
    EXPECT_FALSE(transformer.reverseTransformedValue(image).isValid());
    EXPECT_EQ(SGDDataToImageTransformer::transformedValueClass(), int(QMetaType::QPixmap));
}

namespace {

// Plays both the panel around the grid and the scroll view's wheel delegate, so one object counts
// the two ways a wheel event can reach it.
struct WheelRecorder : QWidget, SpreadGridScrollWheelDelegate
{
    int wheels = 0;
    int delegateCalls = 0;
    void scrollWheelDidChange(QWheelEvent *) override { ++delegateCalls; }

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        ++wheels;
        // Accepting the event ends its way up the parent widgets.
        event->accept();
    }
};

} // namespace

TEST(SpreadGridTest, TheWheelScrollsThePanelNotTheGrid)
{
    WheelRecorder panel;
    auto *scroll = new SpreadGridScrollView(&panel);
    scroll->setDelegate(&panel);
    auto *grid = new SGDCustomCollectionView;
    grid->setContent(records(30));
    // At 600 points in a view of 200 the grid has room to scroll, so a scroll bar left at 0 means
    // that the wheel was passed on and not used.
    grid->resize(300, 600);
    scroll->setWidget(grid);
    scroll->resize(300, 200);
    // An angle of -120 is one notch of an ordinary wheel, turned to scroll down.
    QWheelEvent wheel(QPointF(20, 20), QPointF(20, 20), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(scroll->viewport(), &wheel);
    EXPECT_EQ(panel.wheels, 1);
    EXPECT_EQ(panel.delegateCalls, 1);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
}
