/*
 * Drives an AppDelegate through its launch, running and termination steps with fake services, and
 * checks what each step leaves behind. Most tests build a Launch, which sets up a home folder,
 * recorded alerts and the services before the delegate, then call applicationWillFinishLaunching
 * and applicationDidFinishLaunching in that order. The effects are read from the list of hook
 * calls, the fake documents, the recorded alerts and the process-wide settings. Those settings and
 * managers are shared state, so a test sets the values it depends on and puts back what could
 * reach the next one. Time is a plain number in the services, which lets minutes pass without
 * waiting; work that the delegate puts off is waited for with the event loop running.
 */
#include "AppTestSupport.h"

#include <RecordingAlertService.h>

#include <app/MainMenu.h>

#include <ui/controls/DebugHintWindow.h>
#include <ui/controls/DebugWindow.h>

#include <librarydb/TemplatesManager.h>

#include <foundation/ApplicationVersion.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/PathsManager.h>
#include <foundation/Utilities+SystemQueries.h>
#include <platform/AppLocations.h>
#include <platform/CrashReportClient.h>
#include <platform/NotificationCenter.h>

#include <TestFiles.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Only the program's name, so no launch switch is on.
const QStringList kPlainLaunch{QStringLiteral("folvara")};

// The delegate takes its services when it is constructed, so the order of the members matters:
// home, alerts and services exist before it and are destroyed after it. Fields of the fakes can
// still be changed later through the services member.
struct Launch
{
    explicit Launch(const QStringList &arguments = kPlainLaunch)
        : delegate(services.make(), arguments)
    {
        // Without this, applicationDidFinishLaunching would bring up the agreement window; the
        // test of that window turns the setting off again.
        DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(true);
    }
    ScopedAppHome home;
    RecordingAlertService alerts;
    TestServices services;
    AppDelegate delegate;
};

} // namespace

TEST(AppDelegateLaunchTest, FirstStepsRecordTheBuildAndReadTheStateFile)
{
    Launch launch;
    // A state file with one remembered layout of spread 3.
    ASSERT_TRUE(writeFile(PathsManager::sharedManager().pathConfigFile(),
                          "<templates_manager><last_used_layouts_print><layout><key>3</key>"
                          "<code>{\"hh1\":\"Lib---7\"}</code></layout></last_used_layouts_print>"
                          "</templates_manager>"));
    // The manager is shared by the whole process. Emptied first, it can only get the layout of
    // spread 3 from the file just written.
    TemplatesManager::globalManager()->resetLastUsedLayouts();
    launch.delegate.applicationWillFinishLaunchingBeforeWindows();
    EXPECT_EQ(launch.services.documents->autosavingDelay(), 15.0);
    EXPECT_EQ(launch.services.hooks, QStringList{"handleCrashReportsStart"});
    EXPECT_EQ(DefaultsCenter::sharedInstance().installedBuildID(),
              ApplicationVersion::buildDate() + QStringLiteral(" 16009023"));
    // The text in the code element is itself JSON: the layout with key 3 becomes an entry 3 whose
    // "hh1" is "Lib---7".
    EXPECT_EQ(TemplatesManager::globalManager()->dictLastUsedLayoutsPrint().value(3).value("hh1"),
              QStringLiteral("Lib---7"));
    // Only once per run.
    launch.delegate.applicationWillFinishLaunchingBeforeWindows();
    // A second call must not run the steps again, so the list still holds the one entry from the
    // first.
    EXPECT_EQ(launch.services.hooks.size(), 1);
    // Leaves nothing of this layout for the tests that follow.
    TemplatesManager::globalManager()->resetLastUsedLayouts();
}

TEST(AppDelegateLaunchTest, StateFileWithADocumentTypeIsNotRead)
{
    Launch launch;
    ASSERT_TRUE(
        writeFile(PathsManager::sharedManager().pathConfigFile(),
                  "<!DOCTYPE t [<!ENTITY e \"3\">]><templates_manager><last_used_layouts_print>"
                  "<layout><key>&e;</key><code>{\"h1\":\"X---1\"}</code></layout>"
                  "</last_used_layouts_print></templates_manager>"));
    TemplatesManager::globalManager()->resetLastUsedLayouts();
    // If the document type were accepted, the entity would expand to 3 and the layout would be
    // stored under that key. The map must stay empty, so the file is refused as a whole and not
    // only the entity.
    launch.delegate.readGlobalData();
    EXPECT_TRUE(TemplatesManager::globalManager()->dictLastUsedLayoutsPrint().isEmpty());
}

