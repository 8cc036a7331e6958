#pragma once
#include "UAFSerializer.h"

#include <QPointF>

/// Writes a point as {"x", "y"}, each rounded to single precision.
class UAFPointToDictionarySerializer_1_0_0 final : public UAFSerializer
{
public:
    explicit UAFPointToDictionarySerializer_1_0_0(const QPointF &point)
        : m_point(point)
    {
    }
    std::optional<nlohmann::json> serializedObject() override;
    bool writeTo(UAFJSONWriter &out) override;

private:
    QPointF m_point;
};
