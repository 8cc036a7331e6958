// The timeline strip driven with the mouse and keys in a real project window: dividers,
// reordering, hand-over to the spreads list, removal by dropping outside, Escape, the
// inspector's notification, copy, cut, copy file names and delete, each edit one undo step.
#include "TimelineTestSupport.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <clipboard/ImagePateboardItem.h>
#include <clipboard/NamedPasteboard.h>
#include <clipboard/PasteboardContainer.h>
#include <clipboard/SpreadPasteboardItem.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/NotificationCenter.h>
#include <platform/UndoManager.h>
#include <projectwindow/spreads/SpreadsViewInterface.h>
#include <projectwindow/timeline/TimelineCollectionView.h>
#include <projectwindow/timeline/TimelineIndexesPasteboard.h>
#include <projectwindow/timeline/TimelineView.h>
#include <templates/LayoutFrame.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// Each TEST_F builds a new object of this class, so window, album and undo stack start afresh
// every time. The helpers send synthetic events and then drain the event queue, so the
// expectations after them see the settled state. The system clipboard is shared by the whole
// process, so the copy tests write to it before they read it.
class TimelineEditsTest : public ::testing::Test
{
protected:
    void SetUp() override { fixture.openWindow(); }

    TimelineCollectionView *strip() const { return fixture.strip(); }
    UndoManager *undo() const { return fixture.document.undoManager(); }

    void click(const QPoint &point, Qt::KeyboardModifiers modifiers = {})
    {
        // A Control-click opens the context menu: it is closed unchosen.
        if (modifiers & Qt::MetaModifier)
            QTimer::singleShot(100, [] {
                // The timer is armed before the click because a menu that runs its own event loop
                // would keep mouseClick from returning; the timer still fires inside that loop.
                // With no popup open it does nothing.
                if (QWidget *popup = QApplication::activePopupWidget())
                    popup->close();
            });
        QTest::mouseClick(strip(), Qt::LeftButton, modifiers, point);
        QCoreApplication::processEvents();
    }

