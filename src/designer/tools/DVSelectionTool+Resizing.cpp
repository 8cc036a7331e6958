// Resizing the selection by a handle: the box under the pointer, then the objects mapped into it.
#include "DVSelectionTool.h"

#include "DVGuidesManager.h"
#include "DVToolsGeometry_p.h"

#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/model/DVUndoGroup.h>
#include <foundation/Utilities.h>
#include <platform/UndoManager.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

bool dragsLeftSide(qint32 mode)
{
    return mode == DVResizeModeLeft || mode == DVResizeModeTopLeft
           || mode == DVResizeModeBottomLeft;
}

bool dragsTopSide(qint32 mode)
{
    return mode == DVResizeModeTop || mode == DVResizeModeTopLeft || mode == DVResizeModeTopRight;
}

bool dragsRightSide(qint32 mode)
{
    return mode == DVResizeModeRight || mode == DVResizeModeTopRight
           || mode == DVResizeModeBottomRight;
}

bool dragsBottomSide(qint32 mode)
{
    return mode == DVResizeModeBottom || mode == DVResizeModeBottomLeft
           || mode == DVResizeModeBottomRight;
}

bool isTextFrameObject(const DVObjectPtr &object)
{
    return object && object->objectProperties() == DVObjectTypeTextFrame;
}

} // namespace

// Stage 1

DVResizeDeltas DVSelectionTool::getResizeDeltasForFrame(const QRectF &frame,
                                                        const QPointF &draggingPoint)
{
    // Signed distances from the edges to the pointer, so the sign reads differently by side: a
    // positive left or top shrinks the box, a positive right or bottom grows it. For x 10 and
    // width 100, a pointer at x 120 gives left 110 and right 10. All four are filled in; the mode
    // decides later which count.
    return DVResizeDeltas{.left = draggingPoint.x() - frame.x(),
                          .top = draggingPoint.y() - frame.y(),
                          .right = draggingPoint.x() - DVToolsGeometry::maxX(frame),
                          .bottom = draggingPoint.y() - DVToolsGeometry::maxY(frame)};
}

QRectF DVSelectionTool::adjustFrame(const QRectF &frame, const DVResizeDeltas &deltas,
                                    qint32 resizeMode)
{
    QRectF result = frame;
    if (dragsLeftSide(resizeMode)) {
        // `setX` keeps the right edge and so already changes the width of `result`. The new width
        // is therefore taken from `frame`: with x 10, width 100 and left 20 it is 80, while
        // subtracting from `result.width()` would give 60.
        result.setX(frame.x() + deltas.left);
        result.setWidth(frame.width() - deltas.left);
    }
    if (dragsTopSide(resizeMode)) {
        result.setY(frame.y() + deltas.top);
        result.setHeight(frame.height() - deltas.top);
    }
    if (dragsRightSide(resizeMode))
        result.setWidth(result.width() + deltas.right);
    if (dragsBottomSide(resizeMode))
        result.setHeight(result.height() + deltas.bottom);
    return result;
}

