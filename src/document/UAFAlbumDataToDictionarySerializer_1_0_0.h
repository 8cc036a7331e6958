#pragma once
#include "UAFSerializer.h"

class AlbumManager;
class UAFSerializerContext;

/// Writes the "album" node: the print spreads in album order followed by the ghost spread, the
/// album specification, the appearance defaults, the template filter and the two single-page
/// flags.
class UAFAlbumDataToDictionarySerializer_1_0_0 final : public UAFSerializer
{
public:
    UAFAlbumDataToDictionarySerializer_1_0_0(UAFSerializerContext &context,
                                             const AlbumManager *albumManager)
        : m_context(&context)
        , m_albumManager(albumManager)
    {
    }
    /// std::nullopt without an album.
    std::optional<nlohmann::json> serializedObject() override;
    bool writeTo(UAFJSONWriter &out) override;

private:
    UAFSerializerContext *m_context;    // not owned
    const AlbumManager *m_albumManager; // not owned
};
