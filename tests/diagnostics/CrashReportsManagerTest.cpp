/*
 * Runs the crash reports manager against a scripted web service, a temporary folder and a clock
 * that the test moves. A run picks up the program's report files, uploads them and, on success,
 * deletes and records them; the dates of recent crashes then decide whether the user is asked for
 * feedback. The state that outlives a run sits in the shared defaults, so the fixture clears it
 * before and after each test. Most tests write a file, call runAndSettle() and compare requests,
 * folder and defaults.
 */
#include "DiagnosticsTestSupport.h"

#include <diagnostics/CrashReportsManager.h>
#include <foundation/DefaultsCenter.h>
#include <platform/NotificationCenter.h>
#include <webapi/FVWebAPI.h>

#include <RecordingAlertService.h>
#include <TestFiles.h>
#include <WebAPITestSupport.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

class RecordingCrashDelegate final : public CrashReportsManagerDelegate
{
public:
    // The count drops with each question, even below zero: starting from 3, the answers are true,
    // true, true, then false, which leaves -1. It is mutable because the question is const.
    bool isLaunchingOrModalWindowShown() const override { return modalChecksLeft-- > 0; }
    void submitFeedbackAfterCrash() override { ++feedbackRequests; }
    mutable int modalChecksLeft = 0;
    int feedbackRequests = 0;
};


class CrashReportsManagerTest : public WebAPIClientTest
{
protected:
    void SetUp() override
    {
        // The base class creates the web client whose pointer goes into the environment below, so
        // it has to run first.
        WebAPIClientTest::SetUp();
        ASSERT_TRUE(m_folder.isValid());
        DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
        defaults.setShouldSendCRSentryData(true);
        defaults.setDeliveredCrashReports(std::nullopt);
        defaults.setCrashReportsHistory(std::nullopt);
        defaults.setLastDateWhenSubmitFeedbackAlerWasShown(std::nullopt);
        // A test may have silenced the alert through this setting, so it is switched on again for
        // the next one.
        defaults.setDisplaySubmitFeadbackAlert(true);
        CrashReportsManager::Environment environment;
        environment.webAPI = client.get();
        environment.folder = m_folder.path();
        environment.processName = QStringLiteral("Folvara");
        // The clock and the note are read through the fixture whenever the manager asks, so a test
        // can change either after the manager exists.
        environment.now = [this] { return clock(); };
        environment.virtualMachineNote = [this] { return vmNote; };
        environment.machineIdentifier = QStringLiteral("0123456789abcdef0123456789abcdef");
        manager = std::make_unique<CrashReportsManager>(std::move(environment));
        manager->setDelegate(&delegate);
    }
    void TearDown() override
    {
        // The manager holds a plain pointer to the client, so it goes before the base class takes
        // its own parts down.
        manager.reset();
        DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
        defaults.setShouldSendCRSentryData(false);
        defaults.setDeliveredCrashReports(std::nullopt);
        defaults.setCrashReportsHistory(std::nullopt);
        defaults.setLastDateWhenSubmitFeedbackAlerWasShown(std::nullopt);
        WebAPIClientTest::TearDown();
    }

    QString reportPath(const QString &name) const { return m_folder.filePath(name); }
    void writeReport(const QString &name, const QByteArray &text = "Crashed with signal: SIGSEGV\n")
    {
        ASSERT_TRUE(writeFile(reportPath(name), text));
    }
    QStringList folderEntries() const
    {
        return QDir(m_folder.path()).entryList(QDir::Files, QDir::Name);
    }
    QStringList delivered() const
    {
        QStringList names;
        for (const QVariant &value : DefaultsCenter::sharedInstance().deliveredCrashReports())
            names.append(value.toString());
        return names;
    }
    /// One run, then the replies of every request it started.
    void runAndSettle()
    {
        manager->enqueueAvailableCrashReports();
        // A report stays in the queue until its upload is answered, so an empty queue means the
        // replies have been dealt with.
        EXPECT_TRUE(waitUntil([this] { return manager->reportsQueue().isEmpty(); }));
    }

    QTemporaryDir m_folder;
    FakeClock clock;
    std::optional<QString> vmNote;
    RecordingCrashDelegate delegate;
    // Declared last and so destroyed first, while the clock, note and delegate it refers to still
    // exist.
    std::unique_ptr<CrashReportsManager> manager;
};

namespace {

} // namespace

