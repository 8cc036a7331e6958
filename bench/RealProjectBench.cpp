// A project the way a user gets one, at 1,000 and 5,000 photos: camera-size JPEGs with EXIF
// (made here once and kept under the build folder), imported through the import pipeline into
// a project made as the new-project wizard makes it, with an album specification from the
// shipped catalogue, the photos laid out over spreads that chose their layouts. Then, in a
// process of its own that only opens the project, it times what a user does:
//   open (every loading stage), save after one edit, a drop of 100 images and its undo,
//   restoring one spread, adding an album version and loading it,
// and prints the open project's memory, the process's peak, and the growth from the smaller
// size to the larger. Goals at 5,000 photos: open < 1.5 s and < 500 MB; save < 0.5 s; drop and
// undo < 20 ms; one-spread restore < 5 ms; growth of each figure at most 5.5x.
// Each measuring process works on a fresh copy of the built project (its saves and album
// versions never reach the next run), three rounds in which the sizes take turns; each figure is
// the median of its rounds. A round fails when the copy does not open with all its photos and
// spreads, or an edit, save or version does not happen.
//
// Without arguments it runs both sizes; `folvara_bench_real_project 1000` runs one. The
// originals are 6000 x 4000 unless FOLVARA_BENCH_ORIGINAL_SIZE gives another level size
// ("1600x1067": 5,000 of those fit on a disk where camera-size ones do not). They go to
// FOLVARA_BENCH_ORIGINALS (default: bench-originals beside the executable, the size in the
// folder's name when it is not the camera's); with FOLVARA_BENCH_HOME the projects stay there ("Album 5000/Album 5000.fvproj"), for the project
// window benchmark. The build prints the layout step (the cutting and layout choice) apart.
#include "AlbumBenchSupport.h"

#include <document/FVProjectDocument.h>

#include <album/AlbumManager.h>
#include <album/AlbumSpecifications.h>
#include <album/SpreadElement.h>
#include <images/ImagesManager.h>
#include <librarydb/TemplatesManager.h>
#include <platform/Dispatch.h>
#include <platform/UndoManager.h>
#include <templates/TemplateLibrary.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <vips/vips.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr qint64 kDropped = 100;
constexpr int kRuns = 7;
const QString kSeparateProcessArgument = QStringLiteral("--measure");
const QString kBuildArgument = QStringLiteral("--build");

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values.at(values.size() / 2);
}

double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// "VmRSS" (now) or "VmHWM" (peak) of this process, in MB.
double memoryMB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field)) + 1).trimmed().split(' ').value(0).toDouble()
                   / 1024.0;
    }
    return 0.0;
}

