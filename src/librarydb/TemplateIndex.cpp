#include "TemplateIndex.h"
#include "TemplateIndex_p.h"
#include "TemplateIndexRestore_p.h"
#include "TemplateLibraryFile.h"

#include <foundation/FVJSON.h>
#include <platform/VariantKind.h>
#include <foundation/PathsManager.h>
#include <foundation/Utilities.h>
#include <platform/Assert.h>
#include <platform/CrashReportClient.h>
#include <platform/Dispatch.h>
#include <platform/FVError.h>
#include <platform/FileWriting.h>
#include <platform/KeyedArchive.h>
#include <platform/Log.h>
#include <templates/TemplateLibrary.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QThread>

#include <nlohmann/json.hpp>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------------------------
// SQLite helpers

namespace LibraryDatabase {

Statement::Statement(sqlite3 *db, const QString &sql)
{
    if (!db)
        return;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_statement, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

Statement::Statement(Statement &&other) noexcept
    : m_statement(other.m_statement)
{
    other.m_statement = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_statement);
        m_statement = other.m_statement;
        other.m_statement = nullptr;
    }
    return *this;
}

bool Statement::bindAll(const QVariantList &values)
{
    if (!m_statement)
        return false;
    if (values.size() != sqlite3_bind_parameter_count(m_statement))
        return false;
    for (int i = 0; i < values.size(); ++i) {
        if (!bindValue(m_statement, i + 1, values.at(i)))
            return false;
    }
    return true;
}

int Statement::step()
{
    return m_statement ? sqlite3_step(m_statement) : SQLITE_MISUSE;
}

void Statement::reset()
{
    if (!m_statement)
        return;
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

int Statement::columnIndex(const char *name) const
{
    if (!m_statement)
        return -1;
    const int count = sqlite3_column_count(m_statement);
    for (int i = 0; i < count; ++i) {
        const char *columnName = sqlite3_column_name(m_statement, i);
        if (columnName && std::strcmp(columnName, name) == 0)
            return i;
    }
    return -1;
}

bool Statement::isNull(int column) const
{
    return column < 0 || sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 Statement::int64(int column) const
{
    return column < 0 ? 0 : sqlite3_column_int64(m_statement, column);
}

double Statement::real(int column) const
{
    return column < 0 ? 0.0 : sqlite3_column_double(m_statement, column);
}

QString Statement::text(int column) const
{
    if (isNull(column))
        return QString();
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    const int size = sqlite3_column_bytes(m_statement, column);
    return bytes ? QString::fromUtf8(bytes, size) : QString(QLatin1String(""));
}

bool bindValue(sqlite3_stmt *statement, int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(statement, index) == SQLITE_OK;
    switch (variantKind(value)) {
    case VariantKind::Boolean:
        return sqlite3_bind_int64(statement, index, value.toBool() ? 1 : 0) == SQLITE_OK;
    case VariantKind::SignedInteger:
        return sqlite3_bind_int64(statement, index, value.toLongLong()) == SQLITE_OK;
    case VariantKind::UnsignedInteger:
        // Masks use bits 0..62 only; larger values keep their bit pattern.
        return sqlite3_bind_int64(statement, index, qint64(value.toULongLong())) == SQLITE_OK;
    case VariantKind::Real:
        return sqlite3_bind_double(statement, index, value.toDouble()) == SQLITE_OK;
    case VariantKind::Bytes: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob64(statement, index, bytes.constData(),
                                   sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT)
               == SQLITE_OK;
    }
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        return sqlite3_bind_text64(statement, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8)
               == SQLITE_OK;
    }
    }
}

void ConnectionDeleter::operator()(sqlite3 *db) const
{
    sqlite3_close_v2(db);
}

Connection openInMemory(ConnectionUse use)
{
    sqlite3 *db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                      | (use == ConnectionUse::OpeningThreadOnly ? SQLITE_OPEN_NOMUTEX : 0);
    if (sqlite3_open_v2(":memory:", &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return Connection();
    }
    return Connection(db);
}

Connection openFromData(const QByteArray &databaseData, ConnectionUse use)
{
    Connection connection = openInMemory(use);
    if (!connection || databaseData.isEmpty())
        return connection;
    const auto size = sqlite3_int64(databaseData.size());
    auto *buffer = static_cast<unsigned char *>(sqlite3_malloc64(sqlite3_uint64(size)));
    if (!buffer)
        return Connection();
    std::memcpy(buffer, databaseData.constData(), size_t(size));
    // SQLite owns the buffer from here on, also when the call fails.
    const int rc =
        sqlite3_deserialize(connection.get(), "main", buffer, size, size,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    if (rc != SQLITE_OK)
        return Connection();
    return connection;
}

std::optional<QByteArray> serialize(sqlite3 *db)
{
    if (!db)
        return std::nullopt;
    sqlite3_int64 size = 0;
    unsigned char *bytes = sqlite3_serialize(db, "main", &size, 0);
    if (!bytes)
        return std::nullopt;
    QByteArray data(reinterpret_cast<const char *>(bytes), qsizetype(size));
    sqlite3_free(bytes);
    return data;
}

bool execute(sqlite3 *db, const QString &sql)
{
    if (!db)
        return false;
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool execute(sqlite3 *db, const QString &sql, const QVariantList &values)
{
    Statement statement(db, sql);
    if (!statement.isValid() || !statement.bindAll(values))
        return false;
    const int rc = statement.step();
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

QString lastError(sqlite3 *db)
{
    if (!db)
        return QStringLiteral("no database");
    // After a step that gave a row or finished, SQLite's own text ("another row available")
    // reads like a fault of the file.
    switch (sqlite3_errcode(db)) {
    case SQLITE_ROW:
        return QStringLiteral("the query found more rows than expected");
    case SQLITE_DONE:
        return QStringLiteral("the query found no row");
    case SQLITE_OK:
        return QStringLiteral("no database error");
    default:
        return QString::fromUtf8(sqlite3_errmsg(db));
    }
}

namespace {

// Patterns compiled for this thread, for calls whose pattern is not a constant of the statement.
constexpr int kRegexpCacheLimit = 64;

void destroyRegularExpression(void *expression)
{
    delete static_cast<QRegularExpression *>(expression);
}

const QRegularExpression *cachedExpression(const QString &pattern)
{
    thread_local QHash<QString, std::shared_ptr<QRegularExpression>> cache;
    auto it = cache.constFind(pattern);
    if (it != cache.constEnd())
        return it->get();
    if (cache.size() >= kRegexpCacheLimit)
        cache.clear();
    auto expression = std::make_shared<QRegularExpression>(pattern);
    return cache.insert(pattern, expression)->get();
}

void regexpFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc != 2) {
        sqlite3_result_error(context, "Invalid argument count", -1);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    // The compiled pattern stays with the statement while its argument is a constant.
    auto *expression = static_cast<QRegularExpression *>(sqlite3_get_auxdata(context, 0));
    const QRegularExpression *pattern = expression;
    if (!pattern) {
        const auto *patternText = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
        const QString patternString = QString::fromUtf8(patternText, sqlite3_value_bytes(argv[0]));
        auto *compiled = new QRegularExpression(patternString);
        sqlite3_set_auxdata(context, 0, compiled, destroyRegularExpression);
        pattern = static_cast<QRegularExpression *>(sqlite3_get_auxdata(context, 0));
        if (!pattern)
            pattern = cachedExpression(patternString);
    }
    if (!pattern->isValid()) {
        sqlite3_result_int(context, 0);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    const QString subject = QString::fromUtf8(text, sqlite3_value_bytes(argv[1]));
    sqlite3_result_int(context, pattern->match(subject).hasMatch() ? 1 : 0);
}

} // namespace

bool registerRegexp(sqlite3 *db)
{
    // Any argument count, so that a wrong count reaches the function and fails with its message.
    return sqlite3_create_function_v2(db, "regexp", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      regexpFunction, nullptr, nullptr, nullptr)
           == SQLITE_OK;
}

} // namespace LibraryDatabase

// ---------------------------------------------------------------------------------------------
// Index schema

namespace TemplateIndexSchema {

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
    const char *exactOrder;
    const char *nearOrder;
    const char *arrangementOrder;
};

constexpr SearchOrderIndexes kSearchOrderIndexes[] = {
    {TemplateTableKind::SpreadBased, "templates_index_exact_order", "templates_index_near_order",
     "templates_index_arrangement_order"},
    {TemplateTableKind::PageBased, "page_based_templates_exact_order",
     "page_based_templates_near_order", "page_based_templates_arrangement_order"},
    {TemplateTableKind::SpreadBasedWithBackground, "templates_background_exact_order",
     "templates_background_near_order", "templates_background_arrangement_order"},
};

} // namespace

const QStringList &searchIndexStatements()
{
    static const QStringList statements = [] {
        QStringList result;
        for (const SearchOrderIndexes &indexes : kSearchOrderIndexes) {
            const QLatin1String table(TemplateIndex::tableName(indexes.table));
            result.append(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON \"%2\" "
                                         "(contents_expanded_code, like_state, type, id)")
                              .arg(QLatin1String(indexes.exactOrder), table));
            result.append(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON \"%2\" "
                                         "(contents_expanded_code, like_state, id)")
                              .arg(QLatin1String(indexes.nearOrder), table));
            result.append(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON \"%2\" "
                                         "(contents_expanded_code, square_mask, horizontal_mask, "
                                         "vertical_mask, type, like_state, id)")
                              .arg(QLatin1String(indexes.arrangementOrder), table));
        }
        return result;
    }();
    return statements;
}

