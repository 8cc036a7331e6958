#include "UAFLibraryFilterToDictionarySerializer_1_0_0.h"

#include <album/AlbumManager.h>

#include <nlohmann/json.hpp>

std::optional<nlohmann::json> UAFLibraryFilterToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_albumManager)
        return std::nullopt;
    return nlohmann::json{
        {"frames_with_3_to_2", m_albumManager->useTemplatesWith3to2FramesRatio()},
        {"frames_without_square", m_albumManager->useTemplatesWithoutSquareFrames()},
    };
}
