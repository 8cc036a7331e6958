/*
 * Turns cell sizes and spread dividers into one horizontal row, then answers hit tests, drop
 * places and the frames to draw from it. The metric functions give sizes and insets; layOut adds
 * them up from left to right and stores the cells, dividers, bounds and frame size that the other
 * methods read. Cells are stored by ascending left edge, and the binary searches depend on that. A
 * divider is known by the index of the cell it follows, the last one of its spread. Drop and
 * divider queries move the point to the row's vertical middle, so that cells of different heights
 * are hit alike.
 */
#include "TimelineRowGeometry.h"

#include <ui/collection/CellGeometry.h>

#include <algorithm>
#include <cmath>

namespace {

// Rounding as the strip's coordinates are rounded: through a single-precision value, half away
// from zero.
double timelineRoundf(double value)
{
    return double(std::round(float(value)));
}

} // namespace

namespace TimelineMetrics {

float rowHeight(double panelHeight)
{
    return float(panelHeight - 2 * kBoundsVerticalInset);
}

QSizeF cellSize(const QSizeF &thumbnailSize, float rowHeight)
{
    // Without a usable thumbnail size the cell is a square of the row height.
    float width = rowHeight;
    float height = rowHeight;
    if (thumbnailSize.width() > 0 && thumbnailSize.height() > 0) {
        const float thumbWidth = float(thumbnailSize.width());
        const float thumbHeight = float(thumbnailSize.height());
        const float scale = rowHeight / thumbHeight;
        // A landscape thumbnail gets the row height as its width, a portrait one fills the height.
        // At row height 100, a 300 x 200 thumbnail becomes 100 x 67 and a 200 x 400 one becomes 50
        // x 100.
        width = thumbWidth >= thumbHeight ? thumbHeight * scale : thumbWidth * scale;
        width = std::round(width);
        // The height follows from the rounded width, which keeps the proportions close to those of
        // the thumbnail.
        height = std::round(thumbHeight * (width / thumbWidth));
    }
    return QSizeF(std::round(width), std::round(height));
}

EdgeInsets cellInsets(qint64 index, const std::set<qint64> &dividers)
{
    // With a divider at 2, cell 2 gets the spread-edge inset on its right and cell 3 on its left.
    // Cell 0 always has the inside inset on its left, and gapAtPoint relies on that.
    const bool endsSpread = dividers.count(index) > 0;
    const bool startsSpread = index > 0 && dividers.count(index - 1) > 0;
    return EdgeInsets{.top = 0,
                      .left = startsSpread ? kInsetAtSpreadEdge : kInsetInsideSpread,
                      .bottom = 0,
                      .right = endsSpread ? kInsetAtSpreadEdge : kInsetInsideSpread};
}

EdgeInsets boundsInsets(double panelWidth, float firstCellWidth, float lastCellWidth)
{
    // Half a panel less half a cell on each side leaves room to scroll the first and last cells to
    // about the middle. The right side rounds twice: for a panel of 1000 and cells 101 wide, the
    // left inset is 450 and the right 449.
    return EdgeInsets{
        .top = kBoundsVerticalInset,
        .left = timelineRoundf(panelWidth / 2 - double(firstCellWidth) / 2),
        .bottom = kBoundsVerticalInset,
        .right = timelineRoundf(panelWidth / 2 - timelineRoundf(double(lastCellWidth) / 2))};
}

} // namespace TimelineMetrics

