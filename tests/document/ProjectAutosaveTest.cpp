// The autosave of a project and its recovery file: a kill at any moment of an autosave leaves
// the previous or the new state; a save, a close without saving and a clean close remove it;
// a damaged recovery file is kept aside and named, never deleted.
#include "DocumentTestSupport.h"

#include <document/FVProjectDocument.h>
#include <document/ProjectRecoveryStore.h>
#include <foundation/PathsManager.h>
#include <foundation/Utilities.h>
#include <images/ImagesManager.h>
#include <platform/UndoManager.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <signal.h>

using namespace DocumentTest;

namespace {

// Serves the event loop between checks, so timers and queued calls that `done` depends on can run
// on this thread. The condition is checked once before any waiting, and a condition that holds at
// once costs nothing.
bool waitFor(const std::function<bool()> &done, int milliseconds = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

/// The state a project's bytes hold: its editing time, which equals its number of images; -1
/// for bytes that do not open or whose two counts disagree (torn contents).
qint64 stateHeldBy(const QByteArray &contents)
{
    const nlohmann::json tree = treeOf(contents);
    if (!tree.is_object() || !tree["project_editing_total_time"].is_number_integer())
        return -1;
    const qint64 time = tree["project_editing_total_time"].get<qint64>();
    const nlohmann::json &images = tree["resources"]["images"];
    // Three images with an editing time of 3 give 3; two images with an editing time of 3 give -1.
    // The helper raises both by one each round, so a mix of two rounds cannot pass for either of
    // them.
    return images.is_array() && qint64(images.size()) == time ? time : -1;
}

/// The delay of every document's autosave for one test.
struct ScopedAutosavingDelay
{
    // The destructor sets the delay to 0 and not to the value found before, so a nested instance
    // would leave the outer one at 0.
    explicit ScopedAutosavingDelay(double seconds) { Document::setAutosavingDelay(seconds); }
    ~ScopedAutosavingDelay() { Document::setAutosavingDelay(0); }
};

} // namespace

// Each round starts the helper, kills it at a random moment after its first report and compares
// the recovery file with the last number the helper printed. The recovery file stays between
// rounds, so from the second round on an autosave also replaces a file left by a killed process.
TEST(ProjectAutosaveTest, AnAutosaveKilledAtRandomMomentsLeavesThePreviousOrTheNewState)
{
    QTemporaryDir folder;
    const QString projectPath = folder.filePath(QStringLiteral("Wedding.fvproj"));
    const QString uuid = Utilities::generateStringUUID();
    const QString recoveryPath = ProjectRecoveryStore().recoveryFilePath(projectPath);
    QFile::remove(recoveryPath);
    // The fixed seed repeats the same pauses on every run, but where in an autosave the kill lands
    // still depends on the scheduling of the two processes.
    std::mt19937 random(9701);
    // Microseconds, as usleep() below takes them: up to 40 ms after the first report.
    std::uniform_int_distribution<int> pause(0, 40000);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        QProcess loop;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FOLVARA_HOME"), qEnvironmentVariable("FOLVARA_HOME"));
        loop.setProcessEnvironment(environment);
        loop.start(QStringLiteral(FOLVARA_AUTOSAVE_LOOP_HELPER), {projectPath, uuid});
        ASSERT_TRUE(loop.waitForStarted());
        qint64 reported = 0;
        const auto readReports = [&] {
            while (loop.canReadLine()) {
                const QString line = QString::fromLocal8Bit(loop.readLine()).trimmed();
                // The prefix has 10 characters, so "autosaved 12" gives 12. Later lines overwrite
                // earlier ones, which leaves the highest number reported.
                if (line.startsWith(QLatin1String("autosaved ")))
                    reported = line.mid(10).toLongLong();
            }
        };
        // Waiting for a first report also ensures that the file on disk comes from this round's
        // helper. Each helper counts from 1 again, so a file left by the round before could hold a
        // much higher number than this one has reported.
        while (reported == 0 && loop.waitForReadyRead(30000))
            readReports();
        ASSERT_GT(reported, 0) << "the helper wrote no autosave";
        QThread::usleep(static_cast<unsigned long>(pause(random)));
        ::kill(pid_t(loop.processId()), SIGKILL);
        loop.waitForFinished();
        // A helper that stopped by itself with code 1 or 2 would count as a normal exit. Only one
        // that was still running when the signal came passes.
        ASSERT_EQ(loop.exitStatus(), QProcess::CrashExit);
        // Lines printed between the last read and the kill are still waiting. Without reading
        // them, `reported` would lag behind the file by more than the one step allowed below.
        loop.waitForReadyRead(0);
        readReports();

        QString reason;
        const std::optional<ProjectRecoveryStore::Entry> entry =
            ProjectRecoveryStore::read(recoveryPath, &reason);
        ASSERT_TRUE(entry) << "the recovery file is damaged: " << reason.toStdString();
        EXPECT_EQ(entry->projectPath, QDir::cleanPath(projectPath));
        const qint64 held = stateHeldBy(entry->contents);
        // The helper prints only after the autosave is on disk, so a kill between the two leaves
        // the file one ahead: with 6 reported and the seventh written, it holds 7. A lower number
        // would mean a reported autosave was lost, and -1 a torn one.
        EXPECT_TRUE(held == reported || held == reported + 1)
            << "holds " << held << ", last reported " << reported;
    }
    // An autosave never writes the project file nor its backup.
    EXPECT_FALSE(QFileInfo::exists(projectPath));
    EXPECT_FALSE(QFileInfo::exists(PathsManager::sharedManager().backupFolder()
                                   + QStringLiteral("/2.1.13/%1/Wedding.fvproj").arg(uuid)));
    FVProjectDocument recovered;
    const std::optional<ProjectRecoveryStore::Entry> last = ProjectRecoveryStore::read(recoveryPath);
    ASSERT_TRUE(last);
    // The project file does not exist at this point, so all that the document holds comes from the
    // recovery file. It must still point at the project's place and count as edited, since nothing
    // has been saved there.
    ASSERT_TRUE(recovered.readRecoveredContents(QUrl::fromLocalFile(projectPath), last->contents,
                                                nullptr));
    EXPECT_EQ(recovered.projectUUID(), uuid);
    EXPECT_TRUE(recovered.isDocumentEdited());
    EXPECT_EQ(recovered.fileURL(), QUrl::fromLocalFile(projectPath));
    QFile::remove(recoveryPath);
}

