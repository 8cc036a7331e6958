/*
 * Checks the application's menu commands by running a real AppDelegate and its MainMenu against
 * fake documents, cloud, updater and alerts. A test usually puts FakeProjectDocuments into the
 * shared TestServices, calls the delegate or triggers a menu item, and then compares the calls,
 * alerts or addresses that the fakes recorded. Item states are read after
 * mainMenu()->updateStates(), which brings the menu in line with the current document. Commands
 * that run a modal window block their caller, so those tests queue a timer or an upload callback
 * beforehand to act from inside the modal run.
 */
#include "AppTestSupport.h"

#include <RecordingAlertService.h>
#include "UrlOpenRecorder.h"

#include <app/MainMenu.h>

#include <foundation/BrandedUrlManager.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>

#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Member order matters: the constructor builds the delegate from services.make(), so services must
// already exist, and members are initialised in declaration order. Destruction runs the other way,
// so the delegate goes first, while the home, alerts and services it ran with are still there.
struct MenusShell
{
    MenusShell()
        : delegate(services.make(), {QStringLiteral("folvara")})
    {
    }
    ScopedAppHome home;
    RecordingAlertService alerts;
    TestServices services;
    AppDelegate delegate;
};

} // namespace

TEST(AppDelegateMenusTest, QueriesFollowTheCurrentDocument)
{
    MenusShell shell;
    EXPECT_FALSE(shell.delegate.isDocumentChanged());
    EXPECT_FALSE(shell.delegate.isEnableUndoButton());
    // Without a document export still answers true, unlike undo. In this test it is designer mode
    // that turns it off.
    EXPECT_TRUE(shell.delegate.isExportEnable());
    // The document added last becomes the current one, so after these two calls the queries
    // describe second, although first is the undoable and edited one.
    FakeProjectDocument *first = shell.services.documents->add("/p/first.fvproj");
    FakeProjectDocument *second = shell.services.documents->add("/p/second.fvproj");
    first->undoable = true;
    first->edited = true;
    second->redoable = true;
    EXPECT_FALSE(shell.delegate.isEnableUndoButton()) << "the second window is current";
    EXPECT_TRUE(shell.delegate.isEnableRedoButton());
    EXPECT_FALSE(shell.delegate.isDocumentChanged());
    // current is an index in the order of adding: 0 picks first, and the answers change without
    // any further call on the delegate.
    shell.services.documents->current = 0;
    EXPECT_TRUE(shell.delegate.isEnableUndoButton());
    EXPECT_TRUE(shell.delegate.isDocumentChanged());
    // The bar wins over undoable, which is still true here.
    first->undoRedoBarred = true;
    EXPECT_FALSE(shell.delegate.isEnableUndoButton());
    first->projectWindow->designerMode = true;
    EXPECT_FALSE(shell.delegate.isExportEnable());

    // The menu is compared with the same state the queries saw: first is current, edited, barred
    // from undo and designing.
    shell.delegate.mainMenu()->updateStates();
    EXPECT_TRUE(shell.delegate.mainMenu()->item("saveItem")->isEnabled());
    EXPECT_FALSE(shell.delegate.mainMenu()->item("undoItem")->isEnabled());
    EXPECT_FALSE(shell.delegate.mainMenu()->item("exportItem")->isEnabled());
}

