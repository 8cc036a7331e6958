#include "VipsSupport_p.h"

#include "ColorProfiles.h"

#include <platform/Assert.h>
#include <platform/Log.h>
#include <platform/SharedModule.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

using VipsSupport::vips;

// Filled once by ensureVips(); read-only afterwards.
VipsSupport::Functions s_vipsFunctions;
QString s_vipsLoadError;

// The functions that make reductions, called only through thumbnail(), resize() and reduce().
struct ReductionFunctions
{
    decltype(&::vips_thumbnail) vips_thumbnail = nullptr;
    decltype(&::vips_resize) vips_resize = nullptr;
    decltype(&::vips_reduceh) vips_reduceh = nullptr;
    decltype(&::vips_reducev) vips_reducev = nullptr;
};
ReductionFunctions s_reductions;

bool loadReductions(QString *error)
{
    void *library = SharedModule::openSystemLibrary(FOLVARA_VIPS_SONAME, error);
    return library
           && SharedModule::resolveFunction(library, "vips_thumbnail", s_reductions.vips_thumbnail,
                                            error)
           && SharedModule::resolveFunction(library, "vips_resize", s_reductions.vips_resize, error)
           && SharedModule::resolveFunction(library, "vips_reduceh", s_reductions.vips_reduceh,
                                            error)
           && SharedModule::resolveFunction(library, "vips_reducev", s_reductions.vips_reducev,
                                            error);
}

bool startsWith(const QString &path, const QByteArray &magic)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(magic.size()) == magic;
}

VipsSupport::Image openHeader(const QString &path)
{
    VipsSupport::Image image;
    if (!VipsSupport::canDecode(path))
        return image;
    image = VipsSupport::Image(vips().vips_image_new_from_file(
        QFile::encodeName(path).constData(), "access", VIPS_ACCESS_SEQUENTIAL, nullptr));
    if (!image)
        FV_LOG(QStringLiteral("The original does not open: %1").arg(VipsSupport::takeVipsError()));
    return image;
}

bool isCMYK(VipsImage *image)
{
    using VipsSupport::colourBands;
    return vips().vips_image_get_interpretation(image) == VIPS_INTERPRETATION_CMYK
           || (colourBands(image) == 4
               && vips().vips_image_guess_interpretation(image) == VIPS_INTERPRETATION_CMYK);
}

} // namespace

namespace VipsSupport {

// Only the decoders of the formats the program imports ever see a file; ImageMagick's only for
// Photoshop files. A name ending in "]" would be read by libvips as loader options.
bool canDecode(const QString &path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char(']')) || !QFileInfo(path).isFile()
        || !ensureVips())
        return false;
    const QByteArray native = QFile::encodeName(path);
    const char *loader = vips().vips_foreign_find_load(native.constData());
    if (!loader) {
        vips().vips_error_clear();
        return false;
    }
    const QByteArray name(loader);
    if (name.contains("Jpeg") || name.contains("Png") || name.contains("Tiff"))
        return true;
    return name.contains("Magick") && startsWith(path, QByteArrayLiteral("8BPS"));
}

QByteArray iccProfileOf(VipsImage *image)
{
    const void *data = nullptr;
    size_t length = 0;
    if (!vips().vips_image_get_typeof(image, VIPS_META_ICC_NAME)
        || vips().vips_image_get_blob(image, VIPS_META_ICC_NAME, &data, &length) != 0) {
        vips().vips_error_clear();
        return {};
    }
    return QByteArray(static_cast<const char *>(data), qsizetype(length));
}

int colourBands(VipsImage *image)
{
    return vips().vips_image_get_bands(image) - (vips().vips_image_hasalpha(image) ? 1 : 0);
}

