/*
 * Checks how single-page records, sorted into lettered categories, become index rows under a rule
 * set read from JSON. Small helpers build the records and rules; the code under test turns them
 * into insert requests, whose parameters are then read by position. Depending on the rule key, the
 * requests are spreads of two pages, single pages, or pages beside a background image. One test
 * goes on to insert the requests and lets the unique key of the table refuse repeated pairs.
 */
#include "IndexSnapshot.h"
#include "TestEnvironment.h"

#include <librarydb/DBLibraryWrapper.h>

#include <gtest/gtest.h>

namespace {

// The contents hold two characters per frame, a letter and a mark that is a space or "*"; "v h*"
// therefore describes two frames.
struct CombinationPageFixture
{
    qint64 id;
    const char *contents;
    bool fullBleed = false;
    bool is3to2 = false;
};

// Builds both halves of a record, the layout object and the description map, from the same
// fixture, so that they cannot disagree.
TemplateRecord pageRecord(const CombinationPageFixture &page, const QString &library = QStringLiteral("Lib"))
{
    auto layout = std::make_shared<TemplateLayout>();
    const QString contents = QString::fromLatin1(page.contents);
    layout->setTemplateId(page.id);
    layout->setLibraryName(library);
    layout->setContentExpanded(contents);
    layout->setFullBleedLayout(page.fullBleed);
    layout->setIs3to2RatioLayout(page.is3to2);
    setNumbersOfHVSLayouts(*layout, contents);
    // Half the text length gives the number of frames: "v h*" has four characters, so frames are
    // placed at x = 10 and x = 110, each 90 wide, without overlap.
    for (qsizetype i = 0; i < contents.size() / 2; ++i) {
        auto frame = std::make_shared<LayoutFrame>();
        frame->setFrame(QRectF(10 + 100 * i, 10, 90, 90));
        layout->arrayFrames().append(frame);
    }
    layout->updateUniqueWithTemplateId(page.id, DBLibraryWrapper::kNoneIndex,
                                       DBLibraryWrapper::kNoneIndex);
    const QVariantMap description{{"TemplateID", page.id},
                                  {"ExpandedString", contents},
                                  {"isFullBleedLayout", page.fullBleed},
                                  {"is3to2Ratio", page.is3to2 ? 1 : 0}};
    return TemplateRecord{layout, description};
}

// 26 category lists with the given records in "A", "B", ...
QList<QList<TemplateRecord>> categories(const QHash<char, QList<CombinationPageFixture>> &byLetter)
{
    // Starts with the complete set of empty lists, so a letter the test does not mention is an
    // existing but empty category.
    QList<QList<TemplateRecord>> lists = DBLibraryWrapper::categoriesArray();
    for (auto it = byLetter.constBegin(); it != byLetter.constEnd(); ++it) {
        // The letter's distance from 'A' is the list index, so 'C' goes to list 2. Only capital
        // letters fit. The hash has no fixed order, but each letter fills its own list, so the
        // result does not depend on it.
        for (const CombinationPageFixture &page : it.value())
            lists[it.key() - 'A'].append(pageRecord(page));
    }
    return lists;
}

// Parameters 12 and 13 of a spread row are the ids of the left and right page. Page 1 beside page
// 2 reads "1-2", and the order of the requests is kept.
QStringList pairsOf(const QList<IndexRow> &requests)
{
    QStringList pairs;
    for (const IndexRow &request : requests)
        pairs.append(QStringLiteral("%1-%2")
                         .arg(request.toParameters().at(12).toLongLong())
                         .arg(request.toParameters().at(13).toLongLong()));
    return pairs;
}

// Text that is no valid rule set becomes an empty one, so a slip in a test's JSON shows up as
// missing requests.
PageCombinationRuleSet rules(const char *json)
{
    return DBLibraryWrapper::rulesetFromJsonText(QString::fromLatin1(json))
        .value_or(PageCombinationRuleSet());
}

// The "*" stands on the side of the letter where the other page goes, and a letter without it is
// used on both sides. Category A holds pages 1 and 3 and B holds page 2, so A with B gives 1-2 and
// 3-2, then with sides changed 2-1 and 2-3.
TEST(DBLibraryWrapperCombinationsTest, PairsFollowTheMarksOfKeysAndEntries)
{
    const auto lists = categories({{'A', {{1, "h "}, {3, "v "}}}, {'B', {{2, "s "}}}});
    struct Case
    {
        const char *ruleset;
        const char *key;
        QStringList pairs;
    };
    // A category paired with itself gives its four pairs once, not once per side, and "!" after
    // the letter drops the pairs of a page with itself, 1-1 and 3-3. Empty categories, lower-case
    // letters, two letters, bare marks and a key absent from the rules give no pairs.
    const Case cases[] = {
        {R"({"A":["B"]})", "A", {"1-2", "3-2", "2-1", "2-3"}},
        {R"({"A":["B*"]})", "A", {"2-1", "2-3"}},  // B only on the left
        {R"({"A":["*B"]})", "A", {"1-2", "3-2"}},  // B only on the right
        {R"({"*A":["B"]})", "*A", {"2-1", "2-3"}}, // A only on the right
        {R"({"A*":["B"]})", "A*", {"1-2", "3-2"}}, // A only on the left
        {R"({"A":["A"]})", "A", {"1-1", "1-3", "3-1", "3-3"}},
        {R"({"A":["A!"]})", "A", {"1-3", "3-1"}},
        {R"({"A":["!B"]})", "A", {"1-2", "3-2", "2-1", "2-3"}},
        {R"({"A":["K"]})", "A", {}},
        {R"({"K":["A"]})", "K", {}},
        {R"({"A":["b","AB","*","!"]})", "A", {}},
        {R"({"a":["B"]})", "a", {}},
        {R"({"A":["B"]})", "Z", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.ruleset) + " " + c.key);
        const QList<IndexRow> requests =
            DBLibraryWrapper::createCombinationOfPageBaseTemplatesUsingRules(
                rules(c.ruleset), QString::fromLatin1(c.key), lists);
        EXPECT_EQ(pairsOf(requests), c.pairs);
    }
}

