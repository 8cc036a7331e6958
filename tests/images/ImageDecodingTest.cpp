// Originals as a photographer sees them: the eight EXIF orientations and embedded colour
// profiles other than sRGB, through the real decoder, checked against ExifTool, Qt's own
// orientation handling and a direct lcms2 conversion.
#include "ImagesTestSupport.h"

#include <images/ColorProfiles.h>
#include <images/FaceDetector.h>
#include <images/ImageDecoding.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>

#include <gtest/gtest.h>

#include <lcms2.h>

#include <array>
#include <memory>

using namespace ImagesTest;

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace ImageDecodingTestLocal {

// The stored picture's quadrants, as stored: top left, top right, bottom left, bottom right.
const std::array<QColor, 4> kQuadrants = {QColor(220, 30, 30), QColor(30, 200, 40),
                                          QColor(30, 40, 220), QColor(240, 240, 240)};

/// A 120 x 80 JPEG with four coloured quadrants and the orientation tag.
QString writeOrientedJpeg(const QString &path, int orientation)
{
    // The stored pixels are laid out alike for every orientation; just the tag differs. ExifTool
    // adds it after the save, with -n so that it takes the number itself instead of a text name. A
    // failure in either step gives an empty path, which the caller must check.
    const QImage stored = quadrants(QSize(120, 80), kQuadrants);
    if (!stored.save(path, "JPEG", 95)
        || !runExifTool({QStringLiteral("-overwrite_original"), QStringLiteral("-n"),
                         QStringLiteral("-Orientation=%1").arg(orientation), path}))
        return {};
    return path;
}

// An ASSERT here leaves this helper only, and the calling test goes on.
void expectUpright(const QImage &picture, const OrientationCase &c, const char *what)
{
    SCOPED_TRACE(what);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width() < picture.height(), c.portrait);
    const std::array<QColor, 4> corners = cornersOf(picture);
    for (int corner = 0; corner < 4; ++corner) {
        // seen maps a corner of the upright picture to the stored quadrant shown there. With
        // orientation 6, a quarter turn clockwise, the top left corner shows the stored bottom
        // left quadrant, index 2, so blue is expected.
        const QColor expected = kQuadrants[size_t(c.seen[size_t(corner)])];
        // A tolerance of 40 leaves room for JPEG loss and scaling without confusing quadrants, as
        // any two of the four colours differ by at least 180 in some channel.
        EXPECT_TRUE(near(corners[size_t(corner)], expected, 40))
            << "corner " << corner << " is " << describe(corners[size_t(corner)]).toStdString()
            << ", expected " << describe(expected).toStdString();
    }
}

class DecodingFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The detector is shared by the whole process, so the replacement backend is in place
        // before any image is created and TearDown takes it out again.
        FaceDetector::sharedInstance().setBackend(std::make_shared<NoFaceDetection>());
    }
    void TearDown() override { FaceDetector::sharedInstance().setBackend(nullptr); }

    ProjectFixture project;
};

} // namespace ImageDecodingTestLocal

using namespace ImageDecodingTestLocal;