bool loadFunctions(const char *soname, Functions *functions, QString *error)
{
    void *library = SharedModule::openSystemLibrary(soname, error);
    if (!library)
        return false;
    Functions loaded;
#define FOLVARA_VIPS_FUNCTION_LOAD(name)                                                           \
    if (!SharedModule::resolveFunction(library, #name, loaded.name, error))                        \
        return false;
    FOLVARA_VIPS_FUNCTIONS(FOLVARA_VIPS_FUNCTION_LOAD)
#undef FOLVARA_VIPS_FUNCTION_LOAD
    *functions = loaded;
    return true;
}

bool ensureVips(QString *error)
{
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        QString failure;
        if (!loadFunctions(FOLVARA_VIPS_SONAME, &s_vipsFunctions, &failure)
            || !loadReductions(&failure)) {
            s_vipsFunctions = VipsSupport::Functions();
            s_vipsLoadError = QStringLiteral("Pictures cannot be read: %1").arg(failure);
            FV_LOG(s_vipsLoadError);
            return;
        }
        started = true;
        if (s_vipsFunctions.vips_init("folvara") != 0)
            FV_LOG(QStringLiteral("libvips failed to start: %1")
                       .arg(QString::fromUtf8(s_vipsFunctions.vips_error_buffer())));
        // Paths are reloaded after their files change: a cached operation would answer with
        // the old picture.
        s_vipsFunctions.vips_cache_set_max(0);
        // One image per worker; parallelism comes from the worker pool.
        if (qEnvironmentVariableIsEmpty("VIPS_CONCURRENCY"))
            s_vipsFunctions.vips_concurrency_set(1);
    });
    if (!started && error)
        *error = s_vipsLoadError;
    return started;
}

const Functions &vips()
{
    FV_ASSERT(s_vipsFunctions.vips_init != nullptr, "libvips is called before it is opened.");
    return s_vipsFunctions;
}

// libvips makes an Orc program for every vertical reduction it builds (in vips_resize, and in
// vips_thumbnail through it) and frees it when the last reference to the pipeline goes. Orc
// 0.4.33 marks and splits the piece of code memory it found only after letting its lock go, and
// frees and merges pieces with no lock at all; libvips locks the compiles, not the frees. Import
// workers making and dropping reductions side by side were handed the same code memory or
// broke Orc's list of pieces: crashes anywhere, glibc's heap-corruption aborts. One lock for both
// keeps Orc's speed (switching libvips' vector paths off costs the versions 40 % more
// processor time); the pixels are computed outside it.
std::mutex &reductionLock()
{
    static std::mutex lock;
    return lock;
}

void releaseImage(VipsImage *image)
{
    const std::lock_guard lock(reductionLock());
    vips().g_object_unref(image);
}

bool thumbnail(const QString &path, Image &out, int width, int height, VipsSize size)
{
    out.reset();
    VipsImage *made = nullptr;
    const QByteArray native = QFile::encodeName(path);
    {
        const std::lock_guard lock(reductionLock());
        if (s_reductions.vips_thumbnail(native.constData(), &made, width, "height", height, "size",
                                        size, "fail_on", VIPS_FAIL_ON_TRUNCATED, nullptr)
            != 0)
            return false;
    }
    out = Image(made);
    return true;
}

bool resize(VipsImage *in, Image &out, double hscale, double vscale)
{
    out.reset();
    VipsImage *made = nullptr;
    {
        const std::lock_guard lock(reductionLock());
        if (s_reductions.vips_resize(in, &made, hscale, "vscale", vscale, nullptr) != 0)
            return false;
    }
    out = Image(made);
    return true;
}

