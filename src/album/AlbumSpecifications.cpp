/*
 * Loads the encrypted album catalogue into an in-memory SQLite database and turns it into a tree
 * of companies and their album types, from which most lookups are answered. A candidate file
 * passes decryptCatalogue and openCatalogue, which refuses an unexpected schema; then
 * readCompaniesProperties builds a new tree and stores it in m_tree. getAlbumWithOrientation
 * queries the database itself. A timer restarted by each updateDatabase call asks the web service
 * for another catalogue; an accepted download is written to the catalogue folder, and
 * reopenDatabase then loads again, waiting while a new project window is open.
 */
#include "AlbumSpecifications.h"

#include "AlbumProductDefinition.h"
#include "CatalogueRow.h"

#include <foundation/BrandedBuildManager.h>
#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <foundation/FreeSpaceWriting.h>
#include <foundation/PathsManager.h>
#include <platform/CrashReportClient.h>
#include <platform/Dispatch.h>
#include <platform/FVError.h>
#include <platform/Log.h>
#include <platform/ResourceLocator.h>
#include <webapi/FVWebAPI.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

const QString kCatalogueBaseName = QStringLiteral("print_album_properties");
// What follows the prefix is the version: print_album_properties-12.db has version 12.
const QString kVersionPrefix = QStringLiteral("print_album_properties-");

// The tables of the query that turns the catalogue into the company tree: one row per album
// type, joined with its company and its naming scheme.
constexpr const char *kTreeQueryTables =
    " from album_types "
    "left join album_companies on album_types.album_company_id = album_companies.id "
    "left join file_naming_schemes on file_naming_schemes.name = album_types.file_naming_scheme "
    "order by album_company_id";

// A downloaded catalogue is data, not work: values beyond this length and tables beyond this
// many rows are not a catalogue (the shipped one has a few hundred rows of short values).
constexpr int kMaxValueBytes = 1 << 20;
// The limit itself still passes: 20,000 rows are accepted, 20,001 are refused.
constexpr qint64 kMaxRowsPerTable = 20'000;

// Names are compared whole (ignoring ASCII case, as the picker always did), never as patterns.
constexpr const char *kSizesQuery =
    "select album_companies.name, album_types.id, album_types.size_width, "
    "album_types.size_height, album_types.size_name_width_first from album_types "
    "left join album_companies on album_types.album_company_id = album_companies.id "
    "where album_types.orientation = ?1 collate nocase "
    "and album_companies.name = ?2 collate nocase order by album_company_id";

// A table the queries depend on, with the columns that must be there. Further columns are allowed,
// and treeQueryOf picks up those the specification reads.
struct RequiredTable
{
    const char *name;
    QStringList columns;
};

const QList<RequiredTable> &requiredTables()
{
    static const QList<RequiredTable> tables{
        {"album_types",
         {"id", "name", "album_company_id", "orientation", "size_width", "size_height",
          "size_name_width_first", "file_naming_scheme"}},
        {"album_companies", {"id", "name"}},
        {"file_naming_schemes", {"name", "contents"}},
    };
    return tables;
}

// The largest difference per side, in the unit of the sizes compared: 20 and 20.0005 are the same
// size, 20 and 20.002 are not.
constexpr double kSizeTolerance = 0.001;

} // namespace

// Not file-local: AlbumSpecifications::Private holds a connection, and a unity batch makes that
// a header.
namespace AlbumSpecificationsDetail {

// sqlite3_close_v2 also accepts a connection with statements still open and closes it once the
// last of them is finalized.
struct ConnectionDeleter
{
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};

} // namespace AlbumSpecificationsDetail

namespace {

using Connection = std::unique_ptr<sqlite3, AlbumSpecificationsDetail::ConnectionDeleter>;

struct StatementDeleter
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Gives null for a null connection and for SQL that does not compile, such as a query on a missing
// table, so callers test the result before they step. The text must end in a zero byte, since the
// length passed is -1.
Statement prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (!db || sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return Statement(statement);
}

// Parameter indexes count from 1. SQLITE_TRANSIENT makes SQLite copy the text, which is needed
// because the UTF-8 bytes are gone when this returns.
bool bindText(sqlite3_stmt *statement, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return sqlite3_bind_text64(statement, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                               SQLITE_TRANSIENT, SQLITE_UTF8)
           == SQLITE_OK;
}

// Keeps the type SQLite stored for this row's value, which may differ between rows of one column.
// NULL becomes an invalid QVariant and so stays distinct from an empty text.
QVariant columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    // The bytes are copied, as SQLite's pointer holds only until the next step or the end of the
    // statement.
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    default:
        // The length comes from SQLite rather than from the terminator, so a text with a zero
        // character inside is not cut.
        return QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
            sqlite3_column_bytes(statement, column));
    }
}

