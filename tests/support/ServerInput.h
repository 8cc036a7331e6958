#pragma once
#include <QList>

#include <optional>
#include <QPoint>
#include <QRect>
#include <QString>
#include <Qt>

class QWidget;

/// Pointer and key input made by the X server itself (its test extension), as a user's mouse
/// and keyboard make it: the window manager sees it, focus and activation follow it, grabs hold.
/// Only on the xcb platform; `isAvailable` says whether it can be used.
namespace ServerInput {

bool isAvailable();

/// Moves the pointer to a point in Qt's global coordinates.
void moveTo(const QPoint &global);
/// A press and a release of the button where the pointer is, with the modifier keys held.
void click(Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void clickAt(const QPoint &global, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);
/// Clicks the point of the widget (its centre when none is given).
void clickOn(QWidget *widget, QPoint local = QPoint(-1, -1),
             Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void doubleClickOn(QWidget *widget, QPoint local = QPoint(-1, -1));
/// Two clicks of the left button at a global point, as quick as a double click, the modifier
/// keys held through both.
void doubleClickAt(const QPoint &global, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
/// Presses the button at `from`, moves the pointer to `to` in steps and lets go there.
void drag(const QPoint &from, const QPoint &to, Qt::MouseButton button = Qt::LeftButton);
/// Turns the wheel by whole notches over the pointer's place: positive away from the user.
void wheel(int notches);
/// Types the key with the modifiers held (Ctrl, Shift, Alt), as one press and release.
void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

/// Lets the events reach the program and its window manager.
void settle(int milliseconds = 150);

/// A window another program shows on the X server.
struct ShownWindow
{
    quint32 id = 0;
    /// Where its contents are on the screen, in Qt's global coordinates.
    QRect geometry;
    /// A dialog (an alert or a question) by the type its program gave it.
    bool dialog = false;
    /// Its title, as its program set it.
    QString title;
};

/// The viewable top-level windows of the process `pid`, as the X server has them, from the
/// bottom of the stack to its top.
QList<ShownWindow> windowsOfProcess(qint64 pid);
/// The dialog among the windows the process shows; none when it shows none.
std::optional<ShownWindow> dialogOfProcess(qint64 pid);
/// The largest of the process's windows that is no dialog: its project window.
std::optional<ShownWindow> mainWindowOfProcess(qint64 pid);

} // namespace ServerInput