// Every road starts alike: a saved document, one edit, and an autosave made by the timer alone.
// Then the road ends the document in its own way, and the recovery file has to be gone.
TEST(ProjectAutosaveTest, ASaveADontSaveAndACleanCloseEachRemoveTheAutosave)
{
    RecordingApplication application;
    // Short enough for the timer to fire well within the 5 seconds waitFor() allows by default.
    ScopedAutosavingDelay delay(0.2);
    struct Road
    {
        const char *name;
        std::function<void(FVProjectDocument &)> end;
        // Closing without saving removes the recovery file but leaves the document marked as
        // edited, so this is true for that road only.
        bool editedAtTheEnd;
    };
    const Road roads[] = {
        {"save", [](FVProjectDocument &document) { ASSERT_TRUE(document.saveDocument()); }, false},
        {"don't save", [](FVProjectDocument &document) { document.close(); }, true},
        {"undone, then closed",
         [](FVProjectDocument &document) {
             // The one undo step takes back the only edit, which brings the document back to its
             // saved state. The close that follows is thus a clean one.
             document.undoManager()->undo();
             ASSERT_FALSE(document.isDocumentEdited());
             document.close();
         },
         false},
        // The removal comes after an autosave that is still being written.
        {"saved while an autosave is written",
         [](FVProjectDocument &document) {
             document.updateChangeCount(Document::ChangeDone);
             // There is no waitForAutosaves() before the save, so the save may begin while the
             // write is under way. A write that ended late and put the file back would show up in
             // the check after the road, which waits first.
             ASSERT_TRUE(document.autosaveNow());
             ASSERT_TRUE(document.saveDocument());
         },
         false},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Album.fvproj"));
        FVProjectDocument document;
        document.setFileURL(QUrl::fromLocalFile(path));
        // This save gives the document a clean state to return to and gives the test bytes to
        // compare with after the autosave.
        ASSERT_TRUE(document.saveDocumentToPath(path));
        const QByteArray saved = readFile(path);
        const QString recovery = document.autosavePath();
        ASSERT_FALSE(recovery.isEmpty());

        // An edit as the user makes one: an undo step.
        ImageResourcePtr image = makeImage(QStringLiteral("00000000000000000000000000000001"),
                                           QStringLiteral("/Photos/A.jpg"), QSizeF(6000, 4000));
        // The step holds the image by shared pointer, so it can name it whenever the undo runs,
        // and the document by reference, which therefore has to outlive the step.
        document.undoManager()->registerUndo(&document, [&document, image] {
            document.imagesManager()->removeImagesWithUUIDs({image->uuid()});
        });
        document.imagesManager()->addImportedImage(image);
        // waitFor() serves events, so this passes whether the edited mark is set at once or by a
        // queued call.
        ASSERT_TRUE(waitFor([&] { return document.isDocumentEdited(); }));
        const qsizetype steps = document.undoManager()->undoCount();
        ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(recovery); }))
            << "no autosave after the delay";
        // The file may appear before the autosave has quite finished, so its contents are read
        // only after this wait.
        Document::waitForAutosaves();

        const std::optional<ProjectRecoveryStore::Entry> entry = ProjectRecoveryStore::read(recovery);
        ASSERT_TRUE(entry);
        EXPECT_EQ(treeOf(entry->contents)["resources"]["images"].size(), 1u);
        EXPECT_EQ(entry->projectPath, QDir::cleanPath(path));
        // The clocks are compared in whole seconds and in either direction, with 5 seconds of
        // slack for a slow machine.
        EXPECT_LE(qAbs(entry->autosaved.secsTo(QDateTime::currentDateTimeUtc())), 5);
        // The autosave left the document, its file and its history as they were.
        EXPECT_TRUE(readFile(path) == saved);
        EXPECT_TRUE(document.isDocumentEdited());
        // An autosave must not add, merge or drop undo steps, or the user's next undo would do
        // something unexpected.
        EXPECT_EQ(document.undoManager()->undoCount(), steps);

        road.end(document);
        // Without this wait, an autosave still in progress could write the file after the check
        // had already found it gone.
        Document::waitForAutosaves();
        EXPECT_FALSE(QFileInfo::exists(recovery)) << "the recovery file outlived the road";
        EXPECT_EQ(document.isDocumentEdited(), road.editedAtTheEnd);
    }
}