// Copies the whole current row with its column names, so the result stays valid after the
// statement moves on. Columns keep the order of the query, which readCompaniesProperties uses for
// the two names at 0 and 1.
CatalogueRow rowOf(sqlite3_stmt *statement)
{
    CatalogueRow row;
    const int count = sqlite3_column_count(statement);
    for (int column = 0; column < count; ++column)
        row.append(QString::fromUtf8(sqlite3_column_name(statement, column)),
                   columnValue(statement, column));
    return row;
}

Connection openInMemory()
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        // SQLite can hand out a connection even when opening fails, and that one has to be closed
        // too.
        sqlite3_close_v2(db);
        return nullptr;
    }
    Connection connection(db);
    // The content comes from a downloaded file: its schema may not run functions with side
    // effects, and the catalogue has no use for views or triggers.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Functions not marked as harmless can then no longer be called from the schema, for instance
    // in a default value or a check.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    // Reading a longer value makes the step fail instead of returning it; readsToTheEnd turns that
    // failure into a refusal.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    return connection;
}

// The first column of the first row; std::nullopt when the SQL does not compile or gives no row,
// so a count of 0 stays distinct from a failed count.
std::optional<qint64> integerResult(sqlite3 *db, const QByteArray &sql)
{
    const Statement statement = prepare(db, sql.constData());
    if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW)
        return std::nullopt;
    return qint64(sqlite3_column_int64(statement.get(), 0));
}

/// An identifier for SQL text: in double quotes, inner quotes doubled.
QByteArray quotedName(const QString &name)
{
    // Table and column names cannot be bound as parameters, so they go into the text this way: a"b
    // becomes "a""b".
    QByteArray utf8 = name.toUtf8();
    utf8.replace('"', "\"\"");
    return '"' + utf8 + '"';
}

/// The columns of a table in declared order, with their kinds: 0 is an ordinary column, other
/// values hidden (of a virtual table) or generated ones.
QList<std::pair<QString, qint64>> tableColumns(sqlite3 *db, const QString &table)
{
    QList<std::pair<QString, qint64>> columns;
    const Statement info = prepare(db, "select name, hidden from pragma_table_xinfo(?1)");
    if (!info || !bindText(info.get(), 1, table))
        return columns;
    while (sqlite3_step(info.get()) == SQLITE_ROW)
        columns.append(
            {columnValue(info.get(), 0).toString(), qint64(sqlite3_column_int64(info.get(), 1))});
    return columns;
}

/// Refuses tables whose columns are computed while they are read (generated columns, hidden
/// columns of virtual tables) and tables of more rows than a catalogue holds.
bool hasOnlyStoredData(sqlite3 *db, QString *problem)
{
    // The column test covers each ordinary or virtual table the file declares, used by the queries
    // or not, while the row limit applies to the required ones.
    QStringList tables;
    if (const Statement list = prepare(db, "select name from sqlite_schema where type = 'table'")) {
        while (sqlite3_step(list.get()) == SQLITE_ROW)
            tables.append(columnValue(list.get(), 0).toString());
    }
    for (const QString &table : std::as_const(tables)) {
        const QList<std::pair<QString, qint64>> columns = tableColumns(db, table);
        for (const auto &[name, hidden] : columns) {
            if (hidden != 0) {
                *problem =
                    QStringLiteral("the column %1.%2 is generated or hidden").arg(table, name);
                return false;
            }
        }
    }
    for (const RequiredTable &table : requiredTables()) {
        // Counting comes after the column test, so no table with computed or hidden columns is
        // read. The names come from requiredTables, not from the file.
        const std::optional<qint64> rows = integerResult(
            db, "select count(*) from " + quotedName(QString::fromLatin1(table.name)));
        if (!rows || *rows > kMaxRowsPerTable) {
            *problem = QStringLiteral("the table %1 has more than %2 rows")
                           .arg(QString::fromLatin1(table.name))
                           .arg(kMaxRowsPerTable);
            return false;
        }
    }
    return true;
}

/// The tree query of this catalogue: the two names and the company identifier first, then the
/// columns the specification reads that each table has (company columns before album-type
/// columns, so that an album-type column wins a name both have), the naming scheme last.
QByteArray treeQueryOf(sqlite3 *db)
{
    // The first two columns must stay in place: readCompaniesProperties reads the company name at
    // 0 and the album type at 1.
    QByteArray sql = "select album_companies.name, album_types.name, album_types.album_company_id";
    const QStringList &wanted = AlbumSpecification::databaseSetColumns();
    for (const char *table : {"album_companies", "album_types"}) {
        // A wanted column this catalogue lacks is left out, since naming it would make the whole
        // query fail to compile. Names are matched without regard to case and written as the
        // catalogue declares them.
        for (const auto &column : tableColumns(db, QString::fromLatin1(table))) {
            if (wanted.contains(column.first, Qt::CaseInsensitive))
                sql += ", " + QByteArray(table) + '.' + quotedName(column.first);
        }
    }
    return sql + ", file_naming_schemes.contents" + kTreeQueryTables;
}

