/*
 * Moves images and custom spreads to another place in the timeline, and moves whole spreads within
 * the spread list. A timeline move passes one TimelineMove through its steps: the images first
 * leave their spreads, then a branch chosen by the target and by whether custom spreads are moved
 * puts everything in its new place, and emptied spreads go last. A spread holds its images twice,
 * as uuids and as timeline elements at matching positions, so the helpers change both lists
 * together. Places are worked out with the indexes the spreads had before the list is renumbered.
 */
#include "AlbumManager.h"

#include "IndexSet_p.h"

#include "AlbumDocument.h"
#include "AlbumProjectWindow.h"

#include <platform/Log.h>

#include <algorithm>
#include <map>

namespace timelinemove {

// Images on their way to a new place, each with the element that keeps its crop and border.
struct Run
{
    // Position i here and position i in elements are the same image. Both append() overloads and
    // clear() change the two lists together, which is why isEmpty() looks at uuids alone.
    QStringList uuids;
    QList<TimelineElementPtr> elements;

    bool isEmpty() const { return uuids.isEmpty(); }
    void append(const QString &uuid, const TimelineElementPtr &element)
    {
        uuids.append(uuid);
        elements.append(element);
    }
    void append(const Run &other)
    {
        uuids.append(other.uuids);
        elements.append(other.elements);
    }
    void clear()
    {
        uuids.clear();
        elements.clear();
    }
};

} // namespace timelinemove

namespace {

using timelinemove::Run;

// What the result compares of each timeline position.
struct TimelineSlot
{
    QString uuid;
    qint64 index = 0;
    bool hasDivider = false;
    // The defaulted compare covers each field, so a field added here also changes the result of
    // moveTimelineElementsFromIndexes().
    friend bool operator==(const TimelineSlot &, const TimelineSlot &) = default;
};

QList<TimelineSlot> slotsOf(const QList<TimelineElementPtr> &timeline)
{
    // Copies the values out of the elements. The elements are shared, so a saved list of pointers
    // would show later changes too and the compare would find no difference.
    QList<TimelineSlot> slots;
    slots.reserve(timeline.size());
    for (const TimelineElementPtr &element : timeline)
        slots.append({element->uuid(), element->index(), element->hasDivider()});
    return slots;
}

// The run joins the end of the spread.
void appendRun(SpreadElement &spread, const Run &run)
{
    if (run.isEmpty())
        return;
    // The spread must already be owned by a shared pointer, or shared_from_this() throws. The cast
    // is needed because the elements get the spread itself as parent, not its base type.
    const SpreadElementPtr self =
        std::static_pointer_cast<SpreadElement>(spread.shared_from_this());
    for (const TimelineElementPtr &element : run.elements)
        element->setParentAlbumObject(self);
    // Elements and uuids both go on at the end, so the two lists match again by the time
    // validateTimelineElements() runs.
    spread.setTimelineElements(spread.timelineElements() + run.elements);
    spread.addUUIDs(run.uuids);
    spread.validateTimelineElements();
}

// The images from `from` on leave the spread with their elements.
Run cutTail(SpreadElement &spread, qint64 from)
{
    Run tail;
    const qint64 count = spread.listOfUniqueIds().size();
    // A place outside the spread is brought to its nearest end. With 5 images, a `from` of 3 cuts
    // off positions 3 and 4, while 5 or more cuts nothing and returns an empty run.
    from = std::clamp<qint64>(from, 0, count);
    if (from == count)
        return tail;
    tail.uuids = spread.uuids().mid(from);
    const QList<TimelineElementPtr> elements = spread.timelineElements();
    // The parent of these elements is not changed here; moveIntoCutSpread() hands the run on to
    // newSpreadWith().
    tail.elements = elements.mid(from);
    spread.setTimelineElements(elements.mid(0, from));
    QList<qint64> positions;
    for (qint64 position = from; position < count; ++position)
        positions.append(position);
    spread.removeUUIDsAtIndexes(positions);
    return tail;
}

} // namespace

void AlbumManager::setForcedChangeSide(qint32 side, SpreadElement &spread)
{
    // Only side 0 has an effect, and it marks both pages. With other values the spread is left as
    // it is.
    if (side == 0)
        spread.forceSetSpreadChangedSide(SpreadElement::ChangedPageBoth);
}

