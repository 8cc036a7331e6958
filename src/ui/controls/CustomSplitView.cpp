/*
 * Turns mouse input into divider moves in three steps. findSelectedSplitter() picks a divider on a
 * press, calculateSplittersNewPosition() updates the moving point during a drag, and
 * didEndResizing() applies the position through setPosition() and clears the selection. The view's
 * own mouse events and the grip callbacks feed the same three methods with window points, so both
 * routes share m_selectedSpliter, m_mousePressed and m_movingPoint. A selection of -1 means that
 * no divider is held, and drags are then ignored.
 */
#include "CustomSplitView.h"

#include <QMouseEvent>

#include <algorithm>

CustomSplitView::CustomSplitView(Qt::Orientation orientation, QWidget *parent)
    : QSplitter(orientation, parent)
{
    setHandleWidth(0);
    // Keeps a pane from being collapsed to nothing when setPosition() pushes a divider towards its
    // far side.
    setChildrenCollapsible(false);
}

QSplitterHandle *CustomSplitView::createHandle()
{
    QSplitterHandle *handle = QSplitter::createHandle();
    handle->setAttribute(Qt::WA_TransparentForMouseEvents);
    return handle;
}

// Three panes give a split count of 2. findSelectedSplitter() treats a count of 1 specially, so
// the count has to be taken again when panes are added or removed.
void CustomSplitView::customInit()
{
    m_splitCount = count() - 1;
    m_selectedSpliter = -1;
}

// Presses can come from a grip or from the view itself, whose local coordinates differ; window
// coordinates are the common ground, converted here just before they are compared with pane
// geometry.
QPointF CustomSplitView::toView(const QPointF &windowLocation) const
{
    return mapFrom(window(), windowLocation);
}

QPointF CustomSplitView::toWindow(const QPointF &viewPoint) const
{
    return mapTo(window(), viewPoint);
}

void CustomSplitView::updateCursor()
{
    if (m_selectedSpliter < 0)
        setCursor(Qt::ArrowCursor);
    else
        setCursor(isVertical() ? Qt::SplitHCursor : Qt::SplitVCursor);
}

qreal CustomSplitView::positionOfDivider(qint64 index) const
{
    const QWidget *pane = widget(int(index));
    if (!pane)
        return 0;
    const QRect frame = pane->geometry();
    return isVertical() ? frame.x() + frame.width() : frame.y() + frame.height();
}

qreal CustomSplitView::minPossiblePositionOfDividerAtIndex(qint64 index) const
{
    const QWidget *pane = widget(int(index));
    if (!pane)
        return 0;
    return isVertical() ? pane->geometry().x() : pane->geometry().y();
}

// Takes the far edge of the following pane. With panes at y 0 to 100 and 100 to 300, divider 0 may
// range from 0 to 300. The last pane has no follower, so its own far edge is returned.
qreal CustomSplitView::maxPossiblePositionOfDividerAtIndex(qint64 index) const
{
    const QWidget *next = widget(int(index + 1));
    if (!next)
        return positionOfDivider(index);
    const QRect frame = next->geometry();
    return (isVertical() ? frame.x() + frame.width() : frame.y() + frame.height())
           - dividerThickness();
}

void CustomSplitView::setPosition(qreal position, qint64 index)
{
    // An index needs a pane on both sides: with three panes 0 and 1 pass, while -1 and 2 are
    // ignored.
    if (index < 0 || index + 1 >= count())
        return;
    // QSplitter numbers a handle after the pane that follows it, so divider 0, between panes 0 and
    // 1, is handle 1.
    moveSplitter(qRound(position), int(index + 1));
}

std::pair<qreal, qreal> CustomSplitView::limitsOfDivider(qint64 index)
{
    qreal maximum = maxPossiblePositionOfDividerAtIndex(index);
    qreal minimum = minPossiblePositionOfDividerAtIndex(index);
    // The delegate receives the geometric limits as proposals, and its answers replace them
    // entirely.
    if (m_limitsDelegate) {
        maximum = m_limitsDelegate->splitViewConstrainMaxCoordinate(this, maximum, index);
        minimum = m_limitsDelegate->splitViewConstrainMinCoordinate(this, minimum, index);
    }
    return {minimum, maximum};
}

