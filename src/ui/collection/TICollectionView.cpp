/*
 * Lays out cells in a grid, one row or one column, and keeps widgets for the indexes that
 * visibleRange gives. A reload asks the data source for count and size; updateLayout then resizes
 * the view, computes the origins, moves the cells in use, queues those out of range and asks for
 * the missing ones. Scrolling repeats the last two steps. Layout and hit tests use view
 * coordinates, whose y grows upwards from the bottom edge, and convert to and from Qt's. Mouse
 * releases change the selection, and drags coming from elsewhere can show a picture of the dragged
 * file.
 */
#include "TICollectionView.h"

#include "CellGeometry.h"
#include "DragPasteboard.h"
#include "TICollectionViewCell.h"
#include "TICollectionViewDataSource.h"
#include "TICollectionViewDelegate.h"

#include <foundation/DragAndDrop.h>
#include <platform/KeyMapping.h>

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

TICollectionView::TICollectionView(QWidget *parent)
    : QWidget(parent)
{
    setupCollectionView();
}

TICollectionView::~TICollectionView()
{
    // The scroll area may be going with this view, half destroyed.
    m_scrollWatch.unwatch();
}

// Meant for construction: it empties the cell maps without deleting their widgets and makes a new
// timer, so a second call would leave the earlier ones alive.
void TICollectionView::setupCollectionView()
{
    m_usesVariableCellWidth = false;
    m_boundsInsets = {kDefaultInset, kDefaultInset, kDefaultInset, kDefaultInset};
    m_cellInsets = m_boundsInsets;
    m_reusableCellQueues.clear();
    m_visibleCells.clear();
    m_dictOrigins.clear();
    m_selection.removeAllIndexes();
    m_allowsSelection = true;
    m_lastHoverCellIndex = kNoHoverIndex;
    m_cellSize = QSizeF(kDefaultCellSide, kDefaultCellSide);
    // Mouse movement is reported over the whole view, whether or not its window is active.
    setMouseTracking(true);
    m_numberOfCells = m_numberOfColumns = m_numberOfRows = 0;
    // URLs and text may be dropped on the view.
    setAcceptDrops(true);
    m_dragTimer = new QTimer(this);
    m_dragTimer->setSingleShot(true);
    // The press data stays readable during onDragTimer and is wiped right after it.
    connect(m_dragTimer, &QTimer::timeout, this, [this] {
        onDragTimer();
        m_dragTimerUserInfo.clear();
    });
    observeScrollView();
}

QAbstractScrollArea *TICollectionView::enclosingScrollView() const
{
    return CellGeometry::enclosingScrollArea(this);
}

void TICollectionView::observeScrollView()
{
    // A view set up before it sits in a scroll view follows the one it is put into later.
    QAbstractScrollArea *area = enclosingScrollView();
    if (area == m_scrollView)
        return;
    m_scrollView = area;
    m_scrollWatch.watch(area, this, [this] { scrollViewDidScroll(); });
}

bool TICollectionView::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        observeScrollView();
    return QWidget::event(event);
}

// A viewport resize can bring cells into sight without moving a scroll bar, so it is handled like
// a scroll.
bool TICollectionView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched && watched == m_scrollWatch.viewport() && event->type() == QEvent::Resize)
        scrollViewDidScroll();
    return QWidget::eventFilter(watched, event);
}

// Without a scroll area this is QSizeF(), which is -1 by -1: std::max in updateLayout then picks
// the content size, and setFrameSize turns a negative side into 0.
QSizeF TICollectionView::scrollViewSize() const
{
    const QAbstractScrollArea *area = enclosingScrollView();
    return area ? QSizeF(area->size()) : QSizeF();
}

// The slot width: a cell 100 wide with side insets of 10 takes 120.
float TICollectionView::totalCellWidth() const
{
    return float(m_cellInsets.left + m_cellSize.width() + m_cellInsets.right);
}

