// In-app messages against the test service: the request, the once-only bookkeeping, the page
// in a real web view with its time-outs on a clock of the test's, links and the window.
#include "CloudTestSupport.h"
#include "ScreenshotSupport.h"
#include "WebPageTestSupport.h"

#include <UrlOpenRecorder.h>
#include <diagnostics/FVMSGXManager.h>
#include <diagnostics/FVMSGXWindow.h>
#include <foundation/DefaultsCenter.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWebEngineView>

#include <chrono>
#include <vector>

namespace {

// With many web engines started at once (a parallel test run) a served page has been seen to take
// 27 s to reach the page's finished load: the wait bounds a hang, not the speed.
constexpr int kPageArrivalWaitMs = 90'000;

/// Main-thread timers as a list the test runs by hand.
struct MessageTestClock
{
    struct Task
    {
        std::chrono::milliseconds delay;
        std::function<void()> fn;
    };
    MessageTimerScheduler scheduler()
    {
        return [this](std::chrono::milliseconds delay, std::function<void()> fn) {
            tasks.push_back({delay, std::move(fn)});
        };
    }
    /// Runs the first waiting task of that delay; false when there is none.
    bool fire(std::chrono::milliseconds delay)
    {
        for (auto it = tasks.begin(); it != tasks.end(); ++it) {
            if (it->delay == delay) {
                std::function<void()> fn = std::move(it->fn);
                tasks.erase(it);
                fn();
                return true;
            }
        }
        return false;
    }
    int waiting(std::chrono::milliseconds delay) const
    {
        return int(std::count_if(tasks.cbegin(), tasks.cend(),
                                 [delay](const Task &task) { return task.delay == delay; }));
    }
    std::vector<Task> tasks;
};

const QByteArray kMessagePage =
    "<html><head><title>Spring news</title></head><body style='background:#f3efe6'>"
    "<h1 style='font-family:sans-serif'>Spring news</h1>"
    "<p><a id='out' href='https://shop.example/offer' style='font-size:40px'>The offer</a></p>"
    "<p><a id='inside' href='/messages/ex path/more.html' style='font-size:40px'>More</a></p>"
    "</body></html>";
const QByteArray kMorePage =
    "<html><head><title>More news</title></head><body><p id='more'>More</p></body></html>";

class FVMSGXManagerTest : public ProofingClientTest
{
protected:
    void SetUp() override
    {
        requireWebEngineSetUp();
        ProofingClientTest::SetUp();
        server.setPage(QStringLiteral("/messages/ex path/"), kMorePage);
        server.setPage(QStringLiteral("/messages/ex%20path/"), kMorePage);
        server.setPage(QStringLiteral("/messages/"), kMessagePage);
        FVMSGXManager::Services services;
        services.webAPI = api.get();
        services.schedule = clock.scheduler();
        services.runWindow = [this](FVMSGXWindow &window) {
            ++shown;
            window.open(); // modal, as the program runs it, without blocking the test
        };
        manager = std::make_unique<FVMSGXManager>(services);
    }
    void TearDown() override
    {
        manager.reset();
        ProofingClientTest::TearDown();
    }

    void offerMessage(const QVariant &id, const QString &path = QStringLiteral("/messages/one.html"))
    {
        server.setMessages(QVariantMap{{QStringLiteral("fvmsgx_url"), server.address() + path},
                                       {QStringLiteral("fvmsgx_id"), id}});
    }
    /// Asks for the message and waits for the reply to be handled: the client records each
    /// reply just before it hands it to the manager (a fixed wait after the request arrived
    /// was too short for a loaded machine).
    void requestMessage()
    {
        const QVariantMap unanswered{{QStringLiteral("test-request-unanswered"), true}};
        api->setLastResponse(unanswered);
        manager->sendGetMessagesRequest();
        ASSERT_TRUE(waitUntil([&] { return api->lastResponse() != unanswered; }));
        processQueuedCalls();
    }
    int pageLoads() const
    {
        int loads = 0;
        for (const RecordedRequest &request : server.requests())
            loads += request.path().startsWith("/messages/") ? 1 : 0;
        return loads;
    }

    MessageTestClock clock;
    std::unique_ptr<FVMSGXManager> manager;
    int shown = 0;
};

} // namespace

