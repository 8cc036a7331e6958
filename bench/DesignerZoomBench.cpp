// One zoom step (Ctrl+= or Ctrl+-) on a spread of 24 frames (distinct 6,000 x 4,000 photos,
// made here, their cached versions built by the real builder) in the designer at twice the
// density, offscreen: each step timed from the key to the end of the repaint it causes (the
// spread and every frame laid out again, the view scrolled and painted). Rounds go in from the
// fit to 200 % and back out; medians and 95th percentiles over all steps.
//
// Goal: median step < 16 ms.
#include "BenchSupport.h"
#include "DesignerBenchSupport.h"
#include "ProjectDocumentBenchFixture.h"

#include <LandscapeTestAlbum.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVDesignerAreaScrollViewDelegate.h>
#include <designer/canvas/DVFrameView.h>
#include <designer/canvas/DVImageFrameView.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/chrome/DVDesignerAreaMainView.h>
#include <designer/model/DVDropManager.h>
#include <designer/model/DVGuidesManagerInterface.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVParameters.h>
#include <designer/tools/DVDesignerToolsFactory.h>
#include <images/ImageResource.h>
#include <images/ImageVersionLoader.h>
#include <images/ImagesManager.h>
#include <platform/FVError.h>
#include <platform/UndoManager.h>
#include <templates/LayoutFrame.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using designerbench::benchMedian;
using designerbench::DesignerBenchWindow;
using designerbench::percentile95;
using designerbench::turnUntil;

constexpr int kPhotos = 24;
constexpr int kRounds = 5;
constexpr QSize kWindowSize(1400, 900);

void sendKey(QWidget *viewport, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
    QApplication::sendEvent(viewport, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier);
    QApplication::sendEvent(viewport, &release);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    ProjectDocumentBenchFixture::useBenchEnvironment(home.path());
    qputenv("QT_SCALE_FACTOR", "2");
    if (VIPS_INIT(argv[0]))
        return 1;
    QApplication application(argc, argv);

    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : home.filePath(QStringLiteral("photos"));
    QDir().mkpath(folder);
    designerbench::OpenedBenchDesigner opened;
    if (!opened.open(folder, kPhotos, kWindowSize))
        return 1;
    DVDesignerAreaMainView *mainView = opened.mainView;
    DVManager &manager = *opened.manager;
    DVDesignerAreaScrollView *scroll = opened.scroll;
    manager.parameters().showSmartGuides = false;
    manager.guidesManager()->setIsNeedToHideSmartGuides(true);
    QCoreApplication::processEvents();

    QWidget *viewport = scroll->viewport();
    viewport->setFocus();
    std::vector<double> allSteps;
    std::vector<double> roundMedians;
    for (int round = 0; round <= kRounds; ++round) {
        std::vector<double> steps;
        const auto stepOnce = [&](int key) {
            const double before = manager.contentScale();
            QElapsedTimer timer;
            timer.start();
            sendKey(viewport, key);
            viewport->repaint();
            const double elapsed = double(timer.nsecsElapsed()) / 1e6;
            if (manager.contentScale() == before)
                return false;
            steps.push_back(elapsed);
            return true;
        };
        while (stepOnce(Qt::Key_Equal)) {
        }
        // Back out as many steps as went in.
        const std::size_t in = steps.size();
        for (std::size_t i = 0; i < in && stepOnce(Qt::Key_Minus); ++i) {
        }
        mainView->zoomToFit();
        QCoreApplication::processEvents();
        // The first round warms the caches and fonts: not counted.
        if (round == 0)
            continue;
        std::printf("round %d: %zu steps, median %.2f ms, p95 %.2f ms\n", round, steps.size(),
                    benchMedian(steps), percentile95(steps));
        roundMedians.push_back(benchMedian(steps));
        allSteps.insert(allSteps.end(), steps.begin(), steps.end());
    }
    const double median = benchMedian(roundMedians);
    std::printf("\nmedian of %d rounds at 2x, 24 frames:\n", kRounds);
    std::printf("  zoom step to end of repaint  median %6.2f ms   goal < 16 ms   %s\n", median,
                median < 16 ? "met" : "missed");
    std::printf("  95th percentile                     %6.2f ms\n", percentile95(allSteps));
    delete mainView;
    vips_shutdown();
    return 0;
}
