/*
 * Exercises the import of photographs from dropped folder to finished record: the folder walk, the
 * worker batches, metadata, versions, faces, undo, cancelling and failures. A typical test writes
 * originals into the fixture's temporary project, hands their paths to loadImagesFromPaths(),
 * turns the event loop until the batch has ended, then compares records, folders, metadata files
 * and alerts. The batch end needs that event loop, so results are not ready when the load call
 * returns. Some tests replace process-wide settings such as the face backend, the ExifTool path or
 * the free-space query, and put them back so that later tests do not inherit them.
 */
#include "ImagesTestSupport.h"

#include <RecordingAlertService.h>

#include <images/CategoriesManager.h>
#include <images/EXIFImporter.h>
#include <images/FaceDetector.h>
#include <images/ImageResource.h>
#include <images/ImageVersionBuilder.h>
#include <images/ImagesManagerDelegate.h>

#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities+SystemQueries.h>
#include <platform/NotificationCenter.h>
#include <platform/Dispatch.h>
#include <platform/KeyedArchive.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QColorSpace>
#include <QHash>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QPainter>
#include <QProcess>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace ImagesTest;

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace ImportPipelineTestLocal {

/// Counts "imagesManagerDidImportedNewImages".
class ImportNotifications
{
public:
    // The handler captures this object's address. The QObject member makes the class impossible to
    // copy, so that address stays right for the object's life. Create it before the import whose
    // notifications are to be counted.
    ImportNotifications()
    {
        NotificationCenter::defaultCenter().addObserver(
            QStringLiteral("imagesManagerDidImportedNewImages"), &m_context,
            [this](const Notification &) { ++count; });
    }
    int count = 0;

private:
    QObject m_context;
};

/// Presses Cancel, as the progress window does, when the given report comes.
class CancellingDelegate final : public ImagesManagerDelegate
{
public:
    explicit CancellingDelegate(qint64 cancelAt)
        : m_cancelAt(cancelAt)
    {
    }
    void imagesManagerDidUpdateCountOfLoadedImages(ImagesManager *manager, qint64 loaded,
                                                   qint64) override
    {
        // Compares with "at least", so a count that jumps past the limit still cancels, and each
        // later report repeats the request.
        if (loaded >= m_cancelAt)
            manager->setShouldCancelImportProcess(true);
    }
    void imagesManagerDidFinishImporting(ImagesManager *) override { ++finished; }
    // Atomic so that it can be counted and read whichever thread delivers the call.
    std::atomic_int finished{0};

private:
    qint64 m_cancelAt;
};

/// A progress window's delegate that is replaced while the workers report: a report that
/// reaches it after it was replaced is counted as late.
class ReplacedDelegate final : public ImagesManagerDelegate
{
public:
    // Both atomics are held by reference and must outlive the delegate: the late count is shared
    // by all delegates of a test, the cancel flag by those of one round.
    ReplacedDelegate(std::atomic_int &lateReports, const std::atomic_bool &cancelPressed)
        : m_lateReports(lateReports)
        , m_cancelPressed(cancelPressed)
    {
    }
    void imagesManagerDidUpdateCountOfLoadedImages(ImagesManager *manager, qint64, qint64) override
    {
        // As the progress window does: the cancel request goes to the manager each report.
        manager->setShouldCancelImportProcess(m_cancelPressed.load());
        // Stays a while, so a replacement made meanwhile is seen.
        for (int spin = 0; spin < 200; ++spin) {
            // The test sets this flag only after the setter that replaced the delegate has
            // returned. Seeing it from inside a report therefore proves that the setter did not
            // wait for the running call.
            if (replaced.load()) {
                ++m_lateReports;
                return;
            }
            std::this_thread::yield();
        }
    }
    void imagesManagerDidFinishImporting(ImagesManager *) override {}
    std::atomic_bool replaced{false};

private:
    std::atomic_int &m_lateReports;
    const std::atomic_bool &m_cancelPressed;
};

/// The report's line for an entry left out for that reason.
QString leftOut(const char *reasonKey, const QString &name)
{
    // Takes the sentence from the same localized texts and fills in the name, so the expectation
    // does not depend on the language.
    return LocalizedStrings::text(QString::fromLatin1(reasonKey)).arg(name);
}

// Compares titles only; the key is translated first because the recorded alert carries the
// displayed text.
bool hasAlert(const RecordingAlertService &alerts, const char *titleKey)
{
    const QString title = LocalizedStrings::text(QString::fromLatin1(titleKey));
    return std::any_of(alerts.alerts.cbegin(), alerts.alerts.cend(),
                       [&title](const AlertRequest &alert) { return alert.messageText == title; });
}

/// Identifier folders left in the resources folder.
QStringList imageFolders(const QString &resources)
{
    QStringList folders = QDir(resources).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // EXIF holds the metadata files listed by metadataFiles(). Without it the folder names can be
    // compared directly with a sorted list of image identifiers.
    folders.removeAll(QStringLiteral("EXIF"));
    folders.sort();
    return folders;
}

// A folder that does not exist gives an empty list, so a project without metadata counts as zero
// files.
QStringList metadataFiles(const QString &resources)
{
    return QDir(resources + QStringLiteral("/EXIF")).entryList(QDir::Files);
}

// Googletest builds a new fixture object for each test, so each gets its own temporary project and
// its own list of alerts.
class ImportPipelineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The preference lives in a shared instance that outlasts the test; TearDown() writes the
        // remembered value back.
        m_automaticCategories = DefaultsCenter::sharedInstance().automaticallyCreateCategories();
        project.document().categories().setDefaultCategories();
    }
    void TearDown() override
    {
        DefaultsCenter::sharedInstance().setAutomaticallyCreateCategories(m_automaticCategories);
    }
    ImagesManager &images() { return project.images(); }
    // Names are compared without extension: "a" finds the record of a.jpg. The first match wins,
    // and no match gives an empty string.
    QString imageWithName(const QString &name)
    {
        for (const QString &uuid : images().allImageUUIDs()) {
            if (images().imageResourceWithUUID(uuid)->name() == name)
                return uuid;
        }
        return {};
    }

    ProjectFixture project;
    RecordingAlertService alerts;
    bool m_automaticCategories = false;
};

} // namespace ImportPipelineTestLocal

using namespace ImportPipelineTestLocal;

