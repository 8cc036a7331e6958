#pragma once
#include <QString>
#include <QStringList>

#include <optional>

/// What a paste may do with a file path that arrived on a pasteboard (another process may
/// have written it): only import a regular file with an importable extension. Nothing is ever
/// written to or removed at such a path.
namespace PasteboardPathPolicy {

/// "jpg", "jpeg", "tiff", "tif", "psd", "png" (compared in lower case).
QStringList importableExtensions();

/// The canonical path of the file to import, or none when the path is not absolute, does not
/// exist, is not a regular file after resolving links, or has no importable extension.
std::optional<QString> importableFilePath(const QString &pathFromPasteboard);

} // namespace PasteboardPathPolicy