TEST(AppDelegateLaunchTest, PhasesRunTheirStepsInOrder)
{
    Launch launch;
    launch.delegate.applicationWillFinishLaunching();
    // The launch counts as in progress from the first phase until applicationDidFinishLaunching
    // has run; the second phase is checked for the opposite below.
    EXPECT_TRUE(launch.delegate.isLaunchingInProgress());
    EXPECT_TRUE(launch.delegate.isLaunchingOrModalWindowShown());
    ASSERT_NE(launch.delegate.startupWindowController(), nullptr);
    EXPECT_TRUE(launch.delegate.startupWindowController()->window()->isVisible());
    // Compared as a whole list, so a step that is missing, added or moved fails the test.
    EXPECT_EQ(launch.services.hooks,
              (QStringList{"handleCrashReportsStart", "startupWindowMade",
                           "resetUserActionTimeStartpoint", "detectNewestInstalledPhotoshop"}));
    // Emptied so that the next comparison covers the second phase alone.
    launch.services.hooks.clear();

    // Client and setting start out opposed. If the launch did not carry the setting over to the
    // client, sending would still be on in the check below.
    CrashReportClient::shared().setSendingEnabled(true);
    DefaultsCenter::sharedInstance().setShouldSendCRSentryData(false);
    launch.delegate.applicationDidFinishLaunching();
    EXPECT_FALSE(launch.delegate.isLaunchingInProgress());
    EXPECT_EQ(launch.services.hooks,
              (QStringList{"redirectStandardError:" + PathsManager::sharedManager().pathLogFile(),
                           "openAlbumSpecificationsCatalogue", "requestInAppMessages"}));
    EXPECT_TRUE(launch.delegate.isProjectsInUseTimerRunning());
    EXPECT_FALSE(launch.delegate.useBinaryDocumentFormat());
    EXPECT_EQ(launch.delegate.mainMenu()->menuWithTag(100)->title(), QStringLiteral("Folvara 2"));
    EXPECT_EQ(launch.delegate.mainMenu()->itemWithTag(103)->text(),
              QStringLiteral("Quit Folvara 2"));

    // The crash-report client: this build's connection, sending as the setting says, tags.
    CrashReportClient &crashReports = CrashReportClient::shared();
    // Fatal, because the next line reads through the connection.
    ASSERT_TRUE(crashReports.connection());
    EXPECT_EQ(crashReports.connection()->host, QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(crashReports.isSendingEnabled());
    EXPECT_EQ(crashReports.tags().value("build_id"), QStringLiteral("16009023"));
    EXPECT_EQ(crashReports.tags().value("host_name"), QSysInfo::machineHostName());

    // The update check: the feed, every hour, asking the delegate.
    EXPECT_EQ(launch.services.updater->feed, QUrl("https://updates.example/feed"));
    EXPECT_EQ(launch.services.updater->interval, 3600.0);
    // The updater asks this object whether a check may run now; updaterMayCheckForUpdates is
    // tested with a modal window further down.
    EXPECT_EQ(launch.services.updater->delegate, &launch.delegate);

    // Usage metrics go two seconds later; no debug windows without debug mode.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return launch.services.hooks.contains("sendPendingMetrics"); }, 5000));
    // Checked after the delayed metrics step, so windows that were made late would be noticed as
    // well.
    EXPECT_EQ(launch.delegate.projectTimersWindow(), nullptr);
    EXPECT_EQ(launch.delegate.hintsDebugWindow(), nullptr);
    EXPECT_TRUE(launch.alerts.alerts.isEmpty());
}

TEST(AppDelegateLaunchTest, TheLaunchRemovesWhatAKilledRunLeft)
{
    Launch launch;
    // A run that was killed mid-export: its work folder in the temporary folder, and the
    // partial file beside its target, noted in the work folder.
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ASSERT_TRUE(ended.waitForFinished());
    const QString pid = QString::number(ended.processId());
    QTemporaryDir exportFolder;
    const QString work = AppLocations::temporaryDirectory() + QStringLiteral("/folvara-work-") + pid
                         + QStringLiteral("-k1ll3d");
    ASSERT_TRUE(writeFile(work + QStringLiteral("/album/Album/spread_1.jpg"), "left"));
    // The note holds one folder per line in the file system's own encoding. It leads the clean-up
    // to partial files that lie outside the temporary folder.
    ASSERT_TRUE(writeFile(work + QStringLiteral("/output-folders"),
                          QFile::encodeName(exportFolder.path()) + '\n'));
    // The partial file carries the target's name between a leading dot and the marker with the
    // process number. The finished file beside it has neither and must stay.
    const QString partial = exportFolder.filePath(QStringLiteral(".My_Album.pdf.fvtmp-") + pid
                                                  + QStringLiteral("-a1b2c3"));
    ASSERT_TRUE(writeFile(partial, "%PDF-1.4 half"));
    ASSERT_TRUE(writeFile(exportFolder.filePath(QStringLiteral("My_Album.pdf")), "%PDF whole"));

    launch.delegate.applicationWillFinishLaunching();
    // Polled, so the test also holds when the removal is still going on after the launch call has
    // returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(work); }, 10'000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(partial); }, 10'000));
    // Looked at last, when the clean-up is known to have worked in this folder.
    EXPECT_TRUE(QFileInfo::exists(exportFolder.filePath(QStringLiteral("My_Album.pdf"))));
}

TEST(AppDelegateLaunchTest, LaunchArgumentsCountOnlyAsWholeElements)
{
    // Both switches stand as whole elements here and must take effect.
    Launch exact({"folvara", "--save-with-old-format", "--debugMode"});
    exact.delegate.applicationWillFinishLaunching();
    exact.delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(exact.delegate.useBinaryDocumentFormat());
    EXPECT_TRUE(exact.services.startupCalls.contains("setBuildVersionInfo"));
    EXPECT_TRUE(exact.delegate.isDebugBuild());
    EXPECT_FALSE(exact.delegate.isReleaseBuild());
    ASSERT_NE(exact.delegate.projectTimersWindow(), nullptr);
    ASSERT_NE(exact.delegate.hintsDebugWindow(), nullptr);
    // The debug item is looked for in the last menu but one, so a menu added at the end of the bar
    // would move the search to the wrong one.
    const QList<QMenu *> menus = exact.delegate.mainMenu()->topLevelMenus();
    bool hintItem = false;
    for (QAction *action : menus.at(menus.size() - 2)->actions())
        hintItem = hintItem || action->text() == QStringLiteral("Show Hint Window");
    EXPECT_TRUE(hintItem);

    // Each of these comes close without being equal: a switch with a letter before it, one with a
    // letter after it, and one with a single dash. A search for the switch inside the text would
    // accept the first two.
    Launch inside({"folvara", "x--save-with-old-format", "--debugModeX", "-debugMode"});
    inside.delegate.applicationWillFinishLaunching();
    inside.delegate.applicationDidFinishLaunching();
    EXPECT_FALSE(inside.delegate.useBinaryDocumentFormat());
    EXPECT_FALSE(inside.delegate.isDebugBuild());
    EXPECT_TRUE(inside.delegate.isReleaseBuild());
    EXPECT_EQ(inside.delegate.projectTimersWindow(), nullptr);
}

TEST(AppDelegateLaunchTest, AgreementWindowRunsModallyUntilAccepted)
{
    Launch launch;
    // Undoes what the constructor of Launch has just set, so that the agreement is asked for.
    DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(false);
    struct Agreement final : ShellWindowController
    {
        // The widget is part of the controller, so the pointer is good for as long as the delegate
        // keeps the controller.
        QWidget *window() override { return &widget; }
        QWidget widget;
    };
    // The delegate's factory is fixed at construction: a second delegate gets one.
    TestServices services;
    AppServices withAgreement = services.make();
    bool shownModally = false;
    withAgreement.licenseAgreementWindow = [&](AppDelegate &) {
        auto agreement = std::make_unique<Agreement>();
        // The controller is handed over on return, but it stays at the same place on the heap, so
        // this pointer still fits when the timer fires.
        QWidget *widget = &agreement->widget;
        // A timer of zero runs only once an event loop turns, which here is the one of the modal
        // window. With the widget as its context it is dropped if the widget is destroyed first.
        QTimer::singleShot(0, widget, [widget, &shownModally] {
            shownModally = QApplication::activeModalWidget() == widget;
            DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(true);
            // Hiding the widget ends the modal run. Without it the launch would never come back to
            // the test.
            widget->hide();
        });
        return agreement;
    };
    AppDelegate delegate(std::move(withAgreement), kPlainLaunch);
    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(shownModally);
    EXPECT_TRUE(delegate.isProjectsInUseTimerRunning()) << "the launch went on after it";
}

TEST(AppDelegateLaunchTest, TerminationStopsTheTimerAndWritesTheStateFile)
{
    Launch launch;
    launch.delegate.applicationWillFinishLaunching();
    launch.delegate.applicationDidFinishLaunching();
    // With the old file gone, one found after termination must have been written by it.
    QFile::remove(PathsManager::sharedManager().pathConfigFile());
    launch.services.hooks.clear();
    launch.delegate.applicationWillTerminate();
    EXPECT_FALSE(launch.delegate.isProjectsInUseTimerRunning());
    QFile state(PathsManager::sharedManager().pathConfigFile());
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    // The file has to be the manager's XML byte for byte, with nothing around it.
    EXPECT_EQ(state.readAll(), TemplatesManager::globalManager()->asXMLString().toUtf8());
    EXPECT_EQ(launch.services.hooks, (QStringList{"saveUserActionLog", "closeCloudProofingLog"}));
}

TEST(AppDelegateLaunchTest, TimerAddsTimeOnlyToWindowsUpdatedInTheLastMinute)
{
    Launch launch;
    FakeProjectDocument *recent = launch.services.documents->add("/p/recent.fvproj");
    FakeProjectDocument *stale = launch.services.documents->add("/p/stale.fvproj");
    FakeProjectDocument *background = launch.services.documents->add("/p/background.fvproj");
    // The three windows differ in one point each: edited 59 seconds ago, just within the minute;
    // edited 61 seconds ago, just outside it; and edited 10 seconds ago but not the key window.
    recent->projectWindow->lastEdit = launch.services.now - 59;
    stale->projectWindow->lastEdit = launch.services.now - 61;
    background->projectWindow->lastEdit = launch.services.now - 10;
    background->projectWindow->keyWindow = false;
    for (int tick = 0; tick < 3; ++tick)
        launch.delegate.checkAllProjectsState();
    // Each call adds one to a window that qualifies, so three calls give 3.
    EXPECT_EQ(recent->projectWindow->editingTime, 3);
    EXPECT_EQ(stale->projectWindow->editingTime, 0);
    // The call itself must not be made, which a time of 0 alone would not show.
    EXPECT_FALSE(stale->projectWindow->calls.contains("incrementProjectTimeUsage"));
    EXPECT_EQ(background->projectWindow->editingTime, 0) << "only the key window counts";
}

TEST(AppDelegateLaunchTest, DebugModeShowsEachProjectsTimesInTheTimersWindow)
{
    Launch launch({"folvara", "--debugMode"});
    launch.delegate.applicationWillFinishLaunching();
    launch.delegate.applicationDidFinishLaunching();
    FakeProjectDocument *document = launch.services.documents->add("/p/Wedding.fvproj");
    // One tick raises both counters by one: a total of 100 becomes 101, and the current time goes
    // from 0 to 1. Both numbers appear in the text below.
    document->totalTime = 100;
    document->projectWindow->lastEdit = launch.services.now;
    launch.delegate.showProjectsTimerWindow();
    launch.delegate.checkAllProjectsState();
    // The text is compared exactly, with its tabs and the space before the line break.
    EXPECT_EQ(
        launch.delegate.projectTimersWindow()->debugTextView()->toPlainText(),
        QStringLiteral("Wedding.fvproj \t total time: 101 \t current time: 1 is active: 1 \n"));
}

TEST(AppDelegateLaunchTest, PointingDevicesSetHorizontalScrolling)
{
    // The rows spell out the rule: a Magic Mouse gives horizontal scrolling whatever else is
    // connected, and a trackpad gives it only when there is no external mouse.
    const struct
    {
        PointingDevices devices;
        bool horizontal;
    } cases[] = {
        {{.magicMouse = true, .trackpad = false, .externalMouse = true}, true},
        {{.magicMouse = false, .trackpad = true, .externalMouse = false}, true},
        {{.magicMouse = false, .trackpad = true, .externalMouse = true}, false},
        {{.magicMouse = false, .trackpad = false, .externalMouse = false}, false},
    };
    Launch launch;
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    for (const auto &c : cases) {
        defaults.setMouseScrolling(0);
        // Starts from the opposite of the expected value, so the check passes only if the delegate
        // really wrote the setting.
        defaults.setHorizontalScrolling(!c.horizontal);
        launch.services.devices = c.devices;
        launch.delegate.checkIsMagicMouseConnected();
        EXPECT_EQ(defaults.horizontalScrolling(), c.horizontal);
    }
    // A scrolling mode the user chose is left alone.
    defaults.setMouseScrolling(2);
    defaults.setHorizontalScrolling(false);
    // A Magic Mouse would turn horizontal scrolling on, as in the first row of the table; with
    // mode 2 set it must stay off.
    launch.services.devices = {.magicMouse = true, .trackpad = false, .externalMouse = false};
    launch.delegate.checkIsMagicMouseConnected();
    EXPECT_FALSE(defaults.horizontalScrolling());
}

TEST(AppDelegateLaunchTest, ImageCacheWarningFollowsTheSettingAndTheLastWarning)
{
    Launch launch;
    // A cache of 1 MB on a volume with 1 MB free is too big.
    ASSERT_TRUE(
        writeFile(PathsManager::sharedManager().pathCachedProjectResources() + "/p/cache.bin",
                  QByteArray(600000, 'x')));
    // The made-up volume has 10,000,000 bytes, of which 1,000,000 are free, so the result does not
    // depend on the disk the test runs on.
    Utilities::setVolumeSizeQuery([](const QString &, FVError *) {
        return std::optional<std::pair<qint64, qint64>>({10000000, 1000000});
    });
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    const double now = launch.services.now;

    // Off, or warned nine days ago: no check is scheduled.
    defaults.setShouldCheckedCacheUsage(false);
    // With the last warning as far back as it can be, only the switched-off setting can hold the
    // check back. The second call turns this round: the setting is on and only the nine days hold
    // it back.
    defaults.setLastCheckedCacheUsage(0);
    launch.delegate.checkUsageDiskSpace();
    defaults.setShouldCheckedCacheUsage(true);
    defaults.setLastCheckedCacheUsage(now - 9 * 86400);
    launch.delegate.checkUsageDiskSpace();
    // Waits half a second longer than the delay of a scheduled check, so one that was wrongly
    // scheduled by either call would have shown its alert.
    QTest::qWait(AppDelegate::kCacheCheckDelayMilliseconds + 500);
    EXPECT_TRUE(launch.alerts.alerts.isEmpty());

    // Warned eleven days ago: the warning comes 5 seconds later; Ignore with the box ticked
    // turns the check off and stores the time of the check.
    defaults.setLastCheckedCacheUsage(now - 11 * 86400);
    // Has to be in place before the check is scheduled, since the alert is answered as soon as it
    // comes up.
    launch.alerts.responses = {{.buttonNumber = 1001, .suppressionButtonChecked = true}};
    launch.delegate.checkUsageDiskSpace();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !launch.alerts.alerts.isEmpty(); }, 10000));
    const AlertRequest alert = launch.alerts.alerts.first();
    EXPECT_EQ(alert.helpAnchor, QStringLiteral("warning_startup_image_cache_low_disk_space"));
    EXPECT_TRUE(alert.showsSuppressionButton);
    EXPECT_EQ(alert.buttonTitles.size(), 2);
    EXPECT_TRUE(alert.informativeText.contains(QStringLiteral("1 MB")));
    EXPECT_FALSE(defaults.shouldCheckedCacheUsage());
    EXPECT_EQ(defaults.lastCheckedCacheUsage(), now);
    // Ignore leaves the cached files where they are; the folder is needed again for the Clear
    // Cache part below.
    EXPECT_TRUE(
        QFileInfo::exists(PathsManager::sharedManager().pathCachedProjectResources() + "/p"));

    // Clear Cache removes the caches of projects that are not open.
    launch.alerts.responses = {{.buttonNumber = 1000, .suppressionButtonChecked = false}};
    // Called directly, which skips both the setting and the delay. The time is one second later,
    // so the stored value can be told from the one before.
    launch.delegate.checkCachedImagesFolderSize(now + 1);
    EXPECT_FALSE(
        QFileInfo::exists(PathsManager::sharedManager().pathCachedProjectResources() + "/p"));
    // The first warning had turned the check off. Answering with the box not ticked turns it on
    // again.
    EXPECT_TRUE(defaults.shouldCheckedCacheUsage());
    EXPECT_EQ(defaults.lastCheckedCacheUsage(), now + 1);
    // The query is not part of Launch and would outlive this test, so later tests would otherwise
    // get the made-up sizes.
    Utilities::setVolumeSizeQuery({});
}