float TICollectionView::totalCellHeight() const
{
    return float(m_cellInsets.top + m_cellSize.height() + m_cellInsets.bottom);
}

// Flips the y direction: in a view 400 high, y 290 with height 80 becomes 400 - 290 - 80 = 30. The
// result holds only for the current height().
QRectF TICollectionView::qtRectFromViewRect(const QRectF &rect) const
{
    return QRectF(rect.x(), height() - rect.y() - rect.height(), rect.width(), rect.height());
}

QPointF TICollectionView::viewPointFromQtPoint(const QPointF &point) const
{
    return QPointF(point.x(), height() - point.y());
}

// The part in sight, in view coordinates. A scrolled view has a negative pos(), so -pos() is the
// viewport's corner inside it: pos (0, -300) shows Qt y 300 and below. Without a scroll area the
// whole view counts.
QRectF TICollectionView::visibleRect() const
{
    QRectF shown(rect());
    if (const QAbstractScrollArea *area = enclosingScrollView())
        shown = QRectF(QRect(-pos(), area->viewport()->size()).intersected(rect()));
    return QRectF(shown.x(), height() - shown.y() - shown.height(), shown.width(), shown.height());
}

// Rounds up to whole pixels, while the 1e-6 absorbs floating-point noise: 300.0000001 gives 300
// and 300.2 gives 301. m_settingFrame keeps a resizeEvent sent during resize() from starting
// another updateLayout inside the running one.
void TICollectionView::setFrameSize(const QSizeF &size)
{
    m_settingFrame = true;
    resize(std::max(0, int(std::ceil(size.width() - 1e-6))),
           std::max(0, int(std::ceil(size.height() - 1e-6))));
    m_settingFrame = false;
}

void TICollectionView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_settingFrame)
        updateLayout();
}

// With a data source set, updateLayout replaces this size by the data source's answer.
void TICollectionView::setCellSize(const QSizeF &size)
{
    m_cellSize = size;
    updateLayout();
}

// Holds back reloadData and updateLayout until commitChanges. The flag is not a counter, so the
// first commit ends nested blocks too.
void TICollectionView::beginChanges()
{
    m_updatingData = true;
}

void TICollectionView::commitChanges()
{
    // The flag must be cleared before the work starts, since reloadData and updateLayout do
    // nothing while it is set. A reload includes the layout, so one of the two is enough.
    m_updatingData = false;
    const bool reload = m_calledReloadData;
    m_calledReloadData = false;
    if (reload)
        reloadData();
    else
        updateLayout();
}

// Inside a change block the call is only remembered, so several reloads become one at the commit.
// m_selection survives: addMissingCells marks the new cells at its indexes.
void TICollectionView::reloadData()
{
    if (m_updatingData) {
        m_calledReloadData = true;
        return;
    }
    // Every cell is dropped, queued ones too: a reload starts from new cells.
    const QList<TICollectionViewCell *> shown = m_visibleCells.values();
    m_visibleCells.clear();
    // deleteLater waits for the event loop, so a reload started from a cell's own event handler
    // does not destroy that cell under it.
    for (TICollectionViewCell *cell : shown)
        cell->deleteLater();
    for (const QList<TICollectionViewCell *> &queue : std::as_const(m_reusableCellQueues)) {
        for (TICollectionViewCell *cell : queue)
            cell->deleteLater();
    }
    m_reusableCellQueues.clear();
    m_numberOfCells = m_dataSource ? m_dataSource->numberOfCellsInCollectionView(this) : 0;
    m_cellSize = m_dataSource ? m_dataSource->sizeForCellsInCollectionView(this) : QSizeF(0, 0);
    updateLayout();
    update();
}