TEST(AppDelegateMenusTest, OtherVersionNeedsPackageTokenAndStoredVersion)
{
    MenusShell shell;
    EXPECT_FALSE(shell.delegate.hasActiveProjectOtherVersion());
    FakeProjectDocument *document = shell.services.documents->add("/p/a.fvproj");
    // Token and stored version are set first and the package id last, so the answer turns true
    // only at the step that completes the three conditions.
    document->validToken = true;
    document->otherVersion = true;
    EXPECT_FALSE(shell.delegate.hasActiveProjectOtherVersion()) << "no package";
    QAction *revert = shell.delegate.mainMenu()->item("revertToUploadedVersionItem");
    ASSERT_NE(revert, nullptr);
    shell.delegate.mainMenu()->updateStates();
    EXPECT_FALSE(revert->isEnabled());
    document->packageId = QStringLiteral("pkg");
    EXPECT_TRUE(shell.delegate.hasActiveProjectOtherVersion());
    shell.delegate.mainMenu()->updateStates();
    EXPECT_TRUE(revert->isEnabled());
    revert->trigger();
    EXPECT_EQ(document->calls.count(QStringLiteral("revertToPreviousUploadedVersion")), 1);
    document->validToken = false;
    EXPECT_FALSE(shell.delegate.hasActiveProjectOtherVersion());
    shell.delegate.mainMenu()->updateStates();
    EXPECT_FALSE(revert->isEnabled());
    // Stale: the login went after the menu was last shown.
    revert->setEnabled(true);
    // QAction::trigger() does nothing on a disabled action, so the item is enabled by force to let
    // the command reach its handler. The count staying at 1 shows that the handler checks the
    // conditions again and does not rely on the menu state.
    revert->trigger();
    EXPECT_EQ(document->calls.count(QStringLiteral("revertToPreviousUploadedVersion")), 1);
    document->validToken = true;
    // With token, package and version all in place again, a visible modal dialog alone makes the
    // answer false. It also makes the logout command count as disabled, though no logout is
    // running.
    QDialog modal;
    modal.setModal(true);
    modal.show();
    EXPECT_FALSE(shell.delegate.hasActiveProjectOtherVersion());
    EXPECT_TRUE(shell.delegate.isLogoutButtonDisable());
}

TEST(AppDelegateMenusTest, DisplaySwitchesRefreshEveryProject)
{
    MenusShell shell;
    FakeProjectDocument *plain = shell.services.documents->add("/p/a.fvproj");
    FakeProjectDocument *designing = shell.services.documents->add("/p/b.fvproj");
    designing->projectWindow->designerMode = true;

    // The switch is stored in the shared DefaultsCenter and then passed to both project windows,
    // not just to the current one.
    shell.delegate.setShouldShowImageNamesInImageBrowser(true);
    EXPECT_TRUE(DefaultsCenter::sharedInstance().showImageNamesInImageBrowser());
    EXPECT_EQ(plain->projectWindow->calls, QStringList{"updateImagesBrowser"});
    EXPECT_EQ(designing->projectWindow->calls, QStringList{"updateImagesBrowser"});
    // The expectations compare whole call lists, so the calls of the first switch must be cleared
    // before the second one is tried.
    plain->projectWindow->calls.clear();
    designing->projectWindow->calls.clear();

    shell.delegate.setShouldShowProofingImageNumbers(false);
    EXPECT_FALSE(shell.delegate.shouldShowProofingImageNumbers());
    EXPECT_EQ(plain->projectWindow->calls, QStringList{"updateSpreadsView"});
    // The designing window gets one call more than the plain one, and the list comparison also
    // fixes the order: spreads view first, then the frames.
    EXPECT_EQ(designing->projectWindow->calls,
              (QStringList{"updateSpreadsView", "updateDVFramesImageNumbers:1"}));
    shell.delegate.mainMenu()->updateStates();
    EXPECT_TRUE(shell.delegate.mainMenu()->item("showImageNamesItem")->isChecked());
    EXPECT_FALSE(shell.delegate.mainMenu()->item("showProofingImageNumbersItem")->isChecked());
}

TEST(AppDelegateMenusTest, ProjectCommandsGoToTheCurrentWindowAndDoNothingWithout)
{
    MenusShell shell;
    // This round has no expectation of its own. It shows that the commands return without a
    // document, and the exact lists at the end show that nothing was kept back for the window
    // added later.
    for (const char *name : {"exportItem", "handToolItem", "arrowToolItem", "selectAllSpreadsItem",
                             "saveItem", "undoItem"})
        shell.delegate.mainMenu()->item(name)->trigger();
    FakeProjectDocument *document = shell.services.documents->add("/p/a.fvproj");
    document->undoable = true;
    document->edited = true;
    // Needed before the second round: save and undo depend on the document's state, and a disabled
    // item would swallow its trigger.
    shell.delegate.mainMenu()->updateStates();
    for (const char *name : {"exportItem", "handToolItem", "arrowToolItem", "selectAllSpreadsItem",
                             "saveItem", "undoItem"})
        shell.delegate.mainMenu()->item(name)->trigger();
    // The commands split by receiver: tools, export and selection go to the project window, save
    // and undo to the document. Within each list the order is that of the names in the loop.
    EXPECT_EQ(document->projectWindow->calls,
              (QStringList{"exportAlbum", "handButtonSelected", "mouseButtonSelected",
                           "selectAllSpreads"}));
    EXPECT_EQ(document->calls, (QStringList{"saveDocument", "undo"}));
}

