#pragma once
#include <QAction>
#include <QString>

/// A menu item whose title is a localisation key.
/// The builder of its interface sets the key and calls awakeFromNib(); one made in code is
/// never localised.
class LocalizableMenuItem : public QAction
{
    Q_OBJECT
public:
    using QAction::QAction;

    /// Replaces the title with the localised text of the key, once.
    void awakeFromNib();

    QString localizableString() const { return m_localizableString; }
    void setLocalizableString(const QString &key) { m_localizableString = key; }

private:
    QString m_localizableString;
};
