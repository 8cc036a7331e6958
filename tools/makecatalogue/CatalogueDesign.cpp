/*
 * Turns a JSON catalogue of album companies, their album types and file naming schemes into the
 * bytes of an SQLite database. The table list returned by tables() drives both halves: readSource
 * checks the JSON against it and yields rows, and databaseBytes builds the CREATE and INSERT
 * statements from it. A row is a list of values in column order, so a value's position is its only
 * link to its column. readSource collects faults as text and returns rows only if there are none,
 * while databaseBytes stops at the first SQLite error. The rows must come from the same table list
 * that databaseBytes looks them up in.
 */
#include "CatalogueDesign.h"

#include <QSet>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace CatalogueDesign {

namespace {

using json = nlohmann::ordered_json;
using Type = ColumnType;

// These lists are the allowed values in albumTypeFaults. Orientations and units must match in
// case, so "H" is refused, while spread types may be written in any case, so "Page" passes.
const QStringList kOrientations{"h", "v", "s"};
const QStringList kUnits{"in", "cm", "pt", "px"};
const QStringList kSpreadTypes{"page", "spread", "both"};

// The three accessors pick tables by position, so reordering the list in tables() would make them
// return the wrong table without any error.
const Table &schemeTable()
{
    return tables().at(0);
}
const Table &companyTable()
{
    return tables().at(1);
}
const Table &typeTable()
{
    return tables().at(2);
}

// Position of the named column, which is also its index in a row of that table, or -1 if the table
// has no such column. Names are compared with case.
int columnIndex(const Table &table, const QString &name)
{
    for (int i = 0; i < table.columns.size(); ++i) {
        if (name == QLatin1String(table.columns.at(i).name))
            return i;
    }
    return -1;
}

/// The SQL value of one source value, or nothing with a fault.
std::optional<QVariant> sqlValue(const Column &column, const json &value, QString *fault)
{
    // Null is accepted for any column type here. readRow refuses it afterwards if the column is
    // required.
    if (value.is_null())
        return QVariant();
    switch (column.type) {
    case Type::Integer:
        // JSON true and false are stored as 1 and 0 in integer columns. Real and text columns
        // refuse them.
        if (value.is_boolean())
            return QVariant(qint64(value.get<bool>() ? 1 : 0));
        // A number written with a fraction is refused even if it is whole: 300 passes, 300.0 does
        // not.
        if (value.is_number_integer())
            return QVariant(value.get<qint64>());
        break;
    case Type::Real:
        // Whole numbers are accepted too and widened, so 12 is stored as 12.0.
        if (value.is_number())
            return QVariant(value.get<double>());
        break;
    case Type::Text:
        // Numbers are not converted to text. A text column such as "min_pages_count" takes "20"
        // but refuses 20.
        if (value.is_string())
            return QVariant(QString::fromStdString(value.get<std::string>()));
        break;
    }
    *fault = QStringLiteral("\"%1\" has a value of the wrong type").arg(column.name);
    return std::nullopt;
}

/// One row of `table` from the source object(s): `defaults` first, then `object`, whose keys
/// `skipped` are not columns.
std::optional<QVariantList> readRow(const Table &table, const json &defaults, const json &object,
                                    const QSet<QString> &skipped, const QString &where,
                                    QStringList *errors)
{
    // One entry for each column, all null at first, so a column that the source leaves out is
    // stored as NULL.
    QVariantList row(table.columns.size());
    QList<bool> given(table.columns.size(), false);
    bool ok = true;
    // The order gives the object precedence over the defaults: with "output_dpi" 300 in the
    // defaults and 250 in the object, the later assignment leaves 250. An explicit null in the
    // object likewise clears a default.
    for (const json *source : {&defaults, &object}) {
        // Callers without defaults pass a null json, which is skipped here.
        if (source->is_null())
            continue;
        for (auto it = source->begin(); it != source->end(); ++it) {
            const QString key = QString::fromStdString(it.key());
            if (skipped.contains(key))
                continue;
            const int index = columnIndex(table, key);
            // A misspelt key is reported rather than ignored. The loop goes on after a fault, so
            // one run lists all the faults of the row.
            if (index < 0) {
                errors->append(QStringLiteral("%1: no column \"%2\" in %3")
                                   .arg(where, key, QLatin1String(table.name)));
                ok = false;
                continue;
            }
            QString fault;
            const std::optional<QVariant> value = sqlValue(table.columns.at(index), *it, &fault);
            if (!value) {
                errors->append(QStringLiteral("%1: %2").arg(where, fault));
                ok = false;
                continue;
            }
            row[index] = *value;
            given[index] = true;
        }
    }
    for (int i = 0; i < table.columns.size(); ++i) {
        // Checked after both sources are merged, so a required value may come from the defaults
        // alone. A required column whose only value had the wrong type is reported here as well,
        // because it was never marked as given.
        if (table.columns.at(i).required && (!given.at(i) || row.at(i).isNull())) {
            errors->append(
                QStringLiteral("%1: \"%2\" is required").arg(where, table.columns.at(i).name));
            ok = false;
        }
    }
    if (!ok)
        return std::nullopt;
    return row;
}

// Reads a value by column name. An unknown name gives index -1, for which QList::value returns a
// null QVariant, so a typing error in a name looks like an empty column.
QVariant columnValue(const Table &table, const QVariantList &row, const char *name)
{
    return row.value(columnIndex(table, QLatin1String(name)));
}

/// Faults of one album type's values that the program would read wrongly.
QStringList albumTypeFaults(const QVariantList &row)
{
    const Table &table = typeTable();
    QStringList faults;
    const auto oneOf = [&](const char *name, const QStringList &allowed, bool caseSensitive) {
        const QVariant value = columnValue(table, row, name);
        // Null passes, since optional columns such as "unit_primary" may be left empty. For
        // required ones readRow has already refused it.
        if (value.isNull())
            return;
        const Qt::CaseSensitivity sensitivity =
            caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
        if (!allowed.contains(value.toString(), sensitivity))
            faults.append(QStringLiteral("\"%1\" must be one of %2").arg(name, allowed.join(", ")));
    };
    oneOf("orientation", kOrientations, true);
    oneOf("unit_primary", kUnits, true);
    oneOf("first_spread_type", kSpreadTypes, false);
    oneOf("last_spread_type", kSpreadTypes, false);
    // Zero is refused along with negative numbers. A null "output_dpi" passes because that column
    // is optional.
    for (const char *name : {"size_width", "size_height", "output_dpi"}) {
        const QVariant value = columnValue(table, row, name);
        if (!value.isNull() && value.toDouble() <= 0)
            faults.append(QStringLiteral("\"%1\" must be above 0").arg(name));
    }
    return faults;
}

// Label for messages, built from the table name and the row's id, such as "album_types 12".
QString rowName(const QVariantList &row, const Table &table)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(table.name),
                                       columnValue(table, row, "id").toString());
}

