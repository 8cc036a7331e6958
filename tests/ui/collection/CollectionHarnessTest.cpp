// The harness: real windows of the collection views over thousands of items, driven through the
// window system as a user drives them (clicks with modifiers, rubber band, drags, keys, wheel,
// drops), with screenshots kept under test-output/collection. Runs offscreen with the suite and
// on a virtual X server at normal and twice the density.
#include "CollectionTestSupport.h"

#include <WidgetImages.h>

#include <clipboard/NamedPasteboard.h>
#include <clipboard/PasteboardContainer.h>
#include <platform/KeyMapping.h>
#include <ui/collection/SGDCollectionItemCellView.h>
#include <ui/collection/SGDCollectionItemViewCustom.h>
#include <ui/collection/SGDCustomCollectionView.h>
#include <ui/collection/TICollectionView.h>
#include <ui/collection/TICollectionViewCell.h>
#include <ui/collection/TICollectionViewDataSource.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Also fixes the expected row counts: 5000 items in 6 columns need 834 rows, since 5000 / 6 =
// 833.3 is rounded up, and in 7 columns 715.
constexpr int kItems = 5000;

// A ratio above 1.0 gives the suffix, fractional ones included, so a dense run does not overwrite
// the pictures of a normal one.
QString densitySuffix()
{
    return qApp->devicePixelRatio() > 1.0 ? QStringLiteral("@2x") : QString();
}

/// What the window system shows of the window, kept as test output.
QImage keepScreenshot(QWidget *window, const QString &name)
{
    // Runs the event loop for a moment so that pending paints reach the window before it is
    // captured.
    QTest::qWait(50);
    QImage image;
    // With xcb the picture comes from the screen, so it holds what was really shown. On other
    // platforms, or when that grab yields nothing, the widget is rendered into an image instead.
    if (QGuiApplication::platformName() == QLatin1String("xcb") && window->screen())
        image = window->screen()->grabWindow(window->winId()).toImage();
    if (image.isNull())
        image = window->grab().toImage();
    const QString folder = QStringLiteral(FOLVARA_TEST_OUTPUT);
    QDir().mkpath(folder);
    const QString path = QStringLiteral("%1/%2%3-%4.png")
                             .arg(folder, name, densitySuffix(), QGuiApplication::platformName());
    // These checks are EXPECTs, so a failed save or a blank picture fails the test but still
    // returns the image to callers that probe its pixels.
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    EXPECT_TRUE(isDrawnImage(image)) << name.toStdString() << " is blank";
    return image;
}

/// A panel's window: the scroll view with its table fills it, and the arrow keys the table does
/// not take come here and move the selection, as the project window does.
class HarnessWindow : public QWidget
{
public:
    // Null until the constructor creates it; resizeEvent tests this before it touches the scroll
    // view or the table.
    AnimatedTableScrollView *scrollView = nullptr;
    ReorderingTableView *table = nullptr;
    // Serves as data source and as all three delegates of the table, and records the calls it gets
    // for the tests to read.
    RecordingPanel panel;

    HarnessWindow(qint32 layoutType, QSize size, QSizeF cellSize, int count = kItems)
        : panel(count)
    {
        setWindowTitle(QStringLiteral("Collection harness"));
        resize(size);
        scrollView = new AnimatedTableScrollView(this);
        scrollView->setGeometry(rect());
        scrollView->customInit();
        // The grid and the column grow downwards, so they scroll vertically and not sideways. The
        // row keeps the scrolling that customInit set up.
        if (layoutType != AnimatedTableLayout::OneRow) {
            scrollView->setAllowHorizontalScroll(false);
            scrollView->setAllowVerticalScroll(true);
        }
        table = new ReorderingTableView;
        scrollView->setWidget(table);
        table->customInit();
        table->setCellsLayoutType(layoutType);
        // Sizes and insets are set before the data source is connected and the table reloaded, so
        // the first layout already uses them. A cell takes its own size plus 12 (6 on each side),
        // and the first one starts at 4 + 6 = 10.
        panel.cellSize = cellSize;
        panel.boundsInsets = EdgeInsets{4, 4, 4, 4};
        panel.cellInsets = EdgeInsets{6, 6, 6, 6};
        table->setDataSource(&panel);
        table->setDelegate(&panel);
        table->setDragDelegate(&panel);
        table->setMouseDragDelegate(&panel);
        // Not animated, so the cells have their final places when a test reads them.
        table->reloadDataAnimated(false);
    }

