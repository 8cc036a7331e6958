/*
 * Checks the image record on its own: its flags, the paths it derives, its archive and XML forms,
 * its change test, its content hash, its size probe and the file names it accepts. Most tests fill
 * a record through its setters and read back what it derives from them. The paths under /photos
 * and /cache are plain text that these tests do not create on disk. Tests that need real files
 * take a ProjectFixture and write the files before they question the record, since size, date,
 * hash and metadata are read from disk at the call.
 */
#include "ImagesTestSupport.h"

#include <images/ImageResource.h>
#include <images/XMLElement.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace ImagesTest;

// A new record starts with the replaced flag on, unlike the other flags. Code that reads a record
// back relies on this default when the source does not carry the flag, as the tests for the older
// archive and for the XML form show.
TEST(ImageResourceTest, NewRecordIsUpToDateWithEveryOtherFlagOff)
{
    const ImageResource image;
    EXPECT_TRUE(image.isReplacedImage());
    EXPECT_FALSE(image.isLandscape());
    EXPECT_FALSE(image.isSquare());
    EXPECT_FALSE(image.isMissing());
    EXPECT_FALSE(image.loadingInProcess());
    EXPECT_FALSE(image.tagged());
    EXPECT_FALSE(image.withoutColorProfile());
    EXPECT_EQ(image.originalImageSize(), QSizeF(0, 0));
}

