#pragma once
#include <QList>
#include <QRectF>
#include <QSizeF>

class QScrollBar;

/// A horizontally scrolling strip of cells as the scroll synchroniser sees it: the spreads list
/// or the timeline. Geometry is in the coordinates of the strip's cell table (x grows to the
/// right, the visible part begins at the scroll bar's value). Main thread.
class ScrollSyncStrip
{
public:
    virtual ~ScrollSyncStrip() = default;
    /// The horizontal scroll bar; its value is the x origin of the visible part, and every change
    /// of it counts as a scroll of the strip.
    virtual QScrollBar *syncScrollBar() const = 0;
    /// Width and height of the visible part (a hidden strip keeps its last size).
    virtual QSizeF syncVisibleSize() const = 0;
    virtual qint64 syncCellsCount() const = 0;
    /// The rectangle of the cell at the index, whether or not its cell is shown.
    virtual QRectF syncRectForCellAtIndex(qint64 index) const = 0;
    /// Every index from 0 to the cell count - 1 whose rectangle intersects `rect`, ascending.
    virtual QList<qint64> syncIndexesOfCellsInRect(const QRectF &rect) const = 0;
    /// The strip shows a cell for the index now (cells exist only over the visible range).
    virtual bool syncIsCellShownAtIndex(qint64 index) const = 0;
    /// One cell pitch: left inset, cell width and right inset.
    virtual double syncTotalCellWidth() const = 0;
};
