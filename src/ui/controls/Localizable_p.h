#pragma once
#include <QString>

#include <optional>

namespace Localizable {
/// The text of `key` in the string table, or none when there is no key or the table has no
/// other text for it: a key without a translation leaves the interface's own text.
std::optional<QString> localizedText(const QString &key);
} // namespace Localizable