    // A press on `from`, moves in steps to `to` (strip coordinates, may lie outside the strip),
    // and, unless `release` is false, the release there.
    void drag(const QPoint &from, const QPoint &to, bool release = true)
    {
        // The press alone starts no drag; the moves that follow must leave the click threshold
        // first. With `release` false the button stays down, and the test has to send the release
        // itself.
        QTest::mousePress(strip(), Qt::LeftButton, {}, from);
        const int steps = 6;
        for (int i = 1; i <= steps; ++i) {
            // Each point is computed from the start and not from the previous point, so rounding
            // does not add up. For a distance of 100 the first step is 17 (100 / 6 rounded) and
            // the sixth is exactly 100, so the last move always falls on `to`.
            const QPoint at = from + (to - from) * i / steps;
            QTest::mouseMove(strip(), at);
            QCoreApplication::processEvents();
        }
        if (release)
            QTest::mouseRelease(strip(), Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();
    }

    // A point of the spreads list, in the strip's coordinates.
    QPoint overSpreadsList() const
    {
        QWidget *list = fixture.window->spreadsView()->panelWidget();
        // mapTo and mapFrom need an ancestor of the widget, and strip and list are not ancestors
        // of each other, so the point goes through the window they share. The result may well lie
        // outside the strip's own rectangle.
        return strip()->mapFrom(fixture.window.get(),
                                list->mapTo(fixture.window.get(), list->rect().center()));
    }

    // Sets the selection by a direct call and not with clicks, so a test can start from an exact
    // set, the empty one included, without any press or drag state left over.
    void selectOnly(const IndexSet &indexes)
    {
        strip()->selectCellsAtIndexesNotifyDelegate(indexes, false);
    }

    // Declared as a member, so the window lives for the whole test body and is torn down with the
    // test object.
    TimelineFixture fixture;
};

TEST_F(TimelineEditsTest, ClicksInGapsSetAndRemoveDividersEachOneUndoStep)
{
    const QList<qint64> before = fixture.dividers();
    const qsizetype spreads = fixture.album()->spreadsForCurrentPublishingDestination().size();
    // A divider is kept as the index of the cell it follows. Finding 2 here means that spread 0 is
    // made of cells 0 to 2, which the clicks in the gaps after cells 0 and 2 depend on.
    ASSERT_TRUE(before.contains(2));
    selectOnly(IndexSet{1});

    // The 18-point gap after the first image adds a divider: spread 0 splits.
    fixture.showCell(0);
    click(fixture.gapRightOf(0));
    // The new divider after cell 0 turns the spread {0, 1, 2} into {0} and {1, 2}, hence one
    // spread more.
    EXPECT_TRUE(fixture.dividers().contains(0));
    EXPECT_EQ(fixture.album()->spreadsForCurrentPublishingDestination().size(), spreads + 1);
    EXPECT_EQ(strip()->selection(), (IndexSet{1})); // the selection stays
    // QRectF's right() is x plus width, so the difference is the bare gap. It grows from 18 (9 +
    // 9) to 34 (17 + 17) because the two cells now belong to different spreads.
    EXPECT_EQ(strip()->rowGeometry().rect(1).left() - strip()->rowGeometry().rect(0).right(), 34);
    ASSERT_TRUE(undo()->canUndo());
    undo()->undo();
    // The strip is brought up to date before the next click, as the position of a gap depends on
    // the dividers: with one after cell 0 every later cell stands 16 further right (34 - 18).
    fixture.window->updateTimelineView();
    EXPECT_EQ(fixture.dividers(), before);
    EXPECT_EQ(fixture.album()->spreadsForCurrentPublishingDestination().size(), spreads);

    // The 34-point gap between spreads 0 and 1 removes that divider: the spreads join.
    click(fixture.gapRightOf(2));
    EXPECT_FALSE(fixture.dividers().contains(2));
    EXPECT_EQ(fixture.album()->spreadsForCurrentPublishingDestination().size(), spreads - 1);
    undo()->undo();
    fixture.window->updateTimelineView();
    EXPECT_EQ(fixture.dividers(), before);
    // Each click was taken back by a single undo, and nothing is left on the stack, so neither
    // click registered a second step.
    EXPECT_FALSE(undo()->canUndo());

    // Before the first cell nothing is toggled and the selection goes.
    const QRectF first = strip()->rowGeometry().rect(0);
    // The first cell's left inset is 9, so 12 to its left is already beyond the cell's own margin,
    // in the empty lead-in of the row.
    click(QPoint(int(first.left() - 12), strip()->height() / 2));
    EXPECT_EQ(fixture.dividers(), before);
    EXPECT_TRUE(strip()->selection().isEmpty());
    EXPECT_FALSE(undo()->canUndo());

    // A Control-click (Meta on this keyboard) toggles nothing.
    click(fixture.gapRightOf(0), Qt::MetaModifier);
    // This is the gap that took a divider at the start of the test, so the modifier alone accounts
    // for the different outcome.
    EXPECT_EQ(fixture.dividers(), before);
}

TEST_F(TimelineEditsTest, TheFaintDividerShowsOnlyInsideASpread)
{
    fixture.showCell(0);
    // A move with no button pressed is plain hovering, which is what brings up the faint divider.
    QTest::mouseMove(strip(), fixture.gapRightOf(0));
    QCoreApplication::processEvents();
    EXPECT_TRUE(strip()->drawPotentialDivider());
    EXPECT_EQ(strip()->potetialDividerCenterX(),
              strip()->rowGeometry().rect(0).right() + 9 - 5);
    // The gap after cell 2 already holds a real divider, so none is offered.
    QTest::mouseMove(strip(), fixture.gapRightOf(2));
    QCoreApplication::processEvents();
    EXPECT_FALSE(strip()->drawPotentialDivider());
    // The pointer goes back to the gap that showed the divider a moment ago, so only the active
    // hand tool can keep it away.
    fixture.window->setIsHandToolActive(true);
    QTest::mouseMove(strip(), fixture.gapRightOf(0));
    QCoreApplication::processEvents();
    EXPECT_FALSE(strip()->drawPotentialDivider());
    fixture.window->setIsHandToolActive(false);
}

TEST_F(TimelineEditsTest, ADragPastTheThresholdReordersWithTheDropStyle)
{
    // The identifiers are recorded in row order, so comparing lists checks the order as well as
    // the membership.
    const QStringList before = fixture.timelineImageUUIDs();
    fixture.showCell(0);
    const QPoint from = fixture.cellCentre(0);
    // Exactly 8 sideways and 4 down is still a click.
    QTest::mousePress(strip(), Qt::LeftButton, {}, from);
    // The button is held by hand here, without the drag helper, because the helper's steps would
    // jump over the exact threshold.
    QTest::mouseMove(strip(), from + QPoint(8, 4));
    QCoreApplication::processEvents();
    EXPECT_FALSE(strip()->isDragingElements());
    // The distance counts from the press and not from the last event: the step from (8, 4) to (9,
    // 0) is only 1 sideways and 4 up, which would still be a click, but 9 from the press is past
    // the limit of 8.
    QTest::mouseMove(strip(), from + QPoint(9, 0));
    QCoreApplication::processEvents();
    EXPECT_TRUE(strip()->isDragingElements());
    EXPECT_TRUE(strip()->pasteboardFilled());
    // The argument is the number of elements in the timeline; an index at or above it would make
    // the read come back empty. The board holds just the cell that was pressed.
    EXPECT_EQ(TimelineIndexesPasteboard::readIndexes(before.size()), (IndexSet{0}));
    // Over the right half of the last cell of spread 0: after it, at the spread's end.
    const QRectF last = strip()->rowGeometry().rect(2);
    // Cell 2 is the last of spread 0, so its right half means the end of that spread and not a
    // place between two of its images.
    const QPoint target(int(last.right() - 5), strip()->height() / 2);
    QTest::mouseMove(strip(), target);
    QCoreApplication::processEvents();
    EXPECT_EQ(strip()->dragPlaceStyle(), TimelineDropStyle::AfterSpreadEnd);
    EXPECT_TRUE(strip()->drawsDragPlace());
    QTest::mouseRelease(strip(), Qt::LeftButton, {}, target);
    QCoreApplication::processEvents();

    QStringList expected = before;
    // QList::move takes the item out and leaves it at the given final index, so A B C D becomes B
    // C A D. The dragged image must end at index 2, not at 3, although it was dropped behind cell
    // 2.
    expected.move(0, 2);
    EXPECT_EQ(fixture.timelineImageUUIDs(), expected);
    // The end of a drag resets three things: the dragging state, the strip's flag that the board
    // is filled, and the board itself. A leftover in any of them could be taken for a drag still
    // going on.
    EXPECT_FALSE(strip()->isDragingElements());
    EXPECT_FALSE(strip()->pasteboardFilled());
    EXPECT_TRUE(TimelineIndexesPasteboard::readIndexes(before.size()).isEmpty());
    ASSERT_TRUE(undo()->canUndo());
    undo()->undo();
    EXPECT_EQ(fixture.timelineImageUUIDs(), before);
    EXPECT_FALSE(undo()->canUndo());

    // A block dropped onto itself moves nothing.
    drag(fixture.cellCentre(1), fixture.cellCentre(1) + QPoint(20, 0));
    // The 20 points sideways are past the threshold of 8, so a real drag does run; it is the drop
    // that finds nothing to move.
    EXPECT_EQ(fixture.timelineImageUUIDs(), before);
}

TEST_F(TimelineEditsTest, ReleasedOverTheSpreadsListTheIndexesAreHandedOver)
{
    const QStringList before = fixture.timelineImageUUIDs();
    fixture.showCell(1);
    selectOnly(IndexSet{1});
    drag(fixture.cellCentre(1), overSpreadsList());
    // One release must lead to exactly one hand-over. It is an ASSERT because the next lines read
    // the first entry.
    ASSERT_EQ(fixture.peer.acceptedIndexes.size(), 1);
    EXPECT_EQ(fixture.peer.acceptedIndexes.first(), (IndexSet{1}));
    EXPECT_FALSE(fixture.peer.acceptedCommands.first());
    // The peer is told when the drag comes over the list, and the last word it gets has to be
    // false, so that no drop feedback stays on after the release.
    EXPECT_TRUE(fixture.peer.onViewCalls.contains(true));
    EXPECT_FALSE(fixture.peer.onViewCalls.last());
    // Only more than zero is asked for, as the number of questions depends on how many of the
    // helper's six moves fall on the list.
    EXPECT_GT(fixture.peer.allowedQuestions, 0);
    // The album is the list's to change; the strip removes nothing and clears the board.
    EXPECT_EQ(fixture.timelineImageUUIDs(), before);
    EXPECT_TRUE(TimelineIndexesPasteboard::readIndexes(before.size()).isEmpty());
    // The hand-over itself registers nothing with the undo manager, in keeping with the unchanged
    // album.
    EXPECT_FALSE(undo()->canUndo());
}

TEST_F(TimelineEditsTest, ReleasedAnywhereElseTheElementsLeaveTheAlbum)
{
    const QStringList before = fixture.timelineImageUUIDs();
    fixture.showCell(1);
    // With an empty selection the pressed cell is dragged on its own, so only element 1 may
    // disappear.
    selectOnly(IndexSet{});
    // Below the timeline, over the image browser.
    drag(fixture.cellCentre(1), QPoint(fixture.cellCentre(1).x(), strip()->height() + 60));
    QStringList expected = before;
    expected.removeAt(1);
    EXPECT_EQ(fixture.timelineImageUUIDs(), expected);
    // A drop outside both the strip and the list must not reach the peer; otherwise the images
    // would be removed and handed over at once.
    EXPECT_TRUE(fixture.peer.acceptedIndexes.isEmpty());
    EXPECT_TRUE(strip()->selection().isEmpty());
    ASSERT_TRUE(undo()->canUndo());
    undo()->undo();
    EXPECT_EQ(fixture.timelineImageUUIDs(), before);
}

TEST_F(TimelineEditsTest, EscapeEndsADragWithTheAlbumUnchanged)
{
    const QStringList before = fixture.timelineImageUUIDs();
    fixture.showCell(0);
    // The button stays down, so Escape arrives in the middle of the drag, with the pointer over a
    // cell of the next spread.
    drag(fixture.cellCentre(0), fixture.cellCentre(3), false);
    ASSERT_TRUE(fixture.panel()->isDragingTimeLineElements());
    QTest::keyClick(strip(), Qt::Key_Escape);
    EXPECT_FALSE(fixture.panel()->isDragingTimeLineElements());
    EXPECT_FALSE(strip()->drawsDragPlace());
    // The release still comes after the cancellation, as it does with a real mouse, and must not
    // count as a drop.
    QTest::mouseRelease(strip(), Qt::LeftButton, {}, fixture.cellCentre(3));
    QCoreApplication::processEvents();
    EXPECT_EQ(fixture.timelineImageUUIDs(), before);
    EXPECT_FALSE(undo()->canUndo());
    // The same for a drag that was heading out of the strip.
    drag(fixture.cellCentre(0), QPoint(fixture.cellCentre(0).x(), strip()->height() + 60), false);
    // The panel's own cancel call is used here in place of the key. Had the drag still been alive,
    // the release below the strip would have removed the element, as the test before this one
    // shows.
    fixture.panel()->cancelDraging();
    QTest::mouseRelease(strip(), Qt::LeftButton, {},
                        QPoint(fixture.cellCentre(0).x(), strip()->height() + 60));
    EXPECT_EQ(fixture.timelineImageUUIDs(), before);
    EXPECT_FALSE(undo()->canUndo());
}

TEST_F(TimelineEditsTest, SelectionTellsTheInspector)
{
    QList<QVariantMap> posted;
    // Each notification's user info is appended, so posted.last() is the answer to the latest
    // click or call.
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(TimelineView::kPreviewShouldUpdateImageNotification),
        &fixture.document, fixture.panel(),
        [&posted](const Notification &notification) { posted.append(notification.userInfo); });
    const QList<TimelineElementPtr> &elements = fixture.album()->arrayTimelineElements();

