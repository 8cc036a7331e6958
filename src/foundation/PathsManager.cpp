#include "PathsManager.h"

#include "DocumentRegistry.h"
#include "Utilities+SystemQueries.h"

#include <platform/AppLocations.h>
#include <platform/CrashReportClient.h>
#include <platform/FVError.h>
#include <platform/Log.h>
#include <platform/ResourceLocator.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

QString joined(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

// True when `path` (not followed if it is a link) lies strictly inside `root`.
bool liesInside(const QString &path, const QString &root)
{
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QFileInfo info(path);
    const QString canonicalParent = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (canonicalRoot.isEmpty() || canonicalParent.isEmpty())
        return false;
    const QString resolved = joined(canonicalParent, info.fileName());
    return resolved.startsWith(canonicalRoot + QLatin1Char('/'));
}

// Removes a folder tree without ever following a symbolic link: links inside are unlinked,
// their targets stay.
bool removeTreeNoFollow(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir())
        return QFile::remove(path);
    bool ok = true;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    QStringList children;
    while (it.hasNext())
        children.append(it.next());
    for (const QString &child : children)
        ok = removeTreeNoFollow(child) && ok;
    return QDir().rmdir(path) && ok;
}

// Removes an entry of one of the program's folders. Links are never removed or followed, and
// nothing that resolves outside `root` is touched.
bool removeEntryInside(const QString &path, const QString &root)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !(info.exists()))
        return false;
    if (!liesInside(info.canonicalFilePath(), root) || !liesInside(path, root))
        return false;
    return removeTreeNoFollow(path);
}

QString replacingExtension(const QString &path, const QString &extension)
{
    const QFileInfo info(path);
    return joined(info.path(), info.completeBaseName() + QLatin1Char('.') + extension);
}

std::optional<qint64> modificationTime(const QString &path)
{
    const QFileInfo info(path);
    const QDateTime modified = info.lastModified();
    if (!info.exists() || !modified.isValid())
        return std::nullopt;
    return modified.toSecsSinceEpoch();
}

} // namespace

PathsManager &PathsManager::sharedManager()
{
    static PathsManager manager;
    return manager;
}

QString PathsManager::pathDocuments() const
{
    return AppLocations::homeDirectory();
}
QString PathsManager::pathApplicationSupport() const
{
    return AppLocations::applicationSupportDirectory();
}

QString PathsManager::pathCachedProjectResources() const
{
    return joined(pathApplicationSupport(), QStringLiteral("Cached Project Resources"));
}

QString PathsManager::pathUserLibraries() const
{
    return joined(pathApplicationSupport(), QStringLiteral("User Libraries"));
}

QString PathsManager::pathToCashedLibraries() const
{
    return joined(pathApplicationSupport(), QStringLiteral("Cached Libraries"));
}

QString PathsManager::pathCustomPresets() const
{
    return joined(pathApplicationSupport(), QStringLiteral("Custom Presets"));
}

QString PathsManager::pathToPrintAlbumProperties() const
{
    return joined(pathApplicationSupport(), QStringLiteral("Print Album Properties"));
}

QString PathsManager::backupFolder() const
{
    return joined(pathApplicationSupport(), QStringLiteral("Backup"));
}

QString PathsManager::pathToProjectVersionFolder() const
{
    return joined(pathApplicationSupport(), QStringLiteral("Project Versions"));
}

QString PathsManager::pathAutosaveRecovery() const
{
    return joined(pathApplicationSupport(), QStringLiteral("Autosave Recovery"));
}

QString PathsManager::pathMetrics() const
{
    return joined(pathApplicationSupport(), QStringLiteral("Metrics"));
}

QString PathsManager::pathLogsFolder() const
{
    return joined(pathApplicationSupport(), QStringLiteral("Logs"));
}

QString PathsManager::pathToTemporaryTemplateLayouts() const
{
    return joined(pathApplicationSupport(), QStringLiteral("tmp"));
}

QString PathsManager::pathConfigFile() const
{
    return joined(pathApplicationSupport(), QStringLiteral("fvconfig.data"));
}

QString PathsManager::pathUserData() const
{
    return joined(pathApplicationSupport(), QStringLiteral("User Data"));
}

QString PathsManager::pathCachedUserData() const
{
    return joined(pathUserData(), QStringLiteral("Cached"));
}

