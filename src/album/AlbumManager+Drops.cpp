/*
 * Brings dropped images into the album, either as UUIDs of new images or as timeline positions of
 * elements that move. Depending on the drop they join a spread, form a new one, or wait in the
 * ghost spread, which has index -1 and follows the last real spread. Undo is registered before the
 * model changes, then images and timeline elements are moved between spreads in step, and the
 * timeline is updated at the end. Custom spreads take no dropped images: the drop gets a spread of
 * its own next to them, shows an alert or is refused.
 */
#include "AlbumManager.h"
#include "AlbumElements_p.h"

#include "IndexSet_p.h"

#include "AlbumDocument.h"
#include "AlbumProjectWindow.h"

#include <foundation/AlertService.h>
#include <foundation/LocalizedStrings.h>
#include <platform/Log.h>

#include <QSet>

#include <algorithm>

namespace {

// More images than a layout takes: dropped at the end they wait in the ghost spread.
constexpr qsizetype kMaxImagesOfANewSpread = 24;

// Where on a spread cell a drop falls (not the spread's own page-side codes).
constexpr qint32 kDropPageMiddle = 0;
// A side that is neither of these two codes is handled too: the images go to the end of the spread
// and no page is marked as changed.
constexpr qint32 kDropPageLeft = 2;

// Positions for inserting a block of images in their given order: first 3 and count 2 give 3, 4. A
// count of 0 gives an empty list.
QList<qint64> consecutive(qint64 first, qsizetype count)
{
    QList<qint64> positions;
    positions.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        positions.append(first + i);
    return positions;
}

// A spread that holds the background image and fewer than two images shows no background.
void checkBackground(SpreadElement &spread)
{
    // Call it after images have left the spread, because it judges by the number that remain.
    if (spread.backgroundFrameAlignment() != 0 && spread.listOfUniqueIds().size() < 2)
        spread.setBackgroundFrameAlignment(0);
}

} // namespace

// Builds a spread that is not yet part of the album; the caller places it with
// addSpreadToCurrentSpreads. The elements passed in must already have left their old spread, and
// uuids must name their images in the same order.
SpreadElementPtr AlbumManager::newSpreadWith(const QStringList &uuids,
                                             const QList<TimelineElementPtr> &elements)
{
    SpreadElementPtr spread = SpreadElement::createWithDocument(m_document);
    // The elements go first: the layout is chosen from them.
    spread->setTimelineElements(elements);
    adoptElements(elements, spread);
    spread->addUUIDs(uuids);
    if (!elements.isEmpty())
        spread->validateTimelineElements();
    return spread;
}

// The ghost spread is not among the indexed spreads, so -1 is answered here. The result can be
// null for other indexes, and callers test for it.
SpreadElementPtr AlbumManager::spreadOrGhostAtIndex(qint64 spreadIndex) const
{
    return spreadIndex == -1 ? m_ghostSpread : spreadAtIndex(spreadIndex);
}

// Turns a timeline position into a position within its spread. A divider is the timeline position
// of the last element of a spread, so the divider before the position marks where the spread
// begins. With dividers 2 and 5, position 4 gives 4 - 2 - 1 = 1 and position 7 gives 7 - 5 - 1 =
// 1. Position 2 belongs to the first spread and stays 2, which is why lower_bound is used: it
// still finds a divider equal to the position.
qint64 AlbumManager::positionInSpread(qint64 position) const
{
    const auto below = m_dividerIndexes.lower_bound(position);
    return below == m_dividerIndexes.begin() ? position : position - *std::prev(below) - 1;
}

// Where an image dropped behind this position goes. It is also the number of images of the spread
// up to and including it, and so serves as the length of the head when a spread is split.
qint64 AlbumManager::slotAfter(qint64 position) const
{
    return positionInSpread(position) + 1;
}

void AlbumManager::showDropIntoCustomSpreadAlert() const
{
    AlertWithHelp::plainAlertWithMessageText(
        LocalizedStrings::text(QStringLiteral("DropElemetsIntoCustomSpreadAlert")),
        {QStringLiteral("OK")}, QString())
        .runModal();
}

