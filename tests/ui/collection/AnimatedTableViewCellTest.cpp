/*
 * Exercises the two collection cell classes and their delete button one by one, mostly without a
 * table. State is set through the cell's setters and then read back from its flags, its child
 * widgets or an offscreen picture, so a flag that is stored but not drawn can be told apart.
 * Recording delegates count delete requests. Only the drag test needs a full table with a window,
 * because a cell that takes no drops passes the question on to its table.
 */
#include "CollectionTestSupport.h"

#include <ui/collection/DeleteCellButton.h>
#include <ui/collection/TICollectionViewCell.h>
#include <ui/collection/TICollectionViewCellDelegate.h>

#include <QApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Starts from transparent pixels, so whatever colour is sampled later was painted by this render()
// call, window background included.
QImage renderedCell(QWidget &cell)
{
    QImage image(cell.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    cell.render(&image);
    return image;
}

struct RecordingCellDelegate : AnimatedTableViewCellDelegate
{
    int deletes = 0;
    void cellDidSelectToDeleteItself(AnimatedTableViewCell *) override { ++deletes; }
};

} // namespace

TEST(AnimatedTableViewCellTest, ANewCellIsDeletableAndDrawsWhiteWithABlackOutline)
{
    AnimatedTableViewCell cell(QStringLiteral("cell"));
    cell.resize(60, 40);
    EXPECT_EQ(cell.index(), -1);
    EXPECT_TRUE(cell.selectable());
    EXPECT_TRUE(cell.editable());
    EXPECT_TRUE(cell.delettee());
    EXPECT_EQ(cell.cellIdentifier(), QStringLiteral("cell"));
    const QImage image = renderedCell(cell);
    // (30, 20) is the middle of the 60 x 40 cell and (0, 20) lies on its left edge, inside the
    // outline.
    EXPECT_EQ(image.pixelColor(30, 20), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(0, 20), QColor(Qt::black)) << "the 3-point outline";

    cell.setSelected(true);
    const QImage selected = renderedCell(cell);
    // Full blue with little red is all that is asked of the selection colour; the exact shade is
    // left open.
    EXPECT_EQ(selected.pixelColor(0, 20).blue(), 255);
    EXPECT_LT(selected.pixelColor(0, 20).red(), 128);
    cell.setSelectable(false);
    EXPECT_TRUE(cell.selected()) << "the flag is stored";
    EXPECT_EQ(renderedCell(cell).pixelColor(0, 20), QColor(Qt::black)) << "but not drawn";

    // Selection is cleared first, so that the red centre can be put down to the drag flag alone.
    cell.setSelectable(true);
    cell.setSelected(false);
    cell.setHoveringDrop(true);
    EXPECT_EQ(renderedCell(cell).pixelColor(30, 20), QColor(255, 0, 0)) << "a drag over it";
}

TEST(AnimatedTableViewCellTest, TheDeleteButtonSitsTopRightAndShowsOnHover)
{
    AnimatedTableViewCell cell(QStringLiteral("cell"));
    cell.resize(100, 80);
    cell.show();
    // The 15-point button touches the right edge: 100 - 15 = 85.
    EXPECT_EQ(cell.deleteButton()->geometry(), QRect(85, 0, 15, 15));
    // isHidden() reads the button's own state, whereas isVisible() would also depend on its
    // parents.
    EXPECT_TRUE(cell.deleteButton()->isHidden());
    cell.setHovering(true);
    EXPECT_FALSE(cell.deleteButton()->isHidden());
    cell.setHovering(false);
    EXPECT_TRUE(cell.deleteButton()->isHidden());
    cell.setDelettee(false);
    cell.setHovering(true);
    EXPECT_TRUE(cell.deleteButton()->isHidden()) << "a cell that cannot be deleted";

    RecordingCellDelegate delegate;
    // The button needs both a deletable cell and hovering, so both are set before it is clicked.
    cell.setDelettee(true);
    cell.setHovering(true);
    QTest::mouseClick(cell.deleteButton(), Qt::LeftButton);
    EXPECT_EQ(delegate.deletes, 0) << "no delegate: nothing";
    cell.setDelegate(&delegate);
    QTest::mouseClick(cell.deleteButton(), Qt::LeftButton);
    EXPECT_EQ(delegate.deletes, 1);
}

TEST(AnimatedTableViewCellTest, ReuseResetsEveryFlag)
{
    AnimatedTableViewCell cell(QStringLiteral("cell"));
    // Each setter moves its flag away from the value expected after reuse. A flag that
    // prepareForReuse() forgot would therefore fail one of the checks.
    cell.setEditable(false);
    cell.setDelettee(false);
    cell.setSelectable(false);
    cell.setCanBeDraggedOutside(false);
    cell.setSelected(true);
    cell.setHovering(true);
    cell.setHoveringDrop(true);
    cell.setAcceptsDrop(true);
    cell.prepareForReuse();
    EXPECT_TRUE(cell.editable() && cell.delettee() && cell.selectable() && cell.canBeDraggedOutside());
    EXPECT_FALSE(cell.selected() || cell.hovering() || cell.hoveringDrop() || cell.acceptsDrop());
    EXPECT_TRUE(cell.deleteButton()->isHidden());
}