QString PathsManager::pathToLikesStorage() const
{
    return joined(pathUserData(), QStringLiteral("Likes"));
}

QString PathsManager::pathToPopularityFolder() const
{
    return joined(pathUserData(), QStringLiteral("Template Usage"));
}

QString PathsManager::pathLogFile() const
{
    return joined(pathUserData(), QStringLiteral("userlogs.log"));
}

QString PathsManager::pathLibraries() const
{
    return joined(ResourceLocator::resourceDirectory(), QStringLiteral("Libraries"));
}

QString PathsManager::pathExifTool() const
{
    return QStringLiteral("/usr/bin/exiftool");
}

QString PathsManager::pathSystemCrashReports() const
{
    return joined(pathDocuments(), QStringLiteral(".local/state/Folvara/DiagnosticReports"));
}

void PathsManager::checkFolderExistsAtPath(const QString &path)
{
    if (path.isEmpty() || QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return;
    QDir().mkpath(path);
}

void PathsManager::clearCashImagesFolder(bool force)
{
    const QString folder = pathCachedProjectResources();
    const QStringList openProjects = DocumentRegistry::shared().openProjectUUIDs();
    const qint64 oldest = QDateTime::currentSecsSinceEpoch() - kCachedImagesMaxAge;
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                     | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (name == QLatin1String(".DS_Store") || openProjects.contains(name))
            continue;
        const QString path = joined(folder, name);
        if (!force) {
            const std::optional<qint64> modified = modificationTime(path);
            if (!modified || *modified >= oldest)
                continue;
        }
        removeEntryInside(path, folder);
    }
}

void PathsManager::clearOldBackupFiles()
{
    const QString folder = backupFolder();
    if (!QFileInfo(folder).isDir())
        return;
    QStringList backups;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).suffix() == QLatin1String("fvproj"))
            backups.append(path);
    }
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const QString &path : backups) {
        const std::optional<qint64> modified = modificationTime(path);
        if (!modified || std::llabs(now - *modified) <= kBackupMaxAge)
            continue;
        if (!removeEntryInside(path, folder)) {
            const QString message =
                QStringLiteral(
                    "Application could not remove old backup file at path: %1.\nError:%2")
                    .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
            FV_LOG(message);
            FV_REPORT(QStringLiteral("error"), message);
        }
        const QString marker = replacingExtension(path, QStringLiteral("purged"));
        if (!liesInside(marker, folder))
            continue;
        if (QFileInfo(marker).isSymLink() || QFileInfo::exists(marker))
            QFile::remove(marker);
        QFile file(marker);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            file.close();
    }
}

void PathsManager::clearOldCachedLibraries()
{
    const QString folder = pathToCashedLibraries();
    if (!QFileInfo(folder).isDir())
        return;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                     | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QString path = joined(folder, name);
        if (QFileInfo(path).suffix() != QLatin1String("db"))
            continue;
        const std::optional<qint64> modified = modificationTime(path);
        if (!modified) {
            const QString message =
                QStringLiteral("Application could not read file attributes at path: %1. Error: %2")
                    .arg(path, QStringLiteral("no modification date"));
            FV_LOG(message);
            FV_REPORT(QStringLiteral("error"), message);
            continue;
        }
        if (std::llabs(now - *modified) <= kCachedLibrariesMaxAge)
            continue;
        removeEntryInside(path, folder);
        removeEntryInside(replacingExtension(path, QStringLiteral("bundle")), folder);
    }
}

bool PathsManager::isCachedImagesFolderTooBig(qint64 *cacheSizeInMegabytes) const
{
    const QString folder = pathCachedProjectResources();
    if (!QFileInfo(folder).isDir())
        return false;
    FVError error;
    const Utilities::PartitionSize volume = Utilities::readPartitionSizeAtPath(folder, &error);
    if (!error.isNull()) {
        const QString message = QStringLiteral("Could not read attributes of folder: %1 (%2)")
                                    .arg(folder, error.message);
        FV_LOG(message);
        FV_REPORT(QStringLiteral("error"), message);
        return false;
    }
    const double cacheMegabytes =
        std::round(double(Utilities::fastFolderSizeAtPath(folder)) / 1000000.0);
    if (cacheSizeInMegabytes)
        *cacheSizeInMegabytes = qint64(cacheMegabytes);
    return cacheMegabytes / volume.free > kCachedImagesMaxShareOfFreeSpace;
}
