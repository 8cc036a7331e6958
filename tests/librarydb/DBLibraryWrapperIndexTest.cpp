/*
 * Tests the in-memory SQLite index that DBLibraryWrapper fills from template library files: its
 * schema, its rows, and how a row leads back to a layout object. Most tests describe a small
 * library with a builder, write it under a scoped home folder, read it back and feed it to an
 * index local to the test. Results are read through the wrapper's own calls and through SQL on a
 * serialized copy of the database. Layouts are looked up by table and row id, so ids are checked
 * after filling, refilling, clearing and restoring.
 */
#include "IndexSnapshot.h"
#include "LibraryDescriptionBuilder.h"
#include "TestEnvironment.h"

#include <librarydb/DBLibraryWrapper.h>
#include <platform/CrashReportClient.h>
#include <platform/KeyedArchive.h>
#include <templates/TemplateLibrary.h>

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Builds a template whose frames follow from its contents text, two characters to a frame: a
// letter and then a blank or a '*'. The text "v h h " has 6 characters and gives 3 frames, while
// empty text gives none. The frames start at 40 + number from the top, so templates with different
// numbers never have identical frames.
FixtureTemplate fixture(qint64 number, const QString &expanded, qint64 category = 0,
                        const QString &uuidPrefix = QStringLiteral("uuid-"))
{
    FixtureTemplate t;
    t.number = number;
    t.expanded = expanded;
    t.category = category;
    // With 3 frames on a spread the width is 2048 / 3 = 682.67, so frame 1 starts at x = 692.67,
    // the value FillGivesTheLibraryRowsAndTheirLayouts expects. Two frames on a page are 512 wide
    // each.
    const qsizetype count = expanded.size() / 2;
    // Page layouts lie on the left page; spread layouts across the spread.
    const double width = category == 0 ? 2048.0 / qMax<qsizetype>(count, 1) : 1024.0 / count;
    for (qsizetype i = 0; i < count; ++i)
        t.frames.append(QRectF(width * i + 10, 40 + number, width - 20, 500));
    // An empty prefix leaves the uuid unset. TwoLibrariesKeepTheirRowsApart relies on this to get
    // keys built from the library name and the template id, such as "Travel---_1".
    if (!uuidPrefix.isEmpty())
        t.uuid = uuidPrefix + QString::number(number);
    return t;
}

// Three spread layouts (one with a background) and five page layouts in categories A to D.
// Template numbers equal the row ids the writer gives them.
LibraryDescriptionBuilder weddingLibrary(const QString &libraryId = QStringLiteral("wedding-id"),
                                         const QString &uuidPrefix = QStringLiteral("uuid-"))
{
    LibraryDescriptionBuilder builder;
    builder.setLibraryId(libraryId);
    FixtureTemplate spread1 = fixture(1, "v h h ", 0, uuidPrefix);
    spread1.displayName = QStringLiteral("mat-1");
    // Template 2 sets the spread and ratio flags that template 1 leaves alone, so a mix-up of
    // these columns shows in the row checks. Its horizontal twin is template 1.
    FixtureTemplate spread2 = fixture(2, "h*h ", 0, uuidPrefix);
    spread2.fullSpread = true;
    spread2.is3to2 = true;
    spread2.flipedHorizontal = 1;
    FixtureTemplate spread3 = fixture(3, "s v ", 0, uuidPrefix);
    spread3.backgroundFrameType = 2;
    // The background frame covers the whole spread and is put in front of the two frames made from
    // "s v ". The layout therefore has 3 frames while its contents text still describes 2.
    spread3.frames.prepend(QRectF(0, 0, 2048, 1024));
    // Templates 4 and 5 name each other as horizontal twins. Both are in category 1, which is
    // letter A in the ruleset below.
    FixtureTemplate pageA1 = fixture(4, "h ", 1, uuidPrefix);
    pageA1.flipedHorizontal = 5;
    FixtureTemplate pageA2 = fixture(5, "v ", 1, uuidPrefix);
    pageA2.fullBleed = true;
    pageA2.flipedHorizontal = 4;
    FixtureTemplate pageB = fixture(6, "s h ", 2, uuidPrefix);
    FixtureTemplate pageC = fixture(7, "v ", 3, uuidPrefix);
    FixtureTemplate pageD = fixture(8, "h h ", 4, uuidPrefix);
    // The adding order fixes the row ids in the file, spreads 1 to 3 and then pages 4 to 8. The
    // tests use these ids as literals, so a template inserted in the middle shifts keys and
    // expected values throughout the file.
    builder.addSpreadTemplate(spread1)
        .addSpreadTemplate(spread2)
        .addSpreadTemplate(spread3)
        .addPageTemplate(pageA1)
        .addPageTemplate(pageA2)
        .addPageTemplate(pageB)
        .addPageTemplate(pageC)
        .addPageTemplate(pageD)
        .setRuleset(
            QStringLiteral(R"({"A":["B"],"first+last":["C"],"background-frames":["C","D"]})"));
    return builder;
}

// Holds the helpers shared by the tests. Libraries are read through the shared wrapper, but rows
// go into a DBLibraryWrapper that the test creates itself, so its row counts and ids start from
// nothing.
class DBLibraryWrapperIndexTest : public ::testing::Test
{
protected:
    // Writes the library, remembers its path under the name and returns the library as read back
    // from disk. Failures use EXPECT because the ASSERT macros of GoogleTest return without a
    // value and so cannot be used in a function that returns one.
    std::shared_ptr<TemplateLibrary> writeLibrary(const QString &name,
                                                  const LibraryDescriptionBuilder &builder)
    {
        const QString path = home.filePath(QStringLiteral("libs/%1/%1.db").arg(name));
        EXPECT_TRUE(builder.write(path));
        paths.insert(name, path);
        return DBLibraryWrapper::sharedObject()->readLibraryAtPath(path);
    }

