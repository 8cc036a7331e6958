// An IDML package read into memory through minizip, over the bytes of the archive.
#include "IDMLPackage.h"

#include <platform/FVError.h>

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <unzip.h>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace {

// The archive's bytes as a minizip stream.
struct PackageMemoryStream
{
    // Borrowed, not owned: the bytes must outlive the archive opened over them. The position stays
    // between 0 and their size, which the read and seek functions below both keep up.
    const QByteArray *data = nullptr;
    qint64 position = 0;
};

voidpf packageStreamOpen(voidpf opaque, const void *, int mode)
{
    // Any mode but plain reading is turned down. The handle returned is the stream passed as
    // opaque, so nothing is allocated here and closing has nothing to free.
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    auto *stream = static_cast<PackageMemoryStream *>(opaque);
    stream->position = 0;
    return stream;
}

uLong packageStreamRead(voidpf, voidpf handle, void *buffer, uLong size)
{
    auto *stream = static_cast<PackageMemoryStream *>(handle);
    const qint64 available = stream->data->size() - stream->position;
    // A read past the end is cut to what is left, and the short count tells minizip so: with 10
    // bytes, position 8 and 4 asked for, it returns 2.
    const qint64 count = std::clamp<qint64>(qint64(size), 0, std::max<qint64>(available, 0));
    if (count > 0)
        std::memcpy(buffer, stream->data->constData() + stream->position, size_t(count));
    stream->position += count;
    return uLong(count);
}

uLong packageStreamWrite(voidpf, voidpf, const void *, uLong)
{
    // Zero bytes written is a failure to minizip; the archive is read-only.
    return 0;
}

ZPOS64_T packageStreamTell(voidpf, voidpf handle)
{
    return ZPOS64_T(static_cast<PackageMemoryStream *>(handle)->position);
}

long packageStreamSeek(voidpf, voidpf handle, ZPOS64_T offset, int origin)
{
    auto *stream = static_cast<PackageMemoryStream *>(handle);
    const qint64 size = stream->data->size();
    // The offset is unsigned. Refusing anything beyond the size first keeps the conversions to
    // qint64 and the additions below from overflowing.
    if (offset > ZPOS64_T(size))
        return -1;
    qint64 target = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        target = qint64(offset);
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        target = stream->position + qint64(offset);
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        // As the offset cannot be negative, only 0 gets through the range check from here, which
        // is the seek used to find the size.
        target = size + qint64(offset);
        break;
    default:
        return -1;
    }
    // A refused seek leaves the position untouched: at 60 of 100 bytes, moving on by 50 gives 110
    // and returns -1.
    if (target < 0 || target > size)
        return -1;
    stream->position = target;
    return 0;
}

int packageStreamClose(voidpf, voidpf)
{
    // The stream is a local of readData and goes away with it.
    return 0;
}

int packageStreamError(voidpf, voidpf)
{
    return 0;
}

// Unix file kinds other than plain files and folders (links, devices, pipes) are refused.
bool isRefusedEntryKind(const unz_file_info64 &info)
{
    // The high byte of the "version made by" field names the system that wrote the entry. For Unix
    // the upper 16 bits of the external attributes hold the file mode: 0xA1FF0000 gives 0xA1FF,
    // octal 120777, a symbolic link, which is refused. A kind of 0 means none was stored and is
    // accepted.
    const uLong hostSystem = info.version >> 8;
    if (hostSystem != 3) // only Unix archivers store a file kind
        return false;
    const uLong mode = info.external_fa >> 16;
    const uLong kind = mode & S_IFMT;
    return kind != 0 && kind != S_IFREG && kind != S_IFDIR;
}

} // namespace