    // One placed image: its frames from the three layouts and its spread.
    fixture.showCell(1);
    click(fixture.cellCentre(1));
    ASSERT_FALSE(posted.isEmpty());
    QVariantMap info = posted.last();
    EXPECT_EQ(info.value(QStringLiteral("uuid")).toString(), elements.at(1)->uuid());
    EXPECT_EQ(info.value(QStringLiteral("selected_in_ib")).toBool(), false);
    EXPECT_EQ(info.value(QStringLiteral("spread_position")).toLongLong(), 0);
    // Captures `info` by reference, so it reads whatever map was assigned last; every check below
    // therefore sets `info` first. The result is null when the key is missing or its value is not
    // a LayoutFrame.
    const auto frameOf = [&info](const char *key) {
        return std::dynamic_pointer_cast<LayoutFrame>(
            info.value(QString::fromLatin1(key)).value<ArchivablePtr>());
    };
    ASSERT_TRUE(frameOf("layoutFrameNoBleed"));
    ASSERT_TRUE(frameOf("layoutFrameBleed"));
    ASSERT_TRUE(frameOf("layoutFrameOriginal"));
    const SpreadElementPtr spread = fixture.album()->spreadsForCurrentPublishingDestination().at(0);
    if (spread->layout()) {
        // Comparing shared pointers compares addresses: the map must hold the layout's own frame
        // object, found by the image's slot in the spread, and not an equal copy.
        EXPECT_EQ(frameOf("layoutFrameNoBleed"),
                  spread->layout()->arrayFrames().at(elements.at(1)->realIndexInSpread()));
    }

