#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

/// The album-companies catalogue as its readable source describes it, and the SQLite database
/// made from it.
///
/// The source is one JSON object with "file_naming_schemes" (objects with "name" and
/// "contents", the scheme itself as a JSON object) and "album_companies" (objects with the
/// company's columns, an optional "album_type_defaults" object and "album_types", a list of
/// objects with the columns of one album type each). An album type takes its company's
/// defaults for the columns it does not name itself; a column named nowhere is NULL.
namespace CatalogueDesign {

enum class ColumnType { Integer, Real, Text };

struct Column
{
    const char *name;
    ColumnType type;
    bool required = false;
};

struct Table
{
    const char *name;
    QList<Column> columns;
};

/// The three tables in the order they are made: file_naming_schemes, album_companies,
/// album_types.
const QList<Table> &tables();

/// One table's rows, each a value per column in the table's column order (null for NULL).
struct TableRows
{
    QString table;
    QList<QVariantList> rows;
};

/// The rows of every table, or nothing with the faults of the source in `errors`.
std::optional<QList<TableRows>> readSource(const QByteArray &json, QStringList *errors);

/// The bytes of an SQLite database holding the rows; nothing (and an error) when SQLite fails.
std::optional<QByteArray> databaseBytes(const QList<TableRows> &rows, QString *error);

} // namespace CatalogueDesign
