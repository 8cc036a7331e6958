// The timeline strip's mouse: clicks, dividers toggled in the gaps, the faint divider under the
// pointer, the hand tool, and the strip's own drag of its cells (reorder, hand-over to the
// spreads list, removal by a drop anywhere else), with the drop place and autoscroll.
#include "TimelineCollectionView.h"

#include "DragComponentsView.h"
#include "TimelineElementView.h"
#include "TimelineIndexesPasteboard.h"
#include "TimelineView.h"

#include <album/AlbumManager.h>
#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/KeyMapping.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ImageMenuCommands.h>
#include <projectwindow/ScrollSyncHandler.h>
#include <projectwindow/browser/ImageBrowserViewInterface.h>
#include <projectwindow/spreads/SpreadsViewInterface.h>
#include <ui/controls/SkinImages.h>

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

// The cells are deselected in either case; what varies is the notice. While
// m_spreadSelectionIndexes holds anything, the delegate is not told that the cells lost their
// selection.
void TimelineCollectionView::deselectAllCellsNotifyingWhenNoSpreadSelected()
{
    deselectAllCellsAndNotifyDelegate(m_spreadSelectionIndexes.isEmpty());
}

// The spreads list and the drag image are placed outside the strip, so points are handed to them
// in the window's coordinates, rounded to whole pixels.
QPoint TimelineCollectionView::windowPoint(const QPointF &point) const
{
    return mapTo(window(), point.toPoint());
}

// A missing or hidden list gives false. The point is mapped back into the list's own coordinates:
// for a list at (0, 100) in the window, (50, 150) becomes (50, 50), which is then tested against
// its rect. mapFrom needs the list to lie within the same window as the strip.
bool TimelineCollectionView::isPointOverSpreadsList(const QPoint &windowPoint) const
{
    SpreadsViewInterface *spreads = m_panel ? m_panel->spreadsView() : nullptr;
    QWidget *list = spreads ? spreads->panelWidget() : nullptr;
    if (!list || !list->isVisible())
        return false;
    return list->rect().contains(list->mapFrom(window(), windowPoint));
}

// With the hand tool or the colour picker a press only records the pointer and refreshes the
// project info. In template picking mode it returns before even that. Otherwise the base class
// handles the press first, then a divider may be toggled, and the deselection depends on the
// outcome of both.
void TimelineCollectionView::mouseDown(const TableMouseEvent &event)
{
    m_lastPointer = event.position;
    const bool handOrPicker =
        m_parentWindow && (m_parentWindow->isHandToolActive() || m_parentWindow->isColorPickingMode());
    if (!handOrPicker) {
        if (m_parentWindow && m_parentWindow->isPickingTemplateMode())
            return;
        // Coming from another panel, the inspector shows the timeline's selection again.
        const QWidget *focused = window() ? window()->focusWidget() : nullptr;
        // This must come before addDividierWithEvent, which makes the strip first responder; after
        // that the test could no longer tell where the focus came from.
        if (focused != this)
            notifyDelegateAboutChangedSelection();
        const QPointF p = event.position;
        const bool command = KeyMapping::hasCommand(event.modifiers);
        const bool shift = KeyMapping::hasShift(event.modifiers);
        const bool control = KeyMapping::hasControl(event.modifiers);
        // Command must be the sole one of these three modifiers. The count is tested with >= so
        // that a third quick click still qualifies.
        if (event.clickCount >= 2 && command && !shift && !control) {
            deselectAllCellsNotifyingWhenNoSpreadSelected();
            if (TimelineElementView *cell = qobject_cast<TimelineElementView *>(cellAtPoint(p))) {
                const TimelineElementPtr element = cell->timelineElement();
                FVProjectDocument *document = projectDocument();
                ImageResource *image = element && document
                                           ? document->imagesManager()->imageResourceWithUUID(
                                                 element->imageUUID())
                                           : nullptr;
                if (image && m_parentWindow)
                    m_parentWindow->imageBrowserView()->revealImageWithUUID(image->uuid());
            }
        }
        AnimatedTableView::mouseDown(event);
        if (!control) {
            const bool toggled = addDividierWithEvent(event);
            // A click that hits neither a cell nor a divider gap clears the selection. A toggled
            // divider leaves it alone, so cuts can be made while cells stay selected.
            if (!cellAtPoint(p) && !toggled)
                deselectAllCellsNotifyingWhenNoSpreadSelected();
            // The usage log behind the timeline's hints: cuts made, and the cuts hint at a
            // selection.
            if (toggled && m_parentWindow)
                m_parentWindow->hints().logMakingCutInTimeline();
            if (cellAtPoint(p) && m_parentWindow)
                m_parentWindow->hints().logSelectingTimelineElementAndShowHintRelativeToView(
                    m_panel);
            // A press outside the area of the selected spread also ends the selection in the
            // spreads list, so the two panels do not go on showing unrelated selections.
            if (!isPointBelongsToSelectedSpreadArea(p) && m_panel && m_panel->spreadsView())
                m_panel->spreadsView()->deselectAllSpreads();
        }
    }
    if (m_parentWindow)
        m_parentWindow->updateProjectInfo();
}

