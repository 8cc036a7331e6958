// Builds albums of 1,000 and 5,000 images (landscape and portrait mixed, 4 to 8 images per
// spread) over the shipped Square library, lets every spread choose its layout through the
// real template index and fit it to the album's output size, and prints the total and the
// time per spread. Goal: under 1 ms per spread, and the larger album within 5.5 times the
// smaller one's total. `--cut [SIZES] [--rounds N]` times the layout step after an import alone
// (the timeline cut into spreads with undo), the sizes in turns.
#include "AlbumBenchSupport.h"

#include <librarydb/DBLibraryWrapper.h>
#include <librarydb/TemplatesManager.h>
#include <platform/ResourceLocator.h>
#include <platform/UndoManager.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Run
{
    qint64 images = 0;
    qint64 spreads = 0;
    qint64 withLayout = 0;
    double buildMs = 0;
    double chooseMs = 0;
    double totalMs() const { return buildMs + chooseMs; }
};

Run buildAlbum(DBLibraryWrapper &index, qint64 imageCount, quint32 seed)
{
    QRandomGenerator random(seed);
    BenchDocument document(&index);
    AlbumManager &album = *document.album;
    useBenchSpecification(album);
    QStringList uuids;
    for (qint64 i = 0; i < imageCount; ++i) {
        const QString uuid = QStringLiteral("%1").arg(qulonglong(seed) << 32 | qulonglong(i), 32,
                                                      16, QLatin1Char('0'));
        document.images.images.insert(uuid,
                                      std::make_shared<BenchImage>(uuid, random.bounded(3) != 0));
        uuids.append(uuid);
    }

    Run run;
    run.images = imageCount;
    QElapsedTimer timer;
    timer.start();
    // Spreads of 4 to 8 images, then one rebuild of the timeline.
    qint64 next = 0;
    while (next < imageCount) {
        const qint64 size = std::min<qint64>(4 + random.bounded(5), imageCount - next);
        const SpreadElementPtr spread = SpreadElement::createWithDocument(&document);
        spread->addUUIDs(uuids.mid(next, size));
        album.addSpreadToCurrentSpreads(spread, album.currentSpreadsCount());
        next += size;
    }
    album.updateTimelineForPublishingDestination();
    run.buildMs = double(timer.nsecsElapsed()) / 1e6;

    // Each spread chooses and fits its layout, as its cell asks it to when it is shown.
    timer.restart();
    for (const SpreadElementPtr &spread : album.spreadsForCurrentPublishingDestination())
        spread->updateLayout();
    run.chooseMs = double(timer.nsecsElapsed()) / 1e6;

    run.spreads = album.currentSpreadsCount();
    for (const SpreadElementPtr &spread : album.spreadsForCurrentPublishingDestination()) {
        if (spread->layoutBleed())
            ++run.withLayout;
    }
    return run;
}

// The same images cut along the timeline with undo, as a photographer makes the spreads after
// an import (the layout step): the cutting is the build, the layout choice the rest.
Run cutAlbum(DBLibraryWrapper &index, qint64 imageCount, quint32 seed)
{
    QRandomGenerator random(seed);
    UndoManager undo;
    undo.setGroupsByEvent(false);
    BenchDocument document(&index, &undo);
    AlbumManager &album = *document.album;
    useBenchSpecification(album);
    QStringList uuids;
    for (qint64 i = 0; i < imageCount; ++i) {
        const QString uuid = QStringLiteral("%1").arg(qulonglong(seed) << 32 | qulonglong(i), 32,
                                                      16, QLatin1Char('0'));
        document.images.images.insert(uuid,
                                      std::make_shared<BenchImage>(uuid, random.bounded(3) != 0));
        uuids.append(uuid);
    }
    Run run;
    run.images = imageCount;
    QElapsedTimer timer;
    timer.start();
    undo.beginUndoGrouping();
    layOutAlongTimeline(album, uuids);
    undo.endUndoGrouping();
    run.chooseMs = double(timer.nsecsElapsed()) / 1e6;
    run.spreads = album.currentSpreadsCount();
    for (const SpreadElementPtr &spread : album.spreadsForCurrentPublishingDestination()) {
        if (spread->layoutBleed())
            ++run.withLayout;
    }
    return run;
}

