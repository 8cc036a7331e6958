#pragma once
#include <librarydb/DBLibraryWrapper_p.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

/// A test's own connection to database bytes (a decrypted library or a serialised index), to
/// read back exactly what was stored.
class IndexSnapshot
{
public:
    explicit IndexSnapshot(const QByteArray &databaseData);
    bool isValid() const { return bool(m_connection); }
    /// Every row of the query as column name -> value (integers as qint64, reals as double,
    /// texts as QString, NULL as an invalid QVariant).
    QList<QVariantMap> rows(const QString &sql, const QVariantList &parameters = {}) const;
    /// The first column of the first row.
    QVariant value(const QString &sql, const QVariantList &parameters = {}) const;
    sqlite3 *connection() const { return m_connection.get(); }

private:
    LibraryDatabase::Connection m_connection;
};