// Decides by the left neighbour alone; indexes.right is not read. With Command the images get a
// new spread of their own, and a spread is split if the drop falls inside it. Without it they join
// the spread of the neighbour where that is possible.
void AlbumManager::processUUIDsAddedToTimelineBetweenIndexes(const QStringList &uuids,
                                                             const LeftRightIndexes &indexes,
                                                             bool withCMD)
{
    registerUndoOperation();
    if (uuids.isEmpty())
        return;
    const qint64 length = m_arrayTimelineElements.size();
    // From here on, -1 means in front of the first image.
    qint64 left = indexes.left == LeftRightIndexes::kNotFound ? -1 : indexes.left;
    if (left >= length || left < -1) {
        FV_LOG(QStringLiteral("A drop behind timeline position %1 of %2 goes to the end.")
                   .arg(left)
                   .arg(length));
        // With 5 images, a left of 7 becomes 4, the last one. In an empty timeline the result is
        // -1.
        left = length - 1;
    }
    const qint64 spreadCount = currentSpreadsCount();

    if (withCMD) {
        if (left == -1 || length == 0) {
            addSpreadToCurrentSpreads(newSpreadWith(uuids), 0);
        } else if (left == length - 1) {
            // Images waiting in the ghost spread stand before the drop, so they become a real
            // spread first and the new one follows. Their lists are copied before the ghost spread
            // is emptied.
            if (!m_ghostSpread->listOfUniqueIds().isEmpty()) {
                const QList<TimelineElementPtr> elements = m_ghostSpread->timelineElements();
                const QStringList images = m_ghostSpread->uuids();
                m_ghostSpread->setTimelineElements({});
                m_ghostSpread->removeAllUUIDs();
                addSpreadToCurrentSpreads(newSpreadWith(images, elements), currentSpreadsCount());
            }
            // The count is read again, since the branch above may have added a spread.
            addSpreadToCurrentSpreads(newSpreadWith(uuids), currentSpreadsCount());
        } else if (m_dividerIndexes.count(left)) {
            // The left image ends its spread, so nothing is split and the new spread goes right
            // behind it.
            addSpreadToCurrentSpreads(newSpreadWith(uuids),
                                      m_arrayTimelineElements.at(left)->spreadIndex() + 1);
        } else {
            // Number of images that stay in front of the drop. With dividers 2 and 5 and left at
            // 3, this is 1.
            const qint64 cut = slotAfter(left);
            const TimelineElementPtr element = m_arrayTimelineElements.at(left);
            if (element->spreadIndex() == -1) {
                // Only the head of the ghost spread becomes a spread, and the dropped images
                // follow as the next one. With 5 waiting images and a cut of 2, two leave and
                // three go on waiting behind the drop.
                const QList<TimelineElementPtr> elements =
                    m_ghostSpread->timelineElements().mid(0, cut);
                const QStringList images = m_ghostSpread->uuids().mid(0, cut);
                m_ghostSpread->setTimelineElements(m_ghostSpread->timelineElements().mid(cut));
                m_ghostSpread->removeUUIDsAtIndexes(consecutive(0, images.size()));
                addSpreadToCurrentSpreads(newSpreadWith(images, elements), currentSpreadsCount());
                addSpreadToCurrentSpreads(newSpreadWith(uuids), currentSpreadsCount());
            } else if (const SpreadElementPtr spread = spreadAtIndex(element->spreadIndex())) {
                const qint64 count = spread->listOfUniqueIds().size();
                // 5 images cut at 2 leave a tail of 3. If the cut reaches the end of the spread,
                // the length is still 1 but mid() finds nothing there, and the empty tail is
                // skipped below.
                const qint64 tailLength = std::max<qint64>(1, count - cut);
                // Cut at 1, a spread with a background keeps just that image. This is noted before
                // the split and acted on after it.
                const bool onlyBackgroundLeft = spread->backgroundFrameAlignment() != 0 && cut == 1;
                // The tail leaves the spread before it joins a new one.
                const QList<TimelineElementPtr> tailElements =
                    spread->timelineElements().mid(cut, tailLength);
                const QStringList tail = spread->uuids().mid(cut, tailLength);
                spread->setTimelineElements(spread->timelineElements().mid(0, cut));
                spread->removeUUIDsAtIndexes(consecutive(cut, tail.size()));
                spread->validateTimelineElements();
                // The dropped images go directly behind the head and the tail behind them: spread
                // 4 keeps the head, 5 gets the drop and 6 the tail.
                addSpreadToCurrentSpreads(newSpreadWith(uuids), spread->index() + 1);
                if (!tail.isEmpty())
                    addSpreadToCurrentSpreads(newSpreadWith(tail, tailElements),
                                              spread->index() + 2);
                if (onlyBackgroundLeft) {
                    // The remaining image becomes an ordinary one, as a background needs another
                    // image beside it.
                    removeBackgroundForSpreadAtIndex(spread->index());
                    // The window is optional: without a document or window the model is still
                    // changed and just no view is refreshed.
                    if (AlbumProjectWindow *window =
                            m_document ? m_document->albumProjectWindow() : nullptr) {
                        window->deselectAllTimelineElements();
                        window->updateTimelineView();
                        window->updateSpreadsView();
                    }
                }
            }
        }
        updateTimelineForPublishingDestination();
        return;
    }

    // Without Command the images join a neighbouring spread. At the end more images than a
    // layout takes, or a ghost spread that already waits, keep them in the ghost spread.
    const bool endGoesToGhost =
        uuids.size() > kMaxImagesOfANewSpread || !m_ghostSpread->listOfUniqueIds().isEmpty();
    // Not a plain lookup: unless the ghost spread is the target, each call adds an empty spread to
    // the album. With no images waiting, 24 dropped ones get such a spread and 25 go to the ghost
    // spread. If some already wait, even a single image joins them, which keeps the order.
    const auto endTarget = [&]() -> SpreadElementPtr {
        if (endGoesToGhost)
            return m_ghostSpread;
        SpreadElementPtr spread = newSpreadWith({});
        addSpreadToCurrentSpreads(spread, currentSpreadsCount());
        return spread;
    };
    if (length == 0) {
        // An empty last spread is filled before another one is made, so endTarget() must not run
        // ahead of this test. The earlier count still holds, as no spread has been added yet.
        if (currentPublishingDestinationHasEmptyLastSpread())
            spreadAtIndex(spreadCount - 1)->addUUIDs(uuids);
        else
            endTarget()->addUUIDs(uuids);
    } else if (left == -1) {
        // The first image may itself wait in the ghost spread, so the lookup allows for it.
        const TimelineElementPtr first = m_arrayTimelineElements.first();
        const SpreadElementPtr spread = spreadOrGhostAtIndex(first->spreadIndex());
        // A custom spread keeps its images, and the drop becomes a new spread in front of it.
        if (spread && spread->isCustom())
            addSpreadToCurrentSpreads(newSpreadWith(uuids), 0);
        else if (spread)
            spread->insertUUIDs(uuids, consecutive(0, uuids.size()));
    } else if (left == length - 1) {
        // The last divider sits on the last image if that image closes a spread. Otherwise the
        // timeline ends without a divider and the images are simply added to the target.
        const bool endsASpread = !m_dividerIndexes.empty() && *m_dividerIndexes.rbegin() == left;
        // Taken before the tests below, so a spread it adds is already counted when they look at
        // the last spread.
        const SpreadElementPtr target = endTarget();
        if (!endsASpread)
            target->addUUIDs(uuids);
        else if (currentPublishingDestinationHasEmptyLastSpread())
            spreadAtIndex(currentSpreadsCount() - 1)->addUUIDs(uuids);
        else
            target->insertUUIDs(uuids, consecutive(0, uuids.size()));
    } else {
        const TimelineElementPtr element = m_arrayTimelineElements.at(left);
        const SpreadElementPtr spread = spreadOrGhostAtIndex(element->spreadIndex());
        if (spread && spread->isCustom())
            addSpreadToCurrentSpreads(newSpreadWith(uuids), spread->index() + 1);
        else if (spread)
            spread->insertUUIDs(uuids, consecutive(slotAfter(left), uuids.size()));
    }
    updateTimelineForPublishingDestination();
}