TEST(DBLibraryWrapperCombinationsTest, PairRowHoldsBothPages)
{
    const TemplateRecord left = pageRecord({4, "v h*"});
    const TemplateRecord right = pageRecord({9, "s "});
    // Set after the record was made, which works because the record holds a pointer to the layout.
    // Only the right page is marked, and parameter 8 of the pair is expected to be 1.
    right.templateLayout->setFullSpreadLayout(true);
    QList<IndexRow> requests;
    DBLibraryWrapper::createPageBaseTemplateFromLayouts({left}, {right}, true, requests);
    ASSERT_EQ(requests.size(), 1);
    const IndexRow &request = requests.first();
    EXPECT_TRUE(request.insertStatement().startsWith("INSERT INTO templates_index ("));
    EXPECT_EQ(request.table, TemplateTableKind::SpreadBased);
    // The contents are joined left before right, giving three frames, one of each letter. The
    // counts are packed five bits apart: 1024 + 32 + 1 = 1057.
    const QVariantList expected = {
        1, "", "v h*s ", 3, 1, 1, 1, "Lib---_4_---_9", 1, 0, 0, 0, 4, 9,
        // (1 << 10) | (1 << 5) | 1; frames from the end: s bit 0, h bit 1, v bit 2
        qint64(1057), qint64(2), qint64(4), qint64(1)};
    // Must be an ASSERT, since the loop below reads by position.
    ASSERT_EQ(request.toParameters().size(), 18);
    // Compared as text, so an int and a qint64 of the same value count as equal.
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(request.toParameters().at(i).toString(), expected.at(i).toString()) << i;
    // Compares pointers: the binding refers to the very layouts of the records and not to copies.
    EXPECT_EQ(request.binding.leftPage, left.templateLayout);
    EXPECT_EQ(request.binding.rightPage, right.templateLayout);
}

