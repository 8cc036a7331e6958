#pragma once
#include "UAFSerializer.h"

#include <QSizeF>

/// Writes a size as {"width", "height"}, each rounded to single precision.
class UAFSizeToDictionarySerializer_1_0_0 final : public UAFSerializer
{
public:
    explicit UAFSizeToDictionarySerializer_1_0_0(const QSizeF &size)
        : m_size(size)
    {
    }
    std::optional<nlohmann::json> serializedObject() override;
    bool writeTo(UAFJSONWriter &out) override;

private:
    QSizeF m_size;
};
