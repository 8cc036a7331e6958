#pragma once
#include <QString>
#include <QtGlobal>
#include <qnamespace.h>

/// The one translation of Qt's keys, modifiers and buttons into the key codes and modifier
/// flags the program's key, mouse and drop handlers compare (the codes of the standard
/// keyboard: 7 is X, 51 Delete, 123 to 126 the arrows). Ctrl plays Command, Alt plays Option
/// and Meta plays Control; menu shortcuts go back the same way. Keys are taken by their meaning
/// (Qt::Key), not by their place on the keyboard.
namespace KeyMapping {

enum KeyCode : qint64 {
    KeyCodeA = 0, KeyCodeS = 1, KeyCodeD = 2, KeyCodeF = 3, KeyCodeH = 4, KeyCodeG = 5,
    KeyCodeZ = 6, KeyCodeX = 7, KeyCodeC = 8, KeyCodeV = 9, KeyCodeB = 11, KeyCodeQ = 12,
    KeyCodeW = 13, KeyCodeE = 14, KeyCodeR = 15, KeyCodeY = 16, KeyCodeT = 17,
    KeyCode1 = 18, KeyCode2 = 19, KeyCode3 = 20, KeyCode4 = 21, KeyCode6 = 22, KeyCode5 = 23,
    KeyCodeEqual = 24, KeyCode9 = 25, KeyCode7 = 26, KeyCodeMinus = 27, KeyCode8 = 28,
    KeyCode0 = 29, KeyCodeRightBracket = 30, KeyCodeO = 31, KeyCodeU = 32,
    KeyCodeLeftBracket = 33, KeyCodeI = 34, KeyCodeP = 35, KeyCodeReturn = 36, KeyCodeL = 37,
    KeyCodeJ = 38, KeyCodeQuote = 39, KeyCodeK = 40, KeyCodeSemicolon = 41,
    KeyCodeBackslash = 42, KeyCodeComma = 43, KeyCodeSlash = 44, KeyCodeN = 45, KeyCodeM = 46,
    KeyCodePeriod = 47, KeyCodeTab = 48, KeyCodeSpace = 49, KeyCodeGrave = 50,
    KeyCodeDelete = 51, KeyCodeEscape = 53,
    KeyCodeKeypadDecimal = 65, KeyCodeKeypadMultiply = 67, KeyCodeKeypadPlus = 69,
    KeyCodeKeypadClear = 71, KeyCodeKeypadDivide = 75, KeyCodeKeypadEnter = 76,
    KeyCodeKeypadMinus = 78, KeyCodeKeypadEquals = 81, KeyCodeKeypad0 = 82, KeyCodeKeypad1 = 83,
    KeyCodeKeypad2 = 84, KeyCodeKeypad3 = 85, KeyCodeKeypad4 = 86, KeyCodeKeypad5 = 87,
    KeyCodeKeypad6 = 88, KeyCodeKeypad7 = 89, KeyCodeKeypad8 = 91, KeyCodeKeypad9 = 92,
    KeyCodeF5 = 96, KeyCodeF6 = 97, KeyCodeF7 = 98, KeyCodeF3 = 99, KeyCodeF8 = 100,
    KeyCodeF9 = 101, KeyCodeF11 = 103, KeyCodeF13 = 105, KeyCodeF14 = 107, KeyCodeF10 = 109,
    KeyCodeF12 = 111, KeyCodeF15 = 113, KeyCodeHelp = 114, KeyCodeHome = 115,
    KeyCodePageUp = 116, KeyCodeForwardDelete = 117, KeyCodeF4 = 118, KeyCodeEnd = 119,
    KeyCodeF2 = 120, KeyCodePageDown = 121, KeyCodeF1 = 122, KeyCodeLeftArrow = 123,
    KeyCodeRightArrow = 124, KeyCodeDownArrow = 125, KeyCodeUpArrow = 126,
};
/// A key that has no code.
inline constexpr qint64 kNoKeyCode = -1;

/// Modifier flags as the handlers test them.
enum ModifierFlag : quint64 {
    ModifierCapsLock = quint64(1) << 16,
    ModifierShift = quint64(1) << 17,
    ModifierControl = quint64(1) << 18,
    ModifierOption = quint64(1) << 19,
    ModifierCommand = quint64(1) << 20,
    ModifierNumericPad = quint64(1) << 21,
};
/// The flags that name modifier keys (a mask to compare "exactly these keys" with).
inline constexpr quint64 kDeviceIndependentModifierFlags =
    ModifierCapsLock | ModifierShift | ModifierControl | ModifierOption | ModifierCommand;

/// The code of a key; keypad keys (with Qt::KeypadModifier) get the keypad codes.
/// kNoKeyCode for a key without one.
qint64 keyCode(int qtKey, Qt::KeyboardModifiers modifiers = {});
/// The Qt key of a code (the main keyboard's key for keypad digits); 0 for none.
int qtKey(qint64 keyCode);
quint64 modifierFlags(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers qtModifiers(quint64 flags);

inline bool hasShift(Qt::KeyboardModifiers modifiers) { return modifiers & Qt::ShiftModifier; }
inline bool hasCommand(Qt::KeyboardModifiers modifiers)
{
    return modifiers & Qt::ControlModifier;
}
inline bool hasOption(Qt::KeyboardModifiers modifiers) { return modifiers & Qt::AltModifier; }
inline bool hasControl(Qt::KeyboardModifiers modifiers) { return modifiers & Qt::MetaModifier; }

/// A press that asks for a context menu: the right button, or the primary one with Control.
bool isSecondaryClick(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

/// A menu item's key equivalent ("x", "c", the delete character "\x7f") with its modifier
/// flags, as a Qt shortcut; an empty combination for an empty or unknown equivalent.
QKeyCombination keyEquivalentCombination(const QString &keyEquivalent, quint64 modifierFlags);

/// One key press as the handlers read it.
struct KeyStroke
{
    qint64 keyCode = kNoKeyCode;
    quint64 modifierFlags = 0;
    bool hasModifiers(quint64 flags) const { return (modifierFlags & flags) == flags; }
    /// True when exactly `flags` of the modifier keys are held.
    bool hasExactlyModifiers(quint64 flags) const
    {
        return (modifierFlags & kDeviceIndependentModifierFlags) == flags;
    }
    friend bool operator==(const KeyStroke &, const KeyStroke &) = default;
};

/// The stroke of a key event (anything with key() and modifiers(), such as QKeyEvent).
template <typename KeyEvent>
KeyStroke keyStrokeOf(const KeyEvent &event)
{
    return {keyCode(event.key(), event.modifiers()), modifierFlags(event.modifiers())};
}

} // namespace KeyMapping
