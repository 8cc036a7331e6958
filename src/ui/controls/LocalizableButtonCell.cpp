/*
 * Keeps the button's existing text when its key yields none.
 */
#include "LocalizableButtonCell.h"

void LocalizableButtonCell::awakeFromNib()
{
    if (const std::optional<QString> text = localizedText(localizableString()))
        setText(*text);
}