TEST_F(CrashReportsManagerTest, AReportOfACrashedProcessIsSentOnceDeletedAndRecorded)
{
    QProcess helper;
    // A separate process has to crash, since the signal would otherwise end the test program
    // itself. The helper writes its report into the watched folder.
    helper.start(QStringLiteral(FOLVARA_CRASH_HELPER), {m_folder.path(), QStringLiteral("segv")});
    ASSERT_TRUE(helper.waitForFinished(60'000));
    ASSERT_EQ(helper.exitStatus(), QProcess::CrashExit);
    const QStringList reports = folderEntries();
    ASSERT_EQ(reports.size(), 1);
    const QString name = reports.first();
    const QByteArray written = readFile(reportPath(name));
    vmNote = QStringLiteral("\n Possible virtual machine environment detected: VMware");

    // The announcement of the web service client starts the run.
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(NotificationFVWebAPIReachable));
    // The queue is also empty before the run begins, so the request is awaited first; waiting for
    // the queue alone could pass too early.
    ASSERT_TRUE(waitUntil([this] { return !general.requests().isEmpty(); }));
    ASSERT_TRUE(waitUntil([this] { return manager->reportsQueue().isEmpty(); }));

    const RecordedRequest request = onlyGeneralRequest();
    EXPECT_EQ(request.target, QByteArray("/1.1/logs/submit_debug_info"));
    EXPECT_EQ(request.formValue(QStringLiteral("file_name")), name);
    EXPECT_EQ(request.formValue(QStringLiteral("hardware_id")),
              QStringLiteral("0123456789abcdef0123456789abcdef"));
    const QByteArray sent = unpackedUpload(request.formValue(QStringLiteral("crash_data")));
    // The virtual machine note is appended to the upload as UTF-8, after the unchanged bytes of
    // the file.
    EXPECT_EQ(sent, written + vmNote->toUtf8());
    EXPECT_TRUE(sent.contains("crashHelperDereferenceNull"));
    EXPECT_TRUE(folderEntries().isEmpty());
    EXPECT_EQ(delivered(), QStringList{name});
    EXPECT_EQ(manager->crashReportsHistory().size(), 1);

    // Another run finds the file gone and its name recorded, so the number of requests stays at
    // one.
    runAndSettle();
    EXPECT_EQ(general.requests().size(), 1);
}

TEST_F(CrashReportsManagerTest, WithoutConsentNothingGoesButOutdatedReportsAreRemoved)
{
    DefaultsCenter::sharedInstance().setShouldSendCRSentryData(false);
    writeReport(QStringLiteral("Folvara_a.crash"));
    writeReport(QStringLiteral("Other_b.crash"));
    runAndSettle();
    EXPECT_TRUE(general.requests().isEmpty());
    // Refusing consent stops the upload but does not cost the user a recent report: both files are
    // still there.
    EXPECT_EQ(folderEntries().size(), 2);
    EXPECT_TRUE(DefaultsCenter::sharedInstance().crashReportsHistory().isEmpty());

    // A minute past the age: the reports were written a moment after the test's clock started.
    clock.advanceSeconds(CrashReportsManager::kOutdatedAge + 60);
    runAndSettle();
    EXPECT_TRUE(general.requests().isEmpty());
    // Only this program's reports are its business.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("Other_b.crash")});
}

TEST_F(CrashReportsManagerTest, AReportKeepsFailingUntilItIsFourteenDaysOld)
{
    writeReport(QStringLiteral("Folvara_a.crash"));
    struct Reply
    {
        const char *what;
        ScriptedResponse response;
    };
    // Each of these replies counts as a failure, including the well-formed JSON without a status.
    // The file then stays, its name is not recorded as delivered, and the next run tries again.
    const Reply failures[] = {
        {"error record", ScriptedResponse::json(R"({"status": 2, "error": {"code": 7}})")},
        {"no status", ScriptedResponse::json(R"({"data": {}})")},
        {"HTTP failure", ScriptedResponse::json("{}", 500)},
        {"not JSON", ScriptedResponse::json("<html>")},
    };
    for (const Reply &failure : failures) {
        SCOPED_TRACE(failure.what);
        general.setResponse(failure.response);
        const qsizetype before = general.requests().size();
        runAndSettle();
        EXPECT_EQ(general.requests().size(), before + 1);
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("Folvara_a.crash")});
        EXPECT_TRUE(delivered().isEmpty());
    }
    // At thirteen days the report is still within its age limit, so one more attempt is made.
    clock.advanceSeconds(13 * 86400);
    const qsizetype before = general.requests().size();
    runAndSettle();
    EXPECT_EQ(general.requests().size(), before + 1);

    // Now fourteen days and a minute have passed. The report is deleted without another attempt,
    // so the request count does not move.
    clock.advanceSeconds(86400 + 60);
    runAndSettle();
    EXPECT_EQ(general.requests().size(), before + 1);
    EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_F(CrashReportsManagerTest, AReportWhoseUploadIsOpenIsNotSentAgain)
{
    writeReport(QStringLiteral("Folvara_a.crash"));
    writeReport(QStringLiteral("Folvara_empty.crash"), QByteArray());
    // The second call comes before the event loop can handle a reply, so the first upload is still
    // open and has to be recognised.
    manager->enqueueAvailableCrashReports();
    manager->enqueueAvailableCrashReports();
    EXPECT_TRUE(waitUntil([this] { return manager->reportsQueue().isEmpty(); }));
    ASSERT_EQ(general.requests().size(), 1);
    EXPECT_EQ(general.requests().first().formValue(QStringLiteral("file_name")),
              QStringLiteral("Folvara_a.crash"));
    // The empty report is not sent and stays.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("Folvara_empty.crash")});
}

