// Selection and hover marks of the older collection view.
#include "TICollectionView.h"

#include "TICollectionViewCell.h"
#include "TICollectionViewDelegate.h"

namespace {

// Has to run while the selection still holds the old indexes, as these tell which cells to unmark.
void unmarkVisibleSelection(const QMap<quint64, TICollectionViewCell *> &cells,
                            const IndexSet &selection)
{
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        if (selection.contains(qint64(it.key())))
            it.value()->setSelected(false);
    }
}

} // namespace

void TICollectionView::selectCellAtIndex(quint64 index)
{
    if (!m_allowsSelection || index == kNotFound)
        return;
    // updateSelection only sets marks and never clears them, so the old ones must go before
    // m_selection is replaced.
    unmarkVisibleSelection(m_visibleCells, m_selection);
    m_selection = IndexSet::withIndex(qint64(index));
    updateSelection();
}

void TICollectionView::selectCellsAtIndexes(const IndexSet &indexes)
{
    if (!m_allowsSelection)
        return;
    unmarkVisibleSelection(m_visibleCells, m_selection);
    m_selection = indexes;
    updateSelection();
}

void TICollectionView::addCellAtIndexToSelection(quint64 index)
{
    if (!m_allowsSelection || index == kNotFound)
        return;
    // No index leaves the selection here, so there is nothing to unmark.
    m_selection.addIndex(qint64(index));
    updateSelection();
}

void TICollectionView::deselectCellAtIndex(quint64 index)
{
    if (!m_allowsSelection || index == kNotFound)
        return;
    // The cell's own look is left to the caller.
    m_selection.removeIndex(qint64(index));
    updateSelection();
}

void TICollectionView::selectAllCells()
{
    if (m_numberOfCells > 0)
        m_selection.addIndexesInRange(0, qint64(m_numberOfCells));
    updateSelection();
}

void TICollectionView::deselectAllCells()
{
    unmarkVisibleSelection(m_visibleCells, m_selection);
    m_selection.removeAllIndexes();
    updateSelection();
}

// Marks the selected cells that have a widget now and reports the whole selection to the delegate,
// even when it has not changed. Selected indexes out of sight get their mark from addMissingCells
// once their cells are made.
void TICollectionView::updateSelection()
{
    for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it) {
        if (m_selection.contains(qint64(it.key())))
            it.value()->setSelected(true);
    }
    if (m_delegate)
        m_delegate->collectionViewDidSelectCellAtIndexes(this, m_selection);
}

// Moves the hover mark from the last cell to this one. The index is remembered even when no cell
// is shown for it.
void TICollectionView::hoverOverCellAtIndex(quint64 index)
{
    if (index == m_lastHoverCellIndex)
        return;
    hoverOutOfCellAtIndex(m_lastHoverCellIndex);
    if (TICollectionViewCell *cell = m_visibleCells.value(index))
        cell->setHovering(true);
    m_lastHoverCellIndex = index;
}

void TICollectionView::hoverOutOfCellAtIndex(quint64 index)
{
    // A cell that has scrolled away is no longer in the map, so the lookup gives nullptr and
    // nothing happens.
    if (TICollectionViewCell *cell = m_visibleCells.value(index))
        cell->setHovering(false);
}

void TICollectionView::hoverOutOfLastCell()
{
    hoverOutOfCellAtIndex(m_lastHoverCellIndex);
}
