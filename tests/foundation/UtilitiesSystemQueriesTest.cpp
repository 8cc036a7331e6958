/*
 * Checks the questions put to the system: existing folders, disk and folder sizes, open documents,
 * starting other programs, display scale and the file manager. Where the real answer would vary
 * between machines, a substitute gives a fixed one: a set volume size, a shell script as the
 * application, and a D-Bus service on a bus of its own. Programs and the bus work in the
 * background, so these tests run the event loop until a result appears. Files are kept in a
 * temporary folder for each test, which is removed with its QTemporaryDir.
 */
#include "FoundationTestSupport.h"
#include <RecordingAlertService.h>
#include "TestProjectDocument.h"

#include <foundation/Utilities+SystemQueries.h>

#include <platform/Assert.h>
#include <platform/FVError.h>

#include <TestEnvironment.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

using namespace FoundationTest;

namespace {

} // namespace

TEST(UtilitiesSystemQueriesTest, FirstExistingFolderOfAPath)
{
    QTemporaryDir dir;
    // The cases need the folder "a" as well as the file in it.
    writeFile(dir.filePath(QStringLiteral("a/file.txt")));
    struct Case
    {
        QString path;
        QString expected;
    };
    // A folder that exists comes back exactly as given, even with its trailing slash. Otherwise
    // the path is shortened until a folder is found: "a/missing/deeper/x.fvproj" ends at "a", and
    // a file gives the folder it is in. An absolute path ends at "/" at the latest, a relative one
    // with no existing part at an empty string.
    const Case cases[] = {
        {dir.path(), dir.path()},
        {dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("a"))},
        {dir.filePath(QStringLiteral("a/")), dir.filePath(QStringLiteral("a/"))},
        {dir.filePath(QStringLiteral("a/missing/deeper/x.fvproj")),
         dir.filePath(QStringLiteral("a"))},
        {dir.filePath(QStringLiteral("a/file.txt")), dir.filePath(QStringLiteral("a"))},
        {QStringLiteral("/"), QStringLiteral("/")},
        {QStringLiteral("/no-such-folder-anywhere/x"), QStringLiteral("/")},
        {QStringLiteral("no/such/relative"), QStringLiteral("")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString result = Utilities::getFirstRootExistPath(c.path);
        EXPECT_EQ(result, c.expected);
        // QString treats null and empty as equal, so the comparison above cannot tell them apart.
        // Only a null path may give a null result, as the last check of this test shows.
        EXPECT_FALSE(result.isNull());
    }
    EXPECT_TRUE(Utilities::getFirstRootExistPath(QString()).isNull());
}

TEST(UtilitiesSystemQueriesTest, PartitionSizeIsInDecimalMegabytesOfTheNearestFolder)
{
    QTemporaryDir dir;
    {
        // Fixed sizes in bytes while this object lives: 250000000000 / 1000000 = 250000 and
        // 1234567 / 1000000 = 1.234567. Units of 1048576 bytes would give other numbers.
        ScopedVolumeSize volume(250000000000, 1234567);
        const Utilities::PartitionSize size =
            Utilities::readPartitionSizeAtPath(dir.filePath(QStringLiteral("not/yet/made")));
        EXPECT_EQ(size.total, 250000.0);
        EXPECT_EQ(size.free, 1.234567);
        // None of not/yet/made exists, so the volume is asked about the closest folder above that
        // does.
        EXPECT_EQ(volume.askedFolder, dir.path());
    }
    {
        // Stands for a volume whose sizes cannot be read. The result is then a default
        // PartitionSize, and the reason goes both to the caller's error and to the log.
        ScopedVolumeSize volume(std::nullopt, std::nullopt);
        LogCapture log;
        FVError error;
        EXPECT_EQ(Utilities::readPartitionSizeAtPath(dir.path(), &error),
                  Utilities::PartitionSize());
        EXPECT_FALSE(error.isNull());
        EXPECT_TRUE(log.contains(QStringLiteral("Error: ")));
    }
    // The real volume of the temporary folder.
    FVError error;
    // Both substitutes are gone by now, so this reads the actual disk. Its size is unknown, which
    // leaves only the relations between the values to check.
    const Utilities::PartitionSize real = Utilities::readPartitionSizeAtPath(dir.path(), &error);
    EXPECT_TRUE(error.isNull());
    EXPECT_GT(real.total, 0.0);
    EXPECT_LE(real.free, real.total);
}