void AlbumManager::processUUIDsAddedToTimelineCellAtIndex(const QStringList &uuids,
                                                          qint64 cellIndex, bool withCMD,
                                                          bool dropAfter)
{
    registerUndoOperation();
    if (uuids.isEmpty())
        return;
    if (withCMD) {
        // Translates the cell into a gap for the method above: in front of cell 4 is left 3 and
        // right 4, behind it left 4 and right 5. In front of cell 0, left is -1, the start of the
        // timeline.
        const qint64 left = dropAfter ? cellIndex : cellIndex - 1;
        processUUIDsAddedToTimelineBetweenIndexes(uuids, {.left = left, .right = left + 1}, true);
    } else if (cellIndex >= 0 && cellIndex < m_arrayTimelineElements.size()) {
        const TimelineElementPtr element = m_arrayTimelineElements.at(cellIndex);
        // Taken from the dividers before the insertion, which makes the timeline they describe
        // outdated.
        const qint64 position = positionInSpread(cellIndex) + (dropAfter ? 1 : 0);
        const SpreadElementPtr spread = spreadOrGhostAtIndex(element->spreadIndex());
        // The ghost spread is tested first: it takes the images without any page being marked as
        // changed.
        if (spread == m_ghostSpread) {
            spread->insertUUIDs(uuids, consecutive(position, uuids.size()));
        } else if (spread && spread->isCustom()) {
            showDropIntoCustomSpreadAlert();
        } else if (spread) {
            // Marked before the images go in, so the mark already stands when the spread handles
            // them.
            spread->forceSetSpreadChangedSide(SpreadElement::ChangedPageBoth);
            spread->insertUUIDs(uuids, consecutive(position, uuids.size()));
        }
    }
    updateTimelineForPublishingDestination();
}

