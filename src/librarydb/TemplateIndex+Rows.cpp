// The index's rows: their values, their binding to insert statements and their insertion.
#include "TemplateIndex_p.h"

#include <foundation/Utilities.h>
#include <templates/PageSide.h>

#include <QMutexLocker>

// The code and masks are derived from the contents, so they are set together here. Assigning
// contentsExpanded directly would keep the old code and masks, and a search by those columns would
// work on stale values.
void IndexRow::setContents(const QString &contents)
{
    contentsExpanded = contents;
    contentsExpandedCode = qint64(Utilities::templateCodeByString(contents));
    const Utilities::PositionMasks masks = Utilities::bitMaskFromContentExpanded(contents);
    horizontalMask = qint64(masks.horizontal);
    verticalMask = qint64(masks.vertical);
    squareMask = qint64(masks.square);
}

// The texts are built on the first call and live until the program ends, so the returned reference
// outlasts the row. SpreadBased and Custom both leave the switch and get the spread statement.
const QString &IndexRow::insertStatement() const
{
    static const QString spread =
        TemplateIndexSchema::spreadInsertStatement(TemplateIndex::fullSpreadTemplatesDatabaseName);
    static const QString background = TemplateIndexSchema::spreadInsertStatement(
        TemplateIndex::fullSpreadWithBackgroundTemplatesDatabaseName);
    static const QString page = TemplateIndexSchema::pageInsertStatement();
    switch (table) {
    case TemplateTableKind::SpreadBasedWithBackground:
        return background;
    case TemplateTableKind::PageBased:
        return page;
    case TemplateTableKind::SpreadBased:
    case TemplateTableKind::Custom:
        break;
    }
    return spread;
}

// Gives the values for insertStatement() by position, so this order, the one in bindRow() and the
// column lists must change together. Both forms have 18 values: a page row adds its side as the
// ninth, but has one spread id where a spread row has two.
QVariantList IndexRow::toParameters() const
{
    if (table == TemplateTableKind::PageBased)
        return {type,
                name,
                contentsExpanded,
                framesCount,
                hFramesCount,
                vFramesCount,
                sFramesCount,
                uniqueKey,
                pageSideValue(pageSide),
                fullSpreadLayout,
                fullBleedLayout,
                is3to2Ratio,
                bAlignment,
                pageSpreadId,
                contentsExpandedCode,
                horizontalMask,
                verticalMask,
                squareMask};
    return {type,           name,         contentsExpanded, framesCount,       hFramesCount,
            vFramesCount,   sFramesCount, uniqueKey,        fullSpreadLayout,  fullBleedLayout,
            is3to2Ratio,    bAlignment,   leftPageSpreadId, rightPageSpreadId, contentsExpandedCode,
            horizontalMask, verticalMask, squareMask};
}

namespace {

bool bindText(sqlite3_stmt *statement, int index, const QString &text)
{
    // The text outlives the step that reads it.
    static const char16_t empty[] = u"";
    // A null pointer would bind SQL NULL, so a null QString is given the empty array and stored as
    // empty text.
    const void *data =
        text.isNull() ? static_cast<const void *>(empty) : static_cast<const void *>(text.utf16());
    // The length is in bytes and QString holds 16-bit units, so "h1v2" passes 8. SQLITE_STATIC
    // keeps SQLite from copying, so the row must stay unchanged until the step is done.
    return sqlite3_bind_text16(statement, index, data, int(text.size() * 2), SQLITE_STATIC)
           == SQLITE_OK;
}

// Binds the row in the order of its table's insert statement.
bool bindRow(sqlite3_stmt *s, const IndexRow &row)
{
    const bool page = row.table == TemplateTableKind::PageBased;
    int i = 0;
    // SQLite numbers parameters from 1, hence the increment before use. The && chain below runs
    // from left to right and stops at the first failed bind, so the calls must stay in column
    // order.
    const auto integer = [s, &i](qint64 value) {
        return sqlite3_bind_int64(s, ++i, value) == SQLITE_OK;
    };
    const auto text = [s, &i](const QString &value) { return bindText(s, ++i, value); };
    return integer(row.type) && text(row.name) && text(row.contentsExpanded)
           && integer(row.framesCount) && integer(row.hFramesCount) && integer(row.vFramesCount)
           && integer(row.sFramesCount) && text(row.uniqueKey)
           && (!page || integer(pageSideValue(row.pageSide))) && integer(row.fullSpreadLayout)
           && integer(row.fullBleedLayout) && integer(row.is3to2Ratio) && integer(row.bAlignment)
           && (page ? integer(row.pageSpreadId)
                    : integer(row.leftPageSpreadId) && integer(row.rightPageSpreadId))
           && integer(row.contentsExpandedCode) && integer(row.horizontalMask)
           && integer(row.verticalMask) && integer(row.squareMask);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Private

std::shared_ptr<LibraryDatabase::Statement> TemplateIndex::Private::statement(const QString &sql)
{
    // Callers with the same SQL text share one cached statement. Asking for it again resets it, so
    // a caller must finish reading its rows first.
    if (statementCachingEnabled) {
        auto it = cachedStatements.constFind(sql);
        if (it != cachedStatements.constEnd()) {
            (*it)->reset();
            return *it;
        }
    }
    auto prepared = std::make_shared<LibraryDatabase::Statement>(inMemorydatabase.get(), sql);
    // A failed statement is not cached, so the next call prepares it again.
    if (!prepared->isValid())
        return nullptr;
    if (statementCachingEnabled)
        cachedStatements.insert(sql, prepared);
    return prepared;
}

void TemplateIndex::Private::setStatementCaching(bool enabled)
{
    statementCachingEnabled = enabled;
    if (!enabled)
        cachedStatements.clear();
}

std::optional<qint64> TemplateIndex::Private::run(const InsertRequest &request)
{
    const auto prepared = statement(request.statement);
    if (!prepared || !prepared->bindAll(request.parameters))
        return std::nullopt;
    const int rc = prepared->step();
    // Resetting at once ends the run, so the statement does not stay active on the connection when
    // a transaction is to be committed.
    prepared->reset();
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        return std::nullopt;
    // The 0 marks success and is not a row id; callers test whether the optional holds a value.
    return qint64(0);
}

std::optional<qint64> TemplateIndex::Private::insert(const IndexRow &row)
{
    sqlite3 *db = inMemorydatabase.get();
    // A prepared statement works only on the connection it was prepared for, so another connection
    // starts with an empty set.
    if (rowInsertsConnection != db) {
        rowInserts = {};
        rowInsertsConnection = db;
    }
    std::unique_ptr<LibraryDatabase::Statement> &prepared = rowInserts[size_t(row.table) % 3];
    if (!prepared || !prepared->isValid())
        prepared = std::make_unique<LibraryDatabase::Statement>(db, row.insertStatement());
    if (!prepared->isValid() || !bindRow(prepared->get(), row)) {
        prepared->reset();
        return std::nullopt;
    }
    const int rc = prepared->step();
    prepared->reset();
    if (rc != SQLITE_DONE)
        return std::nullopt;
    // Read before any other insert on this connection, which would replace the value. The binding
    // is stored under this id, and the mutex is taken only for that, not for the SQL above.
    const qint64 rowId = sqlite3_last_insert_rowid(db);
    generation.fetchAndAddRelaxed(1);
    QMutexLocker locker(&mutex);
    bindingsOf(*this, row.table).insert(rowId, row.binding);
    return rowId;
}
