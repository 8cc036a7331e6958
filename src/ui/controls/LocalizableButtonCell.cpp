#include "LocalizableButtonCell.h"

#include "Localizable_p.h"

void LocalizableButtonCell::awakeFromNib()
{
    if (const std::optional<QString> text = Localizable::localizedText(m_localizableString))
        setText(*text);
}
