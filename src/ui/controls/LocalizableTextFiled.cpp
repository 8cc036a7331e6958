/*
 * Overwrites the label's text only when the key is translated.
 */
#include "LocalizableTextFiled.h"

void LocalizableTextFiled::awakeFromNib()
{
    if (const std::optional<QString> text = localizedText(localizableString()))
        setText(*text);
}
