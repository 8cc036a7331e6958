#include "LayoutsPopoverView.h"

void LayoutsPopoverView::paintEvent(QPaintEvent *)
{
    // The window's white shows through.
}
