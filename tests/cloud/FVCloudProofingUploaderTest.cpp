/*
 * Drives the album uploader against a local test server with a real export folder on disk, then
 * compares the callbacks it made, the requests the server recorded and the bytes the storage
 * received. The fixture logs in, writes the folder, makes a document and joins uploader and
 * recording panel; start() tells the uploader whether the export has finished and begins the
 * upload. Callbacks can arrive on other threads, so a test waits for a recorded line before it
 * checks the rest. Tables of cases share one server but give each case its own uploader and panel,
 * and they stop that uploader and wait for it before the next case. The last tests leave the
 * fixture out, or put raw sockets, a TLS server and a proxy in place of parts of the server.
 */
#include "CloudTestSupport.h"
#include "TestFiles.h"

#include <LocalHttpProxy.h>
#include <LocalTlsServer.h>
#include <RawSocketServer.h>

#include <cloud/CloudProofingDocumentUpload.h>
#include <cloud/FVCloudProofingUploader.h>
#include <document/FVProjectDocument.h>
#include <document/ProofingProjectKey.h>
#include <platform/Dispatch.h>
#include <platform/Http.h>
#include <platform/NotificationCenter.h>
#include <foundation/HTTPCookieStorage.h>
#include <foundation/LocalizedStrings.h>
#include <webapi/FVWebAPI.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using FVCloudProofingUploaderTest = ProofingClientTest;

/// The upload panel as the uploader sees it: every callback as a line ("tokenError", "error",
/// "error:<0|1>", "albumXml", "start", "progress", "finish", "cancel", "outdated"), the
/// progress values, and the document's ids.
class UploaderRecordingPanel final : public FVCloudProofingUploaderProtocol
{
public:
    void cloudProofingRecivedTokenError(FVCloudProofingUploader &) override
    {
        record(QStringLiteral("tokenError"));
    }
    void cloudProofingRecivedErrorDuringUploading(FVCloudProofingUploader &) override
    {
        // The two overloads leave different lines on purpose: this one gives plain "error", the
        // other "error:0" or "error:1". hasCall() compares whole lines, so waiting for "error"
        // does not accept "error:0", while filter("error") takes both. Neither matches
        // "tokenError", because the comparison minds the capital E.
        record(QStringLiteral("error"));
        // Runs after record() has let go of the mutex, so the hook may itself cause callbacks or
        // read calls() without locking up on this thread.
        if (onError)
            onError();
    }
    void cloudProofingRecivedErrorDuringUploading(FVCloudProofingUploader &, bool web) override
    {
        record(QStringLiteral("error:%1").arg(int(web)));
    }
    void cloudProofingUploaderUploadedAlbumXml(FVCloudProofingUploader &,
                                               const QString &path) override
    {
        record(QStringLiteral("albumXml"));
        // Taken only after record() has returned: the mutex is not recursive, so calling record()
        // with it held would block this thread for good.
        QMutexLocker lock(&m_mutex);
        albumXmlPath = path;
    }
    void cloudProofingUploaderStartUploading(FVCloudProofingUploader &) override
    {
        record(QStringLiteral("start"));
    }
    void cloudProofingUploaderUploadProgressChanged(FVCloudProofingUploader &uploader,
                                                    double value) override
    {
        {
            // Each value is kept, but values that follow one another add a single "progress" line.
            // Reports of 0, 0.5 and 1 leave three numbers and one line, so a test can compare the
            // whole call list without knowing how many reports an upload makes.
            QMutexLocker lock(&m_mutex);
            progress.append(value);
            if (m_calls.isEmpty() || m_calls.last() != QLatin1String("progress"))
                m_calls.append(QStringLiteral("progress"));
        }
        // The strict bounds leave out the first report, 0, and the last, 1, so the cancel lands in
        // the middle of the storage stage. exchange() lets one caller through even if several
        // threads report at once. The lock above is already released here, so callbacks that the
        // stop causes can still be recorded.
        if (cancelOnProgress && value > 0 && value < 1 && !cancelled.exchange(true))
            uploader.stopAlbumUploading();
    }
    void cloudProofingUploaderFinishUploading(FVCloudProofingUploader &, const QString &preview,
                                              const QString &share,
                                              const QString &instructions) override
    {
        record(QStringLiteral("finish"));
        QMutexLocker lock(&m_mutex);
        urls = {preview, share, instructions};
    }
    void cloudProofingUploaderCancelUpload(FVCloudProofingUploader &) override
    {
        record(QStringLiteral("cancel"));
    }
    std::optional<QString> absoluteProjectPathForCurrentDocument() override { return projectKey; }
    std::optional<QString> projectIdForCurrentDocument() override
    {
        // With no source set the answer is "no id", which is how the panels made for single cases
        // answer unless a test gives them one.
        return projectIdSource ? projectIdSource() : std::nullopt;
    }
    std::optional<QString> packageIdForCurrentDocument() override { return packageId; }
    void cloudProofingUploaderInteraptedProjectIsOutdated() override
    {
        // The one callback whose thread is checked: this notice has to arrive on the main thread.
        EXPECT_TRUE(Dispatch::isMainThread());
        record(QStringLiteral("outdated"));
    }

    // Hands out a copy made under the lock, so a test can search or print the list while the
    // uploader goes on adding lines.
    QStringList calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    bool hasCall(const QString &call) const { return calls().contains(call); }

    std::optional<QString> projectKey;
    // A function and not a stored value, because the document gets its project id during the
    // upload; the answer has to be read at the moment the uploader asks.
    std::function<std::optional<QString>()> projectIdSource;
    std::optional<QString> packageId;
    bool cancelOnProgress = false;
    // Atomic because progress may be reported from more than one thread; it also lets a test see
    // that the cancel was sent.
    std::atomic<bool> cancelled = false;
    /// Run on the reporting thread after an "error" is recorded.
    std::function<void()> onError;
    QList<double> progress;
    QStringList urls;
    QString albumXmlPath;

private:
    void record(const QString &call)
    {
        QMutexLocker lock(&m_mutex);
        m_calls.append(call);
    }
    // Guards m_calls, progress, urls and albumXmlPath on the writing side. Mutable so that the
    // const calls() can lock it.
    mutable QMutex m_mutex;
    QStringList m_calls;
};

namespace {

// Counts the "API not supported" notices from the moment it is made. The table test makes a new
// one for each case before the upload starts, so a notice posted by an earlier case is not counted
// for the next.
struct UploaderVersionNotices
{
    UploaderVersionNotices()
    {
        NotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(CloudProofingApiNotSuportedErrorNotification), &context,
            [this](const Notification &) { ++count; });
    }
    QObject context;
    // Atomic, so the count holds whichever thread the notice is delivered on.
    std::atomic<int> count = 0;
};

/// A JPEG of the given size made here, distinct per seed.
QByteArray uploaderJpeg(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Colours follow from position and seed, so two seeds give different pictures of the same
    // size. For x = 10, y = 5 and seed 3 the pixel is red 30, green 8 and blue 10 ^ 5 = 15.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * seed) % 256, (y + seed) % 256, (x ^ y) % 256));
    }
    QByteArray bytes;
    // The buffer writes straight into bytes, which therefore has to be declared first and outlive
    // it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

} // namespace

// Gives each test a logged-in service, an export folder with an album description and four JPEGs,
// a document, a panel and an uploader joined to that panel. A test that needs other storage limits
// replaces the uploader before it calls start().
class UploaderFixture : public FVCloudProofingUploaderTest
{
protected:
    void SetUp() override
    {
        FVCloudProofingUploaderTest::SetUp();
        manager = makeManager();
        // The same token that start() sends; the service has to know it before the first upload
        // request arrives.
        server.addUserIdToken(QStringLiteral("id-token-1"));
        logInOnServicePage(QStringLiteral("alice"));
        exportFolder = home.filePath(QStringLiteral("Export Folder"));
        QDir().mkpath(exportFolder + QStringLiteral("/spreads"));
        writeFile(exportFolder + QStringLiteral("/album.xml"),
                  "<?xml version=\"1.0\"?><album><spread index=\"1\"/></album>");
        // The widths are 340, 380 and 420 pixels, so no two files are alike and one stored under
        // another's key would show. files[0] is spread_1, which is why the tests read files.at(i -
        // 1).
        for (int i = 1; i <= 3; ++i) {
            const QString path = exportFolder + QStringLiteral("/spreads/spread_%1.jpg").arg(i);
            writeFile(path, uploaderJpeg(300 + 40 * i, 200, i));
            files.append(path);
        }
        // Not named by the service: never sent.
        writeFile(exportFolder + QStringLiteral("/spreads/cover.jpg"), uploaderJpeg(50, 50, 9));
        document = makeDocument(QStringLiteral("Wedding.fvproj"), QStringLiteral("pkg-1"));
        // The key is worked out from the document's own address, so that the panel and the
        // document speak of the same project when the uploader asks.
        panel.projectKey = proofingProjectKey(document->cloudProofingURL());
        panel.packageId = QStringLiteral("pkg-1");
        // As the panel does: the document's id, read on the main thread.
        panel.projectIdSource = [doc = document.get()] {
            std::optional<QString> id;
            // The uploader may ask from a thread of its own, so the read is handed to the main
            // thread and waited for. The main thread must therefore keep running its queue
            // meanwhile, as the waiting helpers let it do. The lambda holds a bare pointer, so the
            // document has to outlive the questions.
            Dispatch::mainSync([&] { id = doc->proofingProjectId(); });
            return id;
        };
        // The uploader gets bare pointers to the API and the manager and owns neither, so both
        // must stay alive while any of its steps run.
        uploader = FVCloudProofingUploader::create({.webAPI = api.get(), .manager = manager.get()});
        uploader->setDelegate(&panel);
    }

