/*
 * Sets the title only when the lookup finds a translation.
 */
#include "LocalizableBox.h"

void LocalizableBox::awakeFromNib()
{
    if (const std::optional<QString> text = localizedText(localizableString()))
        setTitle(*text);
}
