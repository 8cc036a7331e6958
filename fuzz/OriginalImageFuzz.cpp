// An original as the image library meets it: its header (size, EXIF orientation, colour
// profile) measured, the picture decoded upright in sRGB, its cached versions built as an
// import builds them (a JPEG shrunk on load), and an embedded ICC profile checked.
#include "FuzzSupport.h"

#include <images/ColorProfiles.h>
#include <images/ImageDecoding.h>
#include <images/ImageVersionBuilder.h>

#include <QDir>
#include <QImageReader>

#include <QBuffer>
#include <QImage>

namespace {

QString originalPath()
{
    return qEnvironmentVariable("FOLVARA_HOME") + QStringLiteral("/original.jpg");
}

QByteArray encoded(const char *format)
{
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(QColor(200, 120, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    seeds.add(QStringLiteral("small.jpg"), encoded("JPEG"));
    seeds.add(QStringLiteral("small.png"), encoded("PNG"));
    seeds.add(QStringLiteral("small.tif"), encoded("TIFF"));
    // Large enough to be shrunk on load by 2 for its versions.
    QImage large(2400, 1600, QImage::Format_RGB32);
    large.fill(QColor(60, 90, 140));
    QByteArray largeBytes;
    QBuffer largeBuffer(&largeBytes);
    largeBuffer.open(QIODevice::WriteOnly);
    large.save(&largeBuffer, "JPEG", 60);
    seeds.add(QStringLiteral("large.jpg"), largeBytes);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytes(data, size);
    const QString path = originalPath();
    Fuzz::writeFile(path, bytes);
    const QSizeF upright = ImageDecoding::orientedPixelSize(path);
    const int orientation = ImageDecoding::exifOrientation(path);
    if (orientation < 1 || orientation > 8)
        Fuzz::fail("an orientation outside 1-8:", QString::number(orientation));
    // Small fits only: a fuzzed header may claim a huge picture.
    const QImage picture = ImageDecoding::decodeOriented(path, QSize(64, 64));
    if (!picture.isNull() && (picture.width() > 64 || picture.height() > 64))
        Fuzz::fail("a decoded picture larger than asked for");
    if (!picture.isNull() && upright.isEmpty())
        Fuzz::fail("a picture decoded from a file whose size could not be read");
    // The versions as an import makes them, for pictures of a size an iteration can decode.
    if (!upright.isEmpty() && upright.width() * upright.height() <= 16e6) {
        ImageVersionJob job;
        job.originalPath = path;
        job.uuid = QStringLiteral("fuzzed");
        job.resourceFolder = qEnvironmentVariable("FOLVARA_HOME") + QStringLiteral("/versions");
        job.versionExtension = QStringLiteral("jpg");
        job.detectFaces = false;
        QDir(job.resourceFolder).removeRecursively();
        if (ImageVersionBuilder::build(job).code == ImageResultCode::Success) {
            const QString big = job.resourceFolder + QLatin1Char('/')
                                + ImageVersionBuilder::versionFileName(job.uuid, ImageVersion::Big,
                                                                       job.versionExtension);
            if (QImageReader(big).size()
                != ImageVersionBuilder::versionSize(upright, ImageVersion::Big))
                Fuzz::fail("a big version of another size than its original asks for");
        }
    }
    ColorProfiles::isSRGB(bytes);
    ColorProfiles::profileDescription(bytes);
    return 0;
}