// Lets unique_ptr close the connection on each way out of databaseBytes.
struct ConnectionDeleter
{
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
// Finalizes the statement at the end of its scope. This has to happen before the connection
// closes, as sqlite3_close refuses while a statement is still open.
struct StatementDeleter
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};

// One column of a CREATE TABLE statement: a required integer "id" gives "id INTEGER NOT NULL", an
// optional text "code" gives "code TEXT". Names are inserted without quotes, so those in tables()
// must be plain SQL identifiers.
QString columnDefinition(const Column &column)
{
    const char *type = column.type == Type::Integer ? "INTEGER"
                       : column.type == Type::Real  ? "REAL"
                                                    : "TEXT";
    return QStringLiteral("%1 %2%3").arg(QLatin1String(column.name), QLatin1String(type),
                                         column.required ? QStringLiteral(" NOT NULL") : QString());
}

// Joins the column definitions and adds the primary key as a table constraint. Naming schemes are
// keyed by name, because album types refer to them by name, and the other tables by id. A new
// table therefore needs an "id" column or a case of its own here.
QString createStatement(const Table &table)
{
    QStringList definitions;
    for (const Column &column : table.columns)
        definitions.append(columnDefinition(column));
    const QString first = QLatin1String(table.name) == QLatin1String("file_naming_schemes")
                              ? QStringLiteral("name")
                              : QStringLiteral("id");
    definitions.append(QStringLiteral("PRIMARY KEY (%1)").arg(first));
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(QLatin1String(table.name), definitions.join(QStringLiteral(", ")));
}

// Binds by the type stored in the QVariant. The cases match what sqlValue produces: an invalid
// QVariant for null, qint64 for integers, double for reals, and QString, which takes the default
// branch. A plain int would also land there and be bound as text.
bool bind(sqlite3_stmt *statement, int index, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return sqlite3_bind_null(statement, index) == SQLITE_OK;
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble()) == SQLITE_OK;
    default: {
        const QByteArray text = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text at once. This is needed because the byte
        // array is gone when the function returns, before the statement is stepped.
        return sqlite3_bind_text(statement, index, text.constData(), int(text.size()),
                                 SQLITE_TRANSIENT)
               == SQLITE_OK;
    }
    }
}

} // namespace

