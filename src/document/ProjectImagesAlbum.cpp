/*
 * Reports the album's spreads as lists of image UUIDs and takes images out of its timeline. The
 * album manager is fetched from the document in each call; without one the queries return empty
 * results and the changes do nothing. A removal first collects the matching positions per spread,
 * then edits the spreads, and last lets the album drop empty spreads and update its timeline.
 */
#include "ProjectImagesAlbum.h"

#include "FVProjectDocument.h"

#include <album/AlbumManager.h>

#include <QMap>

namespace {

AlbumSpreadImages spreadImages(const SpreadElement &spread)
{
    AlbumSpreadImages images{
        .spreadUUID = spread.uuid(), .uuids = spread.uuids(), .timelineImageUUIDs = {}};
    for (const TimelineElementPtr &element : spread.timelineElements())
        images.timelineImageUUIDs.append(element->imageUUID());
    return images;
}

QList<AlbumSpreadImages> spreadsImages(const QList<SpreadElementPtr> &spreads)
{
    QList<AlbumSpreadImages> result;
    result.reserve(spreads.size());
    for (const SpreadElementPtr &spread : spreads)
        result.append(spreadImages(*spread));
    return result;
}

/// The entries of `uuids` that occur exactly once, ignoring case, in their case-folded form.
QSet<QString> uniqueFolded(const QStringList &uuids)
{
    QHash<QString, int> counts;
    for (const QString &uuid : uuids)
        ++counts[uuid.toCaseFolded()];
    QSet<QString> unique;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // "A", "a" and "B" give only "b": the first two fold to the same key and count 2.
        if (it.value() == 1)
            unique.insert(it.key());
    }
    return unique;
}

/// Removes the images at `positions` from an ordinary spread, with its background frame gone
/// when the background image goes or only one image would be left.
void removeFromSpread(SpreadElement &spread, const QList<qint64> &positions)
{
    if (spread.isCustom())
        return;
    const qsizetype imageCount = spread.listOfUniqueIds().size();
    // Runs before the return for empty positions, so a spread that loses nothing is covered too:
    // one image and no positions give 1 == 0 + 1. With three images, removing positions 1 and 2
    // also clears the frame, since 3 == 2 + 1.
    if (spread.backgroundFrameAlignment() != 0
        && (positions.contains(0) || imageCount == positions.size() + 1)) {
        spread.setBackgroundFrameAlignment(0);
    }
    if (positions.isEmpty())
        return;
    spread.removeUUIDsAtIndexes(positions);
    QList<TimelineElementPtr> elements = spread.timelineElements();
    // Goes from the back so that a removal does not shift the positions still to come, which needs
    // them in ascending order. With four elements and positions 1 and 3, removing 1 first would
    // put 3 out of range.
    for (auto it = positions.crbegin(); it != positions.crend(); ++it) {
        if (*it >= 0 && *it < elements.size())
            elements.removeAt(*it);
    }
    spread.setTimelineElements(elements);
}

} // namespace

QList<AlbumSpreadImages> ProjectImagesAlbum::arrayPrintSpreads() const
{
    const AlbumManager *album = m_document.albumManager();
    return album ? spreadsImages(album->arrayPrintSpreads()) : QList<AlbumSpreadImages>();
}

QList<AlbumSpreadImages> ProjectImagesAlbum::spreadsForCurrentPublishingDestination() const
{
    const AlbumManager *album = m_document.albumManager();
    return album ? spreadsImages(album->spreadsForCurrentPublishingDestination())
                 : QList<AlbumSpreadImages>();
}

QSet<QString> ProjectImagesAlbum::dictUUIDsInTimeline() const
{
    const AlbumManager *album = m_document.albumManager();
    return album ? album->dictUUIDsInTimeline() : QSet<QString>();
}

void ProjectImagesAlbum::removeTimelineElementsWithUUIDS(const QStringList &uuids)
{
    AlbumManager *album = m_document.albumManager();
    if (!album || uuids.isEmpty())
        return;
    const QSet<QString> removed = uniqueFolded(uuids);
    // Positions in each spread by spread index, -1 being the ghost spread.
    QMap<qint64, QList<qint64>> positions;
    bool any = false;
    for (const TimelineElementPtr &element : album->arrayTimelineElements()) {
        if (removed.contains(element->imageUUID().toCaseFolded())) {
            positions[element->spreadIndex()].append(element->realIndexInSpread());
            any = true;
        }
    }
    // Without a match the album stays untouched and no undo operation is registered.
    if (!any)
        return;

    album->registerUndoOperation();
    // Every spread is visited, also those that lose nothing: a lone background image there
    // turns into an ordinary one as well.
    const QList<SpreadElementPtr> spreads = album->spreadsForCurrentPublishingDestination();
    // A spread without matches gets an empty list from value().
    for (const SpreadElementPtr &spread : spreads)
        removeFromSpread(*spread, positions.value(spread->index()));
    if (const SpreadElementPtr ghost = album->ghostSpread())
        removeFromSpread(*ghost, positions.value(-1));
    album->removeEmptySpreads();
    album->updateTimelineForPublishingDestination();
    // Asks for the list again, because `spreads` was taken before the empty ones were removed.
    if (album->spreadsForCurrentPublishingDestination().isEmpty()) {
        album->setDefaultFirstSpreadType();
        album->setDefaultLastSpreadType();
    }
}

void ProjectImagesAlbum::updateAllSpreadThumbnail()
{
    if (AlbumManager *album = m_document.albumManager())
        album->updateAllSpreadThumbnail();
}
