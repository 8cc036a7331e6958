#pragma once
#include <QString>

/// Output names that come from outside (album specifications are downloaded with the
/// catalogue, project names come from files) made safe to write under an export folder.
namespace OutputPathGuard {

/// One path component: "/", "\\" and NUL become "_"; a name that is "." or ".." (or nothing)
/// is refused and gives an empty text.
QString safeFileName(const QString &name);
/// A relative folder of any depth: separators kept, each component as safeFileName, refused
/// and empty components dropped (so the folder never climbs above its root).
QString safeRelativeFolder(const QString &folder);
/// `root` joined with the relative folder and file name, cleaned; empty unless the result lies
/// strictly inside the root, also after the symbolic links of its existing folders are
/// resolved.
QString pathInside(const QString &root, const QString &relativeFolder, const QString &fileName);

} // namespace OutputPathGuard
