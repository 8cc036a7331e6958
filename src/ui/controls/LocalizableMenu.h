#pragma once
#include <QMenu>
#include <QString>

/// A menu whose title is a localisation key.
/// The builder of its interface sets the key and calls awakeFromNib(); one made in code is
/// never localised.
class LocalizableMenu : public QMenu
{
    Q_OBJECT
public:
    using QMenu::QMenu;

    /// Replaces the title with the localised text of the key, once.
    void awakeFromNib();

    QString localizableString() const { return m_localizableString; }
    void setLocalizableString(const QString &key) { m_localizableString = key; }

private:
    QString m_localizableString;
};
