/*
 * Checks OriginalImageDecoder on picture files written to a temporary folder: orientation, size on
 * load, regions, colour conversion, transparency and refusals. The fixture supplies that folder
 * and two ICC profiles, sRGB as the usual output and Adobe RGB as the one that makes a conversion
 * visible. Expected values come from the known colours of the drawn pictures, from Qt's own colour
 * management, or from the vips command-line tool, which must be installed for the tests that start
 * it. The RenderImageLibrary test at the end uses no files and compares a snapshot with the
 * ImageResource objects it was taken from.
 */
#include "RenderTestSupport.h"
#include "TestFiles.h"

#include <foundation/ColorSpaceExtended.h>
#include <images/OriginalImageDecoder.h>
#include <render/RenderImageLibrary.h>

#include <images/ImageDecoding.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>

#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace OriginalImageDecoderTestLocal {

// Gives an empty array when the profile cannot be opened, so a missing profile does not fail here.
// A test whose result depends on real profiles has to assert that they are not empty.
QByteArray profileData(const QString &name)
{
    QFile file(ColorSpaceExtended::pathToICCProfile(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// GoogleTest builds a new fixture object for every test, so each test has its own folder, which
// QTemporaryDir removes afterwards. That is why names such as big.jpg and plain.png can be used
// again in several tests without a clash.
class OriginalImageDecoderTest : public ::testing::Test
{
protected:
    // Only joins the name to the folder and creates nothing, so it also serves for files that must
    // not exist, such as missing.jpg.
    QString path(const QString &name) const { return folder.filePath(name); }
    QTemporaryDir folder;
    const QByteArray sRGB = profileData(QStringLiteral("sRGB"));
    const QByteArray adobeRGB = profileData(QStringLiteral("Adobe RGB 1998"));
};

TEST_F(OriginalImageDecoderTest, PicturesComeOutUpright)
{
    // Stored landscape, shown turned a quarter to the right (EXIF orientation 6).
    ASSERT_TRUE(writeGridPicture(path(QStringLiteral("turned.jpg")), QSize(400, 200)));
    ASSERT_TRUE(setExifOrientation(path(QStringLiteral("turned.jpg")), 6));
    // The size already counts the turn, so the stored 400 x 200 is reported with its sides
    // swapped.
    EXPECT_EQ(OriginalImageDecoder::uprightSize(path(QStringLiteral("turned.jpg"))), QSize(200, 400));
    const QImage upright = OriginalImageDecoder::decode(OriginalImageDecoder::Source::file(path(QStringLiteral("turned.jpg"))),
                                                        QSize(), sRGB);
    ASSERT_EQ(upright.size(), QSize(200, 400));
    // The stored bottom-left cell comes to the top left, the stored top-left to the top right.
    EXPECT_EQ(nearestColor(probe(upright, 20, 20), GridPicture::cellColors()), 4);
    // The grid has four columns and two rows, numbered row by row. Upright (180, 20) comes from
    // stored (20, 19) in cell 0, while upright (20, 20) comes from stored (20, 179) in cell 4.
    EXPECT_EQ(nearestColor(probe(upright, 180, 20), GridPicture::cellColors()), 0);
    // Shrunk while it loads, the same way up.
    const QImage small = OriginalImageDecoder::decode(OriginalImageDecoder::Source::file(path(QStringLiteral("turned.jpg"))),
                                                      QSize(100, 100), sRGB);
    // The larger ratio decides: 100/200 for the width against 100/400 for the height gives one
    // half, so 200 x 400 becomes 100 x 200 and the height stays above its minimum.
    EXPECT_EQ(small.size(), QSize(100, 200));
}

TEST_F(OriginalImageDecoderTest, ShrinksOnLoadButNeverBelowTheDrawnSize)
{
    ASSERT_TRUE(writeGridPicture(path(QStringLiteral("big.jpg")), QSize(1200, 800)));
    struct Case
    {
        const char *name;
        // A lower bound for both sides, not a box to fit into. A default QSize asks for the full
        // size.
        QSize minimum;
        QSize expected;
    };
    // The expected scale is the larger of the two side ratios, capped at 1. For 300 x 100 it is
    // 300/1200 = 0.25 rather than 100/800, which gives 300 x 200. For 301 x 10 the height comes to
    // 200.67 and must round up to 201.
    const Case cases[] = {
        {"width decides", {300, 100}, {300, 200}},
        {"height decides", {100, 400}, {600, 400}},
        {"never enlarged", {2400, 1600}, {1200, 800}},
        {"whole picture", {}, {1200, 800}},
        {"a fraction rounds up", {301, 10}, {301, 201}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image =
            OriginalImageDecoder::decode(OriginalImageDecoder::Source::file(path(QStringLiteral("big.jpg"))), c.minimum, sRGB);
        // Capped at the file's own side, because a minimum of 2400 is answered with 1200. For the
        // default QSize the bound is -1, so there only the exact comparison below tells anything.
        EXPECT_GE(image.width(), std::min(c.minimum.width(), 1200));
        EXPECT_GE(image.height(), std::min(c.minimum.height(), 800));
        EXPECT_EQ(image.size(), c.expected);
    }
}

namespace {

/// Mean difference per channel of two images of one size (255 when the sizes differ).
double decoderMeanDifference(const QImage &a, const QImage &b)
{
    // Two null images have equal sizes, so the null check is needed as well: without it the
    // division at the end would be 0 / 0.
    if (a.size() != b.size() || a.isNull())
        return 255.0;
    // One common 32-bit format lets both scan lines be read as QRgb, whatever format each image
    // arrives in.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0.0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column)
            sum += std::abs(qRed(p[column]) - qRed(q[column]))
                   + std::abs(qGreen(p[column]) - qGreen(q[column]))
                   + std::abs(qBlue(p[column]) - qBlue(q[column]));
    }
    // Averaged over all pixels and the three colour channels: if only red differs, by 6
    // everywhere, the result is 2.
    return sum / (3.0 * x.width() * x.height());
}

/// A part of a picture file to decode at a size.
struct DecoderRegionCase
{
    const char *name;
    const char *file;
    // The size the whole upright picture would have, not that of the stored file.
    QSize size;
    // In pixels of the scaled upright picture, so it has to lie within size.
    QRect region;
};

} // namespace OriginalImageDecoderTestLocal

using namespace OriginalImageDecoderTestLocal;

TEST_F(OriginalImageDecoderTest, ARegionIsThePartOfTheWholePictureAtThatSize)
{
    ASSERT_TRUE(writeGridPicture(path(QStringLiteral("big.jpg")), QSize(1200, 800)));
    ASSERT_TRUE(writeGridPicture(path(QStringLiteral("turned.jpg")), QSize(1200, 800)));
    ASSERT_TRUE(setExifOrientation(path(QStringLiteral("turned.jpg")), 6));
    ASSERT_TRUE(writeGridPicture(path(QStringLiteral("big.png")), QSize(1200, 800)));
    // The regions reach the edges on purpose: 350 + 250 ends exactly at the width of 600, and a
    // height of 767 takes in the last row. The turned file is 800 x 1200 when upright, so 400 x
    // 600 is half of it and the region counts in turned coordinates.
    const DecoderRegionCase cases[] = {
        {"shrunk on load, middle part", "big.jpg", {540, 360}, {100, 50, 300, 200}},
        {"slightly smaller, touching the corner", "big.jpg", {1150, 767}, {0, 0, 500, 767}},
        {"right edge", "big.jpg", {600, 400}, {350, 0, 250, 400}},
        {"turned upright first", "turned.jpg", {400, 600}, {50, 100, 300, 250}},
        {"PNG", "big.png", {900, 600}, {200, 100, 400, 300}},
    };
    for (const DecoderRegionCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = OriginalImageDecoder::Source::file(path(QString::fromLatin1(c.file)));
        const QImage part = OriginalImageDecoder::decodeRegion(source, c.size, c.region, sRGB);
        ASSERT_EQ(part.size(), c.region.size());
        // An opaque region comes without an alpha channel, and it carries a colour profile like a
        // whole picture decoded for sRGB.
        EXPECT_EQ(part.format(), QImage::Format_RGB32);
        EXPECT_TRUE(part.colorSpace().isValid());
        // decode takes the size as a minimum and may return a larger picture. Scaling without
        // regard to the aspect ratio brings it to exactly c.size, so that the region cuts out the
        // same pixels as decodeRegion.
        const QImage whole = OriginalImageDecoder::decode(source, c.size, sRGB)
                                 .scaled(c.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .copy(c.region);
        // The two roads resample differently, so small differences at the cell borders are
        // allowed. The mean could hide an error confined to a small area, hence the probes near
        // two corners and in the middle.
        EXPECT_LT(decoderMeanDifference(part, whole), 4.0);
        // The same cells at the same places.
        for (const QPoint at : {QPoint(10, 10), QPoint(c.region.width() - 10, c.region.height() - 10),
                                QPoint(c.region.width() / 2, c.region.height() / 2)}) {
            EXPECT_EQ(nearestColor(probe(part, at.x(), at.y()), GridPicture::cellColors()),
                      nearestColor(probe(whole, at.x(), at.y()), GridPicture::cellColors()));
        }
    }
}

TEST_F(OriginalImageDecoderTest, ARegionIsRefusedWhereTheWholePicturePathMustDraw)
{
    ASSERT_TRUE(writeGridPicture(path(QStringLiteral("big.jpg")), QSize(1200, 800)));
    // Every pixel is partly transparent, with alpha 100 of 255, so the refusal does not depend on
    // where the region lies.
    QImage clear(1200, 800, QImage::Format_ARGB32);
    clear.fill(QColor(20, 160, 20, 100));
    ASSERT_TRUE(clear.save(path(QStringLiteral("clear.png"))));
    // Each row breaks one condition. A width of 1200 equals the file's and is refused although the
    // height of 700 is smaller than 800. The region at 550 with a width of 100 would end at 650,
    // beyond 600. The default QRect is empty.
    const DecoderRegionCase cases[] = {
        {"enlarged", "big.jpg", {1300, 867}, {0, 0, 100, 100}},
        {"as large as the file on one side", "big.jpg", {1200, 700}, {0, 0, 100, 100}},
        {"region outside the size", "big.jpg", {600, 400}, {550, 0, 100, 100}},
        {"empty region", "big.jpg", {600, 400}, {}},
        {"transparency", "clear.png", {600, 400}, {0, 0, 100, 100}},
        {"no file", "missing.jpg", {600, 400}, {0, 0, 100, 100}},
    };
    for (const DecoderRegionCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A refusal is a null image, the same answer for a size that does not suit and for a file
        // that is absent.
        EXPECT_TRUE(OriginalImageDecoder::decodeRegion(
                        OriginalImageDecoder::Source::file(path(QString::fromLatin1(c.file))),
                        c.size, c.region, sRGB)
                        .isNull());
    }
}

TEST_F(OriginalImageDecoderTest, ColoursAreConvertedIntoTheOutputProfile)
{
    // profileData gives an empty array on failure, which would otherwise show up below as a
    // puzzling colour mismatch.
    ASSERT_FALSE(sRGB.isEmpty());
    ASSERT_FALSE(adobeRGB.isEmpty());
    QImage flat(64, 64, QImage::Format_RGB32);
    flat.fill(QColor(40, 160, 60));
    ASSERT_TRUE(QImageWriter(path(QStringLiteral("plain.png"))).write(flat));
    {
        // The same numbers marked as Adobe RGB.
        QImage tagged = flat;
        // setColorSpace only attaches the profile and leaves the pixel values alone, so both files
        // hold (40, 160, 60) and differ just in what those numbers mean.
        tagged.setColorSpace(QColorSpace::fromIccProfile(adobeRGB));
        ASSERT_TRUE(QImageWriter(path(QStringLiteral("tagged.png"))).write(tagged));
    }
    const QColor untagged = OriginalImageDecoder::decode(OriginalImageDecoder::Source::file(path(QStringLiteral("plain.png"))),
                                                         QSize(), sRGB)
                                .pixelColor(32, 32);
    EXPECT_EQ(untagged, QColor(40, 160, 60)) << "no profile counts as sRGB: nothing to convert";
    const QImage converted =
        OriginalImageDecoder::decode(OriginalImageDecoder::Source::file(path(QStringLiteral("tagged.png"))), QSize(), sRGB);
    const QColor green = converted.pixelColor(32, 32);
    // As Qt's own colour management converts the same colour (within rounding).
    const QColor reference = QColorSpace::fromIccProfile(adobeRGB)
                                 .transformationToColorSpace(QColorSpace::fromIccProfile(sRGB))
                                 .map(QColor(40, 160, 60));
    EXPECT_NEAR(green.red(), reference.red(), 3);
    EXPECT_NEAR(green.green(), reference.green(), 3);
    EXPECT_NEAR(green.blue(), reference.blue(), 3);
    // Guards against a reference so close to the input that an unconverted picture would pass: red
    // and blue together must have moved by more than 12 levels.
    EXPECT_GT(std::abs(green.red() - 40) + std::abs(green.blue() - 60), 12) << "it was converted";
    // The result is tagged with the output profile, so later code can tell which space its numbers
    // are in.
    EXPECT_TRUE(converted.colorSpace() == QColorSpace::fromIccProfile(sRGB));
    // Into its own space nothing changes; an assigned profile wins over the file's own.
    EXPECT_EQ(OriginalImageDecoder::decode(OriginalImageDecoder::Source::file(path(QStringLiteral("tagged.png"))), QSize(),
                                           adobeRGB)
                  .pixelColor(32, 32),
              QColor(40, 160, 60));
    // The second member of Source is the profile to assign. Read as sRGB and written as sRGB, the
    // numbers stay as they are; with the embedded Adobe RGB profile they would change as in the
    // converted picture above.
    EXPECT_EQ(OriginalImageDecoder::decode(OriginalImageDecoder::Source{path(QStringLiteral("tagged.png")), sRGB},
                                           QSize(), sRGB)
                  .pixelColor(32, 32),
              QColor(40, 160, 60));
}

// The print and the versions decode originals through the one decoder library, each with the
// colour handling it has always had: an sRGB original as it stands, an Adobe RGB one converted
// relative colorimetrically on both roads (held to libvips' own command-line conversion of the
// file), a CMYK one perceptually for the versions (held the same way) and through the shrinking
// load's own conversion for the print, which lands up to 14 levels from the versions' on these
// saturated patches (and far from the file's raw numbers read as RGB).
TEST_F(OriginalImageDecoderTest, OriginalsOfEachColourSpaceKeepTheirColoursOnBothRoads)
{
    // Three patches of 32 x 32 side by side, red, green and sand, with their centres at x = 16, 48
    // and 80.
    QImage patches(96, 32, QImage::Format_RGB32);
    patches.fill(QColor(200, 40, 40));
    QPainter painter(&patches);
    painter.fillRect(32, 0, 32, 32, QColor(40, 170, 60));
    painter.fillRect(64, 0, 32, 32, QColor(230, 200, 120));
    // Painting has to be finished before the image is saved and copied.
    painter.end();
    ASSERT_TRUE(QImageWriter(path(QStringLiteral("plain.png"))).write(patches));
    QImage tagged = patches;
    tagged.setColorSpace(QColorSpace::fromIccProfile(adobeRGB));
    ASSERT_TRUE(QImageWriter(path(QStringLiteral("adobe.png"))).write(tagged));
    // True only when the tool started, ended within a minute and returned 0. A vips that is not
    // installed makes waitForFinished return false, and the assertion at the call then stops the
    // test.
    const auto vips = [](const QStringList &arguments) {
        QProcess process;
        process.start(QStringLiteral("vips"), arguments);
        return process.waitForFinished(60'000) && process.exitCode() == 0;
    };
    // High JPEG quality keeps the compression loss small against the tolerance of 3 levels used
    // below.
    ASSERT_TRUE(vips({QStringLiteral("jpegsave"), path(QStringLiteral("plain.png")),
                      path(QStringLiteral("srgb.jpg")), QStringLiteral("--Q"), QStringLiteral("95")}));
    ASSERT_TRUE(vips({QStringLiteral("jpegsave"), path(QStringLiteral("adobe.png")),
                      path(QStringLiteral("adobe.jpg")), QStringLiteral("--Q"), QStringLiteral("95")}));
    // The bracketed suffix is libvips' way of giving save options within the file name; the file
    // written is cmyk.jpg.
    ASSERT_TRUE(vips({QStringLiteral("icc_transform"), path(QStringLiteral("plain.png")),
                      path(QStringLiteral("cmyk.jpg[Q=95]")), QStringLiteral("cmyk"),
                      QStringLiteral("--intent"), QStringLiteral("relative")}));
    /// libvips' command-line conversion of the file into sRGB with the intent.
    const auto reference = [&](const QString &file, const QString &intent) {
        // The intent is part of the name, so conversions do not overwrite each other: adobe.jpg
        // with relative goes to adoberelative.png.
        const QString out = path(QFileInfo(file).baseName() + intent + QStringLiteral(".png"));
        if (!vips({QStringLiteral("icc_transform"), file, out, QStringLiteral("srgb"),
                   QStringLiteral("--embedded"), QStringLiteral("--intent"), intent}))
            return QImage();
        // A failed conversion gives a null image instead of stopping here; the size assertions in
        // the loop catch it.
        return QImage(out);
    };
    struct Case
    {
        const char *file;
        const char *printIntent;   ///< nothing: the file's own numbers, or the versions'
        const char *versionIntent; ///< nothing: the file's own numbers
        // Largest difference allowed per channel on the print road. The versions are held to 3 for
        // every file.
        int printTolerance;
    };
    const Case cases[] = {
        {"srgb.jpg", nullptr, nullptr, 3},
        {"adobe.jpg", "relative", "relative", 3},
        {"cmyk.jpg", nullptr, "perceptual", 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = path(QString::fromLatin1(c.file));
        const QImage printed =
            OriginalImageDecoder::decode(OriginalImageDecoder::Source::file(file), QSize(), sRGB);
        const QImage version = ImageDecoding::decodeOriented(file);
        const QImage asStored = QImage(file);
        const QImage versionReference =
            c.versionIntent ? reference(file, QString::fromLatin1(c.versionIntent)) : asStored;
        // Without a print intent the choice falls to the versions' reference if there is one. So
        // srgb.jpg is compared with its stored numbers, and cmyk.jpg with the perceptual
        // conversion, where 16 levels leave room for the shrinking load's own result.
        const QImage printReference =
            c.printIntent ? reference(file, QString::fromLatin1(c.printIntent))
                          : (c.versionIntent ? versionReference : asStored);
        // These assertions also guard the pixel reads below, which need pictures that are not null
        // and are 96 x 32.
        ASSERT_EQ(printed.size(), QSize(96, 32));
        ASSERT_EQ(version.size(), QSize(96, 32));
        ASSERT_EQ(printReference.size(), QSize(96, 32));
        ASSERT_EQ(versionReference.size(), QSize(96, 32));
        // Patch centres, 16 pixels from the nearest border, where JPEG compression does not mix
        // neighbouring colours.
        for (const int x : {16, 48, 80}) {
            SCOPED_TRACE(x);
            struct Road
            {
                const char *name;
                QColor decoded;
                QColor expected;
                int tolerance;
            };
            for (const Road &road :
                 {Road{"print", printed.pixelColor(x, 16), printReference.pixelColor(x, 16),
                       c.printTolerance},
                  Road{"versions", version.pixelColor(x, 16), versionReference.pixelColor(x, 16), 3}}) {
                SCOPED_TRACE(road.name);
                EXPECT_NEAR(road.decoded.red(), road.expected.red(), road.tolerance);
                EXPECT_NEAR(road.decoded.green(), road.expected.green(), road.tolerance);
                EXPECT_NEAR(road.decoded.blue(), road.expected.blue(), road.tolerance);
            }

        }
    }
}

namespace {

// Global because Qt's message handler is a plain function without a context argument. It has to be
// cleared before each recording.
QStringList s_decoderMessages;

void recordDecoderMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    s_decoderMessages.append(message);
}

} // namespace

TEST_F(OriginalImageDecoderTest, APictureWithoutATargetProfileDecodesWithoutWarnings)
{
    ASSERT_TRUE(writeGridPicture(path(QStringLiteral("plain.jpg")), QSize(120, 80)));
    s_decoderMessages.clear();
    // From here until the old handler is back, Qt messages go to the list and not to the usual
    // output.
    const QtMessageHandler previous = qInstallMessageHandler(recordDecoderMessage);
    // Decoding three times also catches a message that comes only when the same file is decoded
    // again.
    QImage pictures[3];
    for (QImage &picture : pictures)
        picture = OriginalImageDecoder::decode(
            OriginalImageDecoder::Source::file(path(QStringLiteral("plain.jpg"))), QSize(), {});
    // Put back before the first check, because a failing ASSERT leaves the test at once and would
    // keep the recorder installed for later tests.
    qInstallMessageHandler(previous);
    EXPECT_EQ(s_decoderMessages, QStringList());
    ASSERT_EQ(pictures[0].size(), QSize(120, 80));
    EXPECT_FALSE(pictures[0].colorSpace().isValid()) << "no profile was asked for";
}

TEST_F(OriginalImageDecoderTest, TransparencyIsKeptAndNonPicturesRefused)
{
    QImage clear(32, 32, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    // The temporary painter ends with this statement, so the image is complete when it is written.
    // The left 16 columns are opaque, the rest fully transparent.
    QPainter(&clear).fillRect(0, 0, 16, 32, QColor(200, 10, 10));
    ASSERT_TRUE(QImageWriter(path(QStringLiteral("half.png"))).write(clear));
    const QImage decoded =
        OriginalImageDecoder::decode(OriginalImageDecoder::Source::file(path(QStringLiteral("half.png"))), QSize(), sRGB);
    // Transparency decides the format: this picture keeps its alpha channel, premultiplied.
    EXPECT_EQ(decoded.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(qAlpha(decoded.pixel(24, 10)), 0);
    EXPECT_EQ(qAlpha(decoded.pixel(4, 10)), 255);

    // The extension promises a JPEG but the content is text, and decode must answer with a null
    // image.
    ASSERT_TRUE(writeFile(path(QStringLiteral("notes.jpg")), "not a picture"));
    EXPECT_TRUE(OriginalImageDecoder::decode(OriginalImageDecoder::Source::file(path(QStringLiteral("notes.jpg"))), QSize(), sRGB).isNull());
    EXPECT_TRUE(OriginalImageDecoder::uprightSize(path(QStringLiteral("absent.jpg"))).isEmpty());
    // The copy is a valid PNG, so the refusal comes from the name alone: libvips reads a trailing
    // bracket part as load options.
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("half.png")), path(QStringLiteral("odd[0]"))));
    EXPECT_FALSE(OriginalImageDecoder::canDecode(path(QStringLiteral("odd[0]"))));
}

TEST_F(OriginalImageDecoderTest, PhotoshopFilesDecodeThroughImageMagick)
{
    ASSERT_TRUE(writeGridPicture(path(QStringLiteral("grid.png")), QSize(200, 100)));
    QProcess convert;
    // magicksave writes the PSD through ImageMagick, so this test needs a vips built with that
    // support.
    convert.start(QStringLiteral("vips"), {QStringLiteral("magicksave"), path(QStringLiteral("grid.png")),
                                           path(QStringLiteral("grid.psd")), QStringLiteral("--format"),
                                           QStringLiteral("psd")});
    ASSERT_TRUE(convert.waitForFinished(60'000));
    ASSERT_EQ(convert.exitCode(), 0);
    ASSERT_TRUE(OriginalImageDecoder::canDecode(path(QStringLiteral("grid.psd"))));
    const QImage picture = OriginalImageDecoder::decode(
        OriginalImageDecoder::Source::file(path(QStringLiteral("grid.psd"))), QSize(), sRGB);
    ASSERT_EQ(picture.size(), QSize(200, 100));
    // In a picture of 200 x 100 the cells are 50 x 50, so the two points are the centres of the
    // first cell and the last.
    EXPECT_EQ(nearestColor(probe(picture, 25, 25), GridPicture::cellColors(), 8), 0);
    EXPECT_EQ(nearestColor(probe(picture, 175, 75), GridPicture::cellColors(), 8), 7);
}

TEST(RenderImageLibraryTest, SnapshotCopiesWhatTheRenderersRead)
{
    ImagesManager images;
    auto resource = std::make_shared<ImageResource>();
    resource->setUuid(QStringLiteral("abc"));
    resource->setName(QStringLiteral("IMG_1.jpg"));
    resource->setOriginalExtension(QStringLiteral("jpg"));
    resource->setPathToOriginalFile(QStringLiteral("/photos/IMG_1.jpg"));
    resource->setPathToResourceFolder(QStringLiteral("/cache/abc"));
    // Any bytes will do, since the snapshot only has to carry them over and nothing here reads
    // them as a profile.
    resource->setColorProfileToAssign(QByteArrayLiteral("icc"));
    // A uuid with a step to the parent folder, to see what the snapshot does with an identifier
    // that would lead out of a folder when used in a path.
    auto unsafe = std::make_shared<ImageResource>();
    unsafe->setUuid(QStringLiteral("../escape"));
    unsafe->setPathToOriginalFile(QStringLiteral("/photos/2.jpg"));
    images.setDictImageResources({{resource->uuid(), resource}, {unsafe->uuid(), unsafe}});

    const std::shared_ptr<const RenderImageLibrary> snapshot = RenderImageLibrary::snapshot(images);
    ASSERT_EQ(snapshot->count(), 2);
    const RenderImageEntry *entry = snapshot->imageResourceWithUUID(QStringLiteral("abc"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, QStringLiteral("IMG_1.jpg"));
    EXPECT_EQ(entry->pathToOriginalFile, QStringLiteral("/photos/IMG_1.jpg"));
    // Compared with what the resource itself reports, so the test does not fix how that path is
    // put together.
    EXPECT_EQ(entry->pathToBigImage, resource->pathToBigImage());
    EXPECT_EQ(entry->colorProfileToAssign, QByteArrayLiteral("icc"));
    // The entry is kept, as the count of 2 shows, but it gets no path to a big image.
    EXPECT_TRUE(snapshot->imageResourceWithUUID(QStringLiteral("../escape"))->pathToBigImage.isEmpty());
    // An unknown uuid gives a null pointer, so callers have to check before using the entry.
    EXPECT_FALSE(snapshot->imageResourceWithUUID(QStringLiteral("other")));
}

} // namespace
