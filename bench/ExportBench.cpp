// Exporting a whole album through the export driver: 100 two-page spreads at 300 dpi (7200 x
// 3600 pixels) with six camera-size photographs each, as JPEG (the anchor of the run), PDF,
// PDF/X-3, PSD and IDML, on every core. Prints each format's time, its ratio to the JPEG
// export and the peak resident memory of the process during it. Goals: PDF under 60 s on 8
// cores, every format under 2 GB peak. FOLVARA_BENCH_SPREADS sets another spread count,
// FOLVARA_BENCH_FORMATS="PDF,PSD" times only those.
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
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>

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

/// Prints what failed, so that a figure never stands for a run that wrote nothing.
class ExportBenchDelegate final : public FVSpreadRendererDelegate
{
public:
    void imageRenderingFinished(FVSpreadRenderer *) override {}
    void finishExporting() override {}
    void renderFailed(FVSpreadRenderer *, const FVError &error) override
    {
        std::fprintf(stderr, "render failed: %s\n", qPrintable(error.message));
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("FOLVARA_RESOURCES"))
        qputenv("FOLVARA_RESOURCES", FOLVARA_RESOURCE_DIR);
    QGuiApplication application(argc, argv);
    const int count = qEnvironmentVariableIsSet("FOLVARA_BENCH_SPREADS")
                          ? qEnvironmentVariableIntValue("FOLVARA_BENCH_SPREADS")
                          : 100;
    QTemporaryDir dir;
    // Distinct photographs: a spread's pictures are never read again for another spread
    // near it. FOLVARA_BENCH_PHOTOS sets how many are made (six per spread up to 120).
    const int photoCount = qEnvironmentVariableIsSet("FOLVARA_BENCH_PHOTOS")
                               ? std::max(1, qEnvironmentVariableIntValue("FOLVARA_BENCH_PHOTOS"))
                               : std::clamp(6 * count, 6, 120);
    std::printf("Making %d camera-size JPEGs (6000 x 4000)...\n", photoCount);
    QHash<QString, RenderImageEntry> entries;
    QStringList files;
    for (int i = 0; i < photoCount; ++i)
        files.append(dir.filePath(QStringLiteral("IMG_%1.jpg").arg(i)));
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
    for (int i = 0; i < photoCount; ++i) {
        const QString uuid = QStringLiteral("img%1").arg(i);
        entries.insert(uuid, RenderImageEntry{uuid, uuid, QStringLiteral("jpg"), files.at(i), {}, {}});
    }
    const auto library = std::make_shared<const RenderImageLibrary>(entries);
    ExportBenchDocument document;
    QList<qint64> indexes;
    for (int i = 0; i < count; ++i) {
        addExportBenchSpread(document, i, photoCount);
        indexes.append(i);
    }
    std::printf("%d spreads of 7200 x 3600 pixels, %d cores\n\n", count, QThread::idealThreadCount());
    std::printf("%-8s %10s %8s %12s %12s\n", "format", "seconds", "ratio", "peak MB", "output MB");
    const struct
    {
        const char *name;
        qint64 type;
    } formats[] = {{"JPEG", 0}, {"PDF", 1}, {"PDF/X-3", 2}, {"PSD", 3}, {"IDML", 4}};
    // FOLVARA_BENCH_FORMATS="PDF,PSD" times only those (for profiling one format).
    const QStringList only = qEnvironmentVariable("FOLVARA_BENCH_FORMATS")
                                 .split(QLatin1Char(','), Qt::SkipEmptyParts);
    double anchor = 0.0;
    for (const auto &format : formats) {
        if (!only.isEmpty() && !only.contains(QLatin1String(format.name)))
            continue;
        const QString folder = dir.filePath(QString::fromLatin1(format.name).remove(QLatin1Char('/')));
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
        QElapsedTimer timer;
        timer.start();
        exporter.startExporting();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const double peak = BenchSupport::processStatusMegabytes("VmHWM:");
        if (format.type == 0)
            anchor = seconds;
        qint64 bytes = 0;
        for (const QString &file : exporter.writtenFiles())
            bytes += QFileInfo(file).size();
        std::printf("%-8s %10.1f %8.2f %12.0f %12.1f\n", format.name, seconds,
                    anchor > 0 ? seconds / anchor : 0.0, peak, double(bytes) / 1e6);
        std::fflush(stdout);
        QDir(folder).removeRecursively();
    }
    return 0;
}
