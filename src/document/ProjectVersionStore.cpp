/*
 * Stores copies of a file in a folder of its own, whose name is computed from the file's absolute
 * path, so no index is kept. A copy's name carries the time of storing, which gives the order,
 * while its modification time gives the date that is reported. Both are set in addVersionOfFile,
 * and otherVersionsOfFile relies on both. Removal goes through the same listing.
 */
#include "ProjectVersionStore.h"

#include <platform/FVError.h>
#include <platform/FileWriting.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr char kVersionStoreErrorDomain[] = "com.example.Folvara.VersionStore";
constexpr char kVersionExtension[] = ".fvproj";

} // namespace

ProjectVersionStore::ProjectVersionStore(const QString &folder)
    : m_folder(folder)
{
}

QString ProjectVersionStore::folderOfFile(const QString &filePath) const
{
    // The file's own name never becomes a path here: the folder is named by a digest of it.
    const QString absolute = QFileInfo(filePath).absoluteFilePath();
    // A file that is moved or renamed gets another digest, so versions stored under its old path
    // are not listed for the new one.
    const QByteArray digest =
        QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(m_folder).filePath(QString::fromLatin1(digest));
}

QList<ProjectVersionStore::Version> ProjectVersionStore::otherVersionsOfFile(
    const QString &filePath) const
{
    QList<Version> versions;
    // The folder is not created here; a file without stored versions simply gives an empty list.
    const QDir folder(folderOfFile(filePath));
    // Names are the time of storing, zero-padded, and a sequence number: name order is age.
    const QFileInfoList entries =
        folder.entryInfoList({QStringLiteral("*") + QLatin1String(kVersionExtension)},
                             QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &entry : entries)
        versions.append({entry.absoluteFilePath(), entry.lastModified()});
    return versions;
}

std::optional<ProjectVersionStore::Version> ProjectVersionStore::addVersionOfFile(
    const QString &filePath, const QString &contentsPath, FVError *error)
{
    const QString folder = folderOfFile(filePath);
    if (!QDir().mkpath(folder)) {
        return failWith<std::optional<Version>>(
            error, kVersionStoreErrorDomain, 1, QStringLiteral("The folder %1 could not be made.").arg(folder));
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QString path;
    // The empty path makes the first pass run. A time of 5000 ms gives
    // "0000000000005000-0000.fvproj"; if that exists, the sequence number rises to 0001. Without
    // the zero padding, name order would not be number order.
    for (int sequence = 0; path.isEmpty() || QFileInfo::exists(path); ++sequence)
        path = QDir(folder).filePath(QStringLiteral("%1-%2%3")
                                         .arg(now.toMSecsSinceEpoch(), 16, 10, QLatin1Char('0'))
                                         .arg(sequence, 4, 10, QLatin1Char('0'))
                                         .arg(QLatin1String(kVersionExtension)));
    // This is a move: after success nothing is left at contentsPath.
    if (!QFile::rename(contentsPath, path)) {
        return failWith<std::optional<Version>>(
            error, kVersionStoreErrorDomain, 2,
            QStringLiteral("%1 could not be moved into the version store.").arg(contentsPath));
    }
    // A renamed file keeps its old modification time, but otherVersionsOfFile reports that time as
    // the date of storing. ReadWrite is used because WriteOnly alone would empty the file. The
    // version counts as stored even when the time cannot be set.
    QFile stored(path);
    if (stored.open(QIODevice::ReadWrite))
        stored.setFileTime(now, QFileDevice::FileModificationTime);
    return Version{path, now};
}

bool ProjectVersionStore::removeOtherVersionsOfFile(const QString &filePath,
                                                    const QString &keptPath, FVError *error)
{
    bool removed = true;
    for (const Version &version : otherVersionsOfFile(filePath)) {
        // Comparing QFileInfo objects compares the files meant, so keptPath may be spelled
        // differently from the listed path.
        if (!keptPath.isEmpty() && QFileInfo(version.path) == QFileInfo(keptPath))
            continue;
        if (!QFile::remove(version.path)) {
            // The loop goes on after a failure, so the remaining versions are still removed.
            removed = false;
            setError(error, QString::fromLatin1(kVersionStoreErrorDomain), 3,
                     QStringLiteral("%1 could not be removed.").arg(version.path));
        }
    }
    return removed;
}

bool ProjectVersionStore::replaceFileWithVersion(const QString &filePath, const Version &version,
                                                 FVError *error)
{
    QFile stored(version.path);
    if (!stored.open(QIODevice::ReadOnly)) {
        return failWith(error, kVersionStoreErrorDomain, 4,
                        QStringLiteral("%1 could not be read.").arg(version.path));
    }
    return FileWriting::writeFile(stored.readAll(), filePath, {}, error);
}
