/*
 * Edits spreads on behalf of the album: image swaps and moves, layouts, frame gaps, page colours
 * and the custom mark. An undoable edit looks up the spread, registers the way back, applies the
 * change and then refreshes the timeline or views as needed. The way back is either a recorded
 * state or a call into the same method with the old values, so it has to be registered while the
 * old state is still in place. updateSpreadView hooks the end of a cell update to mark the spread
 * as changed and notify the spreads view.
 */
#include "AlbumManager.h"

#include "IndexSet_p.h"

#include "AlbumDocument.h"
#include "AlbumManagerSpreadsViewDelegate.h"
#include "AlbumProjectWindow.h"
#include "ChangeThresholds_p.h"
#include "SpreadElementDelegate.h"

#include <librarydb/TemplatePickingUtilities.h>
#include <librarydb/TemplatesManager.h>
#include <platform/UndoManager.h>

#include <cmath>

namespace {


// Passes over a null spread or one without a delegate, so callers need no check of their own.
void tellItselfChanged(const SpreadElementPtr &spread)
{
    if (spread && spread->delegate())
        spread->delegate()->observedSpreadElementDidChangeItself();
}

} // namespace

// Acts only while an undo or redo is running, so edits can call it unconditionally: a direct edit
// leaves the selection alone, a replayed one asks the view to select the affected spread.
void AlbumManager::selectSpreadCellAfterUndo(qint64 index) const
{
    if (isUndoingOrRedoing() && m_spreadsViewDelegate)
        m_spreadsViewDelegate->spreadsViewShouldSelectCellAtIndex(index);
}

// Leaves early when the flag already has the wanted value, so that a repeated call adds no undo
// step.
void AlbumManager::markSpreadAtIndex(qint64 spreadIndex, bool asCustom)
{
    const SpreadElementPtr spread = spreadAtIndex(spreadIndex);
    if (!spread || spread->isCustom() == asCustom)
        return;
    registerUndoOperation();
    // The original layout is reported with no successor, and before setLayout puts a custom copy
    // in place.
    TemplatesManager::globalManager()->userChangeTemplateLayout(spread->originalLayout().get(),
                                                                nullptr, m_document);
    if (const TemplateLayoutPtr layout = spread->layout())
        spread->setLayout(layout->copyAsCustomLayout());
    spread->setCustom(asCustom);
    tellItselfChanged(spread);
    updateTimelineForPublishingDestination();
}

// The index must lie within the spread's unique ids. The timeline list may be shorter; then the
// image is still exchanged, but no orientation is adjusted.
void AlbumManager::exchangeUUIDAtIndex(qint64 imageIndex, const QString &uuid, qint64 spreadIndex,
                                       bool withCMD)
{
    Q_UNUSED(withCMD);
    const SpreadElementPtr spread = spreadAtIndex(spreadIndex);
    if (!spread || imageIndex < 0 || imageIndex >= spread->listOfUniqueIds().size())
        return;
    const QList<TimelineElementPtr> before = spread->timelineElements();
    const TimelineElementPtr replaced =
        imageIndex < before.size() ? before.at(imageIndex) : TimelineElementPtr();
    // Noted before the exchange, because the frame's orientation is taken from the image it held.
    const bool wasLandscape = replaced && replaced->isLandscape();
    registerUndoOperationForSpreads({spreadIndex});
    spread->exchangeUUIDAtIndex(imageIndex, uuid, true);
    updateTimelineForPublishingDestination();
    const QList<TimelineElementPtr> &after = spread->timelineElements();
    if (!replaced || imageIndex >= after.size())
        return;
    // The new image takes the orientation of the frame it goes into.
    const TimelineElementPtr &element = after.at(imageIndex);
    // The flag is toggled, not set. A portrait image that replaces a landscape one has its flag
    // flipped; if both are landscape, the flag stays as it is.
    if (element->isLandscape() != wasLandscape)
        element->setHasForcedOrientation(!element->hasForcedOrientation());
}