// Checks in the order the later steps need: the tables exist, they have their columns, and then
// hasOnlyStoredData looks at what they hold. The first failure ends the check and leaves its
// reason in the problem text, which must not be null.
bool hasRequiredSchema(sqlite3 *db, QString *problem)
{
    for (const RequiredTable &table : requiredTables()) {
        // The type is read as well as the name because a view or an index is listed in the same
        // schema table and must not pass for a table.
        const Statement kind = prepare(db, "select type from sqlite_schema where name = ?1");
        if (!kind || !bindText(kind.get(), 1, QString::fromLatin1(table.name))
            || sqlite3_step(kind.get()) != SQLITE_ROW
            || columnValue(kind.get(), 0).toString() != QLatin1String("table")) {
            *problem = QStringLiteral("no table %1").arg(QString::fromLatin1(table.name));
            return false;
        }
        const Statement info = prepare(db, "select name from pragma_table_info(?1)");
        if (!info || !bindText(info.get(), 1, QString::fromLatin1(table.name))) {
            *problem = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
        }
        QStringList names;
        while (sqlite3_step(info.get()) == SQLITE_ROW)
            names.append(columnValue(info.get(), 0).toString());
        for (const QString &column : table.columns) {
            // Ignores case, as SQLite does for column names, so a catalogue that declares ID still
            // has the column id.
            if (!names.contains(column, Qt::CaseInsensitive)) {
                *problem =
                    QStringLiteral("no column %1.%2").arg(QString::fromLatin1(table.name), column);
                return false;
            }
        }
    }
    return hasOnlyStoredData(db, problem);
}

/// Runs the tree query to its end, so that a value past the length limit refuses the catalogue
/// here rather than cutting the tree short.
bool readsToTheEnd(sqlite3 *db, const QByteArray &treeQuery, QString *problem)
{
    const Statement statement = prepare(db, treeQuery.constData());
    // A query that does not compile is treated as a failed step, so the test below reports both
    // with SQLite's own message.
    int step = statement ? sqlite3_step(statement.get()) : SQLITE_ERROR;
    while (step == SQLITE_ROW)
        step = sqlite3_step(statement.get());
    if (step != SQLITE_DONE) {
        *problem = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    return true;
}

/// The plain bytes of a catalogue container; std::nullopt (with the reason) when they do not
/// decrypt. A container cut short decrypts to nothing, which is as unusable.
std::optional<QByteArray> decryptCatalogue(const QByteArray &container, QString *problem)
{
    FVError error;
    std::optional<QByteArray> plain = EncryptedContainer::dataFromContainer(
        container, BuiltInPasswords::password(PasswordRole::Catalogue), &error);
    // Two outcomes count as failure: no result, explained by the error, and an empty result, for
    // which there is no error text.
    if (!plain || plain->isEmpty()) {
        *problem = plain ? QStringLiteral("the container is empty or cut short") : error.message;
        return std::nullopt;
    }
    return plain;
}

/// A read-only in-memory database of decrypted catalogue bytes with the expected schema, and its
/// tree query.
struct OpenedCatalogue
{
    Connection db;
    QByteArray treeQuery;
};

// Returns a null connection with the reason on any failure, so callers need to test db alone. The
// bytes are copied into SQLite's own memory, and the caller's array is not needed afterwards.
OpenedCatalogue openCatalogue(const QByteArray &plain, QString *problem)
{
    Connection db = openInMemory();
    if (!db) {
        *problem = QStringLiteral("SQLite could not open an in-memory database");
        return {};
    }
    const auto size = sqlite3_int64(plain.size());
    // The memory has to come from SQLite's allocator, because SQLITE_DESERIALIZE_FREEONCLOSE has
    // SQLite release it with sqlite3_free. Empty input gets no buffer and is refused here as well.
    auto *buffer = static_cast<unsigned char *>(sqlite3_malloc64(sqlite3_uint64(size)));
    if (!buffer) {
        *problem = QStringLiteral("out of memory");
        return {};
    }
    std::memcpy(buffer, plain.constData(), size_t(size));
    // SQLite owns the buffer from here on, also when the call fails.
    if (sqlite3_deserialize(db.get(), "main", buffer, size, size,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY)
        != SQLITE_OK) {
        *problem = QString::fromUtf8(sqlite3_errmsg(db.get()));
        return {};
    }
    // The schema is checked before the tree query is built and run, since that query names these
    // tables and columns directly.
    if (!hasRequiredSchema(db.get(), problem))
        return {};
    QByteArray treeQuery = treeQueryOf(db.get());
    if (!readsToTheEnd(db.get(), treeQuery, problem))
        return {};
    return {std::move(db), std::move(treeQuery)};
}

// Serves both a file that cannot be opened and one that does not decrypt; the caller logs the path
// and the reason in a line of its own.
void logDecryptionWarning()
{
    const QString warning = QStringLiteral(
        "Warning: FV could not decrypt album specifications data. Please contact to Folvara "
        "support.");
    FV_LOG(warning);
    FV_REPORT(QStringLiteral("warning"), warning);
}

/// The version number of a catalogue file name: the leading digits after the first prefix.
std::optional<qint64> versionNumber(const QString &baseName)
{
    // A name without the prefix has no version at all, which differs from version 0:
    // print_album_properties gives std::nullopt, print_album_properties-beta gives 0 and
    // print_album_properties-120b gives 120.
    const qsizetype start = baseName.indexOf(kVersionPrefix);
    if (start < 0)
        return std::nullopt;
    qsizetype end = start + kVersionPrefix.size();
    const qsizetype digitsStart = end;
    // isDigit also accepts the digits of other scripts, so the second test holds the run to ASCII.
    while (end < baseName.size() && baseName.at(end).isDigit() && baseName.at(end).unicode() < 128)
        ++end;
    bool ok = false;
    const qint64 value = QStringView(baseName).mid(digitsStart, end - digitsStart).toLongLong(&ok);
    // Conversion fails when there are no digits or the number does not fit; both give 0, which
    // still ranks above a name without the prefix.
    return ok ? value : 0;
}

QString sizeLabelNumber(double value)
{
    // "%g" writes no trailing zeros, so "12" and "8.5", never "12.00".
    char text[64];
    // Six significant digits are kept: 10.1234567 gives "10.1235".
    std::snprintf(text, sizeof text, "%g", value);
    return QString::fromLatin1(text);
}

// Compares the numbers, not the text: "8x10" comes before "10x8", which a text sort would reverse.
// The second number decides between equal first ones, so "8x10" comes before "8x12". Equal labels
// give false both ways, as a sort requires.
bool labelLessThan(const QString &left, const QString &right)
{
    const QStringList leftParts = left.split(QLatin1Char('x'));
    const QStringList rightParts = right.split(QLatin1Char('x'));
    for (int part = 0; part < 2; ++part) {
        const double a = leftParts.value(part).toDouble();
        const double b = rightParts.value(part).toDouble();
        if (a != b)
            return a < b;
    }
    return false;
}

// Both sides have to match in their own place; 20 by 30 is not the same as 30 by 20.
bool sameSize(const QSizeF &a, const QSizeF &b)
{
    return std::fabs(a.width() - b.width()) <= kSizeTolerance
           && std::fabs(a.height() - b.height()) <= kSizeTolerance;
}

// The orientation is taken from the detail record; a record without it gives an empty text.
QString orientationOf(const AlbumSpecifications::AlbumTypeEntry &entry)
{
    return entry.albumDetailSpecification.value(QStringLiteral("orientation")).toString();
}

} // namespace

