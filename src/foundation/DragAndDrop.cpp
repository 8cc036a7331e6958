/*
 * Decides whether a drag may enter a view by scanning the application's top-level windows afresh
 * on every call, so no modal state is stored.
 */
#include "DragAndDrop.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QWidget>

namespace {

bool isSheetOf(const QWidget *candidate, const QWidget *window)
{
    if (!candidate->isWindow() || !candidate->isVisible()
        || candidate->windowModality() != Qt::WindowModal)
        return false;
    // A sheet hangs off a window through its parent chain (its transient parent).
    for (const QWidget *parent = candidate->parentWidget(); parent;
         parent = parent->parentWidget()) {
        // The walk goes on past the first window it meets, so a sheet opened from another sheet
        // also counts for the window beneath both.
        if (parent->window() == window)
            return true;
    }
    return false;
}

} // namespace

namespace DragAndDrop {

bool dragAndDropShouldBeBlocked(const QWidget *view)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Without a view there is no window for a sheet to hang from, so only application-modal
    // windows block.
    const QWidget *viewWindow = view ? view->window() : nullptr;
    for (const QWidget *window : windows) {
        if (!window->isVisible())
            continue;
        if (window->windowModality() == Qt::ApplicationModal)
            return true;
        if (viewWindow && window != viewWindow && isSheetOf(window, viewWindow))
            return true;
    }
    return false;
}

bool refuseDragWhenBlocked(const QWidget *view, QDragEnterEvent *event)
{
    if (!dragAndDropShouldBeBlocked(view))
        return false;
    if (event) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
    return true;
}

} // namespace DragAndDrop
