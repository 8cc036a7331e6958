// Opens the project of the document benchmark (5,000 images in 700 spreads) to an interactive
// project window, offscreen: the document's open, the window's set-up and stored layout, and
// the first paint of every panel into an image. The anchor, in the same run, is the document's
// open alone. Prints the medians of five runs and their ratio. Goal: at most 1.3 times the
// anchor and under 2 s. `folvara_bench_project_window PROJECT` opens a project of the
// real-project benchmark instead (FOLVARA_HOME set to the home it was built in).
#include "ProjectDocumentBenchFixture.h"

#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/MainProgressView.h>
#include <projectwindow/ToolbarView.h>
#include <projectwindow/browser/ImageBrowserViewInterface.h>
#include <projectwindow/inspector/RightPanelSuperviewInterface.h>
#include <projectwindow/ProjectWindowPanels.h>
#include <projectwindow/spreads/SpreadsView.h>
#include <projectwindow/spreads/SpreadsViewInterface.h>
#include <projectwindow/timeline/TimelineViewInterface.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using ProjectDocumentBenchFixture::fillProject;
using ProjectDocumentBenchFixture::kRuns;
using ProjectDocumentBenchFixture::medianMilliseconds;
using ProjectDocumentBenchFixture::useBenchEnvironment;

namespace {

/// Paints the panel as the window system would and answers whether it drew anything.
bool paintIntoImage(QWidget *panel)
{
    if (!panel || panel->width() <= 0 || panel->height() <= 0)
        return false;
    QImage image(panel->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    panel->render(&image);
    return image.pixel(image.width() / 2, image.height() / 2) != 0;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    useBenchEnvironment(home.path());
    QApplication application(argc, argv);
    QTemporaryDir folder;
    // A project given by path (with FOLVARA_HOME set to the home it was made in) is opened as it
    // is; otherwise the benchmarks' project is written first.
    const bool given = argc > 1;
    const QUrl url = QUrl::fromLocalFile(
        given ? QString::fromLocal8Bit(argv[1]) : folder.filePath(QStringLiteral("Bench.fvproj")));
    if (!given) {
        FVProjectDocument document;
        fillProject(document);
        document.setFileURL(url);
        document.setFullPathOnDisk(url.toLocalFile());
        if (!document.saveDocument()) {
            std::printf("the project could not be written\n");
            return 1;
        }
    }

    bool opened = true;
    const double anchor = medianMilliseconds(
        [&] {
            FVProjectDocument document;
            return document.readFromURL(url, QStringLiteral("public.data"), nullptr);
        },
        &opened);

    bool shown = true;
    qsizetype spreads = 0;
    qsizetype images = 0;
    const double window = medianMilliseconds(
        [&] {
            auto document = std::make_unique<FVProjectDocument>();
            if (!document->readFromURL(url, QStringLiteral("public.data"), nullptr))
                return false;
            ProjectWindowPanels panels;
            panels.spreadsView = &SpreadsView::makePanel;
            auto projectWindow = std::make_unique<FVProjectWindow>(std::move(panels));
            document->setDocwindow(projectWindow.get());
            document->windowControllerDidLoadNib();
            QCoreApplication::processEvents();
            bool painted = true;
            for (QWidget *part :
                 {static_cast<QWidget *>(projectWindow->toolbarView()),
                  static_cast<QWidget *>(projectWindow->mainProgressView()),
                  projectWindow->spreadsView()->panelWidget(),
                  projectWindow->timelineView()->panelWidget(),
                  projectWindow->imageBrowserView()->panelWidget(),
                  projectWindow->rightPanelSuperview()->panelWidget()})
                painted = paintIntoImage(part) && painted;
            spreads = document->albumManager()->spreadsForCurrentPublishingDestination().size();
            images = document->imagesManager()->arrayUUIDs().size();
            projectWindow->hide();
            projectWindow.reset();
            return painted;
        },
        &shown);

    const double ratio = anchor > 0 ? window / anchor : 0;
    std::printf("project window, %lld images in %lld spreads, medians of %d runs:\n",
                static_cast<long long>(images), static_cast<long long>(spreads), kRuns);
    std::printf("  document open alone (anchor):          %8.1f ms  %s\n", anchor,
                opened ? "ok" : "FAILED");
    std::printf("  open to an interactive window, painted: %8.1f ms  %s\n", window,
                shown ? "ok" : "FAILED");
    std::printf("  ratio %.2f  goal <= 1.30: %s;  under 2000 ms: %s\n", ratio,
                ratio <= 1.3 ? "met" : "NOT met", window < 2000 ? "met" : "NOT met");
    return opened && shown ? 0 : 1;
}
