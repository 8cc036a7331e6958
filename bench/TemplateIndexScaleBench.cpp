// The template index at the sizes professional users install: the shipped libraries and larger
// ones made from their designs (every page and spread layout copied under new ids). For each
// size it prints, beside the goal:
//   - the fill (excluding decryption) against a plain SQLite insert of the same rows with the
//     same schema and indexes in one transaction,
//   - restoring from the cache files against building the index and its cache files,
//   - the worst cold layout query of 1 to 24 frames,
//   - the worst warm layout query with 40 custom templates in the index,
//   - the memory one filled index holds.
// Without arguments it runs itself once per size (one process each, so the sizes do not share
// caches or memory); `--copies N [--spread-copies M]` measures one size. The last size is rich
// in designed spreads: the shipped pages with the spread layouts 35 times (over 6,200).
// `--digest` after the size prints a hash of everything the fill reads and writes instead, so
// that two builds can be shown to fill the same index.
#include "GeneratedLibraries.h"

#include <librarydb/DBLibraryWrapper.h>
#include <librarydb/TemplatesCache.h>
#include <librarydb/TemplatesManager.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateLibrary.h>

#include <foundation/FVJSON.h>
#include <foundation/PathsManager.h>
#include <platform/KeyedArchive.h>
#include <platform/ResourceLocator.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <nlohmann/json.hpp>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr int kMaxFrames = 24;

double milliseconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

// The smallest of `runs` timings: the machine is shared, and noise only ever adds time.
// `prepare` runs before each timing, untimed.
qint64 fastest(int runs, const std::function<void()> &work,
               const std::function<void()> &prepare = {})
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed());
    }
    return best;
}

// Resident memory of this process in kB ("VmRSS" of /proc/self/status).
qint64 residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

void printFigure(const char *what, double value, const char *unit, const char *goal)
{
    std::printf("  %-58s %10.2f %-3s (%s)\n", what, value, unit, goal);
}

// A resource folder whose "Libraries" are the generated ones; everything else is the build's.
bool prepareResources(const QString &folder, int copies, int spreadCopies, QStringList *names)
{
    const QDir shipped(QStringLiteral(FOLVARA_RESOURCE_DIR));
    for (const QString &entry : shipped.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry != QLatin1String("Libraries")
            && !QFile::link(shipped.filePath(entry), QDir(folder).filePath(entry)))
            return false;
    }
    QString error;
    const QStringList files = makeGeneratedLibraries(
        QStringLiteral(FOLVARA_MAKE_LIBRARY), QStringLiteral(FOLVARA_LIBRARY_DESIGNS),
        QDir(folder).filePath(QStringLiteral("Libraries")), copies, shippedLibraryNames(), &error,
        spreadCopies);
    if (files.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    *names = shippedLibraryNames();
    return true;
}

struct TableRows
{
    QString insert;
    std::vector<std::vector<QVariant>> rows;
};

// Every row of the three library tables of a filled index, with the statements that create
// its schema and indexes.
bool readIndex(const QByteArray &database, QStringList *schema, std::vector<TableRows> *tables)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
        return false;
    auto *bytes = static_cast<unsigned char *>(sqlite3_malloc64(sqlite3_uint64(database.size())));
    std::copy(database.constBegin(), database.constEnd(), bytes);
    const bool opened =
        sqlite3_deserialize(db, "main", bytes, database.size(), database.size(),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE)
        == SQLITE_OK;
    const auto rowsOf = [db](const QString &sql, const std::function<void(sqlite3_stmt *)> &row) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
            return;
        while (sqlite3_step(statement) == SQLITE_ROW)
            row(statement);
        sqlite3_finalize(statement);
    };
    if (opened) {
        rowsOf(QStringLiteral("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY "
                              "type DESC, rowid"),
               [schema](sqlite3_stmt *s) {
                   schema->append(QString::fromUtf8(
                       reinterpret_cast<const char *>(sqlite3_column_text(s, 0))));
               });
        for (const char *table :
             {"templates_index", "page_based_templates", "templates_background"}) {
            TableRows rows;
            QStringList columns;
            rowsOf(QStringLiteral("SELECT name FROM pragma_table_info('%1') WHERE name != 'id'")
                       .arg(QLatin1String(table)),
                   [&columns](sqlite3_stmt *s) {
                       columns.append(QString::fromUtf8(
                           reinterpret_cast<const char *>(sqlite3_column_text(s, 0))));
                   });
            rows.insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(QLatin1String(table), columns.join(QLatin1Char(',')),
                                   QStringList(columns.size(), QStringLiteral("?")).join(','));
            rowsOf(QStringLiteral("SELECT %1 FROM %2 ORDER BY id")
                       .arg(columns.join(QLatin1Char(',')), QLatin1String(table)),
                   [&rows](sqlite3_stmt *s) {
                       std::vector<QVariant> values;
                       for (int i = 0; i < sqlite3_column_count(s); ++i) {
                           if (sqlite3_column_type(s, i) == SQLITE_INTEGER)
                               values.emplace_back(qint64(sqlite3_column_int64(s, i)));
                           else if (sqlite3_column_type(s, i) == SQLITE_NULL)
                               values.emplace_back();
                           else
                               values.emplace_back(QString::fromUtf8(
                                   reinterpret_cast<const char *>(sqlite3_column_text(s, i))));
                       }
                       rows.rows.push_back(std::move(values));
                   });
            tables->push_back(std::move(rows));
        }
    }
    sqlite3_close(db);
    return opened && !schema->isEmpty();
}

