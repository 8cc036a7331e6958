/*
 * Writes files so that a failed or interrupted write leaves the old file whole where possible, and
 * clears up what a killed run left behind. Both whole-file writers first pass their path through
 * checkedTarget(), which follows links, refuses targets that cannot be written, checks the free
 * space and sweeps old temporaries. The bytes then go to a hidden file beside the target, which
 * completeTemporaryFile() flushes and renames over it; devices, pipes and non-atomic writes are
 * written in place. The folders used are noted in a work folder of the process, which
 * removeAbandonedWorkFolders() of a later run reads to find leftovers. The hooks and the volume
 * query are shared by all threads and are copied under a mutex, then called without it.
 */
#include "FileWriting.h"

#include "AppLocations.h"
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
#include <QSet>
#include <QStorageInfo>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileWriting {

namespace {

constexpr const char *kVolumeErrorDomain = "com.example.Folvara.SystemQueries";
// The sweep's name filter and temporaryNamePattern() spell this marker out again, so a change here
// must be made in both or leftovers are no longer found.
constexpr const char *kTemporaryMarker = ".fvtmp-";
// A live process holds its temporary file for the length of one write; a day is far beyond it.
constexpr qint64 kStaleAfterSeconds = 24 * 60 * 60;
// Counted in bytes of the encoded name, not in characters: a name of accented letters reaches it
// sooner than its length suggests.
constexpr int kNameMax = 255;

QMutex s_queryMutex;
VolumeSizeQuery s_volumeSizeQuery;

// The pair is the total size first, then the free bytes; hasRoomFor() relies on that order, and a
// query set with setVolumeSizeQuery() has to keep it.
std::optional<std::pair<qint64, qint64>> storageVolumeSize(const QString &folder, FVError *error)
{
    const QStorageInfo storage(folder);
    if (folder.isEmpty() || !storage.isValid() || !storage.isReady()) {
        return failWith<std::optional<std::pair<qint64, qint64>>>(
            error, kVolumeErrorDomain, 1,
            QStringLiteral("The volume of \"%1\" cannot be read").arg(folder));
    }
    // bytesAvailable() is the room this user may fill, which can be less than all free blocks
    // where the file system keeps a reserve.
    return std::make_pair(storage.bytesTotal(), storage.bytesAvailable());
}

// Works on the text alone, without asking the disk. "/a/b//" gives "/a", "/a" gives "/", and "/"
// stays "/"; a relative "a" gives an empty text, which is what ends the loop of
// nearestExistingFolder().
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

// Matches what temporaryFileName() makes, and the same name with the ending ExifTool adds for its
// own temporary. The first capture is the process number, by which the sweep decides whether the
// owner still runs.
const QRegularExpression &temporaryNamePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\..+\\.fvtmp-([0-9]{1,10})-[A-Za-z0-9]{6}(_exiftool_tmp)?$"));
    return pattern;
}

