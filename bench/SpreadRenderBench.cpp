// Rendering print JPEGs. One 300 dpi two-page spread (7200 x 3600 pixels) with six camera-size
// photographs (6000 x 4000 JPEGs made here), side by side in the same run with a vips command
// pipeline that decodes, resizes, composites and saves the same spread (goal: at most 1.5 times
// its time), the peak memory of one render (goal: under 600 MB), and 100 smaller spreads on
// every core against one (goal: at least 5 times faster).
#include "BenchSupport.h"

#include <album/AlbumDocument.h>
#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <foundation/ColorSpaceExtended.h>
#include <render/JpegSpreadRenderer.h>
#include <templates/TemplateLayout.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int kRounds = 3;
constexpr int kSpreadsForScaling = 100;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

class BenchDocument final : public AlbumDocument
{
public:
    explicit BenchDocument(double dpi)
        : album(AlbumManager::create(-1))
    {
        album->setDocument(this);
        album->setSpecificationsOptions({
            {QStringLiteral("album_size"), QStringLiteral("{24.000, 12.000}")},
            {QStringLiteral("output_size"), QStringLiteral("{24.000, 12.000}")},
            {QStringLiteral("bleed_size"), QStringLiteral("{0.000, 0.000}")},
            {QStringLiteral("dpi"), qint64(dpi)},
            {QStringLiteral("unit_primary"), QStringLiteral("in")},
        });
    }
    ~BenchDocument() override { album->setDocument(nullptr); }
    QString projectUUID() const override { return QStringLiteral("bench"); }
    QStringList arrayLibrariesNames() const override { return {}; }
    QUrl fileURL() const override { return {}; }
    QString fullPathOnDisk() const override { return {}; }
    QObject *projectWindow() const override { return nullptr; }
    AlbumManager *albumManager() const override { return album.get(); }
    const AlbumImageLookup *imageLookup() const override { return nullptr; }
    TemplatesManager *layoutsManager() const override { return nullptr; }
    DBLibraryWrapper *projectLibraryWrapper() const override { return nullptr; }
    UndoManager *undoManager() const override { return nullptr; }
    AlbumProjectWindow *albumProjectWindow() const override { return nullptr; }

    AlbumManagerPtr album;
};

/// Three frames on each page, in template units of 2400 x 1200 (the output's proportions), with
/// margins between them: a large frame and two stacked ones per page.
const QList<QRectF> &frameRects()
{
    static const QList<QRectF> rects = {
        {60, 60, 680, 1080},    {780, 60, 360, 520},   {780, 620, 360, 520},
        {1260, 60, 360, 520},   {1260, 620, 360, 520}, {1660, 60, 680, 1080},
    };
    return rects;
}

SpreadElementPtr makeSpread(BenchDocument &document, qint64 index, const QStringList &images)
{
    auto layout = std::make_shared<TemplateLayout>();
    layout->setSpreadSize(QSizeF(2400, 1200));
    layout->setPhysicalSpreadSize(QSizeF(24, 12));
    layout->setLibraryName(QStringLiteral("Bench"));
    layout->setUniqueKey(QStringLiteral("Bench---1"));
    QList<LayoutFramePtr> frames;
    for (qsizetype i = 0; i < frameRects().size(); ++i) {
        auto frame = std::make_shared<LayoutFrame>();
        frame->setFrame(frameRects().at(i));
        frame->setLayoutOrder(i);
        frames.append(frame);
    }
    layout->setArrayFrames(frames);
    SpreadElementPtr spread = SpreadElement::createWithDocument(&document);
    spread->updateIndex(index);
    spread->setOriginalLayout(layout);
    spread->translateLayout(layout);
    QList<TimelineElementPtr> elements;
    for (qsizetype i = 0; i < images.size(); ++i) {
        TimelineElementPtr element = TimelineElement::create();
        element->setUuid(QStringLiteral("e%1-%2").arg(index).arg(i));
        element->setImageUUID(images.at(i));
        element->setRealIndexInSpread(i);
        elements.append(element);
    }
    spread->setTimelineElements(elements);
    return spread;
}

FVSpreadRendererSettings settingsFor(const BenchDocument &document,
                                     std::shared_ptr<const RenderImageLibrary> images)
{
    const AlbumManager &album = *document.album;
    FVSpreadRendererSettings settings;
    settings.imageLibrary = std::move(images);
    settings.album = FVRenderAlbumValues::fromAlbum(album);
    settings.projectName = QStringLiteral("Bench");
    settings.printVersionFormatter = QStringLiteral("%03i");
    settings.jpegQuality = 0.9;
    settings.printDPI = double(album.outputDpi());
    settings.outputPrintSize = album.albumSizeInInches(true);
    settings.gapRescaleCoeficient = 1.0;
    settings.defaultOutputAlbumSize = album.outputSizeInInches(false);
    settings.defaultAlbumDPI = double(album.outputDpi());
    settings.colorProfile = ColorSpaceExtended::colorSpaceFromString(QStringLiteral("sRGB"));
    settings.fitScaleCoeficient = 1.0;
    return settings;
}

