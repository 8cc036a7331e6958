#pragma once
#include <designer/objects/DVObject.h>

#include <QColor>
#include <QCursor>
#include <QGraphicsItem>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <optional>

class DVManager;
class DVRootLayer;

/// The box round the selection on the spread: eight round handles and four border lines in the
/// selection colour (corner handles only while a text frame is selected; nothing at all for a
/// selection of user guides only). It turns the gestures that start on it into moves and
/// resizes of the selected objects through the selection tool: live steps while the pointer
/// moves, one committed step at the release. A gesture does nothing until the pointer has gone
/// more than 3 points from the press on either axis (the largest distance is kept, so a drag
/// that came back still counts). It owns no model data. Points are in the spread item's
/// coordinates unless a name says otherwise. Main thread only.
class DVSelectionView final : public QGraphicsItem
{
public:
    /// Side of a handle, in view points at any zoom.
    static constexpr double kHandleSide = 10.0;
    /// How far the pointer must go from the press (either axis, strictly) before a gesture acts.
    static constexpr double kDragThreshold = 3.0;

    explicit DVSelectionView(QGraphicsItem *parent = nullptr);

    /// Standard label colour 3 (255, 210, 3).
    static QColor selectionColor();

    /// Not owned.
    DVManager *designerManager() const { return m_designerManager; }
    void setDesignerManager(DVManager *manager) { m_designerManager = manager; }
    QPointF maxDiffPoint() const { return m_maxDiffPoint; }
    void setMaxDiffPoint(const QPointF &point) { m_maxDiffPoint = point; }
    bool isResizing() const { return m_resizing; }
    bool isMoving() const { return m_moving; }
    bool guideMode() const { return m_guideMode; }
    bool isTextFrameSelected() const { return m_isTextFrameSelected; }
    qint32 resizeMode() const { return m_resizeMode; }
    QList<DVObjectPtr> selectedObjects() const { return m_selectedObjects; }

    /// Takes a new selection and rebuilds the box and its handles.
    void updateBoundingBoxForElements(const QList<DVRootLayer *> &layers);
    /// The box from the selected items' current frames (clipped in normal display).
    void updateBoundingBox();
    /// Clips a box to the spread in normal display; bleed display keeps it.
    QRectF adjustSelectionFrame(const QRectF &box) const;
    QRectF frame() const { return QRectF(pos(), m_size); }

    /// A handle's rectangle in the box's own coordinates.
    QRectF handleRect(qint32 resizeMode) const;
    /// The handles drawn (none in guide mode, corners only for a text selection).
    QList<QRectF> shownHandleRects() const;
    /// The four border lines (none in guide mode).
    QList<QRectF> borderLineRects() const;

    // Hit tests

    /// In one of the eight handles (hidden middle ones too); never in guide mode.
    bool pointInResizeArea(const QPointF &ownPoint) const;
    bool pointInSelectionArea(const QPointF &ownPoint) const;
    /// On one of the selected items (not between them).
    bool pointInAllowedSelectionArea(const QPointF &scenePoint) const;
    void setResizeTypeForPoint(const QPointF &ownPoint);
    /// The handle implied by the direction from the first to the second point.
    static qint32 selectionResizeModeForFirstPoint(const QPointF &first, const QPointF &second);
    /// Keeps the pointer on the edited page(s); a lone user guide only across its own axis.
    QPointF adjustPointToSuperlayerBounds(const QPointF &point) const;
    /// The threshold; with `shouldResetPoint` (a commit) the kept distance starts again.
    bool allowOperation(const QPointF &point, bool shouldResetPoint);

    // The gesture, as the canvas forwards it

    void processMouseDown(const QPointF &point, const QPointF &scenePoint);
    void processMouseDragg(const QPointF &point, Qt::KeyboardModifiers modifiers);
    void processMouseUp(Qt::KeyboardModifiers modifiers);
    /// Shift and Alt re-apply a running resize at once, at the last pointer position.
    void processFlagsChange(Qt::KeyboardModifiers modifiers);
    /// The cursor over a handle (the diagonal ones from the canvas's artwork); none elsewhere
    /// (the canvas's rules own it there).
    std::optional<QCursor> cursorForPoint(const QPointF &point) const;
    /// The diagonal cursors' pictures: top-right and bottom-left handles, and top-left and
    /// bottom-right ones.
    QImage eastWestImageCursor() const { return m_eastWestImageCursor; }
    QImage weastEstImageCursor() const { return m_weastEstImageCursor; }

    /// One step of a move or a resize at the pointer; live (false) or the commit (true).
    void moveElements(const QPointF &point, Qt::KeyboardModifiers modifiers, bool addToUndo);
    void resizeElements(const QPointF &point, Qt::KeyboardModifiers modifiers, bool addToUndo);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void setFrame(const QRectF &frame);
    QRectF superlayerBounds() const;
    void removeBleedsIfNeeded();
    bool useGuides() const;

    DVManager *m_designerManager = nullptr; // not owned
    QList<DVRootLayer *> m_selectedViews;
    QList<DVObjectPtr> m_selectedObjects;
    QSizeF m_size{0.0, 0.0};
    QRectF m_initialFrame;
    QPointF m_mouseDownPoint;
    std::optional<QPointF> m_lastMouseDraggingPoint;
    QPointF m_maxDiffPoint;
    bool m_resizing = false;
    bool m_moving = false;
    bool m_guideMode = false;
    QImage m_eastWestImageCursor;
    QImage m_weastEstImageCursor;
    bool m_isTextFrameSelected = false;
    bool m_draggingPerformed = false;
    qint32 m_resizeMode = -1;
    // A committed step can take the box away (a lone guide let go off the spread is removed,
    // and its box with it); what follows the step checks this first.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};
