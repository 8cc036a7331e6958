#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class AnimatedTableViewCell;
class IndexSet;

/// What a cell of the animated list and grid views asks of its delegate (the table, or the
/// panel that made the cell). Every operation is optional: the defaults do nothing, which is
/// what a delegate that does not answer an operation means.
class AnimatedTableViewCellDelegate
{
public:
    virtual ~AnimatedTableViewCellDelegate() = default;
    /// The user pressed the cell's delete button (or chose a remove command for it).
    virtual void cellDidSelectToDeleteItself(AnimatedTableViewCell *cell) { (void)cell; }
    virtual void cellDidReceiveDoubleClick(AnimatedTableViewCell *cell) { (void)cell; }
    /// Image identifiers dropped on the cell.
    virtual void cellDidReceiveDropWithUUIDs(AnimatedTableViewCell *cell, const QStringList &uuids,
                                             bool withCMDPressed)
    {
        (void)cell, (void)uuids, (void)withCMDPressed;
    }
    /// Files dropped on the cell.
    virtual void cellDidReceiveDropWithPaths(AnimatedTableViewCell *cell, const QStringList &paths,
                                             bool withCMDPressed)
    {
        (void)cell, (void)paths, (void)withCMDPressed;
    }
    /// Cells of a table dropped on the cell.
    virtual void cellDidReceiveDropWithIndexes(AnimatedTableViewCell *cell,
                                               const IndexSet &indexes, bool withCMDPressed)
    {
        (void)cell, (void)indexes, (void)withCMDPressed;
    }
};
