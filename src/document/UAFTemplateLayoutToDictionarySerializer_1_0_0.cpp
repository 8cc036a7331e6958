#include "UAFTemplateLayoutToDictionarySerializer_1_0_0.h"

#include "UAFNodeValues_p.h"
#include "UAFSerializerContext.h"
#include "UAFSerializerFactory.h"
#include "UAFSizeToDictionarySerializer_1_0_0.h"

#include <templates/TemplateLayout.h>

std::optional<nlohmann::json> UAFTemplateLayoutToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_templateLayout)
        return std::nullopt;
    using namespace UAFNodeValues;
    const UAFSerializerFactory *factory = m_context->factory();
    const TemplateLayout &layout = *m_templateLayout;

    nlohmann::json frames = nlohmann::json::array();
    for (const LayoutFramePtr &frame : layout.arrayFrames()) {
        if (auto node = childNode(factory->layoutFrameSerializer(*m_context, frame.get())))
            frames.push_back(std::move(*node));
    }

    nlohmann::json guides(nullptr);
    if (!layout.guides().isEmpty()) {
        guides = nlohmann::json::array();
        for (const TemplateGuide &guide : layout.guides()) {
            guides.push_back(nlohmann::json{
                {"orientation", guide.horizontal ? "h" : "v"},
                {"value", floatNumber(guide.horizontal ? guide.frame.y() : guide.frame.x())},
            });
        }
    }

    nlohmann::json matIds = nlohmann::json::array();
    if (layout.matIds() && !layout.matIds()->isEmpty()) {
        for (const QString &matId : *layout.matIds())
            matIds.push_back(text(matId));
    } else {
        matIds.push_back("NULL");
    }

    const qint64 divider = layout.pageBaseContentDivider();
    ObjectNode node;
    node.set("template_size", childNodeOrNull(factory->sizeSerializer(layout.spreadSize())));
    node.set("physical_template_size",
             *UAFSizeToDictionarySerializer_1_0_0(layout.physicalSpreadSize()).serializedObject());
    node.set("created_by", text(layout.createdBy()));
    node.set("type", std::int64_t(layout.type()));
    node.set("layout_frames", std::move(frames));
    node.set("library_name", text(layout.libraryName()));
    node.set("unique_key", text(layout.uniqueKey()));
    node.set("content_expanded", text(layout.contentExpanded()));
    node.set("flipped_items",
             childNodeOrNull(factory->flippedItemSettingsSerializer(*m_context, &layout)));
    node.set("page_base_content_divider", divider == TemplateLayout::kNoneIndex
                                              ? nlohmann::json(nullptr)
                                              : nlohmann::json(std::int64_t(divider)));
    node.set("full_spread_layout", layout.fullSpreadLayout());
    node.set("full_bleed_layout", layout.fullBleedLayout());
    node.set("ratio_3_to_2", layout.is3to2RatioLayout());
    node.set("background_frame_alignment", std::int64_t(layout.backgroundFrameAlignment()));
    node.set("mat_ids", std::move(matIds));
    node.set("guides", std::move(guides));
    if (!layout.formatVersion().isEmpty()) {
        node.set("file_format_version", text(layout.formatVersion()));
        node.set("application_version", textOrNull(layout.applicationVersion()));
        node.set("platform", textOrNull(layout.platform()));
    }
    return node.take();
}