// One move of timeline elements, as its steps hand it on.
struct AlbumManager::TimelineMove
{
    // In ascending timeline order, whatever order the caller listed the indexes in. Elements of
    // custom spreads are in it too.
    QList<TimelineElementPtr> moved;
    // Null when the given index lies outside the timeline, which the steps treat as a place past
    // the end.
    TimelineElementPtr target;
    bool insertBefore = false;
    qint32 forcedSide = 0;
    bool movesCustom = false;
    // The target's spread (the ghost spread for -1), and where in it the images go.
    SpreadElementPtr targetSpread;
    // Already lowered by the moved images that stood in front of it, unlike besideTarget(), which
    // is worked out from the target afresh at each call.
    qint64 insertion = 0;
    QList<SpreadElementPtr> sourceSpreads;
    // Images only. A custom spread moves as a whole and does not enter the run.
    timelinemove::Run movedRun;
    QList<SpreadElementPtr> newSpreads;

    // The position in the target's spread in front of or behind the target.
    qint64 besideTarget() const { return target->realIndexInSpread() + (insertBefore ? 0 : 1); }
};

bool AlbumManager::moveTimelineElementsFromIndexes(const QList<qint64> &indexes, qint64 toIndex,
                                                   bool insertBefore, qint32 forcedSpreadChangeSide)
{
    // The undo entry is registered before it is known whether the move changes anything, so a move
    // that returns true has one as well.
    registerUndoOperation();
    const QList<TimelineSlot> before = slotsOf(m_arrayTimelineElements);
    TimelineMove move;
    move.insertBefore = insertBefore;
    move.forcedSide = forcedSpreadChangeSide;
    // Indexes outside the timeline are passed over rather than refused, so the remaining ones
    // still move.
    for (const qint64 position : ascendingIndexSet(indexes)) {
        if (position >= 0 && position < m_arrayTimelineElements.size())
            move.moved.append(m_arrayTimelineElements.at(position));
    }
    move.target = toIndex >= 0 && toIndex < m_arrayTimelineElements.size()
                      ? m_arrayTimelineElements.at(toIndex)
                      : TimelineElementPtr();
    move.movesCustom = std::any_of(move.moved.cbegin(), move.moved.cend(),
                                   [](const TimelineElementPtr &e) { return e->isCustom(); });
    // Has to come before the branches: it fills targetSpread, insertion and movedRun, which they
    // read.
    takeMovedImagesOut(move);

    const TimelineElementPtr &target = move.target;
    // Images alone join the target's spread. A move with custom spreads cuts the target's spread
    // in two or, at the ghost spread and past the end, adds to the end of the album. A custom
    // target is not opened for other images, so there the new spreads go beside it.
    if (!target || !target->isCustom()) {
        if (move.targetSpread)
            setForcedChangeSide(forcedSpreadChangeSide, *move.targetSpread);
        if (!move.movesCustom)
            moveImagesIntoSpread(move);
        else if (target && target->spreadIndex() != -1 && move.targetSpread)
            moveIntoCutSpread(move);
        else
            moveIntoGhostSpread(move);
    } else if (!move.movesCustom) {
        // Onto a custom spread: the images make a spread of their own beside it.
        addSpreadToCurrentSpreads(newSpreadWith(move.movedRun.uuids, move.movedRun.elements),
                                  target->spreadIndex() + (insertBefore ? 0 : 1));
    } else {
        moveBesideCustomSpread(move);
    }

    dropLoneBackgrounds(move.sourceSpreads);
    // Emptied spreads go only now, because the branches above place new spreads by indexes that
    // still count them.
    removeEmptySpreads();
    postSpreadsCountDidChange();
    updateTimelineForPublishingDestination();
    // True means that each position kept its uuid, index and divider, so a caller must not read it
    // as "something was moved".
    return slotsOf(m_arrayTimelineElements) == before;
}