// The browsing tools and Select All Spreads carry their own commands; the current window hides
// and disables them while it designs, and a window that does not answer leaves them to the
// document's presence.
TEST(AppDelegateMenusTest, TheWindowHidesTheBrowsingItemsWhileDesigning)
{
    MenusShell shell;
    MainMenu *menu = shell.delegate.mainMenu();
    const struct
    {
        const char *name;
        const char *selector;
    } browsing[] = {{"handToolItem", "onMenuItemHandTool:"},
                    {"arrowToolItem", "onMenuItemArrowTool:"},
                    {"selectAllSpreadsItem", "onMenuItemSelectAllSpreads:"}};
    menu->updateStates();
    for (const auto &item : browsing)
        EXPECT_FALSE(menu->item(item.name)->isEnabled()) << item.name << ": no document";

    FakeProjectDocument *document = shell.services.documents->add("/p/a.fvproj");
    menu->updateStates();
    for (const auto &item : browsing)
        EXPECT_TRUE(menu->item(item.name)->isEnabled()) << item.name << ": no answer";

    QStringList asked;
    // The window's answer has three forms: nullopt leaves the item to the menu's own rule, while
    // true or false decides whether it is enabled. The menu also asks about items with other
    // selectors, so those are passed over and left out of asked.
    document->projectWindow->validate = [&asked](QAction *action) -> std::optional<bool> {
        const QString selector = action->property("selector").toString();
        if (!selector.startsWith(QLatin1String("onMenuItem")))
            return std::nullopt;
        asked.append(selector);
        // Hiding is done by the validator on the action itself; the returned false covers only the
        // enabled state. That is why both are checked below.
        action->setVisible(false);
        return false;
    };
    menu->updateStates();
    for (const auto &item : browsing) {
        EXPECT_TRUE(asked.contains(QLatin1String(item.selector))) << item.name;
        EXPECT_FALSE(menu->item(item.name)->isEnabled()) << item.name;
        EXPECT_FALSE(menu->item(item.name)->isVisible()) << item.name;
    }
    // Chosen anyway, a hidden and disabled item sends nothing.
    menu->item("handToolItem")->trigger();
    EXPECT_FALSE(document->projectWindow->calls.contains(QStringLiteral("handButtonSelected")));
}

TEST(AppDelegateMenusTest, ItemsHaveTheirTagsAndShortcuts)
{
    MenusShell shell;
    MainMenu *menu = shell.delegate.mainMenu();
    ASSERT_NE(menu->menuWithTag(100), nullptr);
    EXPECT_EQ(menu->topLevelMenus().first(), menu->menuWithTag(100));
    for (int tag : {101, 103})
        EXPECT_NE(menu->itemWithTag(tag), nullptr) << tag;
    // No "Hide" item: on Linux the desktop hides an application's windows.
    EXPECT_EQ(menu->itemWithTag(102), nullptr);
    EXPECT_EQ(menu->item("hideItem"), nullptr);
    // Checks the shortcut as well as the missing item, so that no other entry of this menu takes
    // Ctrl+H from the desktop.
    for (QAction *action : menu->menuWithTag(100)->actions())
        EXPECT_NE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H)) << action->text().toStdString();
    const struct
    {
        const char *item;
        QKeySequence keys;
    } shortcuts[] = {
        {"newItem", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"openItem", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"saveItem", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"quitItem", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"undoItem", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"redoItem", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
    };
    for (const auto &s : shortcuts)
        EXPECT_EQ(menu->item(s.item)->shortcut(), s.keys) << s.item;
    // The titles are set by this call, so the About text is read after it. The item is looked up
    // by tag, which does not depend on its text.
    shell.delegate.updateMenuItemsTitle();
    EXPECT_EQ(menu->itemWithTag(101)->text(), QStringLiteral("About Folvara 2"));
    EXPECT_EQ(shell.delegate.feedbackTitle(), QStringLiteral("Submit Feedback..."));
}