const char *searchOrderIndex(TemplateTableKind table, bool exact)
{
    for (const SearchOrderIndexes &indexes : kSearchOrderIndexes) {
        if (indexes.table == table)
            return exact ? indexes.exactOrder : indexes.nearOrder;
    }
    return nullptr;
}

const char *arrangementIndex(TemplateTableKind table)
{
    for (const SearchOrderIndexes &indexes : kSearchOrderIndexes) {
        if (indexes.table == table)
            return indexes.arrangementOrder;
    }
    return nullptr;
}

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

// ---------------------------------------------------------------------------------------------
// Index rows

void IndexRow::setContents(const QString &contents)
{
    contentsExpanded = contents;
    contentsExpandedCode = qint64(Utilities::templateCodeByString(contents));
    const Utilities::PositionMasks masks = Utilities::bitMaskFromContentExpanded(contents);
    horizontalMask = qint64(masks.horizontal);
    verticalMask = qint64(masks.vertical);
    squareMask = qint64(masks.square);
}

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
    const void *data =
        text.isNull() ? static_cast<const void *>(empty) : static_cast<const void *>(text.utf16());
    return sqlite3_bind_text16(statement, index, data, int(text.size() * 2), SQLITE_STATIC)
           == SQLITE_OK;
}

// Binds the row in the order of its table's insert statement.
bool bindRow(sqlite3_stmt *s, const IndexRow &row)
{
    const bool page = row.table == TemplateTableKind::PageBased;
    int i = 0;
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
    if (statementCachingEnabled) {
        auto it = cachedStatements.constFind(sql);
        if (it != cachedStatements.constEnd()) {
            (*it)->reset();
            return *it;
        }
    }
    auto prepared = std::make_shared<LibraryDatabase::Statement>(inMemorydatabase.get(), sql);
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
    prepared->reset();
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        return std::nullopt;
    return qint64(0);
}

std::optional<qint64> TemplateIndex::Private::insert(const IndexRow &row)
{
    sqlite3 *db = inMemorydatabase.get();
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
    const qint64 rowId = sqlite3_last_insert_rowid(db);
    generation.fetchAndAddRelaxed(1);
    QMutexLocker locker(&mutex);
    bindingsOf(*this, row.table).insert(rowId, row.binding);
    return rowId;
}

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

TemplateIndex::~TemplateIndex()
{
    d->cachedStatements.clear();
    d->rowInserts = {};
}

TemplateIndex::Private &TemplateIndex::internals() const
{
    return *d;
}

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
    d->cachedStatements.clear();
    d->rowInserts = {};
    d->inMemorydatabase = LibraryDatabase::openInMemory();
    sqlite3 *db = d->inMemorydatabase.get();
    FV_ASSERT(db != nullptr, QStringLiteral("SQLite could not open an in-memory database."));
    if (!LibraryDatabase::registerRegexp(db))
        FV_LOG_DATABASE_ERROR(db, "error:");
    for (const QString &sql : TemplateIndexSchema::createStatements()) {
        if (!LibraryDatabase::execute(db, sql))
            FV_LOG_DATABASE_ERROR(db, "error:");
    }
    for (const QString &sql : TemplateIndexSchema::searchIndexStatements()) {
        if (!LibraryDatabase::execute(db, sql))
            FV_LOG_DATABASE_ERROR(db, "error:");
    }
    d->setStatementCaching(true);
}

bool TemplateIndex::updateInmemoryDatabaseWithRequest(const UpdateRequest &request)
{
    if (d->run(request))
        return true;
    FV_LOG_DATABASE_ERROR(d->inMemorydatabase.get(), "error:");
    return false;
}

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
    d->setStatementCaching(false);
}

