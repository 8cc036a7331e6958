#pragma once
#include "DVInstrument.h"
#include "DVResizeParameters.h"

#include <designer/model/DVSelectionToolInterface.h>
#include <designer/objects/DVObject.h>

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <functional>
#include <optional>

class DVFrame;
struct DVFrameAppearance;
class DVGuidesManager;
class DVLivePreviewDelegate;

/// The offsets of the pointer from the edges of a box (x, y, w, h).
struct DVResizeDeltas
{
    double left = 0.0;   // P.x - x
    double top = 0.0;    // P.y - y
    double right = 0.0;  // P.x - (x + w)
    double bottom = 0.0; // P.y - (y + h)
    friend bool operator==(const DVResizeDeltas &, const DVResizeDeltas &) = default;
};

/// The engine behind what the user does to the objects on the spread: moves (with the Shift
/// constraint), two-stage resizes (Shift keeps proportions, Alt resizes about the centre, text
/// frames scale uniformly within their font limits), stacking, flips, removal and re-adding,
/// and the inspector's image-frame edits. It draws nothing and keeps no state between calls.
///
/// Live and committed steps: every geometry and property edit takes `addToUndo`. A live step
/// (false) leaves the model as it is and shows the new values through the live-preview
/// delegate only, so every live step of a gesture starts from the same model. A committed step
/// (true) changes the model, tells each object's delegate and registers the inverse on the
/// visit's undo manager inside one group: one gesture, one undo step.
///
/// Geometry in template units, y down. Topic files: DVSelectionTool.cpp (moves, flips,
/// removal, stacking), DVSelectionTool+Resizing.cpp, DVSelectionTool+FrameProperties.cpp.
class DVSelectionTool final : public DVSelectionToolInterface, public DVInstrument
{
public:
    /// Bit values of the stacking commands and of the allowed-command mask (bit 1 always set).
    enum ArrangeType : qint32 {
        ArrangeNone = 1,
        ArrangeBringToFront = 2,
        ArrangeBringForward = 4,
        ArrangeSendBackward = 8,
        ArrangeSendToBack = 16,
    };

    explicit DVSelectionTool(DVManager &designerManager);
    /// The manager's selection tool when it is this class (null for another implementation).
    static DVSelectionTool *fromManager(const DVManager &manager);

    /// The canvas; not owned.
    DVLivePreviewDelegate *livePreviewDelegate() const { return m_livePreviewDelegate; }
    void setLivePreviewDelegate(DVLivePreviewDelegate *delegate)
    {
        m_livePreviewDelegate = delegate;
    }

    // Moves

    /// Moves the objects by the offset from `oldBoundingBox` to `newBoundingBox` (snapped first
    /// with `useGuides`), each kept on the page on its own. Committed, one undo group with the
    /// model's upkeep. A lone user guide committed off the spread across its axis is removed
    /// instead (one undo step). Ends with the layout delegate's new selection box.
    void moveFrames(const QList<DVObjectPtr> &objects, const QRectF &oldBoundingBox,
                    const QRectF &newBoundingBox, bool addToUndo, bool useGuides);
    /// `frame` moved by (dx, dy) and shifted back inside the template bounds.
    QRectF moveFrame(const QRectF &frame, double deltaX, double deltaY) const;
    /// The box under the pointer during a move. Shift keeps the drag horizontal (below 22.5°),
    /// vertical (above 67.5°) or diagonal at 45° in between; a leftward diagonal takes |dy|.
    QRectF moveFrame(const QRectF &boundingBox, const QPointF &mouseDownPoint,
                     const QPointF &draggingPoint, bool shiftPressed) const;
    /// One object's frame, live or committed (the layout's object of the same identifier is
    /// the one changed, so that an undo step holding a replaced copy reaches the current one).
    void adjustFrame(const DVObjectPtr &object, const QRectF &oldFrame, const QRectF &newFrame,
                     bool addToUndo);
    /// Runs `block` for each object with a rectangle starting as the zero rectangle and
    /// answers the union of what the block wrote; 2147483647 in every component for none.
    static QRectF enumerateFrames(const QList<DVObjectPtr> &objects,
                                  const std::function<void(const DVObjectPtr &, QRectF &)> &block);
    /// p lies above the line through s and e (y down: a smaller y); NO when s equals e.
    static bool isAboveLine(const QPointF &point, const QPointF &startPoint,
                            const QPointF &endPoint);