    // Mouse events are sent to the native window, so a point in the table has to be mapped through
    // the scroll view first. The result holds for the current scroll position only.
    QPoint windowPointOf(const QPointF &tablePoint) const
    {
        return table->mapTo(const_cast<HarnessWindow *>(this), tablePoint.toPoint());
    }
    // Worked out afresh at each call from the present layout. For a cell scrolled out of view the
    // point lies outside the window, where a click would not reach the cell.
    QPoint centreOf(qint64 index) const
    {
        return windowPointOf(table->rectForCellAtIndex(index).center());
    }
    void show()
    {
        QWidget::show();
        // A failed ASSERT leaves this method only; the calling test carries on with its next line.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(this));
        activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(this));
    }
    void click(const QPoint &at, Qt::KeyboardModifiers modifiers = {},
               Qt::MouseButton button = Qt::LeftButton)
    {
        // Sent through the native window, so Qt itself picks the widget under the point and the
        // press takes the usual route to the table. windowHandle() is null before the window is
        // first shown, so show() has to come first.
        QTest::mouseClick(windowHandle(), button, modifiers, at);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const qint64 code = KeyMapping::keyCode(event->key(), event->modifiers());
        // The range test relies on the four arrow codes lying side by side, with left the lowest
        // and up the highest.
        if (code >= KeyMapping::KeyCodeLeftArrow && code <= KeyMapping::KeyCodeUpArrow) {
            table->selectCellWithKeyboardKeyId(code);
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (scrollView) {
            scrollView->setGeometry(rect());
            // The layout depends on the width and height of the scroll view, so the table is laid
            // out again once the scroll view has its new size.
            table->reloadDataAnimated(false);
        }
    }
};

// Lists the range in ascending order, to be compared directly with the keys of visibleCells(). A
// location of 12 and a length of 3 give 12, 13, 14; a length of 0 gives an empty list.
QList<qint64> harnessRangeIndexes(const AnimatedTableLayout::IndexRange &range)
{
    QList<qint64> indexes;
    for (qint64 i = range.location; i < range.location + range.length; ++i)
        indexes.append(i);
    return indexes;
}

// Hands the event straight to the target and returns once it is handled, so the result can be
// checked on the next line. The point is in the target's coordinates, not the window's. A type
// other than DragEnter or DragMove is sent as a drop.
void sendDrag(QWidget *target, QEvent::Type type, const QPoint &at, const QMimeData *mime,
              Qt::KeyboardModifiers modifiers = {})
{
    if (type == QEvent::DragEnter) {
        QDragEnterEvent event(at, Qt::CopyAction, mime, Qt::LeftButton, modifiers);
        QApplication::sendEvent(target, &event);
    } else if (type == QEvent::DragMove) {
        QDragMoveEvent event(at, Qt::CopyAction, mime, Qt::LeftButton, modifiers);
        QApplication::sendEvent(target, &event);
    } else {
        QDropEvent event(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, modifiers);
        QApplication::sendEvent(target, &event);
    }
}

} // namespace

