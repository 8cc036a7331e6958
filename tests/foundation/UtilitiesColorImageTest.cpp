/*
 * Checks the image and colour helpers on small bitmaps made in memory, so no picture files are
 * needed. Images are encoded and decoded through Qt to compare sizes and colours, with tolerances
 * where JPEG loses precision. Sizes in pixels and in points are kept apart by images with a device
 * pixel ratio of 2, and null or unreadable input has to give an empty result.
 */
#include <foundation/ImageProperties.h>
#include <foundation/ImageScale.h>
#include <foundation/Utilities+ColorImage.h>

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The buffer has to be open for writing before save() can use it. If the format cannot be written,
// the data remains empty.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

// The format is recognised from the data itself; data that cannot be read gives a null image.
QImage decoded(const QByteArray &data)
{
    QImage image;
    image.loadFromData(data);
    return image;
}

// The format has an alpha channel, so a transparent fill stays transparent.
QImage filledImage(int width, int height, const QColor &color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

} // namespace

TEST(UtilitiesColorImageTest, PixelSizes)
{
    // Unequal sides would reveal swapped width and height.
    const QImage image = filledImage(37, 21, Qt::green);
    for (const char *format : {"PNG", "JPEG", "BMP"})
        EXPECT_EQ(Utilities::realSizeOfImageData(encoded(image, format)), QSizeF(37, 21)) << format;
    EXPECT_EQ(Utilities::realSizeOfImageData(QByteArray("not an image at all")), QSizeF(0, 0));
    EXPECT_EQ(Utilities::realSizeOfImageData(QByteArray()), QSizeF(0, 0));

    // At ratio 2 this image measures 20 x 10 points, but both functions must report its 40 x 20
    // pixels.
    QImage retina = filledImage(40, 20, Qt::red);
    retina.setDevicePixelRatio(2.0);
    EXPECT_EQ(Utilities::realSizeOfImage(retina), QSizeF(40, 20));
    EXPECT_EQ(ImageProperties::pixelsSize(retina), QSizeF(40, 20));
    EXPECT_EQ(Utilities::realSizeOfImage(QImage()), QSizeF(0, 0));
}

TEST(UtilitiesColorImageTest, JpegData)
{
    const QByteArray jpeg = Utilities::imageToJPEG(filledImage(30, 10, QColor(200, 40, 40)));
    ASSERT_GT(jpeg.size(), 2);
    // A JPEG stream starts with the bytes FF D8. The cast is needed because char may be signed,
    // and FF would then compare as -1.
    EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8);
    const QImage back = decoded(jpeg);
    ASSERT_EQ(back.size(), QSize(30, 10));
    const QColor centre = back.pixelColor(15, 5);
    // JPEG is lossy, so the colours are compared with some tolerance, at the centre of an evenly
    // filled area.
    EXPECT_NEAR(centre.red(), 200, 6);
    EXPECT_NEAR(centre.green(), 40, 6);

    // Transparent areas print as white paper.
    const QImage clear = decoded(Utilities::imageToJPEG(filledImage(8, 8, Qt::transparent)));
    EXPECT_GT(clear.pixelColor(4, 4).lightness(), 250);
    EXPECT_TRUE(Utilities::imageToJPEG(QImage()).isEmpty());
}

