/*
 * Hands files and addresses to an AppDelegate the way the system or a second start of the program
 * would, and checks what reaches the recording fakes behind it. Files go in through
 * applicationOpenFiles or handleLaunchRequest and show up as opened documents or as imports into a
 * project window, while addresses go through handleGetURLEvent and lead to a package lookup, an
 * opened project or an alert. Part of this happens after the call has returned, so those tests
 * wait with the event loop running. Where the call itself blocks in a dialog, a timer set
 * beforehand answers it.
 */
#include "AppTestSupport.h"

#include <RecordingAlertService.h>

#include <app/ChooseProjectWindowController.h>

#include <foundation/DefaultsCenter.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Members are built in the order of their declaration, not of their use. The private home comes
// first, so that settings are read from it, and the delegate comes last, because its initialiser
// calls services.make(). On destruction the delegate goes first, while the lists its hooks write
// to still exist.
struct OpenedFilesShell
{
    OpenedFilesShell()
        : delegate(services.make(), {QStringLiteral("folvara")})
    {
        // Both launch steps run here, since a request made before them is held back, as the launch
        // test at the end shows.
        delegate.applicationWillFinishLaunching();
        delegate.applicationDidFinishLaunching();
    }
    ScopedAppHome home;
    RecordingAlertService alerts;
    TestServices services;
    AppDelegate delegate;
};

// Creates an empty file and any missing folders above it, so a name such as "shots/deep/b.png"
// works. Having no content, the files can be told apart by name and time alone. A modified value
// of 0 leaves the current time.
QString touch(const QTemporaryDir &folder, const QString &name, qint64 modified = 0)
{
    const QString path = folder.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // The time can be set only while the file is open, and nothing is written afterwards that
    // would move it again.
    if (modified > 0)
        file.setFileTime(QDateTime::fromSecsSinceEpoch(modified),
                         QFileDevice::FileModificationTime);
    return path;
}

} // namespace

TEST(AppDelegateOpenedFilesTest, ProjectFilesOpenAndCapitalExtensionsDoNot)
{
    OpenedFilesShell shell;
    QTemporaryDir folder;
    const QString project = touch(folder, "Trip.fvproj");
    const QString capital = touch(folder, "Old.FVPROJ");
    // Both paths go in one call, so refusing the second must not keep the first from opening.
    shell.delegate.applicationOpenFiles({project, capital});
    EXPECT_EQ(shell.services.documents->opened, QList<QUrl>{QUrl::fromLocalFile(project)});
    EXPECT_EQ(shell.services.documents->displayed, QList<bool>{true});
}

TEST(AppDelegateOpenedFilesTest, ImagesGoIntoTheOnlyOpenProject)
{
    OpenedFilesShell shell;
    QTemporaryDir folder;
    touch(folder, "shots/a.JPG");
    touch(folder, "shots/deep/b.png");
    const QString image = touch(folder, "c.tif");

    // No project open: nothing happens.
    shell.delegate.applicationOpenFiles({image});
    EXPECT_TRUE(shell.services.documents->opened.isEmpty());

    // The same image that had no effect a moment ago now has a project to go to.
    FakeProjectDocument *document = shell.services.documents->add("/p/a.fvproj");
    const QStringList handed{folder.filePath("shots"), image};
    shell.delegate.applicationOpenFiles(handed);
    // The project's window is brought to the front before the import begins.
    EXPECT_EQ(document->projectWindow->calls, (QStringList{"orderFront", "import"}));
    EXPECT_EQ(document->projectWindow->importedPaths, QList<QStringList>{handed})
        << "the paths as handed over, not the files found";

    // Nothing importable: nothing imported.
    document->projectWindow->calls.clear();
    // The list was cleared just before, so its staying empty means the window was not even raised
    // for a text file.
    shell.delegate.applicationOpenFiles({touch(folder, "notes.txt")});
    EXPECT_TRUE(document->projectWindow->calls.isEmpty());
}