// Toggles the divider in the gap under the pointer and returns whether it did. The focus is taken
// and the strip repainted even when nothing is toggled.
bool TimelineCollectionView::addDividierWithEvent(const TableMouseEvent &event)
{
    makeTableFirstResponder();
    const QPointF p = event.position;
    bool toggled = false;
    AlbumManager *album = albumManager();
    std::optional<LeftRightIndexes> gap;
    // Cells are ruled out first, so a press on a cell does not toggle a divider even if the gap's
    // hit area reaches over it.
    if (m_row.indexOfCellAtPoint(p) == LeftRightIndexes::kNotFound)
        gap = m_row.gapAtPoint(p, m_dragging);
    // The upper bound is inclusive: with 5 columns, left may be 0 to 5, and 6 is refused.
    if (album && gap && gap->left >= 0 && gap->left <= qint64(m_columnsCount)) {
        // Scroll syncing is held off while the views are rebuilt and let go again below. No return
        // may be added in between, or the block would stay on.
        ScrollSyncHandler *sync = m_parentWindow ? m_parentWindow->scrollSyncHandler() : nullptr;
        if (sync)
            sync->setDisallowNextSync(true);
        // The faint divider gives way to the real change at the same place; the next pointer move
        // decides on it again.
        m_drawPotentialDivider = false;
        album->toggleDividerIndex(gap->left);
        if (m_parentWindow) {
            m_parentWindow->updateTimelineView();
            m_parentWindow->updateSpreadsView();
            m_parentWindow->updateStatusArea();
        }
        // The selected index is the same, but its cell may now belong to another spread, so the
        // delegate is told once more.
        if (m_selection.count() == 1 && m_delegate)
            m_delegate->tableViewDidSelectCellsAtIndexes(this, m_selection);
        if (sync) {
            sync->setDisallowNextSync(false);
            // Runs after the toggle and the refreshes, because the elements that belong to the
            // active spread may have changed with the divider.
            activateTimelineElementsWithSpreadIndex(sync->activeSpreadIndex());
            if (DefaultsCenter::sharedInstance().newSpreadCreatedSync() == 1)
                sync->updateSpreadsViewSyncAnimated(true);
        }
        if (m_panel)
            m_panel->updateSelectionInSpreadView(m_selection);
        toggled = true;
    }
    update();
    return toggled;
}

// Handles moves with no button held. With the hand tool the splitter's cursor wins over the open
// hand, and no divider is offered. Otherwise the row returns a position only where a divider could
// go. When it returns none, m_potetialDividerCenterX keeps its old value, so read it only while
// m_drawPotentialDivider is true.
void TimelineCollectionView::mouseMoved(const QPointF &point)
{
    m_lastPointer = point;
    if (windowHandToolActive()) {
        if (m_panel && m_panel->isMouseOnSplitter(point))
            setCursor(Qt::SizeVerCursor);
        else if (visibleRect().contains(point))
            setCursor(Qt::OpenHandCursor);
        m_drawPotentialDivider = false;
    } else {
        const std::optional<double> x = m_row.potentialDividerX(point);
        m_drawPotentialDivider = x.has_value();
        if (x)
            m_potetialDividerCenterX = *x;
    }
    update();
}

// Moves with the left button held go to the base class and the rest are hover. Qt delivers moves
// without a button only while mouse tracking is on, so the faint divider depends on that.
void TimelineCollectionView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        AnimatedTableView::mouseMoveEvent(event);
        return;
    }
    mouseMoved(event->position());
    event->accept();
}

