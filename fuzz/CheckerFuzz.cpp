// The frame-order checker's JSON request.
#include "FuzzSupport.h"

#include <foundation/FVJSON.h>
#include <nlohmann/json.hpp>
#include <librarydb/DBLibraryWrapper.h>
#include <templates/TemplateChecker.h>
#include <templates/TemplateLayout.h>

// Each library database gives one seed: a fresh index is filled from it, and up to ten of its
// templates go into one request in the form the checker takes.
void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    for (const auto &[name, database] : Fuzz::libraryDatabases()) {
        DBLibraryWrapper index;
        Fuzz::fillIndex(index, name, database);
        nlohmann::json templates = nlohmann::json::array();
        // mid() stops at the end of a list, so a library with two page templates gives two, and
        // one with no templates still gives a request with an empty array.
        const QList<TemplateLayoutPtr> layouts =
            index.spreadBaseTemplates().mid(0, 4) + index.pageBaseTemplates().mid(0, 4)
            + index.spreadBaseTemplatesWithBackground().mid(0, 2);
        for (const TemplateLayoutPtr &layout : layouts)
            templates.push_back(layout->templateCheckerObject());
        seeds.add(name + QStringLiteral("-checker.json"),
                  *FVJSON::JSONDataRepresentation(nlohmann::json{{"templates", templates}}));
    }
}

// Nothing is compared here, so a fault shows only as a crash, a hang or a sanitizer report inside
// the checker.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString result = TemplateChecker::check(QString::fromUtf8(Fuzz::bytes(data, size)));
    // A result, when there is one, is a request of the same shape: checking it again works.
    if (!result.isEmpty() && FVJSON::jsonObjectFromString(result))
        TemplateChecker::check(result);
    return 0;
}
