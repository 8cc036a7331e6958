// Opens the project of the document benchmark (5,000 images in 700 spreads, with small cached
// versions made here) to an interactive project window, offscreen: the document's open, the
// window's set-up and stored layout, the first paint of every panel into an image, and the
// thumbnails the panels asked for decoded and painted. The anchor is the document's open alone.
// Rounds take turns (anchor then window, window then anchor, ...) after a warm-up; prints the
// medians and the median of the rounds' ratios. Goal: at most 1.3 times the anchor and under
// 2 s. The benchmark fails when a panel painted nothing, the timeline shows no photo, or the
// rounds decoded different numbers of thumbnails.
// `folvara_bench_project_window PROJECT` opens a project of the real-project benchmark instead
// (FOLVARA_HOME set to the home it was built in); its cached versions are its own.
#include "ProjectDocumentBenchFixture.h"

#include <images/ImageVersionLoader.h>
#include <librarydb/TemplatesManager.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ScrollSyncStrip.h>
#include <projectwindow/MainProgressView.h>
#include <projectwindow/ToolbarView.h>
#include <projectwindow/browser/ImageBrowserViewInterface.h>
#include <projectwindow/inspector/RightPanelSuperviewInterface.h>
#include <projectwindow/ProjectWindowPanels.h>
#include <projectwindow/browser/ImageBrowserView.h>
#include <projectwindow/inspector/RightPanelSuperview.h>
#include <projectwindow/spreads/SpreadsView.h>
#include <projectwindow/spreads/TemplatePickerView.h>
#include <projectwindow/timeline/TimelineView.h>
#include <projectwindow/spreads/SpreadsViewInterface.h>
#include <projectwindow/timeline/TimelineViewInterface.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using ProjectDocumentBenchFixture::fillProject;
using ProjectDocumentBenchFixture::kRuns;
using ProjectDocumentBenchFixture::useBenchEnvironment;

namespace {

/// Paints the panel as the window system would into `image`; whether it drew anything.
bool paintIntoImage(QWidget *panel, QImage *image)
{
    if (!panel || panel->width() <= 0 || panel->height() <= 0)
        return false;
    *image = QImage(panel->size(), QImage::Format_ARGB32_Premultiplied);
    image->fill(Qt::transparent);
    panel->render(image);
    return image->pixel(image->width() / 2, image->height() / 2) != 0;
}

/// Pixels of some colour: the panels and the placeholder of a photo not yet loaded are greys,
/// photographs are not (the benchmark's flat versions nor a real project's dark, muted ones).
qsizetype photoPixels(const QImage &image)
{
    constexpr int kLeastChroma = 24;
    qsizetype count = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb pixel = image.pixel(x, y);
            const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
            if (qAlpha(pixel) == 255 && std::max({r, g, b}) - std::min({r, g, b}) >= kLeastChroma)
                ++count;
        }
    }
    return count;
}

/// Processor time of the calling thread (the GUI thread's work, whatever else the cores run).
double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values.at(values.size() / 2);
}

/// Small cached versions for every image of the project, where it keeps them.
bool makeSmallVersions(const QUrl &url)
{
    FVProjectDocument document;
    if (!document.readFromURL(url, QStringLiteral("public.data"), nullptr))
        return false;
    ImagesManager *images = document.imagesManager();
    QImage landscape(256, 171, QImage::Format_RGB32);
    QImage portrait(171, 256, QImage::Format_RGB32);
    int i = 0;
    for (const QString &uuid : images->arrayUUIDs()) {
        ImageResource *image = images->imageResourceWithUUID(uuid);
        if (!image)
            return false;
        const bool isPortrait = image->originalImageSize().height() > image->originalImageSize().width();
        QImage &picture = isPortrait ? portrait : landscape;
        picture.fill(QColor::fromHsv((i++ * 37) % 360, 140, 200));
        QDir().mkpath(QFileInfo(image->pathToSmallImage()).path());
        if (!picture.save(image->pathToSmallImage(), "JPG", 80))
            return false;
    }
    return true;
}

struct WindowRound
{
    double milliseconds = 0;
    double guiMilliseconds = 0;    ///< processor time of the GUI thread
    bool painted = false;          ///< every panel drew something
    bool thumbnailsShown = false;  ///< the timeline's last paint shows photos
    qsizetype photoPixels = 0;     ///< of the thumbnails' colours in that paint
    qint64 decodes = 0;
    /// Where the strips stood when the window was interactive, in parts of their length.
    double spreadsAt = 0;
    double timelineAt = 0;
    qint64 activeSpread = 0;
    qsizetype spreads = 0;
    qsizetype images = 0;
};

