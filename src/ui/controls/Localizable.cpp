/*
 * Looks a key up in the string table; getting the key itself back counts as no translation.
 */
#include "Localizable_p.h"

#include <foundation/LocalizedStrings.h>

namespace Localizable {

std::optional<QString> localizedText(const QString &key)
{
    if (key.isNull())
        return std::nullopt;
    const QString text = LocalizedStrings::text(key);
    if (text == key)
        return std::nullopt;
    return text;
}

} // namespace Localizable