// Puts a whole recovery file and a damaged one side by side for each kind of damage. Taking stock
// must return the first unchanged, and move the second away with its bytes intact and a reason
// given.
TEST(ProjectAutosaveTest, ADamagedRecoveryFileIsNamedAndKeptAside)
{
    QTemporaryDir folder;
    const ProjectRecoveryStore store(folder.filePath(QStringLiteral("Recovery")));
    QDir().mkpath(store.folder());
    const QByteArray contents = containerOf(QByteArray("{\"project_uuid\":\"x\"}"));
    const QByteArray whole = ProjectRecoveryStore::recoveryFileBytes(
        QStringLiteral("/home/ana/Albums/Good.fvproj"), QDateTime::currentDateTimeUtc(), contents);
    QByteArray flipped = whole;
    // Flips a single bit of the third byte from the end. The length stays the same, so a check of
    // the size alone would not notice it.
    flipped[flipped.size() - 3] = char(flipped.at(flipped.size() - 3) ^ 0x20);
    // The header is two lines, and this finds the newline ending the second. If the first line is
    // "FOLVARA-RECOVERY 1", its newline is at 18 and the search goes on from 19. Cutting 4 bytes
    // before the result leaves the second line incomplete and drops the contents.
    const qsizetype headerEnd = whole.indexOf('\n', whole.indexOf('\n') + 1);
    struct Damage
    {
        const char *name;
        QByteArray bytes;
    };
    const Damage damages[] = {
        {"contents cut off", whole.left(whole.size() - 5)},
        {"a byte of the contents changed", flipped},
        {"header cut off", whole.left(headerEnd - 4)},
        {"no recovery file", QByteArray("PK\x03\x04 something else")},
        {"empty", QByteArray()},
        {"header without the project", QByteArray("FOLVARA-RECOVERY 1\n{\"autosaved\":\"x\"}\n")},
    };
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.name);
        const QString good = store.recoveryFilePath(QStringLiteral("/home/ana/Albums/Good.fvproj"));
        const QString bad = store.recoveryFilePath(QStringLiteral("/home/ana/Albums/Bad.fvproj"));
        ASSERT_TRUE(writeFile(good, whole));
        ASSERT_TRUE(writeFile(bad, damage.bytes));

        const ProjectRecoveryStore::Stock stock = store.takeStock();
        ASSERT_EQ(stock.entries.size(), 1);
        EXPECT_EQ(stock.entries.first().projectPath, QStringLiteral("/home/ana/Albums/Good.fvproj"));
        EXPECT_TRUE(stock.entries.first().contents == contents);
        ASSERT_EQ(stock.damaged.size(), 1);
        const ProjectRecoveryStore::Damaged &kept = stock.damaged.first();
        EXPECT_EQ(kept.recoveryPath, bad);
        EXPECT_FALSE(kept.reason.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(bad)) << "the damaged file was left among the others";
        ASSERT_FALSE(kept.keptAt.isEmpty());
        EXPECT_TRUE(kept.keptAt.startsWith(store.damagedFolder() + QLatin1Char('/')));
        EXPECT_TRUE(readFile(kept.keptAt) == damage.bytes) << "the kept file is not the damaged one";
        QFile::remove(good);
    }
    // Each damaged file kept under a name of its own.
    EXPECT_EQ(QDir(store.damagedFolder()).entryList(QDir::Files).size(), qsizetype(std::size(damages)));
}

