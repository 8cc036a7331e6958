#pragma once
#include "UAFSerializer.h"

class AlbumManager;
class UAFSerializerContext;

/// Writes the "album" node. The album's subtree is not written yet: the node is an empty
/// object, which the reader leaves the album alone for.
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

private:
    UAFSerializerContext *m_context;    // not owned
    const AlbumManager *m_albumManager; // not owned
};
