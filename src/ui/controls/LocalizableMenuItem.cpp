/*
 * Changes the item's text only if its key has a translation.
 */
#include "LocalizableMenuItem.h"

void LocalizableMenuItem::awakeFromNib()
{
    if (const std::optional<QString> text = localizedText(localizableString()))
        setText(*text);
}