TEST(CollectionHarnessTest, TheThreeLayoutsFollowTheirRules)
{
    struct Case
    {
        const char *name;
        qint32 type;
        QSize window;
        // The size the panel asks for; firstCell is what the layout makes of it.
        QSizeF cell;
        bool fitToWidth;
        quint64 columns;
        quint64 rows;
        QSizeF firstCell;
        // Whole slots plus 8 for the bounds insets. For the plain grid that is 6 x 150 + 8 = 908
        // wide and 834 x 115.5 + 8 = 96335 high.
        QSize tableSize;
    };
    // Slots of cell + 12; bounds insets 4 on every side.
    const Case cases[] = {
        // Widened to fill the whole width: 900 / 6 - 12 = 138 wide, keeping the shape (the
        // bounds insets then lie past the scroll view's width).
        {"grid", AnimatedTableLayout::Grid, {900, 600}, {120, 90}, false, 6, 834, {138, 103.5},
         {908, 96335}},
        // The nearest whole number of slots (6.76 - 0.5): the content is a little wider.
        {"grid fitted to its width", AnimatedTableLayout::Grid, {900, 600}, {120, 90}, true, 7, 715,
         {120, 90}, {932, 715 * 102 + 8}},
        // 160 high (180 less the insets), 160 x 4 / 3 rounded wide.
        {"row", AnimatedTableLayout::OneRow, {900, 180}, {120, 90}, false, kItems, 1, {213, 160},
         {kItems * 225 + 8, 180}},
        {"column", AnimatedTableLayout::OneColumn, {420, 600}, {120, 90}, false, 1, kItems,
         {400, 300}, {420, kItems * 312 + 8}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HarnessWindow window(c.type, c.window, c.cell);
        // The constructor has already laid the table out without this setting, so a second reload
        // is needed for it to take effect.
        window.table->setShouldFitCellsToWidth(c.fitToWidth);
        window.table->reloadDataAnimated(false);
        window.show();
        AnimatedTableView &table = *window.table;
        EXPECT_EQ(table.columnsCount(), c.columns);
        EXPECT_EQ(table.rowsCount(), c.rows);
        EXPECT_NEAR(table.sizeOfCell().width(), c.firstCell.width(), 0.01);
        EXPECT_NEAR(table.sizeOfCell().height(), c.firstCell.height(), 0.01);
        EXPECT_EQ(table.size(), c.tableSize);
        EXPECT_EQ(table.rectForCellAtIndex(0).topLeft(), QPointF(10, 10));
        // Equality both ways: no cell of the range is missing, and none from outside it is left
        // over.
        EXPECT_EQ(table.visibleCells().keys(), harnessRangeIndexes(table.visibleRange()));
        EXPECT_LT(table.visibleCells().size(), 100) << "only the visible range exists";
        // Two selected cells, so that the kept picture shows both states.
        table.selectCellsAtIndexes(IndexSet{1, 2});
        keepScreenshot(&window, QStringLiteral("collection-%1").arg(QString::fromLatin1(c.name)
                                                                        .replace(QLatin1Char(' '), QLatin1Char('-'))));
    }
}

TEST(CollectionHarnessTest, ScrollingKeepsAndReusesOnlyTheVisibleRange)
{
    HarnessWindow window(AnimatedTableLayout::Grid, {900, 600}, {120, 90});
    window.show();
    AnimatedTableView &table = *window.table;
    // The cells built for the first screen, taken as the base for the count after scrolling.
    const int madeFirst = window.panel.cellsMade;
    QWidget *viewport = window.scrollView->viewport();
    for (int step = 0; step < 60; ++step) {
        // The mouse wheel turned towards the user, one notch at a time.
        QWheelEvent wheel(QPointF(200, 200), viewport->mapToGlobal(QPointF(200, 200)), QPoint(),
                          QPoint(0, -120 * 4), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(viewport, &wheel);
        // Checked after each step, with an ASSERT, so the test stops at the first step that goes
        // wrong.
        ASSERT_EQ(table.visibleCells().keys(), harnessRangeIndexes(table.visibleRange()));
        for (AnimatedTableViewCell *cell : table.visibleCells()) {
            ASSERT_FALSE(cell->isHidden());
            // The panel's items start out equal to their indexes, so a reused cell that still
            // showed its former item would differ here.
            ASSERT_EQ(qobject_cast<ThumbnailCell *>(cell)->item(), cell->index());
            // Cells brought in by a scroll step show no hover from where they were before.
            ASSERT_FALSE(cell->hovering()) << cell->index();
        }
    }
    // Each of the 60 events moves the view by 40 pixels, 2400 in all. With slots 115.5 high that
    // passes more than 20 rows of 6 cells.
    EXPECT_EQ(window.scrollView->verticalScrollBar()->value(), 60 * 40);
    EXPECT_GT(window.panel.cellsReused, 100);
    // Allows two more rows of 6 beyond the first screen. Without reuse, the rows scrolled past
    // would have needed more than 100 new cells.
    EXPECT_LE(window.panel.cellsMade, madeFirst + 12);
    // Counts the table's direct children whether shown or hidden, so cells put aside for reuse but
    // still parented to the table are included.
    const QList<AnimatedTableViewCell *> children =
        table.findChildren<AnimatedTableViewCell *>(Qt::FindDirectChildrenOnly);
    EXPECT_LT(children.size(), 100) << "views are bounded by the range, not by 5,000 items";
    keepScreenshot(&window, QStringLiteral("collection-grid-scrolled"));
}

TEST(CollectionHarnessTest, ClicksWithModifiersReachTheDelegate)
{
    HarnessWindow window(AnimatedTableLayout::Grid, {900, 600}, {120, 90});
    window.show();
    AnimatedTableView &table = *window.table;
    // The steps run in order on one table: each starts from the selection and the anchor the step
    // before it left, so moving or removing one changes what the later ones should expect.
    struct Step
    {
        const char *name;
        qint64 cell;
        Qt::KeyboardModifiers modifiers;
        Qt::MouseButton button;
        IndexSet expected;
        // A value of -1 means the anchor is not checked for this step.
        qint64 anchor;
    };
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // Qt's ControlModifier stands for the Command key and MetaModifier for the Control key, as Qt
    // maps them on macOS.
    const Qt::KeyboardModifiers command = Qt::ControlModifier;
    const Qt::KeyboardModifiers control = Qt::MetaModifier;
    // The fourth step shows how a range is replaced: with the anchor at 8, the earlier stretch 8
    // to 10 is dropped and 6 to 8 put in, while 3, outside both, stays. Removing 8 next moves the
    // anchor to 7, the nearest selected cell below.
    const Step steps[] = {
        {"click", 3, {}, Qt::LeftButton, {3}, 3},
        {"Command-click adds", 8, command, Qt::LeftButton, {3, 8}, 8},
        {"Shift-click after the anchor", 10, shift, Qt::LeftButton, {3, 8, 9, 10}, 8},
        {"Shift-click before it replaces the range", 6, shift, Qt::LeftButton, {3, 6, 7, 8}, 8},
        {"Command-click removes; the anchor goes below", 8, command, Qt::LeftButton, {3, 6, 7}, 7},
        {"a click in a selection ends as that cell alone", 6, {}, Qt::LeftButton, {6}, 6},
        {"Command-click on the only cell", 6, command, Qt::LeftButton, {}, 0},
        {"Shift-click from nothing starts at 0", 4, shift, Qt::LeftButton, {0, 1, 2, 3, 4}, 0},
        {"Control-click is a secondary click", 12, control, Qt::LeftButton, {12}, -1},
        {"a right click keeps a selected cell", 12, {}, Qt::RightButton, {12}, -1},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        window.click(window.centreOf(step.cell), step.modifiers, step.button);
        EXPECT_EQ(table.selection(), step.expected);
        if (step.anchor >= 0) {
            EXPECT_EQ(table.anchorSelectedIndex(), step.anchor);
        }
        // last() must not be called on an empty list, so this stops the test first.
        ASSERT_FALSE(window.panel.selections.isEmpty());
        EXPECT_EQ(window.panel.selections.last(), step.expected);
        // The table's set and the flag in each shown cell are kept separately, so both are
        // compared.
        for (AnimatedTableViewCell *cell : table.visibleCells())
            ASSERT_EQ(cell->selected(), step.expected.contains(cell->index())) << cell->index();
    }
    // A right click on empty space (the gap between two cells) deselects everything.
    const QRectF first = table.rectForCellAtIndex(0);
    // 3 to the right of the cell is still inside the 12 wide gap, so the press meets no cell.
    window.click(window.windowPointOf(QPointF(first.right() + 3, first.center().y())), {},
                 Qt::RightButton);
    EXPECT_TRUE(table.selection().isEmpty());
    EXPECT_EQ(table.recentlySelectedIndexes(), QList<qint64>{});
}

TEST(CollectionHarnessTest, TheRubberBandSelectsTheCellsItMeets)
{
    HarnessWindow window(AnimatedTableLayout::Grid, {900, 600}, {120, 90});
    window.show();
    AnimatedTableView &table = *window.table;
    // From the gap right of cell 9 (row 1) up and to the left into cell 1.
    const QRectF cell9 = table.rectForCellAtIndex(9);
    const QRectF cell1 = table.rectForCellAtIndex(1);
    // Just past the cell's lower right corner, in the gap between four cells, so that the press
    // starts a band and not a drag of cells.
    const QPointF start(cell9.right() + 3, cell9.bottom() + 3);
    const QPointF end(cell1.center());
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, window.windowPointOf(start));
    EXPECT_TRUE(table.selection().isEmpty()) << "a press on empty space clears";
    // Eight moves make the band grow in stages as it would under a hand; the last one, at 8 / 8,
    // lands exactly on the end point.
    for (int i = 1; i <= 8; ++i)
        QTest::mouseMove(window.windowHandle(),
                         window.windowPointOf(start + (end - start) * (i / 8.0)));
    const QRectF band = table.dragSelectionRect();
    EXPECT_GT(band.width(), 0);
    EXPECT_GT(band.height(), 0);
    // The pointer position was rounded to whole window pixels, so the expected corner goes through
    // the same rounding and is then taken back to table coordinates.
    EXPECT_EQ(band.topLeft(), QPointF(window.windowPointOf(end) - window.windowPointOf({0, 0})));
    EXPECT_EQ(table.selection(), table.indexesOfCellsInRect(band));
    // The line before only shows that the table agrees with itself; this one fixes the actual
    // cells.
    EXPECT_EQ(table.selection(), (IndexSet{1, 2, 3, 7, 8, 9}));
    EXPECT_TRUE(table.isDragingElements());
    keepScreenshot(&window, QStringLiteral("collection-rubber-band"));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, window.windowPointOf(end));
    EXPECT_EQ(table.dragSelectionRect(), QRectF());
    EXPECT_FALSE(table.isDragingElements());
    // Letting go removes the band but leaves the selection it made.
    EXPECT_EQ(table.selection(), (IndexSet{1, 2, 3, 7, 8, 9}));
}