// The order matters: insets and cell size give the slot, the slot gives columns and rows, and
// these give the content size. The view needs its new height before cells are placed, because
// qtRectFromViewRect flips against height().
void TICollectionView::updateLayout()
{
    if (m_updatingData)
        return;
    m_boundsInsets = {kDefaultInset, kDefaultInset, kDefaultInset, kDefaultInset};
    m_cellInsets = m_boundsInsets;
    if (m_dataSource) {
        if (const std::optional<EdgeInsets> insets =
                m_dataSource->boundsInsetsForCollectionView(this))
            m_boundsInsets = *insets;
        if (const std::optional<EdgeInsets> insets =
                m_dataSource->cellInsetsForCollectionView(this))
            m_cellInsets = *insets;
        m_cellSize = m_dataSource->sizeForCellsInCollectionView(this);
    }
    const QSizeF scroll = scrollViewSize();
    const QSizeF frame(size());
    const EdgeInsets &bi = m_boundsInsets;
    const EdgeInsets &ci = m_cellInsets;
    const quint64 n = m_numberOfCells;
    QSizeF content;
    if (m_usesOneRowLayout) {
        // The cell keeps its shape while it takes the scroll view's height.
        const qreal ratio = m_cellSize.width() > 0 ? m_cellSize.height() / m_cellSize.width() : 0;
        // A cell of 200 by 100 in a scroll view 240 high, with all insets 10, gets height 240 - 20
        // - 20 = 200; its ratio of 0.5 then makes it 400 wide.
        const qreal cellHeight = scroll.height() - (bi.top + bi.bottom) - (ci.top + ci.bottom);
        m_cellSize = QSizeF(ratio > 0 ? cellHeight / ratio : m_cellSize.width(), cellHeight);
        m_numberOfColumns = n;
        m_numberOfRows = 1;
        content = QSizeF(bi.left + bi.right + qreal(totalCellWidth()) * qreal(n),
                         bi.top + bi.bottom + qreal(totalCellHeight()));
    } else if (m_usesOneColumnLayout) {
        m_numberOfColumns = 1;
        m_numberOfRows = n;
        content = QSizeF(bi.left + bi.right + qreal(totalCellWidth()),
                         bi.top + bi.bottom + qreal(totalCellHeight()) * qreal(n));
    } else if (n > 0) {
        const float slot = totalCellWidth();
        // Uses the width the view has before this pass resizes it. With width 500, side insets of
        // 10 and slots of 120, floor(480 / 120) gives 4 columns; 10 cells then need (10 + 3) / 4 =
        // 3 rows.
        const float columns =
            slot > 0 ? std::floor(float(frame.width() - bi.left - bi.right) / slot) : 0.0f;
        // Checked before the cast, because converting a negative or infinite float to quint64 is
        // undefined.
        m_numberOfColumns = std::isfinite(columns) && columns > 0 ? quint64(columns) : 0;
        // No column, no row: a view narrower than one cell shows nothing.
        m_numberOfRows =
            m_numberOfColumns > 0 ? (n + m_numberOfColumns - 1) / m_numberOfColumns : 0;
        content = QSizeF(qreal(m_numberOfColumns) * slot + bi.left + bi.right,
                         qreal(m_numberOfRows) * totalCellHeight() + bi.top + bi.bottom);
    } else {
        m_numberOfColumns = m_numberOfRows = 0;
        content = scroll;
    }

    // The view is at least as large as the scroll view, so a few cells still leave it filled.
    qreal newWidth = std::max(content.width(), scroll.width());
    if (m_usesOneRowLayout && n > 0)
        newWidth += kOneRowExtraWidth;
    const qreal newHeight = std::max(content.height(), scroll.height());
    setFrameSize(QSizeF(newWidth, newHeight));

    m_dictOrigins.clear();
    const float slotWidth = totalCellWidth();
    const float slotHeight = totalCellHeight();
    const float h = float(newHeight);
    // Without columns the origins stay empty, and the division below is never reached with zero.
    if (m_numberOfColumns > 0) {
        m_dictOrigins.reserve(size_t(n));
        for (quint64 k = 0; k < n; ++k) {
            const quint64 r = k / m_numberOfColumns;
            const quint64 c = k % m_numberOfColumns;
            const float x = float(bi.left + ci.left) + slotWidth * float(c);
            // Rows count from the top while y grows upwards: with h 400, a top inset of 10 and
            // slots 100 high, row 0 lies at 290 and row 1 at 190.
            const float y = h - float(bi.top) - slotHeight * float(r + 1);
            m_dictOrigins.emplace_back(x, y);
        }
    }
    // Cells out of range are queued before new ones are asked for, so a data source that calls
    // dequeueReusableCellWithIdentifier can get them at once.
    reorderCellsAnimated(false);
    removeInvisibleCells();
    addMissingCells();
}

