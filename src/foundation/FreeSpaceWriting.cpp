/*
 * Writes data or text to a file after checking for room, and alerts the user when space is short.
 * Data leaves the check to FileWriting, with a reserve; text is checked here first, then encoded.
 * Both then pass through write(), which also raises the alert if the disk turns out to be full.
 */
#include "FreeSpaceWriting.h"

#include "PathsManager.h"
#include "Utilities+Alerts.h"

#include <platform/Dispatch.h>
#include <platform/FVError.h>

#include <QStringEncoder>

namespace {

void showNotEnoughFreeSpaceAlert(const QString &path, qint64 neededBytes)
{
    if (Dispatch::isMainThread()) {
        Utilities::displayNotEnoughFreeSpaceAlert(path, neededBytes);
        return;
    }
    // The lambda holds its own copies of the path and size, so it does not depend on the caller's
    // variables still existing.
    Dispatch::main(nullptr, [path, neededBytes] {
        Utilities::displayNotEnoughFreeSpaceAlert(path, neededBytes);
    });
}

bool write(const QByteArray &data, const QString &path, const FileWriting::Options &options,
           FVError *error)
{
    // A local error lets the disk-full code be examined even when the caller passed no error
    // pointer.
    FVError writeError;
    if (FileWriting::writeFile(data, path, options, &writeError))
        return true;
    if (writeError.code == FileWriting::DiskFull)
        showNotEnoughFreeSpaceAlert(path, qint64(data.size()) + options.reserveBytes);
    return failWith(error, writeError);
}

} // namespace

bool verifyFreeDiskSpaceAtPath(const QByteArray &data, const QString &path)
{
    return FileWriting::hasRoomFor(qint64(data.size()) + MIN_RESERVE_MEMMORY_SIZE, path);
}

bool writeToFileIfEnoughFreeDiskSpace(const QByteArray &data, const QString &path, bool atomically)
{
    return writeToFileIfEnoughFreeDiskSpace(data, path, atomically, nullptr);
}

bool writeToFileIfEnoughFreeDiskSpace(const QByteArray &data, const QString &path, bool atomically,
                                      FVError *error)
{
    return write(data, path, {.atomically = atomically, .reserveBytes = MIN_RESERVE_MEMMORY_SIZE},
                 error);
}

bool verifyFreeDiskSpaceToStoreFileAtPath(const QString &text, const QString &path)
{
    if (FileWriting::hasRoomFor(text.size(), path))
        return true;
    showNotEnoughFreeSpaceAlert(path, text.size());
    return false;
}

bool writeToFileIfEnoughFreeDiskSpace(const QString &text, const QString &path, bool atomically,
                                      QStringConverter::Encoding encoding, FVError *error)
{
    // Text needs only its length in UTF-16 code units, whatever it takes once encoded.
    if (!FileWriting::hasRoomFor(text.size(), path, error)) {
        showNotEnoughFreeSpaceAlert(path, text.size());
        return false;
    }
    QStringEncoder encoder(encoding);
    // Storing the result as a QByteArray runs the conversion, which encode() only prepares.
    // hasError() means something only after that.
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) {
        // A text the encoding cannot hold is not written with losses.
        return failWith(error, kFreeSpaceWritingErrorDomain, 3,
                        QStringLiteral("The text cannot be written in the chosen encoding"));
    }
    // The space check is switched off because the text was already measured by its own rule above;
    // a second check would apply a different size.
    return write(bytes, path, {.atomically = atomically, .checkFreeSpace = false}, error);
}
