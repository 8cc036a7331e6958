#include "AlbumManager.h"

#include "IndexSet_p.h"

#include "AlbumArchive.h"
#include "AlbumDocument.h"
#include "AlbumProjectWindow.h"
#include "AlbumSnapshot_p.h"

#include <platform/Log.h>
#include <platform/UndoManager.h>

#include <algorithm>

namespace {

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

// A spread taken from a snapshot fits its layout to the album again; `refit` drops a chosen
// layout without frames.
void fitRestoredSpread(SpreadElement &spread, bool refit)
{
    if (spread.storedCustomFlag()) {
        fitCustomSpread(spread);
    } else {
        spread.updateFromLayout(spread.originalLayout());
        spread.restoreOriginalLayout();
    }
    if (refit && spread.originalLayout() && spread.originalLayout()->numFrames() == 0) {
        spread.setOriginalLayout(nullptr);
        spread.setLayout(TemplateLayoutPtr());
        spread.setLayoutBleed(nullptr);
    }
}

// The designer open on a new spread begun from the ghost cell: snapshots leave the ghost out.
bool isDesignerOnGhostSpread(const AlbumDocument *document)
{
    const AlbumProjectWindow *window = document ? document->albumProjectWindow() : nullptr;
    return window && window->isDesignerViewMode() && window->isUserCustomiseGhostSpread();
}

qint64 activeSpreadIndexOf(const AlbumDocument *document)
{
    const AlbumProjectWindow *window = document ? document->albumProjectWindow() : nullptr;
    return window ? window->activeSpreadIndex() : 0;
}

} // namespace

void AlbumManager::setChecksSnapshotRevisions(bool checks)
{
    AlbumSnapshots::setChecksElementRevisions(checks);
}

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
    if (m_ghostSpread && !isDesignerOnGhostSpread(m_document))
        spreads.append(m_ghostSpread.get());
    return KeyedArchiver::archivedDataWithObjectList(spreads);
}

std::shared_ptr<const AlbumSnapshot> AlbumManager::storeSpreadElementsForUndo() const
{
    auto snapshot = std::make_shared<AlbumSnapshot>();
    const QList<SpreadElementPtr> &spreads = spreadsForCurrentPublishingDestination();
    snapshot->spreads.reserve(spreads.size());
    for (const SpreadElementPtr &spread : spreads)
        snapshot->spreads.append(AlbumSnapshots::snapshotOf(spread));
    if (m_ghostSpread && !isDesignerOnGhostSpread(m_document))
        snapshot->ghost = AlbumSnapshots::snapshotOf(m_ghostSpread);
    return snapshot;
}

QByteArray AlbumManager::storeSpreadElementsAtIndexes(const QList<qint64> &indexes,
                                                      bool storeGhostSpread) const
{
    Q_UNUSED(storeGhostSpread);
    QList<const Archivable *> spreads;
    for (const qint64 index : ascendingIndexSet(indexes)) {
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
    // Outside undo and redo this only registers, and the registration takes its own snapshot.
    if (!isUndoingOrRedoing()) {
        registerWholeAlbumUndo();
        return;
    }
    createSpreadElementsFromSnapshot(storeSpreadElementsForUndo(), true,
                                     activeSpreadIndexOf(m_document));
}

void AlbumManager::registerUndoOperationForSpreads(const QList<qint64> &indexes)
{
    createSpreadElementsAtIndexes(indexes, storeSpreadElementsAtIndexes(indexes, false), true);
}

void AlbumManager::createSpreadElementsFromTimelineElements(const QByteArray &snapshot,
                                                            bool forUndo)
{
    createSpreadElementsFromTimelineElements(snapshot, forUndo, activeSpreadIndexOf(m_document));
}

bool AlbumManager::registerWholeAlbumUndo()
{
    UndoManager *manager = undoManager();
    if (!manager)
        return true;
    const bool inEdit = !isUndoingOrRedoing();
    // A run of edits in one group (the timeline cut into spreads divider by divider) keeps
    // one snapshot, not one per edit: each would archive the whole album again.
    if (inEdit && m_latestWholeAlbumUndoIn == manager)
        return true;
    const std::shared_ptr<const AlbumSnapshot> present = storeSpreadElementsForUndo();
    const qint64 presentActive = activeSpreadIndexOf(m_document);
    registerUndoCall([present, presentActive](AlbumManager &album) {
        album.createSpreadElementsFromSnapshot(present, true, presentActive);
    });
    if (inEdit)
        noteLatestWholeAlbumUndo(manager);
    return inEdit;
}

void AlbumManager::noteLatestWholeAlbumUndo(UndoManager *manager)
{
    forgetLatestWholeAlbumUndo();
    // A lone registration outside a group is a step of its own; a disabled one is none.
    if (manager->groupingLevel() == 0 || !manager->isUndoRegistrationEnabled())
        return;
    m_latestWholeAlbumUndoIn = manager;
    // Any change of the manager (another registration, the group's end, undo, redo, clearing)
    // ends it; the manager says so after the registration above, never during it.
    const std::weak_ptr<AlbumObject> weakAlbum = weak_from_this();
    m_latestWholeAlbumUndoWatch = QObject::connect(manager, &UndoManager::changed, manager,
                                                   [weakAlbum] {
        if (const auto album = std::dynamic_pointer_cast<AlbumManager>(weakAlbum.lock()))
            album->forgetLatestWholeAlbumUndo();
    });
}

void AlbumManager::forgetLatestWholeAlbumUndo()
{
    if (m_latestWholeAlbumUndoWatch)
        QObject::disconnect(m_latestWholeAlbumUndoWatch);
    m_latestWholeAlbumUndoWatch = {};
    m_latestWholeAlbumUndoIn = nullptr;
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
        fitRestoredSpread(*spread, refit);
    }
}

