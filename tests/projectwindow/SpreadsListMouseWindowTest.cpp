// The spreads list driven with the mouse in a real project window: the selection rules of
// presses, reordering a spread by its bar (and undoing it), the hand tool, dragging images out
// of the album, the context menu with its commands, and copy, cut and paste.
#include "SpreadsTestProject.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <clipboard/ImagePateboardItem.h>
#include <clipboard/PasteboardContainer.h>
#include <clipboard/SpreadPasteboardItem.h>
#include <foundation/DefaultsCenter.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/UndoManager.h>
#include <projectwindow/spreads/SpreadContentView.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ScrollSyncHandler.h>
#include <projectwindow/spreads/SpreadBarView.h>
#include <projectwindow/spreads/SpreadImageView.h>
#include <projectwindow/spreads/SpreadView.h>
#include <projectwindow/spreads/SpreadsCollectionView.h>
#include <projectwindow/spreads/SpreadsView.h>
#include <projectwindow/timeline/TimelineView.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace SpreadsListMouseWindowTestLocal {

// Each test gets a project and a real window of its own. The mouse helpers take points in list
// coordinates, which stay fixed to the content while the list scrolls, so a point read after
// show() still names the same place in a cell.
class SpreadsListMouseWindowTest : public ::testing::Test
{
protected:
    // The locale and the Photoshop path are process-wide, so they are set here instead of relying
    // on what an earlier test left behind. Both animation switches go off because a coordinate
    // read during a running scroll or move would soon be out of date.
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        DefaultsCenter::sharedInstance().setAdobePhotoshopAppPath(std::nullopt);
        project.openWindow(QSize(1700, 520));
        // A failed ASSERT inside a helper returns from that helper alone, so SetUp has to ask for
        // it before it touches the window.
        ASSERT_FALSE(HasFatalFailure());
        project.window->scrollSyncHandler()->setUseAnimation(false);
        list()->setUsesAnimation(false);
    }
    // The context menu test sets this path in the shared defaults, where it would outlive the
    // fixture and add a menu entry in later tests.
    void TearDown() override { DefaultsCenter::sharedInstance().setAdobePhotoshopAppPath(std::nullopt); }

    SpreadsCollectionView *list() const { return project.list(); }
    AlbumManager *album() { return project.document.albumManager(); }
    // Comparisons with this list depend on its order, which is ascending: adding spread 1 to a
    // selected spread 3 is expected to give {1, 3}.
    QList<qint64> selection() const { return project.panel->selectedSpreadIndexes(); }

    /// The widget a press at `point` (list coordinates) lands on, as the window delivers it.
    QWidget *targetAt(const QPoint &point) const
    {
        // childAt() returns null where no child covers the point, for example in the space beside
        // the cells. The list itself then takes the press.
        QWidget *child = list()->childAt(point);
        return child ? child : list();
    }
    void press(const QPoint &point, Qt::KeyboardModifiers modifiers = {})
    {
        // The pressed widget is remembered because Qt sends later moves and the release to the
        // widget that took the press, even when the pointer has left it. moveTo() and release()
        // therefore need a press() before them.
        m_target = targetAt(point);
        QTest::mousePress(m_target, Qt::LeftButton, modifiers, m_target->mapFrom(list(), point));
    }
    void moveTo(const QPoint &point)
    {
        // The point is mapped anew on each call, since the pressed widget may itself have moved
        // within the list since the last one. The events run afterwards so that checks see the
        // finished reaction.
        QTest::mouseMove(m_target, m_target->mapFrom(list(), point));
        QCoreApplication::processEvents();
    }
    void release(const QPoint &point, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseRelease(m_target, Qt::LeftButton, modifiers, m_target->mapFrom(list(), point));
        QCoreApplication::processEvents();
    }
    void click(const QPoint &point, Qt::KeyboardModifiers modifiers = {})
    {
        press(point, modifiers);
        release(point, modifiers);
    }
    /// Brings the spread's cell into view.
    void show(qint64 index)
    {
        // Scrolling changes which part of the list is visible, so tests call this before they read
        // a point and press there.
        list()->scrollRectToVisible(list()->rectForCellAtIndex(index));
        QCoreApplication::processEvents();
    }
    QList<SpreadElementPtr> spreads() { return album()->spreadsForCurrentPublishingDestination(); }
    /// A point of the cell's content that no image frame covers; null when frames cover it all.
    QPoint emptyPointOf(qint64 index) const
    {
        // The scan starts 2 points inside the content and goes row by row in steps of 3, returning
        // the first hit, so a gap narrower than 3 points can be missed. The bar is left out
        // because a click there would reach the bar and not the background. Callers have to test
        // the result with isNull() before using it.
        SpreadView *cell = project.cell(index);
        const QRect content = cell->contentView()->geometry();
        for (int y = content.top() + 2; y < content.bottom(); y += 3)
            for (int x = content.left() + 2; x < content.right(); x += 3)
                if (!SpreadImageRecords::imageViewAtPoint(cell, QPointF(x, y))
                    && !cell->spreadBar()->geometry().contains(QPoint(x, y)))
                    return cell->mapTo(list(), QPoint(x, y));
        return {};
    }

    SpreadsTestProject project;
    // Set by press() and meaningful until the matching release(); null before the first press.
    QWidget *m_target = nullptr;
};

} // namespace SpreadsListMouseWindowTestLocal

