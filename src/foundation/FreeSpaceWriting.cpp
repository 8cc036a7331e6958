#include "FreeSpaceWriting.h"

#include "PathsManager.h"
#include "Utilities+Alerts.h"
#include "Utilities+SystemQueries.h"

#include <platform/Dispatch.h>
#include <platform/FVError.h>
#include <platform/Log.h>

#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>

namespace {

// Free bytes of the volume the path would be written to; std::nullopt when no folder of the
// path exists (the write is then allowed and fails or succeeds on its own).
std::optional<double> freeBytesForPath(const QString &path)
{
    const QString folder = Utilities::getFirstRootExistPath(path);
    if (folder.isEmpty()) {
        FV_LOG(QStringLiteral("Path %1 doesn't exist").arg(path));
        return std::nullopt;
    }
    // Unreadable sizes come back as (0, 0): nothing is free, the write is refused.
    return Utilities::readPartitionSizeAtPath(folder).free * 1000000.0;
}

void showNotEnoughFreeSpaceAlert()
{
    if (Dispatch::isMainThread()) {
        Utilities::displayNotEnoughFreeSpaceAlert();
        return;
    }
    Dispatch::main(nullptr, [] { Utilities::displayNotEnoughFreeSpaceAlert(); });
}

bool writeBytes(const QByteArray &data, const QString &path, bool atomically, FVError *error)
{
    if (atomically) {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
            return true;
        setError(error, QString::fromLatin1(kFreeSpaceWritingErrorDomain), 1,
                 QStringLiteral("Could not write %1: %2").arg(path, file.errorString()));
        return false;
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size()
        && file.flush()) {
        file.close();
        return true;
    }
    setError(error, QString::fromLatin1(kFreeSpaceWritingErrorDomain), 1,
             QStringLiteral("Could not write %1: %2").arg(path, file.errorString()));
    return false;
}

} // namespace

bool verifyFreeDiskSpaceAtPath(const QByteArray &data, const QString &path)
{
    const std::optional<double> freeBytes = freeBytesForPath(path);
    if (!freeBytes)
        return true;
    return *freeBytes >= double(data.size()) + double(MIN_RESERVE_MEMMORY_SIZE);
}

bool writeToFileIfEnoughFreeDiskSpace(const QByteArray &data, const QString &path, bool atomically)
{
    if (!verifyFreeDiskSpaceAtPath(data, path)) {
        showNotEnoughFreeSpaceAlert();
        return false;
    }
    return writeBytes(data, path, atomically, nullptr);
}

bool verifyFreeDiskSpaceToStoreFileAtPath(const QString &text, const QString &path)
{
    const std::optional<double> freeBytes = freeBytesForPath(path);
    if (!freeBytes || *freeBytes >= double(text.size()))
        return true;
    showNotEnoughFreeSpaceAlert();
    return false;
}

bool writeToFileIfEnoughFreeDiskSpace(const QString &text, const QString &path, bool atomically,
                                      QStringConverter::Encoding encoding, FVError *error)
{
    if (!verifyFreeDiskSpaceToStoreFileAtPath(text, path)) {
        setError(error, QString::fromLatin1(kFreeSpaceWritingErrorDomain), 2,
                 QStringLiteral("Not enough free disk space to write %1").arg(path));
        return false;
    }
    QStringEncoder encoder(encoding);
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) {
        // A text the encoding cannot hold is not written with losses.
        setError(error, QString::fromLatin1(kFreeSpaceWritingErrorDomain), 3,
                 QStringLiteral("The text cannot be written in the chosen encoding"));
        return false;
    }
    return writeBytes(bytes, path, atomically, error);
}
