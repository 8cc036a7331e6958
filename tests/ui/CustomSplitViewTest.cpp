/*
 * Checks a splitter that does its own press, move and release handling. A press picks the divider
 * near the pointer and asks the owner for permission, moves report a point held within the owner's
 * limits, and the release applies the new pane sizes and clears the selection. Grip widgets inside
 * a pane feed the same path. A recording delegate plays the owner, and synthetic mouse events play
 * the user.
 */
#include "UiTestSupport.h"

#include <ui/controls/CustomSplitView.h>
#include <ui/controls/SpliterResizer.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Plays both delegates of the split view, recording calls and giving the answers a test sets. An
// answer left unset means silence: the permission is then empty and a limit returns the proposed
// coordinate.
struct SplitOwner : CustomSplitViewDelegate, SplitViewLimitsDelegate
{
    std::optional<bool> allow;
    std::optional<qreal> maximum;
    std::optional<qreal> minimum;
    QList<qint64> selected, released;
    QList<QPointF> moves;
    QList<bool> cursorRequests;

    void splitViewDidSelectDivider(CustomSplitView *, qint64 index, const QPointF &) override
    {
        selected << index;
    }
    void splitViewDidReleaseDivider(CustomSplitView *, qint64 index, const QPointF &) override
    {
        released << index;
    }
    void splitViewDidChangeDivider(CustomSplitView *, qint64, const QPointF &point) override
    {
        moves << point;
    }
    std::optional<bool> splitViewAllowSplitterResizeAtIndex(CustomSplitView *, qint64) override
    {
        return allow;
    }
    void splitViewAllowSplitterResizeCursor(CustomSplitView *, bool flag) override
    {
        cursorRequests << flag;
    }
    qreal splitViewConstrainMaxCoordinate(CustomSplitView *, qreal proposed, qint64) override
    {
        return maximum.value_or(proposed);
    }
    qreal splitViewConstrainMinCoordinate(CustomSplitView *, qreal proposed, qint64) override
    {
        return minimum.value_or(proposed);
    }
};

// A window holding a split view of panes stacked top to bottom with the given heights.
struct StackedPanes
{
    explicit StackedPanes(const QList<int> &heights)
    {
        int total = 0;
        for (int height : heights) {
            auto *pane = new QWidget;
            pane->setMinimumHeight(10);
            split->addWidget(pane);
            total += height;
        }
        window.resize(400, total);
        // The split view fills the window from its origin, so a y in one is the same y in the
        // other.
        split->setGeometry(0, 0, 400, total);
        split->setSizes(heights);
        window.show();
        split->customInit();
        split->setMoveSplitersDelegate(&owner);
        split->setLimitsDelegate(&owner);
    }
    void press(qreal y) { send(QEvent::MouseButtonPress, y, Qt::LeftButton); }
    void drag(qreal y) { send(QEvent::MouseMove, y, Qt::LeftButton); }
    // On release the left button is the one that changed but is no longer held, hence the empty
    // button set.
    void release(qreal y) { send(QEvent::MouseButtonRelease, y, Qt::NoButton); }
    void send(QEvent::Type type, qreal y, Qt::MouseButtons buttons)
    {
        const QPointF at(200, y);
        QMouseEvent event(type, at, split->mapTo(&window, at), split->mapToGlobal(at),
                          Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(split, &event);
    }

    QWidget window;
    CustomSplitView *split = new CustomSplitView(Qt::Vertical, &window);
    SplitOwner owner;
};

} // namespace

TEST(CustomSplitViewTest, HitBandsAroundTheJoints)
{
    // The table puts the band around the joint at 200 from 192 to 212, 8 above and 12 below; 191
    // and 213 miss and give -1.
    struct Case
    {
        qreal y;
        qint64 divider;
    };
    // Pane 0 ends at 200, pane 1 at 500.
    const Case cases[] = {{195, 0}, {192, 0}, {210, 0}, {212, 0},  {191, -1}, {213, -1},
                          {497, 1}, {496, 1}, {500, 1}, {490, -1}, {50, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.y);
        // New panes for each case, because the press is not released and its selection would
        // otherwise carry over.
        StackedPanes panes({200, 300, 200});
        // QRect::bottom() is top + height - 1, so 1 is added back. The result 500 = 200 + 300
        // leaves no height for a handle between the panes.
        ASSERT_EQ(panes.split->widget(1)->geometry().bottom() + 1, 500);
        panes.press(c.y);
        EXPECT_EQ(panes.split->selectedSpliter(), c.divider);
    }
}

TEST(CustomSplitViewTest, TwoPanesSelectTheOnlyDividerAnywhere)
{
    StackedPanes panes({300, 300});
    EXPECT_EQ(panes.split->splitCount(), 1);
    // y 20 is 280 away from the joint at 300, far outside any band; with a single divider the
    // distance does not count.
    panes.press(20);
    EXPECT_EQ(panes.split->selectedSpliter(), 0);
    EXPECT_TRUE(panes.split->mousePressed());
}

