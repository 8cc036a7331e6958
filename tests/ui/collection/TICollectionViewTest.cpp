#include <ui/collection/TICollectionView.h>
#include <ui/collection/TICollectionViewCell.h>
#include <ui/collection/TICollectionViewDataSource.h>
#include <ui/collection/TICollectionViewDelegate.h>

#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct RecordingSource : TICollectionViewDataSource, TICollectionViewDelegate
{
    quint64 count = 0;
    QSizeF size{132, 132};
    std::optional<EdgeInsets> boundsInsets;
    int countQuestions = 0;
    int cellsMade = 0;
    QList<IndexSet> selections;
    QList<quint64> doubleClicks;

    quint64 numberOfCellsInCollectionView(TICollectionView *) override
    {
        ++countQuestions;
        return count;
    }
    QSizeF sizeForCellsInCollectionView(TICollectionView *) override { return size; }
    std::optional<EdgeInsets> boundsInsetsForCollectionView(TICollectionView *) override
    {
        return boundsInsets;
    }
    TICollectionViewCell *collectionViewCellForIndex(TICollectionView *view, quint64) override
    {
        if (TICollectionViewCell *cell = view->dequeueReusableCellWithIdentifier(QStringLiteral("ti")))
            return cell;
        ++cellsMade;
        return new TICollectionViewCell(QStringLiteral("ti"));
    }
    void collectionViewDidSelectCellAtIndexes(TICollectionView *, const IndexSet &indexes) override
    {
        selections.append(indexes);
    }
    void collectionViewDidDoubleClickedCellAtIndex(TICollectionView *, quint64 index) override
    {
        doubleClicks.append(index);
    }
};

// A subclass that begins drags: the hook answers.
class DraggingCollectionView : public TICollectionView
{
public:
    using TICollectionView::TICollectionView;
    int sessions = 0;
    bool startDraggingSessionWithEventDragedCell(QMouseEvent *, TICollectionViewCell *) override
    {
        ++sessions;
        return true;
    }
};

struct Fixture
{
    QScrollArea area;
    DraggingCollectionView *view = new DraggingCollectionView;
    RecordingSource source;

    explicit Fixture(QSize size, quint64 count)
    {
        area.setFrameShape(QFrame::NoFrame);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.resize(size);
        area.setWidget(view);
        view->resize(size);
        source.count = count;
        view->setDataSource(&source);
        view->setDelegate(&source);
        area.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&area));
    }
    /// A Qt point in the middle of a cell.
    QPoint centreOf(quint64 index) const
    {
        return view->qtRectFromViewRect(view->rectForCellAtIndex(qint64(index))).center().toPoint();
    }
};

} // namespace

TEST(TICollectionViewTest, GridRowsRunFromTheTopInUpwardCoordinates)
{
    Fixture fixture({300, 400}, 5);
    fixture.view->reloadData();
    EXPECT_EQ(fixture.view->numberOfColumns(), 2u) << "floor(298 / 134)";
    EXPECT_EQ(fixture.view->numberOfRows(), 3u);
    // Height 3 x 134 + 2 = 404 > 400: the first row's cells sit at the top.
    EXPECT_EQ(fixture.view->height(), 404);
    EXPECT_EQ(fixture.view->positionOfCellAtIndex(0), QPointF(2, 404 - 1 - 134));
    EXPECT_EQ(fixture.view->positionOfCellAtIndex(3), QPointF(136, 404 - 1 - 2 * 134));
    EXPECT_EQ(fixture.view->positionOfCellAtIndex(5), QPointF()) << "past the count";
    EXPECT_EQ(fixture.view->rectForCellAtIndex(-1), QRectF());
    const QRectF first = fixture.view->qtRectFromViewRect(fixture.view->rectForCellAtIndex(0));
    // A slot's top is 1 below the view's; the cell sits at the slot's bottom, 2 lower still.
    EXPECT_EQ(first.topLeft(), QPointF(2, 3));
    ASSERT_TRUE(fixture.view->cellAtIndex(0));
    EXPECT_EQ(QRectF(fixture.view->cellAtIndex(0)->geometry()), first);
}

