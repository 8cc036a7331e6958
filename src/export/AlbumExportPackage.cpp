/*
 * Builds a package's folder tree from its parsed description: the package constructs its main
 * folder, and each folder constructs its subfolders by recursion.
 */
#include "AlbumExportPackage.h"

AlbumExportPackageFolder::AlbumExportPackageFolder(const QVariantMap &dictionary)
    : m_name(dictionary.value(QStringLiteral("folder_name")).toString())
{
    const QVariantList files = dictionary.value(QStringLiteral("file_types_list")).toList();
    for (const QVariant &entry : files) {
        const QVariantMap map = entry.toMap();
        AlbumPackageFileTypePtr type = AlbumPackageFileTypeFactory::createFileTypeObjectByStringKey(
            map.value(QStringLiteral("file_type_object_id")).toString(),
            map.value(QStringLiteral("file_type_parameters")).toMap());
        // The factory's null result marks a kind to skip; the others keep their order.
        if (type)
            m_filesList.append(std::move(type));
    }
    const QVariantList folders = dictionary.value(QStringLiteral("subfolders")).toList();
    for (const QVariant &folder : folders) {
        // Entries that are not objects are skipped, since toMap would turn them into nameless,
        // empty folders.
        if (folder.typeId() == QMetaType::QVariantMap)
            m_subfoldersArray.emplace_back(folder.toMap());
    }
}

AlbumExportPackage::AlbumExportPackage(const QVariantMap &dictionary)
    : m_packageID(dictionary.value(QStringLiteral("package_id")).toString())
    , m_mainFolder(dictionary.value(QStringLiteral("main_folder")).toMap())
{
}
