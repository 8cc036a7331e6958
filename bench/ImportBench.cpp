// Import of camera-size photographs (6000 x 4000 JPEGs with camera EXIF, 200 unless given as the
// first argument), each a picture of its own with detail at every scale, against the tools doing
// the same work on the same cores. Rounds take turns (vipsthumbnail, versions alone,
// vipsthumbnail and one exiftool batch, import) and the medians of the ratios are compared:
//   - versions alone: the three cached versions of every photo on every core, against
//     `vipsthumbnail -s 1024` over the same files (goal <= 1.05);
//   - the import's batch: a drop until its batch ends (versions and metadata; the progress
//     window closes and the images are there), the faces already being looked for beside it
//     (the import has no way without them), so the figure is the batch's share of the import
//     with faces, not an import without faces;
//   - import with faces: until the faces, looked for beside the batch, are in, against
//     `vipsthumbnail -s 1024` and one `exiftool -j` batch over all the files (goals <= 1.3 on
//     wall time, <= 1.4 on processor time).
// Every round checks its work: each photo's versions and metadata file written, each thumbnail
// made, the faces looked for in every photo, the face model decoded once, and the faces of the
// last import the faces found when the big versions are read back from their files (as the
// import looked for them before); the benchmark fails otherwise.
// The photos are kept in a folder (second argument, default in the temporary folder) and made
// again only when missing.
// Then the layout step after the import, apart: the photos of the last import cut along the
// timeline into spreads of 6 to 8 that choose their layouts from the shipped Square library,
// with undo, at 1,000 photos and at all of them in turns (goal at 5,000: under 1 s and at most
// 5.5 times the time at 1,000).

#include "AlbumBenchSupport.h"
#include "BenchSupport.h"

#include <images/EXIFImporter.h>
#include <images/FaceDetectionModule_p.h>
#include <images/ImageResource.h>
#include <images/ImageVersionBuilder.h>
#include <images/ImagesDocumentInterface.h>
#include <images/ImagesManager.h>
#include <platform/KeyedArchive.h>
#include <platform/SharedModule.h>
#include <platform/UndoManager.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

#include <sys/resource.h>

