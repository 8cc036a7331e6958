#pragma once
#include <QPushButton>
#include <QString>

/// A push button whose title and tool tip are localisation keys.
/// The builder of its interface sets the keys and calls awakeFromNib(); one made in code is
/// never localised.
class LocalizableButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    /// Replaces the title, then the tool tip, with the localised texts of their keys, once.
    void awakeFromNib();

    QString localizableString() const { return m_localizableString; }
    void setLocalizableString(const QString &key) { m_localizableString = key; }
    QString localizableToolTipString() const { return m_localizableToolTipString; }
    void setLocalizableToolTipString(const QString &key) { m_localizableToolTipString = key; }

private:
    QString m_localizableString;
    QString m_localizableToolTipString;
};
