/*
 * Writes one spread of an album, either as a JSON value or as text, from the same reads in both
 * methods. Both first settle the layout and the gap, which need work before writing, and then emit
 * the plain members and ask the context's factory for the layout, image and text nodes. Only local
 * data is altered on the way; the spread itself is read through a const reference. A member added
 * to one method must be added to the other under the same key text.
 */
#include "UAFSpreadElementToDictionarySerializer_1_0_0.h"

#include "UAFJSONWriter_p.h"
#include "UAFAlbumValues_p.h"
#include "UAFDataConvertors.h"
#include "UAFNodeValues_p.h"
#include "UAFSerializerContext.h"
#include "UAFSerializerFactory.h"

#include <album/AlbumManager.h>
#include <foundation/Utilities.h>

namespace {

/// The frame gap in its own unit at the album's resolution, rescaled for the file as its
/// reader will scale it back.
double gapAsWritten(UAFSerializerContext &context, const SpreadElement &spread,
                    const AlbumManager *album)
{
    // The coefficient is applied after the unit conversion: with a coefficient of 0.5, a gap that
    // converts to 8 is written as 4.
    const double coefficient = UAFDataConvertors::gapDistanceRescaleCoefficientAsStored(context, album);
    const qint64 dpi = UAFAlbumValues::outputResolution(album);
    return UAFAlbumValues::convertLength(spread.templateLayoutGapDistance(),
                                         Utilities::UnitTypeInch,
                                         spread.templateLayoutGapUnitType(), dpi)
           * coefficient;
}

} // namespace

std::shared_ptr<TemplateLayout> UAFSpreadElementToDictionarySerializer_1_0_0::shiftToLeftLayouts(
    const TemplateLayout &layout)
{
    // The shift is applied to a copy and the caller replaces only its local pointer, so the spread
    // keeps its layout and a second write does not shift it again. With a half-spread offset of
    // 500, the frames are shifted by -500.
    TemplateLayoutPtr shifted = layout.copy();
    UAFAlbumValues::shiftFrames(*shifted, -UAFAlbumValues::halfSpreadOffset(layout));
    return shifted;
}

std::optional<nlohmann::json> UAFSpreadElementToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_spreadElement)
        return std::nullopt;
    using namespace UAFNodeValues;
    const UAFSerializerFactory *factory = m_context->factory();
    const SpreadElement &spread = *m_spreadElement;

    // Stays an empty array when the spread has no images, unlike the texts below.
    nlohmann::json images = nlohmann::json::array();
    for (const TimelineElementPtr &element : spread.timelineElements()) {
        if (auto node = childNode(
                factory->spreadImageSerializer(*m_context, element.get(), m_albumManager)))
            images.push_back(std::move(*node));
    }
    // No text frames gives null, while frames whose writers all give nothing leave an empty array;
    // the text method keeps the same distinction.
    nlohmann::json texts(nullptr);
    if (!spread.textFrames().isEmpty()) {
        texts = nlohmann::json::array();
        for (const DVTextFramePtr &textFrame : spread.textFrames()) {
            if (auto node = childNode(factory->textElementSerializer(*m_context, textFrame.get())))
                texts.push_back(std::move(*node));
        }
    }

    // Only a last single page has its layout shifted, and the null test must come first because
    // the shift dereferences the layout.
    TemplateLayoutPtr layout = spread.originalLayout();
    if (layout && spread.pageSide() == SpreadElement::PageSideLastSinglePage)
        layout = shiftToLeftLayouts(*layout);

    const qint32 gapUnit = spread.templateLayoutGapUnitType();
    const double gap = gapAsWritten(*m_context, spread, m_albumManager);

    // The order of these calls does not matter, since the object sorts its keys. The background
    // frame's alignment is reduced to a flag: zero gives false, any other value true.
    return UAFNodeValues::ObjectNode()
        .set("layout", childNodeOrNull(factory->templateLayoutSerializer(*m_context, layout.get())))
        .set("spread_images", std::move(images))
        .set("text_elements", std::move(texts))
        .set("left_page_backgound_color", UAFAlbumValues::colorText(spread.leftPageColor()))
        .set("right_page_backgound_color", UAFAlbumValues::colorText(spread.rightPageColor()))
        .set("page_side", std::int64_t(pageSideValue(spread.pageSide())))
        .set("layout_frame_gap_distance", floatNumber(gap))
        .set("layout_frame_gap_unit_type", UAFAlbumValues::unitText(gapUnit))
        .set("template_picker_filtering_mode", std::int64_t(spread.templatePickedFilterMode()))
        .set("with_background_frame", spread.backgroundFrameAlignment() != 0)
        .set("content_expanded", textOrNull(spread.contentExpended()))
        .set("uuid", textOrNull(spread.uuid()))
        .take();
}

