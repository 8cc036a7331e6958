#include "UAFAlbumDataToDictionarySerializer_1_0_0.h"

#include <nlohmann/json.hpp>

std::optional<nlohmann::json> UAFAlbumDataToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_albumManager)
        return std::nullopt;
    return nlohmann::json::object();
}
