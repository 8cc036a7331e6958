/*
 * Ties the project's identifier to its folder in the image cache. The path is checked to be a
 * direct child of the cache before anything is made or removed; if it is not, the resources path
 * stays empty and the folder steps are skipped. A new identifier starts with an emptied folder, a
 * loaded one keeps its contents.
 */
#include "FVProjectDocument.h"

#include "ProjectFolders.h"

#include <foundation/PathsManager.h>
#include <foundation/Utilities.h>
#include <platform/Log.h>

#include <QDir>
#include <QFileInfo>

namespace {

/// The identifier's folder in the cached-project-resources folder; empty for an identifier
/// that would name anything else.
QString resourcesFolderForUUID(const QString &uuid)
{
    const QString cache = PathsManager::sharedManager().pathCachedProjectResources();
    PathsManager::checkFolderExistsAtPath(cache);
    const QString folder = QDir(cache).filePath(uuid);
    // An identifier like "../x" would lead out of the cache, and removal would then hit a foreign
    // folder.
    if (!ProjectFolders::isDirectChildOfFolder(folder, cache)) {
        FV_LOG(QStringLiteral("The project identifier names no folder of the image cache."));
        return QString();
    }
    return folder;
}

} // namespace

void FVProjectDocument::assignNewUUID()
{
    setProjectUUID(Utilities::generateStringUUID());
    initalizeResourcesPath();
}

void FVProjectDocument::initalizeResourcesPath()
{
    const QString folder = resourcesFolderForUUID(projectUUID());
    setResourcesPath(folder);
    if (folder.isEmpty())
        return;
    const QFileInfo existing(folder);
    // exists() follows links and is false for a dangling one, hence the second test.
    if (existing.exists() || existing.isSymLink())
        ProjectFolders::removeDirectChild(folder, existing.path());
    QDir().mkpath(folder);
}

void FVProjectDocument::updateProjectUUIDandPaths()
{
    if (projectUUID().isEmpty()) {
        assignNewUUID();
        return;
    }
    const QString folder = resourcesFolderForUUID(projectUUID());
    setResourcesPath(folder);
    if (!folder.isEmpty())
        PathsManager::checkFolderExistsAtPath(folder);
}

void FVProjectDocument::updateCachedProjectResourcesFileModificationDate(const QDateTime &date)
{
    const QString folder = resourcesPath();
    if (!folder.isEmpty())
        Utilities::updateModificationDate(date, folder);
}
