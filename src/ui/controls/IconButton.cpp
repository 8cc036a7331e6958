/*
 * Draws a button as its icon alone, in a frame of the icon size centred in the button, with a
 * rounded highlight outline while it has the focus.
 */
#include "IconButton.h"
#include "CustomButtonCell.h"

#include <QPainter>

void IconButton::awakeFromNib()
{
    cell()->setImageInsets({});
    update();
}

void IconButton::paintEvent(QPaintEvent *)
{
    // Icon only: a button without a skin would otherwise show the missing-skin fill.
    QPainter painter(this);
    const QSize size = iconSize();
    const QPixmap pixmap =
        icon().pixmap(size, devicePixelRatioF(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
    QRectF frame(0, 0, size.width(), size.height());
    frame.moveCenter(QRectF(rect()).center());
    cell()->drawImage(&painter, pixmap, frame);
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        // With the inset of 1, the outer half of the pen (0.75) still falls inside the button's
        // edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
}
