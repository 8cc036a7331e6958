/*
 * Changes how single images are shown in their frames: orientation, flips, crop, stroke and
 * opacity. Crop, stroke and opacity describe their edit as a set of small functions and pass it to
 * one shared routine, which reads the old values, registers undo, stores the new values and
 * notifies the spread. The same routine serves live changes, which are shown but not kept. Calls
 * for several images run inside one undo group. Flips need no old values, because repeating the
 * call is its own undo.
 */
#include "AlbumManager.h"

#include "IndexSet_p.h"

#include "AlbumManagerTimelineViewDelegate.h"
#include "ChangeThresholds_p.h"
#include "SpreadElementDelegate.h"

#include <foundation/Utilities+ColorImage.h>
#include <foundation/Utilities.h>

#include <cmath>
#include <set>

namespace {

// The two flips are separate bits of flipType, so an image flipped both ways has 3.
constexpr qint32 kHorizontalFlip = 1;
constexpr qint32 kVerticalFlip = 2;

// Flipping twice gives the image back: each flip toggles its bit.
void toggleFlip(AlbumManager &album, const QList<qint64> &indexes, qint32 flipBit)
{
    const QList<TimelineElementPtr> &elements = album.arrayTimelineElements();
    // The toggle relies on one visit per index, as a second one would cancel the first.
    for (const qint64 index : ascendingIndexSet(indexes)) {
        if (index < 0 || index >= elements.size())
            continue;
        const TimelineElementPtr &element = elements.at(index);
        // Exclusive or changes its own bit and keeps the other: 3 with the horizontal bit gives 2,
        // and once more gives 3.
        element->setFlipType(element->flipType() ^ flipBit);
        if (const SpreadElementPtr spread = album.spreadAtIndex(element->spreadIndex()))
            spread->setWasChanged(true);
    }
    // Runs once after all flips, and over every spread of the destination, not just those with a
    // flipped image.
    for (const SpreadElementPtr &spread : album.spreadsForCurrentPublishingDestination())
        spread->updateLayout();
}

// The values of one crop, used both for the wanted state and for the old one that undo restores.
// The initialisers below name the members, which C++ accepts only in the order declared here.
struct CropValues
{
    double zoom = 1.0;
    QPointF offset;
    double rotateAngle = 0.0;
    double opacity = 1.0;
};

// Square frames have a zoom and offset of their own, and the other shapes share one pair. Rotation
// and opacity exist once per element, so they change for both.
void storeCrop(TimelineElement &element, qint32 frameType, const CropValues &values)
{
    if (frameType == Utilities::LayoutFrameTypeSquare) {
        element.setOriginOffsetForSquare(values.offset);
        element.setZoomScaleForSquare(values.zoom);
    } else {
        element.setZoomScale(values.zoom);
        element.setOriginOffset(values.offset);
    }
    element.setRotateAngle(values.rotateAngle);
    element.setOpacity(values.opacity);
}

// Everything one stroke edit stores. The unit belongs to it, so a change of unit alone counts as
// an edit.
struct StrokeValues
{
    qint32 type = 0;
    double width = 0.0;
    QColor color;
    qint32 unit = 0;
};

void storeStroke(TimelineElement &element, const StrokeValues &values)
{
    element.setStrokeType(values.type);
    element.setStrokeWidth(values.width);
    element.setStrokeColor(values.color);
    element.setStoredUnitType(values.unit);
}

} // namespace

void AlbumManager::selectTimelineCellAfterUndo(qint64 index) const
{
    // Outside undo and redo the selection is left alone, since the user is already working on a
    // cell.
    if (isUndoingOrRedoing() && m_timelineViewDelegate)
        m_timelineViewDelegate->timelineViewShouldSelectCellAtIndex(index);
}

// The element at position n of a spread is shown in frame n of its layout. Whenever that frame
// can't be found, as with no spread, no layout or more images than frames, the horizontal type is
// the answer, so callers get a usable type in any case.
qint32 AlbumManager::frameTypeOfTimelineElement(const TimelineElement &element) const
{
    const SpreadElementPtr spread = spreadAtIndex(element.spreadIndex());
    const TemplateLayoutPtr layout = spread ? spread->originalLayout() : nullptr;
    const qint64 position = element.realIndexInSpread();
    if (!layout || position < 0 || position >= layout->arrayFrames().size())
        return Utilities::LayoutFrameTypeHorizontal;
    const LayoutFramePtr &frame = layout->arrayFrames().at(position);
    return frame ? qint32(Utilities::layoutFrameTypeWithFrame(frame->frame()))
                 : qint32(Utilities::LayoutFrameTypeHorizontal);
}

