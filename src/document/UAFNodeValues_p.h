#pragma once
// Reading and writing the plain values of the tree's nodes, shared by the node classes.
#include "UAFSerializer.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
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

/// UTF-8 of the text; ASCII, the common case, without a detour through a byte array.
inline std::string utf8(const QString &value)
{
    const qsizetype size = value.size();
    const ushort *characters = value.utf16();
    std::string bytes(size_t(size), '\0');
    for (qsizetype i = 0; i < size; ++i) {
        if (characters[i] >= 0x80) {
            const QByteArray encoded = value.toUtf8();
            return std::string(encoded.constData(), size_t(encoded.size()));
        }
        bytes[size_t(i)] = char(characters[i]);
    }
    return bytes;
}

inline nlohmann::json text(const QString &value)
{
    return nlohmann::json(utf8(value));
}

/// An object node built member by member: cheaper than an initializer list, which copies every
/// member. Each key is set once.
class ObjectNode
{
public:
    ObjectNode()
        : m_node(nlohmann::json::value_t::object)
        , m_members(&m_node.get_ref<nlohmann::json::object_t &>())
    {
    }
    ObjectNode &set(const char *key, nlohmann::json value)
    {
        m_members->emplace(key, std::move(value));
        return *this;
    }
    nlohmann::json take() { return std::move(m_node); }

private:
    nlohmann::json m_node;
    nlohmann::json::object_t *m_members;
};

/// The text, or JSON null for a null or empty text.
inline nlohmann::json textOrNull(const QString &value)
{
    return value.isEmpty() ? nlohmann::json(nullptr) : text(value);
}

/// A boolean; anything else reads as `absent`.
inline bool boolValue(Node node, bool absent = false)
{
    return node && node->is_boolean() ? node->get<bool>() : absent;
}

/// An integer node as it is; a floating-point number cut toward zero (outside the 64-bit range:
/// the nearest end of it); anything else reads as `absent`.
inline qint64 integerValue(Node node, qint64 absent = 0)
{
    if (!node)
        return absent;
    if (node->is_number_unsigned()) {
        const auto value = node->get<std::uint64_t>();
        return value > std::uint64_t(std::numeric_limits<qint64>::max())
                   ? std::numeric_limits<qint64>::max()
                   : qint64(value);
    }
    if (node->is_number_integer())
        return qint64(node->get<std::int64_t>());
    if (node->is_number_float()) {
        const double value = node->get<double>();
        if (!(value == value))
            return absent;
        if (value >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (value <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return qint64(value);
    }
    return absent;
}

/// Absent, JSON null or an array whose elements are all objects.
inline bool isArrayOfObjectsOrAbsent(Node node)
{
    if (isAbsent(node))
        return true;
    if (!node->is_array())
        return false;
    for (const nlohmann::json &element : *node) {
        if (!element.is_object())
            return false;
    }
    return true;
}

/// Absent, JSON null or an object.
inline bool isObjectOrAbsent(Node node)
{
    return isAbsent(node) || node->is_object();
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
