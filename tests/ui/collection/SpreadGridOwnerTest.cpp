// The spread grid under a stand-in for its inspector owner, over a real album of the shipped
// Square library: the owner fills the grid through its list controller, carries out moves and
// deletions in the album, and refills the grid after every change.
#include "AlbumTestSupport.h"

#include <platform/IndexSet.h>
#include <platform/NotificationCenter.h>
#include <ui/collection/CustomBadge.h>
#include <ui/collection/SGDCollectionBackgroundView.h>
#include <ui/collection/SGDCollectionItemCellView.h>
#include <ui/collection/SGDCollectionItemViewCustom.h>
#include <ui/collection/SGDCustomCollectionView.h>
#include <ui/collection/SGDCustomCollectionViewDelegate.h>
#include <ui/collection/SpreadGridScrollView.h>
#include <ui/collection/SpredGridController.h>
#include <webapi/FVWebAPI.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kOwnerGridWidth = 330;

// The hue comes from the uuid, so a spread keeps its colour wherever it moves, while the number is
// its current place. A moved spread therefore gets a different picture, which is enough for the
// list controller to replace its record even when no changed flag is set.
QImage ownerThumbnail(const QString &uuid, int number)
{
    QImage image(100, 50, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(int(qHash(uuid) % 360), 110, 215));
    QPainter painter(&image);
    painter.setPen(Qt::black);
    QFont font;
    font.setPixelSize(20);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(number));
    return image;
}

/// The inspector's spread grid section as its owner plays it.
struct SpreadGridOwner : SGDCustomCollectionViewDelegate
{
    // Members are destroyed in reverse order, so the controller goes first, then the window with
    // its child widgets, and the document, which the delegate methods work on, goes last.
    TestAlbumDocument document{{QStringLiteral("Square")}};
    QWidget window;
    // These three are created with new and owned by Qt's parent chain: the window owns the
    // background and the scroll view, and the scroll view owns the grid.
    SGDCollectionBackgroundView *background = nullptr;
    SpreadGridScrollView *scroll = nullptr;
    SGDCustomCollectionView *grid = nullptr;
    SpredGridController controller;
    QStringList images;
    // Uuids whose record gets a warning icon at the next refill. Keyed by uuid, not index, so a
    // mark stays with its spread when the order changes.
    QSet<QString> warned;
    // Badge counts by uuid. A spread without an entry reads as 0.
    QHash<QString, qint64> badges;
    // The index sets of the delete requests, in call order and as the grid sent them, so a test
    // can tell which request came from which key or menu choice.
    QList<IndexSet> deleted;

