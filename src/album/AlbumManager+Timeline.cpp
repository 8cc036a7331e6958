#include "AlbumManager.h"
#include "AlbumElements_p.h"

#include "AlbumDocument.h"
#include "AlbumManagerSpreadsViewDelegate.h"

#include <foundation/AlertService.h>
#include <foundation/LocalizedStrings.h>
#include <librarydb/TemplatesManager.h>
#include <platform/Log.h>

#include <QHash>

#include <optional>

namespace {

// A new element of a spread with the album's border defaults.
TimelineElementPtr newElement(const SpreadElementPtr &spread, const AlbumManager &album)
{
    TimelineElementPtr element = TimelineElement::createWithParentObject(spread);
    element->setIsPriority(false);
    element->setStrokeColor(album.defaultFrameBorderColor());
    element->setStoredUnitType(album.defaultFrameBorderType());
    element->setStrokeWidth(album.defaultFrameBorderValue());
    return element;
}

QList<qint64> range(qint64 first, qint64 last)
{
    QList<qint64> positions;
    for (qint64 position = first; position <= last; ++position)
        positions.append(position);
    return positions;
}

template <class T>
QList<T> slice(const QList<T> &list, qint64 first, qint64 last)
{
    return list.mid(first, last - first + 1);
}

// The reusable elements of one spread by slot key, each the first of the spread's list with
// that key that is not taken yet: what taking them one by one out of the list gives, without
// copying the list at every key. Keys mostly come in the list's own order; the others are
// found through a table made when first needed. The spread's elements have just been given
// the spread as parent.
class ReusableElements
{
public:
    explicit ReusableElements(const SpreadElement &spread)
        : m_elements(spread.timelineElements())
        , m_taken(m_elements.size(), false)
    {
    }
    TimelineElementPtr take(const QString &key)
    {
        while (m_next < m_elements.size() && m_taken.at(m_next))
            ++m_next;
        if (m_next < m_elements.size() && m_elements.at(m_next)
            && m_elements.at(m_next)->uniqueKeyInTimeline() == key)
            return takeAt(m_next);
        if (!m_byKey) {
            m_byKey.emplace();
            m_byKey->reserve(m_elements.size());
            for (qsizetype i = 0; i < m_elements.size(); ++i) {
                if (m_elements.at(i))
                    (*m_byKey)[m_elements.at(i)->uniqueKeyInTimeline()].append(i);
            }
        }
        const auto positions = m_byKey->constFind(key);
        if (positions == m_byKey->constEnd())
            return nullptr;
        for (const qsizetype position : *positions) {
            if (!m_taken.at(position))
                return takeAt(position);
        }
        return nullptr;
    }

private:
    TimelineElementPtr takeAt(qsizetype position)
    {
        m_taken[position] = true;
        return m_elements.at(position);
    }

    QList<TimelineElementPtr> m_elements;
    QList<bool> m_taken;
    qsizetype m_next = 0;
    std::optional<QHash<QString, QList<qsizetype>>> m_byKey;
};

} // namespace

TimelineElementPtr AlbumManager::getTimelineElementForSpread(SpreadElement &spread,
                                                             const QString &uuid)
{
    QList<TimelineElementPtr> elements = spread.timelineElements();
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const TimelineElementPtr element = elements.at(i);
        const AlbumObjectPtr parent = element->parentAlbumObject();
        if (parent && parent->uuid() == spread.uuid() && element->uniqueKeyInTimeline() == uuid) {
            elements.removeAt(i);
            spread.setTimelineElements(elements);
            return element;
        }
    }
    return nullptr;
}

