#pragma once
#include <QString>

/// The program's one string table: key -> English text, read from the resource
/// "Localizable.json". A missing key gives the key itself.
namespace LocalizedStrings {
QString text(const QString &key);
/// Reads the table now unless it has been read; for reading it on another thread ahead of
/// the first text.
void load();
/// Reloads the table (after the resource folder changed).
void reload();
} // namespace LocalizedStrings

/// The text of a key written in the source.
inline QString localized(const char *key)
{
    return LocalizedStrings::text(QString::fromLatin1(key));
}
