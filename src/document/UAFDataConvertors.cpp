#include "UAFDataConvertors.h"

#include <album/AlbumManager.h>

#include <array>
#include <cmath>

namespace {

constexpr std::array<const char *, 4> kUnitTexts = {"in", "cm", "pt", "px"};

} // namespace

qint32 UAFDataConvertors::unitTypeEnumFromString(const QString &text)
{
    for (qsizetype unit = 0; unit < qsizetype(kUnitTexts.size()); ++unit) {
        if (text == QLatin1String(kUnitTexts[size_t(unit)]))
            return qint32(unit);
    }
    return -1;
}

std::optional<QString> UAFDataConvertors::unitTypeStringFromEnum(qint32 unitType)
{
    if (unitType < 0 || unitType >= qint32(kUnitTexts.size()))
        return std::nullopt;
    return QString::fromLatin1(kUnitTexts[size_t(unitType)]);
}

double UAFDataConvertors::gapDistanceRescaleCoefficient(const AlbumManager *album)
{
    const double coefficient = album ? album->gapDistanceRescaleCoeficientForCurrentAlbum() : 1.0;
    return std::isfinite(coefficient) && coefficient > 0.0 ? coefficient : 1.0;
}
