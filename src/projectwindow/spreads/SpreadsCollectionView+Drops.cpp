// Drops that miss every cell (gaps between spreads, the ghost slot), the drop-place geometry
// and the drag feedback the list asks its panel for.
#include "SpreadsCollectionView.h"

#include "SpreadImageRecords.h"
#include "GhostSpreadView.h"
#include "SpreadDropRules.h"
#include "SpreadView.h"

#include <platform/KeyMapping.h>
#include <ui/collection/AnimatedTableViewDragDelegate.h>
#include <ui/collection/DragPasteboard.h>

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

namespace {

/// Which spread a point is next to: the cell's index and the side (1 before, 0 after, -1 no
/// spreads).
struct SpreadsListDropSide
{
    // A negative index means no place was found, whatever the side says: an empty list gives {-1,
    // -1}, and a point that matches no test gives {-1, 1}. Callers therefore check the index
    // before they look at the side.
    qint64 index = -1;
    qint32 side = -1;
};

} // namespace

static SpreadsListDropSide spreadsListDropSideAtPoint(const SpreadsCollectionView &list,
                                                      const QPointF &point)
{
    const qint64 count = list.cellsCount();
    if (count <= 0)
        return {};
    const QRectF first = list.rectForCellAtIndex(0);
    const QRectF last = list.rectForCellAtIndex(count - 1);
    // Points beyond either end are settled first: left of the first cell means before it, right of
    // the last one means after it. The tests below only deal with points between the two.
    if (first.x() > point.x())
        return {0, 1};
    if (point.x() > last.x() + last.width())
        return {count - 1, 0};
    const auto cellUnder = [&list, count](const QPointF &p) -> qint64 {
        for (qint64 i = 0; i < count; ++i) {
            if (list.rectForCellAtIndex(i).contains(p))
                return i;
        }
        return -1;
    };
    // Bring y into the row: the drop may be in the margin above or below the cells.
    QPointF p(point.x(), std::clamp(point.y(), first.top() + 1, first.bottom() - 1));
    if (const qint64 i = cellUnder(p); i >= 0) {
        const QRectF rect = list.rectForCellAtIndex(i);
        // The nearer half decides. For a cell from 100 to 300, a point at 220 is 80 from the right
        // edge, less than 100, so the drop goes after; at 150 it goes before. The exact middle,
        // 200, also counts as before.
        return {i, rect.right() - p.x() < rect.width() / 2 ? 0 : 1};
    }
    constexpr double kCellInset = 15;
    // In a gap, the point is tried 15 to the right and then 15 to the left. With a cell starting
    // at 300, a point at 290 becomes 305 and lands in it, so the drop goes before that cell. If
    // both tries would hit, the cell on the right wins.
    if (const qint64 i = cellUnder(p + QPointF(kCellInset, 0)); i >= 0)
        return {i, 1};
    if (const qint64 i = cellUnder(p - QPointF(kCellInset, 0)); i >= 0)
        return {i, 0};
    const IndexSet divider = list.cellsIndexesOfDividerFromPoint(p);
    if (!divider.isEmpty())
        return {divider.firstIndex(), 1};
    return {-1, 1};
}

qint64 SpreadsCollectionView::getIndexOfNewSpreadAtPoint(const QPointF &point) const
{
    const SpreadsListDropSide side = spreadsListDropSideAtPoint(*this, point);
    // An empty list, or a point with no place, inserts at 0. Otherwise "after" adds one: {4, 0}
    // gives 5 and {4, 1} gives 4, while a drop past the last of 10 cells gives 10, which appends.
    if (side.index < 0)
        return 0;
    return side.side == 0 ? side.index + 1 : side.index;
}

void SpreadsCollectionView::displayDropPlaceAtPoint(const QPointF &point, qint64 draggedItems)
{
    m_draggingItems = draggedItems;
    // Uses the same lookup as getIndexOfNewSpreadAtPoint(), so the marker and the inserted spread
    // agree on the gap. Where no place is found, the marker is hidden.
    const SpreadsListDropSide side = spreadsListDropSideAtPoint(*this, point);
    if (side.index < 0) {
        m_drawsDragPlace = false;
    } else {
        const QRectF rect = rectForCellAtIndex(side.index);
        m_drawsDragPlace = true;
        // After a cell the marker stands where the next cell begins (insets of 15 either side).
        m_centerOfDragPlace = side.side == 0 ? rect.x() + rect.width() + 30 : rect.x();
    }
    update();
}

void SpreadsCollectionView::cellShouldExchangeUUIDAtIndex(SpreadView *cell, qint64 index,
                                                          const QString &uuid)
{
    if (m_spreadsDelegate)
        m_spreadsDelegate->tableViewCellShouldExchangeUUIDAtIndex(this, cell, index, uuid);
}

void SpreadsCollectionView::spreadElementAtIndexShouldExchangeImage(qint64 sourceSpread,
                                                                    qint64 sourceImage,
                                                                    qint64 destinationImage,
                                                                    qint64 destinationSpread)
{
    if (m_spreadsDelegate)
        m_spreadsDelegate->tableViewSourceIndexSourceImageIndexDestinationImageIndexDestinationIndex(
            this, sourceSpread, sourceImage, destinationImage, destinationSpread);
}

