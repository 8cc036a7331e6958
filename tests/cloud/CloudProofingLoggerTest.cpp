// The cloud-proofing history file and what its entries send to the error-report client.
#include "CloudTestSupport.h"

#include <cloud/CloudProofingLogger.h>
#include <cloud/FVCloudProofingManager.h>
#include <document/FVProjectDocument.h>
#include <document/ProofingProjectKey.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/PathsManager.h>
#include <platform/CrashReportClient.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>

#include <thread>

using CloudProofingLoggerTest = ProofingClientTest;

namespace {

// Matches both zone forms, such as 2024-03-09 07:05:03Z and 2024-03-09 23:59:59+05:30. It has no
// anchors of its own, so a test that needs a whole-line match adds them.
const QString kDate =
    QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d)");
// The rule that ends an entry must be exactly 29 characters, since the tests compare it as a whole
// line.
const QString kRule = QString(29, QLatin1Char('='));

// Closes the stream before reading, so that what was logged is in the file. The next entry then
// has to reopen the stream, which the tests below rely on. A file that can't be opened reads as an
// empty string.
QString historyText()
{
    CloudProofingLogger::shared().closeStream();
    QFile file(CloudProofingLogger::shared().logFilePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

/// The state dictionary of the state entry that starts at `text`.
QJsonObject stateOf(const QString &entry)
{
    // Split by line, a state entry is the date, the message, the document path, an empty line and
    // then, at index 4, one space followed by the JSON on a single line.
    const QStringList lines = entry.split(QLatin1Char('\n'));
    // A message entry or a cut-off one gives an empty object, so the caller's value checks fail
    // instead of an index running past the list.
    if (lines.size() < 6 || !lines.at(4).startsWith(QLatin1Char(' ')))
        return {};
    return QJsonDocument::fromJson(lines.at(4).mid(1).toUtf8()).object();
}

} // namespace

// Follows the stream through its states: closed with no folder, opened by the first entry, closed
// by historyText, reopened for appending, and opened by hand.
TEST_F(CloudProofingLoggerTest, MessageEntriesStartTheFileAndFollowTheFormat)
{
    CloudProofingLogger &logger = CloudProofingLogger::shared();
    const QString folder = PathsManager::sharedManager().pathLogsFolder();
    // The folder must be missing at the start, so that the first entry shows the logger creating
    // it along with the file.
    ASSERT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(logger.logFilePath(),
              QDir(folder).filePath(QStringLiteral("cloud_proofing_history.log")));

    logger.log(QStringLiteral("Outdated Copy (Cloud Proofing)"));
    EXPECT_TRUE(logger.isFileStreamOpened());
    const QString first = historyText();
    // The anchors make the entry the whole file: date line, message, empty line, rule, empty line.
    // A header before the first entry or a leftover from another test would fail the match.
    const QRegularExpression entry(
        QStringLiteral("\\A%1\\nOutdated Copy \\(Cloud Proofing\\)\\n\\n%2\\n\\n\\z")
            .arg(kDate, kRule));
    EXPECT_TRUE(entry.match(first).hasMatch()) << first.toStdString();
    // Only its owner may read it: entries name projects and proofing addresses.
    const QFile::Permissions permissions = QFileInfo(logger.logFilePath()).permissions();
    // The owner's two rights are checked as present and the four group and other rights as absent,
    // so a file with no rights at all would fail too.
    EXPECT_TRUE(permissions.testFlags(QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_FALSE(permissions
                 & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));

    // Closed, the next entry opens the file again and goes to its end.
    EXPECT_FALSE(logger.isFileStreamOpened());
    logger.log(QStringLiteral("Cloud Proofing Upload Conflict"));
    const QString both = historyText();
    // Comparing the start of the file with the earlier text shows that reopening neither truncated
    // nor rewrote it.
    EXPECT_TRUE(both.startsWith(first));
    EXPECT_TRUE(
        both.mid(first.size()).contains(QStringLiteral("\nCloud Proofing Upload Conflict\n")));

    // An open stream stays as it is.
    EXPECT_TRUE(logger.openStream());
    // openStream answers whether this call opened the stream, so a second call returns false
    // although the stream is usable.
    EXPECT_FALSE(logger.openStream());
    EXPECT_TRUE(logger.isFileStreamOpened());
    // saveToHistory adds the text as it is, without date or rule. The file therefore ends with the
    // two line breaks of the previous entry followed by the bare x.
    logger.saveToHistory(QStringLiteral("x"));
    EXPECT_TRUE(historyText().endsWith(QStringLiteral("\n\nx")));
}

// Writes three entries in a row, from nearly empty to filled to no sources at all, and cuts each
// one out of the file by the length of what came before it.
TEST_F(CloudProofingLoggerTest, StateEntriesHoldTheProjectAndBothStores)
{
    std::unique_ptr<FVCloudProofingManager> manager = makeManager();
    std::unique_ptr<FVProjectDocument> plain = makeDocument("Plain.fvproj");
    CloudProofingLogger &logger = CloudProofingLogger::shared();

    // No stored proofing values and no persisted store.
    logger.logCloudProofingStateFromProject(
        plain.get(), manager.get(), QStringLiteral("Before remove cloud proofing information"));
    const QString first = historyText();
    const QStringList lines = first.split(QLatin1Char('\n'));
    // Six lines of content plus the two empty strings that split yields after the closing line
    // breaks make eight. Checking the size first keeps the indexed reads below in range.
    ASSERT_EQ(lines.size(), 8) << first.toStdString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("\\A%1\\z").arg(kDate)).match(lines.at(0)).hasMatch());
    EXPECT_EQ(lines.at(1), QStringLiteral("Before remove cloud proofing information"));
    EXPECT_EQ(lines.at(2), plain->documentPath());
    EXPECT_EQ(lines.at(3), QString());
    EXPECT_EQ(lines.at(5), kRule);
    EXPECT_EQ(lines.at(6), QString());
    const QJsonObject state = stateOf(first);
    // The seven keys are the three for the document and the persisted store, the manager's, and
    // the date, message and stack trace.
    EXPECT_EQ(state.keys().size(), 7);
    // A document without stored proofing values is written as null, while its path is still given.
    EXPECT_TRUE(state.value("ProjectDocument").isNull());
    EXPECT_EQ(state.value("ProjectDocumentPath").toString(), plain->documentPath());
    EXPECT_TRUE(state.value("UserDafaults").isNull());
    // The manager exists but holds no records, so its part is an empty object, whereas the store
    // that was never persisted is null just above. The two cases stay apart in the file.
    EXPECT_EQ(state.value("CloudProofingManager").toObject(), QJsonObject());
    // The date and message inside the JSON repeat the entry's first two lines, so the dictionary
    // can be read on its own.
    EXPECT_EQ(state.value("CloudProofingDate").toString(), lines.at(0));
    EXPECT_EQ(state.value("CloudProofingMessage").toString(), lines.at(1));
    EXPECT_FALSE(state.value("StackTrace").toArray().isEmpty());
    // The keys in the order the entry is built.
    EXPECT_TRUE(lines.at(4).startsWith(
        QStringLiteral(" {\"ProjectDocument\":null,\"ProjectDocumentPath\":")));

    // With proofing values and a published store.
    std::unique_ptr<FVProjectDocument> uploaded = makeDocument("Uploaded.fvproj", "pkg-1", "p-1");
    // The records are filed under the key made from the document's proofing address, so the test
    // computes the same key to build the store it expects.
    const QString key = proofingProjectKey(uploaded->cloudProofingURL());
    manager->updateProofingInfoForProjectWithPath(key, "pkg-1", "p-1");
    logger.logCloudProofingStateFromProject(uploaded.get(), manager.get(),
                                            QStringLiteral("Checked"));
    // The file only grows, so skipping the length of the first entry leaves exactly the second
    // one.
    const QString second = historyText().mid(first.size());
    const QJsonObject filled = stateOf(second);
    EXPECT_EQ(filled.value("ProjectDocument")
                  .toObject()
                  .value("stored_export_web_proofing_album_package_id"),
              QJsonValue("pkg-1"));
    // The expected nesting is project key, then package id, then the record with the project id.
    const QJsonObject store{{key, QJsonObject{{"pkg-1", QJsonObject{{"fv_project_id", "p-1"}}}}}};
    // The persisted copy and the manager's own copy must agree once the update has returned.
    EXPECT_EQ(filled.value("UserDafaults").toObject(), store);
    EXPECT_EQ(filled.value("CloudProofingManager").toObject(), store);

    // Without a document or a manager their parts are null.
    logger.logCloudProofingStateFromProject(nullptr, nullptr, QStringLiteral("Alone"));
    const QString third = historyText().mid(first.size() + second.size());
    // Without a document the path line stays but is empty. After the message come its own line
    // break, the empty path line and the separating empty line, then the space before the JSON.
    EXPECT_TRUE(third.contains(QStringLiteral("\nAlone\n\n\n ")));
    EXPECT_TRUE(stateOf(third).value("CloudProofingManager").isNull());
    // The path key is left out when there is no document, rather than written as null.
    EXPECT_FALSE(stateOf(third).contains("ProjectDocumentPath"));
}

