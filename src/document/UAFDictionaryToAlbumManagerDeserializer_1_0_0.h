#pragma once
#include "UAFDeserializer.h"

#include <QVariantMap>

#include <nlohmann/json_fwd.hpp>

#include <memory>

class AlbumManager;
class UAFDeserializerContext;

/// Reads the "album" node into the document's album: its specification and the orientation it
/// implies, the print spreads and the ghost spread (the last spread without identifier) with
/// their placed images indexed through the album, the proofing numbers, the template filter and
/// the appearance defaults. The flat timeline and the fitted layouts are rebuilt by the
/// document afterwards.
///
/// The node is checked as a whole first: a subtree of the wrong shape fails the read (through
/// the context) and leaves the album as it was.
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
    /// The album; null (and nothing changed) without an album node or for a malformed one.
    std::shared_ptr<AlbumManager> deserializedObject() override;

    /// 3 for wider than high, 2 square, 1 higher than wide: from "orientation" ("h", "s", "v")
    /// or else the shape of "album_size".
    static qint32 orientationOfSpecification(const QVariantMap &specification);

private:
    UAFDeserializerContext *m_context; // not owned
    std::shared_ptr<AlbumManager> m_albumManager;
    const nlohmann::json *m_albumData;
};
