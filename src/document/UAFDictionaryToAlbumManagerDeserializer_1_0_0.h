#pragma once
#include "UAFDeserializer.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

class AlbumManager;
class UAFDeserializerContext;

/// Reads the "album" node into the document's album. The album's subtree is not read yet: the
/// album is handed back as it is.
class UAFDictionaryToAlbumManagerDeserializer_1_0_0 final
    : public UAFDeserializerOf<std::shared_ptr<AlbumManager>>
{
public:
    UAFDictionaryToAlbumManagerDeserializer_1_0_0(UAFDeserializerContext &context,
                                                  std::shared_ptr<AlbumManager> albumManager,
                                                  const nlohmann::json *uafAlbumData)
        : m_context(&context)
        , m_albumManager(std::move(albumManager))
        , m_albumData(uafAlbumData)
    {
    }
    /// The album; null (and nothing changed) without an album node.
    std::shared_ptr<AlbumManager> deserializedObject() override;

private:
    UAFDeserializerContext *m_context; // not owned
    std::shared_ptr<AlbumManager> m_albumManager;
    const nlohmann::json *m_albumData;
};