// One state entry goes two ways: in full to the history file, and masked to the error report and
// the log. The test plants two secrets and looks for them in all three places.
TEST_F(CloudProofingLoggerTest, TheErrorReportHoldsNoSecretTheFileKeeps)
{
    std::unique_ptr<FVCloudProofingManager> manager = makeManager();
    std::unique_ptr<FVProjectDocument> document = makeDocument("Secret.fvproj", "pkg-1", "p-1");
    const QString key = proofingProjectKey(document->cloudProofingURL());
    manager->updateProofingInfoForProjectWithPath(key, "pkg-1", "p-1");
    const QString manage = QStringLiteral("https://proofing.example/manage/k7Xq2-manage-secret");
    // The record carries one secret address, one harmless address and a token, so the test can
    // tell masking of chosen values from dropping the whole record.
    manager->updateCloudProofingInfo({{"fv_project_id", "p-1"},
                                      {"album_manage_url", manage},
                                      {"album_preview_url", "https://proofing.example/preview/1"},
                                      {"login_token", "tok-4f9e-secret"}},
                                     key);
    manager->setUserToken(QStringLiteral("tok-4f9e-secret"));
    // Reports from earlier work would spoil the count below, so the shared client is emptied after
    // the setup and just before the entry is written.
    CrashReportClient::shared().clear();
    LogCapture log;

    // As the removal writes it, from a reply's queue.
    std::thread worker([&] {
        CloudProofingLogger::shared().logCloudProofingStateFromProject(
            document.get(), manager.get(),
            QStringLiteral("Before remove cloud proofing information"));
    });
    // Joining makes sure the entry is complete before the report, log and file are read, and that
    // the captured references outlive the thread.
    worker.join();

    const QList<CrashReportEntry> reports = CrashReportClient::shared().entries();
    ASSERT_EQ(reports.size(), 1);
    const CrashReportEntry &report = reports.first();
    EXPECT_TRUE(
        report.text.startsWith(QStringLiteral("Before remove cloud proofing information : {")));
    // The preview address passes unmasked, which shows that the report really contains the
    // manager's records and isn't free of secrets merely by being empty.
    EXPECT_TRUE(report.text.contains(QStringLiteral("https://proofing.example/preview/1")));
    EXPECT_TRUE(report.function.contains(QStringLiteral("sendStringToSentry")));
    EXPECT_EQ(report.level, QStringLiteral("debug"));
    // The report was made before the message and the stack joined the state.
    EXPECT_FALSE(report.text.contains(QStringLiteral("StackTrace")));
    for (const QString &secret :
         {QStringLiteral("k7Xq2-manage-secret"), QStringLiteral("tok-4f9e-secret")}) {
        EXPECT_FALSE(report.text.contains(secret)) << secret.toStdString();
        EXPECT_FALSE(log.lines().join('\n').contains(secret)) << secret.toStdString();
        // The history file keeps the secrets as they are. This also proves that they were in the
        // state to begin with, so their absence from the report comes from masking.
        EXPECT_TRUE(historyText().contains(secret)) << secret.toStdString();
    }
    // The log did receive the report's line, so the checks above weren't made on an empty log.
    EXPECT_TRUE(log.contains(QStringLiteral("sendStringToSentry")));
}