// The plain insert the fill is measured against: the same schema, indexes and rows, one
// transaction, one prepared statement per table.
void plainInsert(const QStringList &schema, const std::vector<TableRows> &tables)
{
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    for (const QString &sql : schema)
        sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const TableRows &table : tables) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, table.insert.toUtf8().constData(), -1, &statement, nullptr);
        for (const std::vector<QVariant> &row : table.rows) {
            for (size_t i = 0; i < row.size(); ++i) {
                const QVariant &value = row[i];
                if (value.isNull()) {
                    sqlite3_bind_null(statement, int(i + 1));
                } else if (value.typeId() == QMetaType::LongLong) {
                    sqlite3_bind_int64(statement, int(i + 1), value.toLongLong());
                } else {
                    const QString text = value.toString();
                    sqlite3_bind_text16(statement, int(i + 1), text.utf16(), int(text.size() * 2),
                                        SQLITE_TRANSIENT);
                }
            }
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

struct LibraryData
{
    TemplateLibraryPtr library;
    QByteArray database;
};

// The fill without decryption: reading the decrypted libraries, their rows and the composed
// rows into one index.
void fill(DBLibraryWrapper &index, const QList<LibraryData> &libraries)
{
    for (const LibraryData &data : libraries) {
        const LibraryReadResult read =
            index.createTemplatesForLibraryFromData(*data.library, data.database, QString());
        index.insertData({read.insertTemplates});
        index.insertData(index.calculateSpreadBaseTemplateCombination(read));
    }
}

// Every field the fill reads into records and rows, and the filled index's bytes.
QByteArray fillDigest(const QList<LibraryData> &libraries)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    const auto addRecords = [&out](const QList<TemplateRecord> &records) {
        out << qint64(records.size());
        for (const TemplateRecord &record : records) {
            const TemplateLayout &layout = *record.templateLayout;
            out << record.templateObject << KeyedArchiver::archivedData(layout);
            for (const std::shared_ptr<LayoutFrame> &frame : layout.arrayFrames())
                out << frame->ordinalNumber() << frame->layoutOrder() << frame->frame()
                    << frame->connections() << frame->frameID().isNull() << frame->frameID();
        }
    };
    const auto addRows = [&out](const QList<IndexRow> &rows) {
        out << qint64(rows.size());
        for (const IndexRow &row : rows)
            out << qint32(row.table) << row.toParameters();
    };
    DBLibraryWrapper index;
    for (const LibraryData &data : libraries) {
        const LibraryReadResult read =
            index.createTemplatesForLibraryFromData(*data.library, data.database, QString());
        addRecords(read.spreadbaseTemplates);
        addRecords(read.templatesWithBackground);
        addRecords(read.pagebaseTemplates);
        for (const QList<TemplateRecord> &category : read.templatesPagabaseSortedByCaterogyId)
            addRecords(category);
        out << bool(read.templatesRulset);
        if (read.templatesRulset) {
            for (const PageCombinationRule &rule : *read.templatesRulset)
                out << rule.key << rule.entries;
        }
        addRows(read.insertTemplates);
        for (const QList<IndexRow> &rows : index.calculateSpreadBaseTemplateCombination(read))
            addRows(rows);
        index.insertData({read.insertTemplates});
        index.insertData(index.calculateSpreadBaseTemplateCombination(read));
    }
    hash.addData(bytes);
    hash.addData(index.serializedInmemoryDatabase().value_or(QByteArray()));
    return hash.result().toHex();
}

qint64 totalRows(const DBLibraryWrapper &index)
{
    return index.rowCount(TemplateTableKind::SpreadBased)
           + index.rowCount(TemplateTableKind::PageBased)
           + index.rowCount(TemplateTableKind::SpreadBasedWithBackground);
}

