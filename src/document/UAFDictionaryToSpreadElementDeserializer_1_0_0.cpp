/*
 * Builds a spread from its JSON object: first the layout, then the images and text frames, then
 * the page settings. The spread and its image elements are given the same layout pointer, and
 * elements that cannot be read are left out. The layout's frames are moved last, and only for a
 * closing single page, because that needs the page side that was read before.
 */
#include "UAFDictionaryToSpreadElementDeserializer_1_0_0.h"

#include "UAFAlbumValues_p.h"
#include "UAFDataConvertors.h"
#include "UAFDeserializerContext.h"
#include "UAFDeserializerFactory.h"
#include "UAFNodeValues_p.h"

#include <album/AlbumManager.h>
#include <foundation/Utilities.h>

// Moves the frames of the given layout itself by half a spread and returns the same pointer, so
// other holders of this object see the change too; calling it twice would move them twice. A null
// layout passes straight through.
std::shared_ptr<TemplateLayout> UAFDictionaryToSpreadElementDeserializer_1_0_0::shiftRightLayouts(
    const std::shared_ptr<TemplateLayout> &layout)
{
    if (layout)
        UAFAlbumValues::shiftFrames(*layout, UAFAlbumValues::halfSpreadOffset(*layout));
    return layout;
}

std::shared_ptr<SpreadElement> UAFDictionaryToSpreadElementDeserializer_1_0_0::deserializedObject()
{
    using namespace UAFNodeValues;
    if (!isObject(m_spreadElementData))
        return nullptr;
    const Node data = m_spreadElementData;
    const UAFDeserializerFactory *factory = m_context->factory();

    const SpreadElementPtr spread = SpreadElement::create();
    TemplateLayoutPtr layout;
    // Without a reader or a readable "layout" the pointer stays null and is handed on as null to
    // the spread and its elements.
    if (const auto reader = factory->templateLayoutDeserializer(*m_context, member(data, "layout")))
        layout = reader->deserializedObject();
    spread->setOriginalLayout(layout);

    QList<TimelineElementPtr> elements;
    if (const Node images = member(data, "spread_images"); images && images->is_array()) {
        elements.reserve(qsizetype(images->size()));
        for (const nlohmann::json &image : *images) {
            const auto reader = factory->timelineElementDeserializer(*m_context, &image);
            TimelineElementPtr element = reader ? reader->deserializedObject() : nullptr;
            if (!element)
                continue;
            // Elements do not read a layout here; each is tied to the one of the spread, which is
            // why the layout has to be read first.
            element->setLayout(layout);
            elements.append(std::move(element));
        }
    }
    // The divider goes to the last element that was kept: if the third of three images cannot be
    // read, the second gets it. The test is needed because last() must not be called on an empty
    // list.
    if (!elements.isEmpty())
        elements.last()->setHasDivider(true);

    QList<DVTextFramePtr> textFrames;
    if (const Node texts = member(data, "text_elements"); texts && texts->is_array()) {
        for (const nlohmann::json &text : *texts) {
            const auto reader = factory->textFrameDeserializer(*m_context, &text);
            // Text frames are filtered like the images but are given no layout.
            if (DVTextFramePtr textFrame = reader ? reader->deserializedObject() : nullptr)
                textFrames.append(std::move(textFrame));
        }
    }

    spread->setLayout(layout);
    spread->setTimelineElements(elements);
    spread->setTextFrames(textFrames);

    spread->setLeftPageColor(
        UAFAlbumValues::colorOfText(member(data, "left_page_backgound_color")));
    spread->setRightPageColor(
        UAFAlbumValues::colorOfText(member(data, "right_page_backgound_color")));
    spread->setPageSide(pageSideFromValue(integerValue(member(data, "page_side"))));
    // The second argument, 0, is the unit used when the text gives none.
    const qint32 gapUnit =
        UAFAlbumValues::unitOfText(member(data, "layout_frame_gap_unit_type"), 0);
    spread->setTemplateLayoutGapUnitType(gapUnit);
    const AlbumManager *album = UAFAlbumValues::albumOfRead(*m_context);
    const double coefficient = UAFDataConvertors::gapDistanceRescaleCoefficient(album);
    // The stored distance is first divided by the album's coefficient and then converted from the
    // spread's gap unit to inches: with 6 stored and a coefficient of 2, the length converted is
    // 3. The output resolution is passed along for the conversion.
    spread->updateTemplateLayoutGapDistance(UAFAlbumValues::convertLength(
        floatValue(member(data, "layout_frame_gap_distance")) / coefficient, gapUnit,
        Utilities::UnitTypeInch, UAFAlbumValues::outputResolution(album)));
    spread->setTemplatePickedFilterMode(
        integerValue(member(data, "template_picker_filtering_mode")));
    // The file keeps a yes or no, the spread a number: true becomes 1 and false 0.
    spread->setBackgroundFrameAlignment(boolValue(member(data, "with_background_frame")) ? 1 : 0);
    spread->setContentExpended(
        stringValue(member(data, "content_expanded")).value_or(QLatin1String("")));
    // Without an identifier in the file the spread has none (the ghost spread is told by that).
    spread->setUuid(stringValue(member(data, "uuid")).value_or(QString()));

    // Tested on the spread after its page side was set above; for the other sides the frames stay
    // where the layout reader put them.
    if (spread->pageSide() == SpreadElement::PageSideLastSinglePage)
        shiftRightLayouts(layout);
    return spread;
}