    void TearDown() override
    {
        // Whatever a failed case left running ends before the server goes.
        uploader->stopAlbumUploading();
        // A test that stopped early may have left the end report held. Without this release
        // isFinishingUpload() would stay true and the wait below would use up its whole time.
        uploader->blockReportUploadEndMessage(false);
        // The wait is bounded and its result is ignored: an upload that does not end in five
        // seconds is left to the base class's tear-down and adds no failure of its own.
        waitUntil([this] { return !uploader->isFinishingUpload(); }, 5'000);
        FVCloudProofingUploaderTest::TearDown();
    }

    // Sets the export gate before the steps begin. With false the first steps still run, but the
    // album description waits until the test calls setExportingWasFinished(true).
    void start(bool exportFinished = true)
    {
        uploader->setExportingWasFinished(exportFinished);
        uploader->startUploadWithQueryUserIdToken(QStringLiteral("id-token-1"),
                                                  QStringLiteral("pkg-1"), exportFolder);
    }

    // Waits for one whole line in the panel's list. It returns false when the time runs out, so
    // callers assert on it and print the calls that did arrive.
    bool waitForCall(const QString &call, int timeoutMs = 20'000)
    {
        return waitUntil([&] { return panel.hasCall(call); }, timeoutMs);
    }

    /// The storage uploads' file parts by storage key.
    QMap<QString, QByteArray> storedFiles() const
    {
        // A key sent more than once keeps the body of the last request with that key, so after
        // retries the map shows what the final attempt carried. A request without a key part is
        // left out. The map is sorted by key, which lets a test compare keys() with a list.
        QMap<QString, QByteArray> stored;
        for (const RecordedRequest &request : server.storageUploads()) {
            QString key;
            QByteArray body;
            for (const MultipartPart &part : request.multipartParts()) {
                if (part.name == "key")
                    key = QString::fromUtf8(part.body);
                if (part.name == "file")
                    body = part.body;
            }
            if (!key.isEmpty())
                stored.insert(key, body);
        }
        return stored;
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // fixture lets go of its uploader before the panel, the document and the manager that the
    // uploader points to.
    std::unique_ptr<FVCloudProofingManager> manager;
    std::unique_ptr<FVProjectDocument> document;
    UploaderRecordingPanel panel;
    std::shared_ptr<FVCloudProofingUploader> uploader;
    QString exportFolder;
    QStringList files;
};

// The complete upload without any fault, checked from both sides: the steps the service saw, in
// order, and the calls the panel heard, in order. The tests below change one thing at a time
// against this one.
TEST_F(UploaderFixture, UploadsTheAlbumThroughEveryStep)
{
    // Names the three spreads exactly. The cover lies in the same folder but is not named, so a
    // fourth stored file would mean that the selection took too much.
    server.setNewResources({QStringLiteral("spreads/spread_1.jpg"),
                            QStringLiteral("spreads/spread_2.jpg"),
                            QStringLiteral("spreads/spread_3.jpg")});
    start();
    ASSERT_TRUE(waitForCall(QStringLiteral("finish"))) << panel.calls().join(u' ').toStdString();

    // Comparing the whole filtered list proves the order and also that no step was sent twice.
    // Login requests and storage uploads have other paths and fall out of the filter.
    const QStringList steps = server.paths().filter(QStringLiteral("2.0/uploads/"));
    EXPECT_EQ(steps, (QStringList{QStringLiteral("2.0/uploads/get_upload_url"),
                                  QStringLiteral("2.0/uploads/get_upload_token"),
                                  QStringLiteral("2.0/uploads/get_upload_params"),
                                  QStringLiteral("2.0/uploads/report_upload_start"),
                                  QStringLiteral("2.0/uploads/upload_album_xml"),
                                  QStringLiteral("2.0/uploads/report_upload_end")}));
    EXPECT_EQ(panel.calls(), (QStringList{QStringLiteral("start"), QStringLiteral("albumXml"),
                                          QStringLiteral("progress"), QStringLiteral("finish")}));
    EXPECT_EQ(server.albumXml(), readFile(exportFolder + QStringLiteral("/album.xml")));
    EXPECT_EQ(panel.albumXmlPath, exportFolder + QStringLiteral("/album.xml"));
    EXPECT_EQ(server.signingFailures(), 0);

    // Each named file whole under its key; the part names the path inside the folder only.
    const QMap<QString, QByteArray> stored = storedFiles();
    // An assert and not an expect, because the checks by key below say little when the number of
    // files is already wrong.
    ASSERT_EQ(stored.size(), 3);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stored.value(QStringLiteral("albums/pkg-1/spreads/spread_%1.jpg").arg(i)),
                  readFile(files.at(i - 1)));
    }
    for (const RecordedRequest &request : server.storageUploads()) {
        for (const MultipartPart &part : request.multipartParts()) {
            if (part.name != "file")
                continue;
            EXPECT_TRUE(part.fileName.startsWith("spreads/spread_")) << part.fileName.data();
            EXPECT_EQ(part.contentType, "image/jpeg");
        }
        // The file part may name a path inside the export folder but must not reveal where that
        // folder lies on the user's disk, so the whole body is searched for the home path.
        EXPECT_FALSE(request.body.contains(home.path().toUtf8()));
        EXPECT_TRUE(request.formValue(QStringLiteral("policy")).isEmpty()); // multipart, not form
    }

    // Progress from 0 rising to 1.
    ASSERT_GE(panel.progress.size(), 2);
    // Exact comparison is meant: the first report is 0 and the last is 1, not values near them.
    // The sorted check allows equal neighbours but no step back.
    EXPECT_EQ(panel.progress.first(), 0.0);
    EXPECT_EQ(panel.progress.last(), 1.0);
    EXPECT_TRUE(std::is_sorted(panel.progress.cbegin(), panel.progress.cend()));

    // A finished upload clears this flag. After an error or a cancel the tests further down find
    // it still set.
    EXPECT_FALSE(uploader->isAlbumUploading());
    EXPECT_TRUE(panel.urls.value(0).endsWith(QStringLiteral("/albums/pkg-1/preview")));
    // The service's project id reached the document before the check went on.
    EXPECT_FALSE(document->proofingProjectId().value_or(QString()).isEmpty());
    // The uploader's own record of the id and the one in the document have to agree, since the
    // later steps name the project by it.
    EXPECT_EQ(uploader->lastSavedFvProjectId(), document->proofingProjectId().value_or(QString()));
}

TEST_F(UploaderFixture, AnExtensionTheServiceNamesSendsEveryFileItSelects)
{
    // As the service names its resources: ".jpg" selects every exported JPEG.
    server.setNewResources({QStringLiteral(".jpg")});
    start();
    ASSERT_TRUE(waitForCall(QStringLiteral("finish"))) << panel.calls().join(u' ').toStdString();
    // The cover belongs to the expected names here: an extension selects by what the path holds,
    // so all four JPEGs go out. album.xml does not hold ".jpg" and is left to its own step.
    QStringList names{QStringLiteral("spreads/cover.jpg")};
    for (int i = 1; i <= 3; ++i)
        names.append(QStringLiteral("spreads/spread_%1.jpg").arg(i));
    const QMap<QString, QByteArray> stored = storedFiles();
    ASSERT_EQ(stored.size(), names.size()) << stored.keys().join(u' ').toStdString();
    for (const QString &name : std::as_const(names)) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(stored.value(QStringLiteral("albums/pkg-1/") + name),
                  readFile(exportFolder + QLatin1Char('/') + name));
    }
}

TEST_F(UploaderFixture, ASecondStartWhileTheUploadRunsIsIgnored)
{
    // The page's Upload pressed twice: the second start must neither restart the steps nor
    // clear the tokens the running ones use.
    server.setNewResources({QStringLiteral("spreads/spread_1.jpg")});
    start();
    // The second start names another package, pkg-2. Had it replaced the state of the running
    // upload, packageIdString() would show that at the end, even if the steps themselves had gone
    // through.
    uploader->startUploadWithQueryUserIdToken(QStringLiteral("id-token-1"),
                                              QStringLiteral("pkg-2"), exportFolder);
    EXPECT_TRUE(uploader->isUploadRunning());
    ASSERT_TRUE(waitForCall(QStringLiteral("finish"))) << panel.calls().join(u' ').toStdString();
    // One address request and one end report: the second start neither began a new run nor
    // repeated the close of the first.
    EXPECT_EQ(server.paths().filter(QStringLiteral("2.0/uploads/get_upload_url")).size(), 1);
    EXPECT_EQ(server.paths().filter(QStringLiteral("2.0/uploads/report_upload_end")).size(), 1);
    EXPECT_EQ(uploader->packageIdString(), QStringLiteral("pkg-1"));
    EXPECT_FALSE(uploader->isUploadRunning());
    EXPECT_EQ(panel.calls().filter(QStringLiteral("error")).size(), 0);
}

TEST_F(UploaderFixture, TheDocumentUploadAnswersFromTheDocumentAndPassesCallbacksOn)
{
    server.setNewResources({QStringLiteral("spreads/spread_2.jpg")});
    // The listener is left without any ids. A project id in the end report can therefore not have
    // come from it; it has to come from the document through the document upload.
    UploaderRecordingPanel listener;
    CloudProofingDocumentUpload upload(*document, &listener,
                                       {.webAPI = api.get(), .manager = manager.get()});
    upload.uploader().setExportingWasFinished(true);
    upload.start(exportFolder, QStringLiteral("id-token-1"), QStringLiteral("pkg-1"));
    ASSERT_TRUE(waitUntil([&] { return listener.hasCall(QStringLiteral("finish")); }))
        << listener.calls().join(u' ').toStdString();
    EXPECT_EQ(listener.calls(), (QStringList{QStringLiteral("start"), QStringLiteral("albumXml"),
                                             QStringLiteral("progress"),
                                             QStringLiteral("finish")}));
    const QString projectId = document->proofingProjectId().value_or(QString());
    EXPECT_FALSE(projectId.isEmpty());
    // Every later step names the project id the service gave and the document now holds.
    const auto end = server.requestsTo(QStringLiteral("uploads/report_upload_end"));
    // Exactly one end report, so first() below is the one that closed this upload.
    ASSERT_EQ(end.size(), 1);
    EXPECT_EQ(end.first().formValue(QStringLiteral("fv_project_id")), projectId);
    EXPECT_EQ(storedFiles().keys(), QStringList{QStringLiteral("albums/pkg-1/spreads/spread_2.jpg")});
}

