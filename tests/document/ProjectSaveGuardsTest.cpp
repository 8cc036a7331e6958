// A save never writes over what another writer put in the project file, follows a folder
// renamed under the open project, and a project open in another program is marked beside its
// file. Real files in a temporary folder; the alerts are recorded and answered.
#include "DocumentTestSupport.h"
#include "LifecycleTestSupport.h"

#include <RecordingAlertService.h>
#include "TestEnvironment.h"

#include <document/ProjectFileLock.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImagesManager.h>
#include <platform/FVError.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utime.h>

using namespace DocumentTest;

namespace ProjectSaveGuards {

const QString kType = QStringLiteral("public.data");
constexpr qint64 kPlentyOfBytes = 500LL * 1000 * 1000 * 1000;

// Expected texts are looked up by key, so the tests hold whatever the wording or language of the
// strings.
QString localized(const char *key)
{
    return LocalizedStrings::text(QString::fromLatin1(key));
}

// The button codes follow the order of buttonTitles: with Save Anyway, Save As… and Cancel,
// AlertThirdButtonReturn is index 2, Cancel. In the two-button alert for a missing folder, Cancel
// is AlertSecondButtonReturn instead.
AlertResponse answer(int button)
{
    return AlertResponse{button, false};
}

/// How many images the project file at the path holds.
size_t imagesIn(const QString &path)
{
    // Read from disk each time, so it tells whose save is in the file and not what a document
    // holds in memory. writeProject leaves one image and each addImage adds one.
    return treeOf(readFile(path))["resources"]["images"].size();
}

class ProjectSaveGuardsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shift is done in quint64 because 16 << 30 is 2^34, more than a 32-bit int can hold.
        // Fixed memory and scale keep the results independent of the machine that runs the tests.
        FVProjectDocument::setPhysicalMemoryQuery([] { return quint64(16) << 30; });
        FVProjectDocument::setDisplayScaleQuery([] { return 1.0; });
        albums = folder.filePath(QStringLiteral("Albums"));
        // The project sits one folder down, so a test can rename or remove its folder while the
        // temporary folder stays.
        ASSERT_TRUE(QDir().mkpath(albums));
        projectPath = QDir(albums).filePath(QStringLiteral("Wedding.fvproj"));
    }
    void TearDown() override
    {
        // Both queries are static and outlive the fixture; left set, they would carry over into
        // later tests of the same process.
        FVProjectDocument::setPhysicalMemoryQuery({});
        FVProjectDocument::setDisplayScaleQuery({});
    }

    /// A project of one image written at the path by a document that is then gone.
    void writeProject(const QString &path)
    {
        FVProjectDocument document;
        document.assignNewUUID();
        document.imagesManager()->addImportedImage(makeImage(
            QStringLiteral("0a0a"), QStringLiteral("/Photos/IMG_0001.JPG"), {6000, 4000}));
        document.setFileURL(QUrl::fromLocalFile(path));
        document.setFullPathOnDisk(path);
        // A failed ASSERT in a helper returns from the helper only. The test is marked as failed,
        // but its body goes on.
        ASSERT_TRUE(document.saveDocument());
    }
    /// The project opened as the program opens it.
    void open(FVProjectDocument &document, const QString &path)
    {
        FVError error;
        ASSERT_TRUE(document.readFromURL(QUrl::fromLocalFile(path), kType, &error))
            << error.message.toStdString();
    }
    /// One more image, as an import adds it: the document is edited.
    static void addImage(FVProjectDocument &document, const QString &uuid)
    {
        // The identifier also names the original: 0b0b becomes /Photos/0b0b.JPG, a path where the
        // tests put no file.
        document.imagesManager()->addImportedImage(
            makeImage(uuid, QStringLiteral("/Photos/%1.JPG").arg(uuid), {100, 100}));
        document.updateChangeCount(Document::ChangeDone);
    }
    // Streamed into failed checks, so an alert nobody expected shows its title in the output.
    QStringList messages() const
    {
        QStringList texts;
        for (const AlertRequest &alert : alerts.alerts)
            texts.append(alert.messageText);
        return texts;
    }
    void expectChangedAlert(const AlertRequest &alert)
    {
        // The title names the project by its file name without the extension: Wedding for
        // Wedding.fvproj.
        EXPECT_EQ(alert.messageText, localized("ProjectChangedByAnotherProgramTitle").arg("Wedding"));
        // The order matters beyond looks, since answer() picks a button by its position.
        EXPECT_EQ(alert.buttonTitles,
                  QStringList({localized("SaveAnywayAlertButton"), localized("SaveAsAlertButton"),
                               localized("CancelAlertButton")}));
        // Index 2 is Cancel, so Escape has the same outcome as the third button.
        EXPECT_EQ(alert.escapeButton(), 2);
        EXPECT_NE(alert.defaultButtonIndex, 0) << "Return must not write over the other's work";
    }

    // Declared first, so it is in place before the other members are built and goes after them.
    ScopedVolumeSize volume{kPlentyOfBytes, kPlentyOfBytes};
    QTemporaryDir folder;
    QString albums;
    QString projectPath;
    RecordingApplication application;
    RecordingAlertService alerts;
    RecordingProgressService progress;
};

