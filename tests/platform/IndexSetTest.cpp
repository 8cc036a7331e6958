/*
 * Exercises a set of non-negative 64-bit indexes that keeps its members as sorted, merged closed
 * ranges. Tests build a set, change or query it through its public calls, and compare the
 * flattened member list, the stored ranges or single answers with literal values. They share no
 * state, but several go through toList(), so a fault there shows up in more than one test.
 */
#include <platform/IndexSet.h>

#include <gtest/gtest.h>

namespace {

QList<qint64> members(const IndexSet &set)
{
    return set.toList();
}

} // namespace

TEST(IndexSetTest, KeepsMembersAscendingAndUniqueInMergedRanges)
{
    IndexSet set;
    // -1 and kNotFound must leave no trace and the second 3 must not count twice, so these eight
    // inputs give five members.
    for (qint64 index : {qint64(5), qint64(3), qint64(4), qint64(9), qint64(3), qint64(10),
                         qint64(-1), IndexSet::kNotFound})
        set.addIndex(index);
    EXPECT_EQ(members(set), (QList<qint64>{3, 4, 5, 9, 10}));
    ASSERT_EQ(set.ranges().size(), 2u);
    EXPECT_EQ(set.ranges()[0], (IndexSet::Range{3, 5}));
    EXPECT_EQ(set.ranges()[1], (IndexSet::Range{9, 10}));
    EXPECT_EQ(set.count(), 5);
    // 6 extends {3, 5} to {3, 6} and 8 extends {9, 10} to {8, 10}; 7 then touches both, which must
    // leave the single range {3, 10}.
    set.addIndex(6);
    set.addIndex(8);
    set.addIndex(7);
    EXPECT_EQ(set.ranges().size(), 1u) << "touching ranges merge";
    EXPECT_EQ(set.firstIndex(), 3);
    EXPECT_EQ(set.lastIndex(), 10);
}

TEST(IndexSetTest, RemovesSplittingRanges)
{
    IndexSet set = IndexSet::withRange(0, 10);
    set.removeIndex(4);
    // The arguments are a start and a length: 7 and 8 go, 9 stays.
    set.removeIndexesInRange(7, 2);
    EXPECT_EQ(members(set), (QList<qint64>{0, 1, 2, 3, 5, 6, 9}));
    // 42 is no member, and removing it must change nothing.
    set.removeIndexes(IndexSet{0, 9, 42});
    EXPECT_EQ(members(set), (QList<qint64>{1, 2, 3, 5, 6}));
    set.removeAllIndexes();
    EXPECT_TRUE(set.isEmpty());
    EXPECT_EQ(set.firstIndex(), IndexSet::kNotFound);
    EXPECT_EQ(set.lastIndex(), IndexSet::kNotFound);
}

TEST(IndexSetTest, FindsNeighbours)
{
    const IndexSet set{2, 3, 7};
    struct Case { qint64 index; qint64 greater; qint64 greaterOrEqual; qint64 less; qint64 lessOrEqual; };
    const qint64 none = IndexSet::kNotFound;
    const Case cases[] = {
        {0, 2, 2, none, none},
        {2, 3, 2, none, 2},
        {3, 7, 3, 2, 3},
        {5, 7, 7, 3, 3},
        {7, none, 7, 3, 7},
        {9, none, none, 7, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(set.indexGreaterThanIndex(c.index), c.greater);
        EXPECT_EQ(set.indexGreaterThanOrEqualToIndex(c.index), c.greaterOrEqual);
        EXPECT_EQ(set.indexLessThanIndex(c.index), c.less);
        EXPECT_EQ(set.indexLessThanOrEqualToIndex(c.index), c.lessOrEqual);
    }
}

TEST(IndexSetTest, CountsAndContainsRanges)
{
    const IndexSet set = IndexSet::withClosedRange(10, 19);
    EXPECT_TRUE(set.containsRange(12, 5));
    // Start 18 with length 3 asks for 18, 19 and 20, and 20 is not a member.
    EXPECT_FALSE(set.containsRange(18, 3));
    EXPECT_EQ(set.countOfIndexesInRange(0, 12), 2);
    EXPECT_EQ(set.countOfIndexesInRange(15, IndexSet::kNotFound), 5) << "no overflow";
    EXPECT_TRUE(set.intersectsRange(19, 1));
    EXPECT_FALSE(set.intersectsRange(20, 100));
    EXPECT_TRUE(set.containsIndexes(IndexSet{10, 15}));
    EXPECT_FALSE(set.containsIndexes(IndexSet{9, 15}));
    EXPECT_TRUE(IndexSet::withClosedRange(3, 2).isEmpty());
    EXPECT_TRUE(IndexSet::withRange(3, 0).isEmpty());
}

TEST(IndexSetTest, ShiftsIndexesLikeAnInsertionOrARemoval)
{
    IndexSet set{1, 4, 5, 8};
    set.shiftIndexesStartingAtIndex(4, 2);
    EXPECT_EQ(members(set), (QList<qint64>{1, 6, 7, 10}));
    set.shiftIndexesStartingAtIndex(7, -2);
    // 5 and 6 fall in the closed gap; 7 and 10 move down.
    EXPECT_EQ(members(set), (QList<qint64>{1, 5, 8}));
    IndexSet split = IndexSet::withRange(0, 6);
    // The start lies inside the one stored range, so it has to split: 3, 4, 5 become 4, 5, 6 and 3
    // is left vacant.
    split.shiftIndexesStartingAtIndex(3, 1);
    EXPECT_EQ(members(split), (QList<qint64>{0, 1, 2, 4, 5, 6}));
}

TEST(IndexSetTest, ConvertsToAndFromTheAlbumsPositionLists)
{
    const IndexSet set = IndexSet::fromList({7, 2, 2, -3, 5});
    EXPECT_EQ(set.toList(), (QList<qint64>{2, 5, 7}));
    EXPECT_EQ(IndexSet::fromList(set.toList()), set);
    EXPECT_TRUE(IndexSet::fromList({}).isEmpty());
}

TEST(IndexSetTest, IteratesAllMembersOfLargeRanges)
{
    IndexSet set = IndexSet::withRange(0, 50000);
    set.removeIndex(25000);
    qint64 visited = 0;
    qint64 previous = -1;
    // The iterator has to step over the gap at 25000 without visiting it or stopping there.
    for (qint64 index : set) {
        EXPECT_GT(index, previous);
        previous = index;
        ++visited;
    }
    EXPECT_EQ(visited, 49999);
    EXPECT_EQ(set.ranges().size(), 2u);
}