// The panel lets go of the upload while a storage lane is still telling it of the failure: the
// release waits for that call, nothing reaches the panel after it, and the cancel report the
// failure sent finds the upload alive or gone when its answer asks about the document.
TEST_F(UploaderFixture, ADocumentUploadLetGoDuringACallbackReachesItsListenerNoMore)
{
    server.setNewResources({QStringLiteral("spreads/spread_1.jpg")});
    // Each storage request fails, so the upload can end only in an error. The stage deadline of
    // 500 ms set below makes that come soon, after a few retries with pauses of 20 to 50 ms.
    server.setStorageStatus(500);
    UploaderRecordingPanel listener;
    std::shared_ptr<CloudProofingDocumentUpload> upload = CloudProofingDocumentUpload::create(
        *document, &listener,
        {.webAPI = api.get(),
         .manager = manager.get(),
         .storageLimits = {.firstRetryPauseMilliseconds = 20,
                           .longestRetryPauseMilliseconds = 50,
                           .stageDeadlineMilliseconds = 500}});
    // Watches the upload's lifetime without holding it. The test drops its own reference later and
    // then has to see the object go once the running steps have dropped theirs.
    const std::weak_ptr<CloudProofingDocumentUpload> weak = upload;
    std::atomic<bool> inCallback = false;
    std::atomic<bool> callbackEnded = false;
    listener.onError = [&inCallback, &callbackEnded, uploader = &upload->uploader()] {
        // As the panel does: the service hears of the cancel, then the report goes on a while.
        uploader->stopAlbumUploading();
        // Set after the stop and before the sleep, so the test goes on while the callback still
        // has about 300 ms to run. That is the window in which releaseListener() is called: had it
        // returned at once, callbackEnded would still be false when it is checked.
        inCallback = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        callbackEnded = true;
    };
    upload->uploader().setExportingWasFinished(true);
    upload->start(exportFolder, QStringLiteral("id-token-1"), QStringLiteral("pkg-1"));
    ASSERT_TRUE(waitUntil([&] { return inCallback.load(); }))
        << listener.calls().join(u' ').toStdString();
    upload->releaseListener();
    EXPECT_TRUE(callbackEnded) << "the release waits for the call in progress";
    // Taken after the release, so it is the full list of what the listener may ever hear. The same
    // comparison is made again at the end, when the cancel request has gone out and the upload
    // object is gone.
    const QStringList heard = listener.calls();
    EXPECT_EQ(heard.filter(QStringLiteral("error")).size(), 1) << heard.join(u' ').toStdString();
    // Dropped before the cancel request is awaited, so the rest of the cancel has to manage
    // without the owner.
    upload.reset();
    ASSERT_TRUE(waitUntil(
        [&] { return !server.requestsTo(QStringLiteral("uploads/cancel_upload")).isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return weak.expired(); }, 10'000))
        << "the upload goes once the steps holding it have ended";
    EXPECT_EQ(listener.calls(), heard);
}

// One row for each way a service reply can go wrong. A row checks which callback is made, that no
// later step was sent, that no finish is reported and whether the version notice is posted.
TEST_F(UploaderFixture, EachReplyFaultGivesItsCallback)
{
    using Fault = ProofingTestServer::Fault;
    struct Case
    {
        const char *name;
        std::function<void(ProofingTestServer &)> arrange;
        QString expected;        // the last callback
        QString lastStep;        // the last upload request sent
        bool notSupported = false;
    };
    // A complete answer with a good status whose hash does not fit. It has to stop the upload at
    // the first step, and it is reported as "error" where the other faults of that step give
    // "tokenError".
    const QVariantMap badHash{
        {QStringLiteral("status"), 1},
        {QStringLiteral("data"),
         QVariantMap{{QStringLiteral("hash"), QStringLiteral("0000")},
                     {QStringLiteral("package_id"), QStringLiteral("pkg-1")},
                     {QStringLiteral("draft_number"), 3},
                     {QStringLiteral("login_token"), QStringLiteral("x")}}}};
    // The callback depends on the step as well as on the fault. Refused, dropped or unreadable
    // address replies give "tokenError"; the token and parameter steps give "error". From
    // report_upload_start on, status 140 gives "error:1", while a refused album description or an
    // end report with status 220 gives "error:0". Status 220 also posts the version notice, at
    // whichever step it comes.
    const Case cases[] = {
        {"address refused", [](auto &s) { s.setStatus("uploads/get_upload_url", 0); },
         "tokenError", "get_upload_url"},
        {"address not supported", [](auto &s) { s.setStatus("uploads/get_upload_url", 220); },
         "tokenError", "get_upload_url", true},
        {"address connection dropped",
         [](auto &s) { s.setFault("uploads/get_upload_url", Fault::DropConnection); },
         "tokenError", "get_upload_url"},
        {"address reply not JSON",
         [](auto &s) { s.setFault("uploads/get_upload_url", Fault::NotJSON); }, "tokenError",
         "get_upload_url"},
        {"address reply with a forged hash",
         [badHash](auto &s) { s.setReply("uploads/get_upload_url", badHash); }, "error",
         "get_upload_url"},
        {"token login required", [](auto &s) { s.setStatus("uploads/get_upload_token", 100); },
         "error", "get_upload_token"},
        {"token with a status the service leaves unexplained",
         [](auto &s) { s.setReply("uploads/get_upload_token", {{"status", 7}}); }, "error",
         "get_upload_token"},
        {"token not supported", [](auto &s) { s.setStatus("uploads/get_upload_token", 220); },
         "error", "get_upload_token", true},
        {"parameters refused", [](auto &s) { s.setStatus("uploads/get_upload_params", 0); },
         "error", "get_upload_params"},
        {"start outdated", [](auto &s) { s.setStatus("uploads/report_upload_start", 140); },
         "error:1", "report_upload_start"},
        {"start refused without an error object",
         [](auto &s) { s.setReply("uploads/report_upload_start", {{"status", 0}}); }, "error",
         "report_upload_start"},
        {"album description refused",
         [](auto &s) { s.setStatus("uploads/upload_album_xml", 0); }, "error:0",
         "upload_album_xml"},
        {"end report not supported",
         [](auto &s) { s.setStatus("uploads/report_upload_end", 220); }, "error:0",
         "report_upload_end", true},
        {"end report outdated", [](auto &s) { s.setStatus("uploads/report_upload_end", 140); },
         "error:1", "report_upload_end"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Takes back the fault of the row before; otherwise an earlier step could fail first and
        // hide the one this row is about.
        server.clearSwitches();
        c.arrange(server);
        // The server's list grows over all rows. Remembering its length lets the checks look only
        // at the requests this row caused.
        const qsizetype before = server.paths().size();
        UploaderRecordingPanel casePanel;
        casePanel.projectKey = panel.projectKey;
        auto caseUploader =
            FVCloudProofingUploader::create({.webAPI = api.get(), .manager = manager.get()});
        caseUploader->setDelegate(&casePanel);
        UploaderVersionNotices notices;
        caseUploader->setExportingWasFinished(true);
        caseUploader->startUploadWithQueryUserIdToken(QStringLiteral("id-token-1"),
                                                      QStringLiteral("pkg-1"), exportFolder);
        // Waits for the exact line of the row. If the uploader made another callback instead, the
        // wait runs out and the message shows which one it was.
        ASSERT_TRUE(waitUntil([&] { return casePanel.hasCall(c.expected); }))
            << casePanel.calls().join(u' ').toStdString();
        // Lets calls that are already queued run first, so that a step sent after the failure
        // would be in the server's list when it is read.
        processQueuedCalls();
        const QStringList sent = server.paths().mid(before).filter(QStringLiteral("uploads/"));
        EXPECT_EQ(sent.last(), QStringLiteral("2.0/uploads/") + c.lastStep);
        EXPECT_FALSE(casePanel.hasCall(QStringLiteral("finish")));
        // Compares two truth values, so a notice that should not have been posted fails the row
        // just as a missing one does.
        EXPECT_EQ(notices.count > 0, c.notSupported);
        // "error:1" is followed by a separate notice that the project is outdated. It reaches the
        // panel on the main thread, perhaps later than the error, so it has to be waited for.
        if (c.expected == QLatin1String("error:1")) {
            EXPECT_TRUE(waitUntil([&] { return casePanel.hasCall(QStringLiteral("outdated")); }));
        }
        // An error does not clear the flag by itself, so each row ends its uploader with
        // stopAlbumUploading(). The wait after it lets the end of the upload pass while the row's
        // panel still exists.
        EXPECT_TRUE(caseUploader->isAlbumUploading());
        caseUploader->stopAlbumUploading();
        waitUntil([&] { return !caseUploader->isFinishingUpload(); });
    }
}

TEST_F(UploaderFixture, ACancelBeforeTheAddressIsAcceptedSendsNothing)
{
    server.setNewResources({QStringLiteral("spreads/spread_1.jpg")});
    start();
    // Called before this thread has handled any reply. The address request still reaches the
    // server, but its answer must lead to nothing: no token request, no cancel report and not even
    // a "start" for the panel.
    uploader->stopAlbumUploading();
    ASSERT_TRUE(waitUntil([&] {
        return !server.requestsTo(QStringLiteral("uploads/get_upload_url")).isEmpty();
    }));
    processQueuedCalls();
    // A condition that is never true turns waitUntil() into a plain pause of the given length. The
    // tests use it wherever they have to show that something does not happen.
    waitUntil([] { return false; }, 300); // the reply's handler has had its turn
    EXPECT_TRUE(server.requestsTo(QStringLiteral("uploads/cancel_upload")).isEmpty());
    EXPECT_TRUE(server.requestsTo(QStringLiteral("uploads/get_upload_token")).isEmpty());
    EXPECT_TRUE(panel.calls().isEmpty()) << panel.calls().join(u' ').toStdString();
}

TEST_F(UploaderFixture, ACancelDuringTheStorageStageSendsNoEndReport)
{
    QStringList many;
    // Twelve files are three times what may be sent at once, so most are still waiting when the
    // first progress between 0 and 1 arrives and the panel cancels.
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("extra_%1.jpg").arg(i);
        writeFile(exportFolder + QLatin1Char('/') + name, uploaderJpeg(200, 100, i + 20));
        many.append(name);
    }
    server.setNewResources(many);
    panel.cancelOnProgress = true;
    start();
    ASSERT_TRUE(waitForCall(QStringLiteral("cancel")));
    waitUntil([] { return false; }, 300);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("uploads/report_upload_end")).isEmpty());
    // Files not yet begun at the cancel must not be sent, so fewer than twelve requests reach the
    // storage. Those already on their way may still arrive, hence no exact number.
    EXPECT_LT(server.storageUploads().size(), 12);
    EXPECT_FALSE(panel.hasCall(QStringLiteral("finish")));
    // A cancel is reported as "cancel" alone: breaking off the transfers must not look like a
    // failure to the user.
    EXPECT_FALSE(panel.hasCall(QStringLiteral("error")));
    EXPECT_TRUE(uploader->isAlbumUploading());
}