void CustomSplitView::findSelectedSplitter(const QPointF &windowLocation)
{
    const qreal p = toView(windowLocation).y();
    m_movingPoint = windowLocation;
    m_mousePressed = true;
    m_selectedSpliter = -1;
    // With a single divider there is nothing to choose between, so a press at any height selects
    // it.
    if (m_splitCount == 1) {
        m_selectedSpliter = 0;
    } else {
        // Only y is tested, for both orientations.
        for (int k = 0; k + 1 < count(); ++k) {
            const QRect frame = widget(k)->geometry();
            const qreal bottom = frame.y() + frame.height();
            // For a first pane ending at 100 the band is 92 to 112; for a later pane ending at 300
            // it is 296 to 300. The first match wins.
            const bool hit =
                k == 0 ? (bottom - 8 <= p && p <= bottom + 12) : (bottom - 4 <= p && p <= bottom);
            if (hit) {
                m_selectedSpliter = k;
                break;
            }
        }
    }
    if (m_selectedSpliter >= 0 && m_moveSplitersDelegate) {
        const std::optional<bool> allowed =
            m_moveSplitersDelegate->splitViewAllowSplitterResizeAtIndex(this, m_selectedSpliter);
        // Without an opinion from the delegate the divider stays selected, but
        // splitViewDidSelectDivider() is not called. A refusal clears both the selection and the
        // pressed flag, so the following drag returns early.
        if (allowed.has_value()) {
            if (*allowed) {
                m_moveSplitersDelegate->splitViewDidSelectDivider(this, m_selectedSpliter,
                                                                  windowLocation);
            } else {
                m_selectedSpliter = -1;
                m_mousePressed = false;
            }
        }
    }
    updateCursor();
}

void CustomSplitView::calculateSplittersNewPosition(const QPointF &windowLocation)
{
    if (m_selectedSpliter < 0 || !m_mousePressed)
        return;
    updateCursor();
    const QPointF point = toView(windowLocation);
    const auto [minimum, maximum] = limitsOfDivider(m_selectedSpliter);
    if (!isVertical()) {
        // Outside the limits only y changes: to the window position of the limit.
        if (minimum < point.y() && point.y() < maximum)
            m_movingPoint = windowLocation;
        else if (point.y() > maximum)
            m_movingPoint.setY(toWindow({point.x(), maximum}).y());
        else if (point.y() < minimum)
            m_movingPoint.setY(toWindow({point.x(), minimum}).y());
    } else if (minimum < point.x() && point.x() < maximum) {
        // For side-by-side panes a point outside the limits leaves the moving point at its last
        // accepted place.
        m_movingPoint = windowLocation;
    }
    if (m_moveSplitersDelegate)
        m_moveSplitersDelegate->splitViewDidChangeDivider(this, m_selectedSpliter, m_movingPoint);
}

void CustomSplitView::didEndResizing(const QPointF &windowLocation)
{
    m_mousePressed = false;
    const QPointF point = toView(windowLocation);
    if (m_selectedSpliter >= 0) {
        // Held within the same limits as the drag, so the release cannot undo them.
        const auto [minimum, maximum] = limitsOfDivider(m_selectedSpliter);
        const qreal position = isVertical() ? point.x() : point.y();
        // std::clamp needs a lower bound no greater than the upper one. If a delegate returns a
        // minimum above the maximum, raising the upper bound makes the divider settle on the
        // minimum.
        setPosition(std::clamp(position, minimum, std::max(minimum, maximum)), m_selectedSpliter);
    }
    setCursor(Qt::ArrowCursor);
    // Runs before the selection is reset so that the delegate still gets the divider's index, or
    // -1 when none was held. The point passed here is in the view's coordinates.
    if (m_moveSplitersDelegate)
        m_moveSplitersDelegate->splitViewDidReleaseDivider(this, m_selectedSpliter, point);
    m_selectedSpliter = -1;
}

void CustomSplitView::mousePressEvent(QMouseEvent *event)
{
    // For side-by-side panes a press on the view itself selects no divider; there the selection
    // comes through the grip callbacks.
    if (isVertical()) {
        QSplitter::mousePressEvent(event);
        return;
    }
    findSelectedSplitter(event->scenePosition());
    event->accept();
}

void CustomSplitView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        calculateSplittersNewPosition(event->scenePosition());
    QSplitter::mouseMoveEvent(event);
}

void CustomSplitView::mouseReleaseEvent(QMouseEvent *event)
{
    didEndResizing(event->scenePosition());
    event->accept();
}

void CustomSplitView::splitterResizerDidCatchMouseDown(SpliterResizer *, QMouseEvent *event)
{
    findSelectedSplitter(event->scenePosition());
}

void CustomSplitView::splitterResizerDidCatchMouseDragging(SpliterResizer *, QMouseEvent *event)
{
    calculateSplittersNewPosition(event->scenePosition());
}

void CustomSplitView::splitterResizerDidCatchMouseUp(SpliterResizer *, QMouseEvent *event)
{
    didEndResizing(event->scenePosition());
}

void CustomSplitView::splitterResizerShouldDisplayResizeCursor(SpliterResizer *, bool flag)
{
    if (m_moveSplitersDelegate)
        m_moveSplitersDelegate->splitViewAllowSplitterResizeCursor(this, flag);
}