    // The order matters: the album needs its spreads and the controller needs its grid before
    // refill() can pass records on, and layOut() comes last because it computes the height from
    // the number of spreads.
    SpreadGridOwner()
    {
        document.useSquareAlbumFromTheWizard();
        // Twenty letters give the images for the ten spreads of two that the next line cuts, so
        // the valid item indexes in these tests start out as 0 to 9.
        images = document.images.addImages(QStringLiteral("hvhvhvhvhvhvhvhvhvhv"));
        cutIntoSpreads(*document.album, images, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2});
        QPalette dark = window.palette();
        dark.setColor(QPalette::Window, QColor(45, 45, 45));
        window.setPalette(dark);
        window.setAutoFillBackground(true);
        // Created before the scroll view, so as the older sibling it lies beneath it. The grid
        // reports its drop dots to this widget through setDrawDelegate().
        background = new SGDCollectionBackgroundView(&window);
        scroll = new SpreadGridScrollView(&window);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A viewport that filled itself would paint over the background widget lying beneath it.
        scroll->viewport()->setAutoFillBackground(false);
        grid = new SGDCustomCollectionView;
        scroll->setWidget(grid);
        grid->setCollectionDelegate(this);
        grid->setDrawDelegate(background);
        controller.setSpreadGridArrayController(grid);
        refill();
        layOut(10000);
    }

    /// The grid shows at most `visibleHeight` of its rows.
    void layOut(int visibleHeight)
    {
        // The width has to be right before the cell size is asked for. The height of 10 is a
        // placeholder until the rows are counted.
        grid->resize(kOwnerGridWidth, 10);
        const QSizeF item = grid->cellSizeForFrame(QRectF(0, 0, kOwnerGridWidth, 10));
        const qint64 count = document.album->currentSpreadsCount();
        const qint64 columns = SGDCustomCollectionView::columnsForWidth(kOwnerGridWidth);
        // Adding columns - 1 before dividing rounds the row count up: with 4 columns, 8 spreads
        // give 11 / 4 = 2 rows and 9 give 12 / 4 = 3. With no spreads the height becomes 0.
        const int height = int(std::ceil(qreal((count + columns - 1) / columns) * item.height()));
        grid->resize(kOwnerGridWidth, height);
        // A large limit such as 10000 shows the whole grid. A small one such as 90 leaves the grid
        // taller than its viewport, so that there is something to scroll.
        const int shown = std::min(height, visibleHeight);
        // The scroll view sits 11 points inside the background on all sides, hence the 22 added to
        // both of its dimensions. Tests that convert grid positions to background positions add
        // the same 11.
        scroll->setGeometry(11, 11, kOwnerGridWidth, shown);
        background->setGeometry(0, 0, kOwnerGridWidth + 22, shown + 22);
        window.resize(kOwnerGridWidth + 22, shown + 22);
        grid->updateItems();
    }

    /// One record per spread, as the spreads list builds them; the changed flags are then
    /// cleared, as drawing the thumbnails does.
    void refill()
    {
        QList<SGDCollectionItemObjectPtr> records;
        for (qint64 i = 0; i < document.album->currentSpreadsCount(); ++i) {
            const SpreadElementPtr spread = document.album->spreadAtIndex(i);
            auto record = std::make_shared<SGDCollectionItemObject>();
            record->setObjUUID(spread->uuid());
            record->setObjImgData(ownerThumbnail(spread->uuid(), int(i + 1)));
            // The flag has to be copied before it is cleared at the end of this pass. Cleared
            // first, it would tell the controller that nothing had changed.
            record->setWasChanged(spread->wasChanged());
            record->setObjBadgeCount(badges.value(spread->uuid()));
            record->setNeedShowWarningIcon(warned.contains(spread->uuid()));
            record->setActive(i == 0);
            records.append(record);
            spread->setWasChanged(false);
        }
        controller.setItems(records);
        // After setItems() the controller may still hold older records at places it judged
        // unchanged, so badges, warnings and active marks are read from its list and not from the
        // records just built.
        for (qsizetype i = 0; i < records.size(); ++i) {
            const SGDCollectionItemObjectPtr &record = controller.spreadGridObjects().at(i);
            grid->setBadgeValueForItemAtIndex(record->objBadgeCount(), i);
            grid->setWarningIconHiddenForItemAtIndex(!record->isNeedShowWarningIcon(), i);
            grid->setActiveForItemAtIndex(record->isActive(), i);
        }
        grid->updateItems();
    }

    // The album's order, to be compared with gridOrder(). The two agree once a refill has followed
    // the last change.
    QStringList order() const
    {
        QStringList uuids;
        for (qint64 i = 0; i < document.album->currentSpreadsCount(); ++i)
            uuids.append(document.album->spreadAtIndex(i)->uuid());
        return uuids;
    }
    // The uuids the grid itself holds, read from its content without asking the album.
    QStringList gridOrder() const
    {
        QStringList uuids;
        for (const SGDCollectionItemObjectPtr &record : grid->content())
            uuids.append(record->objUUID());
        return uuids;
    }

    // Gives window coordinates, because the tests click through the window's handle. `across` runs
    // from 0 at the item's left edge to 1 at its right: 0.25 lies in the left half, which drops
    // before the item, and 0.75 in the right half, which drops after it.
    QPoint pointOfItem(qint64 index, qreal across = 0.5) const
    {
        const QRectF frame = grid->frameForItemAtIndex(index);
        const QPointF inGrid(frame.left() + frame.width() * across, frame.center().y());
        return grid->mapTo(const_cast<QWidget *>(&window), inGrid.toPoint());
    }

    // Called by the grid when a drop is to change the order. The album does the move and records
    // it for undo, and the refill here brings the grid in line at once.
    void insertIndexesToIndexes(const IndexSet &indexes, const IndexSet &toIndexes) override
    {
        document.album->moveSpreadsAtIndexes(indexes.toList(), toIndexes.toList());
        refill();
    }
    // Carries out deletions and ignores the other operations. The grid is not refilled here, as
    // that happens in updateContentDidFinish(), after the operation.
    void runSpreadCRUDOperationForSpreadAtIndexes(qint64 operation, const IndexSet &indexes) override
    {
        if (operation != SGDCustomCollectionView::OperationDelete)
            return;
        deleted.append(indexes);
        QList<qint64> list = indexes.toList();
        // Sorting through reverse iterators puts the highest index first. Each removal shifts the
        // spreads behind it, so for {2, 5} removing 2 first would make index 5 mean the spread
        // that used to be at 6.
        std::sort(list.rbegin(), list.rend());
        for (const qint64 index : list)
            document.album->removeSpreadFromCurrentSpreadsAtIndex(index);
    }
    // The number of spreads may have changed, so the height is worked out again after the refill.
    // The grid is then shown at full height, whatever limit an earlier layOut() had set.
    void updateContentDidFinish() override
    {
        refill();
        layOut(10000);
    }
};

// Keeps the pictures of a high density run apart from those of a normal one, so that neither
// overwrites the other in the output folder.
QString ownerDensitySuffix()
{
    return qApp->devicePixelRatio() > 1.0 ? QStringLiteral("@2x") : QString();
}

