// Exporting a whole album through the export driver: 100 two-page spreads at 300 dpi (7200 x
// 3600 pixels) with six camera-size photographs each, on every core. Anchor: a libvips pipeline
// of the same album, one process per spread and as many at a time as there are cores (each
// photo shrunk on load, cropped to its frame and inserted, the spread saved at quality 90),
// then img2pdf for the PDF. In interleaved rounds whose order alternates: goals, the JPEG and
// the PDF album each at most 0.8x the anchor, the JPEG album no slower than the PDF album and
// its peak resident memory under 500 MB; one spread at most 0.6x one libvips process, both timed
// from the process's start to its exit. PDF/X-3, PSD and IDML follow once each, against the
// PDF's median. Every export, ours or the anchor's, must have written its files, with bytes in
// them, or the benchmark fails. FOLVARA_BENCH_SPREADS sets another spread count,
// FOLVARA_BENCH_ROUNDS the rounds (3), FOLVARA_BENCH_FORMATS="PSD" times only those of the other
// formats.
#include "BenchSupport.h"

#include <album/AlbumDocument.h>
#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <export/AlbumExporter.h>
#include <platform/Dispatch.h>
#include <platform/FVError.h>
#include <render/FVSpreadRendererDelegate.h>
#include <templates/TemplateLayout.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <vips/vips.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

class ExportBenchDocument final : public AlbumDocument
{
public:
    ExportBenchDocument()
        : album(AlbumManager::create(-1))
    {
        album->setDocument(this);
        album->setSpecificationsOptions({
            {QStringLiteral("album_size"), QStringLiteral("{24.000, 12.000}")},
            {QStringLiteral("output_size"), QStringLiteral("{24.000, 12.000}")},
            {QStringLiteral("bleed_size"), QStringLiteral("{0.000, 0.000}")},
            {QStringLiteral("dpi"), qint64(300)},
            {QStringLiteral("unit_primary"), QStringLiteral("in")},
        });
    }
    ~ExportBenchDocument() override
    {
        for (const SpreadElementPtr &spread : spreads)
            spread->setDocument(nullptr);
        album->setDocument(nullptr);
    }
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
    QList<SpreadElementPtr> spreads;
};

/// Each spread shows six photographs of its own, taken in turn from the `photoCount` made for
/// the run (120 for 20 spreads or more: they come round again every 20 spreads, never within
/// the spreads made ahead).
/// The six frames of every spread, in template units (2,400 across 24 inches: 3 pixels each
/// at 300 dpi).
const QList<QRectF> kBenchFrames = {
    {60, 60, 680, 1080},  {780, 60, 360, 520},   {780, 620, 360, 520},
    {1260, 60, 360, 520}, {1260, 620, 360, 520}, {1660, 60, 680, 1080},
};
constexpr int kPixelsPerUnit = 3;

QString benchPhotoPath(const QString &photos, qint64 spread, int frame, int photoCount)
{
    return QDir(photos).filePath(
        QStringLiteral("IMG_%1.jpg").arg((spread * 6 + frame) % photoCount));
}

void addExportBenchSpread(ExportBenchDocument &document, qint64 index, int photoCount)
{
    const QList<QRectF> &rects = kBenchFrames;
    auto layout = std::make_shared<TemplateLayout>();
    layout->setSpreadSize(QSizeF(2400, 1200));
    layout->setPhysicalSpreadSize(QSizeF(24, 12));
    layout->setLibraryName(QStringLiteral("Bench"));
    layout->setUniqueKey(QStringLiteral("Bench---1"));
    QList<LayoutFramePtr> frames;
    for (qsizetype i = 0; i < rects.size(); ++i) {
        auto frame = std::make_shared<LayoutFrame>();
        frame->setFrame(rects.at(i));
        frame->setLayoutOrder(i);
        frames.append(frame);
    }
    layout->setArrayFrames(frames);
    SpreadElementPtr spread = SpreadElement::createWithDocument(&document);
    spread->updateIndex(index);
    spread->setOriginalLayout(layout);
    spread->translateLayout(layout);
    QList<TimelineElementPtr> elements;
    for (int i = 0; i < 6; ++i) {
        TimelineElementPtr element = TimelineElement::create();
        element->setUuid(QStringLiteral("e%1-%2").arg(index).arg(i));
        element->setImageUUID(QStringLiteral("img%1").arg((index * 6 + i) % photoCount));
        element->setRealIndexInSpread(i);
        elements.append(element);
    }
    spread->setTimelineElements(elements);
    document.spreads.append(spread);
}

