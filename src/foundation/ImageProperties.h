#pragma once
#include <QColorSpace>
#include <QImage>
#include <QSizeF>

/// Properties of images and their redraw with a colour profile. Drawing runs on the thread that
/// owns the image.
namespace ImageProperties {

/// Pixel width and height.
QSizeF pixelsSize(const QImage &image);

/// A new 8-bit RGBA bitmap as large in pixels as the image is in points (each truncated),
/// tagged with the space's ICC data, the image drawn into it at its own size. Null when the
/// image is less than one point wide or high.
QImage imageWithICCProfile(const QImage &image, const QColorSpace &colorSpace);

} // namespace ImageProperties