void AlbumManager::takeMovedImagesOut(TimelineMove &move)
{
    // Source table: the positions each spread (-1 the ghost spread) gives up.
    std::map<qint64, QList<qint64>> sources;
    // Each spread gets an entry, with or without moved images, and so each non-custom spread ends
    // up in sourceSpreads. The forced side and the later background check therefore reach spreads
    // that give up nothing, too.
    for (qint64 spread = -1; spread < currentSpreadsCount(); ++spread)
        sources[spread];
    for (const TimelineElementPtr &element : std::as_const(move.moved)) {
        // A custom spread gives up no images here; the branches move the spread itself.
        if (!element->isCustom())
            sources[element->spreadIndex()].append(element->realIndexInSpread());
    }
    const TimelineElementPtr &target = move.target;
    // Read before the images leave, while the target still has its old position.
    move.insertion = target ? move.besideTarget() : (move.insertBefore ? 0 : 1);
    if (target && !target->isCustom())
        move.targetSpread = spreadOrGhostAtIndex(target->spreadIndex());

    // The images leave their spreads, each element together with its image.
    for (const auto &[spreadIndex, positions] : sources) {
        const SpreadElementPtr spread = spreadOrGhostAtIndex(spreadIndex);
        if (!spread || spread->isCustom())
            continue;
        move.sourceSpreads.append(spread);
        setForcedChangeSide(move.forcedSide, *spread);
        if (positions.isEmpty())
            continue;
        spread->removeUUIDsAndTimelineElementsAtIndexes(positions);
        if (spread == move.targetSpread) {
            const qint64 insertion = move.insertion;
            const qint64 below = std::count_if(positions.cbegin(), positions.cend(),
                                               [insertion](qint64 p) { return p < insertion; });
            // The place was counted with the moved images still there, so each one in front of it
            // lowers it by one. An insertion of 3 with positions 0, 2 and 5 removed becomes 1,
            // because 0 and 2 lie below 3.
            move.insertion = std::max<qint64>(0, insertion - below);
        }
    }
    // Collected from move.moved and not spread by spread, so that the run keeps the timeline
    // order. The map above starts with the ghost spread, which has the key -1.
    for (const TimelineElementPtr &element : std::as_const(move.moved)) {
        if (!element->isCustom())
            move.movedRun.append(element->imageUUID(), element);
    }
}

void AlbumManager::moveImagesIntoSpread(TimelineMove &move)
{
    const SpreadElementPtr &targetSpread = move.targetSpread;
    const Run &movedRun = move.movedRun;
    if (move.target && targetSpread) {
        QList<TimelineElementPtr> elements = targetSpread->timelineElements();
        // With elements A, B, C, an insertion of 1 and a run X, Y, the list becomes A, X, Y, B, C,
        // and the uuids go to positions 1 and 2. The limit is taken once, before the list grows.
        const qint64 at = std::clamp<qint64>(move.insertion, 0, elements.size());
        for (qsizetype i = 0; i < movedRun.elements.size(); ++i) {
            // The elements may come from other spreads, so their parent has to change along with
            // the list that holds them.
            movedRun.elements.at(i)->setParentAlbumObject(targetSpread);
            elements.insert(at + i, movedRun.elements.at(i));
        }
        targetSpread->setTimelineElements(elements);
        QList<qint64> positions;
        for (qsizetype i = 0; i < movedRun.uuids.size(); ++i)
            positions.append(at + i);
        targetSpread->insertUUIDs(movedRun.uuids, positions);
        targetSpread->validateTimelineElements();
    } else if (!move.target) {
        // Without a target the images join the end of the ghost spread.
        appendRun(*m_ghostSpread, movedRun);
    }
}

