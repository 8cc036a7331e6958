#include <platform/CrashHandler.h>

#include <TestFiles.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace {

struct CrashRun
{
    QProcess::ExitStatus status = QProcess::NormalExit;
    int exitCode = 0;
};

CrashRun runCrashHelper(const QString &folder, const QString &mode)
{
    QProcess helper;
    helper.start(QStringLiteral(FOLVARA_CRASH_HELPER), {folder, mode});
    EXPECT_TRUE(helper.waitForFinished(60'000));
    return {helper.exitStatus(), helper.exitCode()};
}

QStringList crashFolderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(CrashHandlerTest, FatalSignalsLeaveOneReadableReportEach)
{
    struct Case
    {
        const char *mode;
        int signal;
        const char *signalName;
        const char *crashingFunction;
    };
    const Case cases[] = {
        {"segv", SIGSEGV, "SIGSEGV", "crashHelperDereferenceNull"},
        // The call to abort() returns nowhere, so its caller may not be named; abort itself is.
        {"abort", SIGABRT, "SIGABRT", "(abort+"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        QTemporaryDir folder;
        const CrashRun run = runCrashHelper(folder.path(), QString::fromLatin1(c.mode));
        EXPECT_EQ(run.status, QProcess::CrashExit);
        EXPECT_EQ(run.exitCode, c.signal); // re-raised with the default action

        const QStringList entries = crashFolderEntries(folder.path());
        ASSERT_EQ(entries.size(), 1) << entries.join(QLatin1Char(' ')).toStdString();
        const QString name = entries.first();
        EXPECT_TRUE(name.startsWith(QLatin1String("Folvara_"))) << name.toStdString();
        EXPECT_TRUE(name.endsWith(QLatin1String("_test-host.crash"))) << name.toStdString();
        const QString report = QString::fromUtf8(readFile(folder.filePath(name)));
        EXPECT_TRUE(report.startsWith(QLatin1String("Process: Folvara\nVersion: test\n")));
        EXPECT_TRUE(
            report.contains(QLatin1String("Crashed with signal: ") + QLatin1String(c.signalName)))
            << report.toStdString();
        EXPECT_TRUE(report.contains(QLatin1String("Backtrace:\n")));
        EXPECT_TRUE(report.contains(QLatin1String(c.crashingFunction))) << report.toStdString();
        EXPECT_TRUE(report.contains(QLatin1String("main"))) << report.toStdString();
    }
}

TEST(CrashHandlerTest, OnlyAFaultGivesAnAddress)
{
    struct Case
    {
        const char *mode;
        bool hasAddress;
    };
    // A signal sent by a process carries the sender's id where a fault has its address.
    for (const Case &c : {Case{"segv", true}, Case{"sent-segv", false}}) {
        SCOPED_TRACE(c.mode);
        QTemporaryDir folder;
        const CrashRun run = runCrashHelper(folder.path(), QString::fromLatin1(c.mode));
        EXPECT_EQ(run.status, QProcess::CrashExit);
        const QStringList entries = crashFolderEntries(folder.path());
        ASSERT_EQ(entries.size(), 1);
        const QString report = QString::fromUtf8(readFile(folder.filePath(entries.first())));
        EXPECT_TRUE(report.contains(QLatin1String("Crashed with signal: SIGSEGV (11)")))
            << report.toStdString();
        EXPECT_EQ(
            report.contains(QLatin1String("Crashed with signal: SIGSEGV (11) at address 0x0\n")),
            c.hasAddress)
            << report.toStdString();
        EXPECT_EQ(report.contains(QLatin1String(" at address 0x")), c.hasAddress);
    }
}

TEST(CrashHandlerTest, CleanExitLeavesNothingAndDeadProcessesPendingFilesGoAtInstall)
{
    QTemporaryDir folder;
    const CrashRun clean = runCrashHelper(folder.path(), QStringLiteral("clean"));
    EXPECT_EQ(clean.status, QProcess::NormalExit);
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_TRUE(crashFolderEntries(folder.path()).isEmpty());

    // SIGKILL runs no handler: the pending file stays behind, and is no report.
    const CrashRun killed = runCrashHelper(folder.path(), QStringLiteral("kill"));
    EXPECT_EQ(killed.status, QProcess::CrashExit);
    const QStringList left = crashFolderEntries(folder.path());
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left.first().startsWith(QLatin1String(".Folvara_pending_")));

    // The next launch removes it; its own pending file goes again at its clean exit.
    runCrashHelper(folder.path(), QStringLiteral("clean"));
    EXPECT_TRUE(crashFolderEntries(folder.path()).isEmpty());
}

TEST(CrashHandlerTest, OnlyPendingFilesOfEndedProcessesAreRemoved)
{
    QTemporaryDir folder;
    // A process that has ended, so its number names nobody for now.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const QString gone = QString::number(child);
    const QString alive = QString::number(QCoreApplication::applicationPid());
    const QString removed = QStringLiteral(".Folvara_pending_") + gone;
    const QStringList kept = {
        QStringLiteral(".Folvara_pending_") + alive, // a running program's
        QStringLiteral(".Folvara_pending_abc"),      // no process number
        QStringLiteral(".Folvara_pending_-") + gone, // not a process number
        QStringLiteral(".Other_pending_") + gone,    // another program's
        QStringLiteral("Folvara_2025-01-01-000000_box.crash"),
    };
    const QStringList written = QStringList(kept) << removed;
    for (const QString &name : written) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A folder of a pending file's name is not a pending file.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral(".Folvara_pending_1") + gone));

    CrashHandler::removeAbandonedPendingFiles(folder.path(), QStringLiteral("Folvara"));
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(crashFolderEntries(folder.path()), expected);
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral(".Folvara_pending_1") + gone)).isDir());
    // A folder that is not there is nothing to clean.
    CrashHandler::removeAbandonedPendingFiles(folder.filePath(QStringLiteral("missing")),
                                              QStringLiteral("Folvara"));
}

TEST(CrashHandlerTest, ReportNamesCarryTheLocalDateOfTheCrash)
{
    struct Case
    {
        qint64 seconds;
        qint64 offset;
        const char *expected;
    };
    const Case cases[] = {
        {0, 0, "Folvara_1970-01-01-000000_box.crash"},
        {951782400, 0, "Folvara_2000-02-29-000000_box.crash"},       // leap day
        {1735689599, 3600, "Folvara_2025-01-01-005959_box.crash"},   // offset crosses the year
        {1735689600, -18000, "Folvara_2024-12-31-190000_box.crash"}, // a zone west of UTC
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(CrashHandler::reportFileName(QStringLiteral("Folvara"), QStringLiteral("box"),
                                               c.seconds, c.offset),
                  QString::fromLatin1(c.expected));
    }
    // Host names never bring a separator into the file name.
    EXPECT_EQ(
        CrashHandler::reportFileName(QStringLiteral("Folvara"), QStringLiteral("a/../b"), 0, 0),
        QStringLiteral("Folvara_1970-01-01-000000_a-..-b.crash"));
}