TimelineRowGeometry TimelineRowGeometry::layOut(const std::vector<QSizeF> &cellSizes,
                                                const std::set<qint64> &dividers,
                                                const EdgeInsets &bounds, const QSizeF &scrollSize)
{
    TimelineRowGeometry row;
    row.m_dividers = dividers;
    row.m_bounds = bounds;
    row.m_cells.reserve(cellSizes.size());
    const double stripHeight = scrollSize.height();
    float total = float(bounds.left + bounds.right);
    double x = bounds.left;
    for (size_t i = 0; i < cellSizes.size(); ++i) {
        const EdgeInsets insets = TimelineMetrics::cellInsets(qint64(i), dividers);
        const QSizeF size = cellSizes[i];
        // Insets of neighbours add up rather than overlap: the space between two cells is the
        // right inset of one plus the left inset of the next.
        x += insets.left;
        // Centres the cell vertically; a cell 67 high in a strip of 110 starts at 22, rounded from
        // 21.5.
        const double y = timelineRoundf((stripHeight - size.height()) / 2);
        row.m_cells.push_back(Cell{.rect = QRectF(QPointF(x, y), size),
                                   .leftInset = insets.left,
                                   .rightInset = insets.right});
        x += size.width() + insets.right;
        total += float(insets.left + size.width() + insets.right);
    }
    // The row's uniform height is the scroll area's height less the bounds' insets, so the
    // content is never higher than the scroll area.
    row.m_frameSize = QSizeF(std::max(scrollSize.width(), double(total)), stripHeight);
    return row;
}

QRectF TimelineRowGeometry::rect(qint64 index) const
{
    // An index outside the row gives an empty rectangle here and a zero inset in the two methods
    // below, so callers need no check of their own.
    if (index < 0 || index >= count())
        return {};
    return m_cells[size_t(index)].rect;
}

double TimelineRowGeometry::leftInset(qint64 index) const
{
    return index >= 0 && index < count() ? m_cells[size_t(index)].leftInset : 0;
}

double TimelineRowGeometry::rightInset(qint64 index) const
{
    return index >= 0 && index < count() ? m_cells[size_t(index)].rightInset : 0;
}

qint64 TimelineRowGeometry::indexOfCellAtPoint(const QPointF &point) const
{
    // The last cell whose left edge is at or left of x is the only candidate.
    const auto after = std::upper_bound(
        m_cells.begin(), m_cells.end(), point.x(),
        [](double x, const Cell &cell) { return x < cell.rect.left(); });
    if (after == m_cells.begin())
        return LeftRightIndexes::kNotFound;
    const qint64 index = qint64(after - m_cells.begin()) - 1;
    return CellGeometry::rectContainsPoint(m_cells[size_t(index)].rect, point)
               ? index
               : LeftRightIndexes::kNotFound;
}

qint64 TimelineRowGeometry::indexOfCellAtPointIncludingInsets(const QPointF &point) const
{
    // Widened by their insets, neighbouring cells touch, so between the first and the last no x
    // falls into a gap. On a shared edge the search picks the right-hand cell.
    const auto widened = [](const Cell &cell) {
        return cell.rect.adjusted(-cell.leftInset, 0, cell.rightInset, 0);
    };
    const auto after = std::upper_bound(
        m_cells.begin(), m_cells.end(), point.x(),
        [&widened](double x, const Cell &cell) { return x < widened(cell).left(); });
    if (after == m_cells.begin())
        return LeftRightIndexes::kNotFound;
    const qint64 index = qint64(after - m_cells.begin()) - 1;
    return CellGeometry::rectContainsPoint(widened(m_cells[size_t(index)]), point)
               ? index
               : LeftRightIndexes::kNotFound;
}

qint64 TimelineRowGeometry::nearestLeftCellIndex(const QPointF &point, bool forDrop) const
{
    if (m_cells.empty())
        return -1;
    // Finds the first cell starting right of the point; the one before it is the answer. Left of
    // the first cell this gives -1, the same value as for an empty row.
    const auto firstRight = std::upper_bound(
        m_cells.begin(), m_cells.end(), point.x(),
        [](double x, const Cell &cell) { return x < cell.rect.left(); });
    if (firstRight != m_cells.end())
        return qint64(firstRight - m_cells.begin()) - 1;
    const qint64 last = count() - 1;
    if (forDrop)
        return last;
    const Cell &cell = m_cells.back();
    // Beyond the last cell, a point that is no drop counts only within twice the right inset. With
    // a right edge at 500 and an inset of 4, 507 still gives the last cell and 508 gives -1.
    return point.x() < cell.rect.right() + 2 * cell.rightInset ? last : -1;
}

