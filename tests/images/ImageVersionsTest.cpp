/*
 * Builds the small, middle and big versions of real originals on disk and checks their sizes,
 * formats, colours and geometry, the result codes, and the faces found on the way. Tests usually
 * write an original, register it through imageFor and call createResources, then read the files
 * back with Qt. Where a test needs other settings it takes a versionJob from the record and runs
 * ImageVersionBuilder on it directly. A build skips versions that already exist, so tests that
 * want new ones remove the old ones first. The fixture puts one fixed face into the shared
 * detector and takes it out again afterwards.
 */
#include "ImagesTestSupport.h"

#include <images/ColorProfiles.h>
#include <images/FaceDetector.h>
#include <images/ImageResource.h>
#include <images/ImageVersionBuilder.h>
#include <images/ImagesManager.h>
#include <platform/KeyedArchive.h>

#include <foundation/Utilities+SystemQueries.h>
#include <platform/CrashReportClient.h>

#include <QColorSpace>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTransform>

#include <cmath>

#include <gtest/gtest.h>

#include <vips/vips.h>

using namespace ImagesTest;

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace ImageVersionsTestLocal {

/// Detects one fixed face in every picture, so that tests see the conversion to stored text.
class OneFaceDetection final : public FaceDetectionBackend
{
public:
    QList<QRect> detectFaces(const QImage &image) const override
    {
        lastSize = image.size();
        return {QRect(10, 20, 30, 40)};
    }
    // Mutable because detection is a const call. It keeps the size of the last picture handed in,
    // which tells the version that faces were looked for on.
    mutable QSize lastSize;
};

class VersionsFixture : public ::testing::Test
{
protected:
    // A new backend for each test, so a size noted by an earlier test cannot satisfy a later
    // check.
    void SetUp() override
    {
        m_faces = std::make_shared<OneFaceDetection>();
        FaceDetector::sharedInstance().setBackend(m_faces);
    }
    void TearDown() override { FaceDetector::sharedInstance().setBackend(nullptr); }

    // Registers a record under a fresh uuid but builds nothing, so a test can put files in the way
    // or change the job first. The original need not exist; a missing one shows up in the result
    // of createResources.
    ImageResourcePtr imageFor(const QString &original)
    {
        ImageResourcePtr image =
            project.images().createImageReourceWithPath(original, newImageUUID());
        project.images().addImportedImage(image);
        return image;
    }

    // Asks the reader for the size without decoding the pixels. A file that cannot be read gives
    // an invalid size, which matches none of the expected ones.
    static QSize pixelSize(const QString &path)
    {
        QImageReader reader(path);
        return reader.size();
    }

    ProjectFixture project;
    std::shared_ptr<OneFaceDetection> m_faces;
};

/// Where a step lies along a run of pixels of a row (`across`) or a column, by the area it
/// leaves between the levels before `from` and at `to`.
double stepAt(const QImage &image, bool across, int line, int from, int to)
{
    // Reads a pixel's grey level along the chosen direction: line is the row when going across,
    // and the column otherwise.
    const auto light = [&](int i) {
        return double(qGray(across ? image.pixel(i, line) : image.pixel(line, i)));
    };
    // Each pixel adds the share of it still at the old level, so a blurred edge gives a place
    // between pixels. With levels 40, 40, 100, 160, 160, from 1 and to 4, the shares are 1, 0.5
    // and 0, and the step lies at 2.5. The window must hold the whole edge, from must be at least
    // 1, and the levels at from - 1 and at to must differ, since their difference is the divisor.
    double area = 0;
    for (int i = from; i < to; ++i)
        area += (light(to) - light(i)) / (light(to) - light(from - 1));
    return from + area;
}

} // namespace ImageVersionsTestLocal

using namespace ImageVersionsTestLocal;