void TimelineCollectionView::enterEvent(QEnterEvent *event)
{
    AnimatedTableView::enterEvent(event);
    // A hand drag in progress keeps its closed hand when the pointer comes back into the strip.
    if (windowHandToolActive() && !m_isDragActive)
        setCursor(Qt::OpenHandCursor);
}

void TimelineCollectionView::leaveEvent(QEvent *event)
{
    AnimatedTableView::leaveEvent(event);
    m_drawPotentialDivider = false;
    // In designer view mode the cursor is left as it is, in line with mouseDragged, which does not
    // reset it in that mode either.
    if (!m_parentWindow || !m_parentWindow->isDesignerViewMode())
        unsetCursor();
    update();
}

// Either pans the strip with the hand tool or carries cells. A cell drag already under way goes on
// even if the hand tool becomes active, since m_dragging is tested first.
void TimelineCollectionView::mouseDragged(const TableMouseEvent &event)
{
    const QPointF p = event.position;
    // Kept before m_lastPointer is overwritten, as panning needs the distance between the two
    // points.
    const QPointF previous = m_lastPointer;
    m_lastPointer = p;
    const QPoint w = windowPoint(p);
    if (windowHandToolActive() && !m_dragging) {
        m_isDragActive = true;
        setCursor(Qt::ClosedHandCursor);
        if (QAbstractScrollArea *area = enclosingScrollView()) {
            // The strip moves with the pointer: its point under the pointer stays put.
            QScrollBar *bar = area->horizontalScrollBar();
            bar->setValue(bar->value() - int(std::round(p.x() - previous.x())));
        }
        return;
    }
    if (!m_indexesOfDraggedCells.isEmpty()) {
        if (shouldStartDraging(p)) {
            if (m_allowsDraggingOfCells) {
                // The drop place is worked out first; the two zeros are differences that the
                // method ignores.
                processDraggingOfCellsWithLocalPointXDiffYDiff(p, 0, 0);
                const bool inside = visibleRect().contains(p);
                // The panel hears of each step, inside or outside. Outside steps carry window
                // coordinates, because the point then concerns other parts of the window.
                if (m_panel && inside)
                    m_panel->timelineViewDidDragCellsInside();
                else if (m_panel)
                    m_panel->timelineViewDidDragCellsOutsideToPoint(w);
                m_drawsDragPlace = inside;
            }
            // Called on each step, but it does its work once per drag and returns at once while
            // the pasteboard is filled.
            writeUUIDsToPasteboardWithEvent(event);
            m_dragging = true;
            if (!m_autoscrollTimer->isActive())
                m_autoscrollTimer->start();
            if (m_dragDelegate)
                m_dragDelegate->tableViewDraggingSessionMovedToPoint(this, nullptr, QPointF(w));
        }
        // Outside the shouldStartDraging test, so once the image exists it follows every further
        // move of the drag.
        if (m_pasteboardFilled)
            placeDragImage(w, -5);
    }
    m_startPoint = p;
    if (rect().contains(p.toPoint()) && (!m_parentWindow || !m_parentWindow->isDesignerViewMode()))
        unsetCursor();
    update();
}

// Keeps the pointer at the spot of the image where the cell was pressed. With the pointer at x
// 400, a press 30 into the cell and a shift of -5, the left edge lands at 365.
void TimelineCollectionView::placeDragImage(const QPoint &windowPoint, double xShift)
{
    if (!m_dragComponentsView)
        return;
    m_dragComponentsView->move(int(std::round(windowPoint.x() - m_tapedPointInCell.x() + xShift)),
                               int(std::round(windowPoint.y() - m_tapedPointInCell.y())));
}

