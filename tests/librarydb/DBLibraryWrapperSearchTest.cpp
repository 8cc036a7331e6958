#include "SearchFixtures.h"

#include <librarydb/DBLibraryWrapper.h>
#include <librarydb/TemplatePickingUtilities.h>
#include <librarydb/TemplatesManager.h>

#include <gtest/gtest.h>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace DBLibraryWrapperSearchTestLocal {

class DBLibraryWrapperSearchTest : public ::testing::Test
{
protected:
    void SetUp() override { index.updateWithLibraryWithNames({"Search"}, true); }

    SearchLibraryFolders folders;
    DBLibraryWrapper index;
};

TemplatePickingParams withFlags(bool fullSpread, bool ratio3to2, bool noSquares, bool fullBleed,
                                bool innerBleed)
{
    TemplatePickingParams params;
    params.isSupportFullSpreadLayout = fullSpread;
    params.useTemplatesWith3to2FramesRatio = ratio3to2;
    params.useTemplatesWithoutSquareFrames = noSquares;
    params.useFullBleedTemplates = fullBleed;
    params.innerBleedIsNonZero = innerBleed;
    return params;
}

QStringList searchKeysOf(const OptionalLayoutList &layouts)
{
    QStringList keys;
    for (const TemplateLayoutPtr &layout : layouts.value_or(LayoutList()))
        keys.append(layout->uniqueKey());
    return keys;
}

} // namespace DBLibraryWrapperSearchTestLocal

using namespace DBLibraryWrapperSearchTestLocal;

TEST_F(DBLibraryWrapperSearchTest, FullQueryHandsOverExactNearAndMovesBeforeItReturns)
{
    const FullSearch search = fullQuery(index, "1v2h");
    ASSERT_TRUE(search.called);
    // Exact: the spread's own order, and squares standing in where the template has them;
    // by contents code (more horizontal frames first), then reading order. The full-spread
    // layout 6 and the background layout 15 are not offered.
    EXPECT_EQ(numbersOf(search.exact), (QList<qint64>{1, 7, 4, 8}));
    EXPECT_EQ(numbersOf(search.near), (QList<qint64>{2, 3, 24, 5, 17, 18, 16}));
    ASSERT_TRUE(search.rearranges);
    ASSERT_EQ(search.rearranges->size(), search.near->size());

    // 'v h h' into 'h v h': the vertical image to frame 1, the first horizontal to frame 0.
    const RearrangementResult &moves = search.rearranges->at(0);
    EXPECT_EQ(moves.distance, 2);
    ASSERT_EQ(moves.rearrages.size(), 3);
    EXPECT_EQ(moves.rearrages.at(0), (ImageMove{0, 1, QStringLiteral("v")}));
    EXPECT_EQ(moves.rearrages.at(1), (ImageMove{1, 0, QStringLiteral("h")}));
    EXPECT_EQ(moves.rearrages.at(2), (ImageMove{2, 2, QStringLiteral("h")}));
    // Every near match really needs moves; none of them is also exact.
    for (qsizetype i = 0; i < search.near->size(); ++i) {
        EXPECT_GT(search.rearranges->at(i).distance, 0) << i;
        EXPECT_FALSE(search.exact->contains(search.near->at(i)));
    }
}

