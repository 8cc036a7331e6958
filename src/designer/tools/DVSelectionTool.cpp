/*
 * Carries out moves, flips, removal, adding and restacking of a layout's objects. A move goes from
 * moveFrames through enumerateFrames to adjustFrame, which either shows a live frame or writes the
 * model and registers the reverse step. Undo actions call these same methods again, so running one
 * registers the way back. removeFrames and addFrames undo each other and find objects by
 * identifier, because their undo lists hold copies of text frames. Restacking writes provisional
 * indexes and depends on the layout renumbering its frames before and after the pass.
 */
#include "DVSelectionTool.h"

#include "DVGuidesManager.h"
#include "DVLivePreviewDelegate.h"
#include "DVToolsGeometry_p.h"

#include <designer/model/DVManager.h>
#include <designer/model/DVManagerDelegate.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/model/DVUndoGroup.h>
#include <platform/UndoManager.h>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace {

constexpr double kSelectionUnionStart = 2147483647.0;
// Marks that the restacking pass has not yet met a selected frame, or has closed the last run.
// Real run counts are small and may be negative, so they cannot collide with it.
constexpr qint64 kSelectionNoRun = std::numeric_limits<qint64>::max();

// The Shift sectors' bounds, taken in single precision.
const double kTan22_5 = double(std::tan(float(std::numbers::pi / 8)));
// About 2.414, against about 0.414 for the other bound; comparing |dx| with |dy| times these finds
// the sector without computing an angle.
const double kTan67_5 = double(std::tan(float(3 * std::numbers::pi / 8)));

// Zero counts as positive, so the result is a usable factor for any number and never 0.
double selectionSignOf(double value)
{
    return value < 0 ? -1.0 : 1.0;
}

} // namespace

DVSelectionTool::DVSelectionTool(DVManager &designerManager)
    : DVInstrument(designerManager)
{
}

DVSelectionTool *DVSelectionTool::fromManager(const DVManager &manager)
{
    return dynamic_cast<DVSelectionTool *>(manager.selectionTool());
}

DVGuidesManager *DVSelectionTool::guidesManager() const
{
    return DVGuidesManager::fromManager(designerManager());
}

void DVSelectionTool::showLiveFrame(DVObject *object, const QRectF &frame) const
{
    // Without a preview delegate a live step has no effect at all, since adjustFrame returns right
    // after this call.
    if (m_livePreviewDelegate)
        m_livePreviewDelegate->designerObjectShowLiveFrame(object, frame);
}

// Moves

void DVSelectionTool::moveFrames(const QList<DVObjectPtr> &objects, const QRectF &oldBoundingBox,
                                 const QRectF &newBoundingBox, bool addToUndo, bool useGuides)
{
    DVTemplateLayout *designerLayout = layout();
    if (!designerLayout)
        return;
    // Tested before snapping and before a group is opened, so a removed guide leaves no move step
    // behind. Live steps skip it: the guide may still be dragged back.
    if (addToUndo && removeGuideReleasedOutsideSpread(objects, newBoundingBox))
        return;
    DVGuidesManager *guides = guidesManager();
    QRectF target = newBoundingBox;
    if (useGuides) {
        // Snapping acts on the whole box before the offset is taken, so the objects shift together
        // instead of each snapping on its own.
        if (DVGuidesManagerInterface *snapping = designerManager().guidesManager())
            target = snapping->adjustBoundingBox(target);
    } else if (guides) {
        // Guides of an earlier step must not come back with this step's markers.
        guides->clearGuides();
    }
    // One offset serves the whole selection: with an old x of 100 and a snapped x of 130, dx is 30
    // for each object, before its own page check.
    const double dx = target.x() - oldBoundingBox.x();
    const double dy = target.y() - oldBoundingBox.y();

    // Optional so that a live step opens no group, and so that a committed one can close it before
    // the function ends.
    std::optional<DVUndoGroup> group;
    if (addToUndo)
        group.emplace(undoManager());
    QList<QRectF> selectedRects;
    // The block both computes and applies each frame, and the rectangles it writes build the
    // selection box. An object stopped by the page bounds moves less than the others, so the box
    // can differ from the target.
    QRectF box = enumerateFrames(objects, [&](const DVObjectPtr &object, QRectF &rect) {
        rect = moveFrame(object->frame(), dx, dy);
        if (object->selected())
            selectedRects.append(rect);
        adjustFrame(object, object->frame(), rect, addToUndo);
    });
    // Only selected objects get markers; the list may also hold objects that merely move along.
    if (guides)
        guides->addGuidesForFrames(selectedRects);
    if (addToUndo) {
        // Runs while the group is still open, so that undo steps registered during this upkeep
        // join the move. Resetting the group first would split the gesture.
        designerManager().updateTemplateLayoutFramesAfterOperation();
        group.reset();
        // The upkeep may have shifted frames again, so the box is read back from the model. A live
        // step keeps the computed box, because its model still holds the old frames.
        box = unionOfCurrentFrames(objects);
    }
    if (DVTemplateLayoutDelegate *delegate = designerLayout->delegate())
        delegate->designerLayoutDidUpdateSelectionBox(designerLayout, box);
}

