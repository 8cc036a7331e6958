/*
 * Writes a list of the project's images as an HTML table with name, identifier and original path,
 * one row per image; each value passes through the escaping in `cell` before it joins the page.
 */
#include "ImagesManager.h"

#include <foundation/FreeSpaceWriting.h>

namespace {

/// Names and paths are outside text: escaped, they cannot add markup to the page.
QString htmlEscaped(const QString &value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        // Each character is looked at once, so the ampersand of an entity just written is not
        // escaped again: `a<b&c` becomes `a&lt;b&amp;c`.
        switch (c.unicode()) {
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        case '"':
            escaped += QLatin1String("&quot;");
            break;
        case '\'':
            escaped += QLatin1String("&#39;");
            break;
        default:
            escaped += c;
            break;
        }
    }
    return escaped;
}

QString cell(const QString &value)
{
    return QStringLiteral("<td>") + htmlEscaped(value) + QStringLiteral("</td>");
}

} // namespace

QString ImagesManager::allFileNamesAsHTML() const
{
    QString html = QStringLiteral("<html><head></head><body><table border=\"2\">"
                                  "<tr><td>Name</td><td>UUID</td><td>Original Path</td></tr>");
    // Rows come in the dictionary's own order, not in that of m_arrayUUIDs. With no images the
    // table has just its heading row.
    for (const ImageResourcePtr &image : m_dictImageResources)
        html += QStringLiteral("<tr>") + cell(image->name()) + cell(image->uuid())
                + cell(image->pathToOriginalFile()) + QStringLiteral("</tr>");
    html += QStringLiteral("</table></body></html>");
    return html;
}

void ImagesManager::exportFileNamesToPath(const QString &path) const
{
    writeToFileIfEnoughFreeDiskSpace(allFileNamesAsHTML(), path, false, QStringConverter::Utf8,
                                     nullptr);
}