void AlbumManager::processUUIDsAddedToSpreadsViewBetweenIndexes(const QStringList &uuids,
                                                                const LeftRightIndexes &indexes,
                                                                bool withCMD)
{
    Q_UNUSED(withCMD);
    registerUndoOperation();
    // A drop between spreads makes a new spread whether Command is held or not. It takes the index
    // of the spread to its right; without one given, it goes to the front.
    addSpreadToCurrentSpreads(newSpreadWith(uuids),
                              indexes.right == LeftRightIndexes::kNotFound ? 0 : indexes.right);
    updateTimelineForPublishingDestination();
}

// A hot corner outranks the page side: with a non-zero alignment, dropPageSide is not looked at.
// Otherwise a drop on the left page goes to the end of that page's images, and other drops go to
// the end of the spread.
void AlbumManager::processUUIDsAddedToSpreadAtIndex(const QStringList &uuids, qint64 spreadIndex,
                                                    qint32 dropPageSide,
                                                    qint32 hotCornerDropAlignement, bool withCMD)
{
    Q_UNUSED(withCMD);
    if (uuids.isEmpty())
        return;
    registerUndoOperation();
    const SpreadElementPtr spread = spreadAtIndex(spreadIndex);
    if (!spread) {
        FV_LOG(QStringLiteral("A drop on spread %1 of %2 is ignored.")
                   .arg(spreadIndex)
                   .arg(currentSpreadsCount()));
    } else if (spread->isCustom()) {
        showDropIntoCustomSpreadAlert();
    } else if (hotCornerDropAlignement != 0) {
        // The old background gives way to the new one. The layout is not updated for this step,
        // since the spread is about to receive the images that replace it.
        if (spread->backgroundFrameAlignment() != 0)
            spread->removeUUIDsAtIndexesWithoutUpdateLayout({0});
        spread->setBackgroundFrameAlignment(hotCornerDropAlignement);
        // The first dropped image lands at position 0 and becomes the background; the others
        // follow it as ordinary images.
        spread->insertUUIDs(uuids, consecutive(0, uuids.size()));
    } else if (dropPageSide == kDropPageLeft) {
        const TemplateLayoutPtr layout = spread->originalLayout();
        const qint64 count = spread->listOfUniqueIds().size();
        // Index at which the images of the second page begin. It is held between 0 and the image
        // count so that the insertion stays inside the list: a divider of 3 with 5 images inserts
        // at 3, with 2 images at 2. Without a layout the images go to the end.
        const qint64 divider =
            layout ? std::clamp<qint64>(layout->pageBaseContentDivider(), 0, count) : count;
        spread->setSpreadChangedSide(SpreadElement::ChangedPageFirst, divider);
        spread->insertUUIDs(uuids, consecutive(divider, uuids.size()));
    } else {
        if (dropPageSide == kDropPageMiddle)
            spread->forceSetSpreadChangedSide(SpreadElement::ChangedPageBoth);
        spread->addUUIDs(uuids);
    }
    updateTimelineForPublishingDestination();
}

