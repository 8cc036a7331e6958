// The mouse: selection by click, Shift, Command and rubber band, the start of a drag of cells
// and the commit of a reordering.
#include "AnimatedTableView.h"

#include "AnimatedTableViewCell.h"
#include "AnimatedTableViewMouseDragDelegate.h"

#include <platform/KeyMapping.h>

#include <QMouseEvent>

#include <cmath>

namespace {

// Reduces a Qt event to what the table's handlers use. Qt's press event carries no click count, so
// the caller supplies it.
TableMouseEvent tableEvent(const QMouseEvent *event, int clickCount = 1)
{
    return {.position = event->position(), .modifiers = event->modifiers(),
            .clickCount = clickCount};
}

} // namespace

void AnimatedTableView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        mouseDown(tableEvent(event));
        event->accept();
        return;
    }
    // The secondary button acts on its release; its press is swallowed.
    event->accept();
}

void AnimatedTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Qt delivers the second press of a double click as this event instead of a press, so it
        // has to go through mouseDown as well. Otherwise the following release would have no
        // matching press.
        mouseDown(tableEvent(event, 2));
        event->accept();
        return;
    }
    event->accept();
}

void AnimatedTableView::mouseMoveEvent(QMouseEvent *event)
{
    // The held buttons are tested because a move event reports no single button of its own.
    if (event->buttons() & Qt::LeftButton)
        mouseDragged(tableEvent(event));
    // Movement without the button, and drags of the secondary button, are swallowed.
    event->accept();
}

void AnimatedTableView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        mouseUp(tableEvent(event));
    else if (event->button() == Qt::RightButton)
        rightMouseUp(tableEvent(event));
    event->accept();
}

// Clears what an earlier gesture left behind, with -1 standing for no index. A leftover end index
// would let finishDragging commit a reordering that this gesture never asked for. mouseDown calls
// it before filling in the new state.
void AnimatedTableView::prepareForCellsDragging()
{
    m_dragging = false;
    m_singleCellDragging = false;
    m_startPoint = QPointF();
    m_tapedCell = nullptr;
    m_indexesOfDraggedCells.removeAllIndexes();
    m_startDraggingIndex = -1;
    m_endDraggingIndex = -1;
    m_chiefDraggingCell = nullptr;
    m_cellsGatheredToDrop = false;
}

void AnimatedTableView::bringMovingCellsToFront()
{
    for (qint64 index : m_indexesOfDraggedCells) {
        if (AnimatedTableViewCell *cell = m_visibleCells.value(index))
            cell->raise();
    }
    updateOverlay();
}

// Passing the threshold on either axis is enough. Once a drag runs the answer stays true, so
// moving back near the press point does not interrupt it.
bool AnimatedTableView::shouldStartDraging(const QPointF &point) const
{
    return m_dragging || std::abs(point.x() - m_tapedPoint.x()) > kDragThresholdX
           || std::abs(point.y() - m_tapedPoint.y()) > kDragThresholdY;
}

void AnimatedTableView::processDraggingOfCellsWithLocalPointXDiffYDiff(const QPointF &, float,
                                                                        float)
{
}