/// The document opened to a window whose panels are painted with their thumbnails.
WindowRound openWindow(const QUrl &url)
{
    WindowRound round;
    QElapsedTimer timer;
    timer.start();
    const double gui = threadMilliseconds();
    auto document = std::make_unique<FVProjectDocument>();
    if (!document->readFromURL(url, QStringLiteral("public.data"), nullptr))
        return round;
    const ImageDecodeCounters before = ImageVersionLoader::counters();
    // The panels the program's windows have.
    ProjectWindowPanels panels;
    panels.spreadsView = &SpreadsView::makePanel;
    panels.templatePicker = &TemplatePickerView::makePicker;
    panels.rightPanel = &RightPanelSuperview::makePanel;
    panels.imageBrowserView = &ImageBrowserView::makePanel;
    panels.timelineView = &TimelineView::makePanel;
    auto projectWindow = std::make_unique<FVProjectWindow>(std::move(panels));
    projectWindow->resize(1680, 1050);
    document->setDocwindow(projectWindow.get());
    document->windowControllerDidLoadNib();
    QCoreApplication::processEvents();
    const QList<QWidget *> parts = {
        static_cast<QWidget *>(projectWindow->toolbarView()),
        static_cast<QWidget *>(projectWindow->mainProgressView()),
        projectWindow->spreadsView()->panelWidget(),
        projectWindow->timelineView()->panelWidget(),
        projectWindow->imageBrowserView()->panelWidget(),
        projectWindow->rightPanelSuperview()->panelWidget(),
    };
    std::vector<QImage> first(size_t(parts.size()));
    round.painted = true;
    for (qsizetype i = 0; i < parts.size(); ++i)
        round.painted = paintIntoImage(parts.at(i), &first[size_t(i)]) && round.painted;
    // Interactive once the pictures the paints asked for are decoded and painted, and a paint
    // asks for no more.
    ImageVersionLoader &loader = document->imagesManager()->versionLoader();
    std::vector<QImage> shown(size_t(parts.size()));
    for (int pass = 0; pass < 20; ++pass) {
        const qint64 decoded = ImageVersionLoader::counters().decodes;
        do {
            loader.waitForIdle(60000);
            QCoreApplication::processEvents();
        } while (loader.pendingRequestCount() > 0);
        for (qsizetype i = 0; i < parts.size(); ++i)
            round.painted = paintIntoImage(parts.at(i), &shown[size_t(i)]) && round.painted;
        QCoreApplication::processEvents();
        if (loader.pendingRequestCount() == 0 && ImageVersionLoader::counters().decodes == decoded)
            break;
    }
    round.milliseconds = double(timer.nsecsElapsed()) / 1e6;
    round.guiMilliseconds = threadMilliseconds() - gui;
    round.decodes = ImageVersionLoader::counters().decodes - before.decodes;
    const qsizetype timeline = 3;
    round.photoPixels = photoPixels(shown[timeline]);
    // A missing photo's badge has some colour too: photos cover a good part of the strip.
    const qsizetype samples = qsizetype((shown[timeline].width() + 1) / 2)
                              * qsizetype((shown[timeline].height() + 1) / 2);
    round.thumbnailsShown = round.decodes > 0 && round.photoPixels * 100 >= samples;
    const auto at = [](ScrollSyncStrip *strip) {
        const QScrollBar *bar = strip ? strip->syncScrollBar() : nullptr;
        return bar && bar->maximum() > 0 ? double(bar->value()) / bar->maximum() : 0.0;
    };
    round.spreadsAt = at(projectWindow->spreadsView()->syncStrip());
    round.timelineAt = at(projectWindow->timelineView()->syncStrip());
    round.activeSpread = projectWindow->activeSpreadIndex();
    round.spreads = document->albumManager()->spreadsForCurrentPublishingDestination().size();
    round.images = document->imagesManager()->arrayUUIDs().size();
    projectWindow->hide();
    projectWindow.reset();
    return round;
}

