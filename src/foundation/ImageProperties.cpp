/*
 * Reads an image's pixel size and redraws an image at its point size into a tagged RGBA bitmap.
 */
#include "ImageProperties.h"

#include "Utilities+ColorImage.h"

#include <QPainter>

namespace ImageProperties {

QSizeF pixelsSize(const QImage &image)
{
    return Utilities::realSizeOfImage(image);
}

QImage imageWithICCProfile(const QImage &image, const QColorSpace &colorSpace)
{
    if (image.isNull())
        return {};
    // An image 101 pixels wide at ratio 2 is 50.5 points wide, so the bitmap gets 50 pixels and
    // the last half is clipped.
    const QSizeF points = image.deviceIndependentSize();
    const int width = static_cast<int>(points.width());
    const int height = static_cast<int>(points.height());
    if (width < 1 || height < 1)
        return {};
    QImage bitmap(width, height, QImage::Format_RGBA8888);
    bitmap.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the bitmap is tagged and returned.
        QPainter painter(&bitmap);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, points.width(), points.height()), image);
    }
    if (colorSpace.isValid())
        bitmap.setColorSpace(colorSpace);
    return bitmap;
}

} // namespace ImageProperties