// Moves elements out of their spreads into a new one and returns it. Elements themselves are moved
// rather than made again from their images. Positions outside the timeline and custom elements are
// skipped.
SpreadElementPtr AlbumManager::processIndexesAddedToSpreadsViewBetweenIndexes(
    const QList<qint64> &indexes, const LeftRightIndexes &spreads, bool withCMD)
{
    Q_UNUSED(withCMD);
    registerUndoOperation();
    QList<TimelineElementPtr> moved;
    QStringList movedImages;
    // Walked from the end, one source spread at a time: its group leaves it in one step.
    const QList<qint64> positions = ascendingIndexSet(indexes);
    QList<qint64> group;
    SpreadElementPtr source;
    const auto takeGroup = [&]() {
        if (!source || group.isEmpty())
            return;
        QList<TimelineElementPtr> elements = source->timelineElements();
        // The group was collected from the end, so its positions fall: for 4, 1 the element at 4
        // goes first and 1 still names the right one.
        for (const qint64 position : std::as_const(group)) {
            if (position >= 0 && position < elements.size())
                elements.removeAt(position);
        }
        source->setTimelineElements(elements);
        source->removeUUIDsAtIndexes(group);
        checkBackground(*source);
        // An emptied group makes a further call harmless, so nothing is taken from the spread
        // twice.
        group.clear();
    };
    for (auto it = positions.crbegin(); it != positions.crend(); ++it) {
        if (*it < 0 || *it >= m_arrayTimelineElements.size())
            continue;
        const TimelineElementPtr element = m_arrayTimelineElements.at(*it);
        if (element->isCustom())
            continue;
        const SpreadElementPtr spread = spreadOrGhostAtIndex(element->spreadIndex());
        if (!spread)
            continue;
        // Elements of a spread stand next to each other in the timeline, so a change of spread
        // means that the group of the previous one is complete.
        if (spread != source) {
            takeGroup();
            source = spread;
        }
        // Prepending undoes the backward walk: positions 6, 4, 1 are visited in that order and end
        // up as 1, 4, 6.
        moved.prepend(element);
        movedImages.prepend(element->imageUUID());
        group.append(element->realIndexInSpread());
    }
    // No further spread follows to trigger the last group. It has to leave its source before the
    // new spread adopts the elements.
    takeGroup();
    const SpreadElementPtr added = newSpreadWith(movedImages, moved);
    addSpreadToCurrentSpreads(added,
                              spreads.right == LeftRightIndexes::kNotFound ? 0 : spreads.right);
    // Spreads emptied by the move are dropped only now. Earlier, their removal would shift the
    // index at which the new spread is inserted.
    removeEmptySpreads();
    updateTimelineForPublishingDestination();
    return added;
}

