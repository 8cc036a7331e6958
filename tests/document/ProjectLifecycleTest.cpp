// The project's lifecycle through the document: opening with progress, saves with backups,
// save-as, free-space refusals, the older form, the old-version copy, the messages, and the
// stored proofing version with revert.
#include "DocumentTestSupport.h"
#include "LifecycleTestSupport.h"

#include <document/ProofingProjectKey.h>
#include <RecordingAlertService.h>
#include "TestEnvironment.h"

#include <document/ExportFolders.h>
#include <document/ProjectFolders.h>
#include <document/ProjectVersionStore.h>

#include <album/AlbumManager.h>
#include <album/AlbumSpecifications.h>
#include <foundation/AlertService.h>
#include <album/SpreadElement.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/FVFontManager.h>
#include <foundation/FontCatalogue.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/PathsManager.h>
#include <images/CategoriesManager.h>
#include <images/ImagesManager.h>
#include <librarydb/DBLibraryWrapper.h>
#include <platform/FVError.h>
#include <platform/FileWriting.h>
#include <platform/KeyedArchive.h>
#include <platform/UndoManager.h>

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using nlohmann::json;
using namespace DocumentTest;

namespace {

const QString kType = QStringLiteral("public.data");
// The LL suffix makes the product 64 bits wide: 500,000,000,000 does not fit in an int, where the
// multiplication would overflow.
constexpr qint64 kPlentyOfBytes = 500LL * 1000 * 1000 * 1000;

// Runs the event loop several times, because a queued call may queue another one that the same
// pass does not reach. Tests use it before looking at alerts or state that a queued call may still
// change.
void processQueuedCalls()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The titles in the order the alerts were shown, so that a whole sequence can be compared at once
// or printed when a check fails.
QStringList messageTexts(const RecordingAlertService &alerts)
{
    QStringList texts;
    for (const AlertRequest &alert : alerts.alerts)
        texts.append(alert.messageText);
    return texts;
}

/// A project of two images in a folder of its own, with room on every volume and a machine
/// with memory enough, under a private FOLVARA_HOME.
class ProjectLifecycleTest : public ::testing::Test
{
protected:
    // The memory query answers 16 GiB, well above the 4 GiB limit, so no memory warning mixes with
    // the alerts a test counts. The scale of 1.0 makes the disk space estimate independent of the
    // machine's display.
    void SetUp() override
    {
        FVProjectDocument::setPhysicalMemoryQuery([] { return quint64(16) << 30; });
        FVProjectDocument::setDisplayScaleQuery([] { return 1.0; });
        projectPath = folder.filePath(QStringLiteral("Wedding.fvproj"));
    }
    // The queries are static and outlive the fixture. Empty functions take the replacements out
    // again, so that later tests do not inherit them.
    void TearDown() override
    {
        FVProjectDocument::setPhysicalMemoryQuery({});
        FVProjectDocument::setDisplayScaleQuery({});
    }

    /// Fills the document and saves it as the project file.
    void makeProject(FVProjectDocument &document, const QString &path)
    {
        // The failed assertion at the end of this helper leaves only the helper, not the calling
        // test, which then goes on and reports its own failures too.
        document.assignNewUUID();
        document.imagesManager()->addImportedImage(makeImage(
            QStringLiteral("0a0a"), QStringLiteral("/Photos/IMG_0001.JPG"), {6000, 4000}));
        document.imagesManager()->addImportedImage(makeImage(
            QStringLiteral("0b0b"), QStringLiteral("/Photos/IMG_0002.JPG"), {3000, 3000}));
        document.categoriesManager()->addCategoryWithName(QStringLiteral("Ceremony"));
        // One option is enough to give the document export options at all. The export folder test
        // dereferences them without a check and relies on this.
        document.setExportOptions(QVariantMap{
            {QStringLiteral("stored_export_print_version_state"), 1},
        });
        // The 3600 seconds are the base for later sums: a window reporting 40 more seconds must
        // bring the saved total to 3640.
        document.setProjectEditingTotalTime(3600);
        // The URL and the path on disk are set by hand because the project has not been opened
        // from a file. Both must name the same file before saveDocument() is called.
        document.setFileURL(QUrl::fromLocalFile(path));
        document.setFullPathOnDisk(path);
        ASSERT_TRUE(document.saveDocument());
    }

    // Builds the expected backup place: a folder for the application version, in it one for the
    // project identifier, and there a file with the document's name, such as Wedding.fvproj. The
    // version is written out here, so it has to change with the application's.
    QString backupPathOf(const FVProjectDocument &document) const
    {
        return PathsManager::sharedManager().backupFolder()
               + QStringLiteral("/2.1.13/%1/%2.fvproj")
                     .arg(document.projectUUID(), document.documentName());
    }

    // The first value is the volume's size and the second its free space. A test that needs a full
    // disk puts another ScopedVolumeSize in an inner block, and this one applies again when the
    // block ends.
    ScopedVolumeSize volume{kPlentyOfBytes, kPlentyOfBytes};
    QTemporaryDir folder;
    QString projectPath;
    RecordingApplication application;
    RecordingAlertService alerts;
    RecordingProgressService progress;
};

TEST_F(ProjectLifecycleTest, OpeningGoesThroughTheStatusesInOrderAndEndsReady)
{
    // The identifier is copied out because the saving document is destroyed at the end of the
    // block. What the second document knows can then come from the file alone.
    QString uuid;
    {
        FVProjectDocument saved;
        makeProject(saved, projectPath);
        uuid = saved.projectUUID();
    }
    FVProjectDocument document;
    FVError error;
    ASSERT_TRUE(document.readFromURL(QUrl::fromLocalFile(projectPath), kType, &error))
        << error.message.toStdString();

    // Everything runs under one progress task. Its first status belongs to the task itself, while
    // the later ones arrive as separate events, which is why they are checked apart.
    ASSERT_EQ(progress.tasks().size(), 1);
    EXPECT_EQ(progress.tasks().first().title, localized("ProgressWindowTitleLoadingProject"));
    EXPECT_EQ(progress.tasks().first().status, localized("ProgressWindowStatusLoadCategories"));
    // The images' versions are built first (the originals of this project are gone, so that
    // ends at once); no cached template index for the project's libraries: they are cached
    // while opening.
    EXPECT_EQ(progress.eventsOf(QStringLiteral("status:")),
              (QStringList{localized("ProgressWindowStatusReadingImages"),
                           localized("ProgressWindowStatusCashingTemplates"),
                           localized("ProgressWindowStatusCachingLibrary"),
                           localized("ProgressWindowStatusLoadingImages"),
                           localized("ProgressWindowStatusCashingTemplates")}));
    EXPECT_TRUE(progress.eventsOf(QStringLiteral("title:"))
                    .contains(localized("ProgressWindowTitleCreatingProject")));
    EXPECT_GT(application.closedStartupWindows, 0);
    EXPECT_TRUE(alerts.alerts.isEmpty()) << messageTexts(alerts).join(u'|').toStdString();

    EXPECT_EQ(document.projectUUID(), uuid);
    EXPECT_EQ(document.fileURL(), QUrl::fromLocalFile(projectPath));
    EXPECT_EQ(document.imagesManager()->arrayUUIDs().size(), 2);
    EXPECT_EQ(document.projectEditingTotalTime(), 3600);
    // Opening also makes the folder for the project's cached resources, and it must do so without
    // marking the document as changed.
    EXPECT_TRUE(QFileInfo(document.resourcesPath()).isDir());
    EXPECT_FALSE(document.isDocumentEdited());
}

// Image records another writer damaged: what can be kept is kept, the user is told once the
// project is open, and the document counts as changed so that the repair is saved.
TEST_F(ProjectLifecycleTest, DamagedImageRecordsAreRepairedAndTheUserIsTold)
{
    // What each damaged project must turn into. spreadSizes lists the image counts of the print
    // spreads that hold images, in album order; repairs is the number of records changed; logged
    // is a part of the log line that must appear.
    struct Case
    {
        const char *fixture;
        qsizetype images;
        QList<qsizetype> spreadSizes;
        qsizetype repairs;
        const char *logged;
    };
    const Case cases[] = {
        // The only image of the first spread has an empty identifier: it gets a new one and
        // its spread stays.
        {"project/image-without-identifier.json", 6, {1, 2, 2}, 1, "had no identifier"},
        // Two records share one identifier, two more differ only in case: the first of each
        // pair is kept and the placements of the second show it.
        {"project/repeated-image-identifiers.json", 4, {2, 2, 2}, 2, "repeats the identifier"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        alerts.alerts.clear();
        // The fixture is plain JSON. It is parsed so that one key can be replaced, then packed by
        // containerOf into the form in which projects are stored.
        json tree = json::parse(testFixture(QString::fromLatin1(c.fixture)).toStdString());
        // No library: opening would cache it for the tests that follow.
        tree["libraries"] = json::array();
        ASSERT_TRUE(writeFile(projectPath, containerOf(tree)));
        FVProjectDocument document;
        // The capture has to exist before the project is read, since the repairs are logged during
        // the read.
        LogCapture log;
        FVError error;
        ASSERT_TRUE(document.readFromURL(QUrl::fromLocalFile(projectPath), kType, &error))
            << error.message.toStdString();
        processQueuedCalls();

        ImagesManager &images = *document.imagesManager();
        EXPECT_EQ(images.arrayUUIDs().size(), c.images);
        for (const QString &uuid : images.arrayUUIDs())
            EXPECT_FALSE(uuid.isEmpty());
        QList<qsizetype> sizes;
        // Empty spreads are passed over, so that the sizes compare only spreads with placements.
        // Each placement left must lead to an image that exists: one still naming a dropped or
        // renamed record would fail the lookup.
        for (const SpreadElementPtr &spread : document.albumManager()->arrayPrintSpreads()) {
            if (spread->uuids().isEmpty())
                continue;
            sizes.append(spread->uuids().size());
            for (const QString &uuid : spread->uuids())
                EXPECT_TRUE(images.imageResourceWithUUID(uuid)) << uuid.toStdString();
        }
        EXPECT_EQ(sizes, c.spreadSizes);

        EXPECT_EQ(document.imageRecordRepairs().size(), c.repairs);
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.logged)));
        // One alert covers the whole project however many records were repaired. With two repairs
        // its single text must contain both descriptions.
        ASSERT_EQ(messageTexts(alerts), QStringList{localized("ProjectRepairedImageRecordsTitle")});
        for (const QString &repair : document.imageRecordRepairs())
            EXPECT_TRUE(alerts.alerts.first().informativeText.contains(repair));
        // An untouched project is unedited after opening. Here the repair exists only in memory
        // until the next save, so the edited mark is what gets it into the file.
        EXPECT_TRUE(document.isDocumentEdited());
    }
}