// Returns the picture as well as saving it, so a test can probe its pixels. The image may be
// larger than the window in points, which callers allow for with its device pixel ratio.
QImage keepGridScreenshot(QWidget *window, const QString &name)
{
    // Lets the event loop run, so that pending paints reach the window before it is captured.
    QTest::qWait(50);
    QImage image;
    // On X11 the picture is taken from the screen. On other platforms, or when that capture comes
    // back empty, the widget renders itself instead.
    if (QGuiApplication::platformName() == QLatin1String("xcb") && window->screen())
        image = window->screen()->grabWindow(window->winId()).toImage();
    if (image.isNull())
        image = window->grab().toImage();
    const QString folder = QStringLiteral(FOLVARA_SPREAD_GRID_OUTPUT);
    QDir().mkpath(folder);
    // The name ends in the platform, for example spread-grid-dragging@2x-xcb.png. Passing all
    // parts in one arg() call keeps a percent sign in one of them from being taken for a
    // placeholder.
    const QString path = QStringLiteral("%1/%2%3-%4.png")
                             .arg(folder, name, ownerDensitySuffix(), QGuiApplication::platformName());
    // An EXPECT and not an ASSERT: a failed save marks the test as failed, but the picture is
    // still returned.
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return image;
}

/// A move with the button down delivered to the grid, as the window system sends it.
void dragStep(SGDCustomCollectionView *grid, QWidget *window, const QPoint &windowPoint)
{
    // The event goes straight to the grid without hit testing, so a point outside the grid still
    // arrives, as it would while the mouse is held. sendEvent() returns after the grid has handled
    // it, so results can be checked at once.
    const QPointF local = grid->mapFrom(window, windowPoint);
    QMouseEvent move(QEvent::MouseMove, local, grid->mapToGlobal(local), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid, &move);
}

} // namespace