void AlbumManager::setForcedOrientationForTimelineElementAtIndexes(const QList<qint64> &indexes)
{
    // Elements are held as objects, because the timeline update below may change their indexes.
    QList<TimelineElementPtr> elements;
    QList<qint64> spreads;
    bool touchesGhost = false;
    for (const qint64 index : ascendingIndexSet(indexes)) {
        if (index < 0 || index >= m_arrayTimelineElements.size())
            continue;
        const TimelineElementPtr &element = m_arrayTimelineElements.at(index);
        elements.append(element);
        // Each spread is listed once, however many of its elements are selected.
        if (element->spreadIndex() == -1)
            touchesGhost = true;
        else if (!spreads.contains(element->spreadIndex()))
            spreads.append(element->spreadIndex());
    }
    // A spread snapshot never holds the ghost spread, whose elements change too.
    if (touchesGhost)
        registerUndoOperation();
    else
        registerUndoOperationForSpreads(spreads);
    for (const TimelineElementPtr &element : std::as_const(elements))
        setForcedOrientationForTimelineElement(element);
    updateTimelineForPublishingDestination();
    // The indexes are read again after the update, so the selection follows the images and not
    // their old places.
    QList<qint64> positions;
    for (const TimelineElementPtr &element : std::as_const(elements))
        positions.append(element->index());
    if (m_timelineViewDelegate)
        m_timelineViewDelegate->timelineViewShouldSelectCellAtIndexes(positions);
}

// Toggles the flag, so a second call takes it back. It registers no undo; the method for several
// indexes does that before it calls this one.
void AlbumManager::setForcedOrientationForTimelineElement(const TimelineElementPtr &element)
{
    if (!element)
        return;
    element->setHasForcedOrientation(!element->hasForcedOrientation());
    // An element in the ghost spread keeps the new flag, but there is no layout to update for it.
    if (element->spreadIndex() == -1)
        return;
    if (const SpreadElementPtr spread = spreadAtIndex(element->spreadIndex()))
        spread->updateLayout();
}

void AlbumManager::setHorizontalFlipForTimelineElementAtIndexes(const QList<qint64> &indexes)
{
    // Undo makes the same call again, which flips the images back and registers its own reversal
    // for redo. The indexes are captured by copy, since the undo step outlives this call.
    registerUndoCall([indexes](AlbumManager &album) {
        album.setHorizontalFlipForTimelineElementAtIndexes(indexes);
    });
    toggleFlip(*this, indexes, kHorizontalFlip);
}

void AlbumManager::setVerticalFlipForTimelineElementAtIndexes(const QList<qint64> &indexes)
{
    // Works like the horizontal flip. The two undo steps do not disturb each other, because each
    // touches its own bit.
    registerUndoCall([indexes](AlbumManager &album) {
        album.setVerticalFlipForTimelineElementAtIndexes(indexes);
    });
    toggleFlip(*this, indexes, kVerticalFlip);
}

void AlbumManager::updateTimelineElementAtIndex(qint64 index, double zoom, const QPointF &offset,
                                                double rotateAngle, double opacity,
                                                bool addToUndoStack)
{
    const CropValues wanted{
        .zoom = zoom, .offset = offset, .rotateAngle = rotateAngle, .opacity = opacity};
    // The crop is kept per frame shape, the shape the element has as the edit begins.
    qint32 frameType = Utilities::LayoutFrameTypeHorizontal;
    // The functions of this edit may refer to local variables, as the edit is used up before the
    // method returns. The exception is undo, which is copied to the undo stack and so captures by
    // copy.
    TimelineValueEdit<CropValues> edit;
    edit.read = [this, &frameType](const TimelineElement &element) {
        // Reading comes before storing, so the shape found here serves every store of this edit.
        // New and old values thus go to the same pair of zoom and offset.
        frameType = frameTypeOfTimelineElement(element);
        return CropValues{
            .zoom = element.zoomScaleForFrameType(frameType),
            .offset = element.originOffsetForFrameType(frameType),
            .rotateAngle = element.rotateAngle(),
            .opacity = element.opacity(),
        };
    };
    // Compared exactly, without a threshold: the smallest difference is enough for an undo step.
    edit.counts = [&wanted](const CropValues &old) {
        return wanted.zoom != old.zoom || wanted.offset.x() != old.offset.x()
               || wanted.offset.y() != old.offset.y() || wanted.rotateAngle != old.rotateAngle
               || wanted.opacity != old.opacity;
    };
    edit.undo = [index](AlbumManager &album, const CropValues &old) {
        // The final true registers the values being replaced, and this is what makes redo
        // possible.
        album.updateTimelineElementAtIndex(index, old.zoom, old.offset, old.rotateAngle,
                                           old.opacity, true);
    };
    edit.store = [&frameType](TimelineElement &element, const CropValues &values) {
        storeCrop(element, frameType, values);
    };
    edit.notify = [](SpreadElement &spread, qint64 position) {
        if (spread.delegate())
            spread.delegate()->observedSpreadElementDidChangeImageFrameParametersAtIndex(position);
        // Set after the delegate has been told, and for live changes as well.
        spread.setWasChanged(true);
    };
    editPlacedTimelineElement(index, wanted, addToUndoStack, edit);
}

