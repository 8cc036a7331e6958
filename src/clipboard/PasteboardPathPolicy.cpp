/*
 * Decides whether a path from a pasteboard may be imported, resolving links before testing the
 * file type and the extension.
 */
#include "PasteboardPathPolicy.h"

#include <QDir>
#include <QFileInfo>

namespace PasteboardPathPolicy {

QStringList importableExtensions()
{
    return {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("tiff"),
            QStringLiteral("tif"), QStringLiteral("psd"),  QStringLiteral("png")};
}

std::optional<QString> importableFilePath(const QString &pathFromPasteboard)
{
    if (pathFromPasteboard.isEmpty() || pathFromPasteboard.contains(QChar(u'\0'))
        || !QDir::isAbsolutePath(pathFromPasteboard))
        return std::nullopt;
    const QString canonical = QFileInfo(pathFromPasteboard).canonicalFilePath();
    if (canonical.isEmpty())
        return std::nullopt;
    const QFileInfo target(canonical);
    if (!target.isFile() || target.isSymLink())
        return std::nullopt;
    // The suffix is that of the resolved target, so a link named photo.jpg that leads to notes.txt
    // is refused, while SCAN.JPG passes after lower-casing.
    if (!importableExtensions().contains(target.suffix().toLower()))
        return std::nullopt;
    return canonical;
}

} // namespace PasteboardPathPolicy
