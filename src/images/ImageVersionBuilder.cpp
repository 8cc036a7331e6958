/*
 * Makes the cached versions of an original picture and, when asked, looks for faces in them.
 * build() reads the header, lists the versions that have no file yet, decodes once for the largest
 * of those, scales down step by step, encodes everything in memory and only then writes. Faces are
 * looked for in the pixels just drawn, or in the stored version file when it was there already.
 * Only the version files carry over between builds, so a build that stopped halfway is completed
 * by running it again.
 */
#include "ImageVersionBuilder.h"

#include "ColorProfiles.h"
#include "EXIFImporter.h"
#include "FaceDetector.h"

#include "ImageDecoding.h"
#include "ImageVersionLoader.h"
#include "VipsSupport_p.h"

#include <foundation/Utilities+ColorImage.h>
#include <platform/CrashReportClient.h>
#include <platform/FVError.h>
#include <platform/FileWriting.h>
#include <platform/Log.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <array>
#include <cmath>
#include <mutex>

namespace {

using VipsSupport::Image;
using VipsSupport::takeVipsError;
using VipsSupport::vips;

// The order from small to big matters: faceAnalysisVersion() takes the first match as the
// smallest, and build() takes the last pending entry as the largest.
constexpr std::array<ImageVersion, 3> kVersions = {ImageVersion::Small, ImageVersion::Middle,
                                                   ImageVersion::Big};
// The PNG encoder's compression factor 0.9, on libpng's scale of 0 to 9.
constexpr int kPNGCompression = 8;
// Free space a volume keeps beyond the versions written to it.
constexpr qint64 kReserveBytes = 5 * 1024 * 1024;

/// A JPEG whose header claims more pixels than its data could ever code: every 8 x 8 block of
/// a Huffman-coded JPEG takes at least one bit, and no component is sampled at less than a
/// quarter in either direction, so w * h / 8192 bytes is a floor no real file falls below. The
/// decoder would invent grey for what is missing. Arithmetic-coded files are not judged.
bool jpegCannotHoldItsSize(const QString &path, qint64 width, qint64 height)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A file that is no JPEG, or whose frame header does not turn up within the first MiB, gets
    // false, which leaves the judgement to the decoder. As an example of the limit, 1,000 bytes
    // can hold at most 8,192,000 pixels, so 4000 x 3000 is refused and 3000 x 2000 passes.
    const QByteArray head = file.read(1 << 20);
    if (!head.startsWith("\xff\xd8"))
        return false;
    qsizetype at = 2;
    while (at + 4 <= head.size() && uchar(head.at(at)) == 0xff) {
        const uchar marker = uchar(head.at(at + 1));
        if (marker == 0xff) {
            ++at; // fill byte
            continue;
        }
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            const bool arithmetic = marker >= 0xc9;
            return !arithmetic && file.size() * 8192 < width * height;
        }
        // A segment's length is big-endian and counts its own two bytes but not the marker, hence
        // the extra 2: the bytes 00 10 move on by 18.
        const int length = (uchar(head.at(at + 2)) << 8) | uchar(head.at(at + 3));
        at += 2 + length;
    }
    return false;
}

// vips allocates the buffer and leaves it to the caller, so it is copied into the QByteArray
// before g_free() releases it. A failure gives an empty array, which writeVersion() refuses later.
// Any extension other than "png" is coded as JPEG.
QByteArray encode(VipsImage *image, const QString &extension)
{
    void *buffer = nullptr;
    size_t length = 0;
    const int status = extension == QLatin1String("png")
                           ? vips().vips_pngsave_buffer(image, &buffer, &length, "compression",
                                                        kPNGCompression, nullptr)
                           : vips().vips_jpegsave_buffer(image, &buffer, &length, nullptr);
    if (status != 0) {
        FV_LOG(QStringLiteral("A cached version could not be encoded: %1").arg(takeVipsError()));
        return {};
    }
    QByteArray data(static_cast<const char *>(buffer), qsizetype(length));
    vips().g_free(buffer);
    return data;
}