// A spread of `frames` images, about a third of them vertical: '1h', '1v1h', '1v2h', ...
QString codeForFrames(int frames)
{
    const int verticals = frames / 3 + (frames == 2 ? 1 : 0);
    const int horizontals = frames - verticals;
    QString code;
    if (verticals > 0)
        code += QStringLiteral("%1v").arg(verticals);
    if (horizontals > 0)
        code += QStringLiteral("%1h").arg(horizontals);
    return code;
}

void runQuery(DBLibraryWrapper &index, const QString &code)
{
    TemplatesManager::templatesForCode(code, &index, {},
                                       [](const OptionalLayoutList &, const OptionalLayoutList &,
                                          const OptionalRearrangementList &) {});
}

// The worst median over the codes of 1 to 24 frames, cold (search cache emptied before each
// query) or warm; *worstCode names it.
double worstQueryMicroseconds(DBLibraryWrapper &index, bool warm, QString *worstCode)
{
    double worst = 0;
    for (int frames = 1; frames <= kMaxFrames; ++frames) {
        const QString code = codeForFrames(frames);
        index.clearCachedTemplates();
        runQuery(index, code); // prepares the statements
        std::vector<qint64> samples;
        for (int i = 0; i < (warm ? 201 : 11); ++i) {
            if (!warm)
                index.clearCachedTemplates();
            QElapsedTimer timer;
            timer.start();
            runQuery(index, code);
            samples.push_back(timer.nsecsElapsed());
        }
        std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
        const double median = double(samples[samples.size() / 2]) / 1000.0;
        if (median > worst) {
            worst = median;
            *worstCode = code;
        }
    }
    return worst;
}

int addCustomTemplates(DBLibraryWrapper &index, const QString &folder, int count)
{
    QDir().mkpath(folder);
    const QList<TemplateLayoutPtr> spreads = index.spreadBaseTemplates();
    int written = 0;
    for (qsizetype i = 0; i < spreads.size() && written < count;
         i += qMax<qsizetype>(1, spreads.size() / count)) {
        const std::optional<QByteArray> bytes =
            FVJSON::JSONDataRepresentation(spreads.at(i)->copyAsCustomLayout()->jsonObject());
        QFile file(QStringLiteral("%1/%2.json").arg(folder).arg(written));
        if (bytes && file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size())
            ++written;
    }
    index.readCustomTemplatesFromFolder(folder);
    return int(index.customTemplateCount());
}

