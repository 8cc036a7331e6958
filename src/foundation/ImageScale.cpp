/*
 * Redraws an image at a given pixel size, by Qt's smooth scaling or by a painter depending on the
 * quality; both paths give premultiplied ARGB with the source's colour space.
 */
#include "ImageScale.h"

#include <QColorSpace>
#include <QPainter>

#include <cmath>

namespace ImageScale {

QImage imageResize(const QImage &image, const QSizeF &newSize)
{
    return imageResize(image, newSize, InterpolationHigh);
}

QImage imageResize(const QImage &image, const QSizeF &newSize, int iterpolateQuality)
{
    // The negated comparisons also refuse NaN, which a plain "<= 0" test would let through.
    if (image.isNull() || !(newSize.width() > 0) || !(newSize.height() > 0))
        return {};
    // A target of 10.4 by 0.3 becomes 10 by 1; rounding alone would give a height of 0.
    const QSize pixels(std::max(1, static_cast<int>(std::lround(newSize.width()))),
                       std::max(1, static_cast<int>(std::lround(newSize.height()))));
    QImage source = image;
    // Set on the copy, so the caller's image keeps its own ratio.
    source.setDevicePixelRatio(1.0);
    if (iterpolateQuality == InterpolationHigh || iterpolateQuality == InterpolationMedium) {
        // Area-averaging scale: a painter's bilinear filter aliases on large reductions.
        QImage scaled = source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled = scaled.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        scaled.setColorSpace(image.colorSpace());
        return scaled;
    }
    QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    result.setColorSpace(image.colorSpace());
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, iterpolateQuality != InterpolationNone);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), source);
    painter.end();
    return result;
}

} // namespace ImageScale