// With two valid image indexes this swaps the images, within one spread or between two. With
// kNotFound as the source index it moves the destination's image into the source spread instead.
// Other index combinations change no image, but the layouts are still applied again at the end.
void AlbumManager::exchangeImageAtSpread(qint64 sourceSpreadIndex, qint64 sourceImageIndex,
                                         qint64 destinationImageIndex,
                                         qint64 destinationSpreadIndex, bool withCMD)
{
    const SpreadElementPtr source = spreadOrGhostAtIndex(sourceSpreadIndex);
    const SpreadElementPtr destination = spreadAtIndex(destinationSpreadIndex);
    if (!source || !destination)
        return;
    // Both layouts are read before any image moves and are applied again at the end, so the
    // exchange changes the contents and not the choice of layout.
    const TemplateLayoutPtr sourceLayout = source->originalLayout();
    const TemplateLayoutPtr destinationLayout = destination->originalLayout();
    const qint64 sourceCount = source->listOfUniqueIds().size();
    const qint64 destinationCount = destination->listOfUniqueIds().size();

    if (sourceImageIndex >= 0 && sourceImageIndex < sourceCount && destinationImageIndex >= 0
        && destinationImageIndex < destinationCount) {
        // A swap is its own inverse, so undo repeats the call with the same arguments. Orientation
        // flags that were toggled are toggled back in the same way.
        registerUndoCall([=](AlbumManager &album) {
            album.exchangeImageAtSpread(sourceSpreadIndex, sourceImageIndex, destinationImageIndex,
                                        destinationSpreadIndex, withCMD);
        });
        // Inside one spread the stored entries trade places (a repeated image keeps its
        // derived entry); between spreads each takes the other's image, repeated or not.
        QString toSource;
        QString toDestination;
        // Both ids are read before either spread is written. In one spread holding A, B, C,
        // swapping 0 and 2 gives toSource C and toDestination A, and so C, B, A.
        if (source == destination) {
            toSource = destination->listOfUniqueIds().at(destinationImageIndex);
            toDestination = source->listOfUniqueIds().at(sourceImageIndex);
        } else {
            // Each id goes through validateUUID of the spread that receives it, not of the one it
            // leaves.
            toSource = source->validateUUID(destination->uuids().at(destinationImageIndex));
            toDestination = destination->validateUUID(source->uuids().at(sourceImageIndex));
        }
        QList<TimelineElementPtr> sourceElements = source->timelineElements();
        QList<TimelineElementPtr> destinationElements =
            source == destination ? sourceElements : destination->timelineElements();
        // These stay null when a timeline list is too short for its index. The ids are then
        // swapped alone and the orientation step is skipped.
        TimelineElementPtr sourceElement;
        TimelineElementPtr destinationElement;
        if (sourceImageIndex < sourceElements.size()
            && destinationImageIndex < destinationElements.size()) {
            sourceElement = sourceElements.at(sourceImageIndex);
            destinationElement = destinationElements.at(destinationImageIndex);
            // One spread needs one list with both items swapped. With two copies, the second
            // setTimelineElements would overwrite the first and lose half of the swap.
            if (source == destination) {
                sourceElements.swapItemsAt(sourceImageIndex, destinationImageIndex);
                source->setTimelineElements(sourceElements);
            } else {
                sourceElements[sourceImageIndex] = destinationElement;
                destinationElements[destinationImageIndex] = sourceElement;
                source->setTimelineElements(sourceElements);
                destination->setTimelineElements(destinationElements);
            }
        }
        source->exchangeUUIDAtIndex(sourceImageIndex, toSource, false);
        destination->exchangeUUIDAtIndex(destinationImageIndex, toDestination, false);
        // If the orientations differ, each element now sits where the other orientation was, so
        // both flags are toggled. Equal orientations need no change.
        if (withCMD && sourceElement && destinationElement
            && sourceElement->isLandscape() != destinationElement->isLandscape()) {
            sourceElement->setHasForcedOrientation(!sourceElement->hasForcedOrientation());
            destinationElement->setHasForcedOrientation(
                !destinationElement->hasForcedOrientation());
        }
        tellItselfChanged(source);
        tellItselfChanged(destination);
        source->validateTimelineElements();
        destination->validateTimelineElements();
        updateTimelineForPublishingDestination();
    } else if (sourceImageIndex == kNotFound && destinationImageIndex >= 0
               && destinationImageIndex < sourceCount && destinationImageIndex < destinationCount) {
        // The position is checked against the spread the image is taken from, too.
        registerUndoOperation();
        // The id is read before the removal, after which the index would no longer point at this
        // image.
        const QString image = destination->uuids().at(destinationImageIndex);
        source->addUUID(image);
        destination->removeUUIDsAtIndexes({destinationImageIndex});
        tellItselfChanged(source);
        tellItselfChanged(destination);
        updateTimelineForPublishingDestination();
        // Comes after the move, which may have taken the destination's last image. The local
        // pointers keep both spreads alive for the layout calls below.
        removeEmptySpreads();
    }
    destination->updateFromLayout(destinationLayout, false);
    // The ghost spread shows no layout and keeps no codes of one.
    if (source != m_ghostSpread)
        source->updateFromLayout(sourceLayout, false);
}

