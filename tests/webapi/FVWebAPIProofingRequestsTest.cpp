/*
 * Drives the proofing calls of FVWebAPI against a local scripted server and checks what goes over
 * the wire and what comes back. In the table tests each row holds a closure that makes one call,
 * and a loop runs the rows one at a time. `sent` turns the asynchronous call into a blocking one
 * by waiting for its completion, after which the test reads the request that `proofing` recorded.
 * That server keeps its requests from row to row, so the tests compare counts or look at the last
 * entry.
 */
#include <webapi/FVWebAPI.h>

#include "WebAPITestSupport.h"

#include <platform/Assert.h>
#include <webapi/FVWebAPIResponse.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

using FVWebAPIProofingRequestsTest = WebAPIClientTest;

namespace {

/// Sends one request with `issue` and waits for its completion; the reply record.
QVariantMap sent(const std::function<void(FVWebAPI::CompletionBlock)> &issue)
{
    // The completion owns a share of this holder. Were it to run after the wait below had given
    // up, it would still write to live memory and not to a dead stack frame.
    auto reply = std::make_shared<std::optional<QVariantMap>>();
    issue([reply](const QVariantMap &response) { *reply = response; });
    // A fatal ASSERT cannot be used in a function that returns a value, so a timeout is recorded
    // here and the function carries on.
    EXPECT_TRUE(waitUntil([&] { return reply->has_value(); }));
    // After a timeout the holder is still empty. The fallback gives the caller an empty map, where
    // `value()` would throw.
    return reply->value_or(QVariantMap());
}

} // namespace