int measureSize(int copies, int spreadCopies, bool digest)
{
    QTemporaryDir home;
    QTemporaryDir resources;
    qputenv("FOLVARA_HOME", home.path().toUtf8());
    QStringList names;
    if (!prepareResources(resources.path(), copies, spreadCopies, &names))
        return 1;
    // Installed libraries are older than the index that reads them: an index keeps what it
    // read of a library file only once the file has stopped changing for a moment.
    QThread::sleep(3);
    ResourceLocator::setResourceDirectory(resources.path());
    TemplatesManager *manager = TemplatesManager::globalManager();
    manager->loadLibraries(false);

    QList<LibraryData> libraries;
    qint64 layouts = 0;
    for (const QString &name : names) {
        const TemplateLibraryPtr library = manager->libraryWithName(name);
        const std::optional<QByteArray> data = library ? DBLibraryWrapper::decryptedDatabaseAtPath(
                                                   DBLibraryWrapper::libraryFilePath(*library))
                                                       : std::nullopt;
        if (!data) {
            std::fprintf(stderr, "The library %s cannot be read\n", qPrintable(name));
            return 1;
        }
        libraries.append({library, *data});
    }

    if (digest) {
        std::printf("fill digest %s\n", fillDigest(libraries).constData());
        return 0;
    }

    // Memory first, before anything else is held: one filled index with its layouts.
    const qint64 before = residentKilobytes();
    qint64 rows = 0;
    qint64 spreadLayouts = 0;
    qint64 indexKilobytes = 0;
    {
        DBLibraryWrapper index;
        index.updateWithLibraryWithNames(names, false);
        indexKilobytes = residentKilobytes() - before;
        rows = totalRows(index);
        spreadLayouts = index.spreadBaseTemplates().size();
        layouts = index.spreadBaseTemplates().size() + index.pageBaseTemplates().size()
                  + index.spreadBaseTemplatesWithBackground().size();
    }
    if (spreadCopies > 0)
        std::printf("%d× the shipped page layouts, %d× the spread layouts: ", copies, spreadCopies);
    else
        std::printf("%d× the shipped layouts: ", copies);
    std::printf("%lld layouts (%lld spread layouts), %lld index rows\n",
                static_cast<long long>(layouts), static_cast<long long>(spreadLayouts),
                static_cast<long long>(rows));
    printFigure("one filled index, resident memory", double(indexKilobytes) / 1024.0, "MB",
                "goal at 10x: under 150 MB; about 250 MB before");

    // Fastest of a few runs; only the ten-times size is slow enough to need fewer.
    const int runs = copies >= 10 ? 2 : 5;
    const qint64 filled = fastest(runs, [&libraries] {
        DBLibraryWrapper index;
        fill(index, libraries);
    });
    QStringList schema;
    std::vector<TableRows> tables;
    {
        DBLibraryWrapper index;
        fill(index, libraries);
        if (!readIndex(index.serializedInmemoryDatabase().value_or(QByteArray()), &schema,
                       &tables)) {
            std::fprintf(stderr, "The filled index cannot be read back\n");
            return 1;
        }
    }
    const qint64 plain = fastest(runs, [&schema, &tables] { plainInsert(schema, tables); });
    printFigure("fill, excluding decryption", milliseconds(filled), "ms", "");
    printFigure("plain SQLite insert of the same rows", milliseconds(plain), "ms", "");
    printFigure("fill / plain insert", double(filled) / double(plain), "x",
                "goal: within 4x; 22x shipped and 10x at 10x before");

    const QString cacheFolder = PathsManager::sharedManager().pathToCashedLibraries();
    // Each timing ends with a usable index; letting go of the one before is not part of it.
    std::optional<DBLibraryWrapper> timedIndex;
    const qint64 built = fastest(
        runs,
        [&names, &timedIndex] { timedIndex.emplace().updateWithLibraryWithNames(names, true); },
        [&timedIndex, &cacheFolder] {
            timedIndex.reset();
            QDir(cacheFolder).removeRecursively();
            TemplatesCache::shared().evictAll();
        });
    const qint64 restored = fastest(
        runs,
        [&names, &timedIndex] { timedIndex.emplace().updateWithLibraryWithNames(names, true); },
        [&timedIndex] {
            timedIndex.reset();
            TemplatesCache::shared().evictAll();
        });
    timedIndex.reset();
    printFigure("build index and cache files", milliseconds(built), "ms", "");
    printFigure("restore from the cache files", milliseconds(restored), "ms", "");
    printFigure("restore / build", 100.0 * double(restored) / double(built), "%",
                "goal: at most 20%; 91% at 6,200 spread layouts before");

    DBLibraryWrapper index;
    index.updateWithLibraryWithNames(names, true);
    QString code;
    const double cold = worstQueryMicroseconds(index, false, &code);
    printFigure(qPrintable(QStringLiteral("worst cold layout query of 1-24 frames (%1)").arg(code)),
                cold / 1000.0, "ms", "goal at 10x: under 2 ms; 21 ms for 2v4h at 10x before");
    const double warm = worstQueryMicroseconds(index, true, &code);
    printFigure(qPrintable(QStringLiteral("worst warm layout query (%1)").arg(code)), warm, "us",
                "about 4 us without custom templates before");
    const int customs = addCustomTemplates(index, home.filePath(QStringLiteral("custom")), 40);
    const double warmCustom = worstQueryMicroseconds(index, true, &code);
    printFigure(
        qPrintable(
            QStringLiteral("worst warm query, %1 custom templates (%2)").arg(customs).arg(code)),
        warmCustom, "us", "goal: under 10 us; about 46 us before");
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const bool digest = arguments.last() == QLatin1String("--digest");
    const qsizetype count = arguments.size() - (digest ? 1 : 0);
    if (count == 3 && arguments.at(1) == QLatin1String("--copies"))
        return measureSize(arguments.at(2).toInt(), 0, digest);
    if (count == 5 && arguments.at(1) == QLatin1String("--copies")
        && arguments.at(3) == QLatin1String("--spread-copies"))
        return measureSize(arguments.at(2).toInt(), arguments.at(4).toInt(), digest);
    int result = 0;
    const struct
    {
        int copies;
        int spreadCopies;
    } sizes[] = {{1, 0}, {10, 0}, {1, 35}};
    for (const auto &[copies, spreadCopies] : sizes) {
        QStringList sizeArguments = {QStringLiteral("--copies"), QString::number(copies)};
        if (spreadCopies > 0)
            sizeArguments << QStringLiteral("--spread-copies") << QString::number(spreadCopies);
        QProcess size;
        size.setProcessChannelMode(QProcess::ForwardedChannels);
        size.start(application.applicationFilePath(), sizeArguments);
        if (!size.waitForFinished(-1) || size.exitCode() != 0)
            result = 1;
    }
    return result;
}
