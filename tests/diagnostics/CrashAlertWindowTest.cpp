/*
 * Shows the real crash alert on screen and answers it as a user would. A timer finds the modal
 * box, keeps its picture and texts, ticks the checkbox and presses the ignore button, while the
 * test body waits for the box to close and then checks what was collected. The alert service and
 * the display setting are shared by the whole process, so both are put back at the end.
 */
#include "DiagnosticsTestSupport.h"

#include <diagnostics/CrashReportsManager.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <ui/controls/AlertWithHelpService.h>

#include <WebAPITestSupport.h>
#include <ScreenshotSupport.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>


TEST(CrashAlertWindowTest, TheAlertShowsItsBoxAndTickingItSilencesIt)
{
    AlertWithHelpService service;
    AlertService *previous = AlertService::shared();
    // The shared pointer now refers to a local object, so the previous service has to be back
    // before the test returns. The wait below uses EXPECT, not ASSERT, so a timeout still reaches
    // that line.
    AlertService::setShared(&service);
    DefaultsCenter::sharedInstance().setDisplaySubmitFeadbackAlert(true);
    QTemporaryDir folder;
    CrashReportsEnvironment environment;
    environment.folder = folder.path();
    environment.processName = QStringLiteral("Folvara");
    CrashReportsManager manager(environment);

    QString message;
    QString boxTitle;
    QStringList buttons;
    QImage picture;
    bool answered = false;
    QTimer poll;
    poll.setInterval(50);
    // A modal box takes over the event loop, so the answer has to come from a timer that keeps
    // firing while the box is open.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto *alert = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!alert || answered)
            return;
        // Set before anything else, so that a further tick during the clicks below does not answer
        // the box twice.
        answered = true;
        picture = shownImage(alert);
        message = alert->text();
        boxTitle = alert->checkBox() ? alert->checkBox()->text() : QString();
        QAbstractButton *ignore = nullptr;
        for (QAbstractButton *button : alert->buttons()) {
            buttons.append(button->text());
            if (button->text() == localized("CrashReportIgnore"))
                ignore = button;
        }
        // The box is ticked before the button is pressed, because the button closes the alert. The
        // click lands 8 pixels from the left edge, on the tick mark's side of the widget.
        if (alert->checkBox())
            QTest::mouseClick(alert->checkBox(), Qt::LeftButton, {},
                              QPoint(8, alert->checkBox()->height() / 2));
        if (ignore)
            QTest::mouseClick(ignore, Qt::LeftButton);
    });
    poll.start();
    manager.notifyUserAboutCrashes();
    EXPECT_TRUE(waitUntil([&] { return answered && !QApplication::activeModalWidget(); }));
    poll.stop();
    AlertService::setShared(previous);

    QDir().mkpath(QStringLiteral(FOLVARA_TEST_OUTPUT) + QStringLiteral("/diagnostics"));
    keep(picture, QStringLiteral("diagnostics/crash-alert"));
    EXPECT_TRUE(isDrawnImage(picture));
    EXPECT_EQ(message, localized("CrashReportCrashDetected"));
    EXPECT_EQ(boxTitle, localized("SubmitFeadbackAlternativeText"));
    EXPECT_TRUE(buttons.contains(localized("CrashReportSubmitFeedback")));
    EXPECT_TRUE(buttons.contains(localized("CrashReportIgnore")));
    EXPECT_FALSE(DefaultsCenter::sharedInstance().displaySubmitFeadbackAlert());
    DefaultsCenter::sharedInstance().setDisplaySubmitFeadbackAlert(true);
}
