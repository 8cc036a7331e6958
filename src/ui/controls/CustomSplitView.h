#pragma once
#include "SpliterResizer.h"

#include <QPointF>
#include <QSplitter>

#include <optional>

class CustomSplitView;

/// The owner that lays the panes out while a divider is dragged. Every operation is optional;
/// `allowSplitterResizeAtIndex` answers std::nullopt when the owner has no opinion.
class CustomSplitViewDelegate
{
public:
    virtual ~CustomSplitViewDelegate() = default;
    virtual void splitViewDidSelectDivider(CustomSplitView *, qint64, const QPointF &) {}
    virtual void splitViewDidReleaseDivider(CustomSplitView *, qint64, const QPointF &) {}
    virtual void splitViewDidChangeDivider(CustomSplitView *, qint64, const QPointF &) {}
    virtual std::optional<bool> splitViewAllowSplitterResizeAtIndex(CustomSplitView *, qint64)
    {
        return std::nullopt;
    }
    virtual void splitViewAllowSplitterResizeCursor(CustomSplitView *, bool) {}
};

/// The limits of each divider (the split view's own delegate); without one the divider may go
/// anywhere between the outer edges of its two panes.
class SplitViewLimitsDelegate
{
public:
    virtual ~SplitViewLimitsDelegate() = default;
    virtual qreal splitViewConstrainMaxCoordinate(CustomSplitView *, qreal proposedMaximum,
                                                  qint64 dividerIndex) = 0;
    virtual qreal splitViewConstrainMinCoordinate(CustomSplitView *, qreal proposedMinimum,
                                                  qint64 dividerIndex) = 0;
};

/// A split view whose dividers have no thickness. A press on the split view (in a band around
/// the joint of two panes) or on one of its grips selects a divider; the drag reports a moving
/// point, held within the divider's limits, to `moveSplitersDelegate`, and only the release
/// moves the divider. "Vertical" means side-by-side panes (Qt::Horizontal). Points reported
/// are in window coordinates. Main thread only.
class CustomSplitView : public QSplitter, public SplitterResizerDelegate
{
    Q_OBJECT
public:
    explicit CustomSplitView(Qt::Orientation orientation, QWidget *parent = nullptr);

    /// Counts the dividers; call once the panes are in.
    void customInit();

    bool isVertical() const { return orientation() == Qt::Horizontal; }
    qreal dividerThickness() const { return 0; }
    qint64 splitCount() const { return m_splitCount; }
    qint64 selectedSpliter() const { return m_selectedSpliter; }
    QPointF movingPoint() const { return m_movingPoint; }
    bool mousePressed() const { return m_mousePressed; }

    CustomSplitViewDelegate *moveSplitersDelegate() const { return m_moveSplitersDelegate; }
    void setMoveSplitersDelegate(CustomSplitViewDelegate *delegate) // not owned
    {
        m_moveSplitersDelegate = delegate;
    }
    SplitViewLimitsDelegate *limitsDelegate() const { return m_limitsDelegate; }
    void setLimitsDelegate(SplitViewLimitsDelegate *delegate)
    {
        m_limitsDelegate = delegate;
    } // not owned

    qreal minPossiblePositionOfDividerAtIndex(qint64 index) const;
    qreal maxPossiblePositionOfDividerAtIndex(qint64 index) const;
    /// Moves divider `index` to `position` (along the split axis, in the view's coordinates).
    void setPosition(qreal position, qint64 index);
    /// The position of divider `index` (the far edge of pane `index`).
    qreal positionOfDivider(qint64 index) const;

    void findSelectedSplitter(const QPointF &windowLocation);
    void calculateSplittersNewPosition(const QPointF &windowLocation);
    void didEndResizing(const QPointF &windowLocation);
    void updateCursor();

    void splitterResizerDidCatchMouseDown(SpliterResizer *grip, QMouseEvent *event) override;
    void splitterResizerDidCatchMouseDragging(SpliterResizer *grip, QMouseEvent *event) override;
    void splitterResizerDidCatchMouseUp(SpliterResizer *grip, QMouseEvent *event) override;
    void splitterResizerShouldDisplayResizeCursor(SpliterResizer *grip, bool flag) override;

protected:
    /// The splitter's own handle takes no presses: with no thickness it would still grab a few
    /// points of the panes beside it and drag the divider past its limits.
    QSplitterHandle *createHandle() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointF toView(const QPointF &windowLocation) const;
    QPointF toWindow(const QPointF &viewPoint) const;
    std::pair<qreal, qreal> limitsOfDivider(qint64 index);

    qint64 m_splitCount = 0;
    qint64 m_selectedSpliter = -1;
    QPointF m_movingPoint;
    bool m_mousePressed = false;
    CustomSplitViewDelegate *m_moveSplitersDelegate = nullptr;
    SplitViewLimitsDelegate *m_limitsDelegate = nullptr;
};
