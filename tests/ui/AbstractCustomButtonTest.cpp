/*
 * Tests a button that paints itself from left, center and right images chosen by visual state, and
 * the cell that holds that state with the text colours, shadows and insets. The fixture writes a
 * skin, hands it to the button's cell and turns on pointer tracking; the tests then send mouse or
 * enter and leave events, or set the cell directly, and read back the state number and rendered
 * pixels. State 0 is normal, 1 is hover and 2 is active. Cases that need a parent, another cell or
 * no tracking build their own button, and the last two use a bare cell.
 */
#include "UiTestSupport.h"

#include <ui/controls/AbstractCustomButton.h>
#include <ui/controls/CustomButtonCell.h>
#include <ui/controls/CustomDisableButtonCell.h>

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace AbstractCustomButtonTestLocal {

// Each part of each state has its own colour, so a pixel tells which image was drawn.
QColor partColor(const QString &state, const QString &part)
{
    // Red encodes the state and green the part: hover with center gives (120, 120, 200), active
    // with right gives (200, 200, 200). Any name not listed falls to index 2.
    const int s = state == QLatin1String("normal") ? 0 : state == QLatin1String("hover") ? 1 : 2;
    const int p = part == QLatin1String("left") ? 0 : part == QLatin1String("center") ? 1 : 2;
    return QColor(40 + s * 80, 40 + p * 80, 200);
}

class SkinFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skin must exist before its name is given to the cell and the button is drawn, and
        // the button is as tall as the images, 24 pixels.
        resources.writeSkin(QStringLiteral("test_skin"), QSize(6, 24), partColor);
        button.resize(60, 24);
        button.cell()->setImageName(QStringLiteral("test_skin"));
        // Without this call an enter event leaves the cell in state 0, so the hover tests depend
        // on it.
        button.createTrackingArea();
    }
    // Renders the widget afresh on each call, so the colour reflects the state at that moment. Row
    // 12 is halfway down the 24-pixel button.
    QRgb pixelAt(int x) { return renderWidget(&button).pixel(x, 12); }
    void expectSkinOfState(const QString &state)
    {
        // The probes keep clear of the joins: on a button 60 wide with 6-pixel end parts, x 2 lies
        // in 0 to 5, x 57 in 54 to 59, and x 30 in the stretch between.
        EXPECT_EQ(pixelAt(2), partColor(state, QStringLiteral("left")).rgb()) << qPrintable(state);
        EXPECT_EQ(pixelAt(30), partColor(state, QStringLiteral("center")).rgb())
            << qPrintable(state);
        EXPECT_EQ(pixelAt(57), partColor(state, QStringLiteral("right")).rgb())
            << qPrintable(state);
    }
    void click(QPoint at = {30, 12})
    {
        // The press is fixed inside the button and only the release point varies, so click({200,
        // 200}) is a press that is dragged off before it ends.
        QTest::mousePress(&button, Qt::LeftButton, {}, {30, 12});
        QTest::mouseRelease(&button, Qt::LeftButton, {}, at);
    }

    // Declared before the button so that it is destroyed after it: the images outlast the widget
    // that draws them.
    ScopedImageResources resources;
    AbstractCustomButton button;
};

// Records what the button said while its parent handled the forwarded release.
class ReleaseRecorder : public QWidget
{
public:
    // Must be set before the first release arrives, since the handler dereferences it unchecked.
    // The recorder is also the button's parent and so deletes it.
    AbstractCustomButton *button = nullptr;
    QList<bool> clickPreformedDuringRelease;

protected:
    void mouseReleaseEvent(QMouseEvent *) override
    {
        // The flag has to be sampled here, inside the event, because it is false again once the
        // release has been dealt with.
        clickPreformedDuringRelease.append(button->clickPreformed());
    }
};

} // namespace AbstractCustomButtonTestLocal

using namespace AbstractCustomButtonTestLocal;

TEST_F(SkinFixture, EachStateDrawsItsOwnThreeParts)
{
    const struct
    {
        qint32 state;
        const char *suffix;
    } cases[] = {{0, "normal"}, {1, "hover"}, {2, "active"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.suffix);
        // The state is set straight on the cell, with no events, so a failure here points to the
        // drawing and not to the pointer handling.
        button.cell()->setButtonState(c.state);
        expectSkinOfState(QString::fromLatin1(c.suffix));
    }
}

TEST_F(SkinFixture, PointerAndPressDriveTheVisualState)
{
    sendEnter(&button);
    EXPECT_EQ(button.cell()->buttonState(), 1);
    expectSkinOfState(QStringLiteral("hover"));
    QTest::mousePress(&button, Qt::LeftButton, {}, {30, 12});
    EXPECT_EQ(button.cell()->buttonState(), 2);
    expectSkinOfState(QStringLiteral("active"));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, {30, 12});
    // After a click the normal look stays until the next enter, though the pointer is over it.
    EXPECT_EQ(button.cell()->buttonState(), 0);
    sendLeave(&button);
    EXPECT_EQ(button.cell()->buttonState(), 0);
}