TEST(AppDelegateLaunchTest, UnsupportedVersionWarningAtMostEveryTenMinutes)
{
    Launch launch;
    launch.delegate.applicationWillFinishLaunching();
    launch.delegate.applicationDidFinishLaunching();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    const QString name = QStringLiteral("CloudProofingApiNotSuportedErrorNotification");
    launch.alerts.responses = {{.buttonNumber = 1000, .suppressionButtonChecked = false}};
    center.postNotification(name);
    ASSERT_TRUE(QTest::qWaitFor([&] { return launch.alerts.alerts.size() == 1; }, 5000));
    EXPECT_EQ(launch.alerts.alerts[0].kind, AlertKind::Plain);
    EXPECT_EQ(launch.alerts.alerts[0].buttonTitles.size(), 2);
    EXPECT_EQ(launch.services.updater->checks, 1) << "the default button checks for updates";

    // Ten seconds after the first warning the same notification must stay silent, and one with
    // another name must do nothing.
    launch.services.now += 10;
    center.postNotification(name);
    center.postNotification(QStringLiteral("SomethingElse"));
    // The first alert also came only through the event loop, so a wrong second one needs time to
    // appear.
    QTest::qWait(100);
    EXPECT_EQ(launch.alerts.alerts.size(), 1);

    // This makes 611 seconds since the warning, past the 600 of the ten minutes. The notification
    // that was kept silent did not start the time again.
    launch.services.now += 601;
    launch.alerts.responses = {{.buttonNumber = 1001, .suppressionButtonChecked = false}};
    center.postNotification(name);
    ASSERT_TRUE(QTest::qWaitFor([&] { return launch.alerts.alerts.size() == 2; }, 5000));
    // Still 1, from the default button of the first warning.
    EXPECT_EQ(launch.services.updater->checks, 1) << "the alternate button checks nothing";
}

