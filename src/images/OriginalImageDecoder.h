#pragma once
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>

/// Decoding of the pictures the renderers draw: originals, cached versions, watermarks.
/// Pictures come out upright (the EXIF orientation applied), shrunk while they load to the
/// size the drawing needs, and with their colours converted into the output profile. Any
/// thread; nothing is cached between calls.
namespace OriginalImageDecoder {

/// A file to decode and the profile it is decoded with.
struct Source
{
    QString path;
    /// Replaces the file's own profile (a PSD that names none).
    QByteArray profileToAssign;

    /// The file with its own profile.
    static Source file(const QString &path) { return Source{path, QByteArray()}; }
    friend bool operator==(const Source &, const Source &) = default;
};

/// Only the decoders of the formats the program imports ever see a file (JPEG, PNG, TIFF, and
/// Photoshop files through ImageMagick).
bool canDecode(const QString &path);

/// Pixel width and height as the picture is seen (after its EXIF orientation); an empty size
/// when it does not open.
QSize uprightSize(const QString &path);

/// Pixels per inch the file's header declares, 72 x 72 where it declares none or does not open.
/// Only the header is read.
QSizeF declaredResolution(const QString &path);

/// The picture, upright, at least `minimumSize` on both sides unless the file is smaller (it
/// is never enlarged; an empty size decodes the whole picture), converted into the colour
/// space of `targetProfile` (ICC data) and tagged with it. A picture without a profile counts
/// as sRGB. Format_RGB32, or Format_ARGB32_Premultiplied with transparency; null when the
/// file does not decode.
QImage decode(const Source &source, const QSize &minimumSize, const QByteArray &targetProfile);

/// The part `region` (pixels from the top left) of the picture scaled down to exactly `size`,
/// as `decode` makes pictures, but resampling only the pixels the part needs. Null when the
/// picture would not shrink to that size on both sides, has transparency, or does not decode:
/// the caller then decodes the whole picture.
QImage decodeRegion(const Source &source, const QSize &size, const QRect &region,
                    const QByteArray &targetProfile);

} // namespace OriginalImageDecoder
