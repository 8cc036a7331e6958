#include "ImageVersionBuilder.h"

#include "ColorProfiles.h"
#include "EXIFImporter.h"
#include "FaceDetector.h"

#include <foundation/FreeSpaceWriting.h>
#include <foundation/Utilities+ColorImage.h>
#include <platform/CrashReportClient.h>
#include <platform/Log.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <vips/vips.h>

#include <array>
#include <cmath>
#include <mutex>

namespace {

constexpr std::array<ImageVersion, 3> kVersions = {ImageVersion::Small, ImageVersion::Middle,
                                                   ImageVersion::Big};
// The PNG encoder's compression factor 0.9, on libpng's scale of 0 to 9.
constexpr int kPNGCompression = 8;

void ensureVips()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (vips_init("folvara") != 0)
            FV_LOG(QStringLiteral("libvips failed to start: %1")
                       .arg(QString::fromUtf8(vips_error_buffer())));
        // Paths are reloaded after their files change: a cached operation would answer with
        // the old picture.
        vips_cache_set_max(0);
        // One image per worker; parallelism comes from the worker pool.
        if (qEnvironmentVariableIsEmpty("VIPS_CONCURRENCY"))
            vips_concurrency_set(1);
    });
}

class Image
{
public:
    Image() = default;
    explicit Image(VipsImage *image)
        : m_image(image)
    {
    }
    ~Image() { reset(); }
    Image(const Image &) = delete;
    Image &operator=(const Image &) = delete;
    Image(Image &&other) noexcept
        : m_image(std::exchange(other.m_image, nullptr))
    {
    }
    Image &operator=(Image &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_image = std::exchange(other.m_image, nullptr);
        }
        return *this;
    }
    void reset()
    {
        if (m_image)
            g_object_unref(m_image);
        m_image = nullptr;
    }
    VipsImage *get() const { return m_image; }
    VipsImage **out()
    {
        reset();
        return &m_image;
    }
    explicit operator bool() const { return m_image != nullptr; }
    int width() const { return vips_image_get_width(m_image); }
    int height() const { return vips_image_get_height(m_image); }

private:
    VipsImage *m_image = nullptr;
};

QString takeVipsError()
{
    const QString message = QString::fromUtf8(vips_error_buffer()).trimmed();
    vips_error_clear();
    return message;
}

bool startsWith(const QString &path, const QByteArray &magic)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(magic.size()) == magic;
}

/// Only the decoders of the formats the program imports ever see a file; ImageMagick's only for
/// Photoshop files. A name ending in "]" would be read by libvips as loader options.
bool canDecode(const QString &path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char(']')) || !QFileInfo(path).isFile())
        return false;
    const QByteArray native = QFile::encodeName(path);
    const char *loader = vips_foreign_find_load(native.constData());
    if (!loader) {
        vips_error_clear();
        return false;
    }
    const QByteArray name(loader);
    if (name.contains("Jpeg") || name.contains("Png") || name.contains("Tiff"))
        return true;
    return name.contains("Magick") && startsWith(path, QByteArrayLiteral("8BPS"));
}

/// A JPEG whose header claims more pixels than its data could ever code: every 8 x 8 block of
/// a Huffman-coded JPEG takes at least one bit, and no component is sampled at less than a
/// quarter in either direction, so w * h / 8192 bytes is a floor no real file falls below. The
/// decoder would invent grey for what is missing. Arithmetic-coded files are not judged.
bool jpegCannotHoldItsSize(const QString &path, qint64 width, qint64 height)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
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
        const int length = (uchar(head.at(at + 2)) << 8) | uchar(head.at(at + 3));
        at += 2 + length;
    }
    return false;
}

Image openHeader(const QString &path)
{
    Image image;
    if (!canDecode(path))
        return image;
    image = Image(vips_image_new_from_file(QFile::encodeName(path).constData(), "access",
                                           VIPS_ACCESS_SEQUENTIAL, nullptr));
    if (!image)
        FV_LOG(QStringLiteral("The original does not open: %1").arg(takeVipsError()));
    return image;
}

QByteArray iccProfileOf(VipsImage *image)
{
    const void *data = nullptr;
    size_t length = 0;
    if (!vips_image_get_typeof(image, VIPS_META_ICC_NAME)
        || vips_image_get_blob(image, VIPS_META_ICC_NAME, &data, &length) != 0) {
        vips_error_clear();
        return {};
    }
    return QByteArray(static_cast<const char *>(data), qsizetype(length));
}

int colourBands(VipsImage *image)
{
    return vips_image_get_bands(image) - (vips_image_hasalpha(image) ? 1 : 0);
}

