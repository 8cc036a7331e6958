// The spreads list's mouse: selection rules, the hand tool, the spread bar under the pointer and
// the reordering of spreads by dragging their bars.
#include "SpreadsCollectionView.h"

#include "SpreadBarView.h"
#include "SpreadImageView.h"
#include "SpreadView.h"

#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/KeyMapping.h>
#include <platform/Log.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ScrollSyncHandler.h>
#include <projectwindow/browser/ImageBrowserViewInterface.h>
#include <ui/collection/AnimatedTableViewDataSource.h>
#include <ui/collection/AnimatedTableViewMouseDragDelegate.h>

#include <QAbstractScrollArea>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScrollBar>

namespace {

// The point comes in list coordinates and is moved into the cell's, where the bar's geometry lies.
// A hidden bar never counts as hit, but one faded to zero opacity still does.
bool spreadsPressIsOnBar(const SpreadView *cell, const QPointF &pointInList)
{
    if (!cell || !cell->spreadBar() || cell->spreadBar()->isHidden())
        return false;
    const QPointF inCell = pointInList - QPointF(cell->pos());
    return QRectF(cell->spreadBar()->geometry()).contains(inCell);
}

bool spreadsImageUnderPoint(const SpreadView *cell, const QPointF &pointInList)
{
    return cell
           && SpreadImageRecords::imageViewAtPoint(cell, pointInList - QPointF(cell->pos()));
}

} // namespace

SpreadView *SpreadsCollectionView::highlitedSpredView() const
{
    return m_highlitedSpredView;
}

QLabel *SpreadsCollectionView::draggedSpreadPicture() const
{
    return m_draggedSpreadPicture;
}

SpreadView *SpreadsCollectionView::spreadCellAtPoint(const QPointF &point) const
{
    return qobject_cast<SpreadView *>(cellAtPoint(point));
}

// Moves without a button go to mouseMoved for hover effects; those with a button held go to the
// base class. Hover moves arrive only because customInit turns mouse tracking on.
void SpreadsCollectionView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton) {
        mouseMoved({.position = event->position(), .modifiers = event->modifiers()});
        event->accept();
        return;
    }
    AnimatedTableView::mouseMoveEvent(event);
}

void SpreadsCollectionView::enterEvent(QEnterEvent *event)
{
    AnimatedTableView::enterEvent(event);
    // While a hand drag is active the cursor is a closed hand, which entering the list must not
    // replace.
    if (m_parentWindow && m_parentWindow->isHandToolActive() && !m_isDragActive)
        setCursor(Qt::OpenHandCursor);
}

void SpreadsCollectionView::leaveEvent(QEvent *event)
{
    AnimatedTableView::leaveEvent(event);
    if (!(m_parentWindow && m_parentWindow->isDesignerViewMode()))
        unsetCursor();
    // No more moves arrive once the pointer is outside, so the bar has to be put away here.
    resetSpreadBarHighliting();
}

