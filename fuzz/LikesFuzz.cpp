// A library's likes store ("User Data/Likes/<name>.txt"): read, turned into the index updates
// that apply it, and run on an index of the small library.
#include "FuzzSupport.h"

#include <foundation/FVJSON.h>
#include <librarydb/DBLibraryWrapper.h>
#include <templates/TemplateLibrary.h>

#include <QCoreApplication>

#include <nlohmann/json.hpp>

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    nlohmann::json store = nlohmann::json::object();
    QStringList keys;
    for (const TemplateLayoutPtr &layout : Fuzz::smallLibraryIndex().spreadBaseTemplates())
        keys.append(layout->uniqueKey());
    // Each list takes the next key off the front, so one entry does not serve two lists. With two
    // layouts the first two lists get a key each and the other four are stored as empty arrays.
    for (const char *list :
         {TemplateLibrary::kLikedFullSpreadItems, TemplateLibrary::kDislikedFullSpreadItems,
          TemplateLibrary::kLikedPageBaseSpreadItems, TemplateLibrary::kDislikedPageBaseSpreadItems,
          TemplateLibrary::kLikedFullSpreadWithBackgroundItems,
          TemplateLibrary::kDislikedFullSpreadWithBackgroundItems}) {
        nlohmann::json entries = nlohmann::json::array();
        if (!keys.isEmpty())
            entries.push_back(keys.takeFirst().toStdString());
        store[list] = entries;
    }
    seeds.add(QStringLiteral("likes.txt"), *FVJSON::JSONDataRepresentation(store));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DBLibraryWrapper &wrapper = Fuzz::smallLibraryIndex();
    {
        TemplateLibrary library;
        library.setName(QStringLiteral("Small"));
        // The path depends on the library's name, so setName has to come first, and the file must
        // be in place before readLikes looks for it.
        Fuzz::writeFile(library.likesStoragePath(), Fuzz::bytes(data, size));
        library.readLikes();
        for (const TemplateIndexUpdateRequest &request : library.getUpdateForInmemoryDataBase())
            wrapper.executeTemplateIndexUpdate(request);
    }
    // The library's scope has closed, so deletions posted while it was used or destroyed are run
    // here. No event loop turns between inputs, and they would otherwise pile up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