void result(const char *name, double value)
{
    std::printf("RESULT %s %.3f\n", name, value);
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------------------------
// Originals

// The originals' size, level; camera size unless FOLVARA_BENCH_ORIGINAL_SIZE ("WxH") is given.
QSize originalSize()
{
    const QString configured = qEnvironmentVariable("FOLVARA_BENCH_ORIGINAL_SIZE");
    const QStringList parts = configured.split(QLatin1Char('x'));
    const int width = parts.value(0).toInt();
    const int height = parts.value(1).toInt();
    if (parts.size() == 2 && width >= 64 && height >= 64 && width >= height)
        return QSize(width, height);
    if (!configured.isEmpty())
        std::fprintf(stderr,
                     "FOLVARA_BENCH_ORIGINAL_SIZE \"%s\" is no level WxH; camera size "
                     "is used.\n",
                     qPrintable(configured));
    return QSize(6000, 4000);
}

QString originalsFolder()
{
    const QString configured = qEnvironmentVariable("FOLVARA_BENCH_ORIGINALS");
    if (!configured.isEmpty())
        return configured;
    const QSize size = originalSize();
    // Originals of another size never mix with the camera-size ones kept from earlier runs.
    const QString name =
        size == QSize(6000, 4000)
            ? QStringLiteral("bench-originals")
            : QStringLiteral("bench-originals-%1x%2").arg(size.width()).arg(size.height());
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

QString originalPath(int number)
{
    return QDir(originalsFolder()).filePath(QStringLiteral("IMG_%1.JPG").arg(number, 5, 10,
                                                                             QLatin1Char('0')));
}

// A picture with the detail of a photograph: two scales of Perlin noise in three channels and
// grain, 1000 pixels wider and higher than an original, from which every original takes its own
// crop and colour cast. The noise scales with the originals' size.
VipsImage *makeBaseTexture(QSize original)
{
    const int width = original.width() + 1000, height = original.height() + 1000;
    const double scale = double(original.width()) / 6000.0;
    const int coarseCell = std::max(8, int(std::lround(700 * scale)));
    const int fineCell = std::max(4, int(std::lround(45 * scale)));
    VipsImage *coarse = nullptr, *fine = nullptr, *grain = nullptr;
    if (vips_perlin(&coarse, width, height, "cell_size", coarseCell, "seed", 11, nullptr) != 0
        || vips_perlin(&fine, width, height, "cell_size", fineCell, "seed", 12, nullptr) != 0
        || vips_gaussnoise(&grain, width, height, "sigma", 5.0, "mean", 0.0, nullptr) != 0)
        return nullptr;
    VipsImage *bands[3] = {nullptr, nullptr, nullptr};
    double a[3][2] = {{150, 40}, {70, 140}, {110, 90}};
    bool made = true;
    for (int i = 0; made && i < 3; ++i) {
        VipsImage *low = nullptr, *high = nullptr, *sum = nullptr;
        double lowGain = a[i][0], lowOffset = 90.0, highGain = a[i][1], highOffset = 0.0;
        made = vips_linear(coarse, &low, &lowGain, &lowOffset, 1, nullptr) == 0
               && vips_linear(fine, &high, &highGain, &highOffset, 1, nullptr) == 0
               && vips_sum(std::vector<VipsImage *>{low, high, grain}.data(), &sum, 3, nullptr)
                      == 0;
        bands[i] = sum;
        for (VipsImage *image : {low, high})
            if (image)
                g_object_unref(image);
    }
    VipsImage *joined = nullptr, *pixels = nullptr, *kept = nullptr;
    made = made && vips_bandjoin(bands, &joined, 3, nullptr) == 0
           && vips_cast_uchar(joined, &pixels, nullptr) == 0;
    // Held in memory: every original reads its crop from it.
    if (made)
        kept = vips_image_copy_memory(pixels);
    for (VipsImage *image : {coarse, fine, grain, bands[0], bands[1], bands[2], joined, pixels})
        if (image)
            g_object_unref(image);
    return kept;
}

bool writeOriginal(VipsImage *base, QSize size, int number)
{
    // One in three is taken upright, as a camera held on its side gives it.
    const bool portrait = number % 3 == 1;
    const int left = (number * 37) % 1000, top = (number * 53) % 1000;
    VipsImage *crop = nullptr, *tinted = nullptr, *pixels = nullptr, *turned = nullptr;
    double gain[3] = {0.85 + 0.003 * (number % 100), 1.0, 1.15 - 0.003 * (number % 100)};
    double offset[3] = {double(number % 17), 0.0, -double(number % 13)};
    bool made = vips_crop(base, &crop, left, top, size.width(), size.height(), nullptr) == 0
                && vips_linear(crop, &tinted, gain, offset, 3, nullptr) == 0
                && vips_cast_uchar(tinted, &pixels, nullptr) == 0;
    VipsImage *out = pixels;
    if (made && portrait) {
        made = vips_rot90(pixels, &turned, nullptr) == 0;
        out = turned;
    }
    const QString path = originalPath(number);
    const QString partial = path + QStringLiteral(".part.jpg");
    made = made
           && vips_jpegsave(out, QFile::encodeName(partial).constData(), "Q", 88, nullptr) == 0;
    for (VipsImage *image : {crop, tinted, pixels, turned})
        if (image)
            g_object_unref(image);
    return made && QFile::rename(partial, path);
}

// Camera metadata for a run of originals, one ExifTool process for all of them.
bool writeExif(const QList<int> &numbers)
{
    QTemporaryDir folder;
    QFile arguments(folder.filePath(QStringLiteral("arguments.txt")));
    if (!arguments.open(QIODevice::WriteOnly))
        return false;
    for (const int number : numbers) {
        const int minute = number % 60, hour = 10 + (number / 60) % 8, day = 1 + (number / 480) % 28;
        const QString lines =
            QStringLiteral("-overwrite_original\n-Make=Folvara Bench\n-Model=Camera 6000\n"
                           "-SerialNumber=%1\n-ISO=%2\n-FNumber=%3\n-ExposureTime=1/%4\n"
                           "-FocalLength=%5\n-Rating=%6\n-Artist=Bench Photographer\n"
                           "-DateTimeOriginal=2024:06:%7 %8:%9:%10\n%11\n-execute\n")
                .arg(100000 + number)
                .arg(100 * (1 + number % 32))
                .arg(1.4 + 0.1 * (number % 40), 0, 'f', 1)
                .arg(60 + number % 1000)
                .arg(24 + number % 176)
                .arg(number % 6)
                .arg(day, 2, 10, QLatin1Char('0'))
                .arg(hour, 2, 10, QLatin1Char('0'))
                .arg(minute, 2, 10, QLatin1Char('0'))
                .arg(number % 60, 2, 10, QLatin1Char('0'))
                .arg(originalPath(number));
        arguments.write(lines.toUtf8());
    }
    arguments.close();
    QProcess exiftool;
    exiftool.setStandardOutputFile(QProcess::nullDevice());
    exiftool.start(QStringLiteral("exiftool"), {QStringLiteral("-@"), arguments.fileName()});
    return exiftool.waitForFinished(-1) && exiftool.exitCode() == 0;
}

// The originals 0 to count - 1, made where missing: kept between runs.
bool ensureOriginals(int count)
{
    QDir().mkpath(originalsFolder());
    QList<int> missing;
    for (int number = 0; number < count; ++number) {
        if (!QFileInfo::exists(originalPath(number)))
            missing.append(number);
    }
    if (missing.isEmpty())
        return true;
    const QSize size = originalSize();
    std::printf("Making %lld originals of %d x %d with EXIF in %s...\n",
                static_cast<long long>(missing.size()), size.width(), size.height(),
                qPrintable(originalsFolder()));
    std::fflush(stdout);
    VipsImage *base = makeBaseTexture(size);
    if (!base) {
        std::fprintf(stderr, "The originals cannot be made: %s\n", vips_error_buffer());
        return false;
    }
    constexpr qsizetype kBatch = 200;
    bool made = true;
    for (qsizetype first = 0; made && first < missing.size(); first += kBatch) {
        const QList<int> batch = missing.mid(first, kBatch);
        std::atomic<bool> written{true};
        Dispatch::concurrentApply(batch.size(), [&](qsizetype i) {
            if (!writeOriginal(base, size, batch.at(i)))
                written = false;
        });
        made = written && writeExif(batch);
    }
    g_object_unref(base);
    if (!made)
        std::fprintf(stderr, "The originals cannot be made: %s\n", vips_error_buffer());
    return made;
}

// ---------------------------------------------------------------------------------------------
// The project

// A print album of square pages from the shipped catalogue: spreads twice as wide as high.
std::optional<QVariantMap> squareAlbumSpecification(QString *company, QString *name)
{
    const QRegularExpression size(QStringLiteral("\\{\\s*([0-9.]+)\\s*,\\s*([0-9.]+)\\s*\\}"));
    for (const AlbumSpecifications::CompanyEntry &entry :
         AlbumSpecifications::sharedObject().companies()) {
        for (const AlbumSpecifications::AlbumTypeEntry &type : entry.albumTypes) {
            const QRegularExpressionMatch match =
                size.match(type.albumDetailSpecification.value(QStringLiteral("album_size"))
                               .toString());
            if (!match.hasMatch())
                continue;
            const double width = match.captured(1).toDouble();
            const double height = match.captured(2).toDouble();
            if (height > 0 && std::abs(width / height - 2.0) < 0.01) {
                *company = entry.companyName;
                *name = type.albumType;
                return type.albumDetailSpecification;
            }
        }
    }
    return std::nullopt;
}

bool openProject(FVProjectDocument &document, const QString &path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    FVError error;
    if (!document.readFromURL(url, QStringLiteral("public.data"), &error)) {
        std::fprintf(stderr, "The project does not open: %s\n", qPrintable(error.message));
        return false;
    }
    document.setFileURL(url);
    return true;
}

// Sleeps between events as the program's loop does: a loop of bare processEvents calls would
// keep a core busy beside the import's workers.
void waitForImports(ImagesManager &images)
{
    QTimer wake;
    wake.start(5);
    while (images.hasRunningBatches())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

int buildProject(int photos, const QString &path)
{
    if (!ensureOriginals(photos))
        return 1;
    QString company, name;
    const std::optional<QVariantMap> detail = squareAlbumSpecification(&company, &name);
    if (!detail) {
        std::fprintf(stderr, "The shipped catalogue has no album of square pages.\n");
        return 1;
    }
    {
        // As the wizard makes a new project.
        FVProjectDocument document;
        AlbumManager *album = document.albumManager();
        QVariantMap options = *detail;
        options.insert(QStringLiteral("company_name"), company);
        options.insert(QStringLiteral("selected_name"), name);
        options.insert(QStringLiteral("is_custom_specification"), false);
        album->setSpecificationsOptions(options);
        document.setArrayLibrariesNames({QStringLiteral("Square")});
        document.setLibPageOrientations(LibraryPageOrientation::Square);
        album->setDefaultSpreadBackgourndColor(Qt::white);
        album->setDefaultFrameBorderColor(Qt::black);
        album->setDefaultFrameBorderValue(0.0);
        album->setDefaultOpacity(1.0);
        album->setDefaultTemplateLayoutGapDistance(0.1);
        if (!document.saveDocumentToPath(path)) {
            std::fprintf(stderr, "The new project cannot be written to %s\n", qPrintable(path));
            return 1;
        }
    }
    FVProjectDocument document;
    if (!openProject(document, path))
        return 1;
    QStringList files;
    for (int number = 0; number < photos; ++number)
        files.append(originalPath(number));
    ImagesManager &images = *document.imagesManager();
    const double import = elapsedMs([&] {
        images.loadImagesFromPaths(files, false);
        waitForImports(images);
    });
    const QStringList uuids = images.arrayUUIDs();
    if (uuids.size() != photos) {
        std::fprintf(stderr, "Only %lld of %d photos were imported.\n",
                     static_cast<long long>(uuids.size()), photos);
        return 1;
    }
    // The last photos stay in the image browser: they are the ones dropped later.
    const double layout = elapsedMs(
        [&] { layOutAlongTimeline(*document.albumManager(), uuids.mid(0, photos - kDropped)); });
    // Every spread chose a layout: without the template libraries none can, and the project
    // would not be the one a user gets.
    const QList<SpreadElementPtr> &spreads = document.albumManager()->spreadsForCurrentPublishingDestination();
    const qsizetype laidOut = std::count_if(spreads.begin(), spreads.end(),
                                            [](const SpreadElementPtr &spread) { return spread->layout() != nullptr; });
    if (spreads.isEmpty() || laidOut != spreads.size()) {
        std::fprintf(stderr, "Only %lld of %lld spreads chose a layout.\n",
                     static_cast<long long>(laidOut), static_cast<long long>(spreads.size()));
        return 1;
    }
    document.undoManager()->removeAllActions();
    if (!document.saveDocument()) {
        std::fprintf(stderr, "The project cannot be saved.\n");
        return 1;
    }
    std::printf("  built: %d photos imported in %.1f s, laid out in %.2f s, %lld spreads of "
                "\"%s %s\", file %.1f MB\n",
                photos, import / 1000.0, layout / 1000.0,
                static_cast<long long>(document.albumManager()->currentSpreadsCount()),
                qPrintable(company), qPrintable(name),
                double(QFileInfo(path).size()) / 1e6);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Measuring an opened project

int measureProject(const QString &path)
{
    const double before = memoryMB("VmRSS:");
    auto document = std::make_unique<FVProjectDocument>();
    bool opened = false;
    const double open = elapsedMs([&] { opened = openProject(*document, path); });
    if (!opened)
        return 1;
    // What the open project holds once the loading has settled.
    QCoreApplication::processEvents();
    result("open_ms", open);
    result("photos", double(document->imagesManager()->arrayUUIDs().size()));
    result("spreads", double(document->albumManager()->currentSpreadsCount()));
    result("open_memory_mb", memoryMB("VmRSS:") - before);

    AlbumManager &album = *document->albumManager();
    UndoManager &undo = *document->undoManager();
    undo.setGroupsByEvent(false);
    const QList<TimelineElementPtr> &timeline = album.arrayTimelineElements();
    if (timeline.size() < 2) {
        std::fprintf(stderr, "The opened project has no laid-out album.\n");
        return 1;
    }

    // Save after one edit: a crop of one photo.
    std::vector<double> saves;
    for (int run = 0; run < kRuns; ++run) {
        const qint64 position = (run * 131) % timeline.size();
        const TimelineElementPtr element = timeline.at(position);
        undo.beginUndoGrouping();
        album.updateTimelineElementAtIndex(position, element->zoomScale() + 0.01,
                                           element->originOffset(), element->rotateAngle(),
                                           element->opacity(), true);
        undo.endUndoGrouping();
        bool saved = false;
        saves.push_back(elapsedMs([&] { saved = document->saveDocument(); }));
        if (!saved) {
            std::fprintf(stderr, "A save failed.\n");
            return 1;
        }
    }
    result("save_ms", medianOf(saves));

    // A drop of 100 photos from the image browser in the middle of the timeline, and its undo.
    QStringList dropped;
    for (const QString &uuid : document->imagesManager()->arrayUUIDs()) {
        if (!album.isUUIDinTimeline(uuid))
            dropped.append(uuid);
    }
    dropped = dropped.mid(0, kDropped);
    const qint64 placed = timeline.size();
    const qint64 middle = placed / 2;
    std::vector<double> drops, undos;
    for (int run = 0; run < kRuns; ++run) {
        undo.removeAllActions();
        drops.push_back(elapsedMs([&] {
            undo.beginUndoGrouping();
            album.processUUIDsAddedToTimelineBetweenIndexes(
                dropped, {.left = middle, .right = middle + 1}, false);
            undo.endUndoGrouping();
        }));
        undos.push_back(elapsedMs([&] { undo.undo(); }));
        if (album.arrayTimelineElements().size() != placed) {
            std::fprintf(stderr, "The drop or its undo went wrong.\n");
            return 1;
        }
    }
    result("drop_ms", medianOf(drops));
    result("undo_ms", medianOf(undos));

    // Restoring one spread from its snapshot (what undoing a spread edit does).
    const QList<qint64> one = {album.currentSpreadsCount() / 2};
    std::vector<double> restores;
    for (int run = 0; run < kRuns; ++run) {
        const QByteArray snapshot = album.storeSpreadElementsAtIndexes(one, false);
        restores.push_back(
            elapsedMs([&] { album.createSpreadElementsAtIndexes(one, snapshot, false); }));
    }
    result("spread_restore_ms", medianOf(restores));

    // Album versions: each added version, then loading the first.
    std::vector<double> adds;
    for (int run = 0; run < 5; ++run) {
        bool added = false;
        adds.push_back(elapsedMs([&] {
            added = album.addNewAlbumVersionWithName(
                QStringLiteral("version_%1").arg(album.albumVersions().size()));
        }));
        if (!added) {
            std::fprintf(stderr, "An album version was not added.\n");
            return 1;
        }
    }
    result("version_add_ms", medianOf(adds));
    result("version_add_last_ms", adds.back());
    const QVariantMap first = album.albumVersions().constFirst();
    std::vector<double> loads;
    for (int run = 0; run < 3; ++run)
        loads.push_back(elapsedMs([&] { album.loadAlbumVersion(first); }));
    result("version_load_ms", medianOf(loads));
    result("peak_memory_mb", memoryMB("VmHWM:"));
    document->close();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The two sizes

struct Figure
{
    const char *key;
    const char *label;
    const char *unit;
    double goal; // at the larger size; 0: none
};

const Figure kFigures[] = {
    {"open_ms", "open (every loading stage)", "ms", 1500},
    {"open_memory_mb", "memory of the open project", "MB", 500},
    {"save_ms", "save after one edit", "ms", 500},
    {"drop_ms", "drop of 100 images", "ms", 20},
    {"undo_ms", "undo of that drop", "ms", 20},
    {"spread_restore_ms", "restoring one spread", "ms", 5},
    {"version_add_ms", "adding an album version (median of 5)", "ms", 0},
    {"version_add_last_ms", "adding the 5th version", "ms", 0},
    {"version_load_ms", "loading an album version", "ms", 0},
    {"peak_memory_mb", "peak memory of the measuring process", "MB", 0},
};

QString builtProjectPath(int photos, const QString &home)
{
    return QDir(home).filePath(QStringLiteral("Album %1/Album %1.fvproj").arg(photos));
}

QProcessEnvironment benchEnvironment(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FOLVARA_HOME"), home);
    return environment;
}

/// Runs this program again with the arguments; its output goes on to ours as it comes (its
/// errors straight through) and is kept for the caller. None when it did not end well, saying
/// how it ended.
std::optional<QByteArray> runChild(const QString &home, const QStringList &arguments)
{
    QProcess child;
    child.setProcessEnvironment(benchEnvironment(home));
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    const QString command = arguments.join(QLatin1Char(' '));
    if (!child.waitForStarted(-1)) {
        std::fprintf(stderr, "The child (%s) did not start: %s\n", qPrintable(command),
                     qPrintable(child.errorString()));
        return std::nullopt;
    }
    QByteArray output;
    const auto forward = [&] {
        const QByteArray chunk = child.readAllStandardOutput();
        std::fwrite(chunk.constData(), 1, size_t(chunk.size()), stdout);
        std::fflush(stdout);
        output += chunk;
    };
    while (!child.waitForFinished(200))
        forward();
    forward();
    if (child.exitStatus() == QProcess::CrashExit) {
        // Qt gives the signal's number as the exit code of a child that crashed.
        std::fprintf(stderr, "The child (%s) died of signal %d (%s).\n", qPrintable(command),
                     child.exitCode(), strsignal(child.exitCode()));
        return std::nullopt;
    }
    if (child.exitCode() != 0) {
        std::fprintf(stderr, "The child (%s) ended with exit code %d.\n", qPrintable(command),
                     child.exitCode());
        return std::nullopt;
    }
    return output;
}

bool buildSize(int photos, const QString &home)
{
    const QString project = builtProjectPath(photos, home);
    QDir().mkpath(QFileInfo(project).path());
    return runChild(home, {kBuildArgument, QString::number(photos), project}).has_value();
}

/// One measuring process on a fresh copy of the built project, beside it in a folder of its
/// own (the copy has the project's identifier, so its cached versions are the built ones).
std::optional<QMap<QString, double>> measureCopy(int photos, const QString &home, int round)
{
    QTemporaryDir folder(QDir(home).filePath(QStringLiteral("measure-XXXXXX")));
    const QString copy = folder.filePath(QStringLiteral("Album %1 round %2.fvproj").arg(photos).arg(round));
    if (!folder.isValid() || !QFile::copy(builtProjectPath(photos, home), copy))
        return std::nullopt;
    const std::optional<QByteArray> measured = runChild(home, {kSeparateProcessArgument, copy});
    if (!measured)
        return std::nullopt;
    QMap<QString, double> figures;
    for (const QByteArray &line : measured->split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 3 && parts.at(0) == "RESULT")
            figures.insert(QString::fromLatin1(parts.at(1)), parts.at(2).toDouble());
    }
    // The copy opened with everything the build put in it.
    if (figures.value(QStringLiteral("photos")) != photos
        || figures.value(QStringLiteral("spreads")) <= 0)
        return std::nullopt;
    return figures;
}

QString loadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly)
               ? QString::fromLatin1(load.readAll()).section(QLatin1Char(' '), 0, 2)
               : QString();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("FOLVARA_RESOURCES"))
        qputenv("FOLVARA_RESOURCES", FOLVARA_RESOURCE_DIR);
    QApplication application(argc, argv);
    if (VIPS_INIT(argv[0]) != 0)
        return 1;
    // As the program does at launch: a project opens against the template libraries.
    TemplatesManager::globalManager()->loadLibraries(true);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 4 && arguments.at(1) == kBuildArgument)
        return buildProject(arguments.at(2).toInt(), arguments.at(3));
    if (arguments.size() == 3 && arguments.at(1) == kSeparateProcessArgument)
        return measureProject(arguments.at(2));

    QList<int> sizes = {1000, 5000};
    if (arguments.size() == 2)
        sizes = {int(std::max<qint64>(2 * kDropped, arguments.at(1).toLongLong()))};
    // FOLVARA_BENCH_HOME keeps the projects and their caches for other benchmarks.
    QTemporaryDir temporaryHome;
    const QString home = qEnvironmentVariableIsEmpty("FOLVARA_BENCH_HOME")
                             ? temporaryHome.path()
                             : qEnvironmentVariable("FOLVARA_BENCH_HOME");
    for (const int photos : sizes) {
        std::printf("Project of %d photos:\n", photos);
        std::fflush(stdout);
        if (!buildSize(photos, home)) {
            std::fprintf(stderr, "The project of %d photos could not be built.\n", photos);
            return 1;
        }
    }
    std::printf("load average before measuring: %s\n", qPrintable(loadAverage()));
    constexpr int kMeasureRounds = 3;
    QList<QList<QMap<QString, double>>> rounds(sizes.size());
    for (int round = 0; round < kMeasureRounds; ++round) {
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            const std::optional<QMap<QString, double>> figures =
                measureCopy(sizes.at(i), home, round);
            if (!figures) {
                std::fprintf(stderr, "Round %d at %d photos did not open or measure the copy.\n",
                             round, sizes.at(i));
                return 1;
            }
            std::printf("  round %d, %d photos: open %.0f ms\n", round, sizes.at(i),
                        figures->value(QStringLiteral("open_ms")));
            std::fflush(stdout);
            rounds[i].append(*figures);
        }
    }
    std::printf("load average after measuring: %s\n", qPrintable(loadAverage()));
    QList<QMap<QString, double>> results;
    for (const QList<QMap<QString, double>> &measured : std::as_const(rounds)) {
        QMap<QString, double> medians;
        for (const Figure &figure : kFigures) {
            std::vector<double> values;
            for (const QMap<QString, double> &figures : measured)
                values.push_back(figures.value(QString::fromLatin1(figure.key)));
            medians.insert(QString::fromLatin1(figure.key), medianOf(values));
        }
        results.append(medians);
    }

    std::printf("\nmedians of %d rounds\n%-44s", kMeasureRounds, "");
    for (const int photos : sizes)
        std::printf(" %10d", photos);
    if (sizes.size() == 2)
        std::printf(" %8s", "growth");
    std::printf("  goal at %d\n", sizes.last());
    bool met = true;
    for (const Figure &figure : kFigures) {
        std::printf("%-40s (%s)", figure.label, figure.unit);
        for (const QMap<QString, double> &figures : std::as_const(results))
            std::printf(" %10.2f", figures.value(QString::fromLatin1(figure.key)));
        const double last = results.last().value(QString::fromLatin1(figure.key));
        QString verdict;
        if (sizes.size() == 2) {
            const double smaller = results.first().value(QString::fromLatin1(figure.key));
            const double growth = smaller > 0 ? last / smaller : 0.0;
            std::printf(" %7.2fx", growth);
            if (growth > 5.5) {
                verdict += QStringLiteral("growth over 5.5x; ");
                met = false;
            }
        }
        if (figure.goal > 0) {
            const bool within = last < figure.goal;
            verdict += QStringLiteral("< %1 %2: %3")
                           .arg(figure.goal)
                           .arg(QLatin1String(figure.unit),
                                within ? QStringLiteral("met") : QStringLiteral("NOT met"));
            met = met && within;
        }
        std::printf("  %s\n", qPrintable(verdict));
    }
    std::printf("%s\n", met ? "All goals met." : "Some goals are not met.");
    return 0;
}
