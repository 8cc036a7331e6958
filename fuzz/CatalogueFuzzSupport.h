#pragma once
// What the catalogue targets share: one catalogue made once, with a web client whose service is
// a closed local port (no event loop runs, so no request is ever answered); the shipped
// catalogue's database as seeds; the pickers every input is asked through.
#include "FuzzSupport.h"

#include <album/AlbumSpecifications.h>
#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <webapi/FVWebAPI.h>

#include <QFile>
#include <QStringList>

#include <sqlite3.h>

#include <cstring>

namespace Fuzz {

inline AlbumSpecifications &catalogue()
{
    static AlbumSpecifications *instance = [] {
        FVWebAPI::setServiceHosts(QStringLiteral("http://127.0.0.1:9"),
                                  QStringLiteral("http://127.0.0.1:9"));
        AlbumSpecifications::Setup setup;
        setup.arguments = QStringList{QStringLiteral("folvara")};
        return new AlbumSpecifications(setup);
    }();
    return *instance;
}

/// The shipped catalogue's database, decrypted.
inline QByteArray shippedCatalogueDatabase()
{
    QFile shipped(AlbumSpecifications::shippedDataBase());
    if (!shipped.open(QIODevice::ReadOnly))
        fail("the shipped catalogue is missing", shipped.fileName());
    const std::optional<QByteArray> plain = EncryptedContainer::dataFromContainer(
        shipped.readAll(), BuiltInPasswords::password(PasswordRole::Catalogue));
    if (!plain)
        fail("the shipped catalogue does not decrypt");
    return *plain;
}

/// A catalogue database changed by `sql`.
inline QByteArray changedCatalogueDatabase(const QByteArray &plain, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto *bytes = static_cast<unsigned char *>(sqlite3_malloc64(sqlite3_uint64(plain.size())));
    std::memcpy(bytes, plain.constData(), size_t(plain.size()));
    QByteArray result;
    if (sqlite3_deserialize(db, "main", bytes, plain.size(), plain.size(),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE)
            == SQLITE_OK
        && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_int64 size = 0;
        unsigned char *changed = sqlite3_serialize(db, "main", &size, 0);
        result = QByteArray(reinterpret_cast<const char *>(changed), qsizetype(size));
        sqlite3_free(changed);
    }
    sqlite3_close(db);
    if (result.isEmpty())
        fail("a catalogue seed could not be made", QString::fromUtf8(sql));
    return result;
}

/// The shipped catalogue, and the hostile update that once froze every start: a generated
/// column computed on every read of a row.
inline void addCatalogueSeeds(FuzzSeeds &seeds)
{
    const QByteArray shipped = shippedCatalogueDatabase();
    seeds.add(QStringLiteral("print_album_properties.sqlite"), shipped);
    seeds.add(QStringLiteral("generated-column.sqlite"),
              changedCatalogueDatabase(
                  shipped, "alter table album_types add column padding text generated always as "
                           "(replace(hex(zeroblob(600000)), '00', 'xx')) virtual"));
}

/// Asks every picker of the catalogue about the first companies and album types of its tree.
inline void askEveryPicker(AlbumSpecifications &catalogue)
{
    const QList<AlbumSpecifications::CompanyEntry> companies = catalogue.companies();
    for (const AlbumSpecifications::CompanyEntry &company : companies.mid(0, 8)) {
        for (const AlbumSpecifications::AlbumTypeEntry &type : company.albumTypes.mid(0, 16)) {
            const QString orientation =
                type.albumDetailSpecification.value(QStringLiteral("orientation")).toString();
            catalogue.getAlbumNamesForCompany(company.companyName, type.albumSpecifications,
                                              orientation);
            catalogue.getAlbumSubtypesForCompany(company.companyName, type.albumSpecifications,
                                                 type.albumType, orientation);
            for (const bool inInches : {false, true})
                catalogue.getAlbumSpecificationForCompany(company.companyName,
                                                          type.albumSpecifications, type.albumType,
                                                          type.albumSubtype, inInches, orientation);
        }
        for (const qint32 orientation : {1, 2, 3})
            catalogue.getAlbumWithOrientation(
                orientation, company.companyName,
                [](const QMap<QString, QString> &, const QStringList &) {});
    }
    catalogue.getCompanies();
}

} // namespace Fuzz