using namespace SpreadsListMouseWindowTestLocal;

// Each case builds its selection from nothing, clicks once and compares spreads and image
// separately. The image selected beforehand is frame 0 of spread 2, while the presses go to spread
// 1 or to empty space, so its state shows whether a press elsewhere clears it.
TEST_F(SpreadsListMouseWindowTest, PressesFollowTheSelectionRules)
{
    show(1);
    struct Case
    {
        const char *name;
        QList<qint64> selectedBefore;
        bool imageSelectedBefore;
        std::function<QPoint()> point;
        Qt::KeyboardModifiers modifiers;
        QList<qint64> selectedAfter;
        bool imageSelectedAfter;
    };
    // These are functions, not points, so the position is worked out at the click and not when the
    // table is built.
    const auto bar = [this] { return project.barCentre(1); };
    const auto image = [this] { return project.frameCentre(1, 0); };
    // Three points right of the last cell, at its middle height: still inside the list, but over
    // no cell.
    const auto empty = [this] {
        const QRectF last = list()->rectForCellAtIndex(list()->cellsCount() - 1);
        return QPoint(int(last.right() + 3), int(last.center().y()));
    };
    // Qt reports the Command key on macOS as ControlModifier, which is why the cases named after
    // Command pass that modifier. The two bar cases without it differ just in the earlier
    // selection: an unselected spread replaces the selection, while a selected one leaves {1, 3}
    // alone so that a press can begin a drag of it.
    const Case cases[] = {
        {"a plain press on the bar of an unselected spread selects it alone", {3}, true, bar, {},
         {1}, false},
        {"a press on the bar of a selected spread keeps the selection", {1, 3}, false, bar, {},
         {1, 3}, false},
        {"Command on the bar adds the spread", {3}, false, bar, Qt::ControlModifier, {1, 3}, false},
        {"Command on the bar of a selected spread removes it", {1, 3}, false, bar,
         Qt::ControlModifier, {3}, false},
        {"a press on an image does not select the spread", {}, false, image, {}, {}, false},
        {"a press on empty list space clears everything", {1, 2}, true, empty, {}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Spreads and images are cleared by separate calls, because a selection left over from the
        // previous case would change the rule under test.
        project.panel->deselectAllSpreads();
        project.panel->deselectAllImagesAndShouldDeselectTimelineElement(true, false);
        for (qint64 index : c.selectedBefore)
            list()->addCellAtIndexToSelectionNotifyDelegate(index, false);
        // The frame comes first here and the spread second, the reverse of frameCentre() and
        // cell-based lookups: this is frame 0 of spread 2.
        if (c.imageSelectedBefore)
            project.panel->selectImageAtIndex(0, 2, false);
        click(c.point(), c.modifiers);
        EXPECT_EQ(selection(), c.selectedAfter);
        EXPECT_EQ(project.cell(2)->arrayImageViews().at(0)->isSelected(), c.imageSelectedAfter);
        // A press on the bar switches cell dragging on. If the release left it on, a later press
        // elsewhere in the list could begin moving a spread.
        EXPECT_FALSE(list()->allowsDraggingOfCells()) << "a release ends the bar's press";
    }
}

// A drag is played in small steps, the new order is read from the album, and one undo must restore
// it. The cases share one album, so each relies on the one before having ended in the original
// order.
TEST_F(SpreadsListMouseWindowTest, DraggingABarMovesTheSpreadAndUndoPutsItBack)
{
    // The order lists the old indexes in their new sequence. {0, 2, 3, 1, 4} means that old spread
    // 1 now stands at index 3, with old 2 and 3 moved one place forward.
    struct Case { const char *name; qint64 from; std::function<QPoint()> to; QList<int> order; };
    // The outer call fixes the index and the returned function reads the cell's rectangle later,
    // after show() has brought the dragged spread into view.
    const auto slot = [this](qint64 index) {
        return [this, index] {
            const QRectF r = list()->rectForCellAtIndex(index);
            return QPoint(int(r.center().x()), int(r.center().y()));
        };
    };
    // The third case drops a spread on its own slot: the drag runs, but the order stays as it was
    // and there is nothing to undo.
    const Case cases[] = {
        {"spread 1 over slot 3", 1, slot(3), {0, 2, 3, 1, 4}},
        {"spread 2 left of the first", 2, [this] { return QPoint(2, 40); }, {2, 0, 1, 3, 4}},
        {"spread 1 over its own slot", 1, slot(1), {0, 1, 2, 3, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The list holds shared pointers to the elements themselves, so the later comparisons
        // check that the same spreads are in place and not merely equal ones.
        const QList<SpreadElementPtr> before = spreads();
        // With the stack emptied first, canUndo() further down can be true only because of this
        // case's move.
        project.document.undoManager()->removeAllActions();
        show(c.from);
        const QPoint from = project.barCentre(c.from);
        // The list scrolls by itself as the pointer passes its visible edge.
        const QPoint to = c.to();
        press(from);
        EXPECT_TRUE(list()->allowsDraggingOfCells());
        // 8 points across and 4 down do not start a drag yet; 8.5 would.
        moveTo(from + QPoint(8, 4));
        // The straight-line length of this move is about 8.9 points, so a limit of 8 measured
        // along the diagonal would already have started a drag and failed here.
        EXPECT_FALSE(list()->isDragingElements());
        // The pointer travels in ten steps, as a hand would move it. The offset is multiplied
        // before it is divided, so the tenth step lands exactly on the target: an offset of 605
        // gives 605 * 10 / 10, with no rounding left over.
        const int steps = 10;
        for (int i = 1; i <= steps; ++i)
            moveTo(from + (to - from) * i / steps);
        EXPECT_TRUE(list()->isDragingElements() || from == to);
        if (from != to) {
            // During the drag a picture of the spread follows the pointer while its real cell is
            // hidden. The null check has to stop the test here because the next line uses the
            // pointer.
            ASSERT_NE(list()->draggedSpreadPicture(), nullptr) << "drawn faded";
            EXPECT_TRUE(list()->draggedSpreadPicture()->isVisible());
            EXPECT_FALSE(project.cell(c.from)->isVisible());
        }
        release(to);
        EXPECT_EQ(list()->draggedSpreadPicture(), nullptr);
        // Each spread now in the album is looked up in the earlier list, which turns the new
        // sequence into old indexes. A spread that was replaced by a new object would show up as
        // -1.
        QList<int> order;
        for (const SpreadElementPtr &spread : spreads())
            order.append(int(before.indexOf(spread)));
        EXPECT_EQ(order, c.order);
        // A real move must leave no spread selected. For the drop on its own slot the selection is
        // not judged.
        EXPECT_TRUE(selection().isEmpty() || c.order == QList<int>({0, 1, 2, 3, 4}));
        EXPECT_FALSE(list()->allowsDraggingOfCells());
        // Undo runs just for the cases that changed the order, as an unchanged drop is not
        // expected to add a step.
        if (c.order != QList<int>({0, 1, 2, 3, 4})) {
            ASSERT_TRUE(project.document.undoManager()->canUndo());
            project.document.undoManager()->undo();
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(spreads(), before);
        // The album and the view are checked apart: the model may be back in order while a cell
        // still shows the spread it held during the move.
        for (qint64 i = 0; i < before.size(); ++i)
            EXPECT_EQ(project.cell(i)->spreadElement(), before.at(i)) << i;
    }
    keepSpreadsScreenshot(project.window->grab().toImage(), QStringLiteral("spreads-picker"),
                          QStringLiteral("list-after-moves"));
}

TEST_F(SpreadsListMouseWindowTest, TheHandToolPansTheList)
{
    project.window->handButtonSelected();
    ASSERT_TRUE(project.window->isHandToolActive());
    // The hand tool's hint may show; the window takes no input for a moment after it.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !project.window->hints().shouldBlockUIActions(); }, 5000));
    QScrollBar *scroll = list()->enclosingScrollView()->horizontalScrollBar();
    // The drag pans 5 * 30 = 150 points, and a scroll bar clamps its value at the maximum, so a
    // shorter range would make the check below fail for the wrong reason.
    ASSERT_GT(scroll->maximum(), 150);
    scroll->setValue(0);
    // The press starts on an image, where the hand tool has to win over the image's own handling
    // of a press.
    const QPoint start = project.frameCentre(1, 0);
    const QList<qint64> before = selection();
    press(start);
    // The pointer goes 30 points further left in the window per step. Panning shifts the list
    // under it, so the scroll value is added to get back to list coordinates. At the second step
    // the scroll stands at 30 and the list point is start - 60 + 30, which is 60 points left of
    // the start as seen in the window.
    for (int i = 1; i <= 5; ++i)
        moveTo(start - QPoint(30 * i, 0) + QPoint(scroll->value(), 0));
    EXPECT_EQ(scroll->value(), 150);
    EXPECT_TRUE(list()->isDragActive());
    EXPECT_EQ(list()->cursor().shape(), Qt::ClosedHandCursor);
    release(start);
    EXPECT_EQ(selection(), before) << "panning selects nothing";
    // A hand drag across spreads must not be taken for a reorder or a removal.
    EXPECT_EQ(spreads().size(), 5);
    project.window->mouseButtonSelected();
}

// The cases build on each other: the release over the panel comes first and must leave the image
// where it is, as the second case drags the same frame again and removes it. A single undo
// afterwards has to bring everything back.
TEST_F(SpreadsListMouseWindowTest, ImagesDraggedOutOfTheAlbumLeaveItAsOneUndoStep)
{
    show(2);
    project.panel->selectImageAtIndex(0, 2, false);
    // The UUID is noted before the drags because the frame's index no longer identifies the image
    // once it has left the spread.
    const QString dragged = project.spreadUUIDs(2).first();
    const qint64 placedBefore = album()->arrayTimelineElements().size();
    struct Case { const char *name; std::function<QPoint()> end; bool removed; };
    const Case cases[] = {
        {"released over the spreads panel", [this] {
             return project.panel->mapToGlobal(project.panel->rect().center());
         }, false},
        {"released outside the window", [this] {
             return project.window->mapToGlobal(QPoint(project.window->width() + 40, 10));
         }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray payload;
        bool picture = false;
        // The runner takes the place of QDrag's own blocking loop. It keeps the data and whether a
        // picture was set, puts the cursor where the drag should end and returns IgnoreAction, as
        // when no target accepts the drop. The two cases differ in nothing but that cursor
        // position, so it alone decides whether the image leaves the album.
        list()->setImageDragRunner([&](QDrag *drag) {
            payload = drag->mimeData()->data(
                QString::fromLatin1(SpreadImageRecords::kDraggedItemsMimeType));
            picture = !drag->pixmap().isNull();
            QCursor::setPos(c.end());
            return Qt::IgnoreAction;
        });
        const QPoint start = project.frameCentre(2, 0);
        press(start);
        // A move of 20 points across is enough to begin the image drag; the runner is called from
        // there.
        moveTo(start + QPoint(20, 0));
        release(start + QPoint(20, 0));
        // The session may end after the release has returned, so its flag is polled for up to two
        // seconds before the album is checked.
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return !list()->imageDraggingSessionStarted(); }, 2000));
        // Reading the payload back can fail, and the optional is then empty; the ASSERT keeps the
        // following lines from using it.
        const std::optional<SelectedImageRecords> records = SpreadImageRecords::recordsFromPayload(payload);
        ASSERT_TRUE(records.has_value());
        ASSERT_EQ(records->size(), 1);
        EXPECT_EQ(records->first().spreadIndex, 2);
        EXPECT_EQ(records->first().imageIndex, 0);
        EXPECT_TRUE(picture);
        // Removal shows in two places, the album's count of placed images and the UUIDs of the
        // spread. A drag that left one of them behind would be caught here.
        EXPECT_EQ(album()->arrayTimelineElements().size(), placedBefore - (c.removed ? 1 : 0));
        EXPECT_EQ(project.spreadUUIDs(2).contains(dragged), !c.removed);
    }
    UndoManager *undo = project.document.undoManager();
    ASSERT_TRUE(undo->canUndo());
    // One call to undo() must be enough. If the count and the spread were restored by separate
    // steps, one of the two checks below would fail.
    undo->undo();
    EXPECT_TRUE(project.spreadUUIDs(2).contains(dragged));
    EXPECT_EQ(album()->arrayTimelineElements().size(), placedBefore);
}

// The point is turned into an insertion index and into the cell and side beside which the marker
// belongs. The index counts places between spreads, so with five spreads it runs from 0 to 5.
TEST_F(SpreadsListMouseWindowTest, DropPlacesFallBeforeOrAfterTheSpreadUnderThePoint)
{
    SpreadsCollectionView *spreadsList = list();
    const qint64 count = spreadsList->cellsCount();
    ASSERT_EQ(count, 5);
    const auto cellRect = [spreadsList](qint64 index) {
        return QRectF(spreadsList->cellAtIndex(index)->geometry());
    };
    const double y = cellRect(2).center().y();
    // The marker is an x position in the list, and -1 leaves it unchecked. That is used for the
    // gap, where index 3 means both after spread 2 and before spread 3.
    struct Case { const char *name; QPointF point; qint64 newIndex; double marker; };
    // Take a cell at x 400 that is 300 wide. A point at 410 or at the exact middle, 550, inserts
    // before it with the marker at 400; a point at 690 inserts after it with the marker at 400 +
    // 300 + 30 = 730.
    const Case cases[] = {
        {"left of the first spread", {cellRect(0).left() - 3, y}, 0, cellRect(0).left()},
        {"over the left half of spread 2", {cellRect(2).left() + 10, y}, 2, cellRect(2).left()},
        {"at the exact middle of spread 2", {cellRect(2).center().x(), y}, 2, cellRect(2).left()},
        {"over the right half of spread 2", {cellRect(2).right() - 10, y}, 3,
         cellRect(2).left() + cellRect(2).width() + 30},
        {"in the gap after spread 2", {(cellRect(2).right() + cellRect(3).left()) / 2, y}, 3,
         -1},
        {"right of the last spread", {cellRect(count - 1).right() + 40, y}, count,
         cellRect(count - 1).left() + cellRect(count - 1).width() + 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(spreadsList->getIndexOfNewSpreadAtPoint(c.point), c.newIndex);
        spreadsList->displayDropPlaceAtPoint(c.point, 2);
        EXPECT_TRUE(spreadsList->drawsDragPlace());
        // Every case resets the drawing, so the next one shows that its own call switched it on.
        spreadsList->resetDrawingOfDropPlace();
        EXPECT_FALSE(spreadsList->drawsDragPlace());
    }
    for (const Case &c : cases) {
        if (c.marker < 0)
            continue;
        SCOPED_TRACE(c.name);
        const SpreadsCollectionView::SpreadAtPoint found = spreadsList->getSpreadAtIndexAtPoint(c.point);
        ASSERT_NE(found.cell, nullptr);
        // The marker is rebuilt from the cell and side that were found: the left edge for a place
        // before the cell, 30 points past the right edge for a place after it.
        const double marker = found.side == SpreadsCollectionView::DropSideAfter
                                  ? found.cell->geometry().x() + found.cell->width() + 30
                                  : found.cell->geometry().x();
        // Exact comparison of doubles works here because both sides come from whole widget
        // coordinates.
        EXPECT_EQ(marker, c.marker);
    }
}

TEST_F(SpreadsListMouseWindowTest, TheContextMenuFollowsWhatWasClickedAndItsCommandsRun)
{
    show(0);
    // A spread: its menu, and the right click selects it.
    const QPoint background = emptyPointOf(0);
    ASSERT_FALSE(background.isNull()) << "a spread with room between its frames";
    {
        // Asking for the items has the effect of a right click too: spread 0 was not selected
        // before, and the selection is checked right after.
        const QList<SpreadsContextMenu::Item> items = list()->contextMenuItemsAtPoint(background);
        ASSERT_FALSE(items.isEmpty());
        EXPECT_EQ(items.last().key, QStringLiteral("MenuItemExportSpread"));
        EXPECT_EQ(selection(), QList<qint64>{0});
    }
    // A selected image: the image menu with file names, and mixed orientations.
    project.panel->deselectAllSpreads();
    // Two frames of spread 3 showing a landscape and a portrait image.
    const QList<TimelineElementPtr> &elements = spreads().at(3)->timelineElements();
    qint64 landscape = -1;
    qint64 portrait = -1;
    // The conditional picks which variable receives the index, so one pass finds both kinds, and
    // the last frame of each kind wins. An index still at -1 means that kind is missing, and the
    // checks below stop before it is used.
    for (qint64 j = 0; j < elements.size(); ++j)
        (elements.at(j)->isLandscape() ? landscape : portrait) = j;
    ASSERT_GE(landscape, 0);
    ASSERT_GE(portrait, 0);
    project.panel->selectImageAtIndex(landscape, 3, false);
    project.panel->selectImageAtIndex(portrait, 3, false);
    show(3);
    QList<SpreadsContextMenu::Item> items =
        list()->contextMenuItemsAtPoint(project.frameCentre(3, landscape));
    QStringList keys;
    for (const auto &item : items)
        keys.append(item.key);
    EXPECT_TRUE(keys.contains(QStringLiteral("MenuItemCopyFilenames")));
    // SetUp left the Photoshop path unset, so the entry is absent here; it must appear once a path
    // is set further down.
    EXPECT_FALSE(keys.contains(QStringLiteral("MenuItemEditinAdobePhotoshop")));
    EXPECT_TRUE(keys.contains(QStringLiteral("MenuItemConvertToVertical")));
    for (const auto &item : items)
        if (item.key == QLatin1String("MenuItemConvertToVertical")) {
            // The entry stays in the menu but is disabled, because one conversion cannot fit a
            // mixed selection.
            EXPECT_FALSE(item.enabled) << "a landscape and a portrait image";
        }

    // Commands reach their calls.
    QStringList revealed;
    QStringList edited;
    QString editor;
    QString exported;
    // Recording functions replace the calls that would leave the application, so the test can see
    // the paths without opening a file manager or an editor.
    SpreadsListActions actions;
    actions.revealInFileManager = [&](const QString &path) { revealed.append(path); };
    actions.openWithApplication = [&](const QStringList &files, const QString &application) {
        edited = files;
        editor = application;
        return true;
    };
    actions.exportAlbumAtRange = [&](const QString &range) { exported = range; };
    list()->setActions(actions);
    DefaultsCenter::sharedInstance().setAdobePhotoshopAppPath(QStringLiteral("/usr/bin/true"));
    project.panel->deselectAllImagesAndShouldDeselectTimelineElement(true, false);
    project.panel->selectImageAtIndex(1, 3, false);
    const QPoint second = project.frameCentre(3, 1);
    // runCommandWithKey() is given nothing but a key, so what it acts on has to be settled
    // beforehand by the selection and by this menu call.
    items = list()->contextMenuItemsAtPoint(second);
    keys.clear();
    for (const auto &item : items)
        keys.append(item.key);
    EXPECT_TRUE(keys.contains(QStringLiteral("MenuItemEditinAdobePhotoshop")));
    list()->runCommandWithKey(QStringLiteral("MenuItemShowInFinder"));
    const QString uuid = project.cell(3)->arrayImageViews().at(1)->uuid();
    const QString original =
        project.document.imagesManager()->imageResourceWithUUID(uuid)->pathToOriginalFile();
    EXPECT_EQ(revealed, QStringList{original});
    list()->runCommandWithKey(QStringLiteral("MenuItemEditinAdobePhotoshop"));
    // The editor receives absolute paths, while the file manager call above is compared with the
    // stored path as it is.
    EXPECT_EQ(edited, QStringList{QFileInfo(original).absoluteFilePath()});
    EXPECT_EQ(editor, QStringLiteral("/usr/bin/true"));
    const TimelineElementPtr element = spreads().at(3)->timelineElements().at(1);
    // The value is copied before the command, as the element may be changed in place and would
    // then no longer tell the old state.
    const qint32 flip = element->flipType();
    list()->runCommandWithKey(QStringLiteral("MenuItemFlipHorizontal"));
    // Bit 0 holds the horizontal flip, and the command toggles it: 0 becomes 1 and 1 becomes 0.
    // The other bits are not compared.
    EXPECT_EQ(spreads().at(3)->timelineElements().at(1)->flipType() & 1, (flip & 1) ^ 1);

    // The export range of the selected spreads, chosen from the real popup.
    project.panel->deselectAllImagesAndShouldDeselectTimelineElement(true, false);
    // Indexes count from 0 and the exported range from 1, with neighbours joined: 0, 1, 2 and 4
    // become "1-3, 5".
    IndexSet spreadsToExport;
    for (qint64 index : {0, 1, 2, 4})
        spreadsToExport.addIndex(index);
    list()->selectCellsAtIndexes(spreadsToExport);
    show(4);
    const QPoint onFour = emptyPointOf(4).isNull() ? project.barCentre(4) : emptyPointOf(4);
    bool chose = false;
    // The timer is set before the click, because a popup menu that runs its own event loop holds
    // the click until it closes. The timer then fires inside that loop and makes the choice.
    QTimer::singleShot(80, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *action : menu->actions())
                if (action->data().toString() == QLatin1String("MenuItemExportSpreads")
                    && action->isEnabled()) {
                    chose = true;
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            // Without an enabled entry the menu is closed, so the test goes on and fails on the
            // flag instead of waiting forever.
            menu->close();
        }
    });
    QTest::mouseClick(targetAt(onFour), Qt::RightButton, {}, targetAt(onFour)->mapFrom(list(), onFour));
    QCoreApplication::processEvents();
    EXPECT_TRUE(chose);
    EXPECT_EQ(exported, QStringLiteral("1-3, 5"));

    // The first spread becomes a single page and back.
    const bool firstPage = album()->isFirstSpreadPage();
    // The menu is asked for at spread 0 first so that the command has its target. The result is
    // compared with the state noted before, whichever of the two that was.
    list()->contextMenuItemsAtPoint(QPointF(list()->rectForCellAtIndex(0).center()));
    list()->runCommandWithKey(QStringLiteral("MenuItemConvertToPage"));
    EXPECT_EQ(album()->isFirstSpreadPage(), !firstPage);
}

// A copy fills two places: the container that the program reads back itself, and the general
// clipboard with file URLs and names for others. Whole spreads, single images and file names are
// copied in turn.
TEST_F(SpreadsListMouseWindowTest, CopyWritesTheContainersAndTheGeneralPasteboard)
{
    // Two whole spreads of 2 and 3 images.
    IndexSet two;
    two.addIndex(0);
    two.addIndex(1);
    list()->selectCellsAtIndexes(two);
    list()->copy();
    PasteboardContainerPtr container = PasteboardContainer::containerFromPasteboard();
    ASSERT_TRUE(container);
    EXPECT_EQ(container->imagePasteboardItems().size(), 5);
    EXPECT_EQ(container->spreadElements().size(), 2);
    EXPECT_TRUE(container->containsSpreads());
    EXPECT_TRUE(container->copiedFromMainView());
    const QMimeData *general = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->urls().size(), 5);
    QStringList names;
    // The names are listed in photo number order and compared with the sorted clipboard text, so
    // the clipboard's own order does not matter, but the photo names have to sort in number order.
    for (int i = 0; i < 5; ++i)
        names.append(QFileInfo(project.photoPath(i)).fileName());
    QStringList shown = general->text().split(QLatin1Char('\n'));
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, names);

    struct Case
    {
        const char *name;
        QList<QPair<qint64, qint64>> images; // (spread, frame) in selection order
        qint64 imageItems;
        qint64 spreadItems;
        bool containsSpreads;
        qint64 firstParent;
    };
    // Picking all three images of spread 1 counts as copying the spread, whatever the order of the
    // clicks; two of them do not. In the last case spread 3 is picked first, yet the first copied
    // item belongs to spread 1, so the items follow the album and not the clicks.
    const Case cases[] = {
        {"two of three images", {{1, 0}, {1, 2}}, 2, 0, false, 1},
        {"all three one by one", {{1, 2}, {1, 0}, {1, 1}}, 3, 1, true, 1},
        {"images on spreads 3 and 1", {{3, 0}, {1, 1}}, 2, 0, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        project.panel->deselectAllSpreads();
        project.panel->deselectAllImagesAndShouldDeselectTimelineElement(true, false);
        for (const auto &[spread, frame] : c.images)
            project.panel->selectImageAtIndex(frame, spread, false);
        list()->copy();
        container = PasteboardContainer::containerFromPasteboard();
        ASSERT_TRUE(container);
        EXPECT_EQ(container->imagePasteboardItems().size(), c.imageItems);
        EXPECT_EQ(container->spreadElements().size(), c.spreadItems);
        EXPECT_EQ(container->containsSpreads(), c.containsSpreads);
        EXPECT_EQ(container->imagePasteboardItems().first()->parentSpreadIndex(), c.firstParent);
    }

    // File names: natural order, no extensions, joined by commas.
    const QStringList renamed{QStringLiteral("B.jpg"), QStringLiteral("a10.jpg"), QStringLiteral("a2.jpg")};
    ImagesManager *images = project.document.imagesManager();
    project.panel->deselectAllImagesAndShouldDeselectTimelineElement(true, false);
    for (qint64 frame = 0; frame < 3; ++frame) {
        ImageResource *resource =
            images->imageResourceWithUUID(project.cell(1)->arrayImageViews().at(frame)->uuid());
        const QString path = project.home.filePath(QStringLiteral("photos/") + renamed.at(frame));
        // The copy gives the resource an original under the new name and leaves the photo itself
        // untouched. QFile::copy() refuses to overwrite, so the new names must not exist yet.
        ASSERT_TRUE(QFile::copy(resource->pathToOriginalFile(), path));
        resource->setPathToOriginalFile(path);
        project.panel->selectImageAtIndex(frame, 1, false);
    }
    list()->copyFilenames();
    // Numbers inside names compare by value, which puts a2 before a10, and case is ignored, as B
    // would otherwise come first.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a2,a10,B"));
}

