#pragma once
#include <QString>

#include <optional>

/// The localisation key an interface object carries in place of its text. The builder of the
/// interface sets the key and calls the object's awakeFromNib(), which replaces the text once;
/// an object made in code is never localised.
class LocalizableKey
{
public:
    QString localizableString() const { return m_localizableString; }
    void setLocalizableString(const QString &key) { m_localizableString = key; }

    /// The text of `key` in the string table, or none when there is no key or the table has
    /// no other text for it: a key without a translation leaves the interface's own text.
    static std::optional<QString> localizedText(const QString &key);

protected:
    ~LocalizableKey() = default;

private:
    QString m_localizableString;
};
