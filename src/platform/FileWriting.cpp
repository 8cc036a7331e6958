#include "FileWriting.h"

#include "FVError.h"
#include "Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStorageInfo>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileWriting {

namespace {

constexpr const char *kVolumeErrorDomain = "com.example.Folvara.SystemQueries";
constexpr const char *kTemporaryMarker = ".fvtmp-";
// A live process holds its temporary file for the length of one write; a day is far beyond it.
constexpr qint64 kStaleAfterSeconds = 24 * 60 * 60;
constexpr int kNameMax = 255;

QMutex s_queryMutex;
VolumeSizeQuery s_volumeSizeQuery;

std::optional<std::pair<qint64, qint64>> storageVolumeSize(const QString &folder, FVError *error)
{
    const QStorageInfo storage(folder);
    if (folder.isEmpty() || !storage.isValid() || !storage.isReady()) {
        return failWith<std::optional<std::pair<qint64, qint64>>>(
            error, kVolumeErrorDomain, 1,
            QStringLiteral("The volume of \"%1\" cannot be read").arg(folder));
    }
    return std::make_pair(storage.bytesTotal(), storage.bytesAvailable());
}

QString deletingLastPathComponent(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString(QLatin1String(""));
    if (slash == 0)
        return QStringLiteral("/");
    return trimmed.left(slash);
}

const QRegularExpression &temporaryNamePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\..+\\.fvtmp-([0-9]{1,10})-[A-Za-z0-9]{6}$"));
    return pattern;
}

QString randomSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix.append(QLatin1Char(letters[QRandomGenerator::global()->bounded(36)]));
    return suffix;
}

// ".<name>.fvtmp-<pid>-<random>", with the name shortened so the whole fits a file name.
QString temporaryFileName(const QString &fileName)
{
    const QString tail =
        QString::fromLatin1(kTemporaryMarker) + QString::number(getpid()) + QLatin1Char('-');
    QString base = fileName;
    while (!base.isEmpty()
           && QFile::encodeName(QLatin1Char('.') + base + tail).size() + 6 > kNameMax)
        base.chop(1);
    if (base.isEmpty())
        base = QStringLiteral("file");
    return QLatin1Char('.') + base + tail + randomSuffix();
}

