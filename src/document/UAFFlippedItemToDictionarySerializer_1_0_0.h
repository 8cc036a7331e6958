#pragma once
#include "UAFSerializer.h"

class TemplateLayout;
class UAFSerializerContext;

/// Writes the references of a layout to its horizontally and vertically mirrored variants
/// ("flipped_x", "flipped_y", the empty text for a missing one, and always the empty text under
/// "flipped_x_y"); nothing when the layout names no variant.
class UAFFlippedItemToDictionarySerializer_1_0_0 final : public UAFSerializer
{
public:
    UAFFlippedItemToDictionarySerializer_1_0_0(UAFSerializerContext &context,
                                               const TemplateLayout *tempateLayout)
        : m_context(&context)
        , m_templateLayout(tempateLayout)
    {
    }
    std::optional<nlohmann::json> serializedObject() override;

private:
    UAFSerializerContext *m_context;        // not owned
    const TemplateLayout *m_templateLayout; // not owned
};