// The two members belong together: a tree query names the columns of the very catalogue it was
// built from, so they are replaced as a pair.
struct AlbumSpecifications::Private
{
    /// The catalogue in use: read-only, in memory.
    Connection albumSpecificationsDatabase;
    /// Its tree query; empty without a usable catalogue.
    QByteArray treeQuery;
};

AlbumSpecifications &AlbumSpecifications::sharedObject()
{
    // Made on the main thread: it owns timers and talks to the web client there.
    static AlbumSpecifications *const instance = [] {
        // The initialiser of a local static runs once, so threads that make the first call
        // together get the same object. It is held by a plain pointer and is not deleted at exit.
        AlbumSpecifications *made = nullptr;
        Dispatch::mainSync([&made] { made = new AlbumSpecifications(Setup{}); });
        return made;
    }();
    return *instance;
}

AlbumSpecifications::AlbumSpecifications(const Setup &setup, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
    , m_tree(std::make_shared<const CompanyTree>())
    , m_updateTimer(new QTimer(this))
    , m_deferredReloadTimer(new QTimer(this))
    , m_webAPI(setup.webAPI ? setup.webAPI : &FVWebAPI::sharedInstance())
    , m_arguments(setup.arguments.value_or(QCoreApplication::arguments()))
{
    // Both timers fire once and are started again by the code they call. They are set up before
    // updateDatabase, which starts the first of them.
    m_updateTimer->setSingleShot(true);
    m_updateTimer->setInterval(setup.updateIntervalMs);
    connect(m_updateTimer, &QTimer::timeout, this, &AlbumSpecifications::updateDatabase);
    m_deferredReloadTimer->setSingleShot(true);
    m_deferredReloadTimer->setInterval(setup.deferredReloadIntervalMs);
    connect(m_deferredReloadTimer, &QTimer::timeout, this, &AlbumSpecifications::reopenDatabase);

    // The order matters: the tree is read from the database opened here, and updateDatabase comes
    // last because its request names the file that was loaded.
    copyDataBaseToImmemoryDataBase();
    m_customPresetsArray.clear();
    readCustomPresets();
    readCompaniesProperties();
    updateDatabase();
}

AlbumSpecifications::~AlbumSpecifications()
{
    closeAlbumSpecificationsDatabase();
}

void AlbumSpecifications::setNewProjectWindowCheck(std::function<bool()> check)
{
    m_newProjectWindowCheck = std::move(check);
}

// Until a check has been set, the window counts as closed, so updates and reloads go ahead.
bool AlbumSpecifications::isNewProjectWindowOpened() const
{
    return m_newProjectWindowCheck && m_newProjectWindowCheck();
}

// The catalogue files

QString AlbumSpecifications::shippedDataBase()
{
    return ResourceLocator::pathForResource(kCatalogueBaseName, QStringLiteral("db"));
}

// With this argument the download folder is left out of the search, and the shipped catalogue is
// the one candidate.
bool AlbumSpecifications::shouldIngnoreUploadedDEDAR() const
{
    return m_arguments.contains(QStringLiteral("-useDistributionDEDAR"));
}

// Lists files by name and place without opening them; copyDataBaseToImmemoryDataBase tries them in
// this order. The shipped catalogue stands last, so it is the fallback when no download is usable.
QStringList AlbumSpecifications::candidateDataBases() const
{
    QStringList candidates;
    if (!shouldIngnoreUploadedDEDAR()) {
        const QDir folder(PathsManager::sharedManager().pathToPrintAlbumProperties());
        QList<QFileInfo> downloads;
        for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
            const QString baseName = entry.completeBaseName();
            if (baseName.isEmpty())
                continue;
            // The last character of the name without its final extension decides: for
            // print_album_properties-12.db that is '2'.
            const char16_t last = baseName.back().unicode();
            if (last >= loadedMinDatabaseSuffix() && last <= loadedMaxDatabaseSuffix())
                downloads.append(entry);
        }
        // Best first: the highest version; files without a version number come after those with.
        std::stable_sort(
            downloads.begin(), downloads.end(), [](const QFileInfo &a, const QFileInfo &b) {
                // Versions compare as numbers, so -12 comes before -9. Names that tie are ordered
                // by file name, descending, so the result does not depend on the order of the
                // folder listing.
                const std::optional<qint64> left = versionNumber(a.completeBaseName());
                const std::optional<qint64> right = versionNumber(b.completeBaseName());
                if (left.has_value() != right.has_value())
                    return left.has_value();
                if (left && *left != *right)
                    return *left > *right;
                return a.fileName() > b.fileName();
            });
        for (const QFileInfo &entry : downloads)
            candidates.append(entry.absoluteFilePath());
    }
    const QString shipped = shippedDataBase();
    if (!shipped.isEmpty())
        candidates.append(shipped);
    return candidates;
}

