#pragma once
#include <foundation/Utilities+SystemQueries.h>

#include <platform/ResourceLocator.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>

namespace FoundationTest {

/// Sets the modification time of a file, folder or link (the link itself, not its target).
inline bool setModificationTime(const QString &path, const QDateTime &time)
{
    const qint64 msecs = time.toMSecsSinceEpoch();
    struct timespec times[2];
    times[0].tv_sec = time_t(msecs / 1000);
    times[0].tv_nsec = long(msecs % 1000) * 1000000;
    times[1] = times[0];
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW)
           == 0;
}

inline QDateTime daysAgo(double days)
{
    return QDateTime::currentDateTimeUtc().addSecs(-qint64(days * 86400.0));
}

inline bool writeFile(const QString &path, const QByteArray &contents = QByteArray())
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(contents) == contents.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Resources read from another folder while it lives.
class ScopedResourceDirectory
{
public:
    explicit ScopedResourceDirectory(const QString &directory)
        : m_previous(ResourceLocator::resourceDirectory())
    {
        ResourceLocator::setResourceDirectory(directory);
    }
    ~ScopedResourceDirectory() { ResourceLocator::setResourceDirectory(m_previous); }

private:
    QString m_previous;
};

/// Every volume reports the given byte counts while it lives; std::nullopt makes the volume
/// unreadable. The folder asked about is kept in `askedFolder`.
class ScopedVolumeSize
{
public:
    ScopedVolumeSize(std::optional<qint64> totalBytes, std::optional<qint64> freeBytes)
    {
        Utilities::setVolumeSizeQuery(
            [this, totalBytes, freeBytes](const QString &folder, FVError *) {
                askedFolder = folder;
                if (!totalBytes || !freeBytes)
                    return std::optional<std::pair<qint64, qint64>>();
                return std::optional<std::pair<qint64, qint64>>(
                    std::make_pair(*totalBytes, *freeBytes));
            });
    }
    ~ScopedVolumeSize() { Utilities::setVolumeSizeQuery({}); }
    ScopedVolumeSize(const ScopedVolumeSize &) = delete;
    ScopedVolumeSize &operator=(const ScopedVolumeSize &) = delete;

    QString askedFolder;
};

} // namespace FoundationTest