std::optional<LeftRightIndexes> TimelineRowGeometry::gapAtPoint(const QPointF &point,
                                                                bool dragging) const
{
    if (m_cells.empty())
        return std::nullopt;
    // The limit is the left edge of the first cell. Left of it nearestLeftCellIndex would answer
    // -1, so cell 0 is taken directly and the space before the row becomes a gap too.
    const qint64 n = point.x() < m_bounds.left + TimelineMetrics::kInsetInsideSpread
                         ? 0
                         : nearestLeftCellIndex(point, dragging);
    if (n == -1)
        return std::nullopt;
    const QRectF cell = rect(n);
    if (CellGeometry::rectContainsPoint(cell, point))
        return std::nullopt;
    const qint64 columns = count();
    // Only cell 0 can lie right of the point, so this gap is always -1 and 0. After the last cell
    // the right index equals count(). Neither of these outer indexes names a cell.
    if (point.x() < cell.left())
        return LeftRightIndexes{.left = std::min(n - 1, columns - 1), .right = n};
    if (point.x() > cell.left() + cell.width()) {
        const qint64 left = std::min(n, columns - 1);
        return LeftRightIndexes{.left = left, .right = left + 1};
    }
    // Reached when the point is above or below a cell but within its width.
    return std::nullopt;
}

TimelineDropPlace TimelineRowGeometry::dropPlace(const QPointF &point, qint64 tapedIndex,
                                                 bool ghostHasImages) const
{
    const double height = m_frameSize.height();
    const QPointF q(point.x(), height / 2);
    const qint64 target = indexOfCellAtPointIncludingInsets(q);
    TimelineDropPlace place;
    if (target == LeftRightIndexes::kNotFound) {
        // The last cell's right inset still belongs to that cell, so this begins beyond it. The
        // index is then count(), one past the last cell.
        if (!m_cells.empty() && q.x() > m_cells.back().rect.right()) {
            const QRectF last = m_cells.back().rect;
            place.centerOfDragPlace =
                ghostHasImages ? last.right() + TimelineMetrics::kInsetInsideSpread + 3
                               : last.right() + TimelineMetrics::kInsetAtSpreadEdge
                                     + TimelineMetrics::kDividerWidth + 6;
            place.endDraggingIndex = count();
            place.style = TimelineDropStyle::None;
            return place;
        }
        const bool inside = q.x() >= 0 && q.x() < m_frameSize.width();
        // The space before the first cell means index 0. Otherwise, as when the point is left of
        // the frame, the caller's tapedIndex is handed back.
        place.endDraggingIndex = inside && q.x() < m_bounds.left ? 0 : tapedIndex;
        place.style = TimelineDropStyle::BeforeInSpread;
        return place;
    }
    const Cell &cell = m_cells[size_t(target)];
    const QRectF r = cell.rect;
    place.endDraggingIndex = target;
    // The index is the cell under the point for both halves, and the style tells the side. For a
    // cell at 100 that is 60 wide, 130 still counts as the left half. The insets belong to the
    // half they adjoin.
    if (q.x() <= r.x() + r.width() / 2) {
        // Cell 0 is handled first because it has no predecessor whose divider could be looked up.
        if (target == 0) {
            place.style = TimelineDropStyle::BeforeInSpread;
            place.centerOfDragPlace = m_bounds.left + 8 - 1;
        } else if (isDivider(target - 1)) {
            place.style = TimelineDropStyle::BeforeSpreadStart;
            place.centerOfDragPlace = r.x() - 4 + 1;
        } else {
            place.style = TimelineDropStyle::BeforeInSpread;
            place.centerOfDragPlace = r.x() - cell.leftInset + 3;
        }
    } else if (isDivider(target)) {
        place.style = TimelineDropStyle::AfterSpreadEnd;
        place.centerOfDragPlace = r.x() + r.width() + timelineRoundf(cell.rightInset / 2);
    } else {
        place.style = TimelineDropStyle::AfterInSpread;
        place.centerOfDragPlace = r.x() + r.width() + cell.rightInset + 3;
    }
    return place;
}

