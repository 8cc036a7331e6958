#include "ModalRun.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

constexpr int kLongestWaitMilliseconds = 1000;
constexpr int kLongestFrontWaitMilliseconds = 3000;
constexpr int kRestackMilliseconds = 150;

} // namespace

namespace ModalRun {

QWidget *windowTheUserIsIn()
{
    for (QWidget *candidate : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
        if (candidate && candidate->isVisible() && candidate->windowType() != Qt::Popup)
            return candidate->window();
    }
    return nullptr;
}

void waitUntilDrawn(QWidget *window)
{
    const QPointer<QWidget> top = window ? window->window() : nullptr;
    if (!top || !top->isVisible() || top->isMinimized())
        return;
    // A window just shown is not exposed yet; an exposed one need not be painted yet, and one
    // uncovered a moment ago (a question before closed over it) waits for its next frame.
    QElapsedTimer waited;
    waited.start();
    const auto exposed = [&top] { return top && top->windowHandle() && top->windowHandle()->isExposed(); };
    while (top && !exposed() && waited.elapsed() < kLongestWaitMilliseconds)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 20);
    // What the server has sent meanwhile (an exposure of a part another window uncovered) is
    // taken first; then the whole window is painted and sent to the screen at once.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (exposed())
        top->repaint();
    // The window a sheet belongs to is under the question too.
    for (QWidget *owner = top->parentWidget() ? top->parentWidget()->window() : nullptr; owner;
         owner = owner->parentWidget() ? owner->parentWidget()->window() : nullptr) {
        if (owner->isVisible() && owner->windowHandle() && owner->windowHandle()->isExposed())
            owner->repaint();
    }
}

void bringToFront(QWidget *window)
{
    const QPointer<QWidget> top = window ? window->window() : nullptr;
    if (!top || !top->isVisible())
        return;
    top->raise();
    top->activateWindow();
    // The window manager answers in its own time, more slowly on a loaded machine.
    QElapsedTimer waited;
    waited.start();
    while (top && !top->isActiveWindow() && waited.elapsed() < kLongestFrontWaitMilliseconds)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 20);
    // The keyboard comes before the restacking is done: the exposures of what it uncovered are
    // taken for a moment more.
    waited.start();
    while (top && waited.elapsed() < kRestackMilliseconds)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 20);
}

void returnFocusTo(QWidget *window)
{
    QWidget *top = window ? window->window() : nullptr;
    if (!top || !top->isVisible())
        return;
    // A modal window still up keeps the keyboard.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != top)
        return;
    top->raise();
    top->activateWindow();
}

int exec(QDialog *dialog, QWidget *owner, int gone)
{
    if (!dialog)
        return gone;
    QWidget *over = owner ? owner->window() : nullptr;
    if (!over && dialog->parentWidget())
        over = dialog->parentWidget()->window();
    const QPointer<QWidget> ownerWindow = over;
    const QPointer<QDialog> alive(dialog);
    waitUntilDrawn(ownerWindow);
    // The owner may have gone meanwhile, taking the dialog along.
    if (!alive)
        return gone;
    const int result = dialog->exec();
    returnFocusTo(ownerWindow);
    return alive ? result : gone;
}

} // namespace ModalRun