bool reduce(VipsImage *in, Image &out, double hshrink, double vshrink, const QRect &part)
{
    out.reset();
    // The vertical pass first, as libvips' own reduction: it is the vectorised one, and it
    // leaves the slower horizontal pass fewer rows. Both are computed only where the part needs
    // them, and each pixel keeps the value and the place it has in the whole reduction (the
    // passes see the whole picture's sizes).
    Image down;
    {
        const std::lock_guard lock(reductionLock());
        if (s_reductions.vips_reducev(in, down.out(), vshrink, nullptr) != 0)
            return false;
    }
    Image across;
    {
        const std::lock_guard lock(reductionLock());
        if (s_reductions.vips_reduceh(down.get(), across.out(), hshrink, nullptr) != 0)
            return false;
    }
    if (part.isNull()) {
        out = std::move(across);
        return true;
    }
    if (part.isEmpty() || part.left() < 0 || part.top() < 0 || part.right() >= across.width()
        || part.bottom() >= across.height())
        return false;
    return vips().vips_crop(across.get(), out.out(), part.left(), part.top(), part.width(),
                            part.height(), nullptr)
           == 0;
}

QString takeVipsError()
{
    const QString message = QString::fromUtf8(vips().vips_error_buffer()).trimmed();
    vips().vips_error_clear();
    return message;
}

QSize HeaderInfo::orientedSize() const
{
    return orientation >= 5 && orientation <= 8 ? storedSize.transposed() : storedSize;
}

HeaderInfo readHeader(const QString &path)
{
    HeaderInfo info;
    if (!ensureVips())
        return info;
    const Image header = openHeader(path);
    if (!header)
        return info;
    info.opened = true;
    info.storedSize = QSize(header.width(), header.height());
    info.orientation = std::clamp(vips().vips_image_get_orientation(header.get()), 1, 8);
    info.hasProfile = vips().vips_image_get_typeof(header.get(), VIPS_META_ICC_NAME) != 0;
    return info;
}

QByteArray embeddedProfile(const QString &path)
{
    if (!ensureVips())
        return {};
    const Image header = openHeader(path);
    return header ? iccProfileOf(header.get()) : QByteArray();
}

namespace {

bool isEnlargement(const QSize &size, const QSize &target)
{
    return !size.isEmpty() && (target.width() > size.width() || target.height() > size.height());
}

bool enlargeExactly(const Image &image, const QSize &target, Image *result)
{
    const double sx = double(target.width()) / image.width();
    const double sy = double(target.height()) / image.height();
    VipsInterpolate *bicubic = vips().vips_interpolate_new("bicubic");
    VipsArrayInt *area = vips().vips_array_int_newv(4, 0, 0, target.width(), target.height());
    bool done = false;
    if (bicubic && area) {
        // Output pixel x takes the input at (x + 0.5) / sx - 0.5: the input is moved by half a
        // pixel before the scale and the output back by half a pixel after it. Beyond the
        // edges the edge pixels stand, not black.
        done = vips().vips_affine(image.get(), result->out(), sx, 0.0, 0.0, sy, "interpolate",
                                  bicubic, "idx", 0.5, "idy", 0.5, "odx", -0.5, "ody", -0.5,
                                  "oarea", area, "extend", VIPS_EXTEND_COPY, nullptr)
               == 0;
    }
    if (area)
        vips().vips_area_unref(reinterpret_cast<VipsArea *>(area));
    if (bicubic)
        vips().g_object_unref(bicubic);
    return done;
}

/// How much a JPEG is shrunk as it is decoded (1, 2, 4 or 8) for a picture of exactly `target`:
/// as much as still leaves the target's pixels. libvips' thumbnail keeps twice that for its own
/// reduction, which decodes four times the pixels (the colour conversion and inverse transforms,
/// most of a version's cost) for a difference of under a grey level. Only a shrink that divides
/// both sides: libvips drops the part pixel a shrink leaves at the far sides and then stretches
/// the rest to the size asked, up to a pixel off its place.
int jpegShrinkOnLoad(const QByteArray &native, const QSize &upright, const QSize &target)
{
    if (upright.isEmpty() || target.isEmpty())
        return 1;
    const char *loader = vips().vips_foreign_find_load(native.constData());
    if (!loader || !QByteArray(loader).contains("Jpeg")) {
        vips().vips_error_clear();
        return 1;
    }
    const double factor = std::min(double(upright.width()) / target.width(),
                                   double(upright.height()) / target.height());
    int shrink = 1;
    while (shrink < 8 && shrink * 2 <= factor && upright.width() % (shrink * 2) == 0
           && upright.height() % (shrink * 2) == 0)
        shrink *= 2;
    return shrink;
}

/// The JPEG decoded shrunk by `shrink`, turned upright and reduced to exactly `target` by the
/// factors of the whole picture, each pixel where it lies (as the export reduces).
bool decodeShrunkJpeg(const QByteArray &native, int shrink, const HeaderInfo &header,
                      const QSize &target, Image *result)
{
    // Turning a picture reads it out of order: all but an upright one is decoded whole first.
    Image loaded(vips().vips_image_new_from_file(native.constData(), "shrink", shrink, "access",
                                                 header.orientation == 1 ? VIPS_ACCESS_SEQUENTIAL
                                                                         : VIPS_ACCESS_RANDOM,
                                                 "fail_on", VIPS_FAIL_ON_TRUNCATED, nullptr));
    Image turned;
    const QSize upright = header.orientedSize();
    return loaded && vips().vips_autorot(loaded.get(), turned.out(), nullptr) == 0
           && reduce(turned.get(), *result, double(upright.width()) / shrink / target.width(),
                     double(upright.height()) / shrink / target.height(),
                     QRect(QPoint(0, 0), target));
}

} // namespace

