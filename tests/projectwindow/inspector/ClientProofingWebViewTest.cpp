// The proofing page against a proofing site on 127.0.0.1: the page's request, every page action
// reaching the program, every program call reaching the page's scripts (judged by the page's own
// record of its calls), and the calls that must not count. One page load per test.
#include "../ProjectWindowTestSupport.h"
#include "ProofingPageTestSupport.h"

#include <projectwindow/inspector/ClientProofingWebView.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <cloud/FVCloudProofingManager.h>
#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <platform/NotificationCenter.h>
#include <webapi/FVWebAPI.h>

#include <QEventLoop>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

using InspectorTest::ProofingSite;

namespace {

// Answers the page's questions from a real document and writes each event as one line of text, so
// a test can check the action, its arguments and how often it came with plain string list
// searches.
class RecordingPageDelegate : public ClientProofingWebViewDelegate
{
public:
    explicit RecordingPageDelegate(FVProjectDocument &document) : m_document(document) {}
    QStringList calls;
    // Null until a test sets it. It is the identifier the page's fv_project_id_changed action is
    // measured against.
    QString lastProjectId;
    QStringList listOfSpreadUUIDs() override
    {
        return m_document.albumManager()->spreadsUUIDForCurrentPublishingDestination();
    }
    QList<SpreadElementPtr> listOfSpreadsInProject() override
    {
        return m_document.albumManager()->spreadsForCurrentPublishingDestination();
    }
    void clientProofingWebViewRecivedActionSelectSpread(ClientProofingWebViewInterface *, const QString &uuid) override
    {
        calls.append(QStringLiteral("selectSpread ") + uuid);
    }
    void clientProofingWebViewRecivedActionSelectImage(ClientProofingWebViewInterface *, const QString &image,
                                                       const QString &spread, quint64 number) override
    {
        // The two-string arg fills %1 and %2 in one pass and leaves %3 as the lowest marker for
        // the number, giving for example "selectImage img-1 <uuid> 3".
        calls.append(QStringLiteral("selectImage %1 %2 %3").arg(image, spread).arg(number));
    }
    void clientProofingWebViewFinishLoading(ClientProofingWebViewInterface *) override
    {
        calls.append(QStringLiteral("loaded"));
    }
    void clientProofingWebViewReportAlbumStatusUpdated(ClientProofingWebViewInterface *) override
    {
        calls.append(QStringLiteral("statusUpdated"));
    }
    void clientProofingWebViewRecivedStatusProofingStatus(ClientProofingWebViewInterface *, bool uploaded,
                                                          const QString &uuid) override
    {
        // The test filters on the word "uploaded" alone, so keep that word out of the other
        // recorded lines or its count of one breaks.
        calls.append(QStringLiteral("uploaded %1 %2").arg(uploaded).arg(uuid));
    }
    void clientProofingWebViewNotifyUploadViewAboutOutdatedHook(ClientProofingWebViewInterface *) override
    {
        calls.append(QStringLiteral("outdated"));
    }
    QString lastFVProjectIdValue() override { return lastProjectId; }

private:
    // Borrowed, not owned. The fixture declares its document before the delegate, so the delegate
    // is destroyed first.
    FVProjectDocument &m_document;
};

// The order of the members matters. The site exists before its address is asked for, and the page
// comes after the document, manager and delegate, so it is destroyed while the pointers it was
// given still point to live objects.
struct ProofingPageFixture
{
    ScopedFolvaraHome home;
    ProofingSite site;
    // Both initialisers run before the constructor body changes the hosts, so they hold the values
    // that were in force earlier and that the destructor puts back.
    QString previousGeneral = FVWebAPI::baseURLHost();
    QString previousProofing = FVWebAPI::proofingUrlHost();
    FVProjectDocument document;
    std::unique_ptr<FVCloudProofingManager> manager;
    std::unique_ptr<RecordingPageDelegate> delegate;
    ClientProofingWebView page;
    // The document's proofing address as text. The manager files its information under it and
    // setProjectPath takes it, so both sides must use this same string.
    QString key;

