// The tables and indexes of the index and the inserts of its rows.
#include "TemplateIndex_p.h"

namespace TemplateIndexSchema {

// Order matters: each index follows the table it refers to. The tables are created without IF NOT
// EXISTS, so the list suits an empty database and fails on one that already has them. The inserts
// below leave out like_state, so a new row starts with its default of 1. Because unique_key is
// UNIQUE, a second row with the same key in one table is refused, and
// TemplateIndex::Private::insert() then returns no id.
const QStringList &createStatements()
{
    static const QStringList statements = {
        QStringLiteral(
            "CREATE TABLE \"templates_index\" (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, "
            "type INTEGER, name STRING, contents_expanded TEXT, frames_count INTEGER, "
            "h_frames_count INTEGER, v_frames_count INTEGER, s_frames_count INTEGER, "
            "unique_key STRING UNIQUE, full_spread_layout BOOLEAN, full_bleed_layout BOOLEAN, "
            "is_3_2_ratio INTEGER, like_state INTEGER DEFAULT 1, b_alignment INTEGER DEFAULT 0, "
            "left_page_spread_id INTEGER DEFAULT 0, right_page_spread_id INTEGER DEFAULT 0, "
            "contents_expanded_code INTEGER DEFAULT 0, horizontal_mask INTEGER DEFAULT 0, "
            "vertical_mask INTEGER DEFAULT 0, square_mask INTEGER DEFAULT 0)"),
        QStringLiteral(
            "CREATE INDEX count_index ON \"templates_index\" (contents_expanded_code, id)"),
        QStringLiteral(
            "CREATE TABLE \"page_based_templates\" (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, "
            "type INTEGER, name STRING, contents_expanded TEXT, frames_count INTEGER, "
            "h_frames_count INTEGER, v_frames_count INTEGER, s_frames_count INTEGER, "
            "unique_key STRING UNIQUE, page_side INTEGER, full_spread_layout BOOLEAN, "
            "full_bleed_layout BOOLEAN, is_3_2_ratio BOOLEAN, like_state INTEGER DEFAULT 1, "
            "b_alignment INTEGER, page_spread_id INTEGER DEFAULT 0, "
            "contents_expanded_code INTEGER DEFAULT 0, horizontal_mask INTEGER DEFAULT 0, "
            "vertical_mask INTEGER DEFAULT 0, square_mask INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE INDEX page_based_templates_index ON \"page_based_templates\" "
                       "(contents_expanded_code, id)"),
        QStringLiteral(
            "CREATE TABLE \"templates_background\" (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, "
            "type INTEGER, name STRING, contents_expanded TEXT, frames_count INTEGER, "
            "h_frames_count INTEGER, v_frames_count INTEGER, s_frames_count INTEGER, "
            "unique_key STRING UNIQUE, full_spread_layout BOOLEAN, full_bleed_layout BOOLEAN, "
            "is_3_2_ratio INTEGER, like_state INTEGER DEFAULT 1, b_alignment INTEGER DEFAULT 1, "
            "left_page_spread_id INTEGER DEFAULT 0, right_page_spread_id INTEGER DEFAULT 0, "
            "contents_expanded_code INTEGER DEFAULT 0, horizontal_mask INTEGER DEFAULT 0, "
            "vertical_mask INTEGER DEFAULT 0, square_mask INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE INDEX templates_background_index ON \"templates_background\" "
                       "(contents_expanded_code, id)"),
        QStringLiteral(
            "CREATE TABLE \"custom_templates\" (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, "
            "type INTEGER, name STRING, contents_expanded TEXT, frames_count INTEGER, "
            "h_frames_count INTEGER, v_frames_count INTEGER, s_frames_count INTEGER, "
            "unique_key STRING UNIQUE, page_side INTEGER, full_spread_layout BOOLEAN, "
            "full_bleed_layout BOOLEAN, is_3_2_ratio INTEGER, like_state INTEGER DEFAULT 1, "
            "b_alignment INTEGER DEFAULT 1, content_hash TEXT, "
            "contents_expanded_code INTEGER DEFAULT 0, horizontal_mask INTEGER DEFAULT 0, "
            "vertical_mask INTEGER DEFAULT 0, square_mask INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE INDEX custom_templates_index ON \"custom_templates\" "
                       "(contents_expanded_code, id)"),
    };
    return statements;
}

namespace {

// Per library table: the indexes that read the rows of one contents code in the order of the
// exact search (like state, type, id) and of the near search (like state, id).
struct SearchOrderIndexes
{
    TemplateTableKind table;
    // The names must be unique in the whole database, not just per table, because SQLite keeps
    // index names in one namespace. With IF NOT EXISTS, a repeated name would silently create no
    // second index.
    const char *exactOrder;
    const char *nearOrder;
    const char *arrangementOrder;
};

// Both the creation of the indexes and the lookups of their names read this list, so a name
// changed here changes in both. Custom has no entry, hence no search indexes, and the lookups
// return null for it.
constexpr SearchOrderIndexes kSearchOrderIndexes[] = {
    {TemplateTableKind::SpreadBased, "templates_index_exact_order", "templates_index_near_order",
     "templates_index_arrangement_order"},
    {TemplateTableKind::PageBased, "page_based_templates_exact_order",
     "page_based_templates_near_order", "page_based_templates_arrangement_order"},
    {TemplateTableKind::SpreadBasedWithBackground, "templates_background_exact_order",
     "templates_background_near_order", "templates_background_arrangement_order"},
};

} // namespace

// Used for new databases and for loaded ones that may already have some of these indexes, which is
// why each statement has IF NOT EXISTS. The tables must exist first.
const QStringList &searchIndexStatements()
{
    // Runs once, on the first call, and gives nine statements: three for each of the three tables
    // in the list.
    static const QStringList statements = [] {
        QStringList result;
        for (const SearchOrderIndexes &indexes : kSearchOrderIndexes) {
            const QLatin1String table(TemplateIndex::tableName(indexes.table));
            // With the contents code fixed, SQLite can read the rows from this index already
            // sorted by like state, type and id, with no separate sort.
            result.append(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON \"%2\" "
                                         "(contents_expanded_code, like_state, type, id)")
                              .arg(QLatin1String(indexes.exactOrder), table));
            // Leaving out type changes the order. Take two rows with the same code and like state,
            // one with type 2 and id 5, the other with type 1 and id 9: the index above gives 9
            // before 5, this one gives 5 before 9.
            result.append(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON \"%2\" "
                                         "(contents_expanded_code, like_state, id)")
                              .arg(QLatin1String(indexes.nearOrder), table));
            // Columns narrow a lookup from left to right, so a query gains from type or like_state
            // here only if it also fixes the code and all three masks.
            result.append(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON \"%2\" "
                                         "(contents_expanded_code, square_mask, horizontal_mask, "
                                         "vertical_mask, type, like_state, id)")
                              .arg(QLatin1String(indexes.arrangementOrder), table));
        }
        return result;
    }();
    return statements;
}