// The best candidate by name, not yet opened. It can differ from m_currentDataBase, which is the
// first one that proved usable.
QString AlbumSpecifications::latestDataBase() const
{
    const QStringList candidates = candidateDataBases();
    return candidates.isEmpty() ? QString() : candidates.first();
}

QString AlbumSpecifications::activeDataBaseNameWithExtension() const
{
    // Nothing usable loaded: name the shipped file, so that the service offers its newest copy.
    const QString path = m_currentDataBase.isEmpty() ? shippedDataBase() : m_currentDataBase;
    const QString name = QFileInfo(path).fileName();
    // Without a shipped file either, the name is put together here, so the request has a file name
    // in any case.
    return name.isEmpty() ? kCatalogueBaseName + QStringLiteral(".db") : name;
}

QString AlbumSpecifications::activeDataBaseName() const
{
    return QFileInfo(activeDataBaseNameWithExtension()).completeBaseName();
}

QString AlbumSpecifications::activeDataBaseVersion() const
{
    // Works on the name without extension: print_album_properties-12 gives "12", and the bare base
    // name gives an empty text.
    QString version = activeDataBaseName();
    version.remove(kCatalogueBaseName);
    version.remove(QLatin1Char('-'));
    return version;
}

// Goes through the same decryption, schema check and full read as a real load and then drops the
// result, so it costs about as much as loading. The catalogue in use is not touched.
bool AlbumSpecifications::isUsableCatalogueData(const QByteArray &containerData)
{
    QString problem;
    const std::optional<QByteArray> plain = decryptCatalogue(containerData, &problem);
    return plain && openCatalogue(*plain, &problem).db != nullptr;
}

// Takes bytes that are already decrypted. The new catalogue is opened before the old one is
// closed, so a refused one leaves the database and the tree as they were. Unlike in the helpers
// above, the problem pointer may be null.
bool AlbumSpecifications::useCatalogueData(const QByteArray &plain, QString *problem)
{
    QString reason;
    OpenedCatalogue opened = openCatalogue(plain, &reason);
    if (!opened.db) {
        if (problem)
            *problem = reason;
        return false;
    }
    closeAlbumSpecificationsDatabase();
    d->albumSpecificationsDatabase = std::move(opened.db);
    d->treeQuery = std::move(opened.treeQuery);
    // This data came from no file, so the active name falls back to that of the shipped catalogue.
    m_currentDataBase.clear();
    readCompaniesProperties();
    return true;
}