TEST_F(UploaderFixture, TheBarrierHoldsTheEndReportUntilReleased)
{
    server.setNewResources(
        {QStringLiteral("spreads/spread_1.jpg"), QStringLiteral("spreads/spread_2.jpg")});
    start();
    // Set right after the start, while the service still has several steps to answer, so the
    // barrier is in place before the end report is due.
    uploader->blockReportUploadEndMessage(true);
    ASSERT_TRUE(waitUntil([&] { return uploader->isFinishingUpload(); }));
    waitUntil([] { return false; }, 300);
    // The barrier holds back the end report and nothing before it: both files are already stored
    // while the upload counts as finishing.
    EXPECT_EQ(server.storageUploads().size(), 2);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("uploads/report_upload_end")).isEmpty());
    EXPECT_FALSE(panel.hasCall(QStringLiteral("finish")));

    uploader->blockReportUploadEndMessage(false);
    ASSERT_TRUE(waitForCall(QStringLiteral("finish")));
    EXPECT_EQ(server.requestsTo(QStringLiteral("uploads/report_upload_end")).size(), 1);
    // Waited for and not checked at once, because the finishing state may end a little after the
    // finish callback.
    EXPECT_TRUE(waitUntil([&] { return !uploader->isFinishingUpload(); }));
}

TEST_F(UploaderFixture, ACancelWhileTheEndIsHeldEndsWithoutAnEndReport)
{
    server.setNewResources({QStringLiteral("spreads/spread_1.jpg")});
    start();
    uploader->blockReportUploadEndMessage(true);
    ASSERT_TRUE(waitUntil([&] { return uploader->isFinishingUpload(); }));
    uploader->stopAlbumUploading();
    // The cancel has to be reported while the barrier is still closed. Releasing it first would
    // let the end report go out and the test would prove nothing.
    ASSERT_TRUE(waitForCall(QStringLiteral("cancel")));
    // Now the held end can run on. It must see the cancel and leave without a report, which is why
    // the finishing state is awaited before the server's list is read.
    uploader->blockReportUploadEndMessage(false);
    ASSERT_TRUE(waitUntil([&] { return !uploader->isFinishingUpload(); }));
    EXPECT_TRUE(server.requestsTo(QStringLiteral("uploads/report_upload_end")).isEmpty());
    EXPECT_FALSE(panel.hasCall(QStringLiteral("finish")));
}

TEST_F(UploaderFixture, TheResourceUploadStartsOnceWhicheverGateOpensLast)
{
    // With nothing new to send, the storage stage is empty and the album description shows when
    // the resource upload begins. That beginning needs two things in any order: an accepted start
    // report and a finished export.
    server.setNewResources({});
    start(/*exportFinished=*/false);
    ASSERT_TRUE(waitUntil([&] {
        return !server.requestsTo(QStringLiteral("uploads/report_upload_start")).isEmpty();
    }));
    waitUntil([] { return false; }, 300);
    // The export has not finished: the upload waits.
    EXPECT_TRUE(server.requestsTo(QStringLiteral("uploads/upload_album_xml")).isEmpty());
    EXPECT_TRUE(uploader->isAlbumUploading());

    // Said twice on purpose. The first call opens the gate and starts the resource upload; the
    // second must not start it again, which the single album description request below confirms.
    uploader->setExportingWasFinished(true);
    uploader->setExportingWasFinished(true);
    ASSERT_TRUE(waitForCall(QStringLiteral("finish")));
    EXPECT_EQ(server.requestsTo(QStringLiteral("uploads/upload_album_xml")).size(), 1);
    // No new resources: no storage upload, progress 0 then 1.
    EXPECT_TRUE(server.storageUploads().isEmpty());
    // An empty list of files still gives both ends of the scale, so the panel's bar is filled even
    // though nothing was sent.
    EXPECT_EQ(panel.progress, (QList<double>{0.0, 1.0}));
}

TEST_F(UploaderFixture, AnEmptyAlbumDescriptionFailsItsStep)
{
    // The file exists but holds no bytes. The step has to fail before anything is sent: the
    // callback is plain "error", where a refusal by the service gives "error:0".
    writeFile(exportFolder + QStringLiteral("/album.xml"), QByteArray());
    start();
    ASSERT_TRUE(waitForCall(QStringLiteral("error")));
    EXPECT_TRUE(server.requestsTo(QStringLiteral("uploads/upload_album_xml")).isEmpty());
}

TEST_F(UploaderFixture, DroppedConnectionsAndFailedAttemptsAreRetriedUntilEachFileIsWhole)
{
    // Large enough to arrive in pieces, so that connections close inside the body.
    QByteArray big(3 * 1024 * 1024, Qt::Uninitialized);
    // The bytes are not a JPEG, and they need not be: the file is selected by its path and sent as
    // it is.
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char((i * 7919) >> 3);
    const QString bigPath = exportFolder + QStringLiteral("/spreads/spread_big.jpg");
    writeFile(bigPath, big);
    // Selects the whole folder: three spreads, the cover and the large file, five in all.
    server.setNewResources({QStringLiteral("spreads")});
    int drops = 0;
    server.http().setDropInsideRequestBody(
        [&](const QByteArray &target, qint64 received, qint64 length) {
            // Cuts a storage request only while part of its body is still to come; complete bodies
            // and requests to the service pass. After six cuts all go through.
            if (!target.startsWith("/storage/") || received >= length || drops >= 6)
                return false;
            ++drops;
            return true;
        });
    // Four answers with status 500 come on top of the six cuts. Ten failures in all stay below the
    // 15 attempts a file has, so even if they all fell on one file the upload could still finish.
    server.setStorageStatus(500, 4);
    // Short pauses between the attempts: each cut is a failed attempt of its own.
    uploader = FVCloudProofingUploader::create(
        {.webAPI = api.get(),
         .manager = manager.get(),
         .storageLimits = {.firstRetryPauseMilliseconds = 1, .longestRetryPauseMilliseconds = 8}});
    uploader->setDelegate(&panel);
    start();
    ASSERT_TRUE(waitForCall(QStringLiteral("finish"))) << panel.calls().join(u' ').toStdString();
    // The large file cannot arrive in one read, so each of its first attempts was cut.
    EXPECT_EQ(drops, 6);
    const QMap<QString, QByteArray> stored = storedFiles();
    // Compares the complete content: a retry that went on in the middle of the file, or joined two
    // attempts, would not give these bytes.
    EXPECT_EQ(stored.value(QStringLiteral("albums/pkg-1/spreads/spread_big.jpg")), big);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stored.value(QStringLiteral("albums/pkg-1/spreads/spread_%1.jpg").arg(i)),
                  readFile(files.at(i - 1)));
    }
    EXPECT_EQ(panel.progress.last(), 1.0);
    EXPECT_FALSE(panel.hasCall(QStringLiteral("error")));
}

TEST_F(UploaderFixture, NeverMoreThanFourFilesAreInFlight)
{
    QByteArray big(2 * 1024 * 1024, Qt::Uninitialized);
    for (int i = 0; i < 10; ++i) {
        // The factor i + 3 makes each of the ten files different. At 2 MiB each takes long enough
        // for several transfers to overlap.
        for (qsizetype j = 0; j < big.size(); ++j)
            big[j] = char(j * (i + 3));
        writeFile(exportFolder + QStringLiteral("/wide/wide_%1.jpg").arg(i), big);
    }
    server.setNewResources({QStringLiteral("wide")});
    start();
    ASSERT_TRUE(waitForCall(QStringLiteral("finish")));
    EXPECT_EQ(server.storageUploads().size(), 10);
    // The lower bound shows that the server's gauge counted at all; without it the upper bound
    // would also hold for a gauge stuck at zero.
    EXPECT_GE(server.http().maxRequestsInProgress(), 1);
    EXPECT_LE(server.http().maxRequestsInProgress(),
              FVCloudProofingUploader::kMaxConcurrentStorageUploads);
}

TEST_F(UploaderFixture, AFileThatAlwaysFailsStopsTheUploadWithOneError)
{
    server.setNewResources({QStringLiteral("spreads")});
    server.setStorageStatus(200); // not the storage's success status
    // Short pauses between the attempts, so that all of them fit the test.
    uploader = FVCloudProofingUploader::create(
        {.webAPI = api.get(),
         .manager = manager.get(),
         .storageLimits = {.firstRetryPauseMilliseconds = 1, .longestRetryPauseMilliseconds = 8}});
    uploader->setDelegate(&panel);
    start();
    ASSERT_TRUE(waitForCall(QStringLiteral("error")));
    // Other lanes may still be failing when the first error arrives. The pause gives a second
    // error the time to show before the count is taken.
    waitUntil([] { return false; }, 500);
    EXPECT_EQ(panel.calls().count(QStringLiteral("error")), 1);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("uploads/report_upload_end")).isEmpty());
    // The upload stops once one file has used up its attempts. At least that file's 15 attempts
    // went out, and at most 15 in each of the four lanes, which makes 60.
    EXPECT_LE(server.storageUploads().size(), FVCloudProofingUploader::kMaxConcurrentStorageUploads
                                                  * FVCloudProofingUploader::kMaxStorageAttempts);
    EXPECT_GE(server.storageUploads().size(), FVCloudProofingUploader::kMaxStorageAttempts);
    // The default of -1.0 covers an empty list, where the index would be -1. Whatever was
    // reported, the last value must not say that the upload is complete.
    EXPECT_NE(panel.progress.value(panel.progress.size() - 1, -1.0), 1.0);
}

namespace {

// Matches each of the error lines a panel can record: "tokenError", "error", "error:0" and
// "error:1". Which of them comes depends on the step, so the test below counts them together.
bool isUploaderErrorCall(const QString &call)
{
    return call == QLatin1String("tokenError") || call.startsWith(QLatin1String("error"));
}

} // namespace

