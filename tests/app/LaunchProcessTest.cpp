// The real program, started as a user starts it, under a private FOLVARA_HOME.
#include <foundation/ApplicationVersion.h>
#include <platform/UserDefaults.h>

#include "TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QProcessEnvironment programEnvironment(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FOLVARA_HOME"), home);
    environment.insert(QStringLiteral("FOLVARA_RESOURCES"),
                       QStringLiteral(FOLVARA_BUILT_RESOURCES));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

QString userLog(const QString &home)
{
    QFile file(home + QStringLiteral("/data/User Data/userlogs.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString installedBuild(const QString &home)
{
    UserDefaults settings(home + QStringLiteral("/config/") + UserDefaults::standardFileName());
    return settings.value(QStringLiteral("installedBuildID")).toString();
}

/// The first launch, running until the test ends.
struct RunningProgram
{
    explicit RunningProgram(const QString &home)
        : home(home)
    {
        // A user who accepted the end-user agreement before: the launch runs without it.
        UserDefaults settings(home + QStringLiteral("/config/") + UserDefaults::standardFileName());
        settings.setValue(QStringLiteral("isAcceptedLicenseAgreement"), true);
        settings.synchronize();
        process.setProcessEnvironment(programEnvironment(home));
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(FOLVARA_EXECUTABLE), {});
    }
    ~RunningProgram()
    {
        process.kill();
        process.waitForFinished();
    }
    /// Launched once the log has moved into the user log and the settings are stored.
    bool waitUntilLaunched()
    {
        return QTest::qWaitFor([this] { return !installedBuild(home).isEmpty(); }, 120000);
    }
    QString home;
    QProcess process;
};

/// The shared libraries mapped into a running process.
QString mappedLibraries(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? QString::fromLatin1(maps.readAll()) : QString();
}

int runSecondLaunch(const QString &home, const QStringList &arguments, QString *output)
{
    QProcess second;
    second.setProcessEnvironment(programEnvironment(home));
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QStringLiteral(FOLVARA_EXECUTABLE), arguments);
    if (!second.waitForFinished(60000)) {
        second.kill();
        second.waitForFinished();
        return -1;
    }
    *output = QString::fromLocal8Bit(second.readAll());
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

} // namespace

TEST(LaunchProcessTest, LaunchRecordsTheBuildAndLaterLaunchesHandTheirRequestsOver)
{
    QTemporaryDir home;
    RunningProgram first(home.path());
    ASSERT_TRUE(first.process.waitForStarted());
    ASSERT_TRUE(first.waitUntilLaunched()) << first.process.readAll().toStdString();
    EXPECT_EQ(installedBuild(home.path()), ApplicationVersion::buildVersion());
    // The launch loads no part of the web engine (it comes with the first web page), nor the
    // libraries only exports and colour conversions use.
    const QString libraries = mappedLibraries(first.process.processId());
    ASSERT_TRUE(libraries.contains(QStringLiteral("libQt6Widgets.so")));
    for (const char *library : {"libQt6WebEngineCore.so", "libfolvara_webengine.so", "libxml2.so",
                                "libxslt.so", "libexslt.so", "libminizip.so", "liblcms2.so"})
        EXPECT_FALSE(libraries.contains(QLatin1String(library))) << library;
    // The network libraries come with the launch's first request, after the first window: the
    // program itself does not name them.
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"),
                  {QStringLiteral("-d"), QStringLiteral(FOLVARA_EXECUTABLE)});
    ASSERT_TRUE(readelf.waitForFinished(30000));
    const QString dynamic = QString::fromLatin1(readelf.readAllStandardOutput());
    ASSERT_TRUE(dynamic.contains(QStringLiteral("[libQt6Widgets.so.6]"))) << dynamic.toStdString();
    EXPECT_FALSE(dynamic.contains(QStringLiteral("libQt6Network"))) << dynamic.toStdString();

    // An empty project file: it is opened, found unreadable and the alert saying so stays up.
    QString output;
    QTemporaryDir work;
    const QString project = work.filePath(QStringLiteral("Trip.fvproj"));
    QFile(project).open(QIODevice::WriteOnly);
    EXPECT_EQ(runSecondLaunch(home.path(), {project}, &output), 0) << output.toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QString log = userLog(home.path());
            return log.contains(QStringLiteral("launch request: 1 files, 0 addresses"))
                   && log.contains(QStringLiteral("opening ") + project);
        },
        30000))
        << userLog(home.path()).toStdString();
    // Addresses still come while that alert is up: the edit_album one is looked up (its own
    // alert waits for the first to go), the malformed one is logged and ignored.
    EXPECT_EQ(runSecondLaunch(home.path(),
                              {QStringLiteral("com-veltrane-folvara://edit_album/?package_id=p1"),
                               QStringLiteral("com-veltrane-folvara://bad%%address")},
                              &output),
              0)
        << output.toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QString log = userLog(home.path());
            return log.contains(QStringLiteral("launch request: 0 files, 2 addresses"))
                   && log.contains(QStringLiteral("\"edit_album\" address for the package \"p1\""))
                   && log.contains(QStringLiteral("ignored an address"));
        },
        30000))
        << userLog(home.path()).toStdString();

    EXPECT_EQ(first.process.state(), QProcess::Running);

    // A launch without files brings the running program forward and ends as well.
    EXPECT_EQ(runSecondLaunch(home.path(), {}, &output), 0) << output.toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return userLog(home.path()).contains(QStringLiteral("0 files, 0 addresses")); },
        30000));
}

TEST(LaunchProcessTest, CachingRunEndsThroughTerminationWhichWritesTheStateFile)
{
    QTemporaryDir home;
    QString output;
    EXPECT_EQ(runSecondLaunch(home.path(), {"--cache-template-libraries", "--quit-after-caching"},
                              &output),
              0)
        << output.toStdString();
    QFile state(home.filePath(QStringLiteral("data/fvconfig.data")));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    EXPECT_TRUE(state.readAll().startsWith("<templates_manager"));
    EXPECT_EQ(installedBuild(home.path()), ApplicationVersion::buildVersion())
        << "the first launch steps came before the caching run";
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("data/User Data/userlogs.log"))))
        << "the caching run quit before the second launch phase";
}