TEST_F(SkinFixture, AMissingPartGivesTheDarkGreyBezel)
{
    // Only the center image of the normal state exists for this skin. The pixel at 30 must be grey
    // as well, not red: one absent part rejects the whole set instead of leaving gaps at the ends.
    ScopedImageResources onlyCentre;
    onlyCentre.writeImage(QStringLiteral("half_skin_normal_center"), {1, 24}, Qt::red);
    button.cell()->setImageName(QStringLiteral("half_skin"));
    // A third of 255 is 85, so the expected colour is (85, 85, 85).
    const QRgb darkGrey = QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3).rgb();
    EXPECT_EQ(pixelAt(2), darkGrey);
    EXPECT_EQ(pixelAt(30), darkGrey);
}

TEST_F(SkinFixture, ASelectedCellKeepsTheActiveLookWhileThePointerCrosses)
{
    // Two distinct colours show which rule wins: the selection's yellow must beat the hover green
    // while the pointer is inside.
    button.cell()->setHighlightedTextColor(Qt::yellow);
    button.cell()->setHoveredTextColor(Qt::green);
    button.setSelected(true);
    sendEnter(&button);
    EXPECT_EQ(button.cell()->buttonState(), 2);
    EXPECT_EQ(button.cell()->currentTextColor(), QColor(Qt::yellow));
    sendLeave(&button);
    EXPECT_EQ(button.cell()->buttonState(), 2);
    expectSkinOfState(QStringLiteral("active"));
}

// Skin and text colour are decided separately here. The click ends in state 0, which picks the
// normal images, while the selection that survives it still picks the highlighted text colour.
TEST_F(SkinFixture, AClickOnASelectedPlainButtonShowsNormalSkinButKeepsSelection)
{
    button.cell()->setHighlightedTextColor(Qt::yellow);
    button.setSelected(true);
    click();
    EXPECT_TRUE(button.selected());
    EXPECT_EQ(button.cell()->buttonState(), 0);
    EXPECT_EQ(button.cell()->currentTextColor(), QColor(Qt::yellow));
}

// Selection runs off, on, on, off through the three clicks: the middle one is released at (200,
// 200), outside the 60 by 24 button, so it neither toggles nor counts as an action. That leaves
// two actions.
TEST_F(SkinFixture, ToggleFollowsClicksAndIgnoresPressesReleasedOutside)
{
    button.setIsToggle(true);
    int actions = 0;
    QObject::connect(&button, &QAbstractButton::clicked, &button, [&] { ++actions; });
    click();
    EXPECT_TRUE(button.selected());
    EXPECT_EQ(button.cell()->buttonState(), 2);
    EXPECT_TRUE(button.isChecked()) << "accessibility sees the on state";
    // Leaving would take an unselected button back to 0; a toggle that is on must hold state 2.
    sendLeave(&button);
    EXPECT_EQ(button.cell()->buttonState(), 2);
    click({200, 200});
    EXPECT_TRUE(button.selected()) << "released outside";
    EXPECT_EQ(button.cell()->buttonState(), 2);
    click();
    EXPECT_FALSE(button.selected());
    EXPECT_EQ(button.cell()->buttonState(), 0);
    EXPECT_EQ(actions, 2);
}

TEST(AbstractCustomButtonTest, ClickPreformedHoldsDuringTheForwardedMouseUpOnly)
{
    ReleaseRecorder parent;
    parent.resize(200, 100);
    // Allocated with new because the parent owns and deletes its child widgets.
    auto *button = new AbstractCustomButton(&parent);
    parent.button = button;
    button->setGeometry(10, 10, 60, 24);
    bool duringAction = true;
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [&] { duringAction = button->clickPreformed(); });

    QTest::mousePress(button, Qt::LeftButton, {}, {5, 5});
    QTest::mouseRelease(button, Qt::LeftButton, {}, {5, 5});
    QTest::mousePress(button, Qt::LeftButton, {}, {5, 5});
    // The point is in button coordinates, so (150, 80) is outside the 60 by 24 area. This release
    // still reaches the parent, which must then see false.
    QTest::mouseRelease(button, Qt::LeftButton, {}, {150, 80});

    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(parent.clickPreformedDuringRelease, (QList<bool>{true, false}));
    EXPECT_TRUE(duringAction);
    EXPECT_FALSE(button->clickPreformed());
}

TEST(AbstractCustomButtonTest, ButtonMadeInCodeHasNoHoverUntilTracked)
{
    AbstractCustomButton button;
    button.resize(60, 24);
    sendEnter(&button);
    EXPECT_EQ(button.cell()->buttonState(), 0);
    // The leave closes the first visit, so the enter after tracking is turned on counts as a new
    // one.
    sendLeave(&button);
    button.createTrackingArea();
    sendEnter(&button);
    EXPECT_EQ(button.cell()->buttonState(), 1);
}

