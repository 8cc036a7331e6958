/*
 * Exercises scroll bars and scroll areas: fading on value changes and pointer moves, clamping
 * between limits, stepping by arrow buttons, and passing wheel events outward. Fading has two
 * stages, a timer that waits and then a property animation on the opacity. The tests swap in a
 * timer that is advanced by hand and jump animations to their end, so those checks do not depend
 * on real time. The swap is made before the first value change, in the fixture's constructor.
 */
#include "UiTestSupport.h"

#include <platform/NotificationCenter.h>
#include <ui/controls/CustomIgnoreScrollingView.h>
#include <ui/controls/CustomMinMaxScroller.h>
#include <ui/controls/CustomScrollView.h>
#include <ui/controls/CustomScroller.h>

#include <QApplication>
#include <QPropertyAnimation>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// A vertical scroller with range 0 to 1000 whose fade timer the test controls. The timer is handed
// over to the scroller, so the raw pointer kept here is valid only as long as the scroller holds
// it.
struct TimedScroller
{
    TimedScroller()
    {
        auto manual = std::make_unique<ManualControlTimer>();
        // The address is taken before the move, since the unique_ptr is empty afterwards.
        timer = manual.get();
        scroller.setFadeTimer(std::move(manual));
        scroller.setRange(0, 1000);
        scroller.resize(12, 200);
        // On the screen, as in a window: a hidden scroller does not fade (below).
        scroller.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&scroller));
    }
    // A running animation is not enough, because the fade-in is read through the same accessor;
    // the end value of 0.0 tells the two apart.
    bool fadingOut() const
    {
        const QPropertyAnimation *animation = scroller.alphaAnimation();
        return animation && animation->state() == QAbstractAnimation::Running
               && animation->endValue().toDouble() == 0.0;
    }
    void finishAnimation()
    {
        // Setting the time to the full duration applies the end value and stops the animation
        // without waiting.
        if (QPropertyAnimation *animation = scroller.alphaAnimation())
            animation->setCurrentTime(animation->duration());
    }
    CustomScroller scroller{Qt::Vertical};
    ManualControlTimer *timer = nullptr;
};

void step(CustomScrollView &view, SemiTransparentButton *button)
{
    // The handler is called directly in place of a click. A failed assertion here returns from
    // this helper alone, so the calling test carries on.
    view.semiTransparentButtonDidClick(button);
    ASSERT_NE(view.stepAnimation(), nullptr);
    view.stepAnimation()->setCurrentTime(view.stepAnimation()->duration());
}

} // namespace

TEST(CustomScrollerTest, ValueChangesKeepItShownAndItFadesAfterTheLastOne)
{
    TimedScroller s;
    s.scroller.setAlphaValue(0.0);
    // Four rounds of 500 ms make 2000 ms, longer than the 1500 ms delay, so staying visible shows
    // that a change restarts the wait.
    for (int i = 1; i <= 4; ++i) {
        s.scroller.setValue(i * 100);
        if (i == 1) {
            ASSERT_NE(s.scroller.alphaAnimation(), nullptr) << "a change shows it";
            EXPECT_EQ(s.scroller.alphaAnimation()->endValue().toDouble(), 1.0);
            EXPECT_EQ(s.scroller.alphaAnimation()->duration(), 250);
            s.finishAnimation();
        }
        s.timer->advance(500);
        EXPECT_FALSE(s.fadingOut()) << i;
        EXPECT_EQ(s.scroller.alphaValue(), 1.0);
    }
    // 500 ms have already passed since the last change, so 999 more make 1499 and the next single
    // millisecond reaches 1500.
    s.timer->advance(999);
    EXPECT_FALSE(s.fadingOut());
    s.timer->advance(1);
    ASSERT_TRUE(s.fadingOut()) << "1.5 s after the last change";
    EXPECT_EQ(s.scroller.alphaAnimation()->duration(), 300);
    s.finishAnimation();
    EXPECT_EQ(s.scroller.alphaValue(), 0.0);
    EXPECT_TRUE(isUniform(renderWidget(&s.scroller))) << "invisible once faded";
}