    // Looks the path up by library.name(), so the library must come from writeLibrary and report
    // the name it was written under; an unknown name would pass an empty path.
    // RestoredIndexFindsItsLayoutsAgain gives an archive folder and reads the layout archives back
    // from it.
    void fill(DBLibraryWrapper &index, const TemplateLibrary &library,
              const QString &archiveFolder = QString())
    {
        index.buildPageToPageTableForLibrary(library, paths.value(library.name()), archiveFolder);
    }

    // The snapshot is made from a serialized copy, so it shows the index as it was at the call;
    // take a new one after changing the index. A failed serialization becomes an empty byte array,
    // which TablesAndIndexesAsDeclared guards against with isValid().
    static IndexSnapshot snapshot(const DBLibraryWrapper &index)
    {
        return IndexSnapshot(index.serializedInmemoryDatabase().value_or(QByteArray()));
    }

    // Every row of the three library tables leads to a layout with the row's own key.
    static void expectRowsLeadToTheirLayouts(const DBLibraryWrapper &index,
                                             const IndexSnapshot &rows)
    {
        // The three queries select the same columns because layoutForRow takes them as arguments.
        // The table kind and the SQL table name have to stay paired, since ids are counted
        // separately in each table and the same id means different rows.
        const struct
        {
            TemplateTableKind table;
            const char *sql;
        } tables[] = {
            {TemplateTableKind::SpreadBased,
             "SELECT id, unique_key, contents_expanded, full_spread_layout, full_bleed_layout, "
             "is_3_2_ratio, b_alignment FROM templates_index"},
            {TemplateTableKind::SpreadBasedWithBackground,
             "SELECT id, unique_key, contents_expanded, full_spread_layout, full_bleed_layout, "
             "is_3_2_ratio, b_alignment FROM templates_background"},
            {TemplateTableKind::PageBased,
             "SELECT id, unique_key, contents_expanded, full_spread_layout, full_bleed_layout, "
             "is_3_2_ratio, b_alignment FROM page_based_templates"},
        };
        for (const auto &t : tables) {
            for (const QVariantMap &row : rows.rows(QString::fromLatin1(t.sql))) {
                const QString key = row.value("unique_key").toString();
                SCOPED_TRACE(key.toStdString());
                // The unique key is not passed in, so comparing it afterwards is a real check that
                // table and id led to the right layout and not merely to one with the same
                // contents.
                const TemplateLayoutPtr layout = index.layoutForRow(
                    t.table, row.value("id").toLongLong(),
                    row.value("contents_expanded").toString(),
                    row.value("full_spread_layout").toBool(),
                    row.value("full_bleed_layout").toBool(), row.value("is_3_2_ratio").toBool(),
                    row.value("b_alignment").toLongLong());
                // A missing layout ends this helper before the pointer is used, but not the
                // calling test. The trace above names the key of the row that failed.
                ASSERT_TRUE(layout);
                EXPECT_EQ(layout->uniqueKey(), key);
                EXPECT_EQ(layout->contentExpanded(), row.value("contents_expanded").toString());
            }
        }
    }

    // GoogleTest creates a new fixture object for each test, so neither the files nor the paths
    // carry over from one test to the next.
    ScopedFolvaraHome home;
    QHash<QString, QString> paths;
};