std::shared_ptr<const RenderImageLibrary> libraryOf(const QStringList &files)
{
    QHash<QString, RenderImageEntry> entries;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString uuid = QStringLiteral("img%1").arg(i);
        entries.insert(uuid, RenderImageEntry{uuid, uuid, QStringLiteral("jpg"), files.at(i), {}, {}});
    }
    return std::make_shared<const RenderImageLibrary>(entries);
}

bool runVips(const QStringList &arguments, bool oneThread)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (oneThread)
        environment.insert(QStringLiteral("VIPS_CONCURRENCY"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("vips"), arguments);
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

/// The same spread as a vips command pipeline: each photograph decoded with shrink-on-load,
/// resized and cropped to cover its frame, inserted into a white page, and the page saved as
/// JPEG. Intermediates are vips's own uncompressed format in memory-backed storage.
double vipsPipeline(const QStringList &files, const QList<QRect> &frames, const QString &folder,
                    bool oneThread)
{
    QElapsedTimer timer;
    timer.start();
    QString page = folder + QStringLiteral("/page0.v");
    runVips({QStringLiteral("black"), folder + QStringLiteral("/black.v"), QStringLiteral("7200"),
             QStringLiteral("3600"), QStringLiteral("--bands"), QStringLiteral("3")},
            oneThread);
    runVips({QStringLiteral("linear"), folder + QStringLiteral("/black.v"), page, QStringLiteral("1"),
             QStringLiteral("255"), QStringLiteral("--uchar")},
            oneThread);
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const QString layer = folder + QStringLiteral("/frame%1.v").arg(i);
        runVips({QStringLiteral("thumbnail"), files.at(i), layer, QString::number(frames.at(i).width()),
                 QStringLiteral("--height"), QString::number(frames.at(i).height()),
                 QStringLiteral("--crop"), QStringLiteral("centre")},
                oneThread);
        const QString next = folder + QStringLiteral("/page%1.v").arg(i + 1);
        runVips({QStringLiteral("insert"), page, layer, next, QString::number(frames.at(i).x()),
                 QString::number(frames.at(i).y())},
                oneThread);
        page = next;
    }
    runVips({QStringLiteral("jpegsave"), page, folder + QStringLiteral("/spread.jpg"),
             QStringLiteral("--Q"), QStringLiteral("90")},
            oneThread);
    return seconds(timer);
}

/// The calling thread's time on a CPU and time spent runnable but waiting for one, in seconds.
struct BenchThreadSchedule {
    double running = 0;
    double waiting = 0;
};

BenchThreadSchedule threadSchedule()
{
    QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> fields = stat.readAll().simplified().split(' ');
    if (fields.size() < 2)
        return {};
    return {fields.at(0).toDouble() / 1e9, fields.at(1).toDouble() / 1e9};
}

/// CPU time of the process and of its ended children (ExifTool, vips threads included), in
/// seconds, and the process's context switches: voluntary ones grow when threads block on each
/// other, involuntary ones when the machine has no CPU free for them.
struct BenchProcessUsage {
    double cpu = 0;
    long blocked = 0;
    long preempted = 0;
};

BenchProcessUsage processUsage()
{
    BenchProcessUsage total;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        if (getrusage(who, &usage) != 0)
            continue;
        total.cpu += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                     + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        if (who == RUSAGE_SELF) {
            total.blocked = usage.ru_nvcsw;
            total.preempted = usage.ru_nivcsw;
        }
    }
    return total;
}

/// The machine's one-minute load average.
double loadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? load.readAll().split(' ').first().toDouble() : 0;
}

struct WorkersRun {
    double wall = 0;
    double cpu = 0;              // the whole process and its children
    long blocked = 0;            // voluntary context switches of the process
    long preempted = 0;          // involuntary ones
    double loadAtStart = 0;
    BenchThreadSchedule workers; // summed over the workers
};

