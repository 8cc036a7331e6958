// Builds an album of 5,000 images in 700 spreads over the shipped Square library (every tenth
// spread with two text boxes) and times a designer visit of every spread: the spread into the
// designer's model, a resize of all its image frames with the upkeep that follows (bleed, gaps,
// connections), and the edited layout back into a custom template. The anchor of the same run
// archives the same spreads with the album's own archive. Prints the medians of 5 runs per
// spread and their ratio, and checks that the album's archive bytes are the same before and
// after. Goal: under 2 ms per spread.
#include "AlbumBenchSupport.h"

#include <designer/model/DVManager.h>
#include <designer/model/DVParameters.h>
#include <librarydb/DBLibraryWrapper.h>
#include <platform/KeyedArchive.h>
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

constexpr int kDesignerRuns = 5;
constexpr qint64 kDesignerImages = 5000;
constexpr qint64 kDesignerSpreads = 700;

QStringList addDesignerBenchImages(BenchDocument &document, qint64 count)
{
    // The fixed seed repeats the same sequence on every run, so the flag passed to each image is
    // the same from run to run, and true for about two images in three.
    QRandomGenerator random(7);
    QStringList uuids;
    for (qint64 i = 0; i < count; ++i) {
        // The index as 32 hex digits padded with zeros, so ids are distinct and of equal length:
        // image 255 gets thirty zeros and then ff.
        const QString uuid = QStringLiteral("%1").arg(qulonglong(i), 32, 16, QLatin1Char('0'));
        document.images.images.insert(uuid,
                                      std::make_shared<BenchImage>(uuid, random.bounded(3) != 0));
        uuids.append(uuid);
    }
    return uuids;
}

void buildDesignerBenchAlbum(BenchDocument &document)
{
    AlbumManager &album = *document.album;
    useBenchSpecification(album);
    const QStringList uuids = addDesignerBenchImages(document, kDesignerImages);
    qint64 next = 0;
    for (qint64 spreadIndex = 0; spreadIndex < kDesignerSpreads; ++spreadIndex) {
        // The sizes use up the images exactly: 100 of the 700 spreads have an index divisible by 7
        // and take 8, the other 600 take 7, and 800 + 4,200 = 5,000. Changing either constant
        // alone breaks this sum.
        const qint64 size = spreadIndex % 7 == 0 ? 8 : 7;
        const SpreadElementPtr spread = SpreadElement::createWithDocument(&document);
        spread->addUUIDs(uuids.mid(next, size));
        if (spreadIndex % 10 == 0) {
            QList<DVTextFramePtr> texts;
            for (int t = 0; t < 2; ++t) {
                auto text = std::make_shared<DVTextFrame>();
                text->setUuid(QStringLiteral("text-%1-%2").arg(spreadIndex).arg(t));
                text->setText(QStringLiteral("Caption %1").arg(t));
                // The two boxes stand side by side: x from 100 to 400 and from 500 to 800.
                text->setFrame(QRectF(100 + 400 * t, 100, 300, 60));
                texts.append(text);
            }
            spread->setTextFrames(texts);
        }
        // The current count as the index appends the spread, so album order follows the loop.
        album.addSpreadToCurrentSpreads(spread, album.currentSpreadsCount());
        next += size;
    }
    album.updateTimelineForPublishingDestination();
    for (const SpreadElementPtr &spread : album.spreadsForCurrentPublishingDestination())
        spread->updateLayout();
}

