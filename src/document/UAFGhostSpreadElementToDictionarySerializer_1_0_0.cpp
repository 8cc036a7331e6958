#include "UAFGhostSpreadElementToDictionarySerializer_1_0_0.h"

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
