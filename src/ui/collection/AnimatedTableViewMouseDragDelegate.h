#pragma once
#include <QtGlobal>

class AnimatedTableView;
class IndexSet;

/// The owner of reorderings by mouse.
class AnimatedTableViewMouseDragDelegate
{
public:
    virtual ~AnimatedTableViewMouseDragDelegate() = default;
    /// A reordering was committed: the cells at `indexes` go to `toIndexes`. The delegate moves
    /// its model items and reloads.
    virtual void tableViewDidExchangeCellsAtIndexesToIndexes(AnimatedTableView *tableView,
                                                             const IndexSet &indexes,
                                                             const IndexSet &toIndexes) = 0;
    /// Sent by a table that finishes its own reordering (before the cell at `index`, else
    /// after it).
    virtual void tableViewShouldInsertCellsAtIndexesToIndexBeforeCell(AnimatedTableView *tableView,
                                                                      const IndexSet &indexes,
                                                                      qint64 index, bool beforeCell)
    {
        (void)tableView, (void)indexes, (void)index, (void)beforeCell;
    }
};