void AnimatedTableView::mouseDown(const TableMouseEvent &event)
{
    prepareForCellsDragging();
    const QPointF point = event.position;
    AnimatedTableViewCell *cell = cellAtPoint(point);
    // The offset of the pointer inside the cell, or 0,0 when no cell was hit.
    m_tapedPointInCell = cell ? point - QPointF(cell->pos()) : QPointF();
    m_tapedPoint = point;
    m_tapedCell = cell;

    const bool shift = KeyMapping::hasShift(event.modifiers);
    const bool command = KeyMapping::hasCommand(event.modifiers);
    // A press on empty space returns with no dragged cells recorded, and that is how mouseDragged
    // later knows to draw a rubber band instead of dragging cells.
    if (!cell) {
        if (m_shouldResetSelectionOnEmptyTap)
            deselectAllCells();
        if (m_allowsSelectionByMouseDrag) {
            m_startPoint = point;
            m_dragSelectionStartPoint = point;
            m_dragSelectionRect = QRectF(point, QSizeF(0, 0));
        }
        updateRecentlySelectedIndexesWithShiftPressed(false);
        return;
    }

    const qint64 index = cell->index();
    if (cell->selectable()) {
        if (shift && !m_selection.isEmpty()) {
            // Without an anchor (a rubber band leaves none) the range starts at the first cell.
            const qint64 anchor = m_anchorSelectedIndex >= 0 ? m_anchorSelectedIndex : 0;
            // The unbroken runs of selected cells on both sides of the anchor are dropped before
            // the new range is added. With anchor 4 and 4 to 7 selected, Shift on cell 2 removes
            // 5, 6 and 7, then adds 2 to 4. Selected cells not connected to the anchor are left
            // alone here.
            for (qint64 k = anchor - 1; k >= 0 && m_selection.contains(k); --k)
                deselectCellAtIndex(k);
            for (qint64 k = anchor + 1; m_selection.contains(k); ++k)
                deselectCellAtIndex(k);
            if (index > anchor) {
                addCellsAtIndexesToSelection(IndexSet::withClosedRange(anchor, index));
                // A selected run directly beyond the clicked cell would merge with the new range,
                // so it is trimmed. With anchor 4 and cells 4, 8 and 9 selected, Shift on 7 adds 4
                // to 7 and drops 8 and 9.
                for (qint64 k = index + 1; m_selection.contains(k); ++k)
                    deselectCellAtIndex(k);
            } else {
                addCellsAtIndexesToSelection(IndexSet::withClosedRange(index, anchor));
                for (qint64 k = index - 1; k >= 0 && m_selection.contains(k); --k)
                    deselectCellAtIndex(k);
            }
            // Stored again so the next Shift click pivots on the same cell; this also records 0
            // when there was no anchor.
            m_anchorSelectedIndex = anchor;
        } else if (shift) {
            // With nothing selected the range begins at the first cell: Shift on cell 3 selects 0
            // to 3.
            m_anchorSelectedIndex = 0;
            selectCellsAtIndexes(IndexSet::withClosedRange(0, index));
        } else if (command && cell->selected()) {
            deselectCellAtIndex(index);
            if (!m_selection.isEmpty()) {
                // The anchor moves to the next selected cell above the removed one, or else to the
                // nearest below. From 2, 5 and 9, removing 5 makes 9 the anchor, and removing 9
                // makes it 5.
                qint64 anchor = m_selection.indexGreaterThanIndex(index);
                if (anchor == IndexSet::kNotFound)
                    anchor = m_selection.indexLessThanIndex(index);
                m_anchorSelectedIndex = anchor == IndexSet::kNotFound ? 0 : anchor;
            } else {
                m_anchorSelectedIndex = 0;
            }
        } else if (command) {
            addCellAtIndexToSelectionNotifyDelegate(index, true);
            m_anchorSelectedIndex = index;
        } else {
            // The window's first responder is a table of this very class (this one included).
            const QWidget *focused = window() ? window()->focusWidget() : nullptr;
            // Compares the exact class, so a focused subclass of the table does not count.
            const bool sameClassTableHasFocus =
                focused && focused->metaObject() == metaObject();
            // Unless a flag asks for it, a plain press on an already selected cell keeps the
            // selection, so several selected cells can be dragged together.
            if (!cell->selected() || m_allowSameSelection
                || (m_allowSameSelectionWhenChangeFirstResponder && !sameClassTableHasFocus))
                selectCellAtIndex(index);
            notifyDelegateAboutChangedSelection();
        }
    }

    if (m_allowsDraggingOfCells) {
        m_startPoint = point;
        m_startDraggingIndex = index;
    }
    // Checked after the click has changed the selection: a selected cell takes the whole selection
    // along, while one left unselected, such as a cell that cannot be selected, is dragged alone.
    if (cell->selected()) {
        m_singleCellDragging = false;
        m_indexesOfDraggedCells.addIndexes(m_selection);
    } else {
        m_singleCellDragging = true;
        m_indexesOfDraggedCells.addIndex(index);
    }
    m_chiefDraggingCell = cell;
    bringMovingCellsToFront();
    updateRecentlySelectedIndexesWithShiftPressed(shift);
}

void AnimatedTableView::mouseDragged(const TableMouseEvent &event)
{
    const QPointF point = event.position;
    // Keep the pointer in view while it drags past the visible edge.
    const QRectF shown = visibleRect();
    // Asks for a 2 x 2 square around the pointer: for 300,500 it runs from 299,499 to 301,501.
    if (!shown.contains(point))
        scrollRectToVisible(QRectF(point - QPointF(1, 1), QSizeF(2, 2)));

    const bool cellsToDrag = !m_indexesOfDraggedCells.isEmpty();
    // When rubber bands are not allowed and no cell was pressed, this branch is taken but does
    // nothing.
    if (cellsToDrag || !m_allowsSelectionByMouseDrag) {
        if (cellsToDrag && shouldStartDraging(point)) {
            if (m_allowsDraggingOfCells) {
                // The first step is measured from the press, so it includes the distance used up
                // by the threshold. Later steps are measured from the previous move, which the
                // last line of this method stores.
                const QPointF from = m_dragging ? m_startPoint : m_tapedPoint;
                processDraggingOfCellsWithLocalPointXDiffYDiff(
                    point, float(point.x() - from.x()), float(point.y() - from.y()));
            }
            startDraggingSessionWithEvent(event);
            m_dragging = true;
        }
    } else {
        const QPointF anchor = m_dragSelectionStartPoint;
        const qreal dx = point.x() - anchor.x();
        const qreal dy = point.y() - anchor.y();
        // Width and height must not be negative, so the corner moves when the pointer goes left or
        // up. From 100,100 to 60,130 the band starts at 60,100 and is 40 wide and 30 high.
        m_dragSelectionRect = QRectF(dx >= 0 ? anchor.x() : anchor.x() + dx,
                                     dy >= 0 ? anchor.y() : anchor.y() + dy, std::abs(dx),
                                     std::abs(dy));
        selectCellsAtIndexes(indexesOfCellsInRect(m_dragSelectionRect));
        updateOverlay();
        update();
        m_dragging = true;
    }
    m_startPoint = point;
}