// Sorts the press into four cases: an active tool, empty space, the spread bar, or the rest of a
// cell, where an image is treated apart from the background. The base class handles the press for
// the cell cases only, and the selection is then adjusted to what was pressed.
void SpreadsCollectionView::mouseDown(const TableMouseEvent &event)
{
    FVProjectWindow *window = m_parentWindow;
    if (window && window->templatePicker().isTemplatePickerViewVisible())
        window->templatePicker().hideTemplatePickerView();
    const bool toolActive = window && (window->isColorPickingMode() || window->isHandToolActive());
    if (toolActive) {
        // Kept relative to the visible part, because mouseDragged compares it with points measured
        // the same way while the list scrolls.
        m_handToolLastPoint = event.position - visibleRect().topLeft();
    } else {
        const QPointF p = event.position;
        SpreadView *cell = spreadCellAtPoint(p);
        if (!cell) {
            if (m_spreadsDelegate)
                m_spreadsDelegate->deselectAllImagesAndShouldDeselectTimelineElement(true, true);
            if (!m_selection.isEmpty())
                deselectAllCells();
            m_tapedCell = nullptr;
        } else {
            // Read before the base class sees the press, since it may change the selection and the
            // branches below need the state the press found.
            const bool wasSelected = cell->selected();
            const bool shift = KeyMapping::hasShift(event.modifiers);
            const bool command = KeyMapping::hasCommand(event.modifiers);
            const bool onBar = spreadsPressIsOnBar(cell, p);
            const bool onImage = spreadsImageUnderPoint(cell, p);
            // A double click with command and without shift reveals the image in the browser, then
            // goes on through the ordinary handling of a press.
            if (event.clickCount >= 2 && command && !shift) {
                if (m_spreadsDelegate)
                    m_spreadsDelegate->deselectAllImagesAndShouldDeselectTimelineElement(true, true);
                if (!m_selection.isEmpty())
                    deselectAllCells();
                selectImageAtMouseLocationInIB(p);
            }
            // The base class handles a press on an image or on the bar with the cell unselectable,
            // as the code below settles the selection for those. The flag is restored at once;
            // otherwise the cell would stay unselectable for later presses.
            cell->setSelectable(!onImage && !onBar);
            AnimatedTableView::mouseDown(event);
            cell->setSelectable(true);
            if (onBar) {
                if (!wasSelected && !shift && !command)
                    deselectCellAtIndex(cell->index());
                if (m_spreadsDelegate)
                    m_spreadsDelegate->deselectAllImagesAndShouldDeselectTimelineElement(true, true);
                // Command toggles the pressed spread and notifies the delegate. A plain press
                // selects a spread that was not selected, while one already selected keeps its
                // selection so that it can be dragged.
                if (command) {
                    if (cell->selected())
                        deselectCellAtIndexNotifyDelegate(cell->index(), true);
                    else
                        addCellAtIndexToSelectionNotifyDelegate(cell->index(), true);
                } else if (!cell->selected() && !wasSelected && !shift) {
                    selectCellAtIndex(cell->index());
                }
                return;
            }
            if (!onImage) {
                if (m_spreadsDelegate)
                    m_spreadsDelegate->deselectAllImagesAndShouldDeselectTimelineElement(true, false);
            } else if (!wasSelected) {
                // Pressing an image leaves its spread unselected if it was so before; an already
                // selected spread stays selected.
                deselectCellAtIndex(cell->index());
            }
        }
    }
    if (window)
        window->updateProjectInfo();
    makeTableFirstResponder();
}

void SpreadsCollectionView::mouseUp(const TableMouseEvent &event)
{
    const QPointF p = event.position;
    SpreadView *cell = spreadCellAtPoint(p);
    const bool onBar = spreadsPressIsOnBar(cell, p);
    const bool dragging = isDragingElements();
    // Dragging rules out the image case, so a drag released over an image still reaches the base
    // class below.
    const bool onImage = !onBar && !dragging && spreadsImageUnderPoint(cell, p);
    FVProjectWindow *window = m_parentWindow;
    const bool handTool = window && window->isHandToolActive();
    const bool colourPicking = window && window->isColorPickingMode();
    // A press on a bar that moved nothing leaves the reordering state with its release.
    if (!dragging && m_allowsDraggingOfCells) {
        // The bar is reset through the cell that was pressed, not the one under the pointer, which
        // may differ by now. This has to come before m_tapedCell is cleared further down.
        if (auto *pressed = qobject_cast<SpreadView *>(m_tapedCell.data()))
            pressed->spreadBar()->setIsDragging(false);
        m_allowsDraggingOfCells = false;
    }
    // A press on a bar has chosen the spreads already; the release does not choose again.
    if (onBar && !dragging)
        m_tapedCell = nullptr;
    // The base class gets the release unless the hand tool is used off a bar with no drag, the
    // release is on an image, or a colour is being picked. In those cases only the pressed cell is
    // forgotten. A drag that ends with the hand tool active therefore still gets through.
    if (!(handTool && !onBar && !dragging) && !onImage && !colourPicking)
        AnimatedTableView::mouseUp(event);
    else
        m_tapedCell = nullptr;
    if (!cell) {
        deselectAllCells();
        if (m_spreadsDelegate)
            m_spreadsDelegate->deselectAllImagesAndShouldDeselectTimelineElement(true, true);
    }
    m_isDragActive = false;
    if (handTool)
        setCursor(Qt::OpenHandCursor);
    // Evaluated again with dragging false, so the bar that was faded out during the drag can show
    // under the pointer.
    updateSpreadBarForSpread(cell, p, false);
}

