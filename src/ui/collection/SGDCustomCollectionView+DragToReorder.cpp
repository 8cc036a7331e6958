// The spread grid's drag to reorder: it stays inside the window (nothing goes to a clipboard).
// A stack of half-transparent snapshots follows the pointer, the background view behind the
// grid shows dots at the gap where the spreads would land, the grid scrolls near its top and
// bottom edges, and the release asks the owner to move the selection.
#include "SGDCustomCollectionView.h"

#include "CellGeometry.h"
#include "SGDCollectionDrawDelegate.h"
#include "SGDCollectionItemCellView.h"
#include "SGDCollectionItemViewCustom.h"
#include "SGDCustomCollectionViewDelegate.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace {

// Compared with the sum of the horizontal and vertical distance: 3 right and 3 down starts a drag,
// 5 right alone does not.
constexpr qreal kDragToReorderThreshold = 5;
constexpr qreal kDragToReorderStackStep = 5;
constexpr qint64 kDragToReorderMaxStack = 3;
constexpr qreal kDragToReorderEdge = 15;
// Each tick scrolls by one point, so this interval gives at most about 50 points a second.
constexpr int kDragToReorderAutoscrollMs = 20;

} // namespace

void SGDCustomCollectionView::mouseDragged(const QPointF &point, Qt::KeyboardModifiers)
{
    m_isDeselectLastItem = false;
    // Kept for the autoscroll timer, whose ticks bring no pointer position of their own.
    m_lastDragPoint = point;
    if (m_draggingImagesThumsnail)
        moveDragScreenshotWithEvent(mapTo(window(), point));
    // Outside the grid the stack still follows the pointer, but the insert position and the dots
    // stay as they last were.
    if (!isEventInsideCollectionview(point) || m_selectionIndexes.isEmpty())
        return;
    if (!m_draggingImagesThumsnail) {
        // Measured in window coordinates, so that scrolling the grid does not count as pointer
        // movement. The start point stays put until the stack exists, which lets slow movement add
        // up to the threshold.
        const QPointF windowPoint = mapTo(window(), point);
        const qreal distance = std::abs(windowPoint.x() - m_mouseDragStartPoint.x())
                               + std::abs(windowPoint.y() - m_mouseDragStartPoint.y());
        if (distance > kDragToReorderThreshold) {
            // A position kept from an earlier drag must not decide where this one drops.
            m_indexToInsert = -1;
            createScreenshotForSelectedItemsWithEvent(point);
            // The timer is made once and started again for later drags.
            if (!m_autoscrollTimer) {
                m_autoscrollTimer = new QTimer(this);
                m_autoscrollTimer->setInterval(kDragToReorderAutoscrollMs);
                connect(m_autoscrollTimer, &QTimer::timeout, this,
                        [this] { autoscrollStep(); });
            }
            m_autoscrollTimer->start();
        }
        // The insert position stays -1 until the next move inside the grid works one out.
        return;
    }
    SGDCollectionItemViewCustom *target = itemWithEvent(point);
    // Stays true when the pointer is over no item, so that a drop in empty space lands after the
    // last one.
    bool rightHalf = true;
    if (target) {
        const QPointF local = target->view()->mapFrom(this, point);
        // In a cell 100 wide, x 49 means before the item and x 50 means after it.
        rightHalf = !(local.x() < qreal(target->view()->width()) * 0.5);
    } else {
        target = m_items.isEmpty() ? nullptr : m_items.last();
    }
    if (!target || !m_drawDelegate)
        return;
    const QRectF frame = QRectF(target->view()->geometry());
    const qint64 count = std::min<qint64>(m_selectionIndexes.count(), kDragToReorderMaxStack);
    qreal x = frame.x() - 2;
    // Counted with the dragged items still in the list. For item 1 at x 110 and 100 wide, the left
    // half gives index 1 with x 108, the right half index 2 with x 208.
    m_indexToInsert = indexOfItemCell(target);
    if (rightHalf) {
        x += frame.width();
        m_indexToInsert += 1;
    }
    const qreal margin = collectionViewMarginWidth();
    const QRectF visible = visibleRect();
    // The vertical offset of a scrolled grid is taken off too, so the dots stay at the gap.
    const QPointF dots((x - visible.x()) + margin * 0.5,
                       frame.y() - visible.y() + frame.height() * 0.5 + margin);
    m_drawDelegate->drawDropIndictorsCountOnPoint(count, dots);
}

