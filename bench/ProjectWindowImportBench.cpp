// 200 small JPEGs imported through the project window (the import command's hand-off to the
// refreshed status field, the progress window included) against the image set's own hand-in of
// the same files, called directly until its batch ends, in the same run. Prints the medians of
// the runs and their ratio. Goal: at most 1.1 times the anchor.
#include "ProjectDocumentBenchFixture.h"

#include <images/ImagesManager.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/MainProgressView.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>

using ProjectDocumentBenchFixture::kRuns;
using ProjectDocumentBenchFixture::medianMilliseconds;
using ProjectDocumentBenchFixture::useBenchEnvironment;

namespace {

constexpr int kImportBenchFiles = 200;

// Polls `done` from the GUI thread and runs the event loop in between, so queued signals and
// timers that finish an import can be delivered. `done` is asked first, so a condition that
// already holds returns without handling any event. After 120 seconds the answer is false, which
// fails the run instead of hanging the benchmark.
bool importBenchWait(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 120000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

/// A saved empty project in its own folder, opened as a document.
std::unique_ptr<FVProjectDocument> importBenchProject(const QString &folder)
{
    // Whatever an earlier call left under this path goes first, so the project starts in an empty
    // folder. A failed save gives null, which both callers turn into a failed run.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QUrl url = QUrl::fromLocalFile(folder + QStringLiteral("/Import.fvproj"));
    auto document = std::make_unique<FVProjectDocument>();
    document->assignNewUUID();
    document->setFileURL(url);
    document->setFullPathOnDisk(url.toLocalFile());
    if (!document->saveDocument())
        return nullptr;
    return document;
}

} // namespace

int main(int argc, char **argv)
{
    // Declared before the application and so removed after it. The environment is set first
    // because Qt reads settings such as its platform plugin while QApplication is constructed.
    QTemporaryDir home;
    useBenchEnvironment(home.path());
    QApplication application(argc, argv);
    QTemporaryDir work;
    const QString photos = work.filePath(QStringLiteral("photos"));
    QDir().mkpath(photos);
    for (int i = 0; i < kImportBenchFiles; ++i) {
        QImage image(320, 213, QImage::Format_RGB32);
        // 7 and 360 share no factor, so the 200 files get 200 different hues: number 51 has 357,
        // number 52 wraps to 4.
        image.fill(QColor::fromHsv((i * 7) % 360, 160, 200));
        image.save(QStringLiteral("%1/IMG_%2.jpg").arg(photos).arg(i, 4, 10, QLatin1Char('0')),
                   "JPEG", 85);
    }
    // Shared by both sides and never reset, so no two runs use the same project folder.
    int run = 0;

    bool anchorOk = true;
    const double anchor = medianMilliseconds(
        [&] {
            std::unique_ptr<FVProjectDocument> document =
                importBenchProject(work.filePath(QStringLiteral("anchor-%1").arg(run++)));
            if (!document)
                return false;
            ImagesManager *images = document->imagesManager();
            images->setRegisterUndo(false);
            // The folder is handed in, not the files, so the count also checks that it was
            // expanded to all 200. No list or a wrong count fails at once, without waiting.
            const std::optional<QStringList> added = images->processPathsAddedToProject({photos});
            return added && added->size() == kImportBenchFiles
                && importBenchWait([&] { return !images->loadingInProcess(); });
        },
        &anchorOk);

    bool windowOk = true;
    const double window = medianMilliseconds(
        [&] {
            std::unique_ptr<FVProjectDocument> document =
                importBenchProject(work.filePath(QStringLiteral("window-%1").arg(run++)));
            if (!document)
                return false;
            auto projectWindow = std::make_unique<FVProjectWindow>();
            // The document gets a bare pointer; the window stays owned here.
            document->setDocwindow(projectWindow.get());
            document->windowControllerDidLoadNib();
            QCoreApplication::processEvents();
            ImagesManager *images = document->imagesManager();
            images->setRegisterUndo(false);
            const QString expected = QString::number(kImportBenchFiles);
            projectWindow->imageImport().importImagesToProjectWithPaths({photos});
            // Nothing is returned by the import call, so its end is read from state. The image
            // count alone is not enough: loading must have ended, the progress delegate must be
            // released and the status text must contain "200".
            const bool ok = importBenchWait([&] {
                return images->arrayUUIDs().size() == kImportBenchFiles && !images->loadingInProcess()
                    && !images->isProgressDelegateRequired()
                    && projectWindow->mainProgressView()->currentTextLabel().contains(expected);
            });
            // The window is destroyed while the document it shows still exists.
            projectWindow->hide();
            projectWindow.reset();
            return ok;
        },
        &windowOk);

    // A window median of 420 ms over an anchor of 400 ms gives 1.05, within the goal. A zero
    // anchor gives 0 instead of a division by zero.
    const double ratio = anchor > 0 ? window / anchor : 0;
    std::printf("import of %d small JPEGs, medians of %d runs:\n", kImportBenchFiles, kRuns);
    std::printf("  image set hand-in alone (anchor):        %8.1f ms  %s\n", anchor,
                anchorOk ? "ok" : "FAILED");
    std::printf("  through the window to the status field: %8.1f ms  %s\n", window,
                windowOk ? "ok" : "FAILED");
    std::printf("  ratio %.2f  goal <= 1.10: %s\n", ratio, ratio <= 1.1 ? "met" : "NOT met");
    // Only failed runs change the exit code; a missed ratio is just printed.
    return anchorOk && windowOk ? 0 : 1;
}
