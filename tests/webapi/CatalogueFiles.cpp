#include "CatalogueFiles.h"

#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>

#include <QFile>

#include <sqlite3.h>

#include <cstring>

namespace CatalogueFiles {

void ConnectionDeleter::operator()(sqlite3 *db) const
{
    sqlite3_close(db);
}

Connection openCatalogue(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const std::optional<QByteArray> plain = EncryptedContainer::dataFromContainer(
        file.readAll(), BuiltInPasswords::password(PasswordRole::Catalogue));
    if (!plain || plain->isEmpty())
        return nullptr;
    sqlite3 *opened = nullptr;
    if (sqlite3_open_v2(":memory:", &opened, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(opened);
        return nullptr;
    }
    Connection db(opened);
    auto *bytes = static_cast<unsigned char *>(sqlite3_malloc64(sqlite3_uint64(plain->size())));
    if (!bytes)
        return nullptr;
    memcpy(bytes, plain->constData(), size_t(plain->size()));
    if (sqlite3_deserialize(db.get(), "main", bytes, plain->size(), plain->size(),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY)
        != SQLITE_OK)
        return nullptr;
    return db;
}

QStringList columnNames(sqlite3 *db, const QString &table)
{
    QStringList names;
    for (const QVariantList &row :
         rows(db, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table)))
        names.append(row.value(0).toString());
    return names;
}

QList<QVariantList> rows(sqlite3 *db, const QString &sql)
{
    QList<QVariantList> result;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        return result;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QVariantList row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            switch (sqlite3_column_type(statement, i)) {
            case SQLITE_NULL:
                row.append(QVariant());
                break;
            case SQLITE_INTEGER:
                row.append(qint64(sqlite3_column_int64(statement, i)));
                break;
            case SQLITE_FLOAT:
                row.append(sqlite3_column_double(statement, i));
                break;
            default:
                row.append(QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(statement, i))));
                break;
            }
        }
        result.append(row);
    }
    sqlite3_finalize(statement);
    return result;
}

} // namespace CatalogueFiles
