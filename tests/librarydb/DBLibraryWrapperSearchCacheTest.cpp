/*
 * Checks the in-memory cache of template searches kept by an index over the "Search" library. The
 * tests search once, then empty the tables or save custom templates, and search again, so what
 * still answers must come from memory. cachedSearchResultCount shows whether a search added an
 * entry or shared one. Each test gets its own folders and index, so the counts start at zero.
 */
#include "SearchFixtures.h"

#include <librarydb/DBLibraryWrapper.h>
#include <librarydb/TemplatesManager.h>

#include <gtest/gtest.h>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace DBLibraryWrapperSearchCacheTestLocal {

class DBLibraryWrapperSearchCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { index.updateWithLibraryWithNames({"Search"}, true); }

    // Leaves the index without library rows, so that only the cache can still answer.
    void emptyTheLibraryTables()
    {
        // Table names cannot be bound as SQL parameters, so they are put into the text. A failing
        // ASSERT_TRUE leaves only this helper; the calling test goes on.
        for (const char *table :
             {"templates_index", "templates_background", "page_based_templates"})
            ASSERT_TRUE(index.updateInmemoryDatabaseWithRequest(
                UpdateRequest{QStringLiteral("DELETE FROM %1").arg(table), {}}));
    }

    // Declared before the index, so the folders are constructed first and destroyed last.
    SearchLibraryFolders folders;
    DBLibraryWrapper index;
};

} // namespace DBLibraryWrapperSearchCacheTestLocal

using namespace DBLibraryWrapperSearchCacheTestLocal;

TEST_F(DBLibraryWrapperSearchCacheTest, RepeatedPatternIsAnsweredFromMemoryUntilCleared)
{
    const FullSearch first = fullQuery(index, "1v2h");
    ASSERT_TRUE(first.exact);
    EXPECT_EQ(index.cachedSearchResultCount(), 1);
    emptyTheLibraryTables();

    const FullSearch second = fullQuery(index, "1v2h");
    ASSERT_TRUE(second.exact);
    EXPECT_EQ(*second.exact, *first.exact) << "the same layout objects";
    EXPECT_EQ(*second.near, *first.near);
    EXPECT_EQ(*second.rearranges, *first.rearranges);
    bool called = false;
    // The cache is asked by expanded contents: "1v2h" is "v h h ", with a space after the last
    // letter too.
    EXPECT_TRUE(index.readCashedTemplatesForContentString("v h h ", {}, {}))
        << "a hit without a block answers true";
    EXPECT_TRUE(index.readCashedTemplatesForContentString(
        "v h h ", {}, [&](const auto &, const auto &, const auto &) { called = true; }));
    EXPECT_TRUE(called);

    // The filter mode changes: the album model empties the cache and every search misses once.
    index.clearCachedTemplates();
    EXPECT_EQ(index.cachedSearchResultCount(), 0);
    EXPECT_FALSE(index.readCashedTemplatesForContentString("v h h ", {}, {}));
    // The tables are still empty, so this search finds nothing, but that answer is stored as well
    // and the count returns to 1.
    const FullSearch refilled = fullQuery(index, "1v2h");
    EXPECT_FALSE(refilled.exact);
    EXPECT_FALSE(refilled.near);
    EXPECT_EQ(index.cachedSearchResultCount(), 1);
}

TEST_F(DBLibraryWrapperSearchCacheTest, KeysTellBackgroundAlignmentAndPageSidesApart)
{
    // The key is the expanded contents followed by one digit, here 1 for default parameters and 0
    // once the alignment is 1.
    EXPECT_EQ(DBLibraryWrapper::searchCacheKey("v h h ", {}), "v h h 1");
    TemplatePickingParams background;
    background.backgroundFrameAlignment = 1;
    EXPECT_EQ(DBLibraryWrapper::searchCacheKey("v h h ", background), "v h h 0");

    fullQuery(index, "1v2h");
    fullQuery(index, "1v2h", background);
    EXPECT_EQ(index.cachedSearchResultCount(), 2);
    // Only the alignment and whether a page side is set enter the key: other flags share.
    TemplatePickingParams threeToTwo;
    threeToTwo.useTemplatesWith3to2FramesRatio = true;
    // With an empty cache the 3:2 flag would leave only template 7. Here the entry of the first
    // query answers with its four layouts, so a change of such a flag needs clearCachedTemplates
    // first.
    EXPECT_EQ(numbersOf(fullQuery(index, "1v2h", threeToTwo).exact), (QList<qint64>{1, 7, 4, 8}));

    // Page side 2 gets what page side 1 found.
    TemplatePickingParams left;
    left.pageSide = PageSide::LastSinglePage;
    TemplatePickingParams right;
    right.pageSide = PageSide::FirstSinglePage;
    const FullSearch onLeft = fullQuery(index, "1h", left);
    EXPECT_EQ(index.cachedSearchResultCount(), 3);
    // With no rows left, the right side can only be answered by the entry the left side stored.
    emptyTheLibraryTables();
    const FullSearch onRight = fullQuery(index, "1h", right);
    ASSERT_TRUE(onRight.exact);
    EXPECT_EQ(*onRight.exact, *onLeft.exact);
    EXPECT_EQ(index.cachedSearchResultCount(), 3);
}

