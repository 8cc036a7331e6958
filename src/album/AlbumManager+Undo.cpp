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

// Elements a spread stands for in the flat timeline (a custom spread has one).
qint64 timelineLength(const SpreadElement &spread)
{
    return spread.timelineElements().size();
}

// The ghost spread is always last in a whole-album snapshot and has no position of its own; a
// snapshot taken while the designer works on a spread begun from the ghost cell has none.
bool endsWithGhostSpread(const QList<SpreadElementPtr> &spreads)
{
    return !spreads.isEmpty() && spreads.last()->index() != spreads.size() - 1;
}

// A spread archived as custom is fitted again as it was made custom: its chosen layout fitted,
// and a custom copy of that when the chosen layout is no custom template itself (the fitted
// layout's type is not archived). It keeps its codes and chooses no layout.
void fitCustomSpread(SpreadElement &spread)
{
    spread.translateCurrentLayoutWithNewGapDistance(spread.templateLayoutGapDistance());
    if (spread.isCustom())
        return;
    if (const TemplateLayoutPtr layout = spread.layout())
        spread.setLayout(layout->copyAsCustomLayout());
    spread.setCustom(true);
}

} // namespace

UndoManager *AlbumManager::undoManager() const
{
    return m_document ? m_document->undoManager() : nullptr;
}

bool AlbumManager::isUndoingOrRedoing() const
{
    const UndoManager *manager = undoManager();
    return manager && (manager->isUndoing() || manager->isRedoing());
}

void AlbumManager::beginUndoGroup(bool grouped)
{
    if (UndoManager *manager = grouped ? undoManager() : nullptr)
        manager->beginUndoGrouping();
}

void AlbumManager::endUndoGroup(bool grouped)
{
    if (UndoManager *manager = grouped ? undoManager() : nullptr)
        manager->endUndoGrouping();
}