// Shift keeps the proportions: one distance, from one axis, becomes the scale for both. Without
// Shift the size comes back unchanged, as the Option-only branch of `adjustFrame` works from the
// deltas instead.
QSizeF DVSelectionTool::newFrameSizeForFrame(const QRectF &frame, const QPointF &draggingPoint,
                                             const DVResizeDeltas &deltas, qint32 resizeMode,
                                             bool optionPressed, bool shiftPressed)
{
    const double w = frame.width();
    const double h = frame.height();
    if (!shiftPressed)
        return QSizeF(w, h);
    const QPointF topLeft = frame.topLeft();
    const QPointF topRight(DVToolsGeometry::maxX(frame), frame.y());
    const QPointF bottomLeft(frame.x(), DVToolsGeometry::maxY(frame));
    const QPointF bottomRight(DVToolsGeometry::maxX(frame), DVToolsGeometry::maxY(frame));
    // Positive means that the box shrinks, hence the minus before the right and bottom deltas.
    double distance = 0.0;
    bool fromWidth = true;
    switch (resizeMode) {
    case DVResizeModeLeft:
        distance = deltas.left;
        break;
    case DVResizeModeRight:
        distance = -deltas.right;
        break;
    case DVResizeModeTop:
        distance = deltas.top;
        fromWidth = false;
        break;
    case DVResizeModeBottom:
        distance = -deltas.bottom;
        fromWidth = false;
        break;
    case DVResizeModeTopLeft: {
        // A corner moves both axes, so the side of the diagonal the pointer is on chooses the one
        // that leads. On the diagonal both give the same scale, so crossing it causes no jump: for
        // a 100 by 50 box, 20 left and 10 up is 1.2 either way.
        const bool above = isAboveLine(draggingPoint, topLeft, bottomRight);
        distance = above ? deltas.top : deltas.left;
        fromWidth = !above;
        break;
    }
    case DVResizeModeTopRight: {
        const bool above = isAboveLine(draggingPoint, topRight, bottomLeft);
        distance = above ? deltas.top : -deltas.right;
        fromWidth = !above;
        break;
    }
    case DVResizeModeBottomLeft: {
        const bool above = isAboveLine(draggingPoint, topRight, bottomLeft);
        distance = above ? deltas.left : -deltas.bottom;
        fromWidth = above;
        break;
    }
    case DVResizeModeBottomRight: {
        const bool above = isAboveLine(draggingPoint, topLeft, bottomRight);
        distance = above ? -deltas.right : -deltas.bottom;
        fromWidth = above;
        break;
    }
    default:
        break;
    }
    // With Option the opposite edge moves as far the other way, so 10 outward on a width of 100
    // gives 120.
    if (optionPressed)
        distance *= 2;
    const double scale = fromWidth ? (w - distance) / w : (h - distance) / h;
    return QSizeF(w * scale, h * scale);
}