bool SGDCustomCollectionView::isEventInsideCollectionview(const QPointF &point) const
{
    return CellGeometry::rectContainsPoint(QRectF(rect()), point);
}

void SGDCustomCollectionView::moveDragScreenshotWithEvent(const QPointF &windowPoint)
{
    if (m_draggingImagesThumsnail) {
        const QPointF delta = windowPoint - m_mouseDragStartPoint;
        m_draggingImagesThumsnail->move(m_draggingImagesThumsnail->pos()
                                        + QPointF(std::round(delta.x()), std::round(delta.y())).toPoint());
    }
    // Once the stack exists, the start point holds the last pointer position, so each call moves
    // the stack by the latest step: from (100, 100) to (104, 98) it shifts by 4 and -2.
    m_mouseDragStartPoint = windowPoint;
}

void SGDCustomCollectionView::createScreenshotForSelectedItemsWithEvent(const QPointF &point)
{
    // The stack is a child of the window, so it is not clipped by the grid or its scroll view.
    QWidget *host = window();
    auto *dragView = new QWidget(host);
    dragView->setObjectName(QStringLiteral("spreadGridDragImage"));
    dragView->setAttribute(Qt::WA_TransparentForMouseEvents);
    QList<QWidget *> thumbnails;
    // Every snapshot shows the item under the pointer (the pressed one when there is none).
    const SGDCollectionItemViewCustom *shown = itemWithEvent(point);
    if (!shown)
        shown = itemAtIndex(m_lastSelectedIndex);
    const qint64 passes = std::min<qint64>(m_selectionIndexes.count(), kDragToReorderMaxStack);
    for (qint64 i = 0; i < passes; ++i) {
        if (QWidget *thumbnail = imageViewScreenShotForItem(shown))
            thumbnails.append(thumbnail);
    }
    placeThumbnailsOntoView(thumbnails, dragView);
    // placeThumbnailsOntoView() leaves the position in grid coordinates; it has to be turned into
    // the window's before the view is shown.
    dragView->move(mapTo(host, dragView->pos()));
    dragView->show();
    dragView->raise();
    // From here a non-null pointer is what marks a running drag for the moves and the autoscroll
    // timer.
    m_draggingImagesThumsnail = dragView;
}

QWidget *SGDCustomCollectionView::imageViewScreenShotForItemWithIndex(qint64 index) const
{
    return imageViewScreenShotForItem(itemAtIndex(index));
}

QWidget *SGDCustomCollectionView::imageViewScreenShotForItem(
    const SGDCollectionItemViewCustom *item) const
{
    if (!item)
        return nullptr;
    SGDCollectionItemCellView *cell = item->view();
    const QPixmap grabbed = cell->grab();
    QPixmap faded(grabbed.size());
    // The size above is in device pixels; with the same ratio set before painting, the grabbed
    // picture covers the copy exactly.
    faded.setDevicePixelRatio(grabbed.devicePixelRatio());
    faded.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the label.
        QPainter painter(&faded);
        painter.setOpacity(0.5);
        painter.drawPixmap(0, 0, grabbed);
    }
    // Created without a parent: the caller has to take it over, as placeThumbnailsOntoView() does
    // with setParent().
    auto *snapshot = new QLabel;
    snapshot->setAttribute(Qt::WA_TransparentForMouseEvents);
    snapshot->setPixmap(faded);
    snapshot->resize(cell->size());
    return snapshot;
}