// Accepts relative names with "/" between components, such as "Stories/a.xml" or the folder
// "Stories/", and refuses "/a", "a/../b", "a//b" and "C:a". The names become the keys of the
// parts, which xmlPartsInFolder matches by their folder prefix.
bool IDMLPackage::isAcceptableEntryName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : name) {
        // Besides control characters this refuses the backslash, which some systems take as a path
        // separator and which the split below would not see.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('\\'))
            return false;
    }
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return false; // a drive letter
    const QStringList components = name.split(QLatin1Char('/'));
    // "Stories/" splits into "Stories" and an empty last component, the one place where an empty
    // component is allowed.
    for (qsizetype i = 0; i < components.size(); ++i) {
        const QString &component = components.at(i);
        if (component == QLatin1String("..") || component == QLatin1String("."))
            return false;
        // Only a folder entry may end with "/", and no name holds "//".
        if (component.isEmpty() && i != components.size() - 1)
            return false;
    }
    return true;
}

IDMLPackage IDMLPackage::withParts(const QHash<QString, QByteArray> &parts)
{
    // The parts are taken as given: neither the name rules nor the limits of readData are applied.
    // The byte total is summed up so that it matches the parts here too.
    IDMLPackage package;
    package.m_parts = parts;
    for (const QByteArray &bytes : parts)
        package.m_totalBytes += bytes.size();
    return package;
}

const QByteArray *IDMLPackage::part(const QString &name) const
{
    const auto it = m_parts.constFind(name);
    // The pointer leads into the package's own table, so it must not be used after the package is
    // gone or its parts have changed. A part that exists but is empty gives a valid pointer, not
    // nullptr.
    return it == m_parts.constEnd() ? nullptr : &it.value();
}

