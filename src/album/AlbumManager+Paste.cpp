/*
 * Checks whether copied images or spreads suit the current album, and pastes them into its
 * timeline. Each paste first gives the copied items the uuids that their files have in this
 * project, and items without one are left out from then on. Copied images go in like dropped ones
 * and then get their crop, rotation and border back. Copied spreads go in one after another and
 * can also bring page colours, layout, gaps and text frames. The paste methods do not call the
 * checks themselves.
 */
#include "AlbumManager.h"

#include "AlbumDocument.h"
#include "AlbumImageLookup.h"
#include "AlbumProjectWindow.h"

#include <clipboard/PasteboardContainer.h>
#include <foundation/Utilities.h>
#include <platform/Log.h>

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// The numbers rise with strictness: an album accepts its own mode and the higher ones.
// processSpreadPasteboardItems() relies on this order when it takes the larger of two modes.
constexpr qint64 kFilterAllTemplates = 1;
constexpr qint64 kFilterWithoutSquareFrames = 2;
constexpr qint64 kFilterOnly3to2Frames = 3;
constexpr double kRatioTolerance = 0.01;
// Two ratios rounded to hundredths that differ by one hundredth differ by a hair more in
// binary.
constexpr double kRatioComparisonSlack = 1e-9;

bool isFinitePositive(double value)
{
    // Keeps zero, negative, infinite and NaN measures out of the divisions in this code.
    return std::isfinite(value) && value > 0.0;
}

// Whether a spread picked under `spreadMode` suits an album filtering with `albumMode`.
bool isCompatibleFilterMode(qint64 albumMode, qint64 spreadMode)
{
    switch (albumMode) {
    case kFilterAllTemplates:
        return spreadMode == kFilterAllTemplates || spreadMode == kFilterWithoutSquareFrames
               || spreadMode == kFilterOnly3to2Frames;
    case kFilterOnly3to2Frames:
        return spreadMode == kFilterOnly3to2Frames;
    case kFilterWithoutSquareFrames:
        return spreadMode == kFilterWithoutSquareFrames || spreadMode == kFilterOnly3to2Frames;
    // An album mode outside the three accepts nothing, so each spread then counts as incompatible.
    default:
        return false;
    }
}

// A full-spread layout of several frames, which an album with inner bleed cannot take.
bool isMultiFrameFullSpreadLayout(const TemplateLayoutPtr &layout)
{
    return layout && layout->fullSpreadLayout() && layout->numFrames() > 1;
}

QStringList identifiersOf(const QList<ImagePateboardItemPtr> &items)
{
    // Uses the same test as itemsWithIdentifiers(), so the uuid at position i here belongs to the
    // item at position i there. The paste methods pair the two lists, so a change to one test has
    // to be made in the other.
    QStringList uuids;
    for (const ImagePateboardItemPtr &item : items) {
        if (item && !item->imageUuid().isEmpty())
            uuids.append(item->imageUuid());
    }
    return uuids;
}

QList<ImagePateboardItemPtr> itemsWithIdentifiers(const QList<ImagePateboardItemPtr> &items)
{
    QList<ImagePateboardItemPtr> found;
    for (const ImagePateboardItemPtr &item : items) {
        if (item && !item->imageUuid().isEmpty())
            found.append(item);
    }
    return found;
}

} // namespace

void AlbumManager::updatePasteboardContainterWithNewUUIDs(PasteboardContainer &container) const
{
    const AlbumImageLookup *lookup = m_document ? m_document->imageLookup() : nullptr;
    // An item whose original file is not found in this project gets an empty uuid instead of
    // keeping the one it came with, and identifiersOf() then leaves it out. Without a document or
    // a lookup this happens to each item.
    const auto identify = [lookup](const ImagePateboardItemPtr &item) {
        if (!item)
            return;
        const std::optional<QString> uuid =
            lookup ? lookup->uuidForFullPathToImage(item->pathToOriginalFile()) : std::nullopt;
        item->setImageUuid(uuid.value_or(QString()));
    };
    // The items are changed in place, so the container keeps the new uuids after the paste. With
    // spreads in it, only the images of the spreads are updated, which are the ones the paste
    // methods then read.
    if (container.containsSpreads()) {
        for (const SpreadPasteboardItemPtr &spread : container.spreadElements()) {
            if (!spread)
                continue;
            for (const ImagePateboardItemPtr &item : spread->spreadImageItems())
                identify(item);
        }
        return;
    }
    for (const ImagePateboardItemPtr &item : container.imagePasteboardItems())
        identify(item);
}