// With equal counts the controller swaps in just the records flagged as changed and announces each
// one. With a different count it takes the whole new list and sends a single reset, whatever the
// flags say.
TEST(SpreadGridOwnerTest, TheListControllerReplacesOnlyChangedRecords)
{
    // The uuid is the index, so two lists made here agree on the uuid at each shared place and
    // differ there in nothing but the flags.
    const auto make = [](int count, QList<int> changed) {
        QList<SGDCollectionItemObjectPtr> list;
        for (int i = 0; i < count; ++i) {
            auto record = std::make_shared<SGDCollectionItemObject>();
            record->setObjUUID(QString::number(i));
            record->setWasChanged(changed.contains(i));
            list.append(record);
        }
        return list;
    };
    struct Case
    {
        const char *name;
        int before;
        int after;
        QList<int> changed;
        int resets;
        // The indexes expected from the replacement signal, in the order they are sent.
        QList<qint64> replaced;
    };
    const Case cases[] = {
        {"same count, nothing changed", 5, 5, {}, 0, {}},
        {"same count, record 2 changed", 5, 5, {2}, 0, {2}},
        {"same count, first and last changed", 5, 5, {0, 4}, 0, {0, 4}},
        {"one record more", 5, 6, {}, 1, {}},
        {"one record fewer, flags set", 5, 4, {1}, 1, {}},
        {"empty onto empty", 0, 0, {}, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SpredGridController controller;
        // Filled before the spies are attached, so the signals of this first fill are not counted.
        controller.setSpreadGridObjects(make(c.before, {}));
        const QList<SGDCollectionItemObjectPtr> before = controller.spreadGridObjects();
        QSignalSpy resets(&controller, &SpredGridController::spreadGridObjectsReset);
        QSignalSpy replaced(&controller, &SpredGridController::spreadGridObjectReplaced);
        const QList<SGDCollectionItemObjectPtr> next = make(c.after, c.changed);
        controller.setItems(next);
        EXPECT_EQ(resets.count(), c.resets);
        QList<qint64> replacedAt;
        for (const QList<QVariant> &signal : replaced)
            replacedAt.append(signal.at(0).toLongLong());
        EXPECT_EQ(replacedAt, c.replaced);
        // Stops the test if the size is wrong, as the loop below indexes up to c.after.
        ASSERT_EQ(controller.spreadGridObjects().size(), c.after);
        for (int i = 0; i < c.after; ++i) {
            // Shared pointers compare by identity, which tells a kept record from an equal new
            // one. In the case with record 2 changed, place 2 must hold the object from `next` and
            // the other four those from `before`. After a reset all places hold the new objects.
            const bool fresh = c.resets > 0 || c.changed.contains(i);
            EXPECT_EQ(controller.spreadGridObjects().at(i), fresh ? next.at(i) : before.at(i)) << i;
        }
    }
}

// No record here has its changed flag set, so the replacements come from comparing the picture and
// the uuid at each place.
TEST(SpreadGridOwnerTest, ARecordWhosePictureOrSpreadDiffersIsReplacedWithoutItsFlag)
{
    // A reopened project: the grid is filled before the spreads have drawn their pictures, and
    // the spreads list clears their changed flags once it has drawn them.
    const auto make = [](const QStringList &names, int drawn) {
        QList<SGDCollectionItemObjectPtr> list;
        for (qsizetype i = 0; i < names.size(); ++i) {
            auto record = std::make_shared<SGDCollectionItemObject>();
            record->setObjUUID(names.at(i));
            if (i == drawn) {
                QImage picture(100, 50, QImage::Format_ARGB32);
                picture.fill(QColor(40, 90, 160));
                record->setObjImgData(picture);
            }
            list.append(record);
        }
        return list;
    };
    SpredGridController controller;
    controller.setSpreadGridObjects(make({"a", "b", "c"}, -1));
    QSignalSpy replaced(&controller, &SpredGridController::spreadGridObjectReplaced);
    const QList<SGDCollectionItemObjectPtr> drawn = make({"a", "b", "c"}, 1);
    controller.setItems(drawn);
    ASSERT_EQ(replaced.count(), 1);
    EXPECT_EQ(replaced.first().at(0).toLongLong(), 1);
    EXPECT_EQ(controller.spreadGridObjects().at(1), drawn.at(1));
    EXPECT_FALSE(controller.spreadGridObjects().at(1)->objImgData().isNull());
    // The same pictures again change nothing; another spread at a place replaces its record.
    replaced.clear();
    // These are newly made images with the same pixels, so finding no replacement shows that
    // pictures are compared by content and not by object.
    controller.setItems(make({"a", "b", "c"}, 1));
    EXPECT_EQ(replaced.count(), 0);
    controller.setItems(make({"a", "b", "z"}, 1));
    ASSERT_EQ(replaced.count(), 1);
    EXPECT_EQ(controller.spreadGridObjects().at(2)->objUUID(), QStringLiteral("z"));
}

// An insert beyond the end appends and a removal beyond the end does nothing. The list grows as a;
// a b c; a x b c; a x b c end; a x b c end last.
TEST(SpreadGridOwnerTest, TheListControllersEditsKeepTheirPlace)
{
    SpredGridController controller;
    const auto record = [](const char *name) {
        auto made = std::make_shared<SGDCollectionItemObject>();
        made->setObjUUID(QString::fromLatin1(name));
        return made;
    };
    const auto names = [&controller] {
        QStringList list;
        for (const SGDCollectionItemObjectPtr &r : controller.spreadGridObjects())
            list.append(r->objUUID());
        return list;
    };
    controller.insertObjectInSpreadGridObjectsAtIndex(record("a"), 4); // empty: appends
    controller.addItems({record("b"), record("c")});
    controller.insertObjectInSpreadGridObjectsAtIndex(record("x"), 1);
    controller.insertObjectInSpreadGridObjectsAtIndex(record("end"), 9); // past the end: appends
    controller.insertObjectInSpreadGridObjectsAtIndex(record("last"), 5); // at the end
    EXPECT_EQ(names(), (QStringList{"a", "x", "b", "c", "end", "last"}));
    controller.removeObjectFromSpreadGridObjectsAtIndex(1);
    // Index 17 lies beyond the six-item list's end, so this call leaves the list as it is.
    controller.removeObjectFromSpreadGridObjectsAtIndex(17);
    controller.replaceObjectInSpreadGridObjectsAtIndex(0, record("A"));
    EXPECT_EQ(names(), (QStringList{"A", "b", "c", "end", "last"}));
}

TEST(SpreadGridOwnerTest, ARefillWithOneChangedRecordRemakesOnlyThatItem)
{
    SpreadGridOwner owner;
    owner.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner.window));
    // Kept to compare pointers after the refill: the item views must be the same objects, even at
    // the place whose record is replaced.
    QList<SGDCollectionItemCellView *> views;
    for (qint64 i = 0; i < owner.grid->itemCount(); ++i)
        views.append(owner.grid->itemAtIndex(i)->view());
    const QList<SGDCollectionItemObjectPtr> before = owner.grid->content();
    // The constructor's refill has already cleared all flags, so the spread is flagged again here.
    // This makes the controller take the new record, which carries the badge of 4.
    owner.document.album->spreadAtIndex(3)->setWasChanged(true);
    owner.badges.insert(owner.document.album->spreadAtIndex(3)->uuid(), 4);
    owner.refill();
    for (qint64 i = 0; i < owner.grid->itemCount(); ++i) {
        EXPECT_EQ(owner.grid->itemAtIndex(i)->view(), views.at(i)) << "views stay " << i;
        // Compares two booleans: the record must be the old object exactly when i is not 3.
        EXPECT_EQ(owner.grid->content().at(i) == before.at(i), i != 3) << i;
    }
    EXPECT_EQ(owner.grid->itemAtIndex(3)->badgeValue(), 4);
    // A changed count rebuilds the grid.
    owner.document.album->removeSpreadFromCurrentSpreadsAtIndex(9);
    owner.refill();
    // One spread fewer can mean one row fewer, so the layout is computed again for 9 items.
    owner.layOut(10000);
    EXPECT_EQ(owner.grid->itemCount(), 9);
    EXPECT_EQ(owner.gridOrder(), owner.order());
}

