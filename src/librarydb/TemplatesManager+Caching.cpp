#include "TemplatesManager.h"

#include "DBLibraryWrapper.h"

#include <platform/Log.h>

void TemplatesManager::buildCashedLibrary()
{
    loadLibraries(false);
    const QList<TemplateLibraryPtr> libraries = allLibraries();
    for (const TemplateLibraryPtr &library : libraries) {
        DBLibraryWrapper wrapper;
        wrapper.updateWithLibraryWithNames({library->name()}, true);
    }
    FV_LOG(
        QStringLiteral("Cached the template index of %1 shipped libraries").arg(libraries.size()));
}
