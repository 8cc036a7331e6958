// Dragging a selection of 24 frames (distinct 6,000 x 4,000 photos, made here, their cached
// versions built by the real builder) across a spread in the designer at twice the density:
// 200 mouse moves, each timed from the event to the end of the repaint it causes, the way the
// event loop delivers it (only what changed is painted and flushed). Two drags of the same
// frames: a plain one (smart guides off, no badges) and one with smart guides on, every frame
// showing its proofing number and every frame the upscale warning, where the selection snaps to
// the spread's middle on its way. The anchor: a plain QGraphicsView in a window beside the
// designer's, moving the same 24 pixmap items by the same steps, each to the end of its repaint;
// designer and anchor steps alternate, so that both meet the same load. Beside the drags, the
// whole canvas repainted at rest (no badges) against the anchor's whole view, alternating too. Medians of
// the rounds' medians, 95th percentiles over all steps.
//
// Run it under X at twice the density with room for both windows side by side, e.g.
//   xvfb-run -s "-screen 0 5600x1800x24" folvara_bench_designer_drag [photos] [--repaint-only]
//
// Goals (the drag with guides and badges): median step < 8 ms, 95th percentile < 16 ms, at most
// 1.3 x the anchor; the whole repaint at most 1.2 x the anchor's.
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
#include <designer/canvas/DVGuidesDrawerView.h>
#include <designer/canvas/DVImageFrameView.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/chrome/DVDesignerAreaMainView.h>
#include <designer/model/DVDropManager.h>
#include <designer/model/DVGuidesManagerInterface.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVParameters.h>
#include <designer/objects/DVImageFrame.h>
#include <designer/tools/DVDesignerToolsFactory.h>
#include <foundation/DefaultsCenter.h>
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
#include <QPaintEvent>
#include <QScreen>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using designerbench::benchMedian;
using designerbench::percentile95;
using designerbench::turnUntil;

constexpr int kPhotos = 24;
constexpr int kRounds = 5;
constexpr int kSteps = 200;
constexpr int kStepPoints = 2;
constexpr int kRestRepaints = 30;
constexpr QSize kWindowSize(1400, 900);

void sendMouse(QWidget *viewport, QEvent::Type type, const QPoint &at, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// Counts the paints of a viewport and the device pixels they covered.
class PaintCounter final : public QObject
{
public:
    explicit PaintCounter(QWidget *viewport)
        : m_viewport(viewport)
    {
        viewport->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_viewport && event->type() == QEvent::Paint) {
            ++paints;
            for (const QRect &rect : static_cast<QPaintEvent *>(event)->region())
                points += double(rect.width()) * rect.height();
        }
        return false;
    }
    int paints = 0;
    double points = 0.0;

private:
    QWidget *m_viewport;
};

// Turns the event loop until the change just made has been painted (or, when it changed
// nothing on screen, until nothing more is pending).
void finishFrame(const PaintCounter &counter)
{
    const int before = counter.paints;
    for (int pass = 0; pass < 4 && counter.paints == before; ++pass)
        QCoreApplication::processEvents();
}

// The anchor: the same pictures at the same places in a plain view of the same size.
class AnchorView
{
public:
    AnchorView(const DVContentView &canvas, const QRectF &visible, QSize size)
        : m_scene(visible)
    {
        for (DVRootLayer *layer : canvas.designerViewObjects()) {
            const auto *frame = dynamic_cast<const DVFrameView *>(layer);
            const DVImageFrameView *photo = frame ? frame->imageFrameView() : nullptr;
            if (!photo)
                continue;
            auto *item = m_scene.addPixmap(photo->picture());
            const QRectF target = frame->mapRectToScene(frame->bounds());
            item->setTransformationMode(Qt::SmoothTransformation);
            item->setPos(target.topLeft());
            item->setScale(target.width() / photo->picture().deviceIndependentSize().width());
            m_items.append(item);
            m_origins.append(item->pos());
        }
        m_view.setScene(&m_scene);
        m_view.setFrameShape(QFrame::NoFrame);
        m_view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view.resize(size);
        m_counter = std::make_unique<PaintCounter>(m_view.viewport());
    }
    QGraphicsView &view() { return m_view; }
    qsizetype itemCount() const { return m_items.size(); }
    void moveBy(const QPoint &offset)
    {
        for (qsizetype k = 0; k < m_items.size(); ++k)
            m_items.at(k)->setPos(m_origins.at(k) + QPointF(offset));
    }
    const PaintCounter &counter() const { return *m_counter; }

private:
    QGraphicsScene m_scene;
    QGraphicsView m_view;
    QList<QGraphicsPixmapItem *> m_items;
    QList<QPointF> m_origins;
    std::unique_ptr<PaintCounter> m_counter;
};

