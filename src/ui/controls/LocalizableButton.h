#pragma once
#include "LocalizableKey.h"

#include <QPushButton>

/// A push button whose title and tool tip are localisation keys.
class LocalizableButton : public QPushButton, public LocalizableKey
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    /// Replaces the title, then the tool tip, with the localised texts of their keys, once.
    void awakeFromNib();

    QString localizableToolTipString() const { return m_localizableToolTipString; }
    void setLocalizableToolTipString(const QString &key) { m_localizableToolTipString = key; }

private:
    QString m_localizableToolTipString;
};
