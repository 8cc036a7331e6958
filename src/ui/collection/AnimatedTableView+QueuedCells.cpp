// The cell queue: only the cells of the visible range are shown; the others wait for reuse.
#include "AnimatedTableView.h"

#include "AnimatedTableViewCell.h"
#include "AnimatedTableViewDataSource.h"
#include "AnimatedTableView_p.h"
#include "CellGeometry.h"

// Hands out the most recently queued cell and removes it from the queue, so two callers cannot
// receive the same one. Null tells the caller that it has to create a cell.
AnimatedTableViewCell *AnimatedTableView::dequeueReusableCellWithIdentifier(const QString &identifier)
{
    auto it = m_reusableCellQueues.find(identifier);
    if (it == m_reusableCellQueues.end() || it->isEmpty())
        return nullptr;
    AnimatedTableViewCell *cell = it->takeLast();
    cell->prepareForReuse();
    return cell;
}

void AnimatedTableView::queueCell(AnimatedTableViewCell *cell)
{
    if (!cell)
        return;
    // Another cell may already hold this index, so the entry is removed only if it points to this
    // cell. This must come before the index is reset to -1 below.
    if (m_visibleCells.value(cell->index()) == cell)
        m_visibleCells.remove(cell->index());
    // Otherwise a running animation would keep changing the geometry of a cell that is waiting for
    // reuse.
    detachAnimationsOf(cell);
    // Off screen: a hidden child stays cheap to show again and keeps the table its owner.
    cell->hide();
    cell->setIndex(-1);
    // The shared identifier is set before the cell is filed, so the identifier it was shown with
    // no longer decides its queue.
    cell->setCellIdentifier(QString::fromLatin1(kQueuedCellIdentifier));
    m_reusableCellQueues[cell->cellIdentifier()].append(cell);
}

QList<AnimatedTableViewCell *> AnimatedTableView::queuedCells(const QString &identifier) const
{
    return m_reusableCellQueues.value(identifier);
}

AnimatedTableLayout::IndexRange AnimatedTableView::visibleRange() const
{
    const AnimatedTableLayout::CountLayout layout{
        .columns = m_columnsCount, .rows = m_rowsCount, .cellSize = m_sizeOfCell};
    return AnimatedTableLayout::visibleRange(layoutParameters(), layout, visibleRect(),
                                             m_cellsCount);
}

void AnimatedTableView::removeInvisibleCells()
{
    const AnimatedTableLayout::IndexRange range = visibleRange();
    // Iterates over a copy because queueCell removes entries from m_visibleCells during the loop.
    const QList<AnimatedTableViewCell *> cells = m_visibleCells.values();
    for (AnimatedTableViewCell *cell : cells) {
        if (!range.contains(cell->index()))
            queueCell(cell);
    }
}

void AnimatedTableView::addMissingCells()
{
    const AnimatedTableLayout::IndexRange range = visibleRange();
    // Starts from the whole visible range and strikes out the indexes already shown; the data
    // source is asked for what remains.
    IndexSet missing = IndexSet::withRange(range.location, range.length);
    const QList<AnimatedTableViewCell *> cells = m_visibleCells.values();
    for (AnimatedTableViewCell *cell : cells) {
        // The content may have moved under a resting pointer, so a hover mark from before the
        // scroll may be out of date.
        cell->setHovering(false);
        if (range.contains(cell->index()))
            missing.removeIndex(cell->index());
    }
    if (!m_dataSource)
        return;
    for (qint64 index : missing) {
        AnimatedTableViewCell *cell = m_dataSource->tableViewCellForIndex(this, index);
        if (!cell)
            continue;
        if (m_selection.contains(index))
            cell->setSelected(true);
        cell->setIndex(index);
        if (cell->parentWidget() != this)
            cell->setParent(this);
        cell->setGeometry(CellGeometry::pixelRect(rectForCellAtIndex(index)));
        cell->raise();
        cell->show();
        // A cell shown under an index another cell held replaces it.
        if (AnimatedTableViewCell *previous = m_visibleCells.value(index); previous && previous != cell)
            queueCell(previous);
        m_visibleCells.insert(index, cell);
    }
    updateOverlay();
}

void AnimatedTableView::scrollViewDidScroll()
{
    // Cells leaving the view are queued first, so the data source can dequeue them again while the
    // missing ones are requested.
    removeInvisibleCells();
    addMissingCells();
    // The scroll area repaints what it exposes; the table's own marks follow the new range.
    updateOverlay();
}
