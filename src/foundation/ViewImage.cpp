#include "ViewImage.h"

#include <QColorSpace>
#include <QPainter>
#include <QWidget>

namespace ViewImage {

QImage bitmapRepresentation(QWidget *view, qint64 outputWidth)
{
    if (!view || outputWidth <= 0 || view->width() <= 0 || view->height() <= 0)
        return {};
    const float scale = static_cast<float>(static_cast<double>(outputWidth) / view->width());
    const float height = static_cast<float>(static_cast<double>(scale) * view->height());
    const int pixelsHigh = static_cast<int>(height);
    if (pixelsHigh <= 0)
        return {};
    QImage bitmap(static_cast<int>(outputWidth), pixelsHigh, QImage::Format_RGBA8888);
    bitmap.fill(Qt::transparent);
    bitmap.setColorSpace(QColorSpace(QColorSpace::SRgb));
    QPainter painter(&bitmap);
    painter.scale(scale, scale);
    view->render(&painter, QPoint(), QRegion(view->rect()),
                 QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.end();
    return bitmap;
}

QImage cacheImageRepresentation(QWidget *view)
{
    if (!view)
        return {};
    return cacheImageInRect(view, view->rect());
}

QImage cacheImageInRect(QWidget *view, const QRect &rect)
{
    if (!view || rect.isEmpty())
        return {};
    const qreal ratio = view->devicePixelRatioF();
    QImage bitmap(rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    bitmap.setDevicePixelRatio(ratio);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    view->render(&painter, QPoint(), QRegion(rect),
                 QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.end();
    return bitmap;
}

QImage cacheImage(QWidget *view)
{
    if (!view)
        return {};
    return cacheImageInRect(view, view->rect());
}

QImage cacheImageWithOpacity(QWidget *view, double opacity)
{
    const QImage cached = cacheImage(view);
    if (cached.isNull())
        return {};
    QImage result(cached.size(), QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(cached.devicePixelRatio());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(opacity);
    painter.drawImage(QPointF(0, 0), cached);
    painter.end();
    return result;
}

} // namespace ViewImage
