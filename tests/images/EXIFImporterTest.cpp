/*
 * Runs ExifTool over pictures the tests write to disk and checks the metadata files it leaves and
 * the image records filled from them. A batch of ExifBatchItem values goes into
 * launchProcessWithArrayOfImages, and JSON comes out in the EXIF folder under the output path,
 * normally as base name, underscore, UUID and ".html". Tests read that file directly or let
 * ImageResource::readEXIFdata take it over. When the last launch argument is false the files can
 * be read as soon as the call returns; when it is true, not until the importer is destroyed. The
 * program path is a static setting shared by the importers, so a test that changes it has to reset
 * it.
 */
#include "ImagesTestSupport.h"

#include <images/ColorProfiles.h>
#include <images/EXIFImporter.h>
#include <images/ImageResource.h>

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace ImagesTest;

namespace {

// Keeps the batch handed over by each notification, so a test can check how often the importer
// reported as well as what it reported.
class RecordingDelegate final : public EXIFImporterDelegate
{
public:
    void exifImporterDidFinishParsingForImages(const QList<ExifBatchItem> &images) override
    {
        calls.append(images);
    }
    QList<QList<ExifBatchItem>> calls;
};

ExifBatchItem itemFor(const QString &path, const QString &uuid)
{
    // completeBaseName cuts at the last dot, so "IMG_1.JPG" gives "IMG_1", the part the metadata
    // file's name starts with.
    return {.uuid = uuid, .name = QFileInfo(path).completeBaseName(), .pathToOriginalFile = path};
}

/// Runs the image's metadata batch as the import does and reads the result into the record.
void readMetadataWithExifTool(const ProjectFixture &project, ImageResource &image)
{
    EXIFImporter importer;
    // The batch must not run in the background here: readEXIFdata follows at once and needs the
    // finished file.
    importer.launchProcessWithArrayOfImages({{.uuid = image.uuid(),
                                              .name = image.name(),
                                              .pathToOriginalFile = image.pathToOriginalFile()}},
                                            project.resourcesPath(), false);
    image.readEXIFdata();
}

} // namespace

TEST(EXIFImporterTest, BatchWritesOneFilePerImageUnderItsFinalName)
{
    ProjectFixture project;
    // Same file name, different folders: the UUID is all that keeps the two metadata files apart,
    // and the differing widths (64 and 32) show whether their contents were swapped.
    const QString first = project.path(QStringLiteral("a/IMG_1.JPG"));
    const QString second = project.path(QStringLiteral("b/IMG_1.JPG"));
    ASSERT_TRUE(writeImage(first, QSize(64, 48)));
    ASSERT_TRUE(writeImage(second, QSize(32, 24)));
    auto delegate = std::make_shared<RecordingDelegate>();
    EXIFImporter importer;
    importer.setDelegate(delegate);
    const QList<ExifBatchItem> batch = {itemFor(first, QStringLiteral("u1")),
                                        itemFor(second, QStringLiteral("u2"))};
    importer.launchProcessWithArrayOfImages(batch, project.resourcesPath(), false);

    // Both share a base name; each keeps its own metadata.
    const auto one = EXIFImporter::exifAsDictionaryFromJSONFile(
        project.resourcesPath() + QStringLiteral("/EXIF/IMG_1_u1.html"));
    const auto two = EXIFImporter::exifAsDictionaryFromJSONFile(
        project.resourcesPath() + QStringLiteral("/EXIF/IMG_1_u2.html"));
    ASSERT_TRUE(one);
    ASSERT_TRUE(two);
    EXPECT_EQ(one->value(QStringLiteral("ImageWidth")).toInt(), 64);
    EXPECT_EQ(two->value(QStringLiteral("ImageWidth")).toInt(), 32);
    // Hidden entries are listed too, so a leftover whose name starts with a dot would also fail
    // the comparison. entryList sorts by name, which fixes the expected order.
    EXPECT_EQ(QDir(project.resourcesPath() + QStringLiteral("/EXIF"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("IMG_1_u1.html"), QStringLiteral("IMG_1_u2.html")}))
        << "the batch's temporary folder is gone";
    // One notification covers the whole batch, not one per image.
    ASSERT_EQ(delegate->calls.size(), 1);
    EXPECT_EQ(delegate->calls.first(), batch);
}