QRectF DVSelectionTool::adjustFrame(const QRectF &frame, const QSizeF &newSize,
                                    const DVResizeDeltas &deltas, qint32 resizeMode,
                                    bool optionPressed, bool shiftPressed) const
{
    const double x = frame.x();
    const double y = frame.y();
    const double w = frame.width();
    const double h = frame.height();
    QRectF r = frame;
    if (shiftPressed) {
        const double nw = newSize.width();
        const double nh = newSize.height();
        const double centredX = x + (w - nw) / 2;
        const double centredY = y + (h - nh) / 2;
        double nx = x;
        double ny = y;
        bool sized = true;
        switch (resizeMode) {
        case DVResizeModeLeft:
            // Option needs no case of its own here: `newSize` has then lost twice the delta, so
            // the right edge moves in by the same amount; otherwise it has lost it once and the
            // right edge stays. The same holds for the top handle.
            nx = x + deltas.left;
            ny = centredY;
            break;
        case DVResizeModeTop:
            nx = centredX;
            ny = y + deltas.top;
            break;
        case DVResizeModeRight:
            nx = optionPressed ? centredX : x;
            ny = centredY;
            break;
        case DVResizeModeBottom:
            nx = centredX;
            ny = optionPressed ? centredY : y;
            break;
        case DVResizeModeTopLeft:
            nx = optionPressed ? centredX : x + (w - nw);
            ny = optionPressed ? centredY : y + (h - nh);
            break;
        case DVResizeModeTopRight:
            nx = optionPressed ? centredX : x;
            ny = optionPressed ? centredY : y + (h - nh);
            break;
        case DVResizeModeBottomLeft:
            nx = optionPressed ? centredX : x + (w - nw);
            ny = optionPressed ? centredY : y;
            break;
        case DVResizeModeBottomRight:
            nx = optionPressed ? centredX : x;
            ny = optionPressed ? centredY : y;
            break;
        default:
            sized = false;
            break;
        }
        if (sized)
            r = QRectF(nx, ny, nw, nh);
    } else if (optionPressed) {
        // Option alone: the dragged edge follows the pointer and the opposite one mirrors it, so
        // the size changes by twice the delta. With x 0, width 100 and left -10 the box becomes x
        // -10, width 120.
        double nx = x;
        double ny = y;
        double nw = w;
        double nh = h;
        if (dragsLeftSide(resizeMode)) {
            nx = x + deltas.left;
            nw = w - 2 * deltas.left;
        }
        if (dragsTopSide(resizeMode)) {
            ny = y + deltas.top;
            nh = h - 2 * deltas.top;
        }
        if (dragsRightSide(resizeMode)) {
            nx = x - deltas.right;
            nw = w + 2 * deltas.right;
        }
        if (dragsBottomSide(resizeMode)) {
            ny = y - deltas.bottom;
            nh = h + 2 * deltas.bottom;
        }
        r = QRectF(nx, ny, nw, nh);
    }
    if (!optionPressed)
        return r;

    // Symmetric inside the template bounds, the origin never past the starting box's centre.
    const DVTemplateLayout *designerLayout = layout();
    const DVTemplateBounds bounds = designerManager().templateBoundsForSpreadSize(
        designerLayout ? designerLayout->spreadSize() : QSizeF());
    if (r.x() < bounds.minX) {
        // What is cut off at the left is also taken from the right, which keeps the centre: x -10
        // and width 120 against a bound of 0 become 0 and 100, centred on 50 as before. The width
        // goes first because it reads the x that `moveLeft` replaces.
        r.setWidth(r.width() + 2 * (r.x() - bounds.minX));
        r.moveLeft(bounds.minX);
    }
    if (DVToolsGeometry::maxX(r) > bounds.maxX) {
        const double excess = DVToolsGeometry::maxX(r) - bounds.maxX;
        const double width = r.width() - 2 * excess;
        r.moveLeft(r.x() + excess);
        r.setWidth(width);
    }
    if (r.y() < bounds.minY) {
        r.setHeight(r.height() + 2 * (r.y() - bounds.minY));
        r.moveTop(bounds.minY);
    }
    if (DVToolsGeometry::maxY(r) > bounds.maxY) {
        const double excess = DVToolsGeometry::maxY(r) - bounds.maxY;
        const double height = r.height() - 2 * excess;
        r.moveTop(r.y() + excess);
        r.setHeight(height);
    }
    // A pointer dragged past the centre makes the size negative. For x 0, width 100 and left 60, x
    // stops at 50 instead of 60, and `resizeFrame` afterwards raises the width of -20 to the
    // minimum.
    r.moveLeft(std::min(r.x(), x + w / 2));
    r.moveTop(std::min(r.y(), y + h / 2));
    return r;
}

// Works from the box passed in and the current pointer, not from an earlier step. The Shift flag
// comes before the Option flag here, while `adjustFrame` and `newFrameSizeForFrame` take Option
// first; as both are `bool`, the compiler accepts a swap.
QRectF DVSelectionTool::resizeFrame(const QRectF &frame, const QPointF &draggingPoint,
                                    qint32 resizeMode, bool shiftPressed, bool optionPressed) const
{
    const DVResizeDeltas deltas = getResizeDeltasForFrame(frame, draggingPoint);
    QRectF r;
    if (!shiftPressed && !optionPressed) {
        r = adjustFrame(frame, deltas, resizeMode);
    } else {
        const QSizeF size = newFrameSizeForFrame(frame, draggingPoint, deltas, resizeMode,
                                                 optionPressed, shiftPressed);
        r = adjustFrame(frame, size, deltas, resizeMode, optionPressed, shiftPressed);
    }
    // The moved edge stops MAX_FRAME_SIZE before the opposite one; the size never goes below it.
    if (dragsLeftSide(resizeMode))
        r.moveLeft(std::min(r.x(), DVToolsGeometry::maxX(frame) - MAX_FRAME_SIZE));
    // Together with the minimum size below, this holds the bottom edge: a box from y 10 to 110
    // whose top is dragged to 150 ends at y 108 with height 2.
    if (dragsTopSide(resizeMode))
        r.moveTop(std::min(r.y(), DVToolsGeometry::maxY(frame) - MAX_FRAME_SIZE));
    // The negated comparison also catches a NaN, for which `<=` would be false.
    if (!(r.width() > MAX_FRAME_SIZE))
        r.setWidth(MAX_FRAME_SIZE);
    if (!(r.height() > MAX_FRAME_SIZE))
        r.setHeight(MAX_FRAME_SIZE);
    return designerManager().adjustTemplateSelectionFrame(r, true);
}

