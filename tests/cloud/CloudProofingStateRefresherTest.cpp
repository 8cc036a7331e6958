#include "CloudTestSupport.h"

#include <cloud/CloudProofingRecord.h>
#include <cloud/CloudProofingStateRefresher.h>
#include <document/FVProjectDocument.h>
#include <document/ProofingProjectKey.h>
#include <foundation/DefaultsCenter.h>
#include <platform/NotificationCenter.h>

#include <atomic>

/// The chain's timer, run by hand.
struct RefreshFakeTimer
{
    CloudProofingStateRefresher::Scheduler scheduler()
    {
        return [this](int delay, std::function<void()> call) {
            delays.append(delay);
            pending.append(std::move(call));
        };
    }
    void fire()
    {
        auto calls = std::move(pending);
        pending.clear();
        for (auto &call : calls)
            call();
    }
    QList<int> delays;
    QList<std::function<void()>> pending;
};

namespace {

struct RefreshNotices
{
    explicit RefreshNotices(const char *name)
    {
        NotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(name), &context, [this](const Notification &) { ++count; });
    }
    QObject context;
    std::atomic<int> count = 0;
};

QVariantMap refreshRecord(qint64 status, const QString &projectId, bool outdated = false)
{
    return {{QStringLiteral("proofing_status"), status},
            {QStringLiteral("fv_project_id"), projectId},
            {QStringLiteral("is_outdated"), outdated ? 1 : 0},
            {QStringLiteral("album_preview_url"), QStringLiteral("https://p.example/a")}};
}

} // namespace

class CloudProofingStateRefresherTest : public ProofingClientTest
{
protected:
    void SetUp() override
    {
        ProofingClientTest::SetUp();
        manager = makeManager();
        refresher = std::make_unique<CloudProofingStateRefresher>(timer.scheduler());
        manager->setStateRefresh(refresher.get());
        manager->setRecentDocumentsProvider([this] { return recent; });
    }

    QString addRecent(const QString &name, const QString &packageId, const QString &projectId,
                      const std::optional<QVariantMap> &persisted = std::nullopt)
    {
        const QUrl url = QUrl::fromLocalFile(home.filePath(name));
        const QString key = proofingProjectKey(url);
        recent.append(url);
        manager->updateProofingInfoForProjectWithPath(key, packageId, projectId);
        if (persisted)
            manager->updateCloudProofingInfo(*persisted, key);
        processQueuedCalls();
        return key;
    }

    void logIn()
    {
        server.startSession(QStringLiteral("alice"));
        manager->setUserToken(server.loginTokenOf(QStringLiteral("alice")));
    }

    /// Runs the recent-projects refresh and waits for its completion.
    std::optional<QStringList> refreshRecent()
    {
        std::optional<std::optional<QStringList>> result;
        refresher->updateRecentProjectsProofingAlbumPropertiesWithCompletionBlock(
            *manager, [&](const std::optional<QStringList> &keys) { result = keys; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        processQueuedCalls();
        return result.value_or(std::nullopt);
    }

    qint64 storedStatus(const QString &key, const QString &packageId) const
    {
        const QVariantMap value = manager->cloudProofingAlbumProperties().value(key).toMap();
        return CloudProofingRecord::cloudProofingStatus(value.value(packageId).toMap());
    }

    RefreshFakeTimer timer;
    std::unique_ptr<FVCloudProofingManager> manager;
    std::unique_ptr<CloudProofingStateRefresher> refresher;
    QList<QUrl> recent;
};

TEST_F(CloudProofingStateRefresherTest, WithoutProofingProjectsNothingIsSentAndTheCompletionRunsAtOnce)
{
    logIn();
    recent.append(QUrl::fromLocalFile(home.filePath(QStringLiteral("Plain.fvproj"))));
    RefreshNotices published(CloudProofingReportUpdateGlobalUrlDidChanged);
    bool called = false;
    refresher->updateRecentProjectsProofingAlbumPropertiesWithCompletionBlock(
        *manager, [&](const std::optional<QStringList> &keys) {
            called = true;
            EXPECT_FALSE(keys.has_value());
        });
    EXPECT_TRUE(called);
    processQueuedCalls();
    EXPECT_TRUE(server.requestsTo(QStringLiteral("albums/get_proofing_properties")).isEmpty());
    EXPECT_EQ(published.count, 0);
}

TEST_F(CloudProofingStateRefresherTest, LoggedOutMarksOnlyRecordsThatAreNotMarkedYet)
{
    const QString fresh = addRecent("Fresh.fvproj", "pkg-1", "p-1", refreshRecord(3, "p-1"));
    const QString marked = addRecent("Marked.fvproj", "pkg-2", "p-2", refreshRecord(0, "p-2"));
    RefreshNotices published(CloudProofingReportUpdateGlobalUrlDidChanged);
    EXPECT_FALSE(refreshRecent().has_value());
    EXPECT_EQ(storedStatus(fresh, "pkg-1"), 0);
    EXPECT_EQ(storedStatus(marked, "pkg-2"), 0);
    EXPECT_EQ(published.count, 1);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("albums/get_proofing_properties")).isEmpty());
    EXPECT_EQ(CloudProofingRecord::cloudProofingStatus(
                  manager->readProofingInfoForProjectWithPath(fresh).value_or(QVariantMap())),
              0);
}

