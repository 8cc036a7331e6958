/*
 * Exercises an image set through its whole life: archiving and XML, finding originals that moved,
 * rebuilding versions at open, restoring from another set, undoing an import, and reporting
 * problems. The typical test fills a fixture project with records, puts originals, metadata or
 * versions on disk by hand, calls an operation of the set and compares records, files and queue.
 * The load queue holds the records whose versions still have to be made, so tests that inspect it
 * after an operation empty it first or start from a fresh document.
 */
#include "ImagesTestSupport.h"

#include <RecordingAlertService.h>

#include <images/CategoriesManager.h>
#include <images/EXIFImporter.h>
#include <images/ImagesManager.h>
#include <images/XMLElement.h>

#include <foundation/LocalizedStrings.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

using namespace ImagesTest;

namespace {

/// Writes the metadata file ExifTool would have written for the image.
void writeMetadata(const ImageResource &image, const QByteArray &json)
{
    // A failed ASSERT in a helper leaves only the helper. The test is marked as failed, but its
    // remaining lines still run.
    ASSERT_TRUE(writeFile(image.pathToExifFile(), json));
}

// Writes all three versions straight to disk, without the builder. Tiny pictures are enough for a
// record to count as complete, which lets a test choose exactly which records are incomplete.
void writeManagerVersions(ImageResource &image)
{
    for (ImageVersion version : {ImageVersion::Small, ImageVersion::Middle, ImageVersion::Big})
        ASSERT_TRUE(writeImage(image.pathToVersion(version), QSize(16, 16)));
}

} // namespace

