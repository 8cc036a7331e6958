// The timeline strip as a drop target for drags from the other panels and the file manager:
// the drop place while a drag hovers, and the hand-over of the drop to the panel.
#include "TimelineCollectionView.h"

#include "TimelineElementView.h"
#include "TimelineElementViewDelegate.h"

#include <platform/KeyMapping.h>
#include <projectwindow/spreads/SpreadDropRules.h>
#include <projectwindow/spreads/SpreadImageRecords.h>
#include <ui/collection/AnimatedTableViewDragDelegate.h>
#include <ui/collection/AnimatedTableViewMouseDragDelegate.h>
#include <ui/collection/DragPasteboard.h>

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

namespace {

// Splits the dragged text at slashes and drops empty parts: "a/b//c" gives a, b and c. An empty
// list tells the callers to try the next kind of content.
QStringList timelineDropIdentifiers(const QMimeData *mimeData)
{
    QStringList uuids;
    if (const std::optional<QString> text = DragPasteboard::dragText(mimeData)) {
        for (const QString &uuid : text->split(QLatin1Char('/'), Qt::SkipEmptyParts))
            uuids.append(uuid);
    }
    return uuids;
}

/// The timeline positions of spread images dragged onto the strip; those outside the timeline
/// are left out. None when the drag carries no spread images.
std::optional<IndexSet> timelineDropSpreadImageIndexes(const QMimeData *mimeData, qint64 count)
{
    const std::optional<SelectedImageRecords> records =
        SpreadImageRecords::recordsFromMimeData(mimeData);
    if (!records)
        return std::nullopt;
    IndexSet indexes;
    for (const SelectedImageRecord &record : *records) {
        // Positions are checked against the current cell count. If all are left out the result is
        // an empty set, not nullopt: the drag still counts as spread images, and the callers do
        // not go on to look for files.
        if (record.timelineIndex >= 0 && record.timelineIndex < count)
            indexes.addIndex(record.timelineIndex);
    }
    return indexes;
}

} // namespace

// A null source, or one that is not a widget, counts as foreign.
bool TimelineCollectionView::isSourceInOwnWindow(const QObject *source) const
{
    const auto *widget = qobject_cast<const QWidget *>(source);
    return widget && widget->window() == window();
}

// Runs on each move of the drag. An empty strip has no gaps to point at, so it only clears the
// style.
void TimelineCollectionView::draggingUpdatedAtPoint(const QPointF &point, const QMimeData *mimeData)
{
    if (cellsCount() > 0) {
        m_draggingItemsCountFromExternalApp = DragPasteboard::localFilePaths(mimeData).size();
        // A drag from elsewhere has no cell of its own in the strip.
        updateDropPlace(point, LeftRightIndexes::kNotFound);
        m_drawsDragPlace = visibleRect().contains(point);
        update();
    } else {
        m_dragPlaceStyle = TimelineDropStyle::None;
    }
}

void TimelineCollectionView::dragMoveEvent(QDragMoveEvent *event)
{
    AnimatedTableView::dragMoveEvent(event);
    draggingUpdatedAtPoint(event->position(), event->mimeData());
}

void TimelineCollectionView::draggingExited()
{
    AnimatedTableView::draggingExited();
    m_drawsDragPlace = false;
    // An exit can be reported while the pointer is still over the strip; the count of outside
    // files is then kept.
    if (!visibleRect().contains(mapFromGlobal(QCursor::pos())))
        m_draggingItemsCountFromExternalApp = 0;
    update();
}

void TimelineCollectionView::dropEvent(QDropEvent *event)
{
    // TableDragInfo is passed on without the source here, so the source is kept in a member for
    // performDragOperation to read, and only for the duration of the base call.
    m_dropSource = const_cast<QObject *>(SpreadDropRules::sourceOfDrag(event));
    AnimatedTableView::dropEvent(event);
    m_dropSource = nullptr;
}

// Reports success even when dropFromSource found nothing it could hand over.
bool TimelineCollectionView::performDragOperation(const TableDragInfo &info)
{
    AnimatedTableView::performDragOperation(info);
    dropFromSource(info, m_dropSource);
    return true;
}