void AlbumManager::registerUndoCall(std::function<void(AlbumManager &album)> call)
{
    UndoManager *manager = undoManager();
    if (!manager)
        return;
    // The album may be replaced (a project opened again) while the step waits on the stack.
    const std::weak_ptr<AlbumObject> weakAlbum = weak_from_this();
    manager->registerUndo(this, [weakAlbum, call = std::move(call)] {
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

void AlbumManager::takeSpreadsOfSnapshot(const QList<SpreadElementPtr> &decoded, bool refit)
{
    const bool withGhost = endsWithGhostSpread(decoded);
    QList<SpreadElementPtr> &spreads = spreadsForCurrentPublishingDestinationMutable();
    while (!spreads.isEmpty()) {
        spreads.last()->removeAllUUIDs();
        spreads.removeLast();
    }
    if (withGhost) {
        m_ghostSpread->removeAllUUIDs();
        m_ghostSpread->setTimelineElements({});
    }
    removeEmptySpreads();

    for (qsizetype i = 0; i < decoded.size(); ++i) {
        const SpreadElementPtr &spread = decoded.at(i);
        spread->setDocument(m_document);
        if (withGhost && i + 1 == decoded.size()) {
            m_ghostSpread->takeImageIdentifiersOf(*spread);
            m_ghostSpread->setTimelineElements(spread->timelineElements());
            for (const TimelineElementPtr &element : spread->timelineElements())
                element->setParentAlbumObject(m_ghostSpread);
            continue;
        }
        for (const TimelineElementPtr &element : spread->timelineElements())
            element->setParentAlbumObject(spread);
        spread->setParentAlbumObject(shared_from_this());
        spreads.append(spread);
        if (spread->storedCustomFlag()) {
            fitCustomSpread(*spread);
        } else {
            spread->updateFromLayout(spread->originalLayout());
            spread->restoreOriginalLayout();
        }
        if (refit && spread->originalLayout() && spread->originalLayout()->numFrames() == 0) {
            spread->setOriginalLayout(nullptr);
            spread->setLayout(TemplateLayoutPtr());
            spread->setLayoutBleed(nullptr);
        }
    }
}

void AlbumManager::createSpreadElementsFromTimelineElements(const QByteArray &snapshot,
                                                            bool forUndo, qint64 activeSpreadIndex)
{
    AlbumProjectWindow *window = m_document ? m_document->albumProjectWindow() : nullptr;
    if (forUndo) {
        const QByteArray present = storeSpreadElements();
        const qint64 presentActive = window ? window->activeSpreadIndex() : 0;
        registerUndoCall([present, presentActive](AlbumManager &album) {
            album.createSpreadElementsFromTimelineElements(present, true, presentActive);
        });
        if (!isUndoingOrRedoing())
            return; // a registration before an edit
    }
    const std::optional<QList<SpreadElementPtr>> decoded = decodeSnapshot(snapshot);
    if (!decoded)
        return;

    takeSpreadsOfSnapshot(*decoded, false);
    // The elements keep the places stored with them: no rebuild.
    m_arrayTimelineElements.clear();
    for (const SpreadElementPtr &spread : spreadsForCurrentPublishingDestination())
        m_arrayTimelineElements.append(spread->timelineElements());
    m_arrayTimelineElements.append(m_ghostSpread->timelineElements());
    renumberCurrentSpreads();
    if (isUndoingOrRedoing())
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
    if (forUndo) {
        const QByteArray present = storeSpreadElementsAtIndexes(positions, false);
        registerUndoCall([positions, present](AlbumManager &album) {
            album.createSpreadElementsAtIndexes(positions, present, true);
        });
        if (!isUndoingOrRedoing())
            return;
    }
    const std::optional<QList<SpreadElementPtr>> decoded = decodeSnapshot(snapshot);
    if (!decoded)
        return;

    QList<SpreadElementPtr> &spreads = spreadsForCurrentPublishingDestinationMutable();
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
        if (spread->storedCustomFlag())
            fitCustomSpread(*spread);
        else
            spread->updateFromLayout(spread->originalLayout());

        // The spread's stretch of the flat timeline follows the elements of the spreads before
        // it; their stored positions are stale once an earlier restored spread changed length.
        const SpreadElementPtr &old = spreads.at(place);
        qint64 start = 0;
        for (qint64 before = 0; before < place; ++before)
            start += timelineLength(*spreads.at(before));
        start = std::clamp<qint64>(start, 0, m_arrayTimelineElements.size());
        const qint64 length =
            std::min<qint64>(timelineLength(*old), m_arrayTimelineElements.size() - start);
        m_arrayTimelineElements.remove(start, length);
        for (qsizetype j = 0; j < spread->timelineElements().size(); ++j)
            m_arrayTimelineElements.insert(start + j, spread->timelineElements().at(j));
        spreads[place] = spread;
    }
    // A restored spread may hold another number of elements than the one it replaces: the
    // elements behind it move.
    for (qsizetype position = 0; position < m_arrayTimelineElements.size(); ++position)
        m_arrayTimelineElements.at(position)->setIndex(position);
    renumberCurrentSpreads();
    postSpreadsCountDidChange();
    updateLibrariesUsedInProject();
    updateUUIDsInTimeline();
    updateDividers();
}

void AlbumManager::restoreSpreadElements()
{
    const std::optional<QList<SpreadElementPtr>> decoded = decodeSnapshot(storeSpreadElements());
    if (!decoded)
        return;
    takeSpreadsOfSnapshot(*decoded, true);
    renumberCurrentSpreads();
    removeEmptySpreads();
    updateTimelineForPublishingDestination();
}

void AlbumManager::restoreFromOtherVersionOfAlbumManager(AlbumManager &other)
{
    m_arrayIPadSpreads = other.m_arrayIPadSpreads;
    m_arrayPrintSpreads = other.m_arrayPrintSpreads;
    m_ghostSpread = other.m_ghostSpread ? other.m_ghostSpread : SpreadElement::create();
    m_arrayTimelineElements = other.m_arrayTimelineElements;
    m_useFullBleedTemplates = other.m_useFullBleedTemplates;
    m_useTemplatesWith3to2FramesRatio = other.m_useTemplatesWith3to2FramesRatio;
    m_useTemplatesWithoutSquareFrames = other.m_useTemplatesWithoutSquareFrames;
    m_specificationsOptions = other.m_specificationsOptions;
    // The objects now belong to this album and its project.
    const AlbumObjectPtr self = shared_from_this();
    for (QList<SpreadElementPtr> *list : {&m_arrayIPadSpreads, &m_arrayPrintSpreads}) {
        for (const SpreadElementPtr &spread : std::as_const(*list)) {
            spread->setDocument(m_document);
            spread->setParentAlbumObject(self);
        }
    }
    m_ghostSpread->setDocument(m_document);
    restoreSpreadElements();
    updateUUIDsInTimeline();
    updateDividers();
}