// The File menu closes the current project's window (Ctrl+W) and lists the recent projects.
TEST(AppDelegateMenusTest, TheFileMenuClosesTheWindowAndOpensRecentProjects)
{
    MenusShell shell;
    MainMenu *menu = shell.delegate.mainMenu();
    FakeProjectDocument *document = shell.services.documents->add("/p/first.fvproj");
    QWidget *window = document->docwindow()->window();
    // The window has to be visible first, or the check after closeItem would pass without the
    // command doing anything.
    window->show();
    ASSERT_NE(menu->item("closeItem"), nullptr);
    EXPECT_EQ(menu->item("closeItem")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    menu->item("closeItem")->trigger();
    EXPECT_FALSE(window->isVisible());

    const QUrl wedding = QUrl::fromLocalFile(QStringLiteral("/photos/Wedding.fvproj"));
    const QUrl trip = QUrl::fromLocalFile(QStringLiteral("/photos/Trip.fvproj"));
    shell.services.documents->recent = {wedding, trip};
    // findChild searches all levels below a menu, so the submenu is found by its object name
    // whichever top-level menu holds it.
    QMenu *recent = nullptr;
    for (QMenu *top : menu->topLevelMenus()) {
        if (!recent)
            recent = top->findChild<QMenu *>(QStringLiteral("openRecentMenu"));
    }
    ASSERT_NE(recent, nullptr);
    // The list is filled when the menu is about to show, so emitting the signal stands in for
    // opening it. A change to recent is seen only after the next emission, and actions should be
    // fetched again after it, as is done below.
    Q_EMIT recent->aboutToShow();
    ASSERT_EQ(recent->actions().size(), 2);
    EXPECT_EQ(recent->actions().at(0)->text(), QStringLiteral("Wedding.fvproj"));
    EXPECT_EQ(recent->actions().at(1)->text(), QStringLiteral("Trip.fvproj"));
    // The text is only the file name, yet the full address is opened: entry 1 leads to
    // /photos/Trip.fvproj.
    recent->actions().at(1)->trigger();
    EXPECT_EQ(shell.services.documents->opened, QList<QUrl>{trip});
    shell.services.documents->recent.clear();
    Q_EMIT recent->aboutToShow();
    // An empty list gives one disabled entry instead of an empty menu.
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_FALSE(recent->actions().first()->isEnabled());
}

TEST(AppDelegateMenusTest, WebPagesOpenInTheBrowser)
{
    MenusShell shell;
    // The recorder must exist before the commands run, as it catches the https addresses they
    // open. They are kept in call order, which the indexes below rely on.
    UrlOpenRecorder https(QStringLiteral("https"));
    shell.delegate.onMenuMattedAlbumHelp();
    shell.delegate.onMenuItemOnlineSupport();
    shell.delegate.onMenuItemVideoTutorials();
    ASSERT_EQ(https.urls().size(), 3);
    const QUrl matted = https.urls()[0];
    SCOPED_TRACE(matted.toString().toStdString());
    EXPECT_EQ(matted.path(), QStringLiteral("/search"));
    // Only the start of the query is compared; the value after utm_campaign= is left open.
    EXPECT_TRUE(matted.query().startsWith(QStringLiteral(
        "collectionId=&query=Matted+albums&utm_source=app&utm_medium=matted-help-search"
        "&utm_campaign=")));
    EXPECT_EQ(https.urls()[1], BrandedUrlManager::onlineURL());
    EXPECT_EQ(https.urls()[2], BrandedUrlManager::tutorialUrl());
}

TEST(AppDelegateMenusTest, WithoutABrowserHelpAndTutorialsSaySoWithTheAddress)
{
    // No browser can be started: none is configured and no program is found on the path.
    QTemporaryDir emptyPath;
    // The environment belongs to the whole process, so both values are saved here and put back
    // before the first ASSERT. A failed ASSERT leaves the test at once and would otherwise pass
    // the empty path on to later tests. isNull() tells an unset BROWSER from a set one, so it is
    // not created where there was none.
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    qputenv("PATH", emptyPath.path().toUtf8());
    qunsetenv("BROWSER");
    MenusShell shell;
    shell.delegate.onMenuItemOnlineSupport();
    shell.delegate.onMenuItemVideoTutorials();
    qputenv("PATH", path);
    if (!browser.isNull())
        qputenv("BROWSER", browser);
    ASSERT_EQ(shell.alerts.alerts.size(), 2);
    const QList<QUrl> pages{BrandedUrlManager::onlineURL(), BrandedUrlManager::tutorialUrl()};
    // Alerts are recorded in call order, so alert 0 belongs to online support and alert 1 to the
    // tutorials. Each must contain its own page address.
    for (qsizetype i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        const AlertRequest &alert = shell.alerts.alerts.at(i);
        EXPECT_EQ(alert.messageText, LocalizedStrings::text(QStringLiteral("NoWebBrowserTitle")));
        EXPECT_TRUE(alert.informativeText.contains(pages.at(i).toString()))
            << alert.informativeText.toStdString();
        EXPECT_EQ(alert.style, AlertStyle::Warning);
    }
}

TEST(AppDelegateMenusTest, FeedbackAsksFirstAndNoStillSendsTheMinimalState)
{
    MenusShell shell;
    // The reply has to be in place before the command, because the question is asked and answered
    // within that one call.
    shell.alerts.responses = {{.buttonNumber = 1001, .suppressionButtonChecked = false}};
    shell.delegate.onMenuItemSubmitFeedback();
    ASSERT_EQ(shell.alerts.alerts.size(), 1);
    EXPECT_EQ(shell.alerts.alerts[0].buttonTitles,
              (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
    EXPECT_EQ(shell.services.hooks, QStringList{"sendMinimalConfigurationState"});
}

TEST(AppDelegateMenusTest, FeedbackRunsTheProgressWindowUntilTheUploadEnds)
{
    // The parts of MenusShell are set up by hand, in the same order, because the upload hook must
    // be replaced before the delegate takes over the services.
    ScopedAppHome home;
    RecordingAlertService alerts;
    TestServices services;
    AppServices withUpload = services.make();
    QString modalTitle;
    // The hook returns at once and the timer fires inside the modal run, where the progress window
    // can be found as the active modal widget. modalTitle may be captured by reference because
    // callFVFeedbackURL() does not return before the upload has ended.
    withUpload.sendApplicationConfigurationState = [&modalTitle](std::function<void()> done) {
        // The upload ends on another thread once the window is up.
        QTimer::singleShot(50, [&modalTitle, done] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modalTitle = modal->windowTitle();
            // done is called away from the GUI thread, so the delegate's completion must be able
            // to end the modal run from another thread.
            std::thread(done).detach();
        });
    };
    AppDelegate delegate(std::move(withUpload), {QStringLiteral("folvara")});
    delegate.callFVFeedbackURL();
    EXPECT_EQ(modalTitle, QStringLiteral("Feedback"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // An upload that ends at once ends the modal run as soon as it begins.
    ScopedAppHome again;
    TestServices quick;
    AppServices instant = quick.make();
    // done runs on the calling thread before the hook has returned. If that early end were lost,
    // the call below would wait forever.
    instant.sendApplicationConfigurationState = [](std::function<void()> done) { done(); };
    AppDelegate instantDelegate(std::move(instant), {QStringLiteral("folvara")});
    instantDelegate.callFVFeedbackURL();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(AppDelegateMenusTest, LogoutDisablesItsCommandUntilTheServiceAnswers)
{
    MenusShell shell;
    // Two separate states decide about logout: this flag says whether the command is offered at
    // all, while isLogoutButtonDisable() is also true for as long as an answer is pending.
    shell.delegate.setProofingLogoutButtonEnable(true);
    shell.delegate.mainMenu()->updateStates();
    EXPECT_TRUE(shell.delegate.mainMenu()->item("logoutItem")->isEnabled());
    shell.delegate.onMenuItemLogoutCloudProofing();
    EXPECT_TRUE(shell.delegate.isLogoutButtonDisable());
    EXPECT_EQ(shell.services.cloud->calls, QStringList{"logout"});

    // A failed logout leaves the command on and shows nothing.
    shell.services.cloud->pendingLogout(false);
    // A fixed wait lets the event loop deliver the answer. A failure shows no alert, so there is
    // no visible event to wait for.
    QTest::qWait(20);
    EXPECT_FALSE(shell.delegate.isLogoutButtonDisable());
    EXPECT_TRUE(shell.delegate.proofingLogoutButtonEnable());
    EXPECT_TRUE(shell.alerts.alerts.isEmpty());

    // Logging out again works because the failure lifted the block. Success differs in two ways:
    // it shows an alert, which is what the wait looks for, and it switches the command off.
    shell.delegate.onMenuItemLogoutCloudProofing();
    shell.services.cloud->pendingLogout(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shell.alerts.alerts.isEmpty(); }, 5000));
    EXPECT_FALSE(shell.delegate.proofingLogoutButtonEnable());
    EXPECT_FALSE(shell.delegate.isLogoutButtonDisable());
    shell.delegate.mainMenu()->updateStates();
    EXPECT_FALSE(shell.delegate.mainMenu()->item("logoutItem")->isEnabled());
}

TEST(AppDelegateMenusTest, UpdateCheckNeedsFreeDiskSpace)
{
    MenusShell shell;
    // Tests both sides of the limit: with 299 MB the updater is not asked and an alert follows,
    // with 300 MB the check runs. So 300 is itself enough.
    shell.services.freeMegabytes = 299;
    shell.delegate.checkForUpdates();
    EXPECT_EQ(shell.services.updater->checks, 0);
    // The alert is not expected as soon as checkForUpdates() returns, so the event loop runs until
    // it arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell.alerts.alerts.size() == 1; }, 5000));
    shell.services.freeMegabytes = 300;
    shell.delegate.checkForUpdates();
    EXPECT_EQ(shell.services.updater->checks, 1);
}

TEST(AppDelegateMenusTest, StartWindowOnlyWhileNoProjectIsOpen)
{
    MenusShell shell;
    shell.delegate.onMenuItemStartup();
    ASSERT_NE(shell.delegate.startupWindowController(), nullptr);
    QWidget *start = shell.delegate.startupWindowController()->window();
    EXPECT_TRUE(start->isVisible());
    shell.delegate.closeStartupWindow();
    EXPECT_FALSE(start->isVisible());
    shell.services.documents->add("/p/a.fvproj");
    // With a project open this call leaves the window hidden and does not refresh it. The count
    // below relies on that: 1 from the first showing, 0 from here, 1 from clearing the recent
    // list.
    shell.delegate.showStartupWindow();
    EXPECT_FALSE(start->isVisible());
    shell.delegate.onMenuItemClearRecent();
    EXPECT_EQ(shell.services.documents->clearedRecent, 1);
    EXPECT_EQ(shell.services.startupCalls.count("updateWindow"), 2)
        << "shown once, refreshed after clearing the recent list";
}

TEST(AppDelegateMenusTest, NewProjectWithoutWizardBringsTheStartWindowBack)
{
    MenusShell shell;
    shell.delegate.showStartupWindow();
    shell.delegate.onMenuItemNew();
    QWidget *start = shell.delegate.startupWindowController()->window();
    // Checked before the event loop runs again: the command hides the start window at once, and
    // its return comes in a later turn.
    EXPECT_FALSE(start->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return start->isVisible(); }, 5000));
    EXPECT_FALSE(shell.delegate.isShownNewProjectWindow());
}

TEST(AppDelegateMenusTest, PreferencesRunModallyAtTheirTabAndRefreshTheProject)
{
    ScopedAppHome home;
    RecordingAlertService alerts;
    TestServices services;
    AppServices withSettings = services.make();
    QStringList calls;
    // The fake window writes into calls, which is declared before the delegate and so outlives it
    // and the window it holds.
    withSettings.settingsWindow = [&calls](AppDelegate &) {
        return std::make_unique<FakeShellWindow>(&calls);
    };
    AppDelegate delegate(std::move(withSettings), {QStringLiteral("folvara")});
    FakeProjectDocument *document = services.documents->add("/p/a.fvproj");
    bool shown = false;
    for (qint64 tab : {qint64(3), AppDelegate::kNoParticularTab}) {
        // showSettingsWindowAtTab() blocks until the window closes, so the closing is queued first
        // and runs inside the modal loop. Without it the test would hang.
        QTimer::singleShot(0, [&] {
            shown = delegate.isShownSettingsWindow();
            delegate.settingsWindowController()->window()->close();
        });
        delegate.showSettingsWindowAtTab(tab);
        EXPECT_TRUE(shown);
    }
    // The first run gives updateWindow and openTab:3. The second gives only updateWindow, because
    // kNoParticularTab asks for no tab.
    EXPECT_EQ(calls, (QStringList{"updateWindow", "openTab:3", "updateWindow"}));
    // Closing the preferences refreshes five views of the project, so two runs give the same five
    // calls twice.
    EXPECT_EQ(document->projectWindow->calls,
              (QStringList{"updateSpreadsView", "updateTimelineView", "updateImagesBrowser",
                           "updateContextView", "updateDVContentView", "updateSpreadsView",
                           "updateTimelineView", "updateImagesBrowser", "updateContextView",
                           "updateDVContentView"}));
}

TEST(AppDelegateMenusTest, OpenPanelOpensTheChosenProjectAndCancelNothing)
{
    MenusShell shell;
    QTemporaryDir folder;
    const QString project = folder.filePath("Trip.fvproj");
    // Creates an empty file; the temporary QFile closes it at the end of the statement.
    QFile(project).open(QIODevice::WriteOnly);
    for (bool confirm : {false, true}) {
        QTimer::singleShot(0, [&] {
            auto *panel = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(panel, nullptr);
            if (!confirm) {
                panel->reject();
                return;
            }
            panel->selectFile(project);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object system.
            QMetaObject::invokeMethod(panel, "accept");
        });
        // The result is true for cancel and for a choice alike, so only the opened list tells them
        // apart. Its single entry after both rounds shows that cancelling opened nothing.
        EXPECT_TRUE(shell.delegate.startupWindowDidSelectToOpenDocument());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shell.services.documents->opened.isEmpty(); }, 5000));
    EXPECT_EQ(shell.services.documents->opened, QList<QUrl>{QUrl::fromLocalFile(project)});
}

