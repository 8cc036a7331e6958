// The per-project proofing store: memory, the settings, the publish notice and the removals,
// with real project documents.
#include "CloudTestSupport.h"

#include <cloud/CloudProofingLogger.h>
#include <cloud/CloudProofingRecord.h>
#include <cloud/FVCloudProofingManager.h>
#include <document/FVProjectDocument.h>
#include <document/ProofingProjectKey.h>
#include <foundation/DefaultsCenter.h>
#include <platform/NotificationCenter.h>

#include <QFile>
#include <QCoreApplication>
#include <QThread>

#include <thread>
#include <vector>

using FVCloudProofingStoreTest = ProofingClientTest;

namespace {

// The persisted side of the store. Tests compare it with the manager's copy in memory, which can
// be ahead of it until the main queue has run.
DefaultsCenter &settings()
{
    return DefaultsCenter::sharedInstance();
}

/// Records the publish notices while it lives, and on which thread each came.
struct PublishNotices
{
    PublishNotices()
    {
        NotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(CloudProofingReportUpdateGlobalUrlDidChanged), &context,
            [this](const Notification &notification) {
                // One entry is added per notice, so the list's length also serves as the number of
                // notices.
                onMainThread.append(QThread::currentThread() == qApp->thread());
                // The setting holds the store by the time the notice comes.
                settingAtNotice = settings().webApiGlobalUrls();
                EXPECT_EQ(notification.object, nullptr);
                EXPECT_TRUE(notification.userInfo.isEmpty());
            });
    }
    QObject context;
    QList<bool> onMainThread;
    QVariantMap settingAtNotice;
};

// Forms the key with the same function as the code under test, so a test's lookups match the entry
// of an open document.
QString keyOf(const FVProjectDocument &document)
{
    return proofingProjectKey(document.cloudProofingURL());
}

// The value the store holds for one project: a map with the package id as its single key and the
// service's record under it, such as {"pkg-1": {"fv_project_id": "p-1"}}. An empty record means
// that the package is known but has no properties yet.
QVariantMap pair(const QString &packageId, const QVariantMap &record)
{
    return {{packageId, record}};
}

