// Packing a lab package folder: 100 print JPEGs and 100 originals in the package's tree, packed
// stored (level 0) by the program's zip packer and, in the same run, by `zip -0 -r -q` on the
// same folder. Prints both times, their ratio and the peak resident memory during the packing.
// Goal: at most 1.2 x zip's time, memory flat (not growing with the files).
// FOLVARA_BENCH_PACKAGE_FILES sets another count of files of each kind.
#include "BenchSupport.h"

#include <export/FVZip.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

double labBenchFolderMB(const QString &folder)
{
    qint64 bytes = 0;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files))
        bytes += info.size();
    return double(bytes) / 1e6;
}

} // namespace

int main()
{
    if (VIPS_INIT("folvara_bench_lab_package"))
        return 1;
    const int files = qEnvironmentVariableIsSet("FOLVARA_BENCH_PACKAGE_FILES")
                          ? qEnvironmentVariableIntValue("FOLVARA_BENCH_PACKAGE_FILES")
                          : 100;
    QTemporaryDir work;
    const QString package = QDir(work.path()).filePath(QStringLiteral("Package"));
    const QString originals = QDir(package).filePath(QStringLiteral("Originals"));
    QDir().mkpath(originals);
    // Distinct photographs, made on every core: the originals, and as many print files.
    BenchSupport::onAllCores(files, QThread::idealThreadCount(), [&](int i) {
        BenchSupport::makeDistinctPhoto(
            QDir(package).filePath(QStringLiteral("%1.jpg").arg(i + 1, 3, 10, QLatin1Char('0'))), 2 * i);
        BenchSupport::makeDistinctPhoto(
            QDir(originals).filePath(QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0'))), 2 * i + 1);
    });
    const double megabytes = labBenchFolderMB(package) + labBenchFolderMB(originals);
    std::printf("%d print JPEGs and %d originals, %.0f MB\n", files, files, megabytes);

    // The files were just written: both runs read them from the page cache.
    const QString ours = QDir(work.path()).filePath(QStringLiteral("ours.zip"));
    BenchSupport::resetPeakResidentMemory();
    const double before = BenchSupport::processStatusMegabytes("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    // fileSize prints a line per file; keep it out of the figures.
    std::fflush(stdout);
    const int savedOut = ::dup(STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    const int32_t result = fvzipCreateZipArchiveFromDirectory(
        QFile::encodeName(ours).constData(), QFile::encodeName(package).constData(), 0, nullptr);
    std::fflush(stdout);
    ::dup2(savedOut, STDOUT_FILENO);
    ::close(savedOut);
    ::close(null);
    const double oursSeconds = double(timer.nsecsElapsed()) / 1e9;
    const double peak = BenchSupport::processStatusMegabytes("VmHWM:");

    const QString theirs = QDir(work.path()).filePath(QStringLiteral("zip.zip"));
    timer.restart();
    QProcess zip;
    zip.setWorkingDirectory(work.path());
    zip.start(QStringLiteral("zip"), {QStringLiteral("-0"), QStringLiteral("-r"), QStringLiteral("-q"), theirs,
                                      QStringLiteral("Package")});
    zip.waitForFinished(-1);
    const double zipSeconds = double(timer.nsecsElapsed()) / 1e9;

    std::fprintf(stderr, "packer       result %d  %.2f s  %.0f MB/s\n", result, oursSeconds, megabytes / oursSeconds);
    std::fprintf(stderr, "zip -0 -r -q exit %d    %.2f s  %.0f MB/s\n", zip.exitCode(), zipSeconds, megabytes / zipSeconds);
    std::fprintf(stderr, "ratio %.2f (goal <= 1.2)\n", oursSeconds / zipSeconds);
    std::fprintf(stderr, "resident before %.0f MB, peak during packing %.0f MB\n", before, peak);
    vips_shutdown();
    return result == 0 ? 0 : 1;
}
