/*
 * Takes wheel events from both the widget and its viewport and offers a copy to each ancestor in
 * turn, until one accepts it.
 */
#include "CustomIgnoreScrollingView.h"

#include <QApplication>
#include <QWheelEvent>

void CustomIgnoreScrollingView::wheelEvent(QWheelEvent *event)
{
    forwardWheel(event);
}

bool CustomIgnoreScrollingView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        forwardWheel(static_cast<QWheelEvent *>(event));
        // Returning true keeps the base class from scrolling on the same event.
        return true;
    }
    return QScrollArea::viewportEvent(event);
}

void CustomIgnoreScrollingView::forwardWheel(QWheelEvent *event)
{
    // Handed up explicitly: Qt passes on only wheel events that came from the window system.
    event->accept();
    const QPointF global = event->globalPosition();
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        const QPointF local = ancestor->mapFromGlobal(global);
        QWheelEvent copy(local, global, event->pixelDelta(), event->angleDelta(), event->buttons(),
                         event->modifiers(), event->phase(), event->inverted(), event->source());
        // A new event starts out accepted; with the flag cleared, an accepted copy means that this
        // ancestor took the wheel.
        copy.setAccepted(false);
        QApplication::sendEvent(ancestor, &copy);
        if (copy.isAccepted())
            return;
    }
}
