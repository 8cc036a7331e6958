#include <ui/controls/SkinImages.h>

#include <platform/ResourceLocator.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A 3 x 2 RGB PNG whose red is transparent (a tRNS chunk): its header says RGB, its pixels
// come out with alpha.
const unsigned char kColourKeyedPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00,
    0x00, 0x12, 0x16, 0xf1, 0x4d, 0x00, 0x00, 0x00, 0x06, 0x74, 0x52, 0x4e, 0x53, 0x00,
    0xff, 0x00, 0x00, 0x00, 0x00, 0xa4, 0xc2, 0xc0, 0x1d, 0x00, 0x00, 0x00, 0x16, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xc0, 0x00, 0xc1, 0xff, 0x81,
    0x80, 0x81, 0x81, 0x4b, 0x44, 0x0e, 0x00, 0x4b, 0x2d, 0x07, 0x36, 0xae, 0x36, 0xd1,
    0xbd, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

QImage gradient(QSize size, QImage::Format format)
{
    QImage picture(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y,
                             qRgba(x * 255 / size.width(), y * 255 / size.height(), (x * y) % 256,
                                   64 + (x + y) % 192));
    return picture.convertToFormat(format);
}

} // namespace

// Pictures are decoded into memory made ready beforehand: every kind of PNG must still come out
// as the plain reader gives it, in its format and to the pixel.
TEST(SkinImagesTest, ReadsEveryKindOfPngAsThePlainReaderDoes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case
    {
        const char *name;
        QImage picture;
    };
    const Case cases[] = {
        {"rgb", gradient({640, 400}, QImage::Format_RGB32)},
        {"rgba", gradient({416, 104}, QImage::Format_ARGB32)},
        {"grey", gradient({300, 301}, QImage::Format_Grayscale8)},
        {"palette", gradient({257, 33}, QImage::Format_Indexed8)},
        {"deep", gradient({130, 90}, QImage::Format_RGBA64)},
        {"one pixel", gradient({1, 1}, QImage::Format_ARGB32)},
    };
    for (const Case &testCase : cases) {
        const QString path = folder.filePath(QLatin1String(testCase.name) + QStringLiteral(".png"));
        ASSERT_TRUE(testCase.picture.save(path, "PNG")) << testCase.name;
        const QImage expected(path);
        const QImage read = SkinImages::readPicture(path);
        ASSERT_FALSE(read.isNull()) << testCase.name;
        EXPECT_EQ(read.format(), expected.format()) << testCase.name;
        EXPECT_EQ(read, expected) << testCase.name;
    }

    QFile keyed(folder.filePath(QStringLiteral("keyed.png")));
    ASSERT_TRUE(keyed.open(QIODevice::WriteOnly));
    keyed.write(reinterpret_cast<const char *>(kColourKeyedPng), sizeof kColourKeyedPng);
    keyed.close();
    const QImage read = SkinImages::readPicture(keyed.fileName());
    EXPECT_EQ(read, QImage(keyed.fileName()));
    EXPECT_EQ(qAlpha(read.pixel(0, 0)), 0) << "the keyed red is transparent";
    EXPECT_EQ(read.pixel(1, 0), qRgba(0, 255, 0, 255));

    // What cannot be read gives a null picture, as before.
    QFile broken(folder.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(reinterpret_cast<const char *>(kColourKeyedPng), 60);
    broken.close();
    EXPECT_TRUE(SkinImages::readPicture(broken.fileName()).isNull());
    EXPECT_TRUE(SkinImages::readPicture(folder.filePath(QStringLiteral("none.png"))).isNull());
}

// Every photo frame of a panel asks for the same icons: a file is read once, at each density,
// and a name without a file is looked for again.
TEST(SkinImagesTest, AnIconIsReadOnceAndAMissingOneIsLookedForAgain)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Images")));
    const QString previous = ResourceLocator::resourceDirectory();
    ResourceLocator::setResourceDirectory(folder.path());
    const auto write = [&](const QString &file, QSize size) {
        return gradient(size, QImage::Format_ARGB32)
            .save(folder.filePath(QStringLiteral("Images/") + file), "PNG");
    };
    ASSERT_TRUE(write(QStringLiteral("badge.png"), {16, 12}));
    ASSERT_TRUE(write(QStringLiteral("badge@2x.png"), {32, 24}));

    const QPixmap once = SkinImages::imageNamed(QStringLiteral("badge"));
    const QPixmap dense = SkinImages::imageNamed(QStringLiteral("badge"), 2.0);
    ASSERT_FALSE(once.isNull());
    ASSERT_FALSE(dense.isNull());
    EXPECT_EQ(once.size(), QSize(16, 12));
    EXPECT_EQ(dense.size(), QSize(32, 24));
    EXPECT_EQ(dense.devicePixelRatio(), 2.0);
    EXPECT_EQ(dense.deviceIndependentSize(), QSizeF(16, 12));
    // Gone from the disk, the icon is still the one read.
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("Images/badge.png"))));
    EXPECT_EQ(SkinImages::imageNamed(QStringLiteral("badge")).cacheKey(), once.cacheKey());
    EXPECT_EQ(SkinImages::imageNamed(QStringLiteral("badge"), 2.0).cacheKey(), dense.cacheKey());

    EXPECT_TRUE(SkinImages::imageNamed(QStringLiteral("later")).isNull());
    ASSERT_TRUE(write(QStringLiteral("later.png"), {8, 8}));
    EXPECT_EQ(SkinImages::imageNamed(QStringLiteral("later")).size(), QSize(8, 8));
    ResourceLocator::setResourceDirectory(previous);
}