std::optional<double> TimelineRowGeometry::potentialDividerX(const QPointF &point) const
{
    const QPointF q(point.x(), m_frameSize.height() / 2);
    if (indexOfCellAtPoint(q) != LeftRightIndexes::kNotFound)
        return std::nullopt;
    // Tests the original point, not the centred one, so a pointer above or below the strip gets no
    // divider.
    if (!QRectF(QPointF(0, 0), m_frameSize).contains(point))
        return std::nullopt;
    const std::optional<LeftRightIndexes> gap = gapAtPoint(q, false);
    // No divider can go before the first cell or where one already stands.
    if (!gap || gap->left == -1 || isDivider(gap->left))
        return std::nullopt;
    const QRectF left = rect(gap->left);
    return left.x() + left.width() + rightInset(gap->left) - 5;
}

QList<QRectF> TimelineRowGeometry::dividerFrames() const
{
    QList<QRectF> frames;
    const double height = m_frameSize.height();
    if (m_dividers.empty() || m_cells.empty())
        return frames;
    // As soon as there is any divider, one more frame is added before the first cell, so the first
    // spread is marked on both sides. With a left bound of 450 it starts at 437, rounded from
    // 436.5.
    frames.append(QRectF(timelineRoundf(m_bounds.left - 13.5), 1, TimelineMetrics::kDividerWidth,
                         height - 1));
    for (qint64 divider : m_dividers) {
        // layOut stores the dividers unchecked, so those that match no cell are skipped here.
        if (divider < 0 || divider >= count())
            continue;
        const QRectF r = rect(divider);
        const double x =
            timelineRoundf(r.x() + r.width() + TimelineMetrics::kInsetAtSpreadEdge - 5);
        frames.append(QRectF(x, 1, TimelineMetrics::kDividerWidth, height - 1));
    }
    return frames;
}

QRectF TimelineRowGeometry::activeArea(const QList<qint64> &indexes) const
{
    QRectF area(0, 1, 0, m_frameSize.height());
    bool matched = false;
    for (qint64 index : indexes) {
        if (index < 0 || index >= count())
            continue;
        const Cell &cell = m_cells[size_t(index)];
        // The left edge comes from the first valid index and the widths are summed, so the result
        // covers the cells only if the indexes are consecutive and ascending.
        if (!matched)
            area.moveLeft(cell.rect.x() - cell.leftInset - 2.5 - 1);
        area.setWidth(area.width() + cell.rect.width() + cell.leftInset + cell.rightInset);
        matched = true;
    }
    // Of these 5 pixels 3.5 lie left of the cells, through the shift above, and 1.5 to the right.
    // Without a valid index the area keeps its zero width.
    if (matched)
        area.setWidth(area.width() + 5);
    return area;
}

QList<QRectF> TimelineRowGeometry::selectedSpreadAreas(const IndexSet &indexes) const
{
    QList<QRectF> areas;
    for (qint64 index : indexes) {
        // Stopping at the first index past the row relies on the set being walked in ascending
        // order.
        if (index >= count())
            break;
        const Cell &cell = m_cells[size_t(index)];
        // The first cell's area reaches a spread edge's width to its left, whatever its inset.
        const double pad = index == 0 ? TimelineMetrics::kInsetAtSpreadEdge : cell.leftInset;
        areas.append(QRectF(cell.rect.x() - pad, 1, cell.rect.width() + pad + cell.rightInset,
                            m_frameSize.height()));
    }
    return areas;
}

QList<QRectF> TimelineRowGeometry::dropMarks(double center, qint64 count) const
{
    QList<QRectF> marks;
    // Here count is the parameter, not the row's count(). A negative number gives no marks, and a
    // large one is cut to the maximum.
    const qint64 n = std::clamp<qint64>(count, 0, TimelineMetrics::kMaxDropMarks);
    const double pitch = TimelineMetrics::kDropMarkSide + TimelineMetrics::kDropMarkGap;
    // Centres the column of marks vertically. Three marks have only two gaps between them, so one
    // gap is added back. The marks end at the given centre on their right side.
    const double top = (m_frameSize.height() - pitch * double(n) + TimelineMetrics::kDropMarkGap) / 2;
    for (qint64 i = 0; i < n; ++i)
        marks.append(QRectF(center - TimelineMetrics::kDropMarkSide, top + pitch * double(i),
                            TimelineMetrics::kDropMarkSide, TimelineMetrics::kDropMarkSide));
    return marks;
}
