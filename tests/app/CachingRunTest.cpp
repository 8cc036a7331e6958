/*
 * Runs the built program as a child process and checks how it ends, what it prints and which cache
 * files it leaves. Each test has its own home, which reaches the child with a resource folder
 * through environment variables. The test process uses the same home, so the cache paths it works
 * out itself are those the child wrote to. Whatever a test needs in the home or the resources,
 * such as a blocking file or a damaged settings file, must be in place before the child starts.
 */
#include <librarydb/DBLibraryWrapper.h>
#include <librarydb/TemplatesManager.h>

#include <foundation/PathsManager.h>
#include <platform/ResourceLocator.h>

#include "TestEnvironment.h"

#include <QDirIterator>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The defaults describe a run that never started: not finished, no valid exit code, and a crash as
// its status. A failed start therefore fails the callers' checks without a case of its own.
struct ProgramRun
{
    bool finished = false;
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString output;
};

// Starts the program with `arguments` under the test's FOLVARA_HOME and the given resources.
ProgramRun runProgram(const QStringList &arguments, const QString &home, const QString &resources,
                      int timeoutMilliseconds = 240000)
{
    QProcess process;
    // The child inherits the whole environment and only three variables are replaced. The
    // offscreen platform lets it open windows without a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FOLVARA_HOME"), home);
    environment.insert(QStringLiteral("FOLVARA_RESOURCES"), resources);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    // Both output channels arrive as one text, so the tests need not know which of them a message
    // went to.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(FOLVARA_EXECUTABLE), arguments);
    ProgramRun run;
    if (!process.waitForStarted())
        return run;
    // The default limit of 240000 milliseconds is four minutes. A child that exceeds it is killed
    // and waited for, so none outlives the call, while `finished` stays false to tell a timeout
    // from a normal end.
    run.finished = process.waitForFinished(timeoutMilliseconds);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitCode();
    run.exitStatus = process.exitStatus();
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

// The caching run with the quit argument under `home`; it must end by itself with `exitCode`.
ProgramRun cachingRun(const ScopedFolvaraHome &home, const QString &resources, int exitCode)
{
    const ProgramRun run =
        runProgram({"--cache-template-libraries", "--quit-after-caching"}, home.path(), resources);
    // These are EXPECT checks because a fatal ASSERT needs a function that returns void. The run
    // is returned even when a check fails, and its output is shown as the reason.
    EXPECT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, exitCode) << run.output.toStdString();
    return run;
}

// Searches subfolders too and strips only the last suffix, so "A.b.db" gives "A.b". A missing
// folder gives an empty list.
QStringList shippedLibraryNames(const QString &resources)
{
    QStringList names;
    QDirIterator it(resources + QStringLiteral("/Libraries"), {QStringLiteral("*.db")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(QFileInfo(it.next()).completeBaseName());
    return names;
}

// File names directly in the cache folder of this process's home; a folder that was never created
// counts as empty.
QStringList cachedDatabases()
{
    return QDir(PathsManager::sharedManager().pathToCashedLibraries())
        .entryList({QStringLiteral("*.db")}, QDir::Files);
}

} // namespace

TEST(CachingRunTest, BuildsTheCacheOfEveryShippedLibraryAndQuits)
{
    ScopedFolvaraHome home;
    const QString resources = QStringLiteral(FOLVARA_BUILT_RESOURCES);
    const QStringList names = shippedLibraryNames(resources);
    ASSERT_FALSE(names.isEmpty()) << "the build lays out the shipped libraries";

    const ProgramRun run = cachingRun(home, resources, 0);

    // The cache files lie where this process, with the same home and libraries, looks for them.
    ResourceLocator::setResourceDirectory(resources);
    // Comes after the resource directory is set, so that this process loads the same libraries the
    // child was given.
    TemplatesManager::globalManager()->loadLibraries(false);
    const QString folder = PathsManager::sharedManager().pathToCashedLibraries();
    EXPECT_TRUE(DBLibraryWrapper::isNewLibraryVersionExist());
    // Equal counts, together with the check of each name below, mean that no library was missed
    // and no other database was left.
    EXPECT_EQ(cachedDatabases().size(), names.size());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(DBLibraryWrapper::isCachedLibraryExist({name}));
        // The key is made from a list holding one name, so every library has a cache of its own.
        // The same key K names the database, the archive folder and the files K_sp, K_bg and K_pb
        // inside it.
        const QString key = DBLibraryWrapper::getLibrariesNameHashString({name});
        const std::optional<QByteArray> database =
            DBLibraryWrapper::decryptedDatabaseAtPath(DBLibraryWrapper::cachedDatabasePath(key));
        ASSERT_TRUE(database);
        // An SQLite database begins with this text, so finding it shows that the decryption gave
        // back a real database.
        EXPECT_TRUE(database->startsWith("SQLite format 3"));
        for (const char *suffix : {"_sp", "_bg", "_pb"})
            EXPECT_TRUE(
                QFileInfo(DBLibraryWrapper::cachedArchiveFolderPath(key) + "/" + key + suffix)
                    .isFile())
                << suffix;
    }
    // The directory set above is static and would outlast this test, so it is replaced at the end.
    ResourceLocator::setResourceDirectory(QString());
}

