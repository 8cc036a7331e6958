#pragma once
// libvips helpers shared by the decoders and the version builder; keeps vips.h out of public
// headers.
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <vips/vips.h>

#include <mutex>
#include <utility>

// Every libvips (and GObject) function the program calls, but for the two that make reductions
// (thumbnail(), resize() and reduce() below). libvips and the seventy libraries it brings are opened on
// first use, not at start-up, and called through this table.
// clang-format off
#define FOLVARA_VIPS_FUNCTIONS(F)                                                                  \
    F(g_free)                                                                                      \
    F(g_object_unref)                                                                              \
    F(vips_affine)                                                                                 \
    F(vips_area_unref)                                                                             \
    F(vips_array_int_newv)                                                                         \
    F(vips_autorot)                                                                                \
    F(vips_cache_set_max)                                                                          \
    F(vips_cast_uchar)                                                                             \
    F(vips_colourspace)                                                                            \
    F(vips_concurrency_set)                                                                        \
    F(vips_copy)                                                                                   \
    F(vips_crop)                                                                                   \
    F(vips_error_buffer)                                                                           \
    F(vips_error_clear)                                                                            \
    F(vips_flatten)                                                                                \
    F(vips_foreign_find_load)                                                                      \
    F(vips_icc_transform)                                                                          \
    F(vips_image_copy_memory)                                                                      \
    F(vips_image_get_bands)                                                                        \
    F(vips_image_get_blob)                                                                         \
    F(vips_image_get_format)                                                                       \
    F(vips_image_get_height)                                                                       \
    F(vips_image_get_interpretation)                                                               \
    F(vips_image_get_orientation)                                                                  \
    F(vips_image_get_orientation_swap)                                                             \
    F(vips_image_get_typeof)                                                                       \
    F(vips_image_get_width)                                                                        \
    F(vips_image_get_xres)                                                                         \
    F(vips_image_get_yres)                                                                         \
    F(vips_image_guess_interpretation)                                                             \
    F(vips_image_hasalpha)                                                                         \
    F(vips_image_new_from_file)                                                                    \
    F(vips_image_remove)                                                                           \
    F(vips_image_set_blob_copy)                                                                    \
    F(vips_image_write_to_memory)                                                                  \
    F(vips_init)                                                                                   \
    F(vips_interpolate_new)                                                                        \
    F(vips_jpegload)                                                                               \
    F(vips_jpegsave_buffer)                                                                        \
    F(vips_pngsave_buffer)
// clang-format on

namespace VipsSupport {

/// The libvips functions, each named as in libvips.
struct Functions
{
#define FOLVARA_VIPS_FUNCTION_MEMBER(name) decltype(&::name) name = nullptr;
    FOLVARA_VIPS_FUNCTIONS(FOLVARA_VIPS_FUNCTION_MEMBER)
#undef FOLVARA_VIPS_FUNCTION_MEMBER
};

/// Fills `functions` from the library `soname`, opening it if it is not yet; false with a
/// message naming the library, or the first function it lacks, when it cannot.
bool loadFunctions(const char *soname, Functions *functions, QString *error);

/// Opens and starts libvips once for the process, from any thread (no operation cache, one
/// thread per image). False, with the reason in *error, when it cannot be opened or started:
/// every later call fails the same way.
bool ensureVips(QString *error = nullptr);

/// The functions of the opened libvips. Only after ensureVips() has returned true.
const Functions &vips();

/// Drops one reference to the picture under the reduction lock.
void releaseImage(VipsImage *image);

/// Owns one VipsImage reference.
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
    /// Lets the picture go under the reduction lock: the last reference to a pipeline frees its
    /// reductions.
    void reset()
    {
        if (m_image)
            releaseImage(m_image);
        m_image = nullptr;
    }
    VipsImage *get() const { return m_image; }
    VipsImage **out()
    {
        reset();
        return &m_image;
    }
    explicit operator bool() const { return m_image != nullptr; }
    int width() const { return vips().vips_image_get_width(m_image); }
    int height() const { return vips().vips_image_get_height(m_image); }

private:
    VipsImage *m_image = nullptr;
};

QString takeVipsError();

/// Only the decoders of the formats the program imports ever see a file (JPEG, PNG, TIFF, and
/// Photoshop files through ImageMagick); false when libvips cannot be opened.
bool canDecode(const QString &path);
/// The picture's ICC profile; empty when it has none.
QByteArray iccProfileOf(VipsImage *image);
/// Bands that carry colour (alpha not counted).
int colourBands(VipsImage *image);

/// Held while a reduction is made or a picture let go (see VipsSupport.cpp); the pixels are
/// computed outside it.
std::mutex &reductionLock();
/// vips_thumbnail of the file (shrunk on load, turned upright) to `width` x `height` as `size`
/// says, refusing truncated data. False with libvips' error pending when it fails.
bool thumbnail(const QString &path, Image &out, int width, int height, VipsSize size);
/// vips_resize of the picture by the two scales. False with libvips' error pending.
bool resize(VipsImage *in, Image &out, double hscale, double vscale);
/// vips_reducev then vips_reduceh of the picture by the two shrink factors, each pixel landing
/// where it lies in the whole picture; only the pixels of `part` (of the reduced picture; a
/// null rectangle for all of it) are made and kept, with the values the whole reduction gives
/// them. False with libvips' error pending, or when `part` is not inside the result.
bool reduce(VipsImage *in, Image &out, double hshrink, double vshrink, const QRect &part = {});

/// What the header of an original says, read without decoding its pixels.
struct HeaderInfo
{
    bool opened = false;
    QSize storedSize;       ///< pixels as stored in the file
    int orientation = 1;    ///< EXIF orientation 1-8
    bool hasProfile = false; ///< an ICC profile is embedded
    /// Pixel size once turned upright: width and height swap for orientations 5 to 8.
    QSize orientedSize() const;
};

/// Opens the header of a file of a format the program imports (JPEG, PNG, TIFF, Photoshop) and
/// closes it again; `opened` is false for anything else.
HeaderInfo readHeader(const QString &path);
/// The embedded ICC profile of the file's first image; empty when none.
QByteArray embeddedProfile(const QString &path);

/// Decodes the original turned upright and shrunk on load so that it covers `target` pixels
/// (the exact size when `exact`, else fitted inside it with its aspect kept and never enlarged;
/// an empty target
/// keeps the whole size), in 8-bit sRGB or grey (see normalizeColours). The pixels are rendered
/// into memory. Empty on failure.
Image decodeUpright(const QString &path, const QSize &target, bool exact,
                    const QByteArray &profileToAssign);

/// 8-bit sRGB or grey without camera metadata: CMYK and RGB originals with a profile other than
/// sRGB go to sRGB through their profile (the assigned one when the file has none).
bool normalizeColours(Image &image, const QByteArray &profileToAssign);

/// The pixels as a QImage (RGB888 or Grayscale8; alpha flattened).
QImage toQImage(VipsImage *image);

} // namespace VipsSupport
