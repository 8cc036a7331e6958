/*
 * Builds and runs the SQL that finds templates for a spread, then strings the searches together
 * into the public lookups. A search is described once by buildSearchQuery, either as plain SQL
 * text or as an arranged search, and runSearch executes whichever form it finds. The arranged form
 * opens many small sorted streams and merges them on a heap. Rows become layouts through the
 * index, and near matches also carry a rearrangement at the same list position. Prepared
 * statements are shared by their text, so each use must bind its values anew and reset when done.
 */
#include "TemplateSearch_p.h"

#include "TemplatePickingUtilities.h"
#include "TemplatesManager.h"

#include <foundation/Utilities.h>
#include <platform/Log.h>

#include <QMutexLocker>

#include <algorithm>
#include <compare>
#include <functional>
#include <limits>
#include <vector>

namespace {

// Squares of a contents code (its low five bits).
constexpr quint64 kSquareCountMask = 0x1f;

// SQL text with its bound values, built in one pass so that text and values stay in order.
struct Query
{
    // Each '?' in the text takes the next entry of the values, so a fragment and its value must be
    // added together and in order.
    QString text;
    QVariantList values;

    Query &add(const char *fragment)
    {
        text += QLatin1String(fragment);
        return *this;
    }
    Query &bind(const char *fragment, const QVariant &value)
    {
        text += QLatin1String(fragment);
        values.append(value);
        return *this;
    }
    // Positions where the template has a square frame are masked out on both sides, since either
    // orientation may go there. With square_mask 001, horizontal_mask 010 and a spread of 011, 011
    // & ~001 gives 010 and the row passes. In SQLite '&' binds tighter than '==', unlike in C++,
    // so the masking happens before the comparison.
    void bindEqualMasks(qint64 horizontal, qint64 vertical)
    {
        bind(" AND (? & (~square_mask) == horizontal_mask & (~square_mask))", horizontal);
        bind(" AND (? & (~square_mask) == vertical_mask & (~square_mask))", vertical);
    }
    void bindCodes(const QList<qint64> &codes)
    {
        text += QLatin1String(" AND contents_expanded_code in (");
        for (qsizetype i = 0; i < codes.size(); ++i) {
            text += i == 0 ? QLatin1String("?") : QLatin1String(", ?");
            values.append(codes.at(i));
        }
        text += QLatin1Char(')');
    }
};

// Leaves the frame letters alone, in their order: 'h* v*' becomes 'hv'. Position i of the result
// is then frame i, which the rearrangement functions compare.
QString withoutMarks(const QString &contents)
{
    QString letters;
    letters.reserve(contents.size() / 2 + 1);
    for (const QChar c : contents) {
        if (c != QLatin1Char('*') && c != QLatin1Char(' '))
            letters += c;
    }
    return letters;
}

// The order of the tests matters: a custom search ignores page side and background here, and a
// single page ignores the background. Both are still applied as conditions on the rows.
TemplateTableKind searchTable(const TemplatePickingParams &params, bool isCustom)
{
    if (isCustom)
        return TemplateTableKind::Custom;
    if (params.pageSide != PageSide::Both)
        return TemplateTableKind::PageBased;
    return params.backgroundFrameAlignment == 0 ? TemplateTableKind::SpreadBased
                                                : TemplateTableKind::SpreadBasedWithBackground;
}

// The columns follow id, contents_expanded and b_alignment, so the first one here is column 3.
// Their order is read by number in readTemplateAttributesFromResultSet, and their count must agree
// with selectedColumnCount.
const char *extraColumns(TemplateTableKind table)
{
    switch (table) {
    case TemplateTableKind::SpreadBased:
    case TemplateTableKind::SpreadBasedWithBackground:
        return ", left_page_spread_id, right_page_spread_id, full_spread_layout, "
               "full_bleed_layout, is_3_2_ratio";
    case TemplateTableKind::PageBased:
        return ", page_spread_id";
    case TemplateTableKind::Custom:
        break;
    }
    return "";
}

// `readTemplateAttributesFromResultSet:fromTable:`
TemplateAttributes readTemplateAttributesFromResultSet(const LibraryDatabase::Statement &row,
                                                       TemplateTableKind table)
{
    // Columns are read by position, counted from 0. The sort columns that selectFrom may append
    // lie behind these and are left alone.
    TemplateAttributes attributes;
    attributes.templateId = row.int64(0);
    attributes.contentsExpanded = row.text(1);
    attributes.bAlignment = row.int64(2);
    switch (table) {
    case TemplateTableKind::SpreadBased:
    case TemplateTableKind::SpreadBasedWithBackground:
        attributes.leftPageSpreadId = row.int64(3);
        attributes.rightPageSpreadId = row.int64(4);
        attributes.fullSpreadLayout = row.int64(5) != 0;
        attributes.fullBleedLayout = row.int64(6) != 0;
        attributes.is3to2Ratio = row.int64(7) != 0;
        break;
    case TemplateTableKind::PageBased:
        attributes.pageSpreadId = row.int64(3);
        break;
    case TemplateTableKind::Custom:
        break;
    }
    return attributes;
}

// The conditions every search shares, after "where": background, category, page side and the
// full-spread rule.
Query commonConditions(const TemplatePickingParams &params, const QList<qint32> &categories,
                       bool isCustom, bool supportFullSpread)
{
    Query query;
    // The first condition has no AND, because it stands directly after "where"; whatever is
    // appended later must begin with one.
    query.add(params.backgroundFrameAlignment != 0 ? " (b_alignment > 0)" : " (b_alignment == 0)");
    // A list of two categories adds no condition at all, and neither does a lone -1. Only a single
    // real type narrows the rows.
    if (categories.size() == 1 && categories.constFirst() != -1)
        query.bind(" AND type == ?", categories.constFirst());
    // Rows with page_side 0 fit either page, so they are accepted along with those of the
    // requested side.
    if (params.pageSide != PageSide::Both)
        query.bind(" AND (page_side == 0 OR page_side == ?)", pageSideValue(params.pageSide));
    else if (isCustom)
        query.add(" AND (page_side == -1)");
    // Without full-spread support such rows are excluded here, before any limit is applied, so
    // they cannot use up places in the result.
    if (!supportFullSpread)
        query.add(" AND full_spread_layout == 0");
    return query;
}

// Starts a select that ends in "where", ready for conditions. Naming an index also adds the three
// sort columns that the merging forms need. INDEXED BY makes preparation fail if that index cannot
// serve the query, so conditions and index have to be changed together.
Query selectFrom(TemplateTableKind table, const char *indexedBy = nullptr)
{
    Query query;
    query.add("select id, contents_expanded, b_alignment").add(extraColumns(table));
    if (indexedBy)
        query.add(", like_state, type, contents_expanded_code");
    query.text +=
        QStringLiteral(" from \"%1\"").arg(QLatin1String(TemplateIndex::tableName(table)));
    if (indexedBy)
        query.add(" INDEXED BY ").add(indexedBy);
    query.add(" where");
    return query;
}

// The columns a result row has before the three sort columns of the merged form.
int selectedColumnCount(TemplateTableKind table)
{
    // The three common columns plus those of extraColumns: 3 + 5 for the spread tables, 3 + 1 for
    // pages and 3 for custom. As a 0-based column number, the result is also the position of
    // like_state.
    switch (table) {
    case TemplateTableKind::SpreadBased:
    case TemplateTableKind::SpreadBasedWithBackground:
        return 8;
    case TemplateTableKind::PageBased:
        return 4;
    case TemplateTableKind::Custom:
        break;
    }
    return 3;
}

// Most candidate codes the merged form takes: past a few dozen terms the compound select costs
// more than the one sort of the plain form (and SQLite allows at most 500 terms).
constexpr qsizetype kMaxMergedCodes = 32;

} // namespace

