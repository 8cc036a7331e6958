// Drags of the images selected on spreads out of the list, and the drop-place geometry of the
// gaps between spreads.
#include "SpreadsCollectionView.h"

#include "SpreadImageView.h"
#include "SpreadView.h"

#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <ui/collection/AnimatedTableViewDataSource.h>

#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace {

/// How often the pointer is read while the drag's modal loop runs.
constexpr int kImageDragPollMilliseconds = 30;

} // namespace

// Gives up silently unless the press at m_tapedPoint lies on an image view, the selection yields
// records and the image has a timeline element. Payload, picture and hot spot are worked out here
// and captured by value, so the deferred part needs neither the event nor the cell.
void SpreadsCollectionView::startImageDraggingSession(const TableMouseEvent &event)
{
    // mouseDragged calls this on every move of an image drag, so the flag lets only the first one
    // through. A reordering by the spread bar must not turn into an image drag either.
    if (m_imageDraggingSessionStarted || m_allowsDraggingOfCells)
        return;
    SpreadView *cell = spreadCellAtPoint(m_tapedPoint);
    SpreadImageView *view =
        cell ? SpreadImageRecords::imageViewAtPoint(cell, m_tapedPoint - QPointF(cell->pos()))
             : nullptr;
    const SelectedImageRecords records = draggingItemsList();
    if (!view || records.isEmpty())
        return;
    const qint64 position = SpreadImageRecords::indexOfImageView(cell, view);
    const SpreadElementPtr spread = cell->spreadElement();
    // The view's position among the cell's image views doubles as an index into the timeline
    // elements, so it is checked against that list before use.
    if (!spread || position < 0 || position >= spread->timelineElements().size()
        || !spread->timelineElements().at(position))
        return;
    const QPointF pressInView = view->mapFrom(this, m_tapedPoint);
    m_tapedPointInCell = pressInView;
    QImage picture;
    if (m_spreadsDelegate)
        picture = m_spreadsDelegate->draggingItemsImageWithSelectedIndex(
            spread->timelineElements().at(position)->index());
    m_dragImage = picture;
    // The picture hangs under the pointer where the press lay in the frame.
    const QSizeF pictureSize =
        picture.isNull() ? QSizeF() : QSizeF(picture.size()) / picture.devicePixelRatio();
    const QSizeF frame(view->size());
    QPoint hotSpot;
    // The press is scaled from frame to picture in device-independent pixels: a press at x 50 in a
    // frame 200 wide gives 25 in a picture 100 wide. An empty size leaves the hot spot at the
    // origin and avoids a division by zero.
    if (!frame.isEmpty() && !pictureSize.isEmpty())
        hotSpot = QPoint(int(std::lround(pressInView.x() * pictureSize.width() / frame.width())),
                         int(std::lround(pressInView.y() * pictureSize.height() / frame.height())));
    const QByteArray payload = SpreadImageRecords::payloadFromRecords(records);
    // Set before the timer fires, so moves that arrive in between cannot queue a second session.
    m_imageDraggingSessionStarted = true;
    m_tapedCell = nullptr;
    (void)event;
    // The session begins after the event that asked for it: QDrag::exec runs a modal loop.
    QTimer::singleShot(0, this, [this, payload, picture, hotSpot] {
        // The session may have been ended between the request and this call.
        if (!m_imageDraggingSessionStarted)
            return;
        auto *drag = new QDrag(this);
        auto *mimeData = new QMimeData;
        mimeData->setData(QString::fromLatin1(SpreadImageRecords::kDraggedItemsMimeType), payload);
        drag->setMimeData(mimeData);
        if (!picture.isNull()) {
            drag->setPixmap(QPixmap::fromImage(picture));
            drag->setHotSpot(hotSpot);
        }
        // The drag object can be deleted while the modal loop runs; the guarded pointer then reads
        // null instead of dangling.
        QPointer<QDrag> session(drag);
        auto *poll = new QTimer(this);
        poll->setInterval(kImageDragPollMilliseconds);
        connect(poll, &QTimer::timeout, this,
                [this] { imageDraggingSessionMovedToPoint(QCursor::pos()); });
        poll->start();
        // A runner, when set, takes the place of the modal exec; polling and the end of the
        // session are the same for both.
        if (m_imageDragRunner)
            m_imageDragRunner(drag);
        else
            drag->exec(Qt::CopyAction, Qt::CopyAction);
        poll->stop();
        poll->deleteLater();
        imageDraggingSessionEnded(QCursor::pos(), session ? session->mimeData() : nullptr);
        if (session)
            session->deleteLater();
    });
}