TEST(AppDelegateLaunchTest, UnsupportedVersionWarningWaitsForTheModalWindow)
{
    Launch launch;
    launch.delegate.applicationWillFinishLaunching();
    launch.delegate.applicationDidFinishLaunching();
    QDialog modal;
    modal.setModal(true);
    // Shown with show() and not exec(), so the test keeps control while the window counts as
    // modal.
    modal.show();
    ASSERT_TRUE(launch.delegate.isLaunchingOrModalWindowShown());
    EXPECT_FALSE(launch.delegate.updaterMayCheckForUpdates());
    NotificationCenter::defaultCenter().postNotification(
        QStringLiteral("CloudProofingApiNotSuportedErrorNotification"));
    // Long enough for a wrong warning to appear, while the notification has to be remembered as
    // pending.
    QTest::qWait(1200);
    EXPECT_TRUE(launch.alerts.alerts.isEmpty());
    EXPECT_TRUE(launch.delegate.isDeprecatedApiWarningPending());
    modal.hide();
    // No second notification is posted: once the modal window is gone, the pending one must bring
    // up the alert by itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return launch.alerts.alerts.size() == 1; }, 5000));
    EXPECT_FALSE(launch.delegate.isDeprecatedApiWarningPending());
    EXPECT_TRUE(launch.delegate.updaterMayCheckForUpdates());
}