// Looks each object up again by identifier, since the layout may hold another instance than the
// list does; an object the layout does not know counts with its own frame.
QRectF DVSelectionTool::unionOfCurrentFrames(const QList<DVObjectPtr> &objects) const
{
    const DVTemplateLayout *designerLayout = layout();
    return enumerateFrames(objects, [designerLayout](const DVObjectPtr &object, QRectF &rect) {
        const DVObjectPtr current = designerLayout->getFrameForUUID(object->uuid());
        rect = (current ? current : object)->frame();
    });
}

bool DVSelectionTool::removeGuideReleasedOutsideSpread(const QList<DVObjectPtr> &objects,
                                                       const QRectF &box)
{
    // The type check must come before the cast below, which is static and verifies nothing. The
    // single entry must not be null.
    if (objects.size() != 1 || objects.first()->objectProperties() != DVObjectTypeUserGuide)
        return false;
    const auto guide = std::static_pointer_cast<DVStaticGuide>(objects.first());
    DVTemplateLayout *designerLayout = layout();
    DVGuidesManager *guides = guidesManager();
    if (!guides || !designerLayout->staticGuides().contains(guide))
        return false;
    const QSizeF spread = designerLayout->spreadSize();
    // A horizontal guide is judged by y alone, a vertical one by x alone. The edges count as
    // inside: on a spread 600 high, y = 600 keeps the guide and y = 601 removes it.
    const bool outside = guide->horizontal() ? box.y() < 0 || box.y() > spread.height()
                                             : box.x() < 0 || box.x() > spread.width();
    if (!outside)
        return false;
    const DVUndoGroup group(undoManager());
    guides->removeGuide(guide);
    // Tells moveFrames that the step is finished, so it neither moves the guide nor reports a
    // selection box.
    return true;
}

QRectF DVSelectionTool::moveFrame(const QRectF &frame, double deltaX, double deltaY) const
{
    return designerManager().adjustTemplateSelectionFrame(frame.translated(deltaX, deltaY));
}

QRectF DVSelectionTool::moveFrame(const QRectF &boundingBox, const QPointF &mouseDownPoint,
                                  const QPointF &draggingPoint, bool shiftPressed) const
{
    double dx = draggingPoint.x() - mouseDownPoint.x();
    double dy = draggingPoint.y() - mouseDownPoint.y();
    // With dy = 0 the drag is horizontal and with dx = 0 vertical, Shift or not.
    if (shiftPressed && dx != 0 && dy != 0) {
        const double ax = std::abs(dx);
        const double ay = std::abs(dy);
        // For a drag of (100, 30), 100 exceeds 30 × 2.414 = 72.4, so the move becomes (100, 0).
        if (ax > ay * kTan67_5) {
            dy = 0;
        } else if (ax < ay * kTan22_5) {
            // For a drag of (20, -100), 20 is below 100 × 0.414 = 41.4, so the move becomes (0,
            // -100).
            dx = 0;
        } else {
            // The leftward test always reports the same side of the 45° line: it takes |dy|.
            const double a = dx > 0 ? std::min(ax, ay) : ay;
            // Both axes get the same length and keep their own signs: (100, 60) gives (60, 60),
            // while (-60, 100) gives (-100, 100).
            dx = selectionSignOf(dx) * a;
            dy = selectionSignOf(dy) * a;
        }
    }
    // The page check comes after the Shift constraint, so near an edge the resulting offset may no
    // longer be exactly straight or diagonal.
    return designerManager().adjustTemplateSelectionFrame(boundingBox.translated(dx, dy));
}

