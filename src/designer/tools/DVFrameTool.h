#pragma once
#include "DVInstrument.h"

#include <designer/model/DVFrameToolInterface.h>
#include <designer/objects/DVFrame.h>

#include <QPointF>
#include <QRectF>

#include <memory>

/// The image-frame tool: a press starts a new empty frame of four view points with undo
/// registration off, the canvas sizes it like any selected frame, and the release keeps it as
/// exactly one undo step or drops it without a trace when it stayed below five view points.
/// It also rebuilds image frames from pasted items.
class DVFrameTool final : public DVFrameToolInterface, public DVInstrument
{
public:
    explicit DVFrameTool(DVManager &designerManager);
    /// The manager's frame tool when it is this class (null for another implementation).
    static DVFrameTool *fromManager(const DVManager &manager);

    /// The frame being drawn; null once nothing else holds it or after the release.
    DVFramePtr activeFrame() const { return m_activeFrame.lock(); }

    /// Mouse-down (template point): turns undo registration off and makes the starting frame,
    /// a square of round(4 / contentScale) units. Null when the layout refused it.
    DVFramePtr createFrameWithPoint(const QPointF &point);
    /// A new empty image frame with the rectangle and the album's default border, added to the
    /// layout and made the active frame; registers its removal while registration is on.
    DVFramePtr createFrameWithRect(const QRectF &rect);
    /// Mouse-up: turns registration back on, drops a frame below 5 view points on either side
    /// and otherwise registers the one undo step of the creation.
    void notifyFinishCreating();
    /// The undoable pair, each registering the other.
    void addFrame(const DVFramePtr &frame);
    void removeFrame(const DVFramePtr &frame);

    DVFramePtr createFrameWithPasteboardItem(const DesignerPasteboardItem &item,
                                             qint64 index) override;

private:
    const void *undoTarget() const { return static_cast<const DVFrameToolInterface *>(this); }
    void enableUndoRegistrationIfDisabled();

    std::weak_ptr<DVFrame> m_activeFrame;
    bool m_registrationDisabled = false;
};