// Category names another writer stored with a carriage return or a control character: the
// revert keeps the carriage return, and tells the user of the name it cannot restore; the
// older project form refuses to store such a name, with a message.
TEST_F(ProjectLifecycleTest, RevertKeepsOrNamesTheCategoriesXMLCannotCarry)
{
    // restored holds the category names expected after the revert, without the built-in one; told
    // says whether the user must hear of a name that could not be restored.
    struct Case
    {
        const char *fixture;
        QStringList restored;
        bool told;
    };
    const Case cases[] = {
        {"project/project-category-name-with-cr.json", {QStringLiteral("Party\rNight")}, false},
        {"project/project-category-name-with-control-char.json", {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        FVProjectDocument document;
        makeProject(document, projectPath);
        alerts.alerts.clear();
        json tree = json::parse(testFixture(QString::fromLatin1(c.fixture)).toStdString());
        tree["libraries"] = json::array();
        const QByteArray stored = containerOf(tree);
        // The document starts with the category Ceremony from makeProject. It is in neither
        // expected list, so the revert has to replace the categories and not add to them.
        ASSERT_TRUE(document.restoreProjectWithData(stored));
        QStringList categories = document.categoriesManager()->arrayCategories();
        // The built-in entry for all images is part of the list whatever the project holds, so it
        // is taken out before comparing.
        categories.removeAll(CategoriesManager::allCategoryText());
        EXPECT_EQ(categories, c.restored);
        EXPECT_EQ(messageTexts(alerts).contains(localized("RevertCategoriesNotRestoredTitle")), c.told);
    }

    FVProjectDocument document;
    makeProject(document, projectPath);
    const QByteArray before = readFile(projectPath);
    // U+0002 is not a legal XML 1.0 character, not even as a character reference, whereas a
    // carriage return can be written as one. That is why this name must be refused outright.
    document.categoriesManager()->addCategoryWithName(QStringLiteral("Ceremony") + QChar(0x02));
    // The flag makes the next save write the older form. It is turned off again right after the
    // save, so that nothing later in the test is written that way.
    application.binaryFormat = true;
    FVError error;
    EXPECT_FALSE(document.saveToURL(QUrl::fromLocalFile(projectPath), kType,
                                    Document::SaveOperationSave, &error));
    application.binaryFormat = false;
    // The message must contain the category's name, so that the user knows which one to rename.
    EXPECT_TRUE(error.message.contains(QStringLiteral("Ceremony"))) << error.message.toStdString();
    EXPECT_EQ(readFile(projectPath), before) << "nothing written";
}

TEST_F(ProjectLifecycleTest, UnreadableFilesAreRefusedWithoutProgress)
{
    // Three stages of failure: bytes that are no container, no bytes at all, and a proper
    // container whose JSON is an array where a project needs an object.
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"not a project", QByteArray("plain text, no container")},
        {"empty", QByteArray()},
        {"a container of a JSON array", containerOf(json::array({1, 2}))},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        alerts.alerts.clear();
        ASSERT_TRUE(writeFile(projectPath, each.bytes));
        FVProjectDocument document;
        EXPECT_FALSE(document.readFromURL(QUrl::fromLocalFile(projectPath), kType, nullptr));
        // The progress recorder is shared by the three cases and not reset between them, so an
        // empty list means that none of the files got as far as starting a task.
        EXPECT_TRUE(progress.tasks().isEmpty());
        // The alert names the file the user chose.
        EXPECT_EQ(messageTexts(alerts),
                  QStringList{localized("ProjectCouldNotBeOpenedTitle")
                                  .arg(QFileInfo(projectPath).fileName())});
    }
}