void AlbumManager::moveIntoCutSpread(TimelineMove &move)
{
    // Into the middle of a spread: it is cut, the custom spreads and the runs of images
    // between them follow it, and its tail comes last.
    const SpreadElementPtr cutSpread = move.targetSpread;
    const QList<TimelineElementPtr> &moved = move.moved;
    // Each moved image that reports a position in front of the place brings the cut down by one,
    // as takeMovedImagesOut() has already removed it from the spread. A place of 3 with moved
    // images at 0 and 1 cuts at 1.
    qint64 cut = move.besideTarget();
    for (const TimelineElementPtr &element : moved) {
        if (!element->isCustom() && element->spreadIndex() == cutSpread->index()
            && element->realIndexInSpread() < move.besideTarget())
            --cut;
    }
    const Run tail = cutTail(*cutSpread, cut);
    qint64 insertAt = cutSpread->index() + 1;
    QList<SpreadElementPtr> &newSpreads = move.newSpreads;
    Run run;
    bool firstCustom = true;
    // Take a spread A, B, C, D cut behind B, with an image X, a custom spread K and an image Y
    // moved there. The cut spread becomes A, B, X, then comes K, then one new spread with Y, C, D.
    for (qsizetype i = 0; i < moved.size(); ++i) {
        const TimelineElementPtr &element = moved.at(i);
        const bool last = i + 1 == moved.size();
        if (!element->isCustom()) {
            run.append(element->imageUUID(), element);
            if (last) {
                // The closing run and the tail share one spread. A move that ends with a custom
                // spread gives the tail a spread of its own further down, so just one of the two
                // places takes the tail.
                Run rest = run;
                rest.append(tail);
                newSpreads.append(newSpreadWith(rest.uuids, rest.elements));
            }
            continue;
        }
        // Images in front of the first custom spread stay with the head of the cut spread.
        // appendRun() does nothing when there are none.
        if (firstCustom)
            appendRun(*cutSpread, run);
        else if (!run.isEmpty())
            newSpreads.append(newSpreadWith(run.uuids, run.elements));
        firstCustom = false;
        run.clear();
        if (const SpreadElementPtr custom = spreadAtIndex(element->spreadIndex())) {
            newSpreads.append(custom);
            if (custom->index() < insertAt)
                --insertAt;
        }
        if (last && !tail.isEmpty())
            newSpreads.append(newSpreadWith(tail.uuids, tail.elements));
    }
    placeNewSpreads(newSpreads, insertAt, false);
}

void AlbumManager::moveIntoGhostSpread(TimelineMove &move)
{
    // Past the end or into the ghost spread: the images in front of the place make a spread,
    // the custom spreads follow, the rest stays in the ghost spread.
    const QList<TimelineElementPtr> &moved = move.moved;
    // Without a target nothing is cut off: the ghost spread keeps its images, and the custom
    // spreads go to the end of the album.
    qint64 head = move.target ? move.besideTarget() : 0;
    // Kept apart from head, which goes down inside the loop, while each image has to be compared
    // with the place as it was at first.
    const qint64 limit = head;
    for (const TimelineElementPtr &element : moved) {
        if (!element->isCustom() && element->spreadIndex() == -1
            && element->realIndexInSpread() < limit)
            --head;
    }
    head = std::clamp<qint64>(head, 0, m_ghostSpread->listOfUniqueIds().size());
    const Run headRun = cutGhostHead(head);
    // Stays empty when nothing is cut off and the move starts with a custom spread. It is still
    // placed then, and the caller's removeEmptySpreads() comes after that.
    const SpreadElementPtr headSpread = newSpreadWith({});
    QList<SpreadElementPtr> &newSpreads = move.newSpreads;
    Run run;
    bool firstCustom = true;
    // Take ghost images P, Q, R, a place behind P, and an image X, a custom spread K and an image
    // Y moved there. The head spread gets P and X, K follows it, and the ghost spread is left with
    // Y, Q, R.
    for (qsizetype i = 0; i < moved.size(); ++i) {
        const TimelineElementPtr &element = moved.at(i);
        const bool last = i + 1 == moved.size();
        if (!element->isCustom()) {
            run.append(element->imageUUID(), element);
            if (last && !run.isEmpty())
                prependToGhostSpread(run);
            continue;
        }
        if (firstCustom) {
            Run all = headRun;
            all.append(run);
            appendRun(*headSpread, all);
            newSpreads.append(headSpread);
        } else if (!run.isEmpty()) {
            newSpreads.append(newSpreadWith(run.uuids, run.elements));
        }
        firstCustom = false;
        run.clear();
        if (const SpreadElementPtr custom = spreadAtIndex(element->spreadIndex()))
            newSpreads.append(custom);
    }
    // The 0 has no effect here, since the last argument puts the new spreads behind all others.
    placeNewSpreads(newSpreads, 0, true);
}

