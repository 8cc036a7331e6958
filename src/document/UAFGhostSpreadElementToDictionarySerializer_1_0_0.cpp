/*
 * Produces the same node in two forms: serializedObject() as a tree, writeTo() as text sent
 * straight to the writer. Both walk the spread's timeline elements and hand each one to an image
 * serializer from the context's factory. The tree sorts its keys by itself, while writeTo() emits
 * them in ascending order by hand, so a key added to one method needs its sorted place in the
 * other.
 */
#include "UAFGhostSpreadElementToDictionarySerializer_1_0_0.h"

#include "UAFJSONWriter_p.h"
#include "UAFNodeValues_p.h"
#include "UAFSerializerContext.h"
#include "UAFSerializerFactory.h"

#include <album/SpreadElement.h>

std::optional<nlohmann::json> UAFGhostSpreadElementToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_spreadElement)
        return std::nullopt;
    const UAFSerializerFactory *factory = m_context->factory();
    nlohmann::json images = nlohmann::json::array();
    for (const TimelineElementPtr &element : m_spreadElement->timelineElements()) {
        // An element without a serializer, or whose serializer gives nothing, is left out instead
        // of being stored as null.
        if (auto node = UAFNodeValues::childNode(
                factory->spreadImageSerializer(*m_context, element.get(), m_albumManager)))
            images.push_back(std::move(*node));
    }
    nlohmann::json node{{"spread_images", std::move(images)},
                        {"text_elements", nlohmann::json::array()}};
    for (const char *key :
         {"layout", "left_page_backgound_color", "right_page_backgound_color", "page_side",
          "layout_frame_gap_distance", "layout_frame_gap_unit_type",
          "template_picker_filtering_mode", "with_background_frame", "content_expanded", "uuid"})
        node[key] = nullptr;
    return node;
}

bool UAFGhostSpreadElementToDictionarySerializer_1_0_0::writeTo(UAFJSONWriter &out)
{
    if (!m_spreadElement)
        return false;
    const UAFSerializerFactory *factory = m_context->factory();
    out.beginObject();
    // These seven null keys sort before "spread_images"; the other three follow it at their own
    // places.
    for (const char *key :
         {"content_expanded", "layout", "layout_frame_gap_distance", "layout_frame_gap_unit_type",
          "left_page_backgound_color", "page_side", "right_page_backgound_color"}) {
        out.key(key);
        out.null();
    }
    out.key("spread_images");
    out.beginArray();
    for (const TimelineElementPtr &element : m_spreadElement->timelineElements()) {
        UAFNodeText::writeChild(
            out, factory->spreadImageSerializer(*m_context, element.get(), m_albumManager));
    }
    out.endArray();
    out.key("template_picker_filtering_mode");
    out.null();
    out.key("text_elements");
    out.beginArray();
    out.endArray();
    out.key("uuid");
    out.null();
    out.key("with_background_frame");
    out.null();
    out.endObject();
    return true;
}