TEST_F(CrashReportsManagerTest, TheCrashAlertIsAskedForAtMostOnceInSevenDays)
{
    RecordingAlertService alerts;
    const QString format = QString::fromLatin1(CrashReportsManager::kDateFormat);
    struct Case
    {
        const char *what;
        int reports;
        int storedHistory;            // dates already in the history (within 7 days)
        std::optional<qint64> lastAlertAge; // seconds
        int expectedAlerts;
    };
    // An alert needs two crash dates within seven days, stored and new ones together, and a last
    // alert strictly more than seven days ago. One stored date plus one report makes two and asks;
    // the same pair stays quiet when the last alert is exactly kAlertInterval old and asks again
    // one second later.
    const Case cases[] = {
        {"one crash ever", 1, 0, std::nullopt, 0},
        {"two crashes, never asked", 2, 0, std::nullopt, 1},
        {"a second crash, never asked", 1, 1, std::nullopt, 1},
        {"asked exactly seven days ago", 1, 1, CrashReportsManager::kAlertInterval, 0},
        {"asked a second over seven days ago", 1, 1, CrashReportsManager::kAlertInterval + 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        alerts.alerts.clear();
        DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
        defaults.setCrashReportsHistory(std::nullopt);
        // File names repeat from case to case, so the names delivered by the previous case are
        // cleared as well.
        defaults.setDeliveredCrashReports(std::nullopt);
        QVariantList history;
        for (int i = 0; i < c.storedHistory; ++i)
            history.append(clock().addSecs(-3600).toString(format));
        defaults.setCrashReportsHistory(history.isEmpty() ? std::nullopt
                                                           : std::optional<QVariantList>(history));
        defaults.setLastDateWhenSubmitFeedbackAlerWasShown(
            c.lastAlertAge ? std::optional<QString>(clock().addSecs(-*c.lastAlertAge).toString(format))
                           : std::nullopt);
        for (int i = 0; i < c.reports; ++i)
            writeReport(QStringLiteral("Folvara_%1.crash").arg(i));
        runAndSettle();
        // The alert can arrive through the event loop after the queue has emptied. Turning the
        // loop gives it time to appear, which matters just as much for the cases that expect none.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(folderEntries().isEmpty());
        EXPECT_EQ(alerts.alerts.size(), c.expectedAlerts);
        if (!alerts.alerts.isEmpty()) {
            const AlertRequest &alert = alerts.alerts.first();
            EXPECT_EQ(alert.buttonTitles.size(), 2);
            EXPECT_TRUE(alert.showsSuppressionButton);
            // Showing the alert stores the current time, from which the next seven days are
            // counted.
            EXPECT_EQ(DefaultsCenter::sharedInstance().lastDateWhenSubmitFeedbackAlerWasShown(),
                      clock().toString(format));
        }
    }
    // The first button asks for feedback.
    EXPECT_EQ(delegate.feedbackRequests, 3);
}

TEST_F(CrashReportsManagerTest, TheAlertWaitsForModalWindowsAndItsBoxSilencesItForGood)
{
    RecordingAlertService alerts;
    // The scripted answer presses the second button with the box ticked, so silence is requested
    // but feedback is not.
    alerts.responses.append({.buttonNumber = AlertSecondButtonReturn, .suppressionButtonChecked = true});
    delegate.modalChecksLeft = 3;
    manager->notifyUserAboutCrashes();
    QCoreApplication::processEvents();
    EXPECT_TRUE(alerts.alerts.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return !alerts.alerts.isEmpty(); }));
    // Three checks found a modal window and the fourth did not, so the alert appeared on the
    // fourth and the counter ended at 3 - 4 = -1.
    EXPECT_EQ(delegate.modalChecksLeft, -1);
    EXPECT_EQ(delegate.feedbackRequests, 0);
    EXPECT_FALSE(DefaultsCenter::sharedInstance().displaySubmitFeadbackAlert());

    // No modal window is reported any more, so it is the stored setting that keeps this second
    // call quiet.
    manager->notifyUserAboutCrashes();
    QCoreApplication::processEvents();
    EXPECT_EQ(alerts.alerts.size(), 1);
}

