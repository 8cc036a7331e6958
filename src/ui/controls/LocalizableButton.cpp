/*
 * Looks up title and tool tip independently, so either can stay untranslated without affecting the
 * other.
 */
#include "LocalizableButton.h"

void LocalizableButton::awakeFromNib()
{
    if (const std::optional<QString> text = localizedText(localizableString()))
        setText(*text);
    if (const std::optional<QString> text = localizedText(m_localizableToolTipString))
        setToolTip(*text);
}
