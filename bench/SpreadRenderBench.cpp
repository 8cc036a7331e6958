// Rendering print JPEGs. One 300 dpi two-page spread (7200 x 3600 pixels) with six camera-size
// photographs (6000 x 4000 JPEGs made here), in interleaved rounds with one libvips process that
// places the same pictures the same way (each shrunk on load and cropped to cover its frame,
// inserted into a white page, the page saved as JPEG; goal: at most 1.5 times its time), the
// peak memory of one render (goal: under 600 MB), and smaller spreads (two per core, at least
// eight) on every core against one, the order of the two switched every round (goal: at least 5
// times faster). Our renders include their tagging by a running ExifTool, as in an export. Fails
// when a render or the libvips process did not write its whole page.
#include "BenchSupport.h"

#include <album/AlbumDocument.h>
#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <foundation/ColorSpaceExtended.h>
#include <foundation/PathsManager.h>
#include <render/ExifToolSession.h>
#include <render/JpegSpreadRenderer.h>
#include <templates/TemplateLayout.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int kRounds = 3;
// A small spread decodes its six camera-size photographs as a large one does (seconds of CPU),
// and every spread is the same: two per worker measure the scaling as well as many more would,
// and keep the phase to a few minutes.
constexpr int kScalingSpreadsPerCore = 2;
constexpr int kMinimumScalingSpreads = 8;
constexpr const char *kVipsSpreadArgument = "--vips-spread";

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

/// The libvips process: `--vips-spread OUT THREADS WIDTH HEIGHT FILE X Y W H ...` places each
/// file's picture, shrunk on load and cropped at its centre to cover its frame, into a white page
/// and saves it as JPEG at quality 90; THREADS 0 leaves libvips its own thread count. Prints the
/// seconds from the first operation to the saved file.
int vipsSpreadProcess(int argc, char **argv)
{
    if (argc < 6 || (argc - 6) % 5 != 0 || VIPS_INIT(argv[0]) != 0)
        return 2;
    const char *out = argv[2];
    const int threads = std::atoi(argv[3]);
    if (threads > 0)
        vips_concurrency_set(threads);
    QElapsedTimer timer;
    timer.start();
    VipsImage *black = nullptr, *page = nullptr;
    bool made = vips_black(&black, std::atoi(argv[4]), std::atoi(argv[5]), "bands", 3, nullptr) == 0
                && vips_linear1(black, &page, 1.0, 255.0, "uchar", TRUE, nullptr) == 0;
    for (int i = 6; made && i + 4 < argc; i += 5) {
        VipsImage *picture = nullptr, *placed = nullptr;
        made = vips_thumbnail(argv[i], &picture, std::atoi(argv[i + 3]), "height", std::atoi(argv[i + 4]),
                              "crop", VIPS_INTERESTING_CENTRE, nullptr) == 0
               && vips_insert(page, picture, &placed, std::atoi(argv[i + 1]), std::atoi(argv[i + 2]),
                              nullptr) == 0;
        if (picture)
            g_object_unref(picture);
        if (made) {
            g_object_unref(page);
            page = placed;
        }
    }
    made = made && vips_jpegsave(page, out, "Q", 90, nullptr) == 0;
    const double elapsed = seconds(timer);
    if (page)
        g_object_unref(page);
    if (black)
        g_object_unref(black);
    if (!made) {
        std::fprintf(stderr, "libvips: %s\n", vips_error_buffer());
        return 1;
    }
    std::printf("VIPS SECONDS %.6f\n", elapsed);
    vips_shutdown();
    return 0;
}

