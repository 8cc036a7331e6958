#pragma once
#include "UAFDeserializer.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

class TemplateLayout;
class UAFDeserializerContext;

/// Reads a stored layout into a new layout with new frames, without asking the template
/// libraries: counts, reading order and priority frames are recomputed from the expanded
/// contents, user guides rebuilt across the layout's size, the like state left to be looked up.
class UAFDictionaryToTemplateLayoutDeserializer_1_0_0 final
    : public UAFDeserializerOf<std::shared_ptr<TemplateLayout>>
{
public:
    UAFDictionaryToTemplateLayoutDeserializer_1_0_0(UAFDeserializerContext &context,
                                                    const nlohmann::json *uafTemplateLayoutData)
        : m_context(&context)
        , m_templateLayoutData(uafTemplateLayoutData)
    {
    }
    /// Null for an absent or null node (or one that is no object).
    std::shared_ptr<TemplateLayout> deserializedObject() override;

private:
    UAFDeserializerContext *m_context; // not owned
    const nlohmann::json *m_templateLayoutData;
};
