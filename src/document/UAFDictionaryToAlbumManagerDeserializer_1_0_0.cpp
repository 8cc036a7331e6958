#include "UAFDictionaryToAlbumManagerDeserializer_1_0_0.h"

#include "UAFNodeValues_p.h"

#include <album/AlbumManager.h>

std::shared_ptr<AlbumManager> UAFDictionaryToAlbumManagerDeserializer_1_0_0::deserializedObject()
{
    if (!UAFNodeValues::isObject(m_albumData))
        return nullptr;
    return m_albumManager;
}