TEST(FVMessageModelTest, RepliesAreReadByKind)
{
    struct Case
    {
        const char *name;
        QVariant url;
        QVariant id;
        bool hasUrl;
        qint64 expectedId;
    };
    const Case cases[] = {
        {"texts", QStringLiteral("https://service.example/m/1"), QStringLiteral("17"), true, 17},
        {"leading number", QStringLiteral("https://service.example/m/1"), QStringLiteral("42abc"), true, 42},
        {"no digits first", QStringLiteral("https://service.example/m/1"), QStringLiteral("abc42"), true, 0},
        {"number, not text", QStringLiteral("https://service.example/m/1"), 42, true, 0},
        {"address as a number", 7, QStringLiteral("3"), false, 3},
        {"unparsable address", QStringLiteral("http://[::1"), QStringLiteral("3"), false, 3},
        {"nothing", QVariant(), QVariant(), false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap data;
        if (c.url.isValid())
            data.insert(QStringLiteral("fvmsgx_url"), c.url);
        if (c.id.isValid())
            data.insert(QStringLiteral("fvmsgx_id"), c.id);
        const FVMessageModel model(data);
        EXPECT_EQ(model.messageUrl().has_value(), c.hasUrl);
        EXPECT_EQ(model.messageId(), c.expectedId);
    }
}

TEST_F(FVMSGXManagerTest, AMessageIsShownOnceTitledByItsPageAndRecordedWhenClosed)
{
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    offerMessage(QStringLiteral("9017"));
    requestMessage();
    ASSERT_TRUE(manager->messageModel().has_value());
    EXPECT_EQ(manager->messageModel()->messageId(), 9017);
    // Nothing loads before the delay.
    EXPECT_EQ(clock.waiting(FVMSGXManager::kMessageStartDelay), 1);
    EXPECT_EQ(pageLoads(), 0);
    // A second schedule replaces the first.
    manager->showMessageWindowIfNeeeded();
    ASSERT_TRUE(clock.fire(FVMSGXManager::kMessageStartDelay));
    EXPECT_EQ(manager->window(), nullptr);
    ASSERT_TRUE(clock.fire(FVMSGXManager::kMessageStartDelay));
    ASSERT_NE(manager->window(), nullptr);

    FVMSGXWindow *window = manager->window();
    ASSERT_TRUE(waitUntil([&] { return shown == 1; }, kPageArrivalWaitMs));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isModal());
    EXPECT_FALSE(window->isTimeoutTimerRunning());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Spring news"));
    EXPECT_EQ(window->webView()->size(), QSize(FVMSGXWindow::kWebViewWidth, FVMSGXWindow::kWebViewHeight));
    EXPECT_FALSE(defaults.isUserAlreadySawThisMessage(QStringLiteral("9017")));
    QDir().mkpath(QStringLiteral(FOLVARA_TEST_OUTPUT) + QStringLiteral("/cloud-proofing-flows"));
    // The engine paints the page a moment after it has loaded.
    waitUntil([&] { return isDrawnImage(shownImage(window)); }, 10'000);
    expectDrawnOncePainted(window, QStringLiteral("cloud-proofing-flows/in-app-message"));

    // An ordinary link goes to the browser; the page stays.
    UrlOpenRecorder browser(QStringLiteral("https"));
    QWebEngineView *view = webEngineView(window->webView());
    ASSERT_TRUE(clickPageElementUntil(view, QStringLiteral("#out"),
                                      [&] { return !browser.urls().isEmpty(); }));
    EXPECT_EQ(browser.urls().first(), QUrl(QStringLiteral("https://shop.example/offer")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Spring news"));
    // A link that stays in the message: the title follows, the window is not shown again.
    ASSERT_TRUE(clickPageElementUntil(view, QStringLiteral("#inside"), [&] {
        return window->windowTitle() == QStringLiteral("More news");
    }));
    EXPECT_TRUE(waitForPageCondition(
        view->page(), QStringLiteral("document.body.getAttribute('oncontextmenu') !== null")));
    EXPECT_EQ(shown, 1);

    // Closing records the id once.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(defaults.isUserAlreadySawThisMessage(QStringLiteral("9017")));
    manager->storeLastVisibleMessageId();
    EXPECT_EQ(defaults.alreadyViewedMessagesIdList().count(QStringLiteral("9017")), 1);

    // The next launch's request of the same message loads nothing.
    const int loads = pageLoads();
    requestMessage();
    EXPECT_EQ(clock.waiting(FVMSGXManager::kMessageStartDelay), 0);
    QTest::qWait(100);
    EXPECT_EQ(pageLoads(), loads);
}

TEST_F(FVMSGXManagerTest, RepliesWithoutAMessageShowNothing)
{
    struct Case
    {
        const char *name;
        std::function<void(ProofingTestServer &)> prepare;
    };
    const Case cases[] = {
        {"status other than 1", [](ProofingTestServer &s) { s.setStatus(QStringLiteral("fvmsgx/get_message"), 0); }},
        {"data is a list", [](ProofingTestServer &s) { s.setMessages(QVariantList{1, 2}); }},
        {"server error", [](ProofingTestServer &s) {
             s.setFault(QStringLiteral("fvmsgx/get_message"), ProofingTestServer::Fault::HttpFailure);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearSwitches();
        manager->setMessageModel(std::nullopt);
        c.prepare(server);
        requestMessage();
        EXPECT_FALSE(manager->messageModel().has_value());
        EXPECT_EQ(clock.waiting(FVMSGXManager::kMessageStartDelay), 0);
    }
    // A page outside the services is no message either.
    server.clearSwitches();
    server.setMessages(QVariantMap{{QStringLiteral("fvmsgx_url"), QStringLiteral("file:///etc/passwd")},
                                   {QStringLiteral("fvmsgx_id"), QStringLiteral("5")}});
    requestMessage();
    ASSERT_TRUE(clock.fire(FVMSGXManager::kMessageStartDelay));
    EXPECT_EQ(manager->window()->loadAttemptsCount(), 0);
    EXPECT_EQ(clock.waiting(FVMSGXWindow::kLoadTimeout), 0);
    EXPECT_EQ(shown, 0);
}

TEST_F(FVMSGXManagerTest, APageGetsFiveTimeOutsAndOneThatArrivesInTheThirdIsShown)
{
    // The service drops every connection for the page until the switch is cleared.
    const QString pagePath = QStringLiteral("messages_late");
    server.setFault(pagePath, ProofingTestServer::Fault::DropConnection);
    const QUrl url(server.address() + QStringLiteral("/1.1/") + pagePath);

    int failures = 0;
    FVMSGXWindow window(clock.scheduler(), {});
    window.loadMessageUrl(url, [&] { ++shown; }, [&] { ++failures; });
    EXPECT_EQ(window.loadAttemptsCount(), FVMSGXWindow::kLoadAttempts);
    for (int timeout = 1; timeout <= 2; ++timeout) {
        // The failed load is no finished page: only the time-out counts.
        ASSERT_TRUE(waitUntil([&] { return server.requestsTo(pagePath).size() >= timeout; }));
        QTest::qWait(200);
        ASSERT_TRUE(clock.fire(FVMSGXWindow::kLoadTimeout)) << timeout;
        EXPECT_EQ(window.loadAttemptsCount(), FVMSGXWindow::kLoadAttempts - timeout);
    }
    EXPECT_EQ(shown, 0);
    // The page comes during the third load.
    server.clearSwitches();
    // The web engine sometimes leaves a load that follows dropped connections hanging although
    // the page was served; the window's own time-out then starts the next load, as here.
    for (int extra = 0; extra < 2 && !waitUntil([&] { return shown == 1; }, kPageArrivalWaitMs / 3);
         ++extra)
        ASSERT_TRUE(clock.fire(FVMSGXWindow::kLoadTimeout));
    ASSERT_TRUE(waitUntil([&] { return shown == 1; }, kPageArrivalWaitMs / 3))
        << server.requestsTo(pagePath).size() << " page requests";
    const int attemptsLeft = window.loadAttemptsCount();
    EXPECT_GE(attemptsLeft, FVMSGXWindow::kLoadAttempts - 4);
    EXPECT_LE(attemptsLeft, FVMSGXWindow::kLoadAttempts - 2);
    EXPECT_FALSE(window.isTimeoutTimerRunning());
    // The showing load's time-out was stopped: when its timer comes, nothing happens.
    ASSERT_TRUE(clock.fire(FVMSGXWindow::kLoadTimeout));
    EXPECT_EQ(window.loadAttemptsCount(), attemptsLeft);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(failures, 0);
    clock.tasks.clear();

    // A page that never comes: after five time-outs the failure runs once.
    server.setFault(pagePath, ProofingTestServer::Fault::DropConnection);
    FVMSGXWindow never(clock.scheduler(), {});
    int neverShown = 0;
    never.loadMessageUrl(url, [&] { ++neverShown; }, [&] { ++failures; });
    for (int timeout = 1; timeout <= FVMSGXWindow::kLoadAttempts; ++timeout) {
        QTest::qWait(150);
        ASSERT_TRUE(clock.fire(FVMSGXWindow::kLoadTimeout)) << timeout;
    }
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(neverShown, 0);
    EXPECT_EQ(never.loadAttemptsCount(), 0);
    EXPECT_EQ(clock.waiting(FVMSGXWindow::kLoadTimeout), 0);
}

TEST_F(FVMSGXManagerTest, AnotherModalWindowMakesTheMessageWait)
{
    offerMessage(QStringLiteral("31"));
    requestMessage();
    QDialog agreement;
    agreement.setWindowModality(Qt::ApplicationModal);
    agreement.open();
    ASSERT_TRUE(clock.fire(FVMSGXManager::kMessageStartDelay));
    ASSERT_TRUE(waitUntil([&] { return clock.waiting(FVMSGXWindow::kDisplayRetryDelay) == 1; }));
    EXPECT_EQ(shown, 0);
    // Still up: it asks again two seconds later.
    ASSERT_TRUE(clock.fire(FVMSGXWindow::kDisplayRetryDelay));
    EXPECT_EQ(clock.waiting(FVMSGXWindow::kDisplayRetryDelay), 1);
    EXPECT_EQ(shown, 0);
    agreement.close();
    ASSERT_TRUE(clock.fire(FVMSGXWindow::kDisplayRetryDelay));
    EXPECT_EQ(shown, 1);
    manager->window()->close();
    EXPECT_TRUE(DefaultsCenter::sharedInstance().isUserAlreadySawThisMessage(QStringLiteral("31")));
}