void DVSelectionTool::adjustFrame(const DVObjectPtr &object, const QRectF &oldFrame,
                                  const QRectF &newFrame, bool addToUndo)
{
    if (!object)
        return;
    DVTemplateLayout *designerLayout = layout();
    // Looked up on every call, undo included, because removal and re-adding can replace a text
    // frame by a copy with the same identifier. The given object is the fallback when the layout
    // has none.
    DVObjectPtr target = designerLayout ? designerLayout->getFrameForUUID(object->uuid()) : nullptr;
    if (!target)
        target = object;
    if (!addToUndo) {
        showLiveFrame(target.get(), newFrame);
        return;
    }
    // The undo action swaps the two frames and calls this method again, which registers the
    // opposite step in turn. It returns to the oldFrame the caller passed, not to a value read
    // here, so the caller must pass the frame in force before the change.
    if (UndoManager *undo = undoManager())
        undo->registerUndo(undoTarget(), [this, target, oldFrame, newFrame] {
            adjustFrame(target, newFrame, oldFrame, true);
        });
    target->setFrame(newFrame);
    if (DVObjectDelegate *view = target->delegate())
        view->designerObjectDidUpdateParameters(target.get(), false);
}

QRectF DVSelectionTool::enumerateFrames(
    const QList<DVObjectPtr> &objects,
    const std::function<void(const DVObjectPtr &, QRectF &)> &block)
{
    double minX = kSelectionUnionStart;
    double minY = kSelectionUnionStart;
    double maxX = 0;
    double maxY = 0;
    if (objects.isEmpty())
        return QRectF(kSelectionUnionStart, kSelectionUnionStart, kSelectionUnionStart,
                      kSelectionUnionStart);
    for (const DVObjectPtr &object : objects) {
        // A block that leaves this untouched still adds the zero rectangle to the union and pulls
        // its corner to the origin, so the block should write a frame for each object.
        QRectF rect;
        block(object, rect);
        minX = std::min(minX, rect.x());
        minY = std::min(minY, rect.y());
        maxX = std::max(maxX, DVToolsGeometry::maxX(rect));
        maxY = std::max(maxY, DVToolsGeometry::maxY(rect));
    }
    // Frames (10, 20, 30, 40) and (50, 10, 20, 20) have their smallest corner at (10, 10) and
    // their largest at (70, 60), which gives (10, 10, 60, 50).
    return QRectF(minX, minY, std::abs(maxX - minX), std::abs(maxY - minY));
}

bool DVSelectionTool::isAboveLine(const QPointF &point, const QPointF &startPoint,
                                  const QPointF &endPoint)
{
    // Height of the line at the point's x: from (0, 0) to (10, 10), the point (5, 3) meets the
    // line at 5 and lies above it. With equal end points the division is 0 / 0, and the resulting
    // NaN makes the comparison false.
    const double lineY = (point.x() - startPoint.x()) * (endPoint.y() - startPoint.y())
                             / (endPoint.x() - startPoint.x())
                         + startPoint.y();
    return point.y() < lineY;
}

// Flips

void DVSelectionTool::flipImagesForFrames(const QList<DVObjectPtr> &frames, qint32 flipType)
{
    // A toggle is its own inverse, so the same call with the same arguments serves as undo and no
    // old flip values are stored.
    if (UndoManager *undo = undoManager())
        undo->registerUndo(undoTarget(),
                           [this, frames, flipType] { flipImagesForFrames(frames, flipType); });
    for (const DVObjectPtr &object : frames) {
        const DVFramePtr frame = DVTemplateLayout::asImageFrame(object);
        if (!frame)
            continue;
        if (DVImageFrame *placement = frame->imageFrame()) {
            const qint32 current = placement->flipType();
            // If none of the asked bits is set they are switched on, otherwise they are cleared;
            // other bits stay. With flipType 2, a current value of 1 becomes 3, and the next call
            // brings it back to 1.
            placement->setFlipType((current & flipType) == 0 ? current ^ flipType
                                                             : current & ~flipType);
            if (DVObjectDelegate *view = placement->delegate())
                view->designerObjectDidUpdateParameters(placement, true);
        }
        if (DVManagerDelegate *delegate = designerManager().delegate())
            delegate->designerManagerShouldUpdateContextViewAndControlPanelForCopiedFrames();
    }
}

