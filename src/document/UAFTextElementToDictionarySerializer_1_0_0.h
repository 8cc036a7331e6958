#pragma once
#include "UAFSerializer.h"

class DVTextFrame;
class UAFSerializerContext;

/// Writes one text box of a spread: its box, layer and rotation, the text, colour, family,
/// size, tracking and styles.
class UAFTextElementToDictionarySerializer_1_0_0 final : public UAFSerializer
{
public:
    UAFTextElementToDictionarySerializer_1_0_0(UAFSerializerContext &context,
                                               const DVTextFrame *textFrame)
        : m_context(&context)
        , m_textFrame(textFrame)
    {
    }
    /// std::nullopt without a text frame.
    std::optional<nlohmann::json> serializedObject() override;
    bool writeTo(UAFJSONWriter &out) override;

private:
    UAFSerializerContext *m_context; // not owned
    const DVTextFrame *m_textFrame;  // not owned
};
