#pragma once
#include <QLabel>
#include <QString>

/// A text field (a label) whose text is a localisation key.
/// The builder of its interface sets the key and calls awakeFromNib(); one made in code is
/// never localised.
class LocalizableTextFiled : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

    /// Replaces the text with the localised text of the key, once.
    void awakeFromNib();

    QString localizableString() const { return m_localizableString; }
    void setLocalizableString(const QString &key) { m_localizableString = key; }

private:
    QString m_localizableString;
};
