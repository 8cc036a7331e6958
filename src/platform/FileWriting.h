#pragma once
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

struct FVError;

/// The one way the program writes a file. A write first checks that the volume has room, then
/// (atomically) goes through a temporary file in the target's folder that is flushed to disk and
/// renamed over the target, so the target is always either the old file or the whole new one.
/// A failure names the file; a full disk says so and names the disk as well.
///
/// Temporary files are named ".<file name>.fvtmp-<process id>-<6 letters or digits>". A write
/// killed half-way leaves one behind; every later write into the same folder removes those whose
/// process no longer runs (or that are older than a day) and nothing else, and so does the next
/// launch (removeAbandonedWorkFolders), which knows every folder a process wrote into.
namespace FileWriting {

inline constexpr const char *kErrorDomain = "com.example.Folvara.FileWriting";

/// Codes of kErrorDomain.
enum Error : qint64 {
    WriteFailed = 1,
    DiskFull = 2,
    ReadOnlyDisk = 3,
    NoPermission = 4,
};

/// A step that works on a temporary file by its path: it writes the whole file there (a
/// library that opens the path itself) or changes it in place (tagging); false with *error when
/// it failed.
using FileStep = std::function<bool(const QString &temporaryPath, FVError *error)>;

struct Options
{
    /// Through a temporary file renamed over the target; otherwise the target is truncated and
    /// written in place.
    bool atomically = true;
    /// Free bytes the volume must keep beyond the data's length.
    qint64 reserveBytes = 0;
    /// Off only for a caller that has made its own free-space check.
    bool checkFreeSpace = true;
    /// Flushed to the disk before it is renamed into place. Off only for files the program can
    /// make again (caches): they are still renamed into place whole.
    bool durable = true;
    /// Runs on the temporary file once its bytes are in, before it is flushed and renamed over
    /// the target (ExifTool tags it there, so the target never shows untagged); a failure
    /// removes the temporary file and leaves the target as it was. Atomic writes only.
    FileStep finish = {};
};

/// Total and free bytes of the volume holding an existing folder, or std::nullopt (with *error)
/// when they cannot be read. The default reads QStorageInfo; tests install their own.
using VolumeSizeQuery =
    std::function<std::optional<std::pair<qint64, qint64>>(const QString &folder, FVError *error)>;
/// Installs the query every free-space check uses; an empty function restores the default.
void setVolumeSizeQuery(VolumeSizeQuery query);
std::optional<std::pair<qint64, qint64>> volumeSize(const QString &folder, FVError *error);

/// The path itself or its nearest ancestor that names an existing folder; the empty text when
/// there is none; a null text for a null path.
QString nearestExistingFolder(const QString &path);
/// The mount point of the volume holding the nearest existing folder of `path`.
QString diskName(const QString &path);

/// False, with a DiskFull error naming the disk and the file, when the volume of `path` has
/// fewer free bytes than `bytes`; false with WriteFailed when its sizes cannot be read. True
/// (and logged) when no folder of the path exists: the write then fails or succeeds on its own.
bool hasRoomFor(qint64 bytes, const QString &path, FVError *error = nullptr);

/// For a DiskFull error of hasRoomFor(): the bytes the write needed (its data and the reserve)
/// and the bytes the disk had free then; std::nullopt for any other error.
std::optional<std::pair<qint64, qint64>> neededAndFreeBytes(const FVError &error);

/// Why a file of `bytes` could not be written at `path` now: a read-only disk, a missing
/// permission (both tested on the nearest existing folder) or a full disk; a null error when
/// none of these holds. For telling a user what went wrong after a write failed.
FVError writeProblemAt(const QString &path, qint64 bytes = 1);

/// The error to report when a write at `path` failed for a reason only a library knows (its
/// message, `reason`): writeProblemAt() when the folder is read-only, not writable or has no
/// room for `bytes`, else WriteFailed naming the file and the reason.
FVError failureAt(const QString &path, const QString &reason, qint64 bytes = 1);

/// Writes `data` to `path` when the volume keeps `options.reserveBytes` free beyond it. The
/// target's folder must exist. An existing target keeps its permissions; a link is followed and
/// the file it names is replaced. Failures are not logged: the error says what failed.
bool writeFile(const QByteArray &data, const QString &path, const Options &options = {},
               FVError *error = nullptr);

/// Makes the file at `path` as writeFile() does, with its bytes written by `produce` into the
/// temporary file (created empty, with the old file's permissions) instead of from memory: for
/// files too large to hold, or made by a library that writes to a path. Then `options.finish`
/// runs, the file is flushed and renamed over the target. The free-space check asks for
/// `options.reserveBytes`. On any failure the temporary file goes and the target is untouched.
bool writeFileWith(const QString &path, const FileStep &produce, const Options &options = {},
                   FVError *error = nullptr);

/// A fresh temporary name beside `target` (the file is not created): for work files that grow
/// next to their target before it is written; removeStaleTemporaryFiles() knows the name.
QString temporaryPathFor(const QString &target);

/// Writes `data` over an existing regular file from `offset` on, in place, and cuts the file
/// after it; the bytes in front of `offset` are neither read nor written. For files that grow
/// at their end, where rewriting the whole file would cost what it holds: a write cut short
/// leaves the file damaged from `offset` on, so the caller keeps what it needs to mend it.
/// Checks room for `data` and `options.reserveBytes` (`atomically` is not used).
bool replaceTail(const QString &path, qint64 offset, const QByteArray &data,
                 const Options &options = {}, FVError *error = nullptr);

/// Runs between a temporary file's last byte reaching the disk and its rename over the target
/// (the temporary's path, the target); an empty function removes it. For tests that stop a
/// write at that point.
using BeforeRenameHook = std::function<void(const QString &temporaryPath, const QString &target)>;
void setBeforeRenameHook(BeforeRenameHook hook);

/// Runs each time a file's bytes are flushed to the disk (the file's path); an empty function
/// removes it. For tests that count the flushes of a write.
using FlushHook = std::function<void(const QString &path)>;
void setFlushHook(FlushHook hook);

/// True for the names writeFile() gives its temporary files (also with the suffix ExifTool
/// gives its own temporary copy of one).
bool isTemporaryFileName(const QString &fileName);
/// Removes from `folder` the temporary files of writes that never finished: regular files with
/// a temporary name whose process is gone, or older than a day. Links, folders and every other
/// name stay. Returns how many were removed.
int removeStaleTemporaryFiles(const QString &folder);

/// A new folder of this process in the temporary folder (AppLocations), for the work files of
/// one run (a package before it is zipped, a document before it is packed); named as temporary
/// files are, readable by this user only. Empty, with *error, when it cannot be made. The run
/// removes it with removeWorkFolder(); one left by a killed run goes with
/// removeAbandonedWorkFolders().
QString makeWorkFolder(FVError *error = nullptr);
/// Removes a work folder with everything in it (links inside are removed, never followed).
void removeWorkFolder(const QString &folder);
/// For the launch: removes the work folders whose process no longer runs. Each process notes,
/// in a work folder of its own, every folder it made a temporary file in; those folders are
/// swept first (removeStaleTemporaryFiles: only temporary files of ended writes), so the
/// files a killed export left beside its targets go too. Links and folders of other names or
/// other users stay. Returns how many folders were removed.
int removeAbandonedWorkFolders();

} // namespace FileWriting
