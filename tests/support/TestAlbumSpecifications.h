#pragma once
#include <QString>
#include <QVariantMap>

namespace TestAlbumSpecifications {

/// A landscape album of 24 by 12 inch spreads at 300 dpi with a bleed of 0.125 inch: its
/// spreads are the printed album's.
inline QVariantMap landscapeAlbum()
{
    return {
        {QStringLiteral("album_size"), QStringLiteral("{24, 12}")},
        {QStringLiteral("output_size"), QStringLiteral("{24.25, 12.25}")},
        {QStringLiteral("bleed_size"), QStringLiteral("{0.125, 0.125}")},
        {QStringLiteral("dpi"), qint64(300)},
        {QStringLiteral("unit_primary"), QStringLiteral("in")},
    };
}

} // namespace TestAlbumSpecifications