// Stage 2

QRectF DVSelectionTool::mappedFrame(const DVObject &object, const QRectF &oldBox,
                                    const QRectF &newBox) const
{
    // A linear map from `oldBox` to `newBox`, applied to the object's frame in the model. Both
    // sides of `oldBox` must be above zero, as `resizeFrames` and `adjustResizedFrame` check
    // first. With boxes 100 and 200 wide at x 0, an object at x 50 with width 20 lands at 100 with
    // width 40.
    const double dx = newBox.x() - oldBox.x();
    const double dy = newBox.y() - oldBox.y();
    const double sx = newBox.width() / oldBox.width();
    const double sy = newBox.height() / oldBox.height();
    QRectF f = object.frame();
    f.moveLeft(oldBox.x() + (f.x() - oldBox.x()) * sx + dx);
    f.moveTop(oldBox.y() + (f.y() - oldBox.y()) * sy + dy);
    // A text frame keeps its proportions; one without an area has none to keep.
    if (object.objectProperties() == DVObjectTypeTextFrame && f.width() > 0 && f.height() > 0) {
        const double proportion = f.height() / f.width();
        // The width leads unless its scale is 1 to two decimals, as in a purely vertical drag;
        // then the height leads, since following the width would leave the text as it was. The
        // leading side has to be set first, because the other is derived from it.
        if (Utilities::truncateValue(sx, 2) != 1.0) {
            f.setWidth(sx * f.width());
            f.setHeight(f.width() * proportion);
        } else {
            f.setHeight(sy * f.height());
            f.setWidth(f.height() / proportion);
        }
    } else {
        f.setWidth(sx * f.width());
        f.setHeight(sy * f.height());
    }
    return f;
}