void AlbumManager::updateLayoutForSpreadAtIndex(quint64 spreadIndex,
                                                const TemplateLayoutPtr &layout,
                                                bool rearangeSpreadView, bool addToUndoStack)
{
    // An index above kNotFound yields a null spread before the cast to qint64, so it cannot wrap
    // round to some other number.
    const SpreadElementPtr spread =
        spreadIndex > quint64(kNotFound) ? nullptr : spreadAtIndex(qint64(spreadIndex));
    if (!spread)
        return;
    // The callback is installed before the layout changes, so a cell update that follows finds it
    // in place. A custom spread gets the callback too, although its layout is then left alone.
    updateSpreadView(spread);
    if (spread->isCustom())
        return;
    if (spread->rearrange()) {
        // The snapshot holds the images in the order before the pending rearrangement.
        const std::optional<QList<ImageMove>> pending = spread->rearrange();
        // The order matters: the pending moves are already copied, so the old image order can be
        // restored and recorded before the moves are put back. The timeline is updated after both
        // switches to match the images each time.
        spread->restoreImageOrder();
        updateTimelineForPublishingDestination();
        if (addToUndoStack)
            registerUndoOperation();
        spread->setRearrange(pending);
        updateTimelineForPublishingDestination();
    } else if (addToUndoStack) {
        // The text frame indexes and the layout share one undo group, so that a single undo brings
        // back both.
        beginUndoGroup(true);
        addTextFramesUndoRedoCommandForSpreadAtIndex(qint64(spreadIndex));
        const TemplateLayoutPtr previous = spread->originalLayout();
        registerUndoCall([spreadIndex, previous, addToUndoStack](AlbumManager &album) {
            album.updateLayoutForSpreadAtIndex(spreadIndex, previous, true, addToUndoStack);
        });
        endUndoGroup(true);
    }
    // Read before updateFromLayout replaces it, because the report to the templates manager needs
    // the old and the new layout.
    const TemplateLayoutPtr previous = spread->originalLayout();
    spread->clearRearrange();
    spread->updateFromLayout(layout, rearangeSpreadView);
    TemplatesManager::globalManager()->userChangeTemplateLayout(previous.get(), layout.get(),
                                                                m_document);
}

// The indexes are keyed by frame uuid and not by list position, so they still find their frames if
// the list order differs when undo runs. Null frames are left out.
void AlbumManager::addTextFramesUndoRedoCommandForSpreadAtIndex(qint64 spreadIndex)
{
    const SpreadElementPtr spread = spreadAtIndex(spreadIndex);
    if (!spread)
        return;
    QMap<QString, qint64> indexes;
    for (const DVTextFramePtr &frame : spread->textFrames()) {
        if (frame)
            indexes.insert(frame->uuid(), frame->index());
    }
    registerUndoCall([indexes, spreadIndex](AlbumManager &album) {
        album.recoveryDVTextZIndexs(indexes, spreadIndex);
    });
}

// Frames that the map does not know, such as ones added since, keep their index, and map entries
// without a frame are ignored.
void AlbumManager::recoveryDVTextZIndexs(const QMap<QString, qint64> &indexes, qint64 spreadIndex)
{
    const SpreadElementPtr spread = spreadAtIndex(spreadIndex);
    if (!spread)
        return;
    for (const DVTextFramePtr &frame : spread->textFrames()) {
        const auto found = frame ? indexes.constFind(frame->uuid()) : indexes.constEnd();
        if (found != indexes.constEnd())
            frame->setIndex(found.value());
    }
}

