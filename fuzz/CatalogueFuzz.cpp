// A downloaded album-companies catalogue as it is after decryption (the target seals the input
// with the catalogue password): chosen over the shipped file, loaded into the company tree and
// asked by every picker. Sealing costs a key derivation per input; catalogue_database fuzzes the
// reader behind the container faster.
#include "CatalogueFuzzSupport.h"
#include "FuzzSupport.h"

#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <foundation/PathsManager.h>

#include <QCoreApplication>
#include <QDir>

namespace {

QString downloadPath()
{
    return QDir(PathsManager::sharedManager().pathToPrintAlbumProperties())
        .filePath(QStringLiteral("print_album_properties-999z.db"));
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    Fuzz::useBuiltResources();
    Fuzz::addCatalogueSeeds(seeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::useBuiltResources();
    const std::optional<QByteArray> container = EncryptedContainer::containerFromData(
        Fuzz::bytes(data, size), BuiltInPasswords::password(PasswordRole::Catalogue));
    if (!container)
        Fuzz::fail("the container writer failed");
    Fuzz::writeFile(downloadPath(), *container);

    AlbumSpecifications &catalogue = Fuzz::catalogue();
    catalogue.reopenDatabase();
    Fuzz::askEveryPicker(catalogue);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