// The company tree is a copy of its own and stays readable after this; readCompaniesProperties
// replaces it.
void AlbumSpecifications::closeAlbumSpecificationsDatabase()
{
    d->albumSpecificationsDatabase.reset();
    d->treeQuery.clear();
}

// Takes the first candidate that opens, decrypts and passes the schema check; each failure is
// logged and the next file is tried. One damaged download therefore costs a log entry, not the
// catalogue.
void AlbumSpecifications::copyDataBaseToImmemoryDataBase()
{
    m_currentDataBase.clear();
    // Cleared before the search, so that if no candidate is usable the tree is not read with a
    // query of the previous catalogue.
    d->treeQuery.clear();
    for (const QString &path : candidateDataBases()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            logDecryptionWarning();
            FV_LOG(QStringLiteral("%1: %2").arg(path, file.errorString()));
            continue;
        }
        QString problem;
        const std::optional<QByteArray> plain = decryptCatalogue(file.readAll(), &problem);
        if (!plain) {
            logDecryptionWarning();
            FV_LOG(QStringLiteral("%1: %2").arg(path, problem));
            continue;
        }
        OpenedCatalogue opened = openCatalogue(*plain, &problem);
        if (!opened.db) {
            FV_LOG(QStringLiteral("The album specifications file %1 is not a usable catalogue: %2")
                       .arg(path, problem));
            continue;
        }
        d->albumSpecificationsDatabase = std::move(opened.db);
        d->treeQuery = std::move(opened.treeQuery);
        m_currentDataBase = path;
        return;
    }
    // Nothing was usable: an empty database takes the place, in which the size query does not
    // compile and the lookups find nothing.
    d->albumSpecificationsDatabase = openInMemory();
}

// Builds a separate tree and stores it at the end, so the old one stays in use until the new one
// is complete.
void AlbumSpecifications::readCompaniesProperties()
{
    auto tree = std::make_shared<CompanyTree>();
    const Statement statement =
        d->treeQuery.isEmpty()
            ? nullptr
            : prepare(d->albumSpecificationsDatabase.get(), d->treeQuery.constData());
    if (statement) {
        // The query is ordered by company, so a new identifier starts a new entry: rows with 3, 3,
        // 7 give two companies, with two types and one. The test for an empty tree covers a first
        // row whose identifier equals this starting value; without it last() below would be called
        // on an empty list.
        qint64 currentCompanyId = std::numeric_limits<qint64>::max();
        // A failed step would end this loop like the end of the rows; openCatalogue has already
        // run the same query to its end to rule that out.
        while (sqlite3_step(statement.get()) == SQLITE_ROW) {
            const CatalogueRow row = rowOf(statement.get());
            const qint64 companyId = row.integerForColumn(QStringLiteral("album_company_id"));
            if (companyId != currentCompanyId || tree->isEmpty()) {
                currentCompanyId = companyId;
                const QString name = row.textAt(0);
                tree->append(CompanyEntry{
                    .companyId = companyId,
                    .companyName = name.isNull() ? QStringLiteral("") : name,
                    .albumTypes = {},
                    .code = row.readStringProperty(QStringLiteral("code")),
                    .profile = row.readStringProperty(QStringLiteral("profile")),
                });
            }
            // The subtype becomes part of the type's name: "Classic" with "Matte" gives "Classic -
            // Matte". The second subtype is kept apart in albumSubtype.
            QString albumType = row.textAt(1);
            const QString subtype = row.readStringProperty(QStringLiteral("subtype"));
            if (!subtype.isEmpty())
                albumType += QStringLiteral(" - ") + subtype;
            const double width = row.realForColumn(QStringLiteral("size_width"));
            const double height = row.realForColumn(QStringLiteral("size_height"));
            // Decides the order in which the size is listed. A width of 30 and a height of 20 are
            // kept as 30 by 20 when set, and as 20 by 30 otherwise; lookups by listed size must
            // use the same order.
            const bool widthFirst = row.booleanForColumn(QStringLiteral("size_name_width_first"));
            tree->last().albumTypes.append(AlbumTypeEntry{
                .albumType = albumType,
                .albumSpecifications = widthFirst ? QSizeF(width, height) : QSizeF(height, width),
                .albumDetailSpecification = createAlbumSpesificationDictionary(row),
                .albumSubtype = row.readStringProperty(QStringLiteral("subtype2")),
            });
        }
    }
    // An empty tree is stored all the same, so companies of an earlier catalogue do not linger.
    if (tree->isEmpty()) {
        const QString warning = QStringLiteral(
            "Warrning: FV could not copy album companies. Please check your sql request.");
        FV_LOG(warning);
        FV_REPORT(QStringLiteral("warning"), warning);
    }
    m_tree.store(std::move(tree));
}

