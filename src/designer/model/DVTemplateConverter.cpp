/*
 * Builds the designer's layout from a spread and prepares an edited layout to become a template
 * again. Opening copies the layout frames and text frames, wraps the layout frames in image
 * frames, and merges both kinds into one stacking order. The steps back to a template share the
 * order of the layout's frame list and its background alignment: validateBackgroundFrames puts the
 * background frame first, and the counting step relies on finding it there. A reading order is
 * asked for in one step and applied in another. Its moves name list positions, so the list must
 * not change between the two.
 */
#include "DVTemplateConverter.h"

#include "DVManager.h"
#include "DVRearrangement_p.h"

#include <album/ProofingImageNumbersManager.h>
#include <album/SpreadElement.h>
#include <foundation/Utilities.h>
#include <platform/CrashReportClient.h>
#include <platform/Log.h>
#include <templates/TemplateChecker.h>
#include <templates/TemplateTranslationUtilities.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Distance in the layout's own units below which an edge counts as lying on the spread's edge. The
// comparison is strict: 0.009 away still touches, 0.01 does not.
constexpr double kBackgroundEdgeTolerance = 0.01;

// The rectangles of a checker template's "frames"; none when one is not a rectangle.
std::optional<QList<QRectF>> checkerFrameRects(const nlohmann::json &checkerTemplate)
{
    if (!checkerTemplate.is_object())
        return std::nullopt;
    const auto frames = checkerTemplate.find("frames");
    if (frames == checkerTemplate.end() || !frames->is_array())
        return std::nullopt;
    QList<QRectF> rects;
    for (const nlohmann::json &frame : *frames) {
        // One unusable frame refuses the whole list, because the moves later made from the
        // rectangles name positions and a skipped frame would shift those behind it. An empty
        // array is accepted and gives an empty list.
        if (!frame.is_object())
            return std::nullopt;
        double values[4] = {};
        const char *keys[4] = {"frame_x", "frame_y", "frame_width", "frame_height"};
        for (int i = 0; i < 4; ++i) {
            const auto value = frame.find(keys[i]);
            if (value == frame.end() || !value->is_number())
                return std::nullopt;
            values[i] = value->get<double>();
        }
        rects.append(QRectF(values[0], values[1], values[2], values[3]));
    }
    return rects;
}

// Copies by archiving the text frames and decoding them again, so the designer edits objects the
// spread does not hold. When decoding fails the spread still opens, without text frames, and the
// reason is logged.
QList<DVObjectPtr> copiedTextFrames(const QList<DVTextFramePtr> &textFrames)
{
    if (textFrames.isEmpty())
        return {};
    QList<const Archivable *> objects;
    objects.reserve(textFrames.size());
    for (const DVTextFramePtr &textFrame : textFrames)
        objects.append(textFrame.get());
    FVError error;
    const std::optional<QList<ArchivablePtr>> decoded = KeyedUnarchiver::unarchivedObjectList(
        KeyedArchiver::archivedDataWithObjectList(objects), DVObject::archiveClassList(), &error);
    if (!decoded) {
        FV_LOG(QStringLiteral("The spread's text frames could not be copied: %1")
                   .arg(error.message));
        return {};
    }
    QList<DVObjectPtr> copies;
    for (const ArchivablePtr &object : *decoded) {
        if (auto textFrame = std::dynamic_pointer_cast<DVTextFrame>(object))
            copies.append(textFrame);
    }
    return copies;
}

// Builds the image's placement from the timeline element. The element answers offset and zoom per
// frame type, so `frameType` decides which stored crop the designer shows. For a forced element
// that answers landscape, the placement stores false, the image's own portrait orientation.
DVImageFramePtr placementForElement(const TimelineElement &element, qint32 frameType,
                                    const ProofingImageNumbersManager *proofingNumbers)
{
    auto placement = std::make_shared<DVImageFrame>();
    placement->setUuid(element.imageUUID());
    placement->setOriginOffset(element.originOffsetForFrameType(frameType));
    placement->setZoomScale(element.zoomScaleForFrameType(frameType));
    placement->setRotateAngle(element.rotateAngle());
    placement->setFlipType(element.flipType());
    // The element answers the orientation it shows, turned where it is forced; the placement
    // keeps the image's own, so that the frame can tell that the image sits turned.
    placement->setIsLandscape(element.hasForcedOrientation() ? !element.isLandscape()
                                                             : element.isLandscape());
    if (proofingNumbers) {
        // The number is looked up by the element's identifier, not the image's. An element without
        // a number leaves the placement's proofing fields untouched.
        if (const ProofingImageNumberPtr number =
                proofingNumbers->proofingImageNumberByUUID(element.uuid())) {
            placement->setProofingImageNumber(number->proofingImageNumber());
            placement->setProofingImageName(number->proofingImageCaption());
        }
    }
    return placement;
}

} // namespace

