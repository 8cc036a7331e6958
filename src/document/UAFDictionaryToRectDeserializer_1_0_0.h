#pragma once
#include "UAFDeserializer.h"

#include <QRectF>

#include <nlohmann/json_fwd.hpp>

/// Reads {"x", "y", "width", "height"} in single precision; an absent or null node, or a
/// missing key, reads as 0.
class UAFDictionaryToRectDeserializer_1_0_0 final : public UAFDeserializerOf<QRectF>
{
public:
    explicit UAFDictionaryToRectDeserializer_1_0_0(const nlohmann::json *uafRectData)
        : m_rectData(uafRectData)
    {
    }
    QRectF deserializedObject() override;

private:
    const nlohmann::json *m_rectData;
};