// The import runs its metadata batches on several workers at once: none of them may lose its
// files (a child that failed to start used to leave its batch without metadata, unreported).
TEST(EXIFImporterTest, BatchesStartedAtOnceEachWriteTheirMetadata)
{
    ProjectFixture project;
    // Six workers over three rounds make 18 batches, six of them started close together each time.
    constexpr int kWorkers = 6;
    constexpr int kRounds = 3;
    QStringList paths;
    for (int i = 0; i < kWorkers; ++i) {
        paths.append(project.path(QStringLiteral("shoot/W_%1.jpg").arg(i)));
        // The width identifies the picture: worker 3 writes 43 pixels and must read 43 back, so
        // metadata landing in another worker's file would show.
        ASSERT_TRUE(writeImage(paths.last(), QSize(40 + i, 30)));
    }
    const QString resources = project.resourcesPath();
    // The round is part of the UUID, as in "r1w3", so a file left by an earlier round cannot hide
    // one that is missing now.
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::thread> workers;
        for (int i = 0; i < kWorkers; ++i)
            workers.emplace_back([&paths, &resources, i, round] {
                // Each thread has its own importer; the paths and the output folder are shared but
                // just read. The loop counters are captured by value, since they move on while the
                // threads run.
                EXIFImporter importer;
                importer.launchProcessWithArrayOfImages(
                    {itemFor(paths.at(i), QStringLiteral("r%1w%2").arg(round).arg(i))}, resources,
                    false);
            });
        // The joins come before the assertions: a failing ASSERT returns from the test, and
        // destroying a thread that is still joinable ends the process.
        for (std::thread &worker : workers)
            worker.join();
        for (int i = 0; i < kWorkers; ++i) {
            const auto exif = EXIFImporter::exifAsDictionaryFromJSONFile(
                EXIFImporter::metadataFilePath(resources, QFileInfo(paths.at(i)).completeBaseName(),
                                               QStringLiteral("r%1w%2").arg(round).arg(i)));
            ASSERT_TRUE(exif) << "round " << round << " worker " << i;
            EXPECT_EQ(exif->value(QStringLiteral("ImageWidth")).toInt(), 40 + i);
        }
    }
}