TEST(AppDelegateLaunchTest, ProofingStateOfRefreshedProjectsIsUpdated)
{
    Launch launch;
    FakeProjectDocument *refreshed = launch.services.documents->add("/p/a.fvproj");
    refreshed->proofingURL = QUrl("https://proofing.example/a");
    FakeProjectDocument *other = launch.services.documents->add("/p/b.fvproj");
    other->proofingURL = QUrl("https://proofing.example/b");
    launch.services.cloud->properties = true;
    launch.services.cloud->recentProofing = true;
    launch.services.cloud->tokenStatus = 1;
    // Only the first project's address is reported as refreshed, so only that document may be
    // told.
    launch.services.cloud->refreshed = QStringList{"https://proofing.example/a"};
    launch.delegate.applicationWillFinishLaunching();
    launch.delegate.applicationDidFinishLaunching();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !refreshed->calls.isEmpty(); }, 5000));
    // The token status of the service, 1 here, is passed on to the document.
    EXPECT_EQ(refreshed->calls, QStringList{"updateProofingUserTokenWithStatus:1"});
    EXPECT_TRUE(other->calls.isEmpty());
    // The token is brought up to date before the recent projects are; the next test stops between
    // the two.
    EXPECT_EQ(launch.services.cloud->calls,
              (QStringList{"updateUserLoginToken", "updateRecentProjects"}));
}