QList<TimelineElementPtr> AlbumManager::rebuildElementsOfSpread(const SpreadElementPtr &spread,
                                                                qint64 firstIndex)
{
    adoptElements(spread->timelineElements(), spread);
    ReusableElements reusable(*spread);
    QList<TimelineElementPtr> elements;
    if (spread->isCustom()) {
        const QStringList images = spread->uuids();
        const QString first = images.isEmpty() ? QString() : images.first();
        TimelineElementPtr element = images.isEmpty() ? nullptr : reusable.take(first);
        if (!element) {
            element = newElement(spread, *this);
            element->setLayout(spread->layoutBleed());
        }
        element->setCustomSpreadImageUUID(images);
        element->setIsCustom(true);
        element->setSpreadIndex(spread->index());
        element->setIndex(firstIndex);
        element->setHasDivider(true);
        element->setImageUUID(first);
        element->setUniqueKeyInTimeline(first);
        elements.append(element);
    } else {
        const QStringList keys = spread->listOfUniqueIds();
        const QStringList images = spread->uuids();
        elements.reserve(keys.size());
        for (qsizetype i = 0; i < keys.size(); ++i) {
            TimelineElementPtr element = reusable.take(keys.at(i));
            if (!element) {
                element = newElement(spread, *this);
                element->setLayout(spread->layoutBleed());
            }
            element->setSpreadIndex(spread->index());
            element->setIsCustom(false);
            element->setHasDivider(i + 1 == images.size());
            element->setRealIndexInSpread(i);
            element->setIndex(firstIndex + i);
            element->setImageUUID(images.at(i));
            element->setUniqueKeyInTimeline(keys.at(i));
            element->update();
            elements.append(element);
        }
    }
    spread->setPageOrientation(m_currentLibPageOrientation);
    spread->setTimelineElements(elements);
    return elements;
}

void AlbumManager::updateTimelineForPublishingDestination(qint32 orientation)
{
    Q_UNUSED(orientation);
    const qsizetype before = m_arrayTimelineElements.size();
    m_arrayTimelineElements.clear();
    m_arrayTimelineElements.reserve(before);
    for (const SpreadElementPtr &spread : spreadsForCurrentPublishingDestination())
        m_arrayTimelineElements.append(
            rebuildElementsOfSpread(spread, m_arrayTimelineElements.size()));
    appendGhostSpreadToTimeline();
    updateLibrariesUsedInProject();
    updateUUIDsInTimeline();
    updateDividers();
}

SpreadElementPtr AlbumManager::cutFrontOfGhostSpread(qint64 count)
{
    // The front leaves each of the ghost spread's lists in one move: a copy of what stays would
    // cost the rest of the album at every divider.
    QList<TimelineElementPtr> staying = m_ghostSpread->timelineElements();
    const QList<TimelineElementPtr> moved = staying.mid(0, count);
    const QStringList images = m_ghostSpread->uuids().mid(0, count);
    // The ghost spread's layout update on the way finds no elements to clear: the timeline
    // update after the cut gives each of them no layout anyway.
    m_ghostSpread->setTimelineElements({});
    // While the timeline's count of the ghost spread's images shares its list, the cut would
    // copy that list whole; the count follows the move instead, the moved images counted as
    // the new spread's.
    TimelineMembership &membership = m_timelineMembership;
    const auto counted = membership.contributions.find(m_ghostSpread.get());
    const bool handOver = membership.isCurrent && counted != membership.contributions.end()
                          && counted->spread == m_ghostSpread
                          && counted->uuids == m_ghostSpread->uuids();
    if (handOver)
        counted->uuids = QStringList();
    m_ghostSpread->removeUUIDsAtIndexes(range(0, count - 1));
    staying.remove(0, count);
    m_ghostSpread->setTimelineElements(std::move(staying));
    SpreadElementPtr spread = SpreadElement::createWithDocument(m_document);
    if (handOver) {
        membership.contributions[m_ghostSpread.get()].uuids = m_ghostSpread->uuids();
        TimelineMembership::Contribution &entry = membership.contributions[spread.get()];
        entry.spread = spread;
        entry.uuids = images;
        entry.generation = membership.generation;
    }
    spread->setTimelineElements(moved);
    adoptElements(moved, spread);
    spread->addUUIDs(images);
    spread->validateTimelineElements();
    addSpreadToCurrentSpreads(spread, currentSpreadsCount());
    return spread;
}