/// A failed write leaves no file: a half-written version would be taken for a finished one.
/// Versions can be rebuilt from their original, so they are not flushed to the disk one by one.
bool writeVersion(const QByteArray &data, const QString &path)
{
    FVError error;
    // A failed encode() arrives here as empty data and must not become an empty file, since
    // build() skips a version whose path exists. Free space is not checked per file because
    // build() has asked for all of them at once.
    if (data.isEmpty()
        || !FileWriting::writeFile(
            data, path, {.atomically = true, .checkFreeSpace = false, .durable = false}, &error)) {
        FV_LOG(QStringLiteral("A cached version could not be written: %1").arg(error.message));
        return false;
    }
    return true;
}

QSize pixelSize(const QSize &units, double scale)
{
    return QSize(int(std::lround(units.width() * scale)), int(std::lround(units.height() * scale)));
}

bool cancelled(const std::atomic_bool *cancel)
{
    return cancel && cancel->load();
}

} // namespace

namespace ImageVersionBuilder {

double longEdge(ImageVersion version)
{
    switch (version) {
    case ImageVersion::Small:
        return 256.0;
    case ImageVersion::Middle:
        return 512.0;
    case ImageVersion::Big:
        return 1024.0;
    }
    return 0.0;
}

// The ratio decides which side gets the full edge, and the other follows, rounded: 3000 x 2000 has
// ratio 1.5 and a big version of 1024 x 683. Beyond 512 to 1 the short side of the small version
// rounds to 0, which build() reports as ZeroSide if that file is missing.
QSize versionSize(const QSizeF &originalSize, ImageVersion version)
{
    if (originalSize.height() <= 0.0 || originalSize.width() <= 0.0)
        return QSize(0, 0);
    const float ratio = float(originalSize.width() / originalSize.height());
    const double edge = longEdge(version);
    if (ratio > 1.0f)
        return QSize(int(std::round(edge)), int(std::round(edge / double(ratio))));
    return QSize(int(std::round(edge * double(ratio))), int(std::round(edge)));
}

// The enum starts at 1, so the letter's index is one less. One arg() call fills all three places,
// so a percent sign in the uuid is not taken for a placeholder.
QString versionFileName(const QString &uuid, ImageVersion version, const QString &extension)
{
    static const char *const letters[] = {"s", "m", "b"};
    return QStringLiteral("%1_%2.%3")
        .arg(uuid, QLatin1String(letters[int(version) - 1]), extension);
}

// A version measures its long edge times the backing scale in pixels: at scale 1 only Big reaches
// 1,024, at 2 Middle does (512 x 2), at 4 Small. Scales below 1 count as 1 and end at Big.
ImageVersion faceAnalysisVersion(double backingScale)
{
    // The smallest version whose pixels reach the analysed size.
    for (ImageVersion version : kVersions) {
        if (longEdge(version) * std::max(1.0, backingScale) >= kFaceAnalysisLongEdge)
            return version;
    }
    return ImageVersion::Big;
}

// The detector is given the size of the big version whichever version was analysed, so frames do
// not depend on the backing scale: a 4000 x 3000 original gives 1024 x 768.
static QStringList detectFacesInPicture(const QImage &picture, const QSizeF &originalSize)
{
    return FaceDetector::sharedInstance().detectFacesOnImage(
        picture, QSizeF(versionSize(originalSize, ImageVersion::Big)));
}

std::optional<QStringList> detectFacesInVersion(const ImageVersionJob &job,
                                                const QSizeF &originalSize)
{
    const ImageVersion version = faceAnalysisVersion(job.backingScale);
    const QImage analysed = ImageVersionLoader::readVersionFile(
        job.resourceFolder + QLatin1Char('/')
        + versionFileName(job.uuid, version, job.versionExtension));
    if (analysed.isNull())
        return std::nullopt;
    return detectFacesInPicture(analysed, originalSize);
}

std::optional<QStringList> detectFacesInVersionData(const QByteArray &data,
                                                    const QSizeF &originalSize)
{
    // The file's decoder on the file's bytes: the pixels the version file gives back.
    const QImage analysed = QImage::fromData(data);
    if (analysed.isNull())
        return std::nullopt;
    return detectFacesInPicture(analysed, originalSize);
}

ImageVersionResult build(const ImageVersionJob &job, const std::atomic_bool *cancel)
{
    VipsSupport::ensureVips();
    ImageVersionResult result;
    if (job.originalPath.isEmpty() || !QFileInfo::exists(job.originalPath)) {
        result.code = ImageResultCode::MissingOriginal;
        return result;
    }
    if (cancelled(cancel)) {
        result.code = ImageResultCode::Cancelled;
        return result;
    }
    // This comes before the first version path is composed, because an identifier that is more
    // than one path component could lead out of the resource folder. The caller sees the code of a
    // failed write.
    if (!job.hasSafeFileNames) {
        FV_LOG(QStringLiteral("Refused to build versions for the identifier %1").arg(job.uuid));
        result.code = ImageResultCode::NoRoom;
        return result;
    }

    QByteArray profile = job.colorProfileToAssign;
    // The header is read and closed again before the pixels are decoded.
    const VipsSupport::HeaderInfo header = VipsSupport::readHeader(job.originalPath);
    // A profile in the job or in the file itself takes precedence over a search. An extracted one
    // counts only if its colour space is recognised, and it stays in the result even if a later
    // step fails.
    if (job.lookForPSDProfile && profile.isEmpty() && header.opened && !header.hasProfile) {
        const QByteArray extracted = EXIFImporter::extractColorProfile(job.originalPath);
        if (ColorProfiles::profileSpace(extracted) != ColorProfiles::ProfileSpace::Invalid) {
            profile = extracted;
            result.colorProfileToAssign = extracted;
        }
    }
    if (!header.opened) {
        result.code = ImageResultCode::Undecodable;
        return result;
    }
    if (jpegCannotHoldItsSize(job.originalPath, header.storedSize.width(),
                              header.storedSize.height())) {
        FV_LOG(QStringLiteral("The original of %1 is damaged: its data cannot hold the %2 x %3 "
                              "pixels its header claims")
                   .arg(job.uuid)
                   .arg(header.storedSize.width())
                   .arg(header.storedSize.height()));
        result.code = ImageResultCode::Undecodable;
        return result;
    }
    // Sizes, orientation flags and versions follow the picture as it is seen: upright.
    result.originalSize = QSizeF(header.orientedSize());

    struct Pending
    {
        ImageVersion version;
        QSize pixels;
        QString path;
        QByteArray data;
    };
    std::vector<Pending> pending;
    qint32 sizeCode = ImageResultCode::Success;
    for (ImageVersion version : kVersions) {
        const QString path = job.resourceFolder + QLatin1Char('/')
                             + versionFileName(job.uuid, version, job.versionExtension);
        // Existence is the whole test. The content is not looked at, so a version that is out of
        // date has to be deleted before a build replaces it.
        if (QFileInfo::exists(path))
            continue;
        const QSize units = versionSize(result.originalSize, version);
        // One zero side ends the listing for larger versions too: at 600 to 1 Small would be 256 x
        // 0, and Big is not built although it would be 1024 x 2. The code waits in sizeCode until
        // the original has been marked as decoded.
        if (units.width() == 0 || units.height() == 0) {
            const QString text = QStringLiteral("Image width or height is zero: %1, %2")
                                     .arg(double(units.width()), 0, 'f', 6)
                                     .arg(double(units.height()), 0, 'f', 6);
            FV_LOG(text);
            FV_REPORT(QStringLiteral("error"), text);
            sizeCode = ImageResultCode::ZeroSide;
            break;
        }
        pending.push_back({version, pixelSize(units, job.backingScale), path, {}});
    }

    Image largest;
    if (!pending.empty()) {
        if (cancelled(cancel)) {
            result.code = ImageResultCode::Cancelled;
            return result;
        }
        largest =
            VipsSupport::decodeUpright(job.originalPath, pending.back().pixels, true, profile);
        if (!largest) {
            result.code = ImageResultCode::Undecodable;
            return result;
        }
    }
    result.decoded = true;

    const ImageVersion faceVersion = faceAnalysisVersion(job.backingScale);
    QImage analysed;
    qint64 totalBytes = 0;
    // Largest first, each smaller version from the one above it: a halving of the version
    // before costs a quarter of a reduction from the largest.
    Image above = std::move(largest);
    for (auto version = pending.rbegin(); version != pending.rend(); ++version) {
        if (cancelled(cancel)) {
            result.code = ImageResultCode::Cancelled;
            return result;
        }
        Image scaled;
        VipsImage *picture = above.get();
        if (version->pixels != QSize(above.width(), above.height())) {
            // Width and height have factors of their own so that the planned size is met despite
            // rounding: from 1024 x 683 to 512 x 341 they are 0.5 and about 0.4993.
            if (!VipsSupport::resize(above.get(), scaled,
                                     double(version->pixels.width()) / double(above.width()),
                                     double(version->pixels.height()) / double(above.height()))) {
                FV_LOG(
                    QStringLiteral("A cached version could not be drawn: %1").arg(takeVipsError()));
                result.code = ImageResultCode::NoRoom;
                return result;
            }
            // Kept in memory when a smaller version is still to be made from it.
            if (std::next(version) != pending.rend())
                scaled = Image(vips().vips_image_copy_memory(scaled.get()));
            if (!scaled) {
                FV_LOG(
                    QStringLiteral("A cached version could not be drawn: %1").arg(takeVipsError()));
                result.code = ImageResultCode::NoRoom;
                return result;
            }
            picture = scaled.get();
        }
        version->data = encode(picture, job.versionExtension);
        totalBytes += version->data.size();
        // With detectFaces set, handOverFaceVersion has no effect. The pixels are taken here
        // because picture is a bare pointer, valid only while above or scaled still owns the
        // image.
        if (version->version == faceVersion) {
            if (job.detectFaces)
                analysed = VipsSupport::toQImage(picture);
            else if (job.handOverFaceVersion)
                result.faceVersionData = version->data;
        }
        // Moved only after the encoding, since picture may point to the old image or to scaled.
        // When no resize was needed, above stays and serves the next version as well.
        if (scaled)
            above = std::move(scaled);
    }
    if (!pending.empty()) {
        // One look at the volume for all the versions of the image.
        QDir().mkpath(job.resourceFolder);
        // The total is known only once all versions are encoded. When the room is too small, no
        // version file has been written yet.
        if (!FileWriting::hasRoomFor(totalBytes + kReserveBytes, job.resourceFolder)) {
            result.code = ImageResultCode::NoRoom;
            return result;
        }
    }
    // Versions written before a cancel or a failed write stay on disk, and the next build leaves
    // them out.
    for (const Pending &version : pending) {
        if (cancelled(cancel)) {
            result.code = ImageResultCode::Cancelled;
            return result;
        }
        if (!writeVersion(version.data, version.path)) {
            result.code = ImageResultCode::NoRoom;
            return result;
        }
    }
    if (sizeCode != ImageResultCode::Success) {
        result.code = sizeCode;
        return result;
    }

    // analysed is null when the face version already had its file or its pixels could not be
    // converted. The writes are done by now, so the file can be read instead.
    if (job.detectFaces) {
        result.faceFrames =
            analysed.isNull()
                ? detectFacesInVersion(job, result.originalSize)
                : std::optional<QStringList>(detectFacesInPicture(analysed, result.originalSize));
    }
    return result;
}

QSizeF sizeOfImageWithPath(const QString &path)
{
    return ImageDecoding::orientedPixelSize(path);
}

QByteArray embeddedColorProfile(const QString &path)
{
    return VipsSupport::embeddedProfile(path);
}

QByteArray imageToPNGData(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setCompression(kPNGCompression);
    // A failed write may leave bytes in the buffer; they are dropped, so the caller gets a
    // finished file or nothing.
    return writer.write(image) ? data : QByteArray();
}

QByteArray imageToJPEGData(const QImage &image)
{
    return Utilities::imageToJPEG(image);
}

} // namespace ImageVersionBuilder