/// Counts what failed, so that a figure never stands for a run that wrote nothing.
class ExportBenchDelegate final : public FVSpreadRendererDelegate
{
public:
    void imageRenderingFinished(FVSpreadRenderer *) override { ++spreads; }
    void finishExporting() override {}
    void renderFailed(FVSpreadRenderer *, const FVError &error) override
    {
        ++failures;
        std::fprintf(stderr, "render failed: %s\n", qPrintable(error.message));
    }
    std::atomic_int spreads = 0;
    std::atomic_int failures = 0;
};

struct ExportBenchFormat
{
    const char *name;
    qint64 type;
    /// Files a whole export writes: one per spread, or one document.
    bool filePerSpread;
};

struct ExportBenchRun
{
    double seconds = 0;
    /// The process's peak resident memory during the export, and that peak above the resident
    /// memory when it started.
    double peakMegabytes = 0;
    double peakAboveStartMegabytes = 0;
    double outputMegabytes = 0;
    /// From the start of the export's own process to its exit, when it had one.
    double processSeconds = 0;
};

/// One whole export of the format into a folder of its own; nothing when it did not write what
/// it should have (every spread's file, or the document, each with bytes in it, no failure).
std::optional<ExportBenchRun> exportOnce(ExportBenchDocument &document, const QList<qint64> &indexes,
                                         const std::shared_ptr<const RenderImageLibrary> &library,
                                         const ExportBenchFormat &format, const QString &folder)
{
    QDir(folder).removeRecursively();
    AlbumExporter exporter(&document, document.spreads, indexes);
    AlbumExportOptions &options = exporter.options();
    options.exportPrintVersion = true;
    options.exportedFolder = folder;
    options.exportFileType = format.type;
    options.colorProfile = QStringLiteral("sRGB");
    options.printDpi = 300;
    options.printSize = QSizeF(24, 12);
    options.jpegQuality = 0.9;
    options.projectName = QStringLiteral("Bench");
    exporter.setImageLibrary(library);
    ExportBenchDelegate delegate;
    exporter.setDelegate(&delegate);
    BenchSupport::resetPeakResidentMemory();
    const double start = BenchSupport::processStatusMegabytes("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    exporter.startExporting();
    ExportBenchRun run;
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    run.peakMegabytes = BenchSupport::processStatusMegabytes("VmHWM:");
    run.peakAboveStartMegabytes = run.peakMegabytes - start;
    const QStringList written = exporter.writtenFiles();
    qint64 bytes = 0;
    bool whole = delegate.failures == 0;
    for (const QString &file : written) {
        const qint64 size = QFileInfo(file).size();
        whole = whole && size > 0;
        bytes += size;
    }
    const qsizetype expected = format.filePerSpread ? indexes.size() : 1;
    if (!whole || written.size() != expected || QDir(folder).isEmpty()) {
        std::fprintf(stderr, "%s: %lld of %lld files written (%lld bytes), %d failures\n",
                     format.name, qint64(written.size()), qint64(expected), bytes,
                     delegate.failures.load());
        return std::nullopt;
    }
    run.outputMegabytes = double(bytes) / 1e6;
    QDir(folder).removeRecursively();
    return run;
}

/// Processor time, user and system, of this process's children that have ended and been waited
/// for: on a machine others load, the steadier figure of the two sides.
double childrenCpuSeconds()
{
    struct rusage usage = {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

/// The machine's one-minute load average.
double loadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? load.readAll().split(' ').first().toDouble() : 0;
}

/// One export in a process of its own (this program with "--export"), so that its peak memory
/// is its own: the process of a user who exports once, with the photographs already made.
std::optional<ExportBenchRun> exportInChild(const ExportBenchFormat &format, const QString &photos,
                                            int photoCount, int spreads, const QString &folder)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--export"), QString::fromLatin1(format.name), photos,
                 QString::number(photoCount), QString::number(spreads), folder});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0) {
        std::fprintf(stderr, "%s: the export process failed\n", format.name);
        return std::nullopt;
    }
    const double processSeconds = double(timer.nsecsElapsed()) / 1e9;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 5 || fields.at(0) != "RESULT") {
        std::fprintf(stderr, "%s: the export process gave no result\n", format.name);
        return std::nullopt;
    }
    ExportBenchRun run;
    run.seconds = fields.at(1).toDouble();
    run.peakMegabytes = fields.at(2).toDouble();
    run.peakAboveStartMegabytes = fields.at(3).toDouble();
    run.outputMegabytes = fields.at(4).toDouble();
    run.processSeconds = processSeconds;
    return run;
}

