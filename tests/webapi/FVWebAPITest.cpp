/*
 * Tests the common request path of FVWebAPI from address and headers through body encoding to the
 * record handed to the caller. Two local servers stand in for the general and the proofing host; a
 * test scripts a reply, issues a request with `send` and then inspects what the server recorded.
 * Failures are compared with records spelled out below. The later tests cover what surrounds a
 * request: the thread of the completion, cookies, broken preconditions, reachability and the
 * shared client.
 */
#include <webapi/FVWebAPI.h>

#include "WebAPITestSupport.h"

#include <foundation/HTTPCookieStorage.h>
#include <foundation/LocalizedStrings.h>
#include <platform/Assert.h>
#include <platform/Dispatch.h>
#include <platform/NotificationCenter.h>
#include <webapi/FVWebAPIResponse.h>
#include <webapi/WebRequestFraming.h>

#include <gtest/gtest.h>

#include <QNetworkCookie>
#include <QThread>

#include <atomic>

namespace {

// Spelled out by hand, so that the expected shape does not come from the code under test. Code and
// message each appear twice, inside `error` and at the top level. The message is looked up because
// it depends on the string table.
QVariantMap noConnectionRecord()
{
    const QString message = LocalizedStrings::text(QStringLiteral("WebAPINoInternetConnection"));
    return {{"error", QVariantMap{{"code", 1000}, {"message", message}}},
            {"status", 1000},
            {"message", message}};
}

// Has only the nested error, without the top-level status and message that the no-connection
// record carries.
QVariantMap jsonErrorRecord()
{
    return {{"error", QVariantMap{{"code", 1001}, {"message", "Error parsing server response."}}}};
}

} // namespace

using FVWebAPITest = WebAPIClientTest;

// The request type picks both the host and the version: type 0 goes to the general host under 1.1,
// types 1 and 5 to the proofing host under 2.0.
TEST_F(FVWebAPITest, AddressIsHostVersionAndPath)
{
    EXPECT_EQ(FVWebAPI::versionStringForRequestType(0), QStringLiteral("1.1"));
    EXPECT_EQ(FVWebAPI::versionStringForRequestType(1), QStringLiteral("2.0"));
    EXPECT_EQ(FVWebAPI::versionStringForRequestType(5), QStringLiteral("2.0"));
    // The base address ends in a slash and paths are given without a leading one. `/1.1/` and
    // `logs/submit_metrics` thus join to `/1.1/logs/submit_metrics`.
    EXPECT_EQ(FVWebAPI::baseURLForRequestType(0), general.address() + QStringLiteral("/1.1/"));
    EXPECT_EQ(FVWebAPI::baseURLForRequestType(1), proofing.address() + QStringLiteral("/2.0/"));

    send(QStringLiteral("logs/submit_metrics"), {}, 0);
    send(QStringLiteral("uploads/get_upload_url"), {}, 5);
    ASSERT_EQ(general.requests().size(), 1);
    ASSERT_EQ(proofing.requests().size(), 1);
    EXPECT_EQ(general.requests().at(0).target, QByteArray("/1.1/logs/submit_metrics"));
    EXPECT_EQ(proofing.requests().at(0).target, QByteArray("/2.0/uploads/get_upload_url"));
    EXPECT_EQ(general.requests().at(0).method, QByteArray("POST"));
}

// Without values the request is still a POST, and it must not announce a content type for a body
// that is not there.
TEST_F(FVWebAPITest, RequestWithoutValuesHasNoBodyAndNoContentType)
{
    send(QStringLiteral("templates_usage/global_templates_usage"), {});
    const RecordedRequest request = onlyGeneralRequest();
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_TRUE(request.body.isEmpty());
    EXPECT_FALSE(request.hasHeader("Content-Type"));
}

TEST_F(FVWebAPITest, FormValuesAreSortedNestedAndEscaped)
{
    // Keys are ordered by character code, so the capital `A` comes before `b`, and `flag` before
    // `packages_data`. A true value is written as 1. Lists and maps unfold into keys such as
    // `packages_data[0][key]`. In the values `x y` becomes `x%20y` and `a&b` becomes `a%26b`,
    // because a bare ampersand would start a new field.
    const QVariantMap values{
        {"b", 2},
        {"A", 1},
        {"packages_data", QVariantList{QVariantMap{{"key", "x y"}}, QVariantMap{{"key", "a&b"}}}},
        {"flag", true},
    };
    send(QStringLiteral("uploads/upload_started"), values);
    const RecordedRequest request = onlyGeneralRequest();
    EXPECT_EQ(request.header("Content-Type"),
              QByteArray("application/x-www-form-urlencoded; charset=utf-8"));
    EXPECT_EQ(request.body, QByteArray("A=1&b=2&flag=1&packages_data[0][key]=x%20y"
                                       "&packages_data[1][key]=a%26b"));
}

