/*
 * Keeps a set of integers as a sorted list of closed ranges, so its size depends on the number of
 * runs and not of members. Neighbouring ranges never touch: at least one missing index lies
 * between them. Additions end in addClosedRange(), which merges to keep that form, and removals in
 * removeClosedRange(), which cuts ranges without disturbing it. The lookups rely on this order and
 * these gaps, and answer kNotFound when there is no such member.
 */
#include "IndexSet.h"

#include <algorithm>

namespace {

// The last member of [location, location + length), without overflow past kNotFound.
qint64 lastOfRange(qint64 location, qint64 length)
{
    // Compares by subtraction because location + length could overflow. Location 5 with length 3
    // ends at 7; location kNotFound - 3 with length 10 is cut to kNotFound - 1. The length must be
    // at least 1, which callers check first.
    if (length > IndexSet::kNotFound - location)
        return IndexSet::kNotFound - 1;
    return location + length - 1;
}

} // namespace

IndexSet::const_iterator::const_iterator(RangeIterator range, RangeIterator end)
    : m_range(range), m_end(end), m_value(range != end ? range->first : 0)
{
}

IndexSet::const_iterator &IndexSet::const_iterator::operator++()
{
    if (m_range == m_end)
        return *this;
    // Steps inside the range first, then jumps to the start of the next: ranges 1-2 and 5-5 give
    // 1, 2, 5.
    if (m_value < m_range->last) {
        ++m_value;
        return *this;
    }
    ++m_range;
    if (m_range != m_end)
        m_value = m_range->first;
    return *this;
}

IndexSet::IndexSet(std::initializer_list<qint64> indexes)
{
    for (qint64 index : indexes)
        addIndex(index);
}

IndexSet IndexSet::withIndex(qint64 index)
{
    IndexSet set;
    set.addIndex(index);
    return set;
}

IndexSet IndexSet::withRange(qint64 location, qint64 length)
{
    IndexSet set;
    set.addIndexesInRange(location, length);
    return set;
}

IndexSet IndexSet::withClosedRange(qint64 first, qint64 last)
{
    IndexSet set;
    if (last >= first)
        set.addClosedRange(first, last);
    return set;
}

IndexSet IndexSet::fromList(const QList<qint64> &indexes)
{
    QList<qint64> sorted = indexes;
    // In ascending order each index extends the last range, falls in it or starts a new one behind
    // it, so no insertion has to move later ranges. The list 7, 3, 4, 3 becomes 3-4 and 7-7.
    std::sort(sorted.begin(), sorted.end());
    IndexSet set;
    for (qint64 index : sorted)
        set.addIndex(index);
    return set;
}

QList<qint64> IndexSet::toList() const
{
    QList<qint64> list;
    // The cap keeps a set with one enormous range from claiming all its memory up front; the list
    // still grows past it as needed.
    list.reserve(qsizetype(std::min<qint64>(count(), 1 << 20)));
    for (qint64 index : *this)
        list.append(index);
    return list;
}

qint64 IndexSet::count() const
{
    qint64 total = 0;
    for (const Range &range : m_ranges)
        total += range.length();
    return total;
}

bool IndexSet::contains(qint64 index) const
{
    // Finds the first range starting after the index; only the one before it can hold the index.
    // With 2-4 and 8-9, index 6 finds 8-9, steps back to 2-4 and fails, since 6 is past 4.
    auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), index,
                               [](qint64 value, const Range &range) { return value < range.first; });
    if (it == m_ranges.begin())
        return false;
    --it;
    return index <= it->last;
}

bool IndexSet::containsRange(qint64 location, qint64 length) const
{
    if (length < 1)
        return false;
    const qint64 last = lastOfRange(location, length);
    auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), location,
                               [](qint64 value, const Range &range) { return value < range.first; });
    if (it == m_ranges.begin())
        return false;
    --it;
    // Because ranges never touch, an unbroken run of members lies within a single range, so
    // checking one is enough.
    return location >= it->first && last <= it->last;
}

// True for an empty `other`.
bool IndexSet::containsIndexes(const IndexSet &other) const
{
    for (const Range &range : other.m_ranges) {
        if (!containsRange(range.first, range.length()))
            return false;
    }
    return true;
}

bool IndexSet::intersectsRange(qint64 location, qint64 length) const
{
    return countOfIndexesInRange(location, length) > 0;
}

// Adds up the overlap with each range and stops at the first one past the end. For 2-4 and 8-9,
// location 3 with length 6 covers 3 to 8 and counts 2 + 1 = 3.
qint64 IndexSet::countOfIndexesInRange(qint64 location, qint64 length) const
{
    if (length < 1)
        return 0;
    const qint64 last = lastOfRange(location, length);
    qint64 total = 0;
    for (const Range &range : m_ranges) {
        if (range.first > last)
            break;
        const qint64 from = std::max(range.first, location);
        const qint64 to = std::min(range.last, last);
        if (to >= from)
            total += to - from + 1;
    }
    return total;
}

qint64 IndexSet::firstIndex() const
{
    return m_ranges.empty() ? kNotFound : m_ranges.front().first;
}

qint64 IndexSet::lastIndex() const
{
    return m_ranges.empty() ? kNotFound : m_ranges.back().last;
}

qint64 IndexSet::indexGreaterThanIndex(qint64 index) const
{
    // A loop that feeds each result back in thus stays at kNotFound once it gets there.
    if (index == kNotFound)
        return kNotFound;
    return indexGreaterThanOrEqualToIndex(index + 1);
}

