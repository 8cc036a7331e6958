/*
 * Lays spreads out in a single row, keeps cells for the whole list and limits the costly part, the
 * bound frames, to those near the visible area. Cell size and the ghost spread's place come from
 * SpreadsGeometry, fed with the data source's reference size, the scroll view's height and the
 * insets. Scroll-dependent work goes through cellsNearVisiblePart, which searches the row by cell
 * rectangles. Drop dots are kept as state and drawn in paintEvent, so changing them means
 * requesting a repaint. Clicks on a cell's option buttons are passed on to the spreads delegate.
 */
#include "SpreadsCollectionView.h"

#include "GhostSpreadView.h"
#include "SpreadView.h"
#include "SpreadsGeometry.h"

#include <platform/NotificationCenter.h>
#include <projectwindow/FVProjectWindow.h>
#include <ui/collection/AnimatedTableViewDataSource.h>
#include <ui/controls/OverlayView.h>
#include <ui/controls/SkinImages.h>

#include <QAbstractScrollArea>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QTimer>

#include <utility>

SpreadsCollectionView::SpreadsCollectionView(QWidget *parent)
    : AnimatedTableView(parent)
{
    setObjectName(QStringLiteral("spreadsCollectionView"));
}

void SpreadsCollectionView::customInit()
{
    AnimatedTableView::customInit();
    m_overlayView = new OverlayView(this);
    m_overlayView->setOutsideColor(QColor(0, 0, 0, 128));
    m_overlayView->setInsideColor(Qt::transparent);
    m_overlayView->setInsideRect(QRectF());
    // The overlay covers the whole list when shown, so the mouse has to pass through it to the
    // cells.
    m_overlayView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_overlayView->hide();
    m_ghostSpreadView = new GhostSpreadView(this);
    m_ghostSpreadView->show();
    m_dropCircleImage = SkinImages::imageNamed(QStringLiteral("timeline_drop"), 2);
    // Without tracking, Qt sends no moves while no button is held, and the spread bars would not
    // react to hovering.
    setMouseTracking(true);
}

QList<SpreadView *> SpreadsCollectionView::spreadCells() const
{
    QList<SpreadView *> cells;
    for (AnimatedTableViewCell *cell : m_visibleCells)
        if (auto *spread = qobject_cast<SpreadView *>(cell))
            cells.append(spread);
    return cells;
}

void SpreadsCollectionView::adjustLayoutForCellsCount(qint64 count)
{
    m_rowsCount = 1;
    // Clamped before the conversion to unsigned: -1 would otherwise become an enormous column
    // count.
    m_columnsCount = quint64(std::max<qint64>(count, 0));
    const QSizeF reference = m_dataSource ? m_dataSource->sizeForCellsInTableView(this) : QSizeF();
    m_sizeOfCell = SpreadsGeometry::listCellSize(reference, scrollViewSize().height(),
                                                 m_boundsInsets, m_cellInsets);
}

// Recomputes the layout on each call, so the size follows the current scroll view height; the call
// also writes the row and column counts.
QSizeF SpreadsCollectionView::scaledCellSize()
{
    adjustLayoutForCellsCount(m_cellsCount);
    return m_sizeOfCell;
}

AnimatedTableLayout::IndexRange SpreadsCollectionView::visibleRange() const
{
    // Every cell counts as visible, wherever the list is scrolled. Other code here leans on that,
    // such as the slot counting during a reordering; updateFramesBinding is what keeps distant
    // cells light.
    return {0, m_cellsCount};
}

void SpreadsCollectionView::removeInvisibleCells()
{
    // The loop walks a copy of the values, so queueCell is free to take cells out of
    // m_visibleCells.
    const QList<AnimatedTableViewCell *> cells = m_visibleCells.values();
    for (AnimatedTableViewCell *cell : cells) {
        if (cell->index() < 0 || cell->index() >= m_cellsCount)
            queueCell(cell);
    }
    updateFramesBinding();
}

