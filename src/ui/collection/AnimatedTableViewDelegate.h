#pragma once
#include <QtGlobal>

#include <optional>

class AnimatedTableView;
class IndexSet;

/// What a table tells its owner about the selection and its cells' requests.
class AnimatedTableViewDelegate
{
public:
    virtual ~AnimatedTableViewDelegate() = default;
    /// The selection changed; `indexes` is the table's own selection (not a copy).
    virtual void tableViewDidSelectCellsAtIndexes(AnimatedTableView *tableView,
                                                  const IndexSet &indexes) = 0;
    virtual void tableViewDidDoubleClickCellAtIndex(AnimatedTableView *tableView, qint64 index)
    {
        (void)tableView, (void)index;
    }
    /// The user pressed a cell's delete button; answers whether the cells were deleted.
    /// std::nullopt (the default) is a delegate that does not take delete requests.
    virtual std::optional<bool> tableViewDidSelectToDeleteCellsAtIndexes(
        AnimatedTableView *tableView, const IndexSet &indexes)
    {
        (void)tableView, (void)indexes;
        return std::nullopt;
    }
};
