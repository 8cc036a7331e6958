/*
 * Runs SQL on its own connection to database bytes and returns the rows with their stored types,
 * for tests to compare.
 */
#include "IndexSnapshot.h"

IndexSnapshot::IndexSnapshot(const QByteArray &databaseData)
    : m_connection(LibraryDatabase::openFromData(databaseData))
{
}

QList<QVariantMap> IndexSnapshot::rows(const QString &sql, const QVariantList &parameters) const
{
    QList<QVariantMap> result;
    LibraryDatabase::Statement statement(m_connection.get(), sql);
    // Bad SQL or a failed bind gives an empty list, just like a query without matches.
    if (!statement.isValid() || !statement.bindAll(parameters))
        return result;
    while (statement.step() == SQLITE_ROW) {
        QVariantMap row;
        for (int i = 0; i < sqlite3_column_count(statement.get()); ++i) {
            const QString name = QString::fromUtf8(sqlite3_column_name(statement.get(), i));
            // SQLite types each value, not the column, so the type is asked again for every row.
            switch (sqlite3_column_type(statement.get(), i)) {
            case SQLITE_INTEGER:
                row.insert(name, statement.int64(i));
                break;
            case SQLITE_FLOAT:
                row.insert(name, statement.real(i));
                break;
            case SQLITE_NULL:
                row.insert(name, QVariant());
                break;
            default:
                row.insert(name, statement.text(i));
                break;
            }
        }
        result.append(row);
    }
    return result;
}

QVariant IndexSnapshot::value(const QString &sql, const QVariantList &parameters) const
{
    const QList<QVariantMap> all = rows(sql, parameters);
    if (all.isEmpty() || all.first().isEmpty())
        return QVariant();
    // QVariantMap sorts by name, so the row has lost its column order: for "SELECT b, a" its first
    // key is a. The statement is stepped again to learn the name of column 0.
    LibraryDatabase::Statement statement(m_connection.get(), sql);
    if (!statement.isValid() || !statement.bindAll(parameters) || statement.step() != SQLITE_ROW)
        return QVariant();
    const QString first = QString::fromUtf8(sqlite3_column_name(statement.get(), 0));
    return all.first().value(first);
}
