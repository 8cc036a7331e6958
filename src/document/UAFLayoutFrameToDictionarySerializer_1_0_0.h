#pragma once
#include "UAFSerializer.h"

class LayoutFrame;
class UAFSerializerContext;

/// Writes one frame of a stored layout: its rectangle and rotation in single precision, its
/// layer order, its connections and its identifier (null without one).
class UAFLayoutFrameToDictionarySerializer_1_0_0 final : public UAFSerializer
{
public:
    UAFLayoutFrameToDictionarySerializer_1_0_0(UAFSerializerContext &context,
                                               const LayoutFrame *layoutFrame)
        : m_context(&context)
        , m_layoutFrame(layoutFrame)
    {
    }
    /// std::nullopt without a frame.
    std::optional<nlohmann::json> serializedObject() override;
    bool writeTo(UAFJSONWriter &out) override;

private:
    UAFSerializerContext *m_context;  // not owned
    const LayoutFrame *m_layoutFrame; // not owned
};
