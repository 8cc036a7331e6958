#pragma once
#include <QString>

/// Packs a folder into a zip archive with minizip: the file "mimetype", when the folder holds
/// one, first and stored (as packages such as IDML require), every other file below the folder
/// deflated under its relative path, folders as their own entries. The archive is written
/// through FileWriting (a temporary file beside the destination, flushed and renamed over it
/// when complete), so a failure or a kill leaves no partial archive and the old one whole.
/// Thread-safe.
namespace ZipFolderWriter {

/// False with a message when a file cannot be read or the archive cannot be written.
bool zipFolder(const QString &folder, const QString &destination, QString *errorMessage);

} // namespace ZipFolderWriter