TEST(CollectionHarnessTest, DraggingCellsPastTheThresholdReordersThem)
{
    HarnessWindow window(AnimatedTableLayout::OneRow, {1200, 180}, {120, 90}, 40);
    window.table->setAllowsDraggingOfCells(true);
    window.table->setAcceptsDrop(true);
    window.show();
    AnimatedTableView &table = *window.table;
    // The drag session as the window system runs it: the pointer goes over the table to the
    // target and drops there.
    QPoint target;
    int sessions = 0;
    // Takes the place of the blocking system drag. It captures by reference, so the target set
    // before each drag below is the one it uses.
    table.setDragSessionRunner([&](QDrag *drag) {
        ++sessions;
        const QMimeData *mime = drag->mimeData();
        EXPECT_FALSE(mime->hasText()) << "the program's own type only";
        sendDrag(&table, QEvent::DragEnter, table.mapFrom(&window, window.centreOf(1)), mime);
        EXPECT_TRUE(table.draggingIsInside());
        EXPECT_TRUE(table.draggingSessionStarted());
        // The same point is sent several times, as the window system repeats moves while the
        // pointer rests; the repeats must not shift the cells again.
        for (int i = 0; i < 5; ++i)
            sendDrag(&table, QEvent::DragMove, table.mapFrom(&window, target), mime);
        sendDrag(&table, QEvent::Drop, table.mapFrom(&window, target), mime);
        return Qt::CopyAction;
    });

    // One unselected cell (it cannot be selected) while others are: exactly 8 sideways and 4
    // down start nothing, 9 sideways does.
    table.selectCellsAtIndexes(IndexSet{5, 6});
    // A press on this cell leaves 5 and 6 selected, so the test can show that the drag takes the
    // pressed cell and not the selection.
    table.cellAtIndex(1)->setSelectable(false);
    const QPoint from = window.centreOf(1);
    // Slots are 225 wide here, so the centre of cell 7 is near x = 1691, outside the 1200 wide
    // window. That works because the drag events go straight to the table and not through the
    // window.
    target = window.centreOf(7);
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, from);
    QTest::mouseMove(window.windowHandle(), from + QPoint(8, 4));
    EXPECT_TRUE(window.panel.dragRequests.isEmpty());
    EXPECT_FALSE(table.isDragingElements());
    QTest::mouseMove(window.windowHandle(), from + QPoint(9, 0));
    ASSERT_EQ(window.panel.dragRequests.size(), 1);
    EXPECT_EQ(window.panel.dragRequests.first(), IndexSet{1}) << "only the pressed cell";
    // The session starts from the event loop after the move, so it has to be waited for.
    QTRY_COMPARE_WITH_TIMEOUT(sessions, 1, 2000);
    // The drag took the release; the button comes up where the pointer last was.
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, from + QPoint(9, 0));
    ASSERT_EQ(window.panel.exchanges.size(), 1);
    EXPECT_EQ(window.panel.exchanges.first().first, IndexSet{1});
    // The new index is counted after the cell has left its old place: with 1 taken out, items 2 to
    // 7 move up one and item 1 lands at index 7.
    EXPECT_EQ(window.panel.exchanges.first().second, IndexSet{7});
    EXPECT_EQ(window.panel.items.mid(0, 9), (QList<int>{0, 2, 3, 4, 5, 6, 7, 1, 8}));
    EXPECT_FALSE(table.isDragingElements());
    EXPECT_FALSE(table.draggingSessionStarted());

    // A selected pair goes together and stays selected at its new place.
    window.click(window.centreOf(2));
    window.click(window.centreOf(3), Qt::ControlModifier);
    target = window.centreOf(10);
    // The press is on a cell that is already selected, which keeps both selected until the
    // release, so the drag takes the pair.
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, window.centreOf(3));
    QTest::mouseMove(window.windowHandle(), window.centreOf(3) + QPoint(20, 0));
    QTRY_COMPARE_WITH_TIMEOUT(sessions, 2, 2000);
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, window.centreOf(3) + QPoint(20, 0));
    ASSERT_EQ(window.panel.exchanges.size(), 2);
    EXPECT_EQ(window.panel.dragRequests.last(), (IndexSet{2, 3}));
    EXPECT_EQ(window.panel.exchanges.last().first, (IndexSet{2, 3}));
    // The first cell of the pair takes the target's index and the second follows it.
    EXPECT_EQ(window.panel.exchanges.last().second, (IndexSet{10, 11}));
    EXPECT_EQ(table.selection(), (IndexSet{10, 11}));
}