TEST_F(ProjectLifecycleTest, SavesWriteTheFileAndOneBackupOfTheLastSave)
{
    FVProjectDocument document;
    // The window supplies the seconds spent editing since the last save. It is attached before the
    // first save and still reports no extra time then; the 40 seconds are set afterwards.
    RecordingProjectWindow window;
    document.setDocwindow(&window);
    makeProject(document, projectPath);
    window.editingSeconds = 40;
    document.updateChangeCount(Document::ChangeDone);
    document.imagesManager()->addImportedImage(
        makeImage(QStringLiteral("0c0c"), QStringLiteral("/Photos/IMG_0003.JPG"), {10, 10}));
    ASSERT_TRUE(document.saveDocument());

    const QByteArray file = readFile(projectPath);
    // Two images from makeProject plus the one added make 3. The time is 3600 + 40 = 3640.
    EXPECT_EQ(treeOf(file)["resources"]["images"].size(), 3u);
    EXPECT_EQ(treeOf(file)["project_editing_total_time"], 3640);
    // The change count is cleared and the window's seconds folded into the total.
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_EQ(document.projectEditingTotalTime(), 3640);
    // The window's counter must go back to zero, or the next save would add the same 40 seconds a
    // second time.
    EXPECT_EQ(window.editingSeconds, 0);

    // The project was saved twice, once in makeProject and once here, yet one file may remain.
    // Hidden files are listed too, so a temporary file left by the writer would also be counted.
    const QDir backups(QFileInfo(backupPathOf(document)).path());
    EXPECT_EQ(backups.entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_EQ(readFile(backupPathOf(document)), file);
}

TEST_F(ProjectLifecycleTest, OpeningBuildsTheCachedVersionsTheImagesLack)
{
    // This project is built by hand because the originals named in makeProject do not exist, and
    // building cached versions needs a picture that can be read.
    const QString original = folder.filePath(QStringLiteral("Photos/IMG_0100.jpg"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(original).path()));
    QImage picture(600, 400, QImage::Format_RGB32);
    picture.fill(QColor(120, 90, 60));
    ASSERT_TRUE(picture.save(original, "JPEG"));
    {
        FVProjectDocument saved;
        saved.assignNewUUID();
        saved.imagesManager()->addImportedImage(
            makeImage(QStringLiteral("0d0d"), original, {600, 400}));
        saved.setFileURL(QUrl::fromLocalFile(projectPath));
        saved.setFullPathOnDisk(projectPath);
        ASSERT_TRUE(saved.saveDocument());
    }
    FVProjectDocument document;
    FVError error;
    ASSERT_TRUE(document.readFromURL(QUrl::fromLocalFile(projectPath), kType, &error))
        << error.message.toStdString();
    // No queued calls are run between the read and these checks: the cached versions have to be
    // finished when readFromURL returns, not some time later.
    ImageResource *image =
        document.imagesManager()->imageResourceWithUUID(QStringLiteral("0d0d"));
    ASSERT_NE(image, nullptr);
    // The project has no cached versions yet: they are made while it opens.
    EXPECT_TRUE(image->checkResources());
    EXPECT_FALSE(image->isMissing());
    EXPECT_FALSE(image->loadingInProcess());
    EXPECT_FALSE(document.imagesManager()->loadingInProcess());
    // Made without an undo step.
    EXPECT_FALSE(document.undoManager()->canUndo());
}

// A save touches a metadata file only to take the replacement marker out of it: files without
// the marker keep their bytes and their time, whether or not the project ever read them, and a
// file the marker left is not written again by the next save.
TEST_F(ProjectLifecycleTest, SavesRewriteOnlyMetadataFilesThatHoldTheMarker)
{
    FVProjectDocument document;
    makeProject(document, projectPath);
    ImagesManager *images = document.imagesManager();
    // The two texts differ in the marker key. Its value is false in the marked one, and the file
    // must still be rewritten: the presence of the key counts, not its value.
    const QByteArray plain = R"([{"Model": "Camera X", "Rating": 2}])";
    const QByteArray marked = R"([{"Model": "Camera X", "replaced_image": false}])";
    // The cases combine where the marker is, in the file or added in memory by a reload, with
    // whether the project read the file before saving. A marker in an unread file must be found as
    // well.
    struct Case
    {
        const char *name;
        QByteArray metadata;
        bool readBeforeSave;
        bool markedByReload;
    };
    const Case cases[] = {
        {"never read", plain, false, false},
        {"read at open", plain, true, false},
        {"marker in the file", marked, true, false},
        {"marker in a file never read", marked, false, false},
        {"marker added by a reload", plain, true, true},
    };
    // Thirty days back is far enough that any rewrite shows in the modification time, even on a
    // file system with coarse time stamps.
    const QDateTime past = QDateTime::currentDateTime().addDays(-30);
    // QFile sets a file's time only while the file is open. ReadWrite is used because WriteOnly
    // alone would empty the file.
    const auto setTime = [](const QString &path, const QDateTime &time) {
        QFile file(path);
        return file.open(QIODevice::ReadWrite)
               && file.setFileTime(time, QFileDevice::FileModificationTime);
    };
    // Plain pointers are enough here, as the image set keeps the images for as long as the
    // document lives.
    QList<ImageResource *> placed;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QString uuid = QStringLiteral("0123456789abcdef0123456789abcd%1").arg(i, 2, 10,
                                                                                     QChar('0'));
        const ImageResourcePtr image = images->createImageReourceWithPath(
            folder.filePath(QStringLiteral("IMG_%1.jpg").arg(i)), uuid);
        images->addImportedImage(image);
        ASSERT_TRUE(writeFile(image->pathToExifFile(), cases[i].metadata));
        if (cases[i].readBeforeSave)
            image->readEXIFdata();
        if (cases[i].markedByReload)
            image->addedReloadKeyToExifDictionary(false);
        // The time is set after all other steps, because reading or marking the metadata might
        // itself touch the file and spoil the starting point.
        ASSERT_TRUE(setTime(image->pathToExifFile(), past));
        placed.append(image.get());
    }

    // The first save may rewrite the files with a marker, and the second must rewrite nothing. A
    // file marked on disk therefore has a newer time after save 1 and its reset time after save 2.
    for (int save = 1; save <= 2; ++save) {
        ASSERT_TRUE(document.saveDocument());
        for (int i = 0; i < int(std::size(cases)); ++i) {
            SCOPED_TRACE(std::string(cases[i].name) + ", save " + std::to_string(save));
            const QString path = placed.at(i)->pathToExifFile();
            const QByteArray bytes = readFile(path);
            // True for the last three cases: two hold the marker in the file and one gets it from
            // the reload.
            const bool hadMarker = cases[i].metadata == marked || cases[i].markedByReload;
            EXPECT_FALSE(bytes.contains("replaced_image"));
            EXPECT_TRUE(bytes.contains("Camera X"));
            // Without the marker the answer is true, for the images that lost it in this save as
            // well as for those that did not have one.
            EXPECT_TRUE(placed.at(i)->isReplacedImage());
            // A byte comparison makes sense only for files left alone. One that lost its marker
            // differs from its first text, so for it just the camera name is checked.
            if (!hadMarker) {
                EXPECT_EQ(bytes, cases[i].metadata);
            }
            if (!hadMarker || save == 2) {
                EXPECT_EQ(QFileInfo(path).lastModified(), past);
            } else {
                EXPECT_GT(QFileInfo(path).lastModified(), past);
            }
            // The second save must find each file as the first left it.
            if (save == 1) {
                ASSERT_TRUE(setTime(path, past));
            }
        }
    }
}

TEST_F(ProjectLifecycleTest, AFullVolumeRefusesTheSaveAndLosesNothing)
{
    FVProjectDocument document;
    makeProject(document, projectPath);
    // Both the project file and its backup are remembered, because a refused save may damage
    // neither.
    const QByteArray before = readFile(projectPath);
    const QByteArray backupBefore = readFile(backupPathOf(document));
    // The third image gives the save something to lose: if it got through in part, the file or the
    // backup would no longer match the bytes read above.
    document.imagesManager()->addImportedImage(
        makeImage(QStringLiteral("0c0c"), QStringLiteral("/Photos/IMG_0003.JPG"), {10, 10}));
    document.updateChangeCount(Document::ChangeDone);
    {
        // Only 100 bytes are free within this block. The queued calls run inside it as well, so
        // that whatever they do still meets the full disk.
        ScopedVolumeSize full(kPlentyOfBytes, 100);
        EXPECT_FALSE(document.saveDocument());
        processQueuedCalls();
    }
    // One alert: the project, its disk and that the disk is full.
    ASSERT_EQ(alerts.alerts.size(), 1) << messageTexts(alerts).join(u'|').toStdString();
    EXPECT_EQ(alerts.alerts.first().messageText, localized("ProjectNotSavedTitle").arg("Wedding"));
    EXPECT_TRUE(alerts.alerts.first().informativeText.contains(QStringLiteral("disk is full")));
    EXPECT_TRUE(alerts.alerts.first().informativeText.contains(FileWriting::diskName(projectPath)));
    EXPECT_EQ(readFile(projectPath), before);
    EXPECT_EQ(readFile(backupPathOf(document)), backupBefore);
    // The edited mark must survive the failure. Without it the document would look saved although
    // the third image is in memory alone.
    EXPECT_TRUE(document.isDocumentEdited());
    // Once there is room again the same document saves what it holds.
    ASSERT_TRUE(document.saveDocument());
    EXPECT_EQ(treeOf(readFile(projectPath))["resources"]["images"].size(), 3u);
}

TEST_F(ProjectLifecycleTest, EveryFailedSaveTellsTheFileTheDiskAndWhyAndStaysEdited)
{
    // A place nothing can be written to, whoever runs the test: a file where the project's
    // folder should be.
    const QString taken = folder.filePath(QStringLiteral("Taken"));
    ASSERT_TRUE(writeFile(taken, "a file, not a folder"));
    const QString unwritable = taken + QStringLiteral("/Wedding.fvproj");
    // The system's own text for using a file as a folder. It is asked for at run time because its
    // wording depends on the platform and language.
    const QString reason = QString::fromLocal8Bit(std::strerror(ENOTDIR));
    struct Case
    {
        const char *name;
        Document::SaveOperation operation;
    };
    const Case cases[] = {{"save", Document::SaveOperationSave},
                          {"save as", Document::SaveOperationSaveAs}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case, so that a changed URL or identifier from the first case
        // cannot reach the second.
        FVProjectDocument document;
        makeProject(document, projectPath);
        const QString uuid = document.projectUUID();
        // A plain save goes to the document's own file, so its URL has to be the unwritable one.
        // For a save-as it stays on the good file, which is what the failure must leave in place.
        if (c.operation == Document::SaveOperationSave)
            document.setFileURL(QUrl::fromLocalFile(unwritable));
        document.updateChangeCount(Document::ChangeDone);
        alerts.alerts.clear();
        FVError error;
        EXPECT_FALSE(document.saveToURL(QUrl::fromLocalFile(unwritable), kType, c.operation,
                                        &error));
        processQueuedCalls();
        EXPECT_FALSE(error.isNull());
        // Exactly one alert: the failure passes through several layers on its way out, and the
        // user must not be told twice.
        ASSERT_EQ(alerts.alerts.size(), 1) << messageTexts(alerts).join(u'|').toStdString();
        const AlertRequest &alert = alerts.alerts.first();
        EXPECT_EQ(alert.messageText, localized("ProjectNotSavedTitle").arg("Wedding"));
        EXPECT_EQ(alert.style, AlertStyle::Warning);
        EXPECT_TRUE(alert.informativeText.contains(unwritable)) << alert.informativeText.toStdString();
        EXPECT_TRUE(alert.informativeText.contains(FileWriting::diskName(unwritable)));
        EXPECT_TRUE(alert.informativeText.contains(reason)) << alert.informativeText.toStdString();
        EXPECT_TRUE(document.isDocumentEdited());
        // A save-as gives the project a new identifier and URL. When the write fails, both must be
        // the old ones again, or the document would no longer belong to its file and its cached
        // resources.
        if (c.operation == Document::SaveOperationSaveAs) {
            EXPECT_EQ(document.projectUUID(), uuid);
            EXPECT_EQ(document.fileURL(), QUrl::fromLocalFile(projectPath));
        }
    }
}

