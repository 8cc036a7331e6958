// An original as the export's renderers decode it: upright, shrunk while it loads, converted
// into the output profile (sRGB's, or none), whole or a part of it. A picture is never larger
// than the file, and a part comes at exactly the size asked for or not at all.
#include "FuzzSupport.h"

#include <foundation/ColorSpaceExtended.h>
#include <images/OriginalImageDecoder.h>

#include <QBuffer>
#include <QFile>
#include <QImage>

namespace {

QString exportOriginalPath()
{
    return qEnvironmentVariable("FOLVARA_HOME") + QStringLiteral("/export-original.jpg");
}

QByteArray exportOriginalPicture(const char *format)
{
    QImage picture(40, 24, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(x * 6, y * 10, 90, x < 20 ? 255 : 128));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

const QByteArray &sRGBProfile()
{
    static const QByteArray profile = [] {
        QFile file(ColorSpaceExtended::pathToICCProfile(QStringLiteral("sRGB")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return profile;
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    seeds.add(QStringLiteral("original.jpg"), QByteArray(1, '\0') + exportOriginalPicture("JPEG"));
    seeds.add(QStringLiteral("original.png"), "\x01" + exportOriginalPicture("PNG"));
    seeds.add(QStringLiteral("original.tif"), "\x02" + exportOriginalPicture("TIFF"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    const QString path = exportOriginalPath();
    Fuzz::writeFile(path, Fuzz::bytes(data + 1, size - 1));
    if (!OriginalImageDecoder::canDecode(path))
        return 0;
    const QSize upright = OriginalImageDecoder::uprightSize(path);
    const QByteArray target = mode & 1 ? sRGBProfile() : QByteArray();
    // Small sizes only: a fuzzed header may claim a huge picture.
    if (upright.isEmpty() || qint64(upright.width()) * upright.height() > 4096 * 4096)
        return 0;
    const QImage whole = OriginalImageDecoder::decode(OriginalImageDecoder::Source::file(path),
                                                      QSize(16, 16), target);
    if (!whole.isNull() && (whole.width() > upright.width() || whole.height() > upright.height()))
        Fuzz::fail("a decoded original is larger than the file");
    const QSize part(std::max(1, upright.width() / 4), std::max(1, upright.height() / 4));
    const QImage region = OriginalImageDecoder::decodeRegion(
        OriginalImageDecoder::Source::file(path), part,
        QRect(QPoint(0, 0), QSize(upright.width() / 2, upright.height() / 2)), target);
    if (!region.isNull() && region.size() != part)
        Fuzz::fail("a part of an original came at another size than asked for");
    return 0;
}