TEST(AnimatedTableViewCellTest, ScalesModelRectanglesOntoTheCell)
{
    struct Case { QRectF rect; QSizeF parent; QSizeF cell; QRectF expected; };
    // Each axis is scaled by cell size over parent size: x 10 x 200 / 100 = 20, y 20 x 100 / 50 =
    // 40. The second case has a factor of 1 and still grows from 33 x 10 to 34 x 11, so the extra
    // point does not come from scaling.
    const Case cases[] = {
        // A scaled size that is a whole number comes out one point larger.
        {{10, 20, 50, 25}, {100, 50}, {200, 100}, {20, 40, 101, 51}},
        {{0, 0, 33, 10}, {100, 100}, {100, 100}, {0, 0, 34, 11}},
        // No parent size: the zero rectangle instead of non-finite factors.
        {{10, 20, 50, 25}, {0, 50}, {200, 100}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AnimatedTableViewCell::scaledRect(c.rect, c.parent, c.cell), c.expected);
}

TEST(AnimatedTableViewCellTest, StartingTheRefreshTimerTwiceLeavesOneTimer)
{
    AnimatedTableViewCell cell(QStringLiteral("cell"));
    cell.startCellUpdateTimer();
    cell.startCellUpdateTimer();
    EXPECT_TRUE(cell.isUpdateTimerRunning());
    // The timer is a direct child of the cell, so a first timer left behind by the second start
    // would be counted here.
    EXPECT_EQ(cell.findChildren<QTimer *>(Qt::FindDirectChildrenOnly).size(), 1);
    cell.stopCellUpdateTimer();
    EXPECT_FALSE(cell.isUpdateTimerRunning());
    // No event loop runs in between, so the timer must have left the cell's children by the time
    // the stop returns.
    EXPECT_TRUE(cell.findChildren<QTimer *>(Qt::FindDirectChildrenOnly).isEmpty());
}

TEST(AnimatedTableViewCellTest, FadesAndShakesWithinTheirTimes)
{
    QWidget parent;
    AnimatedTableViewCell cell(QStringLiteral("cell"), &parent);
    cell.setGeometry(50, 10, 100, 60);
    cell.fadeIn();
    ASSERT_TRUE(cell.fadeAnimation());
    EXPECT_EQ(cell.fadeAnimation()->duration(), 1000);
    EXPECT_EQ(cell.fadeAnimation()->startValue().toDouble(), 0.0);
    cell.shakeAnimation();
    ASSERT_TRUE(cell.shakeAnimationObject());
    QPropertyAnimation *shake = cell.shakeAnimationObject();
    EXPECT_EQ(shake->duration(), 600);
    // Out and back by 4 % of the width, three times, ending where it started.
    const int swing = std::abs(shake->keyValueAt(1.0 / 7).toPoint().x() - 50);
    EXPECT_EQ(swing, 4);
    EXPECT_EQ(shake->endValue().toPoint(), QPoint(50, 10));
    // The effect goes when the one-second fade ends. The 600 ms shake is over by then too, so the
    // position can be checked right after.
    QTRY_VERIFY_WITH_TIMEOUT(!cell.graphicsEffect(), 3000);
    EXPECT_EQ(cell.pos(), QPoint(50, 10));
}

TEST(AnimatedTableViewCellTest, DropsGoToTheCellOnlyWhenItTakesThem)
{
    TableFixture fixture(3, AnimatedTableLayout::OneRow, {400, 100}, {90, 90});
    fixture.table->setAcceptsDrop(true);
    fixture.table->reloadDataAnimated(false);
    AnimatedTableViewCell *cell = fixture.table->cellAtIndex(1);
    ASSERT_TRUE(cell);
    // One drag carries file addresses and the other plain text, since the answer depends on the
    // content as well as on who takes the drop.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.jpg"))});
    QMimeData text;
    text.setText(QStringLiteral("ID1/ID2"));
    using Op = DragPasteboard::DragOperation;
    // Not taking drops itself: the table answers (Copy for files).
    EXPECT_EQ(cell->draggingEntered(&files, {5, 5}, {}), Op::Copy);
    EXPECT_TRUE(fixture.table->draggingIsInside());
    cell->setAcceptsDrop(true);
    // Now the cell answers for itself: Generic for the text and Copy for files.
    EXPECT_EQ(cell->draggingEntered(&text, {5, 5}, {}), Op::Generic);
    EXPECT_EQ(cell->draggingEntered(&files, {5, 5}, {}), Op::Copy);
    EXPECT_TRUE(cell->hoveringDrop());

    // A sheet on the window refuses every drag.
    fixture.window->show();
    // The sheet is a child of the window but lives on the stack. Being declared after the fixture,
    // it is destroyed first and leaves the window's child list before the window goes.
    QDialog sheet(fixture.window.get());
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    EXPECT_EQ(cell->draggingEntered(&text, {5, 5}, {}), Op::None);
    sheet.hide();
}

TEST(DeleteCellButtonTest, DrawsItsImageAtMostTwentyTwoPointsCentred)
{
    // Each axis is limited to 22 and centred by itself: (40 - 22) / 2 = 9 and (30 - 22) / 2 = 4. A
    // height of 10 is used whole, from 0.
    EXPECT_EQ(DeleteCellButton::imageRectForSize({15, 15}), QRectF(0, 0, 15, 15));
    EXPECT_EQ(DeleteCellButton::imageRectForSize({40, 30}), QRectF(9, 4, 22, 22));
    EXPECT_EQ(DeleteCellButton::imageRectForSize({40, 10}), QRectF(9, 0, 22, 10));
    DeleteCellButton button;
    EXPECT_FALSE(button.imageBG().isNull()) << "close_x is drawn by the build";
}

namespace {

struct RecordingTICellDelegate : TICollectionViewCellDelegate
{
    int deletes = 0;
    void collectionViewCellDidSelectToDeleteItself(TICollectionView *, TICollectionViewCell *) override
    {
        ++deletes;
    }
};

} // namespace

TEST(TICollectionViewCellTest, TheDeleteButtonShowsForEditableSelectedCells)
{
    TICollectionViewCell cell(QStringLiteral("ti"));
    cell.resize(100, 80);
    cell.show();
    EXPECT_EQ(cell.deleteButton()->geometry(), QRect(85, 0, 15, 15));
    EXPECT_TRUE(cell.deleteButton()->isHidden());
    // Selection brings up the button here, where AnimatedTableViewCell uses hovering.
    cell.setSelected(true);
    EXPECT_FALSE(cell.deleteButton()->isHidden());
    cell.setSelected(false);
    EXPECT_TRUE(cell.deleteButton()->isHidden());
    // Set before selecting, so the button must stay hidden in a cell that is selected but not
    // editable.
    cell.setEditable(false);
    cell.setSelected(true);
    EXPECT_TRUE(cell.deleteButton()->isHidden());

    RecordingTICellDelegate delegate;
    cell.setEditable(true);
    cell.setSelected(true);
    QTest::mouseClick(cell.deleteButton(), Qt::LeftButton);
    EXPECT_EQ(delegate.deletes, 0);
    cell.setDelegate(&delegate);
    QTest::mouseClick(cell.deleteButton(), Qt::LeftButton);
    EXPECT_EQ(delegate.deletes, 1);
}

TEST(TICollectionViewCellTest, ReuseClearsSelectionAndHoverAndDrawsTheFrameAgain)
{
    TICollectionViewCell cell(QStringLiteral("ti"));
    cell.resize(40, 40);
    cell.setSelected(true);
    cell.setHovering(true);
    // Switched off so that reuse has something to restore; otherwise the frame at the end of the
    // test would not be drawn.
    cell.setDrawSelection(false);
    cell.stopSpinner(); // never ran: nothing changes
    EXPECT_FALSE(cell.spinnerIsRunning());
    cell.prepareForReuse();
    EXPECT_FALSE(cell.isSelected());
    EXPECT_FALSE(cell.isHovering());
    EXPECT_TRUE(cell.drawSelection());
    cell.setSelected(true);
    QImage image(cell.size(), QImage::Format_ARGB32_Premultiplied);
    // On white, a black pixel at the edge can come only from what the cell paints.
    image.fill(Qt::white);
    cell.render(&image);
    EXPECT_EQ(image.pixelColor(0, 20), QColor(Qt::black)) << "the selection frame";
}

TEST(TICollectionViewCellTest, ScalesAndPlacesItsSpinnerLikeItsView)
{
    TICollectionViewCell cell(QStringLiteral("ti"));
    // The same scaling as in AnimatedTableViewCell but without the extra point: 50 x 25 doubles to
    // exactly 100 x 50. A parent without width again gives the zero rectangle.
    cell.resize(200, 100);
    EXPECT_EQ(cell.scaledRectFromRectWithParentSize({10, 20, 50, 25}, {100, 50}),
              QRectF(20, 40, 100, 50));
    EXPECT_EQ(cell.scaledRectFromRectWithParentSize({10, 20, 50, 25}, {0, 50}), QRectF());
    // Built without an identifier, the cell gets no delete button and no selection colour, so
    // setSelected() has to work with a null button.
    TICollectionViewCell bare;
    EXPECT_FALSE(bare.deleteButton()) << "a cell from an interface file has none";
    EXPECT_FALSE(bare.selectionColor().isValid());
    bare.setSelected(true); // no button to show: no crash
    EXPECT_TRUE(bare.isSelected());
}
