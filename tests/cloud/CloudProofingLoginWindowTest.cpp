// The login window on the test service's login page: a real web view driven with the mouse and
// the keyboard as the user does.
#include "CloudTestSupport.h"
#include "ScreenshotSupport.h"
#include "WebPageTestSupport.h"

#include <RecordingAlertService.h>
#include <UrlOpenRecorder.h>
#include <cloud/FVCloudProofingLoginWindowController.h>
#include <cloud/FVServiceWebPage.h>
#include <document/FVProjectDocument.h>
#include <document/ProofingProjectKey.h>
#include <foundation/LocalizedStrings.h>
#include <webapi/FVWebAPI.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace CloudProofingLoginWindowTestLocal {

// Joins a manager and a login window controller for each test. The manager calls the controller as
// its presenter, and the controller works on the manager, so setting up and taking down follow a
// fixed order.
class CloudProofingLoginWindowTest : public ProofingClientTest
{
protected:
    void SetUp() override
    {
        requireWebEngineSetUp();
        ProofingClientTest::SetUp();
        // The manager comes first because the controller is given a plain pointer to it.
        manager = makeManager();
        controller = std::make_unique<FVCloudProofingLoginWindowController>(
            FVCloudProofingLoginWindowController::Services{.manager = manager.get()});
        manager->setLoginWindowPresenter(controller.get());
    }
    void TearDown() override
    {
        // The presenter is withdrawn before the controller is destroyed, so the manager is never
        // left pointing at a deleted object.
        manager->setLoginWindowPresenter(nullptr);
        controller.reset();
        ProofingClientTest::TearDown();
    }

    /// Loads the service's login page in the window and shows it.
    void openLoginPage()
    {
        // Loading and showing are separate calls. The wait then lasts until the page's user field
        // exists, since a script or click sent earlier would find nothing to act on.
        controller->updateWithLoginUrl(QUrl(server.loginPageUrl()));
        controller->showWindow();
        ASSERT_TRUE(waitForPageCondition(webEngineView(controller->loginWebView())->page(),
                                         QStringLiteral("document.getElementById('user') !== null")));
    }

    // Counts the login page requests that reached the test server. Tests take the count first and
    // compare later, so a load that should not happen shows up as a difference.
    int loginPageLoads() const { return int(server.paths().count(QStringLiteral("/login"))); }

    RecordingAlertService alerts;
    std::unique_ptr<FVCloudProofingManager> manager;
    std::unique_ptr<FVCloudProofingLoginWindowController> controller;
};

} // namespace CloudProofingLoginWindowTestLocal

using namespace CloudProofingLoginWindowTestLocal;

// Goes through a whole login: typing the name, the page's hook, the token, the refresh of the
// projects and the warning. Three documents separate the outcomes: one belonging to the account,
// one that doesn't, and one without a package.
TEST_F(CloudProofingLoginWindowTest, TheUserLogsInOnThePageAndIsWarnedAboutAnotherAccountsProject)
{
    // Two open projects with packages: one of the account that logs in, one of another.
    auto mine = makeDocument(QStringLiteral("Mine.fvproj"), QStringLiteral("pkg-mine"));
    auto theirs = makeDocument(QStringLiteral("Theirs.fvproj"), QStringLiteral("pkg-theirs"));
    auto plain = makeDocument(QStringLiteral("Plain.fvproj"));
    // The two documents with packages also get a record in the manager under their own key. The
    // plain document gets none, so it must not appear in the warning.
    for (FVProjectDocument *document : {mine.get(), theirs.get()}) {
        manager->updateProofingInfoForProjectWithPath(
            proofingProjectKey(document->cloudProofingURL()),
            document == mine.get() ? QStringLiteral("pkg-mine") : QStringLiteral("pkg-theirs"),
            QString());
    }
    refresh.refreshedKeys = QStringList{proofingProjectKey(mine->cloudProofingURL())};

    openLoginPage();
    QWidget *window = controller->window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), localized("CloudProofingWindowName"));
    expectDrawnOncePainted(window, QStringLiteral("login-window-page"));
    // The page request carried the language header.
    QList<RecordedRequest> pages;
    // The server records other requests as well, so the list is narrowed to the login page before
    // its header is checked.
    for (const RecordedRequest &request : server.requests()) {
        if (request.path() == "/login")
            pages.append(request);
    }
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_FALSE(pages.first().header("http_qz_local").isEmpty());

    QWebEngineView *view = webEngineView(controller->loginWebView());
    // A single click could come before the page is ready to take it, so the click is repeated
    // until the field really has the focus.
    ASSERT_TRUE(clickPageElementUntil(view, QStringLiteral("#user"), [view] {
        return runPageScript(view->page(), QStringLiteral("document.activeElement.id === 'user'")).toBool();
    }));
    // The web view hands keyboard input to an inner widget, its focus proxy, so keys are sent
    // there and not to the view itself.
    QTest::keyClicks(view->focusProxy(), QStringLiteral("alice"));
    // Typed keys reach the page asynchronously. Waiting for the full name keeps Return from
    // submitting a part of it.
    ASSERT_TRUE(waitForPageCondition(
        view->page(), QStringLiteral("document.getElementById('user').value === 'alice'")));
    expectDrawnOncePainted(window, QStringLiteral("login-window-typed"));
    QTest::keyClick(view->focusProxy(), Qt::Key_Return);

    // The page's login hook: the token, the refresh, the owner warning, the window gone.
    ASSERT_TRUE(waitUntil([&] { return !manager->userToken().isEmpty() && !window->isVisible(); }));
    EXPECT_EQ(manager->userToken(), server.loginTokenOf(QStringLiteral("alice")));
    // The warning follows the refresh, so it may come after the window has gone and needs a wait
    // of its own.
    ASSERT_TRUE(waitUntil([&] { return !alerts.alerts.isEmpty(); }));
    EXPECT_TRUE(refresh.calls().contains(QStringLiteral("recent")));
    const AlertRequest &warning = alerts.alerts.first();
    EXPECT_EQ(warning.messageText, localized("CloudProofingOwnerMismatch"));
    // The text must name the other account's file and neither of the remaining two. Listing all
    // the open projects would fail here.
    EXPECT_TRUE(warning.informativeText.contains(theirs->fullPathOnDisk()));
    EXPECT_FALSE(warning.informativeText.contains(mine->fullPathOnDisk()));
    EXPECT_FALSE(warning.informativeText.contains(plain->fullPathOnDisk()));
    // The view was emptied, so the next address loads again.
    EXPECT_FALSE(controller->loginUrl().has_value());
    EXPECT_TRUE(controller->isCloseButtonEnabled());
}