TEST_F(VersionsFixture, VersionsHaveTheirSizesForEveryShape)
{
    struct Case
    {
        const char *file;
        QSize original;
        QSize small, middle, big;
        bool landscape, square;
    };
    // The long edge becomes 256, 512 or 1024 and the short one is rounded: for 6000 x 4000 that is
    // 170.67, 341.33 and 682.67, so 171, 341 and 683. A small original is enlarged to the same
    // sizes. A square counts as landscape too.
    const Case cases[] = {
        {"camera.jpg", {6000, 4000}, {256, 171}, {512, 341}, {1024, 683}, true, false},
        {"portrait.jpg", {4000, 6000}, {171, 256}, {341, 512}, {683, 1024}, false, false},
        {"four-three.tif", {4000, 3000}, {256, 192}, {512, 384}, {1024, 768}, true, false},
        {"square.png", {1000, 1000}, {256, 256}, {512, 512}, {1024, 1024}, true, true},
        {"small.jpg", {300, 200}, {256, 171}, {512, 341}, {1024, 683}, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString original =
            project.path(QStringLiteral("photos/") + QString::fromUtf8(c.file));
        ASSERT_TRUE(writeImage(original, c.original));
        const ImageResourcePtr image = imageFor(original);
        EXPECT_EQ(image->createResources(), ImageResultCode::Success);
        EXPECT_EQ(pixelSize(image->pathToSmallImage()), c.small);
        EXPECT_EQ(pixelSize(image->pathToMiddleImage()), c.middle);
        EXPECT_EQ(pixelSize(image->pathToBigImage()), c.big);
        EXPECT_EQ(image->originalImageSize(), QSizeF(c.original));
        EXPECT_EQ(image->isLandscape(), c.landscape);
        EXPECT_EQ(image->isSquare(), c.square);
        EXPECT_FALSE(image->isMissing());
        EXPECT_FALSE(image->loadingInProcess());
        EXPECT_TRUE(image->checkResources());
        // The fake detector notes the size it was given, so this catches detection on the original
        // or on a smaller version.
        EXPECT_EQ(m_faces->lastSize, c.big) << "faces are looked for on the big version";
    }
}

// Every version shows the picture where it lies in the original, to a tenth of a pixel, the
// enlarged ones of a small original too (libvips' own enlargement puts them half a pixel off,
// which the designer's canvas showed at twice the density).
TEST_F(VersionsFixture, EveryVersionKeepsThePictureWhereItLies)
{
    // Both steps fall between pixels in each version, so a shift would show. In the 1024 x 768
    // version they belong at 602 * 1024 / 1400 = 440.32 and 441 * 768 / 1050 = 322.56.
    const QSize size(1400, 1050);
    const int stepX = 602;
    const int stepY = 441;
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Four flat fields with levels 40, 160, 100 and 220, so each step can be measured on a
            // line that the other one does not cross.
            const int level = 40 + (x >= stepX ? 120 : 0) + (y >= stepY ? 60 : 0);
            line[x] = qRgb(level, level, level);
        }
    }
    // Each scale writes an original of its own and gets its own record, so the second round does
    // not find the versions of the first.
    for (const double backingScale : {1.0, 2.0}) {
        SCOPED_TRACE(backingScale);
        const QString original =
            project.path(QStringLiteral("photos/steps-%1.png").arg(int(backingScale)));
        QDir().mkpath(QFileInfo(original).path());
        ASSERT_TRUE(picture.save(original));
        const ImageResourcePtr image = imageFor(original);
        ImageVersionJob job = image->versionJob();
        // The job carries its own settings: changing the scale and turning faces off here affects
        // this build and not the record.
        job.backingScale = backingScale;
        job.detectFaces = false;
        // Kept as a lambda to run once for each set of missing versions. A failed ASSERT inside it
        // leaves the lambda, not the test.
        const auto expectStepsInPlace = [&] {
            ASSERT_EQ(ImageVersionBuilder::build(job).code, ImageResultCode::Success);
            for (const ImageVersion version :
                 {ImageVersion::Small, ImageVersion::Middle, ImageVersion::Big}) {
                SCOPED_TRACE(int(version));
                const QImage shown = QImageReader(image->pathToVersion(version)).read();
                ASSERT_FALSE(shown.isNull());
                const double sx = double(shown.width()) / size.width();
                const double sy = double(shown.height()) / size.height();
                const double x = stepX * sx;
                const double y = stepY * sy;
                // Measured on a row halfway down to the lower step, where the levels go from 40 to
                // 160. In the small version x is 110.08, so the window runs from pixel 104 to 117.
                EXPECT_NEAR(stepAt(shown, true, int(y / 2), int(x) - 6, int(x) + 7), x, 0.1)
                    << shown.width() << " wide";
                EXPECT_NEAR(
                    stepAt(shown, false, int((x + shown.width()) / 2), int(y) - 6, int(y) + 7), y,
                    0.1)
                    << shown.height() << " high";
            }
        };
        {
            SCOPED_TRACE("all three made");
            expectStepsInPlace();
        }
        // The smaller versions are drawn from the one above them; with the middle one kept, the
        // small one comes from the big one.
        ASSERT_TRUE(QFile::remove(image->pathToVersion(ImageVersion::Small)));
        // The middle version stays on disk and the build keeps it, so the small and the big one
        // are made again beside it.
        ASSERT_TRUE(QFile::remove(image->pathToVersion(ImageVersion::Big)));
        {
            SCOPED_TRACE("the middle one kept");
            expectStepsInPlace();
        }
    }
}