qint64 IndexSet::indexGreaterThanOrEqualToIndex(qint64 index) const
{
    for (const Range &range : m_ranges) {
        // The first range ending at or after the index either holds it or starts beyond it. With
        // 2-4 and 8-9, 3 gives 3, 6 gives 8 and 10 gives kNotFound.
        if (range.last >= index)
            return std::max(range.first, index);
    }
    return kNotFound;
}

qint64 IndexSet::indexLessThanIndex(qint64 index) const
{
    if (index <= 0)
        return kNotFound;
    return indexLessThanOrEqualToIndex(index - 1);
}

qint64 IndexSet::indexLessThanOrEqualToIndex(qint64 index) const
{
    // Searches from the back, mirroring the upward lookup: with 2-4 and 8-9, 6 gives 4 and 1 gives
    // kNotFound.
    for (auto it = m_ranges.rbegin(); it != m_ranges.rend(); ++it) {
        if (it->first <= index)
            return std::min(it->last, index);
    }
    return kNotFound;
}

void IndexSet::addIndex(qint64 index)
{
    if (isMember(index))
        addClosedRange(index, index);
}

void IndexSet::addIndexesInRange(qint64 location, qint64 length)
{
    // kNotFound is what a failed lookup returns, so passing such a result on as the location
    // changes nothing.
    if (length < 1 || location == kNotFound)
        return;
    qint64 first = location;
    qint64 last = lastOfRange(location, length);
    if (last < 0)
        return;
    first = std::max<qint64>(first, 0);
    addClosedRange(first, last);
}

void IndexSet::addIndexes(const IndexSet &other)
{
    for (const Range &range : other.m_ranges)
        addClosedRange(range.first, range.last);
}

void IndexSet::removeIndex(qint64 index)
{
    if (isMember(index))
        removeClosedRange(index, index);
}

void IndexSet::removeIndexesInRange(qint64 location, qint64 length)
{
    if (length < 1 || location == kNotFound)
        return;
    const qint64 last = lastOfRange(location, length);
    if (last < 0)
        return;
    removeClosedRange(std::max<qint64>(location, 0), last);
}

void IndexSet::removeIndexes(const IndexSet &other)
{
    for (const Range &range : other.m_ranges)
        removeClosedRange(range.first, range.last);
}

// Moves the members from `index` on by `delta`. With 2-4 and 8-9, index 3 and delta 2 give 2-2,
// 5-6 and 10-11, leaving a gap at 3 and 4. With delta -1 instead, 2 is removed first and the rest
// becomes 2-3 and 7-8.
void IndexSet::shiftIndexesStartingAtIndex(qint64 index, qint64 delta)
{
    if (delta == 0 || m_ranges.empty())
        return;
    index = std::max<qint64>(index, 0);
    if (delta < 0) {
        const qint64 gapStart = std::max<qint64>(index + delta, 0);
        // Members in the places that the moved ones will take are deleted first; otherwise they
        // would survive and mix with them.
        if (index > gapStart)
            removeClosedRange(gapStart, index - 1);
    }
    std::vector<Range> shifted;
    shifted.reserve(m_ranges.size() + 1);
    for (const Range &range : m_ranges) {
        if (range.last < index) {
            shifted.push_back(range);
        } else if (range.first >= index) {
            shifted.push_back({range.first + delta, range.last + delta});
        } else {
            // The range straddles `index`, so only its upper part moves. At most one range can,
            // hence the one extra place reserved.
            shifted.push_back({range.first, index - 1});
            shifted.push_back({index + delta, range.last + delta});
        }
    }
    // Adding the pieces anew merges those that now touch, and clipping drops what went below zero:
    // with index 2 and delta -5, member 3 would land on -2 and disappears, while 6 becomes 1.
    m_ranges.clear();
    for (const Range &range : shifted) {
        const qint64 first = std::max<qint64>(range.first, 0);
        const qint64 last = std::min<qint64>(range.last, kNotFound - 1);
        if (last >= first)
            addClosedRange(first, last);
    }
}

void IndexSet::addClosedRange(qint64 first, qint64 last)
{
    // The ranges that touch or overlap [first, last] merge with it.
    auto begin = std::lower_bound(m_ranges.begin(), m_ranges.end(), first,
                                  [](const Range &range, qint64 value) {
                                      // The - 1 here and the + 1 in the loop below make adjacent
                                      // ranges count as touching. Adding 5-7 to 2-4 and 8-9 takes
                                      // in both and leaves the single range 2-9.
                                      return range.last < value - 1;
                                  });
    auto end = begin;
    while (end != m_ranges.end() && end->first <= last + 1) {
        first = std::min(first, end->first);
        last = std::max(last, end->last);
        ++end;
    }
    // When nothing merged, this erases nothing and returns the place where the new range keeps the
    // list sorted.
    begin = m_ranges.erase(begin, end);
    m_ranges.insert(begin, Range{first, last});
}

void IndexSet::removeClosedRange(qint64 first, qint64 last)
{
    std::vector<Range> kept;
    kept.reserve(m_ranges.size() + 1);
    for (const Range &range : m_ranges) {
        if (range.last < first || range.first > last) {
            kept.push_back(range);
            continue;
        }
        // Both ends can survive: removing 5-6 from 2-9 leaves 2-4 and 7-9. A range wholly inside
        // the cut leaves nothing.
        if (range.first < first)
            kept.push_back({range.first, first - 1});
        if (range.last > last)
            kept.push_back({last + 1, range.last});
    }
    m_ranges = std::move(kept);
}
