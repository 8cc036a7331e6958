// Exporting a whole album through the export driver: 100 two-page spreads at 300 dpi (7200 x
// 3600 pixels) with six camera-size photographs each, on every core. The JPEG album is measured
// against the PDF album (the anchor) in interleaved rounds: goals, JPEG no slower than PDF and
// its peak resident memory under 500 MB. PDF/X-3, PSD and IDML follow once each, against the
// PDF's median. Every export must have written its files, with bytes in them, or the benchmark
// fails. FOLVARA_BENCH_SPREADS sets another spread count, FOLVARA_BENCH_ROUNDS the rounds (3),
// FOLVARA_BENCH_FORMATS="PSD" times only those of the other formats.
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

#include <algorithm>
#include <atomic>
#include <cstdio>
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
void addExportBenchSpread(ExportBenchDocument &document, qint64 index, int photoCount)
{
    static const QList<QRectF> rects = {
        {60, 60, 680, 1080},  {780, 60, 360, 520},   {780, 620, 360, 520},
        {1260, 60, 360, 520}, {1260, 620, 360, 520}, {1660, 60, 680, 1080},
    };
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
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--export"), QString::fromLatin1(format.name), photos,
                 QString::number(photoCount), QString::number(spreads), folder});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0) {
        std::fprintf(stderr, "%s: the export process failed\n", format.name);
        return std::nullopt;
    }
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
    return run;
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
                                              QDir(photos).filePath(QStringLiteral("IMG_%1.jpg").arg(i)),
                                              {}, {}});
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

    // The JPEG album against the PDF album (the anchor), in interleaved rounds whose order
    // alternates, so that neither always runs on a warmer or a busier machine.
    std::vector<double> jpegSeconds, pdfSeconds, ratios, jpegPeaks, pdfPeaks, jpegAbove, pdfAbove;
    double jpegBytes = 0, pdfBytes = 0;
    for (int round = 0; round < rounds; ++round) {
        const ExportBenchFormat *order[2] = {&jpeg, &pdf};
        if (round % 2 == 1)
            std::swap(order[0], order[1]);
        std::optional<ExportBenchRun> results[2];
        for (int i = 0; i < 2; ++i) {
            results[i] = exportInChild(*order[i], photos, photoCount, count, folderOf(*order[i]));
            if (!results[i])
                return 1;
        }
        const ExportBenchRun &j = order[0] == &jpeg ? *results[0] : *results[1];
        const ExportBenchRun &p = order[0] == &jpeg ? *results[1] : *results[0];
        std::printf("round %d (%s first): JPEG %.1f s, peak %.0f MB (%.0f above the start); "
                    "PDF %.1f s, peak %.0f MB (%.0f above the start); load %.1f\n",
                    round + 1, order[0]->name, j.seconds, j.peakMegabytes,
                    j.peakAboveStartMegabytes, p.seconds, p.peakMegabytes,
                    p.peakAboveStartMegabytes, loadAverage());
        std::fflush(stdout);
        jpegSeconds.push_back(j.seconds);
        pdfSeconds.push_back(p.seconds);
        ratios.push_back(j.seconds / p.seconds);
        jpegPeaks.push_back(j.peakMegabytes);
        pdfPeaks.push_back(p.peakMegabytes);
        jpegAbove.push_back(j.peakAboveStartMegabytes);
        pdfAbove.push_back(p.peakAboveStartMegabytes);
        jpegBytes = j.outputMegabytes;
        pdfBytes = p.outputMegabytes;
    }
    const double pdfMedian = medianOf(pdfSeconds);
    std::printf("\nmedian of %d rounds  %10s %8s %12s %16s %12s\n", rounds, "seconds", "ratio",
                "peak MB", "above start MB", "output MB");
    std::printf("%-20s %10.1f %8.2f %12.0f %16.0f %12.1f\n", "PDF (anchor)", pdfMedian, 1.0,
                medianOf(pdfPeaks), medianOf(pdfAbove), pdfBytes);
    std::printf("%-20s %10.1f %8.2f %12.0f %16.0f %12.1f\n", "JPEG", medianOf(jpegSeconds),
                medianOf(ratios), medianOf(jpegPeaks), medianOf(jpegAbove), jpegBytes);
    std::printf("JPEG/PDF TIME RATIO (goal <= 1.00): %.2f (rounds %.2f to %.2f)\n",
                medianOf(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    std::printf("JPEG PEAK MEMORY (goal < 500 MB): %.0f MB, PDF %.0f MB\n", medianOf(jpegPeaks),
                medianOf(pdfPeaks));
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