// The order matters: the guides snap the box, the text limits then have the last word on it, the
// objects are mapped into the result, and the layout delegate hears of the final box. A commit
// adds the manager's upkeep and the undo entries in between.
void DVSelectionTool::resizeFrames(const QList<DVObjectPtr> &objects, const QRectF &oldBoundingBox,
                                   const QRectF &newBoundingBox, qint32 resizeMode,
                                   bool optionPressed, bool shiftPressed, bool addToUndo,
                                   bool useGuides)
{
    DVTemplateLayout *designerLayout = layout();
    // A box without an area has no scale to map the objects by.
    if (!designerLayout || !(oldBoundingBox.width() > 0) || !(oldBoundingBox.height() > 0))
        return;
    DVManager &manager = designerManager();
    DVGuidesManager *guides = guidesManager();

    bool hideGuides = false;
    // Only a text frame resized alone can hide the guides, and the test uses the box it would get
    // with its proportions kept, not the box under the pointer.
    if (objects.size() == 1 && isTextFrameObject(objects.first())) {
        const QRectF textRect = textFrameRectForOldSelectionBox(
            oldBoundingBox, newBoundingBox, resizeMode, objects.first()->frame());
        hideGuides = isHideGuideForFrameResizing(textRect, resizeMode);
    }
    QRectF target = newBoundingBox;
    if (!useGuides || hideGuides) {
        if (guides)
            guides->clearGuides();
    } else if (guides) {
        target =
            guides->adjustBoundingBoxForResizing(target, resizeMode, optionPressed, shiftPressed);
    }
    // Comes after the snapping, since a snapped box could ask for a text size outside the view's
    // limits.
    target = adjustResizedFrame(objects, oldBoundingBox, target, optionPressed, resizeMode);
    if (!(target.width() > 0) || !(target.height() > 0))
        return;
    const double sx = target.width() / oldBoundingBox.width();
    const double sy = target.height() / oldBoundingBox.height();

    std::optional<DVUndoGroup> group;
    if (addToUndo)
        group.emplace(undoManager());
    // These are the image frames selected in the layout, not `objects`, and they must be copied
    // before the loop changes the model.
    QList<DVSelectedFrameRecord> before;
    for (const DVObjectPtr &object : designerLayout->selectedImageFrames())
        before.append(DVSelectedFrameRecord{.object = object, .frame = object->frame()});

    QList<QRectF> mapped;
    QRectF box = enumerateFrames(objects, [&](const DVObjectPtr &object, QRectF &rect) {
        rect = mappedFrame(*object, oldBoundingBox, target);
        if (object->objectProperties() == DVObjectTypeTextFrame
            && manager.isFrameExeedTemplateBounds(rect)) {
            if (DVTemplateLayoutDelegate *delegate = designerLayout->delegate())
                delegate->designerLayoutRemoveAllGuides(designerLayout);
            rect = manager.proportionalyAdjustFrameToEmplateBounds(rect);
        }
        mapped.append(rect);
        adjustFrame(object, object->frame(), rect, addToUndo);
    });
    if (guides)
        guides->addGuidesForFrames(mapped);
    if (addToUndo) {
        manager.updateTemplateLayoutFramesAfterResizingWithScale(QSizeF(sx, sy), before);
        // Undo puts every selected image frame back, whatever the gap upkeep did to it.
        if (UndoManager *undo = undoManager()) {
            for (const DVSelectedFrameRecord &record : before) {
                const DVObjectPtr object = record.object;
                // Read after the manager's upkeep, so `now` includes what that did to the frame,
                // while `then` comes from before the mapping.
                const QRectF now = object->frame();
                const QRectF then = record.frame;
                undo->registerUndo(undoTarget(), [this, object, now, then] {
                    adjustFrame(object, now, then, true);
                });
            }
        }
        // The undo group ends before the delegate hears of the change. The box is then measured
        // again, as the upkeep may have changed frames since `enumerateFrames` returned; a live
        // step keeps the box from there.
        group.reset();
        box = unionOfCurrentFrames(objects);
    }
    if (DVTemplateLayoutDelegate *delegate = designerLayout->delegate())
        delegate->designerLayoutDidUpdateSelectionBox(designerLayout, box);
}

