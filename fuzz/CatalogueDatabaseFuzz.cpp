// The reader behind the catalogue's container on its own: decrypted catalogue bytes loaded as the
// catalogue in use (schema and limit checks, the company tree) and asked by every picker. No key
// is derived, so it runs many more inputs than the sealed catalogue target.
#include "CatalogueFuzzSupport.h"
#include "FuzzSupport.h"

#include <QCoreApplication>

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    Fuzz::useBuiltResources();
    Fuzz::addCatalogueSeeds(seeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::useBuiltResources();
    AlbumSpecifications &catalogue = Fuzz::catalogue();
    if (catalogue.useCatalogueData(Fuzz::bytes(data, size)))
        Fuzz::askEveryPicker(catalogue);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