TEST(TICollectionViewTest, AOneRowViewIsTenPointsWiderThanItsContent)
{
    Fixture fixture({300, 140}, 3);
    fixture.view->setUsesOneRowLayout(true);
    fixture.view->reloadData();
    // Cells keep their shape at the scroll view's height: 140 - 2 - 2 = 136.
    EXPECT_EQ(fixture.view->cellSize(), QSizeF(136, 136));
    EXPECT_EQ(fixture.view->width(), 2 + 3 * 138 + 10);
    fixture.source.count = 1;
    fixture.view->reloadData();
    EXPECT_EQ(fixture.view->width(), 300 + 10) << "the scroll view is the wider";
    fixture.source.count = 0;
    fixture.view->reloadData();
    EXPECT_EQ(fixture.view->width(), 300) << "no cells, no extra";
}

TEST(TICollectionViewTest, ABatchOfChangesReloadsOnce)
{
    Fixture fixture({300, 400}, 2);
    fixture.view->beginChanges();
    fixture.view->reloadData();
    fixture.view->reloadData();
    EXPECT_EQ(fixture.source.countQuestions, 0);
    EXPECT_TRUE(fixture.view->visibleCells().isEmpty());
    fixture.view->commitChanges();
    EXPECT_EQ(fixture.source.countQuestions, 1);
    EXPECT_EQ(fixture.view->visibleCells().size(), 2);
}

TEST(TICollectionViewTest, HitTestsSkipTheInsetBand)
{
    Fixture fixture({300, 400}, 4);
    fixture.source.boundsInsets = EdgeInsets{10, 10, 10, 10};
    fixture.view->reloadData();
    const QPointF inLeftInset(0.5, 200);
    EXPECT_EQ(fixture.view->indexOfCellAtPoint(inLeftInset), TICollectionView::kNotFound);
    const QRectF cell0 = fixture.view->rectForCellAtIndex(0);
    EXPECT_EQ(fixture.view->indexOfCellAtPoint(cell0.center()), 0u);
    EXPECT_EQ(fixture.view->indexOfCellAtPoint({-1, 10}), TICollectionView::kNotFound);
    EXPECT_EQ(fixture.view->indexOfCellAtPosition({1.5, 1.2}), 3u);
    EXPECT_EQ(fixture.view->indexOfCellAtPosition({2, 0}), TICollectionView::kNotFound);
    EXPECT_EQ(fixture.view->indexesOfCellsInRect(cell0.adjusted(-1, -1, 1, 1)), IndexSet{0});
}

TEST(TICollectionViewTest, ScrollingKeepsOnlyCellsNearTheVisibleRows)
{
    Fixture fixture({300, 300}, 200);
    fixture.view->reloadData();
    const TICollectionView::Range range = fixture.view->visibleRange();
    EXPECT_EQ(range.location, 0u);
    EXPECT_LT(range.length, 20u);
    EXPECT_EQ(quint64(fixture.view->visibleCells().size()), range.length);
    const int made = fixture.source.cellsMade;
    fixture.area.verticalScrollBar()->setValue(4000);
    const TICollectionView::Range scrolled = fixture.view->visibleRange();
    EXPECT_GT(scrolled.location, 40u);
    QList<quint64> expected;
    for (quint64 i = scrolled.location; i < scrolled.location + scrolled.length; ++i)
        expected.append(i);
    EXPECT_EQ(fixture.view->visibleCells().keys(), expected);
    EXPECT_EQ(fixture.source.cellsMade, made) << "the scrolled-out cells are reused";
}

TEST(TICollectionViewTest, ReleasesSelectWithCommandAddingAndRemoving)
{
    Fixture fixture({300, 400}, 4);
    fixture.view->reloadData();
    QWidget &view = *fixture.view;
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, fixture.centreOf(1));
    EXPECT_EQ(fixture.view->selection(), IndexSet{1});
    EXPECT_TRUE(fixture.view->cellAtIndex(1)->isSelected());
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, fixture.centreOf(1));
    EXPECT_EQ(fixture.view->selection(), IndexSet{1}) << "one cell: Command needs multiple selection";
    fixture.view->setAllowsMultipleSelection(true);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, fixture.centreOf(1));
    EXPECT_TRUE(fixture.view->selection().isEmpty());
    EXPECT_FALSE(fixture.view->cellAtIndex(1)->isSelected());
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, fixture.centreOf(2));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, fixture.centreOf(3));
    EXPECT_EQ(fixture.view->selection(), (IndexSet{2, 3}));
    EXPECT_EQ(fixture.source.selections.last(), (IndexSet{2, 3}));
    // A release on empty space keeps the selection.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(299, 399));
    EXPECT_EQ(fixture.view->selection(), (IndexSet{2, 3}));
}