TEST(SpreadGridOwnerTest, DraggingTheSelectionMovesTheSpreadsAndUndoRestoresThem)
{
    SpreadGridOwner owner;
    owner.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner.window));
    const QStringList original = owner.order();
    // The handle exists once the window has been shown. Events sent through it are routed to the
    // widget under the point, unlike those from dragStep().
    QWindow *handle = owner.window.windowHandle();
    // Select items 1 and 2, then drag them onto the right half of item 5.
    QTest::mouseClick(handle, Qt::LeftButton, {}, owner.pointOfItem(1));
    QTest::mouseClick(handle, Qt::LeftButton, Qt::ShiftModifier, owner.pointOfItem(2));
    ASSERT_EQ(owner.grid->selectionIndexes(), (IndexSet{1, 2}));
    // Pressed away from the last click, so the press is no double click.
    const QPoint start = owner.pointOfItem(2, 0.3);
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    // The distance is the sum of both axes, measured from the press and not from the last step: 2
    // + 3 = 5 falls short, while 3 + 3 = 6 starts the drag.
    dragStep(owner.grid, &owner.window, start + QPoint(2, 3));
    EXPECT_EQ(owner.grid->draggingImagesThumsnail(), nullptr) << "5 points is no drag yet";
    dragStep(owner.grid, &owner.window, start + QPoint(3, 3));
    ASSERT_NE(owner.grid->draggingImagesThumsnail(), nullptr) << "6 points starts it";
    EXPECT_EQ(owner.grid->indexToInsert(), -1) << "no drop position yet";
    dragStep(owner.grid, &owner.window, owner.pointOfItem(5, 0.75));
    // The right half of item 5 means the gap after it, which is position 6 counted in the order
    // before the move. There is one dot for each of the two dragged items.
    EXPECT_EQ(owner.grid->indexToInsert(), 6);
    EXPECT_EQ(owner.background->dropIndicators().size(), 2);
    keepGridScreenshot(&owner.window, QStringLiteral("spread-grid-dragging"));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, owner.pointOfItem(5, 0.75));
    // 1 and 2 now sit at 4 and 5, in their old order.
    QStringList expected = original;
    // Taking index 1 twice moves both items: 0 1 2 3 4 5 becomes 0 2 3 4 5 1 and then 0 3 4 5 1 2.
    // Drop position 6 thus ends as places 4 and 5, since both items came from before it.
    expected.move(1, 5);
    expected.move(1, 5);
    EXPECT_EQ(owner.order(), expected);
    EXPECT_EQ(owner.gridOrder(), expected);
    EXPECT_EQ(owner.grid->draggingImagesThumsnail(), nullptr);
    EXPECT_TRUE(owner.background->dropIndicators().isEmpty());
    EXPECT_TRUE(owner.grid->selectionIndexes().isEmpty());
    keepGridScreenshot(&owner.window, QStringLiteral("spread-grid-after-move"));
    // Ctrl-Z: the album's undo restores the order; the refill follows it.
    ASSERT_TRUE(owner.document.undo().canUndo());
    owner.document.undo().undo();
    // Undo acts on the album alone and does not call this owner, so the grid has to be refilled by
    // hand.
    owner.refill();
    EXPECT_EQ(owner.order(), original);
    EXPECT_EQ(owner.gridOrder(), original);
}

// Separates a drop that is cancelled, which keeps the selection, from one that is carried through,
// which clears it even if the order comes out the same.
TEST(SpreadGridOwnerTest, DropsThatKeepTheOrderCancelOrEndWithoutAMove)
{
    struct Case
    {
        const char *name;
        QList<qint64> selection;
        qint64 target;
        qreal across;
        bool moves;
        bool selectionStays;
    };
    // The drop positions are 3, 3, 4 and 10. Item 3 dropped at 3 stays put and stays selected.
    // Items 2 and 3 dropped at 4 land where they were, but the selection is gone. Item 0 dropped
    // at 10 goes to the end.
    const Case cases[] = {
        {"own left half", {3}, 3, 0.25, false, true},
        {"right half of the item before", {3}, 2, 0.75, false, true},
        {"right after the block", {2, 3}, 4, 0.25, false, false},
        {"right half of the last item", {0}, 9, 0.75, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SpreadGridOwner owner;
        owner.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner.window));
        const QStringList original = owner.order();
        owner.grid->setSelectionIndexes(IndexSet::fromList(c.selection));
        QWindow *handle = owner.window.windowHandle();
        const QPoint start = owner.pointOfItem(c.selection.first());
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        // Ten points are enough to start the drag, but this event sets no drop position. The
        // second step, to the target, does that.
        dragStep(owner.grid, &owner.window, start + QPoint(10, 0));
        const QPoint drop = owner.pointOfItem(c.target, c.across);
        dragStep(owner.grid, &owner.window, drop);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, drop);
        EXPECT_EQ(owner.order() != original, c.moves);
        EXPECT_EQ(owner.grid->draggingImagesThumsnail(), nullptr);
        EXPECT_TRUE(owner.background->dropIndicators().isEmpty());
        EXPECT_EQ(owner.grid->selectionIndexes() == IndexSet::fromList(c.selection), c.selectionStays);
        if (c.moves) {
            EXPECT_EQ(owner.order().last(), original.first());
        }
    }
}

