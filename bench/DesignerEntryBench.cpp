// Entering the designer on a spread of 24 frames holding 24 distinct camera-size photos (6,000 x
// 4,000, made here, their cached versions built by the real builder), in a 1400 x 900 window at
// twice the density, offscreen. Each round opens the designer as the project window does (the
// main view made, the manager built, the entry transition started) and measures the time to the
// first painted frame of the transition and to the first paint with every photo shown, the
// memory the visit adds, and after leaving (the main view gone) what is left of it. The anchor,
// in the same round: a plain QGraphicsView over a scene of the same 24 pictures at the same
// places; the paint of both views is timed over the same repaints. Rounds interleave; medians.
//
// Goals: first frame < 100 ms; fully painted within 150 ms after the 0.3 s transition (450 ms);
// the canvas's paint at most 1.5 x the anchor's; memory back to its level after leaving.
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
#include <designer/model/DVManager.h>
#include <designer/model/DVParameters.h>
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
#include <QTemporaryDir>

#include <algorithm>
#include <malloc.h>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using designerbench::benchMedian;
using designerbench::DesignerBenchWindow;
using designerbench::turnUntil;

constexpr int kPhotos = 24;
constexpr int kRounds = 7;
constexpr int kRepaints = 15;
constexpr QSize kWindowSize(1400, 900);

// Records when the viewport paints: the first paint after the start, and the first one at which
// the spread stands built with every photo.
class EntryPaintWatch final : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !canvas)
            return false;
        const double now = double(timer.nsecsElapsed()) / 1e6;
        if (firstFrame < 0 && canvas->spreadLayer())
            firstFrame = now;
        if (fullyPainted < 0 && canvas->spreadLayer() && canvas->spreadLayer()->isBackgroundShown()
            && !canvas->designerViewObjects().isEmpty() && canvas->areAllPicturesShown())
            fullyPainted = now;
        return false;
    }
    DVContentView *canvas = nullptr;
    QElapsedTimer timer;
    double firstFrame = -1;
    double fullyPainted = -1;
};

// 24 frames of the spread in a grid of 6 x 4, each holding one of the photos.
void placeGrid(DVManager &manager, const QStringList &photos)
{
    DVTemplateLayout &layout = *manager.designerLayout();
    const QSizeF spread = layout.spreadSize();
    const double gap = spread.width() / 120.0;
    const double w = (spread.width() - 7 * gap) / 6.0;
    const double h = (spread.height() - 5 * gap) / 4.0;
    for (int i = 0; i < kPhotos; ++i) {
        auto layoutFrame = std::make_shared<LayoutFrame>();
        layoutFrame->setFrame(QRectF(gap + (i % 6) * (w + gap), gap + (i / 6) * (h + gap), w, h));
        auto frame = std::make_shared<DVFrame>(layoutFrame);
        frame->setImageFrame(manager.dropManager()->createEmptyImageFrameWithUUID(photos.at(i)));
        layout.addFrame(frame);
    }
}

// Bytes of the heap in use (pictures included), in megabytes: unlike the resident size it
// falls again when memory is freed.
double heapMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1048576.0;
}

