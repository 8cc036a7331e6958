#pragma once
// The export options as the export window stores them (flags as numbers, texts, integers and
// explicit null values) turned into the export node's JSON values and back.
#include <QVariant>
#include <QVariantMap>

#include <nlohmann/json.hpp>

namespace UAFExportValues {

/// A value held as null (a null read from a file) counts like an absent one.
inline bool isHeld(const QVariantMap &source, const QString &key)
{
    const auto it = source.constFind(key);
    return it != source.constEnd() && it->isValid() && !it->isNull();
}

/// A flag as a boolean: true for a non-zero number; `absent` when absent or null.
inline nlohmann::json flag(const QVariantMap &source, const QString &key,
                           const nlohmann::json &absent)
{
    if (!isHeld(source, key))
        return absent;
    const QVariant value = source.value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return value.toDouble() != 0.0;
}

/// A text as stored; null for a null value and for a value that is no text.
inline nlohmann::json text(const QVariantMap &source, const QString &key,
                           const nlohmann::json &absent)
{
    if (!source.contains(key))
        return absent;
    const QVariant value = source.value(key);
    if (value.typeId() != QMetaType::QString)
        return nullptr;
    return value.toString().toStdString();
}

/// An integer as stored; null when absent, null or no number.
inline nlohmann::json integer(const QVariantMap &source, const QString &key)
{
    if (!isHeld(source, key))
        return nullptr;
    bool ok = false;
    const qint64 value = source.value(key).toLongLong(&ok);
    if (!ok)
        return nullptr;
    return std::int64_t(value);
}

inline QVariantMap dictionary(const QVariantMap &source, const QString &key)
{
    return source.value(key).toMap();
}

} // namespace UAFExportValues
