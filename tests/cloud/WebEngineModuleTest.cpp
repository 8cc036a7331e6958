// The web engine as the program gets it: this executable links none of it, so the engine comes
// from the module, opened by the first page after the application started. Pages come from a
// local server that the service hosts point at.
#include <LocalHttpProxy.h>
#include <LocalHttpServer.h>
#include <TestEnvironment.h>
#include <UrlOpenRecorder.h>
#include <cloud/CloudProofingRequestSigner.h>
#include <cloud/FVServiceWebPage.h>
#include <cloud/FVWebEngineProfile.h>
#include <cloud/WebEngine.h>
#include <foundation/HTTPCookieStorage.h>
#include <foundation/LocalizedStrings.h>
#include <webapi/FVWebAPI.h>

#include <QFile>
#include <QHostAddress>
#include <QNetworkCookie>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

bool processMapsLibrary(const char *name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

// Never resolves: the engine's resolver is told so before it starts (no name server is asked).
constexpr char kUnresolvableHost[] = "proofing.invalid";

const char kServicePage[] = R"(<!doctype html><html><head><title>Service page</title></head>
<body><a id="away" href="https://elsewhere.example/news">away</a></body></html>)";

} // namespace

/// The service hosts at a local server that answers every address with the service page and
/// sets a cookie on "/login".
class WebEngineModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        server.setHandler([](const RecordedRequest &request) {
            ScriptedResponse response;
            response.body = kServicePage;
            response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
            if (request.path() == "/login")
                response.headers.append(
                    {QByteArray("Set-Cookie"), QByteArray("session=page-login; Path=/")});
            return response;
        });
        previousGeneral = FVWebAPI::baseURLHost();
        previousProofing = FVWebAPI::proofingUrlHost();
        FVWebAPI::setServiceHosts(server.address(), server.address());
    }
    void TearDown() override
    {
        FVWebAPI::setServiceHosts(previousGeneral, previousProofing);
        HTTPCookieStorage::clearSharedHTTPCookies();
    }

    QUrl address(const QString &path) const { return QUrl(server.address() + path); }

    /// Waits until the page reports the refused navigation to `url` as stopped: a load asked
    /// for before then can be ended by it.
    static bool waitForRefusal(const QList<WebEngine::LoadingInfo> &loads, const QUrl &url)
    {
        return waitUntil(
            [&] {
                return std::any_of(
                    loads.cbegin(), loads.cend(), [&](const WebEngine::LoadingInfo &info) {
                        return info.url == url && info.status == WebEngine::LoadStatus::Stopped;
                    });
            },
            20'000);
    }

    /// Loads `url` and waits for its end; whether it loaded.
    static bool loadAndWait(FVServiceWebPage *page, const QUrl &url,
                            const WebEngine::RequestHeaders &headers = {})
    {
        QSignalSpy finished(page, &FVServiceWebPage::loadFinished);
        page->load(url, headers);
        if (!waitUntil([&] { return !finished.isEmpty(); }, 60'000))
            return false;
        return finished.last().at(0).toBool();
    }

    LocalHttpServer server;
    QString previousGeneral;
    QString previousProofing;
};

// One case in order: the first page opens the engine for the whole process.
TEST_F(WebEngineModuleTest, FirstPageOpensTheEngineThatLoadsDecidesAndSharesCookies)
{
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")
                                              + " --host-resolver-rules=\"MAP " + kUnresolvableHost
                                              + " ~NOTFOUND\"");
    EXPECT_FALSE(WebEngine::isLoaded());
    EXPECT_FALSE(processMapsLibrary("libQt6WebEngineCore.so"));

    // A login the web-service client holds reaches the pages.
    Http::Cookie kept;
    kept.name = "kept";
    kept.value = "client-login";
    kept.domain = QStringLiteral("127.0.0.1");
    kept.path = QStringLiteral("/");
    HTTPCookieStorage::sharedHTTPCookieStorage().insertCookie(kept);

    QWidget window;
    window.resize(400, 300);
    auto *page = new FVServiceWebPage(&window);
    ASSERT_TRUE(page->hasWebEngine());
    EXPECT_TRUE(WebEngine::isLoaded());
    EXPECT_TRUE(processMapsLibrary("libQt6WebEngineCore.so"));
    EXPECT_EQ(page->view()->parentWidget(), &window);
    EXPECT_EQ(page->parent(), page->view());
    window.show();

    QSignalSpy titles(page, &FVServiceWebPage::titleChanged);
    QList<WebEngine::LoadingInfo> loads;
    QObject::connect(page, &FVServiceWebPage::loadingChanged,
                     [&loads](const WebEngine::LoadingInfo &info) { loads.append(info); });
    ASSERT_TRUE(loadAndWait(page, address(QStringLiteral("/login")),
                            {{"http_qz_local", "de"}, {"X-Second", "2"}}));
    ASSERT_FALSE(server.requests().isEmpty());
    const RecordedRequest first = server.requests().first();
    EXPECT_EQ(first.path(), QByteArray("/login"));
    EXPECT_EQ(first.header("http_qz_local"), QByteArray("de"));
    EXPECT_EQ(first.header("X-Second"), QByteArray("2"));
    EXPECT_EQ(first.cookie("kept"), QByteArray("client-login"));
    EXPECT_EQ(first.header("User-Agent"),
              CloudProofingRequestSigner::applicationVersionsText().toUtf8());
    EXPECT_EQ(page->url(), address(QStringLiteral("/login")));
    EXPECT_EQ(page->title(), QStringLiteral("Service page"));
    EXPECT_TRUE(waitUntil([&] { return !titles.isEmpty(); }, 10'000));
    EXPECT_TRUE(waitUntil(
        [&] { return !loads.isEmpty() && loads.last().status == WebEngine::LoadStatus::Succeeded; },
        10'000));
    ASSERT_FALSE(loads.isEmpty());
    EXPECT_EQ(loads.first().status, WebEngine::LoadStatus::Started);
    EXPECT_EQ(loads.first().url, address(QStringLiteral("/login")));

    // The page's cookie reaches the client's jar.
    EXPECT_TRUE(waitUntil(
        [] {
            for (const Http::Cookie &cookie :
                 HTTPCookieStorage::sharedHTTPCookieStorage().cookies())
                if (cookie.name == "session" && cookie.value == "page-login")
                    return true;
            return false;
        },
        10'000));

    // A hook address from the service page is a call, never a load.
    QStringList calls;
    page->setHookHandler([&calls](const QString &action, const QVariant &data, const QUrl &) {
        calls.append(action + QLatin1Char(' ')
                     + data.toMap().value(QStringLiteral("n")).toString());
    });
    const QUrl hook(
        QStringLiteral("com-veltrane-folvara://hook?action=ping&data=%7B%22n%22%3A7%7D"));
    page->runJavaScript(
        QStringLiteral("location.href = '%1'").arg(hook.toString(QUrl::FullyEncoded)));
    ASSERT_TRUE(waitUntil([&] { return !calls.isEmpty(); }, 20'000));
    EXPECT_EQ(calls, QStringList{QStringLiteral("ping 7")});
    EXPECT_TRUE(waitForRefusal(loads, hook));
    EXPECT_EQ(page->url(), address(QStringLiteral("/login")));

    // A link to another host goes to the browser; the page stays.
    UrlOpenRecorder browser(QStringLiteral("https"));
    page->runJavaScript(QStringLiteral("document.getElementById('away').click()"));
    ASSERT_TRUE(waitUntil([&] { return !browser.urls().isEmpty(); }, 20'000));
    EXPECT_EQ(browser.urls().first(), QUrl(QStringLiteral("https://elsewhere.example/news")));
    EXPECT_TRUE(waitForRefusal(loads, QUrl(QStringLiteral("https://elsewhere.example/news"))));
    EXPECT_EQ(page->url(), address(QStringLiteral("/login")));

    // A service host whose name does not resolve: the load fails and says why.
    loads.clear();
    const QString unresolvable = QStringLiteral("https://%1").arg(QLatin1String(kUnresolvableHost));
    FVWebAPI::setServiceHosts(unresolvable, unresolvable);
    EXPECT_FALSE(loadAndWait(page, QUrl(unresolvable + QStringLiteral("/login"))));
    EXPECT_TRUE(waitUntil(
        [&] { return !loads.isEmpty() && loads.last().status == WebEngine::LoadStatus::Failed; },
        10'000));
    ASSERT_FALSE(loads.isEmpty());
    EXPECT_EQ(loads.last().status, WebEngine::LoadStatus::Failed);
    EXPECT_TRUE(loads.last().errorDomain == WebEngine::ErrorDomain::Dns
                || loads.last().errorCode == -105)
        << int(loads.last().errorDomain) << " " << loads.last().errorCode;
    EXPECT_FALSE(loads.last().errorString.isEmpty());

    // A second page shares the one profile; clearing the client's jar clears the pages' too.
    FVWebAPI::setServiceHosts(server.address(), server.address());
    WebEngine::Profile *profile = FVWebEngineProfile::sharedProfile();
    ASSERT_NE(profile, nullptr);
    WebEngine::Page *second = profile->createPage(nullptr, false);
    ASSERT_NE(second, nullptr);
    QPointer<WebEngine::Page> watched(second);
    bool secondLoaded = false;
    WebEngine::PageHandlers secondHandlers;
    secondHandlers.loadFinished = [&secondLoaded](bool ok) { secondLoaded = ok; };
    second->setHandlers(secondHandlers);
    second->load(address(QStringLiteral("/second")));
    ASSERT_TRUE(waitUntil([&] { return secondLoaded; }, 60'000));
    const auto pageCookies = [second] {
        std::optional<QString> text;
        second->runJavaScript(QStringLiteral("document.cookie"),
                              [&text](const QVariant &value) { text = value.toString(); });
        waitUntil([&] { return text.has_value(); }, 10'000);
        return text.value_or(QStringLiteral("?"));
    };
    EXPECT_TRUE(pageCookies().contains(QStringLiteral("session=page-login")));

    // A window the user opens from the page is never made: its address goes to the owner.
    QList<QUrl> windows;
    secondHandlers.windowRequested = [&windows](const QUrl &url) { windows.append(url); };
    second->setHandlers(secondHandlers);
    second->view()->resize(300, 200);
    second->view()->show();
    second->runJavaScript(QStringLiteral(
        "document.body.innerHTML = '<a id=\"popup\" target=\"_blank\" "
        "href=\"https://elsewhere.example/window\" style=\"display:block;width:100%;height:180px\">"
        "window</a>'"));
    QWidget *input = second->view()->focusProxy() ? second->view()->focusProxy() : second->view();
    EXPECT_TRUE(waitUntil(
        [&] {
            QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, QPoint(100, 60));
            return waitUntil([&] { return !windows.isEmpty(); }, 2'000);
        },
        30'000));
    ASSERT_FALSE(windows.isEmpty());
    EXPECT_EQ(windows.first(), QUrl(QStringLiteral("https://elsewhere.example/window")));
    EXPECT_EQ(second->url(), address(QStringLiteral("/second")));
    HTTPCookieStorage::clearSharedHTTPCookies();
    EXPECT_TRUE(waitUntil([&] { return pageCookies().isEmpty(); }, 20'000));
    delete second->view();
    EXPECT_TRUE(watched.isNull());

    server.setHandler([](const RecordedRequest &) {
        ScriptedResponse response;
        response.body = kServicePage;
        response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        return response;
    });
    ASSERT_TRUE(loadAndWait(page, address(QStringLiteral("/again"))));
    const QList<RecordedRequest> requests = server.requests();
    const auto again =
        std::find_if(requests.cbegin(), requests.cend(),
                     [](const RecordedRequest &request) { return request.path() == "/again"; });
    ASSERT_NE(again, requests.cend());
    EXPECT_TRUE(again->cookie("session").isEmpty());
    EXPECT_TRUE(again->cookie("kept").isEmpty());
}

// A suite of its own, so that the engine starts in its process with the proxy already in the
// environment, as in a studio's session: what a service page fetches from the web goes through
// the proxy the environment names (the page itself, on this computer, goes straight).
TEST(WebEngineProxyTest, WhatAServicePageFetchesGoesThroughTheSystemsProxy)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listen());
    const QString framed = QStringLiteral("http://pages.folvara.test:%1/frame").arg(server.port());
    server.setHandler([&framed](const RecordedRequest &request) {
        ScriptedResponse response;
        response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        response.body = request.path() == "/frame"
                            ? QByteArray("<!doctype html><title>Frame</title><p>framed</p>")
                            : "<!doctype html><title>Service page</title><iframe src=\""
                                  + framed.toUtf8() + "\"></iframe>";
        return response;
    });
    // A name that resolves nowhere: only the proxy reaches it.
    LocalHttpProxy proxy;
    ASSERT_TRUE(proxy.listen());
    proxy.mapHost(QStringLiteral("pages.folvara.test"), server.port());
    ScopedEnvironment environment;
    for (const char *name : {"http_proxy", "https_proxy"})
        environment.set(name, proxy.address().toLatin1());
    for (const char *name : {"HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy",
                             "NO_PROXY"})
        environment.set(name, std::nullopt);
    const QString previousGeneral = FVWebAPI::baseURLHost();
    const QString previousProofing = FVWebAPI::proofingUrlHost();
    FVWebAPI::setServiceHosts(server.address(), server.address());

    QWidget window;
    window.resize(400, 300);
    auto *page = new FVServiceWebPage(&window);
    ASSERT_TRUE(page->hasWebEngine());
    window.show();
    QSignalSpy finished(page, &FVServiceWebPage::loadFinished);
    page->load(QUrl(server.address() + QStringLiteral("/page")), {});
    EXPECT_TRUE(waitUntil(
        [&] {
            return std::any_of(server.requests().cbegin(), server.requests().cend(),
                               [](const RecordedRequest &request) {
                                   return request.path() == "/frame";
                               });
        },
        60'000))
        << proxy.requests().join(' ').toStdString();
    EXPECT_TRUE(proxy.carried("GET " + framed.toLatin1())) << proxy.requests().join(' ').toStdString();
    EXPECT_FALSE(proxy.carried("GET " + server.address().toLatin1()))
        << "a page on this computer goes straight";
    FVWebAPI::setServiceHosts(previousGeneral, previousProofing);
}

// A suite of its own, for the same reason: the engine starts with the proxy in the environment.
// A service page whose proxy is down fails, and what the user is told names the proxy.
TEST(WebEngineProxyFailureTest, APageBehindAProxyThatIsDownNamesTheProxy)
{
    quint16 down = 0;
    {
        QTcpServer gone;
        ASSERT_TRUE(gone.listen(QHostAddress::LocalHost));
        down = gone.serverPort();
    }
    ScopedEnvironment environment;
    for (const char *name : {"http_proxy", "https_proxy"})
        environment.set(name, "http://127.0.0.1:" + QByteArray::number(down));
    for (const char *name : {"HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy",
                             "NO_PROXY"})
        environment.set(name, std::nullopt);
    // A name no server answers to: only the proxy could have been asked.
    const QString service = QStringLiteral("https://pages.folvara.test:%1").arg(down);
    const QString previousGeneral = FVWebAPI::baseURLHost();
    const QString previousProofing = FVWebAPI::proofingUrlHost();
    FVWebAPI::setServiceHosts(service, service);

    QWidget window;
    window.resize(400, 300);
    auto *page = new FVServiceWebPage(&window);
    ASSERT_TRUE(page->hasWebEngine());
    window.show();
    QList<WebEngine::LoadingInfo> loads;
    QObject::connect(page, &FVServiceWebPage::loadingChanged,
                     [&loads](const WebEngine::LoadingInfo &info) { loads.append(info); });
    page->load(QUrl(service + QStringLiteral("/upload")), {});
    EXPECT_TRUE(waitUntil(
        [&] { return !loads.isEmpty() && loads.last().status == WebEngine::LoadStatus::Failed; },
        30'000));
    ASSERT_FALSE(loads.isEmpty());
    EXPECT_EQ(FVServiceWebPage::loadFailureReason(loads.last()),
              LocalizedStrings::text(QStringLiteral("ConnectionFailureProxyRefused"))
                  .arg(QStringLiteral("127.0.0.1:%1").arg(down), QStringLiteral("pages.folvara.test")))
        << [&] {
               std::string all;
               for (const WebEngine::LoadingInfo &info : loads)
                   all += info.url.toString().toStdString() + " " + std::to_string(int(info.status))
                          + " " + std::to_string(info.errorCode) + "; ";
               return all;
           }();
    FVWebAPI::setServiceHosts(previousGeneral, previousProofing);
}