double repaintMilliseconds(QWidget *viewport)
{
    std::vector<double> times;
    for (int i = 0; i < kRepaints; ++i) {
        QElapsedTimer timer;
        timer.start();
        viewport->repaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return benchMedian(times);
}

struct VisitFigures
{
    double firstFrame = 0;
    double fullyPainted = 0;
    double canvasPaint = 0;
    double anchorPaint = 0;
    double addedMegabytes = 0;
    double leftMegabytes = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    ProjectDocumentBenchFixture::useBenchEnvironment(home.path());
    qputenv("QT_SCALE_FACTOR", "2");
    if (VIPS_INIT(argv[0]))
        return 1;
    QApplication application(argc, argv);

    QElapsedTimer setup;
    setup.start();
    // A folder given as the argument keeps the photos (and their versions) for later runs.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : home.filePath(QStringLiteral("photos"));
    QDir().mkpath(folder);
    FVProjectDocument document;
    if (!useLandscapeTestAlbum(document, false)) {
        std::fprintf(stderr, "no template index\n");
        return 1;
    }
    AlbumManager *album = document.albumManager();
    ImagesManager *images = document.imagesManager();
    QStringList photos = designerbench::addBenchPhotos(images, folder, kPhotos);
    if (photos.isEmpty())
        return 1;
    SpreadElementPtr spread = SpreadElement::createWithDocument(&document);
    spread->addUUIDs(photos);
    album->addSpreadToCurrentSpreads(spread, 0);
    album->updateTimelineForPublishingDestination();
    spread->updateLayout();
    std::printf("setup: %d photos of 6000 x 4000 with their versions in %.1f s\n", kPhotos,
                double(setup.elapsed()) / 1000.0);

    QWidget window;
    window.resize(kWindowSize);
    window.show();
    turnUntil([&window] { return window.isVisible(); });
    std::printf("device pixel ratio %.1f\n", window.devicePixelRatioF());
    DesignerBenchWindow delegate(images);
    delegate.proxy = QImage(QSize(600, 225) * 2, QImage::Format_RGB32);
    delegate.proxy.fill(QColor(120, 150, 170));

    std::vector<VisitFigures> rounds;
    for (int round = 0; round <= kRounds; ++round) {
        VisitFigures figures;
        QCoreApplication::processEvents();
        const double before = heapMegabytes();
        EntryPaintWatch watch;
        UndoManager visitUndo;
        watch.timer.start();
        // As the project window opens the designer after the double click.
        DVDesignerAreaMainView *mainView = DVDesignerAreaMainView::loadDesignerAreaMainView(&window);
        mainView->setGeometry(window.rect());
        mainView->show();
        mainView->setParentWindow(&delegate);
        FVError error;
        std::unique_ptr<DVParameters> parameters = DVParameters::createForSpreadAtIndex(
            document, 0, QStringLiteral("Bench Album"), &error);
        if (!parameters || !mainView->initalizeDesignerViewWithParams(std::move(parameters), {}, &error)) {
            std::fprintf(stderr, "no designer: %s\n", qPrintable(error.message));
            return 1;
        }
        placeGrid(*mainView->designerManager(), photos);
        mainView->designerManager()->setUndoManager(&visitUndo);
        DVDesignerAreaScrollView *scroll = mainView->designerScrollView();
        scroll->setDelegate(&delegate);
        watch.canvas = scroll->designerContentView();
        scroll->viewport()->installEventFilter(&watch);
        const QRectF area(QPointF(0, 0), QSizeF(kWindowSize));
        mainView->beginTransitionWithSpreadViewFrame(QRectF(40, 60, 600, 225), area, area,
                                                     delegate.proxy, true);
        if (!turnUntil([&watch] { return watch.fullyPainted >= 0; })) {
            std::fprintf(stderr, "the canvas was never fully painted\n");
            return 1;
        }
        figures.firstFrame = watch.firstFrame;
        figures.fullyPainted = watch.fullyPainted;
        scroll->postProcessTransition();
        scroll->setIsAllowDetectScrollersNotifications(true);
        turnUntil([&] { return mainView->hasFinishedOpening(); });
        QCoreApplication::processEvents();
        figures.addedMegabytes = heapMegabytes() - before;

        // The anchor: the same pictures at the same places in a plain view of the same size.
        QGraphicsScene anchorScene(QRectF(scroll->documentVisibleRect()));
        for (DVRootLayer *layer : watch.canvas->designerViewObjects()) {
            const auto *frame = dynamic_cast<const DVFrameView *>(layer);
            const DVImageFrameView *photo = frame ? frame->imageFrameView() : nullptr;
            if (!photo)
                continue;
            auto *item = anchorScene.addPixmap(photo->picture());
            const QRectF target = frame->mapRectToScene(frame->bounds());
            item->setTransformationMode(Qt::SmoothTransformation);
            item->setPos(target.topLeft());
            item->setScale(target.width() / photo->picture().deviceIndependentSize().width());
        }
        QGraphicsView anchor(&anchorScene, &window);
        anchor.setGeometry(window.rect());
        anchor.setFrameShape(QFrame::NoFrame);
        anchor.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        anchor.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        anchor.show();
        QCoreApplication::processEvents();
        // Interleaved: the canvas, the anchor, the canvas again (the larger counts).
        anchor.hide();
        figures.canvasPaint = repaintMilliseconds(scroll->viewport());
        anchor.show();
        anchor.raise();
        figures.anchorPaint = repaintMilliseconds(anchor.viewport());
        anchor.hide();
        figures.canvasPaint = std::max(figures.canvasPaint, repaintMilliseconds(scroll->viewport()));

        // Leaving, as the project window does it, then the main view goes.
        scroll->performStepsToSaveTemplate();
        mainView->storeCurrentInstrumentsPanelRect();
        mainView->beginBackTransitionWithSpreadViewFrame(
            scroll->canvasRectForScrollViewRect(QRectF(40, 60, 600, 225)), area, area, true);
        turnUntil([&watch] { return watch.canvas->spreadLayer() == nullptr; });
        scroll->viewport()->removeEventFilter(&watch);
        delete mainView;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        figures.leftMegabytes = heapMegabytes() - before;
        // The first round fills the shared picture cache and warms the fonts: not counted.
        if (round > 0)
            rounds.push_back(figures);
        std::printf("round %d: first frame %.1f ms, fully painted %.1f ms, paint %.2f ms "
                    "(anchor %.2f ms), heap +%.1f MB in the designer, %+.1f MB after leaving\n",
                    round, figures.firstFrame, figures.fullyPainted, figures.canvasPaint,
                    figures.anchorPaint, figures.addedMegabytes, figures.leftMegabytes);
    }

    auto medianOf = [&rounds](double VisitFigures::*field) {
        std::vector<double> values;
        for (const VisitFigures &figures : rounds)
            values.push_back(figures.*field);
        return benchMedian(values);
    };
    const double firstFrame = medianOf(&VisitFigures::firstFrame);
    const double fullyPainted = medianOf(&VisitFigures::fullyPainted);
    const double canvasPaint = medianOf(&VisitFigures::canvasPaint);
    const double anchorPaint = medianOf(&VisitFigures::anchorPaint);
    const double added = medianOf(&VisitFigures::addedMegabytes);
    const double left = medianOf(&VisitFigures::leftMegabytes);
    const double paintRatio = anchorPaint > 0 ? canvasPaint / anchorPaint : 0;
    std::printf("\nmedian of %d rounds at 2x:\n", kRounds);
    std::printf("  first animation frame  %7.1f ms   goal < 100 ms       %s\n", firstFrame,
                firstFrame < 100 ? "met" : "missed");
    std::printf("  fully painted          %7.1f ms   goal <= 450 ms      %s\n", fullyPainted,
                fullyPainted <= 450 ? "met" : "missed");
    std::printf("  canvas paint           %7.2f ms   anchor %.2f ms: %.2f x, goal <= 1.5 x  %s\n",
                canvasPaint, anchorPaint, paintRatio, paintRatio <= 1.5 ? "met" : "missed");
    std::printf("  heap added by the visit %+.1f MB; after leaving %+.1f MB (goal: about 0)  %s\n",
                added, left, std::abs(left) < 1.0 ? "met" : "missed");
    std::printf("  picture cache: %d pictures, %.1f MB\n",
                images->versionLoader().cachedPictureCount(),
                double(images->versionLoader().cachedBytes()) / 1048576.0);
    vips_shutdown();
    return 0;
}
