#pragma once
#include "UAFSerializer.h"

class AlbumManager;
class TimelineElement;
class UAFSerializerContext;

/// Writes one placed image of a spread: identifiers, crops (y negated), zooms, rotation
/// (negated), flips, border in its own unit at the album's resolution, opacity and the
/// proofing number the album keeps for it.
class UAFSpreadImageToDictionarySerializer_1_0_0 final : public UAFSerializer
{
public:
    UAFSpreadImageToDictionarySerializer_1_0_0(UAFSerializerContext &context,
                                               const TimelineElement *timelineElement,
                                               const AlbumManager *albumManager)
        : m_context(&context)
        , m_timelineElement(timelineElement)
        , m_albumManager(albumManager)
    {
    }
    /// std::nullopt without a timeline element.
    std::optional<nlohmann::json> serializedObject() override;
    bool writeTo(UAFJSONWriter &out) override;

private:
    UAFSerializerContext *m_context;          // not owned
    const TimelineElement *m_timelineElement; // not owned
    const AlbumManager *m_albumManager;       // not owned
};