// Works out the gap under the pointer, then tries the contents in a fixed order: identifiers,
// spread images, local files. The first kind present decides, so identifiers from another window
// end the matter even if the drag also carries files.
void TimelineCollectionView::dropFromSource(const TableDragInfo &info, const QObject *source)
{
    m_dragging = true;
    m_draggingItemsCountFromExternalApp = 0;
    const bool command = KeyMapping::hasCommand(info.modifiers);
    const qint64 count = cellsCount();
    // A drop in the margins above or below the cells counts as one on the row.
    QPointF p = info.position;
    const EdgeInsets bounds = m_row.bounds();
    if (p.y() < bounds.top || p.y() > height() - bounds.bottom - bounds.top)
        p.setY(height() / 2.0);
    LeftRightIndexes gap;
    if (const std::optional<LeftRightIndexes> under = m_row.gapAtPoint(p, true)) {
        gap = *under;
    } else {
        // Off the known gaps, the nearest cell is split at its middle. If cell 3 starts at 100 and
        // is 80 wide, x 150 gives the gap 3 and 4, and x 120 gives 2 and 3.
        const qint64 n = count > 0 ? m_row.nearestLeftCellIndex(p, true) : 0;
        const QRectF r = m_row.rect(n);
        gap = p.x() >= r.x() + r.width() / 2 ? LeftRightIndexes{n, n + 1}
                                               : LeftRightIndexes{n - 1, n};
    }
    if (TimelineMetrics::isBeforeFirstCell(gap))
        gap.left = -1;
    // The two sides may come in either order; the code below needs the smaller as left.
    const qint64 left = std::min(gap.left, gap.right);
    const qint64 right = std::max(gap.left, gap.right);
    const bool ownWindow = isSourceInOwnWindow(source);
    const TimelineDropStyle style = m_dragPlaceStyle;

    if (const QStringList uuids = timelineDropIdentifiers(info.mimeData); !uuids.isEmpty()) {
        // Identifiers name images of this project only when they come from this window.
        if (ownWindow && m_dragDelegate) {
            // With 10 cells, the gap 9 and 10 has no cell on its right, so the drop is reported by
            // indexes. In the AfterSpreadEnd style, as in gaps further left, it goes to the
            // neighbouring cell that the style selects.
            if (right >= count && style != TimelineDropStyle::AfterSpreadEnd) {
                m_dragDelegate->tableViewDidReceiveDropWithUUIDsAtIndexes(this, uuids,
                                                                          {left, right}, command);
            } else if (TimelineElementView *cell =
                           timelineCellAtIndex(dropLandsBeforeCell(style) ? right : left)) {
                m_dragDelegate->tableViewCellDidReceiveDropWithUUIDs(this, cell, uuids, command);
            }
        }
    } else if (const std::optional<IndexSet> indexes =
                   timelineDropSpreadImageIndexes(info.mimeData, count)) {
        // Timeline positions mean this album's elements only for this window's spreads list.
        qint64 t = m_row.indexOfCellAtPointIncludingInsets(p);
        // Off the cells, a point within the left margin means the start of the strip and any other
        // point means its end.
        if (t == LeftRightIndexes::kNotFound)
            t = p.x() <= bounds.left ? 0 : count;
        const bool single = indexes->count() == 1;
        // A single image dropped on its own position would not move, so it is ignored. Several
        // images are passed on even if the target is among them.
        if (ownWindow && m_mouseDragDelegate && !indexes->isEmpty()
            && !(single && indexes->firstIndex() == t))
            m_mouseDragDelegate->tableViewShouldInsertCellsAtIndexesToIndexBeforeCell(
                this, *indexes, t, dropLandsBeforeCell(style));
    } else if (const QStringList paths = DragPasteboard::localFilePaths(info.mimeData);
               !paths.isEmpty() && m_dragDelegate) {
        // The paths and the gap are copied into the map because the mime data and the event are
        // not to be used once the drop has returned.
        const QVariantMap drop{{QString::fromLatin1(kFinderDropFilesKey), paths},
                               {QString::fromLatin1(kFinderDropLeftIndexKey), left},
                               {QString::fromLatin1(kFinderDropRightIndexKey), right},
                               {QString::fromLatin1(kFinderDropCommandPressedKey), command}};
        // Having the view as context cancels the call if the view is destroyed before the delay
        // ends.
        QTimer::singleShot(kFinderDropDelayMilliseconds, this,
                           [this, drop] { dropTimelineItemsFromFinder(drop); });
    }
    m_dragging = false;
    m_drawsDragPlace = false;
    setDraggingIsInside(false);
    update();
}

