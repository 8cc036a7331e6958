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
    nlohmann::json node{
        {"template_size", childNodeOrNull(factory->sizeSerializer(layout.spreadSize()))},
        {"physical_template_size",
         *UAFSizeToDictionarySerializer_1_0_0(layout.physicalSpreadSize()).serializedObject()},
        {"created_by", text(layout.createdBy())},
        {"type", std::int64_t(layout.type())},
        {"layout_frames", std::move(frames)},
        {"library_name", text(layout.libraryName())},
        {"unique_key", text(layout.uniqueKey())},
        {"content_expanded", text(layout.contentExpanded())},
        {"flipped_items",
         childNodeOrNull(factory->flippedItemSettingsSerializer(*m_context, &layout))},
        {"page_base_content_divider", divider == TemplateLayout::kNoneIndex
                                          ? nlohmann::json(nullptr)
                                          : nlohmann::json(std::int64_t(divider))},
        {"full_spread_layout", layout.fullSpreadLayout()},
        {"full_bleed_layout", layout.fullBleedLayout()},
        {"ratio_3_to_2", layout.is3to2RatioLayout()},
        {"background_frame_alignment", std::int64_t(layout.backgroundFrameAlignment())},
        {"mat_ids", std::move(matIds)},
        {"guides", std::move(guides)},
    };
    if (!layout.formatVersion().isEmpty()) {
        node["file_format_version"] = text(layout.formatVersion());
        node["application_version"] = textOrNull(layout.applicationVersion());
        node["platform"] = textOrNull(layout.platform());
    }
    return node;
}
