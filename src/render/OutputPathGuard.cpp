/*
 * Turns outside names into paths under an export folder in two stages. The first cleans text
 * alone, component by component; pathInside then joins what it is given, without cleaning names
 * itself, and checks the result as text and against the disk. An empty string is the refusal
 * throughout.
 */
#include "OutputPathGuard.h"

#include <platform/FileWriting.h>

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

bool isInside(const QString &path, const QString &root)
{
    // The closing slash keeps "/out" from matching "/output/a.jpg"; the size test excludes the
    // root itself.
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return path.startsWith(prefix) && path.size() > prefix.size();
}

} // namespace

namespace OutputPathGuard {

QString safeFileName(const QString &name)
{
    QString result = name;
    for (QChar &c : result) {
        if (c == u'/' || c == u'\\' || c == QChar(u'\0'))
            c = u'_';
    }
    // Tested after the replacement, so "/.." survives as the plain name "_..".
    if (result.isEmpty() || result == QLatin1String(".") || result == QLatin1String(".."))
        return QString();
    return result;
}

QString safeRelativeFolder(const QString &folder)
{
    QStringList components;
    for (const QString &part : folder.split(QLatin1Char('/'))) {
        // Leading, doubled and trailing slashes yield empty parts, dropped like "..": "../a//b"
        // becomes "a/b".
        const QString component = safeFileName(part);
        if (!component.isEmpty())
            components.append(component);
    }
    return components.join(QLatin1Char('/'));
}

QString pathInside(const QString &root, const QString &relativeFolder, const QString &fileName)
{
    if (root.isEmpty() || fileName.isEmpty())
        return QString();
    const QString cleanRoot = QDir::cleanPath(QDir(root).absolutePath());
    QString joined = cleanRoot;
    if (!relativeFolder.isEmpty())
        joined += QLatin1Char('/') + relativeFolder;
    // Folding ".." first lets the prefix test see the real target.
    joined = QDir::cleanPath(joined + QLatin1Char('/') + fileName);
    if (!isInside(joined, cleanRoot))
        return QString();
    // Links inside the export folder may point anywhere: what exists of the path must still
    // resolve to a place inside the resolved root.
    const QString existing = FileWriting::nearestExistingFolder(QFileInfo(joined).path());
    const QString resolvedRoot = QFileInfo(cleanRoot).canonicalFilePath();
    if (!existing.isEmpty() && !resolvedRoot.isEmpty()) {
        const QString resolved = QFileInfo(existing).canonicalFilePath();
        // Equality is accepted here because a file directly in the root has the root as its
        // folder.
        if (resolved != resolvedRoot && !isInside(resolved, resolvedRoot))
            return QString();
    }
    return joined;
}

} // namespace OutputPathGuard