// Removal and adding

QList<DVObjectPtr> DVSelectionTool::copiedFrameList(const QList<DVObjectPtr> &objects) const
{
    QList<DVObjectPtr> list;
    list.reserve(objects.size());
    for (const DVObjectPtr &object : objects) {
        // Text frames are copied so that later edits to the live frame do not reach the undo list.
        // Other objects are shared, so undo brings back the same instance.
        if (const DVTextFramePtr text = DVTemplateLayout::asTextFrame(object))
            list.append(text->copyTextFrame());
        else
            list.append(object);
    }
    return list;
}

void DVSelectionTool::removeSelectedFrames()
{
    DVTemplateLayout *designerLayout = layout();
    if (!designerLayout)
        return;
    removeFrames(designerLayout->selectedFrames());
    // removeFrames does not refresh the connections itself, so it is done here once the frames are
    // gone.
    designerManager().findConnectionsBetweenAllFrames();
}

void DVSelectionTool::removeFrames(const QList<DVObjectPtr> &objects)
{
    removeFrames(objects, true);
}

void DVSelectionTool::removeFrames(const QList<DVObjectPtr> &objects, bool addUndoRedo)
{
    DVTemplateLayout *designerLayout = layout();
    if (!designerLayout)
        return;
    // The given objects may be undo copies, so the layout's own instances are collected; those are
    // what gets removed and recorded.
    QList<DVObjectPtr> present;
    for (const DVObjectPtr &object : objects) {
        if (!object)
            continue;
        if (const DVObjectPtr found = designerLayout->getFrameForUUID(object->uuid()))
            present.append(found);
    }
    if (present.isEmpty())
        return;
    // Only what was there comes back; copies taken now keep the text as it is.
    if (addUndoRedo) {
        if (UndoManager *undo = undoManager()) {
            const QList<DVObjectPtr> copies = copiedFrameList(present);
            // Must be read before the removal loop, while the objects still have a place in the
            // stack.
            const QList<std::pair<QString, qsizetype>> places =
                designerLayout->stackingPlacesOf(present);
            undo->registerUndo(undoTarget(), [this, copies, places] {
                addFramesAtStackingPlaces(copies, places);
            });
        }
    }
    for (const DVObjectPtr &object : present)
        designerLayout->removeFrame(object);
}

void DVSelectionTool::addFrames(const QList<DVObjectPtr> &objects)
{
    DVTemplateLayout *designerLayout = layout();
    if (!designerLayout)
        return;
    // Clears the old selection first, so that the added objects end up as the only selected ones.
    designerLayout->deselectAll();
    QList<DVObjectPtr> added;
    for (const DVObjectPtr &object : objects) {
        if (!object)
            continue;
        object->setSelected(true);
        designerLayout->addFrame(object);
        // A frame the limit refused is not in the layout; a text frame may have updated the
        // present one of its identifier.
        const DVObjectPtr found = designerLayout->getFrameForUUID(object->uuid());
        if (found && (found == object || object->objectProperties() == DVObjectTypeTextFrame))
            added.append(object);
    }
    if (!added.isEmpty()) {
        if (UndoManager *undo = undoManager()) {
            // The undo removes by identifier, so copies are enough to name the frames. That
            // removal registers an adding back of its own, which serves as redo.
            const QList<DVObjectPtr> copies = copiedFrameList(added);
            undo->registerUndo(undoTarget(), [this, copies] { removeFrames(copies); });
        }
    }
    designerManager().findConnectionsBetweenAllFrames();
}