TEST(CustomSplitViewTest, OwnerMayRefuseOrStaySilent)
{
    StackedPanes refusing({300, 300});
    refusing.owner.allow = false;
    refusing.press(300);
    EXPECT_EQ(refusing.split->selectedSpliter(), -1);
    EXPECT_FALSE(refusing.split->mousePressed());
    EXPECT_EQ(refusing.split->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(refusing.owner.selected.isEmpty());

    StackedPanes allowing({300, 300});
    allowing.owner.allow = true;
    allowing.press(300);
    EXPECT_EQ(allowing.owner.selected, QList<qint64>{0});
    EXPECT_EQ(allowing.split->cursor().shape(), Qt::SplitVCursor);

    StackedPanes silent({300, 300});
    // The permission is empty here, so the divider stays selected, but the owner gets no selection
    // call as it does after an explicit true.
    silent.press(300);
    EXPECT_EQ(silent.split->selectedSpliter(), 0) << "kept without an answer";
    EXPECT_TRUE(silent.owner.selected.isEmpty());
}

TEST(CustomSplitViewTest, DragIsHeldAtTheLimitsAndReleaseMovesTheDivider)
{
    StackedPanes panes({300, 300});
    panes.owner.maximum = 450;
    panes.owner.minimum = 100;
    panes.press(300);
    panes.drag(350);
    // 520 is beyond the maximum and is reported as 450, 40 is below the minimum and is reported as
    // 100, and the earlier 350 passes unchanged.
    panes.drag(520);
    panes.drag(40);
    ASSERT_EQ(panes.owner.moves.size(), 3);
    EXPECT_EQ(panes.owner.moves[0], QPointF(200, 350));
    EXPECT_EQ(panes.owner.moves[1].y(), 450) << "the maximum's place in the window";
    EXPECT_EQ(panes.owner.moves[2].y(), 100);
    EXPECT_EQ(panes.split->sizes(), (QList<int>{300, 300})) << "panes move only on release";

    // The release carries the raw 520, so the limit has to be applied again at this step and not
    // just while dragging.
    panes.release(520);
    EXPECT_EQ(panes.owner.released, QList<qint64>{0});
    EXPECT_EQ(panes.split->sizes().first(), 450) << "held within the limits";
    EXPECT_EQ(panes.split->selectedSpliter(), -1);
    EXPECT_FALSE(panes.split->mousePressed());
}

TEST(CustomSplitViewTest, ReleaseWithoutSelectionReportsMinusOneAndMovesNothing)
{
    StackedPanes panes({200, 300, 200});
    // 50 is outside both bands and there are two dividers, so nothing is selected and the drag
    // reports no move.
    panes.press(50);
    panes.drag(150);
    panes.release(150);
    EXPECT_TRUE(panes.owner.moves.isEmpty());
    EXPECT_EQ(panes.owner.released, QList<qint64>{-1});
    EXPECT_EQ(panes.split->sizes(), (QList<int>{200, 300, 200}));
}

TEST(CustomSplitViewTest, GripsForwardToTheSplitViewAndSetCursors)
{
    StackedPanes panes({200, 300, 200});
    // The grip is a child of the middle pane, which starts at 200, so its top is at 200 + 296 =
    // 496 in the window, 4 above the joint.
    auto *grip = new SpliterResizer(panes.split->widget(1));
    grip->setGeometry(0, 296, 400, 4);
    grip->setDelegate(panes.split);
    grip->customInit();

    sendEnter(grip);
    EXPECT_EQ(grip->cursor().shape(), Qt::SplitVCursor);
    EXPECT_EQ(grip->alphaValue(), 1.0);
    sendLeave(grip);
    EXPECT_EQ(grip->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(panes.owner.cursorRequests, (QList<bool>{true, false}));

    const auto sendToGrip = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, grip->mapTo(&panes.window, at), grip->mapToGlobal(at),
                          Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(grip, &event);
        return event.isAccepted();
    };
    sendToGrip(QEvent::MouseButtonPress, {10, 2}, Qt::LeftButton); // window y 498
    EXPECT_EQ(panes.split->selectedSpliter(), 1);
    // -38 is relative to the grip: 496 - 38 = 458. The owner gets the point in window coordinates,
    // and the joint ends up there on release.
    EXPECT_TRUE(sendToGrip(QEvent::MouseMove, {10, -38}, Qt::LeftButton)) << "goes no further";
    sendToGrip(QEvent::MouseButtonRelease, {10, -38}, Qt::NoButton); // window y 458
    EXPECT_EQ(panes.owner.moves, QList<QPointF>{QPointF(10, 458)});
    EXPECT_EQ(panes.owner.released, QList<qint64>{1});
    EXPECT_EQ(panes.split->widget(1)->geometry().bottom() + 1, 458);
}

TEST(CustomSplitViewTest, TheSplittersOwnHandlesTakeNoPresses)
{
    StackedPanes panes({100, 100});
    QSplitterHandle *handle = panes.split->handle(1);
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(handle->testAttribute(Qt::WA_TransparentForMouseEvents));
    // A press where the two panes meet reaches the pane, never the handle's own drag.
    QWidget *lower = panes.split->widget(1);
    // childAt passes over widgets that are transparent for mouse events, and the lower pane begins
    // at exactly 100.
    EXPECT_EQ(panes.window.childAt(200, 100), lower);
}
