// The modal progress window of an image import, as the window shows it: it waits for its short
// delay, runs while the image library still loads, reports to the import from the worker's
// thread, closes at the import's end and then hands back the identifiers of cancelled images.
#include "ProjectWindowTestSupport.h"

#include <projectwindow/TrackingEventView.h>

#include <images/ImagesManager.h>
#include <platform/Dispatch.h>
#include <ui/controls/ProgressWindowController.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace {

/// What the completion was given, once it was called.
struct ImportOutcome
{
    std::optional<QStringList> canceled;
    bool modalSeen = false;
    bool overlayCaughtClicks = false;
};

bool waitForImportEnd(const ImportOutcome &outcome)
{
    for (int i = 0; i < 400 && !outcome.canceled; ++i)
        QTest::qWait(10);
    return outcome.canceled.has_value();
}

} // namespace

TEST(ImportProgressWindowTest, AnImportThatEndedWithinTheDelayShowsNoWindowButStillAnswers)
{
    WindowFixture fixture;
    fixture.open();
    ImagesManager *images = fixture.document.imagesManager();
    images->setLoadingInProcess(false);
    images->setUuidsOfCanceledImages({QStringLiteral("image-7")});
    ImportOutcome outcome;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget())
            outcome.modalSeen = true;
    });
    watch.start(5);
    fixture.panels.calls.calls.clear();
    fixture.window->imageImport().showImprotingProgressWindow(
        [&outcome](const QStringList &canceled) { outcome.canceled = canceled; });
    // Nothing happens before the delay has passed.
    EXPECT_FALSE(outcome.canceled);
    ASSERT_TRUE(waitForImportEnd(outcome));
    EXPECT_EQ(*outcome.canceled, QStringList{QStringLiteral("image-7")});
    EXPECT_FALSE(outcome.modalSeen);
    EXPECT_EQ(images->progresDelegate(), nullptr);
    EXPECT_FALSE(fixture.window->trackingEventView()->isVisible());
    EXPECT_TRUE(fixture.panels.calls.calls.contains(QStringLiteral("browser:deselectAllImages")));
}

TEST(ImportProgressWindowTest, ARunningImportShowsTheWindowUntilItEndsAndCancelReachesTheImport)
{
    WindowFixture fixture;
    fixture.open();
    ImagesManager *images = fixture.document.imagesManager();
    images->setLoadingInProcess(true);
    images->setIsProgressDelegateRequired(true);

    // The import's worker: it waits for the progress window to be ready, reports from its own
    // thread, and ends the batch on the main thread, as the image library does.
    std::atomic_bool cancelSeenByImport{false};
    std::thread worker([&] {
        images->waitForProgressDelegate(5000);
        for (int loaded = 1; loaded <= 500 && !cancelSeenByImport; ++loaded) {
            if (ImagesManagerDelegate *progress = images->progresDelegate())
                progress->imagesManagerDidUpdateCountOfLoadedImages(images, loaded, 40);
            cancelSeenByImport = images->shouldCancelImportProcess();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        Dispatch::mainSync([images] {
            images->setLoadingInProcess(false);
            images->setUuidsOfCanceledImages({QStringLiteral("image-3"), QStringLiteral("image-4")});
            if (ImagesManagerDelegate *progress = images->progresDelegate())
                progress->imagesManagerDidFinishImporting(images);
        });
    });

    ImportOutcome outcome;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || outcome.modalSeen)
            return;
        outcome.modalSeen = true;
        // Every click into the project window goes to the overlay meanwhile.
        outcome.overlayCaughtClicks = fixture.window->trackingEventView()->isVisible()
                                      && fixture.window->trackingEventView()->activeArea().isNull();
        auto *cancel = modal->findChild<QPushButton *>(QStringLiteral("cancelButton"));
        ASSERT_NE(cancel, nullptr);
        EXPECT_TRUE(cancel->isVisible());
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    user.start(5);
    fixture.window->imageImport().showImprotingProgressWindow(
        [&outcome](const QStringList &canceled) { outcome.canceled = canceled; });
    const bool ended = waitForImportEnd(outcome);
    worker.join();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(outcome.modalSeen);
    EXPECT_TRUE(outcome.overlayCaughtClicks);
    EXPECT_TRUE(cancelSeenByImport);
    EXPECT_EQ(*outcome.canceled, (QStringList{QStringLiteral("image-3"), QStringLiteral("image-4")}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(images->progresDelegate(), nullptr);
    EXPECT_FALSE(fixture.window->trackingEventView()->isVisible());
}
