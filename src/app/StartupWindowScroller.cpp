#include "StartupWindowScroller.h"

StartupWindowScroller::StartupWindowScroller(Qt::Orientation orientation, QWidget *parent)
    : CustomScroller(orientation, parent)
{
}

void StartupWindowScroller::paintEvent(QPaintEvent *event)
{
    // The base's own drawing (a knob only) is skipped.
    QScrollBar::paintEvent(event);
}
