/*
 * Fills a package name template with cleaned values and then cuts its extension.
 */
#include "PackageFilenameManager.h"

namespace {

bool isNameCharacter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9')
           || c == U'_';
}

} // namespace

QString PackageFilenameManager::createPageFoleTemplatesingTemplate(const QString &nameTemplate,
                                                                   const PackageFilenameData &data)
{
    QString result = nameTemplate;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        // Only values are cleaned, so slashes and dots of the template survive, while no value can
        // bring in a new placeholder, folder or extension.
        result.replace(QLatin1Char('<') + it.key() + QLatin1Char('>'),
                       replaceSprecialCharactersFromName(it.value()));
    }
    const qsizetype slash = result.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = result.lastIndexOf(QLatin1Char('.'));
    // A dot counts only in the last component: "a/b.zip" becomes "a/b", "a.b/c" stays.
    if (dot > slash)
        result.truncate(dot);
    return result;
}

QString PackageFilenameManager::replaceSprecialCharactersFromName(const QString &name)
{
    QString result;
    result.reserve(name.size());
    // Whole code points are read, so a surrogate pair gives one "_", not two.
    for (const char32_t c : name.toUcs4())
        result.append(isNameCharacter(c) ? QChar(char16_t(c)) : QChar(u'_'));
    return result;
}