// Both documents read the same bytes, so the first save by either makes what the other knows of
// the file out of date. The roles swap at the end: the document that saved without a question at
// the start is the one that must be asked.
TEST_F(ProjectSaveGuardsTest, TwoDocumentsOnOneFileAskBeforeWritingOverEachOther)
{
    writeProject(projectPath);
    FVProjectDocument first;
    FVProjectDocument second;
    RecordingProjectWindow window;
    // Only this document gets a window, which lets the alert's parent be checked below.
    first.setDocwindow(&window);
    open(first, projectPath);
    open(second, projectPath);

    addImage(second, QStringLiteral("0b0b"));
    ASSERT_TRUE(second.saveDocument());
    // Nobody else has written since second read the file, so its save must not ask. This is the
    // baseline for the alerts that follow.
    ASSERT_TRUE(alerts.alerts.isEmpty()) << messages().join(u'|').toStdString();
    const QByteArray secondsBytes = readFile(projectPath);

    // Two images against second's one keep the saves apart by count: 1 + 2 = 3 here, 1 + 1 = 2 in
    // the file second wrote.
    addImage(first, QStringLiteral("0c0c"));
    addImage(first, QStringLiteral("0d0d"));
    // Cancel: nothing is written and the project stays edited.
    alerts.responses = {answer(AlertThirdButtonReturn)};
    EXPECT_FALSE(first.saveDocument());
    ASSERT_EQ(alerts.alerts.size(), 1);
    expectChangedAlert(alerts.alerts.first());
    EXPECT_EQ(alerts.alerts.first().parentWindow, &window) << "a sheet of the project window";
    EXPECT_EQ(readFile(projectPath), secondsBytes);
    EXPECT_TRUE(first.isDocumentEdited());

    // Save As…: the save panel, and still nothing written here.
    alerts.alerts.clear();
    alerts.responses = {answer(AlertSecondButtonReturn)};
    // Choosing Save As… also returns false, because this call did not save the project.
    EXPECT_FALSE(first.saveDocument());
    EXPECT_EQ(alerts.alerts.size(), 1);
    // The counter is not reset between steps, so 1 also shows that the earlier Cancel opened no
    // panel.
    EXPECT_EQ(application.saveAsPanels, 1);
    EXPECT_EQ(readFile(projectPath), secondsBytes);

    // Save Anyway writes; the next save of the same document asks nothing.
    alerts.alerts.clear();
    alerts.responses = {answer(AlertFirstButtonReturn)};
    EXPECT_TRUE(first.saveDocument());
    EXPECT_EQ(alerts.alerts.size(), 1);
    // The original image plus 0c0c and 0d0d. The 0b0b saved by second is gone: Save Anyway
    // replaces the file and merges nothing.
    EXPECT_EQ(imagesIn(projectPath), 3u);
    EXPECT_FALSE(first.isDocumentEdited());
    alerts.alerts.clear();
    addImage(first, QStringLiteral("0e0e"));
    // After Save Anyway the document must take its own bytes as the known state of the file;
    // otherwise it would ask again at every later save.
    EXPECT_TRUE(first.saveDocument());
    EXPECT_TRUE(alerts.alerts.isEmpty()) << messages().join(u'|').toStdString();
    EXPECT_EQ(imagesIn(projectPath), 4u);

    // Now the other one is asked, and its Escape leaves the file as it is.
    const QByteArray firstsBytes = readFile(projectPath);
    addImage(second, QStringLiteral("0f0f"));
    alerts.responses = {answer(AlertThirdButtonReturn)};
    EXPECT_FALSE(second.saveDocument());
    ASSERT_EQ(alerts.alerts.size(), 1);
    expectChangedAlert(alerts.alerts.first());
    EXPECT_EQ(readFile(projectPath), firstsBytes);
}