TEST(SpreadGridOwnerTest, AReleaseBeforeADropPositionCancelsTheDrag)
{
    SpreadGridOwner owner;
    owner.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner.window));
    const QStringList original = owner.order();
    QWindow *handle = owner.window.windowHandle();
    // A first drag leaves its drop position behind.
    owner.grid->setSelectionIndexes(IndexSet{4});
    QPoint start = owner.pointOfItem(4);
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    dragStep(owner.grid, &owner.window, start + QPoint(10, 0));
    dragStep(owner.grid, &owner.window, owner.pointOfItem(7, 0.25));
    // Ends the drag before the button comes up, so the release that follows finds nothing to drop.
    // The position 7, left of item 7, stays stored.
    owner.grid->dragEventFinished();
    QTest::mouseRelease(handle, Qt::LeftButton, {}, owner.pointOfItem(7, 0.25));
    EXPECT_EQ(owner.order(), original);
    EXPECT_EQ(owner.grid->indexToInsert(), 7);
    // The next drag is released on the very event that made its drag image.
    owner.grid->setSelectionIndexes(IndexSet{1});
    start = owner.pointOfItem(1);
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    dragStep(owner.grid, &owner.window, start + QPoint(10, 0));
    ASSERT_NE(owner.grid->draggingImagesThumsnail(), nullptr);
    // Released where the test's pointer was pressed: no further move reaches the grid first.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start);
    // Had the release used the stored 7, item 1 would have moved back to place 6.
    EXPECT_EQ(owner.order(), original) << "the stale position must not move anything";
    EXPECT_EQ(owner.grid->draggingImagesThumsnail(), nullptr);
    EXPECT_EQ(owner.grid->selectionIndexes(), IndexSet{1});
}

// The stack is limited to three however many items are dragged, and so is the number of drop dots.
TEST(SpreadGridOwnerTest, TheDragImageStacksUpToThreeSnapshotsOfThePressedItem)
{
    struct Case
    {
        QList<qint64> selection;
        int snapshots;
    };
    for (const Case &c : {Case{{0, 1, 2, 3, 4}, 3}, Case{{2, 6}, 2}, Case{{5}, 1}}) {
        SCOPED_TRACE(c.snapshots);
        SpreadGridOwner owner;
        owner.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner.window));
        owner.grid->setSelectionIndexes(IndexSet::fromList(c.selection));
        const qint64 pressed = c.selection.last();
        const QPoint start = owner.pointOfItem(pressed);
        QTest::mousePress(owner.window.windowHandle(), Qt::LeftButton, {}, start);
        dragStep(owner.grid, &owner.window, start + QPoint(6, 0));
        QWidget *image = owner.grid->draggingImagesThumsnail();
        ASSERT_NE(image, nullptr);
        // As a child of the window the image is positioned in window coordinates and is not
        // clipped by the scroll view.
        EXPECT_EQ(image->parentWidget(), &owner.window);
        // Direct children only, so widgets nested inside a snapshot are not counted as further
        // snapshots.
        const QList<QWidget *> shots = image->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        EXPECT_EQ(shots.size(), c.snapshots);
        const QSize one = owner.grid->itemAtIndex(pressed)->view()->size();
        // Each snapshot after the first is offset by 5 points both ways: three of them make the
        // image 10 points wider and higher than one item, and a single one adds nothing.
        EXPECT_EQ(image->size(), one + QSize(5, 5) * (c.snapshots - 1));
        // The stack starts over the pressed item, and does not move on the event that made it.
        const QPoint itemOrigin =
            owner.grid->mapTo(&owner.window, owner.grid->frameForItemAtIndex(pressed).topLeft().toPoint());
        EXPECT_EQ(image->pos(), itemOrigin);
        // The next step moves it by the whole distance since the press.
        dragStep(owner.grid, &owner.window, start + QPoint(20, 9));
        // The offset is counted from the press, so the 6 points of the first step are included and
        // not added on top.
        EXPECT_EQ(image->pos(), itemOrigin + QPoint(20, 9));
        dragStep(owner.grid, &owner.window, owner.pointOfItem(8, 0.25));
        EXPECT_EQ(owner.background->dropIndicators().size(), c.snapshots);
        if (c.snapshots == 3)
            keepGridScreenshot(&owner.window, QStringLiteral("spread-grid-stack-of-three"));
        QTest::keyClick(owner.grid, Qt::Key_Escape);
        EXPECT_EQ(owner.grid->draggingImagesThumsnail(), nullptr);
        // Escape has already ended the drag. The button is let up so that it is not still held
        // when the next case presses it.
        QTest::mouseRelease(owner.window.windowHandle(), Qt::LeftButton, {}, owner.pointOfItem(8, 0.25));
    }
}