TEST(CollectionHarnessTest, ADragThatNeverFoundAPlaceMovesNothing)
{
    HarnessWindow window(AnimatedTableLayout::OneRow, {1200, 180}, {120, 90}, 40);
    window.table->setAllowsDraggingOfCells(true);
    window.show();
    AnimatedTableView &table = *window.table;
    int sessions = 0;
    // The table takes no drops: the drag passes over it without a live move.
    table.setDragSessionRunner([&](QDrag *) {
        // IgnoreAction is what a drag returns when nothing accepted the drop.
        ++sessions;
        return Qt::IgnoreAction;
    });
    // The pointer leaves the cell for the gap after it: no cell there, no place to go.
    const QPoint from = window.centreOf(2);
    const QRectF cell = table.rectForCellAtIndex(2);
    // The middle of the 12 wide gap. It is more than 100 pixels from the cell's centre, so the
    // move is well past the threshold and the session does start.
    const QPoint gap = window.windowPointOf(QPointF(cell.right() + 6, cell.center().y()));
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, from);
    QTest::mouseMove(window.windowHandle(), gap);
    QTRY_COMPARE_WITH_TIMEOUT(sessions, 1, 2000);
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, gap);
    EXPECT_TRUE(window.panel.exchanges.isEmpty());
    // -1 means that no place to drop was ever found.
    EXPECT_EQ(table.endDraggingIndex(), -1);
}