TEST_F(DBLibraryWrapperIndexTest, TablesAndIndexesAsDeclared)
{
    DBLibraryWrapper index;
    const IndexSnapshot rows = snapshot(index);
    ASSERT_TRUE(rows.isValid());
    // Turns the column list of a table into one line of text, for example "like_state INTEGER
    // DEFAULT 1", so that names, types, defaults and order are compared in one step. A column
    // without a default gets no suffix.
    const auto columns = [&rows](const char *table) {
        QStringList result;
        for (const QVariantMap &column :
             rows.rows(QStringLiteral("PRAGMA table_info(\"%1\")").arg(QLatin1String(table))))
            result.append(column.value("name").toString() + ' ' + column.value("type").toString()
                          + (column.value("dflt_value").isValid()
                                 ? " DEFAULT " + column.value("dflt_value").toString()
                                 : QString()));
        return result.join(", ");
    };
    const QString common = "id INTEGER, type INTEGER, name STRING, contents_expanded TEXT, "
                           "frames_count INTEGER, h_frames_count INTEGER, v_frames_count INTEGER, "
                           "s_frames_count INTEGER, unique_key STRING, ";
    const QString masks =
        "contents_expanded_code INTEGER DEFAULT 0, horizontal_mask INTEGER "
        "DEFAULT 0, vertical_mask INTEGER DEFAULT 0, square_mask INTEGER DEFAULT 0";
    // The defaults of b_alignment differ on purpose between the expected texts: 0 for
    // templates_index, none for page_based_templates and 1 for the other two. An insert that
    // leaves the column out thus gets a different value in each of these cases.
    EXPECT_EQ(columns("templates_index"),
              common
                  + "full_spread_layout BOOLEAN, full_bleed_layout BOOLEAN, is_3_2_ratio "
                    "INTEGER, like_state INTEGER DEFAULT 1, b_alignment INTEGER DEFAULT 0, "
                    "left_page_spread_id INTEGER DEFAULT 0, right_page_spread_id INTEGER "
                    "DEFAULT 0, "
                  + masks);
    EXPECT_EQ(columns("page_based_templates"),
              common
                  + "page_side INTEGER, full_spread_layout BOOLEAN, full_bleed_layout BOOLEAN, "
                    "is_3_2_ratio BOOLEAN, like_state INTEGER DEFAULT 1, b_alignment INTEGER, "
                    "page_spread_id INTEGER DEFAULT 0, "
                  + masks);
    EXPECT_EQ(columns("templates_background"),
              common
                  + "full_spread_layout BOOLEAN, full_bleed_layout BOOLEAN, is_3_2_ratio "
                    "INTEGER, like_state INTEGER DEFAULT 1, b_alignment INTEGER DEFAULT 1, "
                    "left_page_spread_id INTEGER DEFAULT 0, right_page_spread_id INTEGER "
                    "DEFAULT 0, "
                  + masks);
    EXPECT_EQ(columns("custom_templates"),
              common
                  + "page_side INTEGER, full_spread_layout BOOLEAN, full_bleed_layout BOOLEAN, "
                    "is_3_2_ratio INTEGER, like_state INTEGER DEFAULT 1, b_alignment INTEGER "
                    "DEFAULT 1, content_hash TEXT, "
                  + masks);
    // Uniqueness has to come from a constraint in the table declaration and not from a separate
    // CREATE UNIQUE INDEX. SQLite gives the automatic index behind such a constraint a NULL sql
    // text, so this query does not see it; the loop at the end of the test counts it instead.
    EXPECT_EQ(rows.value("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql LIKE "
                         "'%UNIQUE%'")
                  .toLongLong(),
              0);

    // Leaving out the rows with NULL sql drops the automatic indexes. Ordering by rowid lists the
    // others as they were created, so the creation order is part of what is checked.
    const QList<QVariantMap> indexes = rows.rows(
        "SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
        "ORDER BY rowid");
    // The declared index of each table, then the three per library table that read one contents
    // code in the order of the exact and of the near search, and one arrangement of a code.
    const struct
    {
        // Holds the index name and the table name separated by a blank, the same form the loop
        // below builds from the query result.
        const char *index;
        const char *columns;
    } expected[] = {
        {"count_index templates_index", "(contents_expanded_code, id)"},
        {"page_based_templates_index page_based_templates", "(contents_expanded_code, id)"},
        {"templates_background_index templates_background", "(contents_expanded_code, id)"},
        {"custom_templates_index custom_templates", "(contents_expanded_code, id)"},
        {"templates_index_exact_order templates_index",
         "(contents_expanded_code, like_state, type, id)"},
        {"templates_index_near_order templates_index", "(contents_expanded_code, like_state, id)"},
        {"templates_index_arrangement_order templates_index",
         "(contents_expanded_code, square_mask, horizontal_mask, vertical_mask, type, "
         "like_state, id)"},
        {"page_based_templates_exact_order page_based_templates",
         "(contents_expanded_code, like_state, type, id)"},
        {"page_based_templates_near_order page_based_templates",
         "(contents_expanded_code, like_state, id)"},
        {"page_based_templates_arrangement_order page_based_templates",
         "(contents_expanded_code, square_mask, horizontal_mask, vertical_mask, type, "
         "like_state, id)"},
        {"templates_background_exact_order templates_background",
         "(contents_expanded_code, like_state, type, id)"},
        {"templates_background_near_order templates_background",
         "(contents_expanded_code, like_state, id)"},
        {"templates_background_arrangement_order templates_background",
         "(contents_expanded_code, square_mask, horizontal_mask, vertical_mask, type, "
         "like_state, id)"},
    };
    // Four declared indexes plus three for each of the three library tables make 13;
    // custom_templates has just its declared one. The size must match before the loop, which uses
    // one position for both lists.
    ASSERT_EQ(indexes.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        EXPECT_EQ(indexes.at(i).value("name").toString() + ' '
                      + indexes.at(i).value("tbl_name").toString(),
                  expected[i].index);
        EXPECT_TRUE(indexes.at(i).value("sql").toString().endsWith(expected[i].columns)) << i;
    }
    // unique_key is UNIQUE in every table.
    for (const char *table :
         {"templates_index", "page_based_templates", "templates_background", "custom_templates"}) {
        EXPECT_EQ(rows.value(QStringLiteral("SELECT count(*) FROM pragma_index_list('%1') WHERE "
                                            "\"unique\" = 1")
                                 .arg(QLatin1String(table)))
                      .toLongLong(),
                  1)
            << table;
    }
}