// One cut is pasted three times: before a selected spread, after the active one, and into a second
// project. The spread count therefore goes from 5 to 4, then to 5 and 6.
TEST_F(SpreadsListMouseWindowTest, CutRemovesAndPasteLandsBeforeASpreadAfterTheActiveOneElsewhere)
{
    // The list's paste is the timeline's: the window gets the real timeline.
    const auto withTimeline = [] {
        // Panels are built afresh on each call, because both this project's window and the other
        // project's window need a set.
        ProjectWindowPanels panels;
        panels.timelineView = &TimelineView::makePanel;
        return panels;
    };
    // The window from SetUp has no real timeline, so it is destroyed and opened again. The new
    // list starts with its own settings, which is why animation is switched off once more.
    project.window.reset();
    project.openWindow(QSize(1700, 520), withTimeline());
    ASSERT_FALSE(HasFatalFailure());
    list()->setUsesAnimation(false);
    const qint64 placed = album()->arrayTimelineElements().size();
    // Cut with a spread selected: its images and the spread leave, the copy stays.
    project.window->scrollSpreadsViewToSpreadIndex(1, false);
    IndexSet spreadOne;
    spreadOne.addIndex(1);
    list()->selectCellsAtIndexes(spreadOne);
    // The UUIDs are noted before the cut, as they can no longer be read from the spread
    // afterwards.
    const QStringList cutImages = project.spreadUUIDs(1);
    list()->cut();
    EXPECT_EQ(album()->arrayTimelineElements().size(), placed - cutImages.size());
    EXPECT_EQ(spreads().size(), 4) << "the emptied spread goes";
    PasteboardContainerPtr container = PasteboardContainer::containerFromPasteboard();
    ASSERT_TRUE(container);
    EXPECT_EQ(container->imagePasteboardItems().size(), cutImages.size());

    // With spread 0 selected the cut spread comes back before it, as a spread of its own.
    const QStringList firstImages = spreads().first()->uuids();
    IndexSet first;
    first.addIndex(0);
    list()->selectCellsAtIndexes(first);
    // The unsaved project is not the copy's own by its file: its originals come in again.
    const auto waitForSpreads = [this](qsizetype count) {
        // A paste may finish after paste() has returned. The loop waits at most 400 * 25 ms, that
        // is ten seconds, and the last comparison tells a timeout from success.
        for (int i = 0; i < 400 && spreads().size() != count; ++i)
            QTest::qWait(25);
        return spreads().size() == count;
    };
    list()->paste();
    ASSERT_TRUE(waitForSpreads(5));
    EXPECT_EQ(album()->arrayTimelineElements().size(), placed);
    EXPECT_EQ(spreads().at(0)->uuids(), cutImages);
    EXPECT_EQ(spreads().at(1)->uuids(), firstImages);
    // Without a selected spread it comes after the active one, again as a spread of its own.
    project.panel->deselectAllSpreads();
    project.panel->deselectAllImagesAndShouldDeselectTimelineElement(true, false);
    list()->paste();
    ASSERT_TRUE(waitForSpreads(6));
    const QList<SpreadElementPtr> after = spreads();
    // Both pasted spreads must carry the very UUIDs that were cut, so the second paste places the
    // same images again and does not create new ones.
    EXPECT_EQ(std::count_if(after.cbegin(), after.cend(),
                            [&cutImages](const SpreadElementPtr &spread) {
                                return spread->uuids() == cutImages;
                            }),
              2);

    // Another open project whose library holds the same originals takes the paste too.
    SpreadsTestProject other({1}, QStringLiteral("OTHER_"));
    // The other library gets the same original files under UUIDs of its own, beginning with
    // "other-". That prefix later tells images it already held from images brought in by the
    // paste.
    for (const QString &uuid : cutImages) {
        const ImageResource *source = project.document.imagesManager()->imageResourceWithUUID(uuid);
        auto copy = std::make_shared<ImageResource>();
        copy->setUuid(QStringLiteral("other-") + uuid);
        copy->setPathToOriginalFile(source->pathToOriginalFile());
        copy->setOriginalImageSize(source->originalImageSize());
        copy->setPathToResourceFolder(QFileInfo(source->pathToOriginalFile()).path());
        other.document.imagesManager()->addImportedImage(copy);
    }
    other.openWindow(QSize(1200, 520), withTimeline());
    ASSERT_FALSE(HasFatalFailure());
    AlbumManager *otherAlbum = other.document.albumManager();
    // The count is read after the window is open, so spreads made while opening are not taken for
    // pasted ones.
    const qint64 otherSpreads = otherAlbum->currentSpreadsCount();
    other.list()->paste();
    for (int i = 0; i < 400 && otherAlbum->currentSpreadsCount() != otherSpreads + 1; ++i)
        QTest::qWait(25);
    ASSERT_EQ(otherAlbum->currentSpreadsCount(), otherSpreads + 1);
    QStringList pasted;
    for (const SpreadElementPtr &spread : otherAlbum->spreadsForCurrentPublishingDestination())
        for (const QString &uuid : spread->uuids())
            if (uuid.startsWith(QStringLiteral("other-")))
                pasted.append(uuid);
    EXPECT_EQ(pasted.size(), cutImages.size()) << "the images it already holds are placed";
}