TEST_F(CloudProofingStateRefresherTest, AlbumsTheServiceNoLongerListsAreMarkedLoggedOut)
{
    logIn();
    const QString listed = addRecent("Listed.fvproj", "pkg-P", "p-P", refreshRecord(2, "p-P"));
    const QString gone = addRecent("Gone.fvproj", "pkg-Q", "p-Q", refreshRecord(3, "p-Q"));
    server.setAlbum("pkg-P", "alice", refreshRecord(4, "p-P"));
    const std::optional<QStringList> keys = refreshRecent();
    EXPECT_EQ(keys, std::optional(QStringList{listed}));
    EXPECT_EQ(storedStatus(listed, "pkg-P"), 4);
    EXPECT_EQ(storedStatus(gone, "pkg-Q"), 0);
    // The request named both packages with the stored project ids.
    const auto request = server.requestsTo(QStringLiteral("albums/get_proofing_properties"));
    ASSERT_EQ(request.size(), 1);
    EXPECT_EQ(request.first().formValue(QStringLiteral("packages_data[0][fv_project_id]")),
              QStringLiteral("p-P"));
    // Persisted by the publish step.
    EXPECT_EQ(CloudProofingRecord::cloudProofingStatus(
                  manager->readProofingInfoForProjectWithPath(listed).value_or(QVariantMap())),
              4);
}

TEST_F(CloudProofingStateRefresherTest, FailedRepliesLeaveTheStoreAndStillComplete)
{
    using Fault = ProofingTestServer::Fault;
    logIn();
    const QString key = addRecent("Kept.fvproj", "pkg-1", "p-1", refreshRecord(3, "p-1"));
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        bool notSupported;
    };
    const Case cases[] = {
        {"no connection",
         [&] { server.setFault("albums/get_proofing_properties", Fault::DropConnection); },
         false},
        {"no JSON", [&] { server.setFault("albums/get_proofing_properties", Fault::NotJSON); },
         false},
        {"login required", [&] { server.setStatus("albums/get_proofing_properties", 100); },
         false},
        {"not supported", [&] { server.setStatus("albums/get_proofing_properties", 220); },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearSwitches();
        c.arrange();
        RefreshNotices notSupported(CloudProofingApiNotSuportedErrorNotification);
        const QVariantMap before = manager->cloudProofingAlbumProperties();
        EXPECT_FALSE(refreshRecent().has_value());
        EXPECT_EQ(manager->cloudProofingAlbumProperties(), before);
        EXPECT_EQ(CloudProofingRecord::cloudProofingStatus(
                      manager->readProofingInfoForProjectWithPath(key).value_or(QVariantMap())),
                  3);
        EXPECT_EQ(notSupported.count > 0, c.notSupported);
    }
}

TEST_F(CloudProofingStateRefresherTest, TheChainRefreshesAgainAMinuteAfterEachEnd)
{
    logIn();
    addRecent("Chained.fvproj", "pkg-1", "p-1", refreshRecord(2, "p-1"));
    server.setAlbum("pkg-1", "alice", refreshRecord(2, "p-1"));
    manager->updateProofingPropertiesWithInterval();
    ASSERT_TRUE(waitUntil([&] { return !timer.pending.isEmpty(); }));
    EXPECT_EQ(timer.delays, QList<int>{CloudProofingStateRefresher::kRefreshIntervalMilliseconds});
    EXPECT_EQ(server.requestsTo(QStringLiteral("albums/get_proofing_properties")).size(), 1);

    // A failed run keeps the chain going.
    server.setFault("albums/get_proofing_properties", ProofingTestServer::Fault::NotJSON, 1);
    timer.fire();
    ASSERT_TRUE(waitUntil([&] { return timer.delays.size() == 2; }));
    timer.fire();
    ASSERT_TRUE(waitUntil([&] { return timer.delays.size() == 3; }));
    EXPECT_EQ(server.requestsTo(QStringLiteral("albums/get_proofing_properties")).size(), 3);
    // Logged out, nothing is sent, and still the chain goes on.
    manager->setUserToken(QString());
    timer.fire();
    EXPECT_EQ(timer.delays.size(), 4);
    EXPECT_EQ(server.requestsTo(QStringLiteral("albums/get_proofing_properties")).size(), 3);
}