TEST_F(DBLibraryWrapperSearchCacheTest, EmptyContentsAreNeverStored)
{
    // Real layouts are passed with empty contents, so it is the missing contents that keep them
    // out.
    index.addToCashExactMatchTemplates(index.spreadBaseTemplates(), {}, {}, QString(), {});
    EXPECT_EQ(index.cachedSearchResultCount(), 0);
    index.readSpreadListForCode("", "", {}, {});
    EXPECT_EQ(index.cachedSearchResultCount(), 0);
    index.buildCashForTemplateWithContent("", "", {});
    EXPECT_EQ(index.cachedSearchResultCount(), 0);
    EXPECT_FALSE(index.readCashedExactMatchTemplatesForContentString("", {}));
    // An empty spread has no exact list at all.
    EXPECT_FALSE(TemplatesManager::layoutsFromCode("", {}, &index, {}));

    // The same call with contents does store an entry, so the zero counts above come from the
    // empty string.
    index.buildCashForTemplateWithContent("v h h ", "1v2h", {});
    EXPECT_EQ(index.cachedSearchResultCount(), 1);
}

TEST_F(DBLibraryWrapperSearchCacheTest, CustomTemplatesAreReadAfreshOnEveryHit)
{
    fullQuery(index, "1v2h");
    const TemplateLayoutPtr custom = customLayout("Search", 1, "v h h ");
    ASSERT_TRUE(index.saveCustomTemplateLayout(custom));

    // The entry was stored before the custom template was saved, yet the hit starts with it:
    // custom templates are added while answering, and the stored four follow in their old order.
    const FullSearch hit = fullQuery(index, "1v2h");
    ASSERT_TRUE(hit.exact);
    EXPECT_EQ(hit.exact->first(), custom);
    EXPECT_EQ(numbersOf(LayoutList(hit.exact->mid(1))), (QList<qint64>{1, 7, 4, 8}));

    // The exact-list query sorts: the custom template first, then by like state and usage.
    const OptionalLayoutList sorted = TemplatesManager::layoutsFromCode("1v2h", {}, &index, {});
    ASSERT_TRUE(sorted);
    EXPECT_EQ(sorted->first(), custom);
    // The custom template plus the four exact matches of the library.
    EXPECT_EQ(sorted->size(), 5);

    // A near custom template goes in front of the near list with its moves.
    const TemplateLayoutPtr nearCustom = customLayout("Search", 2, "h h v ");
    ASSERT_TRUE(index.saveCustomTemplateLayout(nearCustom));
    const FullSearch withNear = fullQuery(index, "1v2h");
    ASSERT_TRUE(withNear.near && withNear.rearranges);
    EXPECT_EQ(withNear.near->first(), nearCustom);
    // Both lists are read by the same index, so a custom template put in front of one needs its
    // moves in front of the other.
    EXPECT_EQ(withNear.near->size(), withNear.rearranges->size());
    // From "v h h " to "h h v " the vertical image goes from 0 to 2 and the horizontal ones from 1
    // to 0 and 2 to 1: 2 + 1 + 1 = 4.
    EXPECT_EQ(withNear.rearranges->first().distance, 4);
}

TEST_F(DBLibraryWrapperSearchCacheTest, NearMatchQueryFillsTheCacheOnAMiss)
{
    const std::optional<NonExactMatchTemplate> near =
        TemplatesManager::nonExactMatchLayoutForCode("1v2h", &index, {});
    ASSERT_TRUE(near);
    EXPECT_EQ(numberOf(near->nonExactMachTemplate), 2);
    // One move per image, counting an image that keeps its frame.
    EXPECT_EQ(near->rearrages.size(), 3);
    EXPECT_EQ(index.cachedSearchResultCount(), 1);
    // Nothing near for a spread whose only templates match exactly.
    EXPECT_FALSE(TemplatesManager::nonExactMatchLayoutForCode("24h", &index, {}));
}

TEST_F(DBLibraryWrapperSearchCacheTest, RebuildingTheIndexEmptiesTheCache)
{
    fullQuery(index, "1v2h");
    ASSERT_EQ(index.cachedSearchResultCount(), 1);
    // The same library is loaded again, so the rebuild itself drops the entry, not a change of
    // content.
    index.updateWithLibraryWithNames({"Search"}, true);
    EXPECT_EQ(index.cachedSearchResultCount(), 0);
}