TEST_F(DBLibraryWrapperIndexTest, RegexpMatchesAnywhereInTheText)
{
    // Runs on a bare connection first, so the function is tested apart from the wrapper. SQLite
    // registers functions per connection, which is why the index needs its own check further down.
    const LibraryDatabase::Connection db = LibraryDatabase::openInMemory();
    ASSERT_TRUE(LibraryDatabase::registerRegexp(db.get()));
    struct Case
    {
        const char *text;
        const char *pattern;
        int expected;
    };
    const Case cases[] = {
        {"hvh", "v h", 0},          // the blank is part of the pattern
        {"h v h", "v", 1},          // anywhere in the text
        {"v h*h ", "h\\*", 1},      // an escaped priority mark
        {"v*h ", "^[vs][*\\s]", 1}, // classes of the expanded contents
        {"h ", "(", 0},             // an invalid pattern does not match
        {"H ", "h", 0},             // no options: case matters
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        // SQLite turns "X REGEXP Y" into regexp(Y, X), so the text is bound first here although
        // the function receives the pattern first.
        LibraryDatabase::Statement statement(db.get(), "SELECT ? REGEXP ?");
        ASSERT_TRUE(
            statement.bindAll({QString::fromLatin1(c.text), QString::fromLatin1(c.pattern)}));
        ASSERT_EQ(statement.step(), SQLITE_ROW);
        EXPECT_EQ(statement.int64(0), c.expected);
    }
    // Called directly, the pattern comes first: this looks for 'h' in a NULL text. The result is 0
    // and not NULL, so a row without text simply does not match.
    LibraryDatabase::Statement nullText(db.get(), "SELECT regexp('h', NULL)");
    ASSERT_EQ(nullText.step(), SQLITE_ROW);
    EXPECT_EQ(nullText.int64(0), 0);
    // The error is expected from step() with the function's own message. The function therefore
    // has to accept any number of arguments when it is registered; otherwise SQLite would refuse
    // the statement while preparing it.
    LibraryDatabase::Statement threeArguments(db.get(), "SELECT regexp('a', 'b', 'c')");
    EXPECT_EQ(threeArguments.step(), SQLITE_ERROR);
    EXPECT_EQ(LibraryDatabase::lastError(db.get()), "Invalid argument count");

    // The index has the function too.
    DBLibraryWrapper index;
    // The row is inserted just when the REGEXP condition holds, so the row count of 1 below shows
    // that the function exists on the index's connection and matched.
    EXPECT_TRUE(index.updateInmemoryDatabaseWithRequest(
        {.statement =
             "INSERT INTO custom_templates (unique_key) SELECT 'k' WHERE 'h v h' REGEXP 'v'",
         .parameters = {}}));
    EXPECT_EQ(index.rowCount(TemplateTableKind::Custom), 1);
    LogCapture log;
    // A statement that fails while running makes the call return false and leaves SQLite's message
    // in the log.
    EXPECT_FALSE(index.updateInmemoryDatabaseWithRequest(
        {.statement = "SELECT regexp(?, ?, ?)", .parameters = {"a", "b", "c"}}));
    EXPECT_TRUE(log.contains("error: Invalid argument count"));
}