void AlbumManager::updateTimelineForSpreadCutFromGhostSpread(const SpreadElementPtr &spread)
{
    // The spreads in front of the new last spread keep their stretch of the timeline when
    // their elements stand there in order: a rebuild of them would give what they hold. Their
    // dividers stand too when the set holds each end once, in order.
    const QList<SpreadElementPtr> &spreads = spreadsForCurrentPublishingDestination();
    bool current = m_ghostSpread && !spreads.isEmpty() && spreads.last() == spread;
    qint64 start = 0;
    auto divider = m_dividerIndexes.cbegin();
    bool dividersStand = true;
    qint64 running = -1;
    const auto expectDivider = [&](qint64 count) {
        const qint64 previous = running;
        running += count;
        if (running < 0 || running == previous)
            return;
        dividersStand = dividersStand && divider != m_dividerIndexes.cend() && *divider == running;
        if (dividersStand)
            ++divider;
    };
    for (qsizetype s = 0; current && s + 1 < spreads.size(); ++s) {
        const SpreadElement &before = *spreads.at(s);
        const QList<TimelineElementPtr> &elements = before.timelineElements();
        current = !before.isCustom() && before.pageOrientation() == m_currentLibPageOrientation
                  && elements.size() == before.listOfUniqueIds().size()
                  && start + elements.size() <= m_arrayTimelineElements.size();
        for (qsizetype i = 0; current && i < elements.size(); ++i)
            current = m_arrayTimelineElements.at(start + i) == elements.at(i);
        start += elements.size();
        expectDivider(elements.size());
    }
    if (!current) {
        if (m_ghostSpread)
            m_ghostSpread->validateTimelineElements();
        updateTimelineForPublishingDestination();
        return;
    }
    // Mostly the new spread's elements are the ones that stood at its place as the ghost
    // spread's front, and the rest of the ghost spread's stand behind them.
    const QList<TimelineElementPtr> rebuilt = rebuildElementsOfSpread(spread, start);
    const qint64 ghostStart = start + rebuilt.size();
    bool inPlace = ghostStart <= m_arrayTimelineElements.size();
    for (qsizetype i = 0; inPlace && i < rebuilt.size(); ++i)
        inPlace = m_arrayTimelineElements.at(start + i) == rebuilt.at(i);
    if (!inPlace) {
        m_arrayTimelineElements.resize(start);
        m_arrayTimelineElements.append(rebuilt);
    }
    if (!inPlace || !standGhostSpreadInPlace(ghostStart)) {
        m_arrayTimelineElements.resize(ghostStart);
        m_ghostSpread->validateTimelineElements();
        appendGhostSpreadToTimeline();
    }
    updateLibrariesUsedInProject();
    updateUUIDsInTimeline();
    expectDivider(spread->isCustom() ? 1 : spread->listOfUniqueIds().size());
    if (!dividersStand || divider != m_dividerIndexes.cend())
        updateDividers();
}

bool AlbumManager::standGhostSpreadInPlace(qint64 first)
{
    // What appending the ghost spread's elements gives when each stands for its slot in order
    // (then validating them would change nothing), without touching the timeline's list when
    // they already stand at its end. A mismatch part way leaves the rest to that append, which
    // sets every element again.
    m_ghostSpread->setDocument(m_document);
    const QList<TimelineElementPtr> &held = m_ghostSpread->timelineElements();
    const QStringList &keys = m_ghostSpread->listOfUniqueIds();
    if (held.size() != keys.size() || first + held.size() != m_arrayTimelineElements.size())
        return false;
    const AlbumObjectPtr parent = m_ghostSpread;
    for (qsizetype i = 0; i < held.size(); ++i) {
        const TimelineElementPtr &element = held.at(i);
        if (!element || m_arrayTimelineElements.at(first + i) != element
            || element->uniqueKeyInTimeline() != keys.at(i))
            return false;
        if (!element->hasParentAlbumObject(parent))
            element->setParentAlbumObject(parent);
        element->setSpreadIndex(-1);
        element->setIndex(first + i);
        element->setHasDivider(false);
        element->setRealIndexInSpread(i);
        element->setLayout(nullptr);
    }
    return true;
}