TEST(UtilitiesSystemQueriesTest, FolderSizeCountsFilesAndLinksButNoDotFolders)
{
    QTemporaryDir dir;
    // The sizes all differ, so a wrong total hints at the file that was counted or left out by
    // mistake.
    writeFile(dir.filePath(QStringLiteral("a.bin")), QByteArray(1000, 'a'));
    writeFile(dir.filePath(QStringLiteral("sub/b.bin")), QByteArray(234, 'b'));
    writeFile(dir.filePath(QStringLiteral(".DS_Store")), QByteArray(5, 'c'));
    // Skipped because its folder starts with a dot. The dot file directly in the top folder does
    // count, with its 5 bytes.
    writeFile(dir.filePath(QStringLiteral(".cache/skipped.bin")), QByteArray(777, 'd'));
    const QString target = dir.filePath(QStringLiteral("sub/b.bin"));
    // A link counts with the length of the path it holds and not with the 234 bytes of its target,
    // which are already in the sum. The total is therefore 1239 plus the bytes of that path.
    ASSERT_TRUE(QFile::link(target, dir.filePath(QStringLiteral("link"))));
    EXPECT_EQ(Utilities::fastFolderSizeAtPath(dir.path()),
              quint64(1000 + 234 + 5 + target.toUtf8().size()));
    // A folder that does not exist has size 0 and is not reported as an error.
    EXPECT_EQ(Utilities::fastFolderSizeAtPath(dir.filePath(QStringLiteral("missing"))), 0u);
}