TEST_F(FVWebAPITest, HeadersNameTheProgramAndTheLanguages)
{
    send(QStringLiteral("logs/submit_metrics"), {{"a", "1"}});
    const RecordedRequest request = onlyGeneralRequest();
    EXPECT_EQ(request.header("User-Agent"), QByteArray("Folvara/2.1.13 OS/Mac OS X"));
    EXPECT_EQ(request.header("http_qz_local"), WebRequestFraming::languageCode().toUtf8());
    // The comparison above would also hold if both sides were empty, so the language code is
    // checked for content separately.
    EXPECT_FALSE(request.header("http_qz_local").isEmpty());
    EXPECT_TRUE(request.header("Accept-Language").contains(";q=1"));
}

TEST_F(FVWebAPITest, MultipartBodyHoldsTheValuesThenTheFile)
{
    // The explicit length of 8 is needed because the data starts with a zero byte, at which a
    // plain C string would end. The zero, the 0xff and the line break check that the file content
    // is copied as raw bytes.
    FVWebAPIFileUpload file = FVWebAPIFileUpload::defaultAmasonFileUploadDictionaryWithUrl(
        proofing.address() + QStringLiteral("/storage/"), QByteArray("\x00\xff\r\nJPEG", 8),
        QStringLiteral("spread \"1\".jpg"));
    send(QStringLiteral("bucket"), {{"key", "album/1.jpg"}, {"Acl", "private"}}, 1, file);

    ASSERT_TRUE(general.requests().isEmpty());
    ASSERT_EQ(proofing.requests().size(), 1);
    const RecordedRequest request = proofing.requests().at(0);
    // The address given with the file replaces the usual base: the path is appended to
    // `/storage/`, and no version appears in the target.
    EXPECT_EQ(request.target, QByteArray("/storage/bucket"));
    const QByteArray contentType = request.header("Content-Type");
    ASSERT_TRUE(contentType.startsWith("multipart/form-data; boundary=")) << contentType.data();
    // The client chooses the boundary, so it is read back from the header and the expected body is
    // built around it.
    const QByteArray boundary = contentType.mid(int(qstrlen("multipart/form-data; boundary=")));
    ASSERT_FALSE(boundary.isEmpty());
    // The length must count the whole body, including the delimiters and part headers, not just
    // the file.
    EXPECT_EQ(request.header("Content-Length"), QByteArray::number(request.body.size()));

    // The values come first in key order, `Acl` before `key`, and the file last. The quotes in
    // `spread "1".jpg` become `%22`, since a bare quote would end the file name early. The last
    // boundary carries two extra dashes that close the body.
    const QByteArray expected =
        "--" + boundary + "\r\n" + "Content-Disposition: form-data; name=\"Acl\"\r\n\r\n"
        + "private\r\n" + "--" + boundary + "\r\n"
        + "Content-Disposition: form-data; name=\"key\"\r\n\r\n" + "album/1.jpg\r\n" + "--"
        + boundary + "\r\n"
        + "Content-Disposition: form-data; name=\"file\"; "
          "filename=\"spread %221%22.jpg\"\r\n"
        + "Content-Type: image/jpeg\r\n\r\n" + QByteArray("\x00\xff\r\nJPEG", 8) + "\r\n" + "--"
        + boundary + "--\r\n";
    EXPECT_EQ(request.body, expected);
}

TEST_F(FVWebAPITest, AlbumDescriptionPartGoesToTheProofingService)
{
    // This kind of upload carries no address of its own, so the request goes to the usual
    // versioned address of its type.
    const FVWebAPIFileUpload file =
        FVWebAPIFileUpload::defaultFileUploadDictionaryWithFile(QByteArray("<album/>"));
    EXPECT_EQ(file.fileName, QStringLiteral("album_xml"));
    EXPECT_EQ(file.uploadFileName, QStringLiteral("album_xml"));
    EXPECT_EQ(file.mimeType, QStringLiteral("multipart/form-data"));
    send(QStringLiteral("uploads/upload_album_xml"), {}, 1, file);
    ASSERT_EQ(proofing.requests().size(), 1);
    const RecordedRequest request = proofing.requests().at(0);
    EXPECT_EQ(request.target, QByteArray("/2.0/uploads/upload_album_xml"));
    EXPECT_TRUE(request.body.contains("name=\"album_xml\"; filename=\"album_xml\"\r\n"
                                      "Content-Type: multipart/form-data\r\n\r\n<album/>\r\n"));
}