// The file a chain of links ends at (the path itself when it is no link).
QString resolvedTarget(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

bool processIsRunning(qint64 pid)
{
    if (pid <= 0 || pid > INT_MAX)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool isDiskFullErrno(int code)
{
    return code == ENOSPC || code == EDQUOT;
}

// The error of a failed system call on `file`; a full disk, a read-only disk and a missing
// permission name the disk as well.
bool failWithErrno(int code, const QString &file, FVError *error)
{
    const QString reason = QString::fromLocal8Bit(std::strerror(code));
    if (isDiskFullErrno(code)) {
        return failWith(error, kErrorDomain, DiskFull,
                        QStringLiteral("The disk is full: %1 could not be written on the disk %2 "
                                       "(%3).")
                            .arg(file, diskName(file), reason));
    }
    if (code == EROFS) {
        return failWith(error, kErrorDomain, ReadOnlyDisk,
                        QStringLiteral("The disk %1 is read-only: %2 could not be written (%3).")
                            .arg(diskName(file), file, reason));
    }
    if (code == EACCES || code == EPERM) {
        return failWith(error, kErrorDomain, NoPermission,
                        QStringLiteral("No permission to write %1 on the disk %2 (%3).")
                            .arg(file, diskName(file), reason));
    }
    return failWith(error, kErrorDomain, WriteFailed,
                    QStringLiteral("Could not write %1: %2").arg(file, reason));
}

// Writes everything, then flushes it to the disk: a full disk may only show at the flush.
int writeAllAndSync(int fd, const QByteArray &data, bool durable)
{
    const char *at = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        at += written;
        left -= written;
    }
    if (durable && ::fdatasync(fd) != 0 && errno != EINVAL)
        return errno;
    return 0;
}

int closeDescriptor(int fd)
{
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

void syncFolder(const QString &folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool writeInPlace(const QByteArray &data, const QString &target, bool durable, FVError *error)
{
    const int fd = ::open(QFile::encodeName(target).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return failWithErrno(errno, target, error);
    const int writeError = writeAllAndSync(fd, data, durable);
    const int closeError = closeDescriptor(fd);
    if (writeError != 0 || closeError != 0)
        return failWithErrno(writeError != 0 ? writeError : closeError, target, error);
    return true;
}

QMutex s_hookMutex;
BeforeRenameHook s_beforeRenameHook;

void runBeforeRenameHook(const QString &temporary, const QString &target)
{
    BeforeRenameHook hook;
    {
        QMutexLocker lock(&s_hookMutex);
        hook = s_beforeRenameHook;
    }
    if (hook)
        hook(temporary, target);
}

bool writeThroughTemporaryFile(const QByteArray &data, const QString &target, bool durable,
                               FVError *error)
{
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    QString temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = folder + QLatin1Char('/') + temporaryFileName(targetInfo.fileName());
        fd = ::open(QFile::encodeName(temporary).constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return failWithErrno(errno, target, error);
    }
    if (fd < 0)
        return failWith(error, kErrorDomain, WriteFailed,
                        QStringLiteral("Could not create a temporary file for %1").arg(target));

    // The new file takes the place of the old one with the old one's permissions.
    struct stat existing;
    if (::stat(QFile::encodeName(target).constData(), &existing) == 0)
        ::fchmod(fd, existing.st_mode & 07777);

    const QByteArray temporaryName = QFile::encodeName(temporary);
    int code = writeAllAndSync(fd, data, durable);
    const int closeError = closeDescriptor(fd);
    if (code == 0)
        code = closeError;
    if (code == 0)
        runBeforeRenameHook(temporary, target);
    if (code == 0
        && ::rename(temporaryName.constData(), QFile::encodeName(target).constData()) != 0)
        code = errno;
    if (code != 0) {
        ::unlink(temporaryName.constData());
        return failWithErrno(code, target, error);
    }
    if (durable)
        syncFolder(folder);
    return true;
}

} // namespace

void setBeforeRenameHook(BeforeRenameHook hook)
{
    QMutexLocker lock(&s_hookMutex);
    s_beforeRenameHook = std::move(hook);
}

void setVolumeSizeQuery(VolumeSizeQuery query)
{
    QMutexLocker lock(&s_queryMutex);
    s_volumeSizeQuery = std::move(query);
}

std::optional<std::pair<qint64, qint64>> volumeSize(const QString &folder, FVError *error)
{
    VolumeSizeQuery query;
    {
        QMutexLocker lock(&s_queryMutex);
        query = s_volumeSizeQuery;
    }
    return query ? query(folder, error) : storageVolumeSize(folder, error);
}

QString nearestExistingFolder(const QString &path)
{
    if (path.isNull())
        return QString();
    QString current = path;
    while (!current.isEmpty()) {
        if (QFileInfo(current).isDir())
            return current;
        current = deletingLastPathComponent(current);
    }
    return current;
}

QString diskName(const QString &path)
{
    const QString folder = nearestExistingFolder(path);
    const QString root = folder.isEmpty() ? QString() : QStorageInfo(folder).rootPath();
    return root.isEmpty() ? folder : root;
}

bool hasRoomFor(qint64 bytes, const QString &path, FVError *error)
{
    const QString folder = nearestExistingFolder(path);
    if (folder.isEmpty()) {
        FV_LOG(QStringLiteral("Path %1 doesn't exist").arg(path));
        return true;
    }
    FVError queryError;
    const std::optional<std::pair<qint64, qint64>> size = volumeSize(folder, &queryError);
    if (!size) {
        // Sizes that cannot be read refuse the write, but they say nothing of a full disk.
        return failWith(error, kErrorDomain, WriteFailed,
                        QStringLiteral("The free space of the disk %1 cannot be read, so %2 is "
                                       "not written: %3")
                            .arg(diskName(folder), path, queryError.message));
    }
    const qint64 freeBytes = size->second;
    if (freeBytes >= bytes)
        return true;
    return failWith(error, kErrorDomain, DiskFull,
                    QStringLiteral("The disk is full: there is not enough free space on the disk "
                                   "%1 to write %2 (%3 bytes needed, %4 free).")
                        .arg(diskName(folder), path)
                        .arg(bytes)
                        .arg(freeBytes));
}

FVError writeProblemAt(const QString &path, qint64 bytes)
{
    const QString folder = nearestExistingFolder(path);
    if (folder.isEmpty())
        return {};
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0) {
        FVError error;
        failWithErrno(errno, path, &error);
        return error;
    }
    FVError error;
    if (!hasRoomFor(bytes, path, &error))
        return error;
    return {};
}

bool writeFile(const QByteArray &data, const QString &path, const Options &options, FVError *error)
{
    if (path.isEmpty())
        return failWith(error, kErrorDomain, WriteFailed,
                        QStringLiteral("Could not write a file without a name"));
    const QString target = resolvedTarget(path);
    const QFileInfo targetInfo(target);
    if (targetInfo.isDir())
        return failWith(error, kErrorDomain, WriteFailed,
                        QStringLiteral("Could not write %1: it is a folder").arg(target));
    if (targetInfo.exists() && !targetInfo.isWritable())
        return failWith(error, kErrorDomain, WriteFailed,
                        QStringLiteral("Could not write %1: the file is read-only").arg(target));
    if (options.checkFreeSpace
        && !hasRoomFor(qint64(data.size()) + qMax<qint64>(options.reserveBytes, 0), target, error))
        return false;
    removeStaleTemporaryFiles(targetInfo.absolutePath());
    // A device or pipe is written to, never replaced by a file.
    const bool special = targetInfo.exists() && !targetInfo.isFile();
    return options.atomically && !special
               ? writeThroughTemporaryFile(data, target, options.durable, error)
               : writeInPlace(data, target, options.durable, error);
}

bool replaceTail(const QString &path, qint64 offset, const QByteArray &data, const Options &options,
                 FVError *error)
{
    const QString target = resolvedTarget(path);
    const QFileInfo targetInfo(target);
    if (!targetInfo.isFile() || offset < 0 || offset > targetInfo.size())
        return failWith(error, kErrorDomain, WriteFailed,
                        QStringLiteral("Could not write %1 from byte %2: no such place in a file")
                            .arg(target)
                            .arg(offset));
    if (options.checkFreeSpace
        && !hasRoomFor(qint64(data.size()) + qMax<qint64>(options.reserveBytes, 0), target, error))
        return false;
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return failWithErrno(errno, target, error);
    // Written first, cut after: the file is never shorter than before on the way.
    int writeError = ::lseek(fd, off_t(offset), SEEK_SET) < 0 ? errno : 0;
    if (writeError == 0)
        writeError = writeAllAndSync(fd, data, false);
    if (writeError == 0 && ::ftruncate(fd, off_t(offset + data.size())) != 0)
        writeError = errno;
    if (writeError == 0 && options.durable && ::fdatasync(fd) != 0 && errno != EINVAL)
        writeError = errno;
    const int closeError = closeDescriptor(fd);
    if (writeError != 0 || closeError != 0)
        return failWithErrno(writeError != 0 ? writeError : closeError, target, error);
    return true;
}

bool isTemporaryFileName(const QString &fileName)
{
    return temporaryNamePattern().match(fileName).hasMatch();
}

int removeStaleTemporaryFiles(const QString &folder)
{
    if (folder.isEmpty())
        return 0;
    const QDir dir(folder);
    const QStringList candidates =
        dir.entryList({QStringLiteral(".*.fvtmp-*")}, QDir::Files | QDir::Hidden | QDir::System);
    const qint64 staleBefore = QDateTime::currentSecsSinceEpoch() - kStaleAfterSeconds;
    int removed = 0;
    for (const QString &name : candidates) {
        const QRegularExpressionMatch match = temporaryNamePattern().match(name);
        if (!match.hasMatch())
            continue;
        const QString path = dir.filePath(name);
        struct stat status;
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        // A running owner may be writing it now (this process's other threads included).
        const bool ownerRunning = processIsRunning(match.captured(1).toLongLong());
        if (ownerRunning && qint64(status.st_mtime) >= staleBefore)
            continue;
        if (QFile::remove(path)) {
            ++removed;
            FV_LOG(QStringLiteral("Removed %1, left by a write that never finished").arg(path));
        }
    }
    return removed;
}

} // namespace FileWriting