Image decodeUpright(const QString &path, const QSize &target, bool exact,
                    const QByteArray &profileToAssign)
{
    Image decoded;
    if (!ensureVips() || !canDecode(path))
        return decoded;
    const QByteArray native = QFile::encodeName(path);
    bool made = false;
    if (target.isEmpty()) {
        Image whole(vips().vips_image_new_from_file(native.constData(), "access",
                                                    VIPS_ACCESS_SEQUENTIAL, "fail_on",
                                                    VIPS_FAIL_ON_TRUNCATED, nullptr));
        made = whole && vips().vips_autorot(whole.get(), decoded.out(), nullptr) == 0;
    } else if (const HeaderInfo header = exact ? readHeader(path) : HeaderInfo();
               exact && isEnlargement(header.orientedSize(), target)) {
        // libvips enlarges half an output pixel off its place: the picture is enlarged here
        // with every pixel's centre kept where it lies.
        Image whole(vips().vips_image_new_from_file(native.constData(), "access",
                                                    VIPS_ACCESS_SEQUENTIAL, "fail_on",
                                                    VIPS_FAIL_ON_TRUNCATED, nullptr));
        Image turned;
        made = whole && vips().vips_autorot(whole.get(), turned.out(), nullptr) == 0
               && enlargeExactly(turned, target, &decoded);
    } else if (const int shrink =
                   exact ? jpegShrinkOnLoad(native, header.orientedSize(), target) : 1;
               shrink > 1) {
        made = decodeShrunkJpeg(native, shrink, header, target, &decoded);
    } else {
        // The thumbnail turns the picture upright first, so the target is the upright size.
        made = thumbnail(path, decoded, target.width(), target.height(),
                         exact ? VIPS_SIZE_FORCE : VIPS_SIZE_DOWN);
    }
    Image rendered;
    if (made && normalizeColours(decoded, profileToAssign))
        rendered = Image(vips().vips_image_copy_memory(decoded.get()));
    if (!rendered)
        FV_LOG(QStringLiteral("The original does not decode: %1").arg(takeVipsError()));
    return rendered;
}