// Bodies are compared as whole byte strings, so the order of the fields, their escaping and the
// absence of a field all count. Fields arrive sorted by name whatever the order of the arguments:
// `fv_project_id`, `hash`, `package_id`, `salt`, `time`, `upload_to_existent`.
TEST_F(FVWebAPIProofingRequestsTest, EachRequestCarriesItsFieldsByteForByte)
{
    FVWebAPI &api = *client;
    // An absent optional drops its field from the body altogether; it is not sent as an empty
    // value.
    const std::optional<QString> none;
    const QString project = QStringLiteral("prj/7");
    // A salt and tokens with characters the form encoding escapes.
    const QString salt = QStringLiteral("s+a/l=t");
    struct Case
    {
        const char *name;
        // Nothing is sent while the table is built. The closure runs only when the loop hands it
        // to `sent`, which supplies the completion. The rows capture the locals above by
        // reference, so those must outlive the loop.
        std::function<void(FVWebAPI::CompletionBlock)> issue;
        QByteArray target;
        QByteArray body;
    };
    const Case cases[] = {
        {"upload address into an existing album",
         [&](auto done) {
             // `prj/7` becomes `prj%2F7`, and the salt `s+a/l=t` becomes `s%2Ba%2Fl%3Dt`. The plus
             // sign must be escaped because a form decoder reads a bare one as a space. The flag
             // `true` is written as 1, and the time is text that passes through unchanged.
             api.retrieveCloudProofingUploadUrlForAlbumPackageId(
                 QStringLiteral("pkg-1"), salt, QStringLiteral("ab12"),
                 QStringLiteral("725846400.500000"), true, project, done);
         },
         "/2.0/uploads/get_upload_url",
         "fv_project_id=prj%2F7&hash=ab12&package_id=pkg-1&salt=s%2Ba%2Fl%3Dt"
         "&time=725846400.500000&upload_to_existent=1"},
        {"upload address for a new album",
         [&](auto done) {
             // A false flag is still sent, as 0, while the project that was not given leaves no
             // trace in the body.
             api.retrieveCloudProofingUploadUrlForAlbumPackageId(
                 QStringLiteral("pkg-1"), salt, QStringLiteral("ab12"), QStringLiteral("1.000000"),
                 false, none, done);
         },
         "/2.0/uploads/get_upload_url",
         "hash=ab12&package_id=pkg-1&salt=s%2Ba%2Fl%3Dt&time=1.000000&upload_to_existent=0"},
        {"upload token",
         [&](auto done) {
             // The space in `login 1` is written as `%20`, not as the plus sign that form encoding
             // also allows.
             api.retrieveCloudProofingUploadTokenWithLoginToken(QStringLiteral("login 1"), done);
         },
         "/2.0/uploads/get_upload_token", "login_token=login%201"},
        {"upload parameters",
         [&](auto done) {
             api.retrieveUploadParametersWithPackageId(QStringLiteral("pkg-1"),
                                                       QStringLiteral("acc"), project, done);
         },
         "/2.0/uploads/get_upload_params",
         "access_token=acc&fv_project_id=prj%2F7&package_id=pkg-1"},
        {"upload parameters without a project",
         [&](auto done) {
             api.retrieveUploadParametersWithPackageId(QStringLiteral("pkg-1"),
                                                       QStringLiteral("acc"), none, done);
         },
         "/2.0/uploads/get_upload_params", "access_token=acc&package_id=pkg-1"},
        {"upload started",
         [&](auto done) {
             api.reportUploadStartedWithPackageId(QStringLiteral("pkg-1"), QStringLiteral("acc"), 4,
                                                  none, done);
         },
         "/2.0/uploads/report_upload_start", "access_token=acc&draft_number=4&package_id=pkg-1"},
        {"upload finished",
         [&](auto done) {
             // Nine billion does not fit in 32 bits, whose unsigned maximum is 4294967295. A draft
             // number narrowed anywhere on its way to the body would show up here as different
             // digits.
             api.reportUploadFinishedWithPackageId(QStringLiteral("pkg-1"), QStringLiteral("acc"),
                                                   9'000'000'000LL, project, done);
         },
         "/2.0/uploads/report_upload_end",
         "access_token=acc&draft_number=9000000000&fv_project_id=prj%2F7&package_id=pkg-1"},
        {"cancel with the draft not known",
         [&](auto done) {
             // The marker for an unknown draft is accepted by the cancel call and goes out as
             // `draft_number=1`.
             api.reportUploadCanceledWithPackageId(QStringLiteral("pkg-1"), salt,
                                                   FVWebAPI::kDraftNumberNotFound, none, done);
         },
         "/2.0/uploads/cancel_upload", "draft_number=1&package_id=pkg-1&salt=s%2Ba%2Fl%3Dt"},
        {"cancel of draft 4",
         [&](auto done) {
             api.reportUploadCanceledWithPackageId(QStringLiteral("pkg-1"), salt, 4, project, done);
         },
         "/2.0/uploads/cancel_upload",
         "draft_number=4&fv_project_id=prj%2F7&package_id=pkg-1&salt=s%2Ba%2Fl%3Dt"},
        {"cancel of draft 0",
         [&](auto done) {
             // Zero is sent as it is and is not taken for the unknown draft. Cancelling is more
             // lenient here than reporting a start, where draft 0 breaks a precondition.
             api.reportUploadCanceledWithPackageId(QStringLiteral("pkg-1"), salt, 0, none, done);
         },
         "/2.0/uploads/cancel_upload", "draft_number=0&package_id=pkg-1&salt=s%2Ba%2Fl%3Dt"},
        {"login token", [&](auto done) { api.getProofingLoginTokenWithCompletionBlock(done); },
         "/2.0/users/get_login_token", ""},
        {"logout with both tokens",
         [&](auto done) {
             api.logoutUserWithCloudProofingToken(QStringLiteral("log"), QStringLiteral("acc"),
                                                  done);
         },
         "/2.0/users/logout", "access_token=acc&login_token=log"},
        {"logout with an access token only",
         [&](auto done) {
             // Either token may be missing from a logout. With both missing the request still goes
             // out, with an empty body.
             api.logoutUserWithCloudProofingToken(none, QStringLiteral("acc"), done);
         },
         "/2.0/users/logout", "access_token=acc"},
        {"logout without tokens",
         [&](auto done) { api.logoutUserWithCloudProofingToken(none, none, done); },
         "/2.0/users/logout", ""},
        {"proofing properties of two albums",
         [&](auto done) {
             // A list of maps is flattened into indexed keys such as
             // `packages_data[0][package_id]`, with the brackets left unescaped. An empty project
             // id inside a map keeps its key with nothing after the equals sign, unlike an absent
             // optional argument, which vanishes.
             const QVariantList packages = {
                 QVariantMap{{"package_id", "pkg-1"}, {"fv_project_id", "p1"}},
                 QVariantMap{{"package_id", "pkg-2"}, {"fv_project_id", ""}}};
             api.getProofingPropertiesPackagesData(packages, QStringLiteral("log"), done);
         },
         "/2.0/albums/get_proofing_properties",
         "login_token=log&packages_data[0][fv_project_id]=p1&packages_data[0][package_id]=pkg-1"
         "&packages_data[1][fv_project_id]=&packages_data[1][package_id]=pkg-2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Requests of earlier rows are still in the list, so each row checks that it added exactly
        // one.
        const qsizetype before = proofing.requests().size();
        proofing.setResponse(ScriptedResponse::json(R"({"status": 220, "message": "old"})"));
        // The reply reaches the caller as it came, whatever its status.
        EXPECT_EQ(sent(c.issue), (QVariantMap{{"status", 220}, {"message", "old"}}));
        // Fatal, because reading the last request below needs a non-empty list and would otherwise
        // look at the request of an earlier row.
        ASSERT_EQ(proofing.requests().size(), before + 1);
        const RecordedRequest request = proofing.requests().constLast();
        EXPECT_EQ(request.method, QByteArray("POST"));
        EXPECT_EQ(request.target, c.target);
        EXPECT_EQ(request.body, c.body);
        // The content type goes with the body: the rows that expect an empty body must not
        // announce a form.
        if (c.body.isEmpty())
            EXPECT_FALSE(request.hasHeader("Content-Type"));
        else
            EXPECT_EQ(request.header("Content-Type"),
                      QByteArray("application/x-www-form-urlencoded; charset=utf-8"));
    }
    // None of the calls in the table may reach the general host.
    EXPECT_TRUE(general.requests().isEmpty());
}

// The album description travels as a multipart body: four plain values in name order, then the
// file part.
TEST_F(FVWebAPIProofingRequestsTest, AlbumDescriptionFollowsItsFormValues)
{
    // The quotes, slashes and angle brackets must arrive unchanged, since multipart bodies are not
    // percent-encoded.
    const QByteArray albumXml = "<album><spread number=\"1\"/></album>";
    const QVariantMap reply = sent([&](auto done) {
        client->uploadAlbumXml(albumXml, QStringLiteral("pkg-1"), QStringLiteral("acc"),
                               QStringLiteral("prj"), 3, done);
    });
    EXPECT_EQ(reply, (QVariantMap{{"status", 1}}));
    ASSERT_EQ(proofing.requests().size(), 1);
    const RecordedRequest request = proofing.requests().at(0);
    EXPECT_EQ(request.target, QByteArray("/2.0/uploads/upload_album_xml"));
    const QList<MultipartPart> parts = request.multipartParts();
    // Four values and one file. The check is fatal because the indexing below relies on all five
    // parts being there.
    ASSERT_EQ(parts.size(), 5);
    const QList<std::pair<QByteArray, QByteArray>> fields = {{"access_token", "acc"},
                                                             {"draft_number", "3"},
                                                             {"fv_project_id", "prj"},
                                                             {"package_id", "pkg-1"}};
    for (qsizetype i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(parts.at(i).name, fields.at(i).first);
        EXPECT_EQ(parts.at(i).body, fields.at(i).second);
        // A part without a file name is a plain form value; only the last part may carry one.
        EXPECT_TRUE(parts.at(i).fileName.isEmpty());
    }
    EXPECT_EQ(parts.at(4).name, QByteArray("album_xml"));
    EXPECT_EQ(parts.at(4).fileName, QByteArray("album_xml"));
    EXPECT_EQ(parts.at(4).contentType, QByteArray("multipart/form-data"));
    EXPECT_EQ(parts.at(4).body, albumXml);
}

TEST_F(FVWebAPIProofingRequestsTest, BrokenPreconditionsSendNothing)
{
    FVWebAPI &api = *client;
    // A real completion that ignores its reply, so that a missing completion cannot be the reason
    // for the exception.
    const auto ignore = [](const QVariantMap &) {};
    const std::optional<QString> none;
    struct Case
    {
        const char *name;
        std::function<void()> call;
    };
    // Some rows pass a null `QString()` and others a string that is present but empty; both kinds
    // are refused. Draft numbers are refused at 0 for a start and at -2 for a finish.
    const Case cases[] = {
        {"upload address without package",
         [&] {
             api.retrieveCloudProofingUploadUrlForAlbumPackageId(QString(), "s", "h", "t", false,
                                                                 none, ignore);
         }},
        {"upload token with an empty login token",
         [&] { api.retrieveCloudProofingUploadTokenWithLoginToken(QStringLiteral(""), ignore); }},
        {"parameters without access token",
         [&] { api.retrieveUploadParametersWithPackageId("pkg", QString(), none, ignore); }},
        {"start with draft 0",
         [&] { api.reportUploadStartedWithPackageId("pkg", "acc", 0, none, ignore); }},
        {"album description of zero bytes",
         [&] { api.uploadAlbumXml(QByteArray(""), "pkg", "acc", none, 1, ignore); }},
        {"album description with an empty package",
         [&] { api.uploadAlbumXml("<a/>", QStringLiteral(""), "acc", none, 1, ignore); }},
        {"finish with a negative draft",
         [&] { api.reportUploadFinishedWithPackageId("pkg", "acc", -2, none, ignore); }},
        {"cancel without salt",
         [&] { api.reportUploadCanceledWithPackageId("pkg", QString(), 1, none, ignore); }},
        {"cancel with an empty album",
         [&] {
             api.reportUploadCanceledWithPackageId(QStringLiteral(""), "salt", 1, none, ignore);
         }},
        {"properties of no album",
         [&] { api.getProofingPropertiesPackagesData({}, QStringLiteral("log"), ignore); }},
        {"properties with an empty login token",
         [&] {
             // The album list is not empty here, so this row does not merely repeat the refusal of
             // the row before it.
             api.getProofingPropertiesPackagesData({QVariantMap{{"package_id", "pkg"}}},
                                                   QStringLiteral(""), ignore);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The exception has to leave the call itself; no completion is awaited.
        EXPECT_THROW(c.call(), AssertionFailureException);
    }
    // Anything sent would have reached the server by now.
    sent([&](auto done) { api.getProofingLoginTokenWithCompletionBlock(done); });
    // Exactly one request may have arrived, the valid one just sent. A broken call that had still
    // reached the network would raise this count.
    ASSERT_EQ(proofing.requests().size(), 1);
    EXPECT_EQ(proofing.requests().at(0).target, QByteArray("/2.0/users/get_login_token"));
}

// A failed transfer and an HTTP error status both give code 1000, even when the 503 reply carries
// the valid JSON `{"status": 1}`. Code 1001 is kept for a reply that arrived whole but is not
// JSON.
TEST_F(FVWebAPIProofingRequestsTest, FailuresReachTheCallerAsClientReplies)
{
    struct Case
    {
        const char *name;
        ScriptedResponse response;
        qint64 errorCode;
    };
    ScriptedResponse dropped;
    dropped.ending = ScriptedResponse::Ending::DropAtOnce;
    const Case cases[] = {
        {"dropped connection", dropped, 1000},
        {"HTTP failure", ScriptedResponse::json(R"({"status": 1})", 503), 1000},
        {"no JSON", ScriptedResponse::json("<html>down</html>"), 1001},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        proofing.setResponse(c.response);
        const QVariantMap reply = sent([&](auto done) {
            client->logoutUserWithCloudProofingToken(QStringLiteral("log"), std::nullopt, done);
        });
        EXPECT_EQ(FVWebAPIResponse::webAPIErrorCode(reply), c.errorCode);
    }
}