namespace DVTemplateConverter {

// Pairs layout frames, timeline elements and library frames by list position, so all three must be
// in the same order. A spread without a layout gives an empty designer layout, never null.
DVTemplateLayoutPtr convertSpreadElementToDesignerTemplate(
    const SpreadElement &spreadElement, const DVManager &manager,
    const ProofingImageNumbersManager *proofingDataManager)
{
    const TemplateLayoutPtr layout = spreadElement.layout();
    if (!layout)
        return std::make_shared<DVTemplateLayout>();
    const TemplateLayoutPtr original = spreadElement.originalLayout();
    DVTemplateLayoutPtr designerLayout = DVTemplateLayout::initWithTemplateLayout(*layout);

    // The designer works on copies: a visit that writes nothing back leaves the spread alone.
    QList<LayoutFramePtr> layoutFrames;
    layoutFrames.reserve(layout->arrayFrames().size());
    for (const LayoutFramePtr &frame : layout->arrayFrames())
        layoutFrames.append(frame->copy());
    designerLayout->setArrayFrames(layoutFrames);

    const QList<TimelineElementPtr> &elements = spreadElement.timelineElements();
    // A mismatch in the counts is logged but does not stop the opening; the bounds checks in the
    // loop below cover the shorter lists.
    if (elements.size() != layoutFrames.size()
        || (original && original->arrayFrames().size() != layoutFrames.size()))
        FV_LOG(QStringLiteral("Spread %1 has %2 frames, %3 placed images and %4 library frames; "
                              "frames without an image open empty.")
                   .arg(spreadElement.uuid())
                   .arg(layoutFrames.size())
                   .arg(elements.size())
                   .arg(original ? original->arrayFrames().size() : 0));

    const double innerBleed = manager.normalizedInsideBleed();
    for (qsizetype i = 0; i < layoutFrames.size(); ++i) {
        const LayoutFramePtr &layoutFrame = layoutFrames.at(i);
        // The crop kept for the library frame's shape, which fitting may have changed.
        const QRectF shapeFrame = original && i < original->arrayFrames().size()
                                      ? original->arrayFrames().at(i)->frame()
                                      : layoutFrame->frame();
        // The type has to be taken before the display change on the next line. Without a library
        // frame the shape is the fitted frame's own, and that change could give it another type
        // and so another crop.
        const qint32 frameType = Utilities::layoutFrameTypeWithFrame(shapeFrame);
        TemplateTranslationUtilities::modifyLayoutFrameForDisplay(*layoutFrame, innerBleed);

        auto frame = std::make_shared<DVFrame>(layoutFrame);
        // The stacking index comes from the layout frame's order; the final sort uses it to place
        // image frames among text frames.
        frame->setIndex(layoutFrame->layoutOrder());
        if (i < elements.size()) {
            const TimelineElement &element = *elements.at(i);
            // The designer frame carries the element's identifier, while the image's identifier
            // goes into the placement.
            frame->setUuid(element.uuid());
            const QColor stroke = element.strokeColor();
            frame->setStrokeColor(stroke.isValid() ? stroke.toRgb() : stroke);
            frame->setStrokeUnitType(element.storedUnitType());
            frame->setStrokeWidth(element.strokeWidth());
            frame->setOpacity(element.opacity());
            frame->setImageFrame(placementForElement(element, frameType, proofingDataManager));
        }
        designerLayout->frames().append(frame);
    }

    // Text frames are appended behind the image frames with the indexes they were copied with, so
    // the list is out of stacking order until the sort at the end.
    designerLayout->addFrames(copiedTextFrames(spreadElement.textFrames()));
    designerLayout->createStaticGuidesWithJsonObjects(layout->guides());
    designerLayout->setSpreadSize(layout->spreadSize());
    designerLayout->setPhysicalSpreadSize(layout->physicalSpreadSize());
    designerLayout->sortFramesByIndex();
    return designerLayout;
}

// Compares the candidate with the other frames by overlapping area and layout order. A frame that
// overlaps nothing is no background, so a lone frame gives false. An equal layout order does not
// rule the candidate out.
bool validateBackgroundLayout(const LayoutFramePtr &candidate,
                              const QList<LayoutFramePtr> &layoutFrames)
{
    if (!candidate)
        return false;
    const QRectF rect = candidate->frame();
    bool overlapsAny = false;
    for (const LayoutFramePtr &other : layoutFrames) {
        if (other == candidate)
            continue;
        // Frames that merely share an edge have a common rectangle without area and do not count
        // as overlapping.
        const QRectF common = rect.intersected(other->frame());
        if (!(common.width() > 0 && common.height() > 0))
            continue;
        overlapsAny = true;
        if (other->layoutOrder() < candidate->layoutOrder())
            return false;
    }
    return overlapsAny;
}

// Tests the frames in list order and stops at the first one that passes. When none passes, neither
// layout is changed, and an alignment recorded earlier stays.
void validateBackgroundFrames(TemplateLayout &layout, DVTemplateLayout *designerTemplateLayout)
{
    QList<LayoutFramePtr> frames = layout.arrayFrames();
    double width = layout.spreadSize().width();
    const double height = layout.spreadSize().height();
    const bool singlePage = layout.isSinglePageTemplate();
    if (singlePage)
        width /= 2;
    const double e = kBackgroundEdgeTolerance;
    for (qsizetype k = 0; k < layout.arrayFrames().size(); ++k) {
        const LayoutFramePtr frame = layout.arrayFrames().at(k);
        const QRectF r = frame->frame();
        const double rightDistance = std::abs(r.x() + r.width() - width);
        const bool left = singlePage ? std::abs(r.x()) < width + e : std::abs(r.x()) < e;
        const bool right = singlePage ? rightDistance > width - e : rightDistance < e;
        const bool top = std::abs(r.y()) < e;
        const bool bottom = std::abs(r.y() + r.height() - height) < e;
        // On a two-page layout of 20 x 10, a frame at (0, 0) of 10 x 10 touches left, top and
        // bottom and gets 2; the same frame at x = 10 gets 3. One of 20 x 10 gets 1, and so does a
        // band across both pages from y = 3 to 7. Zero means no background.
        qint32 alignment = 0;
        if (top && bottom)
            alignment = left && !right ? 2 : (right && !left ? 3 : 1);
        else
            alignment = left && right ? 1 : 0;
        if (alignment == 0 || !validateBackgroundLayout(frame, layout.arrayFrames()))
            continue;

        // The other frames keep their relative order: with k = 2, A B C D becomes C A B D.
        // Changing the list inside the loop works because the function returns right after.
        frames.move(k, 0);
        layout.setArrayFrames(frames);
        layout.setBackgroundFrameAlignment(alignment);
        // The designer's layout frame is found by position k, so both layouts must list their
        // frames in the same order on entry.
        if (designerTemplateLayout && k < designerTemplateLayout->arrayFrames().size()) {
            // The image frame that wraps the layout frame moves, wherever text frames stand.
            const LayoutFramePtr designerFrame = designerTemplateLayout->arrayFrames().at(k);
            QList<DVObjectPtr> &objects = designerTemplateLayout->frames();
            for (qsizetype j = 0; j < objects.size(); ++j) {
                const DVFramePtr imageFrame = DVTemplateLayout::asImageFrame(objects.at(j));
                if (imageFrame && imageFrame->originalLayoutFramePtr() == designerFrame) {
                    objects.move(j, 0);
                    break;
                }
            }
            // Repeats the move in the designer's layout frames so that positions still mean the
            // same frame in both layouts.
            designerTemplateLayout->arrayFrames().move(k, 0);
        }
        return;
    }
}

// Sends the layout to the checker as JSON, reads the frames back in the checker's order, and
// matches both lists of rectangles to get the moves. The layout itself is not changed;
// sortFramesInTemplateLayout applies the result.
std::optional<RearrangementResult> getRearrangesForTemplateLayout(const TemplateLayout &layout)
{
    const nlohmann::json checkerObject = layout.templateCheckerObject();
    nlohmann::json request = nlohmann::json::object();
    request["templates"] = nlohmann::json::array({checkerObject});
    const std::string requestText = request.dump();
    if (requestText.empty())
        return std::nullopt;
    const QString answerText = TemplateChecker::check(QString::fromStdString(requestText));
    const QByteArray answerBytes = answerText.toUtf8();
    // Parsing runs without exceptions, so a malformed answer comes back as a discarded value and
    // ends as no rearrangement.
    const nlohmann::json answer =
        nlohmann::json::parse(answerBytes.cbegin(), answerBytes.cend(), nullptr, false);
    if (answer.is_discarded() || !answer.is_object())
        return std::nullopt;
    const auto templates = answer.find("templates");
    if (templates == answer.end() || !templates->is_array() || templates->empty())
        return std::nullopt;
    const std::optional<QList<QRectF>> current = checkerFrameRects(checkerObject);
    const std::optional<QList<QRectF>> ordered = checkerFrameRects(templates->front());
    if (!current || !ordered)
        return std::nullopt;
    const RearrangementResult rearrangement =
        TemplatePickingUtilities::rearrangedDictionaryWithLayoutFrames(*current, *ordered);
    // A distance below 1 means that there is nothing to reorder, which callers see as the same
    // empty result as a failed check.
    if (rearrangement.distance < 1)
        return std::nullopt;
    return rearrangement;
}

// Checks the moves before touching the layout, so a refused rearrangement leaves the frames
// exactly as they were.
bool sortFramesInTemplateLayout(TemplateLayout &layout, const RearrangementResult &rearrange)
{
    const QList<LayoutFramePtr> &frames = layout.arrayFrames();
    // A frame no move names would be lost from the template.
    if (!DVRearrangement::namesEveryPositionOnce(rearrange, frames.size())) {
        const QString text = QStringLiteral("The reading order names %1 of the %2 frames of "
                                            "template %3; the order is kept.")
                                 .arg(rearrange.rearrages.size())
                                 .arg(frames.size())
                                 .arg(layout.uniqueKey());
        FV_LOG(text);
        FV_REPORT(QStringLiteral("warning"), text);
        return false;
    }
    QList<ImageMove> sorted = rearrange.rearrages;
    // Sorting by target position turns the moves into the new list. For A B C with the moves 0 to
    // 2, 1 to 0 and 2 to 1, the sources are read in the order 1, 2, 0, which gives B C A.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ImageMove &a, const ImageMove &b) { return a.newIndex < b.newIndex; });
    QList<LayoutFramePtr> ordered;
    ordered.reserve(sorted.size());
    for (const ImageMove &move : sorted)
        ordered.append(frames.at(move.index));
    layout.setArrayFrames(ordered);
    return true;
}

// Recounts everything from the current frames, so it has to run after the background frame has
// been moved and the order settled. For a background followed by horizontal, vertical and
// horizontal frames the contents are "h v h ", with a space after the last letter, and the counts
// are 2, 1 and 0.
void buildCorrectParametersForTemplateLayout(TemplateLayout &layout)
{
    quint64 horizontals = 0;
    quint64 verticals = 0;
    quint64 squares = 0;
    QString contents;
    qint32 ordinal = 0;
    const QList<LayoutFramePtr> &frames = layout.arrayFrames();
    for (qsizetype i = 0; i < frames.size(); ++i) {
        // The background frame is recognised by position 0 together with a recorded alignment. It
        // is left out of the counts and keeps the ordinal number it had.
        if (i == 0 && layout.backgroundFrameAlignment() != 0)
            continue;
        switch (Utilities::layoutFrameTypeWithFrame(frames.at(i)->frame())) {
        case Utilities::LayoutFrameTypeHorizontal:
            ++horizontals;
            contents += QStringLiteral("h ");
            break;
        case Utilities::LayoutFrameTypeVertical:
            ++verticals;
            contents += QStringLiteral("v ");
            break;
        case Utilities::LayoutFrameTypeSquare:
            ++squares;
            contents += QStringLiteral("s ");
            break;
        }
        // Ordinals run from 0 over the counted frames, so the first frame after a background gets
        // 0 and not 1.
        frames.at(i)->setOrdinalNumber(ordinal++);
    }
    layout.setNumHorizontals(horizontals);
    layout.setNumVerticals(verticals);
    layout.setNumSquares(squares);
    layout.setContentExpanded(contents);
    // A template that is already custom keeps its key.
    if (!layout.isCustomTemplate())
        layout.updateCustomTemplateUniqueKey(QString());
}

} // namespace DVTemplateConverter