timelinemove::Run AlbumManager::cutGhostHead(qint64 head)
{
    Run headRun;
    // Both parts are copied out before the spread is changed, as they can't be read from it
    // afterwards. The caller has already limited head to the number of images.
    headRun.uuids = m_ghostSpread->uuids().mid(0, head);
    headRun.elements = m_ghostSpread->timelineElements().mid(0, head);
    m_ghostSpread->setTimelineElements(m_ghostSpread->timelineElements().mid(head));
    QList<qint64> headPositions;
    for (qint64 position = 0; position < headRun.uuids.size(); ++position)
        headPositions.append(position);
    m_ghostSpread->removeUUIDsAtIndexes(headPositions);
    return headRun;
}

void AlbumManager::prependToGhostSpread(const timelinemove::Run &run)
{
    QList<TimelineElementPtr> elements = run.elements;
    for (const TimelineElementPtr &each : std::as_const(elements))
        each->setParentAlbumObject(m_ghostSpread);
    // Elements and uuids both go in at the front, so the images already there move back by the
    // length of the run in both lists.
    m_ghostSpread->setTimelineElements(elements + m_ghostSpread->timelineElements());
    QList<qint64> front;
    for (qint64 position = 0; position < run.uuids.size(); ++position)
        front.append(position);
    m_ghostSpread->insertUUIDs(run.uuids, front);
    m_ghostSpread->validateTimelineElements();
}

void AlbumManager::moveBesideCustomSpread(TimelineMove &move)
{
    // Custom spreads and images onto a custom spread: the custom spreads and the runs of
    // images between them go in front of it or behind it.
    const QList<TimelineElementPtr> &moved = move.moved;
    const TimelineElementPtr &target = move.target;
    QList<SpreadElementPtr> &newSpreads = move.newSpreads;
    Run run;
    // Counts the moved custom spreads in front of the target. placeNewSpreads() takes them out
    // first, which pulls the target forward. A target at 5 with custom spreads 1 and 3 moved gives
    // place 3 in front of it and 4 behind it.
    qint64 customsInFront = 0;
    for (qsizetype i = 0; i < moved.size(); ++i) {
        const TimelineElementPtr &element = moved.at(i);
        const bool last = i + 1 == moved.size();
        if (!element->isCustom()) {
            run.append(element->imageUUID(), element);
            if (last) {
                const SpreadElementPtr spread = newSpreadWith(run.uuids, run.elements);
                // Only a closing run of images gets the forced side; the runs in front of a custom
                // spread do not.
                setForcedChangeSide(move.forcedSide, *spread);
                newSpreads.append(spread);
            }
            continue;
        }
        if (!run.isEmpty())
            newSpreads.append(newSpreadWith(run.uuids, run.elements));
        run.clear();
        if (const SpreadElementPtr custom = spreadAtIndex(element->spreadIndex())) {
            newSpreads.append(custom);
            if (custom->index() < target->spreadIndex())
                ++customsInFront;
        }
    }
    placeNewSpreads(newSpreads,
                    target->spreadIndex() - customsInFront + (move.insertBefore ? 0 : 1), false);
}

void AlbumManager::placeNewSpreads(const QList<SpreadElementPtr> &newSpreads, qint64 at,
                                   bool append)
{
    QList<SpreadElementPtr> &spreads = spreadsForCurrentPublishingDestinationMutable();
    // Moved custom spreads are still in the list and would stand in it twice; for a newly made
    // spread removeOne() finds nothing. `at` counts in the list as it is after this removal, and
    // so does its upper limit.
    for (const SpreadElementPtr &spread : newSpreads)
        spreads.removeOne(spread);
    at = append ? spreads.size() : std::clamp<qint64>(at, 0, spreads.size());
    for (qsizetype i = 0; i < newSpreads.size(); ++i)
        spreads.insert(at + i, newSpreads.at(i));
    renumberCurrentSpreads();
    postSpreadsCountDidChange();
}

void AlbumManager::dropLoneBackgrounds(const QList<SpreadElementPtr> &spreads)
{
    // The spreads that gave images up keep a background only with another image beside it.
    for (const SpreadElementPtr &spread : spreads) {
        // An emptied spread passes this test too. The alignment and the original layout are
        // cleared before updateLayout(), so that it no longer finds the old ones.
        if (spread->backgroundFrameAlignment() != 0 && spread->listOfUniqueIds().size() < 2) {
            spread->setBackgroundFrameAlignment(0);
            spread->setOriginalLayout(nullptr);
            spread->updateLayout();
        }
    }
}

