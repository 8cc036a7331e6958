/*
 * Drives a progress window through its setup, its updates, its cancel button and its modal run,
 * and then the service that runs a task on another thread under such a window. The tests choose
 * the cancel button and the type before they ask for the window, and send updates after that.
 * Counted updates and updates from a worker are read back only after the event loop has run. A
 * modal run blocks the calling test, so whatever must happen meanwhile is queued beforehand with a
 * timer or done by the worker.
 */
#include <ui/controls/ProgressWindowController.h>
#include <ui/controls/ProgressWindowControllerDelegate.h>
#include <ui/controls/ProgressWindowService.h>

#include <foundation/LocalizedStrings.h>
#include <foundation/ProgressService.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <QDateTime>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

class CancelRecorder final : public ProgressWindowControllerDelegate
{
public:
    void onCancelButtonPressed() override { ++presses; }
    int presses = 0;
};

// Lets the queued changes of the update operations reach the window.
void deliverQueuedChanges()
{
    // Several passes leave room for a handled change that posts further events.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

} // namespace

TEST(ProgressWindowControllerTest, WidthAndCancelFollowTheCancelChoice)
{
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        ProgressWindowController controller;
        controller.setIsCancelButtonAvailable(cancel);
        controller.setType(ProgressWindowController::ImportingImages);
        QDialog *window = controller.window();
        EXPECT_EQ(window->width(), cancel ? 588 : 480);
        // The window is not shown here, so isVisible() would be false in both cases; isHidden()
        // tells whether the button itself was hidden.
        EXPECT_EQ(controller.cancelButton()->isHidden(), !cancel);
        EXPECT_EQ(controller.cancelButton()->isEnabled(), cancel);
    }
}