// Camera JPEGs are shrunk as they are decoded, by as much as leaves the big version's pixels:
// the big version keeps the picture where it lies to a tenth of a pixel, upright, with its
// levels.
TEST_F(VersionsFixture, CameraJPEGsShrunkOnLoadKeepThePictureWhereItLies)
{
    struct Case
    {
        QSize stored;
        int orientation;
        double offBy; ///< pixels a step may lie off its place
    };
    // A shrink must leave at least the big version's pixels and divide both sides. 5600 x 4200 by
    // 4 leaves 1400 x 1050, while by 8 would leave 700 x 525, too few for 1024. For 4200 x 3150 a
    // shrink by 4 would leave half a pixel in the height, so 2 it is.
    const Case cases[] = {
        {{5600, 4200}, 1, 0.1}, // shrunk by 4
        {{5600, 4200}, 6, 0.1}, // by 4, turned upright
        {{5600, 4200}, 3, 0.1}, // by 4, turned round (read out of order)
        {{4200, 3150}, 1, 0.1}, // by 2, which divides the sides
        {{2900, 2000}, 8, 0.1}, // by 2
        // No shrink divides the sides: libvips' own thumbnail, which stretches what its
        // shrink leaves to the size asked, as before.
        {{4201, 3151}, 1, 0.25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2, orientation %3")
                         .arg(c.stored.width())
                         .arg(c.stored.height())
                         .arg(c.orientation)
                         .toStdString());
        // One step across and one down near the far sides, where a picture shrunk by a part
        // pixel too much or too little would be furthest off, at places no block lines up with.
        const bool turned = c.orientation >= 5;
        // Orientations from 5 up swap the sides: 5600 x 4200 stored with orientation 6 is shown as
        // 4200 x 5600. Everything below is reckoned in the upright picture.
        const QSize upright = turned ? c.stored.transposed() : c.stored;
        const double stepX = upright.width() * 0.9313;
        const double stepY = upright.height() * 0.9187;
        QImage picture(upright, QImage::Format_RGB32);
        for (int y = 0; y < upright.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < upright.width(); ++x) {
                // The fields have levels 20 and 160 above, 100 and 240 below. All four differ, so
                // a picture turned the wrong way is found by its levels.
                const int level = 20 + (x >= int(stepX) ? 140 : 0) + (y >= int(stepY) ? 80 : 0);
                line[x] = qRgb(level, level, level);
            }
        }
        // Stored turned back, so that the tag brings it upright again.
        QTransform back;
        // The turn is the reverse of what the tag asks of a viewer. Orientation 6 means a quarter
        // turn clockwise for showing, so the stored pixels are turned a quarter the other way.
        if (c.orientation == 6)
            back.rotate(-90);
        else if (c.orientation == 3)
            back.rotate(180);
        else if (c.orientation == 8)
            back.rotate(90);
        // Other orientations would leave the transform empty and store an upright picture under a
        // tag that turns it, so a new case needs its own branch above.
        ASSERT_TRUE(c.orientation == 1 || c.orientation == 3 || c.orientation == 6
                    || c.orientation == 8);
        const QString original = project.path(QStringLiteral("photos/camera-%1x%2-%3.jpg")
                                                  .arg(c.stored.width())
                                                  .arg(c.stored.height())
                                                  .arg(c.orientation));
        QDir().mkpath(QFileInfo(original).path());
        const QImage stored = picture.transformed(back);
        ASSERT_EQ(stored.size(), c.stored);
        ASSERT_TRUE(stored.save(original, "JPEG", 95));
        // Qt writes the pixels as they are; the tag is added afterwards. The -n switch makes
        // ExifTool take the orientation as a number and not as its description.
        if (c.orientation != 1) {
            ASSERT_TRUE(
                runExifTool({QStringLiteral("-overwrite_original"), QStringLiteral("-n"),
                             QStringLiteral("-Orientation=%1").arg(c.orientation), original}));
        }
        const ImageResourcePtr image = imageFor(original);
        ImageVersionJob job = image->versionJob();
        job.detectFaces = false;
        ASSERT_EQ(ImageVersionBuilder::build(job).code, ImageResultCode::Success);
        const QImage big = QImageReader(image->pathToBigImage()).read();
        // The expected size comes from the upright sides. A build that ignored the tag would swap
        // width and height for the quarter turns.
        ASSERT_EQ(big.size(), ImageVersionBuilder::versionSize(QSizeF(upright), ImageVersion::Big));
        const double sx = double(big.width()) / upright.width();
        const double sy = double(big.height()) / upright.height();
        // The picture was drawn with the step cut to a whole pixel, so the same cut is needed
        // here. For a width of 5600 that is pixel 5215, which belongs at 5215 * 1024 / 5600 =
        // 953.6 in the big version.
        const double x = std::floor(stepX) * sx;
        const double y = std::floor(stepY) * sy;
        EXPECT_NEAR(stepAt(big, true, int(y / 2), int(x) - 8, int(x) + 9), x, c.offBy);
        // This column lies left of the vertical step, so the levels go from 20 to 100 and the
        // other step does not disturb the measure.
        EXPECT_NEAR(stepAt(big, false, int(x / 2), int(y) - 8, int(y) + 9), y, c.offBy);
        // The flat parts keep their levels, upright: the left darker, the lower part lighter.
        EXPECT_NEAR(qGray(big.pixel(int(x / 2), int(y / 2))), 20, 2);
        // The remaining flat parts are taken halfway between a step and the far side, away from
        // the blur of the edges. Two levels of leeway cover the loss of the JPEG.
        EXPECT_NEAR(qGray(big.pixel(int((x + big.width()) / 2), int(y / 2))), 160, 2);
        EXPECT_NEAR(qGray(big.pixel(int(x / 2), int((y + big.height()) / 2))), 100, 2);
    }
}

