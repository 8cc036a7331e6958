// Cell geometry and hit testing: rectangles of indexes, and cells, indexes and dividers under
// points and in rectangles.
#include "AnimatedTableView.h"

#include "AnimatedTableViewCell.h"
#include "AnimatedTableViewDataSource.h"
#include "CellGeometry.h"

#include <cmath>

// Grid and single-column layouts give a cell the uniform m_sizeOfCell, while a row asks
// perCellWidth and perCellHeight for the index. An unknown layout or an index outside the origins
// yields a cell-sized rectangle at 0,0 rather than an empty one, so callers cannot detect a bad
// index by testing for emptiness.
QRectF AnimatedTableView::rectForCellAtIndex(qint64 index) const
{
    const qreal w = m_sizeOfCell.width();
    const qreal h = m_sizeOfCell.height();
    const QRectF fallback(0, 0, w, h);
    const bool gridOrColumn = m_cellsLayoutType == AnimatedTableLayout::Grid
                              || m_cellsLayoutType == AnimatedTableLayout::OneColumn;
    const bool row = m_cellsLayoutType == AnimatedTableLayout::OneRow;
    if (!gridOrColumn && !row)
        return fallback;
    // Until origins have been calculated, any index maps to the first slot. With a left bounds
    // inset of 10 and a left cell inset of 5, that slot starts at x = 15.
    if (m_arrayOrigins.empty()) {
        const QPointF first(m_boundsInsets.left + m_cellInsets.left,
                            m_boundsInsets.top + m_cellInsets.top);
        if (gridOrColumn)
            return QRectF(first, QSizeF(w, h));
        return QRectF(first, QSizeF(perCellWidth(index), perCellHeight(index)));
    }
    if (index < 0 || quint64(index) >= m_arrayOrigins.size())
        return fallback;
    const QPointF origin = m_arrayOrigins[size_t(index)];
    if (gridOrColumn)
        return QRectF(origin, QSizeF(w, h));
    return QRectF(origin, QSizeF(perCellWidth(index), perCellHeight(index)));
}

AnimatedTableViewCell *AnimatedTableView::cellAtIndex(qint64 index) const
{
    if (index < 0 || index >= m_cellsCount)
        return nullptr;
    // The result is also null for a valid index whose cell is scrolled out of view, because the
    // map holds just the shown cells.
    return m_visibleCells.value(index);
}

AnimatedTableViewCell *AnimatedTableView::cellAtPoint(const QPointF &point) const
{
    // The test uses the widget's current geometry, so a cell in the middle of an animation is hit
    // where it is drawn and not at its final slot. The map runs in index order, so the lowest
    // index wins where cells overlap.
    for (AnimatedTableViewCell *cell : m_visibleCells) {
        if (CellGeometry::rectContainsPoint(QRectF(cell->geometry()), point))
            return cell;
    }
    return nullptr;
}

AnimatedTableViewCell *AnimatedTableView::cellInRect(const QRectF &rect) const
{
    for (AnimatedTableViewCell *cell : m_visibleCells) {
        if (CellGeometry::rectsIntersect(QRectF(cell->geometry()), rect))
            return cell;
    }
    return nullptr;
}

QList<AnimatedTableViewCell *> AnimatedTableView::cellsInRect(const QRectF &) const
{
    return {};
}

// Works from the origins instead of the widgets, so it also finds cells that are not shown. A
// point in the gap between two cells gives kNotFound.
qint64 AnimatedTableView::indexOfCellAtPoint(const QPointF &point) const
{
    const qreal h = m_sizeOfCell.height();
    for (size_t k = 0; k < m_arrayOrigins.size(); ++k) {
        const QRectF hit(m_arrayOrigins[k], QSizeF(perCellWidth(qint64(k)), h));
        if (CellGeometry::rectContainsPoint(hit, point))
            return qint64(k);
    }
    return kNotFound;
}

qint64 AnimatedTableView::indexOfCellIncludingInsetsConditionBlock(
    const QPointF &point, const InsetsCondition &condition) const
{
    if (!condition)
        return kNotFound;
    const qreal h = m_sizeOfCell.height();
    const qint64 originsCount = qint64(m_arrayOrigins.size());
    // This query is const, but the data source callback is handed a non-const table.
    auto *self = const_cast<AnimatedTableView *>(this);
    for (qint64 k = 0; k < originsCount; ++k) {
        EdgeInsets insets = m_cellInsets;
        // Insets from the data source replace the table's default as a whole for that cell; an
        // empty optional keeps the default.
        if (m_dataSource) {
            if (const std::optional<EdgeInsets> own =
                    m_dataSource->tableViewCellInsetsForCellAtIndex(self, k))
                insets = *own;
        }
        const QPointF origin = m_arrayOrigins[size_t(k)];
        // The slot grows outwards by its insets. An origin at x = 100 with width 50 and insets of
        // 4 left and 6 right covers x from 96 to 156.
        const QRectF rect(origin.x() - insets.left, origin.y() - insets.top,
                          perCellWidth(k) + insets.left + insets.right,
                          h + insets.top + insets.bottom);
        // The scan goes upwards and stops at the first match, so where two grown rectangles touch
        // or overlap the lower index wins.
        if (condition(k, originsCount, point, rect))
            return k;
    }
    return kNotFound;
}