TEST_F(DecodingFixture, EveryOrientationIsShownUpright)
{
    QDir().mkpath(project.path(QStringLiteral("photos")));
    for (const OrientationCase &c : kOrientations) {
        SCOPED_TRACE(QStringLiteral("orientation %1").arg(c.orientation).toStdString());
        const QString original = writeOrientedJpeg(
            project.path(QStringLiteral("photos/o%1.jpg").arg(c.orientation)), c.orientation);
        ASSERT_FALSE(original.isEmpty());
        // Qt's own JPEG reader, which honours the tag, agrees with the table.
        QImageReader qtReader(original);
        // QImageReader ignores the tag by default; without this call it would return the pixels as
        // stored.
        qtReader.setAutoTransform(true);
        expectUpright(qtReader.read(), c, "Qt's reader");

        const QSizeF upright = c.portrait ? QSizeF(80, 120) : QSizeF(120, 80);
        EXPECT_EQ(ImageDecoding::exifOrientation(original), c.orientation);
        EXPECT_EQ(ImageDecoding::orientedPixelSize(original), upright);
        EXPECT_EQ(ImageResource::sizeOfImageWithPath(original), upright);
        expectUpright(ImageDecoding::decodeOriented(original), c, "decodeOriented");
        // The requested size is a box to fit into, not the resulting size: 120 x 80 is halved to
        // 60 x 40, and an upright 80 x 120 becomes 40 x 60.
        const QImage fitted = ImageDecoding::decodeOriented(original, QSize(60, 60));
        EXPECT_EQ(fitted.size(), c.portrait ? QSize(40, 60) : QSize(60, 40));

        const ImageResourcePtr image = project.addImage(original);
        ASSERT_EQ(image->createResources(), ImageResultCode::Success);
        EXPECT_EQ(image->originalImageSize(), upright);
        EXPECT_EQ(image->isLandscape(), !c.portrait);
        EXPECT_FALSE(image->isSquare());
        // The versions must have the rotation in their pixels and no tag. With a tag left over, a
        // reader that honours it would turn the picture a second time.
        for (const QString &version :
             {image->pathToSmallImage(), image->pathToMiddleImage(), image->pathToBigImage()}) {
            QImageReader reader(version);
            reader.setAutoTransform(true);
            EXPECT_EQ(reader.transformation(), QImageIOHandler::TransformationNone)
                << "a version carries no orientation tag of its own";
            expectUpright(reader.read(), c, "cached version");
        }
        // The long side becomes 1024 even though the original has just 120 pixels, so small
        // pictures are enlarged. The short side is 80 * 1024 / 120 = 682.67, rounded to 683.
        EXPECT_EQ(QImageReader(image->pathToBigImage()).size(),
                  c.portrait ? QSize(683, 1024) : QSize(1024, 683));
    }
}

namespace {

/// Display P3 as its definition gives it: the P3 primaries, D65 white and the sRGB curve.
QByteArray displayP3Profile()
{
    const cmsCIExyY white = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries = {{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0},
                                       {0.150, 0.060, 1.0}};
    // The order is that of lcms2's parametric type 4: gamma, a, b, c, d. From d upwards the result
    // is (a * x + b) ^ gamma, below it c * x. An input of 0.5 gives about 0.214.
    const cmsFloat64Number parameters[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    cmsToneCurve *curve = cmsBuildParametricToneCurve(nullptr, 4, parameters);
    cmsToneCurve *curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    // One curve serves all three channels, so it is freed once. The profile holds its own copy by
    // then.
    cmsFreeToneCurve(curve);
    cmsUInt32Number length = 0;
    // With no buffer the call reports just the length needed; the second call fills an array of
    // that size. The profile must stay open until then.
    cmsSaveProfileToMem(profile, nullptr, &length);
    QByteArray bytes(qsizetype(length), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &length);
    cmsCloseProfile(profile);
    return bytes;
}

const std::array<QColor, 4> kPatches = {QColor(200, 40, 40), QColor(40, 180, 60),
                                        QColor(50, 70, 200), QColor(128, 128, 128)};

/// A picture of four flat patches in the quadrant order, with the profile embedded by ExifTool.
bool writeProfiledOriginal(const QString &path, const QByteArray &iccProfile)
{
    // No format is given, so the file's extension selects JPEG or PNG. The steps are chained:
    // ExifTool runs only after both the picture and the profile file beside it are written, and
    // its <= form reads the tag's value from that file.
    const QImage picture = quadrants(QSize(200, 200), kPatches);
    const QString profileFile = path + QStringLiteral(".icc");
    return picture.save(path, nullptr, 100) && writeFile(profileFile, iccProfile)
           && runExifTool({QStringLiteral("-overwrite_original"),
                           QStringLiteral("-ICC_Profile<=%1").arg(profileFile), path});
}

// With -s3 ExifTool prints the bare value, so a tag that is absent comes back as an empty string.
// The callers use that to test for the presence of a profile.
QString exifToolValue(const QString &tag, const QString &path)
{
    QProcess exiftool;
    exiftool.start(QStringLiteral("exiftool"), {QStringLiteral("-s3"), QLatin1Char('-') + tag, path});
    exiftool.waitForFinished(30000);
    return QString::fromUtf8(exiftool.readAllStandardOutput()).trimmed();
}

} // namespace

// Each original is compared with a separate lcms2 conversion of its own stored values, not of
// kPatches, so the loss from saving the JPEG original is already in the starting point.
TEST_F(DecodingFixture, WideGamutOriginalsAreConvertedToSRGB)
{
    struct Case
    {
        const char *name;
        QByteArray profile;
        const char *extension;
        int tolerance; ///< JPEG versions add their own rounding
    };
    const Case cases[] = {
        {"Adobe RGB, JPEG", colordProfile(QStringLiteral("AdobeRGB1998.icc")), "jpg", 6},
        {"ProPhoto RGB, PNG", colordProfile(QStringLiteral("ProPhotoRGB.icc")), "png", 3},
        {"Display P3, PNG", displayP3Profile(), "png", 3},
        {"sRGB, PNG (left as it is)", colordProfile(QStringLiteral("sRGB.icc")), "png", 3},
    };
    QDir().mkpath(project.path(QStringLiteral("photos")));
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.profile.isEmpty());
        const QString original = project.path(
            QStringLiteral("photos/p%1.%2").arg(index++).arg(QLatin1String(c.extension)));
        ASSERT_TRUE(writeProfiledOriginal(original, c.profile));
        // Confirms that the profile really was embedded; without it there would be nothing to
        // convert and the comparison below would mean little.
        ASSERT_FALSE(exifToolValue(QStringLiteral("ProfileDescription"), original).isEmpty());
        // The values as stored, read without colour management, are what the reference converts.
        const std::array<QColor, 4> stored = cornersOf(QImage(original));