void SGDCustomCollectionView::placeThumbnailsOntoView(const QList<QWidget *> &thumbnails,
                                                       QWidget *dragView) const
{
    const QSize first = thumbnails.isEmpty() ? QSize() : thumbnails.first()->size();
    const int steps = int(std::max<qsizetype>(thumbnails.size() - 1, 0));
    // Three snapshots of 100 x 80 need 10 extra points each way: the view is 110 x 90 and they go
    // to (10, 10), (5, 5) and (0, 0).
    const int stack = int(kDragToReorderStackStep) * steps;
    const int w = first.width() + stack;
    const int h = first.height() + stack;
    for (qsizetype i = 0; i < thumbnails.size(); ++i) {
        QWidget *thumbnail = thumbnails.at(i);
        const int shift = int(kDragToReorderStackStep) * int(i);
        thumbnail->setParent(dragView);
        // Later snapshots lie on top, further up and to the left.
        thumbnail->move(w - thumbnail->width() - shift, h - thumbnail->height() - shift);
        // setParent() hides a widget, so each snapshot has to be shown again afterwards.
        thumbnail->show();
        thumbnail->raise();
    }
    dragView->setGeometry(QRect(frameForItemAtIndex(m_lastSelectedIndex).topLeft().toPoint(),
                                QSize(w, h)));
}

SGDCollectionItemViewCustom *SGDCustomCollectionView::itemWithEvent(const QPointF &point) const
{
    for (SGDCollectionItemViewCustom *item : m_items) {
        // Tests the cells' rectangles in list order; a point in the gap between cells finds none.
        if (CellGeometry::rectContainsPoint(QRectF(item->view()->geometry()), point))
            return item;
    }
    return nullptr;
}

qint64 SGDCustomCollectionView::indexOfItemCell(const SGDCollectionItemViewCustom *item) const
{
    // The list stores non-const pointers, hence the cast; an item that is not in it gives -1.
    return qint64(m_items.indexOf(const_cast<SGDCollectionItemViewCustom *>(item)));
}

void SGDCustomCollectionView::moveSelectedItemsToIndex(quint64 target)
{
    qint64 below = 0;
    // Counts the selected items in front of the target, as taking them out shifts it down.
    // Stopping at the first index not below it relies on the set running in ascending order.
    for (const qint64 index : m_selectionIndexes) {
        if (quint64(index) >= target)
            break;
        ++below;
    }
    // Moving {1, 3} to 4 has two items below, so they land on {2, 3}. Moving {1, 2} to 3 gives {1,
    // 2} again, and the delegate is not asked.
    const qint64 start = std::max<qint64>(qint64(target) - below, 0);
    const IndexSet moved = IndexSet::withRange(start, m_selectionIndexes.count());
    if (moved == m_selectionIndexes || !m_collectionDelegate)
        return;
    // A copy, so the argument stays the same even if the selection changes during the call.
    const IndexSet from = m_selectionIndexes;
    m_collectionDelegate->insertIndexesToIndexes(from, moved);
}

QRectF SGDCustomCollectionView::visibleRect() const
{
    QAbstractScrollArea *area = CellGeometry::enclosingScrollArea(this);
    if (!area)
        return QRectF(rect());
    const QWidget *viewport = area->viewport();
    // The viewport's corner in grid coordinates is the scroll offset; the intersection cuts off
    // the part of a viewport that reaches past a smaller grid.
    const QRectF shown(QPointF(mapFrom(viewport, QPoint(0, 0))), QSizeF(viewport->size()));
    return shown.intersected(QRectF(rect()));
}

void SGDCustomCollectionView::performAutoscrollWithEvent(const QPointF &point)
{
    // With 200 to 500 visible, a pointer at 210 scrolls up to 199, as 200 >= 195. One at 490
    // scrolls down to 201, as 505 > 500, provided the grid is high enough. Anywhere between, the
    // position stays at 200.
    const QRectF visible = visibleRect();
    qreal y = visible.y();
    if (visible.y() >= point.y() - kDragToReorderEdge && visible.y() - 1 >= 1)
        y = visible.y() - 1;
    else if (point.y() + kDragToReorderEdge > visible.bottom()
             && qreal(height()) - visible.height() >= visible.y() + 1)
        y = visible.y() + 1;
    if (QAbstractScrollArea *area = CellGeometry::enclosingScrollArea(this))
        area->verticalScrollBar()->setValue(int(std::lround(y)));
}

void SGDCustomCollectionView::autoscrollStep()
{
    // The timer stops itself on the first tick after the stack is gone, so clearing the pointer is
    // enough to end the scrolling.
    if (!m_draggingImagesThumsnail) {
        m_autoscrollTimer->stop();
        return;
    }
    performAutoscrollWithEvent(m_lastDragPoint);
}
