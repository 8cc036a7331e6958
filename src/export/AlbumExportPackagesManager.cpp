/*
 * Looks up a package in a JSON description file and creates its folder tree on disk.
 * preparePackageFolderStructure finds the package, names its main folder after the album, clears
 * an earlier result and hands over to createFoldersTree, which makes each folder and passes its
 * file types to the caller's block. Names and paths go through OutputPathGuard before a folder is
 * made from them.
 */
#include "AlbumExportPackagesManager.h"

#include <render/OutputPathGuard.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

AlbumExportPackagesManager::AlbumExportPackagesManager(const QString &jsonPakagesDataFile)
    : m_albumExportJSONFilePath(jsonPakagesDataFile)
{
}

std::optional<AlbumExportPackage>
AlbumExportPackagesManager::exportPackageByUUID(const QString &packageId) const
{
    // The file is read again on each call, so an edit to it takes effect at the next lookup. The
    // root has to be an array, and the first entry with the identifier wins.
    QFile file(m_albumExportJSONFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll());
    if (!json.isArray())
        return std::nullopt;
    for (const QJsonValue &value : json.array()) {
        if (!value.isObject())
            continue;
        AlbumExportPackage package(value.toObject().toVariantMap());
        if (package.packageID() == packageId)
            return package;
    }
    return std::nullopt;
}

bool AlbumExportPackagesManager::isPackageStructExistForAlbumWithExportUUID(
    const QString &packageId) const
{
    return exportPackageByUUID(packageId).has_value();
}

bool AlbumExportPackagesManager::preparePackageFolderStructure(const QString &rootFolder,
                                                               const QString &packageId,
                                                               const QString &exportAlbumName,
                                                               const OperationBlock &block) const
{
    std::optional<AlbumExportPackage> package = exportPackageByUUID(packageId);
    // An album without a package needs no folders, so this counts as success and leaves the disk
    // untouched.
    if (!package)
        return true;
    const QString name = OutputPathGuard::safeFileName(exportAlbumName);
    if (name.isEmpty())
        return false;
    package->mainFolder().setName(name);
    QDir root(rootFolder);
    // mkdir makes one level only: the parent of rootFolder has to exist already.
    if (!root.exists() && !QDir().mkdir(rootFolder))
        return false;
    const QString target = OutputPathGuard::pathInside(rootFolder, QString(), name);
    if (target.isEmpty())
        return false;
    // Only this folder inside the run's own root is ever removed.
    const QFileInfo existing(target);
    // The link test comes first because isDir follows links; a link to a folder is removed itself,
    // and the folder it points to keeps its contents.
    if (existing.isSymLink() || existing.isFile())
        QFile::remove(target);
    else if (existing.isDir())
        QDir(target).removeRecursively();
    return createFoldersTree(package->mainFolder(), rootFolder, rootFolder, block);
}

bool AlbumExportPackagesManager::createFoldersTree(const AlbumExportPackageFolder &folder,
                                                   const QString &parentPath,
                                                   const QString &rootFolder,
                                                   const OperationBlock &block) const
{
    const QString name = OutputPathGuard::safeFileName(folder.name());
    if (name.isEmpty())
        return false;
    const QString path = QDir(parentPath).filePath(name);
    // With root /out and path /out/Album/Prints, relative is Album/Prints, and the guard gets the
    // folder Album and the name Prints.
    const QString relative = QDir(rootFolder).relativeFilePath(path);
    if (OutputPathGuard::pathInside(rootFolder, QFileInfo(relative).path(), name).isEmpty())
        return false;
    bool ok = QFileInfo(path).isDir() || QDir().mkdir(path);
    for (const AlbumPackageFileTypePtr &object : folder.filesList()) {
        if (object && object->fileType() != AlbumPackageBaseFileType::Unknown && block)
            block(path, object);
    }
    // The recursive call stands before "&& ok" so that it runs even after an earlier failure;
    // swapped, the first failure would skip the remaining subfolders.
    for (const AlbumExportPackageFolder &subfolder : folder.subfoldersArray())
        ok = createFoldersTree(subfolder, path, rootFolder, block) && ok;
    return ok;
}