// Turns the wanted box into one the text frames can follow: a single scale `c` for both axes,
// limited by the sizes the text frames allow and by the template, then applied to the old box. A
// selection without text frames passes through untouched.
QRectF DVSelectionTool::adjustResizedFrame(const QList<DVObjectPtr> &objects,
                                           const QRectF &oldBoundingBox,
                                           const QRectF &newBoundingBox, bool isOption,
                                           qint32 resizeMode) const
{
    if (std::none_of(objects.cbegin(), objects.cend(), isTextFrameObject))
        return newBoundingBox;
    const DVTemplateLayout *designerLayout = layout();
    const QSizeF spread = designerLayout ? designerLayout->spreadSize() : QSizeF();
    const DVTemplateBounds bounds = designerManager().templateBoundsForSpreadSize(spread);
    QRectF old = oldBoundingBox;
    if (spread.width() < DVToolsGeometry::maxX(old))
        old.setWidth(spread.width() - old.x());
    if (!(old.width() > 0) || !(old.height() > 0))
        return newBoundingBox;

    constexpr double largest = std::numeric_limits<double>::max();
    double low = -largest;
    double high = largest;
    for (const DVObjectPtr &object : objects) {
        if (!isTextFrameObject(object) || !(object->frame().height() > 0))
            continue;
        const QRectF mapped = mappedFrame(*object, old, newBoundingBox);
        qint64 inRange = 0;
        const QRectF limited = truncateFrameSize(mapped, *object, resizeMode, &inRange);
        // The scale that the frame's height can really take. A frame of height 20 mapped to 10
        // with a minimum of 15 yields 0.75 as a lower limit. Frames within range or too large
        // yield an upper limit instead.
        const double scale = limited.height() / object->frame().height();
        if (inRange < 0)
            low = std::max(low, scale);
        else
            high = std::min(high, scale);
    }
    // The lower limit wins: if one frame stops at 0.75 while another could go to 0.5, the
    // selection scales by 0.75. `c` is still `largest` when no text frame has a height, and then
    // there is nothing to limit by.
    double c = low > 0 ? low : high;
    if (c == largest)
        return newBoundingBox;
    const double k = isOption ? 0.5 : 1.0;
    double nx = old.x() - old.width() * (c - 1) * k;
    double ny = old.y() - old.height() * (c - 1) * k;
    if (nx < bounds.minX
        && (resizeMode == DVResizeModeTopLeft || resizeMode == DVResizeModeBottomLeft
            || isOption)) {
        // Takes the overshoot out of the scale. For x 10, width 100 and c 1.2 against a bound of
        // 0, nx is -10, so c becomes 1.1 and nx 0. Dividing by k doubles the cut under Option,
        // where only half of it reaches this edge.
        c = (old.width() * c + (nx - bounds.minX) / k) / old.width();
        nx = old.x() - old.width() * (c - 1) * k;
        // Recomputed with the lower c, or the next check would cut for a top edge that no longer
        // overshoots.
        ny = old.y() - old.height() * (c - 1) * k;
    }
    if (ny < bounds.minY
        && (resizeMode == DVResizeModeTopLeft || resizeMode == DVResizeModeTopRight || isOption))
        c = (old.height() * c + (ny - bounds.minY) / k) / old.height();
    // `low` is still negative only if no text frame fell below its minimum. Otherwise these caps
    // are skipped, as the smaller scale of the dragged box would take that frame below it.
    if (low < 0) {
        const double right = DVToolsGeometry::maxX(old) * c;
        const double bottom = DVToolsGeometry::maxY(old) * c;
        if (spread.height() < bottom && newBoundingBox.height() < old.height() * c)
            c = newBoundingBox.height() / old.height();
        if (spread.width() < right && newBoundingBox.width() < old.width() * c)
            c = newBoundingBox.width() / old.width();
    }
    const double width = old.width() * c;
    const double height = old.height() * c;
    double x = old.x();
    double y = old.y();
    if (isOption) {
        x = old.x() - (width - old.width()) / 2;
        y = old.y() - (height - old.height()) / 2;
    } else {
        if (resizeMode == DVResizeModeTopLeft || resizeMode == DVResizeModeBottomLeft)
            x -= width - old.width();
        if (resizeMode == DVResizeModeTopLeft || resizeMode == DVResizeModeTopRight)
            y -= height - old.height();
    }
    return QRectF(x, y, width, height);
}

// Only the heights of the limits count and the width follows in proportion, so 200 by 100 with a
// largest height of 80 becomes 160 by 80. `isInRange` may be null; otherwise it gets 1 for too
// high, -1 for too low and 0 for a fit.
QRectF DVSelectionTool::truncateFrameSize(const QRectF &frame, const DVObject &object,
                                          qint32 resizeMode, qint64 *isInRange)
{
    const double w = frame.width();
    const double h = frame.height();
    // Starting from the frame's own size means that a missing delegate or limit restricts nothing.
    QSizeF largest(w, h);
    QSizeF smallest(w, h);
    if (const DVObjectDelegate *view = object.delegate()) {
        if (const std::optional<QSizeF> size = view->maxDesignerObjectFrameSize())
            largest = *size;
        if (const std::optional<QSizeF> size = view->minDesignerObjectFrameSize())
            smallest = *size;
    }
    if (isInRange)
        *isInRange = h > largest.height() ? 1 : (h < smallest.height() ? -1 : 0);
    const double limitedHeight = std::max(smallest.height(), std::min(h, largest.height()));
    const double limitedWidth = h != 0 ? w * limitedHeight / h : w;
    double x = frame.x();
    double y = frame.y();
    // Moves the origin by what was cut off, so the corner opposite the handle stays in place.
    if (resizeMode == DVResizeModeTopLeft) {
        x += w - limitedWidth;
        y += h - limitedHeight;
    } else if (resizeMode == DVResizeModeTopRight) {
        y += h - limitedHeight;
    } else if (resizeMode == DVResizeModeBottomLeft) {
        x += w - limitedWidth;
    }
    return QRectF(x, y, limitedWidth, limitedHeight);
}

