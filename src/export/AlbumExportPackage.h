#pragma once
#include "AlbumPackageFileType.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <vector>

/// A folder of a lab package: its name, the kinds of files it holds in order, and its
/// subfolders in order.
class AlbumExportPackageFolder
{
public:
    /// A folder object of the description; entries of an unknown kind are skipped.
    explicit AlbumExportPackageFolder(const QVariantMap &dictionary);

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const QList<AlbumPackageFileTypePtr> &filesList() const { return m_filesList; }
    const std::vector<AlbumExportPackageFolder> &subfoldersArray() const { return m_subfoldersArray; }

private:
    QString m_name;
    QList<AlbumPackageFileTypePtr> m_filesList;
    std::vector<AlbumExportPackageFolder> m_subfoldersArray;
};

/// One company's package: its type and its folder tree.
class AlbumExportPackage
{
public:
    explicit AlbumExportPackage(const QVariantMap &dictionary);

    QString packageID() const { return m_packageID; }
    AlbumExportPackageFolder &mainFolder() { return m_mainFolder; }
    const AlbumExportPackageFolder &mainFolder() const { return m_mainFolder; }

private:
    QString m_packageID;
    AlbumExportPackageFolder m_mainFolder;
};
