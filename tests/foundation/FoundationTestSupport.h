/*
 * Gives the foundation tests helpers for file times and gathers the shared global helpers under
 * one namespace.
 */
#pragma once
#include <foundation/Utilities+SystemQueries.h>

#include <platform/ResourceLocator.h>

#include <TestEnvironment.h>
#include <TestFiles.h>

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
    // 1500 ms become 1 s and 500000000 ns. The access time, times[0], is set to the same moment as
    // the modification time, times[1].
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
    // Fractions of a day work: 0.5 goes back 43200 seconds.
    return QDateTime::currentDateTimeUtc().addSecs(-qint64(days * 86400.0));
}

using ::readFile;
using ::ScopedResourceDirectory;
using ::ScopedVolumeSize;
using ::writeFile;

} // namespace FoundationTest
