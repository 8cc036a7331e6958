#include "LocalizableButton.h"

#include "Localizable_p.h"

void LocalizableButton::awakeFromNib()
{
    if (const std::optional<QString> text = Localizable::localizedText(m_localizableString))
        setText(*text);
    if (const std::optional<QString> text = Localizable::localizedText(m_localizableToolTipString))
        setToolTip(*text);
}