    // A ghost image: spread position -1, three identical frames of its middle version's size.
    const qint64 ghost = elements.size() - 1;
    fixture.showCell(ghost);
    click(fixture.cellCentre(ghost));
    info = posted.last();
    EXPECT_EQ(info.value(QStringLiteral("spread_position")).toLongLong(), -1);
    // One and the same object stands under all three keys, since an image outside every spread has
    // no layout to take frames from.
    EXPECT_EQ(frameOf("layoutFrameNoBleed"), frameOf("layoutFrameBleed"));
    EXPECT_EQ(frameOf("layoutFrameNoBleed"), frameOf("layoutFrameOriginal"));
    // toSize() rounds to whole numbers, so the frame's height may be fractional; 512 wide at 3:2
    // is 341.3 high.
    EXPECT_EQ(frameOf("layoutFrameNoBleed")->frame().size().toSize(), QSize(512, 341));

    // Two images, then none.
    click(fixture.cellCentre(ghost - 1), Qt::ControlModifier);
    // The Control modifier adds to the selection. With two images the map carries a count and a
    // list, and the keys of a single image, such as uuid, are absent.
    info = posted.last();
    EXPECT_EQ(info.value(QStringLiteral("selectionCount")).toLongLong(), 2);
    EXPECT_EQ(info.value(QStringLiteral("selectedTimelineElements")).toList().size(), 2);
    EXPECT_FALSE(info.contains(QStringLiteral("uuid")));
    fixture.panel()->deselectAllCells();
    // Losing the selection is also announced, with a count of 0, so the inspector does not go on
    // showing the last image.
    EXPECT_EQ(posted.last().value(QStringLiteral("selectionCount")).toLongLong(), 0);