bool AlbumManager::checkIfPasteboardHasSameParametersAsCurrentProject(
    const PasteboardContainer &container) const
{
    const QStringList names = m_document ? m_document->arrayLibrariesNames() : QStringList();
    // The emptiness test comes first because last() needs a non-empty list. A container without
    // spreads fails as well, since the filter check returns false for it.
    return !names.isEmpty() && container.libraryName() == names.last()
           && checkIfPasteboardHasSameLibraryRatio(container)
           && checkIfPasteboardHasSameTemplateFilter(container);
}

bool AlbumManager::checkIfPasteboardHasSameLibraryRatio(const PasteboardContainer &container) const
{
    const QSizeF size = albumSizeInInches(false);
    const double copied = container.projectAlbumRatio();
    // A measure that cannot be used counts as a different ratio, and a height of zero does not get
    // as far as the division.
    if (!isFinitePositive(size.width()) || !isFinitePositive(size.height())
        || !isFinitePositive(copied))
        return false;
    // Both ratios are brought to two decimals before the compare. 1.50 against 1.51 passes, 1.50
    // against 1.52 does not.
    const double album = Utilities::truncateValue(size.width() / size.height(), 2);
    return std::abs(album - Utilities::truncateValue(copied, 2))
           <= kRatioTolerance + kRatioComparisonSlack;
}

bool AlbumManager::checkIfPasteboardSuitableWithInnerBleedOfCurrentProject(
    const PasteboardContainer &container) const
{
    if (!container.containsSpreads())
        return true;
    // The layouts matter only when this album has inner bleed and the copied project had no
    // support for it. A single unsuitable spread then refuses the whole container.
    if (!innerBleedIsNonZero() || container.projectHasInnerBleedSupport())
        return true;
    const QList<SpreadPasteboardItemPtr> &spreads = container.spreadElements();
    return std::none_of(spreads.cbegin(), spreads.cend(), [](const SpreadPasteboardItemPtr &s) {
        return s && isMultiFrameFullSpreadLayout(s->originalLayout());
    });
}

bool AlbumManager::checkIfPasteboardHasSameTemplateFilter(
    const PasteboardContainer &container) const
{
    const qint64 albumMode = currentProjectFilterMode();
    // Stays false when there is no spread to look at, so a container with images alone does not
    // pass. Null entries are skipped and do not count as compatible.
    bool compatible = false;
    for (const SpreadPasteboardItemPtr &spread : container.spreadElements()) {
        if (!spread)
            continue;
        if (!isCompatibleFilterMode(albumMode, spread->templatePickedFilterMode()))
            return false;
        compatible = true;
    }
    return compatible;
}

qint64 AlbumManager::numberOfIncompatibleFilterSpreads(const PasteboardContainer &container) const
{
    const qint64 albumMode = currentProjectFilterMode();
    const QList<SpreadPasteboardItemPtr> &spreads = container.spreadElements();
    // Uses the same rule as the check above, but an empty list gives 0 here, while that check
    // returns false for it. A count of 0 is therefore not the same as a passed check.
    return std::count_if(spreads.cbegin(), spreads.cend(), [albumMode](const auto &spread) {
        return spread && !isCompatibleFilterMode(albumMode, spread->templatePickedFilterMode());
    });
}

void AlbumManager::pasteboardContainerAddedToTimelineBetweenIndexes(PasteboardContainer &container,
                                                                    const LeftRightIndexes &indexes,
                                                                    bool dropAfter, bool withCMD)
{
    // Has to come first, because the steps below pick and pair the images by these uuids.
    updatePasteboardContainterWithNewUUIDs(container);
    // Copied spreads use only the right index, and withCMD has no effect on them.
    if (container.containsSpreads())
        processSpreadPasteboardItems(container.spreadElements(), indexes.right, dropAfter);
    else
        processCopiedItemsAddedToTimelineBetweenIndexes(container.imagePasteboardItems(), indexes,
                                                        withCMD);
}

