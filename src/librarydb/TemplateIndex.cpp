/*
 * Keeps an in-memory SQLite database of template rows, along with lists of layout objects and a
 * binding for each inserted row id. The constructor stores the library lookup and creates the
 * tables and search indexes; rows then arrive through insertData(), or a saved database replaces
 * the current one as a whole. Prepared statements belong to one connection, so they are dropped
 * before it is exchanged. One mutex guards the lists, bindings and hash string, but is not held
 * during the SQL work. A generation counter moves on when rows are inserted, cleared or replaced
 * and when lists are appended.
 */
#include "TemplateIndex.h"
#include "TemplateIndex_p.h"

#include <foundation/FVJSON.h>
#include <platform/Assert.h>
#include <platform/CrashReportClient.h>
#include <platform/KeyedArchive.h>
#include <platform/Log.h>

#include <QMutexLocker>

#include <nlohmann/json.hpp>

// ---------------------------------------------------------------------------------------------
// Life cycle

TemplateIndex::TemplateIndex(LibraryLookup libraryLookup)
    : d(std::make_unique<Private>())
{
    FV_ASSERT(bool(libraryLookup), QStringLiteral("An index needs a way to find its libraries."));
    d->libraryLookup = std::move(libraryLookup);
    initInmemoryDatabase();
}

const LibraryLookup &TemplateIndex::libraryLookup() const
{
    return d->libraryLookup;
}

// Statements must be finalized before their connection closes. Clearing them here makes that
// independent of the order in which the members of Private are destroyed.
TemplateIndex::~TemplateIndex()
{
    d->cachedStatements.clear();
    d->rowInserts = {};
}

TemplateIndex::Private &TemplateIndex::internals() const
{
    return *d;
}

// The returned constant is put into SQL as it stands, so it must match the names in
// TemplateIndexSchema::createStatements().
const char *TemplateIndex::tableName(TemplateTableKind table)
{
    switch (table) {
    case TemplateTableKind::SpreadBased:
        return fullSpreadTemplatesDatabaseName;
    case TemplateTableKind::SpreadBasedWithBackground:
        return fullSpreadWithBackgroundTemplatesDatabaseName;
    case TemplateTableKind::PageBased:
        return pageBaseTemplatesDatabaseName;
    case TemplateTableKind::Custom:
        return customTemplatesTableName;
    }
    return fullSpreadTemplatesDatabaseName;
}

// Tells whether a name can stand for one entry inside a folder. "a/b", "a\b" and ".." are refused,
// while "..a" passes. Both separators are refused on every platform, and so is a NUL character,
// which would cut the name short in a C string.
bool TemplateIndex::isSinglePathComponent(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QChar(0));
}

// ---------------------------------------------------------------------------------------------
// Template index

void TemplateIndex::initInmemoryDatabase()
{
    d->generation.fetchAndAddRelaxed(1);
    // Both sets hold statements of the old connection, which the assignment below closes.
    d->cachedStatements.clear();
    d->rowInserts = {};
    d->inMemorydatabase = LibraryDatabase::openInMemory();
    sqlite3 *db = d->inMemorydatabase.get();
    FV_ASSERT(db != nullptr, QStringLiteral("SQLite could not open an in-memory database."));
    // SQLite functions are registered per connection and are not part of the database, so each new
    // connection needs this again.
    if (!LibraryDatabase::registerRegexp(db))
        FV_LOG_DATABASE_ERROR(db, "error:");
    for (const QString &sql : TemplateIndexSchema::createStatements()) {
        if (!LibraryDatabase::execute(db, sql))
            FV_LOG_DATABASE_ERROR(db, "error:");
    }
    // These indexes refer to the tables, so they come after the loop that creates them. A failed
    // statement is logged and the next one still runs.
    for (const QString &sql : TemplateIndexSchema::searchIndexStatements()) {
        if (!LibraryDatabase::execute(db, sql))
            FV_LOG_DATABASE_ERROR(db, "error:");
    }
    d->setStatementCaching(true);
}

