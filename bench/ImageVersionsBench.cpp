// Cached versions and metadata of 40 camera-size JPEGs (6000 x 4000), on every core, side by
// side with the tools themselves over the same files in the same run: `vipsthumbnail -s 1024`
// for the versions (goal: all three versions in no more time than it needs for the 1,024 one,
// ratio <= 1.0) and one `exiftool -json` call for the metadata (goal: ratio <= 1.3).

#include <images/EXIFImporter.h>
#include <images/ImageVersionBuilder.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <vips/vips.h>

#include "BenchSupport.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using BenchSupport::makeCameraJpeg;
using BenchSupport::onAllCores;
using BenchSupport::slice;

constexpr int kImages = 40;
// Both timing loops run one round more than this and leave round 0 out, so each median rests on
// three values and an odd count gives it a true middle.
constexpr int kRounds = 3;

// Takes its own copy, so sorting leaves the caller's samples in round order. Three values give
// index 1, the middle one; an even count would give the upper of the two middle values. The vector
// must hold at least one value.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// The versions of every file, one image per worker; the wall time in seconds.
double buildAllVersions(const QStringList &files, const QString &resources, int cores,
                        bool detectFaces)
{
    // The lambda runs on several workers at once, so the job is local to each call and the shared
    // file list is only read.
    return onAllCores(int(files.size()), cores, [&](int i) {
        ImageVersionJob job;
        job.originalPath = files.at(i);
        job.uuid = QStringLiteral("image%1").arg(i);
        // Index 7 gives the folder "image7" under the round's resources, so no two workers write
        // into the same folder.
        job.resourceFolder = resources + QLatin1Char('/') + job.uuid;
        job.versionExtension = QStringLiteral("jpg");
        job.detectFaces = detectFaces;
        ImageVersionBuilder::build(job);
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // libvips has to be initialised before the first call that uses it, so this comes before the
    // test image is made.
    vips_init(argv[0]);
    const int cores = QThread::idealThreadCount();
    // Everything the benchmark writes lies below this directory, which is removed with its
    // contents when main returns.
    QTemporaryDir dir;
    const QString originals = dir.filePath(QStringLiteral("originals"));
    QDir().mkpath(originals);
    std::printf("Making %d camera-size JPEGs (6000 x 4000)...\n", kImages);
    const QString first = originals + QStringLiteral("/IMG_0000.jpg");
    if (!makeCameraJpeg(first)) {
        std::fprintf(stderr, "could not make the test image: %s\n", vips_error_buffer());
        return 1;
    }
    const QStringList files = BenchSupport::copiesOf(first, kImages);
    std::printf("%d files of %.1f MB, %d cores\n\n", kImages, double(QFileInfo(first).size()) / 1e6,
                cores);

    // Versions: ours builds small, middle and big from one decode; faces are not a version.
    std::vector<double> ours, theirs, withFaces;
    for (int round = 0; round < kRounds + 1; ++round) {
        // A new folder for each round means that no round finds versions left by the one before,
        // which would make it a different piece of work.
        const QString resources = dir.filePath(QStringLiteral("resources-%1").arg(round));
        const double ourTime = buildAllVersions(files, resources, cores, false);
        const QString thumbnails = dir.filePath(QStringLiteral("thumbnails-%1").arg(round));
        QDir().mkpath(thumbnails);
        const double theirTime = BenchSupport::vipsthumbnailOnAllCores(files, thumbnails, cores);
        const QString faced = dir.filePath(QStringLiteral("faces-%1").arg(round));
        // This builds all versions again with detection switched on, so the figure is the whole
        // build including faces. The cost of the faces alone is its distance from the first time.
        const double facedTime = buildAllVersions(files, faced, cores, true);
        if (round == 0)
            continue; // warm-up: file cache, libraries, face cascades
        ours.push_back(ourTime);
        theirs.push_back(theirTime);
        withFaces.push_back(facedTime);
    }
    // A ratio of two medians, not a median of per-round ratios: 2.0, 2.2 and 2.1 s against 2.5,
    // 2.4 and 2.6 s give 2.1 / 2.5 = 0.84. Below 1 the three versions take less time than the
    // single thumbnail.
    const double versionRatio = median(ours) / median(theirs);
    std::printf("Cached versions, 3 per image (median of %d): %.3f s\n", kRounds, median(ours));
    std::printf("vipsthumbnail -s 1024, 1 per image:          %.3f s\n", median(theirs));
    std::printf("  with face detection on the big version:    %.3f s\n", median(withFaces));
    std::printf("VERSIONS RATIO (goal <= 1.0): %.2f\n\n", versionRatio);

    // Metadata: one ExifTool batch per image as the import runs it, and batches of one core's
    // share, against one exiftool -json over all files.
    std::vector<double> perImage, perCore, oneBatch, single;
    for (int round = 0; round < kRounds + 1; ++round) {
        const QString output = dir.filePath(QStringLiteral("exif-%1").arg(round));
        // Each call has its own importer and a batch of one file, so the cost of starting the tool
        // is paid for every image. The index in the uuid tells the items apart in the common
        // output folder.
        const double imageTime = onAllCores(kImages, cores, [&](int i) {
            EXIFImporter importer;
            importer.launchProcessWithArrayOfImages(
                {{.uuid = QStringLiteral("u%1").arg(i),
                  .name = QFileInfo(files.at(i)).completeBaseName(),
                  .pathToOriginalFile = files.at(i)}},
                output, false);
        });
        const QString shared = dir.filePath(QStringLiteral("exif-core-%1").arg(round));
        // Here the index is a core's share and not an image: there are as many tasks as workers,
        // and each hands its whole share to one importer.
        const double coreTime = onAllCores(cores, cores, [&](int part) {
            QList<ExifBatchItem> batch;
            for (const QString &file : slice(files, part, cores))
                batch.append({.uuid = QStringLiteral("u"),
                              .name = QFileInfo(file).completeBaseName(),
                              .pathToOriginalFile = file});
            EXIFImporter importer;
            importer.launchProcessWithArrayOfImages(batch, shared, false);
        });
        QElapsedTimer timer;
        timer.start();
        {
            // The block ends the importer's life before the clock is read, so building the list,
            // running the batch and destroying the importer all count towards batchTime.
            QList<ExifBatchItem> batch;
            for (const QString &file : files)
                batch.append({.uuid = QStringLiteral("u"),
                              .name = QFileInfo(file).completeBaseName(),
                              .pathToOriginalFile = file});
            EXIFImporter importer;
            importer.launchProcessWithArrayOfImages(
                batch, dir.filePath(QStringLiteral("exif-all-%1").arg(round)), false);
        }
        const double batchTime = double(timer.nsecsElapsed()) / 1e9;
        timer.restart();
        QProcess exiftool;
        // The JSON is thrown away, so the reference time holds no writing to disk and no
        // collecting of output in this process.
        exiftool.setStandardOutputFile(QProcess::nullDevice());
        exiftool.start(EXIFImporter::programPath(), QStringList{QStringLiteral("-json")} + files);
        // With -1 the wait has no time limit; the default of 30 seconds could cut off a slow run
        // and record too short a time.
        exiftool.waitForFinished(-1);
        const double singleTime = double(timer.nsecsElapsed()) / 1e9;
        if (round == 0)
            continue;
        perImage.push_back(imageTime);
        perCore.push_back(coreTime);
        oneBatch.push_back(batchTime);
        single.push_back(singleTime);
    }
    std::printf("Metadata, one ExifTool per image on %d workers: %.3f s\n", cores,
                median(perImage));
    std::printf("Metadata, one ExifTool per core's share:       %.3f s\n", median(perCore));
    std::printf("Metadata, one ExifTool batch of all files:     %.3f s\n", median(oneBatch));
    std::printf("One exiftool -json over all files:             %.3f s\n", median(single));
    // All three metadata ratios share the same divisor, so they can be compared directly with one
    // another.
    std::printf("METADATA RATIO per image (goal <= 1.3): %.2f\n",
                median(perImage) / median(single));
    std::printf("METADATA RATIO per core  (goal <= 1.3): %.2f\n", median(perCore) / median(single));
    std::printf("METADATA RATIO one batch (goal <= 1.3): %.2f\n",
                median(oneBatch) / median(single));
    return 0;
}
