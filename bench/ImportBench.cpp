// End-to-end import of camera-size JPEGs with EXIF (6000 x 4000, 200 unless given as the first
// argument): versions, metadata and faces on every core, as a drop runs it, side by side with
// `vipsthumbnail -s 1024` over the same files on the same cores in the same run. Goals: the
// import within 1.5x of vipsthumbnail, and the process's peak memory under 1.5 GB.

#include "BenchSupport.h"

#include <images/ImagesDocumentInterface.h>
#include <images/ImagesManager.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

#include <sys/resource.h>

namespace {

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

double importAll(const QStringList &files, const QString &resources)
{
    QDir().mkpath(resources);
    BenchDocument document(resources);
    ImagesManager &images = *document.imagesManager();
    QElapsedTimer timer;
    timer.start();
    images.loadImagesFromPaths(files, false);
    while (images.hasRunningBatches())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (images.allImageUUIDs().size() != files.size())
        std::fprintf(stderr, "only %lld of %lld images imported\n",
                     qlonglong(images.allImageUUIDs().size()), qlonglong(files.size()));
    return seconds;
}

double vipsthumbnailAll(const QStringList &files, const QString &folder, int cores)
{
    QDir().mkpath(folder);
    return BenchSupport::vipsthumbnailOnAllCores(files, folder, cores);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    vips_init(argv[0]);
    const int count = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    const int cores = QThread::idealThreadCount();
    QTemporaryDir dir;
    const QString originals = dir.filePath(QStringLiteral("originals"));
    QDir().mkpath(originals);
    std::printf("Making %d camera-size JPEGs with EXIF (6000 x 4000)...\n", count);
    const QString first = originals + QStringLiteral("/IMG_0000.jpg");
    if (!BenchSupport::makeCameraJpeg(first)) {
        std::fprintf(stderr, "could not make the test image: %s\n", vips_error_buffer());
        return 1;
    }
    QProcess exiftool;
    exiftool.start(QStringLiteral("exiftool"),
                   {QStringLiteral("-overwrite_original"), QStringLiteral("-Make=Folvara Bench"),
                    QStringLiteral("-Model=Camera 6000"), QStringLiteral("-Rating=3"),
                    QStringLiteral("-DateTimeOriginal=2024:05:01 10:00:00"), first});
    exiftool.waitForFinished(-1);
    const QStringList files = BenchSupport::copiesOf(first, count);
    std::printf("%d files of %.1f MB, %d cores\n\n", count, double(QFileInfo(first).size()) / 1e6,
                cores);

    // A warm-up pass over a few files loads the libraries, the face cascade and the file cache.
    importAll(files.mid(0, std::min(count, cores)), dir.filePath(QStringLiteral("warm")));
    vipsthumbnailAll(files, dir.filePath(QStringLiteral("warm-thumbnails")), cores);

    const double theirs =
        vipsthumbnailAll(files, dir.filePath(QStringLiteral("thumbnails")), cores);
    const double ours = importAll(files, dir.filePath(QStringLiteral("resources")));
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    const double peakMB = double(usage.ru_maxrss) / 1024.0;

    std::printf("Import (versions, metadata, faces): %.3f s, %.1f images/s\n", ours,
                double(count) / ours);
    std::printf("vipsthumbnail -s 1024:              %.3f s, %.1f images/s\n", theirs,
                double(count) / theirs);
    std::printf("IMPORT RATIO (goal <= 1.5): %.2f\n", ours / theirs);
    std::printf("PEAK MEMORY (goal < 1536 MB): %.0f MB\n", peakMB);
    return 0;
}