TEST(AbstractCustomButtonTest, SpaceKeyClicksLikeTheMouse)
{
    AbstractCustomButton button;
    button.setIsToggle(true);
    button.resize(60, 24);
    int actions = 0;
    QObject::connect(&button, &QAbstractButton::clicked, &button, [&] { ++actions; });
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(button.selected());
    EXPECT_FALSE(button.clickPreformed()) << "only a mouse release is forwarded";
}

TEST(CustomDisableButtonCellTest, DisabledCellDrawsNormalSkinAtHalfAlpha)
{
    ScopedImageResources resources;
    resources.writeSkin(QStringLiteral("test_skin"), QSize(6, 24), partColor);
    AbstractCustomButton button;
    button.resize(60, 24);
    // Image name and colours belong to the cell, not the button, so the replacement goes in before
    // they are set. The button takes ownership of it.
    button.setCell(std::make_unique<CustomDisableButtonCell>());
    button.cell()->setImageName(QStringLiteral("test_skin"));
    button.cell()->setNormalTextColor(QColor(200, 100, 50, 255));
    // Yellow would show up in the title if the disabled cell took on the active look.
    button.cell()->setHighlightedTextColor(Qt::yellow);
    button.setEnabled(false);

    // A disabled cell turns the request for state 2 into state 0, whose color and skin are then
    // drawn at half alpha.
    button.cell()->setButtonState(2);
    EXPECT_EQ(button.cell()->buttonState(), 0);
    const QColor title = button.cell()->currentTextColor();
    EXPECT_EQ(title.rgb(), QColor(200, 100, 50).rgb());
    EXPECT_NEAR(title.alphaF(), 0.5, 0.001);
    const QColor drawn = renderWidget(&button).pixelColor(30, 12);
    const QColor normalCentre = partColor(QStringLiteral("normal"), QStringLiteral("center"));
    // Half of 255 is 127.5, hence 128 give or take 1. The colour channels get a margin of 2, as
    // rounding at half alpha can shift them slightly.
    EXPECT_NEAR(drawn.alpha(), 128, 1);
    EXPECT_NEAR(drawn.red(), normalCentre.red(), 2);
    EXPECT_NEAR(drawn.green(), normalCentre.green(), 2);

    // Disabling is not permanent: the same cell accepts state 2 again and paints fully opaque.
    button.setEnabled(true);
    button.cell()->setButtonState(2);
    EXPECT_EQ(button.cell()->buttonState(), 2);
    EXPECT_EQ(renderWidget(&button).pixelColor(30, 12).alpha(), 255);
}

TEST(CustomButtonCellTest, ColoursAndShadowsFollowStateAndSelection)
{
    CustomButtonCell cell;
    cell.setNormalTextColor(Qt::red);
    cell.setHoveredTextColor(Qt::green);
    cell.setHighlightedTextColor(Qt::blue);
    // Only the hover shadow is set, so the other rows must fall back to black at 0.75 alpha. The
    // offset turns from (0, -1) to (0, 1) in the active state.
    cell.setHoveredShadowColor(Qt::cyan);
    struct Case
    {
        qint32 state;
        bool selected;
        QColor text;
        QPointF shadowOffset;
        QColor shadow;
    };
    const QColor defaultShadow = QColor::fromRgbF(0, 0, 0, 0.75);
    const Case cases[] = {
        {0, false, Qt::red, {0, -1}, defaultShadow},
        {1, false, Qt::green, {0, -1}, Qt::cyan},
        {2, false, Qt::blue, {0, 1}, defaultShadow},
        {2, true, Qt::blue, {0, 1}, defaultShadow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        cell.setSelected(c.selected);
        cell.setButtonState(c.state);
        EXPECT_EQ(cell.currentTextColor(), c.text);
        EXPECT_EQ(cell.shadowSize(), c.shadowOffset);
        EXPECT_EQ(cell.shadowColor(), c.shadow);
    }
}

TEST(CustomButtonCellTest, InsetsMoveImageAndTitleTheirOwnWays)
{
    CustomButtonCell cell;
    cell.setImageInsets({.left = 2, .bottom = 1});
    cell.setTextInsets({.left = 3, .bottom = 2});
    // The left inset pulls the image left and pushes the title right; the bottom inset lifts both.
    // For the image, 10.4 - 2 = 8.4 becomes 8, 5.6 - 1 = 4.6 becomes 5, and the width 16.2 becomes
    // 16. The title goes from (0, 0) to (3, -2) and keeps its size.
    EXPECT_EQ(cell.imageRectForFrame({10.4, 5.6, 16.2, 16}), QRectF(8, 5, 16, 16));
    EXPECT_EQ(cell.titleFrameForFrame({0, 0, 60, 24}), QRectF(3, -2, 60, 24));
}
