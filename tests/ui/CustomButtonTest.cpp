/*
 * Each test builds a button widget on the stack, usually sizes it and calls customInit(), then
 * drives it with synthetic enter, mouse and key events. Results are read back three ways: from the
 * widget's own getters, from an image of the rendered widget, and from a ClickLog attached as its
 * delegate. The base button comes first; the link, like, check and radio variants follow, tested
 * for where they differ from it.
 */
#include "UiTestSupport.h"

#include <ui/controls/CustomButton.h>
#include <ui/controls/CustomCheckButton.h>
#include <ui/controls/CustomRadioButton.h>
#include <ui/controls/LikeButton.h>
#include <ui/controls/LinkButton.h>

#include <QTest>

#include <gtest/gtest.h>

namespace {

// The cast yields null for a button that is not a CustomCheckButton, so statesSeen grows only for
// check boxes while clicks counts every report. The state is read inside the callback, which
// exposes whether the toggle happened before or after it.
struct ClickLog : CustomButtonDelegate
{
    QList<int> statesSeen; // the check box state when each click was reported
    int clicks = 0;
    void customButtonDidClick(CustomButton *button) override
    {
        ++clicks;
        if (auto *check = qobject_cast<CustomCheckButton *>(button))
            statesSeen.append(check->state());
    }
};

// Exact comparison works because QColor stores 16-bit components: 54 / 255.0 becomes 54 * 257 =
// 13878, the same value an 8-bit pixel of 54 widens to.
QColor grey(int value)
{
    return QColor::fromRgbF(value / 255.0, value / 255.0, value / 255.0);
}

} // namespace

TEST(CustomButtonTest, AtRestItIsAPlainRectangleInGrey54)
{
    CustomButton button;
    button.resize(80, 24);
    button.customInit();
    const QImage image = renderWidget(&button);
    EXPECT_EQ(image.pixelColor(0, 0), grey(54));
    EXPECT_EQ(image.pixelColor(79, 23), grey(54));
}

// The order of steps fixes the precedence. No leave event is sent, so the pointer still hovers
// when pressing gives 174 and when selection gives blue; disabling then wins over both.
TEST(CustomButtonTest, BackgroundFollowsHoverPressSelectionAndDisabling)
{
    CustomButton button;
    button.resize(80, 24);
    button.customInit();
    sendEnter(&button);
    EXPECT_EQ(button.backgroundColor(), grey(94));
    QTest::mousePress(&button, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(button.backgroundColor(), grey(174));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, {5, 5});
    button.setSelected(true);
    EXPECT_EQ(button.backgroundColor(), QColor::fromRgbF(0, 0, 108 / 255.0));
    button.setEnabled(false);
    EXPECT_EQ(button.backgroundColor(), grey(134));
    EXPECT_EQ(renderWidget(&button).pixelColor(40, 2), grey(134));
}

TEST(CustomButtonTest, ClickReportsOnMouseUpOrDownButOnlyOnce)
{
    for (bool onDown : {false, true}) {
        SCOPED_TRACE(onDown);
        CustomButton button;
        button.resize(80, 24);
        button.customInit();
        button.setReactsOnMouseDown(onDown);
        ClickLog log;
        button.setDelegate(&log);
        QTest::mousePress(&button, Qt::LeftButton, {}, {5, 5});
        EXPECT_EQ(log.clicks, onDown ? 1 : 0);
        // Released far outside: still a click.
        QTest::mouseRelease(&button, Qt::LeftButton, {}, {500, 500});
        EXPECT_EQ(log.clicks, 1);
        // The pushed flag must clear on release in both modes, even though the release lands
        // outside the button.
        EXPECT_FALSE(button.isPushed());
    }
}

TEST(CustomButtonTest, ADisabledButtonIgnoresPointerAndClicks)
{
    CustomButton button;
    button.resize(80, 24);
    button.customInit();
    ClickLog log;
    button.setDelegate(&log);
    button.setEnabled(false);
    sendEnter(&button);
    QTest::mouseClick(&button, Qt::LeftButton, {}, {5, 5});
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_FALSE(button.isHover());
    EXPECT_EQ(log.clicks, 0);
}

TEST(CustomButtonTest, TitleIsCentredWhenSetNotWhenResized)
{
    CustomButton button;
    button.resize(120, 30);
    button.customInit();
    button.setTitle(QStringLiteral("OK"));
    const QRectF placed = button.titleDrawRect();
    EXPECT_NEAR(placed.center().x(), 60, 0.01);
    EXPECT_NEAR(placed.center().y(), 15, 0.01);
    button.resize(300, 60);
    EXPECT_EQ(button.titleDrawRect(), placed);
    // Setting the same string again has to place the title anew, here at 300 / 2 = 150. A shortcut
    // for unchanged text in setTitle() would break this.
    button.setTitle(QStringLiteral("OK"));
    EXPECT_NEAR(button.titleDrawRect().center().x(), 150, 0.01);
}

TEST(CustomButtonTest, SpaceKeyClicksAndTabReachesIt)
{
    CustomButton button;
    button.resize(80, 24);
    button.customInit();
    ClickLog log;
    button.setDelegate(&log);
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_EQ(log.clicks, 1);
    // TabFocus means the button takes focus from the keyboard but not from a mouse click.
    EXPECT_EQ(button.focusPolicy(), Qt::TabFocus);
}