TEST_F(DBLibraryWrapperIndexTest, FillGivesTheLibraryRowsAndTheirLayouts)
{
    const auto library = writeLibrary("Wedding", weddingLibrary());
    DBLibraryWrapper index;
    fill(index, *library);
    const IndexSnapshot rows = snapshot(index);

    // Library rows go in first, in reading order, with ids from 1.
    const QList<QVariantMap> spreads =
        rows.rows("SELECT * FROM templates_index WHERE type = 0 ORDER BY id");
    ASSERT_EQ(spreads.size(), 2);
    struct Expected
    {
        qint64 id;
        QString name, contents, key;
        qint64 frames, h, v, s, fullSpread, is32, code, hMask, vMask, sMask;
    };
    // The name lists the letter counts and leaves out zeros, so "2h" has no v part. The middle
    // part of the key is the source file number and not the template number: it stays 1 for
    // template 2 as well. The '*' in "h*h " changes neither code nor masks, two h frames give 2 <<
    // 10 = 2048 and mask 3.
    const Expected expected[] = {
        // 'v h h ': h = 2, v = 1 -> (2 << 10) | (1 << 5); last frame is bit 0.
        {1, "2h1v", "v h h ", "wedding-id---1---uuid-1", 3, 2, 1, 0, 0, 0, 2080, 3, 4, 0},
        {2, "2h", "h*h ", "wedding-id---1---uuid-2", 2, 2, 0, 0, 1, 1, 2048, 3, 0, 0},
    };
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.id);
        const QVariantMap &row = spreads.at(e.id - 1);
        EXPECT_EQ(row.value("id").toLongLong(), e.id);
        EXPECT_EQ(row.value("type").toLongLong(), 0);
        EXPECT_EQ(row.value("name").toString(), e.name);
        EXPECT_EQ(row.value("contents_expanded").toString(), e.contents);
        EXPECT_EQ(row.value("unique_key").toString(), e.key);
        EXPECT_EQ(row.value("frames_count").toLongLong(), e.frames);
        EXPECT_EQ(row.value("h_frames_count").toLongLong(), e.h);
        EXPECT_EQ(row.value("v_frames_count").toLongLong(), e.v);
        EXPECT_EQ(row.value("s_frames_count").toLongLong(), e.s);
        EXPECT_EQ(row.value("full_spread_layout").toLongLong(), e.fullSpread);
        EXPECT_EQ(row.value("is_3_2_ratio").toLongLong(), e.is32);
        EXPECT_EQ(row.value("like_state").toLongLong(), 1);
        EXPECT_EQ(row.value("b_alignment").toLongLong(), 0);
        EXPECT_EQ(row.value("left_page_spread_id").toLongLong(), 0);
        EXPECT_EQ(row.value("right_page_spread_id").toLongLong(), 0);
        EXPECT_EQ(row.value("contents_expanded_code").toLongLong(), e.code);
        EXPECT_EQ(row.value("horizontal_mask").toLongLong(), e.hMask);
        EXPECT_EQ(row.value("vertical_mask").toLongLong(), e.vMask);
        EXPECT_EQ(row.value("square_mask").toLongLong(), e.sMask);
    }

    // Composed background rows name the page they were made from in the left or the right column.
    // Requiring 0 in both leaves the one row that was read from the library.
    const QList<QVariantMap> background = rows.rows("SELECT * FROM templates_background WHERE "
                                                    "type = 0 AND left_page_spread_id = 0 AND "
                                                    "right_page_spread_id = 0");
    ASSERT_EQ(background.size(), 1);
    // The id is 1 although the template is number 3, because each table counts its own ids. The
    // alignment 2 is the backgroundFrameType set in weddingLibrary.
    EXPECT_EQ(background.first().value("id").toLongLong(), 1);
    EXPECT_EQ(background.first().value("b_alignment").toLongLong(), 2);
    EXPECT_EQ(background.first().value("contents_expanded").toString(), "s v ");

    // Layout lists in the rows' order; row id i is the layout at position i - 1.
    const QList<TemplateLayoutPtr> spreadList = index.spreadBaseTemplates();
    ASSERT_EQ(spreadList.size(), 2);
    for (qsizetype i = 0; i < spreadList.size(); ++i) {
        EXPECT_EQ(spreadList.at(i)->uniqueKey(), spreads.at(i).value("unique_key").toString());
        EXPECT_EQ(index.rowBinding(TemplateTableKind::SpreadBased, i + 1)->layout,
                  spreadList.at(i));
    }
    const QList<TemplateLayoutPtr> backgroundList = index.spreadBaseTemplatesWithBackground();
    ASSERT_EQ(backgroundList.size(), 1);
    EXPECT_EQ(backgroundList.first()->backgroundFrameAlignment(), 2);
    EXPECT_EQ(backgroundList.first()->numFrames(), 3u);

    // All five page layouts are in this list, but they are not rows of page_based_templates, which
    // holds 2 rows per library made through the ruleset. The template ids start at 4 because the
    // three spreads come first.
    const QList<TemplateLayoutPtr> pages = index.pageBaseTemplates();
    ASSERT_EQ(pages.size(), 5);
    for (qsizetype i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages.at(i)->templateId(), i + 4);

    // The layout read from the file.
    const TemplateLayout &first = *spreadList.first();
    // The type of a layout is not the type column of its row: row 1 has type 0 and its layout has
    // type 1.
    EXPECT_EQ(first.type(), 1);
    EXPECT_EQ(first.libraryName(), "Wedding");
    EXPECT_EQ(first.libraryUUID(), "wedding-id");
    EXPECT_EQ(first.spreadUUID(), "uuid-1");
    EXPECT_EQ(first.sourceFileUUID(), 1);
    EXPECT_EQ(first.templateId(), 1);
    EXPECT_EQ(first.spreadSize(), QSizeF(2048, 1024));
    EXPECT_EQ(first.physicalSpreadSize(), QSizeF(20, 10));
    EXPECT_EQ(first.matIds(), std::optional<QStringList>(QStringList{"mat-1"}));
    ASSERT_EQ(first.arrayFrames().size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        const LayoutFrame &frame = *first.arrayFrames().at(i);
        EXPECT_EQ(frame.ordinalNumber(), i);
        EXPECT_EQ(frame.layoutOrder(), i);
        EXPECT_EQ(frame.frameID(), QStringLiteral("frame-1-%1").arg(i));
        EXPECT_EQ(frame.connections(), 0);
    }
    EXPECT_NEAR(first.arrayFrames().at(1)->frame().x(), 2048.0 / 3 + 10, 1e-3);
    // A spread layout with a horizontal twin.
    EXPECT_EQ(
        spreadList.at(1)->flipedItemsDictionary()->value(FLIPED_HORIZONTAL_INDEX_DICTIONARY_KEY),
        "Wedding---_1");
}

TEST_F(DBLibraryWrapperIndexTest, ReadResultSortsPageLayoutsByCategory)
{
    const auto library = writeLibrary("Wedding", weddingLibrary());
    DBLibraryWrapper index;
    const LibraryReadResult result =
        index.createTemplatesForLibrary(*library, paths.value("Wedding"));
    EXPECT_EQ(result.spreadbaseTemplates.size(), 2);
    EXPECT_EQ(result.templatesWithBackground.size(), 1);
    EXPECT_EQ(result.pagebaseTemplates.size(), 5);
    // Matches the spread layouts with and without a background taken together, 2 + 1; the page
    // layouts are not among them.
    EXPECT_EQ(result.insertTemplates.size(), 3);
    ASSERT_EQ(result.templatesPagabaseSortedByCaterogyId.size(), 26);
    // Category 1 is list 0. Letter A gets templates 4 and 5, while B, C and D get 6, 7 and 8; the
    // lists for the other 22 letters exist but are empty.
    const qsizetype counts[] = {2, 1, 1, 1};
    for (int letter = 0; letter < 26; ++letter)
        EXPECT_EQ(result.templatesPagabaseSortedByCaterogyId.at(letter).size(),
                  letter < 4 ? counts[letter] : 0)
            << char('A' + letter);
    // A page layout of category 3 lands in the list for "C".
    EXPECT_EQ(result.templatesPagabaseSortedByCaterogyId.at(2).first().templateLayout->templateId(),
              7);
    ASSERT_TRUE(result.templatesRulset);
    QStringList keys;
    for (const PageCombinationRule &rule : *result.templatesRulset)
        keys.append(rule.key);
    // The rules come back sorted by key and not in the order written in the ruleset, where
    // "first+last" stands before "background-frames". The upper-case A sorts before both.
    EXPECT_EQ(keys, (QStringList{"A", "background-frames", "first+last"}));

    const QVariantMap description = result.pagebaseTemplates.first().templateObject;
    EXPECT_EQ(description.value("TemplateID").toLongLong(), 4);
    EXPECT_EQ(description.value("CategoryID").toLongLong(), 1);
    EXPECT_EQ(description.value("ExpandedString").toString(), "h ");
    EXPECT_EQ(description.value("FlipedHorizontalTemplate").toLongLong(), 5);
    // -1 stands for no twin. The layout then has no entry for that direction at all, which the
    // last check of this test confirms.
    EXPECT_EQ(description.value("FlipedVerticalTemplate").toLongLong(), -1);
    EXPECT_EQ(description.value("library_id").toString(), "wedding-id");
    EXPECT_EQ(description.value("SpreadUUID").toString(), "uuid-4");
    // Page layouts keep their twins' template ids.
    const TemplateLayoutPtr pageA1 = result.pagebaseTemplates.first().templateLayout;
    EXPECT_EQ(pageA1->flipedItemsDictionary()->value(FLIPED_HORIZONTAL_INDEX_DICTIONARY_KEY), "5");
    EXPECT_FALSE(pageA1->flipedItemsDictionary()->contains(FLIPED_VERTICAL_INDEX_DICTIONARY_KEY));
}