// One full-bleed page makes the pair full bleed unless the other page is a square. The pair counts
// as 3:2 when both pages are, or when one is and the other is full bleed. Mixtures with a
// full-bleed page are tried in both orders, since the result must not depend on the side.
TEST(DBLibraryWrapperCombinationsTest, FullBleedAndRatioOfAPair)
{
    struct Case
    {
        const char *name;
        CombinationPageFixture left, right;
        int fullBleed, ratio;
    };
    const Case cases[] = {
        {"full bleed beside plain", {1, "h ", true}, {2, "v "}, 1, 0},
        {"plain beside full bleed", {2, "v "}, {1, "h ", true}, 1, 0},
        {"full bleed beside a square", {1, "h ", true}, {2, "s "}, 0, 0},
        {"a square beside full bleed", {2, "s "}, {1, "h ", true}, 0, 0},
        {"both 3:2", {1, "h ", false, true}, {2, "v ", false, true}, 0, 1},
        {"3:2 beside full bleed", {1, "h ", false, true}, {2, "v ", true}, 1, 1},
        {"full bleed beside 3:2", {2, "v ", true}, {1, "h ", false, true}, 1, 1},
        {"3:2 beside plain", {1, "h ", false, true}, {2, "v "}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<IndexRow> requests;
        DBLibraryWrapper::createPageBaseTemplateFromLayouts({pageRecord(c.left)},
                                                            {pageRecord(c.right)}, true, requests);
        ASSERT_EQ(requests.size(), 1);
        // Parameter 9 of a spread row is the full-bleed flag and parameter 10 the ratio flag.
        EXPECT_EQ(requests.first().toParameters().at(9).toInt(), c.fullBleed);
        EXPECT_EQ(requests.first().toParameters().at(10).toInt(), c.ratio);
    }
}

// Two rule keys are treated apart from the letters: "first+last" gives single pages and
// "background-frames" gives pages with a background. The second also depends on the first, because
// a letter listed in both yields a single page instead of two spreads.
TEST(DBLibraryWrapperCombinationsTest, SinglePagesAndBackgroundPages)
{
    const auto lists = categories({{'C', {{7, "v ", true}}}, {'D', {{8, "h h "}}}});
    const PageCombinationRuleSet set =
        rules(R"({"first+last":["C","C*"],"background-frames":["C","D"]})");

    const QList<IndexRow> single =
        DBLibraryWrapper::createCombinationOfPageBaseTemplatesUsingRules(set, "first+last", lists);
    ASSERT_EQ(single.size(), 1); // "C*" is no plain letter
    EXPECT_TRUE(single.first().insertStatement().startsWith("INSERT INTO page_based_templates ("));
    EXPECT_EQ(single.first().table, TemplateTableKind::PageBased);
    // The positions mean something else than in a spread row: the page id 7 stands alone at 13.
    // One "v" frame is packed as 1 << 5 = 32.
    const QVariantList expectedSingle = {
        1, "", "v ", 1,          0,         1,         0,        "Lib---_7---page_side_0", 0, 0, 1,
        0, 0,  7,    qint64(32), qint64(0), qint64(1), qint64(0)};
    for (qsizetype i = 0; i < expectedSingle.size(); ++i)
        EXPECT_EQ(single.first().toParameters().at(i).toString(), expectedSingle.at(i).toString())
            << i;

    const QList<IndexRow> background =
        DBLibraryWrapper::createCombinationOfPageBaseTemplatesUsingRules(set, "background-frames",
                                                                         lists);
    // C gives one row and D two, which makes three.
    ASSERT_EQ(background.size(), 3);
    // C is also a first and last page: one single page with a background.
    EXPECT_EQ(background.at(0).toParameters().at(7).toString(), "Lib---_7---page_side_0:bg");
    // The same page from "first+last" has 0 at this position.
    EXPECT_EQ(background.at(0).toParameters().at(12).toInt(), 1);
    // D stands beside a background image, once on each page.
    const struct
    {
        // The side taken by the image has page id 0. The ending ":bg" goes with the page on the
        // left and ":bg_f" with the page on the right, which keeps the two unique keys apart.
        const char *key;
        qint64 left, right;
    } sides[] = {{"Lib---_8:bg", 8, 0}, {"Lib---_8:bg_f", 0, 8}};
    for (int i = 0; i < 2; ++i) {
        // Skips the first request, which is the single page of C.
        const IndexRow &request = background.at(i + 1);
        SCOPED_TRACE(sides[i].key);
        EXPECT_TRUE(request.insertStatement().startsWith("INSERT INTO templates_background ("));
        EXPECT_EQ(request.table, TemplateTableKind::SpreadBasedWithBackground);
        EXPECT_EQ(request.toParameters().at(0).toInt(), 0);
        EXPECT_EQ(request.toParameters().at(7).toString(), sides[i].key);
        EXPECT_EQ(request.toParameters().at(8).toInt(), 1);  // full spread
        EXPECT_EQ(request.toParameters().at(11).toInt(), 1); // b_alignment
        EXPECT_EQ(request.toParameters().at(12).toLongLong(), sides[i].left);
        EXPECT_EQ(request.toParameters().at(13).toLongLong(), sides[i].right);
    }

    // Without a "first+last" list every background entry stands beside the image.
    const QList<IndexRow> withoutFirstLast =
        DBLibraryWrapper::createCombinationOfPageBaseTemplatesUsingRules(
            rules(R"({"background-frames":["C","D"]})"), "background-frames", lists);
    // C is now treated like D, so two entries with two sides each make four rows.
    EXPECT_EQ(withoutFirstLast.size(), 4);
}

// Follows a rule set from its JSON text to the rows in the tables: one request list per key, then
// one insertion of all lists.
TEST(DBLibraryWrapperCombinationsTest, OneRequestListPerKeyInRuleSetOrder)
{
    LibraryReadResult readResult;
    readResult.templatesPagabaseSortedByCaterogyId =
        categories({{'A', {{1, "h "}}}, {'B', {{2, "v "}}}, {'C', {{3, "s "}}}});
    DBLibraryWrapper index;
    // Without rules there are no request lists at all, even though the categories hold pages.
    EXPECT_TRUE(index.calculateSpreadBaseTemplateCombination(readResult).isEmpty());

    // The keys are deliberately unsorted here, while the lists come out as A, B, X, first+last.
    // "X" has no entries and still gets its empty list, so positions keep matching the keys.
    readResult.templatesRulset = rules(R"({"first+last":["C"],"B":["A"],"A":["B"],"X":[]})");
    const QList<QList<IndexRow>> lists = index.calculateSpreadBaseTemplateCombination(readResult);
    ASSERT_EQ(lists.size(), 4);
    EXPECT_EQ(pairsOf(lists.at(0)), (QStringList{"1-2", "2-1"})); // "A"
    EXPECT_EQ(pairsOf(lists.at(1)), (QStringList{"2-1", "1-2"})); // "B"
    EXPECT_TRUE(lists.at(2).isEmpty());                           // "X"
    EXPECT_EQ(lists.at(3).size(), 1);                             // "first+last"

    // "A" lists B and "B" lists A: the second copy of every pair is refused once in the index.
    ScopedFolvaraHome home;
    // Must be in place before insertData(), because the refused rows are reported only through the
    // log.
    LogCapture log;
    index.insertData(lists);
    // "A" and "B" together request four spreads, 1-2 and 2-1 twice. The two repeats are refused
    // and the insertion goes on, so the single page of the last list still arrives.
    EXPECT_EQ(index.rowCount(TemplateTableKind::SpreadBased), 2);
    EXPECT_EQ(index.rowCount(TemplateTableKind::PageBased), 1);
    EXPECT_TRUE(log.contains("error: UNIQUE constraint failed: templates_index.unique_key"));
    const IndexSnapshot rows(index.serializedInmemoryDatabase().value_or(QByteArray()));
    EXPECT_EQ(rows.value("SELECT group_concat(unique_key, ' ') FROM templates_index").toString(),
              "Lib---_1_---_2 Lib---_2_---_1");
}

// Marks are stripped on both sides of a letter, while a longer key such as "first+last" passes
// unchanged. Text that is empty, malformed or no JSON object gives no rule set at all.
TEST(DBLibraryWrapperCombinationsTest, CategoryLetterWithoutMarks)
{
    EXPECT_EQ(DBLibraryWrapper::readCategoryLetterFromValueNew("*A!"), "A");
    EXPECT_EQ(DBLibraryWrapper::readCategoryLetterFromValueNew("B*"), "B");
    EXPECT_EQ(DBLibraryWrapper::readCategoryLetterFromValueNew("first+last"), "first+last");
    EXPECT_FALSE(DBLibraryWrapper::rulesetFromJsonText("").has_value());
    EXPECT_FALSE(DBLibraryWrapper::rulesetFromJsonText("[\"A\"]").has_value());
    EXPECT_FALSE(DBLibraryWrapper::rulesetFromJsonText("{not json").has_value());
    // Bad values inside a valid object are tolerated: the number and the null are dropped from the
    // entries of "A", and "B", whose value is a string and not an array, stays as a key without
    // entries.
    const auto mixed = DBLibraryWrapper::rulesetFromJsonText(R"({"A":["B",3,null,"C"],"B":"A"})");
    ASSERT_TRUE(mixed);
    ASSERT_EQ(mixed->size(), 2);
    EXPECT_EQ(mixed->at(0).entries, (QStringList{"B", "C"}));
    EXPECT_TRUE(mixed->at(1).entries.isEmpty());
}

} // namespace