// The names are added as c, a, b, so a copy that came back sorted by name would not pass as one
// that kept its order.
TEST(ImagesManagerTest, ArchiveKeepsRecordsAndOrder)
{
    ProjectFixture project;
    const QStringList uuids = project.addImages(
        {QStringLiteral("c.jpg"), QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    project.images().imageResourceWithUUID(uuids[1])->setCategoryName(QStringLiteral("Trip"));

    const QByteArray data = KeyedArchiver::archivedData(project.images());
    FVError error;
    // Unarchiving is limited to the classes the set names itself. A failure or an object of
    // another type leaves the pointer null, and the assertion then prints the archiver's message.
    const auto copy = std::dynamic_pointer_cast<ImagesManager>(
        KeyedUnarchiver::unarchivedObject(data, ImagesManager::archiveClasses(), &error));
    ASSERT_TRUE(copy) << error.message.toStdString();
    EXPECT_EQ(copy->arrayUUIDs(), uuids);
    ASSERT_EQ(copy->dictImageResources().size(), 3);
    EXPECT_EQ(copy->imageResourceWithUUID(uuids[1])->categoryName(), QStringLiteral("Trip"));
    EXPECT_EQ(copy->imageResourceWithUUID(uuids[2])->pathToOriginalFile(),
              project.images().imageResourceWithUUID(uuids[2])->pathToOriginalFile());
}

// Only the first image gets versions. After reading the XML into another document, the queue must
// therefore hold the second image and nothing else.
TEST(ImagesManagerTest, XMLFormRoundTripsAndQueuesIncompleteImages)
{
    ProjectFixture project;
    const QStringList uuids = project.addImages({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    ImageResource *complete = project.images().imageResourceWithUUID(uuids[0]);
    writeManagerVersions(*complete);
    const QString xml = project.images().asXMLString();
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<resources>\n<image_resources>\n<image>\n")));
    EXPECT_TRUE(xml.contains(
        QStringLiteral("<uuids><uuid>%1</uuid><uuid>%2</uuid></uuids>\n").arg(uuids[0], uuids[1])));

    // The second document uses the same resources folder, so the versions written above are found
    // by identifier and the first image counts as complete.
    TestImagesDocument other(project.resourcesPath());
    const std::optional<XMLElement> element = XMLElement::parse(xml);
    ASSERT_TRUE(element);
    other.images().fromXMLElement(*element);
    EXPECT_EQ(other.images().arrayUUIDs(), uuids);
    ASSERT_EQ(other.images().loadQueue().size(), 1);
    EXPECT_EQ(other.images().loadQueue().first()->uuid(), uuids[1]);
    EXPECT_EQ(other.images().imageResourceWithUUID(uuids[0])->pathToResourceFolder(),
              QDir(project.resourcesPath()).filePath(uuids[0]));
}

// Apart from its DOCTYPE rule the text is well-formed and the entity is declared, so it is the
// declaration and not a syntax error that makes parse fail. The caller gets no element and a
// filled message.
TEST(ImagesManagerTest, XMLWithADTDIsRefused)
{
    const QString xml = QStringLiteral(
        "<!DOCTYPE resources [<!ENTITY big \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\">]>"
        "<resources><image_resources/><uuids><uuid>&big;</uuid></uuids></resources>");
    FVError error;
    EXPECT_FALSE(XMLElement::parse(xml, &error));
    EXPECT_FALSE(error.message.isEmpty());
}

// The stored path is tried from its end, with one more component each time. For
// "/old/Shoot/Day1/img.jpg" that means "img.jpg" and then "Day1/img.jpg" below the folder.
TEST(ImagesManagerTest, SearchTriesTheFileNameFirstAndNeverAFolder)
{
    ProjectFixture project;
    const QString folder = project.path(QStringLiteral("project"));
    const QString moved = QStringLiteral("/old/Shoot/Day1/img.jpg");
    ASSERT_TRUE(writeImage(folder + QStringLiteral("/Day1/img.jpg"), QSize(8, 8)));
    EXPECT_EQ(ImagesManager::searchForImageFile(moved, folder),
              folder + QStringLiteral("/Day1/img.jpg"));
    // Both candidates exist from here on, and the shorter tail wins because it is tried first.
    ASSERT_TRUE(writeImage(folder + QStringLiteral("/img.jpg"), QSize(8, 8)));
    EXPECT_EQ(ImagesManager::searchForImageFile(moved, folder),
              folder + QStringLiteral("/img.jpg"));

    const QString other = project.path(QStringLiteral("other"));
    // Makes a folder with the name of a picture. Existence alone must not be enough for a match,
    // and with no other candidate the stored path comes back unchanged.
    ASSERT_TRUE(QDir().mkpath(other + QStringLiteral("/pic.jpg")));
    EXPECT_EQ(ImagesManager::searchForImageFile(QStringLiteral("/x/pic.jpg"), other),
              QStringLiteral("/x/pic.jpg"));
}

// Each case either finds a file really inside the chosen folder or gets its stored path back
// untouched; there is no third result such as an empty string.
TEST(ImagesManagerTest, SearchNeverLeavesTheChosenFolder)
{
    ProjectFixture project;
    const QString root = project.path(QStringLiteral("search"));
    const QString folder = root + QStringLiteral("/chosen");
    ASSERT_TRUE(QDir().mkpath(folder));
    // This file lies directly above the chosen folder, where a tail of "../secret.jpg" would reach
    // it if the dots were kept.
    ASSERT_TRUE(writeImage(root + QStringLiteral("/secret.jpg"), QSize(8, 8)));
    ASSERT_TRUE(writeImage(root + QStringLiteral("/outside/pic.jpg"), QSize(8, 8)));
    // The link's own path is inside the folder and its target is outside, so comparing path text
    // alone would accept it.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/outside/pic.jpg"),
                            folder + QStringLiteral("/pic.jpg")));
    // For "/gone/./Day1/./kept.jpg" the tail "kept.jpg" finds nothing, and the next one, with the
    // dots dropped, is "Day1/kept.jpg", which is this file.
    ASSERT_TRUE(writeImage(folder + QStringLiteral("/Day1/kept.jpg"), QSize(8, 8)));
    const struct
    {
        const char *stored;
        QString expected;
    } cases[] = {
        // ".." parts are skipped, so the tail cannot climb out of the folder.
        {"/gone/../secret.jpg", QStringLiteral("/gone/../secret.jpg")},
        {"/gone/../../search/secret.jpg", QStringLiteral("/gone/../../search/secret.jpg")},
        // A link inside the folder that leads out of it is not a candidate.
        {"/gone/pic.jpg", QStringLiteral("/gone/pic.jpg")},
        // "." parts do not count as components either.
        {"/gone/./Day1/./kept.jpg", folder + QStringLiteral("/Day1/kept.jpg")},
    };
    for (const auto &entry : cases) {
        EXPECT_EQ(ImagesManager::searchForImageFile(QString::fromLatin1(entry.stored), folder),
                  entry.expected)
            << entry.stored;
    }
}

// Files are added from the weakest candidate to the strongest, so each step changes the answer:
// first no match, then a folder above, then the project's own folder.
TEST(ImagesManagerTest, RelinkingSearchesTheProjectFolderThenEveryFolderAbove)
{
    ProjectFixture project;
    const QString projectFile = project.path(QStringLiteral("albums/wedding/Wedding.fvproj"));
    project.document().setProjectFile(projectFile);
    // The search also climbs through folders above the test's own, so the file name is unusual
    // enough not to be found on the machine by chance.
    const QString moved = QStringLiteral("/nowhere/Shoot/Day1/relink-test-img.jpg");
    ImageResourcePtr image = project.addImage(moved);

    // Nothing found: the path stays.
    EXPECT_EQ(project.images().relinkedPath(moved), moved);
    // A folder above the project's folder.
    const QString above = project.path(QStringLiteral("albums/Day1/relink-test-img.jpg"));
    // With the project in "albums/wedding", the tail "Day1/relink-test-img.jpg" is found one level
    // up, below "albums".
    ASSERT_TRUE(writeImage(above, QSize(8, 8)));
    EXPECT_EQ(project.images().relinkedPath(moved), above);
    // The project's own folder wins over the folders above.
    const QString beside = project.path(QStringLiteral("albums/wedding/Day1/relink-test-img.jpg"));
    ASSERT_TRUE(writeImage(beside, QSize(8, 8)));
    EXPECT_EQ(project.images().relinkedPath(moved), beside);

    // relinkedPath only answers with a path; it is this call that writes the path found into the
    // record.
    project.images().updateImageResources();
    EXPECT_EQ(image->pathToOriginalFile(), beside);
}

// All five images start complete and up to date, and four are then spoilt in one way each.
// Whatever is queued afterwards can be traced to that single change.
TEST(ImagesManagerTest, OpeningRebuildsStaleVersions)
{
    ProjectFixture project;
    const QStringList uuids = project.addImages(
        {QStringLiteral("fresh.jpg"), QStringLiteral("replaced.jpg"), QStringLiteral("marked.jpg"),
         QStringLiteral("changed.jpg"), QStringLiteral("incomplete.jpg")});
    ImagesManager &images = project.images();
    // The same moment as the date in the metadata, given in UTC so that the machine's time zone
    // cannot make the two differ.
    const QDateTime known(QDate(2022, 3, 4), QTime(5, 6, 7), Qt::UTC);
    const QByteArray metadata =
        QByteArrayLiteral(R"([{"FileModifyDate": "2022:03:04 05:06:07+00:00"}])");
    for (const QString &uuid : uuids) {
        ImageResource *image = images.imageResourceWithUUID(uuid);
        ASSERT_TRUE(setModificationTime(image->pathToOriginalFile(), known));
        writeMetadata(*image, metadata);
        writeManagerVersions(*image);
    }
    // False is the marked state here and true the settled one: a false flag asks for new versions,
    // and the update sets it back to true.
    images.imageResourceWithUUID(uuids[1])->setIsReplacedImage(false);
    // This marker exists in the metadata file only, as after a project was closed with the
    // replacement unsaved; the flag on the record is left alone.
    writeMetadata(*images.imageResourceWithUUID(uuids[2]),
                  R"([{"FileModifyDate": "2022:03:04 05:06:07+00:00", "replaced_image": false}])");
    // The original is now 60 seconds newer than the date in its metadata, which makes the versions
    // outdated although all of them exist.
    ASSERT_TRUE(setModificationTime(images.imageResourceWithUUID(uuids[3])->pathToOriginalFile(),
                                    known.addSecs(60)));
    // One missing version out of three makes the set incomplete but not outdated, so the other two
    // are still good.
    QFile::remove(images.imageResourceWithUUID(uuids[4])->pathToMiddleImage());

    // Adding the images may have queued them already; with an empty queue, everything found below
    // was put there by the update.
    images.setLoadQueue({});
    images.updateImageResources();

    QStringList queued;
    for (const ImageResourcePtr &image : images.loadQueue())
        queued.append(image->uuid());
    // Both lists are sorted because the test fixes which records are queued, not in what order.
    std::sort(queued.begin(), queued.end());
    QStringList expected = uuids.mid(1);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(queued, expected);
    EXPECT_TRUE(images.imageResourceWithUUID(uuids[0])->checkResources());
    // Outdated versions are deleted with their whole folder, since a leftover file would look
    // complete and never be rebuilt. Index 4 is checked separately because its folder must
    // survive.
    for (int stale : {1, 2, 3}) {
        const ImageResource *image = images.imageResourceWithUUID(uuids[stale]);
        EXPECT_FALSE(QFileInfo::exists(image->pathToResourceFolder())) << stale;
        EXPECT_TRUE(image->isReplacedImage()) << stale;
    }
    EXPECT_TRUE(QFileInfo::exists(images.imageResourceWithUUID(uuids[4])->pathToSmallImage()))
        << "an incomplete set of versions is completed, not deleted";

    // The queued records rebuild with the versions' builder.
    for (const ImageResourcePtr &image : images.loadQueue())
        EXPECT_EQ(image->createResources(), ImageResultCode::Success);
    for (const QString &uuid : uuids)
        EXPECT_TRUE(images.imageResourceWithUUID(uuid)->checkResources());
}

// Neither original was ever written. The two records differ only in the metadata date, so that
// date alone decides whether existing versions are thrown away.
TEST(ImagesManagerTest, MissingOriginalWithADateLosesItsVersionsAtOpen)
{
    ProjectFixture project;
    ImageResourcePtr dated = project.addImage(project.path(QStringLiteral("gone/dated.jpg")));
    ImageResourcePtr undated = project.addImage(project.path(QStringLiteral("gone/undated.jpg")));
    writeManagerVersions(*dated);
    writeManagerVersions(*undated);
    writeMetadata(*dated, R"([{"FileModifyDate": "2022:03:04 05:06:07+00:00"}])");
    project.images().updateImageResources();
    EXPECT_FALSE(QFileInfo::exists(dated->pathToResourceFolder()));
    // The search for a moved file finds nothing, and the record then keeps its old path instead of
    // losing it.
    EXPECT_EQ(dated->pathToOriginalFile(), project.path(QStringLiteral("gone/dated.jpg")));
    EXPECT_TRUE(undated->checkResources());
    // The versions are gone and there is no original to make them from, so building reports the
    // missing original and the record is marked as missing.
    EXPECT_EQ(dated->createResources(), ImageResultCode::MissingOriginal);
    EXPECT_TRUE(dated->isMissing());
}

// Removed records are kept as archived data, not as live objects. Their stored folder has to be
// moved as well, or a record brought back by undo would point to the old place.
TEST(ImagesManagerTest, NewResourcesPathMovesLiveAndRemovedRecords)
{
    ProjectFixture project;
    const QStringList uuids = project.addImages({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    project.images().removeImagesWithUUIDs({uuids[1]});
    project.images().setNewImageResourcesPath(QStringLiteral("/new/resources"));
    EXPECT_EQ(project.images().imageResourceWithUUID(uuids[0])->pathToResourceFolder(),
              QStringLiteral("/new/resources/") + uuids[0]);
    const ImageResourcePtr removed = ImageResource::fromArchivedData(
        project.images().dictRemovedImageResources().value(uuids[1]));
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->pathToResourceFolder(), QStringLiteral("/new/resources/") + uuids[1]);
}

// Covers the four outcomes of a restore: a record with the same original, one whose original
// moved, one absent from the stored set, and one that only the stored set has.
TEST(ImagesManagerTest, RestoringFromAnotherSetTakesItsContent)
{
    ProjectFixture project;
    const QStringList uuids = project.addImages(
        {QStringLiteral("kept.jpg"), QStringLiteral("moved.jpg"), QStringLiteral("dropped.jpg")});
    ImagesManager &images = project.images();
    images.setLoadQueue({});

    TestImagesDocument stored(project.resourcesPath());
    ImagesManager &other = stored.images();
    for (int i : {0, 1}) {
        const ImageResource *mine = images.imageResourceWithUUID(uuids[i]);
        // The record gets the identifier already used in the open set, because records of the two
        // sets are matched by identifier.
        ImageResourcePtr theirs =
            other.createImageReourceWithPath(mine->pathToOriginalFile(), uuids[i]);
        theirs->setCategoryName(QStringLiteral("Stored"));
        other.addImportedImage(theirs);
    }
    const QString elsewhere = project.path(QStringLiteral("elsewhere/moved.jpg"));
    ASSERT_TRUE(writeImage(elsewhere, QSize(8, 8)));
    other.imageResourceWithUUID(uuids[1])->setPathToOriginalFile(elsewhere);
    ImageResourcePtr added =
        other.createImageReourceWithPath(project.path(QStringLiteral("new.jpg")), newImageUUID());
    other.addImportedImage(added);

    // The answer lists the records that need new versions: the one with another original and the
    // new one. The kept image takes over its category but is not rebuilt.
    const QList<ImageResourcePtr> queue = images.restoreFromOtherImageManager(other);
    EXPECT_EQ(images.arrayUUIDs(), (QStringList{uuids[0], uuids[1], added->uuid()}));
    EXPECT_FALSE(images.imageResourceWithUUID(uuids[2]));
    EXPECT_EQ(images.imageResourceWithUUID(uuids[0])->categoryName(), QStringLiteral("Stored"));
    EXPECT_EQ(images.imageResourceWithUUID(uuids[1])->pathToOriginalFile(), elsewhere);
    // A changed original counts as an unsaved replacement, so the flag is false, while the
    // identifier stays the same and existing uses of it remain valid.
    EXPECT_FALSE(images.imageResourceWithUUID(uuids[1])->isReplacedImage());
    ASSERT_EQ(queue.size(), 2);
    EXPECT_EQ(queue[0]->uuid(), uuids[1]);
    EXPECT_EQ(queue[1]->uuid(), added->uuid());
}

// A replacement is marked twice, on the record and in its metadata file. Both must go at saving,
// or the next opening would take the versions for outdated and rebuild them.
TEST(ImagesManagerTest, SavingRemovesEveryReplacementMarker)
{
    ProjectFixture project;
    const QStringList uuids = project.addImages({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    for (const QString &uuid : uuids) {
        ImageResource *image = project.images().imageResourceWithUUID(uuid);
        writeMetadata(*image, R"([{"Rating": 1, "replaced_image": false}])");
        image->setIsReplacedImage(false);
    }
    project.images().markedAllReplacedImagesAsSaved();
    for (const QString &uuid : uuids) {
        const ImageResource *image = project.images().imageResourceWithUUID(uuid);
        EXPECT_TRUE(image->isReplacedImage());
        const auto exif = EXIFImporter::exifAsDictionaryFromJSONFile(image->pathToExifFile());
        ASSERT_TRUE(exif);
        // Only the marker's key is taken out. The rating must still be there, which shows that the
        // file was edited and not deleted or written anew.
        EXPECT_FALSE(exif->contains(QStringLiteral("replaced_image")));
        EXPECT_EQ(exif->value(QStringLiteral("Rating")).toInt(), 1);
    }
}

// Three images fit into the list, so no closing line is expected. Eleven leave 11 - 10 = 1 for the
// singular text, and twelve leave 2 for the plural one.
TEST(ImagesManagerTest, ReportsListTenNamesAndCountTheRest)
{
    struct Case
    {
        int images;
        const char *moreKey;
    };
    for (const Case &c : {Case{3, nullptr}, Case{11, "MoreImage"}, Case{12, "MoreImages"}}) {
        SCOPED_TRACE(c.images);
        ProjectFixture project;
        QStringList names;
        // Numbers are padded to two digits, so the names run from p00 to p11 and the first line of
        // the report is the same in every case.
        for (int i = 0; i < c.images; ++i)
            names.append(QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        const QStringList uuids = project.addImages(names);
        for (const QString &uuid : uuids)
            project.images().imageResourceWithUUID(uuid)->setWithoutColorProfile(true);
        bool found = false;
        QString text;
        // The lambda writes to local variables that are read right after the call, so the report
        // has to be delivered before the method returns.
        project.images().detectImagesWithoutColorProfileForUUIDS(
            uuids, [&](bool any, const QString &report) {
                found = any;
                text = report;
            });
        EXPECT_TRUE(found);
        EXPECT_TRUE(text.startsWith(
            LocalizedStrings::text(QStringLiteral("ImagesWithoutColorProfileText"))));
        EXPECT_TRUE(text.contains(QStringLiteral("- p00.jpg\n")));
        EXPECT_EQ(text.count(QStringLiteral("- p")), std::min(c.images, 10));
        if (c.moreKey) {
            EXPECT_TRUE(text.endsWith(
                LocalizedStrings::text(QString::fromUtf8(c.moreKey)).arg(c.images - 10)));
        }
    }
}

TEST(ImagesManagerTest, ReportsWithNothingToReport)
{
    ProjectFixture project;
    const QStringList uuids = project.addImages({QStringLiteral("a.jpg")});
    // Starts as true so that the test passes only if the callback really runs and says false. The
    // unknown identifier in the list must be skipped without a report.
    bool found = true;
    project.images().detectImagesWithoutColorProfileForUUIDS(
        uuids + QStringList{QStringLiteral("unknown")},
        [&](bool any, const QString &) { found = any; });
    EXPECT_FALSE(found);

    // No names means no value, not an empty text. Reading also empties the list, so a caller has
    // to keep the text if it needs it twice.
    EXPECT_FALSE(project.images().getInvalidImportedNames());
    project.images().setInvalidImportedNames(QStringList{QStringLiteral("b.txt")});
    EXPECT_EQ(project.images().getInvalidImportedNames(), QStringLiteral("- b.txt\n"));
    EXPECT_FALSE(project.images().getInvalidImportedNames()) << "the list is emptied";

    project.images().setListOfAlreadyUploadedImages(uuids);
    QString text;
    project.images().detectAlreadyUploadedImagesForUUIDSWithComplitionBlock(
        [&](bool any, const QString &report) {
            found = any;
            text = report;
        });
    EXPECT_TRUE(found);
    EXPECT_TRUE(text.contains(QStringLiteral("- a.jpg\n")));
    EXPECT_TRUE(project.images().listOfAlreadyUploadedImages().isEmpty());
}

// In the first case the category holds nothing but the imported images and goes with them. In the
// second an older image still uses it, so it has to stay.
TEST(ImagesManagerTest, UndoOfAnImportRemovesAWholeCategoryWithIt)
{
    struct Case
    {
        const char *name;
        bool otherImageInCategory;
        bool categoryStays;
    };
    for (const Case &c :
         {Case{"whole category", false, false}, Case{"shared category", true, true}}) {
        SCOPED_TRACE(c.name);
        ProjectFixture project;
        project.document().categories().addCategoryWithName(QStringLiteral("Day1"));
        QStringList imported;
        for (const char *name : {"a.jpg", "b.jpg"})
            imported.append(
                project.addImage(project.path(QString::fromUtf8(name)), QStringLiteral("Day1"))
                    ->uuid());
        if (c.otherImageInCategory)
            project.addImage(project.path(QStringLiteral("older.jpg")), QStringLiteral("Day1"));
        project.images().undoOperationForAddingImagesWithUUIDs(imported);
        EXPECT_FALSE(project.images().imageResourceWithUUID(imported[0]));
        EXPECT_FALSE(project.images().imageResourceWithUUID(imported[1]));
        EXPECT_EQ(project.document().categories().hasCategoryWithName(QStringLiteral("Day1")),
                  c.categoryStays);
        ASSERT_TRUE(project.document().undo().canUndo())
            << "the removal is undoable (redo of the import)";
        // Undoing the removal must bring back images and category together; an image restored
        // without its category would name one that no longer exists.
        project.document().undo().undo();
        EXPECT_TRUE(project.images().imageResourceWithUUID(imported[0]));
        EXPECT_TRUE(project.document().categories().hasCategoryWithName(QStringLiteral("Day1")));
    }
}

TEST(ImagesManagerTest, SpreadsUsingAnImageAreListedOnce)
{
    ProjectFixture project;
    const QStringList uuids = project.addImages({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    FakeAlbum &album = project.document().album();
    // The same image is placed twice on this spread, so collecting one entry per use would list
    // "s1" twice.
    album.addSpread(QStringLiteral("s1"), {uuids[0], uuids[0]});
    album.addSpread(QStringLiteral("s2"), {uuids[1]});
    album.addSpread(QStringLiteral("s3"), {uuids[0], uuids[1]});
    EXPECT_EQ(project.images().spreadsThatUsingImageWithUUID(uuids[0]),
              (QStringList{QStringLiteral("s1"), QStringLiteral("s3")}));
    EXPECT_TRUE(project.images().spreadsThatUsingImageWithUUID(QStringLiteral("none")).isEmpty());
}

// Walks through the fallbacks: without images the project file's folder answers, then the folder
// of an image, and a remembered import folder counts only while it exists.
TEST(ImagesManagerTest, FolderForTheImportPanel)
{
    ProjectFixture project;
    project.document().setProjectFile(project.path(QStringLiteral("albums/Trip.fvproj")));
    EXPECT_EQ(project.images().pathForMostRecentImageResource(),
              project.path(QStringLiteral("albums")));
    // This original is never written, so its folder is no use to an import panel; the answer
    // expected below comes from the image that has a real file.
    project.addImage(project.path(QStringLiteral("gone/a.jpg")));
    project.addImages({QStringLiteral("b.jpg")}, QStringLiteral("shoot"));
    EXPECT_EQ(project.images().pathForMostRecentImageResource(),
              project.path(QStringLiteral("shoot")));
    project.images().setLastUsedImportDirectory(project.path(QStringLiteral("shoot")));
    EXPECT_EQ(project.images().pathForMostRecentImageResource(),
              project.path(QStringLiteral("shoot")));
    // A remembered folder that has disappeared is ignored, and the answer falls back to the
    // image's folder rather than to the project's.
    project.images().setLastUsedImportDirectory(project.path(QStringLiteral("missing-folder")));
    EXPECT_EQ(project.images().pathForMostRecentImageResource(),
              project.path(QStringLiteral("shoot")));
}

TEST(ImagesManagerTest, ProgressHandshakeCountsSignals)
{
    ImagesManager images;
    images.setIsProgressDelegateRequired(true);
    EXPECT_TRUE(images.isProgressDelegateRequired());
    EXPECT_FALSE(images.waitForProgressDelegate(10)) << "not ready yet";
    // The signal is given before anyone waits. It has to be remembered, because the window may be
    // ready earlier than the end of the batch.
    images.reportProgressDelegateReady();
    EXPECT_TRUE(images.waitForProgressDelegate(10));

    // A ready signal from another thread reaches a waiting batch end.
    QThread *window = QThread::create([&images] { images.reportProgressDelegateReady(); });
    window->start();
    EXPECT_TRUE(images.waitForProgressDelegate(3000));
    // Deleting a QThread that is still running is a fatal error in Qt, so the thread is joined
    // first.
    window->wait();
    delete window;

    // No signal is sent after this point: switching the requirement off is itself enough for the
    // wait to succeed.
    images.setIsProgressDelegateRequired(false);
    EXPECT_FALSE(images.isProgressDelegateRequired());
    EXPECT_TRUE(images.waitForProgressDelegate(10)) << "turning it off lets a waiting end pass";
}

// Collects two kinds of failure before one report: a file without content, recorded for its image,
// and a status for the whole import. Each must give an alert of its own.
TEST(ImagesManagerTest, ImportFailuresReachTheirAlerts)
{
    RecordingAlertService alerts;
    ProjectFixture project;
    const QString empty = project.path(QStringLiteral("photos/empty.jpg"));
    ASSERT_TRUE(writeFile(empty));
    ImageResourcePtr broken = project.addImage(empty);
    project.images().handleImageResult(broken->uuid(), broken->createResources());
    // The status is set by hand, so the case needs no disk that is really full.
    project.images().setLoadImagesStatusCode(ImageResultCode::NoRoom);
    project.images().reportImportFailures();
    // The alerts are counted only after the event loop has run, and the second pass gives work
    // queued during the first a chance to finish.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(alerts.alerts.size(), 2);
    // The order is fixed: the failure that concerns the whole import comes first, then the one
    // that names single files.
    EXPECT_EQ(alerts.alerts[0].messageText,
              LocalizedStrings::text(QStringLiteral("TitleDiskIsFull")));
    EXPECT_EQ(alerts.alerts[1].messageText,
              LocalizedStrings::text(QStringLiteral("CorruptedImageFile")));
    EXPECT_TRUE(alerts.alerts[1].informativeText.contains(QStringLiteral("- empty.jpg\n")));
    // Reporting also resets the state, so the same failures are not announced again after the next
    // import.
    EXPECT_EQ(project.images().loadImagesStatusCode(), ImageResultCode::Success);
    EXPECT_FALSE(project.images().imagesWithUnsupportedImageFormat());
}

TEST(ImagesManagerTest, PlaceholderIsAPicture)
{
    EXPECT_FALSE(ImagesManager::imagePlaceholder().isNull());
}