// Starts the visible part of a drag: indexes on the pasteboard, then the image. If the indexes
// cannot be written, nothing is marked as filled, so the next drag step tries again.
void TimelineCollectionView::writeUUIDsToPasteboardWithEvent(const TableMouseEvent &event)
{
    if (m_pasteboardFilled)
        return;
    if (!TimelineIndexesPasteboard::writeIndexes(m_indexesOfDraggedCells))
        return;
    // finishDragging empties m_indexesOfDraggedCells, so this second copy is what mouseUp relies
    // on to know which cells to remove.
    m_draggedIndexesAtStart = m_indexesOfDraggedCells;
    // Made at the first drag as a child of the window, so it can be shown beyond the strip, then
    // hidden and reused by later drags.
    if (!m_dragComponentsView) {
        m_dragComponentsView = new DragComponentsView(window());
        m_dragComponentsView->setOpacity(0.35);
    }
    prepareDragView();
    const qint64 n = m_indexesOfDraggedCells.count();
    // The square grows by one stack offset per dragged cell: three cells need the cell's width
    // plus three offsets.
    const double side = m_sizeOfCell.width() + DragComponentsView::kStackOffset * double(n);
    const QPoint w = windowPoint(event.position);
    m_dragComponentsView->setGeometry(int(std::round(w.x() - m_tapedPointInCell.x() + 5)),
                                      int(std::round(w.y() - m_tapedPointInCell.y())),
                                      int(std::ceil(side)), int(std::ceil(side)));
    m_dragComponentsView->show();
    m_dragComponentsView->raise();
    m_pasteboardFilled = true;
}

// Needs m_dragComponentsView to exist, which is why its caller creates it first.
void TimelineCollectionView::prepareDragView()
{
    QList<QImage> images;
    for (qint64 index : m_indexesOfDraggedCells) {
        // At most four pictures are stacked. Cells without a view are skipped and do not count: of
        // six dragged cells with no view for the second, the first, third, fourth and fifth are
        // shown.
        if (images.size() >= 4)
            break;
        if (TimelineElementView *cell = timelineCellAtIndex(index))
            images.append(cell->cacheImage());
    }
    m_dragComponentsView->updateFromArrayOfImages(images);
    m_draggingItems = m_selection.count();
    m_drawsDragPlace = true;
}

void TimelineCollectionView::processDraggingOfCellsWithLocalPointXDiffYDiff(const QPointF &point,
                                                                            float, float)
{
    // A drag that did not begin on a cell of the strip has no origin, which kNotFound expresses.
    updateDropPlace(point, m_tapedCell ? m_tapedCell->index() : LeftRightIndexes::kNotFound);
}

// Asks the row two separate things: where a drop would land, from the real point, and which cell
// to treat as highlighted. The results are stored in members, which finishDragging later reads to
// carry out the move.
void TimelineCollectionView::updateDropPlace(const QPointF &point, qint64 tapedIndex)
{
    AlbumManager *album = albumManager();
    const bool ghostHasImages =
        album && album->ghostSpread() && !album->ghostSpread()->uuids().isEmpty();
    const TimelineDropPlace place = m_row.dropPlace(point, tapedIndex, ghostHasImages);
    // The middle of the strip's height replaces the pointer's y, so the cell is found by x alone
    // even when the pointer is above or below it.
    const qint64 target =
        m_row.indexOfCellAtPointIncludingInsets(QPointF(point.x(), height() / 2.0));
    TimelineElementView *cell = target == LeftRightIndexes::kNotFound
                                    ? nullptr
                                    : timelineCellAtIndex(target);
    // Reset only when the target changes, so a cell that stays under the pointer keeps its
    // highlight.
    if (m_lastHighlightedCell && m_lastHighlightedCell != cell)
        m_lastHighlightedCell->resetHighlight();
    m_endDraggingIndex = place.endDraggingIndex;
    m_dragPlaceStyle = place.style;
    // When the row offers no centre, the marker keeps its last position.
    if (place.centerOfDragPlace)
        m_centerOfDragPlace = *place.centerOfDragPlace;
    if (target != LeftRightIndexes::kNotFound)
        m_lastHighlightedCell = cell;
}

// For an element dragged in from the spreads list. It uses the same drop place logic as the
// strip's own cells, and shows the marker only over the visible part.
void TimelineCollectionView::processDraggingOfSpreadElementWithLocalPoint(const QPointF &point)
{
    processDraggingOfCellsWithLocalPointXDiffYDiff(point, 0, 0);
    m_drawsDragPlace = visibleRect().contains(point);
    update();
}

// With no strip cells being dragged, finishDragging moves nothing and merely clears the marker,
// the highlights and the drop index.
void TimelineCollectionView::finishDraggingOfSpreadElement()
{
    finishDragging();
    update();
}