// Closes the window twice with a different answer each time, then checks that a refusal to use the
// service lasts until it is explicitly withdrawn.
TEST_F(CloudProofingLoginWindowTest, ClosingAsksFirstAndDoingWithoutSilencesTheWindow)
{
    openLoginPage();
    QWidget *window = controller->window();
    // The baseline for the load counts below: still equal after the silenced calls, and one higher
    // after the page is wanted again.
    const int loads = loginPageLoads();

    // The user goes on logging in: the window stays with its page.
    alerts.responses = {AlertResponse{AlertSecondButtonReturn}};
    // The answer was queued beforehand, so the close request asks, gets the second button and
    // leaves the window open.
    window->close();
    ASSERT_TRUE(waitUntil([&] { return alerts.alerts.size() == 1; }));
    const AlertRequest &question = alerts.alerts.first();
    EXPECT_EQ(question.messageText, localized("CloudProofingLoginPerformCloseAlertText"));
    // The order of the buttons matters: the first means doing without the service and the second
    // means going on, which is how the two queued answers are read.
    EXPECT_EQ(question.buttonTitles, (QStringList{localized("DoNotUseCloudProofingButton"),
                                                  localized("EnterCloudProofingButton")}));
    EXPECT_TRUE(question.informativeText.isEmpty());
    // Escape goes on logging in; doing without is chosen on purpose.
    EXPECT_EQ(question.buttonTitles.value(question.escapeButton()), localized("EnterCloudProofingButton"));
    EXPECT_EQ(question.parentWindow.data(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(controller->loginUrl().has_value());

    // Doing without: the window goes and stays silent until a caller wants it again.
    alerts.responses = {AlertResponse{AlertFirstButtonReturn}};
    window->close();
    ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }));
    EXPECT_FALSE(controller->shouldUseCloudProofing());
    // Both calls are made as a caller normally would, yet neither may load the page or show the
    // window while the choice stands.
    controller->updateWithLoginUrl(QUrl(server.loginPageUrl()));
    controller->showWindow();
    // Something that must not happen can't be waited for, so a fixed pause gives an unwanted load
    // time to reach the server.
    QTest::qWait(200);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(loginPageLoads(), loads);

    // Withdrawing the choice has to come before openLoginPage, whose load would otherwise be
    // dropped like the one above.
    controller->setShouldUseCloudProofing(true);
    openLoginPage();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(loginPageLoads(), loads + 1);
    controller->clearWebView();
}

