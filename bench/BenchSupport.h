#pragma once
// Helpers of the image benchmarks: camera-size originals and the tools they are compared with.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QElapsedTimer>
#include <QStringList>

#include <vips/vips.h>

#include <functional>
#include <memory>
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

} // namespace BenchSupport