QString storeHistoryText()
{
    // Closed before reading, so that text still held by the stream is in the file. If the file
    // can't be opened the result is an empty text, in which nothing is found.
    CloudProofingLogger::shared().closeStream();
    QFile file(CloudProofingLogger::shared().logFilePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(CloudProofingRecordTest, AccessorsReadTheServicesRecord)
{
    using namespace CloudProofingRecord;
    // The values come in mixed types on purpose: one timestamp is a number and the other a text,
    // and the accessors have to read both.
    const QVariantMap record{{"proofing_status", 3},
                             {"album_preview_url", "https://proof.example/p/1"},
                             {"album_manage_url", "https://proof.example/m/1"},
                             {"album_short_url", "https://pr.example/1"},
                             {"last_draft_upload_timestamp", 1700000000.5},
                             {"last_feedback_timestamp", "1700000100"},
                             {"total_incomplete_tasks_count", 4},
                             {"total_unread_client_comments_count", 2},
                             {"is_outdated", 1},
                             {"fv_project_id", "p-9"}};
    EXPECT_EQ(cloudProofingStatus(record), 3);
    EXPECT_EQ(cloudProofingAlbumPreviewUrl(record), QStringLiteral("https://proof.example/p/1"));
    EXPECT_EQ(cloudProofingAlbumManageUrl(record), QStringLiteral("https://proof.example/m/1"));
    EXPECT_EQ(cloudProofingAlbumShortUrlString(record), QStringLiteral("https://pr.example/1"));
    EXPECT_DOUBLE_EQ(cloudProofingLastDraftUploadTimestamp(record), 1700000000.5);
    // The text "1700000100" is converted to the number 1700000100.0.
    EXPECT_DOUBLE_EQ(cloudProofingLastFeedbackTimestamp(record), 1700000100.0);
    EXPECT_EQ(cloudProofingTotalIncompleteTasks(record), 4);
    EXPECT_EQ(cloudProofingTotalUnreadClientComments(record), 2);
    EXPECT_TRUE(cloudProofingIsOutdatedAlbum(record));
    EXPECT_EQ(cloudProofingProjectIdKey(record), QStringLiteral("p-9"));

    // Missing values read as nothing; "is_outdated" counts only when it is exactly 1.
    const QVariantMap empty;
    EXPECT_EQ(cloudProofingStatus(empty), 0);
    EXPECT_EQ(cloudProofingLastFeedbackTimestamp(empty), 0.0);
    EXPECT_FALSE(cloudProofingIsOutdatedAlbum(empty));
    EXPECT_TRUE(cloudProofingProjectIdKey(empty).isEmpty());
    EXPECT_FALSE(cloudProofingIsOutdatedAlbum({{"is_outdated", 2}}));
    EXPECT_FALSE(cloudProofingIsOutdatedAlbum({{"is_outdated", 0}}));

    // The setters change the map they are given, so they work on a copy.
    QVariantMap changed = record;
    setCloudProofingTotalIncompleteTasks(changed, 7);
    // Logging out turns the status from 3 to 0 and leaves the rest in place, as the task count of
    // 7 shows.
    markAsLoggedOut(changed);
    EXPECT_EQ(cloudProofingTotalIncompleteTasks(changed), 7);
    EXPECT_EQ(cloudProofingStatus(changed), 0);
    // Comparing with 0 would pass for any integer type, so the stored type is checked separately:
    // a 64-bit integer.
    EXPECT_EQ(changed.value("proofing_status").typeId(), QMetaType::LongLong);
}

// The store is a map keyed by text, so two spellings of one address would give two entries. This
// has the document write its entry and then looks it up with a key formed separately from the file
// path.
TEST_F(FVCloudProofingStoreTest, ProjectKeysAreTheDocumentsEscapedAddress)
{
    std::unique_ptr<FVCloudProofingManager> manager = makeManager();
    // The document finds the manager through this shared pointer, which does not own it. It is set
    // back to null right after the update, well before the manager is destroyed.
    ProjectProofingManager::setShared(manager.get());
    // The name has a space, an ampersand and an en dash. In the key the space becomes %20, the
    // ampersand stays, and the dash becomes its three UTF-8 bytes, %E2%80%93.
    std::unique_ptr<FVProjectDocument> document =
        makeDocument(QStringLiteral("Smith & Jones Hochzeit – 2024.fvproj"), "pkg-1", "p-1");
    document->updateProofingPaths();
    ProjectProofingManager::setShared(nullptr);

    // The key the start window forms from the recent list's address finds the same entry.
    const QString key = proofingProjectKey(QUrl::fromLocalFile(document->documentPath()));
    EXPECT_TRUE(key.startsWith(QStringLiteral("file:///")));
    EXPECT_TRUE(key.contains(QStringLiteral("Smith%20&%20Jones")));
    EXPECT_TRUE(key.contains(QStringLiteral("%E2%80%93")));
    // Comparing the whole list of keys also rules out a second entry under another spelling.
    EXPECT_EQ(manager->cloudProofingAlbumProperties().keys(), QStringList{key});
    EXPECT_EQ(manager->readPackageIdForProjectWithPath(key), QStringLiteral("pkg-1"));
    EXPECT_EQ(manager->readProofingInfoForProjectWithPath(key),
              (QVariantMap{{"fv_project_id", "p-1"}}));
}

// Follows the store through a series of updates on the main thread, where memory, setting and
// notice are all up to date when the call returns. The number of notices tells which updates
// counted as a change.
TEST_F(FVCloudProofingStoreTest, UpdatesFromTheDocumentArePublishedAsWholeCopies)
{
    std::unique_ptr<FVCloudProofingManager> manager = makeManager();
    const QString first = QStringLiteral("file:///albums/First.fvproj");
    const QString second = QStringLiteral("file:///albums/Second.fvproj");
    PublishNotices notices;

    // Without a project id the package is known with no properties yet.
    manager->updateProofingInfoForProjectWithPath(first, "pkg-1", QString());
    EXPECT_EQ(manager->cloudProofingAlbumProperties().value(first).toMap(), pair("pkg-1", {}));
    EXPECT_EQ(notices.onMainThread, QList<bool>{true});
    manager->updateProofingInfoForProjectWithPath(second, "pkg-2", "p-2");
    EXPECT_EQ(notices.onMainThread.size(), 2);
    EXPECT_EQ(settings().webApiGlobalUrls(), manager->cloudProofingAlbumProperties());
    EXPECT_EQ(notices.settingAtNotice, manager->cloudProofingAlbumProperties());

    // The project id already persisted: nothing changes, nothing is posted.
    manager->updateCloudProofingInfo({{"fv_project_id", "p-2"}, {"proofing_status", 3}}, second);
    manager->updateProofingInfoForProjectWithPath(second, "pkg-2", "p-2");
    EXPECT_EQ(notices.onMainThread.size(), 2);
    EXPECT_EQ(manager->readProofingInfoForProjectWithPath(second)->value("proofing_status"), 3);

    // A new project id drops the earlier properties.
    manager->updateProofingInfoForProjectWithPath(second, "pkg-2", "p-3");
    // The new id p-3 belongs to another project, so the status of 3 kept for p-2 must be gone
    // along with the old id.
    EXPECT_EQ(notices.onMainThread.size(), 3);
    EXPECT_EQ(manager->readProofingInfoForProjectWithPath(second),
              (QVariantMap{{"fv_project_id", "p-3"}}));
    EXPECT_EQ(settings().webApiGlobalUrls(), manager->cloudProofingAlbumProperties());

    // A new manager loads what was persisted.
    std::unique_ptr<FVCloudProofingManager> next = makeManager();
    EXPECT_EQ(next->cloudProofingAlbumProperties(), manager->cloudProofingAlbumProperties());
    EXPECT_TRUE(next->hasProofingProperties());
}

// An update from a worker changes memory at once and leaves the setting, the notice and the window
// to the main queue. The checks before and after processQueuedCalls mark that boundary.
TEST_F(FVCloudProofingStoreTest, AnUpdateFromAWorkerIsPublishedOnTheMainThread)
{
    std::unique_ptr<FVCloudProofingManager> manager = makeManager();
    ProofingProjectWindow window;
    std::unique_ptr<FVProjectDocument> document = makeDocument("Worker.fvproj", "pkg-1", "p-1");
    document->setDocwindow(&window);
    const QString key = keyOf(*document);
    PublishNotices notices;

    std::thread worker([&] { manager->updateProofingInfoForProjectWithPath(key, "pkg-1", "p-1"); });
    // A plain join is enough here, because this update doesn't wait for the main thread. If it
    // did, the join would never return.
    worker.join();
    // Stored in memory at once; the setting and the notice follow on the main queue.
    EXPECT_EQ(manager->readPackageIdForProjectWithPath(key), QStringLiteral("pkg-1"));
    // The package id is read from memory but the proofing info from the setting, so at this point
    // the first is known and the second is still missing.
    EXPECT_FALSE(manager->readProofingInfoForProjectWithPath(key).has_value());
    EXPECT_TRUE(notices.onMainThread.isEmpty());
    processQueuedCalls();
    EXPECT_EQ(notices.onMainThread, QList<bool>{true});
    EXPECT_EQ(manager->readProofingInfoForProjectWithPath(key),
              (QVariantMap{{"fv_project_id", "p-1"}}));
    // The window of the open document with this key is asked to refresh once, and only because the
    // update came from a worker.
    EXPECT_EQ(window.calls(), QStringList{"updateSubviews"});

    // Made on the main thread, the window is not asked.
    manager->updateProofingInfoForProjectWithPath(key, "pkg-1", QString());
    processQueuedCalls();
    EXPECT_EQ(window.calls(), QStringList{"updateSubviews"});
    document->setDocwindow(nullptr);
}

// Unlike a new package or project id, a record written by updateCloudProofingInfo reaches the
// setting without a publish notice.
TEST_F(FVCloudProofingStoreTest, RecordsFromAWorkerReachTheSettingOnTheMainQueue)
{
    std::unique_ptr<FVCloudProofingManager> manager = makeManager();
    const QString key = QStringLiteral("file:///albums/Tasks.fvproj");
    // Makes the package known first, since a record for a project without one is dropped.
    manager->updateProofingInfoForProjectWithPath(key, "pkg-1", "p-1");
    const QVariantMap record{{"fv_project_id", "p-1"}, {"total_incomplete_tasks_count", 5}};
    PublishNotices notices;

    std::thread worker([&] { manager->updateCloudProofingInfo(record, key); });
    worker.join();
    // The record is still waiting in the main queue, so the reader returns what the earlier update
    // persisted.
    EXPECT_EQ(manager->readProofingInfoForProjectWithPath(key),
              (QVariantMap{{"fv_project_id", "p-1"}}));
    processQueuedCalls();
    EXPECT_EQ(manager->readProofingInfoForProjectWithPath(key), record);
    EXPECT_TRUE(notices.onMainThread.isEmpty());

    // A project whose package is not known is left alone.
    manager->updateCloudProofingInfo(record, QStringLiteral("file:///albums/Unknown.fvproj"));
    processQueuedCalls();
    // The size is still 1, so the record for the unknown project has not created an entry.
    EXPECT_EQ(manager->cloudProofingAlbumProperties().size(), 1);
}

// Stores the ids an upload returned in three places: the open document, the setting for project
// ids and the store in memory. The setting with the records is left for a later publish.
TEST_F(FVCloudProofingStoreTest, ProjectIdsOfAnUploadGoToTheDocumentAndTheSettings)
{
    std::unique_ptr<FVCloudProofingManager> manager = makeManager();
    std::unique_ptr<FVProjectDocument> document = makeDocument("Upload.fvproj");
    const QString key = keyOf(*document);
    // Taken before the calls, so the check at the end compares against whatever was there already.
    const QVariantMap urlsBefore = settings().webApiGlobalUrls();
    PublishNotices notices;
    QList<bool> results;
    // Runs on the thread that made the call. The list has no lock, so it is read only after the
    // worker has been joined.
    const auto record = [&results](bool stored) { results.append(stored); };

    // Nothing to store: reported as done.
    manager->updateProjectId(QString(), "pkg-1", key, record);
    manager->updateProjectId("p-1", QString(), key, record);
    manager->updateProjectId("p-1", "pkg-1", QString(), record);
    EXPECT_EQ(results, (QList<bool>{true, true, true}));
    EXPECT_TRUE(settings().webApiGlobalProjectIds().isEmpty());

    // No open document with the key: nothing stored, nothing reported.
    manager->updateProjectId("p-1", "pkg-1", QStringLiteral("file:///elsewhere.fvproj"), record);
    EXPECT_EQ(results.size(), 3);

    // The uploader's thread: the document part waits for the main thread.
    std::atomic<bool> done = false;
    std::thread worker([&] {
        manager->updateProjectId("p-1", "pkg-1", key, record);
        done = true;
    });
    // The worker's call waits for the main thread, so the event loop has to run here until it is
    // done. Joining first would leave each thread waiting for the other.
    ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(results.size(), 4);
    EXPECT_EQ(document->proofingProjectId(), QStringLiteral("p-1"));
    EXPECT_EQ(document->proofingPackageId(), QStringLiteral("pkg-1"));
    // This setting is flat, with the package id as a value beside the project id, while in the
    // store the package id is the key of the record.
    EXPECT_EQ(settings().webApiGlobalProjectIds(),
              (QVariantMap{{key, QVariantMap{{"package_id", "pkg-1"}, {"fv_project_id", "p-1"}}}}));
    EXPECT_EQ(manager->cloudProofingAlbumProperties().value(key).toMap(),
              pair("pkg-1", {{"fv_project_id", "p-1"}}));
    // The next publish carries it.
    EXPECT_EQ(settings().webApiGlobalUrls(), urlsBefore);
    EXPECT_TRUE(notices.onMainThread.isEmpty());
}

// Two projects share pkg-1, as a copied file does, and a third has a package but no project id.
// The readers and the two kinds of removal are then tried on this small store.
TEST_F(FVCloudProofingStoreTest, ReadersOfPackagesAndRecentProjects)
{
    std::unique_ptr<FVCloudProofingManager> manager = makeManager();
    const QUrl one = QUrl::fromLocalFile(home.filePath("One.fvproj"));
    const QUrl copy = QUrl::fromLocalFile(home.filePath("One copy.fvproj"));
    const QUrl other = QUrl::fromLocalFile(home.filePath("Other.fvproj"));
    manager->updateProofingInfoForProjectWithPath(proofingProjectKey(one), "pkg-1", "p-1");
    manager->updateProofingInfoForProjectWithPath(proofingProjectKey(copy), "pkg-1", "p-2");
    manager->updateProofingInfoForProjectWithPath(proofingProjectKey(other), "pkg-2", QString());

    QStringList both = manager->projectPathsForPackageId("pkg-1");
    // Sorted so that the check does not depend on the order of the result. The copy comes first,
    // because after the common "One" its key goes on with "%20" and '%' sorts before '.'.
    both.sort();
    EXPECT_EQ(both, (QStringList{proofingProjectKey(copy), proofingProjectKey(one)}));
    EXPECT_TRUE(manager->projectPathsForPackageId("pkg-3").isEmpty());
    EXPECT_FALSE(manager->readPackageIdForProjectWithPath("file:///none.fvproj"));
    EXPECT_FALSE(manager->readProofingInfoForProjectWithPath("file:///none.fvproj"));

    const QUrl plain = QUrl::fromLocalFile(home.filePath("Plain.fvproj"));
    QList<QUrl> recent = {plain};
    // The provider refers to the local list, so assigning to the list changes what the manager
    // sees next. The list has to outlive those calls.
    manager->setRecentDocumentsProvider([&recent] { return recent; });
    EXPECT_FALSE(manager->hasRecentProjectWithProofing());
    recent = {plain, other};
    // Other.fvproj has no project id; a known package is enough to count as proofing.
    EXPECT_TRUE(manager->hasRecentProjectWithProofing());

    // Drops the properties and keeps the package id, so the project can still be found by its
    // package afterwards.
    manager->removeProofingInfoAfterLogoutWithProjectPath(proofingProjectKey(one));
    EXPECT_EQ(manager->cloudProofingAlbumProperties().value(proofingProjectKey(one)).toMap(),
              pair("pkg-1", {}));
    // Only in memory: the setting keeps the record.
    EXPECT_EQ(manager->readProofingInfoForProjectWithPath(proofingProjectKey(one)),
              (QVariantMap{{"fv_project_id", "p-1"}}));

    // Removes the whole entry this time, from memory and from the setting, but leaves the other
    // project of the same package alone.
    manager->removeProofingAlbumPropertiesWithProjectPath(proofingProjectKey(copy));
    EXPECT_EQ(manager->projectPathsForPackageId("pkg-1"), QStringList{proofingProjectKey(one)});
    EXPECT_FALSE(settings().webApiGlobalUrls().contains(proofingProjectKey(copy)));
}

// An entry must not be removed while its project's window is uploading. Each attempt is logged
// before and after, also when it is turned down, and the result is returned to the caller.
TEST_F(FVCloudProofingStoreTest, RemovalDuringAnUploadKeepsTheEntryAndLogsBothSteps)
{
    std::unique_ptr<FVCloudProofingManager> manager = makeManager();
    ProofingProjectWindow window;
    std::unique_ptr<FVProjectDocument> document = makeDocument("Conflict.fvproj", "pkg-5", "p-5");
    document->setDocwindow(&window);
    const QString key = keyOf(*document);
    manager->updateProofingInfoForProjectWithPath(key, "pkg-5", "p-5");

    struct Case
    {
        const char *name;
        bool uploading;
        bool fromWorker;
        bool removed;
    };
    // The order matters: the first two rows leave the entry in place for the next one, and the
    // last removes it for good.
    const Case cases[] = {
        {"while the window uploads", true, false, false},
        {"while it uploads, asked from a reply's queue", true, true, false},
        {"after the upload", false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The window returns this flag from isExportToCloudProofingActive.
        window.uploading = c.uploading;
        // Starts as the opposite of the expected result, so a call that never assigned it would
        // fail the check.
        bool removed = !c.removed;
        if (c.fromWorker) {
            std::atomic<bool> done = false;
            std::thread worker([&] {
                removed =
                    manager->removeProofingAlbumPropertiesAndUpdateProjectWithProjectPath(key);
                done = true;
            });
            // Keeps the main thread's event loop running while the worker asks, since the removal
            // also touches the document and its window.
            ASSERT_TRUE(waitUntil([&] { return done.load(); }));
            worker.join();
        } else {
            removed = manager->removeProofingAlbumPropertiesAndUpdateProjectWithProjectPath(key);
        }
        processQueuedCalls();
        EXPECT_EQ(removed, c.removed);
        // The manager's entry and the document's own package id must go together or stay together.
        EXPECT_EQ(manager->readPackageIdForProjectWithPath(key).has_value(), !c.removed);
        EXPECT_EQ(document->proofingPackageId().has_value(), !c.removed);
    }
    const QString history = storeHistoryText();
    // Three attempts give three lines before and three after: two with NO for the uploads and one
    // with YES.
    EXPECT_EQ(history.count(QStringLiteral("\nBefore remove cloud proofing information\n")), 3);
    EXPECT_EQ(
        history.count(QStringLiteral("\nAfter remove cloud proofing information . Status : NO\n")),
        2);
    EXPECT_EQ(
        history.count(QStringLiteral("\nAfter remove cloud proofing information . Status : YES\n")),
        1);
    EXPECT_LT(history.indexOf("Status : NO"), history.indexOf("Status : YES"));
    EXPECT_TRUE(window.calls().contains("updateProofingContextViews"));

    // No open document with the key: nothing is logged.
    EXPECT_FALSE(manager->removeProofingAlbumPropertiesAndUpdateProjectWithProjectPath(
        QStringLiteral("file:///closed.fvproj")));
    // The text is compared as a whole, so a single added line would be noticed.
    EXPECT_EQ(storeHistoryText(), history);
    document->setDocwindow(nullptr);
}

// Four threads write to one manager while the main thread reads and publishes. Intermediate values
// depend on timing, so the checks are limited to what must hold at every moment and to the state
// after the last publish.
TEST_F(FVCloudProofingStoreTest, WorkersWritingWhileTheMainThreadReads)
{
    std::unique_ptr<FVCloudProofingManager> manager = makeManager();
    constexpr int kWorkers = 4;
    constexpr int kRounds = 150;
    std::atomic<int> finished = 0;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        // The worker's number is copied because the loop variable changes. The manager and the
        // counter are taken by reference and outlive the threads, which are joined below.
        workers.emplace_back([&manager, &finished, w] {
            for (int i = 0; i < kRounds; ++i) {
                // Every worker has ten keys of its own and writes each of them 15 times, so the
                // workers compete for the store but not for an entry.
                const QString key =
                    QStringLiteral("file:///albums/w%1-%2.fvproj").arg(w).arg(i % 10);
                // A key changes its package between visits: the one ending in -3 gets pkg-0 in
                // round 3, pkg-1 in round 13 and pkg-2 in round 23. The new package must replace
                // the old one, not join it.
                const QString package = QStringLiteral("pkg-%1").arg(i % 3);
                manager->updateProofingInfoForProjectWithPath(key, package,
                                                              QStringLiteral("p-%1").arg(i));
                manager->updateCloudProofingInfo(
                    {{"fv_project_id", QStringLiteral("p-%1").arg(i)}, {"proofing_status", i}},
                    key);
                // The token is a single value written by all workers and read by the main thread.
                manager->setUserToken(QStringLiteral("token-%1").arg(i));
                if (i % 7 == 0)
                    manager->removeProofingAlbumPropertiesWithProjectPath(key);
                // Rounds 0, 35, 70, 105 and 140 meet both conditions, so this is also called for
                // an entry that has just been removed.
                if (i % 5 == 0)
                    manager->removeProofingInfoAfterLogoutWithProjectPath(key);
            }
            ++finished;
        });
    }
    // The main thread reads as the start window does, and runs the queued publishes.
    int reads = 0;
    while (finished.load() < kWorkers) {
        for (int w = 0; w < kWorkers; ++w) {
            const QString key = QStringLiteral("file:///albums/w%1-3.fvproj").arg(w);
            (void)manager->readProofingInfoForProjectWithPath(key);
            (void)manager->readPackageIdForProjectWithPath(key);
        }
        (void)manager->hasProofingProperties();
        (void)manager->projectPathsForPackageId("pkg-1");
        (void)manager->userToken();
        // A copy of the whole store, so the workers can go on writing while it is walked through.
        // No project in it may have more than one package.
        const QVariantMap store = manager->cloudProofingAlbumProperties();
        for (const QVariant &value : store)
            EXPECT_LE(value.toMap().size(), 1);
        // Runs the publishes the workers have queued, so they overlap with the writing instead of
        // piling up until the end.
        QCoreApplication::processEvents();
        ++reads;
    }
    for (std::thread &worker : workers)
        worker.join();
    processQueuedCalls();
    EXPECT_GT(reads, 0);
    // Some removals change memory only, so a last publish brings the setting level with it before
    // the two are compared.
    manager->publishProofingStore();
    const QVariantMap store = manager->cloudProofingAlbumProperties();
    EXPECT_EQ(settings().webApiGlobalUrls(), store);
    // A removed project must be gone entirely. Round 147 removes each worker's key ending in -7
    // and no later round writes it, so an empty map left behind there would fail this check.
    for (auto it = store.cbegin(); it != store.cend(); ++it)
        EXPECT_EQ(it.value().toMap().size(), 1) << it.key().toStdString();
}
