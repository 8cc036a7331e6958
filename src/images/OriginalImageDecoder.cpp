#include "OriginalImageDecoder.h"

#include "VipsSupport_p.h"

#include <foundation/ColorSpaceExtended.h>
#include <platform/Log.h>

#include <QColorSpace>
#include <QFile>
#include <QFileInfo>

#include <lcms2.h>
#include <vips/vips.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace {

using VImage = VipsSupport::Image;
using VipsSupport::colourBands;
using VipsSupport::ensureVips;
using VipsSupport::iccProfileOf;
using VipsSupport::takeVipsError;
using VipsSupport::vips;

// Large enough never to constrain the height of a thumbnail.
constexpr int kUnlimitedHeight = 10'000'000;

/// 8-bit sRGB-ordered bands (3, or 4 with alpha). The profile of a grey or CMYK picture no
/// longer describes the result, so it is dropped (and `profile` cleared) on the way.
bool toEightBitRGB(VImage &image, QByteArray &profile)
{
    VImage converted;
    const VipsInterpretation type = vips().vips_image_get_interpretation(image.get());
    const int bands = colourBands(image.get());
    if (type == VIPS_INTERPRETATION_CMYK || bands == 4) {
        const bool embedded = !profile.isEmpty();
        if (vips().vips_icc_transform(image.get(), converted.out(), "srgb", "input_profile", "cmyk",
                                      "embedded", embedded, "intent", VIPS_INTENT_RELATIVE, nullptr)
            != 0)
            return false;
        image = std::move(converted);
        profile.clear();
    } else if (bands == 1 || bands == 2) {
        profile.clear();
    }
    if (colourBands(image.get()) != 3
        || vips().vips_image_get_format(image.get()) != VIPS_FORMAT_UCHAR) {
        if (vips().vips_colourspace(image.get(), converted.out(), VIPS_INTERPRETATION_sRGB, nullptr)
            != 0)
            return false;
        image = std::move(converted);
        if (vips().vips_image_get_format(image.get()) != VIPS_FORMAT_UCHAR) {
            if (vips().vips_cast_uchar(image.get(), converted.out(), nullptr) != 0)
                return false;
            image = std::move(converted);
        }
    }
    return colourBands(image.get()) == 3;
}

/// Converts interleaved 8-bit RGB or RGBA pixels in place from one profile into another with
/// lcms2; an unusable source profile counts as sRGB. False when the target is unusable.
bool convertPixels(uchar *pixels, int width, int height, int bytesPerLine, bool alpha,
                   const QByteArray &sourceProfile, const QByteArray &targetProfile)
{
    cmsHPROFILE target = cmsOpenProfileFromMem(targetProfile.constData(),
                                               cmsUInt32Number(targetProfile.size()));
    if (!target || cmsGetColorSpace(target) != cmsSigRgbData) {
        if (target)
            cmsCloseProfile(target);
        return false;
    }
    cmsHPROFILE source = sourceProfile.isEmpty()
                             ? nullptr
                             : cmsOpenProfileFromMem(sourceProfile.constData(),
                                                     cmsUInt32Number(sourceProfile.size()));
    if (source && cmsGetColorSpace(source) != cmsSigRgbData) {
        cmsCloseProfile(source);
        source = nullptr;
    }
    if (!source)
        source = cmsCreate_sRGBProfile();
    const cmsUInt32Number format = alpha ? TYPE_RGBA_8 : TYPE_RGB_8;
    cmsHTRANSFORM transform =
        cmsCreateTransform(source, format, target, format, INTENT_RELATIVE_COLORIMETRIC,
                           cmsFLAGS_BLACKPOINTCOMPENSATION | (alpha ? cmsFLAGS_COPY_ALPHA : 0));
    cmsCloseProfile(source);
    cmsCloseProfile(target);
    if (!transform)
        return false;
    for (int y = 0; y < height; ++y) {
        uchar *row = pixels + qsizetype(y) * bytesPerLine;
        cmsDoTransform(transform, row, row, cmsUInt32Number(width));
    }
    cmsDeleteTransform(transform);
    return true;
}

