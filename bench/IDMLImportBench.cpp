// The import of a designed album into a library file: a 200-page IDML package (facing pages,
// 100 spreads of tagged picture frames, each named by a text frame with its story, frame
// identifiers on) built into a library file, against unpacking the package with unzip and
// checking every part with xmllint in the same run. Prints both times, their ratio and the
// peak memory of each.
#include "IDMLFixture.h"

#include <idmlimport/IDMLImporter.h>
#include <librarydb/DBLibraryWrapper.h>
#include <platform/FVError.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

// The time covers the whole path from package to finished library: parsing, writing the library
// file and writing the CSV report. The importer is kept to the end because the report and the
// template counts are taken from it after the import. On failure the reason goes to stderr, -1 is
// returned and `templates` keeps its earlier value.
double importSeconds(const QString &folder, const QString &package, const QString &output,
                     qsizetype *templates)
{
    QElapsedTimer timer;
    timer.start();
    IDMLImporter importer;
    FVError error;
    const std::optional<QVariantMap> library =
        importer.templateLibraryFromIDMLFiles({package}, QStringLiteral("bench"), &error);
    DBLibraryWrapper writer;
    // The test order matters: the writer runs only when the import gave a library, so an empty
    // optional is never dereferenced. Both steps report through the same `error`.
    if (!library || !writer.createLibraryAtPath(output, *library, &error)) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(error.message));
        return -1;
    }
    importer.writeCSVReportToPath(folder);
    *templates = importer.spreadBasedTemplates().size() + importer.pageBasedTemplates().size();
    return double(timer.nsecsElapsed()) / 1e9;
}

// The baseline runs two processes one after the other, so their start-up and the folder walk
// between them count too. One xmllint process gets the paths of all the .xml parts; files with
// other endings are unpacked but not checked.
double unzipAndLintSeconds(const QString &package, const QString &target)
{
    QElapsedTimer timer;
    timer.start();
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-o"), package,
                                          QStringLiteral("-d"), target});
    // No time limit, and unzip has to be done before the walk below, or parts still to be written
    // would be missed.
    unzip.waitForFinished(-1);
    QStringList parts = {QStringLiteral("--noout")};
    QDirIterator it(target, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        parts.append(it.next());
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), parts);
    lint.waitForFinished(-1);
    if (unzip.exitCode() != 0 || lint.exitCode() != 0)
        std::fprintf(stderr, "unzip or xmllint failed\n");
    return double(timer.nsecsElapsed()) / 1e9;
}

// Linux gives ru_maxrss in kilobytes, so 307,200 becomes 300 MB. It is a high-water mark that
// never falls; for RUSAGE_CHILDREN it is that of the largest child waited for, not a sum.
double peakMegabytes(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Album_A.idml"));
    if (!IDMLFixture::writePackage(package, IDMLFixture::syntheticAlbum(100, true, true))) {
        std::fprintf(stderr, "could not write the package\n");
        return 1;
    }
    QFile ruleset(folder.filePath(QStringLiteral("library_ruleset.json")));
    QFile properties(folder.filePath(QStringLiteral("library_properties.json")));
    if (!ruleset.open(QIODevice::WriteOnly) || !properties.open(QIODevice::WriteOnly))
        return 1;
    ruleset.write("{\"flags\": [\"parse-frame-ids\"], \"no-mirroring\": []}");
    properties.write("{\"gap_width\": 0.1, \"library_id\": \"bench\"}");
    // Both files stay in scope until main ends, so without closing them here their buffered text
    // might not be on disk when the imports run.
    ruleset.close();
    properties.close();
    // Taken after the package is built, so the fixture's own peak is already in this figure.
    const double before = peakMegabytes(RUSAGE_SELF);

    constexpr int kRuns = 5;
    QList<double> imports;
    QList<double> baselines;
    qsizetype templates = 0;
    // Import and baseline alternate, so a slow spell of the machine tends to touch both. Each
    // baseline unpacks into a new folder, from unpacked0 to unpacked4.
    for (int run = 0; run < kRuns; ++run) {
        imports.append(importSeconds(folder.path(), package,
                                     folder.filePath(QStringLiteral("out/Bench.db")), &templates));
        baselines.append(unzipAndLintSeconds(
            package, folder.filePath(QStringLiteral("unpacked%1").arg(run))));
    }
    std::sort(imports.begin(), imports.end());
    std::sort(baselines.begin(), baselines.end());
    // With five sorted runs, index 2 is the middle one, and first() below is the fastest.
    const double importMedian = imports.at(kRuns / 2);
    const double baselineMedian = baselines.at(kRuns / 2);
    std::printf("package: 200 pages, 100 spreads, %lld bytes; %lld templates made\n",
                static_cast<long long>(QFileInfo(package).size()),
                static_cast<long long>(templates));
    std::printf("import into a library file: %.3f s (median of %d; best %.3f s)\n", importMedian,
                kRuns, imports.first());
    std::printf("unzip + xmllint --noout:    %.3f s (median of %d; best %.3f s)\n",
                baselineMedian, kRuns, baselines.first());
    std::printf("ratio import / baseline:    %.2f\n", importMedian / baselineMedian);
    std::printf("peak memory: this process %.1f MB (%.1f MB before the imports), "
                "largest of unzip/xmllint %.1f MB (counted from the fork, so at least ours)\n",
                peakMegabytes(RUSAGE_SELF), before, peakMegabytes(RUSAGE_CHILDREN));
    // Both limits are strict, and the verdict is only printed: the exit code is 0 either way.
    std::printf("goal: under 3 s and under 300 MB: %s\n",
                importMedian < 3.0 && peakMegabytes(RUSAGE_SELF) < 300 ? "met" : "NOT met");
    return 0;
}