TEST(AppDelegateOpenedFilesTest, TwoProjectsAskWhichOneWithTheImageCount)
{
    OpenedFilesShell shell;
    QTemporaryDir folder;
    touch(folder, "shots/a.jpg");
    touch(folder, "shots/b.jpeg");
    touch(folder, "shots/c.psd");
    FakeProjectDocument *first = shell.services.documents->add("/p/First.fvproj");
    FakeProjectDocument *second = shell.services.documents->add("/p/Second.fvproj");

    // Cancel imports nothing.
    qint64 rows = 0;
    QString line;
    // applicationOpenFiles does not return while the chooser is up. The timer is therefore set
    // first and fires in the chooser's own event loop, where the dialog is the active modal
    // widget.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // A failed ASSERT leaves this lambda only, not the whole test.
        ASSERT_NE(dialog, nullptr);
        // The values are copied out while the dialog exists and are checked after the call has
        // returned.
        rows = dialog->findChild<QTableWidget *>()->rowCount();
        line = dialog->findChild<QLabel *>("numberOfImportedImagesTextField")->text();
        dialog->findChild<QPushButton *>("cancelButton")->click();
    });
    shell.delegate.applicationOpenFiles({folder.filePath("shots")});
    // Two open projects give two rows, and the three pictures in the folder (jpg, jpeg, psd) give
    // the 3 in the text.
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(line.contains(QStringLiteral("3"))) << line.toStdString();
    EXPECT_TRUE(first->projectWindow->calls.isEmpty());
    EXPECT_TRUE(second->projectWindow->calls.isEmpty());

    // OK without a row leaves the chooser up; a double click on the first row chooses it.
    bool stayedUp = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QPushButton *>("okButton")->click();
        // Read straight after the click, before the double click below closes the chooser.
        stayedUp = dialog->isVisible();
        auto *table = dialog->findChild<QTableWidget *>();
        EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("First"));
        // The signal is emitted directly, which spares working out where the cell lies. It has to
        // end the chooser as well, or the call below would not return.
        Q_EMIT table->cellDoubleClicked(0, 0);
    });
    shell.delegate.applicationOpenFiles({folder.filePath("shots")});
    EXPECT_TRUE(stayedUp);
    EXPECT_EQ(first->projectWindow->calls, (QStringList{"orderFront", "import"}));
    EXPECT_TRUE(second->projectWindow->calls.isEmpty());
}

TEST(AppDelegateOpenedFilesTest, FilesHandedOverWhileAModalWindowIsUpWaitForIt)
{
    OpenedFilesShell shell;
    QTemporaryDir folder;
    const QString first = touch(folder, "Trip.fvproj");
    const QString second = touch(folder, "Wedding.fvproj");
    QDialog modal;
    modal.setModal(true);
    // Unlike exec(), show() returns at once, so the test can go on while the window blocks the
    // others.
    modal.show();
    shell.delegate.applicationOpenFiles({first});
    shell.delegate.handleLaunchRequest({.paths = {second}, .urls = {}});
    // Twice the delegate's own constant, so that the empty list is not merely the result of
    // looking too early.
    QTest::qWait(2 * AppDelegate::kOpenedFilesWaitMilliseconds);
    EXPECT_TRUE(shell.services.documents->opened.isEmpty()) << "waits for the modal window";
    modal.hide();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shell.services.documents->opened.size() == 2; }, 5000));
    // The order of arrival is kept across the two ways in.
    EXPECT_EQ(shell.services.documents->opened,
              (QList<QUrl>{QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}));
}

TEST(AppDelegateOpenedFilesTest, EditAlbumOpensTheMostRecentlyChangedStoredProject)
{
    OpenedFilesShell shell;
    QTemporaryDir folder;
    const QString older = touch(folder, "Older.fvproj", 1600000000);
    const QString newer = touch(folder, "Newer.fvproj", 1650000000);
    const QString image = touch(folder, "Newest.jpg", 1700000000);
    // Five addresses with one right answer. Newest.jpg has the latest time but is no project, the
    // https address is not a local file, and Gone.fvproj does not exist. Of the two that remain,
    // Newer (1650000000) beats Older (1600000000).
    shell.services.cloud->packages.insert(
        "pkg_42", {QUrl::fromLocalFile(older).toString(), QUrl::fromLocalFile(newer).toString(),
                   QUrl::fromLocalFile(image).toString(), QStringLiteral("https://host/x.fvproj"),
                   QUrl::fromLocalFile(folder.filePath("Gone.fvproj")).toString()});
    shell.delegate.handleGetURLEvent("com-veltrane-folvara://edit_album/?package_id=pkg_42");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shell.services.documents->opened.isEmpty(); }, 5000));
    EXPECT_EQ(shell.services.documents->opened, QList<QUrl>{QUrl::fromLocalFile(newer)});
    EXPECT_TRUE(shell.alerts.alerts.isEmpty());
}