void AlbumManager::createSpreadElementsFromTimelineElements(const QByteArray &snapshot,
                                                            bool forUndo, qint64 activeSpreadIndex)
{
    if (forUndo && registerWholeAlbumUndo())
        return; // a registration before an edit
    const std::optional<QList<SpreadElementPtr>> decoded = decodeSnapshot(snapshot);
    if (!decoded)
        return;
    takeSpreadsOfSnapshot(*decoded, false);
    finishWholeAlbumRestore(activeSpreadIndex);
}

void AlbumManager::createSpreadElementsFromSnapshot(
    const std::shared_ptr<const AlbumSnapshot> &snapshot, bool forUndo, qint64 activeSpreadIndex)
{
    if (forUndo && registerWholeAlbumUndo())
        return; // a registration before an edit
    if (!snapshot)
        return;

    // Everything is decoded before the album changes: a snapshot that does not decode leaves
    // the album as it is.
    std::optional<ArchiveClassList> classes;
    const auto decodedCopy = [&classes](const SnapshotSpread &entry) {
        if (!classes)
            classes = AlbumArchive::archiveClassList();
        return AlbumSnapshots::decodedCopy(entry, *classes);
    };
    QList<SpreadElementPtr> taken;
    QSet<const SpreadElement *> kept;
    taken.reserve(snapshot->spreads.size());
    for (const SnapshotSpread &entry : snapshot->spreads) {
        if (entry.spread != m_ghostSpread && !kept.contains(entry.spread.get())
            && AlbumSnapshots::isUnchanged(entry)) {
            kept.insert(entry.spread.get());
            taken.append(entry.spread);
            continue;
        }
        SpreadElementPtr copy = decodedCopy(entry);
        if (!copy)
            return;
        taken.append(std::move(copy));
    }
    const bool ghostKept = snapshot->ghost && snapshot->ghost->spread == m_ghostSpread
                           && AlbumSnapshots::isUnchanged(*snapshot->ghost);
    SpreadElementPtr ghostCopy;
    if (snapshot->ghost && !ghostKept) {
        ghostCopy = decodedCopy(*snapshot->ghost);
        if (!ghostCopy)
            return;
    }

    QList<SpreadElementPtr> &spreads = spreadsForCurrentPublishingDestinationMutable();
    while (!spreads.isEmpty()) {
        if (!kept.contains(spreads.last().get()))
            spreads.last()->removeAllUUIDs();
        spreads.removeLast();
    }
    if (ghostCopy) {
        m_ghostSpread->removeAllUUIDs();
        m_ghostSpread->setTimelineElements({});
    }
    removeEmptySpreads();

    const AlbumObjectPtr self = shared_from_this();
    for (qsizetype i = 0; i < taken.size(); ++i) {
        const SpreadElementPtr &spread = taken.at(i);
        spread->setDocument(m_document);
        for (const TimelineElementPtr &element : spread->timelineElements())
            element->setParentAlbumObject(spread);
        spread->setParentAlbumObject(self);
        spreads.append(spread);
        if (kept.contains(spread.get()))
            AlbumSnapshots::placeAsInSnapshot(*spread, snapshot->spreads.at(i));
        else
            fitRestoredSpread(*spread, false);
    }
    if (ghostCopy) {
        ghostCopy->setDocument(m_document);
        m_ghostSpread->takeImageIdentifiersOf(*ghostCopy);
        m_ghostSpread->setTimelineElements(ghostCopy->timelineElements());
        for (const TimelineElementPtr &element : ghostCopy->timelineElements())
            element->setParentAlbumObject(m_ghostSpread);
    } else if (ghostKept) {
        AlbumSnapshots::placeAsInSnapshot(*m_ghostSpread, *snapshot->ghost);
    }
    finishWholeAlbumRestore(activeSpreadIndex);
}

