#include "SearchFixtures.h"

#include <librarydb/DBLibraryWrapper.h>
#include <librarydb/TemplatesManager.h>
#include <templates/TemplateLibrary.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace TemplatesManagerLayoutQueriesTestLocal {

// A layout of the library "Search": a library layout or, with `custom`, a custom template.
TemplateLayoutPtr layout(const QString &name, bool custom, LikeState likeState,
                         const QString &expanded = "h h ")
{
    auto result = std::make_shared<TemplateLayout>();
    result->setLibraryName("Search");
    result->setUniqueKey(custom ? QStringLiteral("Searchc---%1").arg(name)
                                : QStringLiteral("Search---0---%1").arg(name));
    result->setContentExpanded(expanded);
    setNumbersOfHVSLayouts(*result, expanded);
    result->setLikeState(likeState);
    return result;
}

QStringList queryNamesOf(const LayoutList &layouts)
{
    QStringList names;
    for (const TemplateLayoutPtr &l : layouts)
        names.append(l->uniqueKey().section("---", -1));
    return names;
}

class TemplatesManagerLayoutQueriesTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Like states are recorded with the library; the next test starts neutral.
        for (const TemplateLayoutPtr &l : made)
            l->setLikeState(LikeState::Neutral);
    }
    TemplateLayoutPtr make(const QString &name, bool custom, LikeState likeState,
                           const QString &expanded = "h h ")
    {
        made.append(layout(name, custom, likeState, expanded));
        return made.last();
    }
    SearchLibraryFolders folders;
    LayoutList made;
};

} // namespace TemplatesManagerLayoutQueriesTestLocal

using namespace TemplatesManagerLayoutQueriesTestLocal;

TEST_F(TemplatesManagerLayoutQueriesTest, CustomTemplatesFirstUnlessDisliked)
{
    const LayoutList input = {make("libraryLiked", false, LikeState::Liked),
                              make("customDisliked", true, LikeState::Disliked),
                              make("customNeutral", true, LikeState::Neutral),
                              make("libraryDisliked", false, LikeState::Disliked)};
    EXPECT_EQ(queryNamesOf(TemplatesManager::sortTemplateByLikeStateLayouts(input)),
              (QStringList{"customNeutral", "libraryLiked", "libraryDisliked", "customDisliked"}));
}

TEST_F(TemplatesManagerLayoutQueriesTest, UsageThenSpreadBasedThenFewerSquares)
{
    const TemplateLayoutPtr rare = make("rare", false, LikeState::Neutral);
    const TemplateLayoutPtr popular = make("popular", false, LikeState::Neutral);
    const TemplateLayoutPtr page = make("page", false, LikeState::Neutral);
    page->setPageBaseContentDivider(1);
    const TemplateLayoutPtr squares = make("squares", false, LikeState::Neutral, "s s ");
    const TemplateLayoutPtr plain = make("plain", false, LikeState::Neutral, "h h ");
    const TemplateLayoutPtr liked = make("liked", false, LikeState::Liked);

    const TemplateLibraryPtr library = TemplatesManager::globalManager()->libraryWithName("Search");
    ASSERT_TRUE(library);
    library->updatePopularityWithGlobalTemplaesUsage(
        nlohmann::json{{"templates",
                        {{popular->uniqueKey().toStdString(), {{"value", 0.6}}},
                         {rare->uniqueKey().toStdString(), {{"value", 0.1}}}}}});
    ASSERT_GT(popular->getPopularity(), rare->getPopularity());
    ASSERT_GT(rare->getPopularity(), 0);

    const LayoutList sorted = TemplatesManager::sortTemplateByLikeStateLayouts(
        {squares, page, rare, plain, popular, liked});
    EXPECT_EQ(queryNamesOf(sorted),
              (QStringList{"liked", "popular", "rare", "plain", "squares", "page"}));
    library->updatePopularityWithGlobalTemplaesUsage(std::nullopt);
}

TEST_F(TemplatesManagerLayoutQueriesTest, RearrangementsFollowTheirLayouts)
{
    const TemplateLayoutPtr a = make("a", false, LikeState::Disliked);
    const TemplateLayoutPtr b = make("b", false, LikeState::Neutral);
    const TemplateLayoutPtr c = make("c", true, LikeState::Neutral);
    const auto moves = [](qint32 distance) {
        RearrangementResult result;
        result.distance = distance;
        return result;
    };
    RearrangementList rearranges = {moves(1), moves(2), moves(3)};
    const LayoutList sorted =
        TemplatesManager::sortTemplateByLikeStateLayouts({a, b, c}, &rearranges);
    ASSERT_EQ(sorted, (LayoutList{c, b, a}));
    ASSERT_EQ(rearranges.size(), 3);
    EXPECT_EQ(rearranges.at(0).distance, 3);
    EXPECT_EQ(rearranges.at(1).distance, 2);
    EXPECT_EQ(rearranges.at(2).distance, 1);

    // The same object twice takes the entry of its first position both times.
    RearrangementList twice = {moves(1), moves(2), moves(3)};
    const LayoutList repeated = TemplatesManager::sortTemplateByLikeStateLayouts({a, b, a}, &twice);
    ASSERT_EQ(repeated, (LayoutList{b, a, a}));
    EXPECT_EQ(twice.at(0).distance, 2);
    EXPECT_EQ(twice.at(1).distance, 1);
    EXPECT_EQ(twice.at(2).distance, 1);
}

TEST(TemplatesManagerLayoutQueryRulesTest, RankAndQueryPatterns)
{
    EXPECT_EQ(TemplatesManager::searchResultRankForTemplateContent("h*v ", "h v "), 2 + 1 + 2 + 2);
    EXPECT_EQ(TemplatesManager::searchResultRankForTemplateContent("h v ", "h*v "), 6);
    EXPECT_EQ(TemplatesManager::searchResultRankForTemplateContent("h ", "h v "), 0);

    EXPECT_EQ(TemplatesManager::templateContentToQuery("h*v ", true, false),
              "[hs][*\\s][vs][*\\s]");
    EXPECT_EQ(TemplatesManager::templateContentToQuery("h*v ", false, true), "h\\*v ");
    EXPECT_EQ(TemplatesManager::templateContentToQuery("s.", false, false), "s\\.");
}

TEST(TemplatesManagerLayoutQueryRulesTest, WithoutAProjectLibraryNothingIsSearched)
{
    int calls = 0;
    const TemplateSearchCompletionBlock count = [&](const auto &exact, const auto &near,
                                                    const auto &rearranges) {
        ++calls;
        EXPECT_FALSE(exact || near || rearranges);
    };
    TemplatesManager::templatesForCode("2h", nullptr, {}, count);
    EXPECT_EQ(calls, 0);
    TemplatesManager::templatesForCode("25h", nullptr, {}, count);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(TemplatesManager::layoutsFromCode("2h", {}, nullptr, {}));
    EXPECT_FALSE(TemplatesManager::nonExactMatchLayoutForCode("2h", nullptr, {}));
    EXPECT_FALSE(
        TemplatesManager::getPageBaseLayoutWithUniqueKey(QString("%"), "2h", {}, nullptr, {}));
}