// Finds the cells within the visible part widened by the given number of its widths on both sides.
// With 1.0, a view 800 wide scrolled to 1000 covers 200 to 2600. Two binary searches keep the cost
// low for long rows, and they need rectangles that ascend with the index.
AnimatedTableLayout::IndexRange SpreadsCollectionView::cellsNearVisiblePart(double screens) const
{
    const QRectF shown = visibleRect();
    if (m_cellsCount <= 0 || shown.width() <= 0)
        return {};
    const double margin = shown.width() * screens;
    const double left = shown.left() - margin;
    const double right = shown.right() + margin;
    // The row's cells lie left to right: the first whose right edge passes `left`, up to the
    // last whose left edge is before `right`.
    qint64 low = 0;
    qint64 high = m_cellsCount;
    while (low < high) {
        const qint64 middle = (low + high) / 2;
        if (rectForCellAtIndex(middle).right() < left)
            low = middle + 1;
        else
            high = middle;
    }
    const qint64 first = low;
    // The second search starts from the first cell found and ends one past the last, so the
    // difference is the count; it is zero when nothing lies in the range.
    high = m_cellsCount;
    while (low < high) {
        const qint64 middle = (low + high) / 2;
        if (rectForCellAtIndex(middle).left() <= right)
            low = middle + 1;
        else
            high = middle;
    }
    return {first, std::max<qint64>(low - first, 0)};
}

AnimatedTableLayout::IndexRange SpreadsCollectionView::framesBoundRange() const
{
    return cellsNearVisiblePart(1.0);
}

// Frames are bound within one screen of the visible part but released only beyond two, so small
// scrolls back and forth do not bind and release the same cells repeatedly. Cells with selected
// images and the highlighted one keep their frames at any distance.
void SpreadsCollectionView::updateFramesBinding()
{
    const AnimatedTableLayout::IndexRange bind = cellsNearVisiblePart(1.0);
    const AnimatedTableLayout::IndexRange keep = cellsNearVisiblePart(2.0);
    for (AnimatedTableViewCell *cell : std::as_const(m_visibleCells)) {
        auto *spread = qobject_cast<SpreadView *>(cell);
        if (!spread)
            continue;
        if (bind.contains(spread->index()))
            spread->setFramesBound(true);
        else if (spread->framesBound() && !keep.contains(spread->index())
                 && !spread->holdsImageSelection() && spread != m_highlitedSpredView)
            spread->setFramesBound(false);
    }
}

void SpreadsCollectionView::refreshFarCellLater(SpreadView *cell)
{
    if (!cell || m_farCellsToRefresh.contains(cell))
        return;
    // Only the first cell queued starts a timer; those added before it fires join the same batch.
    if (m_farCellsToRefresh.isEmpty())
        QTimer::singleShot(0, this, [this] {
            // The list is emptied before the work begins, so a cell queued during the refresh
            // starts a new timer instead of altering the list being walked.
            const QList<QPointer<SpreadView>> cells = std::exchange(m_farCellsToRefresh, {});
            // The flag is raised for the length of the batch and then returned to its former
            // value, not simply to false, so a nested run does not clear it early.
            const bool refreshing = std::exchange(m_refreshingFarCells, true);
            for (const QPointer<SpreadView> &spread : cells) {
                // A cell queued for reuse since has nothing to show.
                if (spread && spread->index() >= 0 && m_visibleCells.value(spread->index()) == spread)
                    spread->updateCellsData();
            }
            m_refreshingFarCells = refreshing;
        });
    m_farCellsToRefresh.append(cell);
}

void SpreadsCollectionView::reorderCellsAnimated(bool animated)
{
    const bool animate = animated && m_usesAnimation;
    auto *group = animate ? new QParallelAnimationGroup(this) : nullptr;
    for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it) {
        const QRect target = rectForCellAtIndex(it.key()).toRect();
        // Cells already in place are skipped, which spares needless animations and geometry
        // changes.
        if (it.value()->geometry() == target)
            continue;
        if (group) {
            auto *move = new QPropertyAnimation(it.value(), "geometry", group);
            move->setDuration(kGroupAnimationMilliseconds);
            move->setEndValue(target);
            group->addAnimation(move);
        } else {
            it.value()->setGeometry(target);
        }
    }
    if (group)
        runAnimation(group);
}

QRectF SpreadsCollectionView::ghostSpreadFrame() const
{
    const QSizeF reference =
        m_dataSource ? m_dataSource->sizeForCellsInTableView(const_cast<SpreadsCollectionView *>(this))
                     : QSizeF();
    // Stays empty for a list without spreads, so the geometry code can tell that there is no last
    // cell to follow.
    std::optional<QRectF> last;
    if (m_cellsCount > 0)
        last = rectForCellAtIndex(m_cellsCount - 1);
    return SpreadsGeometry::ghostSpreadFrame(reference, scrollViewSize().height(), m_boundsInsets,
                                             m_cellInsets, last, QSizeF(size()));
}

