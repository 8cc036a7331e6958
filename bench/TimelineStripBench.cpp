// The timeline strip at 5,000 images with small cached versions made here, in a 1680 x 1050
// project window offscreen: the first paint of a fresh panel (reload, cells of the visible range
// bound, visible part painted) and a divider toggle (the album's edit, the relayout and the
// repaint). The anchor, in the same run, is a QListView in icon mode, left to right, over the
// same thumbnails decoded beforehand. The loader counts decodes on the GUI thread.
// With `--scroll`: scroll frames of the strip at 1,000 and 5,000 images in the same run (goal:
// the median at 5,000 within 1.3 times the one at 1,000, and under 8 ms).
#include "ProjectDocumentBenchFixture.h"

#include <album/AlbumManager.h>
#include <images/ImageResource.h>
#include <images/ImageVersionLoader.h>
#include <images/ImagesManager.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ProjectWindowPanels.h>
#include <projectwindow/timeline/TimelineCollectionView.h>
#include <projectwindow/timeline/TimelineView.h>

#include <QApplication>
#include <QImage>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using ProjectDocumentBenchFixture::fillProject;
using ProjectDocumentBenchFixture::kImages;
using ProjectDocumentBenchFixture::kRuns;
using ProjectDocumentBenchFixture::medianMilliseconds;
using ProjectDocumentBenchFixture::useBenchEnvironment;

namespace {

// The index as 32 zero-padded hex digits, so image 255 is thirty zeros and "ff". The number has to
// come out the same wherever an image is looked up, both when the pictures are written and when
// the anchor reads them back.
QString timelineBenchUUID(int i)
{
    return QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0'));
}

// Gives each image found in the document a folder, an original size and a JPEG on disk, which the
// loader and the anchor then read. An index with no image is skipped. What is drawn for image i
// depends on i alone, so projects of different sizes share the pictures of their common images.
void makeTimelineSmallVersions(FVProjectDocument &document, const QString &folder,
                               int count = kImages)
{
    ImagesManager *images = document.imagesManager();
    QImage landscape(256, 171, QImage::Format_RGB32);
    QImage portrait(171, 256, QImage::Format_RGB32);
    for (int i = 0; i < count; ++i) {
        ImageResource *image = images->imageResourceWithUUID(timelineBenchUUID(i));
        if (!image)
            continue;
        image->setPathToResourceFolder(folder);
        // Images 0, 3, 6 and so on are portrait, 1,667 of 5,000, so the strip has to lay out cells
        // of two widths. The original size keeps the orientation of the picture.
        const bool isPortrait = i % 3 == 0;
        image->setOriginalImageSize(isPortrait ? QSizeF(4000, 6000) : QSizeF(6000, 4000));
        QImage &picture = isPortrait ? portrait : landscape;
        // 37 and 360 share no factor, so 360 images in a row get 360 different hues: image 9 has
        // 333, image 10 wraps from 370 to 10.
        picture.fill(QColor::fromHsv((i * 37) % 360, 140, 200));
        picture.save(image->pathToSmallImage(), "JPG", 80);
    }
}

// A project of `images` images (seven to a spread) in its own window with the timeline panel.
struct ScrolledStrip
{
    int images = 0;
    // Declared before the window, which holds a plain pointer to it: members are destroyed in
    // reverse order, so the window goes first.
    std::unique_ptr<FVProjectDocument> document;
    std::unique_ptr<FVProjectWindow> window;
    // Not owned. Null when the window's panel widget is not a TimelineView, so callers check it
    // before scrolling.
    TimelineView *panel = nullptr;
    // Milliseconds of each timed step, gathered over the passes: three passes of 300 steps leave
    // 900 values.
    std::vector<double> frames;
};

// Builds the document and its pictures first, then the window, and links the two both ways before
// customInit(). The panel is fetched last, once the window is shown, its settings are restored and
// the pending events have run.
std::unique_ptr<ScrolledStrip> openStrip(int images, const QString &folder)
{
    auto strip = std::make_unique<ScrolledStrip>();
    strip->images = images;
    strip->document = std::make_unique<FVProjectDocument>();
    fillProject(*strip->document, images, images / 7);
    makeTimelineSmallVersions(*strip->document, folder, images);
    ProjectWindowPanels panels;
    panels.timelineView = &TimelineView::makePanel;
    strip->window = std::make_unique<FVProjectWindow>(std::move(panels));
    strip->document->setDocwindow(strip->window.get());
    strip->window->setDocument(strip->document.get());
    strip->window->customInit();
    strip->window->resize(1680, 1050);
    strip->window->show();
    strip->window->windowDidEndLiveResize();
    strip->window->restoreProjectSettings();
    strip->window->updateSubviews();
    QCoreApplication::processEvents();
    strip->panel = qobject_cast<TimelineView *>(strip->window->timelineView()->panelWidget());
    return strip;
}

constexpr int kScrollSteps = 300;

/// One pass of scroll steps over the strip: each step moves the scroller by an eighth of the
/// view, lets the strip follow (cells queued and bound) and repaints the visible row.
void scrollPass(ScrolledStrip &strip, bool timed)
{
    QScrollBar *bar = strip.panel->horizontalScrollBar();
    const int step = std::max(1, strip.panel->viewport()->width() / 8);
    QImage frame(strip.panel->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    bar->setValue(0);
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    for (int i = 1; i <= kScrollSteps; ++i) {
        // The maximum is read afresh at each step, as handling events may change the layout. At
        // least 1 keeps the modulo below from dividing by zero when the whole strip fits the view.
        const int range = std::max(1, bar->maximum());
        timer.start();
        // Wraps to the start when the steps run past the end: with a view 1,600 wide a step is
        // 200, and at a range of 10,000 step 51 lands on 200.
        bar->setValue((i * step) % range);
        // Work the scroll has posted is delivered here, so it counts in the frame's time instead
        // of slipping into the untimed event loop below.
        QCoreApplication::sendPostedEvents();
        frame.fill(Qt::transparent);
        strip.panel->viewport()->render(&frame);
        if (timed)
            strip.frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        // The pictures the loader decoded off the GUI thread arrive between frames.
        QCoreApplication::processEvents();
    }
}

// Nearest rank on a sorted copy, which leaves the caller's frames in order. Of 900 values the
// median is index 450 and the 95th centile index 854 (0.95 * 899 + 0.5, cut down). An empty list
// gives 0, which the ratio guards against.
double centileOf(std::vector<double> values, double q)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(q * double(values.size() - 1) + 0.5))];
}