TEST(CustomButtonTest, LinkButtonIsInvisibleButReportsAndLikeButtonDrawsOnlyItsImage)
{
    LinkButton link;
    link.resize(40, 20);
    link.customInit();
    ClickLog log;
    link.setDelegate(&log);
    QTest::mouseClick(&link, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(log.clicks, 1);
    EXPECT_TRUE(isUniform(renderWidget(&link)));
    // A solid fill would also count as uniform, so the alpha check is what proves that nothing is
    // painted.
    EXPECT_EQ(renderWidget(&link).pixelColor(5, 5).alpha(), 0);

    LikeButton like;
    like.resize(16, 16);
    QPixmap heart(8, 8);
    heart.fill(Qt::red);
    like.setIcon(QIcon(heart));
    like.setDelegate(&log);
    // The pixmap is 8 by 8 in a 16 by 16 button. Drawn unscaled it would end at pixel 7 from the
    // corner, or 11 if centred, so red at 15 needs stretching.
    EXPECT_EQ(renderWidget(&like).pixelColor(15, 15), QColor(Qt::red))
        << "stretched over the bounds";
    QTest::mouseClick(&like, Qt::LeftButton, {}, {5, 5});
    // The log is shared with the link button, so 2 is one click from each.
    EXPECT_EQ(log.clicks, 2) << "reports without customInit";
}

// The box is a square as high as the widget, and the title keeps a gap of 3: 20 + 3 = 23 on the
// left side. With the box on the right it starts at 100 - 20 = 80 and the title ends at 77.
TEST(CustomCheckButtonTest, BoxAndTitleGeometryOnEitherSide)
{
    CustomCheckButton check;
    check.resize(100, 20);
    check.customInit();
    check.setTitle(QStringLiteral("Bleed"));
    EXPECT_EQ(check.boxRect(), QRectF(0, 0, 20, 20));
    EXPECT_DOUBLE_EQ(check.titleDrawRect().x(), 23);

    check.setCheckMarkPosition(1);
    check.checkTitleBounds();
    EXPECT_EQ(check.boxRect(), QRectF(80, 0, 20, 20));
    const qreal titleWidth = check.titleDrawRect().width();
    EXPECT_DOUBLE_EQ(check.titleDrawRect().x(), 100 - 20 - titleWidth - 3);
    for (const QPointF &point : check.tickPoints())
        EXPECT_TRUE(check.boxRect().contains(point)) << point.x() << "," << point.y();
}

TEST(CustomCheckButtonTest, ClickTogglesBeforeTheDelegateHears)
{
    CustomCheckButton check;
    check.resize(100, 20);
    check.customInit();
    ClickLog log;
    check.setDelegate(&log);
    // The check button must stay on mouse-up even when asked to change.
    check.setReactsOnMouseDown(true);
    EXPECT_FALSE(check.reactsOnMouseDown());

    QTest::mouseClick(&check, Qt::LeftButton, {}, {5, 5});
    QTest::mouseClick(&check, Qt::LeftButton, {}, {5, 5});
    // Setting the state from code is not reported: three clicks leave exactly three entries, 0 to
    // 1, 1 to 0, then -1 to 1.
    check.setState(-1);
    QTest::keyClick(&check, Qt::Key_Space);
    EXPECT_EQ(log.statesSeen, (QList<int>{1, 0, 1})) << "mixed becomes on";
    EXPECT_TRUE(check.isChecked());

    check.setEnabled(false);
    QTest::mouseClick(&check, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(check.state(), 1);
    EXPECT_EQ(log.clicks, 3);
}

TEST(CustomCheckButtonTest, BoxColoursAndTickAreDrawn)
{
    CustomCheckButton check;
    check.resize(100, 20);
    check.customInit();
    EXPECT_EQ(renderWidget(&check).pixelColor(10, 3), grey(134));
    sendEnter(&check);
    EXPECT_EQ(renderWidget(&check).pixelColor(10, 3), grey(54));
    // Taken while hovered, like the image it is compared with, so the state is the only difference
    // between the two.
    const QImage off = renderWidget(&check);
    check.setState(1);
    EXPECT_NE(renderWidget(&check), off) << "the tick shows";
    sendLeave(&check);
    check.setEnabled(false);
    EXPECT_EQ(renderWidget(&check).pixelColor(10, 3), grey(214));
}

TEST(CustomRadioButtonTest, OwnerSetsTheStateAndOnShowsSelectedColours)
{
    CustomRadioButton radio;
    radio.resize(80, 24);
    radio.customInit();
    ClickLog log;
    radio.setDelegate(&log);
    QTest::mouseClick(&radio, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(log.clicks, 1);
    EXPECT_EQ(radio.state(), 0) << "a click does not switch it";
    // mouseClick() is not preceded by an enter event here, so the resting grey is expected rather
    // than the hover one.
    EXPECT_EQ(radio.backgroundColor(), grey(54));
    radio.setState(1);
    EXPECT_EQ(radio.backgroundColor(), QColor::fromRgbF(0, 0, 108 / 255.0));
}
