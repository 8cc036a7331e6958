// The inspector's edits of an image frame: crop, tilt, opacity and border, live or committed.
#include "DVSelectionTool.h"

#include "DVLivePreviewDelegate.h"

#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/model/DVUndoGroup.h>
#include <foundation/Utilities+ColorImage.h>
#include <platform/UndoManager.h>

#include <cmath>
#include <optional>

namespace {

// Widths closer than this are the same border.
constexpr double kStrokeWidthTolerance = 0.001;

// Call it once the model holds its new values: the view redraws from the frame itself, and that
// redraw ends a live preview. A frame without a delegate is changed in the model alone.
void tellFrameView(DVFrame &frame)
{
    if (DVObjectDelegate *view = frame.delegate())
        view->designerObjectDidUpdateParameters(&frame, false);
}

} // namespace

// Each live step starts again from the frame's model values and lets `edit` overwrite some of
// them, so nothing carries over from the step before. `edit` runs inside this call, which is why
// callers can capture their locals by reference; without a preview delegate it is not run at all.
void DVSelectionTool::showLiveAppearance(DVFrame *frame,
                                         const std::function<void(DVFrameAppearance &)> &edit) const
{
    if (!m_livePreviewDelegate)
        return;
    DVFrameAppearance appearance = DVFrameAppearance::ofFrame(*frame);
    edit(appearance);
    m_livePreviewDelegate->designerFrameShowLiveAppearance(frame, appearance);
}

// The first object with this id ends the search, even when it is not an image frame. A live step
// stops after the preview; a commit registers the old values, writes the new ones and then tells
// the view.
void DVSelectionTool::updateDVImageFrameViewForUUID(const QString &frameUUID, double zoom,
                                                    const QPointF &offset, double rotateAngle,
                                                    double opacity, bool addToUndoStack)
{
    const DVTemplateLayout *designerLayout = layout();
    if (!designerLayout)
        return;
    for (const DVObjectPtr &object : designerLayout->frames()) {
        if (object->uuid() != frameUUID)
            continue;
        const DVFramePtr frame = DVTemplateLayout::asImageFrame(object);
        if (!frame)
            return;
        DVImageFrame *placement = frame->imageFrame();
        if (!addToUndoStack) {
            showLiveAppearance(frame.get(), [&](DVFrameAppearance &appearance) {
                if (placement) {
                    appearance.zoomScale = zoom;
                    appearance.originOffset = offset;
                    appearance.rotateAngle = rotateAngle;
                }
                appearance.opacity = opacity;
            });
            return;
        }
        // The old values have to be read before the setters below. Without an undo manager the
        // edit still goes through, but leaves no undo step.
        if (UndoManager *undo = undoManager()) {
            const double oldZoom = placement ? placement->zoomScale() : 0.0;
            const QPointF oldOffset = placement ? placement->originOffset() : QPointF();
            const double oldAngle = placement ? placement->rotateAngle() : 0.0;
            const double oldOpacity = frame->opacity();
            // The closure calls this method with the old values and `true`, so running it
            // registers the way back. A zoom changed from 1.0 to 1.5 stores 1.0; undoing it reads
            // 1.5 and stores that in turn. The captures are copies, and the frame is found again
            // by its id.
            undo->registerUndo(undoTarget(), [=, this] {
                updateDVImageFrameViewForUUID(frameUUID, oldZoom, oldOffset, oldAngle, oldOpacity,
                                              true);
            });
        }
        // A frame without an image keeps only the opacity.
        if (placement) {
            placement->setZoomScale(zoom);
            placement->setOriginOffset(offset);
            placement->setRotateAngle(rotateAngle);
        }
        frame->setOpacity(opacity);
        tellFrameView(*frame);
        return;
    }
}

void DVSelectionTool::updateImageFrameViewsWithUUIDs(const QStringList &frameUUIDs, double opacity,
                                                     bool addToUndoStack)
{
    const DVTemplateLayout *designerLayout = layout();
    if (!designerLayout)
        return;
    // One step also where the undo manager does not group by event.
    std::optional<DVUndoGroup> group;
    if (addToUndoStack)
        group.emplace(undoManager());
    for (const QString &uuid : frameUUIDs) {
        for (const DVObjectPtr &object : designerLayout->frames()) {
            const DVFramePtr frame = DVTemplateLayout::asImageFrame(object);
            if (!frame || frame->uuid() != uuid)
                continue;
            if (!addToUndoStack) {
                showLiveAppearance(frame.get(), [opacity](DVFrameAppearance &appearance) {
                    appearance.opacity = opacity;
                });
                continue;
            }
            if (UndoManager *undo = undoManager()) {
                // One closure per frame, because the frames may have had different opacities: 1.0
                // and 0.4, both set to 0.7, go back to 1.0 and 0.4.
                const double previous = frame->opacity();
                undo->registerUndo(undoTarget(), [this, uuid, previous] {
                    updateImageFrameViewsWithUUIDs(QStringList{uuid}, previous, true);
                });
            }
            frame->setOpacity(opacity);
            tellFrameView(*frame);
        }
    }
}

