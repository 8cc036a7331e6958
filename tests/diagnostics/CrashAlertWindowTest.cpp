#include "DiagnosticsTestSupport.h"

#include <diagnostics/CrashReportsManager.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <ui/controls/AlertWithHelpService.h>

#include <WebAPITestSupport.h>
#include <WidgetImages.h>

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

namespace {

// What the window system shows of the window (the screen's pixels under a display server).
QImage crashAlertPicture(QWidget *window)
{
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window, 10000));
    QTest::qWait(200);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (QScreen *screen = window->screen())
            return screen->grabWindow(window->winId()).toImage();
    }
    return window->grab().toImage();
}

void keepCrashAlertPicture(const QImage &image)
{
    const QString folder = QStringLiteral(FOLVARA_TEST_OUTPUT) + QStringLiteral("/diagnostics");
    QDir().mkpath(folder);
    const qreal ratio = qGuiApp->devicePixelRatio();
    const QString density = ratio > 1.0 ? QStringLiteral("@%1x").arg(ratio) : QString();
    EXPECT_TRUE(image.save(QStringLiteral("%1/crash-alert-%2%3.png")
                               .arg(folder, QGuiApplication::platformName(), density)));
}

} // namespace

TEST(CrashAlertWindowTest, TheAlertShowsItsBoxAndTickingItSilencesIt)
{
    AlertWithHelpService service;
    AlertService *previous = AlertService::shared();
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
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto *alert = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!alert || answered)
            return;
        answered = true;
        picture = crashAlertPicture(alert);
        message = alert->text();
        boxTitle = alert->checkBox() ? alert->checkBox()->text() : QString();
        QAbstractButton *ignore = nullptr;
        for (QAbstractButton *button : alert->buttons()) {
            buttons.append(button->text());
            if (button->text() == localized("CrashReportIgnore"))
                ignore = button;
        }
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

    keepCrashAlertPicture(picture);
    EXPECT_TRUE(isDrawnImage(picture));
    EXPECT_EQ(message, localized("CrashReportCrashDetected"));
    EXPECT_EQ(boxTitle, localized("SubmitFeadbackAlternativeText"));
    EXPECT_TRUE(buttons.contains(localized("CrashReportSubmitFeedback")));
    EXPECT_TRUE(buttons.contains(localized("CrashReportIgnore")));
    EXPECT_FALSE(DefaultsCenter::sharedInstance().displaySubmitFeadbackAlert());
    DefaultsCenter::sharedInstance().setDisplaySubmitFeadbackAlert(true);
}