/// Runs the libvips process for the spread; its seconds, or a negative number when it failed or
/// did not write a whole page of `pageSize`.
double vipsSpread(const QStringList &files, const QList<QRect> &frames, const QSize &pageSize,
                  const QString &out, int threads)
{
    QStringList arguments = {QString::fromLatin1(kVipsSpreadArgument), out, QString::number(threads),
                             QString::number(pageSize.width()), QString::number(pageSize.height())};
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const QRect &frame = frames.at(i);
        arguments << files.at(i) << QString::number(frame.x()) << QString::number(frame.y())
                  << QString::number(frame.width()) << QString::number(frame.height());
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return -1;
    const QList<QByteArray> words = process.readAllStandardOutput().simplified().split(' ');
    if (words.size() != 3 || words.at(0) != "VIPS" || QImageReader(out).size() != pageSize)
        return -1;
    return words.at(2).toDouble();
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

/// Renders `count` spreads on `threads` workers, one spread per worker at a time; `render` gets
/// the spread and the worker. The workers' scheduler figures tell a shared, overloaded machine
/// from work that does not spread out.
WorkersRun renderOnWorkers(int count, int threads, const std::function<void(int, int)> &render)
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
        pool.start([&, t] {
            const BenchThreadSchedule before = threadSchedule();
            for (int i = next++; i < count; i = next++)
                render(i, t);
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

/// One running ExifTool per worker, as every export run has its own.
std::vector<std::shared_ptr<ExifToolSession>> exifToolsFor(int workers)
{
    std::vector<std::shared_ptr<ExifToolSession>> tools;
    for (int i = 0; i < workers; ++i)
        tools.push_back(std::make_shared<ExifToolSession>(PathsManager::sharedManager().pathExifTool()));
    return tools;
}

/// Spreads at 100 dpi (2400 x 1200) of the same six photographs, one worker per spread, on one
/// worker and on every core, the order switched every round. False when a run did not write
/// every spread as a whole page.
bool runScaling(const QStringList &images, const QStringList &files, const QString &folder,
                int cores)
{
    QElapsedTimer phase;
    phase.start();
    const int count = std::max(kMinimumScalingSpreads, kScalingSpreadsPerCore * cores);
    BenchDocument small(100);
    std::vector<SpreadElementPtr> spreads;
    for (int i = 0; i < count; ++i)
        spreads.push_back(makeSpread(small, i, images));
    const FVSpreadRendererSettings smallSettings = settingsFor(small, libraryOf(files));
    const QSizeF smallSize = small.album->outputSizeInInches(false);
    const QSize page = smallSize.toSize();
    const std::vector<std::shared_ptr<ExifToolSession>> tools = exifToolsFor(cores);
    std::atomic_int unwritten{0};
    const auto run = [&](int workers, int spreadCount, const QString &into) {
        QDir(into).removeRecursively();
        QDir().mkpath(into);
        const WorkersRun result = renderOnWorkers(spreadCount, workers, [&](int i, int worker) {
            JpegSpreadRenderer renderer(100, false);
            FVSpreadRendererSettings settings = smallSettings;
            settings.exifTool = tools.at(size_t(worker));
            renderer.setSettings(settings);
            renderer.setMakesFramePicturesConcurrently(false);
            renderer.renderSpreadElement(spreads.at(size_t(i)), smallSize, into);
            const QStringList written = renderer.writtenFileNames();
            if (written.size() != 1 || QImageReader(written.first()).size() != page)
                ++unwritten;
        });
        if (QDir(into).entryList(QDir::Files).size() != spreadCount)
            ++unwritten;
        QDir(into).removeRecursively();
        return result;
    };
    // A short first pass of each reads the photographs into the file cache and starts every
    // worker's ExifTool, as well as a whole run would.
    run(1, 1, folder + QStringLiteral("/warm-one"));
    run(cores, cores, folder + QStringLiteral("/warm-all"));
    std::vector<WorkersRun> ones, alls;
    for (int round = 0; round < kRounds; ++round) {
        const bool oneFirst = round % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool one = (turn == 0) == oneFirst;
            const WorkersRun result =
                run(one ? 1 : cores, count, folder + QStringLiteral("/scaling"));
            (one ? ones : alls).push_back(result);
        }
    }
    std::printf("%d spreads of %.0f x %.0f, %d rounds (one worker first in rounds 1 and 3):\n",
                count, smallSize.width(), smallSize.height(), kRounds);
    std::vector<double> oneWalls, allWalls;
    for (int round = 0; round < kRounds; ++round) {
        std::printf(" round %d:\n", round + 1);
        printWorkersRun("  on one worker: ", ones.at(size_t(round)));
        const QByteArray label = QStringLiteral("  on %1 workers:").arg(cores, -3).toUtf8();
        printWorkersRun(label.constData(), alls.at(size_t(round)));
        oneWalls.push_back(ones.at(size_t(round)).wall);
        allWalls.push_back(alls.at(size_t(round)).wall);
    }
    std::printf("SCALING on %d cores (goal >= 5): %.2f (median %.3f s on one worker, %.3f s on all)\n",
                cores, median(oneWalls) / median(allWalls), median(oneWalls), median(allWalls));
    std::printf("the scaling phase took %.1f s, load average %.1f at its end\n", seconds(phase),
                loadAverage());
    if (unwritten > 0) {
        std::fprintf(stderr, "FAILED: %d spread renders or runs of the scaling did not write their files\n",
                     unwritten.load());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], kVipsSpreadArgument) == 0)
        return vipsSpreadProcess(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("FOLVARA_RESOURCES"))
        qputenv("FOLVARA_RESOURCES", FOLVARA_RESOURCE_DIR);
    QGuiApplication application(argc, argv);
    const int cores = QThread::idealThreadCount();
    QTemporaryDir dir;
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
    FVSpreadRendererSettings settings = settingsFor(document, libraryOf(files));
    settings.exifTool = std::make_shared<ExifToolSession>(PathsManager::sharedManager().pathExifTool());
    const QSizeF exportSize = document.album->outputSizeInInches(false);
    const QSize pageSize = exportSize.toSize();
    QList<QRect> frames;
    {
        JpegSpreadRenderer probe(300, false);
        probe.setSettings(settings);
        probe.initializeTemplateInfoWithSpreadElement(spread, exportSize, dir.path());
        for (const LayoutFramePtr &frame : probe.spreadTemplate()->arrayFrames())
            frames.append(frame->frame().toRect());
    }
    std::printf("Spread %d x %d pixels, %d cores, load average %.1f\n\n", pageSize.width(),
                pageSize.height(), cores, loadAverage());
    // One render of ours into `folder`, all cores or one worker; its seconds, negative when it
    // wrote no whole page.
    const auto renderOurs = [&](const QString &folder, bool allCores) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QElapsedTimer timer;
        timer.start();
        JpegSpreadRenderer renderer(300, false);
        renderer.setSettings(settings);
        renderer.setMakesFramePicturesConcurrently(allCores);
        renderer.renderSpreadElement(spread, exportSize, folder);
        const double elapsed = seconds(timer);
        const QStringList written = renderer.writtenFileNames();
        return written.size() == 1 && QImageReader(written.first()).size() == pageSize ? elapsed : -1.0;
    };
    // "--render-only": three renders of the spread and nothing else, for a profiler.
    if (QCoreApplication::arguments().contains(QStringLiteral("--render-only"))) {
        for (int round = 0; round < 3; ++round) {
            const double elapsed = renderOurs(dir.filePath(QStringLiteral("render")), false);
            if (elapsed < 0) {
                std::fprintf(stderr, "FAILED: the spread was not written\n");
                return 1;
            }
            std::printf("render %.3f s\n", elapsed);
        }
        return 0;
    }

    // "--scaling-only": only the small spreads on one worker and on every core.
    if (QCoreApplication::arguments().contains(QStringLiteral("--scaling-only")))
        return runScaling(images, files, dir.path(), cores) ? 0 : 1;

    // Rounds of four runs: ours on every core against libvips with its own threads, ours on one
    // worker against libvips on one thread; each pair in the other order every round. Round 0
    // warms the file cache, the libraries and the running ExifTool.
    std::vector<double> ours, oursOneWorker, theirs, theirsOneThread, peaks;
    bool written = true;
    for (int round = 0; round < kRounds + 1; ++round) {
        const bool oursFirst = round % 2 == 0;
        double ourTime = 0, serialTime = 0, vipsTime = 0, vipsSerial = 0, peak = 0;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == oursFirst) {
                BenchSupport::resetPeakResidentMemory();
                const double before = BenchSupport::processStatusMegabytes("VmRSS:");
                ourTime = renderOurs(dir.filePath(QStringLiteral("ours")), true);
                peak = BenchSupport::processStatusMegabytes("VmHWM:") - before;
            } else {
                vipsTime = vipsSpread(files, frames, pageSize, dir.filePath(QStringLiteral("vips.jpg")), 0);
            }
        }
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == oursFirst)
                serialTime = renderOurs(dir.filePath(QStringLiteral("ours-one")), false);
            else
                vipsSerial = vipsSpread(files, frames, pageSize, dir.filePath(QStringLiteral("vips-one.jpg")), 1);
        }
        if (ourTime < 0 || serialTime < 0 || vipsTime < 0 || vipsSerial < 0) {
            std::fprintf(stderr, "FAILED in round %d: %s did not write the spread\n", round,
                         ourTime < 0 || serialTime < 0 ? "our renderer" : "the libvips process");
            written = false;
            break;
        }
        if (round == 0)
            continue;
        std::printf("round %d (%s first): ours %.3f s, libvips %.3f s; one worker %.3f s, libvips one "
                    "thread %.3f s\n",
                    round, oursFirst ? "ours" : "libvips", ourTime, vipsTime, serialTime, vipsSerial);
        ours.push_back(ourTime);
        oursOneWorker.push_back(serialTime);
        theirs.push_back(vipsTime);
        theirsOneThread.push_back(vipsSerial);
        peaks.push_back(peak);
    }
    if (!written)
        return 1;
    std::printf("\nOne spread, frames' pictures on all cores (median of %d): %.3f s\n", kRounds,
                median(ours));
    std::printf("One spread, one worker:                                %.3f s\n",
                median(oursOneWorker));
    std::printf("one libvips process (its own threads):                 %.3f s\n", median(theirs));
    std::printf("one libvips process (one thread):                      %.3f s\n",
                median(theirsOneThread));
    std::printf("SPREAD RATIO, all cores vs libvips (goal <= 1.5): %.2f\n", median(ours) / median(theirs));
    std::printf("SPREAD RATIO, one worker vs libvips one thread (goal <= 1.5): %.2f\n",
                median(oursOneWorker) / median(theirsOneThread));
    std::printf("PEAK MEMORY of one render above the resident base (goal < 600 MB): %.0f MB "
                "(largest %.0f MB)\n\n",
                median(peaks), *std::max_element(peaks.begin(), peaks.end()));

    return runScaling(images, files, dir.path(), cores) ? 0 : 1;
}
