#pragma once
#include "UAFSerializer.h"

class TemplateLayout;
class UAFSerializerContext;

/// Writes the layout a spread stores: sizes, frames, texts, flags, mat identifiers, user guides
/// (orientation and one coordinate each), the references to its mirrored variants and, for a
/// layout with a format version, its version stamp.
class UAFTemplateLayoutToDictionarySerializer_1_0_0 final : public UAFSerializer
{
public:
    UAFTemplateLayoutToDictionarySerializer_1_0_0(UAFSerializerContext &context,
                                                  const TemplateLayout *tempateLayout)
        : m_context(&context)
        , m_templateLayout(tempateLayout)
    {
    }
    /// std::nullopt without a layout.
    std::optional<nlohmann::json> serializedObject() override;
    bool writeTo(UAFJSONWriter &out) override;

private:
    UAFSerializerContext *m_context;        // not owned
    const TemplateLayout *m_templateLayout; // not owned
};
