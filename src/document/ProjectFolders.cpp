/*
 * Checks names and places of project folders before anything is removed; the removal runs only
 * after the direct-child test has passed.
 */
#include "ProjectFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace ProjectFolders {

bool isCanonicalProjectUUID(const QString &text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9A-Fa-f]{8}(-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12}")));
    return pattern.match(text).hasMatch();
}

bool isDirectChildOfFolder(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    // Within "/p", "a/../b" becomes "/p/b" and passes, while "a/b" has the parent "/p/a" and
    // fails.
    const QFileInfo entry(QDir::cleanPath(QDir(folder).absoluteFilePath(path)));
    const QString name = entry.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    const QString parent = QFileInfo(entry.path()).canonicalFilePath();
    const QString expected = QFileInfo(folder).canonicalFilePath();
    // A missing folder resolves to an empty string, so without the first test two missing folders
    // would compare equal.
    return !parent.isEmpty() && parent == expected;
}

bool removeDirectChild(const QString &path, const QString &folder)
{
    if (!isDirectChildOfFolder(path, folder))
        return false;
    const QFileInfo entry(path);
    // isDir() follows links, so the link test must come first.
    if (entry.isSymLink() || !entry.isDir())
        return QFile::remove(path);
    return QDir(path).removeRecursively();
}

} // namespace ProjectFolders
