#pragma once
#include "AlbumExportPackage.h"

#include <QString>

#include <functional>
#include <optional>

/// The lab package descriptions of "export_albums_struct.json": an array of packages, the
/// first with the wanted "package_id" being the package. The file is read again for every
/// question; nothing of it stays between runs. Any thread.
class AlbumExportPackagesManager
{
public:
    explicit AlbumExportPackagesManager(const QString &jsonPakagesDataFile);

    QString albumExportJSONFilePath() const { return m_albumExportJSONFilePath; }
    /// None for a missing or unreadable file or no match.
    std::optional<AlbumExportPackage> exportPackageByUUID(const QString &packageId) const;
    bool isPackageStructExistForAlbumWithExportUUID(const QString &packageId) const;

    using OperationBlock =
        std::function<void(const QString &folderPath, const AlbumPackageFileTypePtr &object)>;
    /// Builds the package's folder tree under `rootFolder`, its main folder named
    /// `exportAlbumName`, calling `block` for each kind of files of each folder: a folder's
    /// kinds in order, before those of its subfolders. Folder names from the description are
    /// made safe path components, and every folder stays inside the root. Nothing happens
    /// when the package is not found. False when a folder could not be made or the name is
    /// refused.
    bool preparePackageFolderStructure(const QString &rootFolder, const QString &packageId,
                                       const QString &exportAlbumName,
                                       const OperationBlock &block) const;

private:
    bool createFoldersTree(const AlbumExportPackageFolder &folder, const QString &parentPath,
                           const QString &rootFolder, const OperationBlock &block) const;

    QString m_albumExportJSONFilePath;
};