    // Flips, removal, stacking

    /// Toggles the flip bits (1 horizontal, 2 vertical) of the images placed in the image
    /// frames; the step undoes itself.
    void flipImagesForFrames(const QList<DVObjectPtr> &frames, qint32 flipType);
    /// The list kept for undo: copies of the text frames (same identifiers), the other objects
    /// themselves.
    QList<DVObjectPtr> copiedFrameList(const QList<DVObjectPtr> &objects) const;
    void removeSelectedFrames() override;
    void removeFrames(const QList<DVObjectPtr> &objects);
    /// Removes the layout's objects with the identifiers of `objects` (others are skipped);
    /// with `addUndoRedo` the adding back is registered, to the places in the stacking they
    /// leave.
    void removeFrames(const QList<DVObjectPtr> &objects, bool addUndoRedo);
    /// Puts the objects (back) on top of the layout, selected. Registers their removal for
    /// undo unless the frame limit let none of them in.
    void addFrames(const QList<DVObjectPtr> &objects);
    /// Bits of the stacking commands that would change the selection's order (ArrangeType).
    qint64 allowedArrangeOptionsForSelection() const;
    /// Restacks the selection (2 to front, 4 forward, 8 backward, 16 to back); one undo step.
    void arrangeSelectionWithType(qint32 arrangeType);
    /// One object's stacking index, undoably.
    void updateElemet(const DVObjectPtr &object, qint64 newIndex);

    // Resizing (DVSelectionTool+Resizing.cpp)

    /// Stage 1: the box under the dragged handle: plain, proportional with Shift, symmetric
    /// with Alt; never below MAX_FRAME_SIZE, kept inside the template bounds.
    QRectF resizeFrame(const QRectF &frame, const QPointF &draggingPoint, qint32 resizeMode,
                       bool shiftPressed, bool optionPressed) const;
    static DVResizeDeltas getResizeDeltasForFrame(const QRectF &frame,
                                                  const QPointF &draggingPoint);
    /// The size under Shift (Alt doubles the distance); without Shift the size of `frame`.
    static QSizeF newFrameSizeForFrame(const QRectF &frame, const QPointF &draggingPoint,
                                       const DVResizeDeltas &deltas, qint32 resizeMode,
                                       bool optionPressed, bool shiftPressed);
    /// The plain edge drag: the dragged edges follow the pointer.
    static QRectF adjustFrame(const QRectF &frame, const DVResizeDeltas &deltas, qint32 resizeMode);
    /// Places a size under Shift and/or Alt (Alt keeps the box symmetric in the bounds).
    QRectF adjustFrame(const QRectF &frame, const QSizeF &newSize, const DVResizeDeltas &deltas,
                       qint32 resizeMode, bool optionPressed, bool shiftPressed) const;
    /// Stage 2: maps the objects from the old box into the new one (snapped first with
    /// `useGuides`); text frames keep their proportions and the selection then scales by one
    /// factor within their font limits. Committed: one undo group that also restores every
    /// selected image frame the gap upkeep moved.
    void resizeFrames(const QList<DVObjectPtr> &objects, const QRectF &oldBoundingBox,
                      const QRectF &newBoundingBox, qint32 resizeMode, bool optionPressed,
                      bool shiftPressed, bool addToUndo, bool useGuides);
    /// The new box adjusted so that every text frame of `objects` can follow it.
    QRectF adjustResizedFrame(const QList<DVObjectPtr> &objects, const QRectF &oldBoundingBox,
                              const QRectF &newBoundingBox, bool isOption, qint32 resizeMode) const;
    /// A text frame's rectangle held within its view's frame-size limits, keeping the corner
    /// opposite the dragged one; `isInRange` gets 1 above, -1 below the limits, else 0.
    static QRectF truncateFrameSize(const QRectF &frame, const DVObject &object, qint32 resizeMode,
                                    qint64 *isInRange);
    /// The rectangle a lone text frame takes when grown uniformly by a corner.
    QRectF textFrameRectForOldSelectionBox(const QRectF &oldBox, const QRectF &newBox,
                                           qint32 resizeMode, const QRectF &oldResizedFrame) const;
    /// The smart guides hide while that rectangle touches the page edges on the dragged sides.
    bool isHideGuideForFrameResizing(const QRectF &frame, qint32 resizeMode) const;

