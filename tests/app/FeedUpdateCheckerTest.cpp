/*
 * Tests the update checker from feed parsing up to the alert the user sees. Parsing, version
 * comparison and the feed address rule are tried directly through static functions; the other
 * tests run real HTTP checks against a server on the loopback address. The server's feed can be
 * changed between checks, and a small harness joins the checker to a delegate and counts finished
 * checks. Server, checker and test share one thread, so nothing moves until the test waits and
 * lets the event loop run. Finish counts and recorded alerts add up over a test.
 */
#include <app/FeedUpdateChecker.h>
#include <foundation/LocalizedStrings.h>

#include <RawSocketServer.h>
#include <RecordingAlertService.h>
#include "UrlOpenRecorder.h"

#include <QElapsedTimer>
#include <QTcpSocket>

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QTest>

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

/// The bytes in gzip form, as a server sends a body with "Content-Encoding: gzip".
QByteArray gzipped(const QByteArray &plain)
{
    z_stream stream{};
    // Adding 16 to the window size of 15 makes zlib write a gzip header and trailer instead of its
    // own, which is what the Content-Encoding header announces.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY)
        != Z_OK)
        return {};
    // The bound is asked for after the stream is set up, so it covers the gzip wrapper. With that
    // much room a single deflate call with Z_FINISH can complete.
    QByteArray out(int(deflateBound(&stream, uLong(plain.size()))), Qt::Uninitialized);
    // zlib's input pointer is not const, but deflate only reads through it, so the caller's bytes
    // stay as they are.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // Cuts the buffer from the upper bound to the bytes really written; the rest was never
    // initialised.
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

// The older entry comes first, so a reader that simply took the first one would fail the tests.
constexpr const char *kNewerFeed =
    R"(<updates><update version="2.1.12" page="https://dl.example/old"/>)"
    R"(<update version="2.2.0" build="16100000" page="https://dl.example/2.2"/></updates>)";

class AllowingDelegate final : public SoftwareUpdaterDelegate
{
public:
    bool updaterMayCheckForUpdates() override { return allowed; }
    bool updaterShouldPromptForPermissionToCheckForUpdates() override { return allowed; }
    bool allowed = true;
};

/// The update feed on 127.0.0.1; every request is counted.
struct FeedServer
{
    FeedServer()
    {
        // Answers with whatever status the path names, so "/status/503" gives a 503 with an HTML
        // body. This route leaves requests alone; only "/feed" adds to it.
        server.route("/status/<arg>", [](int status) {
            return QHttpServerResponse("text/html", "<html>no feed here</html>",
                                       QHttpServerResponder::StatusCode(status));
        });
        // The handler reads feed and compressed when a request arrives, so a test can change them
        // between checks without a new server. It holds this, so the struct must stay where it was
        // built.
        server.route("/feed", [this] {
            ++requests;
            if (!compressed)
                return QHttpServerResponse("application/xml", feed);
            QHttpServerResponse response("application/xml", gzipped(feed));
            response.addHeader("Content-Encoding", "gzip");
            return response;
        });
        // The system picks a free port. Zero means that listening failed, which a test can check
        // before it goes on.
        port = server.listen(QHostAddress::LocalHost);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/feed").arg(port)); }
    QHttpServer server;
    QByteArray feed = kNewerFeed;
    bool compressed = false;
    int requests = 0;
    quint16 port = 0;
};

// Wires a checker to the server's feed and keeps the outcome of the last finished check. The
// handler captures this, so an instance must not be copied or moved.
struct Check
{
    explicit Check(FeedServer &server)
    {
        checker.setFeedURL(server.url());
        checker.setDelegate(&delegate);
        checker.setCheckFinishedHandler(
            [this](const std::optional<UpdateFeedEntry> &entry, const QString &error) {
                ++finished;
                found = entry;
                lastError = error;
            });
    }
    // The count is the total since construction, not since the last call: the second check of a
    // test waits for 2. A plain call after one finished check returns at once. False means ten
    // seconds went by first.
    bool waitForFinish(int count = 1)
    {
        return QTest::qWaitFor([&] { return finished >= count; }, 10000);
    }
    RecordingAlertService alerts;
    // Declared before the checker, and so destroyed after it: the checker holds a pointer to this
    // delegate.
    AllowingDelegate delegate;
    FeedUpdateChecker checker;
    int finished = 0;
    std::optional<UpdateFeedEntry> found;
    QString lastError;
};

} // namespace