TemplateSearch::TemplateSearch(TemplateIndex &index)
    : d(std::make_unique<Private>(index))
{
}

TemplateSearch::~TemplateSearch() = default;

// Hands out a prepared statement that has been reset and belongs to the current connection.
// Callers that step several statements of the same text at once ask for different instance
// numbers, because one statement can stand on one row only.
std::shared_ptr<LibraryDatabase::Statement> TemplateSearch::Private::searchStatement(
    const QString &sql, int instance)
{
    sqlite3 *db = connection();
    if (!db)
        return nullptr;
    if (searchStatementsConnection != db) {
        // Statements of an earlier connection keep it open until they are finalized here.
        searchStatements.clear();
        searchStatementsConnection = db;
    }
    // Instance 0 uses the bare text; instance 2 of the same text is filed under '2:' followed by
    // it.
    const QString key = instance == 0 ? sql : QString::number(instance) + QLatin1Char(':') + sql;
    auto it = searchStatements.constFind(key);
    if (it != searchStatements.constEnd()) {
        (*it)->reset();
        // SQLite keeps old bindings across a reset, so the caller has to bind every parameter
        // before stepping.
        return *it;
    }
    // A statement that fails to prepare is not remembered, so the next call tries again.
    auto prepared = std::make_shared<LibraryDatabase::Statement>(db, sql);
    if (!prepared->isValid())
        return nullptr;
    // Texts differ by candidate count and flags only; the bound keeps odd callers in check.
    constexpr qsizetype kMaxStatements = 1024;
    // Clearing drops the map's share of the statements; cursors that still hold one keep it alive
    // through their own pointer.
    if (searchStatements.size() >= kMaxStatements)
        searchStatements.clear();
    searchStatements.insert(key, prepared);
    return prepared;
}

namespace {

// Turns one result row into its layout; for a near search the layout gets its rearrangement,
// and a row without one is skipped with its layout.
void collectLayout(const TemplateIndex &index, const TemplateAttributes &attributes,
                   TemplateTableKind table, bool near, const QString &spreadLetters,
                   LayoutList &layouts, RearrangementList *rearrangesList)
{
    // The layout is loaded before the rearrangement is worked out, so a row without a layout
    // cannot leave a rearrangement behind.
    const TemplateLayoutPtr layout = index.getTemplateLayout(attributes, table);
    if (!layout)
        return;
    if (near) {
        const std::optional<RearrangementResult> rearrangement =
            TemplatePickingUtilities::fastRearrangedSpreadDistanceWithTemplate(
                withoutMarks(attributes.contentsExpanded), spreadLetters);
        if (!rearrangement)
            return;
        // Appended just before its layout, with no return in between, so both lists grow in step
        // and equal indexes belong together.
        if (rearrangesList)
            rearrangesList->append(*rearrangement);
    }
    layouts.append(layout);
}

// Runs a prepared search and turns its rows into layouts.
LayoutList collectLayouts(const TemplateIndex &index, sqlite3 *db,
                          LibraryDatabase::Statement &statement, TemplateTableKind table, bool near,
                          const QString &spreadLetters, RearrangementList *rearrangesList)
{
    LayoutList layouts;
    int rc = SQLITE_ROW;
    while ((rc = statement.step()) == SQLITE_ROW)
        collectLayout(index, readTemplateAttributesFromResultSet(statement, table), table, near,
                      spreadLetters, layouts, rearrangesList);
    // Rows read before the error are still returned; the failure shows up in the log and not in
    // the result.
    if (rc != SQLITE_DONE)
        FV_LOG(
            QStringLiteral("The template search failed: %1").arg(LibraryDatabase::lastError(db)));
    statement.reset();
    return layouts;
}

// Most arrangements one code is read by; a code of more is read whole in the search's order,
// where the rows that fail the position test are few beside those that pass.
constexpr qsizetype kMaxArrangementsPerCode = 8;

// The sort keys of a merged row: like state, type (exact only), code descending, row id.
// NULL sorts first, as in SQLite.
struct MergeKey
{
    // The defaulted comparison goes through the fields in declaration order, so moving a field
    // changes the sort order.
    qint64 likeState;
    qint64 type;
    // The code is negated so that an ascending comparison puts larger codes first, as DESC does in
    // the SQL.
    qint64 negatedCode;
    qint64 id;
    friend auto operator<=>(const MergeKey &, const MergeKey &) = default;
};

// One stream of rows in the search's order: an arrangement or a whole code.
struct MergeCursor
{
    std::shared_ptr<LibraryDatabase::Statement> statement;
    // Copied from the row the statement stands on; it must be refreshed after each step that
    // yields a row.
    MergeKey key{};
};

qint64 sortValue(const LibraryDatabase::Statement &row, int column)
{
    // The minimum puts NULL ahead of other values. The code column cannot reach this case, as its
    // rows are selected by equality with a code, so negating its value does not overflow.
    return row.isNull(column) ? std::numeric_limits<qint64>::min() : row.int64(column);
}

bool bindInt64s(LibraryDatabase::Statement &statement, std::initializer_list<qint64> values)
{
    // SQLite numbers parameters from 1.
    int index = 1;
    for (const qint64 value : values) {
        if (sqlite3_bind_int64(statement.get(), index++, value) != SQLITE_OK)
            return false;
    }
    return true;
}

// Binds a run of values from parameter 'first' on and the limit right behind them, matching texts
// that end in "limit ?". With first 6 and three values, these take 6 to 8 and the limit takes 9.
bool bindFrom(LibraryDatabase::Statement &statement, int first, const QVariantList &values,
              qint64 limit)
{
    int index = first;
    for (const QVariant &value : values) {
        if (!LibraryDatabase::bindValue(statement.get(), index++, value))
            return false;
    }
    return sqlite3_bind_int64(statement.get(), index, limit) == SQLITE_OK;
}

} // namespace