void AlbumManager::moveSpreadsAtIndexes(const QList<qint64> &fromIndexes,
                                        const QList<qint64> &toIndexes)
{
    // Sorting both lists drops the caller's pairing: the lowest source goes to the lowest
    // destination. From 5 and 1 to 0 and 2 means 1 to 0 and 5 to 2.
    const QList<qint64> sources = ascendingIndexSet(fromIndexes);
    const QList<qint64> destinations = ascendingIndexSet(toIndexes);
    const qint64 count = currentSpreadsCount();
    // The two ends are enough to check because the positions ascend. An empty list passes without
    // a call to first().
    const auto inside = [count](const QList<qint64> &positions) {
        return positions.isEmpty() || (positions.first() >= 0 && positions.last() < count);
    };
    // A sorted set shorter than the list it came from means duplicates. A refused call changes no
    // spread and registers no undo.
    if (fromIndexes.size() != toIndexes.size() || sources.size() != fromIndexes.size()
        || destinations.size() != toIndexes.size() || !inside(sources) || !inside(destinations)) {
        FV_LOG(QStringLiteral("%1 [Line %2] Operation could not be finished invalid spreads "
                              "indexes.")
                   .arg(QString::fromLatin1(Q_FUNC_INFO))
                   .arg(__LINE__));
        return;
    }
    // The same move with the two sets swapped puts the spreads back. The sets are captured by
    // value because the call runs after this method has returned.
    registerUndoCall([sources, destinations](AlbumManager &album) {
        album.moveSpreadsAtIndexes(destinations, sources);
    });
    QList<SpreadElementPtr> &spreads = spreadsForCurrentPublishingDestinationMutable();
    QList<SpreadElementPtr> moving;
    // Taken from the highest position down, so that the positions still to come do not shift.
    // prepend() brings the spreads back into ascending order.
    for (auto it = sources.crbegin(); it != sources.crend(); ++it)
        moving.prepend(spreads.takeAt(*it));
    // Inserted upwards, so each spread lands on its final position. For A, B, C, D, E with sources
    // 1 and 3 and destinations 0 and 4, A, C, E is left, then B, A, C, E, then B, A, C, E, D.
    for (qsizetype i = 0; i < destinations.size(); ++i)
        spreads.insert(destinations.at(i), moving.at(i));
    // Has to run before renumberCurrentSpreads(): index() still gives the old place here, and the
    // difference shows which spreads have shifted.
    for (qsizetype i = 0; i < spreads.size(); ++i) {
        if (spreads.at(i)->index() != i)
            spreads.at(i)->setWasChanged(true);
    }
    renumberCurrentSpreads();
    updateTimelineForPublishingDestination();
    if (AlbumProjectWindow *window = m_document ? m_document->albumProjectWindow() : nullptr) {
        window->updateTimelineView();
        window->updateSpreadsView();
    }
}

void AlbumManager::moveSpreadAtIndex(qint64 fromIndex, qint64 toIndex)
{
    const qint64 count = currentSpreadsCount();
    if (fromIndex < 0 || fromIndex >= count || toIndex < 0 || toIndex >= count) {
        FV_LOG(QStringLiteral("Moving spread %1 to %2 of %3 is ignored.")
                   .arg(fromIndex)
                   .arg(toIndex)
                   .arg(count));
        return;
    }
    // toIndex is the final position of the spread, so the swapped call restores the order: 0 to 2
    // turns A, B, C, D into B, C, A, D, and 2 to 0 turns it back. Equal indexes are let through
    // and register an undo as well.
    registerUndoCall(
        [fromIndex, toIndex](AlbumManager &album) { album.moveSpreadAtIndex(toIndex, fromIndex); });
    QList<SpreadElementPtr> &spreads = spreadsForCurrentPublishingDestinationMutable();
    spreads.move(fromIndex, toIndex);
    // The spreads between the two positions shift by one and are marked along with the moved one,
    // again before the renumbering.
    for (qsizetype i = 0; i < spreads.size(); ++i) {
        if (spreads.at(i)->index() != i)
            spreads.at(i)->setWasChanged(true);
    }
    renumberCurrentSpreads();
    updateTimelineForPublishingDestination();
    if (AlbumProjectWindow *window = m_document ? m_document->albumProjectWindow() : nullptr)
        window->updateSpreadsView();
}
