// The selection: changes, the cells' selected look, the delegate's notification and the
// arrow keys.
#include "AnimatedTableView.h"

#include "AnimatedTableViewCell.h"
#include "AnimatedTableViewDelegate.h"

#include <platform/KeyMapping.h>

void AnimatedTableView::selectCellAtIndex(qint64 index)
{
    selectCellAtIndexNotifyDelegate(index, true);
}

// Makes index the whole selection and the new anchor. The set holds it even when m_selectable is
// off, in which case no cell looks selected; the recent order isn't touched.
void AnimatedTableView::selectCellAtIndexNotifyDelegate(qint64 index, bool notify)
{
    m_selection.removeAllIndexes();
    if (index < 0 || index >= m_cellsCount)
        return;
    m_selection.addIndex(index);
    setVisibleCellsSelected([this, index](qint64 k) { return k == index && m_selectable; });
    m_anchorSelectedIndex = index;
    if (notify)
        notifyDelegateAboutChangedSelection();
    update();
}

void AnimatedTableView::selectCellsAtIndexes(const IndexSet &indexes)
{
    selectCellsAtIndexesNotifyDelegate(indexes, true);
}

void AnimatedTableView::selectCellsAtIndexesNotifyDelegate(const IndexSet &indexes, bool notify)
{
    // With single selection exactly one index is taken; an empty set is turned away too, so
    // clearing goes through the deselect methods.
    if (indexes.count() != 1 && !m_allowsMultipleSelection)
        return;
    m_selection = indexes;
    setVisibleCellsSelected([this](qint64 k) { return m_selection.contains(k) && m_selectable; });
    if (notify)
        notifyDelegateAboutChangedSelection();
    update();
}

// Adds one cell and keeps the others. Refuses on a table without multiple selection, even when
// nothing is selected yet, so such tables must use selectCellAtIndexNotifyDelegate.
void AnimatedTableView::addCellAtIndexToSelectionNotifyDelegate(qint64 index, bool notify)
{
    if (!m_allowsMultipleSelection || index < 0 || index >= m_cellsCount)
        return;
    if (m_selectable) {
        if (AnimatedTableViewCell *cell = m_visibleCells.value(index))
            cell->setSelected(true);
        m_selection.addIndex(index);
    }
    if (notify)
        notifyDelegateAboutChangedSelection();
    // The delegate has been told by now, so during its callback recentlySelectedIndexes() still
    // shows the order before this cell.
    updateRecentlySelectedIndexesWithShiftPressed(false);
    update();
}

void AnimatedTableView::addCellsAtIndexesToSelection(const IndexSet &indexes)
{
    if (!m_allowsMultipleSelection)
        return;
    if (m_selectable) {
        for (const IndexSet::Range &range : indexes.ranges()) {
            if (range.first >= m_cellsCount)
                break;
            // Clamps a range that runs past the end: with 10 cells, 8 to 12 becomes 8 to 9, a
            // length of 2. The break above counts on the ranges coming in ascending order.
            const qint64 last = std::min(range.last, m_cellsCount - 1);
            m_selection.addIndexesInRange(range.first, last - range.first + 1);
        }
        setVisibleCellsSelected([this](qint64 k) { return m_selection.contains(k); });
    }
    notifyDelegateAboutChangedSelection();
    update();
}

void AnimatedTableView::deselectCellAtIndex(qint64 index)
{
    deselectCellAtIndexNotifyDelegate(index, true);
}

void AnimatedTableView::deselectCellAtIndexNotifyDelegate(qint64 index, bool notify)
{
    if (index < 0 || index >= m_cellsCount)
        return;
    if (m_selectable) {
        if (AnimatedTableViewCell *cell = m_visibleCells.value(index))
            cell->setSelected(false);
        m_selection.removeIndex(index);
    }
    // An empty selection has no anchor, hence -1. While other cells remain selected the anchor
    // stays, even if its own cell was just deselected.
    if (m_selection.isEmpty())
        m_anchorSelectedIndex = -1;
    if (notify)
        notifyDelegateAboutChangedSelection();
    update();
}