TEST_F(UploaderFixture, FailuresAtEveryStepEndTheUploadWithOneErrorAndNoTokenLeavesTheService)
{
    using Fault = ProofingTestServer::Fault;
    // Where a redirect points: nothing may ever arrive here.
    LocalHttpServer elsewhere;
    // The second server has to listen for real: if the port were closed, a request that followed
    // the redirect would fail unseen and the final check would prove nothing.
    ASSERT_TRUE(elsewhere.listen());
    const QByteArray otherPort = elsewhere.address().toUtf8() + "/2.0/uploads/get_upload_token";
    // Seven places to fail, times four kinds of failure, makes 28 uploads. "storage" is no path of
    // the service; it tells the arranging functions to use the storage's own switches.
    const char *const steps[] = {"uploads/get_upload_url",    "uploads/get_upload_token",
                                 "uploads/get_upload_params", "uploads/report_upload_start",
                                 "uploads/upload_album_xml",  "storage",
                                 "uploads/report_upload_end"};
    struct Failure
    {
        const char *name;
        std::function<void(ProofingTestServer &, const QString &step)> arrange;
    };
    const Failure failures[] = {
        {"500",
         [](ProofingTestServer &s, const QString &step) {
             if (step == QLatin1String("storage"))
                 s.setStorageStatus(500);
             else
                 s.setFault(step, Fault::HttpFailure);
         }},
        {"dropped at once",
         [](ProofingTestServer &s, const QString &step) {
             // The count of 1000 lies far above the 60 requests that four lanes with 15 attempts
             // each can make, so the fault outlasts all retries.
             if (step == QLatin1String("storage"))
                 s.setStorageFault(Fault::DropConnection, 1000);
             else
                 s.setFault(step, Fault::DropConnection);
         }},
        {"dropped inside the reply",
         [](ProofingTestServer &s, const QString &step) {
             if (step == QLatin1String("storage"))
                 s.setStorageFault(Fault::DropInsideBody, 1000);
             else
                 s.setFault(step, Fault::DropInsideBody);
         }},
        {"307 to another port",
         [otherPort](ProofingTestServer &s, const QString &step) {
             // Status 307 asks a client to repeat the request with the same method and body. A
             // client that followed it would hand the tokens in that body to the other port.
             if (step == QLatin1String("storage"))
                 s.setStorageResponse(ScriptedResponse::redirect(307, otherPort));
             else
                 s.setResponse(step, ScriptedResponse::redirect(307, otherPort));
         }},
    };
    server.setNewResources({QStringLiteral("spreads/spread_1.jpg")});
    for (const Failure &failure : failures) {
        for (const char *step : steps) {
            SCOPED_TRACE(std::string(failure.name) + " at " + step);
            // Puts service and storage back to a working state before the one fault is set: status
            // 201, which the uploader takes as stored, no connection fault and no scripted reply.
            // Without this the faults of earlier rounds would pile up.
            server.clearSwitches();
            server.setStorageStatus(201);
            server.setStorageFault(Fault::DropConnection, 0);
            server.setStorageResponse(std::nullopt);
            failure.arrange(server, QString::fromLatin1(step));
            UploaderRecordingPanel casePanel;
            casePanel.projectKey = panel.projectKey;
            // Retries of a storage file without long pauses.
            auto caseUploader = FVCloudProofingUploader::create(
                {.webAPI = api.get(),
                 .manager = manager.get(),
                 .storageLimits = {.firstRetryPauseMilliseconds = 1,
                                   .longestRetryPauseMilliseconds = 4}});
            caseUploader->setDelegate(&casePanel);
            caseUploader->setExportingWasFinished(true);
            caseUploader->startUploadWithQueryUserIdToken(QStringLiteral("id-token-1"),
                                                          QStringLiteral("pkg-1"), exportFolder);
            ASSERT_TRUE(waitUntil(
                [&] {
                    const QStringList calls = casePanel.calls();
                    return std::any_of(calls.begin(), calls.end(), isUploaderErrorCall);
                },
                60'000))
                << casePanel.calls().join(u' ').toStdString();
            processQueuedCalls();
            waitUntil([] { return false; }, 100);
            const QStringList calls = casePanel.calls();
            // Exactly one error for each round. A step that fails must not be reported again by
            // what follows it, nor by another lane in the storage stage.
            EXPECT_EQ(std::count_if(calls.begin(), calls.end(), isUploaderErrorCall), 1)
                << calls.join(u' ').toStdString();
            EXPECT_FALSE(casePanel.hasCall(QStringLiteral("finish")));
            caseUploader->stopAlbumUploading();
            waitUntil([&] { return !caseUploader->isFinishingUpload(); });
        }
    }
    EXPECT_TRUE(elsewhere.requests().isEmpty()) << "a request followed a redirect";
}

TEST_F(UploaderFixture, HostileStorageRepliesFailEachAttemptWithinItsBounds)
{
    struct Case
    {
        const char *name;
        ScriptedResponse response;
    };
    // The three streams carry status 201, the one that means "stored". The status alone must
    // therefore not be enough: an attempt counts only if its reply also ends within the size and
    // time limits.
    const Case cases[] = {
        {"1 GiB announced", ScriptedResponse::stream(1LL << 30, 0, 201)},
        {"chunked without end", ScriptedResponse::stream(-1, 0, 201)},
        {"a trickle", ScriptedResponse::stream(1 << 20, 20, 201)},
        {"a redirect to a local file", ScriptedResponse::redirect(307, "file:///etc/passwd")},
    };
    server.setNewResources({QStringLiteral("spreads")});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.setStorageResponse(c.response);
        UploaderRecordingPanel casePanel;
        casePanel.projectKey = panel.projectKey;
        // Small limits make each attempt end soon: at most 64 KiB of reply or 300 ms, with pauses
        // of 1 to 8 ms before the next one.
        const FVCloudProofingUploader::StorageLimits limits{.maxReplyBytes = 64 * 1024,
                                                            .replyDeadlineMilliseconds = 300,
                                                            .firstRetryPauseMilliseconds = 1,
                                                            .longestRetryPauseMilliseconds = 8};
        auto caseUploader = FVCloudProofingUploader::create(
            {.webAPI = api.get(), .manager = manager.get(), .storageLimits = limits});
        caseUploader->setDelegate(&casePanel);
        // Started before the upload, so that the growth measured later covers all attempts of this
        // case.
        const ResidentMemoryPeak memory;
        const qsizetype before = server.storageUploads().size();
        // The limit checked against this clock is 15 * (300 + 2,000) ms = 34.5 s. The wait below
        // allows 120 s, so an upload that is merely slow is reported by the time check and not as
        // a missing callback.
        QElapsedTimer clock;
        clock.start();
        caseUploader->setExportingWasFinished(true);
        caseUploader->startUploadWithQueryUserIdToken(QStringLiteral("id-token-1"),
                                                      QStringLiteral("pkg-1"), exportFolder);
        ASSERT_TRUE(waitUntil([&] { return casePanel.hasCall(QStringLiteral("error")); }, 120'000))
            << casePanel.calls().join(u' ').toStdString();
        // Each attempt ended by its bound: 15 of them for the first file, the deadline's worth
        // at most each (a guard against a hang, not a timing).
        EXPECT_LT(clock.elapsed(), FVCloudProofingUploader::kMaxStorageAttempts
                                       * (limits.replyDeadlineMilliseconds + 2'000));
        const qsizetype attempts = server.storageUploads().size() - before;
        EXPECT_GE(attempts, FVCloudProofingUploader::kMaxStorageAttempts);
        EXPECT_LE(attempts, FVCloudProofingUploader::kMaxConcurrentStorageUploads
                                * FVCloudProofingUploader::kMaxStorageAttempts);
        const qint64 grown = memory.increaseBytes();
        EXPECT_GE(grown, 0);
        // One reply alone announces 1 GiB, so staying below 100 MB shows that replies are cut off
        // and not collected in memory.
        EXPECT_LT(grown, 100LL * 1000 * 1000) << "bytes held above the start";
        waitUntil([] { return false; }, 100);
        EXPECT_EQ(casePanel.calls().count(QStringLiteral("error")), 1);
        EXPECT_FALSE(casePanel.hasCall(QStringLiteral("finish")));
        EXPECT_TRUE(server.requestsTo(QStringLiteral("uploads/report_upload_end")).isEmpty());
        caseUploader->stopAlbumUploading();
        waitUntil([&] { return !caseUploader->isFinishingUpload(); });
    }
}

TEST_F(UploaderFixture, FailedAttemptsWaitLongerEachTime)
{
    server.setNewResources({QStringLiteral("spreads/spread_1.jpg")});
    // The first four storage requests fail and the fifth is answered normally. With a single file
    // to send, all five belong to the same chain of attempts.
    server.setStorageStatus(500, 4);
    auto caseUploader =
        FVCloudProofingUploader::create({.webAPI = api.get(),
                                         .manager = manager.get(),
                                         .storageLimits = {.firstRetryPauseMilliseconds = 100,
                                                           .longestRetryPauseMilliseconds = 400}});
    UploaderRecordingPanel casePanel;
    casePanel.projectKey = panel.projectKey;
    caseUploader->setDelegate(&casePanel);
    QElapsedTimer clock;
    clock.start();
    caseUploader->setExportingWasFinished(true);
    caseUploader->startUploadWithQueryUserIdToken(QStringLiteral("id-token-1"),
                                                  QStringLiteral("pkg-1"), exportFolder);
    ASSERT_TRUE(waitUntil([&] { return casePanel.hasCall(QStringLiteral("finish")); }))
        << casePanel.calls().join(u' ').toStdString();
    // Four failures: pauses of 100, 200, 400 and 400 ms came between the five attempts.
    EXPECT_EQ(server.storageUploads().size(), 5);
    // Only a lower bound of 1,100 ms: a busy machine may make the run longer, but a shorter one
    // would mean that a pause was skipped. The fourth pause would be 800 ms if doubling had no
    // limit.
    EXPECT_GE(clock.elapsed(), 100 + 200 + 400 + 400);
}

TEST_F(UploaderFixture, AStorageThatFailsEveryRequestEndsTheUploadAtItsDeadlineWithTheCause)
{
    // Three spreads and the cover: four files, one for each lane.
    server.setNewResources({QStringLiteral("spreads")});
    server.setStorageStatus(500);
    // The shipped bounds, shortened: attempts enough for minutes, a deadline of a second.
    const FVCloudProofingUploader::StorageLimits limits{.firstRetryPauseMilliseconds = 100,
                                                        .longestRetryPauseMilliseconds = 400,
                                                        .stageDeadlineMilliseconds = 1'000};
    uploader = FVCloudProofingUploader::create(
        {.webAPI = api.get(), .manager = manager.get(), .storageLimits = limits});
    uploader->setDelegate(&panel);
    QElapsedTimer clock;
    clock.start();
    start();
    ASSERT_TRUE(waitForCall(QStringLiteral("error"), 60'000))
        << panel.calls().join(u' ').toStdString();
    const qint64 took = clock.elapsed();
    waitUntil([] { return false; }, 300);
    // The deadline ended it, not the attempts: far fewer than 15 per file went out.
    EXPECT_GE(took, limits.stageDeadlineMilliseconds);
    EXPECT_LT(took, 30'000) << "a guard against waiting out every attempt";
    const qsizetype attempts = server.storageUploads().size();
    // With pauses of 100, 200 and 400 ms a lane starts its attempts at about 0, 100, 300 and 700
    // ms; the next would fall at 1,100 ms, after the deadline. Four lanes make about 16 requests,
    // between the 4 asked for here and the limit of 30.
    EXPECT_GE(attempts, 4);
    EXPECT_LT(attempts, FVCloudProofingUploader::kMaxStorageAttempts * 2);
    // Although the deadline ended the upload, the reason names what kept going wrong, the host and
    // its status 500, and not the deadline itself.
    EXPECT_EQ(uploader->lastFailureReason(),
              LocalizedStrings::text(QStringLiteral("ConnectionFailureHttpStatus"))
                  .arg(QStringLiteral("127.0.0.1"))
                  .arg(500));
    EXPECT_EQ(panel.calls().count(QStringLiteral("error")), 1);
    EXPECT_FALSE(panel.hasCall(QStringLiteral("finish")));
    EXPECT_TRUE(server.requestsTo(QStringLiteral("uploads/report_upload_end")).isEmpty());
}

TEST_F(UploaderFixture, EachBadStorageReplyGivesItsOwnReason)
{
    // Builds the expected sentence from the same translated text the uploader uses. Each arg()
    // fills the lowest numbered place still open, so the values have to be passed in the order of
    // their numbers: first the host, then the status.
    const auto text = [](const char *key, auto... values) {
        QString sentence = LocalizedStrings::text(QLatin1String(key));
        ((sentence = sentence.arg(values)), ...);
        return sentence;
    };
    const QString host = QStringLiteral("127.0.0.1");
    struct Case
    {
        const char *name;
        ScriptedResponse response;
        QString expected;
    };
    // Each row leads to the reason that fits it: bytes that are no HTTP reply, a reply above the
    // 64 KiB limit, a connection closed without a word, and a proper reply whose status 200 is not
    // the storage's confirmation.
    const Case cases[] = {
        {"not HTTP", ScriptedResponse::raw("<html>gateway</html>\r\n\r\n"),
         text("ConnectionFailureUnreadable", host)},
        {"a status line of nonsense", ScriptedResponse::raw("HTTP/1.1 2x1 Yes\r\n\r\n"),
         text("ConnectionFailureUnreadable", host)},
        {"larger than the bound", ScriptedResponse::stream(1LL << 30, 0, 201),
         text("ConnectionFailureTooLarge", host)},
        {"empty: closed without a reply", ScriptedResponse::raw(QByteArray()),
         text("ConnectionFailureNoReply", host)},
        {"stored without the storage's confirmation", ScriptedResponse::json("", 200),
         text("CloudProofingStorageNotConfirmed", host, 200)},
    };
    // One file means one lane, so the reason kept at the end comes from the reply under test and
    // not from whichever lane happened to fail last.
    server.setNewResources({QStringLiteral("spreads/spread_1.jpg")});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.setStorageResponse(c.response);
        UploaderRecordingPanel casePanel;
        casePanel.projectKey = panel.projectKey;
        auto caseUploader = FVCloudProofingUploader::create(
            {.webAPI = api.get(),
             .manager = manager.get(),
             .storageLimits = {.maxReplyBytes = 64 * 1024,
                               .firstRetryPauseMilliseconds = 1,
                               .longestRetryPauseMilliseconds = 4}});
        caseUploader->setDelegate(&casePanel);
        caseUploader->setExportingWasFinished(true);
        caseUploader->startUploadWithQueryUserIdToken(QStringLiteral("id-token-1"),
                                                      QStringLiteral("pkg-1"), exportFolder);
        ASSERT_TRUE(waitUntil([&] { return casePanel.hasCall(QStringLiteral("error")); }, 60'000))
            << casePanel.calls().join(u' ').toStdString();
        EXPECT_EQ(caseUploader->lastFailureReason(), c.expected);
        EXPECT_FALSE(casePanel.hasCall(QStringLiteral("finish")));
        caseUploader->stopAlbumUploading();
        waitUntil([&] { return !caseUploader->isFinishingUpload(); });
    }
}

TEST(FVCloudProofingUploaderFilesTest, AResourceSelectsEveryFileWhosePathInsideTheFolderHoldsIt)
{
    ScopedFolvaraHome home;
    // The export folder's own path holds words a resource might name.
    const QString folder = home.filePath(QStringLiteral("Resources/export"));
    // Each name is here for a row of the table: "ba.jpg" ends with another file's name, "abcd"
    // holds "abc", ".hidden" is a hidden folder, and "v2..final.jpg" has two dots that are no step
    // upwards.
    for (const char *name : {"a.jpg", "ba.jpg", "sub/a.jpg", ".hidden/a.jpg", "c.png", "album.xml",
                             "Resources/abc/original_2048x2048.jpg",
                             "Resources/abc/original_1024x1024.jpg", "Resources/abcd/x.jpg",
                             "v2..final.jpg"})
        writeFile(folder + QLatin1Char('/') + QLatin1String(name), "x");
    // Beside the folder, and behind links inside it: never chosen.
    writeFile(home.filePath(QStringLiteral("Resources/a.jpg")), "x");
    QTemporaryDir outside;
    writeFile(outside.filePath(QStringLiteral("secret.jpg")), "x");
    // One link to a file and one to a folder, since a search could pass over the first and still
    // walk into the second.
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("secret.jpg")),
                            folder + QStringLiteral("/linked.jpg")));
    ASSERT_TRUE(QFile::link(outside.path(), folder + QStringLiteral("/linked")));
    // Written in sorted order, because the found paths are sorted before they are compared.
    // Capitals come before small letters and "/" comes before "d", which puts "abc/" ahead of
    // "abcd/".
    const QStringList jpegs{".hidden/a.jpg",
                            "Resources/abc/original_1024x1024.jpg",
                            "Resources/abc/original_2048x2048.jpg",
                            "Resources/abcd/x.jpg",
                            "a.jpg",
                            "ba.jpg",
                            "sub/a.jpg",
                            "v2..final.jpg"};
    QStringList everything = jpegs + QStringList{"album.xml", "c.png"};
    everything.sort();
    struct Case
    {
        const char *name;
        QStringList resources;
        QStringList expected;
    };
    // A resource matches if the path below the export folder holds it, with case respected. That
    // path counts with its leading slash: "/a.jpg" also finds the a.jpg at the top, and "/" finds
    // every file. An empty resource finds nothing, although each string holds the empty one.
    const Case cases[] = {
        {"an extension", {".jpg"}, jpegs},
        {"a folder name, and every name that holds it",
         {"abc"},
         {"Resources/abc/original_1024x1024.jpg", "Resources/abc/original_2048x2048.jpg",
          "Resources/abcd/x.jpg"}},
        {"a folder name with its slash", {"abc/"},
         {"Resources/abc/original_1024x1024.jpg", "Resources/abc/original_2048x2048.jpg"}},
        {"a file name, also where a name ends with it and in any folder",
         {"a.jpg"},
         {".hidden/a.jpg", "a.jpg", "ba.jpg", "sub/a.jpg"}},
        {"a file name after a slash", {"/a.jpg"}, {".hidden/a.jpg", "a.jpg", "sub/a.jpg"}},
        {"a path", {"Resources/abc/original_2048x2048.jpg"},
         {"Resources/abc/original_2048x2048.jpg"}},
        {"a slash: every file", {"/"}, everything},
        {"words of the folder's own path", {"export", "Resources/export", folder + "/a.jpg"}, {}},
        {"two dots: only a name that holds them", {".."}, {"v2..final.jpg"}},
        {"a step out of the folder", {"../a.jpg", "../Resources/a.jpg"}, {}},
        {"nothing, or another case", {"", "A.JPG"}, {}},
        {"links are never followed", {"linked.jpg", "linked", "secret"}, {}},
        {"several", {"c.png", "album.xml"}, {"album.xml", "c.png"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList found = FVCloudProofingUploader::searchModifiedImages(folder, c.resources);
        for (QString &path : found) {
            EXPECT_TRUE(path.startsWith(folder + QLatin1Char('/'))) << path.toStdString();
            // Takes off the folder and the slash after it, so the table can list short paths. The
            // check above makes sure that this prefix is really there.
            path = path.mid(folder.size() + 1);
        }
        found.sort();
        EXPECT_EQ(found, c.expected);
    }
}

TEST(FVCloudProofingUploaderFilesTest, TheStorageKeyTakesTheFolderOffOnce)
{
    struct Case
    {
        const char *folder;
        const char *file;
        const char *key;
    };
    // A slash at the end of the folder makes no difference to the key. In the last row, removing
    // the folder's path wherever it occurs would give "albums/P/a.jpg"; taking it off the front
    // once keeps "x/out/a.jpg".
    const Case cases[] = {
        {"/home/u/out", "/home/u/out/a.jpg", "albums/P/a.jpg"},
        {"/home/u/out/", "/home/u/out/sub/a.jpg", "albums/P/sub/a.jpg"},
        // The folder's path recurs below it.
        {"/x/out", "/x/out/x/out/a.jpg", "albums/P/x/out/a.jpg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(FVCloudProofingUploader::storageKey(QStringLiteral("P"),
                                                      QString::fromUtf8(c.folder),
                                                      QString::fromUtf8(c.file)),
                  QString::fromUtf8(c.key));
    }
}

TEST(FVCloudProofingUploaderFilesTest, OnlyHttpsStorageAddressesAreAccepted)
{
    EXPECT_TRUE(FVCloudProofingUploader::isAcceptedStorageUrl("https://bucket.example/"));
    // Plain http is accepted for this computer's own address, as the tests' local storage needs;
    // the same scheme with another host is refused in the next check.
    EXPECT_TRUE(FVCloudProofingUploader::isAcceptedStorageUrl("http://127.0.0.1:8080/storage/"));
    EXPECT_FALSE(FVCloudProofingUploader::isAcceptedStorageUrl("http://bucket.example/"));
    EXPECT_FALSE(FVCloudProofingUploader::isAcceptedStorageUrl("file:///etc/passwd"));
    // https alone is not enough: an address that carries a user name and password is refused.
    EXPECT_FALSE(FVCloudProofingUploader::isAcceptedStorageUrl("https://user:pw@bucket.example/"));
    EXPECT_FALSE(FVCloudProofingUploader::isAcceptedStorageUrl(""));
}

TEST_F(UploaderFixture, AFailedStepKeepsItsCauseInTheUsersWords)
{
    using Fault = ProofingTestServer::Fault;
    const QString serviceHost = FVWebAPI::proofingUrlHost();
    const QString localHost = QUrl(serviceHost).host();
    QTcpServer closed;
    // Listening for a moment lets the system choose a free port. After close() nothing answers
    // there, so a connection to closedHost is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString closedHost = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    const QVariantMap quota{
        {QStringLiteral("status"), 0},
        {QStringLiteral("error"),
         QVariantMap{{QStringLiteral("code"), 17},
                     {QStringLiteral("message"), QStringLiteral("Storage quota exceeded")}}}};
    struct Case
    {
        const char *name;
        std::function<void(ProofingTestServer &)> arrange;
        // Only the first row points at another host. The rest use the test service and fail
        // through what it answers.
        QString host;     // of the proofing service for the case
        QString expected; // the reason, exactly
    };
    const Case cases[] = {
        {"nothing listens", [](auto &) {}, closedHost,
         LocalizedStrings::text(QStringLiteral("ConnectionFailureRefused"))
             .arg(QStringLiteral("127.0.0.1"))},
        {"connection dropped",
         [](auto &s) { s.setFault("uploads/get_upload_token", Fault::DropConnection); },
         serviceHost,
         LocalizedStrings::text(QStringLiteral("ConnectionFailureClosed")).arg(localHost)},
        {"server error status",
         [](auto &s) { s.setFault("uploads/get_upload_params", Fault::HttpFailure); }, serviceHost,
         LocalizedStrings::text(QStringLiteral("ConnectionFailureHttpStatus"))
             .arg(localHost)
             .arg(500)},
        {"the service's own message",
         [quota](auto &s) { s.setReply("uploads/upload_album_xml", quota); }, serviceHost,
         LocalizedStrings::text(QStringLiteral("CloudProofingServiceErrorMessage"))
             .arg(QStringLiteral("Storage quota exceeded"))},
        {"a refusal without words",
         [](auto &s) {
             // A refusal that brings no message leaves the reason empty; the expected QString()
             // compares equal to any empty string.
             s.setReply("uploads/report_upload_start", {{"status", 0}});
         },
         serviceHost, QString()},
        {"a reply that is not JSON",
         [](auto &s) { s.setFault("uploads/get_upload_params", Fault::NotJSON); }, serviceHost,
         LocalizedStrings::text(QStringLiteral("ConnectionFailureUnreadable")).arg(localHost)},
        {"an empty reply",
         [](auto &s) {
             s.setResponse("uploads/upload_album_xml", ScriptedResponse::json(""));
         },
         serviceHost,
         LocalizedStrings::text(QStringLiteral("ConnectionFailureEmptyReply")).arg(localHost)},
        {"a reply larger than the bound",
         [](auto &s) {
             // Announces 1 TiB. No limits are set in this test, so it is the normal bound on
             // service replies that has to stop it.
             s.setResponse("uploads/get_upload_token", ScriptedResponse::stream(1LL << 40));
         },
         serviceHost,
         LocalizedStrings::text(QStringLiteral("ConnectionFailureTooLarge")).arg(localHost)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearSwitches();
        c.arrange(server);
        // The host setting is global, not part of the uploader, so it is put in place before the
        // start and set back at the end of each row.
        FVWebAPI::setServiceHosts(FVWebAPI::baseURLHost(), c.host);
        UploaderRecordingPanel casePanel;
        casePanel.projectKey = panel.projectKey;
        auto caseUploader =
            FVCloudProofingUploader::create({.webAPI = api.get(), .manager = manager.get()});
        caseUploader->setDelegate(&casePanel);
        caseUploader->setExportingWasFinished(true);
        caseUploader->startUploadWithQueryUserIdToken(QStringLiteral("id-token-1"),
                                                      QStringLiteral("pkg-1"), exportFolder);
        ASSERT_TRUE(waitUntil([&] {
            // Matches "tokenError" as well as "error" with or without a number, since these rows
            // fail at different steps and only the reason is compared.
            return casePanel.calls()
                       .filter(QRegularExpression(QStringLiteral("^(tokenE|e)rror")))
                       .size()
                   > 0;
        })) << casePanel.calls().join(u' ').toStdString();
        EXPECT_EQ(caseUploader->lastFailureReason(), c.expected);
        caseUploader->stopAlbumUploading();
        waitUntil([&] { return !caseUploader->isFinishingUpload(); });
        FVWebAPI::setServiceHosts(FVWebAPI::baseURLHost(), serviceHost);
    }
}

namespace {

/// Bytes that tell each offset apart, so that a file stored cut or shifted shows.
QByteArray uploaderPattern(qsizetype size, int seed)
{
    // The byte depends on the offset through a large factor, so neighbouring bytes follow no short
    // cycle. At offset 1 with seed 1 the sum is 2,654,435,762; shifted by 13 that is 324,027,
    // whose low byte is 187. For the 24 MiB used here the product stays well inside 64 bits.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 2654435761u + quint64(seed)) >> 13);
    return bytes;
}

} // namespace

TEST_F(UploaderFixture, AStorageThatTakesOrConfirmsNoFileFailsWithinTheStageDeadlineNamingIt)
{
    // Two files larger than the system's buffers hold, as the largest spreads are: a server
    // that reads none of a body holds its sending up.
    for (int i = 1; i <= 2; ++i) {
        ASSERT_TRUE(writeFile(exportFolder + QStringLiteral("/large/large_%1.jpg").arg(i),
                              uploaderPattern(24 * 1024 * 1024, i)));
    }
    server.setNewResources({QStringLiteral("large")});
    struct Case
    {
        const char *name;
        RawSocketServer::Serve storage; // none: the service's own storage, which stores
    };
    // The first two servers keep writing, so a timeout that starts again with each sign of traffic
    // would not end the attempt. The third sends its 201 before the file can have arrived: that
    // status must not count as stored when the connection is then reset.
    const Case cases[] = {
        {"\"100 Continue\" again and again, the body never read",
         [](QTcpSocket *socket) {
             RawSocketServer::repeatWrite(socket, "HTTP/1.1 100 Continue\r\n\r\n", 1'000);
         }},
        {"a final status, then a header line again and again",
         [](QTcpSocket *socket) {
             socket->write("HTTP/1.1 201 Created\r\n");
             RawSocketServer::repeatWrite(socket, "X-Wait: 1\r\n", 1'000);
         }},
        {"201 at the head, then a reset",
         [](QTcpSocket *socket) {
             socket->write("HTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n");
             // The socket is also the timer's context object, so the reset is dropped if the
             // socket is gone before the 200 ms are over.
             QTimer::singleShot(200, socket, [socket] { RawSocketServer::reset(socket); });
         }},
        {"a good server", {}},
    };
    // The shipped bounds but for a short stage deadline: the transfer timeout (two minutes)
    // cannot end any case in time, only the stage deadline can.
    const FVCloudProofingUploader::StorageLimits limits{.firstRetryPauseMilliseconds = 100,
                                                        .longestRetryPauseMilliseconds = 400,
                                                        .stageDeadlineMilliseconds = 3'000};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one case only. With none set, the service's own parameters stay in force and
        // the files go to its own storage.
        std::optional<RawSocketServer> storage;
        server.clearSwitches();
        if (c.storage) {
            storage.emplace(c.storage);
            ASSERT_TRUE(storage->isListening());
            // Replaces only the parameters reply: the steps before it run as usual and the files
            // then go to the raw server's address.
            server.setReply(QStringLiteral("uploads/get_upload_params"),
                            QVariantMap{{QStringLiteral("status"), 1},
                                        {QStringLiteral("data"),
                                         QVariantMap{{QStringLiteral("url"), storage->storageUrl()},
                                                     {QStringLiteral("params"),
                                                      QVariantMap{{QStringLiteral("policy"),
                                                                   QStringLiteral("p")}}}}}});
        }
        UploaderRecordingPanel casePanel;
        casePanel.projectKey = panel.projectKey;
        auto caseUploader = FVCloudProofingUploader::create(
            {.webAPI = api.get(), .manager = manager.get(), .storageLimits = limits});
        caseUploader->setDelegate(&casePanel);
        QElapsedTimer clock;
        clock.start();
        caseUploader->setExportingWasFinished(true);
        caseUploader->startUploadWithQueryUserIdToken(QStringLiteral("id-token-1"),
                                                      QStringLiteral("pkg-1"), exportFolder);
        // Kept in a variable and checked with an expect, so that the calls and the reason are
        // still reported when neither callback came in time.
        const bool ended = waitUntil(
            [&] {
                return casePanel.hasCall(QStringLiteral("error"))
                       || casePanel.hasCall(QStringLiteral("finish"));
            },
            60'000);
        const qint64 took = clock.elapsed();
        EXPECT_TRUE(ended) << casePanel.calls().join(u' ').toStdString();
        waitUntil([] { return false; }, 300);
        if (c.storage) {
            EXPECT_TRUE(casePanel.hasCall(QStringLiteral("error")));
            EXPECT_FALSE(casePanel.hasCall(QStringLiteral("finish")));
            EXPECT_EQ(casePanel.calls().count(QStringLiteral("error")), 1);
            // At most 3 s + 20 s = 23 s, far from the two minutes of the transfer timeout, so the
            // time alone tells which of the two ended the upload.
            EXPECT_LT(took, limits.stageDeadlineMilliseconds + 20'000)
                << "ended by the stage deadline, not the transfer timeout";
            EXPECT_TRUE(caseUploader->lastFailureReason().contains(QStringLiteral("127.0.0.1")))
                << caseUploader->lastFailureReason().toStdString();
            // No file reported stored: the progress never left 0.
            EXPECT_TRUE(std::all_of(casePanel.progress.cbegin(), casePanel.progress.cend(),
                                    [](double value) { return value == 0.0; }))
                << casePanel.progress.size();
            EXPECT_TRUE(server.requestsTo(QStringLiteral("uploads/report_upload_end")).isEmpty());
        } else {
            // The same files and limits with a server that reads them: the failures above
            // therefore come from the servers' behaviour and not from limits too tight for 48 MiB.
            EXPECT_TRUE(casePanel.hasCall(QStringLiteral("finish")))
                << casePanel.calls().join(u' ').toStdString();
            const QMap<QString, QByteArray> stored = storedFiles();
            for (int i = 1; i <= 2; ++i) {
                SCOPED_TRACE(i);
                // Compared inside EXPECT_TRUE, because EXPECT_EQ would try to print both 24 MiB
                // contents when they differ.
                EXPECT_TRUE(stored.value(QStringLiteral("albums/pkg-1/large/large_%1.jpg").arg(i))
                            == uploaderPattern(24 * 1024 * 1024, i));
            }
            EXPECT_EQ(casePanel.progress.value(casePanel.progress.size() - 1), 1.0);
        }
        caseUploader->stopAlbumUploading();
        waitUntil([&] { return !caseUploader->isFinishingUpload(); });
    }
}

TEST_F(UploaderFixture, TheLoginAndTheUploadGoThroughTheSystemsProxyUnlessNoProxyNamesThem)
{
    LocalTlsServer storage({QStringLiteral("storage.folvara.test")});
    if (!storage.isReady())
        GTEST_SKIP() << "no TLS, or no openssl to make a certificate";
    // Names that resolve nowhere: only the proxy reaches the service and its storage.
    LocalHttpProxy proxy;
    ASSERT_TRUE(proxy.listen());
    // The names exist only inside the proxy, which leads them to the ports of the two local
    // servers. A request that does arrive has therefore gone through it.
    proxy.mapHost(QStringLiteral("proofing.folvara.test"), server.http().port());
    proxy.mapHost(QStringLiteral("storage.folvara.test"), storage.port());
    ScopedEnvironment environment;
    for (const char *name : {"http_proxy", "https_proxy"})
        environment.set(name, proxy.address().toLatin1());
    // The other spellings are removed so that proxy settings of the machine running the test
    // cannot take part.
    for (const char *name : {"HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy",
                             "NO_PROXY"})
        environment.set(name, std::nullopt);
    const QString service = QStringLiteral("http://proofing.folvara.test:%1").arg(server.http().port());
    FVWebAPI::setServiceHosts(service, service);

    // The login: the login page's request sets the session cookie, the token request reads it.
    HTTPCookieStorage::clearSharedHTTPCookies();
    {
        // A client with the shared cookie store, because the session cookie set by this page has
        // to be there when the manager asks for its token.
        const std::unique_ptr<Http::Client> page = Http::newClient(Http::Cookies::Shared);
        Http::Request request;
        request.url = QUrl(service + QStringLiteral("/login?user=alice"));
        std::optional<Http::Reply> reply;
        page->send(request, [&reply](const Http::Reply &received) { reply = received; });
        // The handler writes into a local variable, so the block must not be left before the reply
        // is in.
        ASSERT_TRUE(waitUntil([&reply] { return reply.has_value(); }));
        EXPECT_EQ(reply->httpStatus, 200) << reply->errorString.toStdString();
        processQueuedCalls();
    }
    EXPECT_EQ(fetchToken(*manager, false), 1);
    // A proxy gets a plain http request with the complete address in its first line, which is what
    // is looked for here. For https it sees only the CONNECT line with host and port, checked
    // after the upload.
    EXPECT_TRUE(proxy.carried("GET " + service.toLatin1() + "/login?user=alice"));
    EXPECT_TRUE(proxy.carried("POST " + service.toLatin1() + "/2.0/users/get_login_token"));

    // The upload: the service over http, its storage over https in a tunnel.
    server.setNewResources({QStringLiteral("spreads/spread_1.jpg"),
                            QStringLiteral("spreads/spread_2.jpg")});
    const QString storageUrl =
        QStringLiteral("https://storage.folvara.test:%1/storage/").arg(storage.port());
    server.setReply(QStringLiteral("uploads/get_upload_params"),
                    QVariantMap{{QStringLiteral("status"), 1},
                                {QStringLiteral("data"),
                                 QVariantMap{{QStringLiteral("url"), storageUrl},
                                             {QStringLiteral("params"),
                                              QVariantMap{{QStringLiteral("policy"),
                                                           QStringLiteral("p")}}}}}});
    start();
    ASSERT_TRUE(waitForCall(QStringLiteral("finish"))) << panel.calls().join(u' ').toStdString();
    QMap<QByteArray, QByteArray> stored;
    // Read from the TLS server itself: storedFiles() looks at the service's own storage, which
    // takes no part in this upload.
    for (const RecordedRequest &request : storage.requests()) {
        QByteArray key;
        QByteArray body;
        for (const MultipartPart &part : request.multipartParts()) {
            if (part.name == "key")
                key = part.body;
            if (part.name == "file")
                body = part.body;
        }
        stored.insert(key, body);
    }
    ASSERT_EQ(stored.size(), 2);
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stored.value("albums/pkg-1/spreads/spread_" + QByteArray::number(i) + ".jpg"),
                  readFile(files.at(i - 1)));
    }
    EXPECT_TRUE(proxy.carried("POST " + service.toLatin1() + "/2.0/uploads/get_upload_url"));
    EXPECT_TRUE(proxy.carried("CONNECT storage.folvara.test:" + QByteArray::number(storage.port())));

    // With no_proxy naming their domain, nothing goes to the proxy, and the names resolve
    // nowhere.
    environment.set("no_proxy", ".folvara.test");
    // Counted after no_proxy is set. The leading dot makes the entry cover both hosts of the
    // domain, so the count must stay the same although another token is asked for.
    const qsizetype carried = proxy.requests().size();
    // The token request has to fail: names under .test are reserved and resolve nowhere, and the
    // proxy that knew them is no longer asked.
    EXPECT_NE(fetchToken(*manager, false), 1);
    EXPECT_EQ(proxy.requests().size(), carried);
}

TEST_F(UploaderFixture, AProxyThatIsDownOrAsksForCredentialsIsNamedAtOnceNotTheServer)
{
    // The service is this computer's (never proxied); its storage is reached through the proxy
    // the environment names, as in an office network. Default limits: the user's road.
    int asked = 0;
    RawSocketServer asking([&asked](QTcpSocket *socket) {
        // Counts connections, since each one gets its 407 at once and is closed. The total runs
        // over all cases, so each case compares it with the value it started from.
        ++asked;
        socket->write("HTTP/1.1 407 Proxy Authentication Required\r\n"
                      "Proxy-Authenticate: Basic realm=\"office\"\r\n"
                      "Content-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    });
    ASSERT_TRUE(asking.isListening());
    quint16 down = 0;
    {
        QTcpServer gone;
        ASSERT_TRUE(gone.listen(QHostAddress::LocalHost));
        // The port is noted while the server still holds it; at the end of the block the server
        // closes and the number belongs to nobody.
        down = gone.serverPort();
    }
    // Nothing listens here either: no request may reach a server.
    const QString storageUrl = QStringLiteral("https://storage.folvara.test:%1/storage/").arg(down);
    server.setNewResources({QStringLiteral("spreads/spread_1.jpg")});
    server.setReply(QStringLiteral("uploads/get_upload_params"),
                    QVariantMap{{QStringLiteral("status"), 1},
                                {QStringLiteral("data"),
                                 QVariantMap{{QStringLiteral("url"), storageUrl},
                                             {QStringLiteral("params"),
                                              QVariantMap{{QStringLiteral("policy"),
                                                           QStringLiteral("p")}}}}}});
    struct Case
    {
        const char *name;
        quint16 proxyPort;
        const char *textKey;
    };
    // The two ways a proxy fails: no connection to it at all, and one that answers but wants a
    // login. The same pair is used for the upload and then for the login.
    const Case cases[] = {
        {"a proxy that is down", down, "ConnectionFailureProxyRefused"},
        {"a proxy that answers 407", asking.port(), "ConnectionFailureProxyCredentials"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment environment;
        for (const char *name : {"http_proxy", "https_proxy"})
            environment.set(name, "http://127.0.0.1:" + QByteArray::number(c.proxyPort));
        for (const char *name : {"HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                                 "no_proxy", "NO_PROXY"})
            environment.set(name, std::nullopt);
        const QString proxyName = QStringLiteral("127.0.0.1:%1").arg(c.proxyPort);
        const int askedBefore = asked;

        // The upload.
        UploaderRecordingPanel casePanel;
        casePanel.projectKey = panel.projectKey;
        casePanel.packageId = panel.packageId;
        casePanel.projectIdSource = panel.projectIdSource;
        const std::shared_ptr<FVCloudProofingUploader> caseUploader =
            FVCloudProofingUploader::create({.webAPI = api.get(), .manager = manager.get()});
        caseUploader->setDelegate(&casePanel);
        QElapsedTimer clock;
        clock.start();
        caseUploader->setExportingWasFinished(true);
        caseUploader->startUploadWithQueryUserIdToken(QStringLiteral("id-token-1"),
                                                      QStringLiteral("pkg-1"), exportFolder);
        // The limits are the normal ones here, so ten seconds are enough only if the proxy's
        // failure ends the upload early. Going through all attempts with their pauses would take
        // longer.
        ASSERT_TRUE(waitUntil(
            [&] {
                return casePanel.hasCall(QStringLiteral("error"))
                       || casePanel.hasCall(QStringLiteral("finish"));
            },
            10'000))
            << "a guard against retries, not a timing: " << casePanel.calls().join(u' ').toStdString();
        EXPECT_TRUE(casePanel.hasCall(QStringLiteral("error")));
        EXPECT_FALSE(casePanel.hasCall(QStringLiteral("finish")));
        // The sentence has to name the proxy with its port first and then the host it was asked
        // for, so that the user does not look for the fault at the storage.
        EXPECT_EQ(caseUploader->lastFailureReason(),
                  localized(c.textKey).arg(proxyName, QStringLiteral("storage.folvara.test")));
        if (c.proxyPort == asking.port()) {
            EXPECT_LE(asked - askedBefore, 2) << "one attempt and one retry at most";
        }
        caseUploader->stopAlbumUploading();
        waitUntil([&] { return !caseUploader->isFinishingUpload(); });

        // The login, its service reached through the proxy too.
        const QString service = QStringLiteral("http://proofing.folvara.test:%1").arg(down);
        // Moved to the proxied name only now, because the upload above needed the service on this
        // computer for its first steps. Over plain http the proxy gets the request itself and no
        // CONNECT, and the reason has to read the same.
        FVWebAPI::setServiceHosts(service, service);
        std::optional<QString> reason;
        api->getProofingLoginTokenWithCompletionBlock([&reason](const QVariantMap &) {
            // Asked for inside the block, because the reason belongs to the reply being handled at
            // that moment.
            reason = FVWebAPI::failureReasonOfCurrentReply();
        });
        ASSERT_TRUE(waitUntil([&] { return reason.has_value(); }, 10'000));
        EXPECT_EQ(*reason, localized(c.textKey).arg(proxyName, QStringLiteral("proofing.folvara.test")));
        // Puts the local service back, so that the next case's upload reaches it again without the
        // proxy.
        FVWebAPI::setServiceHosts(server.address(), server.address());
    }
}