TEST_F(DBLibraryWrapperIndexTest, FramesOfOneNumberMakeOneLayout)
{
    // Two template rows sharing a number read as one layout with the frames of both.
    FixtureTemplate first = fixture(5, "h ");
    FixtureTemplate second = fixture(5, "v ");
    const auto library = writeLibrary(
        "Shared", LibraryDescriptionBuilder().addSpreadTemplate(first).addSpreadTemplate(second));
    DBLibraryWrapper index;
    const LibraryReadResult result =
        index.createTemplatesForLibrary(*library, paths.value("Shared"));
    ASSERT_EQ(result.spreadbaseTemplates.size(), 1);
    EXPECT_EQ(result.spreadbaseTemplates.first().templateLayout->numFrames(), 2u);
    EXPECT_EQ(result.spreadbaseTemplates.first().templateLayout->templateId(), 1);
}

TEST_F(DBLibraryWrapperIndexTest, LetterCountsAtEvenPositions)
{
    struct Case
    {
        const char *contents;
        quint64 h, v, s;
    };
    // In "hvh" the v is at position 1, where a blank or a '*' is expected, so it is skipped and
    // the counts are 2, 0 and 0.
    const Case cases[] = {
        {"v h s h ", 2, 1, 1}, {"h*v*", 1, 1, 0}, {"hvh", 2, 0, 0}, // positions 0 and 2 only
        {"", 0, 0, 0},         {"H v ", 0, 1, 0}, // an upper-case letter is none of the three
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contents);
        TemplateLayout layout;
        setNumbersOfHVSLayouts(layout, QString::fromLatin1(c.contents));
        EXPECT_EQ(layout.numHorizontals(), c.h);
        EXPECT_EQ(layout.numVerticals(), c.v);
        EXPECT_EQ(layout.numSquares(), c.s);
    }
}

TEST_F(DBLibraryWrapperIndexTest, DuplicateRowsAreRejectedAndLogged)
{
    const auto library = writeLibrary("Wedding", weddingLibrary());
    DBLibraryWrapper index;
    fill(index, *library);
    const qint64 spreads = index.rowCount(TemplateTableKind::SpreadBased);
    const qint64 pages = index.rowCount(TemplateTableKind::PageBased);
    const qint64 backgrounds = index.rowCount(TemplateTableKind::SpreadBasedWithBackground);
    const TemplateLayoutPtr firstLayout =
        index.layoutForRow(TemplateTableKind::SpreadBased, 1, {}, false, false, false, 0);

    LogCapture log;
    // The crash client is shared by the whole process, so entries left by earlier code have to go
    // before the reports of the second fill can be counted.
    CrashReportClient::shared().clear();
    fill(index, *library);
    EXPECT_EQ(index.rowCount(TemplateTableKind::SpreadBased), spreads);
    EXPECT_EQ(index.rowCount(TemplateTableKind::PageBased), pages);
    EXPECT_EQ(index.rowCount(TemplateTableKind::SpreadBasedWithBackground), backgrounds);
    EXPECT_TRUE(log.contains("error: UNIQUE constraint failed"));
    // One report is expected for each rejected row, and a second fill has every row of the first
    // one rejected. Batching the inserts or stopping at the first error would change this number.
    EXPECT_EQ(qsizetype(CrashReportClient::shared().entries().size()),
              qsizetype(spreads + pages + backgrounds));
    // Rows keep leading to the layouts they were made from.
    EXPECT_EQ(index.layoutForRow(TemplateTableKind::SpreadBased, 1, {}, false, false, false, 0),
              firstLayout);
}