/// "--vips-spread PHOTOS COUNT INDEX FILE": the anchor's spread, libvips alone: a white
/// spread, each photo shrunk on load and cropped to its frame (its centre, as the export
/// places an unmoved photo), inserted, saved at quality 90.
int runVipsSpread(const QStringList &arguments)
{
    if (VIPS_INIT("folvara_bench_export") != 0)
        return 1;
    const QString photos = arguments.at(0);
    const int photoCount = arguments.at(1).toInt();
    const qint64 index = arguments.at(2).toLongLong();
    VipsImage *black = nullptr;
    VipsImage *canvas = nullptr;
    if (vips_black(&black, 7200, 3600, "bands", 3, nullptr) != 0
        || vips_invert(black, &canvas, nullptr) != 0)
        return 1;
    g_object_unref(black);
    for (int i = 0; i < kBenchFrames.size(); ++i) {
        const QRect frame = QRectF(kBenchFrames.at(i).topLeft() * kPixelsPerUnit,
                                   kBenchFrames.at(i).size() * kPixelsPerUnit)
                                .toRect();
        VipsImage *photo = nullptr;
        VipsImage *inserted = nullptr;
        const QByteArray path =
            QFile::encodeName(benchPhotoPath(photos, index, i, photoCount));
        if (vips_thumbnail(path.constData(), &photo, frame.width(), "height", frame.height(),
                           "crop", VIPS_INTERESTING_CENTRE, nullptr)
                != 0
            || vips_insert(canvas, photo, &inserted, frame.x(), frame.y(), nullptr) != 0)
            return 1;
        g_object_unref(photo);
        g_object_unref(canvas);
        canvas = inserted;
    }
    const bool saved =
        vips_jpegsave(canvas, QFile::encodeName(arguments.at(3)).constData(), "Q", 90, nullptr)
        == 0;
    g_object_unref(canvas);
    return saved ? 0 : 1;
}