// Reads the rows of all codes in the search's order without sorting them as a whole. For each code
// it seeks out the existing arrangements, opens one sorted stream per arrangement, or one for the
// code if there are too many, and then merges the streams on a heap until the limit is reached. A
// failure while the streams are being opened gives an empty list.
QList<TemplateAttributes> TemplateSearch::Private::runArrangedSearch(const ArrangedSearch &search)
{
    sqlite3 *db = connection();
    const QLatin1String tableName(TemplateIndex::tableName(search.table));
    const QLatin1String index(TemplateIndexSchema::arrangementIndex(search.table));
    const int sortColumn = selectedColumnCount(search.table);
    const auto failed = [db] {
        FV_LOG(
            QStringLiteral("The template search failed: %1").arg(LibraryDatabase::lastError(db)));
    };

    std::vector<MergeCursor> cursors;
    // Counted across all codes and not per code, since the streams stay open together and each
    // needs a statement of its own.
    int armInstances = 0;
    int scanInstances = 0;
    // Steps the statement once, so a stored cursor stands on a readable row. A stream without rows
    // is a success that adds no cursor; false means an error.
    const auto open = [&](std::shared_ptr<LibraryDatabase::Statement> statement) {
        if (!statement)
            return false;
        MergeCursor cursor{std::move(statement)};
        const int rc = cursor.statement->step();
        if (rc == SQLITE_ROW) {
            cursors.push_back(std::move(cursor));
            return true;
        }
        if (rc != SQLITE_DONE)
            return false;
        cursor.statement->reset();
        return true;
    };

    // Each column of an arrangement is stepped through by seeking the index: the next square
    // positions of a code, the next horizontal and vertical positions beside them, the next
    // type of one arrangement.
    const auto nextText = [&](const char *column, const char *equalities) {
        return QStringLiteral("select %3 from \"%1\" INDEXED BY %2 where contents_expanded_code "
                              "== ?%4 AND %3 > ? order by %3 limit 1")
            .arg(tableName, index, QLatin1String(column), QLatin1String(equalities));
    };
    const std::shared_ptr<LibraryDatabase::Statement> nextSquare =
        searchStatement(nextText("square_mask", ""));
    // Each seek fixes one column more than the one before, so its bindings are the code, the fixed
    // columns in this order, and the value to continue after.
    const std::shared_ptr<LibraryDatabase::Statement> nextHorizontal =
        searchStatement(nextText("horizontal_mask", " AND square_mask == ?"));
    const std::shared_ptr<LibraryDatabase::Statement> nextVertical = searchStatement(
        nextText("vertical_mask", " AND square_mask == ? AND horizontal_mask == ?"));
    const std::shared_ptr<LibraryDatabase::Statement> nextType = searchStatement(
        nextText("type", " AND square_mask == ? AND horizontal_mask == ? AND vertical_mask == ?"));
    if (!nextSquare || !nextHorizontal || !nextVertical || !nextType) {
        failed();
        return {};
    }
    for (const qint64 code : search.codes) {
        struct Arrangement
        {
            qint64 square, horizontal, vertical, type;
        };
        QList<Arrangement> arrangements;
        // Set when a code has more arrangements than are worth separate streams; it makes the
        // nested loops below unwind.
        bool tooMany = false;
        // A type may be negative, so its seek begins at the lowest number. The mask seeks begin
        // after -1, which makes 0 the first mask they can find.
        constexpr qint64 kBeforeAll = std::numeric_limits<qint64>::min();
        bool failedSeek = false;
        // Calls `each` with every value of the column after `after`, until it returns false.
        const auto forEachNext = [&](LibraryDatabase::Statement &statement,
                                     std::initializer_list<qint64> equalities, qint64 after,
                                     const std::function<bool(qint64)> &each) {
            // Each round jumps straight to the next distinct value instead of walking over equal
            // rows. For masks 0, 0, 0, 4, 4 the seeks start after -1, 0 and 4: they find 0, then
            // 4, then nothing, so five rows take three seeks.
            for (;;) {
                QList<qint64> values(equalities);
                values.append(after);
                // SQLite refuses to bind values to a statement that has been stepped and not
                // reset, so the reset must come first.
                statement.reset();
                int bound = 1;
                for (const qint64 value : std::as_const(values)) {
                    if (sqlite3_bind_int64(statement.get(), bound++, value) != SQLITE_OK) {
                        failedSeek = true;
                        return;
                    }
                }
                const int rc = statement.step();
                if (rc == SQLITE_DONE)
                    break;
                if (rc != SQLITE_ROW) {
                    failedSeek = true;
                    break;
                }
                // The value found is the lower bound of the next seek, which guarantees progress.
                after = statement.int64(0);
                if (!each(after))
                    break;
            }
            statement.reset();
        };
        // Collects one arrangement for each type under the given masks. The result tells the
        // enclosing loop whether to go on.
        const auto addTypes = [&](qint64 square, qint64 horizontal, qint64 vertical) {
            forEachNext(*nextType, {code, square, horizontal, vertical}, kBeforeAll,
                        [&](qint64 type) {
                            arrangements.append({square, horizontal, vertical, type});
                            // With a maximum of 8, the ninth arrangement sets the flag and ends
                            // the search; the code is then read as a whole.
                            tooMany = arrangements.size() > kMaxArrangementsPerCode;
                            return !tooMany;
                        });
            return !tooMany && !failedSeek;
        };
        forEachNext(*nextSquare, {code}, -1, [&](qint64 square) {
            // The spread's masks without the positions the template holds square. For a spread
            // with horizontal 011 and vertical 100 and a square mask 001, this leaves 010 and 100.
            const qint64 horizontal = search.horizontal & ~square;
            const qint64 vertical = search.vertical & ~square;
            // Positions are either square, horizontal or vertical: beside given square
            // positions only one horizontal and one vertical mask pass the position test.
            if (search.exact)
                return addTypes(square, horizontal, vertical);
            // A near search wants the arrangements that differ from the spread, so it walks
            // through all pairs of masks that exist beside these squares.
            forEachNext(*nextHorizontal, {code, square}, -1, [&](qint64 h) {
                forEachNext(*nextVertical, {code, square, h}, -1, [&](qint64 v) {
                    // The pair equal to the spread's own is an exact match, so it is passed over
                    // and the loop goes on. This stands in for the position test, which the
                    // arrangement text does not contain.
                    return (h == horizontal && v == vertical) || addTypes(square, h, v);
                });
                // The inner loop can stop only itself, so the flags are checked again at each
                // level to end the outer ones.
                return !tooMany && !failedSeek;
            });
            return !tooMany && !failedSeek;
        });
        if (failedSeek) {
            failed();
            return {};
        }
        // The arrangements gathered so far are dropped in favour of one stream over the whole
        // code. Using both would return the same rows twice.
        if (tooMany) {
            const std::shared_ptr<LibraryDatabase::Statement> scan =
                searchStatement(search.scanText, scanInstances++);
            if (!scan || sqlite3_bind_int64(scan->get(), 1, code) != SQLITE_OK
                || !bindFrom(*scan, 2, search.scanValues, search.limit) || !open(scan)) {
                failed();
                return {};
            }
            continue;
        }
        // Parameters 1 to 5 name the arrangement and the shared values follow from 6. Each stream
        // gets the full limit, since all the wanted rows may lie in a single one.
        for (const Arrangement &arrangement : arrangements) {
            const std::shared_ptr<LibraryDatabase::Statement> arm =
                searchStatement(search.armText, armInstances++);
            if (!arm
                || !bindInt64s(*arm, {code, arrangement.square, arrangement.horizontal,
                                      arrangement.vertical, arrangement.type})
                || !bindFrom(*arm, 6, search.armValues, search.limit) || !open(arm)) {
                failed();
                return {};
            }
        }
    }

    // Builds the key from the sort columns: like_state, type and code, in that order from
    // sortColumn on. A near search orders without the type, so a constant 0 takes its place and
    // leaves ties to the code.
    const auto keyOf = [&search, sortColumn](const LibraryDatabase::Statement &row) {
        return MergeKey{sortValue(row, sortColumn),
                        search.exact ? sortValue(row, sortColumn + 1) : 0,
                        -sortValue(row, sortColumn + 2), row.int64(0)};
    };
    // A min-heap on the cursors' current rows.
    const auto later = [](const MergeCursor &a, const MergeCursor &b) { return b.key < a.key; };
    // Keys are needed before the heap is built, because the heap compares keys and not statements.
    for (MergeCursor &cursor : cursors)
        cursor.key = keyOf(*cursor.statement);
    std::make_heap(cursors.begin(), cursors.end(), later);

    QList<TemplateAttributes> rows;
    // A negative limit means no limit, as it does in SQLite.
    const qint64 limit = search.limit < 0 ? std::numeric_limits<qint64>::max() : search.limit;
    // With a limit of 2 and streams whose keys run 1, 4 and 2, 3, the loop takes 1, puts its
    // stream back at 4, then takes 2 and stops.
    while (!cursors.empty() && rows.size() < limit) {
        // This moves the stream with the smallest key to the back, where it can be advanced or
        // removed without disturbing the rest of the heap.
        std::pop_heap(cursors.begin(), cursors.end(), later);
        MergeCursor &cursor = cursors.back();
        // The row must be read before the step, which replaces the statement's current row.
        rows.append(readTemplateAttributesFromResultSet(*cursor.statement, search.table));
        const int rc = cursor.statement->step();
        if (rc == SQLITE_ROW) {
            cursor.key = keyOf(*cursor.statement);
            std::push_heap(cursors.begin(), cursors.end(), later);
            continue;
        }
        // An error here ends this stream only; the rows already taken and the other streams still
        // count.
        if (rc != SQLITE_DONE)
            failed();
        cursor.statement->reset();
        cursors.pop_back();
    }
    // Streams left over when the limit is reached still stand on a row. The statements are shared
    // and outlive this call, so they are released here.
    for (MergeCursor &cursor : cursors)
        cursor.statement->reset();
    return rows;
}