// Moves the shown cells to their computed places, either at once or with one animation per cell
// run as a group. The group deletes itself when it stops.
void TICollectionView::reorderCellsAnimated(bool animated)
{
    if (!animated) {
        for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it)
            it.value()->setGeometry(
                CellGeometry::pixelRect(qtRectFromViewRect(rectForCellAtIndex(qint64(it.key())))));
        return;
    }
    auto *group = new QParallelAnimationGroup(this);
    for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it) {
        auto *move = new QPropertyAnimation(it.value(), "geometry", group);
        move->setDuration(kReorderMilliseconds);
        move->setEndValue(
            CellGeometry::pixelRect(qtRectFromViewRect(rectForCellAtIndex(qint64(it.key())))));
        group->addAnimation(move);
    }
    connect(group, &QAbstractAnimation::finished, this, [this] {
        for (TICollectionViewCell *cell : std::as_const(m_visibleCells))
            cell->updateFrames();
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

QPointF TICollectionView::positionOfCellAtIndex(quint64 index) const
{
    // m_dictOrigins can be shorter than the cell count, as when no column fits, so both bounds are
    // checked.
    if (index >= m_numberOfCells || index == kNotFound || index >= m_dictOrigins.size())
        return {};
    return m_dictOrigins[size_t(index)];
}

// The index is signed because the divider searches may pass one before the first cell; that, like
// one past the last, gets an empty rectangle at (0, 0).
QRectF TICollectionView::rectForCellAtIndex(qint64 index) const
{
    if (index < 0 || quint64(index) >= m_numberOfCells || quint64(index) >= m_dictOrigins.size())
        return {};
    return QRectF(m_dictOrigins[size_t(index)], m_cellSize);
}

TICollectionViewCell *TICollectionView::cellAtIndex(quint64 index) const
{
    return m_visibleCells.value(index);
}

quint64 TICollectionView::indexOfCellAtPoint(const QPointF &p) const
{
    const qreal w = width();
    const qreal h = height();
    const EdgeInsets &bi = m_boundsInsets;
    if (p.x() < 0 || p.y() < 0 || p.x() >= w || p.y() >= h)
        return kNotFound;
    if ((p.x() > 0 && p.x() < bi.left) || (p.y() > 0 && p.y() < bi.bottom) || p.x() > w - bi.right
        || p.y() > h - bi.top)
        return kNotFound;
    const float slotWidth = totalCellWidth();
    const float slotHeight = totalCellHeight();
    if (!(slotWidth > 0) || !(slotHeight > 0))
        return kNotFound;
    // The division only picks a candidate slot; the rectangle test below turns down points in the
    // gaps. With slots of 120 by 100, 4 columns and a view 400 high, the point (250, 180) gives
    // column 2, row floor(220 / 100) = 2 and candidate 10.
    const quint64 column = quint64(std::floor(p.x() / slotWidth));
    const qreal rowValue =
        m_usesOneRowLayout ? std::floor(p.y() / slotHeight) : std::floor((h - p.y()) / slotHeight);
    if (rowValue < 0)
        return kNotFound;
    const quint64 index = quint64(rowValue) * m_numberOfColumns + column;
    if (CellGeometry::rectContainsPoint(rectForCellAtIndex(qint64(std::min(index, kNotFound))), p))
        return index;
    return kNotFound;
}

// The position is a column and a row, not pixels: with 4 columns and 10 cells, (1, 2) is index 9,
// while (2, 2) would be 10 and gives kNotFound. The negated comparisons also turn away NaN.
quint64 TICollectionView::indexOfCellAtPosition(const QPointF &position) const
{
    const double column = position.x();
    const double row = position.y();
    if (!(column >= 0) || !(row >= 0) || column >= double(m_numberOfColumns)
        || row >= double(m_numberOfRows))
        return kNotFound;
    const quint64 index =
        quint64(std::floor(row)) * m_numberOfColumns + quint64(std::floor(column));
    return index < m_numberOfCells ? index : kNotFound;
}

// Searches only the cells that have a widget now, so indexes outside the visible range are not
// found even when their rectangles meet `rect`.
IndexSet TICollectionView::indexesOfCellsInRect(const QRectF &rect) const
{
    IndexSet indexes;
    for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it) {
        if (CellGeometry::rectsIntersect(rectForCellAtIndex(qint64(it.key())), rect))
            indexes.addIndex(qint64(it.key()));
    }
    return indexes;
}

// Gives the cell left of the gap at `p`, or kNotFound inside a cell or before the first. With
// slots of 100 and cells starting at 20, 120 and 220, x 110 gives i = 1; it lies left of 120, so
// the answer is 0.
quint64 TICollectionView::indexOfDividerFromPoint(const QPointF &p) const
{
    if (!m_usesOneRowLayout || m_visibleCells.isEmpty())
        return kNotFound;
    const float slotWidth = totalCellWidth();
    if (!(slotWidth > 0))
        return kNotFound;
    const qint64 i = qint64(std::floor(p.x() / slotWidth));
    const QRectF r = rectForCellAtIndex(i);
    const qint64 lastColumn = qint64(m_numberOfColumns) - 1;
    if (CellGeometry::rectContainsPoint(r, p))
        return kNotFound;
    if (p.x() < r.x())
        return i - 1 < 0 ? kNotFound : quint64(std::min(i - 1, lastColumn));
    // Past the last cell `r` is empty at x 0, so this branch clamps: with 5 columns and slots of
    // 100, x 620 gives i = 6 and the answer 4.
    if (p.x() > r.x() + r.width())
        return quint64(std::max<qint64>(std::min(i, lastColumn), 0));
    return quint64(i);
}

// Gives the cells on both sides of a gap, or i - 1 and i for a point inside cell i. The ends may
// name no real cell: left can be -1 before the first one, and right equals the column count after
// the last.
LeftRightIndexes TICollectionView::cellsIndexesOfDividerFromPoint(const QPointF &p) const
{
    if (!m_usesOneRowLayout || m_visibleCells.isEmpty())
        return {};
    const float slotWidth = totalCellWidth();
    if (!(slotWidth > 0))
        return {};
    const qint64 i = qint64(std::floor(p.x() / slotWidth));
    const QRectF r = rectForCellAtIndex(i);
    const qint64 lastColumn = qint64(m_numberOfColumns) - 1;
    if (CellGeometry::rectContainsPoint(r, p))
        return {.left = i - 1, .right = i};
    if (p.x() < r.x())
        return {.left = std::min(i - 1, lastColumn), .right = i};
    if (p.x() > r.x() + r.width()) {
        const qint64 left = std::min(i, lastColumn);
        return {.left = left, .right = left + 1};
    }
    return {};
}

TICollectionView::Range TICollectionView::visibleRange() const
{
    if (m_numberOfCells == 0)
        return {};
    const QRectF v = visibleRect();
    // Columns equal the cell count here, so the range is the whole row or nothing, whatever the
    // horizontal scroll position.
    if (m_usesOneRowLayout) {
        const qreal cellHeight = m_cellSize.height();
        if (!(cellHeight > 0))
            return {0, m_numberOfCells};
        const qreal lower = std::max<qreal>(v.y() - cellHeight, 0);
        const qreal band = v.height() + 2 * cellHeight;
        const quint64 first = quint64(std::floor(lower / cellHeight)) * m_numberOfColumns;
        const quint64 last = std::min(
            quint64(std::floor((lower + band) / cellHeight)) * m_numberOfColumns, m_numberOfCells);
        if (first >= last)
            return {};
        return {first, last - first};
    }
    const float slotHeight = totalCellHeight();
    if (!(slotHeight > 0))
        return {};
    // The band reaches one slot beyond the visible part on both sides, cut off at the bottom edge,
    // so cells exist before they scroll into sight.
    const qreal lower = std::max<qreal>(v.y() - slotHeight, 0);
    const qreal band = v.height() + 2 * qreal(slotHeight);
    // Finds the row at the band's upper edge, counted from the top. With height 1000, a top inset
    // of 10, slots of 100 and y 400 to 600 in sight, the band is 300 to 700 and the row floor(290
    // / 100) + 1 = 3. Near the top the value can be negative and counts as 0.
    const qreal rowValue =
        std::floor((height() - (lower + band) - m_boundsInsets.top) / slotHeight) + 1;
    const quint64 row = rowValue > 0 ? quint64(rowValue) : 0;
    const quint64 first = indexOfCellAtPosition(QPointF(0, double(row)));
    if (first == kNotFound)
        return {};
    // Four rows of 4 columns from index 12 would be 16 cells; with 20 cells in all, the length is
    // cut to 8.
    quint64 length = quint64(std::ceil(band / slotHeight)) * m_numberOfColumns;
    if (first + length > m_numberOfCells)
        length = m_numberOfCells - first;
    return {first, length};
}

// Hands out the cell queued last under this identifier; nullptr means that none is waiting.
TICollectionViewCell *TICollectionView::dequeueReusableCellWithIdentifier(const QString &identifier)
{
    auto it = m_reusableCellQueues.find(identifier);
    if (it == m_reusableCellQueues.end() || it->isEmpty())
        return nullptr;
    TICollectionViewCell *cell = it->takeLast();
    cell->prepareForReuse();
    return cell;
}

void TICollectionView::queueCell(TICollectionViewCell *cell)
{
    if (!cell)
        return;
    // The entry goes only if it holds this very cell, and before setIndex(-1) wipes the key it is
    // found by.
    if (m_visibleCells.value(quint64(cell->index())) == cell)
        m_visibleCells.remove(quint64(cell->index()));
    cell->hide();
    cell->setIndex(-1);
    m_reusableCellQueues[cell->cellIdentifier()].append(cell);
}

QList<TICollectionViewCell *> TICollectionView::queuedCells(const QString &identifier) const
{
    return m_reusableCellQueues.value(identifier);
}

void TICollectionView::removeInvisibleCells()
{
    const Range range = visibleRange();
    // The loop needs a copy, because queueCell removes entries from m_visibleCells.
    const QList<TICollectionViewCell *> cells = m_visibleCells.values();
    for (TICollectionViewCell *cell : cells) {
        if (cell->index() < 0 || !range.contains(quint64(cell->index())))
            queueCell(cell);
    }
}

void TICollectionView::addMissingCells()
{
    if (!m_dataSource)
        return;
    const Range range = visibleRange();
    for (quint64 index = range.location; index < range.location + range.length; ++index) {
        if (m_visibleCells.contains(index))
            continue;
        TICollectionViewCell *cell = m_dataSource->collectionViewCellForIndex(this, index);
        // An index answered with null stays without a cell and is asked for again on the next
        // pass.
        if (!cell)
            continue;
        if (m_selection.contains(qint64(index)))
            cell->setSelected(true);
        cell->setIndex(qint64(index));
        // setParent hides a widget, so show() has to come after it.
        if (cell->parentWidget() != this)
            cell->setParent(this);
        cell->setGeometry(
            CellGeometry::pixelRect(qtRectFromViewRect(rectForCellAtIndex(qint64(index)))));
        cell->show();
        cell->raise();
        m_visibleCells.insert(index, cell);
    }
}

// Scrolling changes neither origins nor sizes, so no full updateLayout is needed.
void TICollectionView::scrollViewDidScroll()
{
    removeInvisibleCells();
    addMissingCells();
    update();
}

void TICollectionView::cellDidReceiveDoubleClick(TICollectionViewCell *cell)
{
    if (m_delegate && cell)
        m_delegate->collectionViewDidDoubleClickedCellAtIndex(this, quint64(cell->index()));
}

void TICollectionView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(85, 85, 85));
    // Painted on the view itself, so the cells, being child widgets, cover the picture where they
    // overlap it.
    if (m_highlightForDragAcceptence && !m_dragImage.isNull()) {
        const QSizeF size = m_dragImage.deviceIndependentSize();
        painter.setOpacity(0.7);
        painter.drawImage(QRectF(m_dragPicturePoint, size), m_dragImage);
    }
}