// The small, middle and big paths share one pattern: resource folder, uuid, a suffix of _s, _m or
// _b, then the extension. For uuid "u" and a .tif original the small path is /cache/u/u_s.jpg.
TEST(ImageResourceTest, VersionNamesFollowTheOriginalsExtension)
{
    struct Case
    {
        const char *original;
        const char *extension;
    };
    // PSD and PNG originals get png versions, and the others here, even one without an extension,
    // get jpg. The upper-case .PSD and .JPEG entries show that letter case does not matter.
    const Case cases[] = {
        {"/photos/IMG_0001.PSD", "png"}, {"/photos/a.png", "png"},
        {"/photos/IMG_0002.tif", "jpg"}, {"/photos/b.JPEG", "jpg"},
        {"/photos/noextension", "jpg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.original);
        ImageResource image;
        image.setUuid(QStringLiteral("u"));
        image.setPathToOriginalFile(QString::fromUtf8(c.original));
        image.setPathToResourceFolder(QStringLiteral("/cache/u"));
        const QString extension = QString::fromUtf8(c.extension);
        EXPECT_EQ(image.pathToSmallImage(), QStringLiteral("/cache/u/u_s.") + extension);
        EXPECT_EQ(image.pathToMiddleImage(), QStringLiteral("/cache/u/u_m.") + extension);
        EXPECT_EQ(image.pathToBigImage(), QStringLiteral("/cache/u/u_b.") + extension);
    }
}

TEST(ImageResourceTest, ReplacingTheOriginalForgetsTheVersionExtension)
{
    ImageResource image;
    image.setUuid(QStringLiteral("u"));
    image.setPathToResourceFolder(QStringLiteral("/cache/u"));
    image.setPathToOriginalFile(QStringLiteral("/photos/a.psd"));
    // Asking here, before the replacement, matters: it gives the record the chance to remember
    // png, so the later jpg proves that replaceWithFile drops the earlier answer.
    EXPECT_EQ(image.getThumbnailImageExtension(), QStringLiteral("png"));
    image.replaceWithFile(QStringLiteral("/photos/b.jpg"));
    EXPECT_EQ(image.getThumbnailImageExtension(), QStringLiteral("jpg"));
    // The replacement also takes name and extension from the new path, b and jpg from
    // /photos/b.jpg, and turns the replaced flag off although a new record has it on.
    EXPECT_EQ(image.name(), QStringLiteral("b"));
    EXPECT_EQ(image.originalExtension(), QStringLiteral("jpg"));
    EXPECT_FALSE(image.isReplacedImage());
}

TEST(ImageResourceTest, ArchiveKeepsTheFieldsAndCutsTheSize)
{
    ImageResource image;
    image.setUuid(QStringLiteral("0123456789abcdef0123456789abcdef"));
    image.setName(QStringLiteral("IMG_1"));
    image.setOriginalExtension(QStringLiteral("JPG"));
    image.setIsLandscape(true);
    image.setPathToOriginalFile(QStringLiteral("/photos/IMG_1.JPG"));
    image.setCategoryName(QStringLiteral("Trip"));
    image.setLabelColorType(8);
    image.setRating(4);
    image.setDateCreated(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC));
    image.setPathToResourceFolder(QStringLiteral("/cache/0123456789abcdef0123456789abcdef"));
    image.setDictEXIF(QVariantMap{{QStringLiteral("Rating"), qint64(4)}});
    image.setFaceFrames({QStringLiteral("{{1, 2}, {3, 4}}")});
    image.setWithoutColorProfile(true);
    // The fractions show that the archive cuts and does not round: 4000.7 comes back as 4000,
    // where rounding would give 4001.
    image.setOriginalImageSize(QSizeF(4000.7, 3000.2));
    // Set against the default of a new record, so that the check on the copy fails if the flag is
    // lost on the way.
    image.setIsReplacedImage(false);
    image.setTagged(true);

    FVError error;
    // The copy is built from the bytes alone, so whatever it holds beyond the defaults came
    // through the archive.
    const ImageResourcePtr copy = ImageResource::fromArchivedData(image.archivedData(), &error);
    ASSERT_TRUE(copy) << error.message.toStdString();
    EXPECT_EQ(copy->uuid(), image.uuid());
    EXPECT_EQ(copy->name(), image.name());
    EXPECT_EQ(copy->originalExtension(), image.originalExtension());
    EXPECT_TRUE(copy->isLandscape());
    EXPECT_FALSE(copy->isSquare());
    EXPECT_EQ(copy->pathToOriginalFile(), image.pathToOriginalFile());
    EXPECT_EQ(copy->categoryName(), image.categoryName());
    EXPECT_EQ(copy->labelColorType(), 8);
    EXPECT_EQ(copy->rating(), 4);
    EXPECT_EQ(copy->dateCreated(), image.dateCreated());
    // The modification date was not set on the source; an unset date has to come back invalid and
    // not as some real moment, because isModified() treats the two differently.
    EXPECT_FALSE(copy->dateLastModified().isValid());
    EXPECT_EQ(copy->pathToResourceFolder(), image.pathToResourceFolder());
    EXPECT_EQ(copy->dictEXIF(), image.dictEXIF());
    EXPECT_EQ(copy->faceFrames(), image.faceFrames());
    EXPECT_TRUE(copy->withoutColorProfile());
    EXPECT_EQ(copy->originalImageSize(), QSizeF(4000, 3000));
    EXPECT_FALSE(copy->isReplacedImage());
    EXPECT_FALSE(copy->tagged()) << "the flag comes from the metadata, not the archive";
}

TEST(ImageResourceTest, ArchiveWithoutOptionalKeysUsesTheirRules)
{
    ProjectFixture project;
    const QString original = project.path(QStringLiteral("photos/a.png"));
    // The original must exist with a known size before the archive is read, because the size that
    // the archive lacks is taken from this file.
    ASSERT_TRUE(writeImage(original, QSize(30, 20)));

    // An archive of an older form: no "replaced_image" and no size keys.
    struct Older final : Archivable
    {
        QString path;
        // The archive stores this class name with the object, which is how bytes written by a
        // local struct are read back as an ImageResource.
        QString archiveClassName() const override { return QStringLiteral("ImageResource"); }
        void encodeWithCoder(KeyedArchiver &coder) const override
        {
            coder.encodeString(QStringLiteral("uuid"), QStringLiteral("u"));
            coder.encodeString(QStringLiteral("path_to_original_file"), path);
        }
    } older;
    older.path = original;
    const ImageResourcePtr image =
        ImageResource::fromArchivedData(KeyedArchiver::archivedData(older));
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->isReplacedImage());
    EXPECT_EQ(image->originalImageSize(), QSizeF(30, 20)) << "measured from the original";
    // A missing category stays null, not merely empty. The XML form leaves the element out for a
    // record without a category.
    EXPECT_TRUE(image->categoryName().isNull());
}

