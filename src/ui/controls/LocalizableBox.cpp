#include "LocalizableBox.h"

#include "Localizable_p.h"

void LocalizableBox::awakeFromNib()
{
    if (const std::optional<QString> text = Localizable::localizedText(m_localizableString))
        setTitle(*text);
}