    // The default package id has a space and a plus sign on purpose: both are altered by careless
    // URL encoding, and the site must receive them unchanged.
    explicit ProofingPageFixture(const QString &packageId = QStringLiteral("PKG 7+x"))
    {
        // The hosts are static state shared by the whole process, so they are pointed at the local
        // site before the document or page builds any address from them.
        FVWebAPI::setServiceHosts(site.address(), site.address());
        fillProject(document, 4, 2, 0);
        // The file URL is set before initCloudProofingURL, and the key is read only after that
        // call, when the proofing address exists.
        document.setFileURL(QUrl::fromLocalFile(home.filePath(QStringLiteral("Album.fvproj"))));
        document.initCloudProofingURL();
        document.setProofingProjectIdIntoDictionary(QStringLiteral("project-1"), packageId);
        document.updateProofingUserTokenWithStatus(true);
        key = document.cloudProofingURL().toString();
        manager = std::make_unique<FVCloudProofingManager>(FVCloudProofingManager::Services{});
        // With an empty id the manager never learns of a package for this key, which is the state
        // the test without a package needs.
        if (!packageId.isEmpty())
            manager->updateProofingInfoForProjectWithPath(key, packageId, QStringLiteral("project-1"));
        // The seeded count of 2 differs from the 9 that the page reports later, so a stored 9 can
        // only have come from the page.
        manager->updateCloudProofingInfo({{QStringLiteral("total_incomplete_tasks_count"), 2},
                                          {QStringLiteral("proofing_status"), 1},
                                          {QStringLiteral("last_feedback_timestamp"), 0.0},
                                          {QStringLiteral("last_draft_upload_timestamp"), 100.0}},
                                         key);
        // The token contains an ampersand, an equals sign and a space. Put unescaped into a query,
        // it would end at "tok" and start a second parameter.
        manager->setUserToken(QStringLiteral("tok&en=1 2"));
        delegate = std::make_unique<RecordingPageDelegate>(document);
        // The page gets raw pointers while the fixture keeps ownership, and it gets them before
        // customInit runs.
        page.setProofingManager(manager.get());
        page.setProofingDelegate(delegate.get());
        page.customInit();
    }
    /// The page's view, made with the first request, at the size of the inspector's section.
    bool sizePage()
    {
        // The widget is null until a request has been made, so this reports false and lets the
        // test stop instead of dereferencing it.
        if (!page.webViewWidget())
            return false;
        page.webViewWidget()->resize(320, 348);
        return true;
    }
    // Without this, later tests in the same process would keep talking to a site that no longer
    // exists.
    ~ProofingPageFixture() { FVWebAPI::setServiceHosts(previousGeneral, previousProofing); }

    // Makes the asynchronous runJavaScript look like a plain call: qWaitFor runs the event loop
    // until the callback has stored the result. After 20 seconds the expectation fails and an
    // invalid QVariant comes back, which callers read as empty text.
    QVariant evaluate(const QString &script)
    {
        QVariant result;
        bool done = false;
        qobject_cast<QWebEngineView *>(page.proofingWebView())->page()->runJavaScript(script, [&](const QVariant &value) {
            result = value;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 20000)) << script.toStdString();
        return result;
    }
    bool waitForPageScript()
    {
        // An array has the type "object" and a missing variable has "undefined", so the test
        // passes only once the site's script has created its record. The typeof operator does not
        // throw on a missing name, which makes polling during the load possible.
        return QTest::qWaitFor([&] { return evaluate(QStringLiteral("typeof window.calls")).toString()
                                            == QLatin1String("object"); },
                               60000);
    }
    // The page's record of calls from the program, as [action, data] pairs.
    QJsonArray pageCalls()
    {
        // The record crosses over as one JSON text and is parsed again here. If window.calls is
        // missing, the text is empty and so is the array, so the size checks fail before any
        // element is read.
        return QJsonDocument::fromJson(evaluate(QStringLiteral("JSON.stringify(window.calls)")).toString().toUtf8())
            .array();
    }
    // Returns when the script has run, not when the program has handled the action. Tests must
    // therefore wait before they look at the delegate.
    void pageAction(const QString &script) { evaluate(script); }
    // The index must name an existing spread, because the result is dereferenced unchecked.
    QString spreadUUID(qint64 index) const { return document.albumManager()->spreadAtIndex(index)->uuid(); }
};

// The data half of a call is itself JSON text, so it needs a second parse. Text that is not an
// object gives an empty object, and looking up a key in it then yields an empty string or array.
QJsonObject proofingCallData(const QJsonArray &call)
{
    return QJsonDocument::fromJson(call.at(1).toString().toUtf8()).object();
}

} // namespace