// Stands for another instance of the program while the test below looks at it.
TEST(ProjectAutosaveTest, AnotherInstanceThatWaits)
{
    // In an ordinary run the variable is unset and the test is skipped. The next test sets it for
    // a second copy of this program, which runs only this test.
    if (qEnvironmentVariableIsEmpty("FOLVARA_TEST_WAITING_INSTANCE"))
        GTEST_SKIP() << "the other instance of AutosavesOfARunningInstanceAreNotOffered";
    std::puts("waiting");
    // Output to a pipe is buffered in blocks, so without the flush the parent would not see the
    // word while this process sleeps.
    std::fflush(stdout);
    QThread::sleep(60);
}

TEST(ProjectAutosaveTest, AutosavesOfARunningInstanceAreNotOffered)
{
    QProcess other;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FOLVARA_TEST_WAITING_INSTANCE"), QStringLiteral("1"));
    other.setProcessEnvironment(environment);
    // Starts this same executable, because a writer counts as running only when its process is
    // another instance of this program, not just any live process.
    other.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ProjectAutosaveTest.AnotherInstanceThatWaits")});
    ASSERT_TRUE(other.waitForStarted());
    while (!other.readAllStandardOutput().contains("waiting"))
        ASSERT_TRUE(other.waitForReadyRead(30000));
    QProcess program;
    // A live process of a different program, for the case in which a process number has been taken
    // over by something else.
    program.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(program.waitForStarted());
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ASSERT_TRUE(ended.waitForFinished());

    const QByteArray bytes = ProjectRecoveryStore::recoveryFileBytes(
        QStringLiteral("/home/ana/Albums/Shared.fvproj"), QDateTime::currentDateTimeUtc(), "x");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Shared.fvrecovery"));
    ASSERT_TRUE(writeFile(path, bytes));
    std::optional<ProjectRecoveryStore::Entry> entry = ProjectRecoveryStore::read(path);
    ASSERT_TRUE(entry);
    // recoveryFileBytes() takes no process number; it stamps the one of the process that calls it.
    EXPECT_EQ(entry->pid, QCoreApplication::applicationPid());
    struct Writer
    {
        const char *name;
        qint64 pid;
        QString host;
        bool running;
    };
    // A process number means something only on the computer that gave it out, so the same number
    // with another host does not count as running. This process does not count either, as its own
    // autosaves are not those of another instance.
    const Writer writers[] = {
        {"this process", QCoreApplication::applicationPid(), entry->host, false},
        {"another instance", other.processId(), entry->host, true},
        {"another instance on another computer", other.processId(), entry->host + QStringLiteral("-x"), false},
        {"another program under the number", program.processId(), entry->host, false},
        {"a process that ended", ended.processId(), entry->host, false},
        {"no process named", 0, entry->host, false},
    };
    for (const Writer &writer : writers) {
        SCOPED_TRACE(writer.name);
        // One entry serves all cases, so both fields are set each time and nothing carries over
        // from the case before.
        entry->pid = writer.pid;
        entry->host = writer.host;
        EXPECT_EQ(ProjectRecoveryStore::isWriterRunning(*entry), writer.running);
    }
    other.kill();
    other.waitForFinished();
    program.kill();
    program.waitForFinished();
}