// Second half of a file drop, run after the delay. The neighbours were settled at the drop, while
// the style, the cells and their count are read now, so the delegate is checked again as well.
void TimelineCollectionView::dropTimelineItemsFromFinder(const QVariantMap &drop)
{
    if (!m_dragDelegate)
        return;
    const qint64 left =
        drop.value(QString::fromLatin1(kFinderDropLeftIndexKey), LeftRightIndexes::kNotFound)
            .toLongLong();
    const qint64 right =
        drop.value(QString::fromLatin1(kFinderDropRightIndexKey), LeftRightIndexes::kNotFound)
            .toLongLong();
    const QStringList files = drop.value(QString::fromLatin1(kFinderDropFilesKey)).toStringList();
    const bool command = drop.value(QString::fromLatin1(kFinderDropCommandPressedKey)).toBool();
    const TimelineDropStyle style = m_dragPlaceStyle;
    TimelineElementView *cell = timelineCellAtIndex(dropLandsBeforeCell(style) ? right : left);
    // A cell takes the files if the gap has a cell on its right or the style is AfterSpreadEnd;
    // otherwise, as in an empty strip, they are reported by indexes.
    if (cell && right != LeftRightIndexes::kNotFound
        && (right < cellsCount() || style == TimelineDropStyle::AfterSpreadEnd))
        m_dragDelegate->tableViewCellDidReceiveDropWithPaths(this, cell, files, command);
    else
        m_dragDelegate->tableViewDidReceiveDropWithPathsAtIndexes(this, files, {left, right},
                                                                  command);
}

// The counterpart of dropFromSource for a drop on a known cell: the same order of contents and the
// same window rule, but no gap to work out. Spread images go to the cell's own data delegate, and
// files are handed over at once, without the delay.
void TimelineCollectionView::cellDidReceiveDropFromSource(TimelineElementView *cell,
                                                          const QMimeData *mimeData,
                                                          const QPointF &pointInCell,
                                                          bool withCommand, const QObject *source)
{
    if (!cell)
        return;
    const bool ownWindow = isSourceInOwnWindow(source);
    if (const QStringList uuids = timelineDropIdentifiers(mimeData); !uuids.isEmpty()) {
        if (ownWindow && m_dragDelegate)
            m_dragDelegate->tableViewCellDidReceiveDropWithUUIDs(this, cell, uuids, withCommand);
    } else if (const std::optional<IndexSet> indexes =
                   timelineDropSpreadImageIndexes(mimeData, cellsCount())) {
        const bool single = indexes->count() == 1;
        // The half of the cell under the pointer picks the side. In a cell 80 wide, x 30 means
        // before it, and x 40 already means after it.
        const bool before = cell->width() / 2.0 > pointInCell.x();
        if (ownWindow && cell->dataDelegate() && !indexes->isEmpty()
            && !(single && indexes->firstIndex() == cell->index()))
            cell->dataDelegate()->timelineElementShouldInsertTimeleineAtIndexesBeforeCell(
                cell, *indexes, before);
    } else if (const QStringList paths = DragPasteboard::localFilePaths(mimeData);
               !paths.isEmpty() && m_dragDelegate) {
        m_dragDelegate->tableViewCellDidReceiveDropWithPaths(this, cell, paths, withCommand);
    }
    // Takes down the drop mark, whether or not the drop was accepted.
    draggingExited();
}
