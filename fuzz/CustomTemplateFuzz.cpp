// Custom-template files of a user library: schema check, layout from JSON, rows in the index,
// and the custom search.
#include "FuzzSupport.h"

#include <foundation/FVJSON.h>
#include <foundation/PathsManager.h>
#include <librarydb/DBLibraryWrapper.h>
#include <templates/TemplateLayout.h>

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>

namespace {

// The seeds' templates carry this folder's name as their library name.
QString folder()
{
    return PathsManager::sharedManager().pathUserLibraries() + QStringLiteral("/Fuzz");
}

} // namespace

// Up to three spread and two page templates of each library become seeds. The number runs on over
// both kinds, so a full set ends in -1 to -5.
void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    for (const auto &[name, database] : Fuzz::libraryDatabases()) {
        DBLibraryWrapper index;
        Fuzz::fillIndex(index, name, database);
        int count = 0;
        for (const TemplateLayoutPtr &layout :
             index.spreadBaseTemplates().mid(0, 3) + index.pageBaseTemplates().mid(0, 2)) {
            // The layout is held by shared pointer, so the library name is changed on a copy and
            // the index's own template keeps its name.
            TemplateLayoutPtr custom = layout->copy();
            custom->setLibraryName(QStringLiteral("Fuzz"));
            seeds.add(QStringLiteral("%1-%2.json").arg(name).arg(++count),
                      *FVJSON::JSONDataRepresentation(custom->jsonObject()));
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytes(data, size);
    // Clears what the previous input left, so the index reads this input's file alone.
    QDir(folder()).removeRecursively();
    Fuzz::writeFile(folder() + QStringLiteral("/fuzzed.json"), bytes);
    DBLibraryWrapper index;
    {
        // Standard error is quiet only within this block, so later failure messages are still
        // seen.
        const Fuzz::QuietStandardError quiet;
        index.readCustomTemplatesFromFolder(folder());
    }
    // Each accepted template is asked for again by its unique key and its content hash. The loop
    // does nothing when the file was refused, but the search below still runs.
    for (const TemplateLayoutPtr &layout : index.customTemplates()) {
        index.readCustomTemplateWithUniqueKey(layout->uniqueKey());
        index.readCustomTemplatesWithContentHash(layout->contentHash());
    }
    Fuzz::searchIndex(index);
    return 0;
}