void DVSelectionTool::addFramesAtStackingPlaces(const QList<DVObjectPtr> &objects,
                                                const QList<std::pair<QString, qsizetype>> &places)
{
    addFrames(objects);
    DVTemplateLayout *designerLayout = layout();
    if (!designerLayout)
        return;
    // Taken after addFrames and before the places are restored, so the loop below tells only the
    // views whose index the restoring changed.
    QHash<const DVObject *, qint64> told;
    for (const DVObjectPtr &object : designerLayout->frames())
        told.insert(object.get(), object->index());
    // Registers nothing here: addFrames has already registered the removal, and that removal
    // records the places afresh when it runs.
    designerLayout->restoreStackingPlaces(places);
    for (const DVObjectPtr &object : designerLayout->frames()) {
        if (object->index() != told.value(object.get()) && object->delegate())
            object->delegate()->designerObjectDidUpdateParameters(object.get(), false);
    }
}

// Stacking

qint64 DVSelectionTool::allowedArrangeOptionsForSelection() const
{
    qint64 mask = ArrangeNone;
    const DVTemplateLayout *designerLayout = layout();
    if (!designerLayout)
        return mask;
    // Places in the stack (0 at the bottom), not the stored indexes: frames added one by one
    // to an empty layout are numbered from 1 until the next renumbering.
    QList<DVObjectPtr> stack = designerLayout->frames();
    // A stable sort keeps frames with equal indexes in the layout's own order, so the places found
    // here do not vary between calls.
    std::stable_sort(stack.begin(), stack.end(), [](const DVObjectPtr &a, const DVObjectPtr &b) {
        return a->index() < b->index();
    });
    QList<qint64> selection;
    for (qsizetype place = 0; place < stack.size(); ++place) {
        if (stack.at(place)->selected())
            selection.append(place);
    }
    const qint64 count = stack.size();
    constexpr qint64 all =
        ArrangeBringToFront | ArrangeBringForward | ArrangeSendBackward | ArrangeSendToBack;
    // True when the selected places are consecutive: 0, 1, 2 form a block, 0, 2 do not.
    const auto isBlock = [&selection] {
        for (qsizetype i = 1; i < selection.size(); ++i) {
            if (selection.at(i) != selection.at(i - 1) + 1)
                return false;
        }
        return true;
    };
    // Among five frames, selected places 0 and 1 allow only the upward commands (mask 7), 3 and 4
    // only the downward ones (mask 25), and 0 and 2 all four (mask 31), as the gap leaves room to
    // move. With several frames all selected, nothing can change and the mask stays 1.
    if (selection.size() == 1) {
        const qint64 place = selection.first();
        if (place == count - 1)
            mask |= ArrangeSendBackward | ArrangeSendToBack;
        else if (place == 0)
            mask |= ArrangeBringToFront | ArrangeBringForward;
        else
            mask |= all;
    } else if (selection.size() > 1 && selection.size() < count) {
        bool block = false;
        if (selection.first() == 0) {
            block = isBlock();
            if (block)
                mask |= ArrangeBringToFront | ArrangeBringForward;
        } else if (selection.last() == count - 1) {
            block = isBlock();
            if (block)
                mask |= ArrangeSendBackward | ArrangeSendToBack;
        }
        if (!block)
            mask |= all;
    }
    return mask;
}