TEST(TICollectionViewTest, ADoubleClickSelectsAndReportsOnce)
{
    Fixture fixture({300, 400}, 4);
    fixture.view->reloadData();
    // QTest's double click ends with the second press; the button then comes up.
    QTest::mouseDClick(fixture.view, Qt::LeftButton, Qt::NoModifier, fixture.centreOf(2));
    QTest::mouseRelease(fixture.view, Qt::LeftButton, Qt::NoModifier, fixture.centreOf(2));
    EXPECT_EQ(fixture.view->selection(), IndexSet{2});
    EXPECT_EQ(fixture.source.doubleClicks, QList<quint64>{2});
}

TEST(TICollectionViewTest, DragsStartOnlyPastBothDistances)
{
    struct Case { QPoint move; bool starts; };
    const Case cases[] = {{{20, 0}, false}, {{7, 10}, false}, {{8, 3}, false}, {{8, 4}, true},
                          {{-12, -6}, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.move.x() << "," << c.move.y());
        Fixture fixture({300, 400}, 4);
        fixture.view->setDraggingSupport(true);
        fixture.view->reloadData();
        const QPoint from = fixture.centreOf(0);
        QTest::mousePress(fixture.view, Qt::LeftButton, Qt::NoModifier, from);
        EXPECT_TRUE(fixture.view->dragIsInView());
        QMouseEvent move(QEvent::MouseMove, QPointF(from + c.move), QPointF(from + c.move),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(fixture.view, &move);
        EXPECT_EQ(fixture.view->isBeingDragged(), c.starts);
        EXPECT_EQ(fixture.view->sessions, c.starts ? 1 : 0);
        QTest::mouseRelease(fixture.view, Qt::LeftButton, Qt::NoModifier, from + c.move);
        EXPECT_FALSE(fixture.view->isBeingDragged());
    }
}

TEST(TICollectionViewTest, HoverMarksOneCellAtATime)
{
    Fixture fixture({300, 400}, 4);
    fixture.view->reloadData();
    fixture.view->hoverOverCellAtIndex(1);
    EXPECT_TRUE(fixture.view->cellAtIndex(1)->isHovering());
    fixture.view->hoverOverCellAtIndex(2);
    EXPECT_FALSE(fixture.view->cellAtIndex(1)->isHovering());
    EXPECT_TRUE(fixture.view->cellAtIndex(2)->isHovering());
    fixture.view->hoverOutOfLastCell();
    EXPECT_FALSE(fixture.view->cellAtIndex(2)->isHovering());
    EXPECT_EQ(fixture.view->lastHoverCellIndex(), 2u);
}

TEST(TICollectionViewTest, ADividerExistsOnlyBetweenCellsOfOneRow)
{
    Fixture fixture({600, 140}, 3);
    fixture.view->setUsesOneRowLayout(true);
    fixture.view->reloadData();
    // Slots of 138; cell 1 spans x 140 to 276, a gap of 2 follows each cell.
    const qreal y = fixture.view->rectForCellAtIndex(1).center().y();
    EXPECT_EQ(fixture.view->indexOfDividerFromPoint({200, y}), TICollectionView::kNotFound);
    EXPECT_EQ(fixture.view->indexOfDividerFromPoint({277, y}), 1u);
    EXPECT_EQ(fixture.view->cellsIndexesOfDividerFromPoint({277, y}),
              (LeftRightIndexes{.left = 1, .right = 2}));
    Fixture grid({300, 400}, 4);
    grid.view->reloadData();
    EXPECT_EQ(grid.view->indexOfDividerFromPoint({100, 100}), TICollectionView::kNotFound);
}
