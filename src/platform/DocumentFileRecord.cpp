/*
 * Remembers a file by its stat values and keeps a descriptor open on its folder. note() and
 * noteOpenFile() set the stamp first and then call holdFolderOf(), which depends on it. Later
 * differsAt() takes a fresh stamp of the same path and compares, while currentFolder() asks the
 * kernel where the held folder lies now. The object owns that descriptor, with -1 for none;
 * replacing or forgetting it closes the old one.
 */
#include "DocumentFileRecord.h"

#include <QFile>
#include <QFileInfo>

#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// The path the kernel gives for an open descriptor; it follows renames.
std::optional<QString> pathOfDescriptor(int descriptor)
{
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(descriptor);
    char target[4096];
    const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
    if (length <= 0)
        return std::nullopt;
    // readlink() writes no terminating zero, so the length bounds the bytes.
    return QFile::decodeName(QByteArray(target, int(length)));
}

} // namespace

DocumentFileRecord::~DocumentFileRecord()
{
    forget();
}

DocumentFileRecord::DocumentFileRecord(DocumentFileRecord &&other) noexcept
{
    *this = std::move(other);
}

DocumentFileRecord &DocumentFileRecord::operator=(DocumentFileRecord &&other) noexcept
{
    if (this == &other)
        return *this;
    // Closes this object's own folder before it takes the other's. The exchange leaves -1 behind,
    // so the descriptor has one owner and is closed once.
    forget();
    m_stamp = std::exchange(other.m_stamp, std::nullopt);
    m_path = std::exchange(other.m_path, QString());
    m_folder = std::exchange(other.m_folder, -1);
    m_folderPath = std::exchange(other.m_folderPath, QString());
    return *this;
}

std::optional<DocumentFileRecord::Stamp> DocumentFileRecord::stampAt(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return Stamp{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
                 qint64(status.st_mtim.tv_sec), qint64(status.st_mtim.tv_nsec)};
}

std::optional<DocumentFileRecord::Stamp> DocumentFileRecord::stampOf(int descriptor)
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return std::nullopt;
    return Stamp{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
                 qint64(status.st_mtim.tv_sec), qint64(status.st_mtim.tv_nsec)};
}

void DocumentFileRecord::note(const QString &path)
{
    m_stamp = stampAt(path);
    holdFolderOf(path);
}

void DocumentFileRecord::noteOpenFile(const QString &path, int descriptor)
{
    // A negative descriptor falls back to a look by path.
    m_stamp = descriptor >= 0 ? stampOf(descriptor) : stampAt(path);
    holdFolderOf(path);
}

void DocumentFileRecord::holdFolderOf(const QString &path)
{
    m_path = QFileInfo(path).absoluteFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    if (m_folder >= 0)
        ::close(m_folder);
    m_folder = -1;
    m_folderPath.clear();
    // m_stamp has to be set before this point. If the open below fails, the stamp stays:
    // differsAt() still works, and currentFolder() gives nothing.
    if (!m_stamp)
        return;
    // O_PATH: the folder is only named, never read, and needs no read right.
    m_folder = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folder >= 0)
        m_folderPath = folder;
}

void DocumentFileRecord::followTo(const QString &path)
{
    if (!m_stamp)
        return;
    // Stamp and descriptor stay, so differsAt() answers for the new path from here on and no
    // longer for the old one.
    m_path = QFileInfo(path).absoluteFilePath();
    m_folderPath = QFileInfo(m_path).absolutePath();
}

void DocumentFileRecord::forget()
{
    m_stamp.reset();
    m_path.clear();
    if (m_folder >= 0)
        ::close(m_folder);
    m_folder = -1;
    m_folderPath.clear();
}

bool DocumentFileRecord::differsAt(const QString &path) const
{
    if (!m_stamp || QFileInfo(path).absoluteFilePath() != m_path)
        return false;
    const std::optional<Stamp> now = stampAt(path);
    // A copy put in place by a rename has another inode and differs even with equal size and time.
    return now && *now != *m_stamp;
}

std::optional<QString> DocumentFileRecord::currentFolder() const
{
    if (!m_stamp || m_folder < 0)
        return std::nullopt;
    // With /a/b held and renamed to /a/c, the link reads /a/c; the check below then finds the same
    // device and inode under that name.
    const std::optional<QString> now = pathOfDescriptor(m_folder);
    if (!now || !now->startsWith(QLatin1Char('/')))
        return std::nullopt;
    struct stat held {};
    struct stat named {};
    // The name must still lead to the held folder: a removed one is named with a " (deleted)"
    // mark, and a new folder may have been made under the old name.
    if (::fstat(m_folder, &held) != 0
        || ::stat(QFile::encodeName(*now).constData(), &named) != 0 || held.st_dev != named.st_dev
        || held.st_ino != named.st_ino)
        return std::nullopt;
    return *now;
}