namespace {

constexpr int kRounds = 3;

class ImportDocument final : public ImagesDocumentInterface
{
public:
    explicit ImportDocument(QString resources)
        : m_resources(std::move(resources))
    {
        m_images.setDocument(this);
        m_images.setRegisterUndo(false);
    }
    QString resourcesPath() const override { return m_resources; }
    QString fullPathOnDisk() const override { return {}; }
    UndoManager *undoManager() const override { return nullptr; }
    ImagesManager *imagesManager() const override { return &m_images; }
    CategoriesManager *categoriesManager() const override { return nullptr; }
    ImagesAlbumInterface *albumManager() const override { return nullptr; }
    void registerImageUUIDsForObserving(const QStringList &) override {}

private:
    QString m_resources;
    mutable ImagesManager m_images;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

struct ImportTimes
{
    double batchEnd = 0; ///< versions and metadata
    double faces = 0;    ///< and the faces after the batch
    bool complete = false; ///< every photo in with its versions and metadata file
    qsizetype withFaces = 0; ///< photos in which faces were found
};

ImportTimes importAll(const QStringList &files, const QString &resources,
                      std::unique_ptr<ImportDocument> *kept = nullptr)
{
    QDir(resources).removeRecursively();
    QDir().mkpath(resources);
    auto owned = std::make_unique<ImportDocument>(resources);
    ImportDocument &document = *owned;
    ImagesManager &images = *document.imagesManager();
    ImportTimes times;
    QElapsedTimer timer;
    timer.start();
    images.loadImagesFromPaths(files, false);
    BenchSupport::waitWithEventLoop([&] { return !images.hasRunningBatches(); });
    times.batchEnd = seconds(timer);
    BenchSupport::waitWithEventLoop([&] { return !images.hasPendingFaceDetection(); });
    times.faces = seconds(timer);
    const QStringList uuids = images.allImageUUIDs();
    qsizetype complete = 0;
    for (const QString &uuid : uuids) {
        ImageResource *image = images.imageResourceWithUUID(uuid);
        if (!image)
            continue;
        if (image->hasVersionFile(ImageVersion::Small) && image->hasVersionFile(ImageVersion::Middle)
            && image->hasVersionFile(ImageVersion::Big) && QFileInfo::exists(image->pathToExifFile()))
            ++complete;
        if (!image->faceFrames().isEmpty())
            ++times.withFaces;
    }
    times.complete = uuids.size() == files.size() && complete == files.size();
    if (!times.complete)
        std::fprintf(stderr, "%lld of %lld photos imported, %lld with versions and metadata\n",
                     qlonglong(uuids.size()), qlonglong(files.size()), qlonglong(complete));
    if (kept)
        *kept = std::move(owned);
    return times;
}

/// The imported photos as an album sees them.
class ImportedImages final : public AlbumImageLookup
{
public:
    explicit ImportedImages(const ImagesManager &images)
        : m_images(images)
    {
    }
    const ImageResourceInterface *imageResourceWithUUID(const QString &uuid) const override
    {
        return m_images.imageResourceWithUUID(uuid);
    }
    bool isBigImageAvailable(const QString &uuid) const override
    {
        ImageResource *image = m_images.imageResourceWithUUID(uuid);
        return image && image->hasVersionFile(ImageVersion::Big);
    }
    std::optional<QString> uuidForFullPathToImage(const QString &path) const override
    {
        return m_images.uuidForFullPathToImage(path);
    }

private:
    const ImagesManager &m_images;
};

/// A project over the imported photos and the shipped Square library, with undo.
class LayoutDocument final : public AlbumDocument
{
public:
    LayoutDocument(const ImagesManager &images, DBLibraryWrapper *index)
        : album(AlbumManager::create(-1))
        , m_images(images)
        , m_index(index)
    {
        m_undo.setGroupsByEvent(false);
        album->setDocument(this);
        useBenchSpecification(*album);
    }
    ~LayoutDocument() override { album->setDocument(nullptr); }
    QString projectUUID() const override { return QStringLiteral("import-bench-project"); }
    QStringList arrayLibrariesNames() const override { return {QStringLiteral("Square")}; }
    QUrl fileURL() const override { return QUrl(); }
    QString fullPathOnDisk() const override { return QString(); }
    QObject *projectWindow() const override { return nullptr; }
    QStringList originalLayoutUniqueKeysOfCurrentSpreads() const override
    {
        return album->originalLayoutUniqueKeysOfCurrentSpreads();
    }
    AlbumManager *albumManager() const override { return album.get(); }
    const AlbumImageLookup *imageLookup() const override { return &m_images; }
    TemplatesManager *layoutsManager() const override { return m_layouts.get(); }
    DBLibraryWrapper *projectLibraryWrapper() const override { return m_index; }
    UndoManager *undoManager() const override { return &m_undo; }
    AlbumProjectWindow *albumProjectWindow() const override { return nullptr; }

