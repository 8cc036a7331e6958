// The spreads list: 700 spreads of a 5,000-image album with small cached versions made here, in
// a 1680 x 1050 project window offscreen. First part, the first paint: one run reloads the list
// (every cell made, those near the view bound to their frames) and paints its visible part into an image; the anchor draws the
// same visible photos into the same rectangles of an image with QPainter. Second part, one
// spread's layout changed by its spread bar's next-layout button, to the end of the repaint it
// causes, counting the cells that painted (goal: exactly one, every run); the anchor is a forced
// repaint of that one cell. The benchmark fails when a layout did not switch or nothing painted.
#include "ProjectDocumentBenchFixture.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <images/ImageResource.h>
#include <images/ImageVersionLoader.h>
#include <images/ImagesManager.h>
#include <librarydb/TemplatesManager.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ProjectWindowPanels.h>
#include <projectwindow/spreads/SpreadBarView.h>
#include <projectwindow/spreads/SpreadImageView.h>
#include <projectwindow/spreads/SpreadsCollectionView.h>
#include <projectwindow/spreads/SpreadView.h>
#include <projectwindow/spreads/SpreadsView.h>
#include <ui/controls/IconButton.h>

#include <foundation/DefaultsCenter.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <QSet>

#include <cstdio>
#include <memory>

using ProjectDocumentBenchFixture::fillProject;
using ProjectDocumentBenchFixture::kImages;
using ProjectDocumentBenchFixture::kRuns;
using ProjectDocumentBenchFixture::medianMilliseconds;
using ProjectDocumentBenchFixture::useBenchEnvironment;

namespace {

void makeSmallVersions(FVProjectDocument &document, const QString &folder)
{
    ImagesManager *images = document.imagesManager();
    QImage landscape(240, 160, QImage::Format_RGB32);
    QImage portrait(160, 240, QImage::Format_RGB32);
    for (int i = 0; i < kImages; ++i) {
        ImageResource *image =
            images->imageResourceWithUUID(QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0')));
        if (!image)
            continue;
        image->setPathToResourceFolder(folder);
        QImage &picture = i % 3 ? landscape : portrait;
        picture.fill(QColor::fromHsv((i * 37) % 360, 140, 200));
        picture.save(image->pathToSmallImage(), "JPG", 80);
    }
}

/// Counts the paint events of the widgets it watches.
class SpreadsBenchPaintCounter final : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted.insert(watched);
        return false;
    }
    QSet<QObject *> painted;
};

/// The image counts the album's library has layouts for, probed on spreads of this document.
QList<int> coveredImageCounts(FVProjectDocument &document)
{
    QList<int> covered;
    AlbumManager *album = document.albumManager();
    const QStringList uuids = document.imagesManager()->arrayUUIDs();
    for (int count = 1; count <= 12 && count <= uuids.size(); ++count) {
        // A spread lays itself out only as part of the album.
        SpreadElementPtr probe = SpreadElement::createWithDocument(&document);
        probe->addUUIDs(uuids.mid(0, count));
        const qint64 at = album->currentSpreadsCount();
        album->addSpreadToCurrentSpreads(probe, at);
        album->updateTimelineForPublishingDestination();
        probe->updateLayout();
        if (probe->layout())
            covered.append(count);
        album->removeSpreadFromCurrentSpreadsAtIndex(at);
    }
    album->updateTimelineForPublishingDestination();
    return covered;
}