// Works out the image moves by comparing the contents of the current and the new layout, with a
// null layout counting as empty content. Undo runs the same method with the previous layout, so
// the moves for the way back are computed afresh and not replayed. Custom spreads are left alone.
void AlbumManager::updateLayoutForSpreadAtIndexWithComputedRearrangement(
    quint64 spreadIndex, const TemplateLayoutPtr &layout)
{
    const SpreadElementPtr spread =
        spreadIndex > quint64(kNotFound) ? nullptr : spreadAtIndex(qint64(spreadIndex));
    if (!spread || spread->isCustom())
        return;
    const TemplateLayoutPtr previous = spread->originalLayout();
    const QString currentContent = spread->layout() ? spread->layout()->layoutContent() : QString();
    const QString newContent = layout ? layout->layoutContent() : QString();
    const std::optional<RearrangementResult> result =
        TemplatePickingUtilities::rearrangedSpreadDistanceWithTemplate(currentContent, newContent);
    registerUndoCall([spreadIndex, previous](AlbumManager &album) {
        album.updateLayoutForSpreadAtIndexWithComputedRearrangement(spreadIndex, previous);
    });
    // The moves are set before the timeline update so that it can take them into account; the new
    // layout is applied only after that. Without a result, or with an empty one, setRearrange is
    // not called.
    if (result && !result->rearrages.isEmpty())
        spread->setRearrange(result->rearrages);
    updateTimelineForPublishingDestination();
    if (AlbumProjectWindow *window = m_document ? m_document->albumProjectWindow() : nullptr)
        window->updateTimelineView();
    spread->updateFromLayout(layout, false);
    tellItselfChanged(spread);
    TemplatesManager::globalManager()->userChangeTemplateLayout(previous.get(), layout.get(),
                                                                m_document);
}

void AlbumManager::updateTemplateLayoutFrameGapDistanceForSpreadElements(
    const QList<qint64> &spreadIndexes, double gapDistance, qint32 storedUnit, bool addToUndoStack)
{
    // Gathers the changes to all listed spreads into one undo group. Begin and end must get the
    // same flag to stay paired.
    beginUndoGroup(addToUndoStack);
    for (const qint64 index : ascendingIndexSet(spreadIndexes))
        updateTemplateLayoutFrameGapDistanceForSpreadAtIndex(index, gapDistance, storedUnit,
                                                             addToUndoStack);
    endUndoGroup(addToUndoStack);
}

void AlbumManager::updateTemplateLayoutFrameGapDistanceForSpreadAtIndex(qint64 spreadIndex,
                                                                        double gapDistance,
                                                                        qint32 storedUnit,
                                                                        bool addToUndoStack)
{
    const SpreadElementPtr spread = spreadAtIndex(spreadIndex);
    if (!spread)
        return;
    const double oldGap = spread->templateLayoutGapDistance();
    const qint32 oldUnit = spread->templateLayoutGapUnitType();
    // A change of unit counts even if the number stays the same: going from 2 in unit 0 to 2 in
    // unit 1 is stored and can be undone.
    const bool counts =
        ChangeThresholds::reaches(oldGap, gapDistance, ChangeThresholds::kLengthThreshold)
        || oldUnit != storedUnit;
    // A change below the threshold, or a call without undo, goes through the temporary gap only.
    // The distance and unit setters are not called and nothing is registered.
    if (!counts || !addToUndoStack) {
        spread->updateLayoutWithTemporaryGapDistance(gapDistance);
        return;
    }
    // The old distance and unit were read above, before the setters run. Passing true makes the
    // replayed call register its own way back.
    registerUndoCall([spreadIndex, oldGap, oldUnit](AlbumManager &album) {
        album.updateTemplateLayoutFrameGapDistanceForSpreadAtIndex(spreadIndex, oldGap, oldUnit,
                                                                   true);
    });
    spread->setTemplateLayoutGapDistance(gapDistance);
    spread->setTemplateLayoutGapUnitType(storedUnit);
    selectSpreadCellAfterUndo(spreadIndex);
}

void AlbumManager::findConnectionsBetweenFramesForAllUsedTemplates()
{
    // The last library name alone supplies the gap for all spreads. Without a document, a name or
    // a matching library, no spread is touched.
    const QStringList names = m_document ? m_document->arrayLibrariesNames() : QStringList();
    const TemplateLibraryPtr library =
        names.isEmpty() ? nullptr
                        : TemplatesManager::globalManager()->libraryWithName(names.last());
    if (!library)
        return;
    const double width = library->templateGapWidth();
    // Each spread's own gap and unit are overwritten here, and no undo is registered for that.
    for (const SpreadElementPtr &spread : spreadsForCurrentPublishingDestination()) {
        spread->updateTemplateConnectionsWithDefaultGapDistance(width);
        spread->setTemplateLayoutGapDistance(width);
        spread->setTemplateLayoutGapUnitType(0);
    }
}