bool TemplateIndex::updateInmemoryDatabaseWithRequest(const UpdateRequest &request)
{
    // Tests whether run() returned a value, not the value itself, which is 0 on success.
    if (d->run(request))
        return true;
    FV_LOG_DATABASE_ERROR(d->inMemorydatabase.get(), "error:");
    return false;
}

// All rows go into one transaction, which spares a commit per row. A row that fails, for example
// through a repeated unique_key, is logged and skipped; the rows before and after it are still
// committed.
void TemplateIndex::insertData(const QList<QList<IndexRow>> &data)
{
    sqlite3 *db = d->inMemorydatabase.get();
    d->setStatementCaching(true);
    if (!LibraryDatabase::execute(db, QStringLiteral("BEGIN TRANSACTION"))) {
        FV_LOG(QStringLiteral("Failed to create transaction"));
        return;
    }
    for (const QList<IndexRow> &rows : data) {
        for (const IndexRow &row : rows) {
            if (!d->insert(row))
                FV_LOG_DATABASE_ERROR(db, "error:");
        }
    }
    if (!LibraryDatabase::execute(db, QStringLiteral("COMMIT TRANSACTION"))) {
        FV_LOG(QStringLiteral("Failed to commit transaction"));
        LibraryDatabase::execute(db, QStringLiteral("ROLLBACK TRANSACTION"));
    }
    // Drops the cached statements and leaves caching off, so later calls of statement() prepare
    // their SQL anew. The row inserts are kept apart in rowInserts and stay prepared.
    d->setStatementCaching(false);
}

void TemplateIndex::clearInmemoryDatabaseAndStoredObjects()
{
    d->generation.fetchAndAddRelaxed(1);
    {
        // The inner block releases the mutex before the SQL below. Bindings must go with the rows
        // because the row ids start again: the first new row of a table gets id 1, and an old
        // binding under 1 would belong to a deleted row.
        QMutexLocker locker(&d->mutex);
        d->spreadBaseTemplates.clear();
        d->spreadBaseTemplatesWithBackground.clear();
        d->pageBaseTemplates.clear();
        // The custom rows go with the tables below; their objects must go with them, or a
        // later row id would lead to an object of the old rows.
        d->customTemplates.clear();
        for (auto &bindings : d->rowBindings)
            bindings.clear();
    }
    sqlite3 *db = d->inMemorydatabase.get();
    const TemplateTableKind tables[] = {
        TemplateTableKind::SpreadBased, TemplateTableKind::PageBased,
        TemplateTableKind::SpreadBasedWithBackground, TemplateTableKind::Custom};
    // A table that cannot be emptied does not stop the others, but the id counters are reset only
    // if all four deletes succeeded.
    bool deleted = true;
    for (TemplateTableKind table : tables) {
        if (!LibraryDatabase::execute(
                db, QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(tableName(table))))) {
            FV_LOG_DATABASE_ERROR(db, "error:");
            deleted = false;
        }
    }
    if (!deleted)
        return;
    const QVariantList names = {QString::fromLatin1(fullSpreadTemplatesDatabaseName),
                                QString::fromLatin1(pageBaseTemplatesDatabaseName),
                                QString::fromLatin1(fullSpreadWithBackgroundTemplatesDatabaseName),
                                QString::fromLatin1(customTemplatesTableName)};
    // SQLite keeps the last id of each AUTOINCREMENT table in this table, and deleting rows does
    // not change it.
    if (!LibraryDatabase::execute(db,
                                  QStringLiteral("DELETE FROM SQLITE_SEQUENCE WHERE name IN (?, ?, "
                                                 "?, ?)"),
                                  names))
        FV_LOG_DATABASE_ERROR(db, "error:");
}