// Serves the three overloads below. A width or colour left empty is filled in from each frame in
// turn, so giving one colour to frames with borders of 1 and 4 keeps those widths. The unit has no
// such default and is passed on as it is.
void DVSelectionTool::updateStrokesOfFrames(const QStringList &frameUUIDs, qint32 strokeType,
                                            std::optional<double> width,
                                            const std::optional<QColor> &color, qint32 storedUnit,
                                            bool addToUndoStack)
{
    const DVTemplateLayout *designerLayout = layout();
    if (!designerLayout)
        return;
    // Opened before the loop so that the registrations made frame by frame in
    // `updateDesignerElement` form one undo step.
    std::optional<DVUndoGroup> group;
    if (addToUndoStack)
        group.emplace(undoManager());
    for (const QString &uuid : frameUUIDs) {
        const DVFramePtr frame =
            DVTemplateLayout::asImageFrame(designerLayout->getFrameForUUID(uuid));
        if (frame)
            updateDesignerElement(frame, strokeType, width.value_or(frame->strokeWidth()),
                                  color.value_or(frame->strokeColor()), storedUnit, addToUndoStack);
    }
}

void DVSelectionTool::updateDeisgnerElementWithUUIDs(const QStringList &frameUUIDs,
                                                     qint32 strokeType, double width,
                                                     const QColor &color, qint32 storedUnit,
                                                     bool addToUndoStack)
{
    updateStrokesOfFrames(frameUUIDs, strokeType, width, color, storedUnit, addToUndoStack);
}

void DVSelectionTool::updateDeisgnerElementWithUUIDs(const QStringList &frameUUIDs,
                                                     double strokeWidth, qint32 storedUnit,
                                                     bool addToUndoStack)
{
    updateStrokesOfFrames(frameUUIDs, 0, strokeWidth, std::nullopt, storedUnit, addToUndoStack);
}

void DVSelectionTool::updateDeisgnerElementWithUUIDs(const QStringList &frameUUIDs,
                                                     const QColor &strokeColor, qint32 storedUnit,
                                                     bool addToUndoStack)
{
    updateStrokesOfFrames(frameUUIDs, 0, std::nullopt, strokeColor, storedUnit, addToUndoStack);
}

void DVSelectionTool::updateDesignerElement(const DVObjectPtr &element, qint32 strokeType,
                                            double width, const QColor &color, qint32 storedUnit,
                                            bool addToUndoStack)
{
    const DVFramePtr frame = DVTemplateLayout::asImageFrame(element);
    if (!frame)
        return;
    const double oldWidth = frame->strokeWidth();
    const QColor oldColor = frame->strokeColor();
    const qint32 oldUnit = frame->strokeUnitType();
    if (!addToUndoStack) {
        showLiveAppearance(frame.get(), [&](DVFrameAppearance &appearance) {
            appearance.strokeColor = color;
            appearance.strokeWidth = width;
            appearance.strokeUnitType = storedUnit;
        });
        return;
    }
    // A width going from 1.0 to 1.0005 is within the tolerance and, with the same colour and unit,
    // registers no undo step.
    const bool changed = std::abs(oldWidth - width) > kStrokeWidthTolerance
                         || !Utilities::isColor(oldColor, color) || oldUnit != storedUnit;
    if (changed) {
        if (UndoManager *undo = undoManager())
            undo->registerUndo(undoTarget(), [=, this] {
                // Passing `true` makes the undo register its own reverse. This closure holds the
                // frame pointer, where the opacity edits look the frame up by id.
                updateDesignerElement(frame, strokeType, oldWidth, oldColor, oldUnit, true);
            });
    }
    // Written and announced even when nothing changed: a control dragged away and back to its
    // starting value has left a preview on the canvas, and the redraw from the model is what ends
    // it.
    frame->setStrokeColor(color);
    frame->setStrokeWidth(width);
    frame->setStrokeUnitType(storedUnit);
    tellFrameView(*frame);
}
