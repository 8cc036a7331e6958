// The proofing account against the test service: the token fetch for each reply, logging in
// with another account, logging out, and a token the service declared invalid.
#include "CloudTestSupport.h"

#include <cloud/FVCloudProofingManager.h>
#include <document/FVProjectDocument.h>
#include <platform/NotificationCenter.h>
#include <webapi/FVWebAPI.h>

#include <QCoreApplication>
#include <QThread>

#include <thread>

using FVCloudProofingAccountTest = ProofingClientTest;

namespace {

/// Counts the unsupported-version notices while it lives.
struct VersionNotices
{
    // The callback captures this, so the object has to stay where it was built for as long as
    // notices can arrive. The context member goes along with it to the notification centre and
    // ties the subscription to this object.
    VersionNotices()
    {
        NotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(CloudProofingApiNotSuportedErrorNotification), &context,
            [this](const Notification &) { ++count; });
    }
    QObject context;
    // Atomic, so that a notice delivered on another thread can be counted without a lock.
    std::atomic<int> count = 0;
};

} // namespace

// Runs one token fetch per row against a service prepared by that row. Each manager starts out
// holding the token "earlier", so a row shows both what the fetch reports and whether a failed
// fetch leaves the held token alone.
TEST_F(FVCloudProofingAccountTest, TokenFetchFollowsTheReplyStatus)
{
    using Fault = ProofingTestServer::Fault;
    // The presenter records the address it is given as text, so the expected "load:" entries are
    // built from the address of the running server.
    const QString login = server.loginPageUrl();
    struct Case
    {
        const char *name;
        // Runs after the service's switches and sessions are reset, so what it sets up holds for
        // its own row.
        std::function<void()> arrange;
        bool showLoginWindow;
        // The number handed to the fetch's completion. 1, 100 and 220 are passed on from the
        // service's reply, a dropped connection or an HTTP failure becomes 1000, and a body that
        // is not JSON becomes 0.
        int status;
        bool keepsEarlierToken; // the manager held "earlier" before the fetch
        // The exact calls in order. An empty list means that the login window is neither loaded
        // nor shown.
        QStringList presenter;
    };
    const Case cases[] = {
        {"issued to the user of the login page",
         [&] { logInOnServicePage("alice"); },
         true,
         1,
         false,
         {}},
        {"login required, the window may show", [] {}, true, 100, true, {"load:" + login, "show"}},
        {"login required, the window may not show", [] {}, false, 100, true, {}},
        {"login required at an address off the service",
         [&] {
             // The status is still reported as 100, but an address on a foreign host must not
             // reach the window, hence the empty presenter list.
             server.setReply("users/get_login_token",
                             {{"status", 100},
                              {"data", QVariantMap{{"login_url", "https://login.example/in"}}}});
         },
         true,
         100,
         true,
         {}},
        {"login required at a plain-http address of another port",
         [&] {
             // This address has the host of the test service and differs in the port, so comparing
             // hosts alone would let it through.
             server.setReply("users/get_login_token",
                             {{"status", 100},
                              {"data", QVariantMap{{"login_url", "http://127.0.0.1:1/login"}}}});
         },
         true,
         100,
         true,
         {}},
        {"login required without an address",
         [&] {
             // The reply has no "data" at all, so there is nothing to load and the window must
             // stay closed even though it was allowed to show.
             server.setReply("users/get_login_token", {{"status", 100}});
         },
         true,
         100,
         true,
         {}},
        {"version no longer supported",
         [&] { server.setStatus("users/get_login_token", 220); },
         true,
         220,
         true,
         {}},
        {"no connection",
         [&] { server.setFault("users/get_login_token", Fault::DropConnection); },
         true,
         1000,
         true,
         {}},
        {"connection dropped in the body",
         [&] { server.setFault("users/get_login_token", Fault::DropInsideBody); },
         true,
         1000,
         true,
         {}},
        {"HTTP failure",
         [&] { server.setFault("users/get_login_token", Fault::HttpFailure); },
         true,
         1000,
         true,
         {}},
        {"no JSON",
         [&] { server.setFault("users/get_login_token", Fault::NotJSON); },
         true,
         0,
         true,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearSwitches();
        // The first row logs alice in. Were her session to last, the later rows that expect 100
        // would be issued a token instead.
        server.endAllSessions();
        presenter.clear();
        logoutStates.clear();
        c.arrange();
        // Made anew for each row, so the count starts at zero and covers this fetch alone.
        VersionNotices notices;
        std::unique_ptr<FVCloudProofingManager> manager = makeManager();
        manager->setUserToken(QStringLiteral("earlier"));

        EXPECT_EQ(fetchToken(*manager, c.showLoginWindow), c.status);
        if (c.status == 1) {
            EXPECT_EQ(manager->userToken(), server.loginTokenOf("alice"));
        }
        if (c.keepsEarlierToken) {
            EXPECT_EQ(manager->userToken(), QStringLiteral("earlier"));
        }
        // The logout command follows the last fetch.
        ASSERT_FALSE(logoutStates.isEmpty());
        // The command follows the status and not the held token: after a 100 the manager still
        // holds "earlier", yet the last state must be false.
        EXPECT_EQ(logoutStates.last(), c.status == 1);
        EXPECT_EQ(manager->proofingLogoutButtonEnable(), c.status == 1);
        EXPECT_EQ(presenter.calls(), c.presenter);
        EXPECT_EQ(notices.count, c.status == 220 ? 1 : 0);
        const QList<RecordedRequest> sent = server.requestsTo("users/get_login_token");
        ASSERT_FALSE(sent.isEmpty());
        // The fetch sends no form values, so the token already held does not travel in the body.
        EXPECT_TRUE(sent.last().body.isEmpty());
    }
}

// Starts the fetch on a plain thread and checks that its completion is not moved to the main
// thread. The flag begins as true, so it turns false only if the completion really ran elsewhere.
TEST_F(FVCloudProofingAccountTest, TokenRepliesOnAWorkerThreadAreHandledThere)
{
    logInOnServicePage("alice");
    std::unique_ptr<FVCloudProofingManager> manager = makeManager();
    std::atomic<bool> done = false;
    std::atomic<bool> onMainThread = true;
    std::thread worker([&] {
        manager->updateUserLoginTokenWithCompletionBlock([&](int status) {
            onMainThread = QThread::currentThread() == qApp->thread();
            // Set last, so the thread flag is already stored when the wait ends. A status other
            // than 1 leaves it false and the wait fails.
            done = status == 1;
        });
    });
    // Joining ends the call, not necessarily the handling of the reply, so the test goes on to
    // wait for the completion.
    worker.join();
    ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    EXPECT_FALSE(onMainThread);
    EXPECT_EQ(manager->userToken(), server.loginTokenOf("alice"));
}

// Both rows start with alice known to the service; they differ in whether the manager holds her
// token. That decides if a logout is sent first, and with it whether the following fetch yields a
// token or a login page.
TEST_F(FVCloudProofingAccountTest, LoginWithAnotherAccount)
{
    struct Case
    {
        const char *name;
        bool loggedIn;     // the manager holds the service's token for alice
        QStringList paths; // what the service receives
        QStringList presenter;
        bool tokenAfter; // a token for alice is held afterwards
    };
    const QString login = server.loginPageUrl();
    const Case cases[] = {
        {"while logged in: logout, then a login for the other account",
         true,
         {"2.0/users/logout", "2.0/users/get_login_token"},
         {"shouldUse:1", "load:" + login, "show"},
         false},
        {"while logged out, the service still knowing the user: the token, no window",
         false,
         {"2.0/users/get_login_token"},
         {"shouldUse:1"},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.endAllSessions();
        logInOnServicePage("alice");
        std::unique_ptr<FVCloudProofingManager> manager = makeManager();
        std::unique_ptr<FVProjectDocument> document = makeDocument("Wedding.fvproj");
        if (c.loggedIn) {
            ASSERT_EQ(fetchToken(*manager), 1);
            document->updateProofingUserTokenWithStatus(true);
        }
        // Kept now, because the logout clears it in the manager before the request is inspected.
        const QString token = manager->userToken();
        presenter.clear();
        // Logging in and the first fetch have already left requests behind. Skipping that many
        // leaves just those made by loginWithNewAccount.
        const qsizetype before = server.requests().size();
        const qsizetype fetchesBefore = server.requestsTo("users/get_login_token").size();

        logoutStates.clear();
        manager->loginWithNewAccount();
        // The fetch's reply has been handled once the logout command was told its state.
        ASSERT_TRUE(waitUntil([&] {
            // The manager may report a state from another thread while this condition is being
            // polled.
            QMutexLocker lock(&logoutMutex);
            return server.requestsTo("users/get_login_token").size() > fetchesBefore
                   && !logoutStates.isEmpty() && presenter.calls().size() >= c.presenter.size();
        }));
        // Lets calls still queued arrive, so that a surplus one would show up in the exact
        // comparisons below.
        processQueuedCalls();

        EXPECT_EQ(server.paths().mid(before), c.paths);
        EXPECT_EQ(presenter.calls(), c.presenter);
        if (c.loggedIn) {
            const RecordedRequest logout = server.requestsTo("users/logout").constLast();
            // The same token goes out under both names here, whereas a logout called with
            // std::nullopt sends login_token alone.
            EXPECT_EQ(logout.formValue("login_token"), token);
            EXPECT_EQ(logout.formValue("access_token"), token);
            EXPECT_FALSE(document->isValidUserToken());
        }
        // In the first row the logout ended alice's session, so the new fetch is answered with a
        // login page and no token is held.
        EXPECT_EQ(!manager->userToken().isEmpty(), c.tokenAfter);
        if (c.tokenAfter) {
            EXPECT_EQ(manager->userToken(), server.loginTokenOf("alice"));
        }
    }
}

// A logout takes effect locally only if the service confirms it with status 1. After a refusal the
// token, the documents' state and the logout command must all be as before.
TEST_F(FVCloudProofingAccountTest, LogoutConfirmedAndRefused)
{
    struct Case
    {
        const char *name;
        bool holdsToken;
        qint64 serviceStatus;
        bool confirmed;
        QByteArray body;
    };
    const Case cases[] = {
        {"confirmed", true, 1, true, ""},
        {"refused", true, 0, false, ""},
        {"confirmed with no token held", false, 1, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearSwitches();
        server.endAllSessions();
        logInOnServicePage("alice");
        std::unique_ptr<FVCloudProofingManager> manager = makeManager();
        std::unique_ptr<FVProjectDocument> first = makeDocument("First.fvproj", "pkg-1", "p1");
        std::unique_ptr<FVProjectDocument> second = makeDocument("Second.fvproj");
        if (c.holdsToken) {
            ASSERT_EQ(fetchToken(*manager), 1);
        }
        // Both documents are marked valid even in the row without a token, which shows that a
        // confirmed logout resets them regardless. One has proofing ids and the other has none.
        first->updateProofingUserTokenWithStatus(true);
        second->updateProofingUserTokenWithStatus(true);
        const QString token = manager->userToken();
        if (c.serviceStatus != 1)
            server.setStatus("users/logout", c.serviceStatus);
        logoutStates.clear();
        // The recorder lives through all rows, so the refreshes of this row are found as a
        // difference.
        const qsizetype refreshesBefore = refresh.calls().count("recent");

        // The optional tells "not answered yet" from an answer of false, and sharing it keeps it
        // alive for as long as the completion does.
        auto result = std::make_shared<std::optional<bool>>();
        manager->logoutUserWithAccessToken(std::nullopt,
                                           [result](bool success) { *result = success; });
        ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
        processQueuedCalls();

        EXPECT_EQ(**result, c.confirmed);
        const RecordedRequest sent = server.requestsTo("users/logout").constLast();
        EXPECT_EQ(sent.body, c.holdsToken ? "login_token=" + token.toUtf8() : QByteArray());
        EXPECT_EQ(manager->userToken().isEmpty(), c.confirmed || !c.holdsToken);
        EXPECT_EQ(first->isValidUserToken(), !c.confirmed);
        EXPECT_EQ(second->isValidUserToken(), !c.confirmed);
        EXPECT_EQ(logoutStates, c.confirmed ? QList<bool>{false} : QList<bool>{});
        EXPECT_EQ(refresh.calls().count("recent") - refreshesBefore, c.confirmed ? 1 : 0);
        // The service forgot the login only when it confirmed.
        EXPECT_EQ(server.isLoggedIn("alice"), !c.confirmed);
    }
}

// The invalid token is reported from a worker, and one document has a window while the other has
// none, so both paths through the update are covered.
TEST_F(FVCloudProofingAccountTest, AnInvalidTokenReachesEveryOpenDocumentFromAWorker)
{
    logInOnServicePage("alice");
    std::unique_ptr<FVCloudProofingManager> manager = makeManager();
    ASSERT_EQ(fetchToken(*manager), 1);
    ASSERT_TRUE(manager->proofingLogoutButtonEnable());
    // Declared before the document that points to it, so it is destroyed after it.
    ProofingProjectWindow window;
    std::unique_ptr<FVProjectDocument> shown = makeDocument("Shown.fvproj", "pkg-1", "p1");
    shown->setDocwindow(&window);
    std::unique_ptr<FVProjectDocument> hidden = makeDocument("Hidden.fvproj");
    for (FVProjectDocument *document : {shown.get(), hidden.get()})
        document->updateProofingUserTokenWithStatus(true);
    processQueuedCalls();
    logoutStates.clear();

    // A proofing page reports the token invalid from a reply's queue.
    std::atomic<bool> finished = false;
    std::thread worker([&] {
        manager->recivedInvalidLoginToken();
        finished = true;
    });
    // Waits before joining, because the call may need the main thread to finish and a join would
    // block that thread.
    ASSERT_TRUE(waitUntil([&] { return finished.load(); }));
    worker.join();
    processQueuedCalls();

    EXPECT_TRUE(manager->userToken().isNull());
    EXPECT_FALSE(shown->isValidUserToken());
    EXPECT_FALSE(hidden->isValidUserToken());
    EXPECT_TRUE(window.calls().contains("updateProofingContextViews"));
    EXPECT_EQ(logoutStates, QList<bool>{false});
    EXPECT_FALSE(manager->proofingLogoutButtonEnable());
    // Nothing clears the recorder in this test, so the count takes in the successful fetch as
    // well.
    EXPECT_EQ(refresh.calls().count("recent"), 1);
    shown->setDocwindow(nullptr);
}