void TICollectionView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        mouseDown(event);
    event->accept();
}

// Qt sends this event in place of the second press. The count waits here for the next release,
// which reads it and sets it back to 1.
void TICollectionView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pendingClickCount = 2;
        mouseDown(event);
    }
    event->accept();
}

void TICollectionView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        mouseDragged(event);
    // Movement alone does nothing in this view.
    event->accept();
}

void TICollectionView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const int clickCount = m_pendingClickCount;
        m_pendingClickCount = 1;
        mouseUp(event, clickCount);
    }
    event->accept();
}

// Keeps the pressed point and its offset inside the cell for later drag handling. Starting the
// timer again restarts it with this press's data, and m_dragIsInView stops
// updateDraggingItemsForDrag from loading a picture until the release.
void TICollectionView::mouseDown(QMouseEvent *event)
{
    m_tapedPoint = viewPointFromQtPoint(event->position());
    const quint64 index = indexOfCellAtPoint(m_tapedPoint);
    TICollectionViewCell *cell = index == kNotFound ? nullptr : m_visibleCells.value(index);
    m_tapedPointInCell =
        cell ? m_tapedPoint - rectForCellAtIndex(qint64(index)).topLeft() : QPointF();
    m_dragTimerUserInfo = {{QStringLiteral("event"), event->position()},
                           {QStringLiteral("selectedindexes"), QVariant::fromValue(m_selection)}};
    m_dragTimer->start(kDragTimerMilliseconds);
    m_dragIsInView = true;
}