void SpreadsCollectionView::mouseMoved(const TableMouseEvent &event)
{
    m_isDragActive = false;
    const QPointF p = event.position;
    updateSpreadBarForSpread(spreadCellAtPoint(p), p, false);
    FVProjectWindow *window = m_parentWindow;
    if (window && window->isHandToolActive() && visibleRect().contains(p))
        setCursor(Qt::OpenHandCursor);
    // Near the bottom edge of the panel the active spread's marker follows the pointer.
    const QPointF inView = p - visibleRect().topLeft();
    // Measured from the bottom of the visible part: in a view 200 high, a pointer at 180 is 20
    // from the edge and within the limit of 25.
    const double fromBottom = visibleRect().height() - inView.y();
    if (fromBottom <= 25 && m_spreadsDelegate && window && window->scrollSyncHandler())
        m_spreadsDelegate->tableViewDidUpdateActiveSpreadIndex(
            this, window->scrollSyncHandler()->activeSpreadIndex());
}

// The hand tool scrolls the list and ends there, unless elements are already being dragged.
// Otherwise the base class decides whether a drag has begun, and a drag that did not start on a
// bar becomes an image session.
void SpreadsCollectionView::mouseDragged(const TableMouseEvent &event)
{
    const QPointF p = event.position;
    const bool command = KeyMapping::hasCommand(event.modifiers);
    updateSpreadBarForSpread(spreadCellAtPoint(p), p, true);
    FVProjectWindow *window = m_parentWindow;
    if (window && window->isHandToolActive() && !isDragingElements()) {
        m_isDragActive = true;
        setCursor(Qt::ClosedHandCursor);
        // The list moves under the pointer: movements are measured in the scroll view.
        const QPointF inView = p - visibleRect().topLeft();
        // The content follows the hand: a pointer going from 300 to 280 gives -20, so a list
        // scrolled to 100 goes to 120. The last point is renewed at each move, so each delta
        // covers one step only.
        const double deltaX = inView.x() - m_handToolLastPoint.x();
        m_handToolLastPoint = inView;
        if (QAbstractScrollArea *scroll = enclosingScrollView())
            scroll->horizontalScrollBar()->setValue(int(visibleRect().x() - deltaX));
        return;
    }
    // Picking a template or holding command keeps a press from growing into a drag.
    if ((window && window->isPickingTemplateMode()) || command)
        return;
    AnimatedTableView::mouseDragged(event);
    // startImageDraggingSession turns away repeated calls itself, so no check for a running
    // session is needed here.
    if (isDragingElements() && !m_allowsDraggingOfCells)
        startImageDraggingSession(event);
}

void SpreadsCollectionView::selectImageAtMouseLocationInIB(const QPointF &point)
{
    SpreadView *cell = spreadCellAtPoint(point);
    if (!cell || !m_parentWindow)
        return;
    SpreadImageView *view =
        SpreadImageRecords::imageViewAtPoint(cell, m_tapedPoint - QPointF(cell->pos()));
    FVProjectDocument *document = m_parentWindow->document();
    ImagesManager *images = document ? document->imagesManager() : nullptr;
    // The view, the document or the image manager may be absent, and the lookup may find nothing;
    // the browser is then left alone.
    ImageResource *resource = view && images ? images->imageResourceWithUUID(view->uuid()) : nullptr;
    if (resource)
        m_parentWindow->imageBrowserView()->revealImageWithUUID(resource->uuid());
}

// The spread bar under the pointer

