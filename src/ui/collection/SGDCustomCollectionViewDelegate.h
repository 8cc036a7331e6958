#pragma once
#include <QtGlobal>

class IndexSet;

/// The owner of the spread grid (the inspector panel's spread grid section), which carries out
/// what the grid asks for.
class SGDCustomCollectionViewDelegate
{
public:
    virtual ~SGDCustomCollectionViewDelegate() = default;
    /// A drag changed the order: the spreads at `indexes` go to `toIndexes`. The owner moves them
    /// in the album and refills the grid.
    virtual void insertIndexesToIndexes(const IndexSet &indexes, const IndexSet &toIndexes) = 0;
    /// Show the spread of record `index` in the project window, selecting it when `selectSpread`.
    virtual void shouldJumpToObjectAtIndexAndSelectSpread(qint64 index, bool selectSpread)
    {
        (void)index, (void)selectSpread;
    }
    /// Cut (0), copy (1), paste (2) or delete (3) the spreads at `indexes`.
    virtual void runSpreadCRUDOperationForSpreadAtIndexes(qint64 operation,
                                                          const IndexSet &indexes) = 0;
    /// The project's total of open proofing tasks (the grid does not ask it).
    virtual qint64 incompleteTaskCount() { return 0; }
    /// After each spread operation: the owner refills the grid and the status area.
    virtual void updateContentDidFinish() {}
};