/// 8-bit RGB or grey with the original's profile kept (CMYK is converted to sRGB through its
/// profile, or a generic CMYK profile when it has none that fits).
bool normalizeColours(Image &image, const QByteArray &profileToAssign)
{
    Image converted;
    if (vips_image_get_interpretation(image.get()) == VIPS_INTERPRETATION_CMYK
        || (colourBands(image.get()) == 4
            && vips_image_guess_interpretation(image.get()) == VIPS_INTERPRETATION_CMYK)) {
        const bool embedded = ColorProfiles::profileFitsBands(iccProfileOf(image.get()), 4);
        if (vips_icc_transform(image.get(), converted.out(), "srgb", "input_profile", "cmyk",
                               "embedded", embedded, "intent", VIPS_INTENT_PERCEPTUAL, nullptr)
            != 0)
            return false;
        image = std::move(converted);
    }
    const VipsInterpretation type = vips_image_get_interpretation(image.get());
    if (type == VIPS_INTERPRETATION_RGB16 || type == VIPS_INTERPRETATION_GREY16
        || vips_image_get_format(image.get()) != VIPS_FORMAT_UCHAR) {
        const VipsInterpretation target =
            colourBands(image.get()) == 1 ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB;
        if (vips_colourspace(image.get(), converted.out(), target, nullptr) != 0)
            return false;
        image = std::move(converted);
        if (vips_image_get_format(image.get()) != VIPS_FORMAT_UCHAR) {
            if (vips_cast_uchar(image.get(), converted.out(), nullptr) != 0)
                return false;
            image = std::move(converted);
        }
    }
    if (vips_copy(image.get(), converted.out(), nullptr) != 0)
        return false;
    image = std::move(converted);
    // The versions carry no camera metadata: an orientation tag would turn them in viewers that
    // honour it, while they follow the decoded picture as it comes.
    for (const char *field : {VIPS_META_EXIF_NAME, VIPS_META_XMP_NAME, VIPS_META_IPTC_NAME,
                              VIPS_META_PHOTOSHOP_NAME, VIPS_META_ORIENTATION})
        vips_image_remove(image.get(), field);
    if (!profileToAssign.isEmpty()
        && ColorProfiles::profileFitsBands(profileToAssign, colourBands(image.get())))
        vips_image_set_blob_copy(image.get(), VIPS_META_ICC_NAME, profileToAssign.constData(),
                                 size_t(profileToAssign.size()));
    return true;
}

QByteArray encode(VipsImage *image, const QString &extension)
{
    void *buffer = nullptr;
    size_t length = 0;
    const int status =
        extension == QLatin1String("png")
            ? vips_pngsave_buffer(image, &buffer, &length, "compression", kPNGCompression, nullptr)
            : vips_jpegsave_buffer(image, &buffer, &length, nullptr);
    if (status != 0) {
        FV_LOG(QStringLiteral("A cached version could not be encoded: %1").arg(takeVipsError()));
        return {};
    }
    QByteArray data(static_cast<const char *>(buffer), qsizetype(length));
    g_free(buffer);
    return data;
}

/// A failed write leaves no file: a half-written version would be taken for a finished one.
bool writeVersion(const QByteArray &data, const QString &path)
{
    if (data.isEmpty() || !verifyFreeDiskSpaceAtPath(data, path))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        FV_LOG(QStringLiteral("A cached version could not be written: %1").arg(path));
        return false;
    }
    return true;
}

