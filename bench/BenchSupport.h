#pragma once
// Helpers of the image benchmarks: camera-size originals and the tools they are compared with.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QElapsedTimer>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <QCoreApplication>

#include <vips/vips.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace BenchSupport {

inline bool makeCameraJpeg(const QString &path)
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

/// A camera-size JPEG of its own: Perlin noise at three scales (landscape-like shapes, texture
/// and fine grain), coloured by gradients that differ per photo, with a sample photograph laid in
/// when one is given. About 6 MB at quality 92, like a camera's file.
inline bool makeDistinctPhoto(const QString &path, int seed, const QString &inlay = QString(),
                              int width = 6000, int height = 4000)
{
    std::vector<VipsImage *> owned;
    auto keep = [&owned](VipsImage *image) {
        owned.push_back(image);
        return image;
    };
    bool made = true;
    auto perlin = [&](int cell, double gain) -> VipsImage * {
        VipsImage *noise = nullptr, *scaled = nullptr;
        made = made && vips_perlin(&noise, width, height, "cell_size", cell, "seed", seed * 7 + cell,
                                   nullptr) == 0;
        keep(noise);
        double a = gain, b = 0.0;
        made = made && vips_linear(noise, &scaled, &a, &b, 1, nullptr) == 0;
        return keep(scaled);
    };
    VipsImage *coarse = perlin(700 + 37 * (seed % 11), 70.0);
    VipsImage *middle = perlin(60 + 5 * (seed % 7), 30.0);
    VipsImage *fine = perlin(6, 14.0);
    VipsImage *grain = nullptr, *sum1 = nullptr, *sum2 = nullptr, *sum3 = nullptr, *xyz = nullptr;
    made = made && vips_gaussnoise(&grain, width, height, "sigma", 5.0, nullptr) == 0;
    keep(grain);
    made = made && vips_add(coarse, middle, &sum1, nullptr) == 0;
    keep(sum1);
    made = made && vips_add(sum1, fine, &sum2, nullptr) == 0;
    keep(sum2);
    made = made && vips_add(sum2, grain, &sum3, nullptr) == 0;
    keep(sum3);
    made = made && vips_xyz(&xyz, width, height, nullptr) == 0;
    keep(xyz);
    VipsImage *channels[3] = {nullptr, nullptr, nullptr};
    for (int band = 0; made && band < 3; ++band) {
        // Each channel follows its own gradient across or down the frame.
        VipsImage *axis = nullptr, *ramp = nullptr, *tinted = nullptr;
        const int along = (seed + band) % 2;
        made = vips_extract_band(xyz, &axis, along, nullptr) == 0;
        keep(axis);
        double slope = (40.0 + 10.0 * ((seed + band * 3) % 5)) / (along ? height : width);
        double start = 50.0 + 15.0 * ((seed * (band + 1)) % 7);
        made = made && vips_linear(axis, &ramp, &slope, &start, 1, nullptr) == 0;
        keep(ramp);
        made = made && vips_add(ramp, sum3, &tinted, nullptr) == 0;
        channels[band] = keep(tinted);
    }
    VipsImage *joined = nullptr, *pixels = nullptr;
    made = made && vips_bandjoin(channels, &joined, 3, nullptr) == 0;
    keep(joined);
    made = made && vips_cast_uchar(joined, &pixels, nullptr) == 0;
    keep(pixels);
    VipsImage *picture = pixels;
    // The photos are made on every core: libvips' reductions (the inlay's thumbnail) are made
    // and let go one thread at a time, as in the program (images/VipsSupport.cpp).
    static std::mutex reductions;
    if (made && !inlay.isEmpty()) {
        VipsImage *sample = nullptr, *rgb = nullptr, *placed = nullptr;
        std::unique_lock lock(reductions);
        const bool thumbnailed =
            vips_thumbnail(QFile::encodeName(inlay).constData(), &sample, height / 2, nullptr) == 0;
        lock.unlock();
        if (thumbnailed && vips_extract_band(keep(sample), &rgb, 0, "n", 3, nullptr) == 0
            && vips_insert(picture, keep(rgb), &placed, width / 3, height / 4, nullptr) == 0)
            picture = keep(placed);
        vips_error_clear();
    }
    made = made
           && vips_jpegsave(picture, QFile::encodeName(path).constData(), "Q", 92, nullptr) == 0;
    const std::lock_guard lock(reductions);
    for (VipsImage *image : owned) {
        if (image)
            g_object_unref(image);
    }
    return made;
}