        const ImageResourcePtr image = project.addImage(original);
        ASSERT_EQ(image->createResources(), ImageResultCode::Success);
        // Selects the expectation for every patch: an sRGB original must keep its stored values,
        // any other must match the reference conversion.
        const bool isSRGB = ColorProfiles::isSRGB(c.profile);
        for (const QString &version : {image->pathToSmallImage(), image->pathToBigImage()}) {
            const std::array<QColor, 4> shown = cornersOf(QImage(version));
            for (size_t patch = 0; patch < 4; ++patch) {
                const QColor expected =
                    isSRGB ? stored[patch] : referenceConversion(c.profile, stored[patch]);
                EXPECT_TRUE(near(shown[patch], expected, c.tolerance))
                    << "patch " << patch << " is " << describe(shown[patch]).toStdString()
                    << ", lcms2 gives " << describe(expected).toStdString();
            }
            // An sRGB original is exempt because its versions may keep the profile they came with.
            if (!isSRGB) {
                EXPECT_TRUE(exifToolValue(QStringLiteral("ProfileDescription"), version).isEmpty())
                    << "a converted version holds plain sRGB";
            }
        }
        // Decoding directly skips the encoding of a cached version, so the tolerance is 3 for
        // every case, including the JPEG one that is allowed 6 above.
        const QImage decoded = ImageDecoding::decodeOriented(original);
        const std::array<QColor, 4> shown = cornersOf(decoded);
        for (size_t patch = 0; patch < 4; ++patch)
            EXPECT_TRUE(near(shown[patch],
                             isSRGB ? stored[patch] : referenceConversion(c.profile, stored[patch]),
                             3));
    }
}

// Display P3 is the telling case: it shares the white point and tone curve of sRGB and differs in
// its primaries. Bytes that are no profile at all simply give false.
TEST(ColorProfilesTest, SRGBIsKnownByItsColorantsNotItsName)
{
    EXPECT_TRUE(ColorProfiles::isSRGB(colordProfile(QStringLiteral("sRGB.icc"))));
    EXPECT_FALSE(ColorProfiles::isSRGB(colordProfile(QStringLiteral("AdobeRGB1998.icc"))));
    EXPECT_FALSE(ColorProfiles::isSRGB(colordProfile(QStringLiteral("ProPhotoRGB.icc"))));
    EXPECT_FALSE(ColorProfiles::isSRGB(displayP3Profile()));
    EXPECT_FALSE(ColorProfiles::isSRGB(QByteArrayLiteral("not a profile")));
}
