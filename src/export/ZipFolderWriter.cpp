/*
 * Packs a folder tree into a zip archive with minizip. zipFolder hands FileWriting a callback that
 * builds the archive at a temporary path; the callback runs zipInto, which adds entries one by one
 * through zipAddEntry. Each file is read whole into memory before it is added. The first failure
 * stops the loop, and the name of the entry concerned travels back through `problem` into the
 * message.
 */
#include "ZipFolderWriter.h"

#include <platform/FVError.h>
#include <platform/FileWriting.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <minizip/zip.h>

#include <zlib.h>

namespace {

bool zipAddEntry(zipFile zip, const QString &name, const QByteArray &data, bool stored,
                 const QDateTime &time)
{
    zip_fileinfo info{};
    const QDate date = time.date();
    const QTime clock = time.time();
    info.tmz_date.tm_year = uInt(date.year());
    // minizip counts months from 0, QDate from 1: March is 3 here and stored as 2.
    info.tmz_date.tm_mon = uInt(date.month() - 1);
    info.tmz_date.tm_mday = uInt(date.day());
    info.tmz_date.tm_hour = uInt(clock.hour());
    info.tmz_date.tm_min = uInt(clock.minute());
    info.tmz_date.tm_sec = uInt(clock.second());
    const QByteArray utf8 = name.toUtf8();
    // The last argument turns on the zip64 form, needed once the data exceeds the 32-bit size
    // field.
    if (zipOpenNewFileInZip4_64(zip, utf8.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                stored ? 0 : Z_DEFLATED, stored ? 0 : Z_DEFAULT_COMPRESSION, 0,
                                -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                1 << 11 /* names in UTF-8 */, data.size() > 0xffffffffLL ? 1 : 0)
        != ZIP_OK)
        return false;
    qsizetype written = 0;
    while (written < data.size()) {
        // minizip takes an unsigned length, so data goes in pieces of at most 1 MiB: 2.5 MiB takes
        // three calls, empty data none.
        const unsigned chunk = unsigned(std::min<qsizetype>(data.size() - written, 1 << 20));
        if (zipWriteInFileInZip(zip, data.constData() + written, chunk) != ZIP_OK) {
            zipCloseFileInZip(zip);
            return false;
        }
        written += chunk;
    }
    // Closing flushes the remaining compressed bytes, so an entry counts as written only if this
    // succeeds too.
    return zipCloseFileInZip(zip) == ZIP_OK;
}

// Packs the folder into a new archive at `archive`; false with the entry that failed.
bool zipInto(const QDir &root, const QString &archive, QString *problem)
{
    zipFile zip = zipOpen64(QFile::encodeName(archive).constData(), APPEND_STATUS_CREATE);
    if (!zip) {
        *problem = archive;
        return false;
    }
    bool ok = true;
    const QDateTime now = QDateTime::currentDateTime();
    // Package formats of this kind expect "mimetype" as the first entry and uncompressed, so it is
    // added ahead of the sorted list. A folder without one is packed all the same.
    const QString mimetype = root.filePath(QStringLiteral("mimetype"));
    if (QFileInfo(mimetype).isFile()) {
        QFile file(mimetype);
        ok = file.open(QIODevice::ReadOnly)
             && zipAddEntry(zip, QStringLiteral("mimetype"), file.readAll(), true, now);
        if (!ok)
            *problem = QStringLiteral("mimetype");
    }
    QStringList entries;
    QDirIterator it(root.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(it.next());
    // The iterator promises no order. Sorting makes it repeatable and puts a folder before its
    // contents, as its path is a prefix of theirs.
    entries.sort();
    for (const QString &path : std::as_const(entries)) {
        if (!ok)
            break;
        const QFileInfo info(path);
        const QString relative = root.relativeFilePath(path);
        // Skips just the top-level "mimetype", already written above; one in a subfolder has a
        // longer relative path. Symbolic links are left out.
        if (relative == QLatin1String("mimetype") || info.isSymLink())
            continue;
        if (info.isDir()) {
            // The trailing slash marks a directory entry, which keeps empty folders in the
            // archive.
            ok = zipAddEntry(zip, relative + QLatin1Char('/'), QByteArray(), true, now);
        } else {
            QFile file(path);
            ok = file.open(QIODevice::ReadOnly)
                 && zipAddEntry(zip, relative, file.readAll(), false, info.lastModified());
        }
        if (!ok)
            *problem = relative;
    }
    // zipClose stands first in the condition so that it runs even after a failure and releases the
    // handle. An earlier problem is kept, not replaced by the archive's name.
    if (zipClose(zip, nullptr) != ZIP_OK && ok) {
        ok = false;
        *problem = archive;
    }
    return ok;
}

} // namespace

namespace ZipFolderWriter {

bool zipFolder(const QString &folder, const QString &destination, QString *errorMessage)
{
    const auto fail = [errorMessage](const QString &message) {
        if (errorMessage)
            *errorMessage = message;
        return false;
    };
    const QDir root(folder);
    if (!root.exists())
        return fail(QStringLiteral("The folder %1 does not exist.").arg(folder));
    QString problem;
    FVError error;
    const bool written = FileWriting::writeFileWith(
        destination,
        [&](const QString &temporary, FVError *) { return zipInto(root, temporary, &problem); },
        {.checkFreeSpace = false}, &error);
    if (written)
        return true;
    // An empty `problem` means zipInto reported nothing, so the failure arose in the file writing
    // around it and that error's message is used.
    return fail(problem.isEmpty() ? error.message
                                  : QStringLiteral("The archive %1 could not be written (%2).")
                                        .arg(destination, problem));
}

} // namespace ZipFolderWriter
