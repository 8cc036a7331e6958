#include "LocalizableMenu.h"

#include "Localizable_p.h"

void LocalizableMenu::awakeFromNib()
{
    if (const std::optional<QString> text = Localizable::localizedText(m_localizableString))
        setTitle(*text);
}