QString randomSuffix()
{
    // 26 letters and 10 digits, hence the bound of 36 below. Both name patterns expect exactly six
    // characters from this set.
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
    // The 6 stands for the random suffix, which is not made yet. With process number 12345 the
    // tail ".fvtmp-12345-" takes 13 bytes, so with the leading dot and the suffix 235 bytes remain
    // for the name; it loses characters from its end until its encoded form fits.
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
    // Writing goes to the end of the chain because a rename over the link itself would replace the
    // link and leave the real file unchanged. The limit of 40 steps ends a chain that runs in a
    // circle.
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

bool processIsRunning(qint64 pid)
{
    // kill() gives zero and negative numbers a meaning of their own (process groups, or every
    // process), and a ten-digit number from a file name may exceed INT_MAX and turn into another
    // process number when narrowed.
    if (pid <= 0 || pid > INT_MAX)
        return false;
    // Signal 0 delivers nothing and only checks that the process exists. EPERM also means it
    // exists, but belongs to another user.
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

// Guards both hooks below.
QMutex s_hookMutex;
BeforeRenameHook s_beforeRenameHook;
FlushHook s_flushHook;

// Flushes the file's bytes to the disk; a file system that cannot flush is not an error.
int flushToDisk(int fd, const QString &path)
{
    // The hook runs on a copy with the mutex released, so it may take its time or set another hook
    // without blocking other writers or itself.
    FlushHook hook;
    {
        QMutexLocker lock(&s_hookMutex);
        hook = s_flushHook;
    }
    if (hook)
        hook(path);
    // EINVAL is how a pipe or a special file says that it has nothing to flush, so it counts as
    // success; any other failure is returned as its errno.
    return ::fdatasync(fd) != 0 && errno != EINVAL ? errno : 0;
}

// Writes everything, then flushes it to the disk: a full disk may only show at the flush.
int writeAllAndSync(int fd, const QByteArray &data, bool durable, const QString &path)
{
    const char *at = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        // write() may take fewer bytes than offered. Of 10 bytes it may accept 4; the pointer then
        // moves on by 4 and the loop offers the remaining 6. EINTR means a signal came before
        // anything was written, so the same piece is tried again.
        const ssize_t written = ::write(fd, at, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        at += written;
        left -= written;
    }
    // Empty data skips the loop but is still flushed when durable is set. The result is 0 or an
    // errno value, which the caller turns into an FVError.
    return durable ? flushToDisk(fd, path) : 0;
}

int closeDescriptor(int fd)
{
    // On Linux the descriptor is released even when close() reports EINTR. Closing again could hit
    // a descriptor another thread has just been given the same number for. Other errors are kept,
    // as some file systems report a failed write only here.
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

// A rename lives in the folder, not in the file, so the folder needs a flush of its own to survive
// a power cut. Failures are ignored: the new file is already in place by then.
void syncFolder(const QString &folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// O_TRUNC drops the old content at the open, so unlike the way through a temporary file, a failure
// after that leaves the target partly written. Links keep pointing at the same file, and its owner
// and permissions stay.
bool writeInPlace(const QByteArray &data, const QString &target, bool durable, FVError *error)
{
    const int fd = ::open(QFile::encodeName(target).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return failWithErrno(errno, target, error);
    const int writeError = writeAllAndSync(fd, data, durable, target);
    const int closeError = closeDescriptor(fd);
    // The write error came first and is the likelier cause, so it wins over the one from close().
    if (writeError != 0 || closeError != 0)
        return failWithErrno(writeError != 0 ? writeError : closeError, target, error);
    return true;
}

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

const QString &workFolderPrefix()
{
    static const QString prefix = QStringLiteral("folvara-work");
    return prefix;
}

constexpr const char *kOutputFoldersNote = "output-folders";

// The folders this process made temporary files in, noted once each in a work folder of the
// process, so that the launch after a kill knows where to sweep. The work folder goes at a
// clean exit; the journal itself is never destroyed, as writes still happen in the
// destructors of other objects at exit.
class TemporaryFolderJournal;
// Declared ahead of the class because the exit handler inside note() reaches the journal through
// it.
TemporaryFolderJournal &temporaryFolderJournal();

class TemporaryFolderJournal
{
public:
    // Does its best and reports nothing: when the folder cannot be noted, the write goes on, and
    // only the sweep after a kill misses that folder. The mutex is held throughout, so two threads
    // cannot create two work folders or note a folder twice.
    void note(const QString &folder)
    {
        QMutexLocker lock(&m_mutex);
        // After close() a new note would create a work folder that no exit handler removes any
        // more.
        if (m_closed || folder.isEmpty() || m_noted.contains(folder))
            return;
        // A second try in a new work folder: the first may have gone with its temporary
        // folder (a test's private home).
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (m_folder.isEmpty() || attempt > 0) {
                m_folder = makeWorkFolder();
                // A replaced work folder must not register the handler a second time; close()
                // reads m_folder when it runs and so finds the latest one.
                if (!m_registered) {
                    m_registered = true;
                    std::atexit([] { temporaryFolderJournal().close(); });
                }
            }
            if (m_folder.isEmpty())
                return;
            QFile journal(m_folder + QLatin1Char('/') + QLatin1String(kOutputFoldersNote));
            // One folder per line, in the encoding of file names, as removeAbandonedWorkFolders()
            // reads it back. The folder enters m_noted only after the write was accepted, so a
            // failed note is tried again at the next write.
            if (journal.open(QIODevice::Append)
                && journal.write(QFile::encodeName(folder) + '\n') > 0) {
                m_noted.insert(folder);
                return;
            }
        }
    }

    void close()
    {
        QMutexLocker lock(&m_mutex);
        m_closed = true;
        // An empty QDir path means the current directory, which must not be removed when no folder
        // was ever made.
        if (!m_folder.isEmpty())
            QDir(m_folder).removeRecursively();
    }

private:
    QMutex m_mutex;
    QString m_folder;
    QSet<QString> m_noted;
    bool m_registered = false;
    bool m_closed = false;
};

TemporaryFolderJournal &temporaryFolderJournal()
{
    static TemporaryFolderJournal *const journal = new TemporaryFolderJournal;
    return *journal;
}

// Creates a temporary file beside the target, with the old file's permissions; -1 with
// *error when it cannot be made.
int createTemporaryFile(const QString &target, QString *temporary, FVError *error)
{
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    // Noted before the file exists, so that a kill right after the open still leaves a trace of
    // where to look.
    temporaryFolderJournal().note(folder);
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        *temporary = folder + QLatin1Char('/') + temporaryFileName(targetInfo.fileName());
        // O_EXCL fails on a name already taken, even by a link, so no existing file is opened by
        // mistake. Only that case, EEXIST, is worth another random name; any other error would
        // repeat.
        fd = ::open(QFile::encodeName(*temporary).constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            failWithErrno(errno, target, error);
            return -1;
        }
    }
    if (fd < 0) {
        setError(error, QString::fromLatin1(kErrorDomain), WriteFailed,
                 QStringLiteral("Could not create a temporary file for %1").arg(target));
        return -1;
    }
    // The new file takes the place of the old one with the old one's permissions.
    struct stat existing;
    // For a target that does not exist yet, stat() fails and the file keeps 0666 less the
    // process's umask, as any new file would.
    if (::stat(QFile::encodeName(target).constData(), &existing) == 0)
        ::fchmod(fd, existing.st_mode & 07777);
    return fd;
}

// Flushing through a fresh descriptor works because the flush concerns the file, not the
// descriptor that wrote it.
int syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int code = flushToDisk(fd, path);
    ::close(fd);
    return code;
}

// The temporary file holds the new bytes: the finishing step, the flush (when the bytes came
// through another descriptor), the rename over the target. The temporary goes on any failure.
bool completeTemporaryFile(const QString &temporary, const QString &target, const Options &options,
                           bool syncNeeded, FVError *error)
{
    const QByteArray temporaryName = QFile::encodeName(temporary);
    const auto discard = [&] { ::unlink(temporaryName.constData()); };
    if (options.finish) {
        // The step gets the path of the temporary, so a failure in it leaves the target untouched,
        // and its own error is handed on unchanged.
        FVError finishError;
        if (!options.finish(temporary, &finishError)) {
            discard();
            return failWith(error, finishError);
        }
        // Whatever was flushed before the step no longer counts, as the step may have rewritten or
        // replaced the file.
        syncNeeded = true;
    }
    // The flush must come before the rename. The other way round, a crash could leave the target's
    // name on a file whose bytes never reached the disk.
    int code = syncNeeded && options.durable ? syncFile(temporary) : 0;
    if (code == 0) {
        // A step that replaced the file (ExifTool does) gave it the default permissions.
        struct stat existing;
        if (::stat(QFile::encodeName(target).constData(), &existing) == 0)
            ::chmod(temporaryName.constData(), existing.st_mode & 07777);
        runBeforeRenameHook(temporary, target);
        // The rename swaps the file in one step: other programs see either the old content or the
        // new, and those that have the old file open keep reading it.
        if (::rename(temporaryName.constData(), QFile::encodeName(target).constData()) != 0)
            code = errno;
    }
    if (code != 0) {
        discard();
        return failWithErrno(code, target, error);
    }
    if (options.durable)
        syncFolder(QFileInfo(target).absolutePath());
    return true;
}

bool writeThroughTemporaryFile(const QByteArray &data, const QString &target,
                               const Options &options, FVError *error)
{
    QString temporary;
    const int fd = createTemporaryFile(target, &temporary, error);
    if (fd < 0)
        return false;
    // A finishing step rewrites the file (ExifTool replaces it): one flush after it does.
    int code = writeAllAndSync(fd, data, options.durable && !options.finish, temporary);
    const int closeError = closeDescriptor(fd);
    if (code == 0)
        code = closeError;
    if (code != 0) {
        ::unlink(QFile::encodeName(temporary).constData());
        return failWithErrno(code, target, error);
    }
    // No flush is asked for here because writeAllAndSync() has already done it; with a finishing
    // step, completeTemporaryFile() asks for one itself.
    return completeTemporaryFile(temporary, target, options, false, error);
}

// Checks common to both ways of writing; the resolved target, or a null text with *error.
QString checkedTarget(const QString &path, qint64 bytes, const Options &options, FVError *error)
{
    if (path.isEmpty()) {
        setError(error, QString::fromLatin1(kErrorDomain), WriteFailed,
                 QStringLiteral("Could not write a file without a name"));
        return QString();
    }
    const QString target = resolvedTarget(path);
    const QFileInfo targetInfo(target);
    if (targetInfo.isDir()) {
        setError(error, QString::fromLatin1(kErrorDomain), WriteFailed,
                 QStringLiteral("Could not write %1: it is a folder").arg(target));
        return QString();
    }
    // Needed because a rename asks only for write permission on the folder and would replace a
    // read-only file without complaint.
    if (targetInfo.exists() && !targetInfo.isWritable()) {
        setError(error, QString::fromLatin1(kErrorDomain), WriteFailed,
                 QStringLiteral("Could not write %1: the file is read-only").arg(target));
        return QString();
    }
    // A folder that cannot be written says so first: a read-only disk often reports no room.
    const QString folder = targetInfo.absolutePath();
    // access() sets EROFS for a read-only disk and EACCES for a missing permission, which
    // failWithErrno() turns into separate errors. A folder that does not exist is passed over
    // here; opening the file then reports it.
    if (QFileInfo(folder).isDir() && ::access(QFile::encodeName(folder).constData(), W_OK) != 0) {
        const int code = errno;
        failWithErrno(code, target, error);
        return QString();
    }
    // A negative reserve counts as 0. Writing 4000 bytes with a reserve of 1000 needs 5000 free;
    // the size of an old file is not deducted, as it stays on the disk until the rename.
    if (options.checkFreeSpace
        && !hasRoomFor(bytes + qMax<qint64>(options.reserveBytes, 0), target, error))
        return QString();
    removeStaleTemporaryFiles(folder);
    return target;
}

} // namespace

// An empty hook switches it off. It is called for each write through a temporary file, after the
// flush and just before the rename.
void setBeforeRenameHook(BeforeRenameHook hook)
{
    QMutexLocker lock(&s_hookMutex);
    s_beforeRenameHook = std::move(hook);
}

void setFlushHook(FlushHook hook)
{
    QMutexLocker lock(&s_hookMutex);
    s_flushHook = std::move(hook);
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

// Climbs from the path to the first folder that exists, so that a file or folders still to be made
// can be tied to a disk. With only "/media/usb" present, "/media/usb/new/a.jpg" gives
// "/media/usb". A path that is itself a folder is returned as it is, and a relative path with no
// existing part gives an empty text.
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

// The mount point of the disk, or the nearest existing folder when the mount point cannot be told.
QString diskName(const QString &path)
{
    const QString folder = nearestExistingFolder(path);
    const QString root = folder.isEmpty() ? QString() : QStorageInfo(folder).rootPath();
    return root.isEmpty() ? folder : root;
}

bool hasRoomFor(qint64 bytes, const QString &path, FVError *error)
{
    const QString folder = nearestExistingFolder(path);
    // With no folder to measure there is nothing to compare, so the check passes and the write
    // itself has to report the problem.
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
    // Exactly enough counts as enough: 5000 bytes fit into 5000 free.
    if (freeBytes >= bytes)
        return true;
    // neededAndFreeBytes() reads the two figures back out of this text, so the wording and its
    // pattern must change together. Passing all values to one arg() call keeps a "%3" inside a
    // path from being filled in as a placeholder.
    return failWith(error, kErrorDomain, DiskFull,
                    QStringLiteral("The disk is full: there is not enough free space on the disk "
                                   "%1 to write %2 (%3 bytes needed, %4 free).")
                        .arg(diskName(folder), path, QString::number(bytes),
                             QString::number(freeBytes)));
}

std::optional<std::pair<qint64, qint64>> neededAndFreeBytes(const FVError &error)
{
    // A full disk met during the write has the same code but carries no figures; it passes here
    // and is turned away when the pattern finds no match.
    if (error.domain != QLatin1String(kErrorDomain) || error.code != DiskFull)
        return std::nullopt;
    // The figures hasRoomFor() puts at the end of its message.
    static const QRegularExpression figures(
        QStringLiteral("\\((\\d+) bytes needed, (\\d+) free\\)\\.$"));
    const QRegularExpressionMatch match = figures.match(error.message);
    if (!match.hasMatch())
        return std::nullopt;
    bool neededOk = false;
    bool freeOk = false;
    const qint64 needed = match.captured(1).toLongLong(&neededOk);
    const qint64 freeBytes = match.captured(2).toLongLong(&freeOk);
    if (!neededOk || !freeOk)
        return std::nullopt;
    return std::make_pair(needed, freeBytes);
}

// Looks for a cause without writing anything. An error with code 0 means none was found, which is
// how failureAt() reads it. Permission is tested before room, in the same order as in
// checkedTarget().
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

// Prefers a cause found on the disk, such as no room or no permission, over the given reason,
// which is used only when the disk shows no problem.
FVError failureAt(const QString &path, const QString &reason, qint64 bytes)
{
    FVError problem = writeProblemAt(path, bytes);
    if (problem.code != 0)
        return problem;
    return FVError{QString::fromLatin1(kErrorDomain), WriteFailed,
                   QStringLiteral("Could not write %1: %2").arg(path, reason)};
}

bool writeFile(const QByteArray &data, const QString &path, const Options &options, FVError *error)
{
    const QString target = checkedTarget(path, qint64(data.size()), options, error);
    if (target.isNull())
        return false;
    const QFileInfo targetInfo(target);
    // A device or pipe is written to, never replaced by a file.
    const bool special = targetInfo.exists() && !targetInfo.isFile();
    // options.finish takes part only in the way through a temporary file; writing in place does
    // not call it.
    return options.atomically && !special ? writeThroughTemporaryFile(data, target, options, error)
                                          : writeInPlace(data, target, options.durable, error);
}

bool writeFileWith(const QString &path, const FileStep &produce, const Options &options,
                   FVError *error)
{
    // The size is not known before the step has run, so 0 is passed and only options.reserveBytes
    // is checked against the free space.
    const QString target = checkedTarget(path, 0, options, error);
    if (target.isNull())
        return false;
    // The result arrives by rename, which would put a regular file in place of a device or pipe.
    if (QFileInfo(target).exists() && !QFileInfo(target).isFile())
        return failWith(error, kErrorDomain, WriteFailed,
                        QStringLiteral("Could not write %1: it is not a regular file").arg(target));
    QString temporary;
    const int fd = createTemporaryFile(target, &temporary, error);
    if (fd < 0)
        return false;
    // The file was opened only to claim the name and set the permissions; the step opens it again
    // by its path.
    closeDescriptor(fd);
    FVError produceError;
    if (!produce || !produce(temporary, &produceError)) {
        ::unlink(QFile::encodeName(temporary).constData());
        // A step may fail without saying why; the caller still gets a message that names the
        // target.
        if (produceError.message.isEmpty())
            produceError = FVError{QString::fromLatin1(kErrorDomain), WriteFailed,
                                   QStringLiteral("Could not write %1").arg(target)};
        return failWith(error, produceError);
    }
    // The flush is asked for because the step wrote through a descriptor of its own.
    // options.atomically is not consulted: this way always goes through the temporary.
    return completeTemporaryFile(temporary, target, options, true, error);
}

// Returns a name only; nothing is created or reserved. The folder is noted and the name follows
// the pattern, so a file the caller makes there is found by the sweep if the run is killed.
QString temporaryPathFor(const QString &target)
{
    const QFileInfo info(target);
    temporaryFolderJournal().note(info.absolutePath());
    return info.absolutePath() + QLatin1Char('/') + temporaryFileName(info.fileName());
}

// Changes the file itself, without a temporary, so a failure midway can leave new bytes followed
// by old ones. With 100 bytes, offset 80 and 5 bytes of data, bytes 80 to 84 are overwritten and
// the file is cut to 85; offset 100 appends.
bool replaceTail(const QString &path, qint64 offset, const QByteArray &data, const Options &options,
                 FVError *error)
{
    const QString target = resolvedTarget(path);
    const QFileInfo targetInfo(target);
    if (!targetInfo.isFile() || offset < 0 || offset > targetInfo.size())
        return failWith(error, kErrorDomain, WriteFailed,
                        QStringLiteral("Could not write %1 from byte %2: no such place in a file")
                            .arg(target, QString::number(offset)));
    if (options.checkFreeSpace
        && !hasRoomFor(qint64(data.size()) + qMax<qint64>(options.reserveBytes, 0), target, error))
        return false;
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return failWithErrno(errno, target, error);
    // Written first, cut after: the file is never shorter than before on the way.
    int writeError = ::lseek(fd, off_t(offset), SEEK_SET) < 0 ? errno : 0;
    // Not flushed here: the flush after the cut covers both the bytes and the new length.
    if (writeError == 0)
        writeError = writeAllAndSync(fd, data, false, target);
    if (writeError == 0 && ::ftruncate(fd, off_t(offset + data.size())) != 0)
        writeError = errno;
    if (writeError == 0 && options.durable)
        writeError = flushToDisk(fd, target);
    const int closeError = closeDescriptor(fd);
    if (writeError != 0 || closeError != 0)
        return failWithErrno(writeError != 0 ? writeError : closeError, target, error);
    return true;
}

// Expects the bare file name; with a folder in front the pattern, which starts at the leading dot,
// does not match.
bool isTemporaryFileName(const QString &fileName)
{
    return temporaryNamePattern().match(fileName).hasMatch();
}

// Deletes only regular files whose whole name fits the pattern, and returns how many went. It runs
// before each checked write as well as for the folders noted by a killed run.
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
        // lstat() looks at the entry itself, so a link that bears such a name is left alone.
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        // A running owner may be writing it now (this process's other threads included).
        const bool ownerRunning = processIsRunning(match.captured(1).toLongLong());
        // With the owner gone, the file goes whatever its age. With the number in use, it stays
        // for a day after its last change: the number may have passed to an unrelated program, so
        // a file two days old is removed and one an hour old is kept for a later sweep.
        if (ownerRunning && qint64(status.st_mtime) >= staleBefore)
            continue;
        if (QFile::remove(path)) {
            ++removed;
            FV_LOG(QStringLiteral("Removed %1, left by a write that never finished").arg(path));
        }
    }
    return removed;
}