std::optional<QByteArray> TemplateIndex::serializedInmemoryDatabase() const
{
    return LibraryDatabase::serialize(d->inMemorydatabase.get());
}

// Everything that can fail is done on the new connection first. Until it is moved into place, a
// return of false leaves the current index as it was. The template lists are not replaced, only
// the database and the bindings.
bool TemplateIndex::replaceInmemoryDatabaseWithData(const QByteArray &databaseData)
{
    LibraryDatabase::Connection connection = LibraryDatabase::openFromData(databaseData);
    if (!connection) {
        FV_LOG(QStringLiteral("The index database could not be loaded"));
        return false;
    }
    LibraryDatabase::Statement tables(
        connection.get(), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                         "AND name IN (?, ?, ?, ?)"));
    const bool bound =
        tables.bindAll({QString::fromLatin1(fullSpreadTemplatesDatabaseName),
                        QString::fromLatin1(pageBaseTemplatesDatabaseName),
                        QString::fromLatin1(fullSpreadWithBackgroundTemplatesDatabaseName),
                        QString::fromLatin1(customTemplatesTableName)});
    if (!bound || tables.step() != SQLITE_ROW) {
        FV_LOG_DATABASE_ERROR(connection.get(), "error:");
        return false;
    }
    if (const qint64 found = tables.int64(0); found != 4) {
        FV_LOG(QStringLiteral("The index database has %1 of the 4 tables of a template index")
                   .arg(found));
        return false;
    }
    // The count still stands on its result row; this ends it before the schema is changed below.
    tables = LibraryDatabase::Statement();
    // A database saved before the search indexes existed gets them here.
    for (const QString &sql : TemplateIndexSchema::searchIndexStatements()) {
        if (!LibraryDatabase::execute(connection.get(), sql)) {
            FV_LOG_DATABASE_ERROR(connection.get(), "error:");
            return false;
        }
    }
    // A failure here is only logged, and the loaded database is still used.
    if (!LibraryDatabase::registerRegexp(connection.get()))
        FV_LOG_DATABASE_ERROR(connection.get(), "error:");
    d->cachedStatements.clear();
    // An address check alone, as in Private::insert(), could miss the change if the new connection
    // got the address of an earlier one.
    d->rowInserts = {};
    d->inMemorydatabase = std::move(connection);
    d->generation.fetchAndAddRelaxed(1);
    QMutexLocker locker(&d->mutex);
    // The bindings were stored under row ids of the old database, where the same id may mean
    // another template.
    for (auto &bindings : d->rowBindings)
        bindings.clear();
    return true;
}

void TemplateIndex::appendTemplateLists(
    const QList<TemplateLayoutPtr> &spreadBaseTemplates,
    const QList<TemplateLayoutPtr> &spreadBaseTemplatesWithBackground,
    const QList<TemplateLayoutPtr> &pageBaseTemplates)
{
    d->generation.fetchAndAddRelaxed(1);
    QMutexLocker locker(&d->mutex);
    d->spreadBaseTemplates.append(spreadBaseTemplates);
    d->spreadBaseTemplatesWithBackground.append(spreadBaseTemplatesWithBackground);
    d->pageBaseTemplates.append(pageBaseTemplates);
}

QList<QList<TemplateRecord>> TemplateIndex::categoriesArray()
{
    return createArrayOfArrayWithSize(26);
}

// A negative size is treated as 0, so -3 gives an empty outer list and 26 gives 26 empty lists.
QList<QList<TemplateRecord>> TemplateIndex::createArrayOfArrayWithSize(qsizetype size)
{
    return QList<QList<TemplateRecord>>(qMax<qsizetype>(size, 0));
}

std::optional<QVariantMap> TemplateIndex::serializeLayoutProperties(const QString &properties)
{
    const auto json = FVJSON::jsonObjectFromString(properties);
    // Valid JSON that is not an object, such as [1, 2], gives nullopt, whereas an empty object
    // gives an empty map.
    if (!json || !json->is_object())
        return std::nullopt;
    return FVJSON::variantFromJSON(*json).toMap();
}

