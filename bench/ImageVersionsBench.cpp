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

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kImages = 40;
constexpr int kRounds = 3;

bool makeCameraJpeg(const QString &path)
{
    // Noise over a gradient compresses like a photograph (about 10 MB at quality 90).
    VipsImage *noise = nullptr, *gradient = nullptr, *sum = nullptr, *bands = nullptr,
              *pixels = nullptr;
    VipsImage *channels[3] = {nullptr, nullptr, nullptr};
    bool made = vips_gaussnoise(&noise, 6000, 4000, "sigma", 24.0, "mean", 0.0, nullptr) == 0
                && vips_xyz(&gradient, 6000, 4000, nullptr) == 0;
    VipsImage *x = nullptr;
    made = made && vips_extract_band(gradient, &x, 0, nullptr) == 0;
    VipsImage *scaled = nullptr;
    double a = 255.0 / 6000.0, b = 0.0;
    made = made && vips_linear(x, &scaled, &a, &b, 1, nullptr) == 0
           && vips_add(scaled, noise, &sum, nullptr) == 0;
    for (int i = 0; made && i < 3; ++i) {
        double gain = 1.0 - 0.2 * i, offset = 20.0 * i;
        made = vips_linear(sum, &channels[i], &gain, &offset, 1, nullptr) == 0;
    }
    made = made && vips_bandjoin(channels, &bands, 3, nullptr) == 0
           && vips_cast_uchar(bands, &pixels, nullptr) == 0
           && vips_jpegsave(pixels, QFile::encodeName(path).constData(), "Q", 90, nullptr) == 0;
    for (VipsImage *image :
         {noise, gradient, sum, bands, pixels, x, scaled, channels[0], channels[1], channels[2]}) {
        if (image)
            g_object_unref(image);
    }
    return made;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// Runs job(i) for every i on `threads` threads and returns the wall time in seconds.
double onAllCores(int count, int threads, const std::function<void(int)> &job)
{
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    std::atomic_int next{0};
    QElapsedTimer timer;
    timer.start();
    for (int t = 0; t < threads; ++t) {
        pool.start([&] {
            for (int i = next++; i < count; i = next++)
                job(i);
        });
    }
    pool.waitForDone();
    return double(timer.nsecsElapsed()) / 1e9;
}

/// The versions of every file, one image per worker; the wall time in seconds.
double buildAllVersions(const QStringList &files, const QString &resources, int cores,
                        bool detectFaces)
{
    return onAllCores(int(files.size()), cores, [&](int i) {
        ImageVersionJob job;
        job.originalPath = files.at(i);
        job.uuid = QStringLiteral("image%1").arg(i);
        job.resourceFolder = resources + QLatin1Char('/') + job.uuid;
        job.versionExtension = QStringLiteral("jpg");
        job.detectFaces = detectFaces;
        ImageVersionBuilder::build(job);
    });
}

QStringList slice(const QStringList &files, int part, int parts)
{
    QStringList result;
    for (int i = part; i < files.size(); i += parts)
        result.append(files.at(i));
    return result;
}

/// Runs one process per core over its share of the files; the wall time in seconds.
double processesOnAllCores(const QString &program, const QStringList &files, int cores,
                           const std::function<QStringList(const QStringList &)> &arguments)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VIPS_CONCURRENCY"), QStringLiteral("1"));
    QElapsedTimer timer;
    timer.start();
    for (int part = 0; part < cores; ++part) {
        const QStringList share = slice(files, part, cores);
        if (share.isEmpty())
            continue;
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        process->start(program, arguments(share));
        processes.push_back(std::move(process));
    }
    for (const auto &process : processes)
        process->waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    vips_init(argv[0]);
    const int cores = QThread::idealThreadCount();
    QTemporaryDir dir;
    const QString originals = dir.filePath(QStringLiteral("originals"));
    QDir().mkpath(originals);
    std::printf("Making %d camera-size JPEGs (6000 x 4000)...\n", kImages);
    const QString first = originals + QStringLiteral("/IMG_0000.jpg");
    if (!makeCameraJpeg(first)) {
        std::fprintf(stderr, "could not make the test image: %s\n", vips_error_buffer());
        return 1;
    }
    QStringList files = {first};
    for (int i = 1; i < kImages; ++i) {
        const QString copy =
            originals + QStringLiteral("/IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        QFile::copy(first, copy);
        files.append(copy);
    }
    std::printf("%d files of %.1f MB, %d cores\n\n", kImages, double(QFileInfo(first).size()) / 1e6,
                cores);

    // Versions: ours builds small, middle and big from one decode; faces are not a version.
    std::vector<double> ours, theirs, withFaces;
    for (int round = 0; round < kRounds + 1; ++round) {
        const QString resources = dir.filePath(QStringLiteral("resources-%1").arg(round));
        const double ourTime = buildAllVersions(files, resources, cores, false);
        const QString thumbnails = dir.filePath(QStringLiteral("thumbnails-%1").arg(round));
        QDir().mkpath(thumbnails);
        const double theirTime = processesOnAllCores(
            QStringLiteral("vipsthumbnail"), files, cores, [&](const QStringList &share) {
                return QStringList{QStringLiteral("-s"), QStringLiteral("1024"),
                                   QStringLiteral("-o"), thumbnails + QStringLiteral("/%s_b.jpg")}
                       + share;
            });
        const QString faced = dir.filePath(QStringLiteral("faces-%1").arg(round));
        const double facedTime = buildAllVersions(files, faced, cores, true);
        if (round == 0)
            continue; // warm-up: file cache, libraries, face cascades
        ours.push_back(ourTime);
        theirs.push_back(theirTime);
        withFaces.push_back(facedTime);
    }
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
        const double imageTime = onAllCores(kImages, cores, [&](int i) {
            EXIFImporter importer;
            importer.launchProcessWithArrayOfImages(
                {{.uuid = QStringLiteral("u%1").arg(i),
                  .name = QFileInfo(files.at(i)).completeBaseName(),
                  .pathToOriginalFile = files.at(i)}},
                output, false);
        });
        const QString shared = dir.filePath(QStringLiteral("exif-core-%1").arg(round));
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
        exiftool.setStandardOutputFile(QProcess::nullDevice());
        exiftool.start(EXIFImporter::programPath(), QStringList{QStringLiteral("-json")} + files);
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
    std::printf("METADATA RATIO per image (goal <= 1.3): %.2f\n",
                median(perImage) / median(single));
    std::printf("METADATA RATIO per core  (goal <= 1.3): %.2f\n", median(perCore) / median(single));
    std::printf("METADATA RATIO one batch (goal <= 1.3): %.2f\n",
                median(oneBatch) / median(single));
    return 0;
}