// The early return comes before any output, which keeps the promise that false means nothing was
// written.
bool UAFSpreadElementToDictionarySerializer_1_0_0::writeTo(UAFJSONWriter &out)
{
    if (!m_spreadElement)
        return false;
    using UAFNodeText::writeChild;
    using UAFNodeText::writeChildOrNull;
    const UAFSerializerFactory *factory = m_context->factory();
    const SpreadElement &spread = *m_spreadElement;

    // Repeats the preparation of the value method; the local pointer also keeps a shifted copy
    // alive until the layout has been written below.
    TemplateLayoutPtr layout = spread.originalLayout();
    if (layout && spread.pageSide() == SpreadElement::PageSideLastSinglePage)
        layout = shiftToLeftLayouts(*layout);
    const qint32 gapUnit = spread.templateLayoutGapUnitType();
    const double gap = gapAsWritten(*m_context, spread, m_albumManager);

    // The writer emits members in call order, so the keys are listed alphabetically by hand to
    // match the sorted value. A new member belongs at its alphabetical place; "layout" precedes
    // "layout_frame_gap_distance" because it is a prefix of it.
    out.beginObject();
    out.key("content_expanded");
    out.textOrNull(spread.contentExpended());
    out.key("layout");
    // After a key some value must follow, so a missing layout is written as null.
    writeChildOrNull(out, factory->templateLayoutSerializer(*m_context, layout.get()));
    out.key("layout_frame_gap_distance");
    out.floatNumber(gap);
    out.key("layout_frame_gap_unit_type");
    UAFAlbumValues::writeUnit(out, gapUnit);
    out.key("left_page_backgound_color");
    UAFAlbumValues::writeColor(out, spread.leftPageColor());
    out.key("page_side");
    out.integer(std::int64_t(pageSideValue(spread.pageSide())));
    out.key("right_page_backgound_color");
    UAFAlbumValues::writeColor(out, spread.rightPageColor());
    out.key("spread_images");
    out.beginArray();
    // An element that gives nothing is dropped, not written as null, so positions in the array can
    // differ from those in the spread's list.
    for (const TimelineElementPtr &element : spread.timelineElements())
        writeChild(out, factory->spreadImageSerializer(*m_context, element.get(), m_albumManager));
    out.endArray();
    out.key("template_picker_filtering_mode");
    out.integer(std::int64_t(spread.templatePickedFilterMode()));
    out.key("text_elements");
    // Decided by the frame list itself, before any writer is asked, so that null and an empty
    // array come out as in the value method.
    if (spread.textFrames().isEmpty()) {
        out.null();
    } else {
        out.beginArray();
        for (const DVTextFramePtr &textFrame : spread.textFrames())
            writeChild(out, factory->textElementSerializer(*m_context, textFrame.get()));
        out.endArray();
    }
    out.key("uuid");
    out.textOrNull(spread.uuid());
    out.key("with_background_frame");
    out.boolean(spread.backgroundFrameAlignment() != 0);
    out.endObject();
    return true;
}
