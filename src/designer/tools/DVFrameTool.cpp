/*
 * Creates image frames from a press, a rectangle or a pasted item, and adds and removes them
 * undoably. A press switches undo registration off and remembers the new frame by a weak pointer;
 * the release must follow, to switch registration on again and then either drop the frame or
 * register a single action for it. Undo actions alternate between `removeFrame` and `addFrame`.
 * The creating methods check the layout's list after adding, and return null when the frame is not
 * in it.
 */
#include "DVFrameTool.h"

#include "DVResizeParameters.h"
#include "DVToolsGeometry_p.h"

#include <clipboard/DesignerPasteboardItem.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <platform/UndoManager.h>
#include <templates/LayoutFrame.h>

namespace {

// A drawn frame narrower or lower than this many view points is dropped at the release.
constexpr double kSmallestKeptFrameViewPoints = 5.0;

} // namespace

DVFrameTool::DVFrameTool(DVManager &designerManager)
    : DVInstrument(designerManager)
{
}

DVFrameTool *DVFrameTool::fromManager(const DVManager &manager)
{
    return dynamic_cast<DVFrameTool *>(manager.frameTool());
}

void DVFrameTool::enableUndoRegistrationIfDisabled()
{
    // The flag pairs each enabling with one disabling made by this tool, so a release without a
    // press does not switch on registration that other code has switched off.
    if (!m_registrationDisabled)
        return;
    m_registrationDisabled = false;
    if (UndoManager *undo = undoManager())
        undo->enableUndoRegistration();
}

DVFramePtr DVFrameTool::createFrameWithPoint(const QPointF &point)
{
    // A press without its release (the canvas lost the mouse) leaves registration off once.
    if (!m_registrationDisabled) {
        if (UndoManager *undo = undoManager()) {
            undo->disableUndoRegistration();
            m_registrationDisabled = true;
        }
    }
    // Dividing by the content scale makes the starting frame equally large on screen at different
    // scales: 4 units at scale 1, 2 units at scale 2.
    const double side = DVToolsGeometry::roundedInSinglePrecision(
        2 * MAX_FRAME_SIZE / designerManager().contentScale());
    return createFrameWithRect(QRectF(point.x(), point.y(), side, side));
}

DVFramePtr DVFrameTool::createFrameWithRect(const QRectF &rect)
{
    DVTemplateLayout *designerLayout = layout();
    // Cleared first, so that a failed creation leaves no earlier frame active.
    m_activeFrame.reset();
    if (!designerLayout)
        return nullptr;
    auto layoutFrame = std::make_shared<LayoutFrame>();
    layoutFrame->setFrame(rect);
    auto frame = std::make_shared<DVFrame>(layoutFrame);
    designerManager().applyDefaultParametersForDesignerObject(frame);
    designerLayout->addFrame(frame);
    if (!designerLayout->frames().contains(frame))
        return nullptr;
    m_activeFrame = frame;
    UndoManager *undo = undoManager();
    // Between press and release registration is off and this is skipped; `notifyFinishCreating`
    // then registers the same action.
    if (undo && undo->isUndoRegistrationEnabled())
        undo->registerUndo(undoTarget(), [this, frame] { removeFrame(frame); });
    return frame;
}

void DVFrameTool::notifyFinishCreating()
{
    // Comes before the early returns, so that registration is restored even when no frame was
    // made, and before the undo action below is registered.
    enableUndoRegistrationIfDisabled();
    // Each press creates at most one frame: a release without one (a press off the page) must
    // not register the previous frame's creation again.
    const DVFramePtr frame = m_activeFrame.lock();
    m_activeFrame.reset();
    DVTemplateLayout *designerLayout = layout();
    if (!frame || !designerLayout || !designerLayout->frames().contains(frame))
        return;
    // The limit is in template units: 2.5 at content scale 2. A frame that is too small is taken
    // out through the layout directly, since `removeFrame` would register an undo action.
    const double smallest = kSmallestKeptFrameViewPoints / designerManager().contentScale();
    const QRectF rect = frame->frame();
    if (rect.height() < smallest || rect.width() < smallest) {
        designerLayout->removeFrame(frame);
        return;
    }
    if (UndoManager *undo = undoManager())
        undo->registerUndo(undoTarget(), [this, frame] { removeFrame(frame); });
}

void DVFrameTool::addFrame(const DVFramePtr &frame)
{
    DVTemplateLayout *designerLayout = layout();
    if (!designerLayout || !frame)
        return;
    if (UndoManager *undo = undoManager())
        undo->registerUndo(undoTarget(), [this, frame] { removeFrame(frame); });
    designerLayout->addFrame(frame);
}

void DVFrameTool::removeFrame(const DVFramePtr &frame)
{
    DVTemplateLayout *designerLayout = layout();
    if (!designerLayout || !frame)
        return;
    // The action holds the shared pointer, so the frame stays alive while it is out of the layout
    // and undoing brings back the same object.
    if (UndoManager *undo = undoManager())
        undo->registerUndo(undoTarget(), [this, frame] { addFrame(frame); });
    designerLayout->removeFrame(frame);
}

DVFramePtr DVFrameTool::createFrameWithPasteboardItem(const DesignerPasteboardItem &item,
                                                      qint64 index)
{
    DVTemplateLayout *designerLayout = layout();
    if (!designerLayout)
        return nullptr;
    auto layoutFrame = std::make_shared<LayoutFrame>();
    layoutFrame->setFrame(item.frame());
    layoutFrame->setConnections(item.connections());
    auto frame = std::make_shared<DVFrame>(layoutFrame);
    frame->setStrokeColor(item.strokeColor());
    frame->setStrokeUnitType(item.storedUnitType());
    frame->setStrokeWidth(item.strokeWidth());
    frame->setOpacity(item.opacity());
    frame->setIndex(index);
    frame->setSelected(true);
    if (!item.isEmptyFrame()) {
        auto placement = std::make_shared<DVImageFrame>();
        placement->setUuid(item.imageUuid());
        placement->setOriginOffset(item.originOffset());
        placement->setZoomScale(item.zoomScale());
        // The tilt travels with the copy as well: a pasted image keeps its rotation.
        placement->setRotateAngle(item.rotateAngle());
        placement->setFlipType(item.flipType());
        placement->setIsLandscape(item.isLandscape());
        frame->setImageFrame(placement);
    }
    // The bleed is adjusted once the geometry is set and before the layout takes the frame. No
    // undo action is registered here.
    designerManager().adjustFrameForBleed(frame);
    designerLayout->addFrame(frame);
    if (!designerLayout->frames().contains(frame))
        return nullptr;
    return frame;
}