namespace {

} // namespace

namespace {

// The contents code of a counted name such as '2h1s' without building its long contents
// string; std::nullopt for any other text, which takes the general way.
std::optional<quint64> contentsCodeOfCountedName(const QString &name)
{
    // Each count occupies five bits of the code, so 31 is the largest that fits; a larger one
    // would spill into its neighbour.
    constexpr quint64 kMaxCount = 31;
    quint64 counts[3] = {0, 0, 0};
    quint64 number = 0;
    bool hasDigit = false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            number = number * 10 + quint64(u - u'0');
            // Checked after each digit, so the number stays small and a long run of digits cannot
            // overflow.
            if (number > kMaxCount)
                return std::nullopt;
            hasDigit = true;
            continue;
        }
        const int slot = u == u'h' ? 0 : u == u'v' ? 1 : u == u's' ? 2 : -1;
        // A letter needs a number before it: 'hhv' is not a counted name and is left to the
        // general conversion.
        if (slot < 0 || !hasDigit)
            return std::nullopt;
        // Repeated letters add up, so '1h1h' counts like '2h', and the sum is checked against the
        // same maximum.
        counts[slot] += number;
        if (counts[slot] > kMaxCount)
            return std::nullopt;
        number = 0;
        hasDigit = false;
    }
    // Digits with no letter behind them, as in '2h1', do not make a counted name.
    if (hasDigit)
        return std::nullopt;
    // Horizontals are highest, then verticals, then squares. For '2h1s' this is 2 << 10 | 0 << 5 |
    // 1 = 2049, which is why a descending code puts more horizontal frames first.
    return (counts[0] << 10) | (counts[1] << 5) | counts[2];
}