double openAlone(const QUrl &url, bool *opened, double *guiMilliseconds)
{
    QElapsedTimer timer;
    timer.start();
    const double gui = threadMilliseconds();
    FVProjectDocument document;
    *opened = document.readFromURL(url, QStringLiteral("public.data"), nullptr) && *opened;
    *guiMilliseconds = threadMilliseconds() - gui;
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    useBenchEnvironment(home.path());
    QApplication application(argc, argv);
    // As the program does at launch: both sides open the project against the template libraries.
    TemplatesManager::globalManager()->loadLibraries(true);
    QTemporaryDir folder;
    // A project given by path (with FOLVARA_HOME set to the home it was made in) is opened as it
    // is; otherwise the benchmarks' project is written first, with its small versions.
    const bool given = argc > 1;
    const QUrl url = QUrl::fromLocalFile(
        given ? QString::fromLocal8Bit(argv[1]) : folder.filePath(QStringLiteral("Bench.fvproj")));
    if (!given) {
        FVProjectDocument document;
        fillProject(document);
        document.setFileURL(url);
        document.setFullPathOnDisk(url.toLocalFile());
        if (!document.saveDocument() || !makeSmallVersions(url)) {
            std::printf("the project or its versions could not be written\n");
            return 1;
        }
    }

    bool opened = true;
    bool shown = true;
    std::vector<double> anchors, windows, ratios;
    std::vector<qint64> decodes;
    std::vector<double> guiRatios;
    WindowRound last;
    for (int round = 0; round <= kRuns; ++round) {
        // The order alternates, so that neither side always runs on a cache the other warmed.
        double anchor = 0;
        double anchorGui = 0;
        WindowRound window;
        if (round % 2 == 0) {
            anchor = openAlone(url, &opened, &anchorGui);
            window = openWindow(url);
        } else {
            window = openWindow(url);
            anchor = openAlone(url, &opened, &anchorGui);
        }
        shown = shown && window.painted && window.thumbnailsShown;
        std::printf("round %d: open %.1f ms, window %.1f ms (GUI thread %.0f / %.0f ms; %lld "
                    "thumbnails decoded; spread %lld active, spreads list at %.0f %%, timeline at "
                    "%.0f %%; %lld photo pixels in the timeline%s)%s\n",
                    round, anchor, window.milliseconds, anchorGui, window.guiMilliseconds,
                    static_cast<long long>(window.decodes),
                    static_cast<long long>(window.activeSpread), 100 * window.spreadsAt,
                    100 * window.timelineAt, static_cast<long long>(window.photoPixels),
                    window.painted ? "" : "; a panel painted nothing", round == 0 ? "  [warm-up]" : "");
        last = window;
        if (round == 0)
            continue;
        anchors.push_back(anchor);
        windows.push_back(window.milliseconds);
        decodes.push_back(window.decodes);
        guiRatios.push_back(anchorGui > 0 ? window.guiMilliseconds / anchorGui : 0);
        ratios.push_back(anchor > 0 ? window.milliseconds / anchor : 0);
    }

    const double ratio = medianOf(ratios);
    const double window = medianOf(windows);
    std::printf("project window, %lld images in %lld spreads, medians of %d interleaved rounds:\n",
                static_cast<long long>(last.images), static_cast<long long>(last.spreads), kRuns);
    std::printf("  document open alone (anchor):                           %8.1f ms  %s\n",
                medianOf(anchors), opened ? "ok" : "FAILED");
    std::printf("  open to an interactive window, painted with thumbnails: %8.1f ms  %s\n",
                window, shown ? "ok" : "FAILED (a panel painted nothing or no thumbnail came)");
    // Every round opens the same window at the same place: it decodes the same thumbnails.
    const auto [fewest, most] = std::minmax_element(decodes.begin(), decodes.end());
    const bool steady = !decodes.empty() && *fewest == *most;
    std::printf("  thumbnails decoded per round: %lld to %lld  %s\n",
                static_cast<long long>(decodes.empty() ? 0 : *fewest),
                static_cast<long long>(decodes.empty() ? 0 : *most),
                steady ? "ok" : "FAILED (the rounds decoded different thumbnails)");
    // On a loaded machine the GUI thread's own time tells the window's work from waiting.
    std::printf("  the GUI thread's processor time, window against open alone: ratio %.2f\n",
                medianOf(guiRatios));
    std::printf("  ratio %.2f  goal <= 1.30: %s;  under 2000 ms: %s\n", ratio,
                ratio <= 1.3 ? "met" : "NOT met", window < 2000 ? "met" : "NOT met");
    return opened && shown && steady ? 0 : 1;
}