TEST(ProgressWindowControllerTest, TypesSetTitleBarAndStatusWord)
{
    const QString importing = localized("ImportingImages") + QStringLiteral("...");
    struct Case
    {
        quint32 type;
        QString title;
        QString statusWord;
        bool indeterminate;
        bool percentageShown;
    };
    // Types 1, 3 and 7 share one title and differ in the status word, which is empty for type 7.
    // Type 0 has neither, and is the one row with a busy bar and no percentage.
    const Case cases[] = {
        {0, QString(), QString(), true, false},
        {1, importing, localized("ImportingImage"), false, true},
        {2, localized("ExportingSpreads"), localized("ExportingSpread"), false, true},
        {3, importing, localized("CopyingResourcesStatusString"), false, true},
        {7, importing, QString(), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        ProgressWindowController controller;
        controller.setType(c.type);
        QDialog *window = controller.window();
        EXPECT_EQ(window->windowTitle(), c.title);
        EXPECT_EQ(controller.statusString(), c.statusWord);
        // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator, so a maximum
        // of 0 stands for the indeterminate look.
        EXPECT_EQ(controller.progressIndicator()->maximum() == 0, c.indeterminate);
        EXPECT_EQ(controller.percentageTextField()->isHidden(), !c.percentageShown);
    }
}

TEST(ProgressWindowControllerTest, StartLineFollowsTheType)
{
    // Types 1 and 2 get their dots added to the localized text, while the line of type 3 is the
    // localized text as it is.
    const struct
    {
        quint32 type;
        QString line;
    } cases[] = {
        {1, localized("ImportingImages") + "..."},
        {2, localized("ExportingSpreads") + "..."},
        {3, localized("CopyingResources")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        ProgressWindowController controller;
        controller.setType(c.type);
        // window() is not called beforehand, so the start line has to come out right without it.
        controller.startProgressWithPercentage(0);
        EXPECT_EQ(controller.statusLabel()->text(), c.line);
    }
}

TEST(ProgressWindowControllerTest, PercentageIsRoundedAndNeverNotANumber)
{
    // Values go to the nearest whole number, so 99.6 already reads "100%". NaN falls back to 0,
    // and -0.3 must read "0%" without a minus sign.
    const struct
    {
        double value;
        const char *text;
    } cases[] = {{42.4, "42%"}, {99.6, "100%"},       {0.4, "0%"},
                 {100, "100%"}, {std::nan(""), "0%"}, {-0.3, "0%"}};
    ProgressWindowController controller;
    controller.setType(ProgressWindowController::ImportingImages);
    controller.window();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        // Called on the main thread, this changes the label at once; no event processing is needed
        // before the check.
        controller.updateProgressOnMainThreadWithPercentage(c.value);
        EXPECT_EQ(controller.percentageTextField()->text(), QString::fromLatin1(c.text));
    }
}

TEST(ProgressWindowControllerTest, CountedStatusLineAndZeroTotal)
{
    ProgressWindowController controller;
    controller.setType(ProgressWindowController::ImportingImages);
    controller.window();
    // 3 of 12 images is 3 * 100 / 12 = 25, which both the label and the bar must show.
    controller.updateProgressWithCountOfLoadedImages(3, 12);
    deliverQueuedChanges();
    EXPECT_EQ(controller.statusLabel()->text(), localized("ImportingImage") + " 3/12...");
    EXPECT_EQ(controller.percentageTextField()->text(), QStringLiteral("25%"));
    EXPECT_EQ(controller.progressIndicator()->value(), 25);

    // A total of zero must not reach the division: the percentage stays 0 and the line still shows
    // the counts.
    controller.updateProgressWithCountOfLoadedImages(0, 0);
    deliverQueuedChanges();
    EXPECT_EQ(controller.statusLabel()->text(), localized("ImportingImage") + " 0/0...");
    EXPECT_EQ(controller.percentageTextField()->text(), QStringLiteral("0%"));
}

TEST(ProgressWindowControllerTest, UpdatesFromAWorkerThreadReachTheWindow)
{
    ProgressWindowController controller;
    controller.setType(ProgressWindowController::ExportingSpreads);
    controller.window();
    std::thread worker([&controller] {
        controller.updateProgressWithPercentage(42.0, QStringLiteral("Spread 4"));
    });
    // Joining while the main thread handles no events also shows that the update does not wait for
    // the window; if it did, this would hang.
    worker.join();
    EXPECT_NE(controller.percentageTextField()->text(), QStringLiteral("42%"))
        << "changes wait for the main thread";
    deliverQueuedChanges();
    EXPECT_EQ(controller.percentageTextField()->text(), QStringLiteral("42%"));
    EXPECT_EQ(controller.statusLabel()->text(), QStringLiteral("Spread 4"));
}

TEST(ProgressWindowControllerTest, CancelOnceDisablesTellsTheDelegateAndKeepsTheWindow)
{
    ProgressWindowController controller;
    CancelRecorder delegate;
    controller.setDelegate(&delegate);
    controller.setIsCancelButtonAvailable(true);
    controller.setType(ProgressWindowController::ImportingImages);
    bool stillUp = false;
    // The timer fires once runModal() has its event loop running. The clicks and the close must
    // happen in there, since runModal() does not return before the window is closed.
    QTimer::singleShot(0, &controller, [&] {
        QTest::mouseClick(controller.cancelButton(), Qt::LeftButton);
        // The first click has disabled the button, so this one must not reach the delegate and the
        // count stays at 1.
        QTest::mouseClick(controller.cancelButton(), Qt::LeftButton);
        // Must be read before close(), because afterwards the window is gone whether or not
        // cancelling had closed it.
        stillUp = controller.window()->isVisible();
        controller.close();
    });
    controller.runModal();
    EXPECT_TRUE(stillUp);
    EXPECT_EQ(delegate.presses, 1);
    EXPECT_TRUE(controller.isCancellationRequested());
    EXPECT_FALSE(controller.cancelButton()->isEnabled());
}

TEST(ProgressWindowControllerTest, EscapeAndTheWindowCloseDoNotEndTheWork)
{
    ProgressWindowController controller;
    controller.setType(ProgressWindowController::Indeterminate);
    bool stillUp = false;
    QTimer::singleShot(0, &controller, [&] {
        // A plain QDialog is rejected by Escape, so the window has to hold this key back.
        QTest::keyClick(controller.window(), Qt::Key_Escape);
        stillUp = controller.window()->isVisible();
        controller.close();
    });
    controller.runModal();
    EXPECT_TRUE(stillUp);
    EXPECT_FALSE(controller.window()->isVisible());
}

TEST(ProgressWindowControllerTest, ImportReportsPassTheCancelRequestOn)
{
    // Has no base class, so the report methods must work with the manager's own type. It keeps
    // each flag it is handed, in order.
    struct Manager
    {
        void setShouldCancelImportProcess(bool cancel) { requests << cancel; }
        QList<bool> requests;
    } manager;
    ProgressWindowController controller;
    controller.setIsCancelButtonAvailable(true);
    controller.setType(ProgressWindowController::ImportingImages);
    controller.window();
    controller.imagesManagerDidUpdateCountOfLoadedImages(&manager, 1, 4);
    // Pressing cancel does not itself call the manager; the request travels with the next report,
    // which gives false for the first report and true for the second.
    controller.cancelButtonPressed();
    controller.imagesManagerDidUpdateCountOfLoadedImages(&manager, 2, 4);
    EXPECT_EQ(manager.requests, (QList<bool>{false, true}));

    // The finish report closes the window from the import's thread and waits for it.
    QTimer::singleShot(0, &controller, [&controller, &manager] {
        // The thread is detached because joining it here would block the main thread, which the
        // finish report is waiting for.
        std::thread([&controller, &manager] {
            controller.imagesManagerDidFinishImporting(&manager);
        }).detach();
    });
    controller.runModal();
    EXPECT_FALSE(controller.window()->isVisible());
}

TEST(ProgressWindowControllerTest, WorkThatEndsBeforeTheModalRunEndsItAtOnce)
{
    ProgressWindowController controller;
    controller.window();
    // Nothing is running modally yet, so the controller has to remember this close for the
    // runModal() that follows.
    controller.close();
    controller.runModal(); // returns: nothing would close the window otherwise
    EXPECT_FALSE(controller.window()->isVisible());
}

TEST(ProgressWindowServiceTest, RunsTheWorkOnAnotherThreadUnderTheWindow)
{
    ProgressWindowService service;
    // Written by the worker and read by the test's thread, hence atomic.
    std::atomic<bool> onOtherThread{false};
    QString shownPercentage;
    QTimer probe;
    probe.setInterval(5);
    // Runs on the main thread inside the service's modal loop. The service hands out no window
    // here, so the probe takes the active modal dialog and finds the label by its object name.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            if (auto *label = window->findChild<QLabel *>(QStringLiteral("percentageTextField")))
                if (label->text() == QStringLiteral("42%"))
                    shownPercentage = label->text();
        }
    });
    probe.start();
    ProgressTask task;
    task.type = ProgressTaskType::ImportingImages;
    service.runModal(task, [&](ProgressReporter &reporter) {
        onOtherThread = QThread::currentThread() != qApp->thread();
        reporter.updateProgressWithCountOfLoadedImages(42, 100);
        // Holds the work open until the probe has seen the label, as the window could otherwise
        // close between two ticks. After 5 seconds it gives up, so a missing label fails the test
        // instead of hanging it.
        const qint64 until = QDateTime::currentMSecsSinceEpoch() + 5000;
        while (shownPercentage.isEmpty() && QDateTime::currentMSecsSinceEpoch() < until)
            QThread::msleep(5);
    });
    EXPECT_TRUE(onOtherThread);
    EXPECT_EQ(shownPercentage, QStringLiteral("42%"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