TEST_F(ProjectLifecycleTest, SaveAsMovesTheProjectToANewIdentifierWithItsResources)
{
    // Declared before the document, so it is destroyed after it and can record calls made while
    // the document goes away.
    FakeProofingManager proofing;
    FVProjectDocument document;
    makeProject(document, projectPath);
    // Both values are read before the save-as, because the document answers with the new ones
    // afterwards.
    const QString oldUUID = document.projectUUID();
    const QString oldResources = document.resourcesPath();
    // One small file in the resource folder shows what happens to the cache. It must be found
    // under the new identifier and still be in the old folder: copied, not moved.
    ASSERT_TRUE(writeFile(QDir(oldResources).filePath(QStringLiteral("0a0a_s.jpg")), "jpeg"));

    const QString copyPath = folder.filePath(QStringLiteral("Wedding 2.fvproj"));
    FVError error;
    ASSERT_TRUE(document.saveToURL(QUrl::fromLocalFile(copyPath), kType,
                                   Document::SaveOperationSaveAs, &error))
        << error.message.toStdString();
    EXPECT_NE(document.projectUUID(), oldUUID);
    EXPECT_TRUE(ProjectFolders::isCanonicalProjectUUID(document.projectUUID()));
    EXPECT_EQ(document.fileURL(), QUrl::fromLocalFile(copyPath));
    EXPECT_EQ(document.fullPathOnDisk(), copyPath);
    EXPECT_EQ(readFile(QDir(document.resourcesPath()).filePath(QStringLiteral("0a0a_s.jpg"))),
              "jpeg");
    EXPECT_TRUE(QFileInfo::exists(QDir(oldResources).filePath(QStringLiteral("0a0a_s.jpg"))));
    // Each file must carry its own identifier. If both had the same one, the two projects would
    // share a resource folder and a backup folder.
    EXPECT_EQ(treeOf(readFile(copyPath))["project_uuid"], document.projectUUID().toStdString());
    EXPECT_EQ(treeOf(readFile(projectPath))["project_uuid"], oldUUID.toStdString());
    // The copy must not stay tied to the original's proofing upload. The logged call shows that
    // the proofing data was taken out on the way.
    EXPECT_TRUE(proofing.calls.contains(
        QStringLiteral("log Before remove cloud proofing information from project file")));

    // Onto its own file: nothing to do, nothing written.
    const QByteArray written = readFile(copyPath);
    ASSERT_TRUE(document.saveToURL(QUrl::fromLocalFile(copyPath), kType,
                                   Document::SaveOperationSaveAs, nullptr));
    EXPECT_EQ(readFile(copyPath), written);
    // Runs what the save-as queued while the document it refers to still exists.
    processQueuedCalls();
}

TEST_F(ProjectLifecycleTest, SaveAsWithoutRoomKeepsTheProjectAsItWas)
{
    FVProjectDocument document;
    makeProject(document, projectPath);
    const QString uuid = document.projectUUID();
    const QString resources = document.resourcesPath();
    const QString copyPath = folder.filePath(QStringLiteral("Copy.fvproj"));
    FVError error;
    {
        // Room for the data but not for the 5 MiB margin beyond it.
        ScopedVolumeSize small(kPlentyOfBytes, 5 * 1000 * 1000);
        // 5,000,000 bytes are free, while the margin alone is 5 x 1024 x 1024 = 5,242,880. The
        // request is 242,880 bytes short before the project's own data is counted.
        EXPECT_FALSE(document.saveToURL(QUrl::fromLocalFile(copyPath), kType,
                                        Document::SaveOperationSaveAs, &error));
        processQueuedCalls();
    }
    // Callers can tell this refusal from a failed write by its domain, which here holds a
    // sentence, and its code.
    EXPECT_EQ(error.domain, QStringLiteral("Not enough free disk space"));
    EXPECT_EQ(error.code, 1001);
    // 5 MB are free: the disk is not called full; the alert says how much more is needed.
    ASSERT_TRUE(messageTexts(alerts).contains(localized("TitleNotEnoughDiskSpace")));
    // The assertion above guarantees a match, so the iterator can be dereferenced without
    // comparing it with the end.
    const auto shortfall = std::find_if(alerts.alerts.cbegin(), alerts.alerts.cend(),
                                        [](const AlertRequest &alert) {
                                            return alert.messageText
                                                   == localized("TitleNotEnoughDiskSpace");
                                        });
    EXPECT_TRUE(shortfall->informativeText.contains(QStringLiteral("more free space")))
        << shortfall->informativeText.toStdString();
    // The check comes before any change: no file appears, and the identifier, resource folder,
    // path and URL all remain those of the original project.
    EXPECT_FALSE(QFileInfo::exists(copyPath));
    EXPECT_EQ(document.projectUUID(), uuid);
    EXPECT_EQ(document.resourcesPath(), resources);
    EXPECT_EQ(document.fullPathOnDisk(), projectPath);
    EXPECT_EQ(document.fileURL(), QUrl::fromLocalFile(projectPath));
}

TEST_F(ProjectLifecycleTest, SaveAsOverAnotherProjectRemovesOnlyThatProjectsCache)
{
    FVProjectDocument other;
    const QString otherPath = folder.filePath(QStringLiteral("Other.fvproj"));
    makeProject(other, otherPath);
    const QString otherResources = other.resourcesPath();
    // Makes sure that the folder exists first. Otherwise its absence after the save-as would prove
    // nothing.
    ASSERT_TRUE(QFileInfo(otherResources).isDir());

    FVProjectDocument document;
    makeProject(document, projectPath);
    ASSERT_TRUE(document.saveToURL(QUrl::fromLocalFile(otherPath), kType,
                                   Document::SaveOperationSaveAs, nullptr));
    // The overwritten project's identifier is gone from disk, so its cache has no owner left. The
    // folder of the project just saved has to stay.
    EXPECT_FALSE(QFileInfo::exists(otherResources));
    EXPECT_TRUE(QFileInfo(document.resourcesPath()).isDir());
    processQueuedCalls();
}

TEST_F(ProjectLifecycleTest, TheOlderFormReadsBackEqual)
{
    application.binaryFormat = true;
    FVProjectDocument document;
    document.setArrayLibrariesNames({QStringLiteral("Sample Thin")});
    makeProject(document, projectPath);
    // The flag is turned off before the file is read, so the reader has to recognise the older
    // form from the bytes and not from the setting.
    application.binaryFormat = false;
    const QByteArray bytes = readFile(projectPath);
    // Read here without the document, to show that the file really is a keyed archive with a map
    // at its root. The reopening below would also pass if the container form had been written.
    const QVariant root = KeyedUnarchiver::unarchivedVariant(bytes);
    ASSERT_EQ(root.typeId(), QMetaType::QVariantMap);
    EXPECT_EQ(root.toMap().value(QStringLiteral("project_uuid")).toString(),
              document.projectUUID());

    FVProjectDocument reopened;
    ASSERT_TRUE(reopened.readFromURL(QUrl::fromLocalFile(projectPath), kType, nullptr));
    EXPECT_EQ(reopened.projectUUID(), document.projectUUID());
    // The one value that does not come back equal: a library set as Sample Thin is known as Sample
    // Clean after reading.
    EXPECT_EQ(reopened.arrayLibrariesNames(), QStringList{QStringLiteral("Sample Clean")});
    EXPECT_EQ(reopened.imagesManager()->arrayUUIDs(), document.imagesManager()->arrayUUIDs());
    EXPECT_EQ(reopened.categoriesManager()->arrayCategories(),
              document.categoriesManager()->arrayCategories());
    EXPECT_EQ(reopened.exportOptions(), document.exportOptions());
    EXPECT_EQ(reopened.projectEditingTotalTime(), document.projectEditingTotalTime());
    EXPECT_EQ(reopened.fileURL(), QUrl::fromLocalFile(projectPath));
    // The older form goes through the same opening steps as the current one, beginning with the
    // images.
    EXPECT_EQ(progress.eventsOf(QStringLiteral("status:")).first(),
              localized("ProgressWindowStatusReadingImages"));
}

