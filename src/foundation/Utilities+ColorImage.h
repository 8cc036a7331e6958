#pragma once
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSizeF>

/// The colour and image functions of the shared functions.
namespace Utilities {

/// Pixel width and height of the bitmap in the data; (0, 0) when it is no readable image.
QSizeF realSizeOfImageData(const QByteArray &imageData);
/// Pixel width and height of the image.
QSizeF realSizeOfImage(const QImage &image);
/// JPEG data at the encoder's default quality; empty for a null image.
QByteArray imageToJPEG(const QImage &image);

/// The colour as an RGB colour with the same red, green, blue and alpha (invalid for an
/// invalid colour).
QColor createCGColorFromNSColor(const QColor &color);
/// True when red, green and blue are exactly equal; alpha never matters.
bool isColor(const QColor &color, const QColor &equalToColor);
/// The colour's red, green and blue with alpha 1.
QColor colorWithIgnoringAlpha(const QColor &color);

} // namespace Utilities
