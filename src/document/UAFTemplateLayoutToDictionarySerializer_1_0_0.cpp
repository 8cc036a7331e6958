/*
 * Writes a template layout either as a JSON tree (serializedObject) or directly to a writer
 * (writeTo), with the same keys and the same substitutes for absent values. Frames, flipped items
 * and the template size go through serializers from the context's factory; the other values are
 * written here. Before it writes, writeTo has the layout's geometry checked on a copy narrowed to
 * single precision, and a layout that fails makes the writer refuse. Changes to keys or
 * substitutes have to be made in both methods.
 */
#include "UAFTemplateLayoutToDictionarySerializer_1_0_0.h"

#include "UAFJSONWriter_p.h"
#include "UAFNodeValues_p.h"
#include "UAFSerializerContext.h"
#include "UAFSerializerFactory.h"
#include "UAFSizeToDictionarySerializer_1_0_0.h"

#include <platform/Log.h>
#include <templates/LayoutBounds.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateLayout.h>

namespace {

// The trip through float rounds to the nearest single-precision value: 0.1 comes back as about
// 0.1000000015. A value close to a bound can therefore land on the other side of it.
double single(double value)
{
    return double(float(value));
}

/// The geometry of the layout as the file holds it and the reader checks it: every size and
/// frame value in single precision.
TemplateLayoutPtr storedForm(const TemplateLayout &layout)
{
    // Only the two sizes and the frame rectangles are filled in; everything else keeps the
    // defaults of a new layout. The copy serves the bounds check and is no substitute for the
    // layout when writing.
    auto stored = std::make_shared<TemplateLayout>();
    const auto narrowed = [](const QSizeF &size) {
        return QSizeF(single(size.width()), single(size.height()));
    };
    stored->setSpreadSize(narrowed(layout.spreadSize()));
    stored->setPhysicalSpreadSize(narrowed(layout.physicalSpreadSize()));
    QList<LayoutFramePtr> frames;
    frames.reserve(layout.arrayFrames().size());
    for (const LayoutFramePtr &frame : layout.arrayFrames()) {
        auto copy = std::make_shared<LayoutFrame>();
        if (frame) {
            const QRectF rect = frame->frame();
            copy->setFrame(QRectF(single(rect.x()), single(rect.y()), single(rect.width()),
                                  single(rect.height())));
        }
        // A null frame stays null instead of being dropped, so each frame keeps its position in
        // the list.
        frames.append(frame ? copy : nullptr);
    }
    stored->setArrayFrames(frames);
    return stored;
}

} // namespace

std::optional<nlohmann::json> UAFTemplateLayoutToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_templateLayout)
        return std::nullopt;
    using namespace UAFNodeValues;
    const UAFSerializerFactory *factory = m_context->factory();
    const TemplateLayout &layout = *m_templateLayout;

    // A frame whose serializer gives no node is left out, not stored as null, so the array can be
    // shorter than the layout's frame list.
    nlohmann::json frames = nlohmann::json::array();
    for (const LayoutFramePtr &frame : layout.arrayFrames()) {
        if (auto node = childNode(factory->layoutFrameSerializer(*m_context, frame.get())))
            frames.push_back(std::move(*node));
    }

    // No guides means null, not an empty array.
    nlohmann::json guides(nullptr);
    if (!layout.guides().isEmpty()) {
        guides = nlohmann::json::array();
        for (const TemplateGuide &guide : layout.guides()) {
            // A guide keeps just the coordinate that places it: a horizontal one at y = 120
            // becomes {"orientation": "h", "value": 120}, a vertical one keeps x. A brace list of
            // pairs that each start with a string becomes a JSON object.
            guides.push_back(nlohmann::json{
                {"orientation", guide.horizontal ? "h" : "v"},
                {"value", floatNumber(guide.horizontal ? guide.frame.y() : guide.frame.x())},
            });
        }
    }

    // The array is never empty: a missing or empty list is stored as one element, the string
    // "NULL", which is text and not a JSON null.
    nlohmann::json matIds = nlohmann::json::array();
    if (layout.matIds() && !layout.matIds()->isEmpty()) {
        for (const QString &matId : *layout.matIds())
            matIds.push_back(text(matId));
    } else {
        matIds.push_back("NULL");
    }

    // kNoneIndex is an in-memory marker for no divider and is stored as null, so its number does
    // not reach the file.
    const qint64 divider = layout.pageBaseContentDivider();
    ObjectNode node;
    node.set("template_size", childNodeOrNull(factory->sizeSerializer(layout.spreadSize())));
    // This size uses the 1_0_0 serializer directly, not the factory's choice, and is dereferenced
    // without a test: it relies on that serializer giving an object for whatever size it gets.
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
    // The format version decides for all three stamp keys. Without it none of them is written;
    // with it the application version and platform are always present, if need be as null.
    if (!layout.formatVersion().isEmpty()) {
        node.set("file_format_version", text(layout.formatVersion()));
        node.set("application_version", textOrNull(layout.applicationVersion()));
        node.set("platform", textOrNull(layout.platform()));
    }
    return node.take();
}

