#pragma once
#include "UAFDeserializer.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

class LayoutFrame;
class UAFDeserializerContext;

/// Reads one frame of a stored layout into a new frame; keys it lacks give 0 (connections
/// included) and no identifier. The ordinal number and priority flag are left to the layout.
class UAFDictionaryToLayoutFrameDeserializer_1_0_0 final
    : public UAFDeserializerOf<std::shared_ptr<LayoutFrame>>
{
public:
    UAFDictionaryToLayoutFrameDeserializer_1_0_0(UAFDeserializerContext &context,
                                                 const nlohmann::json *uafLayoutFrameData)
        : m_context(&context)
        , m_layoutFrameData(uafLayoutFrameData)
    {
    }
    /// Null for an absent node (or one that is no object).
    std::shared_ptr<LayoutFrame> deserializedObject() override;

private:
    UAFDeserializerContext *m_context; // not owned
    const nlohmann::json *m_layoutFrameData;
};
