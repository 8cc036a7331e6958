/*
 * Turns one placed image into its project-file object in two ways: serializedObject builds a JSON
 * tree, while writeTo sends the same keys and values straight to a writer. Both read the element
 * afresh, convert the border width, turn the sign of vertical offsets and of the rotation, and
 * take point serializers from the context's factory. The two methods share no code for the key
 * list, so a key added or changed in one has to change in the other as well.
 */
#include "UAFSpreadImageToDictionarySerializer_1_0_0.h"

#include "UAFJSONWriter_p.h"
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

    // Starts as JSON null and stays so without an album manager or when the manager has no number
    // for this element's identifier.
    nlohmann::json proofingNumber(nullptr);
    if (m_albumManager) {
        if (const ProofingImageNumberPtr number =
                m_albumManager->proofingImageNumbersManager().proofingImageNumberByUUID(
                    element.uuid())) {
            // The number goes out as text: 12 becomes the string "12", not a JSON integer.
            proofingNumber = std::to_string(number->proofingImageNumber());
        }
    }
    // The element holds its border width in inches, the file in the element's stored unit. The
    // unit converted to here has to be the one written under stroke_unit, or the width would be
    // read at the wrong scale.
    const qint32 unit = element.storedUnitType();
    const double strokeWidth =
        UAFAlbumValues::convertLength(element.strokeWidth(), Utilities::UnitTypeInch, unit,
                                      UAFAlbumValues::outputResolution(m_albumManager));
    // Only y changes sign, in both crops: an offset of (10, 4) is written as (10, -4).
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

// Keys go out in sorted order, the order in which nlohmann::json iterates an object, so a new key
// belongs at its sorted place and not at the end.
bool UAFSpreadImageToDictionarySerializer_1_0_0::writeTo(UAFJSONWriter &out)
{
    // Returns before the first token, so the writer is still untouched when the result is false.
    if (!m_timelineElement)
        return false;
    using UAFNodeText::writeChildOrNull;
    const UAFSerializerFactory *factory = m_context->factory();
    const TimelineElement &element = *m_timelineElement;
    const qint32 unit = element.storedUnitType();
    const double strokeWidth =
        UAFAlbumValues::convertLength(element.strokeWidth(), Utilities::UnitTypeInch, unit,
                                      UAFAlbumValues::outputResolution(m_albumManager));
    const QPointF offset = element.originOffset();
    const QPointF squareOffset = element.originOffsetForSquare();

    out.beginObject();
    out.key("cp_image_number");
    // A missing manager and a missing number both end in the null written below; the key itself is
    // present either way.
    const ProofingImageNumberPtr number =
        m_albumManager ? m_albumManager->proofingImageNumbersManager().proofingImageNumberByUUID(
            element.uuid())
                       : nullptr;
    if (number)
        out.string(std::to_string(number->proofingImageNumber()));
    else
        out.null();
    out.key("flip");
    out.integer(std::int64_t(element.flipType()));
    out.key("forced_orientation");
    out.boolean(element.hasForcedOrientation());
    out.key("image_uuid");
    out.textOrNull(element.imageUUID());
    out.key("opacity");
    out.floatNumber(element.opacity());
    out.key("origin_offset");
    writeChildOrNull(out, factory->pointSerializer(QPointF(offset.x(), -offset.y())));
    out.key("rotate_angle");
    // A rotation of 15 is stored as -15, as in serializedObject.
    out.floatNumber(-element.rotateAngle());
    out.key("square_origin_offset");
    writeChildOrNull(out, factory->pointSerializer(QPointF(squareOffset.x(), -squareOffset.y())));
    out.key("square_zoom_scale");
    out.floatNumber(element.zoomScaleForSquare());
    out.key("stroke_color");
    UAFAlbumValues::writeColor(out, element.strokeColor());
    out.key("stroke_unit");
    UAFAlbumValues::writeUnit(out, unit);
    out.key("stroke_width");
    out.floatNumber(strokeWidth);
    out.key("uuid");
    out.textOrNull(element.uuid());
    out.key("zoom_scale");
    out.floatNumber(element.zoomScale());
    out.endObject();
    return true;
}
