#pragma once
#include <QByteArray>
#include <QString>
#include <QStringConverter>

#include <platform/FileWriting.h>

struct FVError;

// Writes that happen only when the volume has room. The volume is the one of the nearest
// existing folder of the path; 1 MB = 1,000,000 bytes. Unreadable volume sizes refuse the write;
// a path without any existing folder is allowed (and logged). The refusal alert is shown on the
// main thread, so the writes may run on any thread. The writes go through FileWriting.

/// False when the volume has fewer free bytes than the data's length + MIN_RESERVE_MEMMORY_SIZE.
bool verifyFreeDiskSpaceAtPath(const QByteArray &data, const QString &path);
/// Writes the data when verifyFreeDiskSpaceAtPath() agrees (atomically: through a temporary
/// file renamed into place); otherwise shows the not-enough-free-space alert and answers false.
/// The alert is shown as well when the disk fills up during the write.
bool writeToFileIfEnoughFreeDiskSpace(const QByteArray &data, const QString &path, bool atomically);
/// The same, with what failed in *error (a full disk names the disk and the file).
bool writeToFileIfEnoughFreeDiskSpace(const QByteArray &data, const QString &path, bool atomically,
                                      FVError *error);

/// False, with the not-enough-free-space alert, when the volume has fewer free bytes than the
/// text's length in UTF-16 code units (no reserve).
bool verifyFreeDiskSpaceToStoreFileAtPath(const QString &text, const QString &path);
/// Writes the text in `encoding` when verifyFreeDiskSpaceToStoreFileAtPath() agrees.
bool writeToFileIfEnoughFreeDiskSpace(const QString &text, const QString &path, bool atomically,
                                      QStringConverter::Encoding encoding, FVError *error);

/// Error domain of the checked writes; codes 1 (write failed) and 2 (disk full) are
/// FileWriting's, 3: the text cannot be held by the chosen encoding.
inline constexpr const char *kFreeSpaceWritingErrorDomain = FileWriting::kErrorDomain;