TEST(ImageResourceTest, XMLFormRoundTrips)
{
    ImageResource image;
    image.setUuid(QStringLiteral("u1"));
    // The ampersand in the folder name has to be escaped in the XML and restored on reading,
    // otherwise the text would not parse or the path would change.
    image.setPathToOriginalFile(QStringLiteral("/photos/Day & Night/IMG_7.jpg"));
    image.setLabelColorType(5);
    image.setRating(3);
    image.setIsLandscape(true);
    image.setIsSquare(false);
    image.setFaceFrames({QStringLiteral("{{1, 2}, {3, 4}}"), QStringLiteral("{{5, 6}, {7, 8}}")});

    const QString xml = image.asXMLString();
    EXPECT_FALSE(xml.contains(QStringLiteral("category_name")));
    EXPECT_TRUE(xml.contains(QStringLiteral("Day &amp; Night")));
    // Each face frame gets its own element, so two frames give two <face_frame> entries, and their
    // order survives the trip.
    EXPECT_EQ(xml.count(QStringLiteral("<face_frame>")), 2);

    const std::optional<XMLElement> element = XMLElement::parse(xml);
    ASSERT_TRUE(element);
    ImageResource copy;
    copy.fromXMLElement(*element);
    EXPECT_EQ(copy.uuid(), image.uuid());
    EXPECT_EQ(copy.pathToOriginalFile(), image.pathToOriginalFile());
    // No name was set on the source; IMG_7 is the base name of the original's path.
    EXPECT_EQ(copy.name(), QStringLiteral("IMG_7"));
    EXPECT_EQ(copy.labelColorType(), 5);
    EXPECT_EQ(copy.rating(), 3);
    EXPECT_TRUE(copy.isLandscape());
    EXPECT_FALSE(copy.isSquare());
    EXPECT_EQ(copy.faceFrames(), image.faceFrames());
    EXPECT_TRUE(copy.originalExtension().isEmpty());
    EXPECT_TRUE(copy.isReplacedImage());

    image.setCategoryName(QStringLiteral("Rock & <Roll>"));
    const std::optional<XMLElement> withCategory = XMLElement::parse(image.asXMLString());
    ASSERT_TRUE(withCategory);
    // Read into the same record a second time: a category that was absent before is filled in,
    // with its markup characters intact.
    copy.fromXMLElement(*withCategory);
    EXPECT_EQ(copy.categoryName(), QStringLiteral("Rock & <Roll>"));
}

// An original counts as changed once its file date is a full second or more from the known one, in
// either direction. Differences below that are taken as the same date, so 900 ms is unchanged and
// 1000 ms is changed.
TEST(ImageResourceTest, ChangeTestNeedsOneSecond)
{
    ProjectFixture project;
    const QString original = project.path(QStringLiteral("a.jpg"));
    ASSERT_TRUE(writeImage(original, QSize(8, 8)));
    const QDateTime known(QDate(2022, 6, 1), QTime(12, 0, 0), Qt::UTC);
    ImageResource image;
    image.setPathToOriginalFile(original);
    image.setDateLastModified(known);

    struct Case
    {
        qint64 offsetMilliseconds;
        bool modified;
    };
    for (const Case &c : {Case{0, false}, Case{900, false}, Case{-900, false}, Case{1000, true},
                          Case{-1000, true}}) {
        SCOPED_TRACE(c.offsetMilliseconds);
        // The file's own date is moved and the record's date stays put, so the sign of the offset
        // tells whether the file looks newer or older than the record.
        ASSERT_TRUE(setModificationTime(original, known.addMSecs(c.offsetMilliseconds)));
        EXPECT_EQ(image.isModified(), c.modified);
    }
    // With the file gone there is no date to compare, and the answer rests on the record: a known
    // date means that something changed, no date means that there is nothing to compare with.
    image.setPathToOriginalFile(project.path(QStringLiteral("gone.jpg")));
    EXPECT_TRUE(image.isModified()) << "a missing original with a known date";
    image.setDateLastModified({});
    EXPECT_FALSE(image.isModified()) << "a missing original without a date";
}

