#include "UAFSpreadImageToDictionarySerializer_1_0_0.h"

#include "UAFAlbumValues_p.h"
#include "UAFNodeValues_p.h"
#include "UAFSerializerContext.h"
#include "UAFSerializerFactory.h"

#include <album/AlbumManager.h>
#include <foundation/Utilities.h>

std::optional<nlohmann::json> UAFSpreadImageToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_timelineElement)
        return std::nullopt;
    using namespace UAFNodeValues;
    const UAFSerializerFactory *factory = m_context->factory();
    const TimelineElement &element = *m_timelineElement;

    nlohmann::json proofingNumber(nullptr);
    if (m_albumManager) {
        if (const ProofingImageNumberPtr number =
                m_albumManager->proofingImageNumbersManager().proofingImageNumberByUUID(
                    element.uuid())) {
            proofingNumber = std::to_string(number->proofingImageNumber());
        }
    }
    const qint64 dpi = UAFAlbumValues::outputResolution(m_albumManager);
    const qint32 unit = element.storedUnitType();
    const double strokeWidth =
        UAFAlbumValues::convertLength(element.strokeWidth(), Utilities::UnitTypeInch, unit, dpi);
    const QPointF offset = element.originOffset();
    const QPointF squareOffset = element.originOffsetForSquare();

    return UAFNodeValues::ObjectNode()
        .set("uuid", textOrNull(element.uuid()))
        .set("forced_orientation", element.hasForcedOrientation())
        .set("origin_offset",
             childNodeOrNull(factory->pointSerializer(QPointF(offset.x(), -offset.y()))))
        .set("zoom_scale", floatNumber(element.zoomScale()))
        .set("square_origin_offset", childNodeOrNull(factory->pointSerializer(
                                         QPointF(squareOffset.x(), -squareOffset.y()))))
        .set("square_zoom_scale", floatNumber(element.zoomScaleForSquare()))
        .set("rotate_angle", floatNumber(-element.rotateAngle()))
        .set("flip", std::int64_t(element.flipType()))
        .set("stroke_color", UAFAlbumValues::colorText(element.strokeColor()))
        .set("stroke_width", floatNumber(strokeWidth))
        .set("stroke_unit", UAFAlbumValues::unitText(unit))
        .set("opacity", floatNumber(element.opacity()))
        .set("image_uuid", textOrNull(element.imageUUID()))
        .set("cp_image_number", std::move(proofingNumber))
        .take();
}