TEST_F(VersionsFixture, VersionFormatsFollowTheOriginal)
{
    struct Case
    {
        const char *file;
        const char *format;
    };
    // PNG and PSD originals give PNG versions, JPEG and TIFF give JPEG ones.
    const Case cases[] = {
        {"a.png", "png"}, {"b.jpeg", "jpeg"}, {"c.tiff", "jpeg"}, {"d.psd", "png"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString original =
            project.path(QStringLiteral("photos/") + QString::fromUtf8(c.file));
        const bool written = QFileInfo(original).suffix() == QLatin1String("psd")
                                 ? writePSD(original, QSize(120, 80))
                                 : writeImage(original, QSize(120, 80));
        ASSERT_TRUE(written);
        const ImageResourcePtr image = imageFor(original);
        ASSERT_EQ(image->createResources(), ImageResultCode::Success);
        for (const QString &path :
             {image->pathToSmallImage(), image->pathToMiddleImage(), image->pathToBigImage()}) {
            QImageReader reader(path);
            // Without this the reader would let the file's extension help decide, and a JPEG
            // stored under a png name could pass.
            reader.setDecideFormatFromContent(true);
            EXPECT_EQ(reader.format(), QByteArray(c.format)) << path.toStdString();
        }
    }
}

// At 256 pixels high the strip would be 100 * 256 / 60000 = 0.43 wide, which rounds to 0. The big
// version would still get 2 pixels, but the build gives up on the zero side and leaves none of the
// three files.
TEST_F(VersionsFixture, ExtremeRatioStopsAtTheSmallVersion)
{
    const QString original = project.path(QStringLiteral("photos/strip.png"));
    ASSERT_TRUE(writeImage(original, QSize(100, 60000)));
    const ImageResourcePtr image = imageFor(original);
    // Reports gather in a shared client, so they are cleared to make sure that the last entry
    // comes from this build.
    CrashReportClient::shared().clear();
    EXPECT_EQ(image->createResources(), ImageResultCode::ZeroSide);
    EXPECT_FALSE(QFileInfo::exists(image->pathToSmallImage()));
    EXPECT_FALSE(QFileInfo::exists(image->pathToMiddleImage()));
    EXPECT_FALSE(QFileInfo::exists(image->pathToBigImage()));
    // The original itself is readable, so this failure does not mark the image as missing, unlike
    // a damaged file.
    EXPECT_FALSE(image->isMissing());
    EXPECT_TRUE(image->faceFrames().isEmpty()) << "faces are skipped";
    const QList<CrashReportEntry> reports = CrashReportClient::shared().entries();
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_TRUE(reports.last().text.contains(QStringLiteral("Image width or height is zero")));
}

TEST_F(VersionsFixture, BrokenOriginalsGetTheirCodes)
{
    const QString empty = project.path(QStringLiteral("photos/empty.jpg"));
    ASSERT_TRUE(writeFile(empty));
    const QString whole = project.path(QStringLiteral("photos/whole.jpg"));
    ASSERT_TRUE(writeImage(whole, QSize(800, 600)));
    QByteArray bytes = readFile(whole);
    const QString truncated = project.path(QStringLiteral("photos/truncated.jpg"));
    // A third of the file keeps the beginning of the JPEG but not all of its picture data. Such a
    // file counts as undecodable and does not give a partly grey version.
    ASSERT_TRUE(writeFile(truncated, bytes.left(bytes.size() / 3)));
    const QString text = project.path(QStringLiteral("photos/words.png"));
    ASSERT_TRUE(writeFile(text, QByteArrayLiteral("not a picture at all")));

    struct Case
    {
        QString path;
        qint32 code;
    };
    const Case cases[] = {
        {empty, ImageResultCode::Undecodable},
        {truncated, ImageResultCode::Undecodable},
        {text, ImageResultCode::Undecodable},
        {project.path(QStringLiteral("photos/missing.jpg")), ImageResultCode::MissingOriginal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const ImageResourcePtr image = imageFor(c.path);
        EXPECT_EQ(image->createResources(), c.code);
        // The flag is set for damaged originals as well as absent ones; the result code is what
        // tells the two apart.
        EXPECT_TRUE(image->isMissing());
        EXPECT_FALSE(image->loadingInProcess());
        EXPECT_FALSE(image->checkResources());
    }
}

// A JPEG whose header claims 65500 x 65500 pixels but whose data holds a small picture, with
// or without its end marker: the decoder would make up grey for nearly all of it. It is
// damaged, and quickly so.
TEST_F(VersionsFixture, AHeaderClaimingMoreThanTheDataHoldsIsDamaged)
{
    const QString whole = project.path(QStringLiteral("photos/whole.jpg"));
    ASSERT_TRUE(writeImage(whole, QSize(800, 600)));
    QByteArray bytes = readFile(whole);
    // FF C0 opens the frame header of a baseline JPEG. The search gives the place of the marker
    // itself, and the offsets below count from there.
    const qsizetype frame = bytes.indexOf("\xff\xc0");
    ASSERT_GT(frame, 0) << "a baseline JPEG";
    // Height stands 5 bytes after the marker and width 7, each as two bytes with the high one
    // first. FF DC is 255 * 256 + 220 = 65500.
    for (const int offset : {5, 7}) {
        bytes[frame + offset] = char(0xff);
        bytes[frame + offset + 1] = char(0xdc);
    }
    // FF DA opens the scan, after which the compressed data follow. Cutting 200 bytes past it
    // keeps the headers whole and loses most of the picture.
    const qsizetype scan = bytes.indexOf("\xff\xda");
    ASSERT_GT(scan, frame);
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"all the small picture's data and its end marker", bytes},
        {"cut inside the data, then an end marker", bytes.left(scan + 200) + "\xff\xd9"},
        {"cut inside the data", bytes.left(scan + 200)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = project.path(QStringLiteral("photos/claims-65500.jpg"));
        ASSERT_TRUE(writeFile(path, c.bytes));
        // The probe believes the header and reports the claimed size, so the damage has to be
        // found by the build and not by the size.
        EXPECT_EQ(ImageVersionBuilder::sizeOfImageWithPath(path), QSizeF(65500, 65500));
        const ImageResourcePtr image = imageFor(path);
        EXPECT_EQ(image->createResources(), ImageResultCode::Undecodable);
        EXPECT_FALSE(image->checkResources());
        EXPECT_FALSE(QFileInfo::exists(image->pathToBigImage())) << "no grey version";
    }
}

TEST_F(VersionsFixture, BrokenOriginalsReachTheCorruptedFilesReport)
{
    const QString empty = project.path(QStringLiteral("photos/empty.jpg"));
    ASSERT_TRUE(writeFile(empty));
    const QString good = project.path(QStringLiteral("photos/good.png"));
    ASSERT_TRUE(writeImage(good, QSize(50, 40)));
    ImagesManager &images = project.images();
    const ImageResourcePtr broken = imageFor(empty);
    const ImageResourcePtr fine = imageFor(good);
    // createResources only returns the code; handing it to the manager is what sorts the image
    // into the set or into the report.
    images.handleImageResult(broken->uuid(), broken->createResources());
    images.handleImageResult(fine->uuid(), fine->createResources());

    // The broken image is taken out of the set and reported by its file name, without the folder.
    // The good one stays and is not named.
    EXPECT_EQ(images.allImageUUIDs(), QStringList{fine->uuid()});
    ASSERT_TRUE(images.imagesWithUnsupportedImageFormat());
    EXPECT_EQ(*images.imagesWithUnsupportedImageFormat(), QStringList{QStringLiteral("empty.jpg")});
}

TEST_F(VersionsFixture, ExistingVersionsAreKept)
{
    const QString original = project.path(QStringLiteral("photos/a.jpg"));
    ASSERT_TRUE(writeImage(original, QSize(900, 600)));
    const ImageResourcePtr image = imageFor(original);
    const QByteArray marker = QByteArrayLiteral("kept as it is");
    // Text in place of a picture: the build takes the file's presence as enough and does not
    // rewrite it, while the two absent versions are made.
    ASSERT_TRUE(writeFile(image->pathToSmallImage(), marker));
    EXPECT_EQ(image->createResources(), ImageResultCode::Success);
    EXPECT_EQ(readFile(image->pathToSmallImage()), marker);
    EXPECT_EQ(pixelSize(image->pathToMiddleImage()), QSize(512, 341));
    EXPECT_EQ(pixelSize(image->pathToBigImage()), QSize(1024, 683));
}

TEST_F(VersionsFixture, NoRoomIsAFailureAndWritesNothing)
{
    const QString original = project.path(QStringLiteral("photos/a.jpg"));
    ASSERT_TRUE(writeImage(original, QSize(900, 600)));
    const ImageResourcePtr image = imageFor(original);
    // Replaces the volume query for the whole process with one whose second number, 1000, leaves
    // no room for the versions.
    Utilities::setVolumeSizeQuery([](const QString &, FVError *) {
        return std::optional<std::pair<qint64, qint64>>(
            std::make_pair(qint64(1) << 40, qint64(1000)));
    });
    const qint32 code = image->createResources();
    // Put back before anything is checked, so that a failing check cannot leave later tests on a
    // full volume.
    Utilities::setVolumeSizeQuery({});
    EXPECT_EQ(code, ImageResultCode::NoRoom);
    EXPECT_FALSE(QFileInfo::exists(image->pathToSmallImage()));
    EXPECT_FALSE(QFileInfo::exists(image->pathToBigImage()));

    // Lack of room concerns the whole import and not one picture: the image is dropped, the
    // manager keeps the code and asks for the import to stop.
    project.images().handleImageResult(image->uuid(), code);
    EXPECT_TRUE(project.images().allImageUUIDs().isEmpty());
    EXPECT_EQ(project.images().loadImagesStatusCode(), ImageResultCode::NoRoom);
    EXPECT_TRUE(project.images().shouldCancelImportProcess());
}

TEST_F(VersionsFixture, AFailedWriteIsNotReportedAsSuccess)
{
    const QString original = project.path(QStringLiteral("photos/a.jpg"));
    ASSERT_TRUE(writeImage(original, QSize(90, 60)));
    const ImageResourcePtr image = imageFor(original);
    // A file where the resource folder should be: no version can be written there.
    ASSERT_TRUE(writeFile(image->pathToResourceFolder(), QByteArrayLiteral("in the way")));
    // A folder that cannot be made gives the same code as a full volume, so the caller stops the
    // import in both cases.
    EXPECT_EQ(image->createResources(), ImageResultCode::NoRoom);
    EXPECT_FALSE(image->checkResources());
}

TEST_F(VersionsFixture, CMYKOriginalsBecomeRGBVersions)
{
    const QString original = project.path(QStringLiteral("photos/press.jpg"));
    // Magenta and yellow ink: red.
    ASSERT_TRUE(writeCMYKJpeg(original, QSize(300, 200), 0, 255, 255, 0));
    const ImageResourcePtr image = imageFor(original);
    ASSERT_EQ(image->createResources(), ImageResultCode::Success);
    const QImage big(image->pathToBigImage());
    ASSERT_FALSE(big.isNull());
    EXPECT_EQ(big.size(), QSize(1024, 683));
    const QColor centre = big.pixelColor(512, 340);
    // The limits are wide because the exact red depends on the conversion. They still tell red
    // apart from ink values read as if they were RGB or turned round.
    EXPECT_GT(centre.red(), 180);
    EXPECT_LT(centre.green(), 110);
    EXPECT_LT(centre.blue(), 110);
}

TEST_F(VersionsFixture, ProfilesOtherThanSRGBAreConvertedForTheVersions)
{
    const QByteArray adobe = colordProfile(QStringLiteral("AdobeRGB1998.icc"));
    ASSERT_FALSE(adobe.isEmpty());
    const QString withProfile = project.path(QStringLiteral("photos/profiled.psd"));
    ASSERT_TRUE(writePSD(withProfile, QSize(90, 60), adobe));
    const ImageResourcePtr image = imageFor(withProfile);
    ASSERT_EQ(image->createResources(), ImageResultCode::Success);
    EXPECT_TRUE(image->colorProfileToAssign().isEmpty()) << "its own profile is left alone";
    EXPECT_FALSE(QImage(image->pathToBigImage()).colorSpace().isValid())
        << "the versions hold sRGB values, untagged";

    // The counterpart without a profile: nothing is noted for assigning here either, and the
    // versions are untagged in the same way.
    const QString plain = project.path(QStringLiteral("photos/plain.psd"));
    ASSERT_TRUE(writePSD(plain, QSize(90, 60)));
    const ImageResourcePtr unprofiled = imageFor(plain);
    ASSERT_EQ(unprofiled->createResources(), ImageResultCode::Success);
    EXPECT_TRUE(unprofiled->colorProfileToAssign().isEmpty())
        << "ExifTool finds no profile in a PSD without one";
    EXPECT_FALSE(QImage(unprofiled->pathToBigImage()).colorSpace().isValid());
}

TEST_F(VersionsFixture, AnAssignedProfileConvertsTheVersions)
{
    const QByteArray proPhoto = colordProfile(QStringLiteral("ProPhotoRGB.icc"));
    ASSERT_FALSE(proPhoto.isEmpty());
    const QString original = project.path(QStringLiteral("photos/plain.psd"));
    ASSERT_TRUE(writePSD(original, QSize(90, 60)));
    const ImageResourcePtr plain = imageFor(original);
    ASSERT_EQ(plain->createResources(), ImageResultCode::Success);
    // The colour without an assigned profile serves as the measure for the second build.
    const QColor asStored = QImage(plain->pathToBigImage()).pixelColor(512, 340);

    // Needed before the second build: existing versions would be kept, and the colours would come
    // out equal.
    ASSERT_TRUE(plain->clearResources());
    plain->setColorProfileToAssign(proPhoto);
    ASSERT_EQ(plain->createResources(), ImageResultCode::Success);
    const QColor converted = QImage(plain->pathToBigImage()).pixelColor(512, 340);
    // The fixture's blue-grey is far more saturated in ProPhoto RGB than in sRGB.
    EXPECT_GT(std::abs(converted.blue() - asStored.blue())
                  + std::abs(converted.red() - asStored.red()),
              30);
}

TEST_F(VersionsFixture, FacesAreStoredWithALowerLeftOrigin)
{
    const QString original = project.path(QStringLiteral("photos/a.jpg"));
    ASSERT_TRUE(writeImage(original, QSize(1200, 800)));
    const ImageResourcePtr image = imageFor(original);
    ASSERT_EQ(image->createResources(), ImageResultCode::Success);
    // Looked for in the big version (1024 x 683), the smallest that keeps the evaluation's
    // figures; y = 683 - (20 + 40).
    EXPECT_EQ(m_faces->lastSize, QSize(1024, 683));
    // The detector counts from the top left, the stored text from the bottom left. The face at y
    // 20 with height 40 ends at 60 from the top, which leaves 683 - 60 = 623 below it; x, width
    // and height stay as they are.
    EXPECT_EQ(image->faceFrames(), QStringList{QStringLiteral("{{10, 623}, {30, 40}}")});

    // Emptied so that the next check cannot pass on the frames left by the build. Detection alone
    // has to find and store them again.
    image->setFaceFrames({});
    image->detectFaces();
    EXPECT_EQ(image->faceFrames(), QStringList{QStringLiteral("{{10, 623}, {30, 40}}")});
}

TEST_F(VersionsFixture, ClearingAndReloadingRebuild)
{
    const QString original = project.path(QStringLiteral("photos/a.jpg"));
    ASSERT_TRUE(writeImage(original, QSize(300, 300)));
    const ImageResourcePtr image = imageFor(original);
    ASSERT_EQ(image->createResources(), ImageResultCode::Success);
    EXPECT_FALSE(image->smallImage().isNull());
    // Clearing removes the whole folder, not just the three files, and a second call with nothing
    // there succeeds too.
    EXPECT_TRUE(image->clearResources());
    EXPECT_FALSE(QFileInfo::exists(image->pathToResourceFolder()));
    EXPECT_TRUE(image->clearResources()) << "nothing to delete is no failure";
    // Reloading after clearing brings back all the versions with no separate call to
    // createResources.
    image->reloadResources();
    EXPECT_TRUE(image->checkResources());
}

// Clearing deletes a folder with all it holds, so it first requires the folder to be named by the
// image. Here the folder is "keep" and the uuid is a fresh one; the call reports failure and the
// file in it survives.
TEST_F(VersionsFixture, ClearingRefusesAFolderNotNamedByTheImage)
{
    const QString elsewhere = project.path(QStringLiteral("keep"));
    ASSERT_TRUE(writeFile(elsewhere + QStringLiteral("/precious.txt"), QByteArrayLiteral("x")));
    ImageResource image;
    image.setUuid(newImageUUID());
    image.setPathToResourceFolder(elsewhere);
    EXPECT_FALSE(image.clearResources());
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/precious.txt")));
}

TEST_F(VersionsFixture, CancelledBuildWritesNothing)
{
    const QString original = project.path(QStringLiteral("photos/a.jpg"));
    ASSERT_TRUE(writeImage(original, QSize(300, 200)));
    const ImageResourcePtr image = imageFor(original);
    // Set before the build starts, so the outcome does not depend on timing.
    const std::atomic_bool cancel{true};
    // The steps of a build taken one by one: the record is told that one begins, the builder works
    // on the job, and the result is applied to the record. Applying has to happen for a cancelled
    // build too, as the loading flag is off afterwards.
    image->beginVersionBuild();
    const ImageVersionResult result = ImageVersionBuilder::build(image->versionJob(), &cancel);
    EXPECT_EQ(image->applyVersionResult(result), ImageResultCode::Cancelled);
    EXPECT_FALSE(QFileInfo::exists(image->pathToSmallImage()));
    EXPECT_FALSE(image->loadingInProcess());
}

TEST(VersionSizeTest, ZeroSidesAndRounding)
{
    // The long side gets the full edge and the other is rounded to the nearest pixel: 0.43 becomes
    // 0 in the small version, and 1.71 becomes 2 in the big one.
    EXPECT_EQ(ImageVersionBuilder::versionSize(QSizeF(100, 60000), ImageVersion::Small),
              QSize(0, 256));
    EXPECT_EQ(ImageVersionBuilder::versionSize(QSizeF(60000, 100), ImageVersion::Small),
              QSize(256, 0));
    EXPECT_EQ(ImageVersionBuilder::versionSize(QSizeF(100, 60000), ImageVersion::Big),
              QSize(2, 1024));
    // An original without a size has no ratio to work with, so the answer is 0 x 0.
    EXPECT_EQ(ImageVersionBuilder::versionSize(QSizeF(0, 0), ImageVersion::Big), QSize(0, 0));
}
