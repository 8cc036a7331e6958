#pragma once
#include "UAFDeserializer.h"

#include <QVariantMap>

#include <nlohmann/json_fwd.hpp>

#include <optional>

class UAFDeserializerContext;

/// Reads the album's specification from the album node: lengths and sizes in the file's primary
/// unit come back in inches and, as they were, under their "original_" keys; the first and last
/// spread types come from the album node's single-page flags. A file without primary unit or
/// resolution is read as inches (and reported).
class UAFDictionaryToAlbumSpecificationDeserializer_1_0_0 final
    : public UAFDeserializerOf<std::optional<QVariantMap>>
{
public:
    UAFDictionaryToAlbumSpecificationDeserializer_1_0_0(UAFDeserializerContext &context,
                                                        const nlohmann::json *uafAlbumData)
        : m_context(&context)
        , m_albumData(uafAlbumData)
    {
    }
    /// std::nullopt without an album node.
    std::optional<QVariantMap> deserializedObject() override;

private:
    UAFDeserializerContext *m_context; // not owned
    const nlohmann::json *m_albumData;
};
