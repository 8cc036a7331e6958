#pragma once
#include <ui/controls/EdgeInsets.h>

#include <QRectF>
#include <QSizeF>

#include <optional>

class AnimatedTableView;
class AnimatedTableViewCell;

/// Where a table gets its cells. The first three operations are required; an optional one
/// whose default returns std::nullopt (or null) is one the data source does not answer, and the
/// table then keeps the value it had (insets) or falls back to the common size.
class AnimatedTableViewDataSource
{
public:
    virtual ~AnimatedTableViewDataSource() = default;

    virtual qint64 numberOfCellsInTableView(AnimatedTableView *tableView) = 0;
    /// A configured cell for the index: taken from `dequeueReusableCellWithIdentifier` (check
    /// its class: every queued cell files under "cell") or new; null when there is none. The
    /// table takes the cell over as its child.
    virtual AnimatedTableViewCell *tableViewCellForIndex(AnimatedTableView *tableView,
                                                         qint64 index) = 0;
    /// The common cell size before the layout adjusts it.
    virtual QSizeF sizeForCellsInTableView(AnimatedTableView *tableView) = 0;

    virtual std::optional<EdgeInsets> boundsInsetsForTableView(AnimatedTableView *tableView)
    {
        (void)tableView;
        return std::nullopt;
    }
    virtual std::optional<EdgeInsets> cellInsetsForTableView(AnimatedTableView *tableView)
    {
        (void)tableView;
        return std::nullopt;
    }
    /// Insets of one cell for the hit test that includes insets.
    virtual std::optional<EdgeInsets> tableViewCellInsetsForCellAtIndex(AnimatedTableView *tableView,
                                                                         qint64 index)
    {
        (void)tableView, (void)index;
        return std::nullopt;
    }
    /// Width of one cell of a one-row table whose cells differ in width.
    virtual std::optional<float> widthForCellAtIndexInTableView(qint64 index,
                                                                AnimatedTableView *tableView)
    {
        (void)index, (void)tableView;
        return std::nullopt;
    }
    /// Height of one cell of a one-row table whose cells differ in height.
    virtual std::optional<float> heightForCellAtIndexInTableView(qint64 index,
                                                                 AnimatedTableView *tableView)
    {
        (void)index, (void)tableView;
        return std::nullopt;
    }
    /// Never called by the table: panels build their cells with it from
    /// `tableViewCellForIndex` (with a null rectangle).
    virtual AnimatedTableViewCell *tableViewCellForIndexWithRect(AnimatedTableView *tableView,
                                                                 qint64 index, const QRectF &rect)
    {
        (void)tableView, (void)index, (void)rect;
        return nullptr;
    }
    /// Extra content width after the last cell of a one-row table.
    virtual std::optional<float> extraSpaceOnTheRightSideForTableView(AnimatedTableView *tableView)
    {
        (void)tableView;
        return std::nullopt;
    }
};
