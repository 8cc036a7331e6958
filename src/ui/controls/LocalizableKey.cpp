/*
 * Treats a lookup that returns the key itself as no translation, so callers keep their text.
 */
#include "LocalizableKey.h"

#include <foundation/LocalizedStrings.h>

std::optional<QString> LocalizableKey::localizedText(const QString &key)
{
    if (key.isNull())
        return std::nullopt;
    const QString text = LocalizedStrings::text(key);
    if (text == key)
        return std::nullopt;
    return text;
}
