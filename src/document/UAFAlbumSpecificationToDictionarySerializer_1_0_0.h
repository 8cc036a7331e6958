#pragma once
#include "UAFSerializer.h"

#include <QSizeF>
#include <QString>

class AlbumManager;
class UAFSerializerContext;

/// Writes the album's specification: every one of its members, lengths and sizes in the
/// primary unit (centimetres for "cm", pixels at the resolution for "px", else inches) rounded
/// to three decimals, flags as booleans, page counts as integers, the resolution under
/// "output_dpi", some keys under the names the file uses, and the members the file carries
/// only as constants. A page limit "N/A" (no limit) is written as null.
class UAFAlbumSpecificationToDictionarySerializer_1_0_0 final : public UAFSerializer
{
public:
    UAFAlbumSpecificationToDictionarySerializer_1_0_0(UAFSerializerContext &context,
                                                      const AlbumManager *albumManager)
        : m_context(&context)
        , m_albumManager(albumManager)
    {
    }
    /// std::nullopt without an album.
    std::optional<nlohmann::json> serializedObject() override;

    /// The size under `originalKey` as it is when the specification holds that key, else the
    /// size under `key` times `scaleFactor`; each component rounded to three decimals.
    QSizeF sizeParameterByOriginalKey(const QString &originalKey, const QString &key,
                                      double scaleFactor) const;
    /// The same for a length.
    double floatParameterByOriginalKey(const QString &originalKey, const QString &key,
                                       double scaleFactor) const;

private:
    UAFSerializerContext *m_context;    // not owned
    const AlbumManager *m_albumManager; // not owned
};