/// Scroll frames at 1,000 and 5,000 images, the passes of the two taking turns.
bool measureScrollFrames(const QString &folder)
{
    std::vector<std::unique_ptr<ScrolledStrip>> strips;
    for (const int images : {1000, 5000}) {
        strips.push_back(openStrip(images, folder));
        if (!strips.back()->panel)
            return false;
        // First pass untimed: the loader's cache holds what the user has seen once.
        scrollPass(*strips.back(), false);
        // Decodes still queued from this strip would otherwise compete with the opening of the
        // next one or with the timed passes.
        strips.back()->document->imagesManager()->versionLoader().waitForIdle(60000);
    }
    // Alternating the strips spreads a slow drift of the machine's speed over both sizes instead
    // of charging it to one.
    for (int round = 0; round < 3; ++round) {
        for (const std::unique_ptr<ScrolledStrip> &strip : strips)
            scrollPass(*strip, true);
    }
    std::printf("timeline scroll, %d steps of an eighth of the view, three passes each:\n",
                kScrollSteps);
    for (const std::unique_ptr<ScrolledStrip> &strip : strips)
        std::printf("  %5d images: frame median %.2f ms, 95th centile %.2f ms\n", strip->images,
                    centileOf(strip->frames, 0.5), centileOf(strip->frames, 0.95));
    // The front strip has 1,000 images and the back one 5,000, following the order of the opening
    // loop.
    const double small = centileOf(strips.front()->frames, 0.5);
    const double large = centileOf(strips.back()->frames, 0.5);
    // Both goals must hold: 5 ms and 6 ms give 1.20 and are met, while 7 ms and 8.4 ms also give
    // 1.20 but miss the 8 ms limit.
    std::printf("  5,000 / 1,000: %.2f (goals: within 1.3 and under 8 ms at 5,000: %s)\n",
                small > 0 ? large / small : 0.0,
                small > 0 && large / small <= 1.3 && large < 8 ? "met" : "NOT met");
    for (const std::unique_ptr<ScrolledStrip> &strip : strips)
        strip->window->hide();
    // True means the frames were measured. Missed goals are printed and do not change the exit
    // code.
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // Comes before the QApplication, since Qt chooses its platform from the environment while that
    // is constructed.
    useBenchEnvironment(home.path());
    QApplication application(argc, argv);
    QTemporaryDir versions;
    if (argc > 1 && QByteArray(argv[1]) == "--scroll")
        return measureScrollFrames(versions.path()) ? 0 : 1;

    FVProjectDocument document;
    fillProject(document);
    makeTimelineSmallVersions(document, versions.path());

    ProjectWindowPanels panels;
    panels.timelineView = &TimelineView::makePanel;
    FVProjectWindow window(std::move(panels));
    document.setDocwindow(&window);
    window.setDocument(&document);
    window.customInit();
    window.resize(1680, 1050);
    window.show();
    window.windowDidEndLiveResize();
    window.restoreProjectSettings();
    window.updateSubviews();
    QCoreApplication::processEvents();
    auto *panel = qobject_cast<TimelineView *>(window.timelineView()->panelWidget());
    if (!panel) {
        std::printf("no timeline panel\n");
        return 1;
    }
    ImageVersionLoader &loader = document.imagesManager()->versionLoader();
    loader.waitForIdle(60000);
    // The counters belong to the class, not to one loader. Clearing them after the wait leaves out
    // the decodes made while the window opened.
    ImageVersionLoader::resetCounters();

    bool painted = true;
    const double firstPaint = medianMilliseconds(
        [&] {
            auto fresh = std::make_unique<TimelineView>(panel->parentWidget());
            fresh->setParentWindow(&window);
            fresh->setGeometry(panel->geometry());
            fresh->customInit();
            QImage image(fresh->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            fresh->viewport()->render(&image);
            // The image was cleared to transparent, so a centre pixel other than 0 shows that
            // something was painted there. The cell count checks that the whole album was loaded.
            const bool drew = image.pixel(image.width() / 2, image.height() / 2) != 0
                              && fresh->timelineTable()->cellsCount() == kImages;
            // The panel is destroyed within the run, after the checks have read it, so the next
            // run starts without it.
            fresh.reset();
            return drew;
        },
        &painted);
    // The fresh panels are gone, and the window's own panel is measured from here on. It becomes
    // the album's delegate and is laid out before the toggles start.
    document.albumManager()->setTimelineViewDelegate(panel);
    panel->adjustImagesTableForCurrentZoom();

    AlbumManager *album = document.albumManager();
    bool toggled = true;
    // Moves on by 7 after each run (10, 17, 24), so no run undoes the toggle of the one before.
    qint64 at = 10;
    const double toggle = medianMilliseconds(
        [&] {
            const qsizetype before = album->dividerIndexes().size();
            album->toggleDividerIndex(at);
            window.updateTimelineView();
            QImage image(panel->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
            panel->viewport()->render(&image);
            // A toggle may add or remove a divider, so a differing count in either direction
            // passes.
            const bool changed = album->dividerIndexes().size() != before;
            at += 7;
            return changed;
        },
        &toggled);
    // Read before the anchor's pictures are loaded, so the figures cover the fresh panels and the
    // toggles.
    const ImageDecodeCounters counters = ImageVersionLoader::counters();

    // The anchor: the same thumbnails decoded beforehand, in a list view of icons in a row.
    QList<QImage> thumbnails;
    for (int i = 0; i < kImages; ++i) {
        ImageResource *image = document.imagesManager()->imageResourceWithUUID(timelineBenchUUID(i));
        // A missing image still adds an empty entry, which keeps the list at kImages for the row
        // check below.
        thumbnails.append(image ? QImage(image->pathToSmallImage()) : QImage());
    }
    const int rowHeight = int(panel->rowHeight());
    bool anchored = true;
    const double anchor = medianMilliseconds(
        [&] {
            QStandardItemModel model;
            for (const QImage &thumbnail : std::as_const(thumbnails)) {
                auto *item = new QStandardItem;
                // The conversion to a pixmap is part of each run, while reading and decoding the
                // JPEG happened above.
                item->setData(QPixmap::fromImage(thumbnail), Qt::DecorationRole);
                model.appendRow(item);
            }
            // Declared after the model, so the view is destroyed before the model it shows.
            QListView list(panel->parentWidget());
            list.setViewMode(QListView::IconMode);
            list.setFlow(QListView::LeftToRight);
            list.setWrapping(false);
            list.setIconSize(QSize(rowHeight, rowHeight));
            list.setUniformItemSizes(true);
            list.setModel(&model);
            list.setGeometry(panel->geometry());
            list.show();
            QImage image(list.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            list.viewport()->render(&image);
            return model.rowCount() == kImages;
        },
        &anchored);

    std::printf("timeline strip, %d images, 1680 x 1050, medians of %d runs:\n", kImages, kRuns);
    std::printf("  first paint (fresh panel, reload, visible cells bound, painted): %.1f ms%s\n",
                firstPaint, painted ? "" : " (nothing painted)");
    std::printf("  divider toggle (album edit, relayout, repaint):                 %.1f ms%s\n",
                toggle, toggled ? "" : " (no change)");
    std::printf("  anchor (QListView icon mode over decoded thumbnails):           %.1f ms\n",
                anchor);
    std::printf("  ratio first paint / anchor %.2f, toggle / anchor %.2f\n",
                anchor > 0 ? firstPaint / anchor : 0, anchor > 0 ? toggle / anchor : 0);
    std::printf("  decodes %lld, on the GUI thread %lld (goals: first paint under 150 ms, "
                "toggle under 30 ms, no GUI-thread decode)\n",
                static_cast<long long>(counters.decodes),
                static_cast<long long>(counters.decodesOnGUIThread));
    window.hide();
    // The exit code reports whether the three checks held. The time goals and the decode counts
    // are for the reader of the output.
    return painted && toggled && anchored ? 0 : 1;
}
