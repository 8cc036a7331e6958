#include "AlbumManager.h"

#include "AlbumArchive.h"
#include "AlbumDocument.h"
#include "AlbumProjectWindow.h"

#include <platform/Log.h>
#include <platform/UndoManager.h>

#include <algorithm>

namespace {

QList<qint64> ascendingPositions(const QList<qint64> &indexes)
{
    QList<qint64> sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}

bool isUndoingOrRedoing(const UndoManager *undoManager)
{
    return undoManager && (undoManager->isUndoing() || undoManager->isRedoing());
}

// Elements a spread stands for in the flat timeline (a custom spread has one).
qint64 timelineLength(const SpreadElement &spread)
{
    return spread.timelineElements().size();
}

} // namespace

void AlbumManager::registerUndoCall(std::function<void(AlbumManager &album)> call)
{
    UndoManager *undoManager = m_document ? m_document->undoManager() : nullptr;
    if (!undoManager)
        return;
    // The album may be replaced (a project opened again) while the step waits on the stack.
    const std::weak_ptr<AlbumObject> weakAlbum = weak_from_this();
    undoManager->registerUndo(this, [weakAlbum, call = std::move(call)] {
        const auto album = std::dynamic_pointer_cast<AlbumManager>(weakAlbum.lock());
        if (album)
            call(*album);
    });
}

QByteArray AlbumManager::storeSpreadElements() const
{
    QList<const Archivable *> spreads;
    for (const SpreadElementPtr &spread : spreadsForCurrentPublishingDestination())
        spreads.append(spread.get());
    const AlbumProjectWindow *window = m_document ? m_document->albumProjectWindow() : nullptr;
    const bool designerOnGhost =
        window && window->isDesignerViewMode() && window->isUserCustomiseGhostSpread();
    if (m_ghostSpread && !designerOnGhost)
        spreads.append(m_ghostSpread.get());
    return KeyedArchiver::archivedDataWithObjectList(spreads);
}

QByteArray AlbumManager::storeSpreadElementsAtIndexes(const QList<qint64> &indexes,
                                                      bool storeGhostSpread) const
{
    Q_UNUSED(storeGhostSpread);
    QList<const Archivable *> spreads;
    for (const qint64 index : ascendingPositions(indexes)) {
        if (const SpreadElementPtr spread = spreadAtIndex(index))
            spreads.append(spread.get());
    }
    return KeyedArchiver::archivedDataWithObjectList(spreads);
}

std::optional<QList<SpreadElementPtr>> AlbumManager::decodeSnapshot(
    const QByteArray &snapshot) const
{
    FVError error;
    const std::optional<QList<ArchivablePtr>> objects =
        KeyedUnarchiver::unarchivedObjectList(snapshot, AlbumArchive::archiveClassList(), &error);
    if (!objects) {
        FV_LOG(QStringLiteral("An album snapshot does not decode: ") + error.message);
        return std::nullopt;
    }
    QList<SpreadElementPtr> spreads;
    for (const ArchivablePtr &object : *objects) {
        SpreadElementPtr spread = std::dynamic_pointer_cast<SpreadElement>(object);
        if (!spread) {
            FV_LOG(QStringLiteral("An album snapshot holds something other than spreads."));
            return std::nullopt;
        }
        spreads.append(spread);
    }
    return spreads;
}

void AlbumManager::registerUndoOperation()
{
    createSpreadElementsFromTimelineElements(storeSpreadElements(), true);
}

void AlbumManager::registerUndoOperationForSpreads(const QList<qint64> &indexes)
{
    createSpreadElementsAtIndexes(indexes, storeSpreadElementsAtIndexes(indexes, false), true);
}

void AlbumManager::createSpreadElementsFromTimelineElements(const QByteArray &snapshot,
                                                            bool forUndo)
{
    const AlbumProjectWindow *window = m_document ? m_document->albumProjectWindow() : nullptr;
    createSpreadElementsFromTimelineElements(snapshot, forUndo,
                                             window ? window->activeSpreadIndex() : 0);
}

