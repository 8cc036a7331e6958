#include "FVZip.h"

#include <minizip/zip.h>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <sys/stat.h>

namespace {

constexpr size_t kFVZipBufferSize = 16384;

using FVZipNamingFunction = char *(*)(const char *path, const char *baseFolder);

char *fvzipDuplicate(const char *text, size_t length)
{
    char *copy = static_cast<char *>(std::malloc(length + 1));
    if (!copy)
        return nullptr;
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

char *fvzipPlainFileName(const char *path, const char *)
{
    return FVZipNaming::fileName(path);
}

/// A copy of the folder path ending in "/"; none for an absent or empty path.
char *normalizeDirectoryPath(const char *path)
{
    if (!path || !*path)
        return nullptr;
    const size_t length = std::strlen(path);
    if (path[length - 1] == '/')
        return fvzipDuplicate(path, length);
    char *copy = static_cast<char *>(std::malloc(length + 2));
    if (!copy)
        return nullptr;
    std::memcpy(copy, path, length);
    copy[length] = '/';
    copy[length + 1] = '\0';
    return copy;
}

/// The modification time, broken down in local time; 1 when the file could be examined.
int filetime(const char *path, tm_zip *date, uLong *dosDate)
{
    *dosDate = 0;
    std::time_t when = 0;
    int examined = 0;
    if (std::strcmp(path, "-") != 0) {
        char name[256];
        std::strncpy(name, path, sizeof name - 1);
        name[sizeof name - 1] = '\0';
        const size_t length = std::strlen(name);
        if (length > 0 && name[length - 1] == '/')
            name[length - 1] = '\0';
        struct stat info {};
        if (::stat(name, &info) == 0) {
            when = info.st_mtime;
            examined = 1;
        }
    }
    struct tm local {};
    ::localtime_r(&when, &local);
    date->tm_sec = uInt(local.tm_sec);
    date->tm_min = uInt(local.tm_min);
    date->tm_hour = uInt(local.tm_hour);
    date->tm_mday = uInt(local.tm_mday);
    date->tm_mon = uInt(local.tm_mon);
    date->tm_year = uInt(local.tm_year);
    return examined;
}

int fileCrc(const char *path, void *buffer, size_t bufferSize, uLong *result)
{
    std::FILE *file = std::fopen(path, "rb");
    if (!file)
        return -1;
    uLong crc = crc32(0L, Z_NULL, 0);
    int status = 0;
    for (;;) {
        const size_t read = std::fread(buffer, 1, bufferSize, file);
        if (read < bufferSize && !std::feof(file)) {
            std::fprintf(stderr, "error in reading %s\n", path);
            status = -1;
            break;
        }
        if (read > 0)
            crc = crc32(crc, static_cast<const Bytef *>(buffer), uInt(read));
        if (read < bufferSize)
            break;
    }
    std::fclose(file);
    *result = crc;
    return status;
}

void freeFileList(int32_t count, char **paths)
{
    for (int32_t i = 0; i < count; ++i)
        std::free(paths[i]);
    std::free(paths);
}

/// Lists a folder; on failure frees what it gathered and leaves the outputs untouched.
int createFileList(const char *folder, int32_t *count, char ***paths, int64_t *totalBytes)
{
    int32_t found = 0;
    char **list = nullptr;
    int64_t total = 0;
    const int status = findFilesInDirectory(folder, &found, &list, &total);
    if (status != 0) {
        freeFileList(found, list);
        return status;
    }
    *count = found;
    *paths = list;
    *totalBytes = total;
    return 0;
}

/// Packs one open file into a new entry; the result as the packer reports it.
int fvzipPackFile(zipFile zip, const char *archivePath, const char *path, const char *entryName,
                  const char *password, int32_t level, void *buffer, int64_t *processed,
                  int64_t total, const fvzipCallbacks *callbacks)
{
    zip_fileinfo info{};
    filetime(path, &info.tmz_date, &info.dosDate);
    uLong crc = 0;
    if (password && fileCrc(path, buffer, kFVZipBufferSize, &crc) != 0)
        return -1;
    // Opened before the entry is begun, so a file that vanished leaves no empty entry behind.
    std::FILE *file = std::fopen(path, "rb");
    if (!file) {
        std::fprintf(stderr, "error in opening %s for reading\n", path);
        return -1;
    }
    const int zip64 = isLargeFile(path) ? 1 : 0;
    int result = zipOpenNewFileInZip4_64(zip, entryName, &info, nullptr, 0, nullptr, 0, nullptr,
                                         level != 0 ? Z_DEFLATED : 0, level, 0, -MAX_WBITS,
                                         DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, password, crc, 0, 0,
                                         zip64);
    if (result != ZIP_OK) {
        std::fprintf(stderr, "error in opening %s in zipfile (%d)\n", path, result);
        std::fclose(file);
        return -1;
    }
    while (result == ZIP_OK) {
        const size_t read = std::fread(buffer, 1, kFVZipBufferSize, file);
        if (read < kFVZipBufferSize && !std::feof(file)) {
            std::fprintf(stderr, "error in reading %s\n", path);
            result = -1;
            break;
        }
        if (read > 0) {
            result = zipWriteInFileInZip(zip, buffer, unsigned(read));
            if (result < 0) {
                std::fprintf(stderr, "error in writing %s in the zipfile (%d)\n", path, result);
                break;
            }
            *processed += int64_t(read);
            if (callbacks && callbacks->didUpdateArchive)
                callbacks->didUpdateArchive(archivePath, path, *processed, total,
                                            callbacks->userData);
        }
        if (read < kFVZipBufferSize)
            break;
    }
    std::fclose(file);
    if (result < 0)
        return -1; // the entry stays open; closing the archive closes it
    result = zipCloseFileInZip(zip);
    if (result != ZIP_OK)
        std::fprintf(stderr, "error in closing %s in the zipfile (%d)\n", path, result);
    return result;
}

int32_t createAESEncryptedZipArchiveFromFileList(const char *archivePath, int32_t count,
                                                 const char *const *paths, const char *password,
                                                 int32_t level, const fvzipCallbacks *callbacks,
                                                 const char *baseFolder, int64_t totalBytes,
                                                 FVZipNamingFunction naming)
{
    if (!naming)
        naming = fvzipPlainFileName;
    void *buffer = std::malloc(kFVZipBufferSize);
    if (!buffer) {
        std::fprintf(stderr, "Error allocating memory\n");
        if (callbacks && callbacks->didFailArchive)
            callbacks->didFailArchive(archivePath, 0, totalBytes, callbacks->userData, 0);
        return -1;
    }
    if (callbacks && callbacks->willCreateArchive)
        callbacks->willCreateArchive(archivePath, 0, totalBytes, callbacks->userData);
    int64_t processed = 0;
    int32_t result = 0;
    zipFile zip = zipOpen64(archivePath, APPEND_STATUS_CREATE);
    if (!zip) {
        std::fprintf(stderr, "error opening %s\n", archivePath);
        result = -1;
    }
    for (int32_t i = 0; zip && result == 0 && i < count; ++i) {
        char *entryName = naming(paths[i], baseFolder);
        if (!entryName) {
            result = -1;
            break;
        }
        result = fvzipPackFile(zip, archivePath, paths[i], entryName, password, level, buffer,
                               &processed, totalBytes, callbacks);
        std::free(entryName);
    }
    const int closed = zipClose(zip, nullptr);
    if (closed != ZIP_OK) {
        std::fprintf(stderr, "error in closing %s (%d)\n", archivePath, closed);
        if (callbacks && callbacks->didFailArchive)
            callbacks->didFailArchive(archivePath, processed, totalBytes, callbacks->userData,
                                      closed);
    }
    if (callbacks && callbacks->didCreateArchive)
        callbacks->didCreateArchive(archivePath, processed, callbacks->userData);
    std::free(buffer);
    return result;
}

} // namespace

int32_t fvzipCreateAESEncryptedZipArchiveFromFileList(const char *archivePath, int32_t count,
                                                      const char *const *paths,
                                                      const char *password, int32_t level,
                                                      const fvzipCallbacks *callbacks)
{
    return createAESEncryptedZipArchiveFromFileList(
        archivePath, count, paths, password, level, callbacks, nullptr, 0,
        [](const char *path, const char *) { return FVZipNaming::fullFilePath(path); });
}

int32_t fvzipCreateZipArchiveFromFileList(const char *archivePath, int32_t count,
                                          const char *const *paths, int32_t level,
                                          const fvzipCallbacks *callbacks)
{
    return fvzipCreateAESEncryptedZipArchiveFromFileList(archivePath, count, paths, nullptr,
                                                         level, callbacks);
}

int32_t fvzipCreateAESEncryptedZipArchiveFromDirectory(const char *archivePath,
                                                       const char *folderPath,
                                                       const char *password, int32_t level,
                                                       const fvzipCallbacks *callbacks)
{
    char *folder = normalizeDirectoryPath(folderPath);
    if (!folder)
        return -202;
    int32_t count = 0;
    char **paths = nullptr;
    int64_t total = 0;
    const int listed = createFileList(folder, &count, &paths, &total);
    if (listed != 0) {
        std::free(folder);
        return listed;
    }
    const int32_t result = createAESEncryptedZipArchiveFromFileList(
        archivePath, count, paths, password, level, callbacks, folderPath, total,
        FVZipNaming::relativeFileName);
    freeFileList(count, paths);
    std::free(folder);
    return result;
}

int32_t fvzipCreateZipArchiveFromDirectory(const char *archivePath, const char *folderPath,
                                           int32_t level, const fvzipCallbacks *callbacks)
{
    return fvzipCreateAESEncryptedZipArchiveFromDirectory(archivePath, folderPath, nullptr, level,
                                                          callbacks);
}

namespace FVZipNaming {

char *relativeFileName(const char *path, const char *baseFolder)
{
    if (baseFolder) {
        const size_t length = std::strlen(baseFolder);
        // The last "/" before the folder's last character: its parent's end.
        size_t p = 0;
        for (size_t i = length >= 2 ? length - 1 : 0; i > 0; --i) {
            if (baseFolder[i - 1] == '/') {
                p = i - 1;
                break;
            }
        }
        if (p != 0 && std::strncmp(path, baseFolder, p) == 0 && path[p] == '/')
            return fvzipDuplicate(path + p + 1, std::strlen(path + p + 1));
    }
    return fileName(path);
}

char *fullFilePath(const char *path)
{
    while (*path == '/' || *path == '\\')
        ++path;
    return fvzipDuplicate(path, std::strlen(path));
}

char *fileName(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    const char *name = slash ? slash + 1 : path;
    return fvzipDuplicate(name, std::strlen(name));
}

} // namespace FVZipNaming

int64_t fileSize(const char *path)
{
    int64_t size = 0;
    if (std::FILE *file = std::fopen(path, "rb")) {
        if (::fseeko(file, 0, SEEK_END) == 0)
            size = int64_t(::ftello(file));
        std::fclose(file);
    }
    std::printf("File : %s is %ld bytes\n", path, long(size));
    return size;
}

bool isLargeFile(const char *path)
{
    struct stat info {};
    return ::stat(path, &info) == 0 && int64_t(info.st_size) >= kFVZipLargeFileSize;
}

int isFileExist(const char *path)
{
    std::FILE *file = std::fopen(path, "rb");
    if (!file)
        return 0;
    std::fclose(file);
    return 1;
}

char *addFileNameToPath(const char *folder, const char *name)
{
    const size_t a = std::strlen(folder);
    const size_t b = std::strlen(name);
    char *joined = static_cast<char *>(std::malloc(a + b + 1));
    if (!joined)
        return nullptr;
    std::memcpy(joined, folder, a);
    std::memcpy(joined + a, name, b + 1);
    return joined;
}

char *addSubdirectoryToPath(const char *folder, const char *name)
{
    const size_t a = std::strlen(folder);
    const size_t b = std::strlen(name);
    char *joined = static_cast<char *>(std::malloc(a + b + 2));
    if (!joined)
        return nullptr;
    std::memcpy(joined, folder, a);
    std::memcpy(joined + a, name, b);
    joined[a + b] = '/';
    joined[a + b + 1] = '\0';
    return joined;
}

int findFilesInDirectory(const char *folder, int32_t *count, char ***paths, int64_t *totalBytes)
{
    DIR *directory = ::opendir(folder);
    if (!directory) {
        std::fprintf(stderr, "error in opening directory : %s", folder);
        return -202;
    }
    int status = 0;
    while (status == 0) {
        const dirent *entry = ::readdir(directory);
        if (!entry)
            break;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            char *full = addFileNameToPath(folder, entry->d_name);
            struct stat info {};
            isFolder = full && ::lstat(full, &info) == 0 && S_ISDIR(info.st_mode);
            std::free(full);
        }
        if (!isFolder) {
            char **grown = static_cast<char **>(std::realloc(*paths, sizeof(char *) * size_t(*count + 1)));
            if (!grown) {
                std::fprintf(stderr, "error in allocating memmory.\n");
                status = -203;
                break;
            }
            *paths = grown;
            char *full = addFileNameToPath(folder, entry->d_name);
            if (!full) {
                std::fprintf(stderr, "error in allocating memmory.\n");
                status = -203;
                break;
            }
            (*paths)[*count] = full;
            *count += 1;
            if (totalBytes)
                *totalBytes += fileSize(full);
            continue;
        }
        if (entry->d_name[0] == '.')
            continue;
        char *sub = addSubdirectoryToPath(folder, entry->d_name);
        if (!sub) {
            status = -203;
            break;
        }
        status = findFilesInDirectory(sub, count, paths, totalBytes);
        std::free(sub);
    }
    if (::closedir(directory) != 0) {
        std::fprintf(stderr, "error in closing directory.\n");
        return -202;
    }
    return status;
}