void AnimatedTableView::deselectCellsAtIndexes(const IndexSet &indexes)
{
    if (m_selectable) {
        for (const IndexSet::Range &range : indexes.ranges()) {
            if (range.first >= m_cellsCount)
                break;
            const qint64 last = std::min(range.last, m_cellsCount - 1);
            m_selection.removeIndexesInRange(range.first, last - range.first + 1);
            // Looks up each index of the range, as only cells in view have a widget here; the rest
            // change in m_selection alone.
            for (qint64 k = range.first; k <= last; ++k) {
                if (AnimatedTableViewCell *cell = m_visibleCells.value(k))
                    cell->setSelected(false);
            }
        }
    }
    if (m_selection.isEmpty())
        m_anchorSelectedIndex = -1;
    notifyDelegateAboutChangedSelection();
    update();
}

void AnimatedTableView::selectAllCells()
{
    if (!m_allowsMultipleSelection)
        return;
    if (m_cellsCount > 0)
        m_selection.addIndexesInRange(0, m_cellsCount);
    if (m_selectable)
        setVisibleCellsSelected([](qint64) { return true; });
    m_anchorSelectedIndex = 0;
    notifyDelegateAboutChangedSelection();
    // Comes after the notification, as in addCellAtIndexToSelectionNotifyDelegate, and replaces
    // earlier picks, so the order the user chose them in is lost.
    addAllSelecionToRecentlySelectedIndexes();
    update();
}

void AnimatedTableView::deselectAllCells()
{
    deselectAllCellsAndNotifyDelegate(true);
    removeAllSelectionFromRecentlySelectedIndexes();
}

// Leaves the recent order as it is: deselectAllCells and selectCellWithKeyboardKeyId clear that
// list themselves.
void AnimatedTableView::deselectAllCellsAndNotifyDelegate(bool notify)
{
    for (AnimatedTableViewCell *cell : std::as_const(m_visibleCells)) {
        if (cell->selectable())
            cell->setSelected(false);
    }
    // The cells that were selected draw themselves again; a repaint of the list would repaint
    // every cell in view.
    m_selection.removeAllIndexes();
    m_anchorSelectedIndex = -1;
    if (notify)
        notifyDelegateAboutChangedSelection();
}

// Moves from the highest selected index and collapses the selection to the target. With nothing
// selected it picks cell 0 and still answers true.
bool AnimatedTableView::selectCellWithKeyboardKeyId(qint64 keyCode)
{
    if (m_selection.isEmpty()) {
        if (m_visibleCells.isEmpty())
            return true;
        if (m_allowsMultipleSelection)
            addCellAtIndexToSelectionNotifyDelegate(0, true);
        else
            selectCellAtIndexNotifyDelegate(0, true);
        scrollRectToVisible(rectForCellAtIndex(0));
        return true;
    }

    const qint64 last = m_selection.lastIndex();
    const qint64 columns = qint64(m_columnsCount);
    // Without columns (nothing laid out, or a grid narrower than one slot) nothing moves.
    qint64 target = last;
    bool answer = true;
    if (columns > 0) {
        const qint64 row = last / columns;
        // With 10 cells in 4 columns and last 6, Up gives 2, Left 5 and Right 7, while Down stays
        // put because 6 + 4 isn't below 10. Left and Right cross row ends: Left from 4 is 3.
        switch (keyCode) {
        case KeyMapping::KeyCodeLeftArrow:
            if (last > 0) {
                target = last - 1;
                answer = false;
            }
            break;
        case KeyMapping::KeyCodeRightArrow:
            if (last < m_cellsCount - 1) {
                target = last + 1;
                answer = false;
            }
            break;
        case KeyMapping::KeyCodeUpArrow:
            if (row > 0) {
                target = last - columns;
                answer = false;
            }
            break;
        case KeyMapping::KeyCodeDownArrow:
            if (last + columns < m_cellsCount) {
                target = last + columns;
                answer = false;
            }
            break;
        default:
            break;
        }
    }

    // Silent, so the delegate hears once, with the final selection. This also runs when the target
    // is still last: at an edge or on another key a multiple selection shrinks to that one cell.
    deselectAllCellsAndNotifyDelegate(false);
    removeAllSelectionFromRecentlySelectedIndexes();
    // A table without multiple selection moves its one selected cell (adding would refuse).
    if (m_allowsMultipleSelection)
        addCellAtIndexToSelectionNotifyDelegate(target, true);
    else
        selectCellAtIndexNotifyDelegate(target, true);
    scrollRectToVisible(rectForCellAtIndex(target));
    return answer;
}

// Sends the current set without comparing it to the earlier one, so a call that changed nothing is
// reported as well.
void AnimatedTableView::notifyDelegateAboutChangedSelection()
{
    if (m_delegate)
        m_delegate->tableViewDidSelectCellsAtIndexes(this, m_selection);
}