void AlbumManager::appendGhostSpreadToTimeline()
{
    if (m_ghostSpread) {
        m_ghostSpread->setDocument(m_document);
        adoptElements(m_ghostSpread->timelineElements(), m_ghostSpread);
        const QStringList keys = m_ghostSpread->listOfUniqueIds();
        // Mostly the elements already stand for the slots in order (the ghost spread lost its
        // front to a new spread): each would take itself back, so the list stays as it is.
        const QList<TimelineElementPtr> &held = m_ghostSpread->timelineElements();
        bool inOrder = held.size() == keys.size();
        for (qsizetype i = 0; inOrder && i < held.size(); ++i)
            inOrder = held.at(i) && held.at(i)->uniqueKeyInTimeline() == keys.at(i);
        if (inOrder) {
            const qint64 first = m_arrayTimelineElements.size();
            for (qsizetype i = 0; i < held.size(); ++i) {
                const TimelineElementPtr &element = held.at(i);
                element->setSpreadIndex(-1);
                element->setIndex(first + i);
                element->setHasDivider(false);
                element->setRealIndexInSpread(i);
                element->setLayout(nullptr);
            }
            m_arrayTimelineElements.append(held);
            return;
        }
        ReusableElements reusable(*m_ghostSpread);
        const QStringList images = m_ghostSpread->uuids();
        QList<TimelineElementPtr> elements;
        elements.reserve(keys.size());
        for (qsizetype i = 0; i < keys.size(); ++i) {
            TimelineElementPtr element = reusable.take(keys.at(i));
            if (!element) {
                element = newElement(m_ghostSpread, *this);
                element->setIsCustom(false);
                element->setImageUUID(images.at(i));
            }
            element->setSpreadIndex(-1);
            element->setIndex(m_arrayTimelineElements.size());
            element->setHasDivider(false);
            element->setRealIndexInSpread(i);
            element->setLayout(nullptr);
            element->setUniqueKeyInTimeline(keys.at(i));
            m_arrayTimelineElements.append(element);
            elements.append(element);
        }
        m_ghostSpread->setTimelineElements(elements);
    }
}

void AlbumManager::updateTimelineForSpread(const SpreadElementPtr &spread)
{
    // The spread's stretch of the timeline is current when its elements stand there in order;
    // then only that stretch changes, and the rebuild of the whole album would give the same.
    const QList<TimelineElementPtr> elements = spread->timelineElements();
    const qint64 first = elements.isEmpty() ? -1 : elements.first()->index();
    bool current = !spread->isCustom() && first >= 0 && spreadAtIndex(spread->index()) == spread
                   && elements.size() == spread->listOfUniqueIds().size()
                   && first + elements.size() <= m_arrayTimelineElements.size();
    for (qsizetype i = 0; current && i < elements.size(); ++i)
        current = m_arrayTimelineElements.at(first + i) == elements.at(i);
    if (!current) {
        updateTimelineForPublishingDestination();
        return;
    }
    const QList<TimelineElementPtr> rebuilt = rebuildElementsOfSpread(spread, first);
    for (qsizetype i = 0; i < rebuilt.size(); ++i)
        m_arrayTimelineElements[first + i] = rebuilt.at(i);
}

void AlbumManager::updateDividers()
{
    m_dividerIndexes.clear();
    qint64 running = -1;
    for (const SpreadElementPtr &spread : spreadsForCurrentPublishingDestination()) {
        running += spread->isCustom() ? 1 : spread->listOfUniqueIds().size();
        if (running >= 0)
            m_dividerIndexes.insert(running);
    }
}

QList<qint64> AlbumManager::arrayOfCountsFromDividers() const
{
    QList<qint64> counts;
    qint64 previous = -1;
    for (const qint64 divider : m_dividerIndexes) {
        counts.append(divider - previous);
        previous = divider;
    }
    return counts;
}

void AlbumManager::toggleDividerIndex(qint64 index)
{
    if (index < 0 || index >= m_arrayTimelineElements.size()) {
        FV_LOG(QStringLiteral("A divider after timeline position %1 of %2 is ignored.")
                   .arg(index)
                   .arg(m_arrayTimelineElements.size()));
        return;
    }
    registerUndoOperation();
    if (m_dividerIndexes.count(index))
        removeDivider(index);
    else
        addDivider(index);
}