    // The inspector's image-frame edits (DVSelectionTool+FrameProperties.cpp)

    /// Crop, tilt and opacity of the first image frame with the identifier.
    void updateDVImageFrameViewForUUID(const QString &frameUUID, double zoom, const QPointF &offset,
                                       double rotateAngle, double opacity, bool addToUndoStack);
    /// The opacity of every image frame with one of the identifiers; undo gives each its own.
    void updateImageFrameViewsWithUUIDs(const QStringList &frameUUIDs, double opacity,
                                        bool addToUndoStack);
    /// The border of several frames; one undo step.
    void updateDeisgnerElementWithUUIDs(const QStringList &frameUUIDs, qint32 strokeType,
                                        double width, const QColor &color, qint32 storedUnit,
                                        bool addToUndoStack);
    /// The border width (each frame keeps its colour).
    void updateDeisgnerElementWithUUIDs(const QStringList &frameUUIDs, double strokeWidth,
                                        qint32 storedUnit, bool addToUndoStack);
    /// The border colour (each frame keeps its width).
    void updateDeisgnerElementWithUUIDs(const QStringList &frameUUIDs, const QColor &strokeColor,
                                        qint32 storedUnit, bool addToUndoStack);
    /// The border of one frame; an edit that changes nothing (width within 0.001, the same
    /// red, green and blue, the same unit) registers no undo step.
    void updateDesignerElement(const DVObjectPtr &element, qint32 strokeType, double width,
                               const QColor &color, qint32 storedUnit, bool addToUndoStack);

private:
    const void *undoTarget() const { return static_cast<const DVSelectionToolInterface *>(this); }
    DVGuidesManager *guidesManager() const;
    /// A lone user guide committed outside the spread across its own axis is removed.
    bool removeGuideReleasedOutsideSpread(const QList<DVObjectPtr> &objects, const QRectF &box);
    /// The union of the layout's objects of these identifiers after a commit.
    QRectF unionOfCurrentFrames(const QList<DVObjectPtr> &objects) const;
    /// The border of each frame of the identifiers in one undo group; a width or colour that
    /// is not given stays each frame's own.
    void updateStrokesOfFrames(const QStringList &frameUUIDs, qint32 strokeType,
                               std::optional<double> width, const std::optional<QColor> &color,
                               qint32 storedUnit, bool addToUndoStack);
    /// Where an object's frame goes when the box Old becomes New (text frames proportional).
    QRectF mappedFrame(const DVObject &object, const QRectF &oldBox, const QRectF &newBox) const;
    void showLiveFrame(DVObject *object, const QRectF &frame) const;
    /// addFrames, then each object goes back to its recorded place in the stacking; the
    /// views of the objects that changed place are told.
    void addFramesAtStackingPlaces(const QList<DVObjectPtr> &objects,
                                   const QList<std::pair<QString, qsizetype>> &places);
    void showLiveAppearance(DVFrame *frame,
                            const std::function<void(DVFrameAppearance &)> &edit) const;

    DVLivePreviewDelegate *m_livePreviewDelegate = nullptr; // not owned
};
