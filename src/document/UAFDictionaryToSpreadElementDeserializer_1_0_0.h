#pragma once
#include "UAFDeserializer.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

class SpreadElement;
class TemplateLayout;
class UAFDeserializerContext;

/// Reads a print spread or the ghost spread into a new spread: its stored layout, which the
/// spread and every placed image share (moved back half a spread for the album's last single
/// page), its placed images (the last one followed by a divider), text boxes, colours, page
/// side, gap in inches, filter mode, background flag, frames code and identifier.
class UAFDictionaryToSpreadElementDeserializer_1_0_0 final
    : public UAFDeserializerOf<std::shared_ptr<SpreadElement>>
{
public:
    UAFDictionaryToSpreadElementDeserializer_1_0_0(UAFDeserializerContext &context,
                                                   const nlohmann::json *uafSpreadElementData)
        : m_context(&context)
        , m_spreadElementData(uafSpreadElementData)
    {
    }
    /// Null for an absent node (or one that is no object).
    std::shared_ptr<SpreadElement> deserializedObject() override;

    /// Moves the frames of the layout right by half its width, in place; gives the layout.
    static std::shared_ptr<TemplateLayout> shiftRightLayouts(
        const std::shared_ptr<TemplateLayout> &layout);

private:
    UAFDeserializerContext *m_context; // not owned
    const nlohmann::json *m_spreadElementData;
};
