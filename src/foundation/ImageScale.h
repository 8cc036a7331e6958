#pragma once
#include <QImage>
#include <QSizeF>

/// Resizing images with a chosen interpolation.
namespace ImageScale {

/// Interpolation qualities, numbered as stored: 0 default, 1 none, 2 low, 3 high, 4 medium.
enum InterpolationQuality : int {
    InterpolationDefault = 0,
    InterpolationNone = 1,
    InterpolationLow = 2,
    InterpolationHigh = 3,
    InterpolationMedium = 4,
};

/// `imageResize(image, size, InterpolationHigh)`.
QImage imageResize(const QImage &image, const QSizeF &newSize);
/// A new image of the target size (whole pixels, rounded) holding the whole source; null for
/// a null source or an empty target. The source is left as it is.
QImage imageResize(const QImage &image, const QSizeF &newSize, int iterpolateQuality);

} // namespace ImageScale
