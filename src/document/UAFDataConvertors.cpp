#include "UAFDataConvertors.h"

#include "UAFDeserializerContext.h"
#include "UAFDictionaryToAlbumSpecificationDeserializer_1_0_0.h"
#include "UAFSerializer.h"
#include "UAFSerializerContext.h"
#include "UAFSerializerFactory.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>

#include <nlohmann/json.hpp>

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

double UAFDataConvertors::gapDistanceRescaleCoefficientAsStored(UAFSerializerContext &context,
                                                                const AlbumManager *album)
{
    if (!album || !context.factory())
        return gapDistanceRescaleCoefficient(album);
    if (const std::optional<double> known = context.gapRescaleOfStoredAlbum(album))
        return *known;
    double coefficient = gapDistanceRescaleCoefficient(album);
    const auto writer = context.factory()->albumSpecificationSerializer(context, album);
    if (std::optional<nlohmann::json> stored = writer ? writer->serializedObject() : std::nullopt) {
        const nlohmann::json albumNode = {{"album_specification", std::move(*stored)}};
        UAFDeserializerContext reading;
        const std::optional<QVariantMap> read =
            UAFDictionaryToAlbumSpecificationDeserializer_1_0_0(reading, &albumNode)
                .deserializedObject();
        const auto output = read ? read->constFind(QStringLiteral("output_size")) : QVariantMap::const_iterator();
        if (read && output != read->constEnd()) {
            const double asRead = album->gapDistanceRescaleCoeficientForOutputWidth(
                AlbumSpecification::sizeOf(*output).width());
            if (std::isfinite(asRead) && asRead > 0.0)
                coefficient = asRead;
        }
    }
    context.setGapRescaleOfStoredAlbum(album, coefficient);
    return coefficient;
}