void AlbumManager::createSpreadElementsFromTimelineElements(const QByteArray &snapshot,
                                                            bool forUndo, qint64 activeSpreadIndex)
{
    UndoManager *undoManager = m_document ? m_document->undoManager() : nullptr;
    AlbumProjectWindow *window = m_document ? m_document->albumProjectWindow() : nullptr;
    if (forUndo) {
        const QByteArray present = storeSpreadElements();
        const qint64 presentActive = window ? window->activeSpreadIndex() : 0;
        registerUndoCall([present, presentActive](AlbumManager &album) {
            album.createSpreadElementsFromTimelineElements(present, true, presentActive);
        });
        if (!isUndoingOrRedoing(undoManager))
            return; // a registration before an edit
    }
    const std::optional<QList<SpreadElementPtr>> decoded = decodeSnapshot(snapshot);
    if (!decoded)
        return;

    QList<SpreadElementPtr> &spreads = spreadsForCurrentPublishingDestinationMutable();
    while (!spreads.isEmpty()) {
        spreads.last()->removeAllUUIDs();
        spreads.removeLast();
    }
    m_ghostSpread->removeAllUUIDs();
    m_ghostSpread->setTimelineElements({});
    removeEmptySpreads();
    m_arrayTimelineElements.clear();

    for (qsizetype i = 0; i < decoded->size(); ++i) {
        const SpreadElementPtr &spread = decoded->at(i);
        spread->setDocument(m_document);
        if (i + 1 < decoded->size()) {
            for (const TimelineElementPtr &element : spread->timelineElements())
                element->setParentAlbumObject(spread);
            spread->setParentAlbumObject(shared_from_this());
            spreads.append(spread);
            spread->updateFromLayout(spread->originalLayout());
            spread->restoreOriginalLayout();
        } else {
            m_ghostSpread->takeImageIdentifiersOf(*spread);
            m_ghostSpread->setTimelineElements(spread->timelineElements());
            for (const TimelineElementPtr &element : spread->timelineElements())
                element->setParentAlbumObject(m_ghostSpread);
        }
        m_arrayTimelineElements.append(spread->timelineElements());
    }
    renumberCurrentSpreads();
    if (isUndoingOrRedoing(undoManager))
        postSpreadsCountDidChange();
    updateLibrariesUsedInProject();
    updateUUIDsInTimeline();
    updateDividers();
    if (window)
        window->scrollSpreadsViewToSpreadIndex(activeSpreadIndex, true);
}

void AlbumManager::createSpreadElementsAtIndexes(const QList<qint64> &indexes,
                                                 const QByteArray &snapshot, bool forUndo)
{
    const QList<qint64> positions = ascendingPositions(indexes);
    UndoManager *undoManager = m_document ? m_document->undoManager() : nullptr;
    if (forUndo) {
        const QByteArray present = storeSpreadElementsAtIndexes(positions, false);
        registerUndoCall([positions, present](AlbumManager &album) {
            album.createSpreadElementsAtIndexes(positions, present, true);
        });
        if (!isUndoingOrRedoing(undoManager))
            return;
    }
    const std::optional<QList<SpreadElementPtr>> decoded = decodeSnapshot(snapshot);
    if (!decoded)
        return;

    QList<SpreadElementPtr> &spreads = spreadsForCurrentPublishingDestinationMutable();
    QList<SpreadElementPtr> restored;
    for (const SpreadElementPtr &spread : *decoded) {
        const qint64 place = spread->index();
        if (place < 0 || place >= spreads.size() || !positions.contains(place)) {
            FV_LOG(QStringLiteral("A spread snapshot names spread %1, which is not restored here.")
                       .arg(place));
            continue;
        }
        spread->setDocument(m_document);
        spread->setParentAlbumObject(shared_from_this());
        for (const TimelineElementPtr &element : spread->timelineElements())
            element->setParentAlbumObject(spread);
        spread->updateFromLayout(spread->originalLayout());
        restored.append(spread);

        // The spread's stretch of the flat timeline: where its first element stands, or, for a
        // spread without elements, after the elements of the spreads before it.
        const SpreadElementPtr &old = spreads.at(place);
        qint64 start = 0;
        for (qint64 before = 0; before < place; ++before)
            start += timelineLength(*spreads.at(before));
        if (!old->timelineElements().isEmpty())
            start = old->timelineElements().first()->index();
        start = std::clamp<qint64>(start, 0, m_arrayTimelineElements.size());
        const qint64 length =
            std::min<qint64>(timelineLength(*old), m_arrayTimelineElements.size() - start);
        m_arrayTimelineElements.remove(start, length);
        for (qsizetype j = 0; j < spread->timelineElements().size(); ++j)
            m_arrayTimelineElements.insert(start + j, spread->timelineElements().at(j));
        spreads[place] = spread;
    }
    renumberCurrentSpreads();
    postSpreadsCountDidChange();
    updateLibrariesUsedInProject();
    updateUUIDsInTimeline();
    updateDividers();
}