    AlbumManagerPtr album;

private:
    mutable UndoManager m_undo;
    ImportedImages m_images;
    std::unique_ptr<TemplatesManager> m_layouts = std::make_unique<TemplatesManager>();
    DBLibraryWrapper *m_index;
};

/// The layout step over the first `count` imported photos in a fresh album; seconds.
double layOutImported(const ImagesManager &images, DBLibraryWrapper &index, qsizetype count,
                      qint64 *spreads)
{
    LayoutDocument document(images, &index);
    const QStringList uuids = images.arrayUUIDs().mid(0, count);
    QElapsedTimer timer;
    timer.start();
    document.undoManager()->beginUndoGrouping();
    layOutAlongTimeline(*document.album, uuids);
    document.undoManager()->endUndoGrouping();
    const double elapsed = seconds(timer);
    *spreads = document.album->currentSpreadsCount();
    return elapsed;
}

/// The versions of every file, one image per worker; the wall time in seconds, or -1 when a
/// photo did not get its versions.
double versionsAlone(const QStringList &files, const QString &resources, int cores)
{
    QDir(resources).removeRecursively();
    std::atomic_int built{0};
    const double elapsed = BenchSupport::onAllCores(int(files.size()), cores, [&](int i) {
        ImageVersionJob job;
        job.originalPath = files.at(i);
        job.uuid = QStringLiteral("image%1").arg(i);
        job.resourceFolder = resources + QLatin1Char('/') + job.uuid;
        job.versionExtension = QStringLiteral("jpg");
        job.detectFaces = false;
        if (ImageVersionBuilder::build(job).code == ImageResultCode::Success
            && QDir(job.resourceFolder).entryList(QDir::Files).size() == 3)
            ++built;
    });
    return built == files.size() ? elapsed : -1;
}

/// `vipsthumbnail -s 1024` over the files on every core; -1 when a thumbnail is missing.
double thumbnails(const QStringList &files, const QString &folder, int cores)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const double elapsed = BenchSupport::vipsthumbnailOnAllCores(files, folder, cores);
    return QDir(folder).entryList(QDir::Files).size() == files.size() ? elapsed : -1;
}

/// One `exiftool -j` over all the files into one JSON file; -1 when not every file is in it.
double exiftoolBatch(const QStringList &files, const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString output = folder + QStringLiteral("/metadata.json");
    QElapsedTimer timer;
    timer.start();
    QProcess exiftool;
    exiftool.setStandardOutputFile(output);
    exiftool.setStandardErrorFile(QProcess::nullDevice());
    exiftool.start(EXIFImporter::programPath(), QStringList{QStringLiteral("-j")} + files);
    exiftool.waitForFinished(-1);
    const double elapsed = seconds(timer);
    QFile json(output);
    if (!json.open(QIODevice::ReadOnly))
        return -1;
    return json.readAll().count("\"SourceFile\"") == files.size() ? elapsed : -1;
}

/// Photos whose faces differ from the faces found in their big version read back from its file:
/// another count, or a face that lies elsewhere.
qsizetype photosWhoseFacesDiffer(ImagesManager &images)
{
    qsizetype differing = 0;
    for (const QString &uuid : images.allImageUUIDs()) {
        ImageResource *image = images.imageResourceWithUUID(uuid);
        const QStringList found = image->faceFrames();
        const std::optional<QStringList> fromFile = ImageVersionBuilder::detectFacesInVersion(
            image->versionJob(), image->originalImageSize());
        bool same = fromFile && fromFile->size() == found.size();
        for (qsizetype i = 0; same && i < found.size(); ++i) {
            const QRectF a = GeometryText::rectFromString(found.at(i));
            const QRectF b = GeometryText::rectFromString(fromFile->at(i));
            const QRectF both = a.intersected(b);
            const double shared = both.width() * both.height();
            same = shared > 0.8 * (a.width() * a.height() + b.width() * b.height() - shared);
        }
        if (!same)
            ++differing;
    }
    return differing;
}

/// How often this process has decoded the face model; -1 when the module is not there.
int faceModelDecodes()
{
    const auto decodes = reinterpret_cast<int (*)()>(SharedModule::moduleEntry(
        faceDetectionModuleName(), kFaceDetectionModelDecodesEntry));
    return decodes ? decodes() : -1;
}

/// CPU seconds (user and system) of this process and of its ended children so far.
double cpuSeconds()
{
    double total = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        struct rusage usage = {};
        getrusage(who, &usage);
        total += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                 + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

QString loadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? QString::fromLatin1(load.readAll()).section(
               QLatin1Char(' '), 0, 2)
                                          : QString();
}

QStringList photosIn(const QString &folder, int count)
{
    QDir().mkpath(folder);
    const QStringList samples = {
        QStringLiteral("/usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg"),
        QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/astronaut.png"),
        QStringLiteral("/usr/share/doc/opencv-doc/examples/data/building.jpg"),
    };
    QStringList files;
    for (int i = 0; i < count; ++i)
        files.append(folder + QStringLiteral("/IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
    std::atomic_bool failed{false};
    QList<int> missing;
    for (int i = 0; i < count; ++i) {
        if (!QFileInfo::exists(files.at(i)))
            missing.append(i);
    }
    if (missing.isEmpty())
        return files;
    std::printf("Making %lld camera-size photos of their own (6000 x 4000) in %s...\n",
                qlonglong(missing.size()), qPrintable(folder));
    BenchSupport::onAllCores(int(missing.size()), QThread::idealThreadCount(), [&](int k) {
        const int i = missing.at(k);
        // Every fifth photo shows a sample photograph (people, a building) laid in.
        const QString inlay = i % 5 == 0 ? samples.at((i / 5) % samples.size()) : QString();
        if (!BenchSupport::makeDistinctPhoto(files.at(i), i + 1, inlay))
            failed = true;
    });
    QStringList written;
    for (int i : missing)
        written.append(files.at(i));
    if (failed || !BenchSupport::writeCameraExif(written)) {
        std::fprintf(stderr, "could not make the photos: %s\n", vips_error_buffer());
        return {};
    }
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    // The libraries' user data and the index cache of the layout step go to a throwaway home.
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("FOLVARA_HOME"))
        qputenv("FOLVARA_HOME", home.path().toUtf8());
    QCoreApplication application(argc, argv);
    vips_init(argv[0]);
    const int count = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                    : QDir::temp().filePath(
                                          QStringLiteral("folvara-import-photos-%1").arg(count));
    const int cores = QThread::idealThreadCount();
    const QStringList files = photosIn(folder, count);
    if (files.isEmpty())
        return 1;
    qint64 bytes = 0;
    for (const QString &file : files)
        bytes += QFileInfo(file).size();
    std::printf("%d photos, %.1f MB each on average, %d cores\n\n", count,
                double(bytes) / 1e6 / count, cores);

    QTemporaryDir work;
    const QString thumbnailFolder = work.filePath(QStringLiteral("thumbnails"));
    const QString metadataFolder = work.filePath(QStringLiteral("metadata"));
    const QString versions = work.filePath(QStringLiteral("versions"));
    const QString resources = work.filePath(QStringLiteral("resources"));
    std::vector<double> anchors, alone, batch, withFaces, aloneCPU, withFacesCPU;
    std::unique_ptr<ImportDocument> imported;
    std::printf("load average before: %s\n", qPrintable(loadAverage()));
    bool worked = true;
    qsizetype photosWithFaces = 0;
    for (int round = 0; round < kRounds + 1; ++round) {
        double cpu = cpuSeconds();
        const auto cpuSince = [&cpu] {
            const double now = cpuSeconds();
            const double spent = now - cpu;
            cpu = now;
            return spent;
        };
        const double first = thumbnails(files, thumbnailFolder, cores);
        const double firstCPU = cpuSince();
        const double versionTime = versionsAlone(files, versions, cores);
        const double versionCPU = cpuSince();
        const double second = thumbnails(files, thumbnailFolder, cores);
        const double metadata = exiftoolBatch(files, metadataFolder);
        const double anchorCPU = cpuSince();
        const ImportTimes import =
            importAll(files, resources, round == kRounds ? &imported : nullptr);
        const double importCPU = cpuSince();
        const double anchor = second + metadata;
        std::printf("round %d: vipsthumbnail %.2f s, versions %.2f s, vipsthumbnail %.2f s + "
                    "exiftool %.2f s, import %.2f s (faces in at %.2f s, found in %lld)%s\n",
                    round, first, versionTime, second, metadata, import.batchEnd, import.faces,
                    qlonglong(import.withFaces), round == 0 ? "  [warm-up]" : "");
        std::printf("         CPU: vipsthumbnail %.1f s, versions %.1f s, vipsthumbnail + "
                    "exiftool %.1f s, import with faces %.1f s\n",
                    firstCPU, versionCPU, anchorCPU, importCPU);
        if (first < 0 || versionTime < 0 || second < 0 || metadata < 0 || !import.complete) {
            std::fprintf(stderr, "round %d did not do all its work\n", round);
            worked = false;
            break;
        }
        photosWithFaces = import.withFaces;
        if (round == 0)
            continue; // file cache, libraries, detectors
        anchors.push_back(anchor);
        alone.push_back(versionTime / first);
        batch.push_back(import.batchEnd / anchor);
        withFaces.push_back(import.faces / anchor);
        aloneCPU.push_back(versionCPU / firstCPU);
        withFacesCPU.push_back(importCPU / anchorCPU);
    }
    if (!worked)
        return 1;
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);

    const int decodes = faceModelDecodes();
    std::printf("\nload average after: %s\n", qPrintable(loadAverage()));
    std::printf("vipsthumbnail -s 1024 + exiftool -j (median): %.3f s, %.1f images/s\n",
                median(anchors), count / median(anchors));
    std::printf("VERSIONS ALONE RATIO (goal <= 1.05):      %.2f\n", median(alone));
    std::printf("IMPORT BATCH, FACES ALONGSIDE, RATIO:     %.2f\n", median(batch));
    std::printf("IMPORT WITH FACES RATIO (goal <= 1.3):    %.2f\n", median(withFaces));
    // On a machine others load, the CPU time each side spent is the steadier figure.
    std::printf("CPU TIME RATIOS: versions alone %.2f, import with faces %.2f (goal <= 1.4)\n",
                median(aloneCPU), median(withFacesCPU));
    std::printf("PEAK MEMORY: %.0f MB\n", double(usage.ru_maxrss) / 1024.0);
    std::printf("faces found in %lld photos; face model decoded %d time(s) (goal: once)\n",
                qlonglong(photosWithFaces), decodes);
    // Every fifth photo holds a sample photograph, two in three of them a person's face.
    if (decodes != 1 || (count >= 5 && photosWithFaces == 0)) {
        std::fprintf(stderr, "the faces were not looked for as they should be\n");
        return 1;
    }
    const qsizetype differing = imported ? photosWhoseFacesDiffer(*imported->imagesManager()) : -1;
    std::printf("faces as when read back from the version files: %lld photos differ (goal: 0)\n",
                qlonglong(differing));
    if (differing != 0)
        return 1;

    // The layout step over the last import, at 1,000 photos and at all of them, in turns.
    DBLibraryWrapper index;
    if (!imported || !indexShippedSquareLibrary(index, QStringLiteral(FOLVARA_RESOURCE_DIR)))
        return 1;
    const ImagesManager &images = *imported->imagesManager();
    QList<qsizetype> sizes = {std::min<qsizetype>(1000, count)};
    if (count > 1000)
        sizes.append(count);
    std::vector<std::vector<double>> layouts(sizes.size());
    qint64 spreads = 0;
    layOutImported(images, index, sizes.first(), &spreads); // statements and search cache
    std::printf("\n");
    for (int round = 0; round < kRounds; ++round) {
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            layouts[i].push_back(layOutImported(images, index, sizes.at(i), &spreads));
            std::printf("layout round %d: %lld photos into %lld spreads in %.3f s\n", round,
                        qlonglong(sizes.at(i)), qlonglong(spreads), layouts[i].back());
            QCoreApplication::processEvents();
        }
    }
    for (qsizetype i = 0; i < sizes.size(); ++i)
        std::printf("LAYOUT AFTER IMPORT AT %lld PHOTOS (median): %.3f s\n",
                    qlonglong(sizes.at(i)), median(layouts[i]));
    if (sizes.size() == 2) {
        const double growth = median(layouts[1]) / median(layouts[0]);
        std::printf("LAYOUT GROWTH %lld / %lld: %.2f (goals from 1,000 to 5,000: at most 5.5, "
                    "under 1 s: %s)\n",
                    qlonglong(sizes.at(1)), qlonglong(sizes.at(0)), growth,
                    median(layouts[1]) < 1.0 ? "met" : "NOT met");
    }
    return 0;
}