// Emits the keys in sorted order, matching the iteration order of a nlohmann::json object. That is
// why the three stamp keys are spread over the method, each behind its own test of stamped.
bool UAFTemplateLayoutToDictionarySerializer_1_0_0::writeTo(UAFJSONWriter &out)
{
    if (!m_templateLayout)
        return false;
    using UAFNodeText::writeChild;
    using UAFNodeText::writeChildOrNull;
    const UAFSerializerFactory *factory = m_context->factory();
    const TemplateLayout &layout = *m_templateLayout;
    const bool stamped = !layout.formatVersion().isEmpty();
    // The reader leaves out a layout past the bounds: such a layout fails the save instead,
    // checked in the single precision the file holds it in.
    if (const QString problem = LayoutBounds::layoutProblem(*storedForm(layout)); !problem.isEmpty()) {
        // The two-argument form of arg replaces both places in one pass, so a key that itself
        // contains "%2" is logged as it stands.
        FV_LOG(QStringLiteral("The layout %1 is not written: %2.").arg(layout.uniqueKey(), problem));
        // Writing goes on after the refusal and the method still returns true, so the failure
        // travels through the writer and not through the return value.
        out.refuse();
    }

    out.beginObject();
    if (stamped) {
        out.key("application_version");
        out.textOrNull(layout.applicationVersion());
    }
    out.key("background_frame_alignment");
    out.integer(std::int64_t(layout.backgroundFrameAlignment()));
    out.key("content_expanded");
    out.text(layout.contentExpanded());
    out.key("created_by");
    out.text(layout.createdBy());
    if (stamped) {
        out.key("file_format_version");
        out.text(layout.formatVersion());
    }
    out.key("flipped_items");
    writeChildOrNull(out, factory->flippedItemSettingsSerializer(*m_context, &layout));
    out.key("full_bleed_layout");
    out.boolean(layout.fullBleedLayout());
    out.key("full_spread_layout");
    out.boolean(layout.fullSpreadLayout());
    out.key("guides");
    // Null for no guides, as in the tree form; an empty array would make the two forms differ.
    if (layout.guides().isEmpty()) {
        out.null();
    } else {
        out.beginArray();
        for (const TemplateGuide &guide : layout.guides()) {
            out.beginObject();
            out.key("orientation");
            out.string(guide.horizontal ? "h" : "v");
            out.key("value");
            out.floatNumber(guide.horizontal ? guide.frame.y() : guide.frame.x());
            out.endObject();
        }
        out.endArray();
    }
    out.key("layout_frames");
    out.beginArray();
    for (const LayoutFramePtr &frame : layout.arrayFrames())
        writeChild(out, factory->layoutFrameSerializer(*m_context, frame.get()));
    out.endArray();
    out.key("library_name");
    out.text(layout.libraryName());
    out.key("mat_ids");
    out.beginArray();
    if (layout.matIds() && !layout.matIds()->isEmpty()) {
        for (const QString &matId : *layout.matIds())
            out.text(matId);
    } else {
        out.string("NULL");
    }
    out.endArray();
    out.key("page_base_content_divider");
    const qint64 divider = layout.pageBaseContentDivider();
    if (divider == TemplateLayout::kNoneIndex)
        out.null();
    else
        out.integer(std::int64_t(divider));
    out.key("physical_template_size");
    // The result of writeTo is not looked at: the key is already out, so a value has to follow it.
    UAFSizeToDictionarySerializer_1_0_0(layout.physicalSpreadSize()).writeTo(out);
    if (stamped) {
        out.key("platform");
        out.textOrNull(layout.platform());
    }
    out.key("ratio_3_to_2");
    out.boolean(layout.is3to2RatioLayout());
    out.key("template_size");
    writeChildOrNull(out, factory->sizeSerializer(layout.spreadSize()));
    out.key("type");
    out.integer(std::int64_t(layout.type()));
    out.key("unique_key");
    out.text(layout.uniqueKey());
    out.endObject();
    return true;
}