TEST(CollectionHarnessTest, ArrowKeysMoveTheSelectionAndKeepItInView)
{
    HarnessWindow window(AnimatedTableLayout::Grid, {900, 600}, {120, 90});
    window.show();
    AnimatedTableView &table = *window.table;
    // The count is unsigned; the cast keeps the index sums below in the signed type that cells are
    // numbered with.
    const qint64 columns = qint64(table.columnsCount());
    table.setFocus();
    // Sent to the table; an arrow it does not take goes up to the window's keyPressEvent, which
    // moves the selection.
    QTest::keyClick(&table, Qt::Key_Right);
    EXPECT_EQ(table.selection(), IndexSet{0}) << "nothing selected: the first cell";
    // Cell 8 with 6 columns: row 1, column 2, so that Up leads to cell 2.
    window.click(window.centreOf(columns + 2));
    QTest::keyClick(&table, Qt::Key_Up);
    EXPECT_EQ(table.selection(), IndexSet{2});
    QTest::keyClick(&table, Qt::Key_Up);
    EXPECT_EQ(table.selection(), IndexSet{2}) << "the top row stays";
    QTest::keyClick(&table, Qt::Key_Left);
    EXPECT_EQ(table.selection(), IndexSet{1});
    // Twelve rows down from cell 1 is 1 + 12 x 6 = 73. Its row starts near y = 1396, far below the
    // 600 high window, so the view has to scroll to show it.
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(&table, Qt::Key_Down);
    EXPECT_EQ(table.selection(), IndexSet{1 + 12 * columns});
    EXPECT_TRUE(table.visibleRect().contains(table.rectForCellAtIndex(1 + 12 * columns)))
        << "scrolled into view";
    EXPECT_EQ(window.panel.selections.last(), table.selection());
    keepScreenshot(&window, QStringLiteral("collection-keyboard"));
}

TEST(CollectionHarnessTest, AnInsertionReindexesTheShownCells)
{
    HarnessWindow window(AnimatedTableLayout::OneRow, {1200, 180}, {120, 90}, 30);
    window.table->setHasFadeEffect(true);
    window.show();
    AnimatedTableView &table = *window.table;
    // The pointers are kept so that the test can tell a moved cell from one built anew for the
    // same item.
    AnimatedTableViewCell *formerTwo = table.cellAtIndex(2);
    AnimatedTableViewCell *formerFive = table.cellAtIndex(5);
    // The data has to change before the table is told, because the table asks its data source for
    // the new cell.
    window.panel.items.insert(2, 1000);
    table.addCellAtIndexAnimated(2, true);
    EXPECT_EQ(table.cellAtIndex(3), formerTwo);
    EXPECT_EQ(table.cellAtIndex(6), formerFive);
    EXPECT_EQ(formerFive->index(), 6);
    auto *inserted = qobject_cast<ThumbnailCell *>(table.cellAtIndex(2));
    ASSERT_TRUE(inserted);
    EXPECT_EQ(inserted->item(), 1000);
    EXPECT_TRUE(inserted->fadeAnimation());
    // While the animation runs the cells are between their old and new places, so their geometry
    // is compared after it ends.
    QTRY_VERIFY_WITH_TIMEOUT(!table.runningAnimation(), 2000);
    EXPECT_EQ(formerTwo->geometry().topLeft(), table.rectForCellAtIndex(3).topLeft().toPoint());
    // A click at the new place shows that hit testing and the delegate use the new numbering too.
    window.click(window.centreOf(2));
    EXPECT_EQ(window.panel.selections.last(), IndexSet{2});
}

TEST(CollectionHarnessTest, CopyFillsTheNamedPasteboardAndTheClipboard)
{
    HarnessWindow window(AnimatedTableLayout::Grid, {900, 600}, {120, 90}, 50);
    window.show();
    QTemporaryDir dir;
    QList<QUrl> urls;
    // The ampersand in the first name is there for the HTML form, which has to escape it; the
    // plain text has to leave it as it is.
    for (const QString &name : {QStringLiteral("first & last.jpg"), QStringLiteral("b.jpg")}) {
        QImage(8, 8, QImage::Format_RGB32).save(dir.filePath(name), "JPEG");
        urls.append(QUrl::fromLocalFile(dir.filePath(name)));
    }
    PasteboardContainer container;
    container.setLibraryName(QStringLiteral("Square"));
    window.table->writeToLocalPasteboardFromattedData(container.archivedData());
    window.table->writeToGeneralPasteboardUrls(urls);
    // The landed decoder reads the payload back.
    const PasteboardContainerPtr back = PasteboardContainer::containerFromPasteboard();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->libraryName(), QStringLiteral("Square"));
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_EQ(mime->urls(), urls);
    // File names without their folder, one to a line, in the order of the list.
    EXPECT_EQ(mime->text(), QStringLiteral("first & last.jpg\nb.jpg"));
    EXPECT_TRUE(mime->html().contains(QStringLiteral("first &amp; last.jpg")));
}

