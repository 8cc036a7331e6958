#include "LinkButton.h"

#include <QPainter>

void LinkButton::paintEvent(QPaintEvent *)
{
    // Nothing but the keyboard focus ring: the area itself stays invisible.
    if (!hasFocus())
        return;
    QPainter painter(this);
    drawFocusRing(&painter, rect());
}
