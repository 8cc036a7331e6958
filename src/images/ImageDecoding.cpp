/*
 * Answers size, orientation and pixels of an original by calling VipsSupport and turning each
 * failure into a plain value: a zero size, orientation 1 or a null image.
 */
#include "ImageDecoding.h"

#include "VipsSupport_p.h"

namespace ImageDecoding {

QSizeF orientedPixelSize(const QString &path)
{
    const VipsSupport::HeaderInfo header = VipsSupport::readHeader(path);
    return header.opened ? QSizeF(header.orientedSize()) : QSizeF(0, 0);
}

int exifOrientation(const QString &path)
{
    const VipsSupport::HeaderInfo header = VipsSupport::readHeader(path);
    // Orientation 1 means upright, so an unreadable file asks for no turning.
    return header.opened ? header.orientation : 1;
}

QImage decodeOriented(const QString &path, const QSize &fitWithin, const QByteArray &profileToAssign)
{
    const VipsSupport::Image decoded =
        VipsSupport::decodeUpright(path, fitWithin, false, profileToAssign);
    return decoded ? VipsSupport::toQImage(decoded.get()) : QImage();
}

} // namespace ImageDecoding