void SpreadsCollectionView::updateSpreadBarForSpread(SpreadView *cell, const QPointF &point,
                                                     bool dragging)
{
    // One spread at a time holds the highlight. The former one is reset before the new one is
    // stored, since the reset works on m_highlitedSpredView; a null cell just clears the
    // highlight.
    if (cell != m_highlitedSpredView) {
        resetSpreadBarHighliting();
        m_highlitedSpredView = cell;
    }
    if (!cell)
        return;
    SpreadBarView *bar = cell->spreadBar();
    const QPointF q = point - QPointF(cell->pos());
    FVProjectWindow *window = m_parentWindow;
    if (window && (window->isHandToolActive() || window->isPickingTemplateMode())) {
        bar->setBarHidden(true);
        return;
    }
    // During a drag the bar is made transparent rather than hidden, so spreadsPressIsOnBar can
    // still find it at the release.
    if (dragging) {
        setCellOpacity(bar, 0);
        return;
    }
    if (q.x() > 5 && q.y() > 5 && width() - q.x() > 5 && height() - q.y() > 5) {
        bar->setBarHidden(false);
        const bool inside = QRectF(bar->geometry()).contains(q);
        const qint64 display = DefaultsCenter::sharedInstance().spreadBarDisplay();
        // Full opacity under the pointer; elsewhere on the spread the bar shows at 0.25 when the
        // display setting is 0 and is fully transparent for other values.
        setCellOpacity(bar, inside ? 1.0 : (display == 0 ? 0.25 : 0.0));
        if (inside && window)
            window->hints().logDraggingSpreadActionAndShowHintRelativeToView(
                bar->moveSpreadImageView());
        return;
    }
    bar->setBarHidden(true);
}

void SpreadsCollectionView::resetSpreadBarHighliting()
{
    if (m_highlitedSpredView) {
        m_highlitedSpredView->spreadBar()->setBarHidden(true);
        setCellOpacity(m_highlitedSpredView->spreadBar(), 0);
    }
    m_highlitedSpredView = nullptr;
}

// Reordering spreads by their bars

void SpreadsCollectionView::cellDidMoveSpreadOptionButton(SpreadView *cell)
{
    if (!cell || !cell->spreadBar())
        return;
    // The dragged spread follows the pointer, so its release nearly always lands on its own
    // bar: that release must not end the reordering before the list commits it.
    if (isDragingElements() && !cell->spreadBar()->isDragging())
        return;
    // The bar's dragging state decides which drag follows: mouseDragged starts an image session
    // only while this is false, and finishDragging commits a new order only while it is true.
    m_allowsDraggingOfCells = cell->spreadBar()->isDragging();
}

