#include "AlbumVersions.h"

#include <foundation/FreeSpaceWriting.h>
#include <platform/FVError.h>
#include <platform/Log.h>
#include <platform/PlistSupport.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Snapshots nest no deeper than this inside the index's own list.
constexpr int kMaxIndexDepth = 16;

// Logged as well: a damaged versions file should be traceable after the alert is gone.
bool failLogged(FVError *error, qint64 code, const QString &message)
{
    FV_LOG(message);
    return failWith(error, AlbumVersions::kErrorDomain, code, message);
}

// The entries of an index file, or std::nullopt when it is no list of entries.
std::optional<QList<QVariantMap>> readIndex(const QString &path, QString *problem)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = file.errorString();
        return std::nullopt;
    }
    const std::optional<QVariant> root =
        PlistSupport::variantFromData(file.readAll(), kMaxIndexDepth, problem);
    if (!root)
        return std::nullopt;
    if (root->typeId() != QMetaType::QVariantList) {
        *problem = QStringLiteral("the root is not an array");
        return std::nullopt;
    }
    QList<QVariantMap> entries;
    for (const QVariant &item : root->toList()) {
        if (item.typeId() != QMetaType::QVariantMap) {
            *problem = QStringLiteral("an entry is not a dictionary");
            return std::nullopt;
        }
        entries.append(item.toMap());
    }
    return entries;
}

} // namespace

QString AlbumVersions::versionsFolderPath(const QString &projectFilePath)
{
    if (projectFilePath.isEmpty())
        return QString();
    return QFileInfo(projectFilePath).absoluteDir().filePath(QString::fromLatin1(kFolderName));
}

void AlbumVersions::checkAlbumVersionsFolder(const QString &projectFilePath)
{
    const QString folder = versionsFolderPath(projectFilePath);
    if (folder.isEmpty() || QFileInfo(folder).isDir())
        return;
    if (!QDir().mkpath(folder))
        FV_LOG(QStringLiteral("The album versions folder could not be created: ") + folder);
}

QList<QVariantMap> AlbumVersions::readAlbumVersions(const QString &projectFilePath, FVError *error)
{
    checkAlbumVersionsFolder(projectFilePath);
    m_list = QList<QVariantMap>();
    const QString folder = versionsFolderPath(projectFilePath);
    if (folder.isEmpty())
        return *m_list;
    QStringList paths;
    QDirIterator walk(folder, {QStringLiteral("*.ver")}, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext())
        paths.append(walk.next());
    std::sort(paths.begin(), paths.end());
    for (const QString &path : std::as_const(paths)) {
        QString problem;
        std::optional<QList<QVariantMap>> entries = readIndex(path, &problem);
        if (!entries) {
            failLogged(
                error, ErrorDamagedIndex,
                QStringLiteral("The album versions file %1 is damaged (%2); it is left as it is.")
                    .arg(path, problem));
            // No later file may stand in for it: adding would then write over it.
            m_list.reset();
            break;
        }
        m_list = std::move(*entries);
    }
    return m_list.value_or(QList<QVariantMap>());
}

QList<QVariantMap> AlbumVersions::albumVersions(const QString &projectFilePath, FVError *error)
{
    if (!m_list)
        return readAlbumVersions(projectFilePath, error);
    return *m_list;
}

bool AlbumVersions::addVersion(const QString &name, const QByteArray &snapshot,
                               const QString &projectFilePath, FVError *error)
{
    checkAlbumVersionsFolder(projectFilePath);
    const QString folder = versionsFolderPath(projectFilePath);
    if (folder.isEmpty())
        return failLogged(
            error, ErrorNoProjectFile,
            QStringLiteral("A project that was never saved keeps no album versions."));
    if (!m_list)
        readAlbumVersions(projectFilePath, error);
    if (!m_list)
        return failLogged(
            error, ErrorDamagedIndex,
            QStringLiteral("The album versions could not be read; no version is added."));
    const QString nameKey = QString::fromLatin1(kNameKey);
    const bool taken = std::any_of(m_list->cbegin(), m_list->cend(), [&](const QVariantMap &entry) {
        return entry.value(nameKey).toString() == name;
    });
    if (taken)
        return failLogged(
            error, ErrorDuplicateName,
            QStringLiteral("An album version named \"%1\" exists already.").arg(name));

    QList<QVariantMap> list = *m_list;
    list.append(QVariantMap{
        {nameKey, name},
        {QString::fromLatin1(kDataKey), snapshot},
        {QString::fromLatin1(kProjectNameKey), projectFilePath},
    });
    QVariantList root;
    for (const QVariantMap &entry : std::as_const(list))
        root.append(entry);
    const PlistSupport::NodePtr node = PlistSupport::fromVariant(root);
    const QByteArray xml = node ? PlistSupport::toXml(node.get()) : QByteArray();
    const QString path = QDir(folder).filePath(QString::fromLatin1(kIndexFileName));
    if (xml.isEmpty() || !writeToFileIfEnoughFreeDiskSpace(xml, path, true))
        return failLogged(error, ErrorWriteFailed,
                          QStringLiteral("The album versions file could not be written: ") + path);
    m_list = std::move(list);
    return true;
}

QByteArray AlbumVersions::snapshotOf(const QVariantMap &entry)
{
    return entry.value(QString::fromLatin1(kDataKey)).toByteArray();
}
