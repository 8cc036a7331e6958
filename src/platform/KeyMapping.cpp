/*
 * Turns Qt keys, modifiers and mouse presses into the program's key codes and flags, and turns
 * codes, flags and menu shortcuts back into Qt's. Both directions search the same constant tables
 * from the top and take the first match, so the order of the rows, and of the two key tables,
 * decides the answer where several Qt keys share a code. One modifier table serves both
 * directions, and menu shortcuts go through it as well.
 */
#include "KeyMapping.h"

#include <array>
#include <utility>

namespace {

// Several rows may name the same code, and the first of them is the key that qtKey() gives back.
// Because Tab stands before Backtab and Help before Insert, code 48 reads back as Qt::Key_Tab and
// 114 as Qt::Key_Help.
struct KeyPair
{
    int qtKey;
    qint64 code;
};

using namespace KeyMapping;

// Keys of the main keyboard.
constexpr KeyPair kMainKeys[] = {
    {Qt::Key_A, KeyCodeA}, {Qt::Key_S, KeyCodeS}, {Qt::Key_D, KeyCodeD}, {Qt::Key_F, KeyCodeF},
    {Qt::Key_H, KeyCodeH}, {Qt::Key_G, KeyCodeG}, {Qt::Key_Z, KeyCodeZ}, {Qt::Key_X, KeyCodeX},
    {Qt::Key_C, KeyCodeC}, {Qt::Key_V, KeyCodeV}, {Qt::Key_B, KeyCodeB}, {Qt::Key_Q, KeyCodeQ},
    {Qt::Key_W, KeyCodeW}, {Qt::Key_E, KeyCodeE}, {Qt::Key_R, KeyCodeR}, {Qt::Key_Y, KeyCodeY},
    {Qt::Key_T, KeyCodeT}, {Qt::Key_1, KeyCode1}, {Qt::Key_2, KeyCode2}, {Qt::Key_3, KeyCode3},
    {Qt::Key_4, KeyCode4}, {Qt::Key_6, KeyCode6}, {Qt::Key_5, KeyCode5},
    {Qt::Key_Equal, KeyCodeEqual}, {Qt::Key_9, KeyCode9}, {Qt::Key_7, KeyCode7},
    {Qt::Key_Minus, KeyCodeMinus}, {Qt::Key_8, KeyCode8}, {Qt::Key_0, KeyCode0},
    {Qt::Key_BracketRight, KeyCodeRightBracket}, {Qt::Key_O, KeyCodeO}, {Qt::Key_U, KeyCodeU},
    {Qt::Key_BracketLeft, KeyCodeLeftBracket}, {Qt::Key_I, KeyCodeI}, {Qt::Key_P, KeyCodeP},
    {Qt::Key_Return, KeyCodeReturn}, {Qt::Key_L, KeyCodeL}, {Qt::Key_J, KeyCodeJ},
    {Qt::Key_Apostrophe, KeyCodeQuote}, {Qt::Key_K, KeyCodeK},
    {Qt::Key_Semicolon, KeyCodeSemicolon}, {Qt::Key_Backslash, KeyCodeBackslash},
    {Qt::Key_Comma, KeyCodeComma}, {Qt::Key_Slash, KeyCodeSlash}, {Qt::Key_N, KeyCodeN},
    {Qt::Key_M, KeyCodeM}, {Qt::Key_Period, KeyCodePeriod}, {Qt::Key_Tab, KeyCodeTab},
    {Qt::Key_Backtab, KeyCodeTab}, {Qt::Key_Space, KeyCodeSpace},
    {Qt::Key_QuoteLeft, KeyCodeGrave}, {Qt::Key_Backspace, KeyCodeDelete},
    {Qt::Key_Escape, KeyCodeEscape}, {Qt::Key_Enter, KeyCodeKeypadEnter},
    {Qt::Key_F1, KeyCodeF1}, {Qt::Key_F2, KeyCodeF2}, {Qt::Key_F3, KeyCodeF3},
    {Qt::Key_F4, KeyCodeF4}, {Qt::Key_F5, KeyCodeF5}, {Qt::Key_F6, KeyCodeF6},
    {Qt::Key_F7, KeyCodeF7}, {Qt::Key_F8, KeyCodeF8}, {Qt::Key_F9, KeyCodeF9},
    {Qt::Key_F10, KeyCodeF10}, {Qt::Key_F11, KeyCodeF11}, {Qt::Key_F12, KeyCodeF12},
    {Qt::Key_F13, KeyCodeF13}, {Qt::Key_F14, KeyCodeF14}, {Qt::Key_F15, KeyCodeF15},
    {Qt::Key_Help, KeyCodeHelp}, {Qt::Key_Insert, KeyCodeHelp}, {Qt::Key_Home, KeyCodeHome},
    {Qt::Key_PageUp, KeyCodePageUp}, {Qt::Key_Delete, KeyCodeForwardDelete},
    {Qt::Key_End, KeyCodeEnd}, {Qt::Key_PageDown, KeyCodePageDown},
    {Qt::Key_Left, KeyCodeLeftArrow}, {Qt::Key_Right, KeyCodeRightArrow},
    {Qt::Key_Down, KeyCodeDownArrow}, {Qt::Key_Up, KeyCodeUpArrow},
    {Qt::Key_Clear, KeyCodeKeypadClear},
};

// Keys of the numeric keypad, told apart by Qt::KeypadModifier.
constexpr KeyPair kKeypadKeys[] = {
    {Qt::Key_Period, KeyCodeKeypadDecimal}, {Qt::Key_Comma, KeyCodeKeypadDecimal},
    {Qt::Key_Asterisk, KeyCodeKeypadMultiply}, {Qt::Key_Plus, KeyCodeKeypadPlus},
    {Qt::Key_Clear, KeyCodeKeypadClear}, {Qt::Key_Slash, KeyCodeKeypadDivide},
    {Qt::Key_Enter, KeyCodeKeypadEnter}, {Qt::Key_Return, KeyCodeKeypadEnter},
    {Qt::Key_Minus, KeyCodeKeypadMinus}, {Qt::Key_Equal, KeyCodeKeypadEquals},
    {Qt::Key_0, KeyCodeKeypad0}, {Qt::Key_1, KeyCodeKeypad1}, {Qt::Key_2, KeyCodeKeypad2},
    {Qt::Key_3, KeyCodeKeypad3}, {Qt::Key_4, KeyCodeKeypad4}, {Qt::Key_5, KeyCodeKeypad5},
    {Qt::Key_6, KeyCodeKeypad6}, {Qt::Key_7, KeyCodeKeypad7}, {Qt::Key_8, KeyCodeKeypad8},
    {Qt::Key_9, KeyCodeKeypad9},
};

// Each row pairs one flag bit with one Qt modifier, so the table can be read from either side.
// Caps Lock has no row and is lost in both directions.
constexpr std::pair<quint64, Qt::KeyboardModifier> kModifiers[] = {
    {ModifierShift, Qt::ShiftModifier},
    {ModifierCommand, Qt::ControlModifier},
    {ModifierOption, Qt::AltModifier},
    {ModifierControl, Qt::MetaModifier},
    {ModifierNumericPad, Qt::KeypadModifier},
};

} // namespace

