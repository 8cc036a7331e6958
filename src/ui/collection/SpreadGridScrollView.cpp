/*
 * Hides both scroll bars and resends wheel turns to the parent widget before telling the delegate.
 */
#include "SpreadGridScrollView.h"

#include "SpreadGridScrollWheelDelegate.h"

#include <QCoreApplication>
#include <QWheelEvent>

SpreadGridScrollView::SpreadGridScrollView(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void SpreadGridScrollView::wheelEvent(QWheelEvent *event)
{
    // The panel that holds the grid scrolls; then the delegate hears of it.
    if (QWidget *next = parentWidget()) {
        // The local position is mapped anew because the parent reads it in its own coordinates.
        QWheelEvent forwarded(next->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                              event->pixelDelta(), event->angleDelta(), event->buttons(),
                              event->modifiers(), event->phase(), event->inverted(),
                              event->source(), event->pointingDevice());
        QCoreApplication::sendEvent(next, &forwarded);
    }
    if (m_delegate)
        m_delegate->scrollWheelDidChange(event);
    // Left unaccepted, the original event would also travel up to the parent and scroll it twice.
    event->accept();
}