void AlbumManager::pasteboardContainerAddedToTimelineCellAtIndex(PasteboardContainer &container,
                                                                 qint64 cellIndex, bool withCMD,
                                                                 bool dropAfter)
{
    updatePasteboardContainterWithNewUUIDs(container);
    // The cell index serves copied spreads as the anchor; withCMD is used for images only.
    if (container.containsSpreads())
        processSpreadPasteboardItems(container.spreadElements(), cellIndex, dropAfter);
    else
        processCopiedItemsAddedToTimelineCellAtIndex(container.imagePasteboardItems(), cellIndex,
                                                     withCMD, dropAfter);
}

void AlbumManager::processCopiedItemsAddedToTimelineBetweenIndexes(
    const QList<ImagePateboardItemPtr> &items, const LeftRightIndexes &indexes, bool withCMD)
{
    if (items.isEmpty())
        return;
    // Holds the items that the uuids passed below belong to, in the same order, so that the added
    // elements can be paired with them by position.
    const QList<ImagePateboardItemPtr> placed = itemsWithIdentifiers(items);
    // The settings go to the elements the drop made, wherever it put them.
    prepareAddNewTimelineElements(
        [&] { processUUIDsAddedToTimelineBetweenIndexes(identifiersOf(items), indexes, withCMD); },
        [&](const QList<TimelineElementPtr> &added) {
            // The shorter list sets the limit, so a drop that makes fewer elements than there are
            // items does not read past the end.
            for (qsizetype i = 0; i < std::min(placed.size(), added.size()); ++i)
                updateCropAndTiltParametersForTimelineElement(*added.at(i), *placed.at(i));
        });
    updateTimelineForPublishingDestination();
}

void AlbumManager::processCopiedItemsAddedToTimelineCellAtIndex(
    const QList<ImagePateboardItemPtr> &items, qint64 cellIndex, bool withCMD, bool dropAfter)
{
    if (items.isEmpty())
        return;
    const QList<ImagePateboardItemPtr> placed = itemsWithIdentifiers(items);
    // An index of -1 is taken as the first cell.
    const qint64 cell = cellIndex == -1 ? 0 : cellIndex;
    prepareAddNewTimelineElements(
        [&] {
            processUUIDsAddedToTimelineCellAtIndex(identifiersOf(items), cell, withCMD, dropAfter);
        },
        [&](const QList<TimelineElementPtr> &added) {
            for (qsizetype i = 0; i < std::min(placed.size(), added.size()); ++i)
                updateCropAndTiltParametersForTimelineElement(*added.at(i), *placed.at(i));
        });
    updateTimelineForPublishingDestination();
}

void AlbumManager::updateCropAndTiltParametersForTimelineElement(
    TimelineElement &element, const ImagePateboardItem &item) const
{
    element.setOriginOffset(item.originOffset());
    element.setZoomScale(item.zoomScale());
    element.setOriginOffsetForSquare(item.originOffsetForSquare());
    element.setZoomScaleForSquare(item.zoomScaleForSquare());
    element.setRotateAngle(item.rotateAngle());
    element.setOpacity(item.opacity());
    element.setFlipType(item.flipType());
    // An item from the image browser takes the album's default border unit, colour and width,
    // while one copied from an album brings its own. The stroke type comes from the item in both
    // cases.
    if (item.copiedFromImageBrowser()) {
        element.setStoredUnitType(m_defaultFrameBorderType);
        element.setStrokeColor(m_defaultFrameBorderColor);
        element.setStrokeWidth(m_defaultFrameBorderValue);
    } else {
        element.setStoredUnitType(item.storedUnitType());
        element.setStrokeColor(item.strokeColor());
        element.setStrokeWidth(item.strokeWidth());
    }
    element.setStrokeType(item.strokeType());
    element.setHasForcedOrientation(item.hasForcedOrientation());
}