// Joins the archives in album order, so a change to one spread's data or to the order of differing
// spreads shows up in a plain comparison.
QByteArray albumArchiveBytes(const AlbumManager &album)
{
    QByteArray bytes;
    for (const SpreadElementPtr &spread : album.spreadsForCurrentPublishingDestination())
        bytes += KeyedArchiver::archivedData(*spread);
    return bytes;
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; five runs
// give the element at index 2.
double designerBenchMedian(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double designerBenchElapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// One visit: open, resize every image frame by 2 % as one selection, upkeep, save as a template.
bool visitSpread(BenchDocument &document, qint64 index, UndoManager &undo)
{
    std::unique_ptr<DVParameters> parameters =
        DVParameters::createForSpreadAtIndex(document, index, QStringLiteral("Bench"));
    if (!parameters)
        return false;
    std::unique_ptr<DVManager> manager = DVManager::create(std::move(parameters));
    if (!manager)
        return false;
    // The undo manager belongs to the caller and outlives this manager, which is destroyed on
    // return, so its teardown counts in the visit's time.
    manager->setUndoManager(&undo);
    DVTemplateLayout &layout = *manager->designerLayout();
    QList<DVSelectedFrameRecord> records;
    // Sets the flag both ways: objects that are not image frames, such as text boxes, are
    // deselected and stay out of the resize.
    for (const DVObjectPtr &object : layout.frames())
        object->setSelected(object->objectProperties() == DVObjectTypeImageFrame);
    // Comes before the box and the old frames are read, so both describe the layout without the
    // selection's bleed.
    manager->removeBleedForSelectedObjects();
    const QRectF box = layout.selectionBoundingBox();
    const QSizeF scale(1.02, 1.02);
    for (const DVObjectPtr &object : layout.selectedFrames()) {
        const QRectF before = object->frame();
        records.append(DVSelectedFrameRecord{.object = object, .frame = before});
        // Scales about the box's top-left corner, so distances between frames grow too. With the
        // box at x = 100, a frame at x = 600 and 200 wide moves to 100 + 500 * 1.02 = 610 and
        // becomes 204 wide.
        object->setFrame(QRectF(box.x() + (before.x() - box.x()) * scale.width(),
                                box.y() + (before.y() - box.y()) * scale.height(),
                                before.width() * scale.width(), before.height() * scale.height()));
    }
    // The objects already hold their new frames here; the records carry the old ones.
    manager->updateTemplateLayoutFramesAfterResizingWithScale(scale, records);
    const TemplateLayoutPtr custom = manager->createOriginalTemplateLayout(false);
    return custom && !custom->arrayFrames().isEmpty();
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("FOLVARA_HOME", home.path().toUtf8());
    QCoreApplication application(argc, argv);
    // Declared before the document, which keeps pointers to it and to the undo manager, so both
    // outlive it.
    DBLibraryWrapper index;
    if (!indexShippedSquareLibrary(index, QStringLiteral(FOLVARA_RESOURCE_DIR)))
        return 1;

    UndoManager albumUndo;
    albumUndo.setGroupsByEvent(false);
    BenchDocument document(&index, &albumUndo);
    AlbumManager &album = *document.album;
    buildDesignerBenchAlbum(document);
    const qint64 spreads = album.currentSpreadsCount();
    // Taken once the album is fully built and before the first visit, as the reference for the
    // final check.
    const QByteArray before = albumArchiveBytes(album);

    std::vector<double> anchors;
    std::vector<double> visits;
    for (int run = 0; run < kDesignerRuns; ++run) {
        anchors.push_back(designerBenchElapsedMs([&] {
            for (const SpreadElementPtr &spread : album.spreadsForCurrentPublishingDestination())
                KeyedArchiver::archivedData(*spread);
        }));
        // One fresh undo manager for each run, shared by its 700 visits and created outside the
        // timed work.
        UndoManager visitUndo;
        visitUndo.setGroupsByEvent(false);
        bool allVisited = true;
        visits.push_back(designerBenchElapsedMs([&] {
            // The call stands left of the && so that a failed visit does not skip the remaining
            // ones.
            for (qint64 i = 0; i < spreads; ++i)
                allVisited = visitSpread(document, i, visitUndo) && allVisited;
        }));
        if (!allVisited) {
            std::fprintf(stderr, "A spread did not open in the designer or save as a template.\n");
            return 1;
        }
    }
    const bool unchanged = albumArchiveBytes(album) == before;
    // A run covers the whole album, so the median is divided by the spread count: 1,400 ms over
    // 700 spreads is 2 ms.
    const double anchor = designerBenchMedian(anchors) / double(spreads);
    const double visit = designerBenchMedian(visits) / double(spreads);
    std::printf("\nAlbum of %lld images in %lld spreads, medians of %d runs, per spread:\n",
                static_cast<long long>(album.arrayTimelineElements().size()),
                static_cast<long long>(spreads), kDesignerRuns);
    std::printf("  %-52s %8.3f ms\n", "anchor: archive of the spread", anchor);
    std::printf("  %-52s %8.3f ms%s\n", "designer visit: into the model, resize, upkeep, back",
                visit, visit < 2.0 ? "  (goal 2 ms: met)" : "  (goal 2 ms: NOT met)");
    std::printf("  %-52s %8.2f\n", "ratio visit / anchor", visit / anchor);
    std::printf("  album archive bytes after the visits: %s\n", unchanged ? "identical" : "CHANGED");
    // Only changed archive bytes fail the run here; a missed time goal is just printed.
    return unchanged ? 0 : 1;
}