void AlbumManager::removeDivider(qint64 index)
{
    const TimelineElementPtr element = m_arrayTimelineElements.at(index);
    const bool isLast = !m_dividerIndexes.empty() && *m_dividerIndexes.rbegin() == index;
    const SpreadElementPtr spread = spreadAtIndex(element->spreadIndex());
    SpreadElementPtr next;
    if (!isLast && index + 1 < m_arrayTimelineElements.size())
        next = spreadAtIndex(m_arrayTimelineElements.at(index + 1)->spreadIndex());
    if (!spread || (!isLast && !next)) {
        FV_LOG(QStringLiteral("The divider after timeline position %1 belongs to no spread.")
                   .arg(index));
        return;
    }
    if (spread->isCustom() || (next && next->isCustom())) {
        AlertWithHelp::plainAlertWithMessageText(
            LocalizedStrings::text(QStringLiteral("DividerAlert")), {QStringLiteral("OK")},
            QString())
            .runModal();
        return;
    }
    // Elements leave their old spread before they join another, so that a rebuild run by a
    // layout choice on the way never finds one element in two spreads.
    if (isLast) {
        // The last spread's images go back to the front of the ghost spread.
        const QStringList images = spread->uuids();
        const QList<TimelineElementPtr> elements = spread->timelineElements();
        spread->setTimelineElements({});
        if (!m_ghostSpread->listOfUniqueIds().isEmpty()) {
            m_ghostSpread->setTimelineElements(elements + m_ghostSpread->timelineElements());
            m_ghostSpread->insertUUIDs(images, range(0, images.size() - 1));
        } else {
            m_ghostSpread->setTimelineElements(m_ghostSpread->timelineElements() + elements);
            m_ghostSpread->addUUIDs(images);
        }
        adoptElements(m_ghostSpread->timelineElements(), m_ghostSpread);
        m_ghostSpread->validateTimelineElements();
        removeSpreadFromCurrentSpreadsAtIndex(spread->index());
    } else {
        // The elements go first, so that the merged spread chooses its layout with all of them.
        const QList<TimelineElementPtr> elements = next->timelineElements();
        next->setTimelineElements({});
        spread->setTimelineElements(spread->timelineElements() + elements);
        adoptElements(spread->timelineElements(), spread);
        spread->addUUIDs(next->uuids());
        spread->validateTimelineElements();
        removeSpreadFromCurrentSpreadsAtIndex(next->index());
    }
    m_dividerIndexes.erase(index);
    updateTimelineForPublishingDestination();
}

void AlbumManager::addDivider(qint64 index)
{
    const TimelineElementPtr element = m_arrayTimelineElements.at(index);
    if (element->spreadIndex() == -1) {
        const qint64 start = m_dividerIndexes.empty() ? 0 : *m_dividerIndexes.rbegin() + 1;
        const qint64 last = index - start;
        const qsizetype held = m_ghostSpread->listOfUniqueIds().size();
        if (last < 0 || last >= held || m_ghostSpread->timelineElements().size() != held) {
            FV_LOG(QStringLiteral("The ghost spread does not match the timeline; no divider "
                                  "after position %1.")
                       .arg(index));
            return;
        }
        const SpreadElementPtr spread = cutFrontOfGhostSpread(last + 1);
        m_dividerIndexes.insert(index);
        updateTimelineForSpreadCutFromGhostSpread(spread);
        return;
    } else {
        const SpreadElementPtr spread = spreadAtIndex(element->spreadIndex());
        if (!spread) {
            FV_LOG(QStringLiteral("Timeline position %1 belongs to no spread.").arg(index));
            return;
        }
        const auto below = m_dividerIndexes.lower_bound(index);
        const qint64 first =
            below == m_dividerIndexes.begin() ? index + 1 : index - *std::prev(below);
        const QStringList images = spread->uuids();
        const qint64 last = images.size() - 1;
        if (first < 1 || first > last || spread->timelineElements().size() != images.size()) {
            FV_LOG(QStringLiteral("Spread %1 does not match the timeline; no divider after "
                                  "position %2.")
                       .arg(spread->index())
                       .arg(index));
            return;
        }
        if (spread->backgroundFrameAlignment() != 0 && first < 2)
            spread->setBackgroundFrameAlignment(0);
        const QList<TimelineElementPtr> moved = slice(spread->timelineElements(), first, last);
        if (!spread->isCustom()) {
            spread->setTimelineElements(spread->timelineElements().mid(0, first));
            spread->removeUUIDsAtIndexes(range(first, last));
            spread->validateTimelineElements();
        }
        SpreadElementPtr newSpread = SpreadElement::createWithDocument(m_document);
        newSpread->setTimelineElements(moved);
        adoptElements(moved, newSpread);
        newSpread->addUUIDs(slice(images, first, last));
        newSpread->validateTimelineElements();
        addSpreadToCurrentSpreads(newSpread, spread->index() + 1);
    }
    m_dividerIndexes.insert(index);
    updateTimelineForPublishingDestination();
}