TEST(CustomScrollerTest, PointerBringsItBackAndLeavingFadesAtOnce)
{
    TimedScroller s;
    s.scroller.setValue(300);
    // A nearly faded start gives the enter event something to animate, while the value change
    // before it has left a fade pending.
    s.scroller.setAlphaValue(0.2);
    sendEnter(&s.scroller);
    EXPECT_FALSE(s.timer->isActive()) << "the pending fade is cancelled";
    ASSERT_NE(s.scroller.alphaAnimation(), nullptr);
    EXPECT_EQ(s.scroller.alphaAnimation()->duration(), 100);
    // No animation is finished by hand here, yet the opacity has to read 1.0 right after the move.
    QTest::mouseMove(&s.scroller, {6, 50});
    EXPECT_EQ(s.scroller.alphaValue(), 1.0);
    EXPECT_FALSE(isUniform(renderWidget(&s.scroller))) << "the knob is drawn";

    s.scroller.setValue(400);
    sendLeave(&s.scroller);
    EXPECT_TRUE(s.fadingOut()) << "within 1.5 s of a change";
}

// A scroller that is not on the screen (its panel hidden, or nothing to scroll) takes its new
// opacity at once: no fade animation ticks for it, and it is right when shown again.
TEST(CustomScrollerTest, AHiddenScrollerDoesNotFade)
{
    TimedScroller s;
    s.scroller.hide();
    s.scroller.setAlphaValue(0.0);
    for (int i = 1; i <= 3; ++i) {
        s.scroller.setValue(i * 100);
        const QPropertyAnimation *animation = s.scroller.alphaAnimation();
        EXPECT_FALSE(animation && animation->state() == QAbstractAnimation::Running) << i;
        EXPECT_EQ(s.scroller.alphaValue(), 1.0);
    }
    s.timer->advance(1500);
    EXPECT_FALSE(s.fadingOut());
    EXPECT_EQ(s.scroller.alphaValue(), 0.0) << "faded out at once";

    // Shown again, it shows again when its value changes, with its fade.
    s.scroller.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.scroller));
    s.scroller.setValue(500);
    ASSERT_NE(s.scroller.alphaAnimation(), nullptr);
    EXPECT_EQ(s.scroller.alphaAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(s.scroller.alphaAnimation()->endValue().toDouble(), 1.0);
}

TEST(CustomScrollerTest, PressPostsTheNotification)
{
    TimedScroller s;
    int posted = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(MOUSE_DOWN_ON_SCROLLER_NOTIFICATION, &context,
                                                    [&](const Notification &n) {
                                                        // The notification carries no sender, so an observer
                                                        // cannot tell from it which scroller was pressed.
                                                        EXPECT_EQ(n.object, nullptr);
                                                        ++posted;
                                                    });
    QTest::mousePress(&s.scroller, Qt::LeftButton, {}, {6, 100});
    QTest::mouseRelease(&s.scroller, Qt::LeftButton, {}, {6, 100});
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(MOUSE_DOWN_ON_SCROLLER_NOTIFICATION, QStringLiteral("mouseDownOnScroller"));
}

TEST(CustomMinMaxScrollerTest, ClampsOnlyWithBothLimitsSet)
{
    struct Case
    {
        double minimum, maximum, value, expected;
    };
    // -1 stands for an unset limit. With 10 and 20 set, 5 becomes 10 and 25 becomes 20; with
    // either limit at -1, 25 passes unchanged, even over a maximum of 20.
    const Case cases[] = {
        {10, 20, 5, 10},  {10, 20, 25, 20}, {10, 20, 15, 15},
        {-1, -1, 25, 25}, {0, -1, 25, 25},  {-1, 20, 25, 25},
    };
    CustomMinMaxScroller scroller(Qt::Horizontal);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " " << c.value);
        scroller.setMinValue(c.minimum);
        scroller.setMaxValue(c.maximum);
        EXPECT_DOUBLE_EQ(scroller.clampedValue(c.value), c.expected);
    }
    scroller.setRange(0, 1000);
    // The limits use the same 0 to 1 scale as the float value: 0.9 is cut to 0.5, which is 500 of
    // 1000, while 0.3 lies inside and gives 300.
    scroller.setMinValue(0.25);
    scroller.setMaxValue(0.5);
    scroller.setFloatValue(0.9);
    EXPECT_EQ(scroller.value(), 500);
    scroller.setFloatValue(0.3);
    EXPECT_EQ(scroller.value(), 300);
}

