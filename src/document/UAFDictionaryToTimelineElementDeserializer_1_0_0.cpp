/*
 * Rebuilds a placed image from its node, converting stored values to the conventions of the
 * timeline element: vertical offsets and angles change sign, stroke widths become inches, and
 * image identifiers are translated by the context. The album being read supplies the resolution
 * for the stroke and receives the proofing number, which is kept there and not on the element.
 */
#include "UAFDictionaryToTimelineElementDeserializer_1_0_0.h"

#include "UAFAlbumValues_p.h"
#include "UAFDeserializerContext.h"
#include "UAFDictionaryToPointDeserializer_1_0_0.h"
#include "UAFNodeValues_p.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <foundation/Utilities.h>

std::shared_ptr<TimelineElement>
UAFDictionaryToTimelineElementDeserializer_1_0_0::deserializedObject()
{
    using namespace UAFNodeValues;
    if (!isObject(m_spreadImageData))
        return nullptr;
    const Node data = m_spreadImageData;

    const TimelineElementPtr element = TimelineElement::create();
    // Nothing of an edit's start values: what the node does not give stays zero.
    element->setZoomScale(0.0);
    element->setZoomScaleForSquare(0.0);
    element->setDefaultZoomScaleValue(0.0);
    element->setDefaultSquareZoomScaleValue(0.0);
    element->setOpacity(0.0);
    // -1 stands for no known unit, the same value that unitOfText() is given below as its
    // fallback.
    element->setStoredUnitType(-1);

    if (const auto uuid = stringValue(member(data, "uuid")))
        element->setUuid(*uuid);
    element->setHasForcedOrientation(boolValue(member(data, "forced_orientation")));

    const QPointF offset =
        UAFDictionaryToPointDeserializer_1_0_0(member(data, "origin_offset")).deserializedObject();
    const QPointF squareOffset =
        UAFDictionaryToPointDeserializer_1_0_0(member(data, "square_origin_offset"))
            .deserializedObject();
    // Only the vertical part is negated, here and for the square offset: a stored (10, 5) becomes
    // (10, -5). The angle below is negated too, so a stored 15 becomes -15. Code that writes these
    // values has to reverse the same signs.
    element->setOriginOffset(QPointF(offset.x(), -offset.y()));
    element->setZoomScale(floatValue(member(data, "zoom_scale")));
    element->setOriginOffsetForSquare(QPointF(squareOffset.x(), -squareOffset.y()));
    element->setZoomScaleForSquare(floatValue(member(data, "square_zoom_scale")));
    element->setRotateAngle(-floatValue(member(data, "rotate_angle")));
    element->setFlipType(qint32(integerValue(member(data, "flip"))));

    AlbumManager *album = UAFAlbumValues::albumOfRead(*m_context);
    element->setStrokeColor(UAFAlbumValues::colorOfText(member(data, "stroke_color")));
    const qint32 unit = UAFAlbumValues::unitOfText(member(data, "stroke_unit"), -1);
    element->setStoredUnitType(unit);
    // The width is held in inches while the unit it was stored in is kept separately above. The
    // output resolution is passed along for the conversion.
    element->setStrokeWidth(UAFAlbumValues::convertLength(floatValue(member(data, "stroke_width")),
                                                          unit, Utilities::UnitTypeInch,
                                                          UAFAlbumValues::outputResolution(album)));
    element->setOpacity(floatValue(member(data, "opacity")));
    // The stored identifier is mapped through the context, so the element refers to the image by
    // the identifier used in the project being opened.
    if (const auto imageUUID = stringValue(member(data, "image_uuid")))
        element->setImageUUID(m_context->imageIdentifier(*imageUUID));

    const Node proofing = member(data, "cp_image_number");
    if (!isAbsent(proofing) && album) {
        const std::optional<QString> digits = stringValue(proofing);
        // The number is tied to the element by its identifier, so this has to come after
        // setUuid(). Without an album there is nowhere to keep it, and it is passed over.
        auto number = std::make_shared<ProofingImageNumber>(element->uuid());
        // The number may be stored as text or as a JSON number; both forms are accepted.
        number->setProofingImageNumber(digits ? AlbumSpecification::integerOf(*digits)
                                              : integerValue(proofing));
        number->setProofingImageCaption(QLatin1String(""));
        album->proofingImageNumbersManager().addProofingNumbers(number);
    }
    return element;
}
