#include "CustomIgnoreScrollingView.h"

#include <QWheelEvent>

void CustomIgnoreScrollingView::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

bool CustomIgnoreScrollingView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        event->ignore();
        return false;
    }
    return QScrollArea::viewportEvent(event);
}
