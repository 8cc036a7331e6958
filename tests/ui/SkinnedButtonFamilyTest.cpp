/*
 * Checks a family of skinned buttons: the skin, colours and insets each one gets on loading, and
 * how hover, press and selection change its look. The tests create a button, give it a size where
 * events or drawing need one, and call awakeFromNib(), which applies the settings. They then send
 * mouse events and read the result from the button's cell. In the cell's state, 0 is the resting
 * look, 1 hover and 2 pressed or selected.
 */
#include "UiTestSupport.h"

#include <ui/controls/BackButton.h>
#include <ui/controls/CancelButton.h>
#include <ui/controls/ConfirmButton.h>
#include <ui/controls/CustomButtonCell.h>
#include <ui/controls/IconButton.h>
#include <ui/controls/OneStateButton.h>
#include <ui/controls/SaveAsTemplateButton.h>
#include <ui/controls/SingleBackgroundButton.h>
#include <ui/controls/SingleBackgroundCustomButtonCell.h>
#include <ui/controls/SmallButton.h>
#include <ui/controls/SmallToggleButton.h>
#include <ui/controls/StartRevisingButton.h>
#include <ui/controls/ToggleButton.h>

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QColor grey190 = QColor::fromRgbF(190 / 255.0, 190 / 255.0, 190 / 255.0);
const QColor grey44 = QColor::fromRgbF(44 / 255.0, 44 / 255.0, 44 / 255.0);

// Presses at a fixed point inside the button and releases at the given one. A release point
// outside the button, such as {300, 300}, makes it a click abandoned by dragging off.
void click(QWidget *button, QPoint at = {10, 10})
{
    QTest::mousePress(button, Qt::LeftButton, {}, {10, 10});
    QTest::mouseRelease(button, Qt::LeftButton, {}, at);
}

} // namespace