void AlbumManager::processSpreadPasteboardItems(const QList<SpreadPasteboardItemPtr> &spreads,
                                                qint64 anchorIndex, bool dropAfter)
{
    if (spreads.isEmpty())
        return;
    const qint64 length = m_arrayTimelineElements.size();
    // A missing right side of the pair means behind the last cell.
    const qint64 given = anchorIndex == LeftRightIndexes::kNotFound ? length : anchorIndex;
    // With 8 cells a missing right side becomes 8 and then 7, the last cell. In an empty timeline
    // it becomes -1, the place in front of the first cell.
    const qint64 anchor = given >= length ? given - 1 : given;
    const TimelineElementPtr anchorElement =
        anchor >= 0 && anchor < length ? m_arrayTimelineElements.at(anchor) : TimelineElementPtr();
    // The cell behind which the next copied spread goes; it moves on as images are pasted.
    // spreadCounter goes along with it and leads to the spread that gets the copied settings.
    qint64 position = anchor;
    qint64 spreadCounter = anchorElement ? anchorElement->spreadIndex() : -1;

    for (qsizetype i = 0; i < spreads.size(); ++i) {
        const SpreadPasteboardItemPtr &copied = spreads.at(i);
        if (!copied)
            continue;
        const QStringList uuids = identifiersOf(copied->spreadImageItems());
        // An anchor in the ghost spread has no spread index to count from, so counting starts at
        // the end. With 3 spreads the counter starts at 3. Once the paste has made a fourth, the
        // step below gives 4 and the limit brings it back to 3, the new last spread.
        if (dropAfter && spreadCounter == -1)
            spreadCounter = currentSpreadsCount();

        // Read again for each copied spread, because an earlier one may have added images to the
        // ghost spread.
        const qint64 ghostElements = m_ghostSpread->timelineElements().size();
        // With 10 cells, 3 of them in the ghost spread, position 6 is the last cell in front of
        // it. There a copied ghost spread joins this album's ghost spread instead of making a
        // spread of its own. It skips the spread settings below and leaves position as it is.
        if (copied->ghostSpread() && position != -1
            && position == m_arrayTimelineElements.size() - ghostElements - 1) {
            // An empty ghost spread has no cell to drop on, so the uuids are added to it directly.
            // Otherwise the images go in front of its first cell, at position + 1.
            if (ghostElements == 0)
                m_ghostSpread->addUUIDs(uuids);
            else
                processCopiedItemsAddedToTimelineCellAtIndex(copied->spreadImageItems(),
                                                             position + 1, false, false);
            continue;
        }
        // Has to be worked out before the paste, which adds cells behind position. The emptiness
        // test guards last().
        const bool atEnd = !m_arrayTimelineElements.isEmpty()
                           && m_arrayTimelineElements.last()->index() <= position;
        processUUIDsAddedToTimelineBetweenIndexes(uuids, {.left = position, .right = position + 1},
                                                  true);
        // A copied spread none of whose images is in this project makes no spread.
        if (uuids.isEmpty())
            continue;
        // A paste in front of the first cell can turn the first spread into a single page but not
        // back, as an existing single page is kept. The last spread, in contrast, follows the
        // copied one both ways.
        if (i == 0 && position == -1)
            setFirstSpreadTypeAsPage(
                isFirstSpreadPage() || copied->pageSide() == SpreadElement::PageSideFirstSinglePage,
                false);
        else if (i + 1 == spreads.size() && atEnd
                 && isLastSpreadPage()
                        != (copied->pageSide() == SpreadElement::PageSideLastSinglePage))
            setLastSpreadTypeAsPage(copied->pageSide() == SpreadElement::PageSideLastSinglePage);

        ++spreadCounter;
        // Counts only the images that have a uuid here: position 6 and 3 such images give 9, the
        // last cell just added.
        position += uuids.size();
        if (spreadCounter >= currentSpreadsCount())
            spreadCounter = currentSpreadsCount() - 1;
        const SpreadElementPtr spread = spreadAtIndex(spreadCounter);
        if (!spread)
            continue;

        // The original layout is dropped with the old alignment and the spread laid out anew. The
        // copied layout, where it fits, is applied after that.
        if (spread->backgroundFrameAlignment() != copied->backgroundFrameAlignment()) {
            spread->setBackgroundFrameAlignment(copied->backgroundFrameAlignment());
            spread->setOriginalLayout(nullptr);
            spread->updateLayout();
        }
        const QList<TimelineElementPtr> elements = spread->timelineElements();
        const QList<ImagePateboardItemPtr> &items = copied->spreadImageItems();
        // The items are the unfiltered list, so an image missing from this project normally makes
        // the counts differ. Positions would then no longer match, and neither the page colours
        // nor the crop settings are taken over.
        if (items.size() == elements.size()) {
            if (copied->leftPageColor().isValid())
                spread->setLeftPageColor(copied->leftPageColor());
            if (copied->rightPageColor().isValid())
                spread->setRightPageColor(copied->rightPageColor());
            for (qsizetype k = 0; k < elements.size(); ++k) {
                if (items.at(k))
                    updateCropAndTiltParametersForTimelineElement(*elements.at(k), *items.at(k));
            }
        }
        const TemplateLayoutPtr copiedLayout = copied->originalLayout();
        // The copied layout is used only on the same page side, and a full-spread layout of
        // several frames only without inner bleed. Otherwise the spread keeps the layout it has by
        // now.
        if (copiedLayout && spread->pageSide() == copied->pageSide()
            && (!innerBleedIsNonZero() || !isMultiFrameFullSpreadLayout(copiedLayout))) {
            spread->updateFromLayout(copiedLayout);
            // The larger number is the stricter mode: a spread copied with 1 into an album with 3
            // is stored with 3.
            spread->setTemplatePickedFilterMode(
                std::max(copied->templatePickedFilterMode(), currentProjectFilterMode()));
        }
        // A copied ghost spread that becomes a real spread here takes the album's default gap
        // instead of the one it was copied with.
        if (copied->ghostSpread()) {
            spread->setTemplateLayoutGapUnitType(m_defaultTemplateLayoutGapDistanceUnitType);
            spread->setTemplateLayoutGapDistance(m_defaultTemplateLayoutGapDistance);
        } else {
            spread->setTemplateLayoutGapUnitType(copied->templateLayoutGapUnitType());
            spread->setTemplateLayoutGapDistance(copied->templateLayoutGapDistance());
        }

        // Text sizes follow the ratio of the two albums' output widths and resolutions; a
        // payload whose measures are not finite and positive keeps its sizes.
        const double outputWidth = outputSizeInInches(true).width();
        const bool measurable = isFinitePositive(copied->spreadWidth())
                                && isFinitePositive(double(copied->spreadDPI()))
                                && isFinitePositive(outputWidth) && hasOutputDpi();
        // Font sizes are divided by this factor. A copied width of 20 at 150 dpi and an output
        // width of 10 at 300 dpi give 20 / 10 / 150 * 300 = 4, so size 24 becomes 6. Zero stands
        // for measures that cannot be used, and the test in the loop then leaves the sizes alone.
        const double factor = measurable ? copied->spreadWidth() / outputWidth
                                               / double(copied->spreadDPI()) * double(outputDpi())
                                         : 0.0;
        // Reached when each measure is usable by itself but the result overflows or sinks to zero.
        if (measurable && !isFinitePositive(factor))
            FV_LOG(QStringLiteral("Pasted text frames keep their sizes."));
        const AlbumProjectWindow *window = m_document ? m_document->albumProjectWindow() : nullptr;
        QList<DVTextFramePtr> frames;
        for (const ArchivablePtr &object : copied->textFrames()) {
            // The payload lists general archivable objects. Null entries and objects of another
            // type fail the cast and are skipped.
            const auto original = std::dynamic_pointer_cast<DVTextFrame>(object);
            if (!original)
                continue;
            // A copy: the payload may be pasted again.
            const DVTextFramePtr frame = original->copyTextFrame();
            frame->setIndex(original->index());
            frame->setRotateAngle(original->rotateAngle());
            if (isFinitePositive(factor))
                frame->setTextFontSize(frame->textFontSize() / factor);
            // Comes after the font size, because the window is asked for the size of the frame as
            // it is now. The top left corner stays where it was; without a window the frame keeps
            // its copied size as well.
            if (window)
                frame->setFrame(
                    QRectF(frame->frame().topLeft(), window->sizeForPasteboardTextFrame(*frame)));
            frames.append(frame);
        }
        // Set even when the list is empty, so a copied spread without text frames passes that on
        // too.
        spread->setTextFrames(frames);
    }
    updateTimelineForPublishingDestination();
}