void AnimatedTableView::mouseUp(const TableMouseEvent &event)
{
    const bool shift = KeyMapping::hasShift(event.modifiers);
    const bool command = KeyMapping::hasCommand(event.modifiers);
    const bool control = KeyMapping::hasControl(event.modifiers);
    // Selection on release applies to a plain click: Shift and Command did their work on the
    // press, and a drag must not change the selection when it ends.
    if (!shift && !command && !m_dragging && m_tapedCell && m_shouldSelectOnMouseUp) {
        // Control on a selected cell keeps the selection, because that click is treated as a
        // secondary one further down.
        if (!control || !m_tapedCell->selected())
            selectCellAtIndex(m_tapedCell->index());
    }
    if (m_dragging) {
        // Has to run before the dragged indexes are cleared below, since the reordering reads
        // them.
        finishDragging();
        if (m_allowsSelectionByMouseDrag) {
            m_dragSelectionRect = QRectF();
            m_dragSelectionStartPoint = QPointF();
        }
        updateOverlay();
        update();
    }
    m_indexesOfDraggedCells.removeAllIndexes();
    m_tapedCell = nullptr;
    if (control && !shift && !command && !m_dragging)
        rightMouseUp(event);
}

void AnimatedTableView::rightMouseUp(const TableMouseEvent &event)
{
    m_tapedPoint = event.position;
    const bool shift = KeyMapping::hasShift(event.modifiers);
    const bool command = KeyMapping::hasCommand(event.modifiers);
    // A secondary click on a selected cell keeps the whole selection. On an unselected cell it
    // selects that one alone, and on empty space it clears the selection.
    if (!m_dragging && !command && !shift && m_selectable) {
        AnimatedTableViewCell *cell = cellAtPoint(event.position);
        if (!cell) {
            deselectAllCells();
        } else if (!cell->selected()) {
            deselectAllCells();
            addCellAtIndexToSelectionNotifyDelegate(cell->index(), true);
        }
    }
    updateRecentlySelectedIndexesWithShiftPressed(false);
    makeTableFirstResponder();
}

void AnimatedTableView::finishDragging()
{
    m_dragging = false;
    // The drop is committed only when an end index was set during the drag and differs from the
    // start, so dropping cells where they began changes nothing.
    if (m_allowsDraggingOfCells && m_endDraggingIndex != -1 && m_endDraggingIndex != kNotFound
        && m_endDraggingIndex != m_startDraggingIndex)
        moveCellAtIndexesToIndex(m_indexesOfDraggedCells, m_endDraggingIndex);
    m_indexesOfDraggedCells.removeAllIndexes();
    m_tapedCell = nullptr;
}

void AnimatedTableView::moveCellAtIndexesToIndex(const IndexSet &indexes, qint64)
{
    // The unsigned comparison catches negative and too large indexes in one test. In a table of 10
    // cells, 4 stays 4, while -1 and 12 both become 10, the end.
    const qint64 destination =
        quint64(m_endDraggingIndex) < quint64(m_cellsCount) ? m_endDraggingIndex : m_cellsCount;
    // finishDragging passes m_indexesOfDraggedCells itself by reference. The copy keeps the set
    // stable even if the delegate's callback changes that member.
    const IndexSet moved = indexes;
    // Scattered cells land side by side: moving 1, 4 and 6 to 8 gives 8, 9 and 10.
    const IndexSet newIndexes = IndexSet::withRange(destination, moved.count());

    m_selection.removeAllIndexes();
    if (m_singleCellDragging) {
        if (m_selectable) {
            for (AnimatedTableViewCell *cell : std::as_const(m_visibleCells)) {
                if (cell->selected())
                    m_selection.addIndex(m_endDraggingIndex);
            }
        }
    } else if (m_selectable) {
        m_selection.addIndexes(newIndexes);
    }
    // The table itself changes just its selection here; the delegate is told the old and new
    // indexes so it can reorder the data.
    if (m_mouseDragDelegate)
        m_mouseDragDelegate->tableViewDidExchangeCellsAtIndexesToIndexes(this, moved, newIndexes);
    m_indexesOfDraggedCells.removeAllIndexes();
}
