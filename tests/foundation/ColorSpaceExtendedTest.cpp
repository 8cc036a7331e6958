/*
 * Checks that five RGB spaces can be reached by number and by name, and that both ways load the
 * same ICC profile file. The first three tests work with the profiles in place and cover the
 * lookup, the fall-back to sRGB and the tagging of an image. The last one points the resource
 * lookup at an empty folder, where numbers 1 and 2 still give a usable space while 3 to 5 raise an
 * assertion.
 */
#include <foundation/ColorSpaceExtended.h>

#include <platform/Assert.h>
#include <platform/ResourceLocator.h>

#include <TestEnvironment.h>
#include <TestFiles.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ColorSpaceExtendedTest, EveryNamedSpaceLoadsFromItsProfile)
{
    const struct
    {
        quint32 number;
        const char *name;
        const char *file;
    } cases[] = {
        {1, "sRGB", "sRGB.icc"},
        {2, "Adobe RGB 1998", "AdobeRGB1998.icc"},
        {3, "ProPhoto RGB", "ProPhoto.icm"},
        {4, "ColorMatch RGB", "ColorMatchRGB.icc"},
        {5, "Apple RGB", "AppleRGB.icc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = ColorSpaceExtended::pathToICCProfile(QString::fromLatin1(c.name));
        // Ends the test on a wrong path, because the checks below compare against the contents of
        // this very file.
        ASSERT_TRUE(path.endsWith(QLatin1Char('/') + QLatin1String(c.file))) << path.toStdString();
        const QByteArray profile = readFile(path);
        ASSERT_FALSE(profile.isEmpty());

        const QColorSpace byNumber = ColorSpaceExtended::colorSpaceFromEnum(c.number);
        const QColorSpace byName =
            ColorSpaceExtended::colorSpaceFromString(QString::fromLatin1(c.name));
        ASSERT_TRUE(byNumber.isValid());
        EXPECT_EQ(byNumber, byName);
        // Equal profile bytes show that the space was built from the file and not from Qt's own
        // definition of the same space.
        EXPECT_EQ(byNumber.iccProfile(), profile);
        EXPECT_EQ(ColorSpaceExtended::nameOfColorSpace(c.number), QString::fromLatin1(c.name));
    }
    EXPECT_EQ(ColorSpaceExtended::proPhotoRGBSpace(), ColorSpaceExtended::colorSpaceFromEnum(3));
    EXPECT_EQ(ColorSpaceExtended::colorMatchRGBSpace(), ColorSpaceExtended::colorSpaceFromEnum(4));
    EXPECT_EQ(ColorSpaceExtended::appleRGBSpace(), ColorSpaceExtended::colorSpaceFromEnum(5));
    // The wide spaces are told apart.
    EXPECT_NE(ColorSpaceExtended::colorSpaceFromEnum(3), ColorSpaceExtended::colorSpaceFromEnum(1));
    EXPECT_NE(ColorSpaceExtended::colorSpaceFromEnum(2), ColorSpaceExtended::colorSpaceFromEnum(5));
}

TEST(ColorSpaceExtendedTest, AnythingElseMeansSRGB)
{
    const QColorSpace srgb = ColorSpaceExtended::colorSpaceFromEnum(1);
    // The known numbers are 1 to 5; these lie on both sides of that range.
    for (const quint32 number : {0u, 6u, 100u})
        EXPECT_EQ(ColorSpaceExtended::colorSpaceFromEnum(number), srgb) << number;
    // 'AdobeRGB1998' is the stem of the file name, not the name of the space, so it is unknown
    // here.
    for (const char *name : {"srgb", "SRGB", "", "AdobeRGB1998", "Display P3"})
        EXPECT_EQ(ColorSpaceExtended::colorSpaceFromString(QString::fromLatin1(name)), srgb)
            << name;
    EXPECT_EQ(ColorSpaceExtended::pathToICCProfile(QStringLiteral("Display P3")),
              ColorSpaceExtended::pathToICCProfile(QStringLiteral("sRGB")));
    EXPECT_TRUE(srgb.iccProfile()
                == readFile(ColorSpaceExtended::pathToICCProfile(QStringLiteral("sRGB"))));
}

TEST(ColorSpaceExtendedTest, AssignedProfileTagsTheBitmap)
{
    QImage bitmap(4, 4, QImage::Format_RGBA8888);
    bitmap.fill(QColor(10, 20, 30));
    ColorSpaceExtended::assignColorProfile(bitmap, QStringLiteral("ProPhoto RGB"));
    EXPECT_EQ(bitmap.colorSpace(), ColorSpaceExtended::proPhotoRGBSpace());
    EXPECT_EQ(bitmap.pixelColor(1, 1), QColor(10, 20, 30)); // tagged, not converted

    // The overload that takes a space replaces the tag set before, so the profile is now the one
    // of Apple RGB and no longer ProPhoto's.
    ColorSpaceExtended::assignColorProfile(bitmap, ColorSpaceExtended::colorSpaceFromEnum(5));
    EXPECT_EQ(bitmap.colorSpace().iccProfile(),
              readFile(ColorSpaceExtended::pathToICCProfile(QStringLiteral("Apple RGB"))));
}

TEST(ColorSpaceExtendedTest, MissingProfilesOfTheWideSpaces)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // Redirects the lookup for as long as it lives. It is declared after the folder and therefore
    // destroyed first, so the lookup never points at a folder already deleted.
    const ScopedResourceDirectory scoped(empty.path());

    // A profile that cannot be found gives an empty path, not the path of an absent file.
    EXPECT_TRUE(ColorSpaceExtended::pathToICCProfile(QStringLiteral("ProPhoto RGB")).isEmpty());
    // sRGB and Adobe RGB fall back to Qt's own definitions of the spaces.
    EXPECT_TRUE(ColorSpaceExtended::colorSpaceFromEnum(1).isValid());
    EXPECT_TRUE(ColorSpaceExtended::colorSpaceFromEnum(2).isValid());

    const struct
    {
        quint32 number;
        const char *description;
    } cases[] = {
        {3, "Could not load ProPhotoRGB color space"},
        {4, "Could not load ColorMatchRGB color space"},
        {5, "Could not load AppleRGB color space"},
    };
    for (const auto &c : cases) {
        try {
            ColorSpaceExtended::colorSpaceFromEnum(c.number);
            // Records the miss without leaving the test, so the remaining numbers are still tried.
            ADD_FAILURE() << "no assertion for " << c.number;
        } catch (const AssertionFailureException &e) {
            EXPECT_TRUE(e.reason().contains(QLatin1String(c.description))) << e.what();
        }
    }
}