// Tries the cheap parse first and falls back to the long contents string for names that are not
// counted.
quint64 contentsCodeOfCandidate(const QString &candidate)
{
    if (const std::optional<quint64> code = contentsCodeOfCountedName(candidate))
        return *code;
    return Utilities::templateCodeByString(Utilities::longStringNameFromContent(candidate));
}

} // namespace

// Turns the inputs into a search without touching the database, so the result can be kept and run
// again. std::nullopt means that no candidate is left to look for. Otherwise the search takes one
// of three forms: arranged streams, a compound select with one term per code, or a plain select
// with one sort.
std::optional<SearchQuery> buildSearchQuery(const QStringList &codes, const QString &content,
                                            qint32 matchType,
                                            const std::optional<QString> &uniqueKeyContainKey,
                                            const QList<qint32> &categoriesType,
                                            const TemplatePickingParams &params,
                                            qint64 maxTemplateCount, bool isCustom,
                                            UniqueKeyMatch match)
{
    if (codes.isEmpty())
        return std::nullopt;
    const bool exact = matchType == TemplateSearch::kExactMatchType;
    const bool restrictsSquares =
        params.useTemplatesWith3to2FramesRatio || params.useTemplatesWithoutSquareFrames;
    // When squares are restricted, an exact search accepts codes with up to two squares and a near
    // search up to one. '2s' therefore stays for exact and is dropped for near, while '3s' is
    // dropped for both.
    const quint64 maxSquares = exact ? 2 : 1;
    QList<qint64> contentsCodes;
    contentsCodes.reserve(codes.size());
    for (const QString &candidate : codes) {
        const quint64 code = contentsCodeOfCandidate(candidate);
        if (restrictsSquares && (code & kSquareCountMask) > maxSquares)
            continue;
        contentsCodes.append(qint64(code));
    }
    if (contentsCodes.isEmpty())
        return std::nullopt;

    // Taken from the first candidate alone, before any of them are filtered, and used for all the
    // conditions below.
    const qint64 framesCount = Utilities::framesCountFromTemplateName(codes.constFirst());
    // More than one image on a spread with an inner bleed never takes a full-spread layout.
    const bool supportFullSpread =
        params.isSupportFullSpreadLayout && !(framesCount > 1 && params.innerBleedIsNonZero);
    const TemplateTableKind table = searchTable(params, isCustom);
    const Utilities::PositionMasks masks = Utilities::bitMaskFromContentExpanded(content);
    const auto horizontal = qint64(masks.horizontal);
    const auto vertical = qint64(masks.vertical);
    // An empty key counts as no key and adds no condition.
    const bool hasKey = uniqueKeyContainKey && !uniqueKeyContainKey->isEmpty();
    const bool exactKey = hasKey && match == UniqueKeyMatch::Exact;

    // Everything but the code condition; the order keys come last. `unmasked` holds the
    // same without the position test, where that test is one per arrangement.
    Query conditions = commonConditions(params, categoriesType, isCustom, supportFullSpread);
    // A LIKE on a bound pattern makes SQLite prepare the statement again for every new
    // pattern; an exact key is an equality, read through the index on the unique keys.
    if (exactKey)
        conditions.bind(" AND unique_key == ?", *uniqueKeyContainKey);
    else if (hasKey)
        conditions.bind(" AND unique_key LIKE ?", *uniqueKeyContainKey);
    std::optional<Query> unmasked;
    // Here the position test is a plain AND term or part of an OR. Only in the first case can it
    // be replaced by naming arrangements, so the OR cases leave `unmasked` empty and rule out the
    // arranged form.
    if (exact) {
        if (!restrictsSquares || !params.useFullBleedTemplates) {
            if (params.useTemplatesWith3to2FramesRatio)
                conditions.add(" AND is_3_2_ratio == 1");
            // The copy must be taken after the ratio condition and before the masks are bound, so
            // that the position test is the sole difference.
            unmasked = conditions;
            conditions.bindEqualMasks(horizontal, vertical);
        } else if (params.useTemplatesWith3to2FramesRatio) {
            // Full-bleed rows are an alternative to the 3:2 rows here and skip the position test:
            // one horizontal frame for a single image, two squares for a pair. With other counts
            // the OR has just its 3:2 side. The parentheses opened here are closed by the last
            // fragment of this branch.
            conditions.add(" AND (");
            if (framesCount == 1)
                conditions.add("(full_bleed_layout == 1 AND h_frames_count == 1) OR");
            else if (framesCount == 2)
                conditions.add("(full_bleed_layout == 1 AND s_frames_count == 2) OR");
            conditions.add(" (is_3_2_ratio == 1");
            conditions.bindEqualMasks(horizontal, vertical);
            conditions.add("))");
        } else {
            // Full-bleed rows may have squares and take the masked comparison. Other rows must
            // have no square frame and match both masks as they are.
            conditions.add(" AND ((full_bleed_layout == 1");
            conditions.bindEqualMasks(horizontal, vertical);
            conditions.bind(") OR (? == horizontal_mask", horizontal);
            conditions.bind(" AND ? == vertical_mask AND square_mask == 0))", vertical);
        }
    } else {
        // Copied before the position test is added; the loop below then gives both versions the
        // remaining conditions.
        unmasked = conditions;
        // The reverse of the exact test: one differing mask is enough, so a row that matches
        // exactly does not show up among the near ones.
        conditions.bind(" AND ((? & (~square_mask) != horizontal_mask & (~square_mask))",
                        horizontal);
        conditions.bind(" OR (? & (~square_mask) != vertical_mask & (~square_mask)))", vertical);
        // These fragments bind no values, so they can be appended to both queries without
        // disturbing the parameter order.
        for (Query *part : {&conditions, &*unmasked}) {
            if (params.useTemplatesWith3to2FramesRatio)
                part->add(" AND is_3_2_ratio == 1");
            if (restrictsSquares)
                part->add(" AND (full_bleed_layout == 1 OR s_frames_count == 0)");
        }
    }

    // Liked first, then (exact) spread designs before composed rows, then more horizontal
    // frames first; the row id last, so ties keep the library's reading order.
    const char *order = exact ? "like_state, type, contents_expanded_code DESC, id"
                              : "like_state, contents_expanded_code DESC, id";
    // In the forms that read one code at a time, a repeated code would return its rows twice. The
    // IN list of the plain form is not affected by repeats.
    QList<qint64> distinctCodes;
    distinctCodes.reserve(contentsCodes.size());
    for (const qint64 code : contentsCodes) {
        if (!distinctCodes.contains(code))
            distinctCodes.append(code);
    }
    const char *orderIndex = TemplateIndexSchema::searchOrderIndex(table, exact);
    const char *byArrangement = TemplateIndexSchema::arrangementIndex(table);
    // One key names at most one row: the forms that read the codes in order have nothing to
    // gain there.
    if (!exactKey && orderIndex && byArrangement && unmasked
        && distinctCodes.size() <= kMaxMergedCodes) {
        ArrangedSearch arranged;
        arranged.codes = distinctCodes;
        arranged.horizontal = horizontal;
        arranged.vertical = vertical;
        arranged.exact = exact;
        arranged.table = table;
        arranged.limit = maxTemplateCount;
        // Code, masks and type are all fixed by equality here, so like_state and id are all that
        // is left to order by.
        Query arm = selectFrom(table, byArrangement);
        arm.add(" contents_expanded_code == ? AND square_mask == ? AND horizontal_mask == ? AND "
                "vertical_mask == ? AND type == ? AND");
        // The text is copied and the values are moved out afterwards; `unmasked` is not used
        // again, as this branch returns.
        arm.text += unmasked->text;
        arm.add(" order by like_state, id limit ?");
        arranged.armText = std::move(arm.text);
        arranged.armValues = std::move(unmasked->values);
        // The stream for a whole code keeps the position test, because no arrangement is fixed.
        // For an exact search the type varies too and joins the order. This must agree with
        // MergeKey, or the merge would return rows out of order.
        Query scan = selectFrom(table, orderIndex);
        scan.add(" contents_expanded_code == ? AND");
        scan.text += conditions.text;
        scan.add(exact ? " order by like_state, type, id limit ?"
                       : " order by like_state, id limit ?");
        arranged.scanText = std::move(scan.text);
        arranged.scanValues = std::move(conditions.values);
        SearchQuery result;
        // With `arranged` set, the text and values of the result stay empty, and runSearch looks
        // at `arranged` first.
        result.arranged = std::move(arranged);
        result.table = table;
        result.near = !exact;
        result.spreadLetters = exact ? QString() : withoutMarks(content);
        return result;
    }
    Query query;
    if (exactKey || !orderIndex || distinctCodes.size() > kMaxMergedCodes) {
        query = selectFrom(table);
        query.text += conditions.text;
        query.values = conditions.values;
        // The codes are bound after the conditions and before the limit, which is the order of
        // their places in the text.
        query.bindCodes(contentsCodes);
        query.add(" order by ").add(order);
        query.bind(" limit ?", maxTemplateCount);
    } else {
        // One term per code, each read in order from the index that serves it and cut at the
        // limit, then merged: only the first rows of each code are ever sorted, however many
        // rows the code has.
        const int firstSortColumn = selectedColumnCount(table) + 1;
        const QString partOrder = exact ? QStringLiteral(" order by like_state, type, id limit ?")
                                        : QStringLiteral(" order by like_state, id limit ?");
        query.text.reserve(distinctCodes.size() * (conditions.text.size() + 220) + 120);
        for (qsizetype i = 0; i < distinctCodes.size(); ++i) {
            if (i > 0)
                query.add(" union all ");
            // SQLite does not allow ORDER BY or LIMIT inside a term of a compound select, so each
            // part is wrapped in a select of its own.
            query.add("select * from (");
            Query part = selectFrom(table, orderIndex);
            query.text += part.text;
            // Each term binds its code, the shared values and its limit. For two codes the list
            // reads code, values, limit, code, values, limit, and then the outer limit.
            query.bind(" contents_expanded_code == ? AND", distinctCodes.at(i));
            query.text += conditions.text;
            query.values.append(conditions.values);
            query.text += partOrder;
            query.values.append(maxTemplateCount);
            query.add(")");
        }
        // The near order leaves out the type column, which is still selected, so the code is two
        // places after like_state in both cases.
        query.text += exact ? QStringLiteral(" order by %1, %2, %3 DESC, 1 limit ?")
                                  .arg(firstSortColumn)
                                  .arg(firstSortColumn + 1)
                                  .arg(firstSortColumn + 2)
                            : QStringLiteral(" order by %1, %2 DESC, 1 limit ?")
                                  .arg(firstSortColumn)
                                  .arg(firstSortColumn + 2);
        // The outer limit is still needed: three terms cut at 100 rows each can deliver 300
        // between them.
        query.values.append(maxTemplateCount);
    }
    SearchQuery result;
    result.text = std::move(query.text);
    result.values = std::move(query.values);
    result.table = table;
    result.near = !exact;
    result.spreadLetters = exact ? QString() : withoutMarks(content);
    return result;
}

