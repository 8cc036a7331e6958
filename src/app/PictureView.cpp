/*
 * Keeps one pixmap and repaints the whole view from it, recomputing the scale at each paint so
 * that resizing needs no extra handling.
 */
#include "PictureView.h"

#include <QPainter>

void PictureView::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void PictureView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_picture.isNull()) {
        painter.fillRect(rect(), QColor(0x2f, 0x45, 0x58));
        return;
    }
    const QSizeF size =
        QSizeF(m_picture.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatioByExpanding);
    // A 400x200 picture in a 300x300 view becomes 600x300 at x = -150, losing 150 at either side.
    const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                        size.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, m_picture, QRectF(m_picture.rect()));
}