TEST(CustomScrollViewTest, ArrowsStepTheDocumentAndStopAtItsEnds)
{
    CustomScrollView view;
    // Without frame and scroll bars the viewport is exactly 300 wide, so the document can move by
    // 1000 - 300 = 700.
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *document = new QWidget;
    document->resize(1000, 100);
    view.setWidget(document);
    view.resize(300, 100);
    view.customInit();
    view.show();
    ASSERT_EQ(view.viewport()->width(), 300);

    struct Case
    {
        int startX;
        bool left;
        int expectedX;
    };
    // Positions are the document's x, the negative of the scroll bar's value. A step moves by 50,
    // so -300 becomes -250 or -350. At the ends it is cut: -20 stops at 0 instead of 30, and -920
    // is already held at -700 by the scroll bar's range before the step.
    const Case cases[] = {{-920, false, -700},
                          {-650, false, -700},
                          {-20, true, 0},
                          {-300, true, -250},
                          {-300, false, -350}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.startX);
        view.horizontalScrollBar()->setValue(-c.startX);
        step(view, c.left ? view.leftArrowButton() : view.rightArrowButton());
        EXPECT_EQ(-view.horizontalScrollBar()->value(), c.expectedX);
        EXPECT_EQ(document->x(), c.expectedX);
    }
}

TEST(CustomScrollViewTest, ArrowPlacesHiddenShownAndNothingToScroll)
{
    CustomScrollView view;
    auto *document = new QWidget;
    document->resize(1000, 100);
    view.setWidget(document);
    view.resize(300, 100);
    view.customInit();
    view.show();
    ASSERT_NE(view.leftArrowButton(), nullptr);
    // Hidden arrows lie just outside the 300 wide view, at -15 and 300, centred in height: (100 -
    // 30) / 2 = 35. Showing them moves each inwards by its width of 15.
    EXPECT_EQ(view.leftArrowButton()->geometry(), QRect(-15, 35, 15, 30));
    EXPECT_EQ(view.rightArrowButton()->geometry(), QRect(300, 35, 15, 30));
    view.showArrowsAnimated(false);
    EXPECT_EQ(view.leftArrowButton()->pos(), QPoint(0, 35));
    EXPECT_EQ(view.rightArrowButton()->pos(), QPoint(285, 35));
    // The new height puts the centred arrows at (120 - 30) / 2 = 45.
    view.resize(300, 120);
    EXPECT_EQ(view.leftArrowButton()->pos(), QPoint(-15, 45)) << "hidden on resize";

    document->resize(200, 100);
    view.showArrowsAnimated(true);
    EXPECT_EQ(view.leftArrowButton()->pos(), QPoint(-15, 45)) << "nothing to scroll";

    CustomScrollView plain;
    EXPECT_EQ(plain.leftArrowButton(), nullptr) << "no arrows without customInit";
}

TEST(CustomIgnoreScrollingViewTest, WheelScrollsTheEnclosingAreaInstead)
{
    QScrollArea outer;
    outer.resize(300, 300);
    auto *column = new QWidget;
    column->resize(280, 2000);
    auto *inner = new CustomIgnoreScrollingView(column);
    inner->setGeometry(0, 0, 280, 200);
    auto *innerContent = new QWidget;
    innerContent->resize(260, 1000);
    inner->setWidget(innerContent);
    outer.setWidget(column);
    outer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&outer));

    // The event goes straight to the inner viewport. Its content is 1000 high in a 200 high view,
    // so it has room to scroll and staying at 0 is a real refusal.
    const QPointF at(50, 50);
    QWheelEvent wheel(at, inner->viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(inner->viewport(), &wheel);
    EXPECT_EQ(inner->verticalScrollBar()->value(), 0);
    EXPECT_GT(outer.verticalScrollBar()->value(), 0);
}
