/*
 * Gives the node in tree form only, so writeTo() falls back on the base class, which dumps this
 * tree; without an album neither gives anything.
 */
#include "UAFLibraryFilterToDictionarySerializer_1_0_0.h"

#include "UAFNodeValues_p.h"

#include <album/AlbumManager.h>

std::optional<nlohmann::json> UAFLibraryFilterToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_albumManager)
        return std::nullopt;
    return UAFNodeValues::ObjectNode()
        .set("frames_with_3_to_2", m_albumManager->useTemplatesWith3to2FramesRatio())
        .set("frames_without_square", m_albumManager->useTemplatesWithoutSquareFrames())
        .take();
}