TEST(AppDelegateLaunchTest, InvalidTokenRefreshesNothingMore)
{
    Launch launch;
    launch.services.cloud->properties = true;
    launch.services.cloud->recentProofing = true;
    // The only difference in the service's setup that matters here is this status. With it the run
    // ends after the token step, and the recent projects are not asked for.
    launch.services.cloud->tokenStatus = 3;
    launch.delegate.applicationWillFinishLaunching();
    launch.delegate.applicationDidFinishLaunching();
    // Lets work that the launch has put off run, so that a wrong second call would be in the list.
    QTest::qWait(50);
    EXPECT_EQ(launch.services.cloud->calls, QStringList{"updateUserLoginToken"});
}

TEST(AppDelegateLaunchTest, ReopenShowsTheStartWindowOrTheLoginWindow)
{
    Launch launch;
    QWidget login;
    launch.services.cloud->login = &login;
    launch.delegate.applicationWillFinishLaunching();
    launch.delegate.applicationDidFinishLaunching();
    QWidget *start = launch.delegate.startupWindowController()->window();
    // Hidden before each part, so that a visible start window can only come from the reopen call.
    start->hide();
    EXPECT_TRUE(launch.delegate.applicationShouldHandleReopen(false));
    EXPECT_TRUE(start->isVisible());

    // Only the login window up: the start window comes back and the login window to the front.
    start->hide();
    login.show();
    // The argument says that a window is visible, yet that window is only the login window, so the
    // start window still has to come back.
    EXPECT_TRUE(launch.delegate.applicationShouldHandleReopen(true));
    EXPECT_TRUE(start->isVisible());
    EXPECT_TRUE(login.isVisible());

    // With a project window the start window stays closed.
    start->hide();
    FakeProjectDocument *document = launch.services.documents->add("/p/a.fvproj");
    // An open project window is what keeps the start window away; the argument is the same as in
    // the call before.
    document->projectWindow->window()->show();
    EXPECT_TRUE(launch.delegate.applicationShouldHandleReopen(true));
    EXPECT_FALSE(start->isVisible());
}