TEST(CollectionHarnessTest, FilesDroppedInAGapReachTheDragDelegateAfterTheDelay)
{
    HarnessWindow window(AnimatedTableLayout::OneRow, {1200, 180}, {120, 90}, 20);
    window.table->setAcceptsDrop(true);
    window.show();
    AnimatedTableView &table = *window.table;
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("drop.png"));
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(240, 170, 40));
    ASSERT_TRUE(picture.save(photo));
    QMimeData mime;
    // One local file and one web address, so the test can see the second being filtered out.
    mime.setUrls({QUrl::fromLocalFile(photo), QUrl(QStringLiteral("https://example.com/x.jpg"))});

    // The gap between cells 1 and 2.
    const QRectF cell1 = table.rectForCellAtIndex(1);
    // 4 past the right edge of cell 1, inside the 12 wide gap. It is in table coordinates, as
    // sendDrag wants it.
    const QPoint gap(int(cell1.right() + 4), int(cell1.center().y()));
    sendDrag(&table, QEvent::DragEnter, gap - QPoint(200, 0), &mime);
    EXPECT_TRUE(table.draggingIsInside());
    EXPECT_FALSE(table.dragImage().isNull()) << "the dragged file's picture";
    sendDrag(&table, QEvent::DragMove, gap, &mime);
    keepScreenshot(&window, QStringLiteral("collection-file-drop"));
    QElapsedTimer clock;
    clock.start();
    sendDrag(&table, QEvent::Drop, gap, &mime, Qt::ControlModifier);
    // The drop ends the dragging state at once, but the delegate is called later from the event
    // loop, which has not run yet.
    EXPECT_TRUE(window.panel.fileDrops.isEmpty()) << "not before the delay";
    EXPECT_FALSE(table.draggingIsInside());
    QTRY_COMPARE_WITH_TIMEOUT(window.panel.fileDrops.size(), 1, 2000);
    // The 5 milliseconds allow for a timer that fires slightly early.
    EXPECT_GE(clock.elapsed(), AnimatedTableView::kFinderDropDelayMilliseconds - 5);
    const RecordingPanel::FileDrop &drop = window.panel.fileDrops.first();
    EXPECT_EQ(drop.paths, QStringList{photo}) << "local files only";
    EXPECT_EQ(drop.gap, (LeftRightIndexes{.left = 1, .right = 2}));
    // The Control modifier sent with the drop arrives as the Command flag.
    EXPECT_TRUE(drop.command);
}

TEST(CollectionHarnessTest, DragsAreRefusedUnderAModalWindow)
{
    HarnessWindow window(AnimatedTableLayout::OneRow, {1200, 180}, {120, 90}, 20);
    window.table->setAcceptsDrop(true);
    window.show();
    AnimatedTableView &table = *window.table;
    QMimeData mime;
    mime.setText(QStringLiteral("ID1"));
    const QPoint at = table.rectForCellAtIndex(0).center().toPoint();
    QDialog modal;
    modal.setWindowModality(Qt::ApplicationModal);
    modal.resize(200, 100);
    modal.show();
    {
        // Built here and not through sendDrag, because the test needs the event afterwards to see
        // whether it was accepted.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(&table, &enter);
        EXPECT_FALSE(enter.isAccepted());
        EXPECT_FALSE(table.draggingIsInside()) << "no light-up";
    }
    modal.hide();
    {
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(&table, &enter);
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_TRUE(table.draggingIsInside());
    }
    // A foreign drag lights the table up orange behind its cells.
    const QImage shot = table.grab().toImage();
    const QRectF cell0 = table.rectForCellAtIndex(0);
    // In the middle of the gap, so that the pixel shows the table's background and not a cell.
    const QPointF between(cell0.right() + 6 , cell0.center().y());
    // The point is in widget units and the picture in device pixels, so it is scaled: at twice the
    // density x = 229 is read at 458.
    EXPECT_EQ(shot.pixelColor((between * shot.devicePixelRatio()).toPoint()), QColor(255, 128, 0));
    QDragLeaveEvent leave;
    QApplication::sendEvent(&table, &leave);
    // The state is cleared some time after the leave event, so it is waited for.
    QTRY_VERIFY_WITH_TIMEOUT(!table.draggingIsInside(), 1000);
}

namespace {

struct TISource : TICollectionViewDataSource
{
    quint64 numberOfCellsInCollectionView(TICollectionView *) override { return 40; }
    QSizeF sizeForCellsInCollectionView(TICollectionView *) override { return {132, 132}; }
    TICollectionViewCell *collectionViewCellForIndex(TICollectionView *view, quint64) override
    {
        // Asks for a spare cell first and builds one when there is none. The new cell must carry
        // the same identifier, or it could not be found again for reuse.
        if (TICollectionViewCell *cell = view->dequeueReusableCellWithIdentifier(QStringLiteral("ti")))
            return cell;
        return new TICollectionViewCell(QStringLiteral("ti"));
    }
};

} // namespace

