#pragma once
#include "UAFSerializer.h"

class AlbumManager;
class UAFSerializerContext;

/// Writes the album's defaults for new spreads and frames: background and border colours, the
/// border width in its unit and the gap between frames in its unit, scaled by the album's gap
/// coefficient. The album reader reads them back.
class UAFAppearanceSettingsToDictionarySerializer_1_0_0 final : public UAFSerializer
{
public:
    UAFAppearanceSettingsToDictionarySerializer_1_0_0(UAFSerializerContext &context,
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
