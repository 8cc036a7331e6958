/*
 * Runs the designer's view animations against a live event loop: property transactions on a
 * content view, moves of a widget with start and completion callbacks, and opacity fades.
 * Transaction completions arrive only after the starting call has returned, so the tests wait with
 * QTest::qWaitFor, which keeps processing events. A move that is replaced or loses its manipulator
 * completes at once instead. The widgets need a QApplication to exist.
 */
#include "DesignerCanvasTestSupport.h"

#include <designer/canvas/DVAnimationManipulator.h>
#include <designer/canvas/DVAnimationTransaction.h>
#include <designer/canvas/DVSpreadContentView.h>

#include <QPropertyAnimation>
#include <QTest>

TEST(DVAnimationManipulatorTest, DurationIsThreeTenthsInSinglePrecision)
{
    // The double value of 0.3f, which is slightly more than 0.3.
    EXPECT_EQ(DVAnimationManipulator::defaultAnimationDuration(), 0.30000001192092896);
    const QEasingCurve curve = DVAnimationTransaction::easeInEaseOut();
    EXPECT_NEAR(curve.valueForProgress(0.5), 0.5, 1e-3);
    // Below the diagonal early and above it late: the curve starts and ends slowly.
    EXPECT_LT(curve.valueForProgress(0.1), 0.1);
    EXPECT_GT(curve.valueForProgress(0.9), 0.9);
}

TEST(DVAnimationManipulatorTest, TimedTransactionAnimatesToTheEndAndThenCompletes)
{
    DVSpreadContentView spread;
    spread.setFrame(QRectF(0, 0, 100, 50));
    bool completed = false;
    QAbstractAnimation *group = DVAnimationManipulator::animationTransactionWithDuratuin(
        0.2,
        [&spread](DVAnimationTransaction &transaction) {
            EXPECT_TRUE(transaction.isAnimated());
            transaction.setValue(&spread, "frame", QRectF(10, 20, 300, 150));
        },
        nullptr, [&completed] { completed = true; });
    ASSERT_NE(group, nullptr);
    // Nothing jumps: the frame is on its way.
    EXPECT_EQ(spread.frame(), QRectF(0, 0, 100, 50));
    EXPECT_FALSE(completed);
    ASSERT_TRUE(QTest::qWaitFor([&completed] { return completed; }));
    // The end value must already be in place when the completion has run.
    EXPECT_EQ(spread.frame(), QRectF(10, 20, 300, 150));
}

TEST(DVAnimationManipulatorTest, TransactionWithoutAnimationSetsAtOnceAndCompletesLater)
{
    DVSpreadContentView spread;
    bool completed = false;
    DVAnimationManipulator::blocketAnimationTransactionBlock(
        [&spread](DVAnimationTransaction &transaction) {
            EXPECT_FALSE(transaction.isAnimated());
            transaction.setValue(&spread, "frame", QRectF(5, 5, 60, 40));
        },
        nullptr, [&completed] { completed = true; });
    EXPECT_EQ(spread.frame(), QRectF(5, 5, 60, 40));
    // Although the value is set at once, the completion waits for the event loop, so callers
    // cannot count on it when the call returns.
    EXPECT_FALSE(completed);
    ASSERT_TRUE(QTest::qWaitFor([&completed] { return completed; }));

    // A completion whose context has gone is dropped.
    bool dropped = true;
    {
        // Destroyed at the end of this block, before the event loop gets a turn.
        QObject context;
        DVAnimationManipulator::blocketAnimationTransactionBlock({}, &context,
                                                                 [&dropped] { dropped = false; });
    }
    // Gives a completion that is still queued the chance to run, without which the check would
    // prove nothing.
    QTest::qWait(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dropped);
}

TEST(DVAnimationManipulatorTest, MoveAnimationRunsItsCallbacksAlsoWhenStoppedEarly)
{
    QWidget parent;
    parent.resize(400, 300);
    auto *view = new QWidget(&parent);
    int starts = 0;
    int completions = 0;
    {
        // Lives in an inner scope, so it is destroyed while the view and its parent still exist.
        DVAnimationManipulator manipulator;
        // Five seconds keep this move running until the next one replaces it.
        QPropertyAnimation *animation = manipulator.addMoveAnimationForView(
            view, QRectF(0, 0, 50, 50), QRectF(200, 100, 80, 60), 5.0, [&starts] { ++starts; },
            [&completions] { ++completions; });
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(starts, 1);
        // The size jumps to that of the end rectangle at the start; the view was asked to begin at
        // 50 x 50.
        EXPECT_EQ(view->size(), QSize(80, 60));
        // A second move replaces the first, which ends with its own completion.
        manipulator.addMoveAnimationForView(view, QRectF(0, 0, 80, 60), QRectF(10, 10, 80, 60),
                                            0.05, [&starts] { ++starts; },
                                            [&completions] { completions += 10; });
        EXPECT_EQ(completions, 1);
        ASSERT_TRUE(QTest::qWaitFor([&completions] { return completions == 11; }));
        EXPECT_EQ(view->pos(), QPoint(10, 10));
        manipulator.addMoveAnimationForView(view, QRectF(10, 10, 80, 60), QRectF(300, 200, 80, 60),
                                            5.0, {}, [&completions] { completions += 100; });
    }
    // The manipulator went before its animation finished: the completion still ran.
    EXPECT_EQ(completions, 111);
    // The third move was given no start callback.
    EXPECT_EQ(starts, 2);
}

TEST(DVAnimationManipulatorTest, FadesReachTheirAlphaAndAnOpaqueViewLosesItsEffect)
{
    QWidget view;
    EXPECT_EQ(DVAnimationManipulator::viewAlpha(&view), 1.0);
    DVAnimationManipulator::setViewAlpha(&view, 0.0);
    EXPECT_EQ(DVAnimationManipulator::viewAlpha(&view), 0.0);
    DVAnimationManipulator::fadeInForView(&view, 0.05);
    // Waits for the effect to go, not just for full alpha, since a view without an effect also
    // reports 1.0.
    ASSERT_TRUE(QTest::qWaitFor([&view] { return view.graphicsEffect() == nullptr; }));
    EXPECT_EQ(DVAnimationManipulator::viewAlpha(&view), 1.0);
    DVAnimationManipulator::fadeOutForView(&view, 0.05);
    ASSERT_TRUE(QTest::qWaitFor([&view] { return DVAnimationManipulator::viewAlpha(&view) == 0.0; }));
    // A null view counts as fully transparent.
    EXPECT_EQ(DVAnimationManipulator::viewAlpha(nullptr), 0.0);
}
