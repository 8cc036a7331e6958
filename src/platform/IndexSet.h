#pragma once
#include <QList>
#include <QMetaType>
#include <QtGlobal>

#include <initializer_list>
#include <iterator>
#include <limits>
#include <vector>

/// A set of positions: non-negative 64-bit integers, each held once, read in ascending order.
/// Kept as disjoint, non-touching ranges, so a selection of every cell of a large table costs
/// one range. kNotFound (the largest 64-bit integer) and negative numbers are never members:
/// adding them does nothing. The album takes positions as ascending lists; `toList()` and
/// `fromList()` are the one conversion.
class IndexSet
{
public:
    static constexpr qint64 kNotFound = std::numeric_limits<qint64>::max();

    /// Inclusive range of members.
    struct Range
    {
        qint64 first = 0;
        qint64 last = 0;
        qint64 length() const { return last - first + 1; }
        friend bool operator==(const Range &, const Range &) = default;
    };

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = qint64;
        using difference_type = std::ptrdiff_t;
        using pointer = const qint64 *;
        using reference = qint64;

        const_iterator() = default;
        qint64 operator*() const { return m_value; }
        const_iterator &operator++();
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b)
        {
            return a.m_range == b.m_range && (a.m_range == a.m_end || a.m_value == b.m_value);
        }

    private:
        friend class IndexSet;
        using RangeIterator = std::vector<Range>::const_iterator;
        const_iterator(RangeIterator range, RangeIterator end);
        RangeIterator m_range;
        RangeIterator m_end;
        qint64 m_value = 0;
    };

    IndexSet() = default;
    IndexSet(std::initializer_list<qint64> indexes);
    /// The set of one index (empty for a negative index or kNotFound).
    static IndexSet withIndex(qint64 index);
    /// location, location + 1, ... location + length - 1; empty for a length below 1.
    static IndexSet withRange(qint64 location, qint64 length);
    /// first ... last, both included; empty when last < first.
    static IndexSet withClosedRange(qint64 first, qint64 last);
    /// The members of an album position list (any order, repeats allowed).
    static IndexSet fromList(const QList<qint64> &indexes);
    /// The members in ascending order, as the album takes them.
    QList<qint64> toList() const;

    bool isEmpty() const { return m_ranges.empty(); }
    qint64 count() const;
    bool contains(qint64 index) const;
    bool containsRange(qint64 location, qint64 length) const;
    bool containsIndexes(const IndexSet &other) const;
    bool intersectsRange(qint64 location, qint64 length) const;
    /// Members in [location, location + length).
    qint64 countOfIndexesInRange(qint64 location, qint64 length) const;

    /// kNotFound when the set is empty.
    qint64 firstIndex() const;
    qint64 lastIndex() const;
    /// The nearest member above, at or above, below, at or below `index`; kNotFound for none.
    qint64 indexGreaterThanIndex(qint64 index) const;
    qint64 indexGreaterThanOrEqualToIndex(qint64 index) const;
    qint64 indexLessThanIndex(qint64 index) const;
    qint64 indexLessThanOrEqualToIndex(qint64 index) const;

    void addIndex(qint64 index);
    void addIndexesInRange(qint64 location, qint64 length);
    void addIndexes(const IndexSet &other);
    void removeIndex(qint64 index);
    void removeIndexesInRange(qint64 location, qint64 length);
    void removeIndexes(const IndexSet &other);
    void removeAllIndexes() { m_ranges.clear(); }
    /// Moves every member at or above `index` by `delta`. A negative delta first removes the
    /// members in [index + delta, index), so the ones above close the gap.
    void shiftIndexesStartingAtIndex(qint64 index, qint64 delta);

    const std::vector<Range> &ranges() const { return m_ranges; }
    const_iterator begin() const { return const_iterator(m_ranges.begin(), m_ranges.end()); }
    const_iterator end() const { return const_iterator(m_ranges.end(), m_ranges.end()); }

    friend bool operator==(const IndexSet &, const IndexSet &) = default;

private:
    static bool isMember(qint64 index) { return index >= 0 && index != kNotFound; }
    void addClosedRange(qint64 first, qint64 last);
    void removeClosedRange(qint64 first, qint64 last);

    std::vector<Range> m_ranges;
};

Q_DECLARE_METATYPE(IndexSet)