// Run by the autoscroll timer. It stops the timer itself once no drag is on, so a missed stop
// elsewhere does not leave it running.
void TimelineCollectionView::performAutoscroll()
{
    if (!m_dragging) {
        m_autoscrollTimer->stop();
        return;
    }
    QAbstractScrollArea *area = enclosingScrollView();
    if (!area)
        return;
    const QRectF visible = visibleRect();
    QScrollBar *bar = area->horizontalScrollBar();
    // Timer ticks carry no event, so the last recorded pointer is used. If the strip is so narrow
    // that both zones overlap, the left one wins. The scroll bar limits the value to its range, so
    // the ends need no test.
    if (m_lastPointer.x() <= visible.x() + kAutoscrollZone)
        bar->setValue(bar->value() - int(kAutoscrollStep));
    else if (m_lastPointer.x() > visible.x() + visible.width() - kAutoscrollZone)
        bar->setValue(bar->value() + int(kAutoscrollStep));
}

// Saves what the release needs, lets the base class finish, then goes by where the button came up.
// Over a cell or inside the visible strip nothing more is done with the cells; over the spreads
// list they are handed over; anywhere else they are removed. The drag's leftovers are cleared in
// each of these cases.
void TimelineCollectionView::mouseUp(const TableMouseEvent &event)
{
    m_lastPointer = event.position;
    const bool handOrPicker =
        m_parentWindow && (m_parentWindow->isHandToolActive() || m_parentWindow->isColorPickingMode());
    if (handOrPicker && !m_dragging) {
        // The hand tool's drag ends with the button.
        m_isDragActive = false;
        return;
    }
    // Read before the base class handles the release, because the end of a drag resets m_dragging.
    const bool wasDragging = m_dragging;
    const IndexSet dragged = m_draggedIndexesAtStart;
    const QPointF p = event.position;
    const QPoint w = windowPoint(p);
    // The reload below may destroy the cell; the guard then reads as null and the cast simply
    // fails.
    QPointer<AnimatedTableViewCell> chief = m_chiefDraggingCell;
    AnimatedTableView::mouseUp(event);
    // The cells are laid out anew before the hit test, so cellAtPoint answers for the order after
    // a move.
    reloadDataAnimated(false);
    if (!cellAtPoint(p)) {
        if (TimelineElementView *cell = qobject_cast<TimelineElementView *>(chief.data()))
            cell->setDrawFrame(false);
        if (!visibleRect().contains(p) && wasDragging) {
            if (isPointOverSpreadsList(w)) {
                if (m_panel)
                    m_panel->timelineViewDidDropCellsOutsideAtPoint(
                        w, KeyMapping::hasCommand(event.modifiers));
            } else if (m_delegate && !dragged.isEmpty()) {
                // What was dragged goes; the album records one undo step.
                m_delegate->tableViewDidSelectToDeleteCellsAtIndexes(this, dragged);
                // The selected indexes may refer to cells that have just been removed.
                deselectAllCells();
                showDisappearingCursor();
            }
            if (m_parentWindow)
                m_parentWindow->updateStatusArea();
        }
    }
    // Cleared after the hand-over above, so the dragged indexes are still on the pasteboard while
    // the panel handles the drop.
    TimelineIndexesPasteboard::clear();
    m_pasteboardFilled = false;
    // Together with the cleared flag this lets the next drag write its own indexes instead of
    // keeping these.
    m_draggedIndexesAtStart.removeAllIndexes();
    m_autoscrollTimer->stop();
    if (ScrollSyncHandler *sync = m_parentWindow ? m_parentWindow->scrollSyncHandler() : nullptr)
        activateTimelineElementsWithSpreadIndex(sync->activeSpreadIndex());
    reloadDataAnimated(false);
}

void TimelineCollectionView::rightMouseUp(const TableMouseEvent &event)
{
    AnimatedTableView::rightMouseUp(event);
    // Stored before the menu is built, because contextMenuItems finds the clicked cell by this
    // point and processMenuCommand looks there again.
    m_tapedPoint = event.position;
    // The items keep their keys in their data, which the base's numbering would replace.
    ImageMenuCommands::runContextMenu(this, contextMenuItems());
}

