/*
 * Pins the translation between Qt's keys, modifiers and mouse buttons and the numeric key codes
 * and modifier flags that the key handlers compare against. Tables and single checks cover both
 * directions, then the helpers built on the same mapping: secondary clicks, stroke comparison and
 * menu shortcuts. One rule runs through the tests: Qt's Control modifier stands for Command and
 * Meta stands for Control.
 */
#include <platform/KeyMapping.h>

#include <QKeySequence>

#include <gtest/gtest.h>

using namespace KeyMapping;

TEST(KeyMappingTest, MapsQtKeysToTheHandlersCodes)
{
    struct Case { int qtKey; Qt::KeyboardModifiers modifiers; qint64 code; };
    // Control and Shift do not affect the code, but the keypad modifier does: Key_5 gives KeyCode5
    // without it and KeyCodeKeypad5 with it. A key that has no code, such as Key_Launch0, must
    // give kNoKeyCode.
    const Case cases[] = {
        {Qt::Key_X, {}, KeyCodeX},
        {Qt::Key_C, Qt::ControlModifier, 8},
        {Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, 9},
        {Qt::Key_D, {}, 2},
        {Qt::Key_Backspace, {}, 51},
        {Qt::Key_Delete, {}, 117},
        {Qt::Key_Escape, {}, 53},
        {Qt::Key_Left, {}, 123},
        {Qt::Key_Right, {}, 124},
        {Qt::Key_Down, {}, 125},
        {Qt::Key_Up, {}, 126},
        {Qt::Key_Space, {}, 49},
        {Qt::Key_Return, {}, 36},
        {Qt::Key_Enter, Qt::KeypadModifier, 76},
        {Qt::Key_5, {}, KeyCode5},
        {Qt::Key_5, Qt::KeypadModifier, KeyCodeKeypad5},
        {Qt::Key_Launch0, {}, kNoKeyCode},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.qtKey);
        EXPECT_EQ(keyCode(c.qtKey, c.modifiers), c.code);
    }
    EXPECT_EQ(qtKey(KeyCodeX), Qt::Key_X);
    EXPECT_EQ(qtKey(KeyCodeForwardDelete), Qt::Key_Delete);
}

TEST(KeyMappingTest, CtrlIsCommandAltIsOptionMetaIsControl)
{
    EXPECT_EQ(modifierFlags(Qt::ControlModifier), quint64(ModifierCommand));
    EXPECT_EQ(modifierFlags(Qt::AltModifier), quint64(ModifierOption));
    EXPECT_EQ(modifierFlags(Qt::MetaModifier), quint64(ModifierControl));
    EXPECT_EQ(modifierFlags(Qt::ShiftModifier | Qt::ControlModifier),
              quint64(ModifierShift | ModifierCommand));
    // The flag's numeric value is part of the contract, not just its name: bit 20, or 1048576.
    EXPECT_EQ(ModifierCommand, quint64(1) << 20);
    EXPECT_EQ(qtModifiers(ModifierControl | ModifierOption), Qt::MetaModifier | Qt::AltModifier);
    EXPECT_TRUE(hasCommand(Qt::ControlModifier));
    EXPECT_FALSE(hasCommand(Qt::MetaModifier));
    EXPECT_TRUE(hasControl(Qt::MetaModifier));
}

TEST(KeyMappingTest, TheRightButtonAndAControlClickAreSecondaryClicks)
{
    EXPECT_TRUE(isSecondaryClick(Qt::RightButton, {}));
    // Meta is read as Control, so a left press with Meta held is a Control-click.
    EXPECT_TRUE(isSecondaryClick(Qt::LeftButton, Qt::MetaModifier));
    EXPECT_FALSE(isSecondaryClick(Qt::LeftButton, Qt::ControlModifier)) << "Ctrl is Command";
    EXPECT_FALSE(isSecondaryClick(Qt::LeftButton, {}));
}

TEST(KeyMappingTest, StrokesCompareExactModifiers)
{
    const KeyStroke commandD{KeyCodeD, ModifierCommand};
    const KeyStroke commandShiftD{KeyCodeD, ModifierCommand | ModifierShift};
    EXPECT_TRUE(commandD.hasExactlyModifiers(ModifierCommand));
    EXPECT_FALSE(commandShiftD.hasExactlyModifiers(ModifierCommand));
    EXPECT_TRUE(commandShiftD.hasModifiers(ModifierCommand));
    // ModifierNumericPad is set in this stroke, yet an exact comparison with 0 must succeed, so
    // that flag has to be masked out first.
    const KeyStroke keypad{KeyCodeKeypad1, ModifierNumericPad};
    EXPECT_TRUE(keypad.hasExactlyModifiers(0)) << "the keypad flag is no modifier key";
}

TEST(KeyMappingTest, MenuKeyEquivalentsBecomeQtShortcuts)
{
    EXPECT_EQ(keyEquivalentCombination(QStringLiteral("x"), ModifierCommand),
              QKeyCombination(Qt::ControlModifier, Qt::Key_X));
    // Delete shows as the Edit menu's Delete key; a capital letter adds Shift.
    EXPECT_EQ(keyEquivalentCombination(QString(QChar(0x7f)), 0),
              QKeyCombination(Qt::NoModifier, Qt::Key_Delete));
    // Goes through QKeySequence too, so the combination must equal the one Qt builds from the
    // plain key.
    EXPECT_EQ(QKeySequence(keyEquivalentCombination(QString(QChar(0x7f)), 0)),
              QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(keyEquivalentCombination(QStringLiteral("r"), ModifierCommand),
              QKeyCombination(Qt::ControlModifier, Qt::Key_R));
    EXPECT_EQ(keyEquivalentCombination(QStringLiteral("R"), ModifierCommand),
              QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_R));
    // Without a key there is no shortcut, even though a modifier is passed.
    EXPECT_EQ(keyEquivalentCombination(QString(), ModifierCommand), QKeyCombination());
}
