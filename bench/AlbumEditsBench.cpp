// Builds an album of 5,000 images in 700 spreads over the shipped Square library, every spread
// with its chosen layout, and times the undo machinery: a snapshot of one spread and its
// restore (and of 10 and 100 spreads, to show that the cost follows the spreads a snapshot
// touches), a whole-album snapshot and its restore, a drop of 100 images in the middle of the
// timeline with its undo registration, and the undo of that drop. Prints the medians of 21
// runs. Goal: each of the single-spread snapshot, its restore, the drop and its undo under
// 20 ms.
#include "AlbumBenchSupport.h"

#include <librarydb/DBLibraryWrapper.h>
#include <platform/ResourceLocator.h>
#include <platform/UndoManager.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 21;
constexpr qint64 kImages = 5000;
constexpr qint64 kSpreads = 700;
constexpr qint64 kDropped = 100;

QStringList addImages(BenchDocument &document, qint64 count, quint32 seed)
{
    QRandomGenerator random(seed);
    QStringList uuids;
    for (qint64 i = 0; i < count; ++i) {
        const QString uuid = QStringLiteral("%1").arg(qulonglong(seed) << 32 | qulonglong(i), 32,
                                                      16, QLatin1Char('0'));
        document.images.images.insert(uuid,
                                      std::make_shared<BenchImage>(uuid, random.bounded(3) != 0));
        uuids.append(uuid);
    }
    return uuids;
}

// 700 spreads of 7 or 8 images, each with its layout chosen and fitted.
void buildAlbum(BenchDocument &document)
{
    AlbumManager &album = *document.album;
    useBenchSpecification(album);
    const QStringList uuids = addImages(document, kImages, 5);
    qint64 next = 0;
    for (qint64 spreadIndex = 0; spreadIndex < kSpreads; ++spreadIndex) {
        // Every seventh spread takes an eighth image: 100 of 8 and 600 of 7.
        const qint64 size = spreadIndex % 7 == 0 ? 8 : 7;
        const SpreadElementPtr spread = SpreadElement::createWithDocument(&document);
        spread->addUUIDs(uuids.mid(next, size));
        album.addSpreadToCurrentSpreads(spread, album.currentSpreadsCount());
        next += size;
    }
    album.updateTimelineForPublishingDestination();
    for (const SpreadElementPtr &spread : album.spreadsForCurrentPublishingDestination())
        spread->updateLayout();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

void printLine(const char *what, double ms, bool withGoal)
{
    std::printf("  %-46s %9.3f ms%s\n", what, ms,
                withGoal ? (ms < 20.0 ? "  (goal 20 ms: met)" : "  (goal 20 ms: NOT met)") : "");
}

// Spreads spread evenly over the album.
QList<qint64> spreadPositions(qint64 count)
{
    QList<qint64> positions;
    for (qint64 i = 0; i < count; ++i)
        positions.append((i * kSpreads) / count + kSpreads / (2 * count));
    return positions;
}

void timeSpreadSnapshots(AlbumManager &album, qint64 count, bool withGoal)
{
    const QList<qint64> positions = spreadPositions(count);
    std::vector<double> stores;
    std::vector<double> restores;
    for (int run = 0; run < kRuns; ++run) {
        QByteArray snapshot;
        stores.push_back(
            elapsedMs([&] { snapshot = album.storeSpreadElementsAtIndexes(positions, false); }));
        restores.push_back(
            elapsedMs([&] { album.createSpreadElementsAtIndexes(positions, snapshot, false); }));
    }
    char label[96];
    std::snprintf(label, sizeof label, "snapshot of %lld spread%s", static_cast<long long>(count),
                  count == 1 ? "" : "s");
    printLine(label, median(stores), withGoal);
    std::snprintf(label, sizeof label, "restore of %lld spread%s", static_cast<long long>(count),
                  count == 1 ? "" : "s");
    printLine(label, median(restores), withGoal);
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

    UndoManager undo;
    undo.setGroupsByEvent(false);
    BenchDocument document(&index, &undo);
    AlbumManager &album = *document.album;
    buildAlbum(document);
    std::printf("Album of %lld images in %lld spreads, medians of %d runs:\n",
                static_cast<long long>(album.arrayTimelineElements().size()),
                static_cast<long long>(album.currentSpreadsCount()), kRuns);

    timeSpreadSnapshots(album, 1, true);
    timeSpreadSnapshots(album, 10, false);
    timeSpreadSnapshots(album, 100, false);

    std::vector<double> wholeStores;
    std::vector<double> wholeRestores;
    for (int run = 0; run < kRuns; ++run) {
        QByteArray snapshot;
        wholeStores.push_back(elapsedMs([&] { snapshot = album.storeSpreadElements(); }));
        wholeRestores.push_back(
            elapsedMs([&] { album.createSpreadElementsFromTimelineElements(snapshot, false); }));
    }
    printLine("whole-album snapshot", median(wholeStores), false);
    printLine("whole-album restore", median(wholeRestores), false);

    const QStringList dropped = addImages(document, kDropped, 9);
    const qint64 middle = album.arrayTimelineElements().size() / 2;
    const qint64 spreadsBefore = album.currentSpreadsCount();
    std::vector<double> drops;
    std::vector<double> undos;
    for (int run = 0; run < kRuns; ++run) {
        undo.removeAllActions();
        drops.push_back(elapsedMs([&] {
            undo.beginUndoGrouping();
            album.processUUIDsAddedToTimelineBetweenIndexes(
                dropped, {.left = middle, .right = middle + 1}, false);
            undo.endUndoGrouping();
        }));
        if (album.arrayTimelineElements().size() != kImages + kDropped) {
            std::fprintf(stderr, "The drop did not place the %lld images.\n",
                         static_cast<long long>(kDropped));
            return 1;
        }
        undos.push_back(elapsedMs([&] { undo.undo(); }));
        if (album.arrayTimelineElements().size() != kImages
            || album.currentSpreadsCount() != spreadsBefore) {
            std::fprintf(stderr, "The undo did not give the album back.\n");
            return 1;
        }
    }
    printLine("drop of 100 images (with its undo snapshot)", median(drops), true);
    printLine("undo of that drop", median(undos), true);
    return 0;
}
