#pragma once
#include <QPointer>

class QDialog;
class QWidget;

/// How the program runs a question or a progress window over its windows: the window it is
/// about drawn on the screen before the modal loop starts (the loop keeps it painting), and the
/// keyboard back with that window once the question has gone. Main thread.
namespace ModalRun {

/// The window the user works in: the top modal window, else the active one; null when neither
/// is shown.
QWidget *windowTheUserIsIn();

/// Returns once a frame of the window's own contents has been painted and sent to the screen,
/// or after a second at the latest; at once for a window that is not shown. User input waits.
void waitUntilDrawn(QWidget *window);

/// Raises the window and gives it the keyboard; returns once it has it (and the window manager
/// has had a moment to restack), or after three seconds.
void bringToFront(QWidget *window);

/// Gives the keyboard back to the window (its top-level), when it is still shown.
void returnFocusTo(QWidget *window);

/// Runs the dialog modally over `owner` (the dialog's parent window when null): the owner
/// drawn first, and the keyboard back with it afterwards. The dialog's exec() result; a
/// dialog that goes away while it runs answers `gone`.
int exec(QDialog *dialog, QWidget *owner = nullptr, int gone = 0);

} // namespace ModalRun