TEST_F(ImportPipelineTest, AFolderTreeImportsItsImagesAndReportsTheRest)
{
    DefaultsCenter::sharedInstance().setAutomaticallyCreateCategories(true);
    const QString root = project.path(QStringLiteral("drop"));
    ASSERT_TRUE(writeImage(root + QStringLiteral("/trip/a.jpg"), QSize(60, 40)));
    ASSERT_TRUE(writeImage(root + QStringLiteral("/trip/sub/c.png"), QSize(30, 50)));
    ASSERT_TRUE(writeImage(project.path(QStringLiteral("elsewhere/d.JPG")), QSize(40, 40)));
    // The next files cover the walk's different answers: the two dot files are passed over in
    // silence, notes.txt is left out but reported, and broken.jpg is accepted by the walk and
    // fails only when it is loaded.
    ASSERT_TRUE(writeFile(root + QStringLiteral("/trip/.DS_Store"), "finder"));
    ASSERT_TRUE(writeFile(root + QStringLiteral("/trip/._a.jpg"), "resource fork"));
    ASSERT_TRUE(writeFile(root + QStringLiteral("/trip/notes.txt"), "text"));
    ASSERT_TRUE(writeFile(root + QStringLiteral("/broken.jpg"), "not a picture at all"));
    ASSERT_TRUE(
        QFile::link(project.path(QStringLiteral("elsewhere")), root + QStringLiteral("/linked")));
    // Points back to the dropped folder itself. Following it would walk the same tree again, so it
    // has to appear in the report and not among the files.
    ASSERT_TRUE(QFile::link(root, root + QStringLiteral("/trip/sub/loop")));

    const QStringList files = images().findAllFilesInArrayOfPaths({root});
    QStringList names;
    for (const QString &file : files)
        names.append(QFileInfo(file).fileName());
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("a.jpg"), QStringLiteral("broken.jpg"),
                                  QStringLiteral("c.png"), QStringLiteral("d.JPG")}));
    QStringList reported = images().invalidImportedNames().value_or(QStringList());
    reported.sort();
    EXPECT_EQ(reported, (QStringList{leftOut("ImportLeftOutLinkToEnclosingFolder", "loop"),
                                     QStringLiteral("notes.txt")}));
    EXPECT_TRUE(images().dropedFilesPaths().contains(root + QStringLiteral("/trip/sub")));
    // A linked folder is recorded under the path of the link, not of its target. The category of
    // d.JPG below follows from that: "linked", not "elsewhere".
    EXPECT_TRUE(images().dropedFilesPaths().contains(root + QStringLiteral("/linked")));

    ImportNotifications notifications;
    const QStringList batch = images().loadImagesFromPaths(files, false);
    // The broken file gets an identifier as well, since its content has not been judged yet. Four
    // are started and three remain.
    EXPECT_EQ(batch.size(), 4);
    ASSERT_TRUE(waitForBatchEnds(images()));

    // One notification for the whole batch, not one per image.
    EXPECT_EQ(notifications.count, 1);
    EXPECT_EQ(images().allImageUUIDs().size(), 3);
    EXPECT_TRUE(imageWithName(QStringLiteral("broken")).isEmpty());
    EXPECT_TRUE(hasAlert(alerts, "CorruptedImageFile"));
    EXPECT_EQ(images().lastImportedImageUUIDs().size(), 3);
    const struct
    {
        const char *name;
        const char *category;
    } expected[] = {{"a", "trip"}, {"c", "sub"}, {"d", "linked"}};
    for (const auto &image : expected) {
        SCOPED_TRACE(image.name);
        // A name that is not found gives an empty identifier, which the assertion below has to
        // catch before the record is used.
        ImageResource *record =
            images().imageResourceWithUUID(imageWithName(QString::fromLatin1(image.name)));
        ASSERT_TRUE(record);
        EXPECT_TRUE(record->checkResources());
        EXPECT_FALSE(record->loadingInProcess());
        EXPECT_EQ(record->categoryName(), QString::fromLatin1(image.category));
        ASSERT_TRUE(record->dictEXIF());
        EXPECT_EQ(record->dictEXIF()->value(QStringLiteral("FileName")).toString(),
                  QFileInfo(record->pathToOriginalFile()).fileName());
    }
    // The corrupt original left no folder and no metadata file behind.
    QStringList kept = images().allImageUUIDs();
    kept.sort();
    EXPECT_EQ(imageFolders(project.resourcesPath()), kept);
    EXPECT_EQ(metadataFiles(project.resourcesPath()).size(), 3);
    EXPECT_TRUE(project.document().categories().hasCategoryWithName(QStringLiteral("trip")));

    UndoManager &undo = project.document().undo();
    // Undo must not run while the import's group is still open, so the loop turns until the
    // nesting level is back at 0 and a step is available.
    ASSERT_TRUE(
        processEventsUntil([&undo] { return undo.groupingLevel() == 0 && undo.canUndo(); }));
    // The whole import is one step: a single undo takes out all three images and a single redo
    // brings them back.
    undo.undo();
    EXPECT_TRUE(images().allImageUUIDs().isEmpty());
    undo.redo();
    EXPECT_EQ(images().allImageUUIDs().size(), 3);
}