// The schema, built on the first call and shared from then on, so references and iterators into it
// stay valid. A column added here is accepted in the source, created in the database and filled
// without further changes. A third value of true marks a column as required.
const QList<Table> &tables()
{
    static const QList<Table> all{
        {"file_naming_schemes", {{"name", Type::Text, true}, {"contents", Type::Text, true}}},
        {"album_companies",
         {{"id", Type::Integer, true},
          {"name", Type::Text, true},
          {"code", Type::Text},
          {"profile", Type::Text},
          {"url", Type::Text}}},
        {"album_types",
         {{"id", Type::Integer, true},
          {"name", Type::Text, true},
          {"album_company_id", Type::Integer, true},
          {"orientation", Type::Text, true},
          {"size_width", Type::Real, true},
          {"size_height", Type::Real, true},
          {"size_name_width_first", Type::Integer},
          {"file_naming_scheme", Type::Text},
          {"subtype", Type::Text},
          {"subtype2", Type::Text},
          {"output_dpi", Type::Integer},
          {"unit_primary", Type::Text},
          {"unit_secondary", Type::Text},
          {"base_primary", Type::Text},
          {"page_export_type", Type::Text},
          {"output_size_width", Type::Real},
          {"output_size_height", Type::Real},
          {"output_size_page_width", Type::Real},
          {"output_size_page_height", Type::Real},
          {"bleed_width", Type::Real},
          {"bleed_height", Type::Real},
          {"safe_zone_width", Type::Real},
          {"safe_zone_height", Type::Real},
          {"first_spread_type", Type::Text},
          {"last_spread_type", Type::Text},
          {"gutter_width", Type::Real},
          {"safe_zone_gutter", Type::Real},
          {"single_page_inside_bleed_width", Type::Real},
          {"double_page_inside_bleed_width", Type::Real},
          {"min_pages_count", Type::Text},
          {"max_pages_count", Type::Text},
          {"pages_count_increment", Type::Integer},
          {"pages_middle_bend", Type::Integer},
          {"fold_type", Type::Text},
          {"gutter_present", Type::Integer},
          {"spread_display_type", Type::Text},
          {"full_spread_supported", Type::Integer},
          {"full_bleed_supported", Type::Integer},
          {"color_space", Type::Text},
          {"color_space_subtype", Type::Text},
          {"max_output_size_width", Type::Text},
          {"max_output_size_height", Type::Text},
          {"use_inside_bleed_fill", Type::Text},
          {"allow_inside_bleed_fill_adjustment", Type::Text},
          {"preferred_spread_output_format", Type::Text},
          {"allow_custom_spread_design", Type::Text},
          {"user_new_project_hint", Type::Text},
          {"user_export_hint", Type::Text},
          {"user_dv_hint", Type::Text},
          {"style", Type::Text},
          {"matted_render_mat_id", Type::Integer},
          {"matted_display_texture", Type::Text},
          {"matted_display_background_color", Type::Text},
          {"matted_render_background_color", Type::Text},
          {"matted_export_xml", Type::Integer},
          {"matted_render_spread_labels", Type::Text},
          {"individual_image_bleed", Type::Real},
          {"individual_image_trim", Type::Real},
          {"individual_image_files_required", Type::Integer},
          {"template_library_name", Type::Text},
          {"allow_background_color_adjustment", Type::Integer},
          {"allow_gap_adjustment", Type::Integer},
          {"allow_background_frames", Type::Integer},
          {"allow_border_adjustment", Type::Integer},
          {"info_url", Type::Text},
          {"upload_package_type", Type::Text},
          {"upload_package_file_name_format", Type::Text}}},
    };
    return all;
}