TEST(SpreadGridOwnerTest, TheDotsSitInTheGapAtTheTargetsMiddle)
{
    SpreadGridOwner owner;
    owner.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner.window));
    owner.grid->setSelectionIndexes(IndexSet{0, 1, 2});
    const QPoint start = owner.pointOfItem(2);
    QTest::mousePress(owner.window.windowHandle(), Qt::LeftButton, {}, start);
    dragStep(owner.grid, &owner.window, start + QPoint(10, 0));
    dragStep(owner.grid, &owner.window, owner.pointOfItem(4, 0.25));
    const QRectF frame(owner.grid->itemAtIndex(4)->view()->geometry());
    const QList<QRectF> dots = owner.background->dropIndicators();
    ASSERT_EQ(dots.size(), 3);
    const qreal height = owner.background->height();
    // The dots stand in the background's coordinates, which lie 11 points outside the grid's. The
    // sum comes to 7.5 points right of the item's left edge in grid coordinates.
    const qreal x = frame.x() - 2 + 11 * 0.5 + 4;
    // The item's vertical middle in the grid, plus the 11 point margin above the grid.
    const qreal middle = frame.y() + frame.height() * 0.5 + 11;
    for (qsizetype i = 0; i < dots.size(); ++i) {
        EXPECT_DOUBLE_EQ(dots.at(i).x(), x);
        // The dots count y from the bottom, hence the height minus the middle. The three start at
        // -10, -2 and +6 from that point and are 4 high, so the second runs from -2 to +2 and is
        // centred on it.
        EXPECT_DOUBLE_EQ(dots.at(i).y(), height - middle - 10 + 8 * qreal(i));
        EXPECT_EQ(dots.at(i).size(), QSizeF(4, 4));
    }
    // Out of the grid the image follows, the dots and the position stay.
    const qint64 position = owner.grid->indexToInsert();
    // Two points from the window's corner lies in the 11 point margin, so this step is outside the
    // grid.
    dragStep(owner.grid, &owner.window, QPoint(owner.window.width() - 2, owner.window.height() - 2));
    EXPECT_EQ(owner.grid->indexToInsert(), position);
    EXPECT_EQ(owner.background->dropIndicators(), dots);
    const QImage shot = keepGridScreenshot(&owner.window, QStringLiteral("spread-grid-drop-dots"));
    // Turns y back to counting from the top, as image pixels do. The point is then scaled by the
    // device pixel ratio, because pixelColor() takes device pixels.
    const QPointF centre = QPointF(dots.at(1).center().x(), height - dots.at(1).center().y());
    const QColor dot = shot.pixelColor((centre * shot.devicePixelRatio()).toPoint());
    // The range of 85 to 145 allows for blending at the dot's edge and still lies clear of the
    // window's own 45.
    EXPECT_NEAR(dot.red(), 115, 30);
    QTest::mouseRelease(owner.window.windowHandle(), Qt::LeftButton, {},
                        QPoint(owner.window.width() - 2, owner.window.height() - 2));
    EXPECT_EQ(owner.order().at(1), owner.gridOrder().at(1));
}

TEST(SpreadGridOwnerTest, TheGridScrollsOnePointNearItsEdges)
{
    SpreadGridOwner owner;
    // A viewport of 90 points is lower than the grid's rows, so the scroll bar gets a range.
    owner.layOut(90);
    owner.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner.window));
    QScrollBar *bar = owner.scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 2);
    struct Step
    {
        const char *name;
        int scrolledTo;
        qreal pointerFromTop;
        int expected;
    };
    // The pointer positions are for a viewport 90 points high: 85 is 5 points from the bottom, 5
    // is near the top and 40 is near neither. Scrolling up by pointer stops at 1, so 2 becomes 1
    // and 1 stays.
    const Step steps[] = {
        {"near the bottom goes down", 0, 85, 1},
        {"in the middle stays", 10, 40, 10},
        {"near the top goes up", 10, 5, 9},
        {"at y 1 no further up", 1, 5, 1},
        {"at y 2 up to 1", 2, 5, 1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        bar->setValue(s.scrolledTo);
        const QRectF visible = owner.grid->visibleRect();
        // The scroll bar limits a value to its range, so this makes sure that the start position
        // was really reached.
        ASSERT_EQ(visible.y(), s.scrolledTo);
        // The pointer is given in grid coordinates, so the scrolled distance is added to its place
        // in the viewport.
        owner.grid->performAutoscrollWithEvent(QPointF(50, visible.y() + s.pointerFromTop));
        EXPECT_EQ(bar->value(), s.expected);
    }
    bar->setValue(bar->maximum());
    owner.grid->performAutoscrollWithEvent(QPointF(50, owner.grid->visibleRect().bottom() - 2));
    EXPECT_EQ(bar->value(), bar->maximum()) << "no further down at the end";
}