TEST_F(ProjectSaveGuardsTest, AFilePutBackOrRewrittenOutsideIsNoticedBeforeTheSave)
{
    struct Case
    {
        const char *name;
        // older is the one-image file from before the document's own save, so putting it back
        // loses 0b0b.
        std::function<void(const QString &path, const QByteArray &older)> change;
        bool asks;
    };
    const Case cases[] = {
        {"an older copy copied over it",
         [](const QString &path, const QByteArray &older) {
             // Removed first, so the copy is a new file under the old name.
             QFile::remove(path);
             ASSERT_TRUE(writeFile(path, older));
         },
         true},
        {"an older copy renamed over it with the time it had",
         [](const QString &path, const QByteArray &older) {
             // The hardest case to notice: another file takes the name, with its modification time
             // set back to the same second. A comparison of times in whole seconds alone would see
             // no change.
             const QFileInfo before(path);
             const QString copy = path + QStringLiteral(".sync");
             ASSERT_TRUE(writeFile(copy, older));
             struct utimbuf times{before.lastModified().toSecsSinceEpoch(),
                                  before.lastModified().toSecsSinceEpoch()};
             ASSERT_EQ(::utime(QFile::encodeName(copy).constData(), &times), 0);
             // std::rename replaces an existing target in one step, while QFile::rename refuses
             // when the target exists.
             ASSERT_EQ(std::rename(QFile::encodeName(copy).constData(),
                                   QFile::encodeName(path).constData()),
                       0);
         },
         true},
        {"rewritten in place",
         [](const QString &path, const QByteArray &older) {
             // Truncating keeps the same file on disk and changes its content, so looking only for
             // a replaced file would miss this case.
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             ASSERT_EQ(file.write(older), older.size());
         },
         true},
        {"deleted", [](const QString &path, const QByteArray &) { QFile::remove(path); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        alerts.alerts.clear();
        // From the second round on this writes over the file of the round before. The alerts are
        // cleared ahead of it, so the single alert counted later also means that this write raised
        // none.
        writeProject(projectPath);
        const QByteArray older = readFile(projectPath);
        FVProjectDocument document;
        open(document, projectPath);
        addImage(document, QStringLiteral("0b0b"));
        // Saving once after opening means the outside change is measured against the document's
        // own last save and not against what it first read.
        ASSERT_TRUE(document.saveDocument());
        addImage(document, QStringLiteral("0c0c"));

        c.change(projectPath, older);
        const QByteArray outside = readFile(projectPath);
        // Queued in every round; the deleted case is expected to leave it unused.
        alerts.responses = {answer(AlertThirdButtonReturn)};
        const bool saved = document.saveDocument();
        // With the file deleted there is no work of others to lose, so the save writes it anew
        // without asking: the first image, 0b0b and 0c0c make 3.
        if (!c.asks) {
            EXPECT_TRUE(saved);
            EXPECT_TRUE(alerts.alerts.isEmpty()) << messages().join(u'|').toStdString();
            EXPECT_EQ(imagesIn(projectPath), 3u);
            continue;
        }
        EXPECT_FALSE(saved);
        ASSERT_EQ(alerts.alerts.size(), 1);
        expectChangedAlert(alerts.alerts.first());
        EXPECT_EQ(readFile(projectPath), outside);
        EXPECT_TRUE(document.isDocumentEdited());
    }
}

// One document goes through three states of its folder in turn: renamed, moved deeper with a
// foreign write inside, and removed. Each step starts from the place the previous one left the
// document at.
TEST_F(ProjectSaveGuardsTest, ASaveFollowsARenamedFolderOrSaysTheFolderIsGone)
{
    writeProject(projectPath);
    FVProjectDocument document;
    open(document, projectPath);
    QList<QPair<QUrl, QUrl>> moves;
    // Connected after opening, so only moves found by the saves are collected.
    QObject::connect(&document, &FVProjectDocument::projectFileMoved,
                     [&moves](const QUrl &from, const QUrl &to) { moves.append({from, to}); });
    addImage(document, QStringLiteral("0b0b"));

    // Renamed: saved in its new place, which the document now names.
    const QString renamed = folder.filePath(QStringLiteral("Albums 2026"));
    // The document is not told of the rename; it still names the old path until saveDocument finds
    // the new one.
    ASSERT_TRUE(QDir().rename(albums, renamed));
    const QString movedPath = QDir(renamed).filePath(QStringLiteral("Wedding.fvproj"));
    EXPECT_TRUE(document.saveDocument());
    EXPECT_TRUE(alerts.alerts.isEmpty()) << messages().join(u'|').toStdString();
    // A save that went by the old path and created missing folders would bring Albums back.
    EXPECT_FALSE(QFileInfo::exists(albums));
    EXPECT_EQ(document.fileURL(), QUrl::fromLocalFile(movedPath));
    EXPECT_EQ(document.fullPathOnDisk(), movedPath);
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves.first().second, QUrl::fromLocalFile(movedPath));
    {
        FVProjectDocument reopened;
        open(reopened, movedPath);
        EXPECT_EQ(reopened.imagesManager()->arrayUUIDs().size(), 2);
    }
    // Moved again, into another folder of the same disk, and another program wrote there
    // meanwhile: the conflict is still seen at the new place.
    const QString deeper = folder.filePath(QStringLiteral("Archive/Albums"));
    // Only the parent, Archive, is made, because the rename itself has to create Archive/Albums.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(deeper).path()));
    ASSERT_TRUE(QDir().rename(renamed, deeper));
    const QString deeperPath = QDir(deeper).filePath(QStringLiteral("Wedding.fvproj"));
    writeProject(deeperPath);
    addImage(document, QStringLiteral("0c0c"));
    alerts.responses = {answer(AlertThirdButtonReturn)};
    EXPECT_FALSE(document.saveDocument());
    ASSERT_EQ(alerts.alerts.size(), 1);
    expectChangedAlert(alerts.alerts.first());
    // The new place is kept even though the save was cancelled: the document follows the folder
    // before it asks about the conflict.
    EXPECT_EQ(document.fileURL(), QUrl::fromLocalFile(deeperPath));
    // Still the single image of the foreign write; the document itself holds three by now.
    EXPECT_EQ(imagesIn(deeperPath), 1u);

    // Removed: nothing is written, the alert says so and offers Save As… first.
    alerts.alerts.clear();
    // Two answers for two saves: Save As… for the next one and Cancel for the one after it.
    alerts.responses = {answer(AlertFirstButtonReturn), answer(AlertSecondButtonReturn)};
    ASSERT_TRUE(QDir(folder.filePath(QStringLiteral("Archive"))).removeRecursively());
    EXPECT_FALSE(document.saveDocument());
    ASSERT_EQ(alerts.alerts.size(), 1);
    // A reference into the recorded list, valid only until the clear() further down.
    const AlertRequest &gone = alerts.alerts.first();
    EXPECT_EQ(gone.messageText, localized("ProjectNotSavedTitle").arg("Wedding"));
    // The folder named is the last one the document followed to, not the Albums it was opened
    // from.
    EXPECT_EQ(gone.informativeText, localized("ProjectFolderGoneInformativeText").arg(deeper));
    EXPECT_EQ(gone.buttonTitles,
              QStringList({localized("SaveAsAlertButton"), localized("CancelAlertButton")}));
    // Return may pick Save As… here, unlike in the conflict alert, since that overwrites nothing.
    EXPECT_EQ(gone.defaultButtonIndex, 0);
    EXPECT_EQ(gone.escapeButton(), 1);
    EXPECT_EQ(application.saveAsPanels, 1);
    EXPECT_FALSE(QFileInfo::exists(deeper)) << "the folder was made again";
    EXPECT_TRUE(document.isDocumentEdited());
    // Cancel: the same, without the panel.
    alerts.alerts.clear();
    EXPECT_FALSE(document.saveDocument());
    EXPECT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(application.saveAsPanels, 1);
    // Runs whatever was queued for the event loop, so an alert put off until later would be
    // counted now.
    QCoreApplication::processEvents();
    EXPECT_EQ(alerts.alerts.size(), 1) << "a second, scheduled alert blamed the disk";
}

/// A lock file as another program leaves it.
void writeLock(const QString &projectPath, const QString &host, qint64 pid, qint64 start = 0)
{
    // The numbers go in as doubles, exact up to 2^53, so 4294967297 reaches the lock unrounded. A
    // start of 0 is what the table below calls unknown.
    QJsonObject mark{{QStringLiteral("host"), host},
                     {QStringLiteral("pid"), double(pid)},
                     {QStringLiteral("start"), double(start)}};
    ASSERT_TRUE(writeFile(ProjectFileLock::lockPathFor(projectPath), QJsonDocument(mark).toJson()));
}

// Each row writes a mark, asks who holds the project, tries to acquire it and then lets the lock
// go. The outcome of all four steps follows from the one flag held.
TEST(ProjectFileLockTest, OnlyALiveOtherHolderCounts)
{
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("Wedding.fvproj"));
    ASSERT_TRUE(writeFile(project, "project"));
    // Lying in the project's own folder, the mark goes along when that folder is renamed; the
    // leading dot hides it.
    EXPECT_EQ(ProjectFileLock::lockPathFor(project), folder.filePath(QStringLiteral(".Wedding.fvproj.lock")));

    QProcess live;
    live.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(live.waitForStarted());
    QProcess dead;
    // Ends at once, and waiting for it collects it, so its number no longer belongs to a running
    // process.
    dead.start(QStringLiteral("true"));
    ASSERT_TRUE(dead.waitForFinished());
    const QString host = QSysInfo::machineHostName();
    const qint64 livePid = live.processId();
    // The start time is field 22 of /proc/<pid>/stat. The process name in field 2 may itself hold
    // spaces or brackets, so the split begins two characters after the last bracket, at field 3;
    // field 22 is then index 19.
    const qint64 liveStart = [&] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(livePid));
        EXPECT_TRUE(stat.open(QIODevice::ReadOnly));
        const QByteArray line = stat.readAll();
        return line.mid(line.lastIndexOf(')') + 2).split(' ').value(19).toLongLong();
    }();
    // A missing or unreadable field would come out as 0, which the lock cases treat as unknown.
    ASSERT_GT(liveStart, 0);

    struct Case
    {
        const char *name;
        std::function<void()> write;
        bool held;
    };
    // A process number alone does not prove a holder: liveStart + 7 pairs a running number with
    // another start time and counts as ended. A mark from another host counts as held, since its
    // processes cannot be looked up here.
    const Case cases[] = {
        {"no mark", [&] { QFile::remove(ProjectFileLock::lockPathFor(project)); }, false},
        {"a live process here", [&] { writeLock(project, host, livePid, liveStart); }, true},
        {"a live process, start unknown", [&] { writeLock(project, host, livePid); }, true},
        {"a process that ended", [&] { writeLock(project, host, dead.processId()); }, false},
        {"a reused process number", [&] { writeLock(project, host, livePid, liveStart + 7); }, false},
        {"this process", [&] {
             writeLock(project, host, QCoreApplication::applicationPid());
         }, false},
        {"another host", [&] { writeLock(project, host + QStringLiteral(".elsewhere"), 4242); }, true},
        {"garbled", [&] { ASSERT_TRUE(writeFile(ProjectFileLock::lockPathFor(project), "{pid")); }, false},
        // Numbers no process can have: not read as some other, live, process's number.
        {"a process number past any", [&] { writeLock(project, host, (qint64(1) << 32) + 1); }, false},
        {"a process number of 1e300", [&] {
             ASSERT_TRUE(writeFile(ProjectFileLock::lockPathFor(project),
                                   "{\"host\":\"" + host.toUtf8() + "\",\"pid\":1e300}"));
         }, false},
        {"a fractional process number", [&] {
             // Cut to a whole number, 1.5 would be process 1, which is always running on Linux.
             // The row with 2^32 + 1 would also become 1 if cut to 32 bits.
             ASSERT_TRUE(writeFile(ProjectFileLock::lockPathFor(project),
                                   "{\"host\":\"" + host.toUtf8() + "\",\"pid\":1.5}"));
         }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.write();
        // Asked before acquire, which may replace the mark.
        EXPECT_EQ(ProjectFileLock::otherHolder(project).has_value(), c.held);
        // A held mark is never taken over; anything else becomes this process's mark.
        const QByteArray before = readFile(ProjectFileLock::lockPathFor(project));
        {
            // The inner block ends the lock's life before the check that follows it, so its
            // destructor has already run.
            ProjectFileLock lock;
            EXPECT_EQ(lock.acquire(project), !c.held);
            if (c.held) {
                EXPECT_EQ(readFile(ProjectFileLock::lockPathFor(project)), before);
            } else {
                const QJsonObject mark =
                    QJsonDocument::fromJson(readFile(ProjectFileLock::lockPathFor(project))).object();
                EXPECT_EQ(qint64(mark.value(QStringLiteral("pid")).toDouble()),
                          QCoreApplication::applicationPid());
            }
        }
        // Its holder's mark goes with it; another's stays.
        EXPECT_EQ(QFileInfo::exists(ProjectFileLock::lockPathFor(project)), c.held);
    }
    live.kill();
    live.waitForFinished();
}

