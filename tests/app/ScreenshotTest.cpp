// The windows of the shell as a user sees them. Run on the offscreen platform by the test
// discovery and on a virtual X server by its own test entry; the images are kept for review.
#include "AppTestSupport.h"

#include "../foundation/RecordingAlertService.h"

#include <ui/controls/AlertWithHelpDialog.h>
#include <ui/controls/HintPopupView.h>
#include <ui/controls/HintPopupViewController.h>
#include <ui/controls/Popover.h>
#include <ui/controls/ProgressWindowController.h>

#include "WidgetImages.h"

#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

/// What the window system shows of the window: the screen's pixels where a display exists,
/// the window's own rendering on the offscreen platform.
QImage shownImage(QWidget *window)
{
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window, 10000));
    QTest::qWait(200);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (QScreen *screen = window->screen())
            return screen->grabWindow(window->winId()).toImage();
    }
    return window->grab().toImage();
}

void keep(const QImage &image, const QString &name)
{
    const QString folder = QStringLiteral(FOLVARA_TEST_OUTPUT);
    QDir().mkpath(folder);
    const QString path =
        QStringLiteral("%1/%2-%3.png").arg(folder, name, QGuiApplication::platformName());
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}

void expectDrawn(QWidget *window, const QString &name)
{
    const QImage image = shownImage(window);
    keep(image, name);
    EXPECT_FALSE(image.isNull()) << name.toStdString();
    EXPECT_GE(image.width(), window->width() / 2);
    EXPECT_TRUE(isDrawnImage(image)) << name.toStdString() << " is blank";
}

} // namespace

TEST(ScreenshotTest, ShellWindowsAreDrawn)
{
    ScopedAppHome home;
    RecordingAlertService alerts;
    TestServices services;
    AppServices standard = AppServices::standard();
    standard.redirectStandardError = {};
    standard.documentController = services.make().documentController;
    AppDelegate delegate(std::move(standard), {QStringLiteral("folvara")});
    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();
    ASSERT_NE(delegate.startupWindowController(), nullptr);
    QWidget *start = delegate.startupWindowController()->window();
    expectDrawn(start, QStringLiteral("start-window"));

    ProgressWindowController progress;
    progress.setIsCancelButtonAvailable(true);
    progress.setType(ProgressWindowController::ImportingImages);
    progress.window()->show();
    progress.updateProgressWithCountOfLoadedImages(42, 100);
    expectDrawn(progress.window(), QStringLiteral("progress-window"));
    progress.close();

    auto alert = AlertWithHelpDialog::alertWithMessageText(
        QStringLiteral("The image cache is large"), {"Clear Cache", "Ignore"},
        QStringLiteral("View Solution"), QUrl("https://support.example/cache"),
        QStringLiteral("The image cache takes 1200 MB."));
    alert->show();
    expectDrawn(alert.get(), QStringLiteral("alert"));
    alert->hide();

    // A hint below a field near the top of the screen.
    start->hide();
    QWidget owner;
    owner.setGeometry(100, 100, 360, 120);
    auto *field = new QWidget(&owner);
    field->setGeometry(40, 40, 120, 24);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner, 10000));
    std::unique_ptr<HintPopupViewController> hint(HintPopupViewController::instance());
    hint->setHintPopupType(2);
    hint->popover()->setAnimates(false);
    hint->showHintForActionName(QStringLiteral("GapWidthTextFieldEntered"), field,
                                Popover::MinYEdge);
    ASSERT_TRUE(hint->popoverIsOpened());
    expectDrawn(hint->popover(), QStringLiteral("hint"));
    hint->closePopover();
}
