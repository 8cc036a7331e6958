/*
 * Writes the result of a designer visit back into the album: spreads are added or removed, images
 * are assigned to frames, and the settings of frames, texts and pages are copied over. The methods
 * share the spread given by designedSpread() and the parameters of the DVManager. Order matters:
 * designerAreaShouldeUpdateSpreadWithImageUUIDs() gives the timeline elements the uuids of the
 * designer's frames, and designerAreaShouldUpdateParametersWithDesignerElements() later pairs
 * elements and frames by those uuids.
 */
#include "ProjectDesignerBridge.h"
#include "FVProjectWindow.h"

#include "ScrollSyncHandler.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/objects/DVFrame.h>
#include <designer/objects/DVImageFrame.h>
#include <designer/objects/DVTextFrame.h>
#include <document/FVProjectDocument.h>
#include <foundation/Utilities.h>
#include <librarydb/DBLibraryWrapper.h>
#include <platform/Log.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateLayout.h>

// What the designer writes back into the album when it is left (and when the document saves
// while it stays open). Each runs while the document's undo registration is off: the visit is
// one step of its own.

void ProjectDesignerBridge::designerAreaShouldRemoveSpreadElement(
    const SpreadElementPtr &spreadElement)
{
    AlbumManager *album = m_window.m_document ? m_window.m_document->albumManager() : nullptr;
    if (!album || !spreadElement)
        return;
    spreadElement->setIsTemplatePickingDisabled(false);
    // Remembers that the visit took away a spread the album already had. A spread created empty
    // for this visit doesn't count; without a manager the removal is counted.
    const DVManager *manager = designerManager();
    if (!(manager && manager->parameters().createdAsEmpty))
        m_visitRemovedAlbumSpread = true;
    const QList<TimelineElementPtr> &elements = spreadElement->timelineElements();
    if (!elements.isEmpty()) {
        // Sorted and without repeats, so the album gets each index once: 5, 3, 3 becomes 3, 5.
        QList<qint64> indexes;
        for (const TimelineElementPtr &element : elements)
            indexes.append(element->index());
        std::sort(indexes.begin(), indexes.end());
        indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
        // The album drops the spreads left without images, this one among them.
        album->removeTimelineElementsAtIndexes(indexes);
        return;
    }
    // A spread without images has no elements through which it could be dropped, so it is removed
    // by its own index.
    album->removeSpreadFromCurrentSpreadsAtIndex(spreadElement->index());
}

void ProjectDesignerBridge::designerAreaShouldAddSpreadElement(
    const SpreadElementPtr &spreadElement)
{
    AlbumManager *album = m_window.m_document ? m_window.m_document->albumManager() : nullptr;
    if (!album || !spreadElement)
        return;
    // The spread goes to the end. With 10 spreads at 0 to 9 the new one gets index 10, set on the
    // spread itself as well as passed to the album so that the two agree.
    const qint64 index = album->currentSpreadsCount();
    spreadElement->setIndex(index);
    album->addSpreadToCurrentSpreads(spreadElement, index);
}

void ProjectDesignerBridge::designerAreaShouldeUpdateSpreadWithImageUUIDs(
    const QStringList &imageUUIDs, const QStringList &timelineUUIDs)
{
    AlbumManager *album = m_window.m_document ? m_window.m_document->albumManager() : nullptr;
    const SpreadElementPtr spread = designedSpread();
    if (!album || !spread)
        return;
    // Image k sits in frame k: the frames with a photo come first, empty ones after them.
    if (imageUUIDs.size() > timelineUUIDs.size())
        FV_LOG(QStringLiteral("The designer wrote back %1 images for %2 frames")
                   .arg(imageUUIDs.size())
                   .arg(timelineUUIDs.size()));
    // The elements are read after this call, since the uuids have to land on the recreated ones.
    album->recreateSpreadElementsAtIndex(spread->index(), imageUUIDs);
    const QList<TimelineElementPtr> &elements = spread->timelineElements();
    // Each list is checked separately because their lengths may differ. With images a, b and
    // frames f1, f2, f3, the first two elements become f1 with a and f2 with b; a third element,
    // if present, would get f3 and keep its image uuid.
    for (qsizetype k = 0; k < elements.size(); ++k) {
        if (k < timelineUUIDs.size())
            elements.at(k)->setUuid(timelineUUIDs.at(k));
        if (k < imageUUIDs.size())
            elements.at(k)->setImageUUID(imageUUIDs.at(k));
    }
    spread->updateFormattedCode();
}

void ProjectDesignerBridge::designerAreaShouldSaveTemplate(const TemplateLayoutPtr &templateLayout,
                                                           const SpreadElementPtr &spreadElement)
{
    Q_UNUSED(spreadElement)
    AlbumManager *album = m_window.m_document ? m_window.m_document->albumManager() : nullptr;
    const DVManager *manager = designerManager();
    if (!album || !templateLayout || !manager)
        return;
    // Applies only to a spread that was created empty while the album's last spread is a single
    // page: the last spread then stops being treated as a page.
    if (manager->parameters().createdAsEmpty && album->isLastSpreadPage())
        album->setLastSpreadTypeAsPage(false);
    const DBLibraryWrapper *index = m_window.m_document->projectLibraryWrapper();
    // Searches by content, not by key. A missing library gives nullopt, which is handled below
    // like a search without a match.
    const OptionalLayoutList matches =
        index ? index->readCustomTemplatesWithContentHash(templateLayout->contentHash())
              : std::nullopt;
    if (matches && !matches->isEmpty()) {
        updatedTemplateLayout(templateLayout, matches->first());
        return;
    }
    const DVTemplateLayoutPtr layout = manager->designerLayout();
    // Reached only when no stored template has this content. A custom layout then gets a new key,
    // so it does not share one with the template it was made from.
    if (layout && layout->isCustomTemplate())
        templateLayout->updateCustomTemplateUniqueKey(Utilities::generateStringUUID());
}

