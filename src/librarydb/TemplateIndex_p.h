#pragma once
// The index's connection, schema and state, shared by its topic files and by the search and
// custom-template store working on it; keeps sqlite3 out of the public headers.
#include "TemplateIndex.h"

#include <templates/TemplateLayout.h>

#include <QHash>
#include <QAtomicInteger>
#include <QMutex>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

#include <array>
#include <memory>
#include <optional>

namespace LibraryDatabase {

/// A prepared statement that finalizes itself.
class Statement
{
public:
    Statement() = default;
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isValid() const { return m_statement != nullptr; }
    sqlite3_stmt *get() const { return m_statement; }
    /// Binds every value in order (1-based); false when one cannot be bound.
    bool bindAll(const QVariantList &values);
    /// SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    void reset();

    /// Column index by name in the result (first column of that name), -1 when absent.
    int columnIndex(const char *name) const;
    bool isNull(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    /// NULL gives a null QString.
    QString text(int column) const;

private:
    sqlite3_stmt *m_statement = nullptr;
};

/// Binds one value: null -> NULL, bool/integers -> INTEGER, reals -> REAL, QByteArray -> BLOB,
/// everything else as UTF-8 text.
bool bindValue(sqlite3_stmt *statement, int index, const QVariant &value);

/// An open connection that closes itself.
struct ConnectionDeleter
{
    void operator()(sqlite3 *db) const;
};
using Connection = std::unique_ptr<sqlite3, ConnectionDeleter>;

/// Who uses a connection: one that only the thread opening it uses needs no lock of its own,
/// which every call on it would otherwise take.
enum class ConnectionUse { AnyThread, OpeningThreadOnly };

/// A new in-memory connection (null when SQLite cannot open one).
Connection openInMemory(ConnectionUse use = ConnectionUse::AnyThread);
/// A new in-memory connection holding a copy of the database bytes (sqlite3_deserialize);
/// null when the bytes cannot be loaded.
Connection openFromData(const QByteArray &databaseData,
                        ConnectionUse use = ConnectionUse::AnyThread);
/// The whole "main" database as bytes (sqlite3_serialize); std::nullopt on failure.
std::optional<QByteArray> serialize(sqlite3 *db);

/// Runs a statement without parameters and results; false (not logged) on failure.
bool execute(sqlite3 *db, const QString &sql);
/// Runs one statement with its values bound; false on failure.
bool execute(sqlite3 *db, const QString &sql, const QVariantList &values);

/// The connection's last error text; a plain row or end of rows is named as such.
QString lastError(sqlite3 *db);

/// Registers `regexp(pattern, text)`.
bool registerRegexp(sqlite3 *db);

} // namespace LibraryDatabase

/// Logs "<function> [Line <n>] error: <last error>" and reports the same text.
#define FV_LOG_DATABASE_ERROR(db, prefix)                                                          \
    do {                                                                                           \
        const QString databaseErrorText_ =                                                         \
            QStringLiteral(prefix " %1").arg(::LibraryDatabase::lastError(db));                    \
        FV_LOG(databaseErrorText_);                                                                \
        FV_REPORT(QStringLiteral("error"), databaseErrorText_);                                    \
    } while (false)

struct TemplateIndex::Private
{
    /// How the index finds its libraries by name.
    LibraryLookup libraryLookup;

    /// The template index.
    LibraryDatabase::Connection inMemorydatabase;

    /// Guards the lists and bindings below: archiving jobs and the insert queue write them
    /// while a fill runs.
    mutable QMutex mutex;
    QList<TemplateLayoutPtr> spreadBaseTemplates;
    QList<TemplateLayoutPtr> pageBaseTemplates;
    QList<TemplateLayoutPtr> spreadBaseTemplatesWithBackground;
    QList<TemplateLayoutPtr> customTemplates;
    /// Row id -> what the row stands for, one map per table kind.
    std::array<QHash<qint64, IndexRowBinding>, 4> rowBindings;
    QString librariesHashString;
    /// What could not be written of the index cache during the current build.
    QStringList cacheWriteFailures;

    /// Statements prepared while statement caching is on (inserts of a fill), by SQL text.
    QHash<QString, std::shared_ptr<LibraryDatabase::Statement>> cachedStatements;
    bool statementCachingEnabled = false;

    /// Bumped whenever a layout list or a row binding changes.
    QAtomicInteger<quint64> generation = 0;
    /// A prepared statement for `sql` on the index: cached while caching is on.
    std::shared_ptr<LibraryDatabase::Statement> statement(const QString &sql);
    void setStatementCaching(bool enabled);
    /// Runs one request on the index: 0, or std::nullopt on failure (not logged here).
    std::optional<qint64> run(const InsertRequest &request);
    /// Inserts one row and records its binding: its row id, or std::nullopt on failure.
    std::optional<qint64> insert(const IndexRow &row);
    /// The insert statements of the three row tables on `rowInsertsConnection`.
    std::array<std::unique_ptr<LibraryDatabase::Statement>, 3> rowInserts;
    sqlite3 *rowInsertsConnection = nullptr;

    static QHash<qint64, IndexRowBinding> &bindingsOf(Private &p, TemplateTableKind table)
    {
        return p.rowBindings[size_t(table)];
    }
};

namespace LibraryFile {
/// The four CREATE statements of a library file, in order.
const QStringList &createStatements();
} // namespace LibraryFile

namespace TemplateIndexSchema {
/// CREATE TABLE and CREATE INDEX statements of the index, table then its index, in table order.
const QStringList &createStatements();
/// The indexes that serve the search's order, created after the tables (IF NOT EXISTS).
const QStringList &searchIndexStatements();
/// The index of `table` that reads one contents code in the exact (or near) search's order;
/// null for the custom table, which is searched in one plain query.
const char *searchOrderIndex(TemplateTableKind table, bool exact);
/// The index of `table` that reads one arrangement of a contents code (code, square,
/// horizontal and vertical mask, type) in like-state and id order; null for the custom table.
const char *arrangementIndex(TemplateTableKind table);
/// The INSERT statement of the 18 values for templates_index / templates_background.
QString spreadInsertStatement(const char *tableName);
/// The INSERT statement of the 18 values for page_based_templates.
QString pageInsertStatement();
} // namespace TemplateIndexSchema

/// A page that names both its library and its spread.
inline bool hasIdentity(const TemplateLayout &page)
{
    return !page.libraryUUID().isEmpty() && !page.spreadUUID().isEmpty();
}