namespace {

const QRegularExpression &workFolderPattern()
{
    // Spells out workFolderPrefix() and the name built in makeWorkFolder(); all three must agree,
    // or abandoned folders stay behind.
    static const QRegularExpression pattern(
        QStringLiteral("^folvara-work-([0-9]{1,10})-[A-Za-z0-9]{6}$"));
    return pattern;
}

} // namespace

QString makeWorkFolder(FVError *error)
{
    const QString root = AppLocations::temporaryDirectory();
    QDir().mkpath(root);
    int code = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = root + QLatin1Char('/') + workFolderPrefix() + QLatin1Char('-')
                             + QString::number(getpid()) + QLatin1Char('-') + randomSuffix();
        // mkdir() fails when the name exists in any form, so the folder returned is new and empty,
        // and 0700 keeps other users out. The caller removes it with removeWorkFolder(); the
        // process number in its name lets a later run do so after a kill.
        if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0)
            return path;
        code = errno;
        if (code != EEXIST)
            break;
    }
    failWithErrno(code, root, error);
    return QString();
}

void removeWorkFolder(const QString &folder)
{
    // QDir takes an empty path for the current directory, so without this test a failed
    // makeWorkFolder() would end in deleting that.
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
}

int removeAbandonedWorkFolders()
{
    const QString root = AppLocations::temporaryDirectory();
    const QStringList names =
        QDir(root).entryList({workFolderPrefix() + QStringLiteral("-*")},
                             QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    int removed = 0;
    for (const QString &name : names) {
        const QRegularExpressionMatch match = workFolderPattern().match(name);
        // Folders of this process are skipped too, since its own number is running. A number taken
        // over by another program only delays the removal to a later run.
        if (!match.hasMatch() || processIsRunning(match.captured(1).toLongLong()))
            continue;
        const QString path = root + QLatin1Char('/') + name;
        struct stat status;
        // The temporary directory may be shared with other users, so only real folders owned by
        // this user are read and removed.
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode)
            || status.st_uid != ::getuid())
            continue;
        QFile note(path + QLatin1Char('/') + QLatin1String(kOutputFoldersNote));
        // A few folders per run; a note grown larger is no note of ours.
        if (note.size() < 1024 * 1024 && note.open(QIODevice::ReadOnly)) {
            // Each line ends in a newline, so the last piece of the split is empty: "/a\n/b\n"
            // gives "/a", "/b" and an empty one, skipped below.
            const QList<QByteArray> lines = note.readAll().split('\n');
            for (const QByteArray &line : lines) {
                if (!line.isEmpty())
                    removeStaleTemporaryFiles(QFile::decodeName(line));
            }
        }
        // Comes after the sweep because the note inside is the only record of those folders.
        if (QDir(path).removeRecursively()) {
            ++removed;
            FV_LOG(QStringLiteral("Removed %1, left by a run that never finished").arg(path));
        }
    }
    return removed;
}

} // namespace FileWriting