/// The anchor's album: one process per spread, `parallel` at a time; the wall time in seconds,
/// nothing when a spread was not written.
std::optional<double> vipsAlbum(const QString &photos, int photoCount, int spreads,
                                int parallel, const QString &folder, QStringList *files)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    files->clear();
    std::vector<std::unique_ptr<QProcess>> running;
    int next = 0;
    bool failed = false;
    QElapsedTimer timer;
    timer.start();
    while (next < spreads || !running.empty()) {
        while (next < spreads && int(running.size()) < parallel) {
            const QString file =
                QDir(folder).filePath(QStringLiteral("spread_%1.jpg").arg(next, 4, 10, QLatin1Char('0')));
            files->append(file);
            auto process = std::make_unique<QProcess>();
            process->setProcessChannelMode(QProcess::ForwardedChannels);
            process->start(QCoreApplication::applicationFilePath(),
                           {QStringLiteral("--vips-spread"), photos,
                            QString::number(photoCount), QString::number(next), file});
            running.push_back(std::move(process));
            ++next;
        }
        // The first to end makes room for the next.
        for (auto it = running.begin(); it != running.end();) {
            if ((*it)->state() == QProcess::NotRunning || (*it)->waitForFinished(5)) {
                failed = failed || (*it)->exitStatus() != QProcess::NormalExit
                         || (*it)->exitCode() != 0;
                it = running.erase(it);
            } else {
                ++it;
            }
        }
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    for (const QString &file : *files)
        failed = failed || QFileInfo(file).size() <= 0;
    if (failed) {
        std::fprintf(stderr, "libvips anchor: a spread was not written\n");
        return std::nullopt;
    }
    return seconds;
}