/// Writes camera EXIF into the photos with one ExifTool process: make, model, lens, exposure,
/// capture dates a minute apart, a rating for some.
inline bool writeCameraExif(const QStringList &files)
{
    QByteArray arguments;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QStringList tags = {
            QStringLiteral("-overwrite_original"),
            QStringLiteral("-Make=Folvara Bench"),
            QStringLiteral("-Model=Camera 6000"),
            QStringLiteral("-LensModel=35mm F1.8"),
            QStringLiteral("-ExposureTime=1/%1").arg(60 + 20 * (i % 10)),
            QStringLiteral("-FNumber=%1").arg(1.8 + 0.2 * double(i % 12)),
            QStringLiteral("-ISO=%1").arg(100 << (i % 5)),
            QStringLiteral("-FocalLength=35"),
            QStringLiteral("-DateTimeOriginal=2024:05:01 %1:%2:00")
                .arg(10 + i / 60, 2, 10, QLatin1Char('0'))
                .arg(i % 60, 2, 10, QLatin1Char('0')),
            QStringLiteral("-Rating=%1").arg(i % 6),
            QStringLiteral("-Orientation#=1"),
            files.at(i),
            QStringLiteral("-execute"),
        };
        arguments += tags.join(QLatin1Char('\n')).toUtf8() + '\n';
    }
    QProcess exiftool;
    exiftool.start(QStringLiteral("exiftool"), {QStringLiteral("-q"), QStringLiteral("-@"),
                                                QStringLiteral("-")});
    exiftool.write(arguments);
    exiftool.closeWriteChannel();
    return exiftool.waitForFinished(-1) && exiftool.exitCode() == 0;
}

/// Turns the event loop, sleeping between events as the program's own loop does (a loop of
/// processEvents calls would keep a core busy beside the workers), until `done` holds.
inline void waitWithEventLoop(const std::function<bool()> &done)
{
    QTimer wake; // a look at least every 5 ms
    wake.start(5);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

/// Runs job(i) for every i on `threads` threads and returns the wall time in seconds.
inline double onAllCores(int count, int threads, const std::function<void(int)> &job)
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

inline QStringList slice(const QStringList &files, int part, int parts)
{
    QStringList result;
    for (int i = part; i < files.size(); i += parts)
        result.append(files.at(i));
    return result;
}

/// Runs one process per core over its share of the files; the wall time in seconds.
inline double processesOnAllCores(const QString &program, const QStringList &files, int cores,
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

/// The original and count - 1 copies of it beside it, named IMG_0001.jpg and on.
inline QStringList copiesOf(const QString &first, int count)
{
    const QString folder = first.left(first.lastIndexOf(QLatin1Char('/')));
    QStringList files = {first};
    for (int i = 1; i < count; ++i) {
        const QString copy = folder + QStringLiteral("/IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        QFile::copy(first, copy);
        files.append(copy);
    }
    return files;
}

/// `vipsthumbnail -s 1024` over the files, one process per core; the wall time in seconds.
inline double vipsthumbnailOnAllCores(const QStringList &files, const QString &folder, int cores)
{
    return processesOnAllCores(
        QStringLiteral("vipsthumbnail"), files, cores, [&](const QStringList &share) {
            return QStringList{QStringLiteral("-s"), QStringLiteral("1024"), QStringLiteral("-o"),
                               folder + QStringLiteral("/%s_b.jpg")}
                   + share;
        });
}

/// A figure of /proc/self/status ("VmRSS:", "VmHWM:") in megabytes; 0 when unreadable.
inline double processStatusMegabytes(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

/// Starts the peak resident figure (VmHWM) again from the current one.
inline void resetPeakResidentMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace BenchSupport