TEST_F(CrashReportsManagerTest, AReportOlderThanSevenDaysIsSentButAddsNoDate)
{
    writeReport(QStringLiteral("Folvara_a.crash"));
    const QString format = QString::fromLatin1(CrashReportsManager::kDateFormat);
    // One entry cannot be parsed, and the other will be nine days old once the clock has moved on
    // by eight.
    const QVariantList stale{QStringLiteral("not a date"),
                             clock().addDays(-1).toString(format)};
    DefaultsCenter::sharedInstance().setCrashReportsHistory(stale);
    // Eight days lies between the two limits: young enough to be sent, since reports are kept for
    // fourteen days, but too old to count towards the alert.
    clock.advanceSeconds(8 * 86400);
    runAndSettle();
    EXPECT_EQ(general.requests().size(), 1);
    // Nothing fresh remains: the stored history stays as it was.
    EXPECT_EQ(DefaultsCenter::sharedInstance().crashReportsHistory(), stale);
}

TEST_F(CrashReportsManagerTest, OnlyRegularReportsWithinTheCapAreRead)
{
    QTemporaryDir elsewhere;
    const QString secret = elsewhere.filePath(QStringLiteral("private-letter.txt"));
    ASSERT_TRUE(writeFile(secret, "a user's own file"));
    writeReport(QStringLiteral("Folvara_ok.crash"));
    // One byte over the cap is enough to be refused; the file of exactly the permitted size
    // further down is read in full.
    writeReport(QStringLiteral("Folvara_big.crash"),
                QByteArray(CrashReportsManager::kMaxReportBytes + 1, 'x'));
    // The link's name matches a report but its target lies outside the folder, so following it
    // would upload a file that is not a report.
    ASSERT_TRUE(QFile::link(secret, reportPath(QStringLiteral("Folvara_link.crash"))));
    // Reading this device never reaches an end, so it must be turned away by its kind and not by
    // counting bytes.
    ASSERT_TRUE(
        QFile::link(QStringLiteral("/dev/zero"), reportPath(QStringLiteral("Folvara_zero.crash"))));
    // Opening a pipe for reading normally blocks until something writes to it, so a reader that
    // did not check first could hang the run.
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(reportPath(QStringLiteral("Folvara_fifo.crash"))).constData(),
                 0600),
        0);

    runAndSettle();
    ASSERT_EQ(general.requests().size(), 1);
    EXPECT_EQ(general.requests().first().formValue(QStringLiteral("file_name")),
              QStringLiteral("Folvara_ok.crash"));
    // The link's target is neither changed nor deleted by the run.
    EXPECT_EQ(readFile(secret), QByteArray("a user's own file"));

    // The reader's own answers, for each kind of file.
    struct Case
    {
        const char *name;
        bool read;
    };
    const Case cases[] = {{"Folvara_big.crash", false},
                          {"Folvara_link.crash", false},
                          {"Folvara_zero.crash", false},
                          {"Folvara_fifo.crash", false},
                          {"missing.crash", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString reason;
        EXPECT_EQ(CrashReportsManager::readReport(reportPath(QString::fromLatin1(c.name)), &reason)
                      .has_value(),
                  c.read);
        // A refusal always has to come with a reason, a missing file included.
        EXPECT_FALSE(reason.isEmpty());
    }
    writeReport(QStringLiteral("Folvara_edge.crash"),
                QByteArray(CrashReportsManager::kMaxReportBytes, 'y'));
    // The comparison fails for an empty optional too, so it proves both that the file was accepted
    // and that no byte was cut off. The reason argument may be left out.
    EXPECT_EQ(CrashReportsManager::readReport(reportPath(QStringLiteral("Folvara_edge.crash"))),
              QByteArray(CrashReportsManager::kMaxReportBytes, 'y'));
}