// Expects an empty error list: the final check looks at the whole list, so messages left over from
// an earlier call would make a good source fail.
std::optional<QList<TableRows>> readSource(const QByteArray &bytes, QStringList *errors)
{
    // With exceptions switched off, a syntax error yields a discarded value instead of a throw,
    // and is tested on the next line.
    const json source = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (source.is_discarded() || !source.is_object()) {
        errors->append(QStringLiteral("the source is no JSON object"));
        return std::nullopt;
    }
    for (auto it = source.begin(); it != source.end(); ++it) {
        // An unknown section does not stop the reading, so the faults in the known sections are
        // reported too, but the catalogue is still refused at the end.
        if (it.key() != "file_naming_schemes" && it.key() != "album_companies")
            errors->append(
                QStringLiteral("unknown section \"%1\"").arg(QString::fromStdString(it.key())));
    }
    // A missing section counts as an empty list. That is fine for naming schemes, whereas a
    // catalogue without companies is refused further down.
    const json schemes = source.value("file_naming_schemes", json::array());
    const json companies = source.value("album_companies", json::array());
    if (!schemes.is_array() || !companies.is_array()) {
        errors->append(QStringLiteral("\"file_naming_schemes\" and \"album_companies\" are lists"));
        return std::nullopt;
    }

    // Schemes are read before companies because each album type's "file_naming_scheme" is looked
    // up in the names collected here. A scheme that fails to read is not collected, so types that
    // use it are reported as well.
    TableRows schemeRows{QLatin1String(schemeTable().name), {}};
    QSet<QString> schemeNames;
    for (const json &scheme : schemes) {
        const QString name = QString::fromStdString(scheme.value("name", std::string()));
        const QString where = QStringLiteral("naming scheme \"%1\"").arg(name);
        if (!scheme.is_object() || !scheme.contains("contents")
            || !scheme["contents"].is_object()) {
            errors->append(QStringLiteral("%1: \"contents\" is a JSON object").arg(where));
            continue;
        }
        // The program reads the scheme as JSON text.
        json stored = scheme;
        // The column is text and sqlValue would refuse an object, so the object is replaced by its
        // compact text: {"a": 1} becomes {"a":1}. The ordered json type keeps the keys in source
        // order.
        stored["contents"] = scheme["contents"].dump();
        if (const auto row = readRow(schemeTable(), json(), stored, {}, where, errors)) {
            if (schemeNames.contains(name))
                errors->append(QStringLiteral("%1: named twice").arg(where));
            schemeNames.insert(name);
            schemeRows.rows.append(*row);
        }
    }

    TableRows companyRows{QLatin1String(companyTable().name), {}};
    TableRows typeRows{QLatin1String(typeTable().name), {}};
    // Both id sets live outside the company loop, so an album type id must be unique across the
    // whole catalogue and not just within its company.
    QSet<qint64> companyIds;
    QSet<qint64> typeIds;
    // These two keys hold nested data, not columns. Without the skip set, readRow would report
    // them as unknown columns.
    const QSet<QString> companyOnly{"album_type_defaults", "album_types"};
    for (const json &company : companies) {
        if (!company.is_object()) {
            errors->append(QStringLiteral("a company is no JSON object"));
            continue;
        }
        const QString where =
            QStringLiteral("company \"%1\"")
                .arg(QString::fromStdString(company.value("name", std::string())));
        const auto companyRow =
            readRow(companyTable(), json(), company, companyOnly, where, errors);
        // The album types of a faulty company are not read, so their faults show up only once the
        // company itself is right.
        if (!companyRow)
            continue;
        const qint64 companyId = columnValue(companyTable(), *companyRow, "id").toLongLong();
        if (companyIds.contains(companyId))
            errors->append(QStringLiteral("%1: id %2 used twice").arg(where).arg(companyId));
        companyIds.insert(companyId);
        companyRows.rows.append(*companyRow);

        const json defaults = company.value("album_type_defaults", json::object());
        const json types = company.value("album_types", json::array());
        // An empty or missing "album_types" list is a fault, so a company cannot stand without
        // types. Missing defaults are fine and count as an empty object.
        if (!defaults.is_object() || !types.is_array() || types.empty()) {
            errors->append(QStringLiteral("%1: needs a list of album types").arg(where));
            continue;
        }
        for (const json &type : types) {
            if (!type.is_object()) {
                errors->append(QStringLiteral("%1: an album type is no JSON object").arg(where));
                continue;
            }
            json withCompany = type;
            // The link to the company comes from the nesting. Set on the object, which readRow
            // applies last, it replaces a value given in the type or in the defaults.
            withCompany["album_company_id"] = companyId;
            // The id is dumped as JSON, so a label can be made before the row is checked. A type
            // without an id appears as "album type null".
            const QString typeWhere =
                QStringLiteral("%1, album type %2")
                    .arg(where, QString::fromStdString(type.value("id", json()).dump()));
            const auto row = readRow(typeTable(), defaults, withCompany, {}, typeWhere, errors);
            if (!row)
                continue;
            const qint64 typeId = columnValue(typeTable(), *row, "id").toLongLong();
            if (typeIds.contains(typeId))
                errors->append(QStringLiteral("%1: id used twice").arg(typeWhere));
            typeIds.insert(typeId);
            for (const QString &fault : albumTypeFaults(*row))
                errors->append(QStringLiteral("%1: %2").arg(rowName(*row, typeTable()), fault));
            const QVariant scheme = columnValue(typeTable(), *row, "file_naming_scheme");
            // A type may go without a scheme, but one that it names must exist. This is checked
            // here because the created tables carry no foreign keys.
            if (!scheme.isNull() && !schemeNames.contains(scheme.toString()))
                errors->append(QStringLiteral("%1: no naming scheme \"%2\"")
                                   .arg(typeWhere, scheme.toString()));
            typeRows.rows.append(*row);
        }
    }
    if (companyRows.rows.isEmpty())
        errors->append(QStringLiteral("the catalogue has no company"));
    // One fault anywhere refuses the whole catalogue. Rows with a repeated id or name were still
    // appended above, and this check keeps them from being returned.
    if (!errors->isEmpty())
        return std::nullopt;
    return QList<TableRows>{schemeRows, companyRows, typeRows};
}