void SpreadsCollectionView::adjustGhostSpreadView()
{
    if (m_ghostSpreadView)
        m_ghostSpreadView->setGeometry(ghostSpreadFrame().toRect());
}

void SpreadsCollectionView::resizeEvent(QResizeEvent *event)
{
    AnimatedTableView::resizeEvent(event);
    // The resize may arrive before customInit has created the overlay.
    if (m_overlayView)
        m_overlayView->setGeometry(rect());
}

// Clears the mark on every spread cell before setting it on one, so at most one is active. An
// index without a cell leaves none marked and m_activeSpreadIndex unchanged.
void SpreadsCollectionView::activateSpreadAtIndex(qint64 index)
{
    SpreadView *target = nullptr;
    for (SpreadView *cell : spreadCells()) {
        cell->setIsActive(false);
        if (cell->index() == index)
            target = cell;
    }
    if (!target)
        return;
    target->setIsActive(!m_hideBottomArrow);
    // The notification goes out only on a real change and before the stored index is updated, so a
    // listener that reads it still finds the old one. The delegate is told in either case.
    if (m_activeSpreadIndex != target->index())
        NotificationCenter::defaultCenter().postNotification(
            QString::fromLatin1(kActiveSpreadDidChangeNotification), this,
            {{QString::fromLatin1(kSpreadIdKey), QVariant::fromValue(index)}});
    m_activeSpreadIndex = target->index();
    if (m_spreadsDelegate)
        m_spreadsDelegate->tableViewDidUpdateActiveSpreadIndex(this, index);
}

void SpreadsCollectionView::showOverlayViewWithSpreadView(SpreadView *cell)
{
    m_overlayView->setGeometry(rect());
    // The order matters: the overlay rises above all cells, then the given cell above the overlay,
    // so that it alone is not dimmed.
    m_overlayView->raise();
    m_overlayView->show();
    if (cell)
        cell->raise();
}

void SpreadsCollectionView::hideOverlayView()
{
    m_overlayView->hide();
    resetDrawingOfDropPlace();
}

IndexSet SpreadsCollectionView::cellsIndexesOfDividerFromPoint(const QPointF &point) const
{
    // Dividers are worked out for the one-row layout only; other layouts give an empty set.
    if (m_cellsLayoutType != AnimatedTableLayout::OneRow)
        return {};
    IndexSet result;
    const QList<qint64> indexes = SpreadsGeometry::dividerIndexes(
        point, m_cellsCount, m_boundsInsets.left, m_boundsInsets.right, totalCellWidth(),
        [this](qint64 index) { return rectForCellAtIndex(index); });
    for (qint64 index : indexes)
        result.addIndex(index);
    return result;
}

void SpreadsCollectionView::displayDropPlace(double centerX, qint64 draggedItems)
{
    m_drawsDragPlace = true;
    m_centerOfDragPlace = centerX;
    m_draggingItems = draggedItems;
    update();
}

void SpreadsCollectionView::resetDrawingOfDropPlace()
{
    m_drawsDragPlace = false;
    m_draggingItems = 0;
    update();
}

void SpreadsCollectionView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_backgroundPainter)
        m_backgroundPainter(painter, visibleRect());
    // The background is painted first and in any case; the dots need both a drop place and a
    // loaded image.
    if (!m_drawsDragPlace || m_dropCircleImage.isNull())
        return;
    for (const QRectF &dot :
         SpreadsGeometry::dropPlaceDots(m_draggingItems, m_centerOfDragPlace, height()))
        painter.drawPixmap(dot, m_dropCircleImage, QRectF(m_dropCircleImage.rect()));
}

void SpreadsCollectionView::cellDidClickLeftOptionButton(SpreadView *cell)
{
    if (m_spreadsDelegate)
        m_spreadsDelegate->tableViewCellDidClickLeftOptionButton(this, cell);
}

void SpreadsCollectionView::cellDidClickCenterOptionButton(SpreadView *cell)
{
    if (m_spreadsDelegate)
        m_spreadsDelegate->tableViewCellDidClickCenterOptionButton(this, cell);
}

void SpreadsCollectionView::cellDidClickRightOptionButton(SpreadView *cell)
{
    if (m_spreadsDelegate)
        m_spreadsDelegate->tableViewCellDidClickRightOptionButton(this, cell);
}

void SpreadsCollectionView::cellDidClickDeleteOptionButton(SpreadView *cell)
{
    if (m_spreadsDelegate)
        m_spreadsDelegate->tableViewCellDidClickDeleteOptionButton(this, cell);
}
