#include "UAFAppearanceSettingsToDictionarySerializer_1_0_0.h"

#include "UAFAlbumValues_p.h"
#include "UAFDataConvertors.h"
#include "UAFNodeValues_p.h"

#include <album/AlbumManager.h>
#include <foundation/Utilities.h>

std::optional<nlohmann::json> UAFAppearanceSettingsToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_albumManager)
        return std::nullopt;
    using namespace UAFAlbumValues;
    const AlbumManager &album = *m_albumManager;
    const qint64 dpi = outputResolution(&album);
    const double coefficient = UAFDataConvertors::gapDistanceRescaleCoefficientAsStored(*m_context, &album);
    const QColor background = album.defaultSpreadBackgourndColor();
    const QColor border = album.defaultFrameBorderColor();
    const qint32 borderUnit = album.defaultFrameBorderType();
    const qint32 gapUnit = album.defaultTemplateLayoutGapDistanceUnitType();
    return UAFNodeValues::ObjectNode()
        .set("background_color", colorText(background.isValid() ? background : QColor(Qt::white)))
        .set("border_color", colorText(border.isValid() ? border : QColor(Qt::black)))
        .set("border_unit_type", unitText(borderUnit))
        .set("border_value",
             UAFNodeValues::floatNumber(convertLength(album.defaultFrameBorderValue(),
                                                      Utilities::UnitTypeInch, borderUnit, dpi)))
        .set("gap_distance", UAFNodeValues::floatNumber(convertLength(
                                 album.defaultTemplateLayoutGapDistance() * coefficient,
                                 Utilities::UnitTypeInch, gapUnit, dpi)))
        .set("gap_unit_type", unitText(gapUnit))
        .take();
}
