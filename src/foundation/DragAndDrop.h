#pragma once

class QDragEnterEvent;
class QWidget;

/// Refusing drags while a modal window or a sheet is up.
namespace DragAndDrop {

/// True while the application shows an application-modal window, or while a window-modal
/// dialog (a sheet) is attached to the view's window. Main thread only.
bool dragAndDropShouldBeBlocked(const QWidget *view);

/// For drop targets: refuses the entering drag (no drop action) and returns true when drags
/// are blocked for the view; leaves the event alone otherwise.
bool refuseDragWhenBlocked(const QWidget *view, QDragEnterEvent *event);

} // namespace DragAndDrop
