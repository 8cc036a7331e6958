// Feedback in the real program against the maker's services on 127.0.0.1: the Help menu's
// command asks whether to send debug information; yes shows the progress window while the full
// configuration-state file goes to the service, then the feedback page opens with the token the
// service gave; no sends the minimal file. The question and the progress window are kept as
// pictures in test-output/diagnostics.
#include "AppTestSupport.h"

#include "ScreenshotSupport.h"

#include <app/MainMenu.h>

#include <diagnostics/LogManager.h>

#include <foundation/BrandedUrlManager.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/PathsManager.h>
#include <webapi/FVWebAPI.h>

#include <ProofingTestServer.h>
#include <UrlOpenRecorder.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

/// The output of jq (compact) for `filter` over the JSON bytes, read by the tool itself.
QString feedbackJq(const QByteArray &json, const QString &filter)
{
    QProcess jq;
    jq.start(QStringLiteral("jq"), {QStringLiteral("-c"), filter});
    if (!jq.waitForStarted(10000))
        return {};
    jq.write(json);
    jq.closeWriteChannel();
    jq.waitForFinished(10000);
    return jq.exitCode() == 0 ? QString::fromUtf8(jq.readAllStandardOutput()).trimmed() : QString();
}

/// "diagnostics/<step>" (the density is added by keep()).
void keepFeedbackStep(QWidget *window, const QString &step)
{
    QDir().mkpath(QStringLiteral(FOLVARA_TEST_OUTPUT) + QStringLiteral("/diagnostics"));
    expectDrawn(window, QStringLiteral("diagnostics/") + step);
}

/// Answers the feedback question with the button titled `answer` and keeps the pictures of the
/// question and of the progress window that follows a yes. The progress window is caught as it
/// is shown: an upload to 127.0.0.1 can open and close it between two looks of the poll.
class FeedbackUser : public QObject
{
public:
    explicit FeedbackUser(QString answer, QString prefix)
        : m_answer(std::move(answer))
        , m_prefix(std::move(prefix))
    {
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] { look(); });
        m_poll.start();
        qApp->installEventFilter(this);
    }
    ~FeedbackUser() override { qApp->removeEventFilter(this); }

    QString question;
    bool progressSeen = false;
    QString progressTitle;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !question.isEmpty() && !progressSeen) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget->isWindow() && widget->isModal()
                && !qobject_cast<QMessageBox *>(widget))
                keepProgress(widget);
        }
        return false;
    }

private:
    void look()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        auto *alert = qobject_cast<QMessageBox *>(modal);
        if (alert && question.isEmpty()) {
            question = alert->text();
            keepFeedbackStep(alert, m_prefix + QStringLiteral("-question"));
            for (QAbstractButton *button : alert->buttons()) {
                if (button->text() == m_answer) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    return;
                }
            }
            ADD_FAILURE() << "no button " << m_answer.toStdString();
            alert->reject();
            return;
        }
        if (!alert && !question.isEmpty() && !progressSeen)
            keepProgress(modal);
    }

    void keepProgress(QWidget *window)
    {
        progressSeen = true;
        // The window's own rendering, taken at once: the upload may end, and close the
        // window, before the screen would show it.
        QDir().mkpath(QStringLiteral(FOLVARA_TEST_OUTPUT) + QStringLiteral("/diagnostics"));
        const QImage picture = window->grab().toImage();
        keep(picture, QStringLiteral("diagnostics/") + m_prefix + QStringLiteral("-progress"));
        EXPECT_TRUE(isDrawnImage(picture));
        progressTitle = window->windowTitle();
    }

    QString m_answer;
    QString m_prefix;
    QTimer m_poll;
};

} // namespace

