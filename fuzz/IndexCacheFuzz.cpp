// The cached template index as it is after decryption: loaded over the index, tied to the
// archived layout lists, its like states applied and searched.
#include "FuzzSupport.h"

#include <librarydb/DBLibraryWrapper.h>
#include <templates/TemplateLibrary.h>

#include <QCoreApplication>

namespace {

// The small library's index, whose lists the cache rows are tied to.
DBLibraryWrapper &source()
{
    static DBLibraryWrapper *index = [] {
        auto *filled = new DBLibraryWrapper;
        for (const auto &[name, database] : Fuzz::libraryDatabases()) {
            if (name == QLatin1String("Small"))
                Fuzz::fillIndex(*filled, name, database);
        }
        return filled;
    }();
    return *index;
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    const std::optional<QByteArray> database = source().serializedInmemoryDatabase();
    if (!database)
        Fuzz::fail("the index does not serialise");
    seeds.add(QStringLiteral("Small-index.sqlite"), *database);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DBLibraryWrapper &filled = source();
    {
        DBLibraryWrapper restored;
        if (restored.replaceInmemoryDatabaseWithData(Fuzz::bytes(data, size))) {
            restored.appendTemplateLists(filled.spreadBaseTemplates(),
                                         filled.spreadBaseTemplatesWithBackground(),
                                         filled.pageBaseTemplates());
            restored.rebuildRowBindings();
            for (const TemplateIndexUpdateRequest &request :
                 TemplateLibrary::resetLikeStatesRequests())
                restored.executeTemplateIndexUpdate(request);
            Fuzz::searchIndex(restored);
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