// The name fits a query only if its ORDER BY matches the chosen index: exact includes type, near
// does not. A table without an entry gives null, so a caller must check before putting the name
// into SQL.
const char *searchOrderIndex(TemplateTableKind table, bool exact)
{
    for (const SearchOrderIndexes &indexes : kSearchOrderIndexes) {
        if (indexes.table == table)
            return exact ? indexes.exactOrder : indexes.nearOrder;
    }
    return nullptr;
}

// Null for a table without an entry, as in searchOrderIndex().
const char *arrangementIndex(TemplateTableKind table)
{
    for (const SearchOrderIndexes &indexes : kSearchOrderIndexes) {
        if (indexes.table == table)
            return indexes.arrangementOrder;
    }
    return nullptr;
}

// SQLite cannot bind a table name as a parameter, so it is put into the text, unquoted, and must
// be a plain identifier. The values stay placeholders. Parameters 13 and 14 are the left and right
// spread ids, and 15 to 18 are the contents code and the masks.
QString spreadInsertStatement(const char *tableName)
{
    return QStringLiteral(
               "INSERT INTO %1 (type, name, contents_expanded, frames_count, h_frames_count, "
               "v_frames_count, s_frames_count, unique_key, full_spread_layout, "
               "full_bleed_layout, is_3_2_ratio, b_alignment, left_page_spread_id, "
               "right_page_spread_id, contents_expanded_code, horizontal_mask, vertical_mask, "
               "square_mask) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .arg(QLatin1String(tableName));
}

// Here page_side is parameter 9, which moves the layout columns and b_alignment one place on. The
// single page_spread_id is 14, so the code and masks are again 15 to 18. bindRow() relies on
// exactly this shift.
QString pageInsertStatement()
{
    return QStringLiteral(
        "INSERT INTO page_based_templates (type, name, contents_expanded, frames_count, "
        "h_frames_count, v_frames_count, s_frames_count, unique_key, page_side, "
        "full_spread_layout, full_bleed_layout, is_3_2_ratio, b_alignment, page_spread_id, "
        "contents_expanded_code, horizontal_mask, vertical_mask, square_mask) VALUES (?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
}

} // namespace TemplateIndexSchema
