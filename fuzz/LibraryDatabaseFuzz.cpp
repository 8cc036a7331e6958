// A library file's database as it is after decryption: the properties read, the templates and
// contents read into layouts, the index filled and searched.
#include "FuzzSupport.h"

#include <librarydb/DBLibraryWrapper.h>

#include <QCoreApplication>

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    for (const auto &[name, database] : Fuzz::libraryDatabases())
        seeds.add(name + QStringLiteral(".sqlite"), database);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        DBLibraryWrapper index;
        Fuzz::fillIndex(index, QStringLiteral("Fuzz"), Fuzz::bytes(data, size));
        index.rebuildRowBindings();
        Fuzz::searchIndex(index);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
