/*
 * Keeps at most one image of a spread as its background: the image at position 0 counts as the
 * background while the spread's backgroundFrameAlignment is not 0. The methods look the spread up,
 * register undo, change the alignment together with the image order, and then refresh timeline and
 * layout where needed. Custom spreads take no background here. Removing timeline elements belongs
 * to the same rule, because a spread that loses position 0 or keeps a single image must give its
 * background up.
 */
#include "AlbumManager.h"

#include "IndexSet_p.h"

#include <platform/Log.h>

#include <algorithm>
#include <map>

namespace {

// Alignment given to a new background. The code here tests only for 0 or not 0, so a spread with
// another non-zero alignment, such as one from a hot corner drop, has a background as well.
constexpr qint32 kBackgroundAlignment = 1;

} // namespace

void AlbumManager::addBackgroundImageWithUUID(const QString &uuid, qint64 spreadIndex)
{
    const SpreadElementPtr spread = spreadAtIndex(spreadIndex);
    if (!spread)
        return;
    // Registered before the first change, so the undo step holds the spread as it was.
    registerUndoOperationForSpreads({spreadIndex});
    if (spread->isCustom())
        return;
    spread->setBackgroundFrameAlignment(kBackgroundAlignment);
    // The other images move up by one: A, B becomes X, A, B. A background already there stays in
    // the spread as an ordinary image at position 1.
    spread->insertUUIDs({uuid}, {0});
    updateTimelineForPublishingDestination();
    spread->updateLayout();
}

void AlbumManager::addOrReplaceBackgroundImageWithUUID(const QString &uuid, qint64 spreadIndex)
{
    const SpreadElementPtr spread = spreadAtIndex(spreadIndex);
    if (!spread)
        return;
    registerUndoOperationForSpreads({spreadIndex});
    if (spread->isCustom())
        return;
    // Position 0 may go only if it is a background. With alignment 1, X, A, B becomes A, B and
    // then Y, A, B; with alignment 0, A, B loses nothing and becomes Y, A, B.
    if (spread->backgroundFrameAlignment() != 0)
        spread->removeUUIDsAtIndexes({0});
    spread->setBackgroundFrameAlignment(kBackgroundAlignment);
    spread->insertUUIDs({uuid}, {0});
    updateTimelineForPublishingDestination();
    spread->updateLayout();
}

QString AlbumManager::backgroundImageUUIDForSpreadAtIndex(qint64 spreadIndex) const
{
    // Only reads: a step registered here would be the one Undo takes back, not the last edit.
    const SpreadElementPtr spread = spreadAtIndex(spreadIndex);
    if (!spread)
        return QString();
    // Without an alignment the first image is an ordinary one, so the answer is a null string and
    // not its UUID.
    if (spread->isCustom() || spread->backgroundFrameAlignment() == 0)
        return QString();
    const QStringList images = spread->uuids();
    return images.isEmpty() ? QString() : images.first();
}

void AlbumManager::makeAsBackgroundTimelineElement(const TimelineElementPtr &element)
{
    const SpreadElementPtr spread = element ? spreadAtIndex(element->spreadIndex()) : nullptr;
    if (!spread)
        return;
    // With a background in place the two images trade positions inside the same spread, and the
    // alignment is left as it is. This branch registers no undo step of its own.
    if (spread->backgroundFrameAlignment() != 0) {
        exchangeImageAtSpread(spread->index(), element->realIndexInSpread(), 0, spread->index(),
                              true);
        return;
    }
    registerUndoOperationForSpreads({spread->index()});
    if (spread->isCustom())
        return;
    spread->setBackgroundFrameAlignment(kBackgroundAlignment);
    // The image moves within the spread instead of being added: from position 2, A, B, C becomes
    // C, A, B.
    spread->moveUUIDAtIndex(element->realIndexInSpread(), 0);
    updateTimelineForPublishingDestination();
    spread->updateLayout();
}

// The image stays in the spread and becomes an ordinary one at position 0. Images and their order
// do not change, so the layout is updated but not the timeline.
void AlbumManager::removeBackgroundForSpreadAtIndex(qint64 spreadIndex)
{
    const SpreadElementPtr spread = spreadAtIndex(spreadIndex);
    if (!spread || spread->backgroundFrameAlignment() == 0)
        return;
    registerUndoOperationForSpreads({spreadIndex});
    spread->setBackgroundFrameAlignment(0);
    spread->updateLayout();
}

bool AlbumManager::removeTimelineElementsWithUUIDS(const QStringList &uuids)
{
    // A set ignoring case: an image listed twice is still an image that leaves the project.
    QSet<QString> wanted;
    for (const QString &uuid : uuids)
        wanted.insert(uuid.toCaseFolded());
    // Positions are collected before anything is removed, since the removal changes the array
    // walked here. With no match there is no undo step either.
    QList<qint64> positions;
    for (const TimelineElementPtr &element : std::as_const(m_arrayTimelineElements)) {
        if (wanted.contains(element->imageUUID().toCaseFolded()))
            positions.append(element->index());
    }
    if (positions.isEmpty())
        return false;
    removeTimelineElementsAtIndexes(positions);
    return true;
}

void AlbumManager::removeTimelineElementsAtIndexes(const QList<qint64> &indexes)
{
    registerUndoOperation();
    if (!indexes.isEmpty()) {
        std::map<qint64, QList<qint64>> positionsBySpread;
        // Gives an entry to every spread, from the ghost spread at -1 to the last one, even if it
        // loses nothing. With 3 spreads the keys are -1, 0, 1 and 2, so the background check below
        // reaches them all.
        for (qint64 spread = -1; spread < currentSpreadsCount(); ++spread)
            positionsBySpread[spread];
        const QList<qint64> sorted = ascendingIndexSet(indexes);
        for (const qint64 position : std::as_const(sorted)) {
            if (position < 0 || position >= m_arrayTimelineElements.size()) {
                FV_LOG(QStringLiteral("Removing timeline position %1 of %2 is ignored.")
                           .arg(position)
                           .arg(m_arrayTimelineElements.size()));
                continue;
            }
            const TimelineElementPtr &element = m_arrayTimelineElements.at(position);
            // Positions are gathered first and removed later in one call per spread, so no removal
            // shifts a position still to be used.
            positionsBySpread[element->spreadIndex()].append(element->realIndexInSpread());
        }
        for (const auto &[spreadIndex, positions] : positionsBySpread) {
            const SpreadElementPtr spread = spreadOrGhostAtIndex(spreadIndex);
            if (!spread || spread->isCustom())
                continue;
            // Tested against the size before the removal: 4 images of which 3 leave gives 4 == 3 +
            // 1, one image remains and the background ends.
            if (spread->backgroundFrameAlignment() != 0
                && (positions.contains(0)
                    || spread->listOfUniqueIds().size() == positions.size() + 1))
                spread->setBackgroundFrameAlignment(0);
            // Comes after the background check on purpose: a spread that loses nothing may still
            // hold a single image.
            if (positions.isEmpty())
                continue;
            spread->removeUUIDsAndTimelineElementsAtIndexes(positions);
        }
        // Must wait until the loop is done, because dropping a spread earlier would shift the
        // indexes used as keys.
        removeEmptySpreads();
        updateTimelineForPublishingDestination();
    }
    if (spreadsForCurrentPublishingDestination().isEmpty()) {
        setDefaultFirstSpreadType();
        setDefaultLastSpreadType();
    }
}