    // The single-selection frames are taken only at a slot every layout has.
    const QVariantMap outOfRange = [&] {
        // The real slot is kept and put back after the call, so the album leaves the lambda as it
        // was. The map is asked for directly, without a click or a notification.
        const qint64 slot = elements.at(0)->realIndexInSpread();
        elements.at(0)->setRealIndexInSpread(99);
        QVariantMap result = fixture.panel()->previewUserInfoForSelection(IndexSet{0});
        elements.at(0)->setRealIndexInSpread(slot);
        return result;
    }();
    info = outOfRange;
    // With slot 99 in no layout, the answer falls back to one shared frame at the origin, the same
    // form as for a ghost image, in place of an index past the end of a frame list.
    ASSERT_TRUE(frameOf("layoutFrameNoBleed"));
    EXPECT_EQ(frameOf("layoutFrameNoBleed"), frameOf("layoutFrameOriginal"));
    EXPECT_EQ(frameOf("layoutFrameNoBleed")->frame().topLeft(), QPointF(0, 0));
}

TEST_F(TimelineEditsTest, CopyWritesBothPasteboardsWithTheSpreadAndGhostRules)
{
    const qint64 count = fixture.album()->arrayTimelineElements().size();
    // Ghost images stand at the end of the timeline, so the first one is found by counting back
    // from the size.
    const qint64 ghostFirst = count - TimelineFixture::kGhostImages;
    struct Case
    {
        const char *name;
        IndexSet selection;
        // True only when the selection is made up of whole spreads, with or without ghost images
        // beside them. One image of a half-selected spread makes it false, yet the complete spread
        // still gets its item, as the second case shows.
        bool containsSpreads;
        QList<qint64> spreadItems; // parent spread index of each spread item (-1 ghost)
    };
    const Case cases[] = {
        {"spreads 0 and 1", IndexSet::withRange(0, 5), true, {0, 1}},
        {"spread 0 and one of spread 1", IndexSet::withRange(0, 4), false, {0}},
        {"spread 0 and the ghost images", [&] {
             // The second argument of both IndexSet calls is a length and not a last index: (0, 3)
             // is cells 0, 1 and 2. Beside a whole spread the ghost images form an item of their
             // own; selected alone they form none.
             IndexSet set = IndexSet::withRange(0, 3);
             set.addIndexesInRange(ghostFirst, 2);
             return set;
         }(), true, {0, -1}},
        {"only ghost images", IndexSet::withRange(ghostFirst, 2), false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        selectOnly(c.selection);
        strip()->copy();
        const PasteboardContainerPtr container = PasteboardContainer::containerFromPasteboard();
        ASSERT_TRUE(container);
        EXPECT_EQ(container->containsSpreads(), c.containsSpreads);
        EXPECT_TRUE(container->copiedFromMainView());
        // The image list covers every selected element, including the single image of spread 1
        // that belongs to no spread item.
        EXPECT_EQ(container->imageElements().size(), c.selection.count());
        QList<qint64> parents;
        for (const SpreadPasteboardItemPtr &item : container->spreadElements())
            parents.append(item->ghostSpread() ? -1 : item->parentSpreadIndex());
        EXPECT_EQ(parents, c.spreadItems);
        // After the archive's round trip a spread's image items are the image list's objects.
        for (const SpreadPasteboardItemPtr &item : container->spreadElements()) {
            for (const ImagePateboardItemPtr &image : item->spreadImageItems()) {
                // Compares addresses, not identifiers, so an image that is reachable both from the
                // image list and from its spread must have been read back as one object.
                const bool shared = std::any_of(
                    container->imageElements().cbegin(), container->imageElements().cend(),
                    [&image](const ArchivablePtr &listed) { return listed.get() == image.get(); });
                EXPECT_TRUE(shared);
            }
        }
        // The system clipboard: the originals as file addresses, their names as text.
        const QMimeData *data = QApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        // An ASSERT because first() below needs a non-empty list; every case selects at least two
        // images.
        ASSERT_EQ(data->urls().size(), c.selection.count());
        EXPECT_TRUE(data->urls().first().isLocalFile());
        EXPECT_TRUE(data->text().contains(QStringLiteral("IMG_")));
    }
    // Nothing selected: nothing written.
    const qint64 changes = NamedPasteboard::pasteboardWithName(
                               QString::fromLatin1(NamedPasteboard::kCopyCutPastePasteboardName))
                               ->changeCount();
    // The board's change counter is compared and not its contents, so even rewriting the same data
    // would be noticed.
    selectOnly(IndexSet{});
    strip()->copy();
    EXPECT_EQ(NamedPasteboard::pasteboardWithName(
                  QString::fromLatin1(NamedPasteboard::kCopyCutPastePasteboardName))
                  ->changeCount(),
              changes);
}

TEST_F(TimelineEditsTest, CutIsCopyAndDeleteInOneUndoStep)
{
    const QStringList before = fixture.timelineImageUUIDs();
    const qsizetype spreads = fixture.album()->spreadsForCurrentPublishingDestination().size();
    selectOnly(IndexSet::withRange(3, 2)); // the whole of spread 1
    strip()->cut();
    // The container is read after the images have left the album, so it must carry the spread
    // itself and not depend on the album still having it.
    const PasteboardContainerPtr container = PasteboardContainer::containerFromPasteboard();
    ASSERT_TRUE(container);
    EXPECT_TRUE(container->containsSpreads());
    EXPECT_EQ(container->spreadElements().size(), 1);
    // Both images of the spread go, and the spread goes with them; no empty one is left behind.
    EXPECT_EQ(fixture.album()->spreadsForCurrentPublishingDestination().size(), spreads - 1);
    EXPECT_EQ(fixture.timelineImageUUIDs().size(), before.size() - 2);
    ASSERT_TRUE(undo()->canUndo());
    undo()->undo();
    EXPECT_EQ(fixture.timelineImageUUIDs(), before);
    // A single undo brought everything back and emptied the stack: the removal is one step, and
    // the copying adds none.
    EXPECT_FALSE(undo()->canUndo());
}

TEST_F(TimelineEditsTest, CopyFileNamesSortsAsTheFileManager)
{
    ImagesManager *images = fixture.document.imagesManager();
    const QList<TimelineElementPtr> &elements = fixture.album()->arrayTimelineElements();
    const QStringList paths{QStringLiteral("/photos/IMG_10.jpg"), QStringLiteral("/photos/IMG_2.jpg"),
                            QStringLiteral("/photos/a.tif")};
    // The paths are given in an order that differs from the result, so sorting has to take place.
    // Each resource is looked up by its element's image identifier.
    for (int i = 0; i < 3; ++i)
        images->imageResourceWithUUID(elements.at(i)->imageUUID())->setPathToOriginalFile(paths.at(i));
    selectOnly(IndexSet::withRange(0, 3));
    strip()->copyFilenames();
    // Case is ignored and digits compare as numbers: a comes before IMG, and 2 before 10.
    // Comparing character by character would give IMG_10, IMG_2, a. The extensions are dropped and
    // the names joined by bare commas.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a,IMG_2,IMG_10"));
    selectOnly(IndexSet{});
    strip()->copyFilenames();
    // With nothing selected the clipboard text becomes empty, so the earlier names do not linger.
    // This differs from copy(), which leaves its pasteboard untouched in that case.
    EXPECT_EQ(QApplication::clipboard()->text(), QString());
}

TEST_F(TimelineEditsTest, DeleteAndBackspaceDeleteTheSelection)
{
    const QStringList before = fixture.timelineImageUUIDs();
    // Both keys run through the same steps; the undo at the end of each round restores the album,
    // so the second key starts from the same row.
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        SCOPED_TRACE(key);
        selectOnly(IndexSet{0});
        strip()->setFocus();
        QTest::keyClick(strip(), key);
        QStringList expected = before;
        expected.removeAt(0);
        EXPECT_EQ(fixture.timelineImageUUIDs(), expected);
        EXPECT_TRUE(strip()->selection().isEmpty());
        ASSERT_TRUE(undo()->canUndo());
        undo()->undo();
        EXPECT_EQ(fixture.timelineImageUUIDs(), before);
    }
    // The window's command with nothing selected changes nothing.
    EXPECT_FALSE(fixture.panel()->removeSelectedTimelineElementsInSpreadWithIndex(0));
    // The command reports false and registers no step, so there is no empty entry to undo.
    EXPECT_FALSE(undo()->canUndo());
    // Availability: every selected original on disk and not marked missing.
    selectOnly(IndexSet{0, 1});
    EXPECT_TRUE(strip()->isSelectedTimelineElementsAvaible());
    // The list holds image identifiers, so its entry 1 leads straight to the resource of the
    // second selected cell.
    ImageResource *second = fixture.document.imagesManager()->imageResourceWithUUID(before.at(1));
    // This deletes the file on disk and tells nobody. The answer turns false for the same
    // selection, so availability is checked against the disk on each call, and one missing
    // original is enough.
    QFile::remove(second->pathToOriginalFile());
    EXPECT_FALSE(strip()->isSelectedTimelineElementsAvaible());
}