std::optional<QByteArray> databaseBytes(const QList<TableRows> &rows, QString *error)
{
    sqlite3 *opened = nullptr;
    if (sqlite3_open_v2(":memory:", &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        // SQLite may hand back a connection even when opening fails, and it has to be closed. The
        // unique_ptr takes over only after a successful open.
        sqlite3_close(opened);
        *error = QStringLiteral("SQLite cannot open an in-memory database");
        return std::nullopt;
    }
    const std::unique_ptr<sqlite3, ConnectionDeleter> db(opened);
    // Adds SQLite's own message to the error. The text belongs to the connection, so it is copied
    // into the error before the return closes the connection.
    const auto fail = [&](const QString &what) {
        *error = QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(db.get())));
        return std::nullopt;
    };
    for (const TableRows &tableRows : rows) {
        // Rows carry only their table's name, so the columns are looked up again in the schema.
        const auto table = std::find_if(tables().begin(), tables().end(), [&](const Table &t) {
            return tableRows.table == QLatin1String(t.name);
        });
        if (table == tables().end()) {
            *error = QStringLiteral("no table %1").arg(tableRows.table);
            return std::nullopt;
        }
        if (sqlite3_exec(db.get(), createStatement(*table).toUtf8().constData(), nullptr, nullptr,
                         nullptr)
            != SQLITE_OK)
            return fail(QStringLiteral("creating %1").arg(tableRows.table));
        QStringList names;
        QStringList placeholders;
        // Names and placeholders follow the schema's column order, the same order in which readRow
        // filled the rows.
        for (const Column &column : table->columns) {
            names.append(QLatin1String(column.name));
            placeholders.append(QStringLiteral("?"));
        }
        const QByteArray insert =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(tableRows.table, names.join(", "), placeholders.join(", "))
                .toUtf8();
        sqlite3_stmt *prepared = nullptr;
        if (sqlite3_prepare_v2(db.get(), insert.constData(), -1, &prepared, nullptr) != SQLITE_OK)
            return fail(QStringLiteral("preparing the rows of %1").arg(tableRows.table));
        // Declared inside the loop, so each table's statement is finalized before the next table
        // is created and before the database is serialised.
        const std::unique_ptr<sqlite3_stmt, StatementDeleter> statement(prepared);
        for (const QVariantList &row : tableRows.rows) {
            // A statement that has been stepped must be reset before new values can be bound. On
            // the first row this has no effect. Old bindings survive a reset, but rows from
            // readRow have a value for each column and overwrite them all.
            sqlite3_reset(statement.get());
            for (int i = 0; i < row.size(); ++i) {
                // SQLite numbers parameters from 1, so the value at index 0 goes to parameter 1.
                if (!bind(statement.get(), i + 1, row.at(i)))
                    return fail(QStringLiteral("binding a value of %1").arg(tableRows.table));
            }
            // An INSERT returns no rows, so success is SQLITE_DONE. A broken constraint, such as a
            // repeated primary key, gives another code and ends the whole build.
            if (sqlite3_step(statement.get()) != SQLITE_DONE)
                return fail(QStringLiteral("writing a row of %1").arg(tableRows.table));
        }
    }
    sqlite3_int64 size = 0;
    // Yields the same bytes that a database file on disk would hold. With flags 0 SQLite allocates
    // the buffer and the caller owns it, so it is copied into the QByteArray and then released
    // with sqlite3_free.
    unsigned char *serialized = sqlite3_serialize(db.get(), "main", &size, 0);
    if (!serialized)
        return fail(QStringLiteral("serialising the database"));
    QByteArray bytes(reinterpret_cast<const char *>(serialized), qsizetype(size));
    sqlite3_free(serialized);
    return bytes;
}

} // namespace CatalogueDesign