// Gives all listed images the same stroke. The methods below change one property and take the
// others from each element.
void AlbumManager::updateTimelineElementAtIndexes(const QList<qint64> &indexes, qint32 strokeType,
                                                  double width, const QColor &color,
                                                  qint32 storedUnit, bool addToUndoStack)
{
    forEachTimelineElementInUndoGroup(
        indexes, addToUndoStack, [&](qint64 index, const TimelineElement &) {
            updateTimelineElementAtIndex(index, strokeType, width, color, storedUnit,
                                         addToUndoStack);
        });
}

// Width and colour are read from each element as its turn comes, so images with different strokes
// keep those differences. The unit is set for all of them.
void AlbumManager::updateTimelineElementAtIndexesWithStrokeType(const QList<qint64> &indexes,
                                                                qint32 strokeType,
                                                                qint32 storedUnit,
                                                                bool addToUndoStack)
{
    forEachTimelineElementInUndoGroup(
        indexes, addToUndoStack, [&](qint64 index, const TimelineElement &element) {
            updateTimelineElementAtIndex(index, strokeType, element.strokeWidth(),
                                         element.strokeColor(), storedUnit, addToUndoStack);
        });
}

// The counterpart for the width: an image with a red stroke and one with a blue stroke both get
// the new width and keep their colours.
void AlbumManager::updateTimelineElementAtIndexesWithStrokeWidth(const QList<qint64> &indexes,
                                                                 double width, qint32 storedUnit,
                                                                 bool addToUndoStack)
{
    forEachTimelineElementInUndoGroup(
        indexes, addToUndoStack, [&](qint64 index, const TimelineElement &element) {
            updateTimelineElementAtIndex(index, element.strokeType(), width, element.strokeColor(),
                                         storedUnit, addToUndoStack);
        });
}

// The counterpart for the colour, with type and width kept per image.
void AlbumManager::updateTimelineElementAtIndexesWithStrokeColor(const QList<qint64> &indexes,
                                                                 const QColor &color,
                                                                 qint32 storedUnit,
                                                                 bool addToUndoStack)
{
    forEachTimelineElementInUndoGroup(
        indexes, addToUndoStack, [&](qint64 index, const TimelineElement &element) {
            updateTimelineElementAtIndex(index, element.strokeType(), element.strokeWidth(), color,
                                         storedUnit, addToUndoStack);
        });
}

// Stroke version of the crop edit above, told apart by its parameters. Stroke values do not depend
// on the frame shape, so no shape is looked up.
void AlbumManager::updateTimelineElementAtIndex(qint64 index, qint32 strokeType, double width,
                                                const QColor &color, qint32 storedUnit,
                                                bool addToUndoStack)
{
    const StrokeValues wanted{
        .type = strokeType, .width = width, .color = color, .unit = storedUnit};
    TimelineValueEdit<StrokeValues> edit;
    edit.read = [](const TimelineElement &element) {
        return StrokeValues{
            .type = element.strokeType(),
            .width = element.strokeWidth(),
            .color = element.strokeColor(),
            .unit = element.storedUnitType(),
        };
    };
    // A width counts as changed only beyond a threshold, so rounding between units makes no undo
    // step. Type and unit are compared exactly. The answer decides about undo alone; the values
    // are stored either way.
    edit.counts = [&wanted](const StrokeValues &old) {
        return wanted.type != old.type
               || ChangeThresholds::exceeds(wanted.width, old.width,
                                            ChangeThresholds::kLengthThreshold)
               || !Utilities::isColor(wanted.color, old.color) || wanted.unit != old.unit;
    };
    edit.undo = [index](AlbumManager &album, const StrokeValues &old) {
        album.updateTimelineElementAtIndex(index, old.type, old.width, old.color, old.unit, true);
    };
    edit.store = [](TimelineElement &element, const StrokeValues &values) {
        storeStroke(element, values);
    };
    // Tells the delegate about the stroke, while crop and opacity use the call for image
    // parameters.
    edit.notify = [](SpreadElement &spread, qint64 position) {
        if (spread.delegate())
            spread.delegate()->observedSpreadElementDidChangeFrameStrokeParametersAtIndex(position);
        spread.setWasChanged(true);
    };
    editPlacedTimelineElement(index, wanted, addToUndoStack, edit);
}