TEST(ClientProofingWebViewTest, NoPackageOrNoTokenMakesNoRequest)
{
    // The braces are needed: with parentheses, this line would declare a function named f instead
    // of creating a fixture.
    ProofingPageFixture f{QString()};
    // A spy records only what is emitted after it is made, so it has to exist before the update.
    QSignalSpy requested(&f.page, &ClientProofingWebView::pageRequested);
    f.page.updateWithProject(&f.document);
    EXPECT_EQ(requested.count(), 0);
    EXPECT_FALSE(f.page.baseRequestUrl());
    // Without a request no page is made (nor the web engine started for it).
    EXPECT_EQ(f.page.webViewWidget(), nullptr);

    // This fixture saves the hosts set by f as its previous ones. Locals are destroyed in reverse
    // order, so the two restores unwind correctly to the hosts from before the test.
    ProofingPageFixture noToken;
    noToken.manager->setUserToken(QString());
    QSignalSpy noTokenRequests(&noToken.page, &ClientProofingWebView::pageRequested);
    // Package and path are in place here, so the empty token is the one thing that can hold the
    // request back.
    noToken.page.setProjectPath(noToken.key);
    EXPECT_EQ(noTokenRequests.count(), 0);
    // A host that is neither https nor this computer gives no address at all.
    FVWebAPI::setServiceHosts(QStringLiteral("http://proofing.example"), QStringLiteral("http://proofing.example"));
    // The token is handed in directly, so the result depends on the host and not on the manager's
    // empty token.
    EXPECT_FALSE(noToken.page.pageRequestUrl(QStringLiteral("token")));
    FVWebAPI::setServiceHosts(QStringLiteral("https://proofing.example"), QStringLiteral("https://proofing.example"));
    const std::optional<QUrl> secure = noToken.page.pageRequestUrl(QStringLiteral("a&b=c d"));
    ASSERT_TRUE(secure);
    EXPECT_EQ(secure->host(), QStringLiteral("proofing.example"));
    // If the ampersand were not escaped, the value read back would be just "a".
    EXPECT_EQ(QUrlQuery(*secure).queryItemValue(QStringLiteral("login_token"), QUrl::FullyDecoded),
              QStringLiteral("a&b=c d"));
    // Hostile text goes to the page as one string literal.
    EXPECT_EQ(ClientProofingWebView::triggerScript(QStringLiteral("a'b"), QStringLiteral("x\");alert(1);//\n")),
              QStringLiteral("app.views.proofingWebView.triggerFromApp(\"a'b\", \"x\\\");alert(1);//\\n\")"));
}