void AlbumManager::updateSpreadElementsBackgroundAtIndexes(const QList<qint64> &spreadIndexes,
                                                           const QColor &leftColor,
                                                           const QColor &rightColor,
                                                           bool isTemporary)
{
    // A temporary change opens no undo group, in step with the method for a single spread, which
    // registers nothing for it.
    beginUndoGroup(!isTemporary);
    for (const qint64 index : ascendingIndexSet(spreadIndexes))
        updateSpreadElementBackgroundAtIndex(index, leftColor, rightColor, isTemporary);
    endUndoGroup(!isTemporary);
}

void AlbumManager::updateSpreadElementBackgroundAtIndex(qint64 spreadIndex, const QColor &leftColor,
                                                        const QColor &rightColor, bool isTemporary)
{
    const SpreadElementPtr spread = spreadAtIndex(spreadIndex);
    if (!spread)
        return;
    // The old colours are read before they are replaced. The undo call passes false for
    // isTemporary, so it registers the way back for redo.
    if (!isTemporary) {
        const QColor oldLeft = spread->leftPageColor();
        const QColor oldRight = spread->rightPageColor();
        registerUndoCall([spreadIndex, oldLeft, oldRight](AlbumManager &album) {
            album.updateSpreadElementBackgroundAtIndex(spreadIndex, oldLeft, oldRight, false);
        });
        selectSpreadCellAfterUndo(spreadIndex);
    }
    spread->updateSpreadWithLeftPageColor(leftColor, rightColor, isTemporary);
}

void AlbumManager::updateSpreadView(const SpreadElementPtr &spread)
{
    if (!spread || !spread->delegate())
        return;
    // The callback may run after the spread or the album is gone. Weak pointers keep neither
    // alive, and the callback returns if one has expired. The static casts hold because the
    // pointers were taken from a SpreadElement and from this album.
    const std::weak_ptr<AlbumObject> weakSpread = spread;
    const std::weak_ptr<AlbumObject> weakAlbum = weak_from_this();
    spread->delegate()->setCellsDidFinishUpdateCallback([weakSpread, weakAlbum] {
        const auto updated = std::static_pointer_cast<SpreadElement>(weakSpread.lock());
        const auto album = std::static_pointer_cast<AlbumManager>(weakAlbum.lock());
        if (!updated || !album)
            return;
        updated->setWasChanged(true);
        if (album->m_spreadsViewDelegate)
            album->m_spreadsViewDelegate->spreadsViewShouldUpdate();
    });
}

bool AlbumManager::updateWithNextLayoutSpreadAtIndex(quint64 spreadIndex)
{
    // Larger values are brought down to kNotFound, because a plain cast could wrap them round.
    const qint64 index = spreadIndex > quint64(kNotFound) ? kNotFound : qint64(spreadIndex);
    registerUndoOperationForSpreads({index});
    const SpreadElementPtr spread = spreadAtIndex(index);
    if (!spread)
        return false;
    // Undo was registered above, before this changes the layout. The result is passed to the
    // caller, but the view callback is installed even when it is false.
    const bool changed = spread->updateWithNextLayout();
    updateSpreadView(spread);
    return changed;
}

// Mirrors updateWithNextLayoutSpreadAtIndex step for step, so a change to the order of steps there
// belongs here as well.
bool AlbumManager::updateWithPreviousLayoutSpreadAtIndex(quint64 spreadIndex)
{
    const qint64 index = spreadIndex > quint64(kNotFound) ? kNotFound : qint64(spreadIndex);
    registerUndoOperationForSpreads({index});
    const SpreadElementPtr spread = spreadAtIndex(index);
    if (!spread)
        return false;
    const bool changed = spread->updateWithPreviousLayout();
    updateSpreadView(spread);
    return changed;
}

// Sets the same flag as the callback in updateSpreadView, but for each spread of the current
// publishing destination and without calling the view delegate.
void AlbumManager::updateAllSpreadThumbnail()
{
    for (const SpreadElementPtr &spread : spreadsForCurrentPublishingDestination())
        spread->setWasChanged(true);
}
