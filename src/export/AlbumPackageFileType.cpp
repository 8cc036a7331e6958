/*
 * Turns a text key and a parameter map into a shared file-kind object, by comparing the key with
 * the one each concrete class gives for itself.
 */
#include "AlbumPackageFileType.h"

AlbumPackageIDMLFileType::AlbumPackageIDMLFileType(const QVariantMap &parameters)
{
    const QVariant path = parameters.value(QStringLiteral("relative_path"));
    // Takes a real string only; a number or a list under this name is not converted but leaves the
    // path empty.
    if (path.typeId() == QMetaType::QString)
        m_relativePath = path.toString();
}

namespace AlbumPackageFileTypeFactory {

AlbumPackageFileTypePtr createFileTypeObjectByStringKey(const QString &key,
                                                        const QVariantMap &parameters)
{
    if (key == AlbumPackageOriginalFileType::key())
        return std::make_shared<AlbumPackageOriginalFileType>();
    if (key == AlbumPackageExportedFileType::key())
        return std::make_shared<AlbumPackageExportedFileType>();
    if (key == AlbumPackageIndividualFileType::key())
        return std::make_shared<AlbumPackageIndividualFileType>();
    // The one kind here that is given the parameters.
    if (key == AlbumPackageIDMLFileType::key())
        return std::make_shared<AlbumPackageIDMLFileType>(parameters);
    return nullptr;
}

} // namespace AlbumPackageFileTypeFactory