TEST_F(DBLibraryWrapperIndexTest, ClearingRestartsEveryTableAtOne)
{
    const auto library = writeLibrary("Wedding", weddingLibrary());
    DBLibraryWrapper index;
    fill(index, *library);
    // A custom row is added by hand so that this table also has something to clear.
    ASSERT_TRUE(index.updateInmemoryDatabaseWithRequest(
        {.statement = "INSERT INTO custom_templates (unique_key) VALUES (?)",
         .parameters = {"c1"}}));
    index.clearInmemoryDatabaseAndStoredObjects();
    for (const auto table :
         {TemplateTableKind::SpreadBased, TemplateTableKind::PageBased,
          TemplateTableKind::SpreadBasedWithBackground, TemplateTableKind::Custom})
        EXPECT_EQ(index.rowCount(table), 0);
    EXPECT_TRUE(index.spreadBaseTemplates().isEmpty());
    EXPECT_TRUE(index.pageBaseTemplates().isEmpty());
    EXPECT_TRUE(index.spreadBaseTemplatesWithBackground().isEmpty());
    EXPECT_TRUE(index.customTemplates().isEmpty());
    EXPECT_FALSE(index.rowBinding(TemplateTableKind::SpreadBased, 1));

    // Filling again shows that the unique keys are free once more and that the ids restart. If the
    // ids went on counting while the layout lists were emptied, the rule that row id i is the
    // layout at position i - 1 would no longer hold.
    fill(index, *library);
    ASSERT_TRUE(index.updateInmemoryDatabaseWithRequest(
        {.statement = "INSERT INTO custom_templates (unique_key) VALUES (?)",
         .parameters = {"c2"}}));
    const IndexSnapshot rows = snapshot(index);
    for (const char *table :
         {"templates_index", "page_based_templates", "templates_background", "custom_templates"})
        EXPECT_EQ(rows.value(QStringLiteral("SELECT min(id) FROM %1").arg(table)).toLongLong(), 1)
            << table;
    // Two layouts and not four: the lists were emptied together with the tables.
    EXPECT_EQ(index.spreadBaseTemplates().size(), 2);
}

TEST_F(DBLibraryWrapperIndexTest, UnreadableLibraryAddsNothing)
{
    const QString path = home.filePath("libs/Broken/Broken.db");
    // QFile does not create missing folders, so the folder has to exist before the file is opened
    // for writing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a container");
    file.close();
    // The library object is made by hand, so the unreadable file is first met while the index is
    // being filled. The failure is logged, and neither rows nor layouts are left behind.
    TemplateLibrary library;
    library.setName("Broken");
    DBLibraryWrapper index;
    LogCapture log;
    index.buildPageToPageTableForLibrary(library, path);
    EXPECT_EQ(index.rowCount(TemplateTableKind::SpreadBased), 0);
    EXPECT_EQ(index.rowCount(TemplateTableKind::PageBased), 0);
    EXPECT_TRUE(index.spreadBaseTemplates().isEmpty());
    EXPECT_TRUE(log.contains("Could not decrypt the library file"));
}

TEST_F(DBLibraryWrapperIndexTest, ComposedRowsCarryTheKeysOfTheirLayouts)
{
    const auto library = writeLibrary("Wedding", weddingLibrary());
    DBLibraryWrapper index;
    fill(index, *library);
    const IndexSnapshot rows = snapshot(index);
    EXPECT_EQ(rows.value("SELECT count(*) FROM templates_index WHERE type = 1").toLongLong(), 4);
    // A row composed of two pages joins the parts of both keys with '|', left page first: source
    // files 1 and 1, then uuid-4 and uuid-6.
    EXPECT_EQ(rows.value("SELECT unique_key FROM templates_index WHERE left_page_spread_id = 4 AND "
                         "right_page_spread_id = 6")
                  .toString(),
              "wedding-id---1|1---uuid-4|uuid-6");
    // Page 8 is in category D, which the ruleset lists under "background-frames". It appears once
    // as the left page with the suffix ":bg" and once as the right page with ":bg_f", so the two
    // rows do not clash on unique_key.
    EXPECT_EQ(
        rows.value("SELECT unique_key FROM templates_background WHERE left_page_spread_id = 8")
            .toString(),
        "wedding-id---1---uuid-8:bg");
    EXPECT_EQ(
        rows.value("SELECT unique_key FROM templates_background WHERE right_page_spread_id = 8")
            .toString(),
        "wedding-id---1---uuid-8:bg_f");
    // Page 7 is in category C, which is under both "first+last" and "background-frames". Its row
    // goes into page_based_templates, and the key also carries the page side.
    EXPECT_EQ(
        rows.value("SELECT unique_key FROM page_based_templates WHERE b_alignment = 1").toString(),
        "wedding-id---1---uuid-7---page_side_0:bg");
    expectRowsLeadToTheirLayouts(index, rows);
}