// A date near New Year can belong to a week counted in the neighbouring year. The cases pair dates
// on both sides of such a week's start or end, for weeks that begin on Sunday and on Monday.
TEST(CloudProofingDateTextTest, WeekBasedYearOfTheLocalesWeek)
{
    struct Case
    {
        const char *name;
        QDate date;
        Qt::DayOfWeek firstDay;
        int year;
    };
    const Case cases[] = {
        {"Sunday weeks: the week of 1 January 2020", QDate(2019, 12, 29), Qt::Sunday, 2020},
        {"Sunday weeks: the last day before it", QDate(2019, 12, 28), Qt::Sunday, 2019},
        {"Sunday weeks: 27 December 2015", QDate(2015, 12, 27), Qt::Sunday, 2016},
        {"Sunday weeks: 1 January 2021, a Friday", QDate(2021, 1, 1), Qt::Sunday, 2021},
        {"ISO weeks: Sunday 29 December 2019", QDate(2019, 12, 29), Qt::Monday, 2019},
        {"ISO weeks: Monday 30 December 2019", QDate(2019, 12, 30), Qt::Monday, 2020},
        {"ISO weeks: Friday 1 January 2021", QDate(2021, 1, 1), Qt::Monday, 2020},
        {"ISO weeks: Sunday 3 January 2021", QDate(2021, 1, 3), Qt::Monday, 2020},
        {"ISO weeks: Monday 4 January 2021", QDate(2021, 1, 4), Qt::Monday, 2021},
        {"ISO weeks: mid-year", QDate(2024, 6, 15), Qt::Monday, 2024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The minimal number of days a week needs in the new year to count as its first: 4 under
        // ISO, 1 for the Sunday weeks. Friday 1 January 2021 lies in the Monday week from 28
        // December to 3 January, which has three days in 2021, so ISO gives 2020. The Sunday week
        // holding the same date needs just one, so it gives 2021.
        const int minimal = c.firstDay == Qt::Monday ? 4 : 1;
        EXPECT_EQ(CloudProofingLogger::weekBasedYear(c.date, c.firstDay, minimal), c.year);
    }
}

// Passes the moment and the first weekday explicitly, so the result doesn't depend on the zone or
// locale of the machine running the test.
TEST(CloudProofingDateTextTest, PatternWithTheOffsetAfterTheTime)
{
    struct Case
    {
        const char *name;
        QDateTime moment;
        Qt::DayOfWeek firstDay;
        const char *text;
    };
    // Zone offsets are in seconds: 19800 is 5 hours 30 minutes, and -28800 is 8 hours west. In the
    // last case the Monday week starting 30 December 2019 has five days in 2020, so the year is
    // written 2020 while month and day stay 12-30.
    const Case cases[] = {
        {"UTC is written Z", QDateTime(QDate(2024, 3, 9), QTime(7, 5, 3), QTimeZone::utc()),
         Qt::Monday, "2024-03-09 07:05:03Z"},
        {"an offset east", QDateTime(QDate(2024, 3, 9), QTime(23, 59, 59), QTimeZone(19800)),
         Qt::Monday, "2024-03-09 23:59:59+05:30"},
        {"an offset west", QDateTime(QDate(2024, 11, 2), QTime(0, 0, 0), QTimeZone(-28800)),
         Qt::Sunday, "2024-11-02 00:00:00-08:00"},
        {"the week-based year at the year's end",
         QDateTime(QDate(2019, 12, 30), QTime(14, 0, 0), QTimeZone::utc()), Qt::Monday,
         "2020-12-30 14:00:00Z"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CloudProofingLogger::dateText(c.moment, c.firstDay), QString::fromLatin1(c.text));
    }
}

// Runs the masking on a hand-made value with secrets at the top level, in nested maps and in a map
// inside a list.
TEST(CloudProofingLoggerMaskTest, SecretsAreMaskedAtAnyDepth)
{
    // The key Token with a capital letter and the key access_token both have to be recognised,
    // while pkg, list and the preview address must pass through with their contents.
    const QVariantMap value{
        {"file:///a.fvproj",
         QVariantMap{{"pkg", QVariantMap{{"album_manage_url", "https://m/1"},
                                         {"album_preview_url", "https://p/1"},
                                         {"list", QVariantList{QVariantMap{{"Token", "t"}}}}}}}},
        {"hash", "h"},
        {"salt", "s"},
        {"access_token", "a"},
        {"cookies", QVariantList{"c=1"}}};
    const QVariantMap masked = CloudProofingLogger::maskedSecrets(value).toMap();
    const QVariantMap record = masked.value("file:///a.fvproj").toMap().value("pkg").toMap();
    // Masking replaces the value and keeps the key, so a reader of the report can still see that
    // the entry existed.
    EXPECT_EQ(record.value("album_manage_url"), QVariant("<masked>"));
    EXPECT_EQ(record.value("album_preview_url"), QVariant("https://p/1"));
    EXPECT_EQ(record.value("list").toList().first().toMap().value("Token"), QVariant("<masked>"));
    // The value under cookies is a list, and it is replaced as a whole by the one marker string
    // instead of element by element.
    for (const char *key : {"hash", "salt", "access_token", "cookies"})
        EXPECT_EQ(masked.value(key), QVariant("<masked>")) << key;
}