TEST_F(ProjectLifecycleTest, AnOldMajorFileOpensAsItsCopyWhenTheUserAgrees)
{
    application.binaryFormat = true;
    {
        FVProjectDocument document;
        makeProject(document, projectPath);
    }
    application.binaryFormat = false;
    // Mark the file as written by version 1.
    QVariantMap root = KeyedUnarchiver::unarchivedVariant(readFile(projectPath)).toMap();
    // The first component, 1, is what makes the file old. The part after the dash is the build,
    // which the question to the user leaves out: it shows 1.9.5.
    root.insert(QStringLiteral("app_version_creator"), QStringLiteral("1.9.5-1234"));
    const QByteArray old = KeyedArchiver::archivedDataWithVariant(root);
    ASSERT_TRUE(writeFile(projectPath, old));
    const QString copyPath = folder.filePath(QStringLiteral("Wedding(FV2).fvproj"));

    // The second button declines. The file must then not open, and no copy may be left beside it.
    alerts.responses = {AlertResponse{AlertSecondButtonReturn}};
    {
        FVProjectDocument refused;
        EXPECT_FALSE(refused.readFromURL(QUrl::fromLocalFile(projectPath), kType, nullptr));
        EXPECT_EQ(messageTexts(alerts),
                  QStringList{localized("OpeningProjectCreatedinFolvaraVersion")
                                  .arg(QStringLiteral("Folvara"), QStringLiteral("1.9.5"))});
        EXPECT_FALSE(QFileInfo::exists(copyPath));
    }

    alerts.alerts.clear();
    FVProjectDocument document;
    ASSERT_TRUE(document.readFromURL(QUrl::fromLocalFile(projectPath), kType, nullptr));
    // The document works on the copy from here on, so saves go there. The old file must keep its
    // exact bytes for the version that wrote it.
    EXPECT_EQ(document.fileURL(), QUrl::fromLocalFile(copyPath));
    EXPECT_EQ(readFile(projectPath), old);
    // The copy is a project of its own: another identifier, the same images.
    const json copy = treeOf(readFile(copyPath));
    EXPECT_EQ(copy["project_uuid"], document.projectUUID().toStdString());
    // With the old identifier the copy would share cached resources and backups with the original.
    EXPECT_NE(document.projectUUID(), root.value(QStringLiteral("project_uuid")).toString());
    EXPECT_EQ(copy["resources"]["images"].size(), 2u);

    // A second copy never overwrites the first.
    FVProjectDocument second;
    // The first copy still exists, so this one must take the next free name.
    ASSERT_TRUE(second.readFromURL(QUrl::fromLocalFile(projectPath), kType, nullptr));
    EXPECT_EQ(second.fileURL(),
              QUrl::fromLocalFile(folder.filePath(QStringLiteral("Wedding(FV2) copy 1.fvproj"))));
    processQueuedCalls();
}

TEST_F(ProjectLifecycleTest, TheDiskCheckCountsTheImagesOfTheFileBeingOpened)
{
    FVProjectDocument document;
    document.assignNewUUID();
    // 50 of the 200 images passed to the check below have a cached entry, which leaves 150 to be
    // made.
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(writeFile(
            QDir(document.resourcesPath()).filePath(QStringLiteral("%1_s.jpg").arg(i)), "x"));
    // The hidden file must not count as a cached image. If it did, 149 x 1.2 = 178.8 units would
    // be needed and the case with 179 free would wrongly pass.
    ASSERT_TRUE(
        writeFile(QDir(document.resourcesPath()).filePath(QStringLiteral(".DS_Store")), "x"));
    // The estimate grows with the square of the display scale, hence the factor of 4 at scale 2.
    FVProjectDocument::setDisplayScaleQuery([] { return 2.0; });
    // 150 images without cached entries at scale 2 need 150 x 0.3 x 4 = 180 units.
    const struct
    {
        qint64 freeUnits;
        bool asks;
    } cases[] = {{181, false}, {179, true}};
    for (const auto &each : cases) {
        SCOPED_TRACE(each.freeUnits);
        alerts.alerts.clear();
        alerts.responses = {AlertResponse{AlertFirstButtonReturn}};
        // A unit is 1,000,000 bytes. The cases lie one unit to either side of the 180 needed, so a
        // small change in the estimate shows.
        ScopedVolumeSize volumeNow(kPlentyOfBytes, each.freeUnits * 1000 * 1000);
        const bool goOn =
            document.checkFreeDiskSpaceForProjectUUID(document.projectUUID(), false, 200);
        EXPECT_EQ(goOn, !each.asks);
        EXPECT_EQ(alerts.alerts.size(), each.asks ? 1 : 0);
        // The space must be measured where the cached resources are stored, which may be another
        // disk than the project file's.
        EXPECT_TRUE(volumeNow.askedFolder.startsWith(
            PathsManager::sharedManager().pathCachedProjectResources()));
    }
    // The list is cleared at the start of each round, so it still holds the alert of the last
    // case, the one with 179 units free.
    ASSERT_EQ(alerts.alerts.size(), 1);
    const AlertRequest &alert = alerts.alerts.first();
    EXPECT_EQ(alert.messageText, localized("LoadingProjectNotEnoughDisckSpaceTitle"));
    EXPECT_EQ(alert.buttonTitles,
              (QStringList{localized("CancelAlertButton"), localized("ContinuePopupAlertButton")}));
    EXPECT_EQ(alert.helpAnchor, QStringLiteral("warning_main_open_project_low_disk_space"));
    // In units a person reads, with the disk that holds the caches.
    EXPECT_EQ(alert.informativeText,
              localized("LoadingProjectNotEnoughDiskSpaceOnDiskInformativeText")
                  .arg(QStringLiteral("179 MB"),
                       FileWriting::diskName(
                           PathsManager::sharedManager().pathCachedProjectResources())));
    // Counted over both rounds: only the cancelled opening brings the startup window back, as the
    // user would otherwise be left with no window.
    EXPECT_EQ(application.startupWindows, 1);

    // "Continue" lets the project open.
    alerts.responses = {AlertResponse{AlertSecondButtonReturn}};
    ScopedVolumeSize tight(kPlentyOfBytes, 1000 * 1000);
    EXPECT_TRUE(document.checkFreeDiskSpaceForProjectUUID(document.projectUUID(), true, 0));
}

TEST_F(ProjectLifecycleTest, LibrariesAreCachedUnlessBothCacheEntriesExist)
{
    FVProjectDocument document;
    document.setArrayLibrariesNames({QStringLiteral("Square")});
    // The cache entries are named by a hash of the library names, so the test has to derive the
    // same key to put its files where the document looks.
    const QString key = DBLibraryWrapper::getLibrariesNameHashString({QStringLiteral("Square")});
    // The folder is made first, because the home of these tests is private and may not have it
    // yet.
    PathsManager::checkFolderExistsAtPath(PathsManager::sharedManager().pathToCashedLibraries());
    EXPECT_TRUE(document.shouldCashingLibaries());
    ASSERT_TRUE(writeFile(DBLibraryWrapper::cachedDatabasePath(key), "db"));
    // The database alone is not enough. A run that stopped before the archives were stored would
    // leave this state, and the libraries have to be cached again.
    EXPECT_TRUE(document.shouldCashingLibaries());
    ASSERT_TRUE(QDir().mkpath(DBLibraryWrapper::cachedArchiveFolderPath(key)));
    EXPECT_FALSE(document.shouldCashingLibaries());
}

TEST_F(ProjectLifecycleTest, MemoryBelowFourGibibytesIsWarnedAbout)
{
    // The limit is 4 x 1024 x 1024 x 1024 = 4,294,967,296 bytes. Exactly that much is enough; one
    // byte less brings the warning.
    const struct
    {
        quint64 bytes;
        bool warned;
    } cases[] = {{4294967296ULL, false}, {4294967295ULL, true}, {2ULL << 30, true}};
    for (const auto &each : cases) {
        SCOPED_TRACE(each.bytes);
        alerts.alerts.clear();
        // The function refers to the array element instead of copying it, and the document class
        // keeps it after this loop. The array lasts until the test body ends, and TearDown then
        // removes the function.
        FVProjectDocument::setPhysicalMemoryQuery([&each] { return each.bytes; });
        FVProjectDocument document;
        document.checkPhysicalMemoryCompatibility();
        ASSERT_EQ(alerts.alerts.size(), each.warned ? 1 : 0);
        if (each.warned) {
            EXPECT_EQ(alerts.alerts.first().helpAnchor,
                      QStringLiteral("warning_startup_caching_low_end_machine"));
        }
    }
}

