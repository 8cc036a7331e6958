// The SQLite layer the index, its cache and its search share: statements, connections and the
// regexp function.
#include "TemplateIndex_p.h"

#include <platform/VariantKind.h>

#include <QHash>
#include <QRegularExpression>

#include <cstring>
#include <memory>

namespace LibraryDatabase {

// Wraps the SQLite C interface: a Statement owns one prepared statement, a Connection one
// in-memory database that can be loaded from bytes and serialized back, and registerRegexp adds a
// regexp function to SQL. A Statement is prepared from SQL text, filled by bindAll, advanced by
// step and read by column number; reset makes it ready for the next bindAll. A failed prepare
// leaves the handle null, which step, bindAll, reset and columnIndex check, so the failure shows
// at the next call. Columns count from 0 and -1 means a missing column, while parameters count
// from 1.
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
    // Finalizing a null handle does nothing, so moved-from objects and failed prepares need no
    // check.
    sqlite3_finalize(m_statement);
}

Statement::Statement(Statement &&other) noexcept
    : m_statement(other.m_statement)
{
    // Without this both destructors would finalize the same handle.
    other.m_statement = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    // On a self-move the steps below would finalize the statement and leave the object empty.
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
    // SQLite reports the largest parameter index here, so a statement whose only parameter is ?3
    // needs three values.
    if (values.size() != sqlite3_bind_parameter_count(m_statement))
        return false;
    for (int i = 0; i < values.size(); ++i) {
        // Binding fails on a statement that was stepped and not reset. A failure midway leaves the
        // earlier values bound.
        if (!bindValue(m_statement, i + 1, values.at(i)))
            return false;
    }
    return true;
}

int Statement::step()
{
    // SQLITE_MISUSE is neither SQLITE_ROW nor SQLITE_DONE, so a loop over rows ends and a check
    // for completion fails.
    return m_statement ? sqlite3_step(m_statement) : SQLITE_MISUSE;
}

void Statement::reset()
{
    if (!m_statement)
        return;
    sqlite3_reset(m_statement);
    // sqlite3_reset keeps the bound values; clearing makes each parameter NULL until it is bound
    // again.
    sqlite3_clear_bindings(m_statement);
}

int Statement::columnIndex(const char *name) const
{
    if (!m_statement)
        return -1;
    const int count = sqlite3_column_count(m_statement);
    for (int i = 0; i < count; ++i) {
        const char *columnName = sqlite3_column_name(m_statement, i);
        // The comparison is case-sensitive and the first match wins, which matters for joins where
        // both tables have a column of the same name.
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
    // The text must be fetched before its size: the fetch may convert the value, and the size is
    // then that of the converted UTF-8 text.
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
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which it needs because the local array is
        // gone before the statement is stepped.
        return sqlite3_bind_blob64(statement, index, bytes.constData(),
                                   sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT)
               == SQLITE_OK;
    }
    // Kinds without a case of their own are stored as the text QVariant makes of them, an empty
    // string where it knows no conversion.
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
    // The v2 close accepts a connection that still has unfinalized statements and frees it once
    // the last of them is finalized.
    sqlite3_close_v2(db);
}

Connection openInMemory(ConnectionUse use)
{
    sqlite3 *db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                      | (use == ConnectionUse::OpeningThreadOnly ? SQLITE_OPEN_NOMUTEX : 0);
    if (sqlite3_open_v2(":memory:", &db, flags, nullptr) != SQLITE_OK) {
        // SQLite can hand out a handle even when opening fails, and it has to be closed all the
        // same.
        sqlite3_close_v2(db);
        return Connection();
    }
    return Connection(db);
}

Connection openFromData(const QByteArray &databaseData, ConnectionUse use)
{
    Connection connection = openInMemory(use);
    // Empty data is no error: the caller gets a working connection to an empty database.
    if (!connection || databaseData.isEmpty())
        return connection;
    const auto size = sqlite3_int64(databaseData.size());
    // The buffer must come from SQLite's allocator, since the flags below let SQLite resize it and
    // free it on close.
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
    // Runs every statement in the text and drops the rows, unlike the overload with values, which
    // prepares a single statement.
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

// SQLite keeps the state of the latest call on the connection, so this must be asked before
// another call replaces it.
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
    // One cache per thread needs no lock. The returned pointer holds until the cache is cleared or
    // the thread ends, so it is for immediate use.
    thread_local QHash<QString, std::shared_ptr<QRegularExpression>> cache;
    auto it = cache.constFind(pattern);
    if (it != cache.constEnd())
        return it->get();
    if (cache.size() >= kRegexpCacheLimit)
        cache.clear();
    auto expression = std::make_shared<QRegularExpression>(pattern);
    return cache.insert(pattern, expression)->get();
}

// SQLite turns "x REGEXP y" into regexp(y, x), so the pattern is argument 0 and the text argument
// 1. A match anywhere counts: "b+" matches "abc".
void regexpFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc != 2) {
        sqlite3_result_error(context, "Invalid argument count", -1);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        // NULL gives 0 rather than NULL, so a negated regexp is true for a NULL text.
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
        // SQLite may delete the expression as soon as it is handed over, so it is read back
        // instead of using the pointer to it. A null here means it was not kept.
        pattern = static_cast<QRegularExpression *>(sqlite3_get_auxdata(context, 0));
        if (!pattern)
            pattern = cachedExpression(patternString);
    }
    // A pattern that does not compile matches nothing; the query goes on without an error.
    if (!pattern->isValid()) {
        sqlite3_result_int(context, 0);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    const QString subject = QString::fromUtf8(text, sqlite3_value_bytes(argv[1]));
    sqlite3_result_int(context, pattern->match(subject).hasMatch() ? 1 : 0);
}

} // namespace

// SQLite has no regexp function of its own, so each connection whose queries use REGEXP must pass
// through here first.
bool registerRegexp(sqlite3 *db)
{
    // Any argument count, so that a wrong count reaches the function and fails with its message.
    return sqlite3_create_function_v2(db, "regexp", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      regexpFunction, nullptr, nullptr, nullptr)
           == SQLITE_OK;
}

} // namespace LibraryDatabase
