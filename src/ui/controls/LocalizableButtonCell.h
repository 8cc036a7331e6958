#pragma once
#include <QRadioButton>
#include <QString>

/// A radio button (a cell of a button group) whose title is a localisation key.
/// The builder of its interface sets the key and calls awakeFromNib(); one made in code is
/// never localised.
class LocalizableButtonCell : public QRadioButton
{
    Q_OBJECT
public:
    using QRadioButton::QRadioButton;

    /// Replaces the title with the localised text of the key, once.
    void awakeFromNib();

    QString localizableString() const { return m_localizableString; }
    void setLocalizableString(const QString &key) { m_localizableString = key; }

private:
    QString m_localizableString;
};
