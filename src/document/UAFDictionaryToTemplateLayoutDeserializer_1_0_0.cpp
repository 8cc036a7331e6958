/*
 * Turns a stored layout node into a fresh layout in three stages: frames are read and brought
 * within bounds, the layout's fields are filled, and the finished layout is checked as a whole.
 * Child readers come from the context's factory, while plain values go through the tolerant node
 * helpers. Repairs go to the context when a spread is being read, and to the log alone otherwise.
 * A layout that still fails the last check is dropped, so a null result can mean either an
 * unusable node or a rejected layout.
 */
#include "UAFDictionaryToTemplateLayoutDeserializer_1_0_0.h"

#include "UAFDeserializerContext.h"
#include "UAFDeserializerFactory.h"
#include "UAFNodeValues_p.h"

#include <foundation/LocalizedStrings.h>
#include <platform/Log.h>
#include <templates/LayoutBounds.h>
#include <templates/TemplateLayout.h>

namespace {

using UAFNodeValues::Node;

/// A mirrored-variant reference: a unique key, or a template identifier given as a number.
std::optional<QString> referenceText(Node node)
{
    // Text wins and a number is turned into its decimal text, so 1204 and "1204" give the same
    // reference. Any other kind of value counts as no reference.
    if (const std::optional<QString> text = UAFNodeValues::stringValue(node))
        return text;
    if (node && node->is_number())
        return QString::number(UAFNodeValues::integerValue(node));
    return std::nullopt;
}

QMap<QString, QString> flippedItems(Node node)
{
    // A direction without a usable reference gets no entry at all, so a lookup by key can tell it
    // apart from a stored one. An absent node gives an empty map.
    QMap<QString, QString> items;
    if (UAFNodeValues::isAbsent(node))
        return items;
    if (const auto horizontal = referenceText(UAFNodeValues::member(node, "flipped_x")))
        items.insert(QString::fromLatin1(FLIPED_HORIZONTAL_INDEX_DICTIONARY_KEY), *horizontal);
    if (const auto vertical = referenceText(UAFNodeValues::member(node, "flipped_y")))
        items.insert(QString::fromLatin1(FLIPED_VERTICAL_INDEX_DICTIONARY_KEY), *vertical);
    return items;
}

} // namespace

