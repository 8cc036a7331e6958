/*
 * Leaves the menu's present title when no translation is found.
 */
#include "LocalizableMenu.h"

void LocalizableMenu::awakeFromNib()
{
    if (const std::optional<QString> text = localizedText(localizableString()))
        setTitle(*text);
}
