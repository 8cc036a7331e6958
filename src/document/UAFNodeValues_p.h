#pragma once
// Reading and writing the plain values of the tree's nodes, shared by the node classes.
#include "UAFSerializer.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace UAFNodeValues {

using Node = const nlohmann::json *;

/// The member `key` of an object node; null when the node is absent, not an object or lacks it.
inline Node member(Node node, const char *key)
{
    if (!node || !node->is_object())
        return nullptr;
    const auto it = node->find(key);
    return it == node->end() ? nullptr : &*it;
}

inline bool isObject(Node node)
{
    return node && node->is_object();
}

/// Absent or JSON null.
inline bool isAbsent(Node node)
{
    return !node || node->is_null();
}

/// A model value as the file stores it: rounded to single precision.
inline nlohmann::json floatNumber(double value)
{
    return nlohmann::json(double(float(value)));
}

/// A number read as single precision and widened; anything else reads as 0.
inline double floatValue(Node node)
{
    if (!node || !node->is_number())
        return 0.0;
    return double(float(node->get<double>()));
}

inline std::optional<QString> stringValue(Node node)
{
    if (!node || !node->is_string())
        return std::nullopt;
    return QString::fromStdString(node->get_ref<const std::string &>());
}

inline nlohmann::json text(const QString &value)
{
    return nlohmann::json(value.toStdString());
}

/// The node of a child writer; std::nullopt when there is no writer or it gives nothing.
inline std::optional<nlohmann::json> childNode(const std::unique_ptr<UAFSerializer> &writer)
{
    return writer ? writer->serializedObject() : std::nullopt;
}

/// The same, with JSON null for nothing.
inline nlohmann::json childNodeOrNull(const std::unique_ptr<UAFSerializer> &writer)
{
    std::optional<nlohmann::json> node = childNode(writer);
    return node ? std::move(*node) : nlohmann::json(nullptr);
}

} // namespace UAFNodeValues