TEST(SpreadGridHarnessTest, TheOlderCollectionViewShowsItsCells)
{
    // Floating scrollers, as the panels host it: a plain scroll area's bars would take room
    // from the width the view lays out for.
    AnimatedTableScrollView area;
    area.customInit();
    area.setAllowHorizontalScroll(false);
    area.setAllowVerticalScroll(true);
    area.setHiddenVerticalScroller(false);
    area.setFrameShape(QFrame::NoFrame);
    area.resize(600, 420);
    auto *view = new TICollectionView;
    TISource source;
    view->setDataSource(&source);
    area.setWidget(view);
    view->resize(600, 420);
    view->setAllowsMultipleSelection(true);
    // Comes after the source, the size and the selection mode are set, since the cells are laid
    // out from them.
    view->reloadData();
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    // The view keeps its rects in its own coordinates, so they are converted to Qt's before the
    // point is mapped to the window.
    const QPoint cell5 = view->qtRectFromViewRect(view->rectForCellAtIndex(5)).center().toPoint();
    QTest::mouseClick(area.windowHandle(), Qt::LeftButton, {}, view->mapTo(&area, cell5));
    EXPECT_EQ(view->selection(), IndexSet{5});
    view->hoverOverCellAtIndex(2);
    keepScreenshot(&area, QStringLiteral("collection-ti-view"));
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    const TICollectionView::Range range = view->visibleRange();
    EXPECT_EQ(quint64(view->visibleCells().size()), range.length);
    // At the very bottom the range must end with the last of the 40 cells, neither short of it nor
    // past it.
    EXPECT_EQ(range.location + range.length, 40u);
}

TEST(SpreadGridHarnessTest, TheSpreadGridShowsThumbnailsBadgesAndTheActiveSpread)
{
    QWidget window;
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, QColor(45, 45, 45));
    window.setPalette(dark);
    window.setAutoFillBackground(true);
    auto *grid = new SGDCustomCollectionView(&window);
    QList<SGDCollectionItemObjectPtr> list;
    for (int i = 0; i < 14; ++i) {
        auto record = std::make_shared<SGDCollectionItemObject>();
        QImage thumbnail(100, 53, QImage::Format_RGB32);
        // Steps of 47 degrees give neighbouring thumbnails clearly different colours; after 360
        // the hue wraps, so item 8 gets 376 - 360 = 16.
        thumbnail.fill(QColor::fromHsv((i * 47) % 360, 120, 210));
        record->setObjImgData(thumbnail);
        list.append(record);
    }
    grid->setContent(list);
    const int width = 320;
    const QSizeF item = grid->cellSizeForFrame(QRectF(0, 0, width, 10));
    const QSizeF rows = grid->gridSizeForFrame(QRectF(0, 0, width, 10));
    // gridSizeForFrame counts columns and rows, so its height times the height of one item is the
    // height that shows the whole grid without scrolling.
    grid->setGeometry(11, 11, width, int(rows.height() * item.height()));
    window.resize(width + 22, grid->height() + 22);
    // The value comes first and the index second, here and in the next three calls: a badge of 3
    // goes on item 1 and one of 120 on item 6.
    grid->setBadgeValueForItemAtIndex(3, 1);
    grid->setBadgeValueForItemAtIndex(120, 6);
    grid->setActiveForItemAtIndex(true, 2);
    grid->setWarningIconHiddenForItemAtIndex(false, 4);
    grid->updateItems();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      grid->mapTo(&window, grid->frameForItemAtIndex(5).center().toPoint()));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::ShiftModifier,
                      grid->mapTo(&window, grid->frameForItemAtIndex(7).center().toPoint()));
    EXPECT_EQ(grid->selectionIndexes(), (IndexSet{5, 6, 7}));
    grid->itemAtIndex(9)->view()->showSpreadNumbers();
    // Taken after the clicks, because the pixel read below depends on item 6 being selected.
    const QImage shot = keepScreenshot(&window, QStringLiteral("collection-spread-grid"));
    // The selected item's border is yellow.
    const QRectF frame = grid->frameForItemAtIndex(6);
    SGDCollectionItemCellView *cell = grid->itemAtIndex(6)->view();
    const QRectF thumbnail = cell->qtRect(cell->imageFrame());
    // Adds up the grid's offset in the window, the item's place in the grid and a point 1 to the
    // left of the thumbnail at half its height, which falls on the border.
    const QPointF border = QPointF(11, 11) + frame.topLeft() + QPointF(thumbnail.left() - 1, thumbnail.center().y());
    const QColor probe = shot.pixelColor((border * shot.devicePixelRatio()).toPoint());
    // Limits and not an exact colour, as scaling may blend the edge. The fills have no channel
    // below 111 and the dark background has 45 in all three, so neither of them could pass all
    // three checks.
    EXPECT_GT(probe.red(), 200);
    EXPECT_GT(probe.green(), 150);
    EXPECT_LT(probe.blue(), 100);
}