// No project file is ever written under the copy's name; only the mark moves, which is why
// Wedding.fvproj alone is left at the end.
TEST(ProjectFileLockTest, TheMarkFollowsASaveAsAndAMovedFolder)
{
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("A/Wedding.fvproj"));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("A"))));
    ASSERT_TRUE(writeFile(first, "project"));
    ProjectFileLock lock;
    ASSERT_TRUE(lock.acquire(first));
    // Saved as another file: the old file is no longer held.
    const QString copy = folder.filePath(QStringLiteral("A/Wedding copy.fvproj"));
    lock.moveTo(copy);
    EXPECT_FALSE(QFileInfo::exists(ProjectFileLock::lockPathFor(first)));
    EXPECT_TRUE(QFileInfo::exists(ProjectFileLock::lockPathFor(copy)));
    // The folder renamed: the mark went along and is still this process's.
    ASSERT_TRUE(QDir().rename(folder.filePath(QStringLiteral("A")), folder.filePath(QStringLiteral("B"))));
    const QString moved = folder.filePath(QStringLiteral("B/Wedding copy.fvproj"));
    // The mark already lies at the new path and its old path no longer exists, so moveTo has to
    // recognise it as its own and not as another holder's.
    lock.moveTo(moved);
    EXPECT_TRUE(QFileInfo::exists(ProjectFileLock::lockPathFor(moved)));
    // The listing below asks for hidden files too, because the mark's name starts with a dot.
    lock.release();
    EXPECT_FALSE(QFileInfo::exists(ProjectFileLock::lockPathFor(moved)));
    // Nothing of the marks is left beside the project.
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("B"))).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("Wedding.fvproj")}));
}

} // namespace ProjectSaveGuards