void AlbumManager::updateTimelineElementAtIndexesWithOpacity(const QList<qint64> &indexes,
                                                             double opacity, bool addToUndoStack)
{
    forEachTimelineElementInUndoGroup(
        indexes, addToUndoStack, [&](qint64 index, const TimelineElement &) {
            updateTimelineElementAtIndexWithOpacity(index, opacity, addToUndoStack);
        });
}

// Changes the opacity and leaves zoom, offset and rotation untouched. It needs no frame shape,
// because opacity is kept once per element.
void AlbumManager::updateTimelineElementAtIndexWithOpacity(qint64 index, double opacity,
                                                           bool addToUndoStack)
{
    TimelineValueEdit<double> edit;
    edit.read = [](const TimelineElement &element) { return element.opacity(); };
    edit.counts = [opacity](double old) { return opacity != old; };
    edit.undo = [index](AlbumManager &album, double old) {
        album.updateTimelineElementAtIndexWithOpacity(index, old, true);
    };
    edit.store = [](TimelineElement &element, double value) { element.setOpacity(value); };
    // An opacity alone leaves the spread unchanged for its layout.
    edit.notify = [](SpreadElement &spread, qint64 position) {
        if (spread.delegate())
            spread.delegate()->observedSpreadElementDidChangeImageFrameParametersAtIndex(position);
    };
    editPlacedTimelineElement(index, opacity, addToUndoStack, edit);
}

// Shared course of the value edits. The order matters: the old values are read before anything is
// stored, undo is registered with them, and the spread is notified while the new values are in
// place. The methods above supply what to read, compare, store and announce.
template <typename Values>
void AlbumManager::editPlacedTimelineElement(qint64 index, const Values &wanted,
                                             bool addToUndoStack,
                                             const TimelineValueEdit<Values> &edit)
{
    if (index < 0 || index >= m_arrayTimelineElements.size())
        return;
    const TimelineElementPtr element = m_arrayTimelineElements.at(index);
    // Images waiting in the ghost spread have no frame to edit, so nothing happens to them.
    if (element->spreadIndex() == -1)
        return;
    const Values old = edit.read(*element);
    // An edit that changes nothing leaves no undo step for the user to click through.
    if (addToUndoStack && edit.counts(old)) {
        // The undo function and the old values are copied into the step, since edit is gone by the
        // time it runs.
        registerUndoCall([undo = edit.undo, old](AlbumManager &album) { undo(album, old); });
        selectTimelineCellAfterUndo(index);
    }
    edit.store(*element, wanted);
    // Comes after the store, so a delegate that reads the element now finds the new values.
    if (const SpreadElementPtr spread = spreadAtIndex(element->spreadIndex()))
        edit.notify(*spread, element->realIndexInSpread());
    // A live change is only shown: the model keeps the values from before the gesture.
    if (!addToUndoStack)
        edit.store(*element, old);
}

// Puts the edits of all visited images into one undo group, so a single undo takes back the change
// to the whole selection.
void AlbumManager::forEachTimelineElementInUndoGroup(
    const QList<qint64> &indexes, bool addToUndoStack,
    const std::function<void(qint64 index, const TimelineElement &element)> &visit)
{
    // The flag is handed to begin and end alike, and the two must stay paired: a return between
    // them would leave the group open.
    beginUndoGroup(addToUndoStack);
    for (const qint64 index : ascendingIndexSet(indexes)) {
        // Indexes outside the timeline are skipped, and the remaining ones are still visited.
        if (index >= 0 && index < m_arrayTimelineElements.size())
            visit(index, *m_arrayTimelineElements.at(index));
    }
    endUndoGroup(addToUndoStack);
}
