#include "LocalizableMenuItem.h"

#include "Localizable_p.h"

void LocalizableMenuItem::awakeFromNib()
{
    if (const std::optional<QString> text = Localizable::localizedText(m_localizableString))
        setText(*text);
}
