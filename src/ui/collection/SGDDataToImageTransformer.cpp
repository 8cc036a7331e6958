/*
 * Converts by the value's stored type; like QPixmap itself, it needs a running QGuiApplication.
 */
#include "SGDDataToImageTransformer.h"

#include <QImage>
#include <QPixmap>

int SGDDataToImageTransformer::transformedValueClass()
{
    return QMetaType::QPixmap;
}

QVariant SGDDataToImageTransformer::transformedValue(const QVariant &value) const
{
    if (value.metaType() == QMetaType::fromType<QImage>()) {
        const QImage bitmap = value.value<QImage>();
        if (bitmap.isNull())
            return {};
        // An image of the bitmap's size: one point per pixel.
        QPixmap image = QPixmap::fromImage(bitmap);
        // The pixmap takes over the bitmap's pixel ratio, so without this line a bitmap 400 pixels
        // wide tagged 2.0 would measure 200 points.
        image.setDevicePixelRatio(1.0);
        return image;
    }
    if (value.metaType() == QMetaType::fromType<QPixmap>())
        return value;
    return {};
}

QVariant SGDDataToImageTransformer::reverseTransformedValue(const QVariant &) const
{
    return {};
}