// The steps share one page load and build on each other. The record of calls is never emptied, so
// the indexes and sizes below count from the load, and an added or removed call shifts the later
// ones.
TEST(ClientProofingWebViewTest, PageLoadsForTheProjectAndTalksBothWays)
{
    ProofingPageFixture f;
    QSignalSpy requested(&f.page, &ClientProofingWebView::pageRequested);
    f.page.updateWithProject(&f.document);
    // The count is read without running the event loop, so the request must be signalled before
    // updateWithProject returns.
    ASSERT_EQ(requested.count(), 1);
    ASSERT_TRUE(f.sizePage());
    // Loading the same path again asks for nothing.
    f.page.setProjectPath(f.key);
    EXPECT_EQ(requested.count(), 1);
    ASSERT_TRUE(f.waitForPageScript());
    ASSERT_EQ(f.site.packageIds.size(), 1);
    EXPECT_EQ(f.site.packageIds.first(), QStringLiteral("PKG 7+x"));
    EXPECT_EQ(f.site.queries.first().queryItemValue(QStringLiteral("login_token"), QUrl::FullyDecoded),
              QStringLiteral("tok&en=1 2"));
    EXPECT_FALSE(f.site.language.isEmpty());
    // -1 means that the page has not reported on this spread, as opposed to a reported number of
    // tasks.
    EXPECT_EQ(f.page.numberOfIncompleteTasksForSpreadWithUUID(f.spreadUUID(0)), -1);

    // The page says it loaded: it gets the spread list, then the program counts it loaded.
    f.pageAction(QStringLiteral("hook('report_web_view_loaded')"));

    // The hook has only been fired at this point. The wait gives its message time to arrive and be
    // handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.page.isWebViewLoaded(); }, 5000));
    EXPECT_TRUE(f.delegate->calls.contains(QStringLiteral("loaded")));
    QJsonArray calls = f.pageCalls();
    ASSERT_GE(calls.size(), 1);
    EXPECT_EQ(calls.at(0).toArray().at(0).toString(), QStringLiteral("report_local_spread_ids"));
    EXPECT_EQ(proofingCallData(calls.at(0).toArray()).value(QStringLiteral("spread_ids")).toArray().size(), 4);

    // Selections: once per change, empty past the end, hostile text kept as text.
    f.page.selectedSpreadAtIndex(1);
    // The repeated index must add nothing to the record.
    f.page.selectedSpreadAtIndex(1);
    // An index outside the album clears the selection, which the page sees as an empty spread_id.
    f.page.selectedSpreadAtIndex(-1);
    // The text tries to close a single-quoted or double-quoted string, end the script element and
    // break the line with U+2028. Had any of it run, window.calls would have been emptied and the
    // next size check would fail.
    const QString hostile = QStringLiteral("x');window.calls=[];//\"</script>\u2028");
    f.page.selectedSpreadWithUUID(hostile);
    f.page.setNavigationButtonState(false);
    calls = f.pageCalls();
    // The five are the spread list, index 1 once, the empty selection, the hostile text and the
    // button state.
    ASSERT_EQ(calls.size(), 5);
    EXPECT_EQ(proofingCallData(calls.at(1).toArray()).value(QStringLiteral("spread_id")).toString(), f.spreadUUID(1));
    EXPECT_EQ(proofingCallData(calls.at(2).toArray()).value(QStringLiteral("spread_id")).toString(), QString());
    EXPECT_EQ(proofingCallData(calls.at(3).toArray()).value(QStringLiteral("spread_id")).toString(), hostile);
    // Compared as raw text, so the key, the Boolean type and the compact form are all fixed.
    EXPECT_EQ(calls.at(4).toArray().at(1).toString(), QStringLiteral("{\"is_active\":false}"));

    // Page actions reach the program, typed and bounded.
    f.pageAction(QStringLiteral("hook('select_spread', {spread_id: '%1'})").arg(f.spreadUUID(2)));
    // Gives the program time to handle one action before the page sends the next.
    QTest::qWait(50);
    f.pageAction(QStringLiteral("hook('select_image', {image_resource_id: 'img-1', spread_id: '%1', image_number: 3})")
                     .arg(f.spreadUUID(2)));
    QTest::qWait(50);
    f.pageAction(QStringLiteral("hook('report_spread_status', {spread_id: '%1', number_of_incomplete_tasks: 5})")
                     .arg(f.spreadUUID(3)));
    QTest::qWait(50);
    // A count that is not a number is dropped, so spread 0 must still show 0 tasks below.
    f.pageAction(QStringLiteral("hook('report_spread_status', {spread_id: '%1', number_of_incomplete_tasks: 'lots'})")
                     .arg(f.spreadUUID(0)));
    QTest::qWait(50);
    f.pageAction(QStringLiteral("hook('selected_spread_status', {is_uploaded: false, spread_id: 's'})"));
    QTest::qWait(50);
    // Sent twice with the same content: the delegate may hear of it only once.
    f.pageAction(QStringLiteral("hook('selected_spread_status', {is_uploaded: false, spread_id: 's'})"));
    QTest::qWait(50);
    // An unknown name must do no harm. The next action is still expected to arrive.
    f.pageAction(QStringLiteral("hook('no_such_action', {})"));
    QTest::qWait(50);
    f.pageAction(QStringLiteral("hook('report_album_status_updated', {total_incomplete_tasks_count: 9, "
                                "proofing_status: 1, last_feedback_timestamp: 0, last_draft_upload_timestamp: 100, "
                                "album_manage_url: 'https://proofing.example/m', injected: 'x'})"));
    // This was the last action sent, so once it has arrived the results of the earlier ones can be
    // checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.delegate->calls.contains(QStringLiteral("statusUpdated")); }, 5000));
    EXPECT_TRUE(f.delegate->calls.contains(QStringLiteral("selectSpread ") + f.spreadUUID(2)));
    EXPECT_TRUE(f.delegate->calls.contains(QStringLiteral("selectImage img-1 %1 3").arg(f.spreadUUID(2))));
    EXPECT_EQ(f.document.albumManager()->spreadAtIndex(3)->cloudProofingTasks(), 5u);
    EXPECT_EQ(f.document.albumManager()->spreadAtIndex(0)->cloudProofingTasks(), 0u);
    EXPECT_EQ(f.page.numberOfIncompleteTasksForSpreadWithUUID(f.spreadUUID(3)), 5);
    EXPECT_EQ(f.delegate->calls.filter(QStringLiteral("uploaded")).size(), 1);
    EXPECT_TRUE(f.page.isSelectedItemNotUploded());
    const std::optional<QVariantMap> stored = f.manager->readProofingInfoForProjectWithPath(f.key);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value(QStringLiteral("total_incomplete_tasks_count")).toLongLong(), 9);
    EXPECT_EQ(stored->value(QStringLiteral("album_manage_url")).toString(), QStringLiteral("https://proofing.example/m"));
    // Only known keys are taken over from the page into the stored information.
    EXPECT_FALSE(stored->contains(QStringLiteral("injected")));

    // A spread deleted since the page loaded is reported, and reported back when it returns.
    AlbumManager *album = f.document.albumManager();
    // Both are taken before the removal, because index 1 names a different spread afterwards.
    // Holding the pointer lets the same spread, with the same uuid, go back in.
    const QString removedUUID = f.spreadUUID(1);
    const SpreadElementPtr removed = album->spreadAtIndex(1);
    album->spreadsForCurrentPublishingDestinationMutable().removeAt(1);
    // The test edits the list directly and posts the count change itself. It has to be posted
    // between the two edits, or the page would compare equal lists and report nothing.
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(AlbumManager::kSpreadsCountDidChangeNotification),
        static_cast<AlbumDocument *>(&f.document));
    album->spreadsForCurrentPublishingDestinationMutable().insert(1, removed);
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(AlbumManager::kSpreadsCountDidChangeNotification),
        static_cast<AlbumDocument *>(&f.document));
    calls = f.pageCalls();
    // Five calls from before plus the deletion and the return. The number also shows that the
    // page's own actions in between caused no call back to it.
    ASSERT_EQ(calls.size(), 7);
    EXPECT_EQ(calls.at(5).toArray().at(0).toString(), QStringLiteral("report_spread_deleted"));
    EXPECT_EQ(proofingCallData(calls.at(5).toArray()).value(QStringLiteral("spread_ids")).toArray().at(0).toString(),
              removedUUID);
    EXPECT_EQ(calls.at(6).toArray().at(0).toString(), QStringLiteral("report_spread_restored"));

    // The project identifier test: a different one outdates the upload, an empty one does not.
    f.delegate->lastProjectId = QStringLiteral("project-1");
    f.pageAction(QStringLiteral("hook('fv_project_id_changed', {fv_project_id: ''})"));
    QTest::qWait(50);
    f.pageAction(QStringLiteral("hook('fv_project_id_changed', {fv_project_id: 'project-1'})"));
    QTest::qWait(50);
    // An absent entry means something only after the waits above, which gave both actions time to
    // arrive.
    EXPECT_FALSE(f.delegate->calls.contains(QStringLiteral("outdated")));
    f.pageAction(QStringLiteral("hook('fv_project_id_changed', {fv_project_id: 'project-2'})"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.delegate->calls.contains(QStringLiteral("outdated")); }, 5000));

    // Clearing the cache sets the cached spreads back to no open task.
    f.page.clearIncompleteTasksCache();
    // Spread 3 held the 5 tasks reported earlier.
    EXPECT_EQ(f.document.albumManager()->spreadAtIndex(3)->cloudProofingTasks(), 0u);
    EXPECT_EQ(f.page.numberOfIncompleteTasksForSpreadWithUUID(f.spreadUUID(3)), -1);
}