/// Renders `count` spreads on `threads` workers, one spread per worker at a time. The workers'
/// scheduler figures tell a shared, overloaded machine from work that does not spread out.
WorkersRun renderOnWorkers(int count, int threads, const std::function<void(int)> &render)
{
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    std::atomic_int next{0};
    std::mutex sumLock;
    WorkersRun run;
    run.loadAtStart = loadAverage();
    const BenchProcessUsage usageBefore = processUsage();
    QElapsedTimer timer;
    timer.start();
    for (int t = 0; t < threads; ++t) {
        pool.start([&] {
            const BenchThreadSchedule before = threadSchedule();
            for (int i = next++; i < count; i = next++)
                render(i);
            const BenchThreadSchedule after = threadSchedule();
            const std::lock_guard<std::mutex> guard(sumLock);
            run.workers.running += after.running - before.running;
            run.workers.waiting += after.waiting - before.waiting;
        });
    }
    pool.waitForDone();
    run.wall = seconds(timer);
    const BenchProcessUsage usageAfter = processUsage();
    run.cpu = usageAfter.cpu - usageBefore.cpu;
    run.blocked = usageAfter.blocked - usageBefore.blocked;
    run.preempted = usageAfter.preempted - usageBefore.preempted;
    return run;
}

void printWorkersRun(const char *label, const WorkersRun &run)
{
    std::printf("%s %.3f s, CPU %.1f s = %.1f cores busy (load average %.1f at the start; the "
                "workers' own threads ran %.1f s and waited %.1f s for a CPU; context switches "
                "%ld voluntary, %ld involuntary)\n",
                label, run.wall, run.cpu, run.cpu / run.wall, run.loadAtStart, run.workers.running,
                run.workers.waiting, run.blocked, run.preempted);
}

