/*
 * Stretches the icon's pixmap over the whole button, since QIcon may return one smaller than asked
 * for.
 */
#include "LikeButton.h"

#include <QPainter>

void LikeButton::paintEvent(QPaintEvent *)
{
    if (icon().isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap image = icon().pixmap(size(), devicePixelRatioF());
    painter.drawPixmap(QRectF(rect()), image, QRectF(image.rect()));
}
