#pragma once
#include <cstdint>

/// The zip packer: one archive from a list of files or from a folder tree, written by minizip,
/// with an optional password, a compression level (0 stores) and progress callbacks. Files are
/// copied through one 16,384-byte buffer, never read whole; entries of 2^32 - 1 bytes or more
/// get the zip64 extension. Errors go to standard error as they happen. Paths are UTF-8 byte
/// strings. Any thread; nothing is shared between calls.
///
/// Results: 0 success; -1 a failed entry or an archive that cannot be opened; a negative
/// minizip code when closing an entry fails; -202 or -203 from the folder listing.

struct fvzipCallbacks
{
    /// Before the archive is opened: archive path, bytes processed (0), total bytes.
    void (*willCreateArchive)(const char *archivePath, int64_t processed, int64_t total,
                              void *userData) = nullptr;
    /// After every block read from a file: the running count over the whole archive.
    void (*didUpdateArchive)(const char *archivePath, const char *filePath, int64_t processed,
                             int64_t total, void *userData) = nullptr;
    /// Once at the end, also after a failure.
    void (*didCreateArchive)(const char *archivePath, int64_t processed, void *userData) = nullptr;
    /// The copy buffer could not be had (code 0) or the archive could not be finished.
    void (*didFailArchive)(const char *archivePath, int64_t processed, int64_t total,
                           void *userData, int32_t code) = nullptr;
    void *userData = nullptr;
};

/// Entry names are the paths without their leading separators.
int32_t fvzipCreateAESEncryptedZipArchiveFromFileList(const char *archivePath, int32_t count,
                                                      const char *const *paths,
                                                      const char *password, int32_t level,
                                                      const fvzipCallbacks *callbacks);
int32_t fvzipCreateZipArchiveFromFileList(const char *archivePath, int32_t count,
                                          const char *const *paths, int32_t level,
                                          const fvzipCallbacks *callbacks);
/// Every file below the folder; entry names begin with the folder's own name. Folders whose
/// names begin with "." are left out, files so named are packed.
int32_t fvzipCreateAESEncryptedZipArchiveFromDirectory(const char *archivePath,
                                                       const char *folderPath,
                                                       const char *password, int32_t level,
                                                       const fvzipCallbacks *callbacks);
int32_t fvzipCreateZipArchiveFromDirectory(const char *archivePath, const char *folderPath,
                                           int32_t level, const fvzipCallbacks *callbacks);

namespace FVZipNaming {
/// The path behind the base folder's parent ("Package/Sub/b.jpg"); the base name when the
/// path does not lie below that parent.
char *relativeFileName(const char *path, const char *baseFolder);
/// The path without its leading "/" and "\\" characters.
char *fullFilePath(const char *path);
/// The last path component.
char *fileName(const char *path);
} // namespace FVZipNaming

// The packer's file helpers.

/// Size in bytes (0 when the file cannot be opened); prints "File : %s is %ld bytes".
int64_t fileSize(const char *path);
/// 1 when the file can be opened for reading.
int isFileExist(const char *path);
/// Appends every file below `folder` (ending in "/") to the malloc'ed array; 0, -202 or -203.
int findFilesInDirectory(const char *folder, int32_t *count, char ***paths, int64_t *totalBytes);
/// New strings: folder joined with the name; the second also ends in "/".
char *addFileNameToPath(const char *folder, const char *name);
char *addSubdirectoryToPath(const char *folder, const char *name);
/// The large-file threshold of an entry.
constexpr int64_t kFVZipLargeFileSize = 0xffffffffLL;
/// The file is at least that large: its entry gets the zip64 extension.
bool isLargeFile(const char *path);