LayoutList TemplateSearch::Private::runSearch(const TemplateIndex &index, const SearchQuery &query,
                                              RearrangementList *rearrangesList)
{
    // The arranged form yields all its attributes before the first layout is loaded, while the
    // text form below turns each row into a layout as it is stepped.
    if (query.arranged) {
        LayoutList layouts;
        for (const TemplateAttributes &attributes : runArrangedSearch(*query.arranged))
            collectLayout(index, attributes, query.table, query.near, query.spreadLetters, layouts,
                          rearrangesList);
        return layouts;
    }
    sqlite3 *db = connection();
    const std::shared_ptr<LibraryDatabase::Statement> statement = searchStatement(query.text);
    if (!statement || !statement->bindAll(query.values)) {
        FV_LOG(
            QStringLiteral("The template search failed: %1").arg(LibraryDatabase::lastError(db)));
        return {};
    }
    return collectLayouts(index, db, *statement, query.table, query.near, query.spreadLetters,
                          rearrangesList);
}

// Builds the query and runs it at once, remembering neither the query nor its result. No usable
// candidate gives an empty list, with the caller's rearrangements left as they were.
LayoutList TemplateSearch::searchTemplatesWithCodes(
    const QStringList &codes, const QString &content, qint32 matchType,
    const std::optional<QString> &uniqueKeyContainKey, const QList<qint32> &categoriesType,
    const TemplatePickingParams &params, RearrangementList *rearrangesList, qint64 maxTemplateCount,
    bool isCustom, UniqueKeyMatch match)
{
    const std::optional<SearchQuery> query =
        buildSearchQuery(codes, content, matchType, uniqueKeyContainKey, categoriesType, params,
                         maxTemplateCount, isCustom, match);
    if (!query)
        return {};
    return d->runSearch(d->index, *query, rearrangesList);
}