TEST(AppDelegateMenusTest, NewProjectFileOpensSavesAndShowsTheFirstHint)
{
    MenusShell shell;
    // With this set, the fake turns an opened address into a document, which the test then finds
    // in documents->open.
    shell.services.documents->opensDocuments = true;
    // A path without a file is dropped before anything is asked to open.
    shell.delegate.newProjectWindowShouldStartDocAtPath(QStringLiteral("/no/such/file.fvproj"));
    EXPECT_TRUE(shell.services.documents->opened.isEmpty());
    QTemporaryDir folder;
    const QString path = folder.filePath("New.fvproj");
    QFile(path).open(QIODevice::WriteOnly);
    shell.delegate.newProjectWindowShouldStartDocAtPath(path);
    ASSERT_EQ(shell.services.documents->open.size(), 1u);
    // A plain pointer for looking only; the documents fake keeps ownership.
    FakeProjectDocument *document = shell.services.documents->open.front().get();
    // The save has already happened when the call returns, unlike the hint.
    EXPECT_EQ(document->calls, QStringList{"saveDocument"});
    // The hint is not asked inside the caller's turn (the wizard's Finish click): it comes
    // once that has returned and the window has been drawn.
    EXPECT_TRUE(document->projectWindow->calls.isEmpty());
    // The hint waits for a window on screen, so the widget is shown by hand and the event loop
    // runs until the call is recorded.
    document->projectWindow->widget->show();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return document->projectWindow->calls == QStringList{"showHint:0"}; }, 5000))
        << document->projectWindow->calls.join(QLatin1Char(',')).toStdString();
}