struct DragResult
{
    std::vector<double> steps;
    std::vector<double> anchorSteps;
    int paints = 0;
    int anchorPaints = 0;
    double paintedShare = 0.0; // of the viewport, per painted frame
    int stepsWithGuides = 0;
    int snappedSteps = 0;
    bool committed = false;
};

QPoint stepOffset(int step)
{
    return QPoint(step * kStepPoints, step / 4);
}

// Press on a selected frame, 200 moves, release (one undo step), undo; each move followed by
// the anchor's move of its pixmaps by the same offset.
DragResult dragOnce(designerbench::OpenedBenchDesigner &opened, AnchorView &anchor,
                    const QPoint &start)
{
    DVContentView *canvas = opened.canvas;
    QWidget *viewport = opened.scroll->viewport();
    PaintCounter counter(viewport);
    DragResult result;
    DVRootLayer *first = canvas->selectedLayers().first();
    const QPointF origin = first->scenePos();
    sendMouse(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    finishFrame(counter);
    const int paintsBefore = counter.paints;
    const double pointsBefore = counter.points;
    const int anchorPaintsBefore = anchor.counter().paints;
    for (int i = 1; i <= kSteps; ++i) {
        const QPoint offset = stepOffset(i);
        QElapsedTimer timer;
        timer.start();
        sendMouse(viewport, QEvent::MouseMove, start + offset, Qt::NoButton, Qt::LeftButton);
        finishFrame(counter);
        result.steps.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (canvas->guidesDrawer() && !canvas->guidesDrawer()->guidesToDraw().isEmpty())
            ++result.stepsWithGuides;
        // Off the pointer's offset once moving (the first steps lie within the drag's
        // threshold, where nothing moves yet).
        const QPointF moved = first->scenePos() - origin;
        if (!moved.isNull()
            && (std::abs(moved.x() - offset.x()) > 0.5 || std::abs(moved.y() - offset.y()) > 0.5))
            ++result.snappedSteps;

        timer.restart();
        anchor.moveBy(offset);
        finishFrame(anchor.counter());
        result.anchorSteps.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    result.paints = counter.paints - paintsBefore;
    result.anchorPaints = anchor.counter().paints - anchorPaintsBefore;
    const double viewportPoints = double(viewport->width()) * viewport->height();
    if (result.paints > 0)
        result.paintedShare = (counter.points - pointsBefore) / result.paints / viewportPoints;
    sendMouse(viewport, QEvent::MouseButtonRelease, start + stepOffset(kSteps), Qt::LeftButton,
              Qt::NoButton);
    result.committed = opened.visitUndo.canUndo();
    opened.visitUndo.undo();
    anchor.moveBy(QPoint());
    QCoreApplication::processEvents();
    return result;
}

// Smart guides, proofing numbers and upscale warnings on or off.
void showGuidesAndBadges(designerbench::OpenedBenchDesigner &opened, bool shown)
{
    DVManager &manager = *opened.manager;
    manager.parameters().showSmartGuides = shown;
    manager.guidesManager()->setIsNeedToHideSmartGuides(!shown);
    DefaultsCenter::sharedInstance().setShowProofingImageNumbers(shown);
    opened.delegate->outputScale = shown ? 2.5 : -1.0;
    for (DVRootLayer *layer : opened.canvas->designerViewObjects()) {
        if (auto *frame = dynamic_cast<DVFrameView *>(layer)) {
            frame->updateProofinInformation();
            frame->updateWarningLayer();
        }
    }
    QCoreApplication::processEvents();
}

double repaintMilliseconds(QWidget *viewport)
{
    QElapsedTimer timer;
    timer.start();
    viewport->repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Series
{
    std::vector<double> steps;
    std::vector<double> roundMedians;
    std::vector<double> anchorSteps;
    std::vector<double> anchorRoundMedians;
    int paints = 0;
    int anchorPaints = 0;
    double paintedShare = 0.0;
    int stepsWithGuides = 0;
    int snappedSteps = 0;
    bool committed = true;

    void keep(const DragResult &result)
    {
        roundMedians.push_back(benchMedian(result.steps));
        steps.insert(steps.end(), result.steps.begin(), result.steps.end());
        anchorRoundMedians.push_back(benchMedian(result.anchorSteps));
        anchorSteps.insert(anchorSteps.end(), result.anchorSteps.begin(), result.anchorSteps.end());
        paints += result.paints;
        anchorPaints += result.anchorPaints;
        paintedShare += result.paintedShare / kRounds;
        stepsWithGuides += result.stepsWithGuides;
        snappedSteps += result.snappedSteps;
        committed = committed && result.committed;
    }
    void print(const char *name, bool goals) const
    {
        const double median = benchMedian(roundMedians);
        const double p95 = percentile95(steps);
        const double anchor = benchMedian(anchorRoundMedians);
        const double ratio = anchor > 0 ? median / anchor : 0;
        const auto verdict = [goals](bool met) { return !goals ? "" : met ? "(met)" : "(missed)"; };
        std::printf("  %-28s median %6.2f ms %-8s p95 %6.2f ms %-8s anchor %5.2f ms (p95 %5.2f "
                    "ms): %.2f x %s\n",
                    name, median, verdict(median < 8), p95, verdict(p95 < 16), anchor,
                    percentile95(anchorSteps), ratio, verdict(ratio <= 1.3));
    }
};

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    ProjectDocumentBenchFixture::useBenchEnvironment(home.path());
    // The display the program runs on where there is one (the flush to it is part of a frame).
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_SCALE_FACTOR", "2");
    if (VIPS_INIT(argv[0]))
        return 1;
    QApplication application(argc, argv);

    // The photo folder is the first argument that is not an option.
    QString folder = home.filePath(QStringLiteral("photos"));
    for (const QString &argument : QCoreApplication::arguments().mid(1)) {
        if (!argument.startsWith(QLatin1String("--"))) {
            folder = argument;
            break;
        }
    }
    QDir().mkpath(folder);
    designerbench::OpenedBenchDesigner opened;
    if (!opened.open(folder, kPhotos, kWindowSize))
        return 1;
    DVDesignerAreaMainView *mainView = opened.mainView;
    DVManager &manager = *opened.manager;
    DVDesignerAreaScrollView *scroll = opened.scroll;
    DVContentView *canvas = opened.canvas;
    // Numbers for the badges, as a proofed album has them.
    qint64 number = 1;
    for (const DVFramePtr &frame : manager.designerLayout()->allImageFrames()) {
        if (DVImageFrame *image = frame->imageFrame()) {
            image->setProofingImageNumber(number);
            image->setProofingImageName(QStringLiteral("DSC_%1").arg(number++));
        }
    }
    canvas->selectAll();
    QCoreApplication::processEvents();
    if (canvas->selectedLayers().size() != kPhotos) {
        std::fprintf(stderr, "the selection holds %lld frames\n",
                     qlonglong(canvas->selectedLayers().size()));
        return 1;
    }

    AnchorView anchor(*canvas, scroll->documentVisibleRect(), kWindowSize);
    if (anchor.itemCount() != kPhotos) {
        std::fprintf(stderr, "the anchor holds %lld photos\n", qlonglong(anchor.itemCount()));
        return 1;
    }
    anchor.view().move(opened.window.geometry().topRight() + QPoint(1, 0));
    anchor.view().show();
    if (!turnUntil([&anchor] { return anchor.view().isVisible(); }))
        return 1;
    const QRect screen = opened.window.screen()->geometry();
    if (!screen.contains(anchor.view().geometry()))
        std::printf("the screen (%d x %d points) does not hold both windows side by side\n",
                    screen.width(), screen.height());
    QCoreApplication::processEvents();

    // "--repaint-only": whole repaints at rest, the canvas's and the anchor's in turn, and
    // nothing else, for a profiler. First the scrollers fade, as they have after the drags.
    if (QCoreApplication::arguments().contains(QStringLiteral("--repaint-only"))) {
        showGuidesAndBadges(opened, false);
        QElapsedTimer settling;
        settling.start();
        turnUntil([&settling] { return settling.elapsed() > 2500; });
        std::vector<double> canvasRest, anchorRest;
        for (int i = 0; i < 20 * kRestRepaints; ++i) {
            canvasRest.push_back(repaintMilliseconds(scroll->viewport()));
            anchorRest.push_back(repaintMilliseconds(anchor.view().viewport()));
        }
        const double ratio = benchMedian(canvasRest) / benchMedian(anchorRest);
        std::printf("whole canvas repainted %.2f ms against %.2f ms: %.2f x\n",
                    benchMedian(canvasRest), benchMedian(anchorRest), ratio);
        delete mainView;
        vips_shutdown();
        return 0;
    }

    const QRectF firstFrame = canvas->selectedLayers().first()->sceneBoundingRect();
    const QPoint start = scroll->mapFromScene(firstFrame.center());
    Series plain, snapping;
    std::vector<double> restCanvas, restAnchor;
    for (int round = 0; round <= kRounds; ++round) {
        showGuidesAndBadges(opened, true);
        const DragResult snappingRound = dragOnce(opened, anchor, start);
        showGuidesAndBadges(opened, false);
        const DragResult plainRound = dragOnce(opened, anchor, start);
        // At rest without badges, as the anchor's pictures have none.
        std::vector<double> canvasRest, anchorRest;
        for (int i = 0; i < kRestRepaints; ++i) {
            canvasRest.push_back(repaintMilliseconds(scroll->viewport()));
            anchorRest.push_back(repaintMilliseconds(anchor.view().viewport()));
        }
        // The first round warms the caches and fonts: not counted.
        if (round == 0)
            continue;
        std::printf("round %d: plain %.2f ms (anchor %.2f ms), guides and badges %.2f ms (p95 "
                    "%.2f ms, %d steps with guides; anchor %.2f ms); whole repaint %.2f ms, "
                    "anchor %.2f ms\n",
                    round, benchMedian(plainRound.steps), benchMedian(plainRound.anchorSteps),
                    benchMedian(snappingRound.steps), percentile95(snappingRound.steps),
                    snappingRound.stepsWithGuides, benchMedian(snappingRound.anchorSteps),
                    benchMedian(canvasRest), benchMedian(anchorRest));
        restCanvas.push_back(benchMedian(canvasRest));
        restAnchor.push_back(benchMedian(anchorRest));
        plain.keep(plainRound);
        snapping.keep(snappingRound);
    }

    std::printf("\nmedians of %d rounds of %d steps at %.0fx on %s, 24 frames selected, "
                "designer and anchor alternating:\n",
                kRounds, kSteps, opened.window.devicePixelRatioF(),
                qPrintable(QGuiApplication::platformName()));
    snapping.print("drag with guides and badges", true);
    plain.print("plain drag", false);
    const double rest = benchMedian(restCanvas);
    const double restAnchorMedian = benchMedian(restAnchor);
    const double restRatio = restAnchorMedian > 0 ? rest / restAnchorMedian : 0;
    std::printf("  %-28s median %6.2f ms against %.2f ms: %.2f x, goal <= 1.2 x %s\n",
                "whole canvas repainted", rest, restAnchorMedian, restRatio,
                restRatio <= 1.2 ? "(met)" : "(missed)");
    std::printf("  frames painted: plain %d (%.0f %% of the view each), with guides %d "
                "(%.0f %%), anchor %d; steps with guides shown %d, snapped %d (plain: %d, %d)\n",
                plain.paints, plain.paintedShare * 100.0, snapping.paints,
                snapping.paintedShare * 100.0, plain.anchorPaints + snapping.anchorPaints,
                snapping.stepsWithGuides, snapping.snappedSteps, plain.stepsWithGuides,
                plain.snappedSteps);

    // The work must have been done: every drag one undo step, frames painted, guides shown and
    // the selection snapped in the drag with guides (and not in the plain one).
    const int expected = kRounds * kSteps / 2;
    bool did = true;
    if (!plain.committed || !snapping.committed) {
        std::fprintf(stderr, "a drag left no undo step\n");
        did = false;
    }
    if (plain.paints < expected || snapping.paints < expected || plain.anchorPaints < expected
        || snapping.anchorPaints < expected) {
        std::fprintf(stderr, "fewer frames painted than half the steps\n");
        did = false;
    }
    if (snapping.stepsWithGuides == 0 || snapping.snappedSteps == 0 || plain.stepsWithGuides != 0
        || plain.snappedSteps != 0) {
        std::fprintf(stderr, "the guides were not shown (or shown in the plain drag)\n");
        did = false;
    }
    delete mainView;
    vips_shutdown();
    return did ? 0 : 1;
}