// Moves elements that are already in the timeline to a spread, with the same choice of hot corner,
// left page and rest as for new images. The spread must have at least one element, since the move
// needs one as its target.
bool AlbumManager::processIndexesAddedToSpreadAtIndex(const QList<qint64> &indexes,
                                                      qint64 spreadIndex, qint32 dropPageSide,
                                                      qint32 hotCornerDropAlignement, bool withCMD)
{
    Q_UNUSED(withCMD);
    registerUndoOperation();
    const SpreadElementPtr spread = spreadAtIndex(spreadIndex);
    if (!spread || spread->isCustom() || spread->timelineElements().isEmpty())
        return false;
    const QList<qint64> positions = ascendingIndexSet(indexes);
    // Positions outside the timeline are passed over and do not count as coming from elsewhere.
    bool allInSpread = true;
    for (const qint64 position : positions) {
        if (position < 0 || position >= m_arrayTimelineElements.size())
            continue;
        if (m_arrayTimelineElements.at(position)->spreadIndex() != spread->index()) {
            allInSpread = false;
            break;
        }
    }
    // The first element is looked up when this is called. Moving in front of it brings the dragged
    // images to position 0, where a background belongs.
    const auto inFrontOfFirst = [&](const QList<qint64> &dragged) {
        return moveTimelineElementsFromIndexes(dragged, spread->timelineElements().first()->index(),
                                               true, -1);
    };
    if (allInSpread) {
        // Images dropped on the spread they are in, away from a hot corner, keep their order, and
        // the drop counts as handled.
        if (hotCornerDropAlignement == 0)
            return true;
        spread->setBackgroundFrameAlignment(hotCornerDropAlignement);
        return inFrontOfFirst(positions);
    }
    if (hotCornerDropAlignement != 0) {
        if (spread->backgroundFrameAlignment() == 0) {
            spread->setBackgroundFrameAlignment(hotCornerDropAlignement);
            return inFrontOfFirst(positions);
        }
        // The old background image leaves the spread. It goes once the dragged images stand
        // in front of it: removed first, it would shift the positions the move works with.
        const TimelineElementPtr oldBackground = spread->timelineElements().first();
        spread->setBackgroundFrameAlignment(hotCornerDropAlignement);
        inFrontOfFirst(positions);
        QList<TimelineElementPtr> elements = spread->timelineElements();
        // Searched as an object after the move, because the images now in front have pushed it
        // back: with two of them it stands at 2. If it is no longer in the spread, nothing is
        // removed.
        const qint64 position = elements.indexOf(oldBackground);
        if (position >= 0) {
            elements.removeAt(position);
            spread->setTimelineElements(elements);
            spread->removeUUIDsAtIndexes({position});
            updateTimelineForPublishingDestination();
        }
        return false;
    }
    const QList<TimelineElementPtr> &elements = spread->timelineElements();
    // Unless the left page changes this, the images go behind the last element of the spread.
    qint64 target = elements.last()->index();
    bool before = false;
    if (dropPageSide == kDropPageLeft) {
        const TemplateLayoutPtr layout = spread->originalLayout();
        const qint64 divider = layout ? layout->pageBaseContentDivider() : elements.size();
        spread->setSpreadChangedSide(SpreadElement::ChangedPageFirst, divider);
        // With nothing on the first page there is no element to go behind, so the images go in
        // front of the first one.
        if (divider <= 0) {
            target = elements.first()->index();
            before = true;
        } else {
            // Last element of the first page. A divider of 3 with 5 elements gives the one at 2; a
            // divider of 8 is cut to 5 and gives the one at 4.
            target = elements.at(std::min<qint64>(divider, elements.size()) - 1)->index();
        }
    } else if (dropPageSide == kDropPageMiddle) {
        spread->forceSetSpreadChangedSide(SpreadElement::ChangedPageBoth);
    }
    return moveTimelineElementsFromIndexes(positions, target, before, -1);
}

void AlbumManager::recreateSpreadElementsAtIndex(qint64 spreadIndex, const QStringList &uuids)
{
    const SpreadElementPtr spread = spreadAtIndex(spreadIndex);
    if (!spread)
        return;
    // The spread as it was, so that undo gives it back; the drop below registers the emptied
    // state after it, which undo restores first.
    registerUndoOperation();
    // Images and elements are both cleared, so that the two lists keep matching before the new
    // images come in.
    spread->removeAllUUIDs();
    spread->setTimelineElements({});
    processUUIDsAddedToSpreadAtIndex(uuids, spreadIndex, kDropPageMiddle, 0, false);
    // Without images the drop does nothing, and the timeline would still show the old ones.
    if (uuids.isEmpty())
        updateTimelineForPublishingDestination();
}

// Runs prepare and reports which elements it brought into the timeline, in timeline order. Work
// that prepare puts off until after it returns is not seen. Both callbacks may be empty, and
// completion is called even if nothing was added.
void AlbumManager::prepareAddNewTimelineElements(
    const std::function<void()> &prepare,
    const std::function<void(const QList<TimelineElementPtr> &added)> &completion)
{
    // Elements are recognised as objects: their positions move when images come in front.
    QSet<const TimelineElement *> present;
    for (const TimelineElementPtr &element : std::as_const(m_arrayTimelineElements))
        present.insert(element.get());
    if (prepare)
        prepare();
    QList<TimelineElementPtr> added;
    for (const TimelineElementPtr &element : std::as_const(m_arrayTimelineElements)) {
        if (!present.contains(element.get()))
            added.append(element);
    }
    if (completion)
        completion(added);
}