TEST(AppDelegateOpenedFilesTest, EditAlbumWithoutProjectAlertsOnceNoModalWindowIsUp)
{
    OpenedFilesShell shell;
    QDialog modal;
    modal.setModal(true);
    modal.show();
    shell.delegate.handleGetURLEvent("com-veltrane-folvara://edit_album/?package_id=unknown");
    QTest::qWait(200);
    EXPECT_TRUE(shell.alerts.alerts.isEmpty()) << "waits for the modal window";
    // The lookup does not wait for the modal window; the alert alone is held back.
    EXPECT_EQ(shell.services.cloud->askedPackages, QStringList{"unknown"});
    modal.hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shell.alerts.alerts.isEmpty(); }, 8000));
    const AlertRequest alert = shell.alerts.alerts.first();
    EXPECT_EQ(alert.helpAnchor, QStringLiteral("error_open_project_from_web"));
    EXPECT_EQ(alert.messageText, QStringLiteral("Project not found"));
    EXPECT_TRUE(alert.informativeText.contains(QStringLiteral("Folvara")));
}

TEST(AppDelegateOpenedFilesTest, ManyEditAlbumAddressesWithoutProjectShowOneAlert)
{
    OpenedFilesShell shell;
    LaunchRequest request;
    for (int i = 0; i < 1000; ++i)
        request.urls.append(
            QStringLiteral("com-veltrane-folvara://edit_album/?package_id=unknown%1").arg(i));
    shell.delegate.handleLaunchRequest(request);
    // Each of the 1000 addresses is still looked up; what is merged is the alert.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shell.services.cloud->askedPackages.size() == 1000; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shell.alerts.alerts.isEmpty(); }, 5000));
    // Leaves time for a second alert to appear before they are counted.
    QTest::qWait(50);
    EXPECT_EQ(shell.alerts.alerts.size(), 1);

    // A later address without a project gets its own alert.
    shell.delegate.handleGetURLEvent("com-veltrane-folvara://edit_album/?package_id=later");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell.alerts.alerts.size() == 2; }, 5000));
}

TEST(AppDelegateOpenedFilesTest, OtherAddressesAreIgnoredAndLogged)
{
    OpenedFilesShell shell;
    LogCapture log;
    // Three ways to miss: the right scheme with another action, the right action under another
    // scheme, and text that is no address.
    for (const char *address : {"com-veltrane-folvara://open_spread/?package_id=1",
                                "https://edit_album/?package_id=1", "not an address"}) {
        shell.delegate.handleGetURLEvent(QString::fromLatin1(address));
    }
    // A late alert or lookup would still be caught by the checks below.
    QTest::qWait(50);
    EXPECT_TRUE(shell.alerts.alerts.isEmpty());
    EXPECT_TRUE(shell.services.cloud->askedPackages.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("ignored an address")));
}

TEST(AppDelegateOpenedFilesTest, LaunchRequestsWaitForTheLaunchAndAnEmptyOneReopens)
{
    ScopedAppHome home;
    RecordingAlertService alerts;
    TestServices services;
    // OpenedFilesShell is not used here, because its constructor would already have run the
    // launch.
    AppDelegate delegate(services.make(), {QStringLiteral("folvara")});
    QTemporaryDir folder;
    const QString project = touch(folder, "Trip.fvproj");
    delegate.handleLaunchRequest({.paths = {project}, .urls = {}});
    EXPECT_TRUE(services.documents->opened.isEmpty());
    delegate.applicationWillFinishLaunching();
    DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(true);
    delegate.applicationDidFinishLaunching();
    // Checked without waiting: the held file is opened before applicationDidFinishLaunching
    // returns.
    EXPECT_EQ(services.documents->opened, QList<QUrl>{QUrl::fromLocalFile(project)});
    // The project did not open (the controller records only): the start window is back.
    QWidget *start = delegate.startupWindowController()->window();
    EXPECT_TRUE(start->isVisible());
    // Hidden first, so that being visible again can come only from the empty request.
    start->hide();
    delegate.handleLaunchRequest({});
    EXPECT_TRUE(start->isVisible());
}