void SpreadsCollectionView::setCellOpacity(QWidget *cell, double opacity)
{
    if (!cell)
        return;
    // Full opacity needs no effect, and removing it spares the widget an offscreen pass at each
    // repaint. Qt deletes the effect that was installed, so no pointer to it may be kept.
    if (opacity >= 1.0) {
        cell->setGraphicsEffect(nullptr);
        return;
    }
    // An effect already in place is reused, so repeated moves change a value and do not allocate.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(cell->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(cell);
        cell->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

void SpreadsCollectionView::moveCellAnimated(QWidget *cell, const QPointF &origin)
{
    if (!cell)
        return;
    const QPoint target = origin.toPoint();
    // m_cellMoves remembers the last animation of each cell. Its guarded pointer turns null once
    // the animation has deleted itself after stopping.
    QPointer<QPropertyAnimation> &running = m_cellMoves[cell];
    // A cell already on its way there keeps its animation: the pointer moves many times a
    // second and most moves change no cell's slot.
    if (running && running->state() == QAbstractAnimation::Running
        && running->endValue().toPoint() == target)
        return;
    // Two animations must not drive the same position, so the old one stops before another starts.
    // The cell may by then be at the target already, and the check below ends the work.
    if (running)
        running->stop();
    if (cell->pos() == target)
        return;
    if (!m_usesAnimation) {
        cell->move(target);
        return;
    }
    auto *move = new QPropertyAnimation(cell, "pos", cell);
    move->setDuration(kGroupAnimationMilliseconds);
    move->setEndValue(target);
    running = move;
    move->start(QAbstractAnimation::DeleteWhenStopped);
}

void SpreadsCollectionView::gatherDraggedCellsToGroup()
{
    AnimatedTableViewCell *cell = cellAtPoint(m_tapedPoint);
    if (!cell)
        return;
    // A drag moves the one spread under the press, whatever else is selected.
    m_indexesOfDraggedCells.removeAllIndexes();
    m_indexesOfDraggedCells.addIndex(cell->index());
    // The spread travels as a faded picture of itself, taken once: drawing the live cell
    // through an opacity effect at every pointer move would cost a second repaint of it.
    const QPixmap picture = cell->grab();
    QPixmap faded(picture.size());
    // A grab has device pixels: a cell 200 wide gives 400 at ratio 2. With the same ratio on the
    // copy, the picture fills it exactly when drawn at the origin.
    faded.setDevicePixelRatio(picture.devicePixelRatio());
    faded.fill(Qt::transparent);
    {
        QPainter painter(&faded);
        painter.setOpacity(kDraggedSpreadOpacity);
        painter.drawPixmap(0, 0, picture);
    }
    delete m_draggedSpreadPicture;
    m_draggedSpreadPicture = new QLabel(this);
    m_draggedSpreadPicture->setObjectName(QStringLiteral("draggedSpreadPicture"));
    // The picture lies under the pointer during the whole drag, so mouse events have to pass
    // through it to the list.
    m_draggedSpreadPicture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_draggedSpreadPicture->setPixmap(faded);
    m_draggedSpreadPicture->setGeometry(cell->geometry());
    m_draggedSpreadPicture->show();
    m_draggedSpreadPicture->raise();
    // Hidden only after the grab. The cell stays in m_visibleCells and goes on being moved, so its
    // position still tells where the dragged spread is.
    cell->hide();
    m_cellsGatheredToDrop = true;
}

void SpreadsCollectionView::processDraggingOfCellsWithLocalPointXDiffYDiff(const QPointF &point,
                                                                           float xDiff,
                                                                           float yDiff)
{
    // Gathering happens on the first move. If no cell was found at the press, the flag stays false
    // and the next move tries again.
    if (!m_cellsGatheredToDrop)
        gatherDraggedCellsToGroup();
    for (qint64 index : m_indexesOfDraggedCells) {
        AnimatedTableViewCell *cell = m_visibleCells.value(index);
        if (!cell)
            continue;
        QPoint origin = cell->pos();
        if (m_cellsLayoutType != 2)
            origin.rx() += qRound(xDiff);
        if (m_cellsLayoutType != AnimatedTableLayout::OneRow)
            origin.ry() += qRound(yDiff);
        cell->move(origin);
        if (m_draggedSpreadPicture)
            m_draggedSpreadPicture->move(origin);
        // Only the cell's own flag is cleared; its index stays in m_selection, which lets
        // finishDragging restore the selection when the spread goes back.
        if (cell->selected())
            cell->setSelected(false);
    }
    m_endDraggingIndex = indexOfCellAtPointIncludingInsetsOnlyByXPosition(point);
    // Without a valid slot the other cells stay where the last move put them.
    if (m_endDraggingIndex == kNotFound || m_endDraggingIndex < 0)
        return;
    const qint64 k = m_shouldReleaseAllCellsForDraggedCells ? m_indexesOfDraggedCells.count() : 1;
    // The other cells are dealt slots in order, leaving a gap at the drop index. With spread 0
    // dragged to slot 2, cells 1 and 2 take slots 0 and 1, and cells 3 and 4 keep 3 and 4.
    // Counting starts at slot 0, so the map has to hold the row from its beginning.
    qint64 counter = 0;
    for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it) {
        if (m_indexesOfDraggedCells.contains(it.key()))
            continue;
        qint64 target;
        if (counter < m_endDraggingIndex) {
            target = counter++;
        } else if (counter == m_endDraggingIndex) {
            counter += k;
            target = counter;
        } else {
            target = ++counter;
        }
        moveCellAnimated(it.value(), rectForCellAtIndex(target).topLeft());
    }
}