TEST(UtilitiesSystemQueriesTest, OpenDocumentIsFoundByItsExactPath)
{
    RecordingAlertService alerts;
    // The documents are never handed to the function under test; existing is what makes them count
    // as open.
    TestProjectDocument first(QStringLiteral("U1"), QStringLiteral("/albums/one.fvproj"));
    TestProjectDocument second(QStringLiteral("U2"), QStringLiteral("/albums/two.fvproj"));
    QWidget panel;
    // The alert flag and the panel are both needed for an alert, and the document must be open as
    // well. The last field is the number of alerts expected.
    struct Case
    {
        QString path;
        bool alert;
        QWidget *panel;
        bool open;
        int alerts;
    };
    // Paths are compared character by character: another case or a trailing slash makes it a
    // different document, and then no alert is shown even if one is wanted.
    const Case cases[] = {
        {QStringLiteral("/albums/two.fvproj"), false, &panel, true, 0},
        {QStringLiteral("/albums/two.fvproj"), true, nullptr, true, 0},
        {QStringLiteral("/albums/two.fvproj"), true, &panel, true, 1},
        {QStringLiteral("/albums/Two.fvproj"), true, &panel, false, 0},
        {QStringLiteral("/albums/two.fvproj/"), true, &panel, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The service is shared by the cases, so each one has to start from an empty recording.
        alerts.alerts.clear();
        EXPECT_EQ(Utilities::isDocumentOpenedWithPath(c.path, c.alert, c.panel), c.open);
        ASSERT_EQ(alerts.alerts.size(), c.alerts);
        if (c.alerts) {
            EXPECT_EQ(alerts.alerts[0].kind, AlertKind::Plain);
            EXPECT_EQ(alerts.alerts[0].messageText, QStringLiteral("This project is already open"));
            EXPECT_EQ(alerts.alerts[0].buttonTitles, QStringList({QStringLiteral("OK")}));
            EXPECT_TRUE(alerts.alerts[0].informativeText.isEmpty());
            EXPECT_EQ(alerts.alerts[0].parentWindow, &panel);
        }
    }
}

TEST(UtilitiesSystemQueriesTest, DocumentOfAViewIsTheOneOwningItsWindow)
{
    QWidget window;
    // Two levels below the window, so the function has to climb to the top and cannot stop at the
    // parent. Both widgets are owned by the window and deleted with it.
    QWidget *inner = new QWidget(new QWidget(&window));
    QWidget otherWindow;
    // Has no window, so it must not be taken as the match when the view is null as well; the last
    // check below depends on that.
    TestProjectDocument withoutWindow(QStringLiteral("U0"));
    TestProjectDocument document(QStringLiteral("U1"), QString(), &window);
    EXPECT_EQ(Utilities::documentForView(inner), &document);
    EXPECT_EQ(Utilities::documentForView(&window), &document);
    EXPECT_EQ(Utilities::documentForView(&otherWindow), nullptr);
    EXPECT_EQ(Utilities::documentForView(nullptr), nullptr);
}

TEST(UtilitiesSystemQueriesTest, FilesOpenWithTheApplicationAsPlainArguments)
{
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("arguments.txt"));
    const QString application = dir.filePath(QStringLiteral("editor"));
    writeFile(application, QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; "
                                          "done > '%1.part'\nmv '%1.part' '%1'\n")
                               .arg(output)
                               .toUtf8());
    QFile::setPermissions(application, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // One name looks like an option, the other holds a space, a semicolon and a command
    // substitution. Run through a shell, the second would create a file "x", which is checked for
    // below.
    writeFile(dir.filePath(QStringLiteral("-rf")), "image");
    writeFile(dir.filePath(QStringLiteral("a b;$(touch x).jpg")), "image");

    const QString previousFolder = QDir::currentPath();
    // The names are passed as relative ones, so the folder has to be current during the call. It
    // is restored before the first ASSERT, which could leave the test early and would otherwise
    // keep the changed folder for the tests after it.
    QDir::setCurrent(dir.path());
    const bool started = Utilities::openFiles(
        {QStringLiteral("-rf"), QStringLiteral("a b;$(touch x).jpg")}, application);
    QDir::setCurrent(previousFolder);
    ASSERT_TRUE(started);
    // A true result only says that the program was started; its output comes later.
    ASSERT_TRUE(processEventsUntil([&] { return QFileInfo::exists(output); }));
    // The program receives full paths although relative names were given, so "-rf" cannot be read
    // as an option.
    EXPECT_EQ(readFile(output),
              (dir.filePath(QStringLiteral("-rf")) + QLatin1Char('\n')
               + dir.filePath(QStringLiteral("a b;$(touch x).jpg")) + QLatin1Char('\n'))
                  .toUtf8());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x"))));

    // A desktop entry runs its Exec line with the files in place of its field code.
    QFile::remove(output);
    const QString entry = dir.filePath(QStringLiteral("editor.desktop"));
    // %F is the desktop entry code for a list of files. arg() replaces only %1 here and leaves it
    // in place, so the option --open must arrive first and the file after it.
    writeFile(entry,
              QStringLiteral("[Desktop Entry]\nType=Application\nName=Editor\nExec=%1 --open %F\n")
                  .arg(application)
                  .toUtf8());
    ASSERT_TRUE(Utilities::openFiles({dir.filePath(QStringLiteral("-rf"))}, entry));
    // The output of the first run was removed above; if it were still there, this wait would end
    // at once and the old arguments would be compared.
    ASSERT_TRUE(processEventsUntil([&] { return QFileInfo::exists(output); }));
    EXPECT_EQ(readFile(output),
              (QStringLiteral("--open\n") + dir.filePath(QStringLiteral("-rf")) + QLatin1Char('\n'))
                  .toUtf8());

    EXPECT_FALSE(Utilities::openFiles({}, dir.filePath(QStringLiteral("-rf")))); // not executable
    // A program that cannot be run gives false, but an empty application is a mistake of the
    // caller and throws.
    EXPECT_THROW(Utilities::openFiles({}, QString()), AssertionFailureException);
}

TEST(UtilitiesSystemQueriesTest, SystemProfilerArgumentsAreChecked)
{
    // No arguments at all and three arguments are both refused by an assertion; the pair of a
    // format and a data type is accepted.
    EXPECT_THROW(Utilities::readSystemProfilerWithArguments(std::nullopt),
                 AssertionFailureException);
    EXPECT_THROW(
        Utilities::readSystemProfilerWithArguments(QStringList{
            QStringLiteral("-xml"), QStringLiteral("SPHardwareDataType"), QStringLiteral("x")}),
        AssertionFailureException);
    // toList() gives an empty list if the result is of another type, which the size check below
    // then catches before the first entry is used.
    const QVariantList report =
        Utilities::readSystemProfilerWithArguments(
            QStringList{QStringLiteral("-xml"), QStringLiteral("SPHardwareDataType")})
            .toList();
    ASSERT_EQ(report.size(), 1);
    EXPECT_EQ(report[0].toMap().value(QStringLiteral("_dataType")).toString(),
              QStringLiteral("SPHardwareDataType"));
}

