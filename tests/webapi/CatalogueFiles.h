#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

struct sqlite3;

/// Reading a catalogue file the way the program will: decrypted with the catalogue password
/// and deserialised into an in-memory database, never written to disk in plain form.
namespace CatalogueFiles {

struct ConnectionDeleter
{
    void operator()(sqlite3 *db) const;
};
using Connection = std::unique_ptr<sqlite3, ConnectionDeleter>;

/// The database of an encrypted catalogue file; null when it does not open.
Connection openCatalogue(const QString &path);
/// The column names of a table, in order (empty when there is no such table).
QStringList columnNames(sqlite3 *db, const QString &table);
/// Every row of a query, each a list of its values (null for NULL).
QList<QVariantList> rows(sqlite3 *db, const QString &sql);

} // namespace CatalogueFiles