void printRun(const Run &run)
{
    std::printf("%6lld images %5lld spreads (%lld with a layout): build %8.1f ms, choose and fit "
                "%8.1f ms, total %8.1f ms, %.3f ms per spread\n",
                static_cast<long long>(run.images), static_cast<long long>(run.spreads),
                static_cast<long long>(run.withLayout), run.buildMs, run.chooseMs, run.totalMs(),
                run.totalMs() / double(run.spreads));
}

} // namespace

int main(int argc, char **argv)
{
    // The index cache and the libraries' user data go to a throwaway home.
    QTemporaryDir home;
    qputenv("FOLVARA_HOME", home.path().toUtf8());
    QCoreApplication application(argc, argv);
    DBLibraryWrapper index;
    if (!indexShippedSquareLibrary(index, QStringLiteral(FOLVARA_RESOURCE_DIR)))
        return 1;

    // A first album warms the search cache and the statements, as a project in use would be.
    buildAlbum(index, 200, 7);
    QCoreApplication::processEvents();

    if (argc > 1 && QByteArray(argv[1]) == "--cut") {
        // The layout step alone, at the sizes given after the flag (default 1,000 and 5,000),
        // in turns for 3 rounds or those of "--rounds N".
        QList<qint64> sizes;
        quint32 rounds = 3;
        for (int i = 2; i < argc; ++i) {
            if (QByteArray(argv[i]) == "--rounds" && i + 1 < argc)
                rounds = std::max(1u, QByteArray(argv[++i]).toUInt());
            else
                sizes.append(QByteArray(argv[i]).toLongLong());
        }
        if (sizes.isEmpty())
            sizes = {1000, 5000};
        std::vector<std::vector<double>> times(sizes.size());
        for (quint32 round = 0; round < rounds; ++round) {
            for (qsizetype i = 0; i < sizes.size(); ++i) {
                const Run run = cutAlbum(index, sizes.at(i), 31 + round);
                std::printf("cut %6lld images into %4lld spreads (%lld with a layout): %9.1f ms\n",
                            static_cast<long long>(run.images),
                            static_cast<long long>(run.spreads),
                            static_cast<long long>(run.withLayout), run.chooseMs);
                std::fflush(stdout);
                times[i].push_back(run.chooseMs);
                QCoreApplication::processEvents();
            }
        }
        std::vector<double> medians;
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            std::sort(times[i].begin(), times[i].end());
            medians.push_back(times[i].at(times[i].size() / 2));
            std::printf("median at %lld images: %.1f ms\n", static_cast<long long>(sizes.at(i)),
                        medians.back());
        }
        if (sizes.size() == 2 && medians.front() > 0)
            std::printf("growth %lld to %lld images: %.2fx\n",
                        static_cast<long long>(sizes.front()), static_cast<long long>(sizes.back()),
                        medians.back() / medians.front());
        return 0;
    }

    std::vector<Run> small;
    std::vector<Run> large;
    for (quint32 round = 0; round < 5; ++round) {
        small.push_back(buildAlbum(index, 1000, 11 + round));
        QCoreApplication::processEvents();
        large.push_back(buildAlbum(index, 5000, 23 + round));
        QCoreApplication::processEvents();
    }
    const auto best = [](const std::vector<Run> &runs) {
        return *std::min_element(runs.cbegin(), runs.cend(), [](const Run &a, const Run &b) {
            return a.totalMs() < b.totalMs();
        });
    };
    const Run smallBest = best(small);
    const Run largeBest = best(large);
    std::printf("Best of five:\n");
    printRun(smallBest);
    printRun(largeBest);
    const double perSpread = std::max(smallBest.totalMs() / double(smallBest.spreads),
                                      largeBest.totalMs() / double(largeBest.spreads));
    const double growth = largeBest.totalMs() / smallBest.totalMs();
    std::printf("Per spread %.3f ms (goal under 1 ms); 5,000 images take %.2f times 1,000 "
                "(goal within 5.5)\n",
                perSpread, growth);
    return 0;
}
