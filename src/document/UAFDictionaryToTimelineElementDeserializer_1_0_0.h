#pragma once
#include "UAFDeserializer.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

class TimelineElement;
class UAFDeserializerContext;

/// Reads one placed image into a new timeline element whose every other field is zero, false
/// or empty (not the start values of an edit), and adds its proofing number, with an empty
/// caption, to the proofing numbers of the album being read.
class UAFDictionaryToTimelineElementDeserializer_1_0_0 final
    : public UAFDeserializerOf<std::shared_ptr<TimelineElement>>
{
public:
    UAFDictionaryToTimelineElementDeserializer_1_0_0(UAFDeserializerContext &context,
                                                     const nlohmann::json *uafSpreadImageData)
        : m_context(&context)
        , m_spreadImageData(uafSpreadImageData)
    {
    }
    /// Null for an absent node (or one that is no object).
    std::shared_ptr<TimelineElement> deserializedObject() override;

private:
    UAFDeserializerContext *m_context; // not owned
    const nlohmann::json *m_spreadImageData;
};