void SpreadsCollectionView::dragMoveEvent(QDragMoveEvent *event)
{
    // The base class decides first and its refusal stands. The panel can only narrow that: it is
    // asked about accepted moves and may turn them down.
    AnimatedTableView::dragMoveEvent(event);
    if (!event->isAccepted() || !m_spreadsDelegate)
        return;
    const bool allowed = m_spreadsDelegate->tableViewIsAllowedDragging(
        this, event->mimeData(), SpreadDropRules::sourceOfDrag(event), mapToGlobal(event->position()));
    if (!allowed)
        event->ignore();
}

void SpreadsCollectionView::dragLeaveEvent(QDragLeaveEvent *event)
{
    AnimatedTableView::dragLeaveEvent(event);
    if (m_spreadsDelegate)
        m_spreadsDelegate->tableViewDraggingExited(this);
}

void SpreadsCollectionView::dropEvent(QDropEvent *event)
{
    // performDragOperation() receives no event, so the drag source is handed to it through this
    // member. It is set only around the base call and cleared right after, so that a later drop
    // cannot see the source of an earlier one.
    m_currentDropSource = SpreadDropRules::sourceOfDrag(event);
    AnimatedTableView::dropEvent(event);
    m_currentDropSource = nullptr;
    // Qt sends no leave event after a drop, so the panel is told here that the drag is over.
    if (m_spreadsDelegate)
        m_spreadsDelegate->tableViewDraggingExited(this);
}

bool SpreadsCollectionView::performDragOperation(const TableDragInfo &info)
{
    AnimatedTableView::performDragOperation(info);
    // Asks the system for the keys held at this moment, because the state Qt last got from events
    // can be out of date during a drag.
    const bool command = KeyMapping::hasCommand(QGuiApplication::queryKeyboardModifiers());
    const QPointF point = info.position;
    AnimatedTableViewDragDelegate *delegate = dragDelegate();
    // Spread images are tested first and this branch always returns, so other formats in the same
    // data are not looked at.
    if (const auto records = SpreadImageRecords::recordsFromMimeData(info.mimeData)) {
        // Images from spreads only make a new last spread on the ghost slot.
        if (!m_currentDropSource || !m_ghostSpreadView
            || !m_ghostSpreadView->geometry().contains(point.toPoint()))
            return false;
        IndexSet indexes;
        for (const SelectedImageRecord &record : *records) {
            if (record.hasTimelineIndex())
                indexes.addIndex(record.timelineIndex);
        }
        // The pair names the last cell and the position after it, {9, 10} for 10 cells, while the
        // other payloads pass the same index twice. Records without a timeline index were left out
        // above, and if none remains the delegate is not called.
        if (delegate && !indexes.isEmpty())
            delegate->tableViewDidReceiveDropWithIndexesAtIndexes(
                this, indexes, {m_cellsCount - 1, m_cellsCount}, command);
        return true;
    }
    const qint64 at = getIndexOfNewSpreadAtPoint(point);
    const LeftRightIndexes gap{at, at};
    const QStringList uuids = SpreadDropRules::identifiersOfDrag(info.mimeData);
    // Once identifiers are present they settle the payload. If their source is refused, the drop
    // is not tried again as timeline indexes or files. The isWidgetType() test must precede the
    // static_cast, which does no check of its own.
    if (!uuids.isEmpty()) {
        // Identifiers are taken only from this window's own panels.
        if (delegate && m_currentDropSource && m_currentDropSource->isWidgetType()
            && static_cast<const QWidget *>(m_currentDropSource)->window() == window())
            delegate->tableViewDidReceiveDropWithUUIDsAtIndexes(this, uuids, gap, command);
    } else if (info.mimeData->hasFormat(
                   QString::fromLatin1(SpreadDropRules::kTimelineIndexesMimeType))) {
        // Timeline positions only from a drag of this process, checked against the timeline.
        const std::optional<IndexSet> indexes =
            m_currentDropSource
                ? SpreadDropRules::timelineIndexesOfDrag(info.mimeData, IndexSet::kNotFound)
                : std::nullopt;
        // The optional is empty when there is no drag source or the data did not yield indexes, so
        // it is tested before it is read.
        if (delegate && indexes && !indexes->isEmpty())
            delegate->tableViewDidReceiveDropWithIndexesAtIndexes(this, *indexes, gap, command);
    } else if (const QStringList paths = DragPasteboard::localFilePaths(info.mimeData);
               !paths.isEmpty()) {
        // The gap is the one under the point, as for the other payloads.
        scheduleDropItemsFromFinder({{QString::fromLatin1(kFinderDropFilesKey), paths},
                                     {QString::fromLatin1(kFinderDropLeftIndexKey), at},
                                     {QString::fromLatin1(kFinderDropRightIndexKey), at},
                                     {QString::fromLatin1(kFinderDropCommandPressedKey), command}});
    }
    // Also reached when identifiers or indexes were refused or no format matched; such a drop
    // inserts nothing but still ends the drag state and counts as handled.
    setDraggingIsInside(false);
    return true;
}