TEST_F(DBLibraryWrapperIndexTest, TwoLibrariesKeepTheirRowsApart)
{
    // Same template ids in both; the second has no spread identifiers (numbered keys).
    const auto wedding = writeLibrary("Wedding", weddingLibrary());
    const auto travel = writeLibrary("Travel", weddingLibrary("travel-id", QString()));
    DBLibraryWrapper index;
    fill(index, *wedding);
    fill(index, *travel);
    const IndexSnapshot rows = snapshot(index);

    // Nothing of the second library collides with the first.
    EXPECT_EQ(index.rowCount(TemplateTableKind::SpreadBased), 12);
    EXPECT_EQ(index.rowCount(TemplateTableKind::SpreadBasedWithBackground), 6);
    EXPECT_EQ(index.rowCount(TemplateTableKind::PageBased), 4);
    EXPECT_EQ(index.spreadBaseTemplates().size(), 4);
    EXPECT_EQ(index.pageBaseTemplates().size(), 10);
    // The first library takes ids 1 to 6, so the second starts at 7. Its layout is at position 2
    // of the list, so the rule of id minus 1 holds just for the rows read from the first library;
    // use rowBinding for the others.
    EXPECT_EQ(rows.value("SELECT unique_key FROM templates_index WHERE id = 7").toString(),
              "Travel---_1");
    EXPECT_EQ(rows.value("SELECT unique_key FROM templates_index WHERE type = 1 AND id > 7 ORDER "
                         "BY id")
                  .toString(),
              "Travel---_4_---_6");

    expectRowsLeadToTheirLayouts(index, rows);
    // Composed rows of the second library are made of its own pages, not of the first's.
    for (const QVariantMap &row : rows.rows("SELECT * FROM templates_index WHERE type = 1")) {
        // A composed row is bound to two page layouts. Both libraries have pages with ids 4 to 8,
        // so the page id alone cannot tell whose page is meant; the library name of the bound
        // layouts settles it.
        const auto binding =
            index.rowBinding(TemplateTableKind::SpreadBased, row.value("id").toLongLong());
        ASSERT_TRUE(binding);
        const QString expectedLibrary =
            row.value("unique_key").toString().startsWith("Travel") ? "Travel" : "Wedding";
        EXPECT_EQ(binding->leftPage->libraryName(), expectedLibrary);
        EXPECT_EQ(binding->rightPage->libraryName(), expectedLibrary);
    }
}

TEST_F(DBLibraryWrapperIndexTest, RestoredIndexFindsItsLayoutsAgain)
{
    const auto wedding = writeLibrary("Wedding", weddingLibrary());
    const auto travel = writeLibrary("Travel", weddingLibrary("travel-id", QString()));
    DBLibraryWrapper built;
    // The folder is named "key.bundle" and the archives inside it are "key_sp", "key_bg" and
    // "key_pb", for spreads, backgrounds and pages.
    const QString archives = home.filePath("cache/key.bundle");
    fill(built, *wedding, archives);
    fill(built, *travel, archives);

    // The archives hold the whole lists, both libraries.
    const auto decode = [&archives](const char *suffix) {
        QFile file(QDir(archives).filePath(QStringLiteral("key%1").arg(suffix)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << suffix;
        QList<TemplateLayoutPtr> layouts;
        const auto objects = KeyedUnarchiver::unarchivedObjectList(
            file.readAll(), TemplateLayout::archiveClassList());
        for (const ArchivablePtr &object : objects.value_or(QList<ArchivablePtr>()))
            layouts.append(std::dynamic_pointer_cast<TemplateLayout>(object));
        return layouts;
    };
    const QList<TemplateLayoutPtr> spreads = decode("_sp");
    const QList<TemplateLayoutPtr> backgrounds = decode("_bg");
    const QList<TemplateLayoutPtr> pages = decode("_pb");
    ASSERT_EQ(spreads.size(), 4);
    ASSERT_EQ(backgrounds.size(), 2);
    ASSERT_EQ(pages.size(), 10);
    // The order matters as well as the contents, so keys are compared position by position with
    // the lists of the index that wrote the archives.
    for (qsizetype i = 0; i < spreads.size(); ++i)
        EXPECT_EQ(spreads.at(i)->uniqueKey(), built.spreadBaseTemplates().at(i)->uniqueKey());

    DBLibraryWrapper restored;
    // The rows come first, then the layout lists, then the bindings, because rebuilding connects
    // the two and needs both in place. The serialized database holds no layout objects, so the
    // bindings cannot come from it.
    ASSERT_TRUE(restored.replaceInmemoryDatabaseWithData(*built.serializedInmemoryDatabase()));
    restored.appendTemplateLists(spreads, backgrounds, pages);
    EXPECT_EQ(restored.rebuildRowBindings(), 0);
    expectRowsLeadToTheirLayouts(restored, snapshot(restored));

    // Data that is no database is refused, and the rows already loaded stay as they were.
    EXPECT_FALSE(restored.replaceInmemoryDatabaseWithData(QByteArray("no database")));
    EXPECT_EQ(restored.rowCount(TemplateTableKind::SpreadBased), 12);
}

} // namespace

namespace {

TEST_F(DBLibraryWrapperIndexTest, ShippedLibrariesFillCleanly)
{
    const QDir shipped(testResourceDirectory() + QStringLiteral("/Libraries"));
    // Sorted by name, so the libraries are filled in the same order on every run and a failure can
    // be repeated.
    const QStringList names = shipped.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // The build always lays them out: none means the build or the resource folder is wrong.
    ASSERT_FALSE(names.isEmpty()) << "no shipped libraries in " << shipped.path().toStdString();
    // One index takes all libraries, so a key that two libraries share would break the UNIQUE
    // constraint and show up as an "error:" line in the log.
    DBLibraryWrapper index;
    LogCapture log;
    for (const QString &name : names) {
        const QString path = shipped.filePath(name + "/" + name + ".db");
        const auto library = DBLibraryWrapper::sharedObject()->readLibraryAtPath(path);
        EXPECT_NE(library->pageOrientation(), LibraryPageOrientation::Unknown)
            << name.toStdString();
        index.buildPageToPageTableForLibrary(*library, path);
    }
    // No row of one library collides with another row, and every row leads to its layout.
    EXPECT_FALSE(log.contains(QStringLiteral("error:"))) << log.lines().join('\n').toStdString();
    EXPECT_GT(index.rowCount(TemplateTableKind::SpreadBased), 0);
    expectRowsLeadToTheirLayouts(index, snapshot(index));
}

} // namespace
