/*
 * Drives four kinds of button with synthetic mouse, enter and leave events and checks the geometry
 * and cursor they report, the pixels they paint and the calls they send. One recorder implements
 * three delegate interfaces and appends a word per callback, so the tests can compare the order
 * and number of calls. Each test builds its own widgets, and a delegate is set before the events
 * whose reports are counted.
 */
#include "UiTestSupport.h"

#include <ui/controls/ArrowButton.h>
#include <ui/controls/CustomArrowButton.h>
#include <ui/controls/CustomCursorButton.h>
#include <ui/controls/SemiTransparentButton.h>

#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Recorder : ArrowButtonDelegate, CustomArrowButtonDelegate, SemiTransparentButtonDelegate
{
    QStringList events;
    void onArrowBtn(ArrowButton *) override { events << QStringLiteral("arrow"); }
    void arrowDidBecameActive(CustomArrowButton *) override { events << QStringLiteral("active"); }
    void arrowDidBecameInactive(CustomArrowButton *) override
    {
        events << QStringLiteral("inactive");
    }
    void semiTransparentButtonDidClick(SemiTransparentButton *) override
    {
        events << QStringLiteral("semi");
    }
};

QPixmap filled(const QColor &color)
{
    QPixmap pixmap(14, 24);
    pixmap.fill(color);
    return pixmap;
}

} // namespace

TEST(ArrowButtonTest, OutlineHasItsPointHalfTheHeightDeep)
{
    ArrowButton button;
    button.resize(100, 20);
    const QPolygonF right = button.outline();
    // Half of the height 20 is 10, so the tip sits at (100, 10) and the slanted edges begin at x =
    // 100 - 10 = 90.
    EXPECT_TRUE(right.contains(QPointF(100, 10)));
    EXPECT_TRUE(right.contains(QPointF(90, 20)));
    EXPECT_TRUE(right.contains(QPointF(90, 0)));
    button.setLeftSideArrow(true);
    // Turned to the left, the outline starts with its tip, now on the edge x = 0.
    EXPECT_EQ(button.outline().first(), QPointF(0, 10));
}

TEST(ArrowButtonTest, ReactsOnlyWhileOn)
{
    ArrowButton button;
    button.resize(100, 20);
    Recorder recorder;
    button.setDelegate(&recorder);
    QTest::mousePress(&button, Qt::LeftButton, {}, {5, 5});
    EXPECT_TRUE(button.isPushed());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, {5, 5});
    EXPECT_FALSE(button.isPushed());
    button.setState(0);
    // State 0 turns the button off. The picture taken before the press must match the one after it
    // pixel for pixel, so neither isPushed nor the painting may react.
    const QImage before = renderWidget(&button);
    QTest::mousePress(&button, Qt::LeftButton, {}, {5, 5});
    EXPECT_FALSE(button.isPushed());
    EXPECT_EQ(renderWidget(&button), before);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(recorder.events, QStringList{QStringLiteral("arrow")});
}

TEST(CustomArrowButtonTest, TellsPressAndReleaseAndShowsTheHeldImage)
{
    CustomArrowButton arrow;
    arrow.resize(14, 24);
    arrow.setImageSize({14, 24});
    arrow.setArrowImage(filled(Qt::gray));
    Recorder recorder;
    arrow.setDelegate(&recorder);
    EXPECT_EQ(renderWidget(&arrow).pixelColor(7, 12), QColor(Qt::gray));

    QTest::mousePress(&arrow, Qt::LeftButton, {}, {5, 5});
    EXPECT_TRUE(arrow.isHovered());
    EXPECT_EQ(renderWidget(&arrow).pixelColor(7, 12), QColor(Qt::gray)) << "no hover image";
    QTest::mouseRelease(&arrow, Qt::LeftButton, {}, {5, 5});

    arrow.setHoverStateImage(filled(Qt::white));
    sendEnter(&arrow);
    EXPECT_FALSE(arrow.isHovered()) << "entering does not count";
    QTest::mousePress(&arrow, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(renderWidget(&arrow).pixelColor(7, 12), QColor(Qt::white));
    QTest::mouseRelease(&arrow, Qt::LeftButton, {}, {5, 5});
    // Two press and release pairs give four entries; the enter event in between adds none.
    EXPECT_EQ(recorder.events.size(), 4);
    EXPECT_EQ(recorder.events.first(), QStringLiteral("active"));
    EXPECT_EQ(recorder.events.last(), QStringLiteral("inactive"));

    arrow.setImageSize({0, 0});
    // An empty image size leaves nothing to draw, so the centre pixel stays fully transparent.
    EXPECT_EQ(renderWidget(&arrow).pixelColor(7, 12).alpha(), 0);
}

TEST(SemiTransparentButtonTest, TriangleAndOpacity)
{
    SemiTransparentButton button(QRect(0, 0, 40, 60));
    button.setIsArrow(true);
    button.setLeftArrow(true);
    // In 40 by 60 the triangle keeps 10 pixels from the edges: base at x = 30, tip at (10, 30),
    // half the height.
    EXPECT_EQ(button.triangle(), QPolygonF({{30, 10}, {30, 50}, {10, 30}}));
    EXPECT_FLOAT_EQ(button.transparency(), 0.5f);
    // Alpha has 8 bits, so 0.5 comes back as 127 or 128 of 255, hence the tolerance.
    EXPECT_NEAR(renderWidget(&button).pixelColor(2, 2).alphaF(), 0.5, 0.01);
    sendEnter(&button, {5, 5});
    EXPECT_FLOAT_EQ(button.transparency(), 0.8f);
    sendLeave(&button);
    EXPECT_FLOAT_EQ(button.transparency(), 0.5f);
}

TEST(SemiTransparentButtonTest, OneClickPerMouseDownAndHoverAreaKeepsItsFirstSize)
{
    SemiTransparentButton button(QRect(0, 0, 15, 30));
    Recorder recorder;
    button.setDelegate(&recorder);
    QTest::mousePress(&button, Qt::LeftButton, {}, {5, 5});
    QTest::mouseRelease(&button, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(recorder.events.size(), 1);

    button.resize(60, 30);
    sendEnter(&button, {40, 10});
    // x = 40 lies inside the widened button but outside the first 15 by 30 area, so the opacity
    // stays at rest; x = 10 lies in both.
    EXPECT_FLOAT_EQ(button.transparency(), 0.5f);
    sendEnter(&button, {10, 10});
    EXPECT_FLOAT_EQ(button.transparency(), 0.8f);
}

TEST(CustomCursorButtonTest, ShowsItsCursorAndGivesTheOldOneBack)
{
    CustomCursorButton button(QStringLiteral("Open page"));
    button.setCursor(Qt::IBeamCursor);
    sendEnter(&button);
    EXPECT_EQ(button.cursor().shape(), Qt::IBeamCursor) << "no cursor of its own set";
    sendLeave(&button);

    button.setButtonCursor(QCursor(Qt::PointingHandCursor));
    sendEnter(&button);
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
    sendLeave(&button);
    // Leaving must restore the I-beam set before, not Qt's default arrow.
    EXPECT_EQ(button.cursor().shape(), Qt::IBeamCursor);
}