// Versions and names

TEST(ProjectOpeningRulesTest, OnlyAnOlderFirstComponentIsOld)
{
    // Only the first component decides, and it must be below 2. A text without a dot is not taken
    // as a version, so neither "1" nor the empty text counts as old.
    const struct
    {
        const char *version;
        bool old;
    } cases[] = {{"1.9.5", true},  {"1.9.5-1234", true}, {"0.1", true},
                 {"2.0.5", false}, {"2.1.13", false},    {"3.0", false},
                 {"2", false},     {"1", false},         {"", false}};
    for (const auto &each : cases)
        EXPECT_EQ(FVProjectDocument::isProjectVersionOld(QString::fromLatin1(each.version)),
                  each.old)
            << each.version;
}

TEST(ProjectOpeningRulesTest, PageOrientationFollowsTheOutputRatio)
{
    // Width divided by height decides. From 0.9 to 1.1, limits included, the page is square (2):
    // 2700/3000 and 3300/3000 still are. 2690/3000 is about 0.897 and gives 1; 3400/3000 is about
    // 1.133 and gives 3.
    const struct
    {
        double width, height;
        qint32 orientation;
    } cases[] = {{3000, 3000, 2}, {2000, 3000, 1}, {3400, 3000, 3},
                 {3300, 3000, 2}, {2700, 3000, 2}, {2690, 3000, 1}};
    for (const auto &each : cases)
        EXPECT_EQ(FVProjectDocument::orientationForOutputSize(each.width, each.height),
                  each.orientation)
            << each.width << "x" << each.height;
}

TEST(ProjectOpeningRulesTest, CopiesGetTheSuffixThenACounter)
{
    QTemporaryDir folder;
    const QUrl original = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Wedding.fvproj")));
    const QStringList expected{QStringLiteral("Wedding(FV2).fvproj"),
                               QStringLiteral("Wedding(FV2) copy 1.fvproj"),
                               QStringLiteral("Wedding(FV2) copy 2.fvproj")};
    for (const QString &name : expected) {
        // The call only finds a free name and does not create the file. The loop therefore writes
        // one under each name it gets, which forces the next call on to the following counter.
        const QUrl copy = FVProjectDocument::uniqueCopyFileURL(original, QStringLiteral("(FV2)"));
        EXPECT_EQ(copy, QUrl::fromLocalFile(folder.filePath(name)));
        ASSERT_TRUE(writeFile(copy.toLocalFile(), "taken"));
    }
}

// Messages

TEST(ProjectDocumentMessagesTest, ReplacedNamesListTenThenTheMoreText)
{
    const auto names = [](int count) {
        QStringList list;
        for (int i = 1; i <= count; ++i)
            list.append(QStringLiteral("Font %1").arg(i));
        return list;
    };
    // The ten lines common to all cases. With 10 names nothing follows; 11 leave one over and take
    // the singular text; 12 leave two and take the plural one.
    QString ten;
    for (const QString &name : names(10))
        ten += QStringLiteral("- %1\n").arg(name);
    const struct
    {
        int count;
        QString more;
    } cases[] = {{10, QString()},
                 {11, localized("ExportMoreFontAlertText").arg(1)},
                 {12, localized("ExportMoreFontsAlertText").arg(2)}};
    for (const auto &each : cases)
        EXPECT_EQ(FVProjectDocument::replacedNamesList(names(each.count), "ExportMoreFontAlertText",
                                                       "ExportMoreFontsAlertText"),
                  ten + each.more)
            << each.count;
}

TEST(ProjectDocumentMessagesTest, EachMessageHasItsTextsButtonsAndAnswer)
{
    RecordingApplication application;
    RecordingAlertService alerts;
    FVProjectDocument document;
    // The name contains %1 on purpose. If the names were inserted first and another value by a
    // second arg() call, that value would land inside the font's name. Passing all values to one
    // arg() call replaces the markers in a single pass.
    const QStringList fonts{QStringLiteral("Didot %1")};
    const struct
    {
        const char *name;
        // A function and not a result, so that the alert is shown only after the loop has set the
        // answer for that case.
        std::function<qint64()> show;
        AlertResponse response;
        QString message;
        // In the disk space case 0.008192 GB are 8,192 bytes, which must read as 8.2 kB with the
        // decimal sign of the current locale.
        QString informative;
        QStringList buttons;
        // The methods do not share one convention. The copy question gives 1 for its first button
        // and 0 for its second, the disk space question gives 1001 for its second, and the font
        // messages give 1000.
        qint64 answer;
    } cases[] = {
        {"could not load",
         [&] { return document.displayAlertWithCouldNotLoadProjectString(); },
         {},
         localized("LoadingProjectErrorTitle"),
         localized("LoadingProjectErrorInformativeText"),
         {localized("OkPopupAlertButton")},
         1},
        {"incorrect scheme",
         [&] { return document.displayAlertWithIncorrectProjectDocumentSchemeString(); },
         {},
         localized("LoadingProjectErrorTitle"),
         localized("ProjectFileDamagedInformativeText"),
         {localized("OkPopupAlertButton")},
         1},
        {"incorrect scheme, with its reason",
         [&] {
             // A reason that is passed in takes the place of the general text about a damaged
             // file; the title stays the same.
             return document.displayAlertWithIncorrectProjectDocumentSchemeString(
                 QStringLiteral("Its album has no spreads."));
         },
         {},
         localized("LoadingProjectErrorTitle"),
         QStringLiteral("Its album has no spreads."),
         {localized("OkPopupAlertButton")},
         1},
        {"copy, made",
         [&] { return document.displayAlertWithCopyProjectString(QStringLiteral("2.0.5-1234")); },
         {AlertFirstButtonReturn},
         localized("OpeningProjectCreatedinFolvaraVersion")
             .arg(QStringLiteral("Folvara"), QStringLiteral("2.0.5")),
         localized("CopyofTheProjectNeedsToBeCreatedBeforeItCanBeOpened")
             .arg(QStringLiteral("Folvara"), QStringLiteral("2.0.5")),
         {localized("MakeaCopy"), localized("DontOpen")},
         1},
        {"copy, refused",
         [&] { return document.displayAlertWithCopyProjectString(QStringLiteral("1.4")); },
         {AlertSecondButtonReturn},
         localized("OpeningProjectCreatedinFolvaraVersion")
             .arg(QStringLiteral("Folvara"), QStringLiteral("1.4")),
         localized("CopyofTheProjectNeedsToBeCreatedBeforeItCanBeOpened")
             .arg(QStringLiteral("Folvara"), QStringLiteral("1.4")),
         {localized("MakeaCopy"), localized("DontOpen")},
         0},
        {"disk space",
         [&] {
             // 8,192 bytes, which once read "Only 8.192e-06 GB are free".
             return document.displayAlertWithLoadingProjectNotEnoughDiskSpaceString(5000,
                                                                                    0.008192);
         },
         {AlertSecondButtonReturn},
         localized("LoadingProjectNotEnoughDisckSpaceTitle"),
         localized("LoadingProjectNotEnoughDiskSpaceOnDiskInformativeText")
             .arg(QLocale().toString(8.2, 'f', 1) + QStringLiteral(" kB"),
                  FileWriting::diskName(PathsManager::sharedManager().pathCachedProjectResources())),
         {localized("CancelAlertButton"), localized("ContinuePopupAlertButton")},
         1001},
        {"fonts",
         [&] {
             return document.displayAlertWithMissingFontsHaveBeenReplacedString(
                 QStringLiteral("Wedding"), fonts);
         },
         {},
         localized("MissingFontsHaveBeenReplaced"),
         localized("TheFollowingFontsContainedInProjectAreNotPresentInTheSystem")
             .arg(QStringLiteral("Wedding"),
                  FVFontManager::installedReplacementFamily(QStringLiteral("Helvetica"),
                                                            FontCatalogue::system()),
                  QStringLiteral("- Didot %1\n")),
         {localized("OkPopupAlertButton")},
         1000},
        {"font styles",
         [&] {
             return document.displayAlertWithMissingFontStylesHaveBeenReplacedString(
                 QStringLiteral("Wedding"), {QStringLiteral("Bold")});
         },
         {},
         localized("MissingFontStylesHaveBeenReplaced"),
         localized("TheFollowingFontStylesContainedInProjectAreNotPresentInTheSystem")
             .arg(QStringLiteral("Wedding"), QStringLiteral("- Bold\n")),
         {localized("OkPopupAlertButton")},
         1000},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        alerts.alerts.clear();
        // Replaces the whole list of answers, so that one left over from the previous case cannot
        // be used here.
        alerts.responses = {each.response};
        EXPECT_EQ(each.show(), each.answer);
        ASSERT_EQ(alerts.alerts.size(), 1);
        EXPECT_EQ(alerts.alerts.first().messageText, each.message);
        EXPECT_EQ(alerts.alerts.first().informativeText, each.informative);
        EXPECT_EQ(alerts.alerts.first().buttonTitles, each.buttons);
    }
}