TEST(SpreadGridOwnerTest, KeysAndTheMenuRunTheirOperationsThroughTheOwner)
{
    SpreadGridOwner owner;
    owner.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner.window));
    const QStringList original = owner.order();
    QWindow *handle = owner.window.windowHandle();
    QTest::mouseClick(handle, Qt::LeftButton, {}, owner.pointOfItem(2));
    QTest::keyClick(owner.grid, Qt::Key_Backspace);
    ASSERT_EQ(owner.deleted.size(), 1);
    EXPECT_EQ(owner.deleted.first(), IndexSet{2});
    QStringList expected = original;
    expected.removeAt(2);
    EXPECT_EQ(owner.order(), expected);
    EXPECT_EQ(owner.gridOrder(), expected);
    // A right click selects the item under it and opens the menu; its Delete runs the same way.
    bool menuShown = false;
    // Polling handles both a menu that blocks the click until it closes and one that opens only
    // after the click has returned.
    QTimer menuWatch;
    QObject::connect(&menuWatch, &QTimer::timeout, [&menuShown, &menuWatch] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped before the click on the entry, so that a later tick cannot answer the menu a
        // second time.
        menuWatch.stop();
        menuShown = true;
        // The user clicks the menu's Delete.
        for (QAction *action : menu->actions()) {
            if (action->data().toString() == QLatin1String(SGDCustomCollectionView::kMenuItemDelete)) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        // Without a Delete entry the menu is closed, so the test can go on to its checks and does
        // not hang in an open popup.
        menu->close();
    });
    menuWatch.start(20);
    QTest::mouseClick(handle, Qt::RightButton, {}, owner.pointOfItem(4));
    // Waits up to 100 times 20 ms, about two seconds, for the menu to be seen.
    for (int wait = 0; wait < 100 && !menuShown; ++wait)
        QTest::qWait(20);
    EXPECT_TRUE(menuShown);
    ASSERT_EQ(owner.deleted.size(), 2);
    EXPECT_EQ(owner.deleted.last(), IndexSet{4});
    // Index 4 counts in the order left by the first deletion, so the spread removed here was at 5
    // originally.
    expected.removeAt(4);
    EXPECT_EQ(owner.order(), expected);
}

TEST(SpreadGridOwnerTest, BadgesHideWhileTheServiceIsUnreachableAndNumbersFollowThePointer)
{
    SpreadGridOwner owner;
    owner.badges.insert(owner.document.album->spreadAtIndex(1)->uuid(), 3);
    owner.badges.insert(owner.document.album->spreadAtIndex(6)->uuid(), 140);
    owner.warned.insert(owner.document.album->spreadAtIndex(4)->uuid());
    // The constructor's refill has cleared the flags. They are set again so that the next refill
    // hands over new records with the badges and the warning.
    owner.document.album->spreadAtIndex(1)->setWasChanged(true);
    owner.document.album->spreadAtIndex(4)->setWasChanged(true);
    owner.document.album->spreadAtIndex(6)->setWasChanged(true);
    owner.refill();
    owner.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner.window));
    CustomBadge *badge = owner.grid->itemAtIndex(6)->view()->badgeIcon();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->badgeText(), QStringLiteral("99+"));
    EXPECT_TRUE(badge->isVisible());
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.postNotification(QString::fromLatin1(NotificationFVWebAPINotReachable), nullptr);
    EXPECT_FALSE(badge->isVisible());
    keepGridScreenshot(&owner.window, QStringLiteral("spread-grid-offline"));
    // Puts the service back to reachable. The default centre is shared by the whole process, so
    // the state should not be left behind.
    center.postNotification(QString::fromLatin1(NotificationFVWebAPIReachable), nullptr);
    EXPECT_TRUE(badge->isVisible());
    // The number shows on the item under the pointer, one at a time.
    QTest::mouseMove(owner.window.windowHandle(), owner.pointOfItem(3));
    QTest::qWait(30);
    QTest::mouseMove(owner.window.windowHandle(), owner.pointOfItem(7));
    QTest::qWait(30);
    int shown = 0;
    for (qint64 i = 0; i < owner.grid->itemCount(); ++i) {
        SGDCollectionItemCellView *view = owner.grid->itemAtIndex(i)->view();
        // isVisibleTo() asks about the label within its own cell, so the count does not depend on
        // whether the cell has been scrolled out of sight.
        shown += view->itemNumberTextField()->isVisibleTo(view) ? 1 : 0;
    }
    EXPECT_EQ(shown, 1);
    SGDCollectionItemCellView *seventh = owner.grid->itemAtIndex(7)->view();
    EXPECT_TRUE(seventh->itemNumberTextField()->isVisibleTo(seventh));
    keepGridScreenshot(&owner.window, QStringLiteral("spread-grid-badges"));
}