/// The target is sRGB: Qt's own or the program's shipped profile, into which an untagged
/// picture needs no conversion.
bool isSRGB(const QByteArray &profile)
{
    static const QByteArray shipped = [] {
        QFile file(ColorSpaceExtended::pathToICCProfile(QStringLiteral("sRGB")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return profile == shipped || QColorSpace::fromIccProfile(profile) == QColorSpace(QColorSpace::SRgb);
}

QSize thumbnailTarget(const QSize &upright, const QSize &minimumSize)
{
    if (minimumSize.isEmpty() || upright.isEmpty())
        return upright;
    // The larger of the two scales keeps both sides at least as large as asked; rounding up
    // keeps a side from falling a pixel short.
    const double scale = std::max(double(minimumSize.width()) / upright.width(),
                                  double(minimumSize.height()) / upright.height());
    if (scale >= 1.0)
        return upright;
    const int width = int(std::ceil(upright.width() * scale));
    const int height = int(std::ceil(upright.height() * scale));
    return QSize(std::clamp(width, 1, upright.width()), std::clamp(height, 1, upright.height()));
}

/// The decoded pixels as `decode` hands them out: 8-bit RGB(A) in the target profile.
QImage decodedPixels(VImage &image, const OriginalImageDecoder::Source &source,
                     const QByteArray &targetProfile)
{
    QByteArray profile =
        source.profileToAssign.isEmpty() ? iccProfileOf(image.get()) : source.profileToAssign;
    if (!toEightBitRGB(image, profile)) {
        FV_LOG(QStringLiteral("The picture's colours cannot be read: %1").arg(takeVipsError()));
        return {};
    }
    const bool alpha = vips().vips_image_hasalpha(image.get());
    size_t length = 0;
    void *memory = vips().vips_image_write_to_memory(image.get(), &length);
    if (!memory) {
        FV_LOG(QStringLiteral("The picture does not decode: %1").arg(takeVipsError()));
        return {};
    }
    const int width = vips().vips_image_get_width(image.get());
    const int height = vips().vips_image_get_height(image.get());
    const int bands = vips().vips_image_get_bands(image.get());
    QImage result;
    {
        QImage pixels(static_cast<uchar *>(memory), width, height, width * bands,
                      alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888, vips().g_free,
                      memory);
        if (!targetProfile.isEmpty() && profile != targetProfile
            && !(profile.isEmpty() && isSRGB(targetProfile)))
            convertPixels(pixels.bits(), width, height, int(pixels.bytesPerLine()), alpha,
                          profile, targetProfile);
        result = pixels.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied
                                              : QImage::Format_RGB32);
    }
    // Qt warns for every empty profile it is asked to read: without a target, nothing to set.
    if (targetProfile.isEmpty())
        return result;
    const QColorSpace space = QColorSpace::fromIccProfile(targetProfile);
    if (space.isValid())
        result.setColorSpace(space);
    return result;
}

/// The JPEG shrink-on-load factor that keeps both sides of `size` at least `target`.
/// The shrink on load for a part of a picture: only a factor that divides both sides, so that
/// the loaded picture is the whole picture, smaller (a partial last block is cut off, and the
/// kernel after it would take its factor from the shortened size).
int jpegShrinkFor(const QSize &size, const QSize &target)
{
    for (const int factor : {8, 4, 2}) {
        if (size.width() % factor == 0 && size.height() % factor == 0
            && size.width() / factor >= target.width() && size.height() / factor >= target.height())
            return factor;
    }
    return 1;
}

} // namespace

namespace OriginalImageDecoder {

bool canDecode(const QString &path)
{
    return VipsSupport::canDecode(path);
}

QSize uprightSize(const QString &path)
{
    const VipsSupport::HeaderInfo header = VipsSupport::readHeader(path);
    return header.opened ? header.orientedSize() : QSize();
}

QSizeF declaredResolution(const QString &path)
{
    QSizeF perInch(72.0, 72.0);
    if (!canDecode(path))
        return perInch;
    VImage image(vips().vips_image_new_from_file(QFile::encodeName(path).constData(), nullptr));
    if (!image) {
        vips().vips_error_clear();
        return perInch;
    }
    // libvips keeps pixels per millimetre; a file without a density reads as 1.
    const double x = vips().vips_image_get_xres(image.get()) * 25.4;
    const double y = vips().vips_image_get_yres(image.get()) * 25.4;
    return x > 25.5 && y > 25.5 ? QSizeF(x, y) : perInch;
}

QImage decode(const Source &source, const QSize &minimumSize, const QByteArray &targetProfile)
{
    const QSize upright = uprightSize(source.path);
    if (upright.isEmpty())
        return {};
    const QSize target = thumbnailTarget(upright, minimumSize);
    VImage image;
    // Shrink-on-load and the EXIF orientation in one step; only the width constrains.
    if (!VipsSupport::thumbnail(source.path, image, target.width(), kUnlimitedHeight,
                                VIPS_SIZE_DOWN)) {
        FV_LOG(QStringLiteral("The picture does not decode: %1").arg(takeVipsError()));
        return {};
    }
    return decodedPixels(image, source, targetProfile);
}

QImage decodeRegion(const Source &source, const QSize &size, const QRect &region,
                    const QByteArray &targetProfile)
{
    const QSize upright = uprightSize(source.path);
    if (upright.isEmpty() || size.isEmpty() || size.width() >= upright.width()
        || size.height() >= upright.height() || region.isEmpty()
        || !QRect(QPoint(0, 0), size).contains(region))
        return {};
    if (!ensureVips())
        return {};
    const QByteArray native = QFile::encodeName(source.path);
    const char *loader = vips().vips_foreign_find_load(native.constData());
    if (!loader) {
        vips().vips_error_clear();
        return {};
    }
    VImage header;
    *header.out() = vips().vips_image_new_from_file(native.constData(), "access",
                                                    VIPS_ACCESS_SEQUENTIAL, nullptr);
    if (!header) {
        vips().vips_error_clear();
        return {};
    }
    // Read top to bottom, streaming, unless the picture must be turned (which reads it in
    // another order).
    const VipsAccess access = vips().vips_image_get_orientation(header.get()) <= 1
                                  ? VIPS_ACCESS_SEQUENTIAL
                                  : VIPS_ACCESS_RANDOM;
    const bool jpeg = QByteArray(loader).contains("Jpeg");
    const int shrink = jpeg ? jpegShrinkFor(upright, size) : 1;
    VImage loaded;
    if (jpeg) {
        if (vips().vips_jpegload(native.constData(), loaded.out(), "shrink", shrink, "access",
                                 access, "fail_on", VIPS_FAIL_ON_TRUNCATED, nullptr)
            != 0) {
            FV_LOG(QStringLiteral("The picture does not decode: %1").arg(takeVipsError()));
            return {};
        }
    } else {
        *loaded.out() = vips().vips_image_new_from_file(native.constData(), "access", access,
                                                        "fail_on", VIPS_FAIL_ON_TRUNCATED, nullptr);
        if (!loaded) {
            FV_LOG(QStringLiteral("The picture does not decode: %1").arg(takeVipsError()));
            return {};
        }
    }
    // Transparency is resampled premultiplied by the whole-picture path; it stays there.
    if (vips().vips_image_hasalpha(loaded.get()))
        return {};
    VImage image;
    if (vips().vips_autorot(loaded.get(), image.out(), nullptr) != 0) {
        FV_LOG(QStringLiteral("The picture does not turn upright: %1").arg(takeVipsError()));
        return {};
    }
    // The scales in the loaded picture's pixels (the shrink divides the picture's sides).
    const double sx = double(size.width()) * shrink / upright.width();
    const double sy = double(size.height()) * shrink / upright.height();
    if (!(sx <= 1.0) || !(sy <= 1.0))
        return {};
    // Only the part is resampled, each of its pixels as the whole picture's reduction makes
    // it. The kernel's factors are exact because the loaded sides divide into the wanted ones.
    VImage part;
    if (!VipsSupport::reduce(image.get(), part, 1.0 / sx, 1.0 / sy, region)) {
        FV_LOG(QStringLiteral("The picture does not scale: %1").arg(takeVipsError()));
        return {};
    }
    return decodedPixels(part, source, targetProfile);
}

} // namespace OriginalImageDecoder