// Stored proofing version and revert

class StoredVersionTest : public ProjectLifecycleTest
{
protected:
    // Leaves a project whose stored version has two images while its file and the document have
    // three, with something to undo and no alerts. The tests tell the two states apart by these
    // image counts.
    void SetUp() override
    {
        // The base class has to run first: it sets projectPath, which makeProject needs.
        ProjectLifecycleTest::SetUp();
        makeProject(document, projectPath);
        document.setProofingProjectIdIntoDictionary(QStringLiteral("77"), QStringLiteral("88"));
        // The upload has finished: the state sent becomes the file's other version.
        document.addNewVersionOfFile();
        // Keeps the stored state as a tree now, because a later upload replaces that version in
        // the store.
        uploaded = treeOf(readFile(*document.otherFileVersion()));
        // Later work, saved, with undo steps.
        UndoManager *undo = document.undoManager();
        // The undo action does nothing. It is there so that canUndo() is true and a revert has
        // something to clear.
        undo->beginUndoGrouping();
        undo->registerUndo(&document, [] {});
        undo->endUndoGrouping();
        document.imagesManager()->addImportedImage(
            makeImage(QStringLiteral("0c0c"), QStringLiteral("/Photos/IMG_0003.JPG"), {10, 10}));
        ASSERT_TRUE(document.saveDocument());
        alerts.alerts.clear();
    }

    // A member of the derived class, so it is destroyed before the alert, progress and application
    // recorders of the base class that it may still call.
    FVProjectDocument document;
    json uploaded;
};

TEST_F(StoredVersionTest, AnUploadKeepsOneVersionTheLatest)
{
    ASSERT_TRUE(document.projectHasOtherVersion());
    EXPECT_EQ(uploaded["resources"]["images"].size(), 2u);
    // The second upload happens with three images in the file. Its version must replace the one
    // with two, not stand beside it.
    document.addNewVersionOfFile();
    const QList<ProjectVersionStore::Version> versions =
        document.versionStore().otherVersionsOfFile(projectPath);
    ASSERT_EQ(versions.size(), 1);
    EXPECT_EQ(treeOf(readFile(versions.first().path))["resources"]["images"].size(), 3u);
    // The staging file moved into the store.
    EXPECT_FALSE(
        QFileInfo::exists(PathsManager::sharedManager().pathToProjectVersionFolder()
                          + QStringLiteral("/%1/version.fvproj").arg(document.projectUUID())));
}

TEST_F(StoredVersionTest, RevertRestoresTheUploadedStateAndEmptiesUndo)
{
    // The counter belongs to a shared object that other tests raise too, so the test compares with
    // the value before the revert and not with a fixed number.
    const qint64 reverts = DefaultsCenter::sharedInstance().cloudProofingRevertCount();
    ASSERT_TRUE(document.undoManager()->canUndo());
    alerts.responses = {AlertResponse{AlertFirstButtonReturn}};
    ASSERT_TRUE(document.revertToPreviousVersion());

    // The file changed since the upload: the question came first, then the report.
    ASSERT_GE(alerts.alerts.size(), 2);
    EXPECT_EQ(alerts.alerts.at(0).messageText, localized("UnsavedChangesMessageTitle"));
    EXPECT_EQ(alerts.alerts.at(1).messageText, localized("RevertProjectAlertTitle"));
    EXPECT_EQ(document.imagesManager()->arrayUUIDs().size(), 2);
    // The images are compared, not the whole file, since the revert writes the project anew and
    // other values may differ.
    EXPECT_EQ(treeOf(readFile(projectPath))["resources"]["images"],
              uploaded["resources"]["images"]);
    // The undo steps describe changes to a state that no longer exists. Applied to the restored
    // album they would work on the wrong content.
    EXPECT_FALSE(document.undoManager()->canUndo());
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_EQ(DefaultsCenter::sharedInstance().cloudProofingRevertCount(), reverts + 1);
    EXPECT_EQ(progress.tasks().last().title, localized("ProgressWindowTitleRevertProject"));

    // The file now equals the stored version: a second revert asks nothing.
    alerts.alerts.clear();
    // Other reports may still appear. Just the question about later changes must be absent,
    // because nothing would be lost now.
    ASSERT_TRUE(document.revertToPreviousVersion());
    EXPECT_FALSE(messageTexts(alerts).contains(localized("UnsavedChangesMessageTitle")));
}

TEST_F(StoredVersionTest, CancellingTheQuestionChangesNothing)
{
    const QByteArray before = readFile(projectPath);
    // The second button cancels. File, images and undo steps must all be kept, so the question has
    // to come before anything is altered.
    alerts.responses = {AlertResponse{AlertSecondButtonReturn}};
    EXPECT_FALSE(document.revertToPreviousVersion());
    EXPECT_EQ(readFile(projectPath), before);
    EXPECT_EQ(document.imagesManager()->arrayUUIDs().size(), 3);
    EXPECT_TRUE(document.undoManager()->canUndo());
}

TEST_F(StoredVersionTest, ADamagedVersionIsRefusedAndTheFileIsUntouched)
{
    const qint64 reverts = DefaultsCenter::sharedInstance().cloudProofingRevertCount();
    const QString version = *document.otherFileVersion();
    QByteArray stored = readFile(version);
    // XOR with a value other than zero changes the byte whatever it was, so the version is sure to
    // differ from what was stored.
    stored[stored.size() - 1] = char(stored.at(stored.size() - 1) ^ 0x5a);
    ASSERT_TRUE(writeFile(version, stored));
    const QByteArray before = readFile(projectPath);

    // The user agrees to the revert, so the refusal below can only come from the damaged version
    // and not from the answer.
    alerts.responses = {AlertResponse{AlertFirstButtonReturn}};
    EXPECT_FALSE(document.revertToPreviousVersion());
    EXPECT_EQ(readFile(projectPath), before);
    EXPECT_EQ(document.imagesManager()->arrayUUIDs().size(), 3);
    EXPECT_EQ(DefaultsCenter::sharedInstance().cloudProofingRevertCount(), reverts);
    // The message names the project file, which the user knows, although the unreadable data is in
    // the version store.
    EXPECT_TRUE(messageTexts(alerts).contains(
        localized("ProjectCouldNotBeOpenedTitle").arg(QFileInfo(projectPath).fileName())));
}

TEST_F(StoredVersionTest, MissingImagesAfterARevertAreListedUpToTen)
{
    const auto paths = [](int count) {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list.append(QStringLiteral("/Missing/IMG_%1.JPG").arg(i));
        return list;
    };
    // Paths are counted once. The last case passes 11 entries, but /Missing/IMG_0.JPG is there
    // twice, so ten lines are shown and nothing is left over. With 25 paths the text speaks of 15
    // more.
    const struct
    {
        QStringList paths;
        QString more;
    } cases[] = {{paths(10), QString()},
                 {paths(11), localized("ExportMoreImageAlertText").arg(1)},
                 {paths(25), localized("ExportMoreImagesAlertText").arg(15)},
                 {paths(10) + paths(1), QString()}};
    for (const auto &each : cases) {
        alerts.alerts.clear();
        document.displayMissingImagesWarning(each.paths);
        ASSERT_EQ(alerts.alerts.size(), 1);
        EXPECT_TRUE(alerts.alerts.first().informativeText.endsWith(each.more));
        EXPECT_EQ(alerts.alerts.first().informativeText.count(QStringLiteral(" - /Missing/")), 10);
        EXPECT_EQ(alerts.alerts.first().helpAnchor,
                  QStringLiteral("error_main_export_files_not_found"));
    }
}