QRectF TemplateIndex::readFrameFromLayoutProperties(const QVariantMap &properties)
{
    const QVariant bounds = properties.value(QStringLiteral("bounds"));
    if (!bounds.isValid())
        return QRectF();
    return GeometryText::rectFromString(bounds.toString());
}

// A missing or unreadable value also gives 0, so the result does not tell it apart from a stored
// 0.
qint64 TemplateIndex::readConnectionParameterFromLayoutProperties(const QVariantMap &properties)
{
    return properties.value(QStringLiteral("FrameConnection")).toLongLong();
}

// Compares frames pairwise by position, so the same frames in another order may not match. Layouts
// without frames never match, not even each other.
bool TemplateIndex::compareTemplates(const TemplateLayout &first, const TemplateLayout &second)
{
    const auto &a = first.arrayFrames();
    const auto &b = second.arrayFrames();
    if (a.isEmpty() || a.size() != b.size())
        return false;
    // Each difference must stay below this: x values 100 and 120 match, 100 and 121 do not.
    // Matching does not carry over: 0 matches 15 and 15 matches 30, but 0 does not match 30.
    constexpr double kTolerance = 20.48;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QRectF r1 = a.at(i)->frame();
        const QRectF r2 = b.at(i)->frame();
        if (qAbs(r1.x() - r2.x()) >= kTolerance || qAbs(r1.y() - r2.y()) >= kTolerance
            || qAbs(r1.width() - r2.width()) >= kTolerance
            || qAbs(r1.height() - r2.height()) >= kTolerance)
            return false;
    }
    return true;
}

void setNumbersOfHVSLayouts(TemplateLayout &layout, const QString &contentsExpanded)
{
    quint64 horizontals = 0;
    quint64 verticals = 0;
    quint64 squares = 0;
    // The contents are read as pairs with the letter first, so only even positions count. "h1v2h3"
    // gives 2 horizontals, 1 vertical and 0 squares. Capitals and other letters are not counted.
    for (qsizetype i = 0; i < contentsExpanded.size(); i += 2) {
        const QChar letter = contentsExpanded.at(i);
        if (letter == QLatin1Char('h'))
            ++horizontals;
        else if (letter == QLatin1Char('v'))
            ++verticals;
        else if (letter == QLatin1Char('s'))
            ++squares;
    }
    layout.setNumHorizontals(horizontals);
    layout.setNumVerticals(verticals);
    layout.setNumSquares(squares);
}

// ---------------------------------------------------------------------------------------------
// Lists

QList<TemplateLayoutPtr> TemplateIndex::spreadBaseTemplates() const
{
    QMutexLocker locker(&d->mutex);
    // The copy is made before the locker releases the mutex. A later append or clear does not
    // change the caller's list, but the layouts it points to are shared.
    return d->spreadBaseTemplates;
}

QList<TemplateLayoutPtr> TemplateIndex::pageBaseTemplates() const
{
    QMutexLocker locker(&d->mutex);
    return d->pageBaseTemplates;
}

QList<TemplateLayoutPtr> TemplateIndex::spreadBaseTemplatesWithBackground() const
{
    QMutexLocker locker(&d->mutex);
    return d->spreadBaseTemplatesWithBackground;
}

QList<TemplateLayoutPtr> TemplateIndex::customTemplates() const
{
    QMutexLocker locker(&d->mutex);
    return d->customTemplates;
}

QString TemplateIndex::librariesHashString() const
{
    QMutexLocker locker(&d->mutex);
    return d->librariesHashString;
}

// Clearing or replacing the index leaves this string as it is, so a caller that needs it to follow
// the contents must set it.
void TemplateIndex::setLibrariesHashString(const QString &librariesHashString)
{
    QMutexLocker locker(&d->mutex);
    d->librariesHashString = librariesHashString;
}