// Separates three calls to updateWithLoginUrl: a new address with a page loaded, an empty address,
// and a new address after clearing.
TEST_F(CloudProofingLoginWindowTest, ALoadedPageIsKeptUntilTheViewIsCleared)
{
    openLoginPage();
    const int loads = loginPageLoads();
    // Another address while a page is loaded is ignored; no address reloads the page.
    controller->updateWithLoginUrl(QUrl(server.loginPageUrl() + QStringLiteral("?user=bob")));
    QTest::qWait(200);
    // The address with user=bob logs bob in merely by being loaded, as the end of this test shows.
    // That bob isn't logged in here proves that the second address was never fetched.
    EXPECT_EQ(controller->loginUrl(), QUrl(server.loginPageUrl()));
    EXPECT_FALSE(server.isLoggedIn(QStringLiteral("bob")));
    // An empty address means reloading the current page, so the server sees exactly one more
    // request.
    controller->updateWithLoginUrl(QUrl());
    ASSERT_TRUE(waitUntil([&] { return loginPageLoads() == loads + 1; }));

    // A modal window keeps the window from showing.
    controller->window()->hide();
    QDialog modal;
    modal.setModal(true);
    // The timer fires inside the event loop that exec starts, when the dialog is already modal.
    // The reject call ends that loop, without which exec would not return.
    QTimer::singleShot(0, &modal, [&] {
        controller->showWindow();
        EXPECT_FALSE(controller->window()->isVisible());
        modal.reject();
    });
    modal.exec();

    // Clearing forgets the address along with the page, and the same kind of call that was ignored
    // above now loads.
    controller->clearWebView();
    EXPECT_FALSE(controller->loginUrl().has_value());
    controller->updateWithLoginUrl(QUrl(server.loginPageUrl() + QStringLiteral("?user=bob")));
    EXPECT_TRUE(waitUntil([&] { return server.isLoggedIn(QStringLiteral("bob")); }));
    controller->clearWebView();
}

// Uses a host name that can't be resolved to make the page load fail, and expects one kind of
// result: an alert with a single button, a hidden window and a cleared address.
TEST_F(CloudProofingLoginWindowTest, AHostThatCannotBeFoundAlertsAndClosesTheWindow)
{
    // The hosts are settings shared by the whole process, so both are remembered and put back
    // afterwards.
    const QString proofing = FVWebAPI::proofingUrlHost();
    const QString general = FVWebAPI::baseURLHost();
    // The unknown host has to count as the service's own for this moment. An address on any other
    // host is turned away before loading, and the failure would not occur.
    FVWebAPI::setServiceHosts(general, QStringLiteral("https://") + kUnresolvableTestHost);
    controller->updateWithLoginUrl(
        QUrl(QStringLiteral("https://%1/login").arg(kUnresolvableTestHost)));
    controller->showWindow();
    const bool alerted = waitUntil([&] { return !alerts.alerts.isEmpty(); });
    // The hosts are restored before the assertion, because a failed ASSERT_TRUE leaves the test at
    // once and later tests would run against the unknown host.
    FVWebAPI::setServiceHosts(general, proofing);
    ASSERT_TRUE(alerted);
    EXPECT_EQ(alerts.alerts.first().messageText, localized("CloudProofingUploadErrorTitle"));
    EXPECT_EQ(alerts.alerts.first().buttonTitles, QStringList{localized("OkPopupAlertButton")});
    EXPECT_FALSE(alerts.alerts.first().informativeText.isEmpty());
    EXPECT_FALSE(controller->window()->isVisible());
    EXPECT_FALSE(controller->loginUrl().has_value());
}