TEST(ClientProofingWebViewTest, SubframesAndOtherHostsCallNothing)
{
    ProofingPageFixture f;
    // A frame of another host inside the site's page calls the program as it loads.
    f.site.frame = QStringLiteral("<iframe src=\"http://localhost:%1/frame\"></iframe>").arg(f.site.port).toUtf8();
    // The frame's markup is set before this line because the page is requested here.
    f.page.updateWithProject(&f.document);
    ASSERT_TRUE(f.waitForPageScript());
    // There is no event to wait for when silence is expected, so a fixed time lets the frame load
    // and try its call.
    QTest::qWait(1500);
    EXPECT_TRUE(f.delegate->calls.isEmpty()) << f.delegate->calls.join(QLatin1Char(',')).toStdString();
    // The main frame does not leave the site for another host.
    f.pageAction(QStringLiteral("location.href = 'http://localhost:%1/frame'").arg(f.site.port));
    QTest::qWait(1500);
    // The address is still the site's own, so the navigation was refused and not merely ignored by
    // the delegate.
    EXPECT_EQ(qobject_cast<QWebEngineView *>(f.page.proofingWebView())->page()->url().host(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(f.delegate->calls.isEmpty()) << f.delegate->calls.join(QLatin1Char(',')).toStdString();
    // The site's own main frame still counts.
    f.pageAction(QStringLiteral("hook('select_spread', {spread_id: 'ok'})"));
    // This is the counter-check: the hook works, so the silence above came from where the calls
    // were made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.delegate->calls.contains(QStringLiteral("selectSpread ok")); }, 5000));
}