void TimelineCollectionView::showDisappearingCursor()
{
    const QPixmap picture = SkinImages::imageNamed(QStringLiteral("timeline_disappearing_item"),
                                                   devicePixelRatioF());
    // Returns before the cursor is pushed. Qt keeps override cursors on a stack, so each one set
    // must be matched by one restore.
    if (picture.isNull())
        return;
    QApplication::setOverrideCursor(QCursor(picture));
    // The timer is tied to the application rather than to this view, so the cursor is restored
    // even if the view is destroyed in the meantime.
    QTimer::singleShot(kDisappearingCursorMilliseconds, qApp,
                       [] { QApplication::restoreOverrideCursor(); });
}

// The common end of a drag, whether dropped, cancelled or brought in from the spreads list. The
// move comes before the reset, as it needs m_endDraggingIndex and the drop style, and the delegate
// is told after the state is clean.
void TimelineCollectionView::finishDragging()
{
    m_dragging = false;
    for (AnimatedTableViewCell *cell : visibleCells()) {
        if (auto *timelineCell = qobject_cast<TimelineElementView *>(cell))
            timelineCell->resetHighlight();
    }
    // cancelDraging turns m_allowsDraggingOfCells off around its call, so it gets all the clearing
    // below without the move.
    if (m_allowsDraggingOfCells && !m_indexesOfDraggedCells.isEmpty())
        moveCellAtIndexes(m_indexesOfDraggedCells, m_endDraggingIndex,
                          dropLandsBeforeCell(m_dragPlaceStyle));
    m_indexesOfDraggedCells.removeAllIndexes();
    if (m_lastHighlightedCell)
        m_lastHighlightedCell->resetHighlight();
    if (m_dragComponentsView) {
        m_dragComponentsView->hide();
        m_dragComponentsView->setGeometry(QRect());
    }
    m_drawsDragPlace = false;
    // With kNotFound in place, moveCellAtIndexes refuses to move anything until a new drop place
    // has been found.
    m_endDraggingIndex = LeftRightIndexes::kNotFound;
    m_centerOfDragPlace = -1;
    m_lastHighlightedCell = nullptr;
    m_draggingItems = 0;
    m_autoscrollTimer->stop();
    if (m_parentWindow)
        m_parentWindow->updateStatusArea();
    if (m_dragDelegate)
        m_dragDelegate->tableViewDraggingSessionFinished(this, nullptr);
    reloadDataAnimated(false);
}

// Passes a drop on to the delegate unless it would put the selected cells back among themselves.
// The dragged indexes are emptied on every way out.
void TimelineCollectionView::moveCellAtIndexes(const IndexSet &indexes, qint64 toIndex,
                                               bool insertBeforeCell)
{
    if (toIndex < 0 || toIndex == LeftRightIndexes::kNotFound) {
        m_indexesOfDraggedCells.removeAllIndexes();
        return;
    }
    // Looks at the cell across the drop edge: before 5 that is 4, after 5 it is 6. With 4 and 5
    // selected and dragged, a drop before 5 falls between them and changes nothing.
    bool neighbour = m_selection.contains(insertBeforeCell ? toIndex - 1 : toIndex + 1);
    const QPointF p = m_lastPointer;
    const qint64 under = m_row.indexOfCellAtPoint(p);
    // A drop at the starting index with the pointer no longer over that cell, such as in the gap
    // beside it, is treated as a return to its own place too.
    if (!neighbour && m_endDraggingIndex == m_startDraggingIndex && under != m_endDraggingIndex)
        neighbour = true;
    const bool ontoItself =
        m_selection.contains(toIndex) && m_selection.containsIndexes(indexes) && neighbour;
    // A release outside the strip moves nothing here (it removes or hands over).
    if (!ontoItself && visibleRect().contains(p) && m_mouseDragDelegate)
        m_mouseDragDelegate->tableViewShouldInsertCellsAtIndexesToIndexBeforeCell(
            this, indexes, toIndex, insertBeforeCell);
    // Emptied last: finishDragging passes this very member as indexes, so clearing it sooner would
    // leave the delegate with an empty set.
    m_indexesOfDraggedCells.removeAllIndexes();
}