void AlbumManager::finishWholeAlbumRestore(qint64 activeSpreadIndex)
{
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
    if (AlbumProjectWindow *window = m_document ? m_document->albumProjectWindow() : nullptr)
        window->scrollSpreadsViewToSpreadIndex(activeSpreadIndex, true);
}

void AlbumManager::createSpreadElementsAtIndexes(const QList<qint64> &indexes,
                                                 const QByteArray &snapshot, bool forUndo)
{
    const QList<qint64> positions = ascendingIndexSet(indexes);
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
    // Only the restored spreads' stretches of the flat timeline change, and the elements
    // behind a stretch whose length changed move: nothing else is visited.
    qint64 shift = 0;
    qint64 shiftedFrom = -1;
    QList<qint64> replaced;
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

        const SpreadElementPtr &old = spreads.at(place);
        const qint64 start = timelineStartOf(place, shift);
        const qint64 length =
            std::min<qint64>(timelineLength(*old), m_arrayTimelineElements.size() - start);
        const QList<TimelineElementPtr> &restored = spread->timelineElements();
        m_arrayTimelineElements.remove(start, length);
        m_arrayTimelineElements.insert(start, restored.size(), TimelineElementPtr());
        for (qsizetype j = 0; j < restored.size(); ++j) {
            m_arrayTimelineElements[start + j] = restored.at(j);
            restored.at(j)->setIndex(start + j);
        }
        if (restored.size() != length) {
            shift += restored.size() - length;
            if (shiftedFrom < 0)
                shiftedFrom = start + restored.size();
        }
        spreads[place] = spread;
        replaced.append(place);
    }
    // A restored spread may hold another number of elements than the one it replaces: the
    // elements behind it move.
    if (shiftedFrom >= 0) {
        for (qsizetype position = shiftedFrom; position < m_arrayTimelineElements.size();
             ++position)
            m_arrayTimelineElements.at(position)->setIndex(position);
    }
    // The other spreads keep their positions, so only the restored ones are numbered.
    for (const qint64 place : std::as_const(replaced))
        spreads.at(place)->setIndex(place);
    postSpreadsCountDidChange();
    updateLibrariesUsedInProject();
    updateUUIDsInTimeline();
    updateDividers();
}

qint64 AlbumManager::timelineStartOf(qint64 place, qint64 shift) const
{
    // The spread's first element knows its place, moved by what the restores in front of it
    // added or took away; the spreads in front are counted only where that does not hold.
    const QList<SpreadElementPtr> &spreads = spreadsForCurrentPublishingDestination();
    const QList<TimelineElementPtr> &elements = spreads.at(place)->timelineElements();
    if (!elements.isEmpty() && elements.first()) {
        const qint64 start = elements.first()->index() + shift;
        if (start >= 0 && start < m_arrayTimelineElements.size()
            && m_arrayTimelineElements.at(start) == elements.first())
            return start;
    }
    qint64 start = 0;
    for (qint64 before = 0; before < place; ++before)
        start += timelineLength(*spreads.at(before));
    return std::clamp<qint64>(start, 0, m_arrayTimelineElements.size());
}

void AlbumManager::restoreSpreadElements()
{
    // A project file gives the ghost spread its place after the last spread; in the album it has
    // none, which is how the snapshot tells it from the spreads.
    if (m_ghostSpread)
        m_ghostSpread->updateIndex(-1);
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