void DVSelectionTool::arrangeSelectionWithType(qint32 arrangeType)
{
    DVTemplateLayout *designerLayout = layout();
    if (!designerLayout)
        return;
    // The index each view last heard, to tell those whose final index differs.
    QHash<const DVObject *, qint64> told;
    for (const DVObjectPtr &object : designerLayout->frames())
        told.insert(object.get(), object->index());
    // The pass counts on indexes 0 to N - 1 in stacking order.
    designerLayout->updateFramesIndexes();
    const QList<DVObjectPtr> all = designerLayout->frames();
    const QList<DVObjectPtr> selection = designerLayout->selectedFrames();
    if (selection.isEmpty())
        return;
    const qint64 count = all.size();
    // The passes need the lowest and highest selected index here, so they count on selectedFrames
    // being in stacking order. Frames below first (moving up) or above last (moving down) keep
    // their index and get no undo entry.
    const qint64 first = selection.first()->index();
    const qint64 last = selection.last()->index();
    {
        // Gathers the single index changes into one undo step. The indexes recorded are the
        // distinct ones from the renumbering above, so undo restores the exact order.
        const DVUndoGroup group(undoManager());
        qint64 run = kSelectionNoRun;
        qint64 remaining = selection.size();
        // Notes the index just sent to the view, so that the closing loop repeats the message only
        // where renumbering changes it. The countdown includes unselected frames, so it can drop
        // below zero.
        const auto handle = [&](const DVObjectPtr &object, qint64 newIndex) {
            updateElemet(object, newIndex);
            told.insert(object.get(), newIndex);
            --remaining;
        };
        if (arrangeType == ArrangeBringToFront || arrangeType == ArrangeBringForward) {
            // Walks upward so that run already counts the selected frames passed when an
            // unselected one above them has to slide down.
            for (const DVObjectPtr &object : all) {
                const qint64 i = object->index();
                if (i < first)
                    continue;
                qint64 n = i;
                if (arrangeType == ArrangeBringToFront) {
                    if (object->selected()) {
                        // With 1 and 3 selected out of five, frame 1 goes to 5 - 2 = 3, frame 2 to
                        // 1, frame 3 to 5 - 0 = 5, held at 4, and frame 4 to 2. The order from the
                        // bottom is then 0, 2, 4, 1, 3.
                        n = count - remaining;
                        run = run == kSelectionNoRun ? 1 : run + 1;
                    } else if (run != kSelectionNoRun) {
                        n = i - run;
                    }
                } else if (object->selected()) {
                    n = i + 1;
                    run = run == kSelectionNoRun ? -1 : run - 1;
                } else if (run != kSelectionNoRun) {
                    // The unselected frame above a run drops below the whole run, which then ends:
                    // with 1 and 2 selected they go to 2 and 3, and frame 3 goes to 3 - 2 = 1.
                    n = i + run;
                    run = kSelectionNoRun;
                }
                // A frame already at the top stays there. Two frames may share the top index for
                // now; the renumbering below separates them.
                handle(object, std::min(n, count - 1));
            }
        } else {
            // The mirror pass walks downward, so that run counts the selected frames above each
            // unselected one.
            for (auto it = all.crbegin(); it != all.crend(); ++it) {
                const DVObjectPtr &object = *it;
                const qint64 i = object->index();
                if (i > last)
                    continue;
                qint64 n = i;
                if (arrangeType == ArrangeSendBackward) {
                    if (object->selected()) {
                        n = i - 1;
                        run = run == kSelectionNoRun ? 1 : run + 1;
                    } else if (run != kSelectionNoRun) {
                        n = i + run;
                        run = kSelectionNoRun;
                    }
                } else if (arrangeType == ArrangeSendToBack) {
                    if (object->selected()) {
                        // With 1 and 3 selected out of five, frame 3 goes to 2 - 1 = 1, frame 2 to
                        // 3, frame 1 to -1, held at 0, and frame 0 to 2. The order is then 1, 3,
                        // 0, 2, 4.
                        n = remaining - 1;
                        run = run == kSelectionNoRun ? 1 : run + 1;
                    } else if (run != kSelectionNoRun) {
                        n = i + run;
                    }
                }
                handle(object, std::max<qint64>(n, 0));
            }
        }
    }
    // Equal intermediate indexes keep their order in the renumbering.
    designerLayout->updateFramesIndexes();
    // Catches views whose index changed only through the two renumberings, which went past
    // updateElemet.
    for (const DVObjectPtr &object : designerLayout->frames()) {
        if (object->index() != told.value(object.get()) && object->delegate())
            object->delegate()->designerObjectDidUpdateParameters(object.get(), false);
    }
}

void DVSelectionTool::updateElemet(const DVObjectPtr &object, qint64 newIndex)
{
    if (!object)
        return;
    if (UndoManager *undo = undoManager()) {
        // Read before the write below, and captured by value, so that undo gets the old index;
        // during an undo the same line captures the way back. Neighbours are not shifted here, so
        // a caller changing the order must renumber the layout itself.
        const qint64 previous = object->index();
        undo->registerUndo(undoTarget(),
                           [this, object, previous] { updateElemet(object, previous); });
    }
    object->setIndex(newIndex);
    if (DVObjectDelegate *view = object->delegate())
        view->designerObjectDidUpdateParameters(object.get(), false);
}
