#pragma once
#include <QString>

/// Checks on the names and places of the project's own folders, whose names come from files.
namespace ProjectFolders {

/// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" in hexadecimal digits of either case.
bool isCanonicalProjectUUID(const QString &text);

/// True when `path`, with "." and ".." resolved, names an entry directly inside `folder`
/// (itself resolved through links); the entry itself need not exist.
bool isDirectChildOfFolder(const QString &path, const QString &folder);

/// Removes whatever lies at `path` (a folder with its contents; a link, never what it points
/// at), only when it is a direct child of `folder`; false when refused or not removed.
bool removeDirectChild(const QString &path, const QString &folder);

} // namespace ProjectFolders
