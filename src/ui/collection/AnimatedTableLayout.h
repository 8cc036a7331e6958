#pragma once
#include <ui/controls/EdgeInsets.h>

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

/// The geometry of the animated list and grid views, without a widget: how many columns and
/// rows a count takes, where every cell sits, how large the content is, and which indexes lie
/// under the visible rectangle. Coordinates grow downwards (the table is a flipped view).
namespace AnimatedTableLayout {

/// Layout types; any other value lays nothing out.
enum LayoutType : qint32 { Grid = 0, OneRow = 1, OneColumn = 2 };

/// The value of an index search that found nothing.
inline constexpr qint64 kNotFound = std::numeric_limits<qint64>::max();

/// Left inset + width + right inset, as a single-precision value.
float totalWidth(const QSizeF &cellSize, const EdgeInsets &cellInsets);
/// Top inset + height + bottom inset, as a single-precision value.
float totalHeight(const QSizeF &cellSize, const EdgeInsets &cellInsets);

/// Columns, rows and the adjusted cell size of a count.
struct CountLayout
{
    quint64 columns = 0;
    quint64 rows = 0;
    QSizeF cellSize;
    friend bool operator==(const CountLayout &, const CountLayout &) = default;
};

/// What a layout reads: the scroll view's size (W x H), the insets, the cell size and the flags.
struct LayoutParameters
{
    qint32 layoutType = OneRow;
    QSizeF scrollSize;
    EdgeInsets boundsInsets;
    EdgeInsets cellInsets;
    QSizeF cellSize;
    bool shouldFitCellsToWidth = false;
};

/// Columns, rows and cell size for `count` cells. A grid narrower than one slot (or at most
/// half a slot when fitting to width) gets no columns and no rows; any other layout type keeps
/// the cell size and gives 0 x 0.
CountLayout adjustLayoutForCount(const LayoutParameters &parameters, qint64 count);

/// The origin of every cell and the table's new size.
struct OriginsLayout
{
    std::vector<QPointF> origins;
    /// Unset for a layout type that does not size the table.
    std::optional<QSizeF> frameSize;
};

/// Per-cell width of a one-row layout; std::nullopt where the data source gives none.
using CellWidthFunction = std::function<std::optional<float>(qint64 index)>;

/// Origins of `count` cells laid out as `layout` (parameters.cellSize is the adjusted size).
/// `hasDifferentCellsWidth` and `widthForCell` apply to the one-row layout only; `extraSpace`
/// widens a one-row content after its last cell.
OriginsLayout originsForCount(const LayoutParameters &parameters, const CountLayout &layout,
                              qint64 count, bool hasDifferentCellsWidth,
                              const CellWidthFunction &widthForCell, float extraSpace);

/// The index at (column, row), read from the point's x and y; kNotFound outside the grid or
/// past the count.
qint64 indexOfCellAtPosition(const QPointF &position, quint64 columns, quint64 rows,
                             qint64 count);

/// A range of indexes: location, length.
struct IndexRange
{
    qint64 location = 0;
    qint64 length = 0;
    bool contains(qint64 index) const
    {
        return index >= location && index - location < length;
    }
    friend bool operator==(const IndexRange &, const IndexRange &) = default;
};

/// The indexes whose slots meet the visible rectangle widened along the layout's direction:
/// two slots on each side of a row or a column, one grid row. Always within [0, count): empty
/// when the first index does not exist; a grid always includes the row under the top edge.
IndexRange visibleRange(const LayoutParameters &parameters, const CountLayout &layout,
                        const QRectF &visibleRect, qint64 count);

} // namespace AnimatedTableLayout