void TICollectionView::mouseDragged(QMouseEvent *event)
{
    if (!m_draggingSupport)
        return;
    const QPointF point = viewPointFromQtPoint(event->position());
    if (!m_isBeingDragged) {
        if (std::abs(point.x() - m_tapedPoint.x()) < kDragThresholdX
            || std::abs(point.y() - m_tapedPoint.y()) < kDragThresholdY)
            return;
        // Looked up at the pressed point, not the current one, so the drag concerns the cell where
        // it began.
        const quint64 index = indexOfCellAtPoint(m_tapedPoint);
        TICollectionViewCell *cell = index == kNotFound ? nullptr : m_visibleCells.value(index);
        if (startDraggingSessionWithEventDragedCell(event, cell))
            m_isBeingDragged = true;
    }
    update();
}

// The drag flags are cleared whatever lies under the pointer. A release outside the cells, or on
// one that is not selectable, leaves the selection as it is.
void TICollectionView::mouseUp(QMouseEvent *event, int clickCount)
{
    m_dragIsInView = false;
    m_isBeingDragged = false;
    const quint64 index = indexOfCellAtPoint(viewPointFromQtPoint(event->position()));
    TICollectionViewCell *cell = index == kNotFound ? nullptr : m_visibleCells.value(index);
    if (!cell || !cell->selectable())
        return;
    if (KeyMapping::hasCommand(event->modifiers()) && m_allowsMultipleSelection) {
        // Returning here also skips the double-click call, so a cell that was just deselected is
        // not opened by it.
        if (cell->isSelected()) {
            cell->setSelected(false);
            deselectCellAtIndex(index);
            return;
        }
        addCellAtIndexToSelection(index);
    } else {
        selectCellAtIndex(index);
    }
    if (clickCount == 2)
        cellDidReceiveDoubleClick(cell);
}