// Puts the reload off while the new project window is open, so the lists it offers do not change
// under it. The timer calls this method again, which repeats until the window is closed.
void AlbumSpecifications::reopenDatabase()
{
    if (isNewProjectWindowOpened()) {
        m_deferredReloadTimer->start();
        return;
    }
    // A direct call can arrive while a deferred one is pending; stopping the timer spares a second
    // reload.
    m_deferredReloadTimer->stop();
    closeAlbumSpecificationsDatabase();
    copyDataBaseToImmemoryDataBase();
    readCompaniesProperties();
}

bool AlbumSpecifications::isReloadDeferred() const
{
    return m_deferredReloadTimer->isActive();
}

bool AlbumSpecifications::isUpdateScheduled() const
{
    return m_updateTimer->isActive();
}

// The request is left out while the new project window is open, but the timer is started either
// way, so the polling goes on.
void AlbumSpecifications::updateDatabase()
{
    if (!isNewProjectWindowOpened()) {
        // The answer may come after this object is gone; the QPointer is then null and the answer
        // is dropped.
        QPointer<AlbumSpecifications> self(this);
        m_webAPI->retrieveAlbumProperies(
            activeDataBaseNameWithExtension(),
            [self](const QString &fileName, const QByteArray &fileData) {
                if (self)
                    self->albumPropertiesReceived(fileName, fileData);
            });
    }
    m_updateTimer->start();
}

// Tests go from cheap to costly: something arrived, its name is acceptable, no usable copy is
// there, and the data is a catalogue. Only then is the folder's file written.
void AlbumSpecifications::albumPropertiesReceived(const QString &fileName,
                                                  const QByteArray &fileData)
{
    if (fileName.isEmpty() || fileData.isEmpty())
        return;
    // The name becomes a file in the catalogue folder: only a plain catalogue file name.
    if (!FVWebAPI::isAlbumPropertiesFileName(fileName)
        || QFileInfo(fileName).fileName() != fileName) {
        FV_LOG(QStringLiteral("The album specifications download has no usable file name."));
        return;
    }
    const QString folder = PathsManager::sharedManager().pathToPrintAlbumProperties();
    PathsManager::checkFolderExistsAtPath(folder);
    const QString target = QDir(folder).filePath(fileName);
    if (QFileInfo::exists(target)) {
        // A file that cannot be opened is kept as well, since nothing is known about its content.
        QFile existing(target);
        // A copy already there is kept unless it is unusable.
        if (!existing.open(QIODevice::ReadOnly) || isUsableCatalogueData(existing.readAll()))
            return;
        FV_LOG(QStringLiteral("The unusable album specifications file %1 is replaced by a new "
                              "download.")
                   .arg(fileName));
    }
    // Tested before writing, so refused data does not reach the folder or replace the file already
    // there.
    if (!isUsableCatalogueData(fileData)) {
        FV_LOG(QStringLiteral("The album specifications download %1 is refused: it is not a "
                              "usable catalogue.")
                   .arg(fileName));
        return;
    }
    writeToFileIfEnoughFreeDiskSpace(fileData, target, true);
    // The download is not loaded directly: all candidates are ranked again, so it does not
    // displace a usable file with a higher version.
    Dispatch::main(this, [this] { reopenDatabase(); });
}

// The company tree

QList<AlbumSpecifications::CompanyEntry> AlbumSpecifications::companies() const
{
    // A copy of the whole tree, without the filter by company code that getCompanies applies.
    return *tree();
}

// The match is exact, case included, and the first one is returned. The pointer leads into the
// given tree, so the caller has to keep that tree alive while using it.
const AlbumSpecifications::CompanyEntry *AlbumSpecifications::companyNamed(const CompanyTree &tree,
                                                                           const QString &company)
{
    for (const CompanyEntry &entry : tree) {
        if (entry.companyName == company)
            return &entry;
    }
    return nullptr;
}

bool AlbumSpecifications::isSupportedPACCode(const QString &code)
{
    // No list means no restriction; a list that is present but empty supports no code.
    const std::optional<QStringList> supported = BrandedBuildManager::supportedCreateAllAlbums();
    return !supported || supported->contains(code);
}

QVariantMap AlbumSpecifications::createAlbumSpesificationDictionary(const CatalogueRow &row)
{
    return AlbumSpecification::initWithDatabaseSet(row).record();
}

