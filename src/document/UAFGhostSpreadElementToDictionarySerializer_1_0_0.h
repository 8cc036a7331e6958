#pragma once
#include "UAFSerializer.h"

class AlbumManager;
class SpreadElement;
class UAFSerializerContext;

/// Writes the ghost spread, the images placed on no spread: its placed images, an empty list
/// of text boxes and null under every other key of a spread node.
class UAFGhostSpreadElementToDictionarySerializer_1_0_0 final : public UAFSerializer
{
public:
    UAFGhostSpreadElementToDictionarySerializer_1_0_0(UAFSerializerContext &context,
                                                      const SpreadElement *spreadElement,
                                                      const AlbumManager *albumManager)
        : m_context(&context)
        , m_spreadElement(spreadElement)
        , m_albumManager(albumManager)
    {
    }
    /// std::nullopt without a spread.
    std::optional<nlohmann::json> serializedObject() override;
    bool writeTo(UAFJSONWriter &out) override;

private:
    UAFSerializerContext *m_context;      // not owned
    const SpreadElement *m_spreadElement; // not owned
    const AlbumManager *m_albumManager;   // not owned
};
