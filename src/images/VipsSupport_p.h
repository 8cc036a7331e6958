#pragma once
// libvips helpers shared by the decoders and the version builder; keeps vips.h out of public
// headers.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <vips/vips.h>

#include <utility>

namespace VipsSupport {

/// Starts libvips once for the process (no operation cache, one thread per image).
void ensureVips();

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

QString takeVipsError();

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
