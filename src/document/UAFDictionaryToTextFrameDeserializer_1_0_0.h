#pragma once
#include "UAFDeserializer.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

class AlbumManager;
class DVTextFrame;
class UAFDeserializerContext;

/// Reads one text box into a new text frame with a new identifier: the font is looked up by
/// family at the stored size (none when this machine lacks the family, whose name the frame
/// keeps for the document's font check), the points per template unit come from the album
/// being read, and the box is fitted to its text at the stored origin.
class UAFDictionaryToTextFrameDeserializer_1_0_0 final
    : public UAFDeserializerOf<std::shared_ptr<DVTextFrame>>
{
public:
    UAFDictionaryToTextFrameDeserializer_1_0_0(UAFDeserializerContext &context,
                                               const nlohmann::json *uafTextFrameData)
        : m_context(&context)
        , m_textFrameData(uafTextFrameData)
    {
    }
    /// Null for an absent node (or one that is no object).
    std::shared_ptr<DVTextFrame> deserializedObject() override;

    /// Points per template unit of the album: its output width in inches times 72 / 2048
    /// (computed through the width in pixels); 0 without an album or an output size.
    static double textScaleFactor(const AlbumManager *albumManager);

private:
    UAFDeserializerContext *m_context; // not owned
    const nlohmann::json *m_textFrameData;
};