TEST(UtilitiesColorImageTest, ColourComparisonIgnoresAlpha)
{
    const QColor opaque = QColor::fromRgbF(0.2f, 0.4f, 0.6f, 1.0f);
    EXPECT_TRUE(Utilities::isColor(opaque, QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.2f)));
    // The same red given as RGB and as HSV has to match, although QColor's own == also compares
    // the colour model.
    EXPECT_TRUE(Utilities::isColor(QColor(Qt::red), QColor::fromHsv(0, 255, 255)));
    EXPECT_FALSE(Utilities::isColor(opaque, QColor::fromRgbF(0.2f, 0.4f, 0.61f, 1.0f)));

    const QColor ignored = Utilities::colorWithIgnoringAlpha(QColor(10, 20, 30, 40));
    EXPECT_EQ(ignored, QColor(10, 20, 30, 255));
    // An invalid colour stays invalid and does not turn into opaque black.
    EXPECT_FALSE(Utilities::colorWithIgnoringAlpha(QColor()).isValid());

    // A hue of 0.5 is 180 degrees, which is cyan: red 0, green 1, blue 1. The alpha of 0.5 is
    // kept, unlike above.
    const QColor graphics = Utilities::createCGColorFromNSColor(QColor::fromHsvF(0.5f, 1, 1, 0.5f));
    EXPECT_EQ(graphics.spec(), QColor::Rgb);
    EXPECT_EQ(graphics, QColor::fromRgbF(0, 1, 1, 0.5f));
}

TEST(UtilitiesColorImageTest, RedrawWithAProfile)
{
    const QColorSpace adobe(QColorSpace::AdobeRgb);
    QImage image = filledImage(5, 3, QColor(10, 200, 30));
    const QImage bitmap = ImageProperties::imageWithICCProfile(image, adobe);
    ASSERT_EQ(bitmap.size(), QSize(5, 3));
    EXPECT_EQ(bitmap.format(), QImage::Format_RGBA8888);
    EXPECT_EQ(bitmap.colorSpace(), adobe);
    // The channel values are the same as before, although the bitmap now carries the Adobe RGB
    // space.
    EXPECT_EQ(bitmap.pixelColor(2, 1), QColor(10, 200, 30));

    // Measured in points: a 4-pixel image at ratio 2 becomes 2 pixels.
    QImage retina = filledImage(4, 4, Qt::blue);
    retina.setDevicePixelRatio(2.0);
    EXPECT_EQ(ImageProperties::imageWithICCProfile(retina, adobe).size(), QSize(2, 2));

    // One pixel at ratio 2 is half a point wide, which does not make a whole pixel, so the result
    // is a null image.
    QImage halfPoint = filledImage(1, 4, Qt::blue);
    halfPoint.setDevicePixelRatio(2.0);
    EXPECT_TRUE(ImageProperties::imageWithICCProfile(halfPoint, adobe).isNull());
    EXPECT_TRUE(ImageProperties::imageWithICCProfile(QImage(), adobe).isNull());
}

TEST(UtilitiesColorImageTest, Resize)
{
    QImage image(100, 50, QImage::Format_ARGB32);
    image.fill(Qt::red);
    {
        QPainter painter(&image);
        painter.fillRect(50, 0, 50, 50, Qt::blue);
    }
    for (const int quality : {ImageScale::InterpolationDefault, ImageScale::InterpolationNone,
                              ImageScale::InterpolationLow, ImageScale::InterpolationHigh,
                              ImageScale::InterpolationMedium}) {
        SCOPED_TRACE(quality);
        const QImage resized = ImageScale::imageResize(image, QSizeF(20, 10), quality);
        ASSERT_EQ(resized.size(), QSize(20, 10));
        // The colours meet at x = 10 in the small image. Columns 2 and 17 are far enough from
        // there that smoothing at the edge does not reach them, whatever the quality.
        EXPECT_EQ(resized.pixelColor(2, 5), QColor(Qt::red));
        EXPECT_EQ(resized.pixelColor(17, 5), QColor(Qt::blue));
    }
    EXPECT_EQ(ImageScale::imageResize(image, QSizeF(300, 150)).size(), QSize(300, 150));
    // Resizing returns a new image and leaves the source at its size.
    EXPECT_EQ(image.size(), QSize(100, 50));
    EXPECT_TRUE(ImageScale::imageResize(image, QSizeF(0, 10)).isNull());
    EXPECT_TRUE(ImageScale::imageResize(QImage(), QSizeF(10, 10)).isNull());
}