/// 100 spreads at 100 dpi (2400 x 1200) of the same six photographs, one worker per spread.
void runScaling(const QStringList &images, const QStringList &files, const QString &folder,
                int cores)
{
    BenchDocument small(100);
    std::vector<SpreadElementPtr> spreads;
    for (int i = 0; i < kSpreadsForScaling; ++i)
        spreads.push_back(makeSpread(small, i, images));
    const FVSpreadRendererSettings smallSettings = settingsFor(small, libraryOf(files));
    const QSizeF smallSize = small.album->outputSizeInInches(false);
    const auto renderInto = [&](const QString &into) {
        QDir().mkpath(into);
        return [&, into](int i) {
            JpegSpreadRenderer renderer(100, false);
            renderer.setSettings(smallSettings);
            renderer.setMakesFramePicturesConcurrently(false);
            renderer.renderSpreadElement(spreads.at(size_t(i)), smallSize, into);
        };
    };
    const WorkersRun one =
        renderOnWorkers(kSpreadsForScaling, 1, renderInto(folder + QStringLiteral("/one")));
    const WorkersRun all =
        renderOnWorkers(kSpreadsForScaling, cores, renderInto(folder + QStringLiteral("/all")));
    std::printf("%d spreads of %.0f x %.0f:\n", kSpreadsForScaling, smallSize.width(),
                smallSize.height());
    printWorkersRun("  on one worker: ", one);
    const QByteArray label = QStringLiteral("  on %1 workers:").arg(cores, -3).toUtf8();
    printWorkersRun(label.constData(), all);
    std::printf("SCALING (goal >= 5): %.2f\n", one.wall / all.wall);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("FOLVARA_RESOURCES"))
        qputenv("FOLVARA_RESOURCES", FOLVARA_RESOURCE_DIR);
    QGuiApplication application(argc, argv);
    const int cores = QThread::idealThreadCount();
    QTemporaryDir dir;
    // The pipeline's intermediates (about 80 MB each) in memory where there is such a place.
    QTemporaryDir scratch(QDir(QStringLiteral("/dev/shm")).exists()
                              ? QStringLiteral("/dev/shm/folvara-bench-XXXXXX")
                              : QDir::temp().filePath(QStringLiteral("folvara-bench-XXXXXX")));
    std::printf("Making six camera-size JPEGs (6000 x 4000)...\n");
    QStringList files;
    for (int i = 0; i < 6; ++i) {
        const QString file = dir.filePath(QStringLiteral("IMG_%1.jpg").arg(i));
        if (!BenchSupport::makeCameraJpeg(file)) {
            std::fprintf(stderr, "could not make the test image: %s\n", vips_error_buffer());
            return 1;
        }
        files.append(file);
    }
    QStringList images;
    for (int i = 0; i < 6; ++i)
        images.append(QStringLiteral("img%1").arg(i));

    // One spread at 300 dpi.
    BenchDocument document(300);
    const SpreadElementPtr spread = makeSpread(document, 0, images);
    const FVSpreadRendererSettings settings = settingsFor(document, libraryOf(files));
    const QSizeF exportSize = document.album->outputSizeInInches(false);
    QList<QRect> frames;
    {
        JpegSpreadRenderer probe(300, false);
        probe.setSettings(settings);
        probe.initializeTemplateInfoWithSpreadElement(spread, exportSize, dir.path());
        for (const LayoutFramePtr &frame : probe.spreadTemplate()->arrayFrames())
            frames.append(frame->frame().toRect());
    }
    std::printf("Spread %.0f x %.0f pixels, %d cores\n\n", exportSize.width(), exportSize.height(),
                cores);
    // "--render-only": three renders of the spread and nothing else, for a profiler.
    if (QCoreApplication::arguments().contains(QStringLiteral("--render-only"))) {
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer timer;
            timer.start();
            JpegSpreadRenderer renderer(300, false);
            renderer.setSettings(settings);
            renderer.setMakesFramePicturesConcurrently(false);
            renderer.renderSpreadElement(spread, exportSize, dir.path());
            std::printf("render %.3f s\n", seconds(timer));
        }
        return 0;
    }

    // "--scaling-only": only the 100 spreads on one worker and on every core.
    if (QCoreApplication::arguments().contains(QStringLiteral("--scaling-only"))) {
        runScaling(images, files, dir.path(), cores);
        return 0;
    }

    std::vector<double> ours, oursOneWorker, tagging, pipeline, pipelineOneThread, peaks;
    for (int round = 0; round < kRounds + 1; ++round) {
        const QString out = dir.filePath(QStringLiteral("ours-%1").arg(round));
        QDir().mkpath(out);
        BenchSupport::resetPeakResidentMemory();
        const double before = BenchSupport::processStatusMegabytes("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        JpegSpreadRenderer renderer(300, false);
        renderer.setSettings(settings);
        renderer.renderSpreadElement(spread, exportSize, out);
        const double ourTime = seconds(timer);
        const double peak = BenchSupport::processStatusMegabytes("VmHWM:") - before;
        if (renderer.writtenFileNames().size() != 1) {
            std::fprintf(stderr, "the spread was not written\n");
            return 1;
        }

        const QString serial = dir.filePath(QStringLiteral("serial-%1").arg(round));
        QDir().mkpath(serial);
        timer.restart();
        JpegSpreadRenderer oneWorker(300, false);
        oneWorker.setSettings(settings);
        oneWorker.setMakesFramePicturesConcurrently(false);
        oneWorker.renderSpreadElement(spread, exportSize, serial);
        const double serialTime = seconds(timer);

        timer.restart();
        oneWorker.changeImageResolution(oneWorker.writtenFileNames().value(0), 300,
                                        QStringLiteral("Folvara"));
        const double tagTime = seconds(timer);

        const QString theirs = scratch.filePath(QStringLiteral("vips-%1").arg(round));
        QDir().mkpath(theirs);
        const double pipelineTime = vipsPipeline(files, frames, theirs, false);
        const QString theirsSerial = scratch.filePath(QStringLiteral("vips1-%1").arg(round));
        QDir().mkpath(theirsSerial);
        const double pipelineSerial = vipsPipeline(files, frames, theirsSerial, true);
        QDir(theirs).removeRecursively();
        QDir(theirsSerial).removeRecursively();
        QDir(out).removeRecursively();
        QDir(serial).removeRecursively();
        if (round == 0)
            continue; // warm-up: file cache, libraries, fonts
        ours.push_back(ourTime);
        oursOneWorker.push_back(serialTime);
        tagging.push_back(tagTime);
        pipeline.push_back(pipelineTime);
        pipelineOneThread.push_back(pipelineSerial);
        peaks.push_back(peak);
    }
    std::printf("One spread, frames' pictures on all cores (median of %d): %.3f s\n", kRounds,
                median(ours));
    std::printf("One spread, one worker:                                %.3f s\n",
                median(oursOneWorker));
    std::printf("  of which ExifTool tagging:                           %.3f s\n", median(tagging));
    std::printf("vips pipeline (default threads):                       %.3f s\n", median(pipeline));
    std::printf("vips pipeline (VIPS_CONCURRENCY=1):                    %.3f s\n",
                median(pipelineOneThread));
    std::printf("SPREAD RATIO, all cores vs vips default (goal <= 1.5): %.2f\n",
                median(ours) / median(pipeline));
    std::printf("SPREAD RATIO, one worker vs vips one thread (goal <= 1.5): %.2f\n",
                median(oursOneWorker) / median(pipelineOneThread));
    std::printf("PEAK MEMORY of one render above the resident base (goal < 600 MB): %.0f MB "
                "(largest %.0f MB)\n\n",
                median(peaks), *std::max_element(peaks.begin(), peaks.end()));

    runScaling(images, files, dir.path(), cores);
    return 0;
}
