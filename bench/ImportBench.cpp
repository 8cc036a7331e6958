// Import of camera-size photographs (6000 x 4000 JPEGs with camera EXIF, 200 unless given as the
// first argument), each a picture of its own with detail at every scale, against
// `vipsthumbnail -s 1024` over the same files on the same cores. Rounds take turns with the
// anchor (anchor, versions alone, anchor, import) and the medians are compared:
//   - versions alone: the three cached versions of every photo on every core (goal <= 1.0);
//   - import without faces: a drop until its batch ends (versions and metadata; the progress
//     window closes and the images are there);
//   - import with faces: until the faces looked for after the batch are in (goal <= 1.5).
// The photos are kept in a folder (second argument, default in the temporary folder) and made
// again only when missing.

#include "BenchSupport.h"

#include <images/ImageVersionBuilder.h>
#include <images/ImagesDocumentInterface.h>
#include <images/ImagesManager.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include <sys/resource.h>

namespace {

constexpr int kRounds = 3;

class BenchDocument final : public ImagesDocumentInterface
{
public:
    explicit BenchDocument(QString resources)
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
};

ImportTimes importAll(const QStringList &files, const QString &resources)
{
    QDir(resources).removeRecursively();
    QDir().mkpath(resources);
    BenchDocument document(resources);
    ImagesManager &images = *document.imagesManager();
    ImportTimes times;
    QElapsedTimer timer;
    timer.start();
    images.loadImagesFromPaths(files, false);
    while (images.hasRunningBatches())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    times.batchEnd = seconds(timer);
    while (images.hasPendingFaceDetection())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    times.faces = seconds(timer);
    if (images.allImageUUIDs().size() != files.size())
        std::fprintf(stderr, "only %lld of %lld images imported\n",
                     qlonglong(images.allImageUUIDs().size()), qlonglong(files.size()));
    return times;
}

/// The versions of every file, one image per worker; the wall time in seconds.
double versionsAlone(const QStringList &files, const QString &resources, int cores)
{
    QDir(resources).removeRecursively();
    return BenchSupport::onAllCores(int(files.size()), cores, [&](int i) {
        ImageVersionJob job;
        job.originalPath = files.at(i);
        job.uuid = QStringLiteral("image%1").arg(i);
        job.resourceFolder = resources + QLatin1Char('/') + job.uuid;
        job.versionExtension = QStringLiteral("jpg");
        job.detectFaces = false;
        ImageVersionBuilder::build(job);
    });
}

double anchor(const QStringList &files, const QString &folder, int cores)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return BenchSupport::vipsthumbnailOnAllCores(files, folder, cores);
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
    const QString thumbnails = work.filePath(QStringLiteral("thumbnails"));
    const QString versions = work.filePath(QStringLiteral("versions"));
    const QString resources = work.filePath(QStringLiteral("resources"));
    std::vector<double> anchors, alone, batch, withFaces;
    for (int round = 0; round < kRounds + 1; ++round) {
        const double first = anchor(files, thumbnails, cores);
        const double versionTime = versionsAlone(files, versions, cores);
        const double second = anchor(files, thumbnails, cores);
        const ImportTimes import = importAll(files, resources);
        std::printf("round %d: anchor %.2f s, versions %.2f s, anchor %.2f s, import %.2f s "
                    "(faces in at %.2f s)%s\n",
                    round, first, versionTime, second, import.batchEnd, import.faces,
                    round == 0 ? "  [warm-up]" : "");
        if (round == 0)
            continue; // file cache, libraries, detectors
        anchors.push_back((first + second) / 2.0);
        alone.push_back(versionTime / first);
        batch.push_back(import.batchEnd / second);
        withFaces.push_back(import.faces / second);
    }
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);

    std::printf("\nvipsthumbnail -s 1024 (median): %.3f s, %.1f images/s\n", median(anchors),
                count / median(anchors));
    std::printf("VERSIONS ALONE RATIO (goal <= 1.0):       %.2f\n", median(alone));
    std::printf("IMPORT WITHOUT FACES RATIO:               %.2f\n", median(batch));
    std::printf("IMPORT WITH FACES RATIO (goal <= 1.5):    %.2f\n", median(withFaces));
    std::printf("PEAK MEMORY: %.0f MB\n", double(usage.ru_maxrss) / 1024.0);
    return 0;
}