// A dropped folder holding links out of it: a link to "/" or into the system's folders, and a
// link to a folder above the drop, are not followed (never walked) and are reported; links to
// nothing, links that loop and names that are not UTF-8 are reported; an ordinary linked
// folder is still walked.
TEST_F(ImportPipelineTest, LinksOutOfTheDropAreNotFollowedAndEveryEntryLeftOutIsReported)
{
    const QString above = project.path(QStringLiteral("shoot"));
    // The drop lies two levels below "shoot", so the "up" link leads to a folder that contains the
    // drop without being its direct parent.
    const QString root = above + QStringLiteral("/day1/drop");
    ASSERT_TRUE(writeImage(root + QStringLiteral("/a.jpg"), QSize(20, 10)));
    // Bait outside the drop: this name would turn up among the found files if the "up" link were
    // followed.
    ASSERT_TRUE(writeImage(above + QStringLiteral("/outtake.jpg"), QSize(20, 10)));
    ASSERT_TRUE(writeImage(project.path(QStringLiteral("elsewhere/d.jpg")), QSize(20, 10)));
    ASSERT_TRUE(QFile::link(QStringLiteral("/"), root + QStringLiteral("/whole-disk")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self"), root + QStringLiteral("/process")));
    ASSERT_TRUE(QFile::link(above, root + QStringLiteral("/up")));
    ASSERT_TRUE(
        QFile::link(project.path(QStringLiteral("elsewhere")), root + QStringLiteral("/linked")));
    ASSERT_TRUE(QFile::link(project.path(QStringLiteral("gone.jpg")),
                            root + QStringLiteral("/dangling.jpg")));
    // The link names itself as its target, so it can never be resolved. It is reported differently
    // from dangling.jpg, whose target merely does not exist.
    ASSERT_TRUE(
        QFile::link(root + QStringLiteral("/loop.jpg"), root + QStringLiteral("/loop.jpg")));
    // A name in Latin-1 bytes, as an older system or a camera card may have written it.
    const QByteArray latin1Name = QFile::encodeName(root) + "/caf\xe9.jpg";
    // Opened through the system call because QFile would encode the name as UTF-8 and lose the
    // single byte 0xE9. That byte is not valid UTF-8 before a dot, so the report shows U+FFFD in
    // its place.
    const int fd = ::open(latin1Name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);

    const QStringList files = images().findAllFilesInArrayOfPaths({root});
    QStringList found;
    for (const QString &file : files)
        found.append(QFileInfo(file).fileName());
    found.sort();
    EXPECT_EQ(found, (QStringList{QStringLiteral("a.jpg"), QStringLiteral("d.jpg")}));
    // The recorded paths are spelled as they were reached, so the linked folder also starts with
    // the drop's path although its target lies elsewhere.
    for (const QString &folder : images().dropedFilesPaths())
        EXPECT_TRUE(folder.startsWith(root)) << folder.toStdString();
    EXPECT_EQ(images().dropedFilesPaths().size(), 2) << "the drop and the ordinary linked folder";

    QStringList reported = images().invalidImportedNames().value_or(QStringList());
    reported.sort();
    QStringList expected{
        leftOut("ImportLeftOutLinkToSystemFolder", QStringLiteral("whole-disk")),
        leftOut("ImportLeftOutLinkToSystemFolder", QStringLiteral("process")),
        leftOut("ImportLeftOutLinkToEnclosingFolder", QStringLiteral("up")),
        leftOut("ImportLeftOutBrokenLink", QStringLiteral("dangling.jpg")),
        leftOut("ImportLeftOutLoopingLink", QStringLiteral("loop.jpg")),
        leftOut("ImportLeftOutUnreadableName", QStringLiteral("caf\uFFFD.jpg")),
    };
    // Entries arrive in the order of the walk, which the test does not prescribe; both lists are
    // sorted before they are compared.
    expected.sort();
    EXPECT_EQ(reported, expected);
    // The report the spreads list shows after the import holds every line.
    const std::optional<QString> report = images().getInvalidImportedNames();
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->contains(QStringLiteral("whole-disk")));
    EXPECT_TRUE(report->contains(QStringLiteral("loop.jpg")));
}

// Checks the decision on plain paths, without touching the disk. Paths count by whole components:
// "/processed" is not under "/proc", and a folder "wed" does not enclose "wedding". The dropped
// folder itself counts as enclosing, a folder inside it does not. "/run" is refused except for
// "/run/media", where removable drives are mounted.
TEST(ImportFolderWalkTest, LinkedFoldersLeadingUpOrIntoTheSystemAreRefused)
{
    using Refusal = ImagesManager::LinkRefusal;
    const QStringList roots{QStringLiteral("/home/ann/Pictures/2024/wedding")};
    const struct
    {
        const char *target;
        Refusal refusal;
    } cases[] = {
        {"/", Refusal::SystemFolder},
        {"/proc", Refusal::SystemFolder},
        {"/proc/self/root", Refusal::SystemFolder},
        {"/sys/kernel", Refusal::SystemFolder},
        {"/dev", Refusal::SystemFolder},
        {"/run/user/1000", Refusal::SystemFolder},
        {"/run/media/ann/CARD/DCIM", Refusal::None},
        {"/processed", Refusal::None},
        {"/home", Refusal::EnclosingFolder},
        {"/home/ann/Pictures", Refusal::EnclosingFolder},
        {"/home/ann/Pictures/2024/wedding", Refusal::EnclosingFolder},
        {"/home/ann/Pictures/2024/wedding/raw", Refusal::None},
        {"/home/ann/Pictures/2024/wed", Refusal::None},
        {"/mnt/archive/2023", Refusal::None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(ImagesManager::linkedFolderRefusal(QString::fromLatin1(c.target), roots),
                  c.refusal);
    }
}

// Runs the same hand-in twice after a first import, once with each value of the flag. The flag
// changes the returned identifiers only: the list of known originals and the set of images come
// out the same both times.
TEST_F(ImportPipelineTest, OriginalsAlreadyImportedAreCountedOnlyWhenAsked)
{
    const QString original = project.path(QStringLiteral("photos/a.jpg"));
    ASSERT_TRUE(writeImage(original, QSize(60, 40)));
    const QStringList first = images().loadImagesFromPaths({original}, false);
    ASSERT_EQ(first.size(), 1);
    ASSERT_TRUE(waitForBatchEnds(images()));

    for (bool counting : {false, true}) {
        SCOPED_TRACE(counting);
        // Emptied in each round, otherwise the second one would also see the entry noted by the
        // first.
        images().cleanArrayOfAlreadyUploadedImages();
        const QStringList again = images().loadImagesFromPaths(
            {original, project.path(QStringLiteral("photos/gone.jpg"))}, counting);
        EXPECT_EQ(again, counting ? first : QStringList());
        EXPECT_EQ(images().listOfAlreadyUploadedImages(), first);
        // The total counts the paths handed in, so the known original and the absent gone.jpg make
        // 2 although neither adds an image.
        EXPECT_EQ(images().totalLoadingCount(), 2);
        ASSERT_TRUE(waitForBatchEnds(images()));
        EXPECT_EQ(images().allImageUUIDs(), first);
        EXPECT_FALSE(images().loadingInProcess());
    }
}

// With nothing to do no batch may start, since a batch would announce its end. The event loop is
// turned once so that a notification posted by mistake would be counted.
TEST_F(ImportPipelineTest, AnEmptyHandInEndsNothingAndPostsNothing)
{
    ImportNotifications notifications;
    EXPECT_TRUE(images().loadImagesFromPaths({}, true).isEmpty());
    EXPECT_FALSE(images().hasRunningBatches());
    QCoreApplication::processEvents();
    EXPECT_EQ(notifications.count, 0);
    EXPECT_FALSE(images().loadingInProcess());
}

// An earlier import of three images comes first, to show that cancelling the second batch of six
// leaves finished work alone.
TEST_F(ImportPipelineTest, CancellingRemovesTheImagesNotYetDone)
{
    QStringList earlier;
    QStringList later;
    for (int i = 0; i < 3; ++i)
        earlier.append(project.path(QStringLiteral("first/%1.jpg").arg(i)));
    for (int i = 0; i < 6; ++i)
        later.append(project.path(QStringLiteral("second/%1.jpg").arg(i)));
    for (const QString &path : earlier + later)
        ASSERT_TRUE(writeImage(path, QSize(80, 60)));
    const QStringList kept = images().loadImagesFromPaths(earlier, false);
    ASSERT_TRUE(waitForBatchEnds(images()));

    // With one worker the images are taken one after another, so the cancel request from the first
    // report arrives while others are still waiting.
    images().loadImagesOperationQueue()->setMaxConcurrentOperationCount(1);
    CancellingDelegate delegate(1);
    images().setDelegate(&delegate);
    const QStringList cancelled = images().loadImagesFromPaths(later, false);
    ASSERT_TRUE(waitForBatchEnds(images()));
    // The delegate is a local variable; it is detached before it goes out of scope.
    images().setDelegate(nullptr);

    EXPECT_EQ(images().allImageUUIDs(), kept);
    QStringList canceled = images().canceledImageUUIDs();
    canceled.sort();
    QStringList expected = cancelled;
    expected.sort();
    // All six identifiers of the second batch are expected here, including the image whose report
    // triggered the cancel. Both sides are sorted because the order of removal does not matter.
    EXPECT_EQ(canceled, expected);
    EXPECT_TRUE(images().dictRemovedImageResources().isEmpty());
    // The request has to be cleared at the end of the batch, or the next import would be cancelled
    // at once.
    EXPECT_FALSE(images().shouldCancelImportProcess());
    EXPECT_EQ(delegate.finished.load(), 1);
    QStringList folders = kept;
    folders.sort();
    // The disk must agree with the records: the folders and metadata files left are those of the
    // first three images.
    EXPECT_EQ(imageFolders(project.resourcesPath()), folders);
    EXPECT_EQ(metadataFiles(project.resourcesPath()).size(), 3);
}

TEST_F(ImportPipelineTest, AReplacedProgressDelegateGetsNoReportOnceItsSetterReturns)
{
    // The progress window's delegate lives only as long as the window: once the manager has
    // let it go, no worker may still be calling it.
    images().loadImagesOperationQueue()->setMaxConcurrentOperationCount(8);
    // Declared outside the rounds because every delegate refers to it and the final check adds up
    // all four rounds.
    std::atomic_int lateReports{0};
    for (int round = 0; round < 4; ++round) {
        QStringList paths;
        for (int i = 0; i < 24; ++i)
            paths.append(project.path(QStringLiteral("round%1/%2.jpg").arg(round).arg(i)));
        for (const QString &path : paths)
            ASSERT_TRUE(writeImage(path, QSize(80, 60)));
        std::atomic_bool cancelPressed{false};
        // Replaced delegates stay alive until the round ends. A late call then reaches a living
        // object and is counted, instead of running into freed memory.
        std::vector<std::unique_ptr<ReplacedDelegate>> delegates;
        // The order matters: the new delegate is installed first and the old one marked
        // afterwards. Marked earlier, a report that was still allowed to reach the old delegate
        // would count as late.
        const auto replace = [&] {
            delegates.push_back(std::make_unique<ReplacedDelegate>(lateReports, cancelPressed));
            ReplacedDelegate *previous =
                delegates.size() > 1 ? delegates.at(delegates.size() - 2).get() : nullptr;
            images().setProgresDelegate(delegates.back().get());
            if (previous)
                previous->replaced.store(true);
        };
        replace();
        const QStringList started = images().loadImagesFromPaths(paths, false);
        ASSERT_EQ(started.size(), paths.size());
        // Odd rounds are cancelled part way, as the user does from the window.
        ASSERT_TRUE(processEventsUntil([&] {
            // Each poll swaps the delegate again, so replacements keep falling into the time when
            // workers report. The cancel of odd rounds comes with the fourth delegate, which is
            // the third poll.
            replace();
            if (round % 2 == 1 && delegates.size() > 3)
                cancelPressed.store(true);
            return !images().hasRunningBatches();
        }));
        // The last delegate is taken out under the same rule as the others: once this call has
        // returned, a report still running in it would be late.
        images().setProgresDelegate(nullptr);
        delegates.back()->replaced.store(true);
        QCoreApplication::processEvents();
        // Workers repeat the cancel request with each report, so this also shows that none of them
        // sets it again after the batch end has cleared it.
        EXPECT_FALSE(images().shouldCancelImportProcess()) << "round " << round;
    }
    EXPECT_EQ(lateReports.load(), 0);
}

TEST_F(ImportPipelineTest, AFullDiskRemovesTheBatchAndSaysSoAfterItsEnd)
{
    ASSERT_TRUE(writeImage(project.path(QStringLiteral("photos/a.jpg")), QSize(300, 200)));
    ASSERT_TRUE(writeImage(project.path(QStringLiteral("photos/b.jpg")), QSize(300, 200)));
    // The replaced query answers with 100 bytes of room on a volume of 2^40 bytes, which no batch
    // of photographs can fit into.
    Utilities::setVolumeSizeQuery([](const QString &, FVError *) {
        return std::optional<std::pair<qint64, qint64>>(
            std::make_pair(qint64(1) << 40, qint64(100)));
    });
    images().loadImagesFromPaths({project.path(QStringLiteral("photos/a.jpg")),
                                  project.path(QStringLiteral("photos/b.jpg"))},
                                 false);
    // The result is kept and checked only after the query has been put back. An assertion leaves
    // the test at once and would otherwise hand the full disk on to later tests.
    const bool ended = waitForBatchEnds(images());
    Utilities::setVolumeSizeQuery({});
    ASSERT_TRUE(ended);
    // The alert comes after the batch end, so the loop gets another turn before the alerts are
    // read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(images().allImageUUIDs().isEmpty());
    EXPECT_TRUE(hasAlert(alerts, "TitleDiskIsFull"));
    // The failure must not stick: status code and cancel request are back at their initial values,
    // ready for the next import.
    EXPECT_EQ(images().loadImagesStatusCode(), 0);
    EXPECT_FALSE(images().shouldCancelImportProcess());
    EXPECT_TRUE(imageFolders(project.resourcesPath()).isEmpty());
}

// An empty optional means that the free space could not be determined, unlike the previous test,
// where it was known to be too small. The metadata step is called directly, without a batch, and
// has to finish with code 0, one file and no alert.
TEST_F(ImportPipelineTest, UnknownFreeSpaceDoesNotStopTheMetadata)
{
    const QString original = project.path(QStringLiteral("photos/a.jpg"));
    ASSERT_TRUE(writeImage(original, QSize(60, 40)));
    Utilities::setVolumeSizeQuery(
        [](const QString &, FVError *) { return std::optional<std::pair<qint64, qint64>>(); });
    const qint32 code = ImagesManager::startLoadExifDataWithImages(
        {ExifBatchItem{newImageUUID(), QStringLiteral("a"), original}}, project.resourcesPath());
    Utilities::setVolumeSizeQuery({});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(metadataFiles(project.resourcesPath()).size(), 1);
    EXPECT_TRUE(alerts.alerts.isEmpty());
}

// The records are entered without a batch, and the load is then started for the whole set. No
// event loop is turned before the checks, so the work has to be complete when startQueuedLoad()
// returns.
TEST_F(ImportPipelineTest, TheQueuedLoadBuildsWhatIsMissing)
{
    const QStringList uuids = project.addImages({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    ImageResource *gone = images().imageResourceWithUUID(uuids[1]);
    // Removed only after the record exists: the image stays in the set and has to be marked as
    // missing instead of being dropped.
    ASSERT_TRUE(QFile::remove(gone->pathToOriginalFile()));
    images().setRegisterUndo(false);
    images().startQueuedLoad();

    ImageResource *present = images().imageResourceWithUUID(uuids[0]);
    EXPECT_TRUE(present->checkResources());
    EXPECT_TRUE(present->dictEXIF().has_value());
    EXPECT_FALSE(present->isMissing());
    EXPECT_TRUE(gone->isMissing());
    // The list names both images, the missing one included, in the order in which they were added.
    EXPECT_EQ(images().lastImportedImageUUIDs(), uuids);
    EXPECT_FALSE(images().loadingInProcess());
    EXPECT_EQ(images().totalLoadingCount(), 0);
}

TEST_F(ImportPipelineTest, ReloadingSelectedImagesRebuildsThemFromTheirOriginals)
{
    const QString original = project.path(QStringLiteral("photos/a.jpg"));
    ASSERT_TRUE(writeImage(original, QSize(60, 40)));
    images().loadImagesFromPaths({original}, false);
    ASSERT_TRUE(waitForBatchEnds(images()));
    const QString uuid = images().allImageUUIDs().value(0);

    // An identifier that is not in the set starts no batch, yet the document is still told which
    // images to observe, and that list is the complete set.
    images().reloadResousoucesForImageWithUUIDs({QStringLiteral("unknown")}, true);
    EXPECT_FALSE(images().hasRunningBatches());
    EXPECT_EQ(project.document().observed, images().allImageUUIDs());

    // Overwrites the same path with a picture of another shape. The record changes from 60 x 40 to
    // 40 x 90, so a reload that kept the old size or the landscape state would show.
    ASSERT_TRUE(writeImage(original, QSize(40, 90)));
    images().setRegisterUndo(false);
    images().reloadResousoucesForImageWithUUIDs({uuid}, true);
    ASSERT_TRUE(waitForBatchEnds(images()));
    ImageResource *image = images().imageResourceWithUUID(uuid);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->originalImageSize(), QSizeF(40, 90));
    EXPECT_FALSE(image->isLandscape());
    EXPECT_TRUE(image->checkResources());
}

namespace {

/// Finds one face in every picture and remembers what it was given.
class RecordingFaces final : public FaceDetectionBackend
{
public:
    // Returns a rectangle of a quarter of each side in the top left corner: (0, 0, 256, 170) for a
    // 1024 x 683 picture. The lists are mutable because the interface declares this method const.
    QList<QRect> detectFaces(const QImage &image) const override
    {
        sizes.append(image.size());
        pictures.append(image);
        return {QRect(0, 0, image.width() / 4, image.height() / 4)};
    }
    mutable QList<QSize> sizes;
    mutable QList<QImage> pictures;
};

/// An ExifTool that waits until the file `release` exists, holding the batch's metadata back.
QString heldExifTool(const QString &folder, const QString &release)
{
    // The script looks for the release file every 0.05 s and then replaces itself with the real
    // ExifTool, passing its arguments on unchanged. The path stands between single quotes in the
    // script and must not contain one itself.
    const QString script = folder + QStringLiteral("/held-exiftool");
    const QByteArray text = QStringLiteral("#!/bin/sh\nwhile [ ! -e '%1' ]; do sleep 0.05; done\n"
                                           "exec /usr/bin/exiftool \"$@\"\n")
                                .arg(release)
                                .toUtf8();
    // The script needs the execute permission to be started as a program. Any failure gives an
    // empty path, which the caller checks.
    if (!writeFile(script, text)
        || !QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return {};
    return script;
}

/// The intersection of two rectangles over their union.
double overlap(const QRectF &a, const QRectF &b)
{
    // Rectangles that do not touch give an empty intersection and so 0. Two 10 x 10 squares
    // shifted by 2 share 80 of 120, about 0.67; equal ones give 1.
    const QRectF both = a.intersected(b);
    const double shared = both.width() * both.height();
    const double all = a.width() * a.height() + b.width() * b.height() - shared;
    // Two empty rectangles have no union to divide by and count as not overlapping.
    return all > 0 ? shared / all : 0.0;
}

} // namespace

// A photo's faces are looked for as soon as its versions exist, while the rest of the batch still
// runs, in the big version handed over by its build: the very pixels its file gives back.
// A project closed while its import's batch end still waits for the progress window to come
// up: the wait runs out on its own later and touches nothing of the closed project (the wait
// used to read the image set's own lock after the set was gone).
TEST_F(ImportPipelineTest, AProjectClosedWhileItsBatchWaitsForTheProgressWindowIsLeftAlone)
{
    struct Finished final : ImagesManagerDelegate
    {
        void imagesManagerDidFinishImporting(ImagesManager *) override { ++count; }
        int count = 0;
    } finished;
    // A project of its own, held by pointer, so that the test can destroy it in the middle of the
    // import. The delegate above is declared first and outlives it, which lets the test see a call
    // that comes too late.
    auto closing = std::make_unique<ProjectFixture>();
    const QString photo = closing->path(QStringLiteral("photos/a.jpg"));
    ASSERT_TRUE(writeImage(photo, QSize(60, 40)));
    closing->images().setDelegate(&finished);
    // A progress delegate is demanded but never set, so the batch end has to wait for one.
    closing->images().setIsProgressDelegateRequired(true);
    ASSERT_EQ(closing->images().loadImagesFromPaths({photo}, false).size(), 1);
    // The first half of the batch end has run: the image is in, the end waits for the window.
    ASSERT_TRUE(
        processEventsUntil([&] { return closing->images().lastImportedImageUUIDs().size() == 1; }));
    EXPECT_EQ(finished.count, 0) << "the batch end waits for the progress window";
    closing.reset();
    // The wait runs out after its three seconds; what it would deliver is dropped.
    ASSERT_TRUE(Dispatch::concurrent()->waitForDone(10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count, 0);
}

TEST_F(ImportPipelineTest, FacesAreLookedForInTheHandedOverBigVersionWhileTheBatchStillRuns)
{
    auto faces = std::make_shared<RecordingFaces>();
    FaceDetector::sharedInstance().setBackend(faces);
    const QString release = project.path(QStringLiteral("release-metadata"));
    // The script lies in the project's temporary folder and disappears together with it.
    const QString exiftool = heldExifTool(project.path(QStringLiteral(".")), release);
    ASSERT_FALSE(exiftool.isEmpty());
    EXIFImporter::setProgramPath(exiftool);
    const QString original = project.path(QStringLiteral("photos/a.jpg"));
    ASSERT_TRUE(writeImage(original, QSize(1200, 800)));
    const QStringList uuids = images().loadImagesFromPaths({original}, false);
    ASSERT_EQ(uuids.size(), 1);
    ImageResource *image = images().imageResourceWithUUID(uuids.first());
    ASSERT_NE(image, nullptr);
    // The metadata cannot finish before the release file exists, so faces that appear now were
    // found without waiting for it. Both observations are taken here and judged later, after the
    // batch has been let go.
    const bool foundWhileHeld = processEventsUntil([&] { return !image->faceFrames().isEmpty(); });
    const bool batchStillRan = images().hasRunningBatches();
    ASSERT_TRUE(writeFile(release, QByteArray()));
    ASSERT_TRUE(waitForBatchEnds(images()));
    // Face detection is tracked apart from the batches; the end of the batch does not say that
    // detection has finished too.
    ASSERT_TRUE(processEventsUntil([&] { return !images().hasPendingFaceDetection(); }));
    EXIFImporter::setProgramPath(QString());
    FaceDetector::sharedInstance().setBackend(nullptr);

    EXPECT_TRUE(foundWhileHeld) << "the faces came only after the batch";
    EXPECT_TRUE(batchStillRan);
    EXPECT_TRUE(QFileInfo::exists(image->pathToExifFile())) << "the batch went on afterwards";
    // The long edge becomes 1024 and the other side 1024 * 800 / 1200 = 682.67, rounded to 683.
    EXPECT_EQ(faces->sizes, QList<QSize>{QSize(1024, 683)}) << "once, in the big version";
    ASSERT_EQ(faces->pictures.size(), 1);
    const QImage file(image->pathToVersion(ImageVersion::Big));
    ASSERT_FALSE(file.isNull());
    // Compares pixel for pixel with the decoded file. A picture taken before it was compressed
    // would differ slightly.
    EXPECT_EQ(faces->pictures.first(), file) << "the pixels of the version file";
    const QStringList frames = image->faceFrames();
    ASSERT_EQ(frames.size(), 1);
    // The top-left quarter of the picture, in the big version's units with a lower-left origin.
    const QRectF frame = GeometryText::rectFromString(frames.first());
    EXPECT_NEAR(frame.x(), 0.0, 1e-6);
    EXPECT_NEAR(frame.width(), 256.0, 1e-6);
    // The detector counts from the top, the record from the bottom: a face at the top with height
    // 170 gets y = 683 - 170 = 513, so its upper edge is at 683.
    EXPECT_NEAR(frame.y() + frame.height(), 683.0, 1e-6);
}

// The program's detector on the labelled photographs of the face tests, imported as a
// photographer's files: each has its faces, and they are the faces found when the big versions
// are read back from their files, as the import did before.
TEST_F(ImportPipelineTest, FacesFoundWhileImportingAreThoseOfTheVersionFiles)
{
    FaceDetector::sharedInstance().setBackend(nullptr);
    const QString skimage = QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/");
    const QString dogs = QStringLiteral("/usr/share/forensics-samples/original-files/");
    const QImage astronaut(skimage + QStringLiteral("astronaut.png"));
    ASSERT_FALSE(astronaut.isNull()) << "scripts/install-deps installs python3-skimage";
    QDir().mkpath(project.path(QStringLiteral("photos")));
    struct Labelled
    {
        QString name;
        int faces;
    };
    std::vector<Labelled> labelled;
    // The file name decides the format. The assertion leaves only this lambda, so a picture that
    // cannot be saved marks the test as failed and is not added to the list.
    const auto keep = [&](const QImage &picture, const QString &name, int faces) {
        ASSERT_TRUE(picture.save(project.path(QStringLiteral("photos/") + name), nullptr, 92));
        labelled.push_back({name, faces});
    };
    // The portrait as it comes (PNG versions), as a camera's JPEG, and smaller inside a
    // landscape frame over a coffee cup.
    keep(astronaut, QStringLiteral("astronaut.png"), 1);
    keep(astronaut.scaled(1536, 1536, Qt::KeepAspectRatio, Qt::SmoothTransformation),
         QStringLiteral("astronaut.jpg"), 1);
    QImage landscape = QImage(skimage + QStringLiteral("coffee.png"))
                           .scaled(2400, 1600, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(landscape.isNull());
    {
        // The braces end the painter before the picture is saved. The portrait fills x 900 to 2300
        // and y 100 to 1500, so it lies completely inside the 2400 x 1600 frame.
        QPainter painter(&landscape);
        painter.drawImage(QRect(900, 100, 1400, 1400), astronaut);
    }
    keep(landscape, QStringLiteral("framed.jpg"), 1);
    // Without people: a cat, a coffee cup, dogs.
    keep(QImage(skimage + QStringLiteral("chelsea.png")), QStringLiteral("chelsea.png"), 0);
    keep(QImage(skimage + QStringLiteral("coffee.png")), QStringLiteral("coffee.jpg"), 0);
    for (const char *dog : {"pic1/IMG-20191006-WA0002.jpg", "pic2/IMG_20200124_231153.jpg"}) {
        const QImage picture(dogs + QLatin1String(dog));
        ASSERT_FALSE(picture.isNull()) << "scripts/install-deps installs forensics-samples-files";
        keep(picture, QFileInfo(QLatin1String(dog)).fileName(), 0);
    }
    QStringList paths;
    for (const Labelled &photo : labelled)
        paths.append(project.path(QStringLiteral("photos/") + photo.name));
    const QStringList uuids = images().loadImagesFromPaths(paths, false);
    ASSERT_EQ(uuids.size(), qsizetype(labelled.size()));
    ASSERT_TRUE(waitForBatchEnds(images()));
    // The records get their faces only when the pending detections have been delivered, which may
    // be after the batch has ended.
    ASSERT_TRUE(processEventsUntil([&] { return !images().hasPendingFaceDetection(); }));

    // The identifiers are in the order of the paths, so one index serves both the label and the
    // image.
    for (size_t i = 0; i < labelled.size(); ++i) {
        SCOPED_TRACE(labelled[i].name.toStdString());
        ImageResource *image = images().imageResourceWithUUID(uuids.at(qsizetype(i)));
        ASSERT_NE(image, nullptr);
        const QStringList found = image->faceFrames();
        EXPECT_EQ(found.size(), labelled[i].faces) << found.join(QLatin1String("; ")).toStdString();
        // Runs the detection a second time, now on the version read back from disk, as the
        // reference for what the import found.
        const std::optional<QStringList> fromFile = ImageVersionBuilder::detectFacesInVersion(
            image->versionJob(), image->originalImageSize());
        ASSERT_TRUE(fromFile.has_value());
        // Has to stop the test when the numbers differ, because the loop below uses one index for
        // both lists.
        ASSERT_EQ(found.size(), fromFile->size())
            << fromFile->join(QLatin1String("; ")).toStdString();
        for (qsizetype face = 0; face < found.size(); ++face) {
            const QRectF built = GeometryText::rectFromString(found.at(face));
            const QRectF read = GeometryText::rectFromString(fromFile->at(face));
            // The rectangles need not be identical, but must share more than 80 percent of their
            // union. Faces are compared pairwise in the order found.
            EXPECT_GT(overlap(built, read), 0.8)
                << found.at(face).toStdString() << " against " << fromFile->at(face).toStdString();
        }
    }
}

namespace {

/// One original of the concurrent import: a picture of its own (four quadrants of colours no
/// other original has), stored on its side for some, with an Adobe RGB profile for others.
struct ConcurrentOriginal
{
    QString path;
    QSize stored;
    int orientation = 1;
    bool adobeRGB = false;
    std::array<QColor, 4> colors;

    // EXIF orientations 5 to 8 show the picture with its sides exchanged, the others keep width
    // and height.
    QSize upright() const { return orientation >= 5 ? stored.transposed() : stored; }
};

/// The long edge of a version and its other side, rounded, from the upright original.
QSize expectedVersionSize(const QSize &upright, int longEdge)
{
    // A stored 1123 x 779 picture with orientation 6 is 779 x 1123 upright. Its small version is
    // 256 * 779 / 1123 = 177.58 wide, rounded to 178, and 256 high. A square takes the second path
    // and gets equal sides.
    if (upright.width() > upright.height())
        return QSize(longEdge, qRound(double(longEdge) * upright.height() / upright.width()));
    return QSize(qRound(double(longEdge) * upright.width() / upright.height()), longEdge);
}

/// ExifTool's own reading of the files, one object per file by its "SourceFile".
QHash<QString, QJsonObject> exifToolObjects(const QStringList &files, const QStringList &tags)
{
    // One run reads all files, which is far quicker than a process per photo. When it does not
    // finish within two minutes the map stays empty, and the caller's check of the size fails.
    QHash<QString, QJsonObject> objects;
    QProcess exiftool;
    QStringList arguments = {QStringLiteral("-j")};
    for (const QString &tag : tags)
        arguments.append(QLatin1Char('-') + tag);
    exiftool.start(QStringLiteral("/usr/bin/exiftool"), arguments + files);
    if (!exiftool.waitForFinished(120000))
        return objects;
    for (const QJsonValue &value :
         QJsonDocument::fromJson(exiftool.readAllStandardOutput()).array())
        objects.insert(value[QStringLiteral("SourceFile")].toString(), value.toObject());
    return objects;
}

// Comment is different in each original and tells the photos apart. The remaining tags depend on
// the file's size, rotation and profile.
const QStringList kComparedTags = {QStringLiteral("Comment"),
                                   QStringLiteral("Orientation"),
                                   QStringLiteral("ProfileDescription"),
                                   QStringLiteral("ImageWidth"),
                                   QStringLiteral("ImageHeight"),
                                   QStringLiteral("FileSize")};

} // namespace

// Hundreds of photographs imported with more workers than the machine has cores: every one
// keeps its own pictures and metadata (no worker's data lands in another's files, nothing is
// damaged while the pipelines run side by side).
TEST_F(ImportPipelineTest, HundredsOfPhotosOnMoreWorkersThanCoresKeepTheirOwnVersionsAndMetadata)
{
    // Keeps face detection out of the load, as this test looks at versions and metadata only.
    FaceDetector::sharedInstance().setBackend(std::make_shared<NoFaceDetection>());
    constexpr int kPhotos = 200;
    const QByteArray adobe = colordProfile(QStringLiteral("AdobeRGB1998.icc"));
    ASSERT_FALSE(adobe.isEmpty());
    const QString profileFile = project.path(QStringLiteral("AdobeRGB1998.icc"));
    ASSERT_TRUE(writeFile(profileFile, adobe));
    QDir().mkpath(project.path(QStringLiteral("photos")));

    std::vector<ConcurrentOriginal> originals;
    QStringList turnedRight, turnedLeft, profiled;
    for (int i = 0; i < kPhotos; ++i) {
        ConcurrentOriginal original;
        // Photos 4, 15, 26 and so on are PNG. They keep orientation 1 and get no profile, so the
        // tagging runs below touch JPEG files only.
        const bool png = i % 11 == 4;
        original.path = project.path(QStringLiteral("photos/IMG_%1.%2")
                                         .arg(i, 4, 10, QLatin1Char('0'))
                                         .arg(png ? QStringLiteral("png") : QStringLiteral("jpg")));
        // Larger than the big version: every version is a reduction, as from a camera's file.
        original.stored = QSize(1100 + (i % 9) * 23, 760 + (i % 7) * 19);
        if (!png) {
            // The steps of 4 and 5 overlap on purpose of coverage: photo 7 gets orientation 8 and
            // the Adobe RGB profile, photo 2 the profile alone, photo 1 only orientation 6.
            original.orientation = i % 4 == 1 ? 6 : (i % 4 == 3 ? 8 : 1);
            original.adobeRGB = i % 5 == 2;
        }
        // Hues a quarter turn apart within a photo, seven degrees apart from photo to photo.
        for (int k = 0; k < 4; ++k)
            original.colors[size_t(k)] = QColor::fromHsv((i * 7 + k * 90) % 360, 190, 215);
        // Collected by tag, so that one ExifTool run can treat a whole group of files.
        if (original.orientation == 6)
            turnedRight.append(original.path);
        if (original.orientation == 8)
            turnedLeft.append(original.path);
        if (original.adobeRGB)
            profiled.append(original.path);
        originals.push_back(original);
    }
    std::atomic_int written{0};
    // Each index reads its own entry of the finished vector and writes its own file, so the
    // counter is the only thing the workers change in common. The assertion on it follows after
    // all have returned.
    Dispatch::concurrentApply(kPhotos, [&](qsizetype i) {
        const ConcurrentOriginal &original = originals[size_t(i)];
        QImage picture = quadrants(original.stored, original.colors);
        // A comment of its own in every file, for the metadata to be told apart by.
        picture.setText(QStringLiteral("Comment"), QStringLiteral("photo %1").arg(i));
        if (picture.save(original.path, nullptr, 92))
            ++written;
    });
    ASSERT_EQ(written.load(), kPhotos);
    // With -n the orientation is taken as the plain EXIF number, and -overwrite_original keeps
    // backup copies out of the photos folder.
    const QStringList tagging = {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                 QStringLiteral("-n")};
    ASSERT_TRUE(runExifTool(tagging + QStringList{QStringLiteral("-Orientation=6")} + turnedRight));
    ASSERT_TRUE(runExifTool(tagging + QStringList{QStringLiteral("-Orientation=8")} + turnedLeft));
    // The "<=" makes ExifTool read the tag's value from the named file. No shell is involved, so
    // the sign arrives as written.
    ASSERT_TRUE(runExifTool(
        tagging + QStringList{QStringLiteral("-ICC_Profile<=%1").arg(profileFile)} + profiled));
    QStringList paths;
    for (const ConcurrentOriginal &original : originals)
        paths.append(original.path);
    // Read after the tagging, which rewrites the files and changes their size, and before the
    // import, so the values are independent of it.
    const QHash<QString, QJsonObject> originalTags = exifToolObjects(paths, kComparedTags);
    ASSERT_EQ(originalTags.size(), kPhotos);

    // Four workers per core but at least 8: a machine with 2 cores gets 8, one with 8 cores gets
    // 32.
    const int workers = std::max(8, 4 * QThread::idealThreadCount());
    images().loadImagesOperationQueue()->setMaxConcurrentOperationCount(workers);
    const QStringList uuids = images().loadImagesFromPaths(paths, false);
    ASSERT_EQ(uuids.size(), kPhotos);
    ASSERT_TRUE(waitForBatchEnds(images()));
    ASSERT_EQ(images().allImageUUIDs().size(), kPhotos);
    EXPECT_EQ(imageFolders(project.resourcesPath()).size(), kPhotos);
    EXPECT_EQ(metadataFiles(project.resourcesPath()).size(), kPhotos)
        << "one metadata file per photo, no batch left over";

    // Every version against its original, through Qt's reader: size, the picture upright, the
    // colours of this photo (converted to sRGB where the original has a profile), no tags.
    const struct
    {
        ImageVersion version;
        int longEdge;
    } versions[] = {
        {ImageVersion::Small, 256}, {ImageVersion::Middle, 512}, {ImageVersion::Big, 1024}};
    // Faults are collected over all photos and the first twelve printed, so a widespread failure
    // shows its pattern without flooding the log.
    QStringList faults;
    for (int i = 0; i < kPhotos; ++i) {
        const ConcurrentOriginal &original = originals[size_t(i)];
        ImageResource *image = images().imageResourceWithUUID(uuids.at(i));
        ASSERT_NE(image, nullptr);
        const QString name = QFileInfo(original.path).fileName();
        const QSize upright = original.upright();
        if (image->originalImageSize() != QSizeF(upright) || image->isMissing()
            || image->isLandscape() != (upright.width() >= upright.height()))
            faults.append(name + QStringLiteral(": the record's size or orientation"));
        // The two flags have opposite meanings, so equal values are the fault: a profiled original
        // must not be recorded as being without a profile.
        if (image->withoutColorProfile() == original.adobeRGB)
            faults.append(name + QStringLiteral(": the record's colour-profile state"));
        // The result is used without comparing it with the end of the table. That holds because
        // this test assigns the orientations 1, 6 and 8, which are all listed.
        const OrientationCase &turn = *std::find_if(
            std::begin(kOrientations), std::end(kOrientations),
            [&](const OrientationCase &c) { return c.orientation == original.orientation; });
        for (const auto &v : versions) {
            const QString path = image->pathToVersion(v.version);
            QImageReader reader(path);
            // Lets the reader apply an orientation tag if one were left in the version. A picture
            // that was already turned would then be turned twice, and its size or corners would
            // not match.
            reader.setAutoTransform(true);
            const QImage picture = reader.read();
            if (picture.size() != expectedVersionSize(upright, v.longEdge)) {
                faults.append(QStringLiteral("%1: version %2 is %3 x %4")
                                  .arg(QFileInfo(path).fileName(), name)
                                  .arg(picture.width())
                                  .arg(picture.height()));
                // An unreadable version arrives here as a picture of size 0 x 0; its corners
                // cannot be sampled, so the remaining checks are skipped.
                continue;
            }
            if (reader.transformation() != QImageIOHandler::TransformationNone
                || picture.colorSpace().isValid())
                faults.append(QFileInfo(path).fileName() + QStringLiteral(": tagged"));
            const std::array<QColor, 4> seen = cornersOf(picture);
            for (size_t corner = 0; corner < 4; ++corner) {
                // Looks up which stored quadrant belongs at this corner. With orientation 6 the
                // top left corner shows stored quadrant 2, the former bottom left.
                const QColor stored = original.colors[size_t(turn.seen[corner])];
                const QColor expected =
                    original.adobeRGB ? referenceConversion(adobe, stored) : stored;
                // Twelve levels per channel leave room for two rounds of JPEG compression, the
                // scaling and the rounding in the colour conversion.
                if (!near(seen[corner], expected, 12))
                    faults.append(QStringLiteral("%1 of %2: corner %3 is %4, expected %5")
                                      .arg(QFileInfo(path).fileName(), name)
                                      .arg(corner)
                                      .arg(describe(seen[corner]), describe(expected)));
            }
        }
        // The metadata file holds ExifTool's reading of this photo's original, and no other.
        QFile metadata(image->pathToExifFile());
        // A file that cannot be opened or does not hold exactly one entry becomes an empty object,
        // which the comparison of SourceFile then reports as a fault.
        const QJsonArray array = metadata.open(QIODevice::ReadOnly)
                                     ? QJsonDocument::fromJson(metadata.readAll()).array()
                                     : QJsonArray();
        const QJsonObject stored = array.size() == 1 ? array.first().toObject() : QJsonObject();
        const QJsonObject expected = originalTags.value(original.path);
        if (stored.value(QStringLiteral("SourceFile")).toString() != original.path)
            faults.append(name + QStringLiteral(": the metadata file is of another file"));
        for (const QString &tag : kComparedTags) {
            if (stored.value(tag) != expected.value(tag))
                faults.append(QStringLiteral("%1: metadata %2 is %3, ExifTool reads %4")
                                  .arg(name, tag, stored.value(tag).toVariant().toString(),
                                       expected.value(tag).toVariant().toString()));
        }
    }
    EXPECT_EQ(faults.size(), 0) << faults.mid(0, 12).join(QLatin1Char('\n')).toStdString();
    // Removes the backend that finds nothing, so that it does not stay in place for tests that
    // need real detection.
    FaceDetector::sharedInstance().setBackend(nullptr);
}