TEST(UtilitiesSystemQueriesTest, DisplayScaleIsTheLargestRatioAndAtLeastOne)
{
    struct Case
    {
        QList<double> ratios;
        double scale;
    };
    // Without screens the scale is 1.0, and a ratio of 0.5 is raised to 1.0. Otherwise the largest
    // ratio wins, wherever it stands in the list.
    const Case cases[] = {{{}, 1.0}, {{1.0, 2.0}, 2.0}, {{2.0, 1.0, 1.5}, 2.0}, {{0.5}, 1.0}};
    for (const Case &c : cases)
        EXPECT_EQ(Utilities::displayScaleForRatios(c.ratios), c.scale);
    EXPECT_GE(Utilities::getDisplayScale(), 1.0);
}

namespace {

/// The file manager's interface as a service on a private bus, answering on its own thread.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // Called from the test's thread while ShowItems() may be running on the service thread, so it
    // returns a copy made under the lock and not a reference.
    QList<QStringList> calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

public Q_SLOTS:
    // The name and the two parameters form the D-Bus method that callers look for, together with
    // the interface name in the class info above. Changing any of them would leave the call
    // unanswered.
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId);
        QMutexLocker lock(&m_mutex);
        m_calls.append(uris);
    }

private:
    // Mutable so that the const calls() can lock it too.
    mutable QMutex m_mutex;
    QList<QStringList> m_calls;
};

} // namespace

TEST(UtilitiesSystemQueriesTest, RevealAsksTheFileManagerToShowTheItem)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    // The program's session-bus connection is made on first use, so the test's bus must be
    // named before anything in this process asks for it.
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "a session bus is already in use by this process";

    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("bus.conf"));
    // A bus of its own, with its socket in the temporary folder. The policy lets every client own
    // names and send messages, which the fake service needs to register itself.
    writeFile(config,
              QStringLiteral(
                  "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                  "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                  "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>")
                  .arg(dir.path())
                  .toUtf8());
    QProcess bus;
    // --nofork keeps the daemon as the very process that QProcess started, so that kill() reaches
    // it later. The address is printed to standard output, where it is read below.
    bus.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus.waitForStarted());
    // Waits for a whole line, as a part of the address would be useless.
    ASSERT_TRUE(processEventsUntil([&] { return bus.canReadLine(); }));
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());

    QThread serviceThread;
    // With a thread of its own, the service can answer even while the test's thread is waiting for
    // the reply.
    serviceThread.start();
    FakeFileManager manager;
    // Must happen before the object is registered, so that its calls are delivered on the service
    // thread. An object with a parent could not be moved.
    manager.moveToThread(&serviceThread);
    // Also runs when an ASSERT below leaves the test. As the last of these objects to be declared,
    // it runs before the manager and the thread are destroyed: calls are cut off first, then the
    // thread is ended and waited for, as a QThread must not be destroyed while running. The
    // variable is removed so that later code does not look for a bus that is gone.
    const auto cleanUp = qScopeGuard([&] {
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-file-manager"));
        serviceThread.quit();
        serviceThread.wait();
        bus.kill();
        bus.waitForFinished();
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    });
    // A named connection of its own, separate from the session-bus connection that the program
    // opens through the variable.
    QDBusConnection service =
        QDBusConnection::connectToBus(address, QStringLiteral("fake-file-manager"));
    ASSERT_TRUE(service.isConnected());
    // The object is registered before the service name, so a caller that finds the name also finds
    // the object behind it.
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    // The space and the percent sign have to be encoded in the URI, where the name becomes
    // album%20100%25.fvproj.
    const QString item = dir.filePath(QStringLiteral("album 100%.fvproj"));
    writeFile(item);
    Utilities::openPathInFinder(item);
    // An empty path must not reach the file manager, so exactly one call is expected below.
    Utilities::openPathInFinder(QString());
    ASSERT_TRUE(processEventsUntil([&] { return !manager.calls().isEmpty(); }));
    QCoreApplication::processEvents();
    const QList<QStringList> calls = manager.calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0], QStringList({QUrl::fromLocalFile(item).toString(QUrl::FullyEncoded)}));
}

#include "UtilitiesSystemQueriesTest.moc"