TEST(SkinnedButtonFamilyTest, LoadingGivesEachMemberItsSkinColoursAndInsets)
{
    struct Case
    {
        const char *name;
        // Builds a new button for each case, handed out as the base class so that one loop can
        // check every member.
        std::function<std::unique_ptr<AbstractCustomButton>()> make;
        QString skin;
        QColor normal, hovered, highlighted;
        EdgeInsets text, image;
        bool toggle;
    };
    // Sides not named here keep their default values.
    const EdgeInsets raised{.bottom = 2};
    const EdgeInsets icon{.bottom = 1};
    // The two toggles have the same colours and insets, but the last column is true for "toggle"
    // alone; a click on the small one therefore does not stick.
    const Case cases[] = {
        {"small",
         [] { return std::make_unique<SmallButton>(); },
         "flat_small_btn",
         grey190,
         Qt::white,
         grey190,
         raised,
         {},
         false},
        {"one state",
         [] { return std::make_unique<OneStateButton>(); },
         "flat_small_btn",
         grey190,
         Qt::white,
         grey190,
         raised,
         {},
         false},
        {"cancel",
         [] { return std::make_unique<CancelButton>(); },
         "flat_cancel_btn",
         grey190,
         Qt::white,
         grey190,
         raised,
         {},
         false},
        {"confirm", [] { return std::make_unique<ConfirmButton>(); }, "flat_confirm_btn", Qt::white,
         Qt::white, grey190, raised, icon, false},
        {"toggle", [] { return std::make_unique<ToggleButton>(); }, "flat_toggle_btn", Qt::white,
         Qt::white, grey190, raised, icon, true},
        {"small toggle", [] { return std::make_unique<SmallToggleButton>(); },
         "flat_small_toogle_btn", Qt::white, Qt::white, grey190, raised, icon, false},
        {"save",
         [] { return std::make_unique<SaveAsTemplateButton>(); },
         "save_btn",
         Qt::white,
         Qt::white,
         grey190,
         {},
         {},
         false},
        {"back",
         [] { return std::make_unique<BackButton>(); },
         "back_btn",
         grey44,
         Qt::white,
         grey190,
         {},
         {},
         false},
        {"start revising",
         [] { return std::make_unique<StartRevisingButton>(); },
         "flat_start_revising_btn",
         Qt::black,
         Qt::black,
         Qt::white,
         {},
         {},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto button = c.make();
        // The settings checked below are applied here; construction alone leaves a button without
        // a skin.
        button->awakeFromNib();
        const CustomButtonCell *cell = button->cell();
        EXPECT_EQ(cell->imageName(), c.skin);
        EXPECT_EQ(cell->normalTextColor(), c.normal);
        EXPECT_EQ(cell->hoveredTextColor(), c.hovered);
        EXPECT_EQ(cell->highlightedTextColor(), c.highlighted);
        EXPECT_EQ(cell->textInsets(), c.text);
        EXPECT_EQ(cell->imageInsets(), c.image);
        EXPECT_EQ(button->isToggle(), c.toggle);
        EXPECT_TRUE(button->hasTrackingArea());
        // The shipped images are there for every skin and state.
        for (qint32 state : {2, 1, 0}) {
            // The background images depend on the current state, so they are fetched again after
            // each change.
            button->cell()->setButtonState(state);
            EXPECT_TRUE(cell->backgroundImages().isComplete()) << state;
        }
    }
}

TEST(SkinnedButtonFamilyTest, ExtraSettingsOfBackAndStartRevising)
{
    BackButton back;
    back.awakeFromNib();
    // QColor keeps more than 8 bits for each channel and compares them exactly, so an alpha of 105
    // out of 255 would not equal 0.41.
    EXPECT_EQ(back.cell()->normalShadowColor(), QColor::fromRgbF(1, 1, 1, 0.41));
    StartRevisingButton revising;
    revising.awakeFromNib();
    EXPECT_TRUE(revising.cell()->shadowHidded());
    // Stops the test before the next line would read an empty optional.
    ASSERT_TRUE(revising.cell()->customFont().has_value());
    EXPECT_EQ(revising.cell()->customFont()->pixelSize(), 13);
}

TEST(SkinnedButtonFamilyTest, ConfirmButtonHoverAndPressLooks)
{
    ConfirmButton button;
    button.resize(80, 26);
    button.awakeFromNib();
    // The pointer entering gives state 1 with the hovered colour; the press then gives state 2
    // with the highlighted one, grey190.
    sendEnter(&button);
    EXPECT_EQ(button.cell()->buttonState(), 1);
    EXPECT_EQ(button.cell()->currentTextColor(), QColor(Qt::white));
    QTest::mousePress(&button, Qt::LeftButton, {}, {10, 10});
    EXPECT_EQ(button.cell()->buttonState(), 2);
    EXPECT_EQ(button.cell()->currentTextColor(), grey190);
    EXPECT_FALSE(isUniform(renderWidget(&button)));
}

TEST(SkinnedButtonFamilyTest, ToggleButtonStaysActiveUntilClickedAgain)
{
    ToggleButton button;
    button.resize(80, 24);
    button.awakeFromNib();
    click(&button);
    // With the pointer gone, state 2 can only come from the selection and not from hover or a held
    // press.
    sendLeave(&button);
    EXPECT_TRUE(button.selected());
    EXPECT_EQ(button.cell()->buttonState(), 2);
    click(&button);
    EXPECT_FALSE(button.selected());
    EXPECT_EQ(button.cell()->buttonState(), 0);
}

TEST(SkinnedButtonFamilyTest, SmallToggleButtonNotDeclaredToggleIsAPushButton)
{
    SmallToggleButton button;
    button.resize(80, 20);
    button.awakeFromNib();
    click(&button);
    EXPECT_FALSE(button.selected());
    EXPECT_EQ(button.cell()->buttonState(), 0);
}

TEST(SkinnedButtonFamilyTest, SmallButtonMadeInCodeHasNoSkinOrHover)
{
    // awakeFromNib() is deliberately not called, so there is no tracking area and the enter event
    // below must change nothing.
    SmallButton button;
    button.resize(40, 24);
    EXPECT_TRUE(button.cell()->imageName().isEmpty());
    EXPECT_FALSE(button.hasTrackingArea());
    sendEnter(&button);
    EXPECT_EQ(button.cell()->buttonState(), 0);
}

TEST(SkinnedButtonFamilyTest, SingleBackgroundButtonTakesItsSkinFromTheImageName)
{
    // Declared before the buttons, so the image folder lasts for as long as they look up names in
    // it.
    ScopedImageResources resources;
    for (const char *name :
         {"flat_small_btn_normal", "flat_small_btn_hover", "two_normal", "plain"})
        resources.writeImage(QString::fromLatin1(name), {20, 20}, Qt::darkCyan);
    struct Case
    {
        const char *image;
        QString skin;
        bool keepsIcon;
    };
    // The skin is the image name without its "_normal" ending: "two_normal" gives "two", even with
    // no hover image beside it. "plain" has no such ending, so it gives no skin and stays an
    // ordinary icon.
    const Case cases[] = {
        {"flat_small_btn_normal", "flat_small_btn", false},
        {"two_normal", "two", false},
        {"plain", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.image);
        SingleBackgroundButton button;
        button.resize(20, 20);
        button.setImageName(QString::fromLatin1(c.image));
        // The icon must be there before loading, or its absence afterwards would prove nothing.
        ASSERT_FALSE(button.icon().isNull());
        button.awakeFromNib();
        EXPECT_EQ(button.cell()->imageName(), c.skin);
        EXPECT_EQ(button.icon().isNull(), !c.keepsIcon);
        // The cast is unchecked and relies on this button creating its own kind of cell.
        const auto *cell = static_cast<const SingleBackgroundCustomButtonCell *>(button.cell());
        // The picture is in one place or the other: a button that keeps its icon has no active
        // image, and one that gave it up has.
        EXPECT_EQ(cell->activeImage().isNull(), c.keepsIcon);
    }
    SingleBackgroundButton button;
    button.resize(20, 20);
    button.setImageName(QStringLiteral("flat_small_btn_normal"));
    button.awakeFromNib();
    sendEnter(&button);
    EXPECT_EQ(renderWidget(&button).pixelColor(10, 10), QColor(Qt::darkCyan)) << "hover image";
}

TEST(SkinnedButtonFamilyTest, OneStateButtonSwitchesOnButNeverOff)
{
    OneStateButton button;
    button.resize(60, 24);
    button.awakeFromNib();
    int actions = 0;
    QObject::connect(&button, &QAbstractButton::clicked, &button, [&] { ++actions; });
    click(&button);
    // The second click still sends its action but leaves the button selected.
    click(&button);
    EXPECT_EQ(actions, 2);
    EXPECT_TRUE(button.selected());
    EXPECT_EQ(button.cell()->buttonState(), 2);
    // Released outside the 60 x 24 button, so no action is sent, and the selection made earlier
    // survives the abandoned press.
    click(&button, {300, 300});
    EXPECT_EQ(actions, 2);
    EXPECT_TRUE(button.selected());
    EXPECT_EQ(button.cell()->buttonState(), 2);

    // Switching off is done from code. The abandoned click that follows must return the button to
    // unselected, which shows that it restores the earlier state rather than always ending
    // selected.
    button.setSelected(false);
    click(&button, {300, 300});
    EXPECT_FALSE(button.selected());
    EXPECT_EQ(button.cell()->buttonState(), 0);
}

TEST(SkinnedButtonFamilyTest, IconButtonNeverShowsHover)
{
    IconButton button;
    button.resize(24, 24);
    // Loading is done here, so the missing tracking area is this button's own behaviour and not
    // the result of a skipped awakeFromNib().
    button.awakeFromNib();
    sendEnter(&button);
    EXPECT_EQ(button.cell()->buttonState(), 0);
    EXPECT_FALSE(button.hasTrackingArea());
}