// Searches for one code by its frame counts and a single like state, where the search by several
// codes uses packed codes and position masks. Exact matches are decided in SQL by a regular
// expression, near ones row by row by the character-based rearrangement. Neither has a limit or a
// fixed row order.
LayoutList TemplateSearch::searchTemplatesWithCode(
    const QString &code, const QString &content, qint32 matchType,
    const std::optional<QString> &uniqueKeyContainKey, qint32 categoryType,
    const TemplatePickingParams &params, RearrangementList *rearrangesList, LikeState likeState,
    bool isCustom)
{
    // Letters missing from the code count as 0, so 'h' alone still gives a full set of counts. A
    // code without frames finds nothing.
    const QMap<QString, qint64> counts = Utilities::layoutNameComponentsFromFormattedCode(code);
    const qint64 horizontals = counts.value(QStringLiteral("h"), 0);
    const qint64 verticals = counts.value(QStringLiteral("v"), 0);
    const qint64 squares = counts.value(QStringLiteral("s"), 0);
    const qint64 framesCount = horizontals + verticals + squares;
    if (framesCount == 0)
        return {};
    const bool exact = matchType == kExactMatchType;
    const bool supportFullSpread =
        params.isSupportFullSpreadLayout && !(framesCount > 1 && params.innerBleedIsNonZero);
    const TemplateTableKind table = searchTable(params, isCustom);

    Query query = selectFrom(table);
    {
        // A category of -1 again adds no type condition.
        const Query conditions =
            commonConditions(params, {categoryType}, isCustom, supportFullSpread);
        query.text += conditions.text;
        query.values = conditions.values;
    }
    query.bind(" AND frames_count == ?", framesCount);
    query.bind(" AND h_frames_count == ?", horizontals);
    query.bind(" AND v_frames_count == ?", verticals);
    query.bind(" AND s_frames_count == ?", squares);
    query.bind(" AND like_state == ?", likeStateValue(likeState));
    if (uniqueKeyContainKey && !uniqueKeyContainKey->isEmpty())
        query.bind(" AND unique_key LIKE ?", *uniqueKeyContainKey);
    if (exact) {
        // SQLite parses REGEXP but brings no function for it, so the connection must have one
        // registered or the statement does not prepare.
        const QString pattern = TemplatesManager::templateContentToQuery(
            content, !params.useTemplatesWithoutSquareFrames, false);
        const bool restrictsSquares =
            params.useTemplatesWith3to2FramesRatio || params.useTemplatesWithoutSquareFrames;
        // The same three cases as in buildSearchQuery, with the pattern in place of the masked
        // comparison.
        if (!restrictsSquares || !params.useFullBleedTemplates) {
            if (params.useTemplatesWith3to2FramesRatio)
                query.add(" AND is_3_2_ratio == 1");
            query.bind(" AND contents_expanded regexp ?", pattern);
        } else if (params.useTemplatesWith3to2FramesRatio) {
            query.add(" AND (");
            if (framesCount == 1)
                query.add("(full_bleed_layout == 1 AND h_frames_count == 1) OR");
            else if (framesCount == 2)
                query.add("(full_bleed_layout == 1 AND s_frames_count == 2) OR");
            query.bind(" (is_3_2_ratio == 1 AND contents_expanded regexp ?))", pattern);
        } else {
            const Utilities::PositionMasks masks = Utilities::bitMaskFromContentExpanded(content);
            query.bind(" AND ((full_bleed_layout == 1 AND contents_expanded regexp ?)", pattern);
            // Rows that are not full-bleed must have no square frame, so their masks can be
            // compared directly without a pattern.
            query.bind(" OR (? == horizontal_mask", qint64(masks.horizontal));
            query.bind(" AND ? == vertical_mask AND square_mask == 0))", qint64(masks.vertical));
        }
    } else if (params.useTemplatesWith3to2FramesRatio) {
        // A near search has no position test in its SQL; the loop below decides which rows really
        // differ.
        query.add(" AND is_3_2_ratio == 1");
    }

    sqlite3 *db = d->connection();
    const std::shared_ptr<LibraryDatabase::Statement> statement = d->searchStatement(query.text);
    if (!statement || !statement->bindAll(query.values)) {
        FV_LOG(
            QStringLiteral("The template search failed: %1").arg(LibraryDatabase::lastError(db)));
        return {};
    }
    if (exact)
        return collectLayouts(d->index, db, *statement, table, false, QString(), nullptr);

    // Near: only rows whose character-based rearrangement really moves images.
    const QString spreadLetters = withoutMarks(content);
    LayoutList layouts;
    int rc = SQLITE_ROW;
    while ((rc = statement->step()) == SQLITE_ROW) {
        const TemplateAttributes attributes =
            readTemplateAttributesFromResultSet(*statement, table);
        // Worked out before the layout is loaded, so rows that are rejected cost no layout.
        const std::optional<RearrangementResult> rearrangement =
            TemplatePickingUtilities::rearrangedSpreadDistanceWithTemplate(
                withoutMarks(attributes.contentsExpanded), spreadLetters);
        // A distance of 0 means the images already fit as they are, which makes the row no near
        // match. A rearrangement without moves or without a placement is dropped as well.
        if (!rearrangement || rearrangement->distance <= 0 || rearrangement->rearrages.isEmpty()
            || !rearrangement->hasPlacement())
            continue;
        const TemplateLayoutPtr layout = d->index.getTemplateLayout(attributes, table);
        if (!layout)
            continue;
        // Nothing can be skipped after this point, so the rearrangement and its layout land at the
        // same index.
        if (rearrangesList)
            rearrangesList->append(*rearrangement);
        layouts.append(layout);
    }
    if (rc != SQLITE_DONE)
        FV_LOG(
            QStringLiteral("The template search failed: %1").arg(LibraryDatabase::lastError(db)));
    statement->reset();
    return layouts;
}

// ---------------------------------------------------------------------------------------------
// Search flows

namespace {

// Having two entries, this list adds no type condition; the types only affect the order of the
// rows.
const QList<qint32> kExactCategories = {0, 1};
const QList<qint32> kAnyCategory = {-1};

} // namespace

