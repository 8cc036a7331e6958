/*
 * Reloads the libraries without the user ones and has a wrapper of its own update each by name,
 * carrying on after a failure so that the result names every library that failed.
 */
#include "TemplatesManager.h"

#include "DBLibraryWrapper.h"

#include <platform/FVError.h>
#include <platform/Log.h>

bool TemplatesManager::buildCashedLibrary(QStringList *failures)
{
    // Replaces the whole library map, so user libraries are not found by name afterwards.
    loadLibraries(false);
    const QList<TemplateLibraryPtr> libraries = allLibraries();
    QStringList failed;
    for (const TemplateLibraryPtr &library : libraries) {
        DBLibraryWrapper wrapper([this](const QString &name) { return libraryWithName(name); });
        FVError error;
        if (!wrapper.updateWithLibraryWithNames({library->name()}, true, &error))
            failed.append(QStringLiteral("%1: %2").arg(library->name(), error.message));
    }
    // Also written on success, as an empty list.
    if (failures)
        *failures = failed;
    if (!failed.isEmpty()) {
        FV_LOG(
            QStringLiteral("Could not cache the template index of %1 of %2 shipped libraries:\n%3")
                .arg(failed.size())
                .arg(libraries.size())
                .arg(failed.join(QLatin1Char('\n'))));
        return false;
    }
    FV_LOG(
        QStringLiteral("Cached the template index of %1 shipped libraries").arg(libraries.size()));
    return true;
}