/// Regroups the album's images into 700 spreads whose image counts the library covers, as
/// close to the album's 5,000 images as those counts allow.
qint64 regroupIntoCoveredSpreads(FVProjectDocument &document, const QList<int> &covered)
{
    AlbumManager *album = document.albumManager();
    const QStringList uuids = document.imagesManager()->arrayUUIDs();
    while (album->currentSpreadsCount() > 0)
        album->removeSpreadFromCurrentSpreadsAtIndex(album->currentSpreadsCount() - 1);
    const int spreads = ProjectDocumentBenchFixture::kSpreads;
    qsizetype next = 0;
    for (int spread = 0; spread < spreads; ++spread) {
        // Spread the remaining images evenly, then take the nearest count the library has.
        const qsizetype want = (uuids.size() - next) / (spreads - spread);
        int count = covered.first();
        for (int c : covered)
            if (std::abs(c - want) < std::abs(count - want))
                count = c;
        SpreadElementPtr element = SpreadElement::createWithDocument(&document);
        element->addUUIDs(uuids.mid(next, count));
        next += count;
        album->addSpreadToCurrentSpreads(element, spread);
    }
    album->updateTimelineForPublishingDestination();
    return next;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    useBenchEnvironment(home.path());
    QApplication application(argc, argv);
    QTemporaryDir versions;

    FVProjectDocument document;
    fillProject(document);
    // The shipped landscape library's proportions: 12 by 9 inch pages.
    document.albumManager()->setSpecificationsOptions({
        {QStringLiteral("album_size"), QStringLiteral("{24, 9}")},
        {QStringLiteral("output_size"), QStringLiteral("{24.25, 9.25}")},
        {QStringLiteral("bleed_size"), QStringLiteral("{0.125, 0.125}")},
        {QStringLiteral("dpi"), qint64(300)},
        {QStringLiteral("unit_primary"), QStringLiteral("in")},
    });
    // The shipped libraries must be loaded before the document reads its layouts.
    TemplatesManager::globalManager()->loadLibraries(false);
    document.setArrayLibrariesNames({QStringLiteral("Landscape")});
    document.loadCashedLibraryLayouts();
    const QList<int> covered = coveredImageCounts(document);
    if (covered.isEmpty()) {
        std::printf("the library has no layouts\n");
        return 1;
    }
    const qint64 placedImages = regroupIntoCoveredSpreads(document, covered);
    for (const SpreadElementPtr &spread :
         document.albumManager()->spreadsForCurrentPublishingDestination())
        spread->updateLayout();
    makeSmallVersions(document, versions.path());

    ProjectWindowPanels panels;
    panels.spreadsView = &SpreadsView::makePanel;
    FVProjectWindow window(std::move(panels));
    document.setDocwindow(&window);
    window.setDocument(&document);
    window.customInit();
    window.resize(1680, 1050);
    window.show();
    window.windowDidEndLiveResize();
    QCoreApplication::processEvents();
    auto *panel = qobject_cast<SpreadsView *>(window.spreadsView()->panelWidget());
    if (!panel) {
        std::printf("no spreads panel\n");
        return 1;
    }
    const QSize visible = panel->viewport()->size();

    // Each run makes a fresh panel of the same size beside the window's: its set-up reloads
    // the list (every cell made, those near the view with their frame views), then its visible
    // part is painted.
    bool painted = true;
    qsizetype freshWidgets = 0;
    qsizetype freshBound = 0;
    std::vector<double> paintTimes;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        auto fresh = std::make_unique<SpreadsView>(panel->parentWidget());
        fresh->setParentWindow(&window);
        fresh->setGeometry(panel->geometry());
        // Shown as the window's panel is, so its viewport has the panel's size.
        fresh->show();
        fresh->customInit();
        QImage image(fresh->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        fresh->viewport()->render(&image);
        paintTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        freshWidgets = fresh->findChildren<QWidget *>().size();
        // The cell in the middle of the view must show its frames, not an empty page.
        bool middleShown = false;
        freshBound = 0;
        const QPoint middle(fresh->viewport()->width() / 2, fresh->viewport()->height() / 2);
        for (SpreadView *cell : fresh->spreadsTable()->spreadCells()) {
            if (!cell->framesBound())
                continue;
            ++freshBound;
            const QRect rect(cell->mapTo(fresh->viewport(), QPoint()), cell->size());
            middleShown = middleShown || (rect.contains(middle) && !cell->arrayImageViews().isEmpty());
        }
        painted = painted && image.pixel(image.width() / 2, image.height() / 2) != 0
                  && middleShown && fresh->viewport()->size() == visible;
        // Taking 15,000 widgets down is no part of a first paint.
        fresh.reset();
        QCoreApplication::processEvents();
    }
    std::sort(paintTimes.begin(), paintTimes.end());
    const double firstPaint = paintTimes.at(paintTimes.size() / 2);
    // The window's own panel takes its spreads back.
    document.albumManager()->setSpreadsViewDelegate(panel);
    panel->adjustImagesTableForCurrentZoom();
    // The photos come from the shared loader after the first paint: until they are painted.
    QElapsedTimer photoTimer;
    photoTimer.start();
    QImage photoImage(panel->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    photoImage.fill(Qt::transparent);
    panel->viewport()->render(&photoImage);
    document.imagesManager()->versionLoader().waitForIdle();
    QCoreApplication::processEvents();
    photoImage.fill(Qt::transparent);
    panel->viewport()->render(&photoImage);
    const double photosShown = double(photoTimer.nsecsElapsed()) / 1e6;
    bool photosDrawn = false;
    for (SpreadView *cell : panel->spreadsTable()->spreadCells()) {
        if (!cell->framesBound())
            continue;
        for (SpreadImageView *view : cell->arrayImageViews()) {
            const QPoint centre = view->mapTo(panel->viewport(), view->rect().center());
            photosDrawn = photosDrawn
                          || (photoImage.rect().contains(centre)
                              && QColor(photoImage.pixel(centre)) != QColor(Qt::white));
        }
    }

    // The photos the visible cells show, with their rectangles in the viewport.
    struct Placed
    {
        QString path;
        QRect rect;
    };
    std::vector<Placed> placed;
    ImagesManager *images = document.imagesManager();
    for (SpreadView *cell : panel->spreadsTable()->spreadCells()) {
        if (!cell->framesBound())
            continue; // off the view
        for (SpreadImageView *view : cell->arrayImageViews()) {
            const QRect rect(view->mapTo(panel->viewport(), QPoint()), view->size());
            if (!rect.intersects(QRect(QPoint(), visible)) || view->uuid().isEmpty())
                continue;
            if (ImageResource *image = images->imageResourceWithUUID(view->uuid()))
                placed.push_back({image->pathToSmallImage(), rect});
        }
    }
    bool drawn = true;
    const double anchor = medianMilliseconds(
        [&] {
            QImage image(visible, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            for (const Placed &photo : placed)
                painter.drawImage(photo.rect, QImage(photo.path));
            return !placed.empty();
        },
        &drawn);

    const qsizetype widgets = freshWidgets;
    qsizetype withLayout = 0;
    for (const SpreadElementPtr &spread :
         document.albumManager()->spreadsForCurrentPublishingDestination())
        withLayout += spread->layout() ? 1 : 0;
    std::printf("  spreads with a layout: %lld\n", static_cast<long long>(withLayout));
    const double ratio = anchor > 0 ? firstPaint / anchor : 0;
    std::printf("spreads list, %d images in %lld spreads, 1680 x 1050, medians of %d runs:\n",
                kImages,
                static_cast<long long>(panel->spreadsTable()->spreadCells().size()), kRuns);
    std::printf("  first paint (reload, every cell made, %lld near the view bound, visible part "
                "painted): %.1f ms%s\n",
                static_cast<long long>(freshBound), firstPaint,
                painted ? "" : " (the middle cell shows no frames)");
    std::printf("  the window's list: reload, paint, photos from the shared loader, paint again: %.1f ms%s\n",
                photosShown, photosDrawn ? "" : " (no photo shown)");
    std::printf("  anchor (QPainter, %zu visible photos into their rectangles):   %.1f ms\n",
                placed.size(), anchor);
    std::printf("  ratio %.2f, widgets in the panel %lld (goal: first paint under 150 ms)\n",
                ratio, static_cast<long long>(widgets));

    // Dragging a spread's bar across the visible row: 200 pointer moves, each handled and the
    // visible row repainted. Anchor: the same repaint without a move.
    SpreadsCollectionView *list = panel->spreadsTable();
    auto *dragged = qobject_cast<SpreadView *>(list->cellAtIndex(1));
    if (dragged) {
        // The bar of spread 1 near the left edge of the view, the row ahead of it.
        dragged->spreadBar()->setBarHidden(false);
        const QPoint bar = dragged->spreadBar()->mapTo(list, dragged->spreadBar()->rect().center());
        panel->horizontalScrollBar()->setValue(bar.x() - panel->viewport()->width() / 10);
        QCoreApplication::processEvents();
    }
    const QRectF shown = list->visibleRect();
    constexpr int kDragSteps = 200;
    std::vector<double> stepTimes;
    std::vector<double> repaintTimes;
    std::vector<double> handlingTimes;
    QImage frame(visible, QImage::Format_ARGB32_Premultiplied);
    if (dragged) {
        dragged->spreadBar()->setBarHidden(false);
        QWidget *bar = dragged->spreadBar();
        const QPoint grip = bar->rect().center();
        const QPoint start = bar->mapTo(list, grip);
        QTest::mousePress(bar, Qt::LeftButton, {}, grip);
        const double span = shown.width() * 0.8;
        QElapsedTimer timer;
        for (int step = 1; step <= kDragSteps; ++step) {
            const QPoint to = start + QPoint(int(span * step / kDragSteps), 0);
            timer.start();
            QTest::mouseMove(bar, bar->mapFrom(list, to));
            handlingTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
            frame.fill(Qt::transparent);
            panel->viewport()->render(&frame);
            stepTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFrom(list, start));
        QCoreApplication::processEvents();
        for (int run = 0; run < kDragSteps; ++run) {
            timer.start();
            frame.fill(Qt::transparent);
            panel->viewport()->render(&frame);
            repaintTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    const auto centile = [](std::vector<double> values, double q) {
        if (values.empty())
            return 0.0;
        std::sort(values.begin(), values.end());
        return values[std::min(values.size() - 1, size_t(q * double(values.size() - 1) + 0.5))];
    };
    const double stepMedian = centile(stepTimes, 0.5);
    const double stepP95 = centile(stepTimes, 0.95);
    const double repaintMedian = centile(repaintTimes, 0.5);
    std::printf("spread bar drag across the visible row, %d steps%s:\n", kDragSteps,
                dragged ? "" : " (no spread in view)");
    std::printf("  step (move handled, row repainted): median %.2f ms, 95th centile %.2f ms\n",
                stepMedian, stepP95);
    std::printf("  of which the move's handling: median %.2f ms\n", centile(handlingTimes, 0.5));
    std::printf("  anchor (plain repaint of the row): median %.2f ms, 95th centile %.2f ms\n",
                repaintMedian, centile(repaintTimes, 0.95));
    std::printf("  ratio %.2f (goal: median step under 16 ms: %s)\n",
                repaintMedian > 0 ? stepMedian / repaintMedian : 0.0,
                stepMedian < 16 ? "met" : "NOT met");
    std::printf("  placed images %lld, image counts the library covers:",
                static_cast<long long>(placedImages));
    for (int count : covered)
        std::printf(" %d", count);
    std::printf("\n");

    // Second part: one spread's layout changed by its bar's button, to the end of its repaint.
    DefaultsCenter::sharedInstance().setPerformanceAnimationsEnabled(false);
    // Paints that photos cause may ask for more photos; the drag's last repaints and fades
    // end too, so that only the change paints in the runs.
    const auto settle = [&document] {
        ImageVersionLoader &loader = document.imagesManager()->versionLoader();
        do {
            loader.waitForIdle();
            QTest::qWait(20);
        } while (loader.pendingRequestCount() > 0);
    };
    SpreadsBenchPaintCounter counter;
    const QList<SpreadView *> cells = panel->spreadsTable()->spreadCells();
    for (SpreadView *cell : cells)
        cell->installEventFilter(&counter);
    settle();
    QTest::qWait(2000);
    // The first visible cell with a layout, its neighbours in view.
    qint64 target = -1;
    qsizetype cellsInView = 0;
    for (SpreadView *cell : cells) {
        const QRect rect(cell->mapTo(panel->viewport(), QPoint()), cell->size());
        if (!QRect(QPoint(), visible).intersects(rect))
            continue;
        ++cellsInView;
        if (target < 0 && cell->spreadElement() && cell->spreadElement()->layout())
            target = cell->index();
    }
    if (target < 0) {
        std::printf("no visible spread with a layout\n");
        return 1;
    }
    SpreadView *targetCell = panel->spreadViewAtIndex(target);
    std::vector<double> changeTimes;
    std::vector<double> anchorTimes;
    QList<qsizetype> paintedPerRun;
    bool switched = true;
    for (int run = 0; run < kRuns; ++run) {
        settle();
        const TemplateLayoutPtr before = targetCell->spreadElement()->originalLayout();
        targetCell->spreadBar()->setBarHidden(false);
        counter.painted.clear();
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(targetCell->spreadBar()->rightSwitchTemplateButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        changeTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        switched = switched && targetCell->spreadElement()->originalLayout() != before;
        // The photos at the new frame sizes arrive later and paint the same cell.
        settle();
        paintedPerRun.append(counter.painted.size());
        timer.restart();
        targetCell->repaint();
        anchorTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Switching is blocked for a moment after a hint; the user waits it out.
        if (!QTest::qWaitFor([&] { return !window.hints().shouldBlockUIActions(); }, 5000))
            switched = false;
    }
    std::sort(changeTimes.begin(), changeTimes.end());
    std::sort(anchorTimes.begin(), anchorTimes.end());
    const double change = changeTimes.at(changeTimes.size() / 2);
    const double repaintOne = anchorTimes.at(anchorTimes.size() / 2);
    const bool oneCell = std::all_of(paintedPerRun.cbegin(), paintedPerRun.cend(),
                                     [](qsizetype cells) { return cells == 1; });
    const bool cellsPainted = std::all_of(paintedPerRun.cbegin(), paintedPerRun.cend(),
                                          [](qsizetype cells) { return cells > 0; });
    std::printf("one spread's layout changed by its bar's next-layout button, %lld cells in view, "
                "medians of %d runs:\n",
                static_cast<long long>(cellsInView), kRuns);
    std::printf("  change to the end of its repaint: %.2f ms%s\n", change,
                switched ? "" : " (the layout did not switch every time)");
    std::printf("  anchor (that cell repainted alone): %.2f ms\n", repaintOne);
    std::printf("  ratio %.2f, cells painted per run:", repaintOne > 0 ? change / repaintOne : 0.0);
    for (qsizetype cells : std::as_const(paintedPerRun))
        std::printf(" %lld", static_cast<long long>(cells));
    std::printf(" (goals: under 5 ms; exactly one cell: %s)\n", oneCell ? "met" : "NOT met");
    window.hide();
    return painted && photosDrawn && drawn && dragged && switched && cellsPainted ? 0 : 1;
}
