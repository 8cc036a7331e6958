/*
 * Lays the table out, moves its cells into place and paints what lies behind and above them. A
 * reload asks the data source for size, insets and count, turns them into origins and a table
 * size, places or animates the cells in view, then refills the visible range. One animation runs
 * at a time through m_animation, and its end or replacement puts the cells at the frames of their
 * indexes. customInit must come first, once the table sits in its scroll area, since scrolling and
 * resizing are followed from there.
 */
#include "AnimatedTableView.h"

#include "AnimatedTableViewCell.h"
#include "AnimatedTableViewDataSource.h"
#include "AnimatedTableView_p.h"
#include "CellGeometry.h"

#include <QAbstractAnimation>
#include <QAbstractScrollArea>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScrollBar>

#include <cmath>

namespace {

const QColor kBackgroundColor(85, 85, 85);   // dark grey
const QColor kForeignDragColor(255, 128, 0); // orange

} // namespace

// A child widget of its own, because a parent's painting lies beneath its children: drawn by the
// table, the band and the pile would disappear under the cells.
AnimatedTableView::Overlay::Overlay(AnimatedTableView *table)
    : QWidget(table)
    , m_table(table)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void AnimatedTableView::Overlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF band = m_table->m_dragSelectionRect;
    if (m_table->m_allowsSelectionByMouseDrag && band.width() > 0 && band.height() > 0) {
        painter.fillRect(band, QColor(255, 255, 255, 40));
        painter.setPen(QPen(QColor(220, 220, 220, 200), 1));
        painter.drawRect(band.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    if (!m_table->m_dragImage.isNull() && m_table->m_dropPileCount > 0
        && !m_table->m_draggingSessionStarted) {
        // Dragged files as a pile of the first file's picture.
        const QSizeF size = m_table->m_dragImage.deviceIndependentSize();
        const int layers = int(std::min<qint64>(m_table->m_dropPileCount, 3));
        painter.setOpacity(0.7);
        // Goes from back to front: with five files layers is 3, painted at offsets 8, 4 and 0, so
        // the layer centred on the pointer ends up on top.
        for (int i = layers - 1; i >= 0; --i) {
            // Centred on the pointer, each layer a little lower and further right.
            const QPointF origin = m_table->m_dropPilePoint
                                   - QPointF(size.width() / 2, size.height() / 2)
                                   + QPointF(4.0 * i, 4.0 * i);
            painter.drawImage(QRectF(origin, size), m_table->m_dragImage);
        }
    }
}

AnimatedTableView::AnimatedTableView(QWidget *parent)
    : QWidget(parent)
    , m_overlay(new Overlay(this))
{
    // Qt no longer erases the background before painting, so paintEvent has to fill the whole
    // rectangle it is given.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

AnimatedTableView::~AnimatedTableView()
{
    // The owner (the data source) may be half gone already: nothing is asked of it here.
    m_dataSource = nullptr;
    if (QAbstractAnimation *animation = m_animation) {
        // Cleared before the stop, so that a finished signal sent meanwhile fails the comparison
        // in runAnimation and places no cells in a table being destroyed.
        m_animation = nullptr;
        animation->stop();
    }
    // The scroll area may be going with this view, half destroyed.
    m_scrollWatch.unwatch();
    for (AnimatedTableViewCell *cell : std::as_const(m_visibleCells))
        cell->stopCellUpdateTimer();
}

void AnimatedTableView::customInit()
{
    m_cellsLayoutType = AnimatedTableLayout::OneRow;
    m_hasDifferentCellHeight = false;
    m_hasDifferentCellsWidth = true;
    m_editable = true;
    m_selectable = true;
    m_allowsMultipleSelection = true;
    // Goes through the setter because the widget's own acceptDrops flag has to change along with
    // the field.
    setAcceptsDrop(false);
    m_allowsDraggingOfCells = false;
    m_allowsSelectionByMouseDrag = true;
    m_shouldResetSelectionOnEmptyTap = true;
    m_hasFadeEffect = false;
    m_shouldFitCellsToWidth = false;
    m_usesAnimation = true;
    m_boundsInsets = {};
    m_cellInsets = {};
    m_sizeOfCell = {};
    m_arrayOrigins.clear();
    m_reusableCellQueues.clear();
    m_selection.removeAllIndexes();
    m_anchorSelectedIndex = -1;
    m_indexesOfDraggedCells.removeAllIndexes();
    m_startDraggingIndex = -1;
    m_endDraggingIndex = -1;
    m_shouldSelectOnMouseUp = true;
    m_allowSameSelection = false;
    m_allowSameSelectionWhenChangeFirstResponder = false;
    m_supportQuickLook = false;
    m_recentlySelectedIndexes.clear();
    m_allRecentlySelectedIndexes.clear();

    // Scrolling and resizing of the scroll area re-fill the visible range.
    m_scrollView = enclosingScrollView();
    m_scrollWatch.watch(m_scrollView, this, [this] { scrollViewDidScroll(); });
}

QAbstractScrollArea *AnimatedTableView::enclosingScrollView() const
{
    return CellGeometry::enclosingScrollArea(this);
}

QSizeF AnimatedTableView::scrollViewSize() const
{
    const QAbstractScrollArea *area = m_scrollView ? m_scrollView.data() : enclosingScrollView();
    return area ? QSizeF(area->size()) : QSizeF();
}

// The scroll area moves the table to a negative position, so a table at y -300 shows from y 300
// on. The intersection cuts off what lies beyond the table: one 120 high in a viewport 200 high
// gives a height of 120.
QRectF AnimatedTableView::visibleRect() const
{
    const QAbstractScrollArea *area = m_scrollView ? m_scrollView.data() : enclosingScrollView();
    if (!area)
        return QRectF(rect());
    const QRect shown(-pos(), area->viewport()->size());
    return QRectF(shown.intersected(rect()));
}

void AnimatedTableView::scrollRectToVisible(const QRectF &target)
{
    QAbstractScrollArea *area = m_scrollView ? m_scrollView.data() : enclosingScrollView();
    if (!area)
        return;
    const QRectF shown = visibleRect();
    QScrollBar *horizontal = area->horizontalScrollBar();
    QScrollBar *vertical = area->verticalScrollBar();
    const auto scrollAxis = [](QScrollBar *bar, qreal shownStart, qreal shownLength, qreal start,
                               qreal length) {
        // A target that starts before the view, or is longer than it, is aligned at its start; one
        // that ends past the view is aligned at its end. With 100 to 300 shown, a cell from 280 to
        // 340 scrolls to 340 - 200 = 140. A target already in view leaves the bar alone.
        if (start < shownStart || length > shownLength)
            bar->setValue(int(std::floor(start)));
        else if (start + length > shownStart + shownLength)
            bar->setValue(int(std::ceil(start + length - shownLength)));
    };
    scrollAxis(horizontal, shown.x(), shown.width(), target.x(), target.width());
    scrollAxis(vertical, shown.y(), shown.height(), target.y(), target.height());
}

void AnimatedTableView::makeTableFirstResponder()
{
    setFocus(Qt::OtherFocusReason);
}

float AnimatedTableView::totalCellWidth() const
{
    return AnimatedTableLayout::totalWidth(m_sizeOfCell, m_cellInsets);
}

float AnimatedTableView::totalCellHeight() const
{
    return AnimatedTableLayout::totalHeight(m_sizeOfCell, m_cellInsets);
}

AnimatedTableLayout::LayoutParameters AnimatedTableView::layoutParameters() const
{
    return {.layoutType = m_cellsLayoutType,
            .scrollSize = scrollViewSize(),
            .boundsInsets = m_boundsInsets,
            .cellInsets = m_cellInsets,
            .cellSize = m_sizeOfCell,
            .shouldFitCellsToWidth = m_shouldFitCellsToWidth};
}

void AnimatedTableView::reloadDataAnimated(bool animated)
{
    // A direct reload lets a running movement go on (its next step overrides the frames set
    // here); an animated one replaces it.
    if (animated)
        stopRunningAnimation();
    m_sizeOfCell = QSizeF(0, 0);
    if (m_dataSource) {
        m_sizeOfCell = m_dataSource->sizeForCellsInTableView(this);
        if (const std::optional<EdgeInsets> insets = m_dataSource->boundsInsetsForTableView(this)) {
            m_boundsInsets = *insets;
            updateCell();
        }
        if (const std::optional<EdgeInsets> insets = m_dataSource->cellInsetsForTableView(this))
            m_cellInsets = *insets;
        // A negative answer counts as an empty table. Without a data source the previous count
        // stays in force.
        m_cellsCount = std::max<qint64>(m_dataSource->numberOfCellsInTableView(this), 0);
    }

    if (m_cellsCount > 0) {
        recalculateOriginsForCellsCount(m_cellsCount);
        if (animated) {
            auto *group = new QParallelAnimationGroup(this);
            for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it) {
                // No start value is set, so each move begins at the geometry the cell has when the
                // group starts.
                auto *move = new QPropertyAnimation(it.value(), "geometry", group);
                move->setDuration(kReloadAnimationMilliseconds);
                move->setEndValue(CellGeometry::pixelRect(rectForCellAtIndex(it.key())));
                group->addAnimation(move);
            }
            runAnimation(group);
        } else {
            placeVisibleCells();
        }
    } else {
        m_arrayOrigins.clear();
        setTableFrameSize(scrollViewSize());
    }

    // Cells out of range are queued first, so that filling the gaps can reuse them. The data
    // update comes last and thus reaches both the kept and the new cells.
    removeInvisibleCells();
    addMissingCells();
    reloadCellsData();
    update();
}

void AnimatedTableView::reloadCellsData()
{
    // Loops over a copy, so a change to m_visibleCells while a cell updates itself can't upset the
    // iteration.
    const QList<AnimatedTableViewCell *> cells = m_visibleCells.values();
    for (AnimatedTableViewCell *cell : cells)
        cell->updateCellsData();
}

void AnimatedTableView::adjustLayoutForCellsCount(qint64 count)
{
    const AnimatedTableLayout::CountLayout layout =
        AnimatedTableLayout::adjustLayoutForCount(layoutParameters(), count);
    // With a layout type other than these three, the columns, rows and cell size already set stay
    // in force.
    if (m_cellsLayoutType != AnimatedTableLayout::Grid
        && m_cellsLayoutType != AnimatedTableLayout::OneRow
        && m_cellsLayoutType != AnimatedTableLayout::OneColumn)
        return;
    m_columnsCount = layout.columns;
    m_rowsCount = layout.rows;
    // The cell size is both input, through layoutParameters, and output here. A reload takes it
    // afresh from the data source first, so it doesn't start from an already adjusted size.
    m_sizeOfCell = layout.cellSize;
}

void AnimatedTableView::recalculateOriginsForCellsCount(qint64 count)
{
    if (count < 0)
        count = m_cellsCount;
    adjustLayoutForCellsCount(count);
    m_arrayOrigins.clear();
    // Read from the fields and not from a return value, so the numbers set by a subclass's
    // adjustLayoutForCellsCount are used.
    const AnimatedTableLayout::CountLayout layout{
        .columns = m_columnsCount, .rows = m_rowsCount, .cellSize = m_sizeOfCell};
    float extraSpace = 0;
    if (m_dataSource && m_cellsLayoutType == AnimatedTableLayout::OneRow)
        extraSpace = m_dataSource->extraSpaceOnTheRightSideForTableView(this).value_or(0.0f);
    const auto widthForCell = [this](qint64 index) -> std::optional<float> {
        if (!m_dataSource)
            return std::nullopt;
        return m_dataSource->widthForCellAtIndexInTableView(index, this);
    };
    AnimatedTableLayout::OriginsLayout origins = AnimatedTableLayout::originsForCount(
        layoutParameters(), layout, count, m_hasDifferentCellsWidth, widthForCell, extraSpace);
    m_arrayOrigins = std::move(origins.origins);
    if (origins.frameSize)
        setTableFrameSize(*origins.frameSize);
}

void AnimatedTableView::setTableFrameSize(const QSizeF &size)
{
    // Rounds up so that no fraction of a cell is cut off, but forgives float noise: 300.2 becomes
    // 301, while 300.0000001 stays 300.
    resize(std::max(0, int(std::ceil(size.width() - 1e-6))),
           std::max(0, int(std::ceil(size.height() - 1e-6))));
    m_overlay->setGeometry(rect());
}

float AnimatedTableView::perCellWidth(qint64 index) const
{
    if (m_hasDifferentCellsWidth && m_dataSource) {
        if (const std::optional<float> width = m_dataSource->widthForCellAtIndexInTableView(
                index, const_cast<AnimatedTableView *>(this)))
            return *width;
    }
    return float(m_sizeOfCell.width());
}

float AnimatedTableView::perCellHeight(qint64 index) const
{
    if (m_hasDifferentCellHeight && m_dataSource) {
        if (const std::optional<float> height = m_dataSource->heightForCellAtIndexInTableView(
                index, const_cast<AnimatedTableView *>(this)))
            return *height;
    }
    return float(m_sizeOfCell.height());
}

// Stops the previous movement, which puts its cells in place, before the new one starts. The
// animation deletes itself when it stops, and m_animation, a QPointer, then turns null on its own.
void AnimatedTableView::runAnimation(QAbstractAnimation *animation)
{
    stopRunningAnimation();
    m_animation = animation;
    connect(animation, &QAbstractAnimation::finished, this, [this, animation] {
        // stopRunningAnimation clears m_animation before stopping, so an animation that was
        // replaced can't set final frames here.
        if (m_animation == animation)
            placeVisibleCells();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void AnimatedTableView::stopRunningAnimation()
{
    if (!m_animation)
        return;
    QAbstractAnimation *animation = m_animation;
    m_animation = nullptr;
    animation->stop();
    // A stopped movement leaves its cells half way.
    placeVisibleCells();
}

void AnimatedTableView::placeVisibleCells()
{
    for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it)
        it.value()->setGeometry(CellGeometry::pixelRect(rectForCellAtIndex(it.key())));
}

void AnimatedTableView::detachAnimationsOf(QObject *cell)
{
    if (!m_animation || !cell)
        return;
    // Without this the rest of the movement would go on setting the geometry of a cell that has
    // left the screen. findChildren also reaches nested groups and returns a list of its own, so
    // deleting entries doesn't disturb the loop.
    const QList<QPropertyAnimation *> animations =
        m_animation->findChildren<QPropertyAnimation *>();
    for (QPropertyAnimation *animation : animations) {
        if (animation->targetObject() == cell)
            delete animation; // its group lets go of it
    }
}

void AnimatedTableView::setAcceptsDrop(bool value)
{
    m_acceptsDrop = value;
    setAcceptDrops(value);
}

void AnimatedTableView::setDraggingIsInside(bool value)
{
    if (m_draggingIsInside == value)
        return;
    m_draggingIsInside = value;
    update();
}

void AnimatedTableView::setVisibleCellsSelected(const std::function<bool(qint64)> &isSelected)
{
    for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it)
        it.value()->setSelected(isSelected(it.key()));
}

// Uses the same conditions for band and pile as Overlay::paintEvent; the two have to change
// together.
void AnimatedTableView::updateOverlay()
{
    const bool band = m_allowsSelectionByMouseDrag && m_dragSelectionRect.width() > 0
                      && m_dragSelectionRect.height() > 0;
    const bool pile = !m_dragImage.isNull() && m_dropPileCount > 0 && !m_draggingSessionStarted;
    if (!band && !pile) {
        m_overlay->hide();
        return;
    }
    m_overlay->setGeometry(rect());
    // Child widgets added since the last call lie above the overlay, so it is raised again each
    // time.
    m_overlay->raise();
    m_overlay->show();
    m_overlay->update();
}

void AnimatedTableView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Only a drag from elsewhere colours the table; during the table's own session the background
    // stays grey.
    const bool foreignDrag = m_draggingIsInside && !m_draggingSessionStarted;
    painter.fillRect(event->rect(), foreignDrag ? kForeignDragColor : kBackgroundColor);
}

bool AnimatedTableView::eventFilter(QObject *watched, QEvent *event)
{
    // The null check matters when no viewport is watched, as two null pointers would compare
    // equal. The event is passed on, not consumed.
    if (watched && watched == m_scrollWatch.viewport() && event->type() == QEvent::Resize)
        scrollViewDidScroll();
    return QWidget::eventFilter(watched, event);
}