namespace KeyMapping {

// A keypad key that the keypad table lacks falls through to the main table: Qt::Key_5 gives 87
// with the keypad modifier and 23 without it, while Qt::Key_Left gives 123 either way.
qint64 keyCode(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::KeypadModifier) {
        for (const KeyPair &pair : kKeypadKeys) {
            if (pair.qtKey == qtKey)
                return pair.code;
        }
    }
    for (const KeyPair &pair : kMainKeys) {
        if (pair.qtKey == qtKey)
            return pair.code;
    }
    return kNoKeyCode;
}

// The main table is searched first; the codes of the keypad digits are absent there and are found
// in the second loop, so 87 and 23 both give Qt::Key_5.
int qtKey(qint64 code)
{
    for (const KeyPair &pair : kMainKeys) {
        if (pair.code == code)
            return pair.qtKey;
    }
    for (const KeyPair &pair : kKeypadKeys) {
        if (pair.code == code)
            return pair.qtKey;
    }
    return 0;
}

// Ctrl with Shift gives bits 20 and 17, that is 0x120000.
quint64 modifierFlags(Qt::KeyboardModifiers modifiers)
{
    quint64 flags = 0;
    for (const auto &[flag, qtModifier] : kModifiers) {
        if (modifiers & qtModifier)
            flags |= flag;
    }
    return flags;
}

// Bits without a row in kModifiers are ignored, so Caps Lock does not survive a round trip.
Qt::KeyboardModifiers qtModifiers(quint64 flags)
{
    Qt::KeyboardModifiers modifiers;
    for (const auto &[flag, qtModifier] : kModifiers) {
        if (flags & flag)
            modifiers |= qtModifier;
    }
    return modifiers;
}

bool isSecondaryClick(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (button == Qt::RightButton)
        return true;
    // Meta is the modifier that kModifiers pairs with ModifierControl.
    return button == Qt::LeftButton && (modifiers & Qt::MetaModifier);
}

// Command with "x" gives Ctrl+X, and Command with "X" gives Ctrl+Shift+X. Letters are turned into
// capitals because the Qt::Key values of letters are the codes of the capitals.
QKeyCombination keyEquivalentCombination(const QString &keyEquivalent, quint64 flags)
{
    // Exactly one UTF-16 unit is accepted; a character outside the basic plane takes two and gives
    // the empty combination.
    if (keyEquivalent.size() != 1)
        return QKeyCombination();
    const QChar character = keyEquivalent.at(0);
    int key = 0;
    quint64 shift = 0;
    // The delete character and backspace name the Delete key, 0xF728 the forward delete: both
    // are the PC's Delete key here, as the Edit menu shows it (the views take Backspace too).
    if (character.unicode() == 0x7f || character.unicode() == 0x08
        || character.unicode() == 0xf728)
        key = Qt::Key_Delete;
    else if (character.unicode() == 0x1b)
        key = Qt::Key_Escape;
    else if (character.unicode() == '\r')
        key = Qt::Key_Return;
    else if (character.isPrint())
        key = character.toUpper().unicode();
    // A capital letter is typed with Shift: "R" and "r" are two shortcuts.
    if (character.isLetter() && character.isUpper())
        shift = ModifierShift;
    // The key is still 0 for an unprintable character that has no branch above.
    if (key == 0)
        return QKeyCombination();
    // The keypad flag is masked out, so the shortcut does not ask for a key of the keypad.
    return QKeyCombination(qtModifiers((flags | shift) & ~ModifierNumericPad), Qt::Key(key));
}

} // namespace KeyMapping
