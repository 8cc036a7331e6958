#pragma once
#include "UAFDeserializer.h"

#include <QSizeF>

#include <nlohmann/json_fwd.hpp>

/// Reads {"width", "height"} in single precision; an absent or null node, or a missing key,
/// reads as 0.
class UAFDictionaryToSizeDeserializer_1_0_0 final : public UAFDeserializerOf<QSizeF>
{
public:
    explicit UAFDictionaryToSizeDeserializer_1_0_0(const nlohmann::json *uafSizeData)
        : m_sizeData(uafSizeData)
    {
    }
    QSizeF deserializedObject() override;

private:
    const nlohmann::json *m_sizeData;
};