qint64 AnimatedTableView::indexOfCellAtPointIncludingInsets(const QPointF &point) const
{
    return indexOfCellIncludingInsetsConditionBlock(
        point, [](qint64, qint64, const QPointF &p, const QRectF &rect) {
            return CellGeometry::rectContainsPoint(rect, p);
        });
}

// The vertical position is ignored. A point on an edge shared by two cells belongs to the lower
// index, and a point right of the last cell gives kNotFound.
qint64 AnimatedTableView::indexOfCellAtPointIncludingInsetsOnlyByXPosition(const QPointF &point) const
{
    return indexOfCellIncludingInsetsConditionBlock(
        point, [](qint64 k, qint64, const QPointF &p, const QRectF &rect) {
            // Every point left of the first cell counts as the first cell; both edges count.
            return (k == 0 && p.x() < rect.left())
                   || (p.x() >= rect.left() && p.x() <= rect.left() + rect.width());
        });
}

// Divider d lies between cells d and d + 1. The slot number k comes from x, then the rectangle of
// cell k decides the side: left of it is divider k - 1, right of it divider k. With slots of 110
// and cell 2 spanning 220 to 320, x = 325 gives k = 2 and divider 2, provided there are at least
// three columns.
qint64 AnimatedTableView::indexOfDividerFromPoint(const QPointF &point) const
{
    if (m_cellsLayoutType != AnimatedTableLayout::OneRow || m_cellsCount < 1)
        return kNotFound;
    const float slot = totalCellWidth();
    // Written as a negation so that NaN is refused together with zero and negative widths; the
    // division below needs a positive slot.
    if (!(slot > 0))
        return kNotFound;
    const qint64 k = qint64(std::floor(point.x() / double(slot)));
    const QRectF r = rectForCellAtIndex(k);
    const qint64 lastDivider = qint64(m_columnsCount) - 1;
    if (CellGeometry::rectContainsPoint(r, point))
        return kNotFound;
    if (point.x() < r.x())
        return k == 0 ? kNotFound : std::min(k - 1, lastDivider);
    if (point.x() > r.x() + r.width())
        return std::min(k, lastDivider);
    // Reached when x is within the span of cell k but the point misses the cell, for instance
    // above or below it.
    return k;
}

// Returns the two cells beside the divider instead of its number. Unlike the lookup above, a point
// directly above or below a cell gives an empty set.
IndexSet AnimatedTableView::cellsIndexesOfDividerFromPoint(const QPointF &point) const
{
    if (m_cellsLayoutType != AnimatedTableLayout::OneRow || m_cellsCount < 1)
        return {};
    const float slot = totalCellWidth();
    if (!(slot > 0))
        return {};
    // The left bounds inset is taken off before dividing. With an inset of 10 and slots of 110, x
    // = 118 gives 108 / 110 and so k = 0; if cell 0 spans 10 to 110, the point is right of it and
    // the result is cells 0 and 1.
    const qint64 k = qint64(std::floor((point.x() - m_boundsInsets.left) / double(slot)));
    const QRectF r = rectForCellAtIndex(k);
    const qint64 lastDivider = qint64(m_columnsCount) - 1;
    if (CellGeometry::rectContainsPoint(r, point))
        return {};
    if (point.x() < r.x()) {
        // The first cell has no divider on its left.
        if (k <= 0)
            return {};
        const qint64 d = std::min(k - 1, lastDivider);
        return IndexSet{d, k};
    }
    if (point.x() > r.x() + r.width()) {
        const qint64 d = std::min(k, lastDivider);
        return IndexSet{d, d + 1};
    }
    return {};
}

// Tests the calculated rectangles of the whole table, not the widgets, so a rubber band also picks
// up cells that are not currently shown.
IndexSet AnimatedTableView::indexesOfCellsInRect(const QRectF &rect) const
{
    IndexSet indexes;
    for (qint64 k = 0; k < m_cellsCount; ++k) {
        if (CellGeometry::rectsIntersect(rectForCellAtIndex(k), rect))
            indexes.addIndex(k);
    }
    return indexes;
}

qint64 AnimatedTableView::indexOfCellAtPosition(const QPointF &position) const
{
    // Takes just the position and the counts of columns, rows and cells; neither the origins nor
    // the shown cells are consulted.
    return AnimatedTableLayout::indexOfCellAtPosition(position, m_columnsCount, m_rowsCount,
                                                      m_cellsCount);
}
