#pragma once
#include "UAFSerializer.h"

#include <QRectF>

/// Writes a rectangle as {"x", "y", "width", "height"}, each rounded to single precision and
/// not normalised.
class UAFRecTotDictionarySerializer_1_0_0 final : public UAFSerializer
{
public:
    explicit UAFRecTotDictionarySerializer_1_0_0(const QRectF &rect)
        : m_rect(rect)
    {
    }
    std::optional<nlohmann::json> serializedObject() override;
    bool writeTo(UAFJSONWriter &out) override;

private:
    QRectF m_rect;
};