TEST(ImageResourceTest, ContentHashIsTheOriginalsMD5)
{
    ProjectFixture project;
    const QString original = project.path(QStringLiteral("a.bin"));
    const QByteArray bytes = QByteArrayLiteral("some image bytes");
    ASSERT_TRUE(writeFile(original, bytes));
    ImageResource image;
    image.setPathToOriginalFile(original);
    EXPECT_EQ(
        image.objectHashWithString(QStringLiteral("ignored")),
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
    image.setPathToOriginalFile(project.path(QStringLiteral("missing.bin")));
    EXPECT_TRUE(image.objectHashWithString(QString()).isEmpty());
}

TEST(ImageResourceTest, PixelSizeProbe)
{
    ProjectFixture project;
    // The name says JPEG but the content is text. The probe goes by content and answers 0 x 0, the
    // same as for a missing file, so callers cannot tell these two apart by the size.
    const QString text = project.path(QStringLiteral("notes.jpg"));
    ASSERT_TRUE(writeFile(text, QByteArrayLiteral("just some words, no picture\n")));
    EXPECT_EQ(ImageResource::sizeOfImageWithPath(text), QSizeF(0, 0));
    EXPECT_EQ(ImageResource::sizeOfImageWithPath(project.path(QStringLiteral("missing.png"))),
              QSizeF(0, 0));
    const QString psd = project.path(QStringLiteral("a.psd"));
    ASSERT_TRUE(writePSD(psd, QSize(40, 30)));
    EXPECT_EQ(ImageResource::sizeOfImageWithPath(psd), QSizeF(40, 30));
    const QString tiff = project.path(QStringLiteral("a.tif"));
    ASSERT_TRUE(writeImage(tiff, QSize(33, 44)));
    EXPECT_EQ(ImageResource::sizeOfImageWithPath(tiff), QSizeF(33, 44));
}

TEST(ImageResourceTest, NamesFromAProjectFileCannotLeaveTheCache)
{
    ProjectFixture project;
    const QString outside = project.path(QStringLiteral("outside.html"));
    ASSERT_TRUE(writeFile(outside, R"([{"Rating": 5}])"));
    const QString original = project.path(QStringLiteral("photos/a.jpg"));
    ASSERT_TRUE(writeImage(original, QSize(30, 20)));

    ImageResource image;
    image.setUuid(QStringLiteral("u"));
    image.setPathToOriginalFile(original);
    image.setPathToResourceFolder(project.resourcesPath() + QStringLiteral("/u"));
    // "<resources>/EXIF/../../outside_u.html" would name a file beside the cache.
    image.setName(QStringLiteral("../../outside"));
    // This file really exists where the joined name points, so the unloaded metadata below comes
    // from refusing the name and not from a missing file.
    ASSERT_TRUE(writeFile(project.path(QStringLiteral("outside_u.html")), R"([{"Rating": 5}])"));
    image.readEXIFdata();
    EXPECT_FALSE(image.hasLoadedEXIF());
    // The writing side is held to the same rule: the bytes outside the resource folder must be the
    // same afterwards.
    image.addedReloadKeyToExifDictionary(false);
    EXPECT_EQ(readFile(project.path(QStringLiteral("outside_u.html"))),
              QByteArray(R"([{"Rating": 5}])"));

    ImageResource escaping;
    escaping.setUuid(QStringLiteral("../escaped"));
    escaping.setPathToOriginalFile(original);
    escaping.setPathToResourceFolder(project.resourcesPath() + QStringLiteral("/../escaped"));
    // The original is a good picture, so NoRoom here comes from the folder. The refusal comes
    // before any folder is made, as the next check shows.
    EXPECT_EQ(escaping.createResources(), ImageResultCode::NoRoom);
    EXPECT_FALSE(QFileInfo::exists(project.path(QStringLiteral("escaped"))));
}
