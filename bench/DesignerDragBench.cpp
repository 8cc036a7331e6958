// Dragging a selection of 24 frames (distinct 6,000 x 4,000 photos, made here, their cached
// versions built by the real builder) across a spread in the designer at twice the density,
// offscreen: 200 mouse moves, each timed from the event to the end of the repaint it causes.
// The anchor, in the same run: a plain QGraphicsView moving the same 24 pixmap items by the same
// steps, each to the end of its repaint. Rounds interleave; medians and 95th percentiles over all
// steps.
//
// Goals: median step < 8 ms, 95th percentile < 16 ms, at most 1.5 x the anchor.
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
#include <QMouseEvent>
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
constexpr int kSteps = 200;
constexpr int kStepPoints = 2;
constexpr QSize kWindowSize(1400, 900);

void sendMouse(QWidget *viewport, QEvent::Type type, const QPoint &at, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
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
    QWidget &window = opened.window;
    UndoManager &visitUndo = opened.visitUndo;
    DVDesignerAreaMainView *mainView = opened.mainView;
    DVManager &manager = *opened.manager;
    DVDesignerAreaScrollView *scroll = opened.scroll;
    DVContentView *canvas = opened.canvas;
    manager.parameters().showSmartGuides = false;
    manager.guidesManager()->setIsNeedToHideSmartGuides(true);
    canvas->selectAll();
    QCoreApplication::processEvents();
    if (canvas->selectedLayers().size() != kPhotos) {
        std::fprintf(stderr, "the selection holds %lld frames\n",
                     qlonglong(canvas->selectedLayers().size()));
        return 1;
    }

    // The anchor: the same pictures at the same places in a plain view of the same size.
    QGraphicsScene anchorScene(QRectF(scroll->documentVisibleRect()));
    QList<QGraphicsPixmapItem *> anchorItems;
    for (DVRootLayer *layer : canvas->designerViewObjects()) {
        const auto *frame = dynamic_cast<const DVFrameView *>(layer);
        const DVImageFrameView *photo = frame ? frame->imageFrameView() : nullptr;
        if (!photo)
            continue;
        auto *item = anchorScene.addPixmap(photo->picture());
        const QRectF target = frame->mapRectToScene(frame->bounds());
        item->setTransformationMode(Qt::SmoothTransformation);
        item->setPos(target.topLeft());
        item->setScale(target.width() / photo->picture().deviceIndependentSize().width());
        anchorItems.append(item);
    }
    QGraphicsView anchor(&anchorScene, &window);
    anchor.setGeometry(window.rect());
    anchor.setFrameShape(QFrame::NoFrame);
    anchor.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    anchor.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    anchor.hide();

    QWidget *viewport = scroll->viewport();
    const QRectF firstFrame = canvas->selectedLayers().first()->sceneBoundingRect();
    const QPoint start = scroll->mapFromScene(firstFrame.center());
    std::vector<double> canvasSteps;
    std::vector<double> anchorSteps;
    std::vector<double> roundCanvas;
    std::vector<double> roundAnchor;
    for (int round = 0; round <= kRounds; ++round) {
        // The designer: press on a selected frame, 200 moves, release (one undo step), undo.
        anchor.hide();
        QCoreApplication::processEvents();
        std::vector<double> steps;
        sendMouse(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= kSteps; ++i) {
            QElapsedTimer timer;
            timer.start();
            sendMouse(viewport, QEvent::MouseMove, start + QPoint(i * kStepPoints, i / 4),
                      Qt::NoButton, Qt::LeftButton);
            viewport->repaint();
            steps.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        sendMouse(viewport, QEvent::MouseButtonRelease,
                  start + QPoint(kSteps * kStepPoints, kSteps / 4), Qt::LeftButton, Qt::NoButton);
        const bool committed = visitUndo.canUndo();
        visitUndo.undo();
        QCoreApplication::processEvents();

        // The anchor: the same 24 pixmaps moved by the same steps.
        anchor.show();
        anchor.raise();
        QCoreApplication::processEvents();
        std::vector<double> anchorRound;
        QList<QPointF> origins;
        for (QGraphicsPixmapItem *item : anchorItems)
            origins.append(item->pos());
        for (int i = 1; i <= kSteps; ++i) {
            QElapsedTimer timer;
            timer.start();
            for (qsizetype k = 0; k < anchorItems.size(); ++k)
                anchorItems.at(k)->setPos(origins.at(k) + QPointF(i * kStepPoints, i / 4));
            anchor.viewport()->repaint();
            anchorRound.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        for (qsizetype k = 0; k < anchorItems.size(); ++k)
            anchorItems.at(k)->setPos(origins.at(k));
        // The first round warms the caches and fonts: not counted.
        if (round == 0)
            continue;
        std::printf("round %d: designer median %.2f ms, p95 %.2f ms%s; anchor median %.2f ms, "
                    "p95 %.2f ms\n",
                    round, benchMedian(steps), percentile95(steps),
                    committed ? "" : " (no undo step!)", benchMedian(anchorRound),
                    percentile95(anchorRound));
        roundCanvas.push_back(benchMedian(steps));
        roundAnchor.push_back(benchMedian(anchorRound));
        canvasSteps.insert(canvasSteps.end(), steps.begin(), steps.end());
        anchorSteps.insert(anchorSteps.end(), anchorRound.begin(), anchorRound.end());
    }
    const double median = benchMedian(roundCanvas);
    const double p95 = percentile95(canvasSteps);
    const double anchorMedian = benchMedian(roundAnchor);
    const double ratio = anchorMedian > 0 ? median / anchorMedian : 0;
    std::printf("\nmedian of %d interleaved rounds of %d steps at 2x, 24 frames selected:\n",
                kRounds, kSteps);
    std::printf("  step to end of repaint  median %6.2f ms   goal < 8 ms    %s\n", median,
                median < 8 ? "met" : "missed");
    std::printf("  95th percentile                %6.2f ms   goal < 16 ms   %s\n", p95,
                p95 < 16 ? "met" : "missed");
    std::printf(
        "  anchor (plain QGraphicsView)   %6.2f ms (p95 %.2f ms): %.2f x, goal <= 1.5 x  %s\n",
        anchorMedian, percentile95(anchorSteps), ratio, ratio <= 1.5 ? "met" : "missed");
    delete mainView;
    vips_shutdown();
    return 0;
}