TEST(FeedbackEndToEndTest, TheFeedbackCommandSendsTheStateFileAndOpensThePage)
{
    ScopedAppHome home;
    ProofingTestServer server;
    ASSERT_TRUE(server.listen());
    server.setFeedbackToken(QStringLiteral("0123456789abcdef0123456789abcdef"));
    FVWebAPI::setServiceHosts(server.address(), server.address());
    UrlOpenRecorder pages(QStringLiteral("https"));
    DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(true);

    AppServices services = AppServices::standard();
    services.redirectStandardError = {};
    services.updater.reset();
    AppDelegate app(std::move(services), {QStringLiteral("folvara")});
    app.applicationWillFinishLaunching();
    app.applicationDidFinishLaunching();
    app.stopProjectsInUseTimer();
    // Something of the user's own in the application-support folder, for its listing.
    const QString support = PathsManager::sharedManager().pathApplicationSupport();
    ASSERT_TRUE(QDir().mkpath(support + QStringLiteral("/Feedback Test")));
    QFile marker(support + QStringLiteral("/Feedback Test/marker.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("x");
    marker.close();

    // The program's log so far; the full file carries it and clears it.
    QDir().mkpath(QFileInfo(LogManager::logFilePath()).path());
    QFile log(LogManager::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("feedback test: a line of the user log\n");
    log.close();
    // Reading the log starts a fresh one for standard error: the test's own comes back after.
    const int savedStandardError = ::dup(STDERR_FILENO);

    QAction *feedback = app.mainMenu()->item(QStringLiteral("submitFeedbackItem"));
    ASSERT_NE(feedback, nullptr);
    app.mainMenu()->updateStates();
    ASSERT_TRUE(feedback->isEnabled());

    // Yes: the progress window while the full state file goes, then the page with the token.
    {
        FeedbackUser user(localized("YesPopupAlertButton"), QStringLiteral("feedback-yes"));
        feedback->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !pages.urls().isEmpty(); }, 20000));
        EXPECT_EQ(user.question, localized("DebugInformationCollectionTitle"));
        EXPECT_TRUE(user.progressSeen);
        EXPECT_EQ(user.progressTitle, localized("FeedbackWindowTitle"));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    ASSERT_EQ(server.stateFiles().size(), 1);
    const QByteArray full = server.stateFiles().first();
    struct Case
    {
        const char *filter;
        const char *expected;
    };
    const Case fullCases[] = {
        {"has(\"application_version\") and has(\"application_defaults\")", "true"},
        {"has(\"opened_projects\")", "false"},
        {"[.application_support_directory[] | select(. == \"Feedback Test/marker.txt\")] | length",
         "1"},
        {".application_brand | type", "\"string\""},
        {".console_messages", "\"feedback test: a line of the user log\\n\""},
    };
    for (const Case &c : fullCases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(feedbackJq(full, QString::fromLatin1(c.filter)), QString::fromLatin1(c.expected));
    }
    QFile cleared(LogManager::logFilePath());
    ASSERT_TRUE(cleared.open(QIODevice::ReadOnly));
    EXPECT_FALSE(cleared.readAll().contains("a line of the user log"));
    cleared.close();
    ASSERT_EQ(pages.urls().size(), 1);
    const QUrl page = pages.urls().first();
    EXPECT_EQ(page.scheme(), QStringLiteral("https"));
    EXPECT_EQ(page.host(), BrandedUrlManager::feedbackURL().host());
    EXPECT_TRUE(page.toString().endsWith(QLatin1String("0123456789abcdef0123456789abcdef")))
        << page.toString().toStdString();

    // No: only the minimal file goes, and no progress window shows.
    {
        FeedbackUser user(localized("NoPopupAlertButton"), QStringLiteral("feedback-no"));
        feedback->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.stateFiles().size() == 2; }, 20000));
        EXPECT_FALSE(user.progressSeen);
    }
    const QByteArray minimal = server.stateFiles().at(1);
    EXPECT_EQ(feedbackJq(minimal, QStringLiteral("keys_unsorted")),
              QStringLiteral(R"(["application_version","application_brand"])"));
    // The page opens again, with the token of the minimal file.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pages.urls().size() == 2; }, 20000));
    ::dup2(savedStandardError, STDERR_FILENO);
    ::close(savedStandardError);
}