void SpreadsCollectionView::imageDraggingSessionMovedToPoint(const QPoint &globalPoint)
{
    // Inside the list only the cursor is reset; the delegate hears of the pointer once it has left
    // the list's rectangle.
    const QPointF point = mapFromGlobal(QPointF(globalPoint));
    if (rect().contains(point.toPoint())) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    if (m_spreadsDelegate)
        m_spreadsDelegate->tableViewDraggingSessionMovedToPoint(this, globalPoint);
}

// Works from the records carried by the mime data, not from the current selection, which may have
// changed during the drag. Unreadable data counts as no records, but the state is still cleared.
void SpreadsCollectionView::imageDraggingSessionEnded(const QPoint &globalPoint,
                                                      const QMimeData *mimeData)
{
    setCursor(Qt::ArrowCursor);
    const SelectedImageRecords records =
        SpreadImageRecords::recordsFromMimeData(mimeData).value_or(SelectedImageRecords());
    if (m_spreadsDelegate) {
        if (records.size() == 1) {
            if (records.first().timelineIndex >= 0)
                m_spreadsDelegate->tableViewFinishDragingAtPoint(this, globalPoint,
                                                                 {records.first().timelineIndex});
        } else if (records.size() > 1) {
            QList<qint64> indexes;
            for (const SelectedImageRecord &record : records)
                if (record.timelineIndex >= 0)
                    indexes.append(record.timelineIndex);
            m_spreadsDelegate->tableViewFinishDragingAtPoint(this, globalPoint, indexes);
        }
    }
    // The drag state is cleared before the last delegate call, so the delegate finds the list idle
    // and may start something new.
    m_dragImage = QImage();
    m_draggingIsInside = false;
    m_imageDraggingSessionStarted = false;
    if (isDragingElements())
        finishDragging();
    update();
    if (m_spreadsDelegate)
        m_spreadsDelegate->tableViewFinishedDraggingSession(this);
}

// Drop-place geometry

SpreadsCollectionView::SpreadAtPoint SpreadsCollectionView::getSpreadAtIndexAtPoint(
    const QPointF &point) const
{
    // An empty list is the one case that answers DropSideNone; a miss further down gives a null
    // cell with DropSideBefore.
    if (m_cellsCount <= 0 || m_visibleCells.isEmpty())
        return {nullptr, DropSideNone};
    AnimatedTableViewCell *first = cellAtIndex(0);
    AnimatedTableViewCell *last = cellAtIndex(m_cellsCount - 1);
    const double x = point.x();
    double y = point.y();
    if (first && first->geometry().x() > x)
        return {first, DropSideBefore};
    if (last && x > last->geometry().x() + last->geometry().width())
        return {last, DropSideAfter};
    // A pointer in the top or bottom margin is shifted into the row, so it still finds a cell:
    // with a top inset of 10, y 4 becomes 14.
    const EdgeInsets insets = m_boundsInsets;
    if (y <= insets.top)
        y += insets.top;
    else if (first && y >= first->geometry().y() + first->geometry().height())
        y -= insets.bottom;
    // The nearer half decides the side: in a cell at x 100 and 200 wide, x 250 leaves 50 to the
    // right edge, less than 100, so the drop goes after it.
    if (AnimatedTableViewCell *cell = cellAtPoint(QPointF(x, y))) {
        const double toRight = cell->geometry().x() + cell->geometry().width() - x;
        return {cell, toRight < cell->geometry().width() / 2.0 ? DropSideAfter : DropSideBefore};
    }
    // In a gap the point is tried one left inset to each side: a hit to the right means before
    // that cell, a hit to the left means after it.
    const double cellLeft = m_cellInsets.left;
    if (AnimatedTableViewCell *cell = cellAtPoint(QPointF(x + cellLeft, y)))
        return {cell, DropSideBefore};
    if (AnimatedTableViewCell *cell = cellAtPoint(QPointF(x - cellLeft, y)))
        return {cell, DropSideAfter};
    const IndexSet divider = cellsIndexesOfDividerFromPoint(QPointF(x, y));
    if (!divider.isEmpty())
        if (AnimatedTableViewCell *cell = cellAtIndex(divider.firstIndex()))
            return {cell, DropSideBefore};
    return {nullptr, DropSideBefore};
}

