#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

/// Originals as a photographer sees them: turned upright by their EXIF orientation (1-8) and,
/// when they carry a colour profile other than sRGB, converted to sRGB through it (relative
/// colorimetric with black-point compensation; CMYK perceptually). Every place that measures or
/// decodes an original goes through these. Any thread.
namespace ImageDecoding {

/// Pixel width and height of the file's first image once upright (the stored sides swapped for
/// orientations 5 to 8); 0 x 0 when it does not open as an image the program imports.
QSizeF orientedPixelSize(const QString &path);
/// The EXIF orientation of the file's first image, 1 when it has none or does not open.
int exifOrientation(const QString &path);

/// The original decoded upright in 8-bit sRGB (or grey), shrunk on load to fit inside
/// `fitWithin` pixels with its aspect kept (never enlarged); an empty size decodes it whole.
/// `profileToAssign` stands in for a missing embedded profile (a Photoshop file's, see ImageResource::colorProfileToAssign).
/// A null image when the file does not decode.
QImage decodeOriented(const QString &path, const QSize &fitWithin = QSize(),
                      const QByteArray &profileToAssign = QByteArray());

} // namespace ImageDecoding
