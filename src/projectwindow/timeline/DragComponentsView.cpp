#include "DragComponentsView.h"

#include <QPainter>

DragComponentsView::DragComponentsView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A child drawn over the window: what it does not paint stays the window's; a pile made
    // off screen for a drag image is transparent around its thumbnails.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_NoSystemBackground);
}

void DragComponentsView::updateFromArrayOfImages(const QList<QImage> &images)
{
    m_arrayOfImages = images;
    update();
}

QList<QPointF> DragComponentsView::stackOrigins(qsizetype count)
{
    QList<QPointF> origins;
    double x = kStackOffset * double(count);
    double y = 0;
    for (qsizetype i = 0; i < count; ++i) {
        origins.append(QPointF(x, y));
        x -= kStackOffset;
        y += kStackOffset;
    }
    return origins;
}

void DragComponentsView::drawStack(QPainter &painter) const
{
    // The drawing works y up: an image's origin is its lower-left corner, so "higher" in the
    // stack is further from the bottom edge.
    const QList<QPointF> origins = stackOrigins(m_arrayOfImages.size());
    for (qsizetype i = 0; i < m_arrayOfImages.size(); ++i) {
        const QImage &image = m_arrayOfImages.at(i);
        const QSizeF size = image.deviceIndependentSize();
        const QPointF origin = origins.at(i);
        painter.drawImage(QRectF(QPointF(origin.x(), height() - origin.y() - size.height()), size),
                          image);
    }
}

void DragComponentsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    drawStack(painter);
}