std::shared_ptr<TemplateLayout>
UAFDictionaryToTemplateLayoutDeserializer_1_0_0::deserializedObject()
{
    using namespace UAFNodeValues;
    if (!isObject(m_templateLayoutData))
        return nullptr;
    const Node data = m_templateLayoutData;
    const UAFDeserializerFactory *factory = m_context->factory();

    QList<LayoutFramePtr> frames;
    if (const Node list = member(data, "layout_frames"); list && list->is_array()) {
        frames.reserve(qsizetype(list->size()));
        for (const nlohmann::json &element : *list) {
            // Elements that give no reader or no frame are skipped, so positions in the list can
            // be lower than in the stored array. With the second of three elements unreadable, the
            // third becomes frame 2, and the repair messages below number it that way.
            if (const auto reader = factory->layoutFrameDeserializer(*m_context, &element)) {
                if (LayoutFramePtr frame = reader->deserializedObject())
                    frames.append(std::move(frame));
            }
        }
    }

    // A frame past the bounds every save keeps to is brought within them alone: the other
    // frames, which the user may have placed, stay as stored.
    const qint64 spreadNumber = m_context->spreadNumberBeingRead();
    for (qsizetype i = 0; i < frames.size(); ++i) {
        // Taken as a copy before setFrame() changes the frame, because both messages still need
        // the old bounds.
        const QRectF stored = frames.at(i)->frame();
        if (LayoutBounds::isUsableFrame(stored))
            continue;
        const QRectF clamped = LayoutBounds::clampedFrame(stored);
        frames.at(i)->setFrame(clamped);
        // All four values go into one arg() call, so a percent sign followed by a digit inside the
        // stored key is not taken for a further placeholder.
        const QString logLine = QStringLiteral("Frame %1 of the layout %2 was moved from %3 to %4.")
                                    .arg(QString::number(i + 1),
                                         stringValue(member(data, "unique_key")).value_or(QString()),
                                         LayoutBounds::describe(stored), LayoutBounds::describe(clamped));
        // A positive number means that a spread is being read, so the user can be told where the
        // change happened. For a layout read outside a spread there is no number to show, and the
        // log line is all that is kept.
        if (spreadNumber > 0) {
            m_context->noteRepair(
                logLine, LocalizedStrings::text(QStringLiteral("ProjectRepairLayoutFrameMoved"))
                             .arg(QString::number(spreadNumber), QString::number(i + 1),
                                  LayoutBounds::describe(stored)));
        } else {
            FV_LOG(logLine);
        }
    }

    auto layout = std::make_shared<TemplateLayout>();
    // A missing reader gives 0 x 0, so both size setters always receive a size.
    const auto sizeOf = [&](const char *key) {
        const auto reader = factory->sizeDeserializer(member(data, key));
        return reader ? reader->deserializedObject() : QSizeF(0, 0);
    };
    // Kept in a local because the guides further down are stretched across this same size.
    const QSizeF templateSize = sizeOf("template_size");
    layout->setSpreadSize(templateSize);
    layout->setPhysicalSpreadSize(sizeOf("physical_template_size"));
    if (const auto createdBy = stringValue(member(data, "created_by")))
        layout->setCreatedBy(*createdBy);
    layout->setType(qint32(integerValue(member(data, "type"))));
    // The frames and the expanded content have to be in place before restoreFrameProperties() runs
    // below, since it recomputes the frame properties from them.
    layout->setArrayFrames(frames);
    if (const auto libraryName = stringValue(member(data, "library_name")))
        layout->setLibraryName(*libraryName);
    if (const auto uniqueKey = stringValue(member(data, "unique_key")))
        layout->setUniqueKey(*uniqueKey);
    if (const auto content = stringValue(member(data, "content_expanded")))
        layout->setContentExpanded(*content);
    layout->setFlipedItemsDictionary(flippedItems(member(data, "flipped_items")));
    const Node divider = member(data, "page_base_content_divider");
    // The number test keeps a divider stored as text or null from being read as an index; both end
    // as kNoneIndex, the mark for no divider.
    layout->setPageBaseContentDivider(isAbsent(divider) || !divider->is_number()
                                          ? TemplateLayout::kNoneIndex
                                          : integerValue(divider));
    if (const auto version = stringValue(member(data, "file_format_version")))
        layout->setFormatVersion(*version);
    if (const auto version = stringValue(member(data, "application_version")))
        layout->setApplicationVersion(*version);
    if (const auto platform = stringValue(member(data, "platform")))
        layout->setPlatform(*platform);
    layout->setFullSpreadLayout(boolValue(member(data, "full_spread_layout")));
    layout->setFullBleedLayout(boolValue(member(data, "full_bleed_layout")));
    layout->setIs3to2RatioLayout(boolValue(member(data, "ratio_3_to_2")));
    layout->setBackgroundFrameAlignment(
        qint32(integerValue(member(data, "background_frame_alignment"))));
    // Without an array the layout keeps the ids it was created with, whereas an empty array sets
    // an empty list. Numeric ids become text, and entries that are neither text nor number are
    // dropped.
    if (const Node matIds = member(data, "mat_ids"); matIds && matIds->is_array()) {
        QStringList ids;
        for (const nlohmann::json &matId : *matIds) {
            if (const auto id = referenceText(&matId))
                ids.append(*id);
        }
        layout->setMatIds(ids);
    }
    // The like state stays "not known yet" (-1): the layout asks its library when needed.
    layout->restoreFrameProperties();

    QList<TemplateGuide> guides;
    if (const Node list = member(data, "guides"); list && list->is_array()) {
        for (const nlohmann::json &element : *list) {
            TemplateGuide guide;
            const std::optional<QString> orientation = stringValue(member(&element, "orientation"));
            // Just the exact text "h" makes a horizontal guide; a missing or different orientation
            // gives a vertical one.
            guide.horizontal = orientation && *orientation == QLatin1String("h");
            const double value = floatValue(member(&element, "value"));
            // The stored value is the distance along one axis, and the guide is a strip one unit
            // thick across the other. With a template of 2048 x 1024, "h" at 300 gives (0, 300,
            // 2048, 1), and a vertical guide at 300 gives (300, 0, 1, 1024).
            guide.frame = guide.horizontal ? QRectF(0, value, templateSize.width(), 1)
                                           : QRectF(value, 0, 1, templateSize.height());
            guides.append(guide);
        }
    }
    layout->setGuides(guides);
    // The bounds every save keeps to: a layout past them (damaged, or written by a build that
    // did not hold to them) is left out, its spread keeps its photos, and the user is told
    // which spread it was. The rest of the project opens as stored.
    if (const QString problem = LayoutBounds::layoutProblem(*layout); !problem.isEmpty()) {
        // The check comes last because it looks at the complete layout, after single frames were
        // already clamped. A rejected layout can therefore leave frame repairs in the report as
        // well as this one.
        const QString logLine =
            QStringLiteral("The project's layout %1 is left out: %2.").arg(layout->uniqueKey(), problem);
        if (const qint64 spread = m_context->spreadNumberBeingRead(); spread > 0) {
            m_context->noteRepair(
                logLine, LocalizedStrings::text(QStringLiteral("ProjectRepairLayoutLeftOut"))
                             .arg(QString::number(spread), problem));
        } else {
            FV_LOG(logLine);
        }
        return nullptr;
    }
    return layout;
}
