/*
 * Decrypts the shipped catalogue, lets SQL alter its SQLite database in memory, and encrypts the
 * result again under the same password. The shipped file is only read. Failures come back as empty
 * arrays, so callers have to check for them.
 */
#include "CatalogueFixtures.h"

#include "TestEnvironment.h"

#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstring>
#include <memory>

namespace CatalogueFixtures {

namespace {

struct Closer
{
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};

// Empty both when the file can't be opened and when decryption fails.
QByteArray shippedPlain()
{
    QFile file(shippedCatalogue());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return EncryptedContainer::dataFromContainer(
               file.readAll(), BuiltInPasswords::password(PasswordRole::Catalogue))
        .value_or(QByteArray());
}

} // namespace

QString shippedCatalogue()
{
    return testResourceDirectory() + QStringLiteral("/print_album_properties.db");
}

QByteArray seal(const QByteArray &plain)
{
    return EncryptedContainer::containerFromData(
               plain, BuiltInPasswords::password(PasswordRole::Catalogue))
        .value_or(QByteArray());
}

QByteArray catalogueContainer(const QString &sql)
{
    const QByteArray plain = shippedPlain();
    if (plain.isEmpty())
        ADD_FAILURE() << "the shipped catalogue does not decrypt";
    // ADD_FAILURE doesn't end the function, so an empty database must be stopped here, before
    // SQLite is given it.
    if (plain.isEmpty() || sql.isEmpty())
        return seal(plain);
    sqlite3 *opened = nullptr;
    sqlite3_open_v2(":memory:", &opened, SQLITE_OPEN_READWRITE, nullptr);
    std::unique_ptr<sqlite3, Closer> db(opened);
    // The buffer must come from SQLite's allocator, since the flags below let SQLite resize it and
    // free it on close.
    auto *bytes = static_cast<unsigned char *>(sqlite3_malloc64(sqlite3_uint64(plain.size())));
    std::memcpy(bytes, plain.constData(), size_t(plain.size()));
    // Both sizes are equal, leaving no spare room: SQL that adds pages relies on the RESIZEABLE
    // flag. Failing SQL returns an empty array without recording a test failure.
    if (sqlite3_deserialize(db.get(), "main", bytes, plain.size(), plain.size(),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE)
            != SQLITE_OK
        || sqlite3_exec(db.get(), sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return {};
    sqlite3_int64 size = 0;
    unsigned char *changed = sqlite3_serialize(db.get(), "main", &size, 0);
    // Copies the bytes, so SQLite's own buffer can be freed before sealing.
    const QByteArray result(reinterpret_cast<const char *>(changed), qsizetype(size));
    sqlite3_free(changed);
    return seal(result);
}

} // namespace CatalogueFixtures
