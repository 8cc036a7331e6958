/*
 * Works out table geometry as plain arithmetic, with no widget and no stored state.
 * adjustLayoutForCount turns a cell count into columns, rows and an adjusted cell size;
 * originsForCount takes that result and gives the cell origins and the content size; visibleRange
 * uses it to map a visible rectangle back to a run of indexes. The last two read the cell size
 * from the CountLayout rather than from the parameters, so a layout computed for another count or
 * scroll size gives positions that do not match.
 */
#include "AnimatedTableLayout.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

namespace AnimatedTableLayout {

namespace {

// Columns as a whole number from a single-precision quotient; negative and non-finite give 0.
quint64 wholeColumns(float value)
{
    // The test comes before the cast because converting NaN, infinity or a value of -1 or less to
    // an unsigned integer is undefined in C++.
    if (!std::isfinite(value) || value <= 0)
        return 0;
    return quint64(value);
}

quint64 rowsForColumns(qint64 count, quint64 columns)
{
    // Zero columns would divide by zero below, and a negative count would turn into a huge
    // unsigned number.
    if (columns == 0 || count <= 0)
        return 0;
    // Division rounded up: 10 cells in 4 columns give (10 + 3) / 4 = 3 rows, the last one holding
    // 2 cells.
    return (quint64(count) + columns - 1) / columns;
}

} // namespace

float totalWidth(const QSizeF &cellSize, const EdgeInsets &cellInsets)
{
    return float(cellInsets.left + cellSize.width() + cellInsets.right);
}

float totalHeight(const QSizeF &cellSize, const EdgeInsets &cellInsets)
{
    return float(cellInsets.top + cellSize.height() + cellInsets.bottom);
}

CountLayout adjustLayoutForCount(const LayoutParameters &p, qint64 count)
{
    const qreal w = p.cellSize.width();
    const qreal h = p.cellSize.height();
    const qreal scrollWidth = p.scrollSize.width();
    const qreal scrollHeight = p.scrollSize.height();
    const EdgeInsets &bi = p.boundsInsets;
    const EdgeInsets &ci = p.cellInsets;
    const qint64 n = std::max<qint64>(count, 0);

    CountLayout layout{.columns = 0, .rows = 0, .cellSize = p.cellSize};
    switch (p.layoutType) {
    case Grid: {
        const float slot = totalWidth(p.cellSize, ci);
        const float available = float(scrollWidth - bi.left - bi.right);
        // With slots of 100, a free width of 250 gives ceil(2.5 - 0.5) = 2 columns and 260 gives
        // ceil(2.1) = 3. Three slots are then wider than the free width, since this branch returns
        // with the cell size unchanged.
        if (p.shouldFitCellsToWidth) {
            // The nearest whole number of slots; an exact half rounds down.
            layout.columns = slot > 0 ? wholeColumns(std::ceil(available / slot - 0.5f)) : 0;
            layout.rows = rowsForColumns(n, layout.columns);
            return layout;
        }
        // Only whole slots count here, and the remainder goes into the cells. A 90 x 45 cell with
        // side insets of 5 in a 360-wide view without bounds insets gives floor(3.6) = 3 columns,
        // a width of 360 / 3 - 10 = 110 and a height of 110 / 2 = 55.
        layout.columns = slot > 0 ? wholeColumns(std::floor(available / slot)) : 0;
        layout.rows = rowsForColumns(n, layout.columns);
        // The cells widen to fill the whole scroll width and keep their shape.
        const qreal widened =
            layout.columns > 0 ? scrollWidth / qreal(layout.columns) - ci.left - ci.right : 0;
        // A cell height of 0 makes the ratio infinite or NaN, and a width of 0 makes it 0; in both
        // cases the original height is kept instead of dividing by the ratio.
        const float ratio = float(w) / float(h);
        const qreal height = std::isfinite(ratio) && ratio > 0 ? qreal(float(widened) / ratio) : h;
        layout.cellSize = QSizeF(widened, height);
        return layout;
    }
    case OneRow: {
        // The single row is reported even for a count of 0; the columns carry the count.
        layout.rows = 1;
        layout.columns = quint64(n);
        const qreal height = scrollHeight - (bi.top + bi.bottom + ci.top + ci.bottom);
        // The width follows the cell's proportions and is rounded to a whole number: 190 of free
        // height and a 160 x 90 cell give floor(337.78 + 0.5) = 338. A cell of height 0 has no
        // proportions to keep and becomes square.
        const qreal width = h == 0 ? height : std::floor(height * w / h + 0.5);
        layout.cellSize = QSizeF(width, height);
        return layout;
    }
    case OneColumn: {
        layout.rows = quint64(n);
        layout.columns = 1;
        const qreal width = scrollWidth - (bi.left + bi.right + ci.left + ci.right);
        // The height is not rounded here, unlike the width of the one-row case.
        const qreal height = w == 0 ? width : width * h / w;
        layout.cellSize = QSizeF(width, height);
        return layout;
    }
    default:
        return layout;
    }
}

OriginsLayout originsForCount(const LayoutParameters &p, const CountLayout &layout, qint64 count,
                              bool hasDifferentCellsWidth, const CellWidthFunction &widthForCell,
                              float extraSpace)
{
    OriginsLayout result;
    const qint64 n = std::max<qint64>(count, 0);
    const qreal scrollWidth = p.scrollSize.width();
    const qreal scrollHeight = p.scrollSize.height();
    const EdgeInsets &bi = p.boundsInsets;
    const EdgeInsets &ci = p.cellInsets;
    const QSizeF cell = layout.cellSize;
    const float slotWidth = totalWidth(cell, ci);
    const float slotHeight = totalHeight(cell, ci);

    switch (p.layoutType) {
    case Grid: {
        const qreal contentWidth = qreal(layout.columns) * slotWidth + bi.left + bi.right;
        const qreal contentHeight = qreal(layout.rows) * slotHeight + bi.top + bi.bottom;
        result.frameSize = QSizeF(std::max(scrollWidth, contentWidth),
                                  std::max(scrollHeight, contentHeight));
        // The index arithmetic below divides by the column count. The frame size is already set at
        // this point, so the caller still gets one, with no origins.
        if (layout.columns == 0)
            return result;
        result.origins.reserve(size_t(n));
        for (qint64 k = 0; k < n; ++k) {
            // Cells fill row by row: with 3 columns, index 7 lands in row 2, column 1. Each origin
            // is multiplied out from the index, so rounding errors do not add up along the grid.
            const qint64 row = k / qint64(layout.columns);
            const qint64 column = k % qint64(layout.columns);
            result.origins.emplace_back(bi.left + ci.left + qreal(column) * slotWidth,
                                        bi.top + ci.top + qreal(row) * slotHeight);
        }
        return result;
    }
    case OneColumn: {
        const qreal contentHeight = bi.top + bi.bottom + qreal(n) * slotHeight;
        result.frameSize = QSizeF(scrollWidth, std::max(scrollHeight, contentHeight));
        result.origins.reserve(size_t(n));
        const qreal step = ci.top + cell.height() + ci.bottom;
        qreal y = bi.top + ci.top;
        for (qint64 k = 0; k < n; ++k, y += step)
            result.origins.emplace_back(bi.left + ci.left, y);
        return result;
    }
    case OneRow: {
        qreal contentHeight = scrollHeight;
        qreal contentWidth = bi.left + bi.right;
        const qreal y = bi.top + ci.top;
        qreal x = bi.left + ci.left;
        result.origins.reserve(size_t(n));
        if (hasDifferentCellsWidth) {
            for (qint64 k = 0; k < n; ++k) {
                result.origins.emplace_back(x, y);
                // An empty function or an index without an answer falls back to the width of the
                // layout.
                const std::optional<float> answered =
                    widthForCell ? widthForCell(k) : std::optional<float>();
                const qreal width = answered ? qreal(*answered) : std::round(cell.width());
                // The content grows by the exact answered width while the next origin moves by a
                // rounded step: an answer of 50.5 with side insets of 2 adds 54.5 to the content
                // and 55 to x.
                contentWidth += answered ? width + ci.left + ci.right : qreal(slotWidth);
                x += std::round(width + ci.right + ci.left);
            }
        } else {
            contentWidth = std::round(bi.left + bi.right + qreal(n) * slotWidth);
            contentHeight = std::round(bi.top + bi.bottom + qreal(slotHeight));
            const qreal step = std::round(cell.width() + ci.right + ci.left);
            for (qint64 k = 0; k < n; ++k, x += step)
                result.origins.emplace_back(x, y);
        }
        // The extra space is added before the comparison with the scroll width, so it shows only
        // once it no longer fits: content of 450 plus 30 in a 500-wide view still gives 500.
        contentWidth += extraSpace;
        result.frameSize = QSizeF(std::round(std::max(scrollWidth, contentWidth)),
                                  std::round(std::max(scrollHeight, contentHeight)));
        return result;
    }
    default:
        return result;
    }
}

qint64 indexOfCellAtPosition(const QPointF &position, quint64 columns, quint64 rows, qint64 count)
{
    const double u = position.x();
    const double v = position.y();
    // The negated comparisons also turn away NaN, which a plain u < 0 would let through to the
    // integer casts.
    if (!(u >= 0) || !(v >= 0) || u >= double(columns) || v >= double(rows))
        return kNotFound;
    // The point (1.5, 2.2) in 4 columns gives 2 * 4 + 1 = 9. The last row may be partly filled,
    // hence the separate check against the count.
    const qint64 k = qint64(std::floor(v)) * qint64(columns) + qint64(std::floor(u));
    return k < count ? k : kNotFound;
}

IndexRange visibleRange(const LayoutParameters &p, const CountLayout &layout,
                        const QRectF &visibleRect, qint64 count)
{
    if (count <= 0)
        return {};
    // A first index outside the cells empties the range; an end past the count is cut back, and an
    // end before the first index gives length 0.
    const auto clipped = [count](qint64 first, qint64 end) -> IndexRange {
        if (first < 0 || first >= count)
            return {};
        end = std::min(end, count);
        return {first, std::max<qint64>(end - first, 0)};
    };

    switch (p.layoutType) {
    case OneColumn: {
        // The slot height, as the layout steps by it.
        const double h = totalHeight(layout.cellSize, p.cellInsets);
        if (!(h > 0))
            return {};
        double y = visibleRect.y() - 2 * h;
        const double height = visibleRect.height() + 4 * h;
        // The clamp moves the top edge but keeps the enlarged height. With slots of 50 and a
        // visible height of 200 at y = 0, the range ends at 400 / 50 = 8, four slots past the
        // visible ones.
        y = std::max(y, 0.0);
        const qint64 columns = qint64(layout.columns);
        return clipped(qint64(std::trunc(y / h)) * columns,
                       qint64(std::trunc((y + height) / h)) * columns);
    }
    case OneRow: {
        const float w = totalWidth(layout.cellSize, p.cellInsets);
        if (!(w > 0))
            return {};
        // With slots of 100, a visible span of 300 starting at 1000 becomes 700 starting at 800,
        // which gives indexes 8 to 14.
        float x = float(visibleRect.x()) - 2.0f * w;
        const float width = float(visibleRect.width()) + 4.0f * w;
        x = std::max(x, 0.0f);
        return clipped(qint64(std::trunc(x / w)), qint64(std::trunc((x + width) / w)));
    }
    default: {
        const float h = totalHeight(layout.cellSize, p.cellInsets);
        if (!(h > 0))
            return {};
        float y = float(visibleRect.y()) - h;
        const float height = float(visibleRect.height()) + 2.0f * h;
        y = std::max(y, 0.0f);
        const float v = y - float(p.boundsInsets.top);
        // The edge was moved up one row, so adding 1 comes back to the row under it: with rows of
        // 100, a top inset of 10 and a visible y of 250, floor(140 / 100) + 1 = 2.
        qint64 row = qint64(std::trunc(std::floor(v / h) + 1));
        // The row under the top edge is never left out (a top inset of 0 would skip it).
        const qint64 rowUnderTop =
            qint64(std::floor((float(visibleRect.y()) - float(p.boundsInsets.top)) / h));
        // The lower bound of 0 matters while the visible edge still lies inside the top inset,
        // where rowUnderTop is -1.
        row = std::max<qint64>(std::min(row, rowUnderTop), 0);
        // Looking up column 0 of the row is also the bounds check: no columns, a row past the last
        // one or an index past the count all give kNotFound.
        const qint64 first = indexOfCellAtPosition(QPointF(0, double(row)), layout.columns,
                                                   layout.rows, count);
        if (first == kNotFound)
            return {};
        // The height already includes two extra rows: a visible height of 250 with rows of 100
        // gives ceil(4.5) = 5 rows.
        const qint64 rows = qint64(std::trunc(std::ceil(height / h)));
        qint64 length = rows * qint64(layout.columns);
        if (first + length >= count)
            length = count - first;
        return {first, length};
    }
    }
}

} // namespace AnimatedTableLayout