// The flag is off just for the call to finishDragging, which makes it clean up without moving, and
// on again afterwards so that the next drag works.
void TimelineCollectionView::cancelDraging()
{
    m_allowsDraggingOfCells = false;
    finishDragging();
    m_allowsDraggingOfCells = true;
    m_tapedCell = nullptr;
    // The pressed button no longer drags: the release that follows is a plain one.
    m_indexesOfDraggedCells.removeAllIndexes();
    // With no indexes left from the start of the drag, the button's later release outside the
    // strip removes nothing.
    m_draggedIndexesAtStart.removeAllIndexes();
    TimelineIndexesPasteboard::clear();
    m_pasteboardFilled = false;
    // The same call as when a drag returns to the strip, so the panel no longer treats the cells
    // as being outside.
    if (m_panel)
        m_panel->timelineViewDidDragCellsInside();
}

// Selects every cell that shows the image. If elements 2 and 7 use it, both are selected and the
// anchor is 7, the last match. An unknown uuid leaves the selection empty with the anchor at -1,
// while an empty one leaves the old selection untouched. The method does not itself notify the
// delegate.
void TimelineCollectionView::selectCellWithImageUUID(const QString &uuid)
{
    if (uuid.isEmpty())
        return;
    m_selection.removeAllIndexes();
    m_anchorSelectedIndex = -1;
    if (AlbumManager *album = albumManager()) {
        const QList<TimelineElementPtr> &elements = album->arrayTimelineElements();
        for (qint64 i = 0; i < elements.size() && i < m_cellsCount; ++i) {
            if (elements.at(i) && elements.at(i)->imageUUID() == uuid) {
                m_selection.addIndex(i);
                m_anchorSelectedIndex = i;
            }
        }
    }
    for (AnimatedTableViewCell *cell : visibleCells())
        cell->setSelected(m_selection.contains(cell->index()));
    update();
}

// True when each selected element has a known image whose original file is there. An empty
// selection, or no album or document, also gives true, so callers must test the count themselves.
// Up to the first failure it checks the disk for each element, which makes it costly for large
// selections.
bool TimelineCollectionView::isSelectedTimelineElementsAvaible() const
{
    AlbumManager *album = albumManager();
    FVProjectDocument *document = projectDocument();
    if (!album || !document)
        return true;
    const QList<TimelineElementPtr> &elements = album->arrayTimelineElements();
    for (qint64 index : m_selection) {
        // Leaving the loop rather than skipping relies on the indexes rising: after one past the
        // end, the rest are past it as well.
        if (index >= elements.size())
            break;
        const TimelineElementPtr &element = elements.at(index);
        ImageResource *image =
            element ? document->imagesManager()->imageResourceWithUUID(element->imageUUID())
                    : nullptr;
        // The file itself is looked up too, so one that has gone without the missing flag being
        // set still counts as unavailable.
        if (!image || image->isMissing() || !QFileInfo::exists(image->pathToOriginalFile()))
            return false;
    }
    return true;
}

// The drag's keys are tested first, so that Escape cancels a drag and modifiers reach the drag
// delegate; keys not handled here go to the base class.
void TimelineCollectionView::keyPressEvent(QKeyEvent *event)
{
    if (m_dragging && event->key() == Qt::Key_Escape) {
        cancelDraging();
        event->accept();
        return;
    }
    // The pointer has not moved, so no mouse event would report the change; the last known point
    // is sent again instead.
    if (m_dragging && (event->key() == Qt::Key_Alt || event->key() == Qt::Key_Control
                       || event->key() == Qt::Key_Shift || event->key() == Qt::Key_Meta)) {
        // Option changes what a drop on the spreads list does: the list looks again.
        if (m_dragDelegate)
            m_dragDelegate->tableViewDraggingSessionMovedToPoint(this, nullptr,
                                                                 QPointF(windowPoint(m_lastPointer)));
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        deleteSelectedElements();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cut();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste(true);
        event->accept();
        return;
    }
    AnimatedTableView::keyPressEvent(event);
}

// The counterpart for letting a modifier go: without it the spreads list would keep showing the
// modified drop until the pointer moved.
void TimelineCollectionView::keyReleaseEvent(QKeyEvent *event)
{
    if (m_dragging && (event->key() == Qt::Key_Alt || event->key() == Qt::Key_Control
                       || event->key() == Qt::Key_Shift || event->key() == Qt::Key_Meta)) {
        if (m_dragDelegate)
            m_dragDelegate->tableViewDraggingSessionMovedToPoint(this, nullptr,
                                                                 QPointF(windowPoint(m_lastPointer)));
        event->accept();
        return;
    }
    AnimatedTableView::keyReleaseEvent(event);
}