// Starts no session; the false makes mouseDragged leave m_isBeingDragged unset.
bool TICollectionView::startDraggingSessionWithEventDragedCell(QMouseEvent *,
                                                               TICollectionViewCell *)
{
    return false;
}

void TICollectionView::draggingSessionMovedToPoint(const QPointF &point)
{
    m_dragPicturePoint = point - QPointF(m_tapedPointInCell.x(), m_tapedPointInCell.y());
}

void TICollectionView::draggingSessionEnded()
{
    m_dragImage = QImage();
    m_highlightForDragAcceptence = false;
    m_isBeingDragged = false;
    m_tapedPoint = QPointF();
    m_tapedPointInCell = QPointF();
    update();
}

// Besides drawing, the highlight flag records that the drag was accepted: dragMoveEvent refuses
// moves while it is unset.
bool TICollectionView::draggingEntered(const QMimeData *)
{
    if (DragAndDrop::dragAndDropShouldBeBlocked(this))
        return false;
    m_highlightForDragAcceptence = true;
    update();
    return true;
}

void TICollectionView::updateDraggingItemsForDrag(const QMimeData *mimeData)
{
    if (m_dragIsInView)
        return;
    const QStringList paths = DragPasteboard::localFilePaths(mimeData);
    if (paths.isEmpty() || !m_dragImage.isNull())
        return;
    // The limits grow with the screen's pixel ratio and the picture is tagged with it, so a limit
    // of 100 at ratio 2 asks for 200 pixels and draws them 100 wide.
    const qreal ratio = devicePixelRatioF();
    QImage picture = DragPasteboard::pictureOfFile(
        paths.first(),
        QSizeF(kMaxDragPictureWidth * ratio, kMaxDragPictureHeight * ratio).toSize());
    if (picture.isNull())
        return;
    picture.setDevicePixelRatio(ratio);
    m_dragImage = picture;
}