// A catalogue product's package settings are not kept in the file: the catalogue gives them
// back when the album opens, and again when it is reverted to the version sent to proofing.
TEST_F(ProjectLifecycleTest, ARevertKeepsTheCatalogueProductsLabPackage)
{
    // The product comes from the catalogue itself, because the package setting must be found again
    // by looking the product up after the file has been read.
    const std::optional<QVariantMap> product =
        AlbumSpecifications::sharedObject().getAlbumSpecificationForCompany(
            QStringLiteral("Harbor & Finch Bindery"), QSizeF(10, 10),
            QStringLiteral("Matted Album - Classic Mats"), QStringLiteral("Ivory Mats"), true,
            QStringLiteral("s"));
    ASSERT_TRUE(product.has_value());
    const QString package = product->value(QStringLiteral("upload_package_type")).toString();
    // An empty package name would make the comparisons below pass even if the setting had been
    // lost.
    ASSERT_FALSE(package.isEmpty());
    {
        FVProjectDocument made;
        // Set before makeProject, which does the saving, so that the file knows which product the
        // album uses.
        made.albumManager()->setSpecificationsOptions(*product);
        makeProject(made, projectPath);
    }
    const auto packageOf = [](FVProjectDocument &document) {
        return document.albumManager()
            ->specificationsOptions()
            .value(QStringLiteral("upload_package_type"))
            .toString();
    };
    FVProjectDocument document;
    FVError error;
    ASSERT_TRUE(document.readFromURL(QUrl::fromLocalFile(projectPath), kType, &error))
        << error.message.toStdString();
    processQueuedCalls();
    EXPECT_EQ(packageOf(document), package) << "the open did not take the catalogue's package";

    // From here the steps repeat an upload followed by later work: the version is stored with two
    // images, then a third is added and saved, so the revert really has to rebuild the album.
    document.setProofingProjectIdIntoDictionary(QStringLiteral("77"), QStringLiteral("88"));
    document.addNewVersionOfFile();
    document.imagesManager()->addImportedImage(
        makeImage(QStringLiteral("0c0c"), QStringLiteral("/Photos/IMG_0003.JPG"), {10, 10}));
    ASSERT_TRUE(document.saveDocument());
    alerts.alerts.clear();
    alerts.responses = {AlertResponse{AlertFirstButtonReturn}};
    ASSERT_TRUE(document.revertToPreviousVersion());
    EXPECT_EQ(document.imagesManager()->arrayUUIDs().size(), 2);
    EXPECT_EQ(packageOf(document), package) << "the reverted album lost its lab package";
    // Taking the package from the catalogue again must not count as a change by the user.
    EXPECT_FALSE(document.isDocumentEdited());
}

TEST_F(ProjectLifecycleTest, ProofingIdentityReachesTheProofingManager)
{
    FakeProofingManager proofing;
    FVProjectDocument document;
    RecordingProjectWindow window;
    document.setDocwindow(&window);
    makeProject(document, projectPath);
    document.initCloudProofingURL();
    // The proofing manager knows a project by a key made from its file's URL, so the expected
    // calls are built with the same function.
    const QString key = proofingProjectKey(QUrl::fromLocalFile(projectPath));
    document.updateProofingPaths();
    // Without proofing identifiers there is nothing to watch, so the update takes the project off
    // the manager's list.
    EXPECT_EQ(proofing.calls.last(), QStringLiteral("remove %1").arg(key));
    document.setProofingProjectIdIntoDictionary(QStringLiteral("77"), QStringLiteral("88"));
    EXPECT_TRUE(document.shouldShowProofingView());
    document.updateProofingPaths();
    // The recorded call has the package identifier 88 before the project identifier 77, the
    // reverse of the order in which they were set.
    EXPECT_EQ(proofing.calls.last(), QStringLiteral("update %1 88 77").arg(key));

    // While an export to proofing is running, the identifiers are in use, so the removal is
    // refused and they must remain.
    window.exportingToProofing = true;
    EXPECT_FALSE(document.removeProofingInfo());
    EXPECT_EQ(document.proofingPackageId(), QStringLiteral("88"));
    window.exportingToProofing = false;
    EXPECT_TRUE(document.removeProofingInfo());
    EXPECT_FALSE(document.proofingPackageId());
    processQueuedCalls();
    // The removal is saved.
    EXPECT_FALSE(document.isDocumentEdited());
    // The whole tree is searched as text, wherever the identifier might be stored. The quotation
    // marks keep an 88 within a number or a longer string from matching.
    EXPECT_EQ(treeOf(readFile(projectPath)).dump().find("\"88\""), std::string::npos);
}

TEST_F(ProjectLifecycleTest, ExportFoldersThatAreGoneBecomeTheProjectFolderWhenTheFileIsRead)
{
    // Both folders as the export windows keep them: the print folder at the top of the
    // options, the proofing folder in the proofing export's values.
    const QString existing = folder.path();
    const QString gone = QStringLiteral("/media/unmounted/Exports");
    // The two folders are judged separately, so each case gives a stored and an expected value for
    // both: one that is gone must not drag the other along.
    struct Case
    {
        const char *name;
        QString printFolder;
        QString proofingFolder;
        QString expectedPrint;
        QString expectedProofing;
    };
    const QString projectFolder = QFileInfo(projectPath).absolutePath();
    // In the last case the proofing folder is a relative path. It depends on the working directory
    // of the process, so it is treated like a folder that is gone.
    const Case cases[] = {
        {"both gone", gone, gone + QStringLiteral("/Proofs"), projectFolder, projectFolder},
        {"print gone", gone, existing, projectFolder, existing},
        {"proofing gone", existing, gone, existing, projectFolder},
        {"relative proofing folder", existing, QStringLiteral("Proofs"), existing, projectFolder},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            FVProjectDocument saved;
            makeProject(saved, projectPath);
            // A copy is changed and then set back, so the options written by makeProject stay next
            // to the two folders.
            QVariantMap options = *saved.exportOptions();
            ExportFolders::setPrintFolder(options, c.printFolder);
            ExportFolders::setProofingFolder(options, c.proofingFolder);
            saved.setExportOptions(options);
            ASSERT_TRUE(saved.saveDocument());
        }
        FVProjectDocument document;
        FVError error;
        ASSERT_TRUE(document.readFromURL(QUrl::fromLocalFile(projectPath), kType, &error))
            << error.message.toStdString();
        // Both checks below dereference the options, so a project that lost them has to stop the
        // test here.
        ASSERT_TRUE(document.exportOptions());
        EXPECT_EQ(ExportFolders::printFolder(*document.exportOptions()).toString(),
                  c.expectedPrint);
        EXPECT_EQ(ExportFolders::proofingFolder(*document.exportOptions()).toString(),
                  c.expectedProofing);
        // The file keeps the proofing folder where the reader finds it.
        EXPECT_EQ(QString::fromStdString(treeOf(readFile(projectPath))["export_options"]
                                                ["legacy_proofing"]["export_path"]
                                                    .get<std::string>()),
                  c.proofingFolder);
    }
}

// What the status counter counts: the image library of a reopened project is the one saved,
// with each image once, after images were removed and the project saved and reopened twice.
TEST_F(ProjectLifecycleTest, AReopenedProjectHasTheImagesItWasSavedWith)
{
    QStringList kept;
    {
        FVProjectDocument document;
        makeProject(document, projectPath);
        // Both markers in the identifier take the same number, so 3 gives 033 and 8 gives 088. Six
        // images are added to the first two, which makes 8.
        for (int i = 3; i <= 8; ++i)
            document.imagesManager()->addImportedImage(makeImage(
                QStringLiteral("0%1%1").arg(i), QStringLiteral("/Photos/IMG_000%1.JPG").arg(i),
                {4000, 3000}));
        ASSERT_EQ(document.imagesManager()->arrayUUIDs().size(), 8);
        // One image from makeProject and one from the loop go, which leaves 8 - 2 = 6. The list is
        // taken afterwards and includes its order.
        document.imagesManager()->removeImagesWithUUIDs(
            {QStringLiteral("0a0a"), QStringLiteral("055")});
        kept = document.imagesManager()->arrayUUIDs();
        ASSERT_EQ(kept.size(), 6);
        document.updateChangeCount(Document::ChangeDone);
        ASSERT_TRUE(document.saveDocument());
    }
    // Each round opens the file and saves it again, so the second round reads what the first one
    // wrote. An image doubled or dropped by a single pass would show there at the latest.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        FVProjectDocument document;
        FVError error;
        ASSERT_TRUE(document.readFromURL(QUrl::fromLocalFile(projectPath), kType, &error))
            << error.message.toStdString();
        const QStringList uuids = document.imagesManager()->arrayUUIDs();
        EXPECT_EQ(uuids, kept);
        // A set drops repeats, so equal sizes mean that no identifier is listed twice. The
        // dictionary must have as many entries as the list, or the two have drifted apart.
        EXPECT_EQ(QSet<QString>(uuids.cbegin(), uuids.cend()).size(), uuids.size());
        EXPECT_EQ(document.imagesManager()->dictImageResources().size(), kept.size());
        document.updateChangeCount(Document::ChangeDone);
        ASSERT_TRUE(document.saveDocument());
    }
}

} // namespace