// Sends hooks from the service page and from a frame inside it, and judges them by what changes:
// the close button, the alerts and the addresses handed to the system.
TEST_F(CloudProofingLoginWindowTest, PageCallsCountOnlyFromTheServicesOwnPage)
{
    // A login address outside the service hosts is not loaded at all.
    controller->updateWithLoginUrl(QUrl(QStringLiteral("https://elsewhere.example/login")));
    EXPECT_FALSE(controller->loginUrl().has_value());

    openLoginPage();
    // One recorder for each scheme: the first shows which web link was passed on, the second that
    // no file address was.
    UrlOpenRecorder browser(QStringLiteral("https"));
    UrlOpenRecorder files(QStringLiteral("file"));
    QWebEnginePage *page = webEngineView(controller->loginWebView())->page();
    // Acts as the page would, by navigating to the hook address. The data is percent-encoded, so
    // {} becomes %7B%7D and the quotes in the JSON can't break the script string or the query.
    const auto call = [&](const QString &action, const QString &data) {
        runPageScript(page, QStringLiteral("window.location = 'com-veltrane-folvara://hook?action=%1&data=%2';")
                                .arg(action, QString::fromLatin1(QUrl::toPercentEncoding(data))));
        // Gives the navigation time to be handled before a following call starts another one.
        QTest::qWait(150);
    };
    call(QStringLiteral("user_login_start"), QStringLiteral("{}"));
    // The start hook locks the close button for the length of the login, and the error hook
    // further down unlocks it.
    EXPECT_TRUE(waitUntil([&] { return !controller->isCloseButtonEnabled(); }));
    // While logging in the close button does nothing.
    controller->performClose();
    EXPECT_TRUE(alerts.alerts.isEmpty());
    call(QStringLiteral("user_login_error"), QStringLiteral("{}"));
    EXPECT_TRUE(waitUntil([&] { return controller->isCloseButtonEnabled(); }));
    call(QStringLiteral("openLink"), QStringLiteral("{\"link\":\"https://help.example/page\"}"));
    call(QStringLiteral("openLink"), QStringLiteral("{\"link\":\"file:///etc/passwd\"}"));
    call(QStringLiteral("openLink"), QStringLiteral("{\"link\":42}"));
    call(QStringLiteral("mystery"), QStringLiteral("{}"));
    // Of the four calls above, one may open something. The file address, the link that is a number
    // and the unknown action must all pass without effect, so the count stays at one.
    EXPECT_TRUE(waitUntil([&] { return browser.urls().size() == 1; }));
    EXPECT_EQ(browser.urls(), QList<QUrl>{QUrl(QStringLiteral("https://help.example/page"))});
    EXPECT_TRUE(files.urls().isEmpty());

    // A hook from a frame inside the page is not the page's call.
    runPageScript(page, QStringLiteral(
        "var f=document.createElement('iframe');"
        "f.srcdoc=\"<script>window.location='com-veltrane-folvara://hook?action=user_login_start&data=%7B%7D'</script>\";"
        "document.body.appendChild(f);"));
    QTest::qWait(400);
    // The frame sent the start hook, which would have disabled the close button had it been
    // accepted.
    EXPECT_TRUE(controller->isCloseButtonEnabled());
    controller->clearWebView();
}

using ServicePageDecisionTest = ProofingClientTest;

// Checks the navigation rules as a plain table without a web view. The decision depends on the
// target, the page now in the main frame, the kind of navigation and whether the main frame itself
// is asking.
TEST_F(ServicePageDecisionTest, NavigationsFollowTheServiceRules)
{
    using Decision = FVServiceWebPage::Decision;
    using Type = WebEngine::NavigationType;
    const QString service = FVWebAPI::proofingUrlHost(); // http://127.0.0.1:<port>
    struct Case
    {
        const char *name;
        QString url;
        // The page the main frame shows at that moment. An empty string means that nothing has
        // been loaded yet.
        QString mainFrame;
        Type type;
        // False for a navigation inside an embedded frame, which may load another site's page but
        // may not send a hook or show a local file.
        bool mainFrameCall;
        Decision expected;
    };
    // Several rows differ in one input to show which one decides. The same hook from the service
    // page is accepted in the main frame and refused in a frame. The same foreign address goes to
    // the browser when the service page is showing, but is refused as the very first load.
    const Case cases[] = {
        {"hook from the service page", "com-veltrane-folvara://hook?action=x", service + "/login",
         Type::Other, true, Decision::Hook},
        {"hook from a frame", "com-veltrane-folvara://hook?action=x", service + "/login",
         Type::Other, false, Decision::Refuse},
        {"hook from another host", "com-veltrane-folvara://hook?action=x",
         "https://evil.example/", Type::Other, true, Decision::Refuse},
        {"hook from plain http elsewhere", "com-veltrane-folvara://hook?action=x",
         "http://proofing.example/", Type::Other, true, Decision::Refuse},
        {"service page", service + "/albums", service + "/login", Type::LinkClicked,
         true, Decision::Load},
        {"first load of the service", service + "/login", "", Type::Typed, true,
         Decision::Load},
        {"link to another site", "https://help.example/", service + "/login",
         Type::LinkClicked, true, Decision::OpenInBrowser},
        {"page-made redirect elsewhere", "https://evil.example/", service + "/login",
         Type::Redirect, true, Decision::OpenInBrowser},
        {"file link", "file:///etc/passwd", service + "/login", Type::LinkClicked,
         true, Decision::Refuse},
        {"first load elsewhere", "https://evil.example/", "", Type::Typed, true,
         Decision::Refuse},
        {"frame of another site", "https://video.example/embed", service + "/login",
         Type::Other, false, Decision::Load},
        {"frame of a local file", "file:///etc/passwd", service + "/login",
         Type::Other, false, Decision::Refuse},
        {"emptying the page", "about:blank", service + "/login", Type::Typed, true,
         Decision::Load},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FVServiceWebPage::decide(QUrl(c.url), QUrl(c.mainFrame), c.type, c.mainFrameCall),
                  c.expected);
    }
}