QStringList AlbumSpecifications::getCompanies() const
{
    QStringList names;
    for (const CompanyEntry &entry : *tree()) {
        if (isSupportedPACCode(entry.code))
            names.append(entry.companyName);
    }
    // Ignores case, and names that differ in nothing else keep their catalogue order.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

// Expects the size in the order it is listed in the tree. The comparison is that of QSizeF, which
// forgives rounding differences and is much tighter than sameSize.
QList<AlbumSpecifications::AlbumTypeEntry> AlbumSpecifications::albumTypesOfSize(
    const QString &company, const QSizeF &albumSize, const QString &albumOrientation) const
{
    QList<AlbumTypeEntry> types;
    // Holding the pointer keeps this tree alive through the loop, even if a reload stores another
    // one meanwhile.
    const std::shared_ptr<const CompanyTree> snapshot = tree();
    if (const CompanyEntry *entry = companyNamed(*snapshot, company)) {
        for (const AlbumTypeEntry &type : entry->albumTypes) {
            if (type.albumSpecifications == albumSize && orientationOf(type) == albumOrientation)
                types.append(type);
        }
    }
    return types;
}

QStringList AlbumSpecifications::getAlbumNamesForCompany(const QString &company,
                                                         const QSizeF &albumSize,
                                                         const QString &albumOrientation) const
{
    // One name per matching entry: a type listed with two subtypes appears twice.
    QStringList names;
    for (const AlbumTypeEntry &type : albumTypesOfSize(company, albumSize, albumOrientation))
        names.append(type.albumType);
    return names;
}

QStringList AlbumSpecifications::getAlbumSubtypesForCompany(const QString &company,
                                                            const QSizeF &albumSize,
                                                            const QString &albumType,
                                                            const QString &albumOrientation) const
{
    QStringList subtypes;
    for (const AlbumTypeEntry &type : albumTypesOfSize(company, albumSize, albumOrientation)) {
        // Types without a second subtype add nothing, so an empty list means there is no choice to
        // offer.
        if (type.albumType == albumType && !type.albumSubtype.isEmpty())
            subtypes.append(type.albumSubtype);
    }
    return subtypes;
}

// Gives std::nullopt for an unknown company and when no type fits. The subtype is a preference,
// not a condition: a type that fits in all else is returned even if its subtype differs.
std::optional<QVariantMap> AlbumSpecifications::getAlbumSpecificationForCompany(
    const QString &company, const QSizeF &albumSize, const QString &albumType,
    const QString &albumsSubtype, bool albumSizeInInch, const QString &albumOrientation) const
{
    const std::shared_ptr<const CompanyTree> snapshot = tree();
    const CompanyEntry *entry = companyNamed(*snapshot, company);
    if (!entry)
        return std::nullopt;
    std::optional<QVariantMap> result;
    for (const AlbumTypeEntry &type : entry->albumTypes) {
        // For sizes in inches the record's own album_size is compared; otherwise the listed size,
        // in its listed order.
        const QSizeF listed = albumSizeInInch ? AlbumSpecification::sizeOf(
                                  type.albumDetailSpecification.value(QStringLiteral("album_size")))
                                              : type.albumSpecifications;
        if (!sameSize(listed, albumSize) || orientationOf(type) != albumOrientation
            || type.albumType != albumType)
            continue;
        // Each match replaces the one before, and the wanted subtype ends the search. With
        // subtypes A, B and C, asking for B gives B, while asking for none or for an unknown one
        // gives C, the last.
        result = type.albumDetailSpecification;
        if (!albumsSubtype.isEmpty() && albumsSubtype == type.albumSubtype)
            break;
    }
    return result;
}

// Calls the completion before it returns, with empty results when the query cannot run or finds
// nothing. An orientation outside 1 to 3 does not stop the search; it looks for an empty code.
void AlbumSpecifications::getAlbumWithOrientation(qint32 orientation, const QString &company,
                                                  const AlbumSizesCompletion &completion) const
{
    QString code;
    switch (orientation) {
    case 3:
        code = QStringLiteral("h");
        break;
    case 1:
        code = QStringLiteral("v");
        break;
    case 2:
        code = QStringLiteral("s");
        break;
    default:
        code = QStringLiteral("");
        break;
    }
    // The map holds one text per label, while the list gets a label per row: two album types of
    // 20x30 give one map entry and two labels.
    QMap<QString, QString> sizeTexts;
    QStringList labels;
    const Statement statement = prepare(d->albumSpecificationsDatabase.get(), kSizesQuery);
    if (statement && bindText(statement.get(), 1, code) && bindText(statement.get(), 2, company)) {
        while (sqlite3_step(statement.get()) == SQLITE_ROW) {
            const double width = sqlite3_column_double(statement.get(), 2);
            const double height = sqlite3_column_double(statement.get(), 3);
            const bool widthFirst = sqlite3_column_int64(statement.get(), 4) != 0;
            // The label follows the listed order, but the text stored for it is made from width
            // and height as they are: width 30 and height 20, not width first, give the label
            // "20x30" and the text of 30 by 20.
            const QString label =
                widthFirst ? sizeLabelNumber(width) + QLatin1Char('x') + sizeLabelNumber(height)
                           : sizeLabelNumber(height) + QLatin1Char('x') + sizeLabelNumber(width);
            sizeTexts.insert(label, AlbumSpecification::sizeText(QSizeF(width, height)));
            labels.append(label);
        }
    }
    // The rows come ordered by company, so the labels are put in order of size here.
    std::stable_sort(labels.begin(), labels.end(), labelLessThan);
    if (completion)
        completion(sizeTexts, labels);
}