// Names the file system takes for the original but not with a suffix added, and names with a
// backslash, keep their metadata; the metadata file's name fits the file system.
TEST(EXIFImporterTest, NamesAtTheFileNameLimitKeepTheirMetadata)
{
    struct Case
    {
        const char *name;
        QString baseName;
    };
    // In the ASCII row the base name has 246 bytes, and ".jpg" brings it to 250, which fits in
    // 255. The metadata name adds an underscore and ".html", 252 bytes already before the UUID, so
    // the base name has to be shortened.
    const Case cases[] = {
        {"a backslash", QStringLiteral("Party\\Night")},
        {"250 bytes of ASCII", QString(246, QLatin1Char('n'))},
        {"250 bytes of two-byte characters", QString(123, QChar(0x00e9)) + QStringLiteral("ab")},
        {"four-byte characters at the limit", QString::fromUtf8("\xf0\x9f\x93\xb7").repeated(62)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProjectFixture project;
        const QString original = project.path(QStringLiteral("photos/") + c.baseName + ".jpg");
        // The limit is counted in UTF-8 bytes, not characters. This checks the test's own input: a
        // longer name could not be created in the first place.
        ASSERT_LE(QFileInfo(original).fileName().toUtf8().size(), 255);
        ASSERT_TRUE(writeImage(original, QSize(40, 30)));
        const ImageResourcePtr image =
            project.images().createImageReourceWithPath(original, newImageUUID());
        readMetadataWithExifTool(project, *image);
        ASSERT_TRUE(image->dictEXIF());
        EXPECT_EQ(image->dictEXIF()->value(QStringLiteral("ImageWidth")).toInt(), 40);
        const QString metadata = image->pathToExifFile();
        EXPECT_TRUE(QFileInfo(metadata).isFile()) << metadata.toStdString();
        EXPECT_LE(QFileInfo(metadata).fileName().toUtf8().size(), 255);
        // Shortening may take away from the base name alone. The UUID must stay whole, as it
        // separates images whose shortened names are the same.
        EXPECT_TRUE(QFileInfo(metadata).fileName().endsWith(image->uuid() + ".html"));
        EXPECT_FALSE(QFileInfo(metadata).fileName().contains(QLatin1Char('\\')));
        // Half a surrogate pair does not survive conversion to UTF-8 and back, so a name cut
        // inside a four-byte character would compare unequal here.
        EXPECT_TRUE(QString::fromUtf8(QFileInfo(metadata).fileName().toUtf8())
                    == QFileInfo(metadata).fileName())
            << "no character cut in half";
    }
}

TEST(EXIFImporterTest, FolderNamesNeverActAsPatternCodes)
{
    ProjectFixture project;
    // ExifTool expands %d, %f and %e in output name patterns to folder, file name and extension.
    // In a folder's name they have to stay plain text, or the metadata would be written somewhere
    // else.
    const QString output = project.path(QStringLiteral("100% %d %f %e cache"));
    // Taken as a bare argument, a name starting with a dash would read as an ExifTool option; the
    // absolute path in front prevents that.
    const QString original = project.path(QStringLiteral("photos/-n.jpg"));
    ASSERT_TRUE(writeImage(original, QSize(20, 10)));
    EXIFImporter importer;
    importer.launchProcessWithArrayOfImages({itemFor(original, QStringLiteral("u"))}, output,
                                            false);
    const auto exif =
        EXIFImporter::exifAsDictionaryFromJSONFile(output + QStringLiteral("/EXIF/-n_u.html"));
    ASSERT_TRUE(exif);
    // The recorded name shows that the metadata belongs to this picture and that "-n" was not
    // taken as an option.
    EXPECT_EQ(exif->value(QStringLiteral("FileName")).toString(), QStringLiteral("-n.jpg"));
}

TEST(EXIFImporterTest, ArgumentsNameOnlyExistingOriginalsAsAbsolutePaths)
{
    ProjectFixture project;
    const QString original = project.path(QStringLiteral("photos/a.jpg"));
    ASSERT_TRUE(writeImage(original, QSize(8, 8)));
    const QList<ExifBatchItem> batch = {
        itemFor(project.path(QStringLiteral("gone.jpg")), QStringLiteral("u1")),
        itemFor(original, QStringLiteral("u2"))};
    // "-j" asks ExifTool for JSON. The missing original comes first in the batch and is dropped
    // without disturbing the one after it.
    EXPECT_EQ(EXIFImporter::batchArguments(batch), (QStringList{QStringLiteral("-j"), original}));
    // With no original left, the arguments name no file at all; a caller has to expect that
    // result.
    EXPECT_EQ(EXIFImporter::batchArguments({batch.first()}), QStringList{QStringLiteral("-j")});
}

TEST(EXIFImporterTest, MissingOriginalsAndEmptyBatches)
{
    ProjectFixture project;
    // One delegate counts over both launches: the missing original brings the count to 1, and the
    // empty batch has to leave it there.
    auto delegate = std::make_shared<RecordingDelegate>();
    EXIFImporter importer;
    importer.setDelegate(delegate);
    const ExifBatchItem missing =
        itemFor(project.path(QStringLiteral("gone.jpg")), QStringLiteral("u"));
    importer.launchProcessWithArrayOfImages({missing}, project.resourcesPath(), false);
    EXPECT_FALSE(QFileInfo::exists(project.resourcesPath() + QStringLiteral("/EXIF/gone_u.html")));
    EXPECT_EQ(delegate->calls.size(), 1) << "told even when nothing was written";

    importer.launchProcessWithArrayOfImages({}, project.resourcesPath(), false);
    EXPECT_EQ(delegate->calls.size(), 1) << "an empty batch tells nobody";
}

TEST(EXIFImporterTest, BackgroundBatchAndAMissingProgram)
{
    ProjectFixture project;
    const QString original = project.path(QStringLiteral("photos/a.jpg"));
    ASSERT_TRUE(writeImage(original, QSize(8, 8)));
    {
        // The inner scope matters: the file is checked after the closing brace, because before it
        // the background batch may still be running.
        EXIFImporter importer;
        importer.launchProcessWithArrayOfImages({itemFor(original, QStringLiteral("u"))},
                                                project.resourcesPath(), true);
    } // the destructor waits for the batch
    EXPECT_TRUE(QFileInfo::exists(project.resourcesPath() + QStringLiteral("/EXIF/a_u.html")));

    EXIFImporter::setProgramPath(project.path(QStringLiteral("no-exiftool-here")));
    auto delegate = std::make_shared<RecordingDelegate>();
    EXIFImporter importer;
    importer.setDelegate(delegate);
    // A new UUID, so the a_u.html written by the first half cannot pass for output of this batch.
    importer.launchProcessWithArrayOfImages({itemFor(original, QStringLiteral("v"))},
                                            project.resourcesPath(), false);
    // Reset right after the launch and ahead of the checks: the setting is static, and later tests
    // in the same process would otherwise look for ExifTool at the made-up path.
    EXIFImporter::setProgramPath(QString());
    EXPECT_FALSE(QFileInfo::exists(project.resourcesPath() + QStringLiteral("/EXIF/a_v.html")));
    EXPECT_EQ(delegate->calls.size(), 1) << "ends like a batch whose child wrote nothing";
}

TEST(EXIFImporterTest, CancelledBatchLeavesNoFile)
{
    ProjectFixture project;
    const QString original = project.path(QStringLiteral("photos/a.jpg"));
    ASSERT_TRUE(writeImage(original, QSize(8, 8)));
    // The flag is set before the launch, so the result does not depend on how quickly the
    // cancellation is noticed.
    auto cancel = std::make_shared<std::atomic_bool>(true);
    EXIFImporter importer;
    importer.setCancelFlag(cancel);
    importer.launchProcessWithArrayOfImages({itemFor(original, QStringLiteral("u"))},
                                            project.resourcesPath(), false);
    EXPECT_FALSE(QFileInfo::exists(project.resourcesPath() + QStringLiteral("/EXIF/a_u.html")));
}

TEST(EXIFImporterTest, ReadingMetadataFiles)
{
    ProjectFixture project;
    struct Case
    {
        const char *name;
        QByteArray contents;
        bool exists;
        QVariantMap expected;
    };
    // Two outcomes are kept apart: a missing file gives no value, while a file that exists but
    // does not hold an array with an object gives an empty map. A bare object counts as the second
    // kind, even though its JSON is valid.
    const Case cases[] = {
        {"array",
         R"([{"Rating": 3, "Label": "Select"}])",
         true,
         {{QStringLiteral("Rating"), qint64(3)},
          {QStringLiteral("Label"), QStringLiteral("Select")}}},
        {"object", R"({"Rating": 3})", true, {}},
        {"empty array", "[]", true, {}},
        {"broken", "[{\"Rating\": ", true, {}},
        {"not json", "hello", true, {}},
        {"missing", {}, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = project.path(QStringLiteral("exif/") + QString::fromUtf8(c.name));
        if (c.exists) {
            ASSERT_TRUE(writeFile(path, c.contents));
        }
        const std::optional<QVariantMap> exif = EXIFImporter::exifAsDictionaryFromJSONFile(path);
        // Fatal on a mismatch, so the map is compared just when the file's presence was judged
        // correctly.
        ASSERT_EQ(exif.has_value(), c.exists);
        if (exif) {
            EXPECT_EQ(*exif, c.expected);
        }
    }
}

TEST(EXIFImporterTest, ExtractsEmbeddedProfiles)
{
    ProjectFixture project;
    const QByteArray adobe = colordProfile(QStringLiteral("AdobeRGB1998.icc"));
    const QString profiled = project.path(QStringLiteral("profiled.psd"));
    const QString plain = project.path(QStringLiteral("plain.psd"));
    // The two files have the same size and differ by the embedded profile, so the profile alone
    // accounts for the different results.
    ASSERT_TRUE(writePSD(profiled, QSize(10, 10), adobe));
    ASSERT_TRUE(writePSD(plain, QSize(10, 10)));
    // The comparison is byte for byte: the profile is handed out exactly as it was embedded.
    EXPECT_EQ(EXIFImporter::extractColorProfile(profiled), adobe);
    EXPECT_EQ(ColorProfiles::profileSpace(EXIFImporter::extractColorProfile(profiled)),
              ColorProfiles::ProfileSpace::RGB);
    EXPECT_TRUE(EXIFImporter::extractColorProfile(plain).isEmpty());
}

TEST(EXIFImporterTest, MetadataReadsBackIntoTheRecord)
{
    ProjectFixture project;
    const QString original = project.path(QStringLiteral("photos/tagged.jpg"));
    ASSERT_TRUE(writeImage(original, QSize(60, 40)));
    // ExifTool writes the tags into the picture itself, so the test covers the whole way from the
    // file through the batch into the record.
    ASSERT_TRUE(runExifTool({QStringLiteral("-overwrite_original"), QStringLiteral("-XMP:Rating=4"),
                             QStringLiteral("-XMP:Label=Select"),
                             QStringLiteral("-DateTimeOriginal=2021:05:03 10:20:30"), original}));
    const QDateTime modified(QDate(2023, 2, 1), QTime(9, 30, 0), Qt::UTC);
    // Has to follow the tagging, since rewriting the picture gives it a new modification time.
    ASSERT_TRUE(setModificationTime(original, modified));

    ImageResourcePtr image = project.addImage(original);
    readMetadataWithExifTool(project, *image);
    EXPECT_EQ(image->rating(), 4);
    // The label text "Select" is turned into colour number 2.
    EXPECT_EQ(image->labelColorType(), 2);
    // The tag carries no time zone and is read as local time, whereas the modification time above
    // is a fixed moment given in UTC.
    EXPECT_EQ(image->dateCreated(), QDateTime(QDate(2021, 5, 3), QTime(10, 20, 30), Qt::LocalTime));
    EXPECT_EQ(image->dateLastModified(), modified);
    EXPECT_FALSE(image->isModified());
    EXPECT_TRUE(image->withoutColorProfile()) << "a JPEG without an ICC profile";
    // The answer is true while the marker is absent; adding the marker turns it to false, and
    // removing it turns it back.
    EXPECT_TRUE(image->readReplacedKeyFromEXIF());

    // The replacement marker lives in the same file.
    image->addedReloadKeyToExifDictionary(false);
    EXPECT_FALSE(image->readReplacedKeyFromEXIF());
    image->removeReloadKeyFromExifDictionary();
    EXPECT_TRUE(image->readReplacedKeyFromEXIF());
    // Adding and removing the marker must leave the other metadata alone, so the rating read
    // earlier is still there.
    EXPECT_EQ(image->dictEXIF()->value(QStringLiteral("Rating")).toInt(), 4);
}

TEST(EXIFImporterTest, ProfileDescriptionClearsTheNoProfileFlag)
{
    ProjectFixture project;
    const QString original = project.path(QStringLiteral("photos/profiled.psd"));
    // The counterpart of the JPEG above: this picture has a profile embedded, so the metadata
    // describes one and the flag must end up cleared.
    ASSERT_TRUE(
        writePSD(original, QSize(20, 20), colordProfile(QStringLiteral("AdobeRGB1998.icc"))));
    ImageResourcePtr image = project.addImage(original);
    readMetadataWithExifTool(project, *image);
    EXPECT_FALSE(image->withoutColorProfile());
}

TEST(EXIFImporterTest, OlderMetadataFileStandsInAndMarkerMovesIt)
{
    ProjectFixture project;
    ImageResourcePtr image = project.addImage(project.path(QStringLiteral("photos/old.jpg")));
    // The older name is the base name without the UUID. No batch runs in this test, so this file
    // is the one source of metadata.
    const QString older = project.resourcesPath() + QStringLiteral("/EXIF/old.html");
    ASSERT_TRUE(writeFile(older, R"([{"Rating": 2, "ProfileDescription": ""}])"));
    image->readEXIFdata();
    EXPECT_EQ(image->rating(), 2);
    EXPECT_TRUE(image->withoutColorProfile());
    // Adding the marker writes the metadata under the current name and takes the older file away,
    // so two versions cannot drift apart.
    image->addedReloadKeyToExifDictionary(false);
    EXPECT_FALSE(QFileInfo::exists(older));
    EXPECT_TRUE(QFileInfo::exists(image->pathToExifFile()));
    EXPECT_FALSE(image->readReplacedKeyFromEXIF());
}

TEST(EXIFImporterTest, NoMetadataFileKeepsTheFields)
{
    ProjectFixture project;
    ImageResourcePtr image = project.addImage(project.path(QStringLiteral("photos/none.jpg")));
    // Set beforehand so that a read which reset the fields would show: with no file to read, the 3
    // has to survive.
    image->setRating(3);
    image->readEXIFdata();
    EXPECT_FALSE(image->hasLoadedEXIF());
    EXPECT_EQ(image->rating(), 3);
    // No metadata gives the same answer as metadata without the marker.
    EXPECT_TRUE(image->readReplacedKeyFromEXIF());
    // With no metadata to name a profile, the check settles on "without profile" and does not
    // leave the question open.
    image->checkIfImageHasColourProfile();
    EXPECT_TRUE(image->withoutColorProfile());
}