// On a cache hit the block has already been called by the cache reader. On a miss the library is
// searched for exact and near matches, the result is cached, and the block gets it together with
// the custom matches. With an empty block the call does no more than fill the cache.
void TemplateSearch::readSpreadListForCode(const QString &code, const QString &contentString,
                                           const TemplatePickingParams &params,
                                           const TemplateSearchCompletionBlock &completionBlock)
{
    if (readCashedTemplatesForContentString(contentString, params, completionBlock))
        return;

    const QStringList candidates =
        TemplatePickingUtilities::generatePossibleTemplatesWithName(code);
    LayoutList exact =
        searchTemplatesWithCodes(candidates, contentString, kExactMatchType, std::nullopt,
                                 kExactCategories, params, nullptr, kSearchRowLimit, false);
    if (exact.size() > kSearchRowLimit)
        exact.resize(kSearchRowLimit);
    RearrangementList rearranges;
    const LayoutList near =
        searchTemplatesWithCodes(candidates, contentString, kNearMatchType, std::nullopt,
                                 kAnyCategory, params, &rearranges, kSearchRowLimit, false);
    // Stored before custom matches are merged in, since every reader of the cache adds them itself
    // and would otherwise deliver them twice. It also comes before the block runs, so a search
    // made from there can find the entry.
    addToCashExactMatchTemplates(exact, near, rearranges, contentString, params);

    if (!completionBlock)
        return;
    RearrangementList customRearranges;
    const LayoutList customExact = readCustomTemplatesForCodeString(contentString, params);
    const LayoutList customNear =
        readCustomNonExactMatchTemplatesForCodeString(contentString, params, &customRearranges);
    // Near layouts and rearrangements are merged in the same order, custom first, so their indexes
    // still correspond.
    completionBlock(addCustomTemplates(customExact, exact), addCustomTemplates(customNear, near),
                    addCustomTemplates(customRearranges, rearranges));
}

// The limit matters only while the content is not cached; once it is, the cached exact list is
// returned whatever the limit.
OptionalLayoutList TemplateSearch::getTemplatesForCode(const QString &code, const QString &content,
                                                       qint64 fetchLimit,
                                                       const TemplatePickingParams &params)
{
    if (d->searchCache.find(content, params))
        return readCashedExactMatchTemplatesForContentString(content, params);
    readSpreadListForCode(code, content, params, {});
    // The search above has just filled the cache, so a caller with a limit of 1 is served from
    // there without another query.
    if (fetchLimit == 1)
        return readCashedExactMatchTemplatesForContentString(content, params);

    const LayoutList custom = readCustomTemplatesForCodeString(content, params);
    // Run with the caller's own limit and not stored. The limit covers library rows alone, so
    // custom matches come on top of it.
    const LayoutList found = searchTemplatesWithCodes(
        TemplatePickingUtilities::generatePossibleTemplatesWithName(code), content, kExactMatchType,
        std::nullopt, kExactCategories, params, nullptr, fetchLimit, false);
    return addCustomTemplates(custom, found);
}

std::optional<NonExactMatchTemplate> TemplateSearch::getNonexactMatchTemplateForCode(
    const QString &code, const QString &content, const TemplatePickingParams &params)
{
    std::optional<NonExactMatchTemplate> result;
    // Captures the local result by reference, which works because the cache reader calls the block
    // before it returns.
    const TemplateSearchCompletionBlock keepFirst =
        [&result](const OptionalLayoutList &, const OptionalLayoutList &near,
                  const OptionalRearrangementList &rearranges) {
            if (!near || near->isEmpty())
                return;
            NonExactMatchTemplate match;
            // The first layout and the first rearrangement belong together, as both lists are
            // built in the same order.
            match.nonExactMachTemplate = near->constFirst();
            if (rearranges && !rearranges->isEmpty())
                match.rearrages = rearranges->constFirst().rearrages;
            result = match;
        };
    if (!readCashedTemplatesForContentString(content, params, keepFirst)) {
        // A code without a frame letter caches nothing, so the second read misses too and the
        // result stays std::nullopt.
        buildCashForTemplateWithContent(content, code, params);
        readCashedTemplatesForContentString(content, params, keepFirst);
    }
    return result;
}

// Looks for one layout by its unique key and stops at the first hit, in a fixed order: custom
// exact, library exact, custom near, library near. Near results carry the rearrangement that goes
// with them.
std::optional<LayoutContainer> TemplateSearch::getTemplatesForCode(
    const QString &code, const QString &content, const QString &layoutUniqueKey,
    const TemplatePickingParams &params, UniqueKeyMatch match)
{
    const QStringList candidates =
        TemplatePickingUtilities::generatePossibleTemplatesWithName(code);
    // The optional is set even for an empty key; the query builder then leaves the key condition
    // out.
    const std::optional<QString> pattern = layoutUniqueKey;

    const LayoutList customExact =
        readCustomTemplatesForCodeString(content, params, true, nullptr, pattern, match);
    // Only the first custom match is examined. If it is disliked, the search moves on to the
    // library, whose own matches are taken whatever their like state.
    if (!customExact.isEmpty() && customExact.constFirst()->likeState() != LikeState::Disliked)
        return LayoutContainer(customExact.constFirst());

    // A single category does add a type condition: type 1 for one page and type 0 for a whole
    // spread.
    const LayoutList exact = searchTemplatesWithCodes(candidates, content, kExactMatchType, pattern,
                                                      {params.pageSide != PageSide::Both ? 1 : 0},
                                                      params, nullptr, 1, false, match);
    if (!exact.isEmpty())
        return LayoutContainer(exact.constFirst());

    RearrangementList customRearranges;
    const LayoutList customNear =
        readCustomTemplatesForCodeString(content, params, false, &customRearranges, pattern,
                                         match);
    // value(0) gives a default rearrangement if the list is empty, where at(0) would be out of
    // range.
    if (!customNear.isEmpty() && customNear.constFirst()->likeState() != LikeState::Disliked)
        return LayoutContainer(customNear.constFirst(), customRearranges.value(0));

    RearrangementList rearranges;
    // The limit of 1 applies to the rows read. If that row has no layout or no rearrangement it is
    // skipped, and the list comes back empty.
    const LayoutList near = searchTemplatesWithCodes(candidates, content, kNearMatchType, pattern,
                                                     kAnyCategory, params, &rearranges, 1, false,
                                                     match);
    if (!near.isEmpty())
        return LayoutContainer(near.constFirst(), rearranges.value(0));
    return std::nullopt;
}