void AlbumManager::renumberCurrentSpreads(qint64 from)
{
    const QList<SpreadElementPtr> spreads = spreadsForCurrentPublishingDestination();
    for (qsizetype i = std::max<qint64>(0, from); i < spreads.size(); ++i)
        spreads.at(i)->setIndex(i);
}

void AlbumManager::addSpreadToCurrentSpreads(const SpreadElementPtr &spread, qint64 index)
{
    if (index < 0 || !spread)
        return;
    QList<SpreadElementPtr> &spreads = spreadsForCurrentPublishingDestinationMutable();
    if (!spreads.isEmpty() && index < spreads.size())
        spreads.insert(index, spread);
    else
        spreads.append(spread);
    // Spreads in front keep their index; the one just in front may stop being the last.
    renumberCurrentSpreads(std::min<qint64>(index, spreads.size() - 1) - 1);
    if (m_spreadsViewDelegate)
        m_spreadsViewDelegate->spreadsViewShouldAddCellAtIndex(index);
    postSpreadsCountDidChange();
}

void AlbumManager::removeSpreadFromCurrentSpreadsAtIndex(qint64 index)
{
    QList<SpreadElementPtr> &spreads = spreadsForCurrentPublishingDestinationMutable();
    if (index < 0 || index >= spreads.size())
        return;
    const SpreadElementPtr spread = spreads.at(index);
    if (!spread->isCustom()) {
        spreads.removeAt(index);
        renumberCurrentSpreads(index - 1);
        // Told after the removal: the project's usage of a layout ends only when no remaining
        // spread shows it.
        TemplatesManager::globalManager()->userChangeTemplateLayout(spread->originalLayout().get(),
                                                                    nullptr, m_document);
        if (m_spreadsViewDelegate)
            m_spreadsViewDelegate->spreadsViewShouldRemoveCellAtIndex(index);
        postSpreadsCountDidChange();
    }
    for (qsizetype i = index; i < spreads.size(); ++i)
        spreads.at(i)->setWasChanged(true);
}

void AlbumManager::removeEmptySpreads()
{
    const QList<SpreadElementPtr> &spreads = spreadsForCurrentPublishingDestination();
    qsizetype position = 0;
    while (position < spreads.size()) {
        const SpreadElementPtr spread = spreads.at(position);
        if (!spread->isCustom() && spread->listOfUniqueIds().isEmpty()) {
            const qsizetype before = spreads.size();
            removeSpreadFromCurrentSpreadsAtIndex(spread->index());
            if (spreads.size() < before)
                continue; // the walk goes on at the same position
        }
        ++position;
    }
}