// The scale is the smaller of the two axes, measured after the new edges are clipped to the
// spread, and the corner opposite the handle stays. Well inside the spread, a box of 100 by 50
// dragged at the bottom right to 150 by 60 gives min(1.5, 1.2) = 1.2, so 120 by 60.
QRectF DVSelectionTool::textFrameRectForOldSelectionBox(const QRectF &oldBox, const QRectF &newBox,
                                                        qint32 resizeMode,
                                                        const QRectF &oldResizedFrame) const
{
    const DVTemplateLayout *designerLayout = layout();
    const QSizeF spread = designerLayout ? designerLayout->spreadSize() : QSizeF();
    const double right = DVToolsGeometry::maxX(oldBox);
    const double bottom = DVToolsGeometry::maxY(oldBox);
    const double leftScale = (right - std::max(newBox.x(), 0.0)) / oldBox.width();
    const auto sized = [&oldBox](double scale) {
        return QSizeF(oldBox.width() * scale, oldBox.height() * scale);
    };
    switch (resizeMode) {
    case DVResizeModeTopLeft: {
        const double c =
            std::min((bottom - std::max(newBox.y(), 0.0)) / oldBox.height(), leftScale);
        const QSizeF size = sized(c);
        return QRectF(right - size.width(), bottom - size.height(), size.width(), size.height());
    }
    case DVResizeModeTopRight: {
        const double c =
            std::min((bottom - std::max(bottom - newBox.height(), 0.0)) / oldBox.height(),
                     std::min(newBox.width(), spread.width() - oldBox.x()) / oldBox.width());
        const QSizeF size = sized(c);
        return QRectF(oldBox.x(), bottom - size.height(), size.width(), size.height());
    }
    case DVResizeModeBottomLeft: {
        const double c =
            std::min((std::min(spread.height(), DVToolsGeometry::maxY(newBox)) - oldBox.y())
                         / oldBox.height(),
                     leftScale);
        const QSizeF size = sized(c);
        return QRectF(right - size.width(), oldBox.y(), size.width(), size.height());
    }
    case DVResizeModeBottomRight: {
        const double c =
            std::min(std::min(newBox.width(), spread.width() - oldBox.x()) / oldBox.width(),
                     (std::min(DVToolsGeometry::maxY(newBox), spread.height()) - oldBox.y())
                         / oldBox.height());
        const QSizeF size = sized(c);
        return QRectF(oldBox.x(), oldBox.y(), size.width(), size.height());
    }
    default:
        // Side handles get no proportional box; `isHideGuideForFrameResizing` answers false for
        // them whatever the rectangle.
        return oldResizedFrame;
    }
}

bool DVSelectionTool::isHideGuideForFrameResizing(const QRectF &frame, qint32 resizeMode) const
{
    const DVTemplateLayout *designerLayout = layout();
    const QSizeF spread = designerLayout ? designerLayout->spreadSize() : QSizeF();
    const qint32 pageSide = designerManager().parameters().spreadPageSide;
    const double rightLimit = pageSide != 0 ? spread.width() / 2 : spread.width();
    const double leftLimit = pageSide == 2 ? spread.width() / 2 : 0.0;
    // Touching a limit is enough. The rectangle from `textFrameRectForOldSelectionBox` is already
    // clipped to the spread, so a drag beyond the spread can arrive exactly at the limit, where a
    // strict comparison would miss it.
    switch (resizeMode) {
    case DVResizeModeTopRight:
        return DVToolsGeometry::maxX(frame) >= rightLimit || frame.y() <= 0;
    case DVResizeModeTopLeft:
        return frame.x() <= leftLimit || frame.y() <= 0;
    case DVResizeModeBottomLeft:
        return frame.x() <= leftLimit || DVToolsGeometry::maxY(frame) >= spread.height();
    case DVResizeModeBottomRight:
        return DVToolsGeometry::maxX(frame) >= rightLimit;
    default:
        return false;
    }
}
