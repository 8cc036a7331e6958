#pragma once
#include <foundation/LeftRightIndexes.h>
#include <platform/IndexSet.h>
#include <ui/controls/EdgeInsets.h>

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <set>
#include <vector>

/// The numbers of the timeline strip, in points.
namespace TimelineMetrics {

/// Above and below the row of thumbnails.
inline constexpr double kBoundsVerticalInset = 19;
/// Half the gap between two cells of one spread (18 points in all).
inline constexpr double kInsetInsideSpread = 9;
/// Half the gap between two spreads (34 points in all).
inline constexpr double kInsetAtSpreadEdge = 17;
inline constexpr double kDividerWidth = 10;
/// One mark of the drop place, and the gap between two marks.
inline constexpr double kDropMarkSide = 8;
inline constexpr double kDropMarkGap = 6;
inline constexpr int kMaxDropMarks = 6;

/// The row's height in a panel of that height.
float rowHeight(double panelHeight);
/// A cell for a thumbnail of that size: landscape and square ones are a row height wide,
/// portrait ones a row height high; without a thumbnail (an empty size) a square of the row
/// height. Both sides rounded to whole points.
QSizeF cellSize(const QSizeF &thumbnailSize, float rowHeight);
/// 9 on each side, 17 on a side that touches a spread boundary (`dividers` holds the last
/// timeline index of every spread); top and bottom 0.
EdgeInsets cellInsets(qint64 index, const std::set<qint64> &dividers);
/// 19 above and below; left and right so that the first and the last cell can stand in the
/// middle of a panel `panelWidth` wide.
EdgeInsets boundsInsets(double panelWidth, float firstCellWidth, float lastCellWidth);

/// A gap pair whose left side means "before the first cell": -1 and kNotFound alike.
inline bool isBeforeFirstCell(const LeftRightIndexes &gap)
{
    return gap.left == -1 || gap.left == LeftRightIndexes::kNotFound;
}

} // namespace TimelineMetrics

/// Where a drop or a reordering would land: before or after which cell.
enum class TimelineDropStyle : qint32 {
    None = -1,              ///< no target cell, or past the last cell
    BeforeInSpread = 0,     ///< before the target cell inside its spread, or before the first
    AfterInSpread = 1,      ///< after the target cell inside its spread
    BeforeSpreadStart = 3,  ///< before the target cell, the first of its spread
    AfterSpreadEnd = 4,     ///< after the target cell, the last of its spread
};

/// A drop lands before the target cell exactly for these two styles.
inline bool dropLandsBeforeCell(TimelineDropStyle style)
{
    return style == TimelineDropStyle::BeforeInSpread
           || style == TimelineDropStyle::BeforeSpreadStart;
}

struct TimelineDropPlace
{
    /// The target cell; the cell count past the end; kNotFound without one.
    qint64 endDraggingIndex = LeftRightIndexes::kNotFound;
    TimelineDropStyle style = TimelineDropStyle::None;
    /// x of the right edge of the marks; unset where the marks stay where they were.
    std::optional<double> centerOfDragPlace;
    friend bool operator==(const TimelineDropPlace &, const TimelineDropPlace &) = default;
};

/// The laid-out row of the timeline strip: every cell's rectangle and insets, the dividers and
/// the bounds, in the strip's coordinates (y down). It answers the strip's hit tests, the drop
/// place and the rectangles the strip draws, without a widget. Cells are in timeline order and
/// grow to the right, so lookups by x are binary searches.
class TimelineRowGeometry
{
public:
    struct Cell
    {
        QRectF rect;
        double leftInset = 0;
        double rightInset = 0;
        friend bool operator==(const Cell &, const Cell &) = default;
    };

    TimelineRowGeometry() = default;
    /// Lays the cells out in one row: each after its left inset, centred vertically in a strip
    /// as high as `scrollSize`; the strip is at least as large as the scroll area.
    static TimelineRowGeometry layOut(const std::vector<QSizeF> &cellSizes,
                                      const std::set<qint64> &dividers, const EdgeInsets &bounds,
                                      const QSizeF &scrollSize);

    qint64 count() const { return qint64(m_cells.size()); }
    const std::vector<Cell> &cells() const { return m_cells; }
    const std::set<qint64> &dividers() const { return m_dividers; }
    bool isDivider(qint64 index) const { return m_dividers.count(index) > 0; }
    EdgeInsets bounds() const { return m_bounds; }
    QSizeF frameSize() const { return m_frameSize; }
    /// The cell's rectangle; the zero rectangle for an index outside the row.
    QRectF rect(qint64 index) const;
    double leftInset(qint64 index) const;
    double rightInset(qint64 index) const;

    /// The cell whose rectangle holds the point; kNotFound for none.
    qint64 indexOfCellAtPoint(const QPointF &point) const;
    /// The same with each rectangle widened by its insets.
    qint64 indexOfCellAtPointIncludingInsets(const QPointF &point) const;
    /// The cell whose left edge is the last one at or left of x (see the strip's gap test).
    qint64 nearestLeftCellIndex(const QPointF &point, bool forDrop) const;
    /// The gap under the point, or none: (-1, 0) before the first cell.
    std::optional<LeftRightIndexes> gapAtPoint(const QPointF &point, bool dragging) const;
    /// The drop place for the pointer at `point`; `tapedIndex` is the cell the drag started
    /// from (kNotFound for none), `ghostHasImages` whether the ghost spread holds images.
    TimelineDropPlace dropPlace(const QPointF &point, qint64 tapedIndex,
                                bool ghostHasImages) const;
    /// x of the left edge of the faint divider for the pointer at `point`, shown only in a gap
    /// inside a spread; none elsewhere.
    std::optional<double> potentialDividerX(const QPointF &point) const;

    /// The dividers: one before the first spread (when there is a divider at all), then one in
    /// the middle of every gap between two spreads.
    QList<QRectF> dividerFrames() const;
    /// The grey area behind the cells at `indexes` (the elements of the active spread); the
    /// zero-wide area at y 1 when none.
    QRectF activeArea(const QList<qint64> &indexes) const;
    /// One area per index of the selected spreads' elements.
    QList<QRectF> selectedSpreadAreas(const IndexSet &indexes) const;
    /// The column of `count` marks (at most six) whose right edge is `center`, centred
    /// vertically.
    QList<QRectF> dropMarks(double center, qint64 count) const;

private:
    std::vector<Cell> m_cells;
    std::set<qint64> m_dividers;
    EdgeInsets m_bounds;
    QSizeF m_frameSize;
};
