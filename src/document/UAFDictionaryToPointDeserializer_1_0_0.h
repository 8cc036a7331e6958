#pragma once
#include "UAFDeserializer.h"

#include <QPointF>

#include <nlohmann/json_fwd.hpp>

/// Reads {"x", "y"} in single precision; an absent or null node, or a missing key, reads as 0.
class UAFDictionaryToPointDeserializer_1_0_0 final : public UAFDeserializerOf<QPointF>
{
public:
    explicit UAFDictionaryToPointDeserializer_1_0_0(const nlohmann::json *uafPointData)
        : m_pointData(uafPointData)
    {
    }
    QPointF deserializedObject() override;

private:
    const nlohmann::json *m_pointData;
};
