#include "LocalizableTextFiled.h"

#include "Localizable_p.h"

void LocalizableTextFiled::awakeFromNib()
{
    if (const std::optional<QString> text = Localizable::localizedText(m_localizableString))
        setText(*text);
}