void TICollectionView::draggingExited()
{
    m_highlightForDragAcceptence = false;
    update();
}

bool TICollectionView::prepareForDragOperation()
{
    return true;
}

bool TICollectionView::performDragOperation()
{
    m_dragImage = QImage();
    m_highlightForDragAcceptence = false;
    update();
    return true;
}

void TICollectionView::concludeDragOperation()
{
    m_dragImage = QImage();
}

void TICollectionView::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *mimeData = event->mimeData();
    if (!mimeData
        || (!mimeData->hasUrls() && !mimeData->hasText() && !DragPasteboard::dragText(mimeData))) {
        event->ignore();
        return;
    }
    // Runs after the type check, so a drag with neither URLs nor text never gets as far as loading
    // a picture.
    updateDraggingItemsForDrag(mimeData);
    if (!draggingEntered(mimeData)) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    m_dragPicturePoint = event->position();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TICollectionView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!m_highlightForDragAcceptence) {
        event->ignore();
        return;
    }
    m_dragPicturePoint = event->position();
    // Only the picture follows the pointer, so without one there is nothing to repaint.
    if (!m_dragImage.isNull())
        update();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TICollectionView::dragLeaveEvent(QDragLeaveEvent *event)
{
    draggingExited();
    event->accept();
}

// A false from the prepare or perform step refuses the drop and skips the conclude step. The
// versions here both return true.
void TICollectionView::dropEvent(QDropEvent *event)
{
    if (!prepareForDragOperation() || !performDragOperation()) {
        event->ignore();
        return;
    }
    concludeDragOperation();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