TEST_F(CloudProofingStateRefresherTest, StatusFiveRemovesTheOpenProjectsProofingIdentity)
{
    logIn();
    ProofingProjectWindow window;
    std::unique_ptr<FVProjectDocument> open = makeDocument("Open.fvproj", "pkg-5", "p-5");
    open->setDocwindow(&window);
    const QString openKey = proofingProjectKey(open->cloudProofingURL());
    recent.append(open->cloudProofingURL());
    manager->updateProofingInfoForProjectWithPath(openKey, "pkg-5", "p-5");
    const QString closedKey = addRecent("Closed.fvproj", "pkg-5", "p-5");
    server.setAlbum("pkg-5", "alice", refreshRecord(5, "p-5", /*outdated=*/true));

    refreshRecent();
    EXPECT_FALSE(open->proofingPackageId().has_value());
    EXPECT_FALSE(manager->readPackageIdForProjectWithPath(openKey).has_value());
    EXPECT_TRUE(waitUntil([&] {
        return window.calls().contains(QStringLiteral("notifyExportWindowForOutdatedProject"));
    }));
    // A closed project keeps its entry.
    EXPECT_EQ(manager->readPackageIdForProjectWithPath(closedKey), QStringLiteral("pkg-5"));
    open->setDocwindow(nullptr);
}

TEST_F(CloudProofingStateRefresherTest, AnotherProjectIdIsNotStoredByTheRecentRefresh)
{
    logIn();
    const QString key = addRecent("Copy.fvproj", "pkg-7", "p-mine", refreshRecord(2, "p-mine"));
    server.setAlbum("pkg-7", "alice", refreshRecord(3, "p-theirs"));
    refreshRecent();
    EXPECT_EQ(storedStatus(key, "pkg-7"), 2);
}

TEST_F(CloudProofingStateRefresherTest, OnePackageRefreshFollowsTheReplyStatus)
{
    logIn();
    const QString key = addRecent("One.fvproj", "pkg-1", "p-1", refreshRecord(2, "p-1"));
    const QString stale = addRecent("Stale.fvproj", "pkg-1", "p-old", refreshRecord(2, "p-old"));
    server.setAlbum("pkg-1", "alice", refreshRecord(4, "p-1"));

    struct Outcome
    {
        int calls = 0;
        bool success = false;
        QUrl loginUrl;
    };
    const auto run = [&](const QString &projectKey) {
        auto outcome = std::make_shared<Outcome>();
        refresher->updateProofingAlbumPropertiesWithProjectPath(
            *manager, projectKey, [outcome](bool success, const QUrl &loginUrl) {
                ++outcome->calls;
                outcome->success = success;
                outcome->loginUrl = loginUrl;
            });
        waitUntil([&] { return outcome->calls > 0; }, 2'000);
        processQueuedCalls();
        return outcome;
    };

    auto ok = run(key);
    EXPECT_EQ(ok->calls, 1);
    EXPECT_TRUE(ok->success);
    EXPECT_EQ(storedStatus(key, "pkg-1"), 4);
    // The clean-up dropped the copy whose project id differs.
    EXPECT_FALSE(manager->readPackageIdForProjectWithPath(stale).has_value());

    server.setStatus("albums/get_proofing_properties", 100, 1);
    auto login = run(key);
    EXPECT_EQ(login->calls, 1);
    EXPECT_FALSE(login->success);
    EXPECT_EQ(login->loginUrl, QUrl(server.loginPageUrl()));

    RefreshNotices notSupported(CloudProofingApiNotSuportedErrorNotification);
    server.setStatus("albums/get_proofing_properties", 220, 1);
    auto unsupported = run(key);
    EXPECT_EQ(unsupported->calls, 0);
    EXPECT_TRUE(waitUntil([&] { return notSupported.count > 0; }));

    auto none = run(QStringLiteral("file:///nowhere.fvproj"));
    EXPECT_EQ(none->calls, 1);
    EXPECT_FALSE(none->success);
}

TEST_F(CloudProofingStateRefresherTest, ApplicationAddressesFindTheProjectsOfTheirPackage)
{
    const QString one = addRecent("Shared.fvproj", "pkg-S", "p-1");
    const QString two = addRecent("Shared copy.fvproj", "pkg-S", "p-2");
    struct Case
    {
        const char *url;
        std::optional<QString> action;
        bool found;
        std::optional<QStringList> keys;
    };
    QStringList both{one, two};
    both.sort();
    const Case cases[] = {
        {"com-veltrane-folvara://edit_album/?package_id=pkg-S", QStringLiteral("edit_album"),
         true, both},
        {"com-veltrane-folvara://edit_album/?package_id=pkg-none", QStringLiteral("edit_album"),
         false, QStringList()},
        {"com-veltrane-folvara://edit_album/?other=1", QStringLiteral("edit_album"), false,
         std::nullopt},
        {"com-veltrane-folvara://edit_album/", QStringLiteral("edit_album"), false, std::nullopt},
        {"com-veltrane-folvara://open_page/?package_id=pkg-S", QStringLiteral("open_page"), false,
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        int calls = 0;
        CloudProofingStateRefresher::handleOpenApplicationWithUrl(
            *manager, QUrl(QString::fromUtf8(c.url)),
            [&](const std::optional<QString> &action, bool found,
                const std::optional<QStringList> &keys) {
                ++calls;
                EXPECT_EQ(action, c.action);
                EXPECT_EQ(found, c.found);
                std::optional<QStringList> sorted = keys;
                if (sorted)
                    sorted->sort();
                EXPECT_EQ(sorted, c.keys);
            });
        EXPECT_EQ(calls, 1);
    }
}
