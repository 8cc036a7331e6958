#pragma once
// What the project targets share: the schemas the build makes, and the seeds: a project the
// writer makes and the project trees of the test fixtures (damaged records, category names
// XML cannot carry, text frames).
#include "FuzzSupport.h"

#include <document/FVProjectDocument.h>

namespace Fuzz {

inline void addProjectSeeds(FuzzSeeds &seeds)
{
    useBuiltResources();
    FVProjectDocument document;
    document.setArrayLibrariesNames({QStringLiteral("Square")});
    const std::optional<QByteArray> file = document.archiveProjectToUAF();
    const std::optional<QByteArray> plain =
        file ? document.decryptProjectDocument(*file) : std::nullopt;
    if (!plain)
        fail("the project writer failed");
    seeds.add(QStringLiteral("empty-project.json"), *plain);
    for (const char *fixture :
         {"project-category-name-with-cr.json", "project-category-name-with-control-char.json",
          "project-text-frames-at-exit-leak.json", "image-without-identifier.json",
          "repeated-image-identifiers.json"}) {
        const QString name = QString::fromLatin1(fixture);
        seeds.add(name, sourceFile(QStringLiteral("tests/fixtures/project/") + name));
    }
}

} // namespace Fuzz