TEST(CachingRunTest, ArgumentsDecideWhetherTheRunCachesAndQuits)
{
    // Without shipped libraries the run builds nothing and still ends with status 0.
    ScopedFolvaraHome home;
    // The folder is deleted when this object goes out of scope, so it has to outlive both child
    // processes.
    QTemporaryDir emptyResources;
    QDir().mkpath(emptyResources.filePath("Libraries"));
    const ProgramRun empty = cachingRun(home, emptyResources.path(), 0);
    EXPECT_TRUE(cachedDatabases().isEmpty());

    // "--quit-after-caching" alone does nothing: the program runs on (its window open) until
    // it is stopped.
    QProcess process;
    // Set up here and not through runProgram, which waits for the end of the child; this one has
    // to be observed while it is still running.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("FOLVARA_HOME", home.path());
    environment.insert("FOLVARA_RESOURCES", emptyResources.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(FOLVARA_EXECUTABLE), {"--quit-after-caching"});
    ASSERT_TRUE(process.waitForStarted());
    // A false result means that the three seconds passed and the child was still alive.
    EXPECT_FALSE(process.waitForFinished(3000)) << "the program quit without a caching run";
    process.kill();
    // Waits for the killed child to be gone before the home and the resource folder are removed.
    process.waitForFinished();
}

TEST(CachingRunTest, AnUnwritableDataFolderFailsTheRunAndSaysWhy)
{
    // A file where the data folder should be: nothing can be created below it, even by root.
    ScopedFolvaraHome home;
    QFile blocker(home.filePath("data"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString resources = QStringLiteral(FOLVARA_BUILT_RESOURCES);
    const QStringList names = shippedLibraryNames(resources);
    ASSERT_FALSE(names.isEmpty()) << "the build lays out the shipped libraries";

    const ProgramRun run = cachingRun(home, resources, 1);
    // arg() replaces both markers with the same number, so three libraries give "3 of 3": every
    // one must have failed, not just some.
    EXPECT_TRUE(run.output.contains(QStringLiteral("Could not cache the template index of %1 of %1 "
                                                   "shipped libraries")
                                        .arg(names.size())))
        << run.output.toStdString();
    EXPECT_FALSE(run.output.contains("Cached the template index")) << run.output.toStdString();
    // Besides the total, the output must have an entry for each library, its name followed by a
    // colon.
    for (const QString &name : names)
        EXPECT_TRUE(run.output.contains(name + ": ")) << name.toStdString();
}

// The resources hold no libraries, so there is nothing to cache and status 0 depends on the
// program getting past its settings file.
TEST(CachingRunTest, ASettingsFileThatWouldAbortLibplistIsRefusedAndTheProgramRuns)
{
    ScopedFolvaraHome home;
    ASSERT_TRUE(QDir().mkpath(home.filePath("config")));
    QFile settings(home.filePath("config/com.example.Folvara.plist"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(testFixture("plist/utf16-key-with-nul.bplist"));
    settings.close();
    QTemporaryDir emptyResources;
    QDir().mkpath(emptyResources.filePath("Libraries"));

    const ProgramRun run = cachingRun(home, emptyResources.path(), 0);
    EXPECT_TRUE(run.output.contains("is damaged")) << run.output.toStdString();
    // The message must also name the character at fault, the NUL inside a key of the fixture.
    EXPECT_TRUE(run.output.contains("U+0000")) << run.output.toStdString();
}