// Copies the layout order frame by frame, by position, into target itself and returns it. The
// shorter list sets the limit: orders 2, 0, 1 copied to two frames give 2, 0. If either layout is
// null, target comes back unchanged.
TemplateLayoutPtr ProjectDesignerBridge::updatedTemplateLayout(const TemplateLayoutPtr &source,
                                                               const TemplateLayoutPtr &target)
{
    if (!source || !target)
        return target;
    const QList<LayoutFramePtr> &from = source->arrayFrames();
    const QList<LayoutFramePtr> &to = target->arrayFrames();
    for (qsizetype k = 0; k < to.size() && k < from.size(); ++k)
        to.at(k)->setLayoutOrder(from.at(k)->layoutOrder());
    return target;
}

void ProjectDesignerBridge::designerAreaUpdateTemplate(const TemplateLayoutPtr &templateLayout,
                                                       const SpreadElementPtr &spreadElement)
{
    if (!templateLayout || !spreadElement)
        return;
    // Scroll syncing is held off just while the template is chosen. The flag has to be cleared
    // again on the way out, so an early return between these two calls would leave it set.
    m_window.m_scrollSyncHandler->setDisallowNextSync(true);
    spreadElement->setCachedTemplates(std::nullopt);
    spreadElement->templatePickerSelectedLayout(templateLayout, false);
    m_window.m_scrollSyncHandler->setDisallowNextSync(false);
}

// Pairs each timeline element of the spread with the frame of the same uuid and copies the frame's
// settings to the album, then replaces the spread's texts and page settings. An element without a
// matching frame, or whose frame holds no photo, keeps its values.
void ProjectDesignerBridge::designerAreaShouldUpdateParametersWithDesignerElements(
    const QList<DVObjectPtr> &elements)
{
    AlbumManager *album = m_window.m_document ? m_window.m_document->albumManager() : nullptr;
    const DVManager *manager = designerManager();
    const SpreadElementPtr spread = designedSpread();
    if (!album || !manager || !spread)
        return;
    const DVParameters &parameters = manager->parameters();
    // The album's edits renumber nothing here: the list is the spread's own.
    const QList<TimelineElementPtr> timelineElements = spread->timelineElements();
    for (const TimelineElementPtr &element : timelineElements) {
        DVFramePtr frame;
        for (const DVObjectPtr &object : elements) {
            if (object && object->uuid() == element->uuid()) {
                frame = DVTemplateLayout::asImageFrame(object);
                break;
            }
        }
        const DVImageFrame *image = frame ? frame->imageFrame() : nullptr;
        if (!image)
            continue;
        const qint64 index = element->index();
        album->updateTimelineElementAtIndex(index, image->zoomScale(), image->originOffset(),
                                            image->rotateAngle(), frame->opacity(), true);
        album->updateTimelineElementAtIndexesWithOpacity({index}, frame->opacity(), true);
        album->updateTimelineElementAtIndexes({index}, 0, frame->strokeWidth(),
                                              frame->strokeColor(), frame->strokeUnitType(), true);
        album->updateProofingForTimelineElementAtIndexes({index}, image->proofingImageNumber(),
                                                         image->proofingImageName());
        // The flip calls take no target value, so each is made only when its bit differs: 1 is
        // horizontal, 2 is vertical. With 3 in the designer and 1 in the album, only the vertical
        // call is made.
        if ((image->flipType() & 1) != (element->flipType() & 1))
            album->setHorizontalFlipForTimelineElementAtIndexes({index});
        if ((image->flipType() & 2) != (element->flipType() & 2))
            album->setVerticalFlipForTimelineElementAtIndexes({index});
        element->setHasForcedOrientation(frame->imageHasForcedOrientation());
    }
    QList<DVTextFramePtr> textFrames;
    for (const DVObjectPtr &object : elements) {
        if (const DVTextFramePtr text = DVTemplateLayout::asTextFrame(object)) {
            // The spread keeps copies that outlive the designer's views: a save with the
            // designer open leaves the canvas's own frames tied to their items and undo.
            const DVTextFramePtr kept = text->copyTextFrame();
            kept->setIndex(text->index());
            kept->setSelected(text->selected());
            // The copy must not report to the designer's delegate, which it may outlive.
            kept->setTextDelegate(nullptr);
            textFrames.append(kept);
        }
    }
    spread->setCachedTemplates(std::nullopt);
    // Replaces the whole list, so texts deleted in the designer disappear from the spread, and no
    // text at all leaves an empty list.
    spread->setTextFrames(textFrames);
    spread->setTemplateLayoutGapDistance(parameters.spreadGap);
    spread->setTemplateLayoutGapUnitType(parameters.gapUnitType);
    spread->setLeftPageColor(parameters.spreadLeftPageColor);
    spread->setRightPageColor(parameters.spreadRigtPageColor);
    // Comes last, after the frames, texts, gap and colours have their final values.
    spread->updateFormattedCode();
}