// Ends both kinds of drag. A reordering is committed or undone in the inner block; an image drag,
// with m_allowsDraggingOfCells false, goes straight to the clearing of state at the end.
void SpreadsCollectionView::finishDragging()
{
    m_dragging = false;
    if (m_allowsDraggingOfCells && !m_indexesOfDraggedCells.isEmpty()) {
        if (m_parentWindow)
            m_parentWindow->hints().logDraggingSpreadAction();
        auto *dragged =
            qobject_cast<SpreadView *>(m_visibleCells.value(m_indexesOfDraggedCells.firstIndex()));
        if (dragged) {
            dragged->spreadBar()->setIsDragging(false);
            dragged->show();
        }
        delete m_draggedSpreadPicture;
        const qint64 end = m_endDraggingIndex;
        // With no valid slot, or the slot the drag began in, the order stays as it was: the cells
        // return to their places and a selected spread gets its mark back.
        if (!dragged || end == kNotFound || end < 0 || end == m_startDraggingIndex) {
            reorderCellsAnimated(true);
            if (dragged && m_selection.contains(dragged->index()))
                selectCellAtIndex(dragged->index());
        } else {
            const qint64 from = dragged->index();
            moveCellAnimated(dragged, rectForCellAtIndex(end).topLeft());
            // Cells between the old and the new slot shift by one towards the gap. From 1 to 3,
            // cell 1 becomes 3, 2 becomes 1 and 3 becomes 2; from 3 to 1, cell 3 becomes 1, 1
            // becomes 2 and 2 becomes 3. A fresh map is filled because the old one is still being
            // walked and its keys would collide.
            QMap<qint64, AnimatedTableViewCell *> renumbered;
            for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it) {
                AnimatedTableViewCell *cell = it.value();
                qint64 index = it.key();
                if (cell == dragged)
                    index = end;
                else if (from < end && index > from && index <= end)
                    index -= 1;
                else if (from > end && index >= end && index < from)
                    index += 1;
                if (cell != dragged)
                    FV_LOG(QStringLiteral("cell.index = %1, idx = %2").arg(index).arg(it.key()));
                cell->setIndex(index);
                renumbered.insert(index, cell);
            }
            m_visibleCells = renumbered;
            // Called once the cells carry their new indexes, so the delegate finds the list
            // already in the new order when it is told of the exchange.
            moveCellAtIndexesToIndex(IndexSet::withIndex(from), end);
            deselectAllCells();
        }
        m_allowsDraggingOfCells = false;
        if (m_parentWindow)
            m_parentWindow->updateStatusArea();
    }
    m_indexesOfDraggedCells.removeAllIndexes();
    m_tapedCell = nullptr;
    m_cellMoves.clear();
}

void SpreadsCollectionView::moveCellAtIndexesToIndex(const IndexSet &indexes, qint64 index)
{
    // A destination past the end is clamped to the cell count. Targets are a run of as many
    // indexes as were moved: moving {1} to 3 reports {3}.
    const qint64 destination = index > m_cellsCount ? m_cellsCount : index;
    const IndexSet moved = indexes;
    const IndexSet targets = IndexSet::withRange(destination, moved.count());
    m_selection.removeAllIndexes();
    if (m_singleCellDragging && m_selectable) {
        for (AnimatedTableViewCell *cell : std::as_const(m_visibleCells)) {
            if (cell->selected())
                m_selection.addIndex(destination);
        }
    }
    if (m_mouseDragDelegate)
        m_mouseDragDelegate->tableViewDidExchangeCellsAtIndexesToIndexes(this, moved, targets);
    m_indexesOfDraggedCells.removeAllIndexes();
    for (AnimatedTableViewCell *cell : std::as_const(m_visibleCells))
        cell->update();
}

void SpreadsCollectionView::removeSelectedSpreads()
{
    // Timeline indexes are collected in full before the delegate is called, as the removal may
    // change the selection and the cells. Selected indexes with no cell or no spread are skipped.
    QList<qint64> timelineIndexes;
    for (qint64 index : m_selection) {
        auto *cell = qobject_cast<SpreadView *>(cellAtIndex(index));
        const SpreadElementPtr spread = cell ? cell->spreadElement() : nullptr;
        if (!spread)
            continue;
        for (const TimelineElementPtr &element : spread->timelineElements())
            if (element)
                timelineIndexes.append(element->index());
    }
    ScrollSyncHandler *sync = m_parentWindow ? m_parentWindow->scrollSyncHandler() : nullptr;
    // Read before the removal, which may change the active spread, so that the view can be
    // scrolled back to the same index afterwards.
    const qint64 active = sync ? sync->activeSpreadIndex() : 0;
    if (m_spreadsDelegate)
        m_spreadsDelegate->tableViewShouldRemoveTimelineElements(this, timelineIndexes);
    if (sync)
        sync->scrollSpreadsViewToSpreadIndex(active, true);
}