TEST_F(DBLibraryWrapperSearchTest, FlagRulesOfThePickingParameters)
{
    struct Case
    {
        const char *name;
        const char *code;
        TemplatePickingParams params;
        QList<qint64> exact;
        QList<qint64> near;
    };
    const QList<qint64> allNear = {2, 3, 24, 5, 17, 18, 16};
    // Without squares the near list keeps codes of at most one square, and of those only
    // full-bleed templates or templates without squares.
    const QList<qint64> nearWithoutSquares = {2, 3, 24, 17};
    const Case cases[] = {
        {"defaults", "1v2h", {}, {1, 7, 4, 8}, allNear},
        {"full spread allowed",
         "1v2h",
         withFlags(true, false, false, false, false),
         {1, 6, 7, 4, 8},
         allNear},
        {"inner bleed, three images",
         "1v2h",
         withFlags(true, false, false, false, true),
         {1, 7, 4, 8},
         allNear},
        {"inner bleed, one image",
         "1h",
         withFlags(true, false, false, false, true),
         {9, 10, 11},
         {}},
        {"one image, no full spread", "1h", {}, {9, 10}, {}},
        {"3:2 only", "1v2h", withFlags(false, true, false, false, false), {7}, {24}},
        {"no squares",
         "1v2h",
         withFlags(false, false, true, false, false),
         {1, 7, 4},
         nearWithoutSquares},
        {"no squares, full bleed admitted",
         "1v2h",
         withFlags(false, false, true, true, false),
         {1, 7},
         nearWithoutSquares},
        {"3:2 with full bleed, one image",
         "1h",
         withFlags(false, true, false, true, false),
         {9},
         {}},
        {"3:2 without full bleed, one image",
         "1h",
         withFlags(false, true, false, false, false),
         {},
         {}},
        {"3:2 with full bleed, two images",
         "2h",
         withFlags(false, true, false, true, false),
         {19, 12, 23},
         {}},
        {"3:2 without full bleed, two images",
         "2h",
         withFlags(false, true, false, false, false),
         {19, 23},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        index.clearCachedTemplates();
        const FullSearch search = fullQuery(index, c.code, c.params);
        ASSERT_TRUE(search.called);
        EXPECT_EQ(numbersOf(search.exact), c.exact);
        EXPECT_EQ(numbersOf(search.near), c.near);
        EXPECT_EQ(search.rearranges.value_or(RearrangementList()).size(), c.near.size());
        // Empty lists reach the block as none.
        EXPECT_EQ(search.exact.has_value(), !c.exact.isEmpty());
        EXPECT_EQ(search.near.has_value(), !c.near.isEmpty());
    }
}

TEST_F(DBLibraryWrapperSearchTest, CandidateCodesAndTheirSquareLimits)
{
    const QStringList candidates =
        TemplatePickingUtilities::generatePossibleTemplatesWithName("1v2h");
    ASSERT_EQ(candidates, (QStringList{"1v2h", "2h1s", "1h1v1s", "1h2s", "1v2s", "3s"}));

    // Three squares are an exact candidate, never a near one; without squares an exact search
    // stops at two and a near search at one.
    TemplatePickingParams params;
    const auto exact = [&](const QStringList &codes) {
        return numbersOf(index.searchTemplatesWithCodes(codes, "v h h ", 0, std::nullopt, {0, 1},
                                                        params, nullptr, 100, false));
    };
    const auto near = [&](const QStringList &codes) {
        RearrangementList rearranges;
        return numbersOf(index.searchTemplatesWithCodes(codes, "v h h ", 1, std::nullopt, {-1},
                                                        params, &rearranges, 100, false));
    };
    EXPECT_EQ(exact({"3s"}), (QList<qint64>{8}));
    EXPECT_EQ(near({"1h2s"}), (QList<qint64>{16}));
    params.useTemplatesWithoutSquareFrames = true;
    EXPECT_EQ(exact({"3s"}), QList<qint64>());
    EXPECT_EQ(exact({"2h1s"}), (QList<qint64>{4}));
    EXPECT_EQ(near({"1h2s"}), QList<qint64>());
    // A code without a frame letter searches nothing.
    EXPECT_TRUE(TemplatePickingUtilities::generatePossibleTemplatesWithName("").isEmpty());
    EXPECT_EQ(exact({}), QList<qint64>());
}

TEST_F(DBLibraryWrapperSearchTest, TwentyFourFramesAreSearchedTwentyFiveAreNot)
{
    const FullSearch limit = fullQuery(index, "24h");
    ASSERT_TRUE(limit.called);
    EXPECT_EQ(numbersOf(limit.exact), (QList<qint64>{14}));
    EXPECT_EQ(index.cachedSearchResultCount(), 1);

    const FullSearch over = fullQuery(index, "25h");
    ASSERT_TRUE(over.called);
    EXPECT_FALSE(over.exact);
    EXPECT_FALSE(over.near);
    EXPECT_FALSE(over.rearranges);
    EXPECT_EQ(index.cachedSearchResultCount(), 1) << "the index was not asked";

    // A code too long to expand is refused the same way, and the exact-list and near-match
    // queries answer none.
    EXPECT_FALSE(fullQuery(index, "5000h").exact);
    EXPECT_TRUE(fullQuery(index, "5000h").called);
    EXPECT_FALSE(TemplatesManager::layoutsFromCode("25h", {}, &index, {}));
    EXPECT_FALSE(TemplatesManager::nonExactMatchLayoutForCode("1h1v24h", &index, {}));
    EXPECT_EQ(index.cachedSearchResultCount(), 1);
}

TEST_F(DBLibraryWrapperSearchTest, BackgroundAndPageSideChooseTheTable)
{
    TemplatePickingParams background;
    background.backgroundFrameAlignment = 2;
    const FullSearch withBackground = fullQuery(index, "1v2h", background);
    EXPECT_EQ(numbersOf(withBackground.exact), (QList<qint64>{15}));
    ASSERT_TRUE(withBackground.exact);
    EXPECT_EQ(withBackground.exact->first()->backgroundFrameAlignment(), 2);

    // A single page searches the page rows: the page layouts of category A alone.
    TemplatePickingParams singlePage;
    singlePage.pageSide = PageSide::LastSinglePage;
    const FullSearch page = fullQuery(index, "1h", singlePage);
    const QStringList keys = searchKeysOf(page.exact);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_TRUE(keys.first().contains("uuid-20")) << keys.first().toStdString();
    EXPECT_TRUE(page.exact->first()->isSinglePageTemplate());
    // 'v' on a page is the other page layout, as a near match of nothing: one letter only
    // has itself and the square as candidates.
    EXPECT_FALSE(page.near);

    // Composed pairs are spread rows of type 1 and come after the designed ones.
    const FullSearch pairs = fullQuery(index, "2h");
    const QList<qint64> numbers = numbersOf(pairs.exact);
    ASSERT_EQ(numbers.size(), 5);
    EXPECT_EQ(numbers.mid(0, 4), (QList<qint64>{13, 19, 12, 23}));
    const TemplateLayoutPtr pair = pairs.exact->at(4);
    EXPECT_EQ(pair->arrayFrames().size(), 2);
    EXPECT_TRUE(pair->isPageBaseTemplate());
    EXPECT_EQ(pair->contentExpanded(), "h h ");
}

TEST_F(DBLibraryWrapperSearchTest, UniqueKeySearchFollowsItsOrderAndBindsThePattern)
{
    const auto byKey = [&](const std::optional<QString> &pattern, const QString &code,
                           const TemplatePickingParams &params = {}) {
        return TemplatesManager::getPageBaseLayoutWithUniqueKey(pattern, code, {}, &index, params);
    };
    EXPECT_FALSE(byKey(std::nullopt, "1v2h")) << "no pattern, no search";

    // An empty pattern adds no key condition: the first exact match of any key.
    const std::optional<LayoutContainer> any = byKey(QString(), "1v2h");
    ASSERT_TRUE(any);
    EXPECT_EQ(numberOf(any->layout()), 1);
    EXPECT_EQ(any->matchType(), LayoutContainer::kExactMatch);
    EXPECT_FALSE(any->rearranges());

    const std::optional<LayoutContainer> exact = byKey("%uuid-4", "1v2h");
    ASSERT_TRUE(exact);
    EXPECT_EQ(numberOf(exact->layout()), 4);
    EXPECT_EQ(exact->matchType(), LayoutContainer::kExactMatch);

    // A key of a near match comes with its moves.
    const std::optional<LayoutContainer> near = byKey("%uuid-3", "1v2h");
    ASSERT_TRUE(near);
    EXPECT_EQ(numberOf(near->layout()), 3);
    EXPECT_EQ(near->matchType(), LayoutContainer::kNearMatch);
    ASSERT_TRUE(near->rearranges());
    EXPECT_EQ(near->rearranges()->size(), 3);

    // With a page side of 0 the exact step wants type 0: the composed pair is not found.
    const QStringList pairKeys = [&] {
        QStringList keys;
        for (const TemplateLayoutPtr &layout : fullQuery(index, "2h").exact.value_or(LayoutList()))
            if (layout->isPageBaseTemplate())
                keys.append(layout->uniqueKey());
        return keys;
    }();
    ASSERT_EQ(pairKeys.size(), 1);
    EXPECT_FALSE(byKey(pairKeys.first(), "2h"));

    // The pattern is text, never SQL.
    for (const QString &pattern :
         {QStringLiteral("%' OR '1'='1"), QStringLiteral("x'; DROP TABLE templates_index; --")})
        EXPECT_FALSE(byKey(pattern, "1v2h")) << pattern.toStdString();
    EXPECT_EQ(numbersOf(fullQuery(index, "1h").exact), (QList<qint64>{9, 10}));
}

TEST_F(DBLibraryWrapperSearchTest, SingleCodeSearchMatchesCountsAndTheContentsPattern)
{
    const auto sorted = [](LayoutList layouts) {
        QList<qint64> numbers = numbersOf(layouts);
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    };
    // Exact: the same counts and a contents pattern in which squares may stand in.
    EXPECT_EQ(sorted(index.searchTemplatesWithCode("1v2h", "v h h ", 0, std::nullopt, 0, {},
                                                   nullptr, LikeState::Neutral, false)),
              (QList<qint64>{1, 7}));
    EXPECT_EQ(sorted(index.searchTemplatesWithCode("1v2h", "v h h ", 0, std::nullopt, 0, {},
                                                   nullptr, LikeState::Disliked, false)),
              QList<qint64>())
        << "another like state";
    // Near: the same counts, only templates whose images must move.
    RearrangementList rearranges;
    const LayoutList near = index.searchTemplatesWithCode("1v2h", "v h h ", 1, std::nullopt, -1, {},
                                                          &rearranges, LikeState::Neutral, false);
    EXPECT_EQ(sorted(near), (QList<qint64>{2, 3, 24}));
    ASSERT_EQ(rearranges.size(), near.size());
    for (const RearrangementResult &result : std::as_const(rearranges))
        EXPECT_GT(result.distance, 0);
    EXPECT_TRUE(index
                    .searchTemplatesWithCode("", "", 0, std::nullopt, 0, {}, nullptr,
                                             LikeState::Neutral, false)
                    .isEmpty());
}

TEST(DBLibraryWrapperSearchLimitTest, OneHundredRowsPerQuery)
{
    SearchLibraryFolders folders;
    LibraryDescriptionBuilder many;
    many.setLibraryId("Many");
    for (qint64 number = 1; number <= 120; ++number)
        many.addSpreadTemplate(searchTemplate(number, "h h "));
    for (qint64 number = 121; number <= 240; ++number)
        many.addSpreadTemplate(searchTemplate(number, "h v "));
    ASSERT_TRUE(many.write(folders.folders.shippedRoot() + "/Many/Many.db"));
    TemplatesManager::globalManager()->loadLibraries(true);
    DBLibraryWrapper index;
    index.updateWithLibraryWithNames({"Many"}, true);

    const FullSearch exact = fullQuery(index, "2h");
    ASSERT_TRUE(exact.exact);
    EXPECT_EQ(exact.exact->size(), 100);
    EXPECT_EQ(numberOf(exact.exact->first()), 1);
    EXPECT_EQ(numberOf(exact.exact->last()), 100);

    const FullSearch near = fullQuery(index, "1v1h");
    ASSERT_TRUE(near.near);
    EXPECT_EQ(near.near->size(), 100);
    ASSERT_TRUE(near.rearranges);
    EXPECT_EQ(near.rearranges->size(), 100);

    // On a miss, another fetch limit than 1 runs the exact query with that limit; a cached
    // pattern answers with the cached list.
    index.clearCachedTemplates();
    const OptionalLayoutList limited = index.getTemplatesForCode("2h", "h h ", 7, {});
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->size(), 7);
    EXPECT_EQ(index.getTemplatesForCode("2h", "h h ", 7, {})->size(), 100);
}

TEST(LayoutContainerTest, MatchTypeFollowsTheMoves)
{
    const auto layout = std::make_shared<TemplateLayout>();
    LayoutContainer container(layout);
    EXPECT_EQ(container.matchType(), LayoutContainer::kExactMatch);

    // Moves make a near match, even an empty list of them; taking them away makes it exact.
    const struct
    {
        std::optional<QList<ImageMove>> moves;
        LayoutContainer::MatchType expected;
    } cases[] = {
        {QList<ImageMove>{{0, 1, std::nullopt}}, LayoutContainer::kNearMatch},
        {QList<ImageMove>{}, LayoutContainer::kNearMatch},
        {std::nullopt, LayoutContainer::kExactMatch},
    };
    for (const auto &c : cases) {
        container.setRearranges(c.moves);
        EXPECT_EQ(container.matchType(), c.expected) << (c.moves ? c.moves->size() : -1);
    }
    EXPECT_EQ(LayoutContainer(layout, RearrangementResult{}).matchType(),
              LayoutContainer::kNearMatch);
}
