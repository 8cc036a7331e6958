// A downloaded album-companies catalogue as it is after decryption (the target seals the input
// with the catalogue password): chosen over the shipped file, loaded into the company tree and
// asked by every picker.
#include "CatalogueFuzzSupport.h"
#include "FuzzSupport.h"

#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <foundation/PathsManager.h>
#include <platform/FVError.h>
#include <platform/ResourceLocator.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

void useBuiltResources()
{
    static const bool done = [] {
        ResourceLocator::setResourceDirectory(QStringLiteral(FOLVARA_BUILT_RESOURCE_DIR));
        return true;
    }();
    Q_UNUSED(done);
}

QString downloadPath()
{
    return QDir(PathsManager::sharedManager().pathToPrintAlbumProperties())
        .filePath(QStringLiteral("print_album_properties-999z.db"));
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    useBuiltResources();
    QFile shipped(AlbumSpecifications::shippedDataBase());
    if (!shipped.open(QIODevice::ReadOnly))
        Fuzz::fail("the shipped catalogue is missing", shipped.fileName());
    const std::optional<QByteArray> plain = EncryptedContainer::dataFromContainer(
        shipped.readAll(), BuiltInPasswords::password(PasswordRole::Catalogue));
    if (!plain)
        Fuzz::fail("the shipped catalogue does not decrypt");
    seeds.add(QStringLiteral("print_album_properties.sqlite"), *plain);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    useBuiltResources();
    const std::optional<QByteArray> container = EncryptedContainer::containerFromData(
        Fuzz::bytes(data, size), BuiltInPasswords::password(PasswordRole::Catalogue));
    if (!container)
        Fuzz::fail("the container writer failed");
    Fuzz::writeFile(downloadPath(), *container);

    AlbumSpecifications &catalogue = Fuzz::catalogue();
    catalogue.reopenDatabase();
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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