bool normalizeColours(Image &image, const QByteArray &profileToAssign)
{
    Image converted;
    if (isCMYK(image.get())) {
        const bool embedded = ColorProfiles::profileFitsBands(iccProfileOf(image.get()), 4);
        if (vips().vips_icc_transform(image.get(), converted.out(), "srgb", "input_profile", "cmyk",
                                      "embedded", embedded, "intent", VIPS_INTENT_PERCEPTUAL,
                                      nullptr)
            != 0)
            return false;
        image = std::move(converted);
    } else {
        if (!profileToAssign.isEmpty() && iccProfileOf(image.get()).isEmpty()
            && ColorProfiles::profileFitsBands(profileToAssign, colourBands(image.get())))
            vips().vips_image_set_blob_copy(image.get(), VIPS_META_ICC_NAME,
                                            profileToAssign.constData(),
                                            size_t(profileToAssign.size()));
        const QByteArray profile = iccProfileOf(image.get());
        // Wide-gamut originals (Adobe RGB, Display P3, ProPhoto) keep their look only when their
        // values are mapped to sRGB; the versions are then plain sRGB.
        if (colourBands(image.get()) == 3 && ColorProfiles::profileFitsBands(profile, 3)
            && !ColorProfiles::isSRGB(profile)) {
            if (vips().vips_icc_transform(image.get(), converted.out(), "srgb", "embedded", TRUE,
                                          "intent", VIPS_INTENT_RELATIVE,
                                          "black_point_compensation", TRUE, "depth", 8, nullptr)
                != 0)
                return false;
            image = std::move(converted);
            vips().vips_image_remove(image.get(), VIPS_META_ICC_NAME);
        }
    }
    const VipsInterpretation type = vips().vips_image_get_interpretation(image.get());
    if (type == VIPS_INTERPRETATION_RGB16 || type == VIPS_INTERPRETATION_GREY16
        || vips().vips_image_get_format(image.get()) != VIPS_FORMAT_UCHAR) {
        const VipsInterpretation target =
            colourBands(image.get()) == 1 ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB;
        if (vips().vips_colourspace(image.get(), converted.out(), target, nullptr) != 0)
            return false;
        image = std::move(converted);
        if (vips().vips_image_get_format(image.get()) != VIPS_FORMAT_UCHAR) {
            if (vips().vips_cast_uchar(image.get(), converted.out(), nullptr) != 0)
                return false;
            image = std::move(converted);
        }
    }
    if (vips().vips_copy(image.get(), converted.out(), nullptr) != 0)
        return false;
    image = std::move(converted);
    // The pixels are upright already: an orientation tag left in a version would turn it again
    // in viewers that honour it.
    for (const char *field : {VIPS_META_EXIF_NAME, VIPS_META_XMP_NAME, VIPS_META_IPTC_NAME,
                              VIPS_META_PHOTOSHOP_NAME, VIPS_META_ORIENTATION})
        vips().vips_image_remove(image.get(), field);
    return true;
}

QImage toQImage(VipsImage *source)
{
    Image image;
    if (vips().vips_copy(source, image.out(), nullptr) != 0)
        return {};
    Image converted;
    if (vips().vips_image_hasalpha(image.get())) {
        if (vips().vips_flatten(image.get(), converted.out(), nullptr) != 0)
            return {};
        image = std::move(converted);
    }
    const bool gray = colourBands(image.get()) == 1;
    if (vips().vips_colourspace(image.get(), converted.out(),
                                gray ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB, nullptr)
            != 0
        || vips().vips_cast_uchar(converted.get(), image.out(), nullptr) != 0)
        return {};
    const int width = image.width();
    const int height = image.height();
    const int bands = vips().vips_image_get_bands(image.get());
    if (bands != 1 && bands != 3)
        return {};
    QImage result(width, height, bands == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    const size_t rowBytes = size_t(width) * size_t(bands);
    void *pixels = vips().vips_image_write_to_memory(image.get(), nullptr);
    if (!pixels)
        return {};
    for (int y = 0; y < height; ++y)
        std::memcpy(result.scanLine(y), static_cast<const uchar *>(pixels) + size_t(y) * rowBytes,
                    rowBytes);
    vips().g_free(pixels);
    return result;
}

} // namespace VipsSupport