void AlbumManager::updateUUIDsInTimeline()
{
    // Each spread's images are counted as they were at the last update; only a spread whose
    // list changed (or that came or went) is counted again. An image may stand in several
    // spreads: it leaves the set when no spread holds it any more.
    TimelineMembership &membership = m_timelineMembership;
    const auto add = [this, &membership](const QStringList &uuids) {
        for (const QString &uuid : uuids) {
            if (membership.counts[uuid]++ == 0)
                m_dictUUIDsInTimeline.insert(uuid);
        }
    };
    const auto subtract = [this, &membership](const QStringList &uuids) {
        for (const QString &uuid : uuids) {
            const auto count = membership.counts.find(uuid);
            if (count == membership.counts.end() || --*count > 0)
                continue;
            membership.counts.erase(count);
            m_dictUUIDsInTimeline.remove(uuid);
        }
    };
    if (!membership.isCurrent) {
        m_dictUUIDsInTimeline.clear();
        membership = TimelineMembership();
        membership.isCurrent = true;
    }
    ++membership.generation;
    const auto count = [&](const SpreadElementPtr &spread) {
        TimelineMembership::Contribution &entry = membership.contributions[spread.get()];
        // Mostly the spread holds what it held at the last count: told without a copy.
        if (entry.spread == spread && spread->hasUUIDs(entry.uuids)) {
            entry.generation = membership.generation;
            return;
        }
        const QStringList uuids = spread->uuids();
        if (entry.spread != spread) {
            add(uuids);
            entry.spread = spread;
            entry.uuids = uuids;
        } else if (entry.uuids != uuids) {
            // Mostly the front or the back changed (the ghost spread cut from its front): the
            // images both lists share at either end keep their counts.
            const QStringList &old = entry.uuids;
            qsizetype front = 0;
            while (front < old.size() && front < uuids.size() && old.at(front) == uuids.at(front))
                ++front;
            qsizetype back = 0;
            while (back < old.size() - front && back < uuids.size() - front
                   && old.at(old.size() - 1 - back) == uuids.at(uuids.size() - 1 - back))
                ++back;
            subtract(old.mid(front, old.size() - front - back));
            add(uuids.mid(front, uuids.size() - front - back));
            entry.uuids = uuids;
        }
        entry.generation = membership.generation;
    };
    for (const SpreadElementPtr &spread : spreadsForCurrentPublishingDestination()) {
        if (!spread->isCustom())
            count(spread);
    }
    if (m_ghostSpread)
        count(m_ghostSpread);
    for (auto it = membership.contributions.begin(); it != membership.contributions.end();) {
        if (it->generation == membership.generation) {
            ++it;
            continue;
        }
        subtract(it->uuids);
        it = membership.contributions.erase(it);
    }
}

bool AlbumManager::isUUIDinTimeline(const QString &uuid) const
{
    return m_dictUUIDsInTimeline.contains(uuid);
}

void AlbumManager::updateUsageOfUUIDs(const QStringList &uuids, const SpreadElement *spread)
{
    // A set of another kind: the next update counts everything again.
    m_timelineMembership.isCurrent = false;
    m_dictUUIDsInTimeline.clear();
    m_dictUUIDsInTimeline.reserve(m_arrayTimelineElements.size() + uuids.size());
    for (const SpreadElementPtr &current : spreadsForCurrentPublishingDestination()) {
        if (current.get() == spread)
            continue;
        for (const QString &uuid : current->uuids())
            m_dictUUIDsInTimeline.insert(uuid);
    }
    if (m_ghostSpread) {
        for (const QString &uuid : m_ghostSpread->uuids())
            m_dictUUIDsInTimeline.insert(uuid);
    }
    for (const QString &uuid : uuids)
        m_dictUUIDsInTimeline.insert(uuid);
}

void AlbumManager::updateLibrariesUsedInProject()
{
    m_dictLibrariesUsedInProject.clear();
    // Spreads mostly come from one library: a name is entered once per run of it.
    QString previous;
    for (const SpreadElementPtr &spread : spreadsForCurrentPublishingDestination()) {
        const TemplateLayout *layout = spread->layoutObject();
        if (!layout || spread->isCustom())
            continue;
        const QString name = layout->libraryName();
        if (name.isEmpty() || name == previous)
            continue;
        m_dictLibrariesUsedInProject.insert(name);
        previous = name;
    }
}

bool AlbumManager::isLibraryUsedInProject(const QString &libraryName) const
{
    return m_dictLibrariesUsedInProject.contains(libraryName);
}
