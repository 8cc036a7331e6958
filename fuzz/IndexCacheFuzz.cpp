// The cached template index as it is after decryption: loaded over the index, tied to the
// archived layout lists, its like states applied and searched.
#include "FuzzSupport.h"

#include <librarydb/DBLibraryWrapper.h>
#include <templates/TemplateLibrary.h>

#include <QCoreApplication>

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    const std::optional<QByteArray> database =
        Fuzz::smallLibraryIndex().serializedInmemoryDatabase();
    if (!database)
        Fuzz::fail("the index does not serialise");
    seeds.add(QStringLiteral("Small-index.sqlite"), *database);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DBLibraryWrapper &filled = Fuzz::smallLibraryIndex();
    {
        // The inner block destroys this index before the deferred deletions are sent below, so
        // those its destruction posts are carried out within the same input.
        DBLibraryWrapper restored;
        if (restored.replaceInmemoryDatabaseWithData(Fuzz::bytes(data, size))) {
            // The rows come from the input but the lists from the small index, so the two need not
            // agree. The lists go in before the bindings are rebuilt over them.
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
    // No event loop runs between inputs, so pending deleteLater calls would otherwise pile up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