/// img2pdf over the anchor's spreads; the wall time in seconds, nothing when it wrote nothing.
std::optional<double> img2pdfAlbum(const QStringList &files, const QString &pdf)
{
    QFile::remove(pdf);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral("img2pdf"), QStringList{QStringLiteral("-o"), pdf} + files);
    if (!process.waitForFinished(-1) || process.exitCode() != 0 || QFileInfo(pdf).size() <= 0) {
        std::fprintf(stderr, "libvips anchor: img2pdf wrote no PDF\n");
        return std::nullopt;
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

const ExportBenchFormat kFormats[] = {
    {"JPEG", 0, true}, {"PDF", 1, false}, {"PDF/X-3", 2, false}, {"PSD", 3, true}, {"IDML", 4, false},
};

std::shared_ptr<const RenderImageLibrary> benchLibrary(const QString &photos, int photoCount)
{
    QHash<QString, RenderImageEntry> entries;
    for (int i = 0; i < photoCount; ++i) {
        const QString uuid = QStringLiteral("img%1").arg(i);
        entries.insert(uuid, RenderImageEntry{uuid, uuid, QStringLiteral("jpg"),
                                              benchPhotoPath(photos, 0, i, photoCount), {}, {}});
    }
    return std::make_shared<const RenderImageLibrary>(entries);
}

/// "--export FORMAT PHOTOS COUNT SPREADS FOLDER": one export, answered on one line.
int runChildExport(const QStringList &arguments)
{
    const ExportBenchFormat *format = nullptr;
    for (const ExportBenchFormat &candidate : kFormats) {
        if (arguments.at(0) == QLatin1String(candidate.name))
            format = &candidate;
    }
    if (!format)
        return 2;
    const QString photos = arguments.at(1);
    const int photoCount = arguments.at(2).toInt();
    const int spreads = arguments.at(3).toInt();
    ExportBenchDocument document;
    QList<qint64> indexes;
    for (int i = 0; i < spreads; ++i) {
        addExportBenchSpread(document, i, photoCount);
        indexes.append(i);
    }
    const std::optional<ExportBenchRun> run =
        exportOnce(document, indexes, benchLibrary(photos, photoCount), *format, arguments.at(4));
    if (!run)
        return 1;
    std::printf("RESULT %.3f %.1f %.1f %.3f\n", run->seconds, run->peakMegabytes,
                run->peakAboveStartMegabytes, run->outputMegabytes);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The anchor's spreads start no Qt application: a libvips process is libvips alone.
    if (argc == 6 && std::strcmp(argv[1], "--vips-spread") == 0) {
        QStringList arguments;
        for (int i = 2; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        return runVipsSpread(arguments);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("FOLVARA_RESOURCES"))
        qputenv("FOLVARA_RESOURCES", FOLVARA_RESOURCE_DIR);
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 7 && arguments.at(1) == QLatin1String("--export"))
        return runChildExport(arguments.mid(2));
    const int count = qEnvironmentVariableIsSet("FOLVARA_BENCH_SPREADS")
                          ? qEnvironmentVariableIntValue("FOLVARA_BENCH_SPREADS")
                          : 100;
    const int rounds = qEnvironmentVariableIsSet("FOLVARA_BENCH_ROUNDS")
                           ? std::max(1, qEnvironmentVariableIntValue("FOLVARA_BENCH_ROUNDS"))
                           : 3;
    QTemporaryDir dir;
    // Distinct photographs: a spread's pictures are never read again for another spread
    // near it. FOLVARA_BENCH_PHOTOS sets how many are made (six per spread up to 120).
    const int photoCount = qEnvironmentVariableIsSet("FOLVARA_BENCH_PHOTOS")
                               ? std::max(1, qEnvironmentVariableIntValue("FOLVARA_BENCH_PHOTOS"))
                               : std::clamp(6 * count, 6, 120);
    std::printf("Making %d camera-size JPEGs (6000 x 4000)...\n", photoCount);
    std::fflush(stdout);
    const QString photos = dir.filePath(QStringLiteral("photos"));
    QDir().mkpath(photos);
    QStringList files;
    for (int i = 0; i < photoCount; ++i)
        files.append(QDir(photos).filePath(QStringLiteral("IMG_%1.jpg").arg(i)));
    // The first one alone: libvips sets itself up on its first use, which must not race.
    std::atomic_bool madeAll = BenchSupport::makeCameraJpeg(files.at(0));
    Dispatch::concurrentApply(photoCount - 1, [&](qsizetype i) {
        if (!BenchSupport::makeCameraJpeg(files.at(i + 1)))
            madeAll = false;
    });
    if (!madeAll) {
        std::fprintf(stderr, "could not make the test images\n");
        return 1;
    }
    std::printf("%d spreads of 7200 x 3600 pixels, %d cores, load average %.1f; each export in a "
                "process of its own\n\n",
                count, QThread::idealThreadCount(), loadAverage());

    const ExportBenchFormat &jpeg = kFormats[0];
    const ExportBenchFormat &pdf = kFormats[1];
    // FOLVARA_BENCH_FORMATS="PSD,IDML" times only those once each after the JPEG and PDF rounds.
    const QStringList only = qEnvironmentVariable("FOLVARA_BENCH_FORMATS")
                                 .split(QLatin1Char(','), Qt::SkipEmptyParts);
    const auto folderOf = [&dir](const ExportBenchFormat &format) {
        return dir.filePath(QString::fromLatin1(format.name).remove(QLatin1Char('/')));
    };

    // Our JPEG and PDF albums against the libvips pipeline's, in interleaved rounds whose order
    // alternates, so that none always runs on a warmer or a busier machine.
    const int parallel = QThread::idealThreadCount();
    std::vector<double> jpegSeconds, pdfSeconds, vipsJpegSeconds, vipsPdfSeconds, ratios,
        jpegToVips, pdfToVips, jpegPeaks, pdfPeaks, jpegAbove, pdfAbove, jpegCpu, pdfCpu, vipsCpu,
        jpegCpuToVips, pdfCpuToVips;
    double jpegBytes = 0, pdfBytes = 0;
    const QString vipsFolder = dir.filePath(QStringLiteral("vips"));
    for (int round = 0; round < rounds; ++round) {
        std::optional<ExportBenchRun> j, p;
        std::optional<double> vipsJpeg, vipsPdf;
        double jCpu = 0, pCpu = 0, vCpu = 0, vPdfCpu = 0;
        const auto runVips = [&] {
            QStringList files;
            const double cpu = childrenCpuSeconds();
            vipsJpeg = vipsAlbum(photos, photoCount, count, parallel, vipsFolder, &files);
            vCpu = childrenCpuSeconds() - cpu;
            if (vipsJpeg)
                vipsPdf = img2pdfAlbum(files, dir.filePath(QStringLiteral("vips.pdf")));
            vPdfCpu = childrenCpuSeconds() - cpu;
            QDir(vipsFolder).removeRecursively();
            return vipsJpeg && vipsPdf;
        };
        const auto runJpeg = [&] {
            const double cpu = childrenCpuSeconds();
            j = exportInChild(jpeg, photos, photoCount, count, folderOf(jpeg));
            jCpu = childrenCpuSeconds() - cpu;
            return bool(j);
        };
        const auto runPdf = [&] {
            const double cpu = childrenCpuSeconds();
            p = exportInChild(pdf, photos, photoCount, count, folderOf(pdf));
            pCpu = childrenCpuSeconds() - cpu;
            return bool(p);
        };
        const bool anchorFirst = round % 2 == 0;
        if (anchorFirst && !runVips())
            return 1;
        if (round % 2 == 0 ? !(runJpeg() && runPdf()) : !(runPdf() && runJpeg()))
            return 1;
        if (!anchorFirst && !runVips())
            return 1;
        const double vipsPdfTotal = *vipsJpeg + *vipsPdf;
        std::printf("round %d (%s first): JPEG %.1f s, peak %.0f MB (%.0f above the start); "
                    "PDF %.1f s, peak %.0f MB (%.0f above the start); libvips JPEG %.1f s, "
                    "PDF %.1f s; load %.1f\n"
                    "         CPU: JPEG %.1f s, PDF %.1f s, libvips JPEG %.1f s, PDF %.1f s\n",
                    round + 1, anchorFirst ? "libvips" : "PDF", j->seconds, j->peakMegabytes,
                    j->peakAboveStartMegabytes, p->seconds, p->peakMegabytes,
                    p->peakAboveStartMegabytes, *vipsJpeg, vipsPdfTotal, loadAverage(), jCpu,
                    pCpu, vCpu, vPdfCpu);
        jpegCpu.push_back(jCpu);
        pdfCpu.push_back(pCpu);
        vipsCpu.push_back(vCpu);
        jpegCpuToVips.push_back(vCpu > 0 ? jCpu / vCpu : 0);
        pdfCpuToVips.push_back(vPdfCpu > 0 ? pCpu / vPdfCpu : 0);
        std::fflush(stdout);
        jpegSeconds.push_back(j->seconds);
        pdfSeconds.push_back(p->seconds);
        vipsJpegSeconds.push_back(*vipsJpeg);
        vipsPdfSeconds.push_back(vipsPdfTotal);
        ratios.push_back(j->seconds / p->seconds);
        jpegToVips.push_back(j->seconds / *vipsJpeg);
        pdfToVips.push_back(p->seconds / vipsPdfTotal);
        jpegPeaks.push_back(j->peakMegabytes);
        pdfPeaks.push_back(p->peakMegabytes);
        jpegAbove.push_back(j->peakAboveStartMegabytes);
        pdfAbove.push_back(p->peakAboveStartMegabytes);
        jpegBytes = j->outputMegabytes;
        pdfBytes = p->outputMegabytes;
    }
    const double pdfMedian = medianOf(pdfSeconds);
    const auto range = [](const std::vector<double> &values) {
        return std::make_pair(*std::min_element(values.begin(), values.end()),
                              *std::max_element(values.begin(), values.end()));
    };
    std::printf("\nmedian of %d rounds  %10s %8s %12s %16s %12s\n", rounds, "seconds", "ratio",
                "peak MB", "above start MB", "output MB");
    std::printf("%-20s %10.1f %8.2f %12.0f %16.0f %12.1f\n", "PDF", pdfMedian, 1.0,
                medianOf(pdfPeaks), medianOf(pdfAbove), pdfBytes);
    std::printf("%-20s %10.1f %8.2f %12.0f %16.0f %12.1f\n", "JPEG", medianOf(jpegSeconds),
                medianOf(ratios), medianOf(jpegPeaks), medianOf(jpegAbove), jpegBytes);
    std::printf("%-20s %10.1f\n%-20s %10.1f\n", "libvips JPEG", medianOf(vipsJpegSeconds),
                "libvips + img2pdf", medianOf(vipsPdfSeconds));
    std::printf("JPEG/LIBVIPS TIME RATIO (goal <= 0.80): %.2f (rounds %.2f to %.2f)\n",
                medianOf(jpegToVips), range(jpegToVips).first, range(jpegToVips).second);
    std::printf("PDF/LIBVIPS+IMG2PDF TIME RATIO (goal <= 0.80): %.2f (rounds %.2f to %.2f)\n",
                medianOf(pdfToVips), range(pdfToVips).first, range(pdfToVips).second);
    std::printf("CPU TIME RATIOS: JPEG/libvips %.2f, PDF/libvips+img2pdf %.2f (JPEG %.1f s, "
                "PDF %.1f s, libvips %.1f s per album)\n",
                medianOf(jpegCpuToVips), medianOf(pdfCpuToVips), medianOf(jpegCpu),
                medianOf(pdfCpu), medianOf(vipsCpu));
    std::printf("JPEG/PDF TIME RATIO (goal <= 1.00): %.2f (rounds %.2f to %.2f)\n",
                medianOf(ratios), range(ratios).first, range(ratios).second);
    std::printf("JPEG PEAK MEMORY (goal < 500 MB): %.0f MB, PDF %.0f MB\n", medianOf(jpegPeaks),
                medianOf(pdfPeaks));
    std::fflush(stdout);

    // One spread: our export of it in a process of its own against one libvips process, each
    // from its start to its exit.
    std::vector<double> oneOurs, oneExporting, oneVips, oneRatios;
    for (int round = 0; round < rounds; ++round) {
        std::optional<ExportBenchRun> ours;
        std::optional<double> anchor;
        QStringList files;
        const auto runOurs = [&] { return bool(ours = exportInChild(jpeg, photos, photoCount, 1, folderOf(jpeg))); };
        const auto runAnchor = [&] { return bool(anchor = vipsAlbum(photos, photoCount, 1, 1, vipsFolder, &files)); };
        if (round % 2 == 0 ? !(runAnchor() && runOurs()) : !(runOurs() && runAnchor()))
            return 1;
        oneOurs.push_back(ours->processSeconds);
        oneExporting.push_back(ours->seconds);
        oneVips.push_back(*anchor);
        oneRatios.push_back(ours->processSeconds / *anchor);
    }
    std::printf("ONE SPREAD/LIBVIPS PROCESS TIME RATIO (goal <= 0.60): %.2f (ours %.2f s, of which "
                "%.2f s exporting; libvips %.2f s; rounds %.2f to %.2f); load %.1f\n",
                medianOf(oneRatios), medianOf(oneOurs), medianOf(oneExporting), medianOf(oneVips),
                range(oneRatios).first, range(oneRatios).second, loadAverage());
    std::fflush(stdout);

    for (const ExportBenchFormat &format : kFormats) {
        if (&format == &jpeg || &format == &pdf
            || (!only.isEmpty() && !only.contains(QLatin1String(format.name))))
            continue;
        const std::optional<ExportBenchRun> run =
            exportInChild(format, photos, photoCount, count, folderOf(format));
        if (!run)
            return 1;
        std::printf("%-20s %10.1f %8.2f %12.0f %16.0f %12.1f\n", format.name, run->seconds,
                    run->seconds / pdfMedian, run->peakMegabytes, run->peakAboveStartMegabytes,
                    run->outputMegabytes);
        std::fflush(stdout);
    }
    return 0;
}