QStringList IDMLPackage::xmlPartsInFolder(const QString &folder) const
{
    const QString prefix = folder + QLatin1Char('/');
    QStringList names;
    for (auto it = m_parts.constBegin(); it != m_parts.constEnd(); ++it) {
        const QString &name = it.key();
        // Takes direct children only: for "Spreads", "Spreads/a.xml" counts but "Spreads/b/a.xml"
        // does not. The length test demands at least one character before the extension, which
        // leaves out "Spreads/.xml".
        if (name.startsWith(prefix) && name.size() > prefix.size() + 4
            && name.indexOf(QLatin1Char('/'), prefix.size()) < 0
            && name.endsWith(QLatin1String(".xml")))
            names.append(name);
    }
    // A hash has no dependable order, so sorting is what makes the result repeatable. It goes by
    // character: "a10.xml" comes before "a2.xml".
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<IDMLPackage> IDMLPackage::readFile(const QString &path, FVError *error,
                                                 const IDMLPackageLimits &limits)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return failWith<std::optional<IDMLPackage>>(
            error, kErrorDomain, Unreadable,
            QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
    // Tested before reading, so that an oversized file is not loaded at all.
    if (file.size() > limits.maxPackageBytes)
        return failWith<std::optional<IDMLPackage>>(
            error, kErrorDomain, TooLarge,
            QStringLiteral("%1 is larger than %2 bytes")
                .arg(path, QString::number(limits.maxPackageBytes)));
    // read() sizes its buffer to what it is asked for: the file's own size, and one byte
    // more to see a file that grew past it since.
    const QByteArray data = file.read(std::min(file.size(), limits.maxPackageBytes) + 1);
    // The size test at the start of readData is what turns the extra byte into an error: a file at
    // the limit that has grown arrives as one byte too many.
    return readData(data, error, limits);
}

std::optional<IDMLPackage> IDMLPackage::readData(const QByteArray &zipData, FVError *error,
                                                 const IDMLPackageLimits &limits)
{
    using Result = std::optional<IDMLPackage>;
    if (zipData.size() > limits.maxPackageBytes)
        return failWith<Result>(error, kErrorDomain, TooLarge,
                                QStringLiteral("the package is larger than %1 bytes")
                                    .arg(limits.maxPackageBytes));
    // Declared before the guard that closes the archive, so it is still there when unzClose calls
    // back into it. The caller's bytes are used in place, without a copy.
    PackageMemoryStream stream{&zipData, 0};
    zlib_filefunc64_def functions{};
    functions.zopen64_file = packageStreamOpen;
    functions.zread_file = packageStreamRead;
    functions.zwrite_file = packageStreamWrite;
    functions.ztell64_file = packageStreamTell;
    functions.zseek64_file = packageStreamSeek;
    functions.zclose_file = packageStreamClose;
    functions.zerror_file = packageStreamError;
    functions.opaque = &stream;

    // The name is a mere label; the open function ignores it and uses the opaque stream.
    unzFile archive = unzOpen2_64("package", &functions);
    if (!archive)
        return failWith<Result>(error, kErrorDomain, Unreadable,
                                QStringLiteral("the package is not a zip archive"));
    const auto closeArchive = qScopeGuard([archive] { unzClose(archive); });

    IDMLPackage package;
    qint64 entries = 0;
    // A zip entry stores its name length in 16 bits, so the longest name and its terminating NUL
    // fit.
    std::vector<char> nameBuffer(65536 + 1);
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    int rc = unzGoToFirstFile(archive);
    // Reaching the end of the list at once is no error: the loop is skipped and the result is a
    // package without parts.
    if (rc != UNZ_OK && rc != UNZ_END_OF_LIST_OF_FILE)
        return failWith<Result>(error, kErrorDomain, Unreadable,
                                QStringLiteral("the package's directory cannot be read"));
    for (; rc == UNZ_OK; rc = unzGoToNextFile(archive)) {
        // Folder entries count towards the limit too, as they are skipped further down.
        if (++entries > limits.maxEntries)
            return failWith<Result>(error, kErrorDomain, TooLarge,
                                    QStringLiteral("the package holds more than %1 entries")
                                        .arg(limits.maxEntries));
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(archive, &info, nameBuffer.data(), uLong(nameBuffer.size()),
                                    nullptr, 0, nullptr, 0)
            != UNZ_OK)
            return failWith<Result>(error, kErrorDomain, Damaged,
                                    QStringLiteral("an entry of the package cannot be read"));
        const size_t nameLength = std::min<size_t>(info.size_filename, nameBuffer.size() - 1);
        // A NUL inside the name makes strlen stop early: "a.xml", NUL, ".txt" has a stored length
        // of 10 but measures 5. Without the test, one entry could go by two names.
        if (std::strlen(nameBuffer.data()) != nameLength)
            return failWith<Result>(error, kErrorDomain, RefusedEntry,
                                    QStringLiteral("an entry name holds a NUL character"));
        const QString name = QString::fromUtf8(nameBuffer.data(), qsizetype(nameLength));
        if (!isAcceptableEntryName(name))
            return failWith<Result>(
                error, kErrorDomain, RefusedEntry,
                QStringLiteral("the entry name \"%1\" is not allowed in a package").arg(name));
        if (isRefusedEntryKind(info))
            return failWith<Result>(
                error, kErrorDomain, RefusedEntry,
                QStringLiteral("the entry \"%1\" is a link or special file").arg(name));
        // Bit 0 of the entry's flags marks encryption, and no password is ever supplied here.
        if (info.flag & 1)
            return failWith<Result>(
                error, kErrorDomain, RefusedEntry,
                QStringLiteral("the entry \"%1\" is encrypted").arg(name));
        // Comes after the checks on name, kind and encryption, so folder entries have to pass
        // those as well.
        if (name.endsWith(QLatin1Char('/')))
            continue; // a folder entry carries nothing
        // A second insert would replace the first part while the byte total kept counting both.
        if (package.m_parts.contains(name))
            return failWith<Result>(
                error, kErrorDomain, RefusedEntry,
                QStringLiteral("the entry name \"%1\" is repeated").arg(name));
        if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
            return failWith<Result>(
                error, kErrorDomain, RefusedEntry,
                QStringLiteral("the entry \"%1\" uses an unknown compression").arg(name));
        // The claimed size is tested first, which spares inflating an entry that already admits to
        // being too large. The claim may be wrong, so the loop below tests the real size again.
        if (qint64(info.uncompressed_size) > limits.maxEntryBytes
            || package.m_totalBytes + qint64(info.uncompressed_size) > limits.maxTotalBytes)
            return failWith<Result>(error, kErrorDomain, TooLarge,
                                    QStringLiteral("the entry \"%1\" is too large").arg(name));

        if (unzOpenCurrentFile(archive) != UNZ_OK)
            return failWith<Result>(error, kErrorDomain, Damaged,
                                    QStringLiteral("the entry \"%1\" cannot be opened").arg(name));
        // Closes the entry on the failure returns inside the loop, and before the archive itself,
        // since guards run in reverse order.
        auto closeEntry = qScopeGuard([archive] { unzCloseCurrentFile(archive); });
        QByteArray bytes;
        // At most 1 MiB is set aside on the strength of the claimed size; beyond that the buffer
        // grows with the data that really arrives.
        bytes.reserve(qsizetype(std::min<qint64>(qint64(info.uncompressed_size), 1 << 20)));
        // At least 1, because it is the divisor of the ratio below.
        const qint64 compressed = std::max<qint64>(qint64(info.compressed_size), 1);
        for (;;) {
            const int read = unzReadCurrentFile(archive, chunk.data(), unsigned(chunk.size()));
            if (read < 0)
                return failWith<Result>(
                    error, kErrorDomain, Damaged,
                    QStringLiteral("the entry \"%1\" does not inflate").arg(name));
            if (read == 0)
                break;
            // The limits are applied to the size including this chunk before it is appended, so
            // the buffer never goes beyond them.
            const qint64 inflated = bytes.size() + read;
            if (inflated > qint64(info.uncompressed_size))
                return failWith<Result>(
                    error, kErrorDomain, Damaged,
                    QStringLiteral("the entry \"%1\" is larger than it claims").arg(name));
            if (inflated > limits.maxEntryBytes
                || package.m_totalBytes + inflated > limits.maxTotalBytes)
                return failWith<Result>(error, kErrorDomain, TooLarge,
                                        QStringLiteral("the entry \"%1\" is too large").arg(name));
            // The division drops the remainder: with a limit of 100 and 1,000 compressed bytes,
            // 100,999 bytes still pass and 101,000 do not. Entries up to the floor are exempt,
            // since short repetitive data can reach high ratios legitimately.
            if (inflated > limits.ratioCheckFloor
                && inflated / compressed > limits.maxCompressionRatio)
                return failWith<Result>(
                    error, kErrorDomain, TooLarge,
                    QStringLiteral("the entry \"%1\" inflates more than %2 times")
                        .arg(name, QString::number(limits.maxCompressionRatio)));
            bytes.append(chunk.constData(), read);
        }
        if (qint64(bytes.size()) != qint64(info.uncompressed_size))
            return failWith<Result>(
                error, kErrorDomain, Damaged,
                QStringLiteral("the entry \"%1\" is shorter than it claims").arg(name));
        // The guard would discard the result of closing, and that is where minizip reports a wrong
        // checksum once an entry has been read to its end. The part is stored only after this
        // succeeds.
        closeEntry.dismiss();
        if (unzCloseCurrentFile(archive) != UNZ_OK)
            return failWith<Result>(
                error, kErrorDomain, Damaged,
                QStringLiteral("the entry \"%1\" fails its checksum").arg(name));
        package.m_totalBytes += bytes.size();
        package.m_parts.insert(name, bytes);
    }
    // The loop also stops when moving to the next entry fails; only the end-of-list code shows
    // that the whole directory was visited.
    if (rc != UNZ_END_OF_LIST_OF_FILE)
        return failWith<Result>(error, kErrorDomain, Damaged,
                                QStringLiteral("the package's directory is damaged"));
    return package;
}