TEST(FeedUpdateCheckerTest, FeedsAreReadWithoutDocumentTypes)
{
    bool readable = false;
    const std::optional<UpdateFeedEntry> newest =
        FeedUpdateChecker::newestEntry(kNewerFeed, &readable);
    EXPECT_TRUE(readable);
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->version, QStringLiteral("2.2.0"));
    EXPECT_EQ(newest->page, QUrl("https://dl.example/2.2"));

    EXPECT_FALSE(FeedUpdateChecker::newestEntry("<updates/>", &readable));
    // No entry and an unreadable feed are different outcomes. The flag is what tells them apart,
    // as both calls may return nothing.
    EXPECT_TRUE(readable) << "a feed with nothing on offer";
    // In turn: a document type whose entity would supply the version, a feed cut off in the middle
    // of a tag, and a well-formed document with the wrong root element.
    for (const char *bad : {"<!DOCTYPE u [<!ENTITY v \"9.9\">]><updates><update version=\"&v;\"/>"
                            "</updates>",
                            "<updates><update", "<other/>"}) {
        FeedUpdateChecker::newestEntry(bad, &readable);
        EXPECT_FALSE(readable) << bad;
    }
}

TEST(FeedUpdateCheckerTest, VersionsCompareByNumberThenBuild)
{
    const struct
    {
        // Parts compare as numbers from the left. "2.1.9" is older than "2.1.13" because 9 is less
        // than 13, and its large build does not help; "2.10" is newer because 10 is more than 1.
        // The build decides only between equal versions, as 16009024 against 16009023 does.
        const char *version;
        const char *build;
        bool newer;
    } cases[] = {
        {"2.1.14", "", true},         {"2.1.13", "16009024", true}, {"2.1.13", "16009023", false},
        {"2.1.9", "99999999", false}, {"2.10", "", true},           {"1.9.99", "", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(FeedUpdateChecker::isNewer(
                      {QString::fromLatin1(c.version), QString::fromLatin1(c.build), QUrl()},
                      "2.1.13", "16009023"),
                  c.newer);
    }
}

TEST(FeedUpdateCheckerTest, OnlyHttpsFeedsOrTheLoopbackAddress)
{
    EXPECT_TRUE(FeedUpdateChecker::isAllowedFeedURL(QUrl("https://api.example/updates")));
    // Plain http passes for the loopback address, which is what lets the tests below use a local
    // server without TLS.
    EXPECT_TRUE(FeedUpdateChecker::isAllowedFeedURL(QUrl("http://127.0.0.1:8080/feed")));
    EXPECT_FALSE(FeedUpdateChecker::isAllowedFeedURL(QUrl("http://api.example/updates")));
    EXPECT_FALSE(FeedUpdateChecker::isAllowedFeedURL(QUrl("file:///tmp/feed.xml")));
    EXPECT_FALSE(FeedUpdateChecker::isAllowedFeedURL(QUrl()));
}

TEST(FeedUpdateCheckerTest, NewerVersionOffersItsPageAndDownloadsNothingElse)
{
    FeedServer server;
    ASSERT_NE(server.port, 0);
    Check check(server);
    UrlOpenRecorder opened(QStringLiteral("https"));
    // The answer is set before the check starts, so it is there whenever the alert asks for it.
    check.alerts.responses = {{.buttonNumber = 1000, .suppressionButtonChecked = false}};
    check.checker.checkForUpdates();
    ASSERT_TRUE(check.waitForFinish());
    ASSERT_EQ(check.alerts.alerts.size(), 1);
    EXPECT_TRUE(check.alerts.alerts[0].informativeText.contains(QStringLiteral("2.2.0")));
    EXPECT_EQ(opened.urls(), QList<QUrl>{QUrl("https://dl.example/2.2")});
    EXPECT_EQ(server.requests, 1);

    // A page that is not https is never opened.
    server.feed = R"(<updates><update version="3.0" page="http://dl.example/x"/></updates>)";
    check.alerts.responses = {{.buttonNumber = 1000, .suppressionButtonChecked = false}};
    check.checker.checkForUpdates();
    ASSERT_TRUE(check.waitForFinish(2));
    // Still the one page from the first check; the second added none, although the same button
    // answer was ready.
    EXPECT_EQ(opened.urls().size(), 1);
}

TEST(FeedUpdateCheckerTest, UserChecksTellEveryOutcomeAndAutomaticOnesOnlyNews)
{
    FeedServer server;
    server.feed = R"(<updates><update version="2.1.13" build="16009023"/></updates>)";
    Check check(server);
    check.checker.checkForUpdatesInBackground();
    ASSERT_TRUE(check.waitForFinish());
    EXPECT_TRUE(check.alerts.alerts.isEmpty()) << "an automatic check keeps quiet";
    check.checker.checkForUpdates();
    ASSERT_TRUE(check.waitForFinish(2));
    ASSERT_EQ(check.alerts.alerts.size(), 1);
    EXPECT_TRUE(check.alerts.alerts[0].messageText.contains(QStringLiteral("up to date")));

    // While the delegate refuses, automatic checks do not even ask the feed.
    check.delegate.allowed = false;
    check.checker.checkForUpdatesInBackground();
    // A refused check gives no finish to wait for, so the test allows a short time in which a
    // stray request could arrive. The two requests counted are the automatic and the user's check
    // above.
    QTest::qWait(100);
    EXPECT_EQ(server.requests, 2);

    // A failed check tells the user who asked, with the error only as an argument.
    check.checker.setFeedURL(QUrl(QStringLiteral("http://127.0.0.1:%1/missing").arg(server.port)));
    // The delegate still refuses at this point, yet the check runs to its end: the refusal holds
    // back automatic checks, not one the user asks for.
    check.checker.checkForUpdates();
    ASSERT_TRUE(check.waitForFinish(3));
    EXPECT_FALSE(check.lastError.isEmpty());
    ASSERT_EQ(check.alerts.alerts.size(), 2);
    EXPECT_TRUE(check.alerts.alerts[1].messageText.contains(QStringLiteral("Could not check")));
}

TEST(FeedUpdateCheckerTest, IntervalStartsAutomaticChecks)
{
    FeedServer server;
    Check check(server);
    check.delegate.allowed = false; // the check comes; the delegate keeps it from the feed
    check.checker.setUpdateCheckInterval(0.05);
    EXPECT_EQ(check.checker.updateCheckInterval(), 0.05);
    // No events run between setting the interval and this line. A check made at once inside
    // setUpdateCheckInterval would have been refused, so the finish awaited next comes from a
    // later, timed one.
    check.delegate.allowed = true;
    ASSERT_TRUE(check.waitForFinish());
    check.checker.setUpdateCheckInterval(0);
    // A lower bound, because with so short an interval more than one check may reach the server
    // before the wait returns.
    EXPECT_GE(server.requests, 1);
}

TEST(FeedUpdateCheckerTest, OnlyEntriesWhosePageOpensAreOffered)
{
    // A local file, a script, plain http, https without a host, and no page at all.
    const char *const refused[] = {"file:///tmp/setup.run", "javascript:alert(1)",
                                   "http://dl.example/3.0", "https:///3.0", ""};
    for (const char *page : refused) {
        SCOPED_TRACE(page);
        const QByteArray feed =
            QByteArray(R"(<updates><update version="2.1.12" page="https://dl.example/old"/>)")
            + R"(<update version="3.0" page=")" + page + R"("/></updates>)";
        bool readable = false;
        const std::optional<UpdateFeedEntry> newest =
            FeedUpdateChecker::newestEntry(feed, &readable);
        EXPECT_TRUE(readable);
        ASSERT_TRUE(newest);
        // The 3.0 entry is passed over and the next best is returned. Getting 2.1.12 shows that
        // one bad page does not make the whole feed unreadable.
        EXPECT_EQ(newest->version, QStringLiteral("2.1.12"));
    }

    // Told of nothing new: the version on offer has no page the program would open.
    FeedServer server;
    // The raw string needs its own delimiter: the text contains a closing parenthesis followed by
    // a quote, which would end a plain one in the middle of the feed.
    server.feed =
        R"feed(<updates><update version="3.0" page="javascript:alert(1)"/></updates>)feed";
    Check check(server);
    UrlOpenRecorder opened(QStringLiteral("https"));
    check.checker.checkForUpdates();
    ASSERT_TRUE(check.waitForFinish());
    EXPECT_FALSE(check.found);
    ASSERT_EQ(check.alerts.alerts.size(), 1);
    EXPECT_TRUE(check.alerts.alerts[0].messageText.contains(QStringLiteral("up to date")));
    EXPECT_TRUE(opened.urls().isEmpty());
}

// A compressed transfer is small on the wire; the cap counts what the feed holds.
TEST(FeedUpdateCheckerTest, TheCapCountsTheBytesOfACompressedFeed)
{
    FeedServer server;
    server.compressed = true;
    // The padding is 3 MiB of one letter inside an XML comment, so the feed stays well formed and
    // only its size can be the reason to refuse it.
    server.feed = QByteArray(R"(<updates><update version="3.0" page="https://dl.example/3"/>)")
                  + "<!--" + QByteArray(3 << 20, 'x') + "--></updates>";
    // Proves the premise: the transfer is under 64 KiB, so a cap that counted received bytes would
    // let this feed through.
    ASSERT_LT(gzipped(server.feed).size(), 64 * 1024);
    Check check(server);
    UrlOpenRecorder opened(QStringLiteral("https"));
    check.checker.checkForUpdates();
    ASSERT_TRUE(check.waitForFinish());
    EXPECT_FALSE(check.found);
    EXPECT_TRUE(check.lastError.contains(QStringLiteral("larger")));

    // The same feed below the cap reads.
    server.feed = QByteArray(R"(<updates><update version="3.0" page="https://dl.example/3"/>)")
                  + "<!--" + QByteArray(512 << 10, 'x') + "--></updates>";
    // The padding is now 512 KiB, and the body is still compressed. Reading it shows that the
    // refusal above came from the size and not from the encoding.
    check.checker.checkForUpdatesInBackground();
    ASSERT_TRUE(check.waitForFinish(2));
    ASSERT_TRUE(check.found);
    EXPECT_EQ(check.found->version, QStringLiteral("3.0"));
}

TEST(FeedUpdateCheckerTest, AFeedThatTricklesInEndsAtItsDeadlineAndAUsersCheckMeanwhileIsAnswered)
{
    // The head, then a byte of the feed every 300 ms: the silence limit never trips.
    RawSocketServer server([](QTcpSocket *socket) {
        // The promised length keeps the response open: at one byte every 300 ms, 100000 bytes
        // would take more than eight hours, so only the deadline can end the check in time.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\n"
                      "Content-Length: 100000\r\n\r\n<updates>");
        RawSocketServer::repeatWrite(socket, " ", 300);
    });
    ASSERT_TRUE(server.isListening());
    EXPECT_LE(FeedUpdateChecker::kDefaultCheckDeadlineMilliseconds, 120'000);
    // The harness needs a feed server to be built; its address is replaced before any check
    // starts.
    FeedServer unused;
    Check check(unused);
    check.checker.setFeedURL(QUrl(QStringLiteral("http://127.0.0.1:%1/feed").arg(server.port())));
    // Set before the check begins, and short enough for a test. The default is only compared with
    // its upper limit above, not waited out.
    check.checker.setCheckDeadlineMilliseconds(1'500);
    QElapsedTimer clock;
    clock.start();
    check.checker.checkForUpdatesInBackground();
    // Well under the 1500 ms deadline, so the automatic check has started and is still running
    // when the user asks.
    QTest::qWait(300);
    // The user asks while the automatic check is still on its way.
    check.checker.checkForUpdates();
    ASSERT_TRUE(check.waitForFinish()) << "the check never ended";
    EXPECT_LT(clock.elapsed(), 10'000) << "a guard against a hang, not a timing";
    EXPECT_FALSE(check.lastError.isEmpty());
    // An automatic check that fails alone would stay quiet; this alert is there because the user
    // joined it.
    ASSERT_EQ(check.alerts.alerts.size(), 1) << "the user who asked was not answered";
    EXPECT_EQ(check.alerts.alerts[0].messageText, localized("UpdateCheckFailedTitle"));
    EXPECT_EQ(check.alerts.alerts[0].informativeText,
              localized("ConnectionFailureTimedOut").arg(QStringLiteral("127.0.0.1")));
    // One check: the user's answer is the one on its way.
    QTest::qWait(200);
    // The extra wait gives a second finish time to appear, had the user's request started a check
    // of its own.
    EXPECT_EQ(check.finished, 1);

    // A user's check alone that trickles ends the same way.
    check.checker.checkForUpdates();
    ASSERT_TRUE(check.waitForFinish(2));
    EXPECT_EQ(check.alerts.alerts.size(), 2);
}

TEST(FeedUpdateCheckerTest, AFeedThatAnswersWithAnErrorStatusIsSaidToHaveAnswered)
{
    FeedServer server;
    for (const int status : {404, 410, 500, 503}) {
        SCOPED_TRACE(status);
        // A new harness for each status starts its finish and alert counts at zero, while the
        // server is shared by all four.
        Check check(server);
        check.checker.setFeedURL(
            QUrl(QStringLiteral("http://127.0.0.1:%1/status/%2").arg(server.port).arg(status)));
        check.checker.checkForUpdates();
        ASSERT_TRUE(check.waitForFinish());
        EXPECT_FALSE(check.found);
        EXPECT_TRUE(check.lastError.contains(QString::number(status)))
            << check.lastError.toStdString();
        ASSERT_EQ(check.alerts.alerts.size(), 1);
        const QString said = check.alerts.alerts[0].informativeText;
        // The lowest numbered place marker is filled first, so the host goes in before the status.
        EXPECT_EQ(said, localized("UpdateCheckFeedStatusText")
                            .arg(QStringLiteral("127.0.0.1"))
                            .arg(status));
        EXPECT_FALSE(said.contains(QStringLiteral("could not be reached"))) << said.toStdString();
    }
}