void TemplateIndex::clearInmemoryDatabaseAndStoredObjects()
{
    d->generation.fetchAndAddRelaxed(1);
    {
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
    tables = LibraryDatabase::Statement();
    // A database saved before the search indexes existed gets them here.
    for (const QString &sql : TemplateIndexSchema::searchIndexStatements()) {
        if (!LibraryDatabase::execute(connection.get(), sql)) {
            FV_LOG_DATABASE_ERROR(connection.get(), "error:");
            return false;
        }
    }
    if (!LibraryDatabase::registerRegexp(connection.get()))
        FV_LOG_DATABASE_ERROR(connection.get(), "error:");
    d->cachedStatements.clear();
    d->rowInserts = {};
    d->inMemorydatabase = std::move(connection);
    d->generation.fetchAndAddRelaxed(1);
    QMutexLocker locker(&d->mutex);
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

void TemplateIndex::buildPageToPageTableForLibrary(const TemplateLibrary &library,
                                                   const QString &path,
                                                   const QString &pathToCachedTemplates)
{
    createTemplateLibrary(library, path, pathToCachedTemplates);
}

namespace {

QList<TemplateLayoutPtr> layoutsOf(const QList<TemplateRecord> &records)
{
    QList<TemplateLayoutPtr> layouts;
    layouts.reserve(records.size());
    for (const TemplateRecord &record : records)
        layouts.append(record.templateLayout);
    return layouts;
}

QString archiveBaseName(const QString &folder)
{
    return QFileInfo(folder).completeBaseName();
}

// Archives `layouts` to `file`; a failed write is logged and added to `failures`.
void archiveOrRecordFailure(const QList<TemplateLayoutPtr> &layouts, const QString &file,
                            QMutex &mutex, QStringList &failures)
{
    FVError error;
    if (TemplateIndex::saveTemplatesToFile(layouts, file, &error))
        return;
    const QString failure =
        QStringLiteral("Could not write the template archive %1: %2").arg(file, error.message);
    FV_LOG(failure);
    QMutexLocker locker(&mutex);
    failures.append(failure);
}

// Appends the layouts of one record list to one of the index's lists and, with a folder,
// archives the whole list there; a failed write is added to `failures`. Runs on the archiving
// queue.
void queueArchiving(OperationQueue &queue, QMutex &mutex, QList<TemplateLayoutPtr> &list,
                    QStringList &failures, const QList<TemplateRecord> &records,
                    const QString &folder, const QString &suffix)
{
    queue.addOperation([&mutex, &list, &failures, records, folder, suffix] {
        const QList<TemplateLayoutPtr> layouts = layoutsOf(records);
        QList<TemplateLayoutPtr> whole;
        {
            QMutexLocker locker(&mutex);
            list.append(layouts);
            whole = list;
        }
        if (folder.isEmpty())
            return;
        archiveOrRecordFailure(whole, QDir(folder).filePath(archiveBaseName(folder) + suffix),
                               mutex, failures);
    });
}

void prepareArchiveFolder(const QString &folder, QMutex &mutex, QStringList &failures)
{
    if (folder.isEmpty())
        return;
    QDir dir(folder);
    if (dir.exists())
        dir.removeRecursively();
    if (!QDir().mkpath(folder)) {
        const QString failure =
            QStringLiteral("Could not create the template archive folder %1").arg(folder);
        FV_LOG(failure);
        QMutexLocker locker(&mutex);
        failures.append(failure);
    }
}

} // namespace

void TemplateIndex::createTemplateLibrary(const TemplateLibrary &library, const QString &path,
                                          const QString &saveTemplatesToPath)
{
    const LibraryReadResult readResult = createTemplatesForLibrary(library, path);

    // The insert queue is the only writer of the index until the fill is over; the calling
    // thread does not touch the index until the queue's second job has run.
    SerialQueue insertQueue(QString::fromLatin1(kInsertQueueName));
    const QList<QList<IndexRow>> libraryRows = {readResult.insertTemplates};
    insertQueue.async([this, libraryRows] { insertData(libraryRows); });

    OperationQueue archivingQueue(QStringLiteral("com.example.Folvara.TemplateArchivingQueue"),
                                  QThread::idealThreadCount());
    QStringList &failures = d->cacheWriteFailures;
    prepareArchiveFolder(saveTemplatesToPath, d->mutex, failures);
    queueArchiving(archivingQueue, d->mutex, d->spreadBaseTemplates, failures,
                   readResult.spreadbaseTemplates, saveTemplatesToPath, QStringLiteral("_sp"));
    queueArchiving(archivingQueue, d->mutex, d->spreadBaseTemplatesWithBackground, failures,
                   readResult.templatesWithBackground, saveTemplatesToPath, QStringLiteral("_bg"));
    queueArchiving(archivingQueue, d->mutex, d->pageBaseTemplates, failures,
                   readResult.pagebaseTemplates, saveTemplatesToPath, QStringLiteral("_pb"));

    const QList<QList<IndexRow>> composedRows = calculateSpreadBaseTemplateCombination(readResult);
    insertQueue.sync([this, &composedRows] { insertData(composedRows); });

    archivingQueue.waitUntilAllOperationsAreFinished();
    d->generation.fetchAndAddRelaxed(1);
}

void TemplateIndex::saveTemplates(const LibraryReadResult &readResult, const QString &folder)
{
    OperationQueue archivingQueue(QStringLiteral("com.example.Folvara.TemplateArchivingQueue"),
                                  QThread::idealThreadCount());
    QStringList &failures = d->cacheWriteFailures;
    prepareArchiveFolder(folder, d->mutex, failures);
    queueArchiving(archivingQueue, d->mutex, d->spreadBaseTemplates, failures,
                   readResult.spreadbaseTemplates, folder, QStringLiteral("_sp"));
    queueArchiving(archivingQueue, d->mutex, d->spreadBaseTemplatesWithBackground, failures,
                   readResult.templatesWithBackground, folder, QStringLiteral("_bg"));
    queueArchiving(archivingQueue, d->mutex, d->pageBaseTemplates, failures,
                   readResult.pagebaseTemplates, folder, QStringLiteral("_pb"));
    archivingQueue.waitUntilAllOperationsAreFinished();
    d->generation.fetchAndAddRelaxed(1);
}

void TemplateIndex::saveTemplateArchives(const QString &folder)
{
    QStringList &failures = d->cacheWriteFailures;
    prepareArchiveFolder(folder, d->mutex, failures);
    const struct
    {
        QList<TemplateLayoutPtr> layouts;
        QString suffix;
    } archives[] = {{spreadBaseTemplates(), QStringLiteral("_sp")},
                    {spreadBaseTemplatesWithBackground(), QStringLiteral("_bg")},
                    {pageBaseTemplates(), QStringLiteral("_pb")}};
    OperationQueue archivingQueue(QStringLiteral("com.example.Folvara.TemplateArchivingQueue"),
                                  QThread::idealThreadCount());
    for (const auto &archive : archives) {
        archivingQueue.addOperation([this, &failures, &archive, &folder] {
            archiveOrRecordFailure(archive.layouts,
                                   QDir(folder).filePath(archiveBaseName(folder) + archive.suffix),
                                   d->mutex, failures);
        });
    }
    archivingQueue.waitUntilAllOperationsAreFinished();
}

bool TemplateIndex::saveTemplatesToFile(const QList<TemplateLayoutPtr> &templates,
                                        const QString &filePath, FVError *error)
{
    QList<const Archivable *> objects;
    objects.reserve(templates.size());
    for (const TemplateLayoutPtr &layout : templates)
        objects.append(layout.get());
    const QByteArray archive = KeyedArchiver::archivedDataWithObjectList(objects);
    return FileWriting::writeFile(archive, filePath, {.reserveBytes = MIN_RESERVE_MEMMORY_SIZE},
                                  error);
}

QList<QList<TemplateRecord>> TemplateIndex::categoriesArray()
{
    return createArrayOfArrayWithSize(26);
}

QList<QList<TemplateRecord>> TemplateIndex::createArrayOfArrayWithSize(qsizetype size)
{
    return QList<QList<TemplateRecord>>(qMax<qsizetype>(size, 0));
}

std::optional<QVariantMap> TemplateIndex::serializeLayoutProperties(const QString &properties)
{
    const auto json = FVJSON::jsonObjectFromString(properties);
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

qint64 TemplateIndex::readConnectionParameterFromLayoutProperties(const QVariantMap &properties)
{
    return properties.value(QStringLiteral("FrameConnection")).toLongLong();
}

bool TemplateIndex::compareTemplates(const TemplateLayout &first, const TemplateLayout &second)
{
    const auto &a = first.arrayFrames();
    const auto &b = second.arrayFrames();
    if (a.isEmpty() || a.size() != b.size())
        return false;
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
// Lists and bindings

QList<TemplateLayoutPtr> TemplateIndex::spreadBaseTemplates() const
{
    QMutexLocker locker(&d->mutex);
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

void TemplateIndex::setLibrariesHashString(const QString &librariesHashString)
{
    QMutexLocker locker(&d->mutex);
    d->librariesHashString = librariesHashString;
}

std::optional<IndexRowBinding> TemplateIndex::rowBinding(TemplateTableKind table,
                                                         qint64 rowId) const
{
    QMutexLocker locker(&d->mutex);
    const auto &bindings = d->rowBindings[size_t(table)];
    auto it = bindings.constFind(rowId);
    if (it == bindings.constEnd())
        return std::nullopt;
    return *it;
}

void TemplateIndex::setRowBinding(TemplateTableKind table, qint64 rowId,
                                  const IndexRowBinding &binding)
{
    d->generation.fetchAndAddRelaxed(1);
    QMutexLocker locker(&d->mutex);
    d->rowBindings[size_t(table)].insert(rowId, binding);
}

qint64 TemplateIndex::rowCount(TemplateTableKind table) const
{
    LibraryDatabase::Statement statement(
        d->inMemorydatabase.get(),
        QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QLatin1String(tableName(table))));
    if (statement.step() != SQLITE_ROW)
        return -1;
    return statement.int64(0);
}

namespace {

QHash<QString, TemplateLayoutPtr> byUniqueKey(const QList<TemplateLayoutPtr> &layouts)
{
    QHash<QString, TemplateLayoutPtr> result;
    result.reserve(layouts.size());
    for (const TemplateLayoutPtr &layout : layouts) {
        // The first layout of a key is the one whose row went in; later copies were rejected.
        if (!result.contains(layout->uniqueKey()))
            result.insert(layout->uniqueKey(), layout);
    }
    return result;
}

} // namespace

qint64 TemplateIndex::rebuildRowBindings()
{
    QList<TemplateLayoutPtr> spreads, backgrounds, pages, customs;
    {
        QMutexLocker locker(&d->mutex);
        spreads = d->spreadBaseTemplates;
        backgrounds = d->spreadBaseTemplatesWithBackground;
        pages = d->pageBaseTemplates;
        customs = d->customTemplates;
    }
    const QHash<QString, TemplateLayoutPtr> spreadKeys = byUniqueKey(spreads);
    const QHash<QString, TemplateLayoutPtr> backgroundKeys = byUniqueKey(backgrounds);
    const QHash<QString, TemplateLayoutPtr> customKeys = byUniqueKey(customs);
    // Composed rows are most of the index: their pages are matched on the stored key part by
    // part instead of composing a key per candidate pair.
    const TemplateIndexRestore::PageLookup pageLookup(pages);

    std::array<QHash<qint64, IndexRowBinding>, 4> rebuilt;
    qint64 unmatched = 0;
    sqlite3 *db = d->inMemorydatabase.get();
    const auto reserveRows = [&](TemplateTableKind table) {
        LibraryDatabase::Statement count(
            db, QStringLiteral("SELECT max(id) FROM \"%1\"").arg(QLatin1String(tableName(table))));
        if (count.step() == SQLITE_ROW)
            rebuilt[size_t(table)].reserve(qsizetype(qMax<qint64>(0, count.int64(0))));
    };
    const auto keyBytes = [](const LibraryDatabase::Statement &statement, int column) {
        const auto *text =
            reinterpret_cast<const char *>(sqlite3_column_text(statement.get(), column));
        return QByteArrayView(text, text ? sqlite3_column_bytes(statement.get(), column) : 0);
    };

    const auto spreadTable = [&](TemplateTableKind table,
                                 const QHash<QString, TemplateLayoutPtr> &keys) {
        reserveRows(table);
        LibraryDatabase::Statement statement(
            db, QStringLiteral("SELECT id, unique_key, left_page_spread_id, right_page_spread_id "
                               "FROM \"%1\"")
                    .arg(QLatin1String(tableName(table))));
        while (statement.step() == SQLITE_ROW) {
            const qint64 rowId = statement.int64(0);
            const qint64 leftId = statement.int64(2);
            const qint64 rightId = statement.int64(3);
            IndexRowBinding binding;
            if (leftId == 0 && rightId == 0) {
                binding.layout = keys.value(statement.text(1));
            } else if (table == TemplateTableKind::SpreadBased) {
                if (const auto pair =
                        pageLookup.spreadPair(leftId, rightId, keyBytes(statement, 1))) {
                    binding.leftPage = pageLookup.page(pair->first);
                    binding.rightPage = pageLookup.page(pair->second);
                }
            } else {
                const QString key = statement.text(1);
                const bool onRight = leftId == 0;
                for (const qsizetype position :
                     pageLookup.withTemplateId(onRight ? rightId : leftId)) {
                    const TemplateLayoutPtr &page = pageLookup.page(position);
                    if (composedBackgroundUniqueKey(*page, onRight) == key) {
                        (onRight ? binding.rightPage : binding.leftPage) = page;
                        break;
                    }
                }
            }
            if (binding.layout || binding.leftPage || binding.rightPage)
                rebuilt[size_t(table)].insert(rowId, std::move(binding));
            else
                ++unmatched;
        }
    };
    spreadTable(TemplateTableKind::SpreadBased, spreadKeys);
    spreadTable(TemplateTableKind::SpreadBasedWithBackground, backgroundKeys);

    {
        reserveRows(TemplateTableKind::PageBased);
        LibraryDatabase::Statement statement(
            db, QStringLiteral("SELECT id, unique_key, page_side, b_alignment, page_spread_id FROM "
                               "\"page_based_templates\""));
        while (statement.step() == SQLITE_ROW) {
            const qint64 rowId = statement.int64(0);
            const QString key = statement.text(1);
            const auto side = qint32(statement.int64(2));
            const bool background = statement.int64(3) == 1;
            IndexRowBinding binding;
            for (const qsizetype position : pageLookup.withTemplateId(statement.int64(4))) {
                const TemplateLayoutPtr &page = pageLookup.page(position);
                if (singlePageUniqueKey(*page, side, background) == key) {
                    binding.leftPage = page;
                    break;
                }
            }
            if (binding.leftPage)
                rebuilt[size_t(TemplateTableKind::PageBased)].insert(rowId, std::move(binding));
            else
                ++unmatched;
        }
    }
    {
        LibraryDatabase::Statement statement(
            db, QStringLiteral("SELECT id, unique_key FROM \"custom_templates\""));
        while (statement.step() == SQLITE_ROW) {
            const TemplateLayoutPtr layout = customKeys.value(statement.text(1));
            if (layout)
                rebuilt[size_t(TemplateTableKind::Custom)].insert(
                    statement.int64(0), IndexRowBinding{.layout = layout});
            else
                ++unmatched;
        }
    }

    QMutexLocker locker(&d->mutex);
    d->rowBindings = std::move(rebuilt);
    d->generation.fetchAndAddRelaxed(1);
    return unmatched;
}

TemplateLayoutPtr TemplateIndex::layoutForRow(TemplateTableKind table, qint64 rowId,
                                              const QString &contentExpanded, bool fullSpreadLayout,
                                              bool fullBleedLayout, bool is3to2Ratio,
                                              qint64 bAlignment) const
{
    const std::optional<IndexRowBinding> binding = rowBinding(table, rowId);
    if (binding) {
        if (binding->layout)
            return binding->layout;
        switch (table) {
        case TemplateTableKind::SpreadBased:
            if (binding->leftPage && binding->rightPage)
                return composeSpread(*binding->leftPage, *binding->rightPage, contentExpanded,
                                     fullSpreadLayout, fullBleedLayout, is3to2Ratio);
            return nullptr;
        case TemplateTableKind::SpreadBasedWithBackground:
            if (binding->leftPage)
                return composeSpreadWithBackground(*binding->leftPage, false, contentExpanded,
                                                   fullBleedLayout, is3to2Ratio);
            if (binding->rightPage)
                return composeSpreadWithBackground(*binding->rightPage, true, contentExpanded,
                                                   fullBleedLayout, is3to2Ratio);
            return nullptr;
        case TemplateTableKind::PageBased:
            if (binding->leftPage)
                return composeSinglePage(*binding->leftPage, contentExpanded, bAlignment == 1);
            return nullptr;
        case TemplateTableKind::Custom:
            return nullptr;
        }
        return nullptr;
    }

    // Rows without a binding: the positions and page ids of an index over one library.
    const auto atPosition = [this, rowId](const QList<TemplateLayoutPtr> &list) {
        QMutexLocker locker(&d->mutex);
        return rowId < 1 || rowId > list.size() ? TemplateLayoutPtr() : list.at(rowId - 1);
    };
    sqlite3 *db = d->inMemorydatabase.get();
    switch (table) {
    case TemplateTableKind::Custom:
        return atPosition(d->customTemplates);
    case TemplateTableKind::PageBased: {
        LibraryDatabase::Statement statement(
            db, QStringLiteral("SELECT page_spread_id FROM \"page_based_templates\" WHERE id = ?"));
        if (!statement.bindAll({rowId}) || statement.step() != SQLITE_ROW)
            return nullptr;
        return createSinglePageBaseTemplateFromaPageBaseTemplateWithID(
            statement.int64(0), contentExpanded, bAlignment == 1);
    }
    case TemplateTableKind::SpreadBased:
    case TemplateTableKind::SpreadBasedWithBackground:
        break;
    }
    LibraryDatabase::Statement statement(
        db,
        QStringLiteral("SELECT left_page_spread_id, right_page_spread_id FROM \"%1\" WHERE id = ?")
            .arg(QLatin1String(tableName(table))));
    if (!statement.bindAll({rowId}) || statement.step() != SQLITE_ROW)
        return nullptr;
    const qint64 leftId = statement.int64(0);
    const qint64 rightId = statement.int64(1);
    if (leftId == 0 && rightId == 0)
        return atPosition(table == TemplateTableKind::SpreadBased
                              ? d->spreadBaseTemplates
                              : d->spreadBaseTemplatesWithBackground);
    if (table == TemplateTableKind::SpreadBased)
        return createSpreadBaseTemplateFromPageBaseTemplateWithID(
            leftId, rightId, contentExpanded, fullSpreadLayout, fullBleedLayout, is3to2Ratio);
    return createSpreadBaseTemplateWithBackgroundFromPageBaseTemplateWithID(
        leftId, rightId, contentExpanded, fullSpreadLayout, fullBleedLayout, is3to2Ratio);
}

// ---------------------------------------------------------------------------------------------
// Reading a library into records

QVariantMap TemplateIndex::attributeRecord(const TemplateAttributes &attributes,
                                           TemplateTableKind table)
{
    QVariantMap record{{QStringLiteral("template_id"), attributes.templateId},
                       {QStringLiteral("contents_expanded"), attributes.contentsExpanded}};
    switch (table) {
    case TemplateTableKind::SpreadBased:
    case TemplateTableKind::SpreadBasedWithBackground:
        record.insert(QStringLiteral("left_page_spread_id"), attributes.leftPageSpreadId);
        record.insert(QStringLiteral("right_page_spread_id"), attributes.rightPageSpreadId);
        record.insert(QStringLiteral("full_spread_layout"), attributes.fullSpreadLayout);
        record.insert(QStringLiteral("full_bleed_layout"), attributes.fullBleedLayout);
        record.insert(QStringLiteral("is_3_2_ratio"), attributes.is3to2Ratio);
        break;
    case TemplateTableKind::PageBased:
        record.insert(QStringLiteral("page_spread_id"), attributes.pageSpreadId);
        record.insert(QStringLiteral("b_alignment"), attributes.bAlignment);
        break;
    case TemplateTableKind::Custom:
        break;
    }
    return record;
}

TemplateLayoutPtr TemplateIndex::getTemplateLayout(const TemplateAttributes &attributes,
                                                   TemplateTableKind table) const
{
    const qint64 rowId = attributes.templateId;
    if (rowBinding(table, rowId))
        return layoutForRow(table, rowId, attributes.contentsExpanded, attributes.fullSpreadLayout,
                            attributes.fullBleedLayout, attributes.is3to2Ratio,
                            attributes.bAlignment);

    // A row nobody recorded: the list positions and page ids of an index over one library.
    const auto atPosition = [this, rowId](const QList<TemplateLayoutPtr> &list) {
        QMutexLocker locker(&d->mutex);
        return rowId < 1 || rowId > list.size() ? TemplateLayoutPtr() : list.at(rowId - 1);
    };
    switch (table) {
    case TemplateTableKind::Custom:
        return atPosition(d->customTemplates);
    case TemplateTableKind::PageBased:
        return createSinglePageBaseTemplateFromaPageBaseTemplateWithID(
            attributes.pageSpreadId, attributes.contentsExpanded, attributes.bAlignment == 1);
    case TemplateTableKind::SpreadBased:
    case TemplateTableKind::SpreadBasedWithBackground:
        break;
    }
    if (attributes.leftPageSpreadId == 0 && attributes.rightPageSpreadId == 0)
        return atPosition(table == TemplateTableKind::SpreadBased
                              ? d->spreadBaseTemplates
                              : d->spreadBaseTemplatesWithBackground);
    if (table == TemplateTableKind::SpreadBased)
        return createSpreadBaseTemplateFromPageBaseTemplateWithID(
            attributes.leftPageSpreadId, attributes.rightPageSpreadId, attributes.contentsExpanded,
            attributes.fullSpreadLayout, attributes.fullBleedLayout, attributes.is3to2Ratio);
    return createSpreadBaseTemplateWithBackgroundFromPageBaseTemplateWithID(
        attributes.leftPageSpreadId, attributes.rightPageSpreadId, attributes.contentsExpanded,
        attributes.fullSpreadLayout, attributes.fullBleedLayout, attributes.is3to2Ratio);
}

namespace {

struct SpreadAttributes
{
    QSizeF spreadSize{0, 0};
    QSizeF physicalSpreadSize{0, 0};
    std::optional<PageCombinationRuleSet> ruleset;
};

// `spreadAttributes:spreadSize:physicalSpreadSize:ruleset:` of the first properties row.
SpreadAttributes spreadAttributes(sqlite3 *db)
{
    SpreadAttributes attributes;
    LibraryDatabase::Statement statement(db, QStringLiteral("select * from properties"));
    if (statement.step() != SQLITE_ROW)
        return attributes;
    attributes.spreadSize =
        GeometryText::sizeFromString(statement.text(statement.columnIndex("spread_size")));
    attributes.physicalSpreadSize =
        GeometryText::sizeFromString(statement.text(statement.columnIndex("spread_physical_size")));
    const QString ruleset = statement.text(statement.columnIndex("ruleset"));
    if (!ruleset.isEmpty())
        attributes.ruleset = TemplateIndex::rulesetFromJsonText(ruleset);
    return attributes;
}

// Column positions of the joined read, looked up once per library.
struct JoinedColumns
{
    explicit JoinedColumns(const LibraryDatabase::Statement &s)
        : templateId(s.columnIndex("template_id"))
        , orderNumber(s.columnIndex("order_number"))
        , properties(s.columnIndex("properties"))
        , templatesId(-1)
        , number(s.columnIndex("number"))
        , name(s.columnIndex("name"))
        , contentsString(s.columnIndex("contents_string"))
        , contentsHash(s.columnIndex("contents_hash"))
        , parentTemplateId(s.columnIndex("parent_template_id"))
        , categoryId(s.columnIndex("category_id"))
        , usage(s.columnIndex("usage"))
        , boundingBox(s.columnIndex("bounding_box"))
        , is32(s.columnIndex("is_3_2_ratio"))
        , contentsExpanded(s.columnIndex("contents_expanded"))
        , sourceFileSpreadNumber(s.columnIndex("source_file_spread_number"))
        , sourceFileId(s.columnIndex("source_file_id"))
        , fullSpread(s.columnIndex("full_spread_layout"))
        , mirroringX(s.columnIndex("mirroring_x_parent_template_id"))
        , mirroringY(s.columnIndex("mirroring_y_parent_template_id"))
        , fullBleed(s.columnIndex("full_bleed_layout"))
        , templateUuid(s.columnIndex("template_uuid"))
        , backgroundAlignment(s.columnIndex("background_image_alignment"))
        , matId(s.columnIndex("mat_id"))
    {
        // The second "id" of the join is the templates row's; NULL for frames without one.
        int seen = 0;
        for (int i = 0; i < sqlite3_column_count(s.get()); ++i) {
            if (std::strcmp(sqlite3_column_name(s.get(), i), "id") == 0 && ++seen == 2)
                templatesId = i;
        }
    }
    int templateId, orderNumber, properties, templatesId, number, name, contentsString,
        contentsHash, parentTemplateId, categoryId, usage, boundingBox, is32, contentsExpanded,
        sourceFileSpreadNumber, sourceFileId, fullSpread, mirroringX, mirroringY, fullBleed,
        templateUuid, backgroundAlignment, matId;
};

QString textOrEmpty(const LibraryDatabase::Statement &s, int column)
{
    const QString text = s.text(column);
    return text.isNull() ? QString(QLatin1String("")) : text;
}

// What every layout of one library shares.
struct LibraryContext
{
    QString name;
    QString id;
    SpreadAttributes attributes;
    bool hasTemplateUuid = false;
    bool hasMatId = false;
};

// The texts of a templates row both its layout and its description hold, read once.
struct TemplateRowTexts
{
    QString contentsExpanded;
    QString templateUuid;
};

// The layout of one templates row, without its frames.
TemplateLayoutPtr readLayout(const LibraryDatabase::Statement &statement, const JoinedColumns &c,
                             const LibraryContext &library, const TemplateRowTexts &texts)
{
    auto layout = std::make_shared<TemplateLayout>();
    const qint64 templateId = statement.int64(c.templateId);
    const QString &contentsExpanded = texts.contentsExpanded;
    const qint64 sourceFileId = statement.int64(c.sourceFileId);
    const QString &templateUuid = texts.templateUuid;
    // A template without an identifier gets the numbered key: an identified key with an empty
    // identifier would be the same for every such template of the library.
    const bool hasTemplateUuid = library.hasTemplateUuid && !templateUuid.isEmpty();

    layout->setType(1);
    layout->setSpreadSize(library.attributes.spreadSize);
    layout->setPhysicalSpreadSize(library.attributes.physicalSpreadSize);
    layout->setContentExpanded(contentsExpanded);
    layout->setLibraryName(library.name);
    layout->setFullSpreadLayout(statement.int64(c.fullSpread) != 0);
    layout->setFullBleedLayout(statement.int64(c.fullBleed) != 0);
    layout->setIs3to2RatioLayout(statement.int64(c.is32) != 0);
    layout->setBackgroundFrameAlignment(qint32(statement.int64(c.backgroundAlignment)));
    setNumbersOfHVSLayouts(*layout, contentsExpanded);
    layout->setTemplateId(templateId);
    if (library.hasMatId)
        layout->setMatIds(QStringList{statement.text(c.matId)});
    if (hasTemplateUuid)
        layout->updateUniqueKeyWithLibraryId(library.id, QString::number(sourceFileId),
                                             templateUuid);
    else
        layout->updateUniqueWithTemplateId(templateId, TemplateLayout::kNoneIndex,
                                           TemplateLayout::kNoneIndex);
    layout->setSourceFileUUID(sourceFileId);
    if (!library.id.isEmpty())
        layout->setLibraryUUID(library.id);
    if (hasTemplateUuid)
        layout->setSpreadUUID(templateUuid);
    return layout;
}

// The template description ("template_object") of one templates row. Keys go in in their
// sorted order, each placed at the end without a search: one map per layout of the library.
QVariantMap readDescription(const LibraryDatabase::Statement &statement, const JoinedColumns &c,
                            const LibraryContext &library, const TemplateRowTexts &texts)
{
    QVariantMap description;
    const auto add = [&description](const QString &key, QVariant value) {
        description.insert(description.cend(), key, std::move(value));
    };
    const auto addInteger = [&](const QString &key, int column) {
        add(key, statement.int64(column));
    };
    const auto addText = [&](const QString &key, int column) {
        add(key, textOrEmpty(statement, column));
    };
    const auto addPresentInteger = [&](const QString &key, int column) {
        if (!statement.isNull(column))
            addInteger(key, column);
    };
    addText(QStringLiteral("BoundingBox"), c.boundingBox);
    addInteger(QStringLiteral("CategoryID"), c.categoryId);
    addText(QStringLiteral("ContentsHash"), c.contentsHash);
    addText(QStringLiteral("ContentsString"), c.contentsString);
    add(QStringLiteral("ExpandedString"), texts.contentsExpanded);
    addPresentInteger(QStringLiteral("FlipedHorizontalTemplate"), c.mirroringX);
    addPresentInteger(QStringLiteral("FlipedVerticalTemplate"), c.mirroringY);
    addText(QStringLiteral("NameString"), c.name);
    addInteger(QStringLiteral("ParentTemplateID"), c.parentTemplateId);
    addInteger(QStringLiteral("SourceFileID"), c.sourceFileId);
    addInteger(QStringLiteral("SourceFileSpreadNumber"), c.sourceFileSpreadNumber);
    if (library.hasTemplateUuid && !texts.templateUuid.isEmpty())
        add(QStringLiteral("SpreadUUID"), texts.templateUuid);
    addInteger(QStringLiteral("TemplateID"), c.templateId);
    addInteger(QStringLiteral("TemplateNumber"), c.number);
    addInteger(QStringLiteral("Usage"), c.usage);
    addInteger(QStringLiteral("backgroundFrameType"), c.backgroundAlignment);
    addInteger(QStringLiteral("is3to2Ratio"), c.is32);
    add(QStringLiteral("isFullBleedLayout"), statement.int64(c.fullBleed) != 0);
    if (!library.id.isNull())
        add(QStringLiteral("library_id"), library.id);
    return description;
}

// The index row of a spread layout read from a library.
IndexRow spreadRow(const TemplateRecord &record)
{
    const TemplateLayout &layout = *record.templateLayout;
    const QVariantMap &description = record.templateObject;
    IndexRow row;
    row.bAlignment = description.value(QStringLiteral("backgroundFrameType")).toLongLong();
    row.table = row.bAlignment != 0 ? TemplateTableKind::SpreadBasedWithBackground
                                    : TemplateTableKind::SpreadBased;
    row.type = 0;
    row.name = description.value(QStringLiteral("NameString")).toString();
    row.setContents(description.value(QStringLiteral("ExpandedString")).toString());
    row.framesCount = layout.numHorizontals() + layout.numSquares() + layout.numVerticals();
    row.hFramesCount = layout.numHorizontals();
    row.vFramesCount = layout.numVerticals();
    row.sFramesCount = layout.numSquares();
    row.uniqueKey = layout.uniqueKey();
    row.fullSpreadLayout = layout.fullSpreadLayout() ? 1 : 0;
    row.fullBleedLayout = description.value(QStringLiteral("isFullBleedLayout")).toBool() ? 1 : 0;
    row.is3to2Ratio = description.value(QStringLiteral("is3to2Ratio")).toLongLong();
    row.binding = IndexRowBinding{.layout = record.templateLayout};
    return row;
}

// Files a finished record: page layouts by category, spread layouts with their index row.
void addRecord(const TemplateRecord &record, LibraryReadResult &result)
{
    TemplateLayout &layout = *record.templateLayout;
    const QVariantMap &description = record.templateObject;
    const QVariant flipedHorizontal = description.value(QStringLiteral("FlipedHorizontalTemplate"));
    const QVariant flipedVertical = description.value(QStringLiteral("FlipedVerticalTemplate"));
    const qint64 category = description.value(QStringLiteral("CategoryID")).toLongLong();
    if (category != 0) {
        QMap<QString, QString> fliped;
        if (flipedHorizontal.isValid() && flipedHorizontal.toLongLong() != -1)
            fliped.insert(QString::fromLatin1(FLIPED_HORIZONTAL_INDEX_DICTIONARY_KEY),
                          QString::number(flipedHorizontal.toLongLong()));
        if (flipedVertical.isValid() && flipedVertical.toLongLong() != -1)
            fliped.insert(QString::fromLatin1(FLIPED_VERTICAL_INDEX_DICTIONARY_KEY),
                          QString::number(flipedVertical.toLongLong()));
        layout.setFlipedItemsDictionary(fliped);
        result.pagebaseTemplates.append(record);
        if (category >= 1 && category <= 26)
            result.templatesPagabaseSortedByCaterogyId[category - 1].append(record);
        return;
    }
    if (flipedHorizontal.isValid())
        layout.addFlipedIndex(flipedHorizontal.toLongLong(), true, false);
    if (flipedVertical.isValid())
        layout.addFlipedIndex(flipedVertical.toLongLong(), false, true);
    IndexRow row = spreadRow(record);
    if (row.table == TemplateTableKind::SpreadBasedWithBackground)
        result.templatesWithBackground.append(record);
    else
        result.spreadbaseTemplates.append(record);
    result.insertTemplates.append(std::move(row));
}

// The three frame properties a library frame keeps, each as the parsed properties object would
// hold it.
struct FrameProperties
{
    std::optional<nlohmann::json> bounds;
    std::optional<nlohmann::json> frameConnection;
    std::optional<nlohmann::json> frameId;
};

// Gathers the frame properties from the parser's events: the rest of the text is checked as
// every JSON reader checks it, but never built into values.
class FramePropertiesCollector
{
public:
    using json = nlohmann::json;

    explicit FramePropertiesCollector(FrameProperties &properties)
        : m_properties(properties)
    {
    }

    bool isObject = false;

    bool null() { return value([] { return json(nullptr); }); }
    bool boolean(bool v) { return value([v] { return json(v); }); }
    bool number_integer(json::number_integer_t v) { return value([v] { return json(v); }); }
    bool number_unsigned(json::number_unsigned_t v) { return value([v] { return json(v); }); }
    bool number_float(json::number_float_t v, const json::string_t &)
    {
        return value([v] { return json(v); });
    }
    bool string(json::string_t &v) { return value([&v] { return json(std::move(v)); }); }
    bool binary(json::binary_t &v) { return value([&v] { return json::binary(v); }); }
    bool start_object(std::size_t) { return open(json::value_t::object); }
    bool start_array(std::size_t) { return open(json::value_t::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(json::string_t &k)
    {
        if (!m_kept.empty())
            m_key = std::move(k);
        else if (m_depth == 1)
            m_target = k == "bounds"            ? &m_properties.bounds
                       : k == "FrameConnection" ? &m_properties.frameConnection
                       : k == "frameID"         ? &m_properties.frameId
                                                : nullptr;
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &)
    {
        return false;
    }

private:
    // Puts a value where the tree would hold it when that part of the tree is kept; a later
    // value of the same key replaces it, as in the tree.
    json *place(json v)
    {
        if (!m_kept.empty()) {
            json &parent = *m_kept.back();
            if (parent.is_object()) {
                json &slot = parent[m_key];
                slot = std::move(v);
                return &slot;
            }
            parent.push_back(std::move(v));
            return &parent.back();
        }
        if (!m_target)
            return nullptr;
        json *slot = &m_target->emplace(std::move(v));
        m_target = nullptr;
        return slot;
    }
    bool isKept() const { return !m_kept.empty() || m_target; }
    // Values nobody keeps are not built at all.
    template <typename Make>
    bool value(const Make &make)
    {
        if (m_depth > 0 && isKept())
            place(make());
        return true;
    }
    bool open(json::value_t container)
    {
        // The readers' depth limit, applied as the parser goes.
        if (m_depth >= FVJSON::kMaxDepth)
            return false;
        if (m_depth == 0)
            isObject = container == json::value_t::object;
        else if (isKept())
            m_kept.push_back(place(json(container)));
        ++m_depth;
        return true;
    }
    bool close()
    {
        // Containers opened inside a kept value are kept too, so a close while something is
        // kept closes the innermost kept one.
        --m_depth;
        if (!m_kept.empty())
            m_kept.pop_back();
        return true;
    }

    FrameProperties &m_properties;
    int m_depth = 0;
    std::optional<json> *m_target = nullptr;
    std::vector<json *> m_kept;
    json::string_t m_key;
};

// The frame properties of JSON text; std::nullopt when the JSON readers refuse the text, and
// none when it is no object.
std::optional<FrameProperties> framePropertiesOfText(const char *begin, const char *end)
{
    FrameProperties properties;
    FramePropertiesCollector collector(properties);
    try {
        if (!nlohmann::json::sax_parse(begin, end, &collector))
            return std::nullopt;
    } catch (const nlohmann::json::exception &) {
        return std::nullopt;
    }
    return collector.isObject ? std::move(properties) : FrameProperties();
}

// A scanner for the plain JSON the library writer stores: ASCII text whose strings have no
// \u escapes. It takes only text every JSON reader takes and gives up on anything else, which
// the full parser then reads (or refuses). What it takes, it reads without building values:
// the places of the three kept properties, the last of each as in the parsed tree.
class PlainFramePropertiesScanner
{
public:
    struct Place
    {
        const char *begin = nullptr;
        const char *end = nullptr;
        bool isPlainString = false; // a string without escapes: its text lies between the quotes
    };
    Place bounds;
    Place frameConnection;
    Place frameId;

    PlainFramePropertiesScanner(const char *begin, const char *end)
        : m_p(begin)
        , m_end(end)
    {
    }

    // True when the text is one JSON object of the plain kind.
    bool scan()
    {
        skipSpace();
        if (!object(0, true))
            return false;
        skipSpace();
        return m_p == m_end;
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    void skipSpace()
    {
        while (m_p != m_end && isSpace(*m_p))
            ++m_p;
    }
    bool consume(char c)
    {
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }
    bool string(bool *escaped)
    {
        if (!consume('"'))
            return false;
        *escaped = false;
        while (m_p != m_end) {
            const auto c = static_cast<unsigned char>(*m_p++);
            if (c == '"')
                return true;
            if (c < 0x20 || c >= 0x80)
                return false;
            if (c == '\\') {
                if (m_p == m_end || !std::strchr("\"\\/bfnrt", *m_p) || *m_p == 0)
                    return false;
                ++m_p;
                *escaped = true;
            }
        }
        return false;
    }
    bool digits()
    {
        if (m_p == m_end || !isDigit(*m_p))
            return false;
        while (m_p != m_end && isDigit(*m_p))
            ++m_p;
        return true;
    }
    bool number()
    {
        consume('-');
        if (!consume('0') && !digits())
            return false;
        if (consume('.') && !digits())
            return false;
        if (consume('e') || consume('E')) {
            if (!consume('+'))
                consume('-');
            if (!digits())
                return false;
        }
        return true;
    }
    bool literal(const char *word)
    {
        const std::size_t length = std::strlen(word);
        if (std::size_t(m_end - m_p) < length || std::memcmp(m_p, word, length) != 0)
            return false;
        m_p += length;
        return true;
    }
    bool value(int depth, Place *place)
    {
        const char *begin = m_p;
        bool escaped = true;
        bool ok = false;
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '{': ok = object(depth, false); break;
        case '[': ok = array(depth); break;
        case '"': ok = string(&escaped); break;
        case 't': ok = literal("true"); break;
        case 'f': ok = literal("false"); break;
        case 'n': ok = literal("null"); break;
        default: ok = number(); break;
        }
        if (ok && place)
            *place = Place{begin, m_p, *begin == '"' && !escaped};
        return ok;
    }
    bool array(int depth)
    {
        if (depth + 1 > FVJSON::kMaxDepth || !consume('['))
            return false;
        skipSpace();
        if (consume(']'))
            return true;
        do {
            skipSpace();
            if (!value(depth + 1, nullptr))
                return false;
            skipSpace();
        } while (consume(','));
        return consume(']');
    }
    bool object(int depth, bool isTop)
    {
        if (depth + 1 > FVJSON::kMaxDepth || !consume('{'))
            return false;
        skipSpace();
        if (consume('}'))
            return true;
        do {
            skipSpace();
            const char *keyBegin = m_p;
            bool escaped = false;
            if (!string(&escaped))
                return false;
            const std::string_view key(keyBegin + 1, std::size_t(m_p - keyBegin - 2));
            Place *place = nullptr;
            // An escaped key could spell a kept one; the full parser reads such text.
            if (isTop && escaped)
                return false;
            if (isTop)
                place = key == "bounds"            ? &bounds
                        : key == "FrameConnection" ? &frameConnection
                        : key == "frameID"         ? &frameId
                                                   : nullptr;
            skipSpace();
            if (!consume(':'))
                return false;
            skipSpace();
            if (!value(depth + 1, place))
                return false;
            skipSpace();
        } while (consume(','));
        return consume('}');
    }

    const char *m_p;
    const char *m_end;
};

// The kept properties of plain text as the parsed tree holds them; std::nullopt when the text
// is not of the plain kind.
std::optional<FrameProperties> plainFrameProperties(const char *begin, const char *end)
{
    PlainFramePropertiesScanner scanner(begin, end);
    if (!scanner.scan())
        return std::nullopt;
    const auto valueAt = [](const PlainFramePropertiesScanner::Place &place)
        -> std::optional<nlohmann::json> {
        if (!place.begin)
            return std::nullopt;
        if (place.isPlainString)
            return nlohmann::json(std::string(place.begin + 1, place.end - 1));
        // A value alone parses as it does inside its object.
        return nlohmann::json::parse(place.begin, place.end, nullptr, false);
    };
    FrameProperties properties;
    properties.bounds = valueAt(scanner.bounds);
    properties.frameConnection = valueAt(scanner.frameConnection);
    properties.frameId = valueAt(scanner.frameId);
    return properties;
}

// The frame properties of a contents row, parsed from the column's own UTF-8 bytes; a text
// that does not parse so (not UTF-8) is read as QString makes it of them, as it always was.
FrameProperties frameProperties(const LibraryDatabase::Statement &statement, int column)
{
    const auto *bytes = column < 0 ? nullptr
                                   : reinterpret_cast<const char *>(
                                         sqlite3_column_text(statement.get(), column));
    if (!bytes)
        return {};
    const char *end = bytes + sqlite3_column_bytes(statement.get(), column);
    std::optional<FrameProperties> properties = plainFrameProperties(bytes, end);
    if (!properties)
        properties = framePropertiesOfText(bytes, end);
    if (!properties) {
        const QByteArray utf8 = statement.text(column).toUtf8();
        properties = framePropertiesOfText(utf8.constData(), utf8.constData() + utf8.size());
    }
    return properties ? std::move(*properties) : FrameProperties();
}

QVariant frameVariant(const std::optional<nlohmann::json> &value)
{
    return value ? FVJSON::variantFromJSON(*value) : QVariant();
}

// One frame of a layout from its contents row. Every library frame passes here: of its
// properties only the three it keeps are read, each as the properties' dictionary
// (`serializeLayoutProperties`) would hold it.
std::shared_ptr<LayoutFrame> readFrame(const LibraryDatabase::Statement &statement,
                                       const JoinedColumns &c)
{
    auto frame = std::make_shared<LayoutFrame>();
    const auto orderNumber = statement.int64(c.orderNumber);
    frame->setOrdinalNumber(qint32(orderNumber));
    frame->setLayoutOrder(orderNumber);
    const FrameProperties properties = frameProperties(statement, c.properties);
    if (properties.bounds && properties.bounds->is_string()) {
        frame->setFrame(GeometryText::rectFromUtf8(
            properties.bounds->get_ref<const nlohmann::json::string_t &>()));
    } else {
        const QVariant bounds = frameVariant(properties.bounds);
        frame->setFrame(bounds.isValid() ? GeometryText::rectFromString(bounds.toString())
                                         : QRectF());
    }
    frame->setConnections(frameVariant(properties.frameConnection).toLongLong());
    const QVariant frameId = frameVariant(properties.frameId);
    if (frameId.isValid() && !frameId.isNull())
        frame->setFrameID(frameId.toString());
    return frame;
}

enum class JoinedRowOrder { AsStored, Sorted };

// Reads the frames joined with their templates into records, layout by layout. Read as stored,
// it stops with SQLITE_MISUSE at the first row that is not after the one before. SQLITE_DONE
// when every row was read, else the error.
int readJoinedRows(sqlite3 *db, LibraryContext context, JoinedRowOrder order,
                   LibraryReadResult &result, qint64 *orphanFrames)
{
    const bool asStored = order == JoinedRowOrder::AsStored;
    LibraryDatabase::Statement statement(
        db, asStored ? QStringLiteral("select * from contents LEFT JOIN templates on "
                                      "contents.template_id == templates.id")
                     : QStringLiteral("select * from contents LEFT JOIN templates on "
                                      "contents.template_id == templates.id order by "
                                      "template_id, order_number"));
    if (!statement.isValid())
        return SQLITE_ERROR;
    const JoinedColumns c(statement);
    context.hasTemplateUuid = c.templateUuid >= 0;
    context.hasMatId = c.matId >= 0;
    sqlite3_stmt *row = statement.get();
    const bool orderReadable = c.templateId >= 0 && c.orderNumber >= 0;
    if (asStored && !orderReadable)
        return SQLITE_MISUSE;

    // Rows come by template, frames in order: a layout is complete when the next one starts.
    std::optional<TemplateRecord> current;
    qint64 previousNumber = TemplateIndex::kNoneIndex;
    std::optional<std::pair<qint64, qint64>> previousKey;
    int rc = SQLITE_ROW;
    while ((rc = statement.step()) == SQLITE_ROW) {
        if (c.templatesId >= 0 && statement.isNull(c.templatesId)) {
            // A frame whose template row is missing belongs to no layout.
            ++*orphanFrames;
            continue;
        }
        if (asStored) {
            if (sqlite3_column_type(row, c.templateId) != SQLITE_INTEGER
                || sqlite3_column_type(row, c.orderNumber) != SQLITE_INTEGER)
                return SQLITE_MISUSE;
            const std::pair<qint64, qint64> key{sqlite3_column_int64(row, c.templateId),
                                                sqlite3_column_int64(row, c.orderNumber)};
            if (previousKey && !(*previousKey < key))
                return SQLITE_MISUSE;
            previousKey = key;
        }
        const qint64 number = statement.int64(c.number);
        if (!current || number != previousNumber) {
            if (current)
                addRecord(*current, result);
            const TemplateRowTexts texts{
                .contentsExpanded = textOrEmpty(statement, c.contentsExpanded),
                .templateUuid = textOrEmpty(statement, c.templateUuid)};
            current = TemplateRecord{readLayout(statement, c, context, texts),
                                     readDescription(statement, c, context, texts)};
            previousNumber = number;
        }
        current->templateLayout->arrayFrames().append(readFrame(statement, c));
    }
    if (current)
        addRecord(*current, result);
    return rc;
}

} // namespace

LibraryReadResult TemplateIndex::createTemplatesForLibrary(const TemplateLibrary &library,
                                                           const QString &libraryPath)
{
    const std::optional<QByteArray> data =
        TemplateLibraryFile::decryptedDatabaseAtPath(libraryPath);
    if (!data) {
        LibraryReadResult result;
        result.templatesPagabaseSortedByCaterogyId = categoriesArray();
        return result;
    }
    return createTemplatesForLibraryFromData(library, *data, libraryPath);
}

LibraryReadResult TemplateIndex::createTemplatesForLibraryFromData(const TemplateLibrary &library,
                                                                   const QByteArray &databaseData,
                                                                   const QString &origin)
{
    LibraryReadResult result;
    result.templatesPagabaseSortedByCaterogyId = categoriesArray();

    const LibraryDatabase::Connection connection = LibraryDatabase::openFromData(
        databaseData, LibraryDatabase::ConnectionUse::OpeningThreadOnly);
    if (!connection) {
        FV_LOG(QStringLiteral("Could not load the library database %1").arg(origin));
        return result;
    }
    sqlite3 *db = connection.get();
    const SpreadAttributes attributes = spreadAttributes(db);
    result.templatesRulset = attributes.ruleset;

    // Libraries store their frames in order, so the rows are read as stored and sorted only
    // when a row turns out of order: with every (template_id, order_number) integer and each
    // greater than the one before, the stored order is the only sorted one.
    const LibraryContext context{.name = library.name(),
                                 .id = library.libraryId(),
                                 .attributes = attributes,
                                 .hasTemplateUuid = false,
                                 .hasMatId = false};
    qint64 orphanFrames = 0;
    int rc = readJoinedRows(db, context, JoinedRowOrder::AsStored, result, &orphanFrames);
    if (rc != SQLITE_DONE) {
        result = LibraryReadResult();
        result.templatesPagabaseSortedByCaterogyId = categoriesArray();
        result.templatesRulset = attributes.ruleset;
        orphanFrames = 0;
        rc = readJoinedRows(db, context, JoinedRowOrder::Sorted, result, &orphanFrames);
    }
    if (rc != SQLITE_DONE)
        FV_LOG_DATABASE_ERROR(db, "error:");
    if (orphanFrames > 0)
        FV_LOG(QStringLiteral("Library %1 has %2 frames without a template; they were left out")
                   .arg(context.name, QString::number(orphanFrames)));
    return result;
}