QImage toQImage(VipsImage *source)
{
    Image image;
    if (vips_copy(source, image.out(), nullptr) != 0)
        return {};
    Image converted;
    if (vips_image_hasalpha(image.get())) {
        if (vips_flatten(image.get(), converted.out(), nullptr) != 0)
            return {};
        image = std::move(converted);
    }
    const bool gray = colourBands(image.get()) == 1;
    if (vips_colourspace(image.get(), converted.out(),
                         gray ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB, nullptr)
            != 0
        || vips_cast_uchar(converted.get(), image.out(), nullptr) != 0)
        return {};
    size_t length = 0;
    void *pixels = vips_image_write_to_memory(image.get(), &length);
    if (!pixels)
        return {};
    const int width = image.width();
    const int height = image.height();
    const int bands = vips_image_get_bands(image.get());
    QImage result;
    if (bands == 1 || bands == 3)
        result = QImage(static_cast<const uchar *>(pixels), width, height, width * bands,
                        bands == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888)
                     .copy();
    g_free(pixels);
    return result;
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

QString versionFileName(const QString &uuid, ImageVersion version, const QString &extension)
{
    static const char *const letters[] = {"s", "m", "b"};
    return QStringLiteral("%1_%2.%3")
        .arg(uuid, QLatin1String(letters[int(version) - 1]), extension);
}

ImageVersionResult build(const ImageVersionJob &job, const std::atomic_bool *cancel)
{
    ensureVips();
    ImageVersionResult result;
    if (job.originalPath.isEmpty() || !QFileInfo::exists(job.originalPath)) {
        result.code = ImageResultCode::MissingOriginal;
        return result;
    }
    if (cancelled(cancel)) {
        result.code = ImageResultCode::Cancelled;
        return result;
    }
    if (!job.hasSafeFileNames) {
        FV_LOG(QStringLiteral("Refused to build versions for the identifier %1").arg(job.uuid));
        result.code = ImageResultCode::NoRoom;
        return result;
    }

    QByteArray profile = job.colorProfileToAssign;
    const Image header = openHeader(job.originalPath);
    if (job.lookForPSDProfile && profile.isEmpty() && header
        && iccProfileOf(header.get()).isEmpty()) {
        const QByteArray extracted = EXIFImporter::extractColorProfile(job.originalPath);
        if (ColorProfiles::profileSpace(extracted) != ColorProfiles::ProfileSpace::Invalid) {
            profile = extracted;
            result.colorProfileToAssign = extracted;
        }
    }
    if (!header) {
        result.code = ImageResultCode::Undecodable;
        return result;
    }
    if (jpegCannotHoldItsSize(job.originalPath, header.width(), header.height())) {
        FV_LOG(QStringLiteral("The original of %1 is damaged: its data cannot hold the %2 x %3 "
                              "pixels its header claims")
                   .arg(job.uuid)
                   .arg(header.width())
                   .arg(header.height()));
        result.code = ImageResultCode::Undecodable;
        return result;
    }
    result.originalSize = QSizeF(header.width(), header.height());

    struct Pending
    {
        ImageVersion version;
        QSize pixels;
        QString path;
    };
    std::vector<Pending> pending;
    qint32 sizeCode = ImageResultCode::Success;
    for (ImageVersion version : kVersions) {
        const QString path = job.resourceFolder + QLatin1Char('/')
                             + versionFileName(job.uuid, version, job.versionExtension);
        if (QFileInfo::exists(path))
            continue;
        const QSize units = versionSize(result.originalSize, version);
        if (units.width() == 0 || units.height() == 0) {
            const QString text = QStringLiteral("Image width or height is zero: %1, %2")
                                     .arg(double(units.width()), 0, 'f', 6)
                                     .arg(double(units.height()), 0, 'f', 6);
            FV_LOG(text);
            FV_REPORT(QStringLiteral("error"), text);
            sizeCode = ImageResultCode::ZeroSide;
            break;
        }
        pending.push_back({version, pixelSize(units, job.backingScale), path});
    }

    Image largest;
    if (!pending.empty()) {
        if (cancelled(cancel)) {
            result.code = ImageResultCode::Cancelled;
            return result;
        }
        const QSize target = pending.back().pixels;
        Image decoded;
        if (vips_thumbnail(QFile::encodeName(job.originalPath).constData(), decoded.out(),
                           target.width(), "height", target.height(), "size", VIPS_SIZE_FORCE,
                           "no_rotate", TRUE, "fail_on", VIPS_FAIL_ON_TRUNCATED, nullptr)
                == 0
            && normalizeColours(decoded, profile)) {
            // Renders the pixels once: the decoder reads the file sequentially.
            largest = Image(vips_image_copy_memory(decoded.get()));
        }
        if (!largest) {
            FV_LOG(QStringLiteral("The original does not decode: %1").arg(takeVipsError()));
            result.code = ImageResultCode::Undecodable;
            return result;
        }
    }
    result.decoded = true;

    QDir().mkpath(job.resourceFolder);
    QImage analysed;
    for (const Pending &version : pending) {
        if (cancelled(cancel)) {
            result.code = ImageResultCode::Cancelled;
            return result;
        }
        Image scaled;
        VipsImage *picture = largest.get();
        if (version.pixels != QSize(largest.width(), largest.height())) {
            if (vips_thumbnail_image(largest.get(), scaled.out(), version.pixels.width(), "height",
                                     version.pixels.height(), "size", VIPS_SIZE_FORCE, "no_rotate",
                                     TRUE, nullptr)
                != 0) {
                FV_LOG(
                    QStringLiteral("A cached version could not be drawn: %1").arg(takeVipsError()));
                result.code = ImageResultCode::NoRoom;
                return result;
            }
            picture = scaled.get();
        }
        if (!writeVersion(encode(picture, job.versionExtension), version.path)) {
            result.code = ImageResultCode::NoRoom;
            return result;
        }
        const bool analyse = job.backingScale >= 2.0 ? version.version == ImageVersion::Middle
                                                     : version.version == ImageVersion::Big;
        if (job.detectFaces && analyse)
            analysed = toQImage(picture);
    }
    if (sizeCode != ImageResultCode::Success) {
        result.code = sizeCode;
        return result;
    }

    if (job.detectFaces) {
        if (analysed.isNull()) {
            const ImageVersion version =
                job.backingScale >= 2.0 ? ImageVersion::Middle : ImageVersion::Big;
            analysed = QImage(job.resourceFolder + QLatin1Char('/')
                              + versionFileName(job.uuid, version, job.versionExtension));
        }
        if (!analysed.isNull())
            result.faceFrames = FaceDetector::sharedInstance().detectFacesOnImage(analysed);
    }
    return result;
}

QSizeF sizeOfImageWithPath(const QString &path)
{
    ensureVips();
    const Image header = openHeader(path);
    if (!header)
        return QSizeF(0, 0);
    return QSizeF(header.width(), header.height());
}

QByteArray embeddedColorProfile(const QString &path)
{
    ensureVips();
    const Image header = openHeader(path);
    return header ? iccProfileOf(header.get()) : QByteArray();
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
    return writer.write(image) ? data : QByteArray();
}

QByteArray imageToJPEGData(const QImage &image)
{
    return Utilities::imageToJPEG(image);
}

} // namespace ImageVersionBuilder
