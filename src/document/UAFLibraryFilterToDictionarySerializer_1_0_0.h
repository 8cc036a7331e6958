#pragma once
#include "UAFSerializer.h"

class AlbumManager;
class UAFSerializerContext;

/// Writes the album's two template filter flags. The album reader reads them back.
class UAFLibraryFilterToDictionarySerializer_1_0_0 final : public UAFSerializer
{
public:
    UAFLibraryFilterToDictionarySerializer_1_0_0(UAFSerializerContext &context,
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