TEST_F(FVWebAPITest, RepliesBecomeReplyRecords)
{
    using Ending = ScriptedResponse::Ending;
    struct Case
    {
        const char *name;
        ScriptedResponse response;
        QVariantMap expected;
    };
    ScriptedResponse html = ScriptedResponse::json("<html><body>Bad gateway</body></html>");
    html.headers = {{"Content-Type", "text/html"}};
    ScriptedResponse dropped;
    dropped.ending = Ending::DropAtOnce;
    // The same truncated text appears twice in the table. When the connection breaks inside the
    // body it counts as a lost connection; when the reply arrives whole it counts as unreadable
    // JSON.
    ScriptedResponse cutInsideBody = ScriptedResponse::json(R"({"status": 1, "data": )");
    cutInsideBody.ending = Ending::DropInsideBody;
    const QVariantMap parsed{{"status", 1},
                             {"data", QVariantMap{{"list", QVariantList{1, 2.5, "t"}}}},
                             {"message", "ok"}};
    // The outcome is settled in steps. A broken transfer or a status outside 2xx gives the
    // no-connection record whatever the body says, so a 500 with valid JSON is still a failure.
    // Only then does the content matter: anything but a JSON object, including an array, a bare
    // string or an empty body, gives the JSON error record.
    const Case cases[] = {
        {"JSON object",
         ScriptedResponse::json(R"({"status":1,"data":{"list":[1,2.5,"t"]},"message":"ok"})"),
         parsed},
        {"any 2xx status", ScriptedResponse::json(R"({"status": 2})", 201), {{"status", 2}}},
        {"HTTP 500 with a JSON body", ScriptedResponse::json(R"({"status": 1})", 500),
         noConnectionRecord()},
        {"HTTP 404", ScriptedResponse::json("", 404), noConnectionRecord()},
        {"HTML error page", html, jsonErrorRecord()},
        {"not UTF-8", ScriptedResponse::json("{\"status\": \"\xff\xfe\"}"), jsonErrorRecord()},
        {"JSON array", ScriptedResponse::json("[1, 2]"), jsonErrorRecord()},
        {"JSON text", ScriptedResponse::json("\"ok\""), jsonErrorRecord()},
        {"empty 200 body", ScriptedResponse::json(""), jsonErrorRecord()},
        {"connection dropped before the reply", dropped, noConnectionRecord()},
        {"connection dropped inside the body", cutInsideBody, noConnectionRecord()},
        {"JSON cut short in a whole reply", ScriptedResponse::json(R"({"status": 1, "data": )"),
         jsonErrorRecord()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        general.setResponse(c.response);
        const QVariantMap reply = send(QStringLiteral("logs/submit_metrics"), {{"a", "1"}});
        EXPECT_EQ(reply, c.expected);
        // The last response is kept for failures as well as for successes.
        EXPECT_EQ(client->lastResponse(), reply);
    }
}

TEST_F(FVWebAPITest, RefusedConnectionGivesTheNoConnectionRecord)
{
    // With the server closed nothing listens on its port any more, so the connection fails before
    // any HTTP exchange.
    general.close();
    EXPECT_EQ(send(QStringLiteral("logs/submit_metrics"), {}), noConnectionRecord());
}

TEST_F(FVWebAPITest, CompletionRunsWhereTheRequestWasIssued)
{
    // The counters are atomic because one completion runs on the main thread and the other away
    // from it.
    struct Seen
    {
        std::atomic<int> fromMain = 0;
        std::atomic<int> fromPool = 0;
        std::atomic<int> completedOnMain = 0;
    };
    auto seen = std::make_shared<Seen>();
    client->performRequestWithPath(QStringLiteral("a"), {}, 0, [seen](const QVariantMap &) {
        // Counted before `fromMain` is raised. The wait below watches `fromMain` and `fromPool`,
        // so once it ends this count is already final; the other order could let the test read it
        // too early.
        seen->completedOnMain += Dispatch::isMainThread() ? 1 : 0;
        ++seen->fromMain;
    });
    Dispatch::concurrentAsync([seen, issuer = client.get()] {
        issuer->performRequestWithPath(QStringLiteral("b"), {}, 0, [seen](const QVariantMap &) {
            seen->completedOnMain += Dispatch::isMainThread() ? 1 : 0;
            ++seen->fromPool;
        });
    });
    ASSERT_TRUE(waitUntil([&] { return seen->fromMain == 1 && seen->fromPool == 1; }));
    // Of the two completions only the one issued on the main thread may run there.
    EXPECT_EQ(seen->completedOnMain, 1);
    EXPECT_EQ(general.requests().size(), 2);
}

TEST_F(FVWebAPITest, CookiesOfAReplyGoWithTheNextRequest)
{
    general.setHandler([](const RecordedRequest &request) {
        ScriptedResponse response = ScriptedResponse::json(R"({"status": 1})");
        // Matches `/1.1/users/login` but not `/1.1/users/get_login_token`, so only the first reply
        // sets the cookie.
        if (request.target.endsWith("/login"))
            response.headers.append(std::pair<QByteArray, QByteArray>(
                "Set-Cookie", "session=abc123; Path=/; HttpOnly"));
        return response;
    });
    send(QStringLiteral("users/login"), {});
    send(QStringLiteral("users/get_login_token"), {});
    // The cookie store is shared, so it is emptied before the checks. A fatal check that ends the
    // test early then leaves no session behind for later tests.
    HTTPCookieStorage::clearSharedHTTPCookies();
    ASSERT_EQ(general.requests().size(), 2);
    EXPECT_FALSE(general.requests().at(0).hasHeader("Cookie"));
    // Only the name and value go back to the server; `Path` and `HttpOnly` are instructions to the
    // client.
    EXPECT_EQ(general.requests().at(1).header("Cookie"), QByteArray("session=abc123"));
}

// A null path, a null completion, a null upload address and empty file data are each refused by an
// exception from the call itself.
TEST_F(FVWebAPITest, MissingPathOrCompletionIsABrokenInvariant)
{
    EXPECT_THROW(client->performRequestWithPath(QString(), {}, 0, [](const QVariantMap &) {}),
                 AssertionFailureException);
    EXPECT_THROW(client->performRequestWithPath(QStringLiteral("a"), {}, 0, nullptr),
                 AssertionFailureException);
    EXPECT_THROW(FVWebAPIFileUpload::defaultAmasonFileUploadDictionaryWithUrl(
                     QString(), QByteArray("x"), QStringLiteral("a.jpg")),
                 AssertionFailureException);
    EXPECT_THROW(FVWebAPIFileUpload::defaultFileUploadDictionaryWithFile(QByteArray()),
                 AssertionFailureException);
    EXPECT_TRUE(general.requests().isEmpty());
}

TEST_F(FVWebAPITest, ReachabilityChangesPostOneNotificationEach)
{
    QStringList posted;
    QObject context;
    for (const char *name : {NotificationFVWebAPIReachable, NotificationFVWebAPINotReachable}) {
        NotificationCenter::defaultCenter().addObserver(
            QLatin1String(name), &context, [&posted](const Notification &notification) {
                EXPECT_EQ(notification.object, nullptr);
                posted.append(notification.name);
            });
    }
    EXPECT_TRUE(monitor->isStarted());
    // -1 is the status before any report has come.
    EXPECT_EQ(client->lastReachabilityStatus(), -1);

    struct Step
    {
        qint32 report;
        const char *posted; // nullptr: nothing
        bool connected;
    };
    // The order matters, since each expectation depends on the status the step before left behind.
    // The first -1 equals the starting status and posts nothing; 2 then posts that the service is
    // reachable, and a second 2 is silent. Both 1 and 2 count as connected, 0 and -1 do not.
    const Step steps[] = {
        {-1, nullptr, false}, {2, NotificationFVWebAPIReachable, true},
        {2, nullptr, true},   {0, NotificationFVWebAPINotReachable, false},
        {0, nullptr, false},  {1, NotificationFVWebAPIReachable, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.report);
        // Cleared for each step, so that a repeated status has to show up as an empty list.
        posted.clear();
        monitor->report(step.report);
        EXPECT_EQ(posted, step.posted ? QStringList{QLatin1String(step.posted)} : QStringList());
        // The status is stored on every report, also when nothing is posted.
        EXPECT_EQ(client->lastReachabilityStatus(), step.report);
        EXPECT_EQ(client->isNetworkConnection(), step.connected);
    }
}

TEST(FVWebAPISharedInstanceTest, IsOneClientMadeOnTheMainThread)
{
    // The shared client watches the host it is made with: a closed local port, not the service.
    const QString previousGeneral = FVWebAPI::baseURLHost();
    const QString previousProofing = FVWebAPI::proofingUrlHost();
    FVWebAPI::setServiceHosts(QStringLiteral("http://127.0.0.1:9"), previousProofing);
    auto fromPool = std::make_shared<std::atomic<FVWebAPI *>>(nullptr);
    // The first use in this test comes from a pool thread on purpose: the client must belong to
    // the main thread even when another thread asks for it.
    Dispatch::concurrentAsync([fromPool] { *fromPool = &FVWebAPI::sharedInstance(); });
    // Fatal, because the pointer is dereferenced below.
    ASSERT_TRUE(waitUntil([&] { return fromPool->load() != nullptr; }));
    EXPECT_EQ(fromPool->load(), &FVWebAPI::sharedInstance());
    EXPECT_EQ(fromPool->load()->thread(), QThread::currentThread());
    // The hosts are static settings shared by all clients, so they are put back for the tests that
    // follow.
    FVWebAPI::setServiceHosts(previousGeneral, previousProofing);
}
