/*
 * Keeps a grid of item widgets in step with a list of records, lays them out in rows and turns
 * mouse and key input into selection changes, menus and jumps. Records, items and selection share
 * one index, and setSelectionIndexes copies the selection into the items. A press selects or
 * remembers the pressed item, and the release narrows the selection, ends a drag or reports a
 * double click. Layout follows the width through m_columns and m_itemSize, which hit testing also
 * reads. After setContent, updateItems must run to give the cells their delegates and indexes.
 */
#include "SGDCustomCollectionView.h"

#include "CellGeometry.h"
#include "CustomBadge.h"
#include "SGDCollectionDrawDelegate.h"
#include "SGDCollectionItemCellView.h"
#include "SGDCollectionItemViewCustom.h"
#include "SGDCustomCollectionViewDelegate.h"

#include <foundation/LocalizedStrings.h>
#include <platform/NotificationCenter.h>
#include <webapi/FVWebAPI.h>

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <cmath>

SGDCustomCollectionView::SGDCustomCollectionView(QWidget *parent) : QWidget(parent)
{
    // Strong focus lets the grid take key events after a click or by Tab.
    setFocusPolicy(Qt::StrongFocus);
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(QString::fromLatin1(NotificationFVWebAPIReachable), this,
                       [this](const Notification &) { internetConnetionHasAppear(); });
    center.addObserver(QString::fromLatin1(NotificationFVWebAPINotReachable), this,
                       [this](const Notification &) { internetConnetionHasDisappear(); });
}

SGDCustomCollectionView::~SGDCustomCollectionView()
{
    // The observers registered in the constructor capture this, so they must be gone before the
    // object is, or a later reachability notification would call into a destroyed grid.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void SGDCustomCollectionView::clearItems()
{
    for (SGDCollectionItemViewCustom *item : std::as_const(m_items)) {
        // The cell is reached through its item, so it has to be deleted first. Both are deleted
        // here, and clearing the list afterwards leaves no dangling pointers behind.
        delete item->view();
        delete item;
    }
    m_items.clear();
}

// Rebuilds the items so that m_items and m_content have equal length and order, which
// replaceContentAtIndex relies on when it checks one list and indexes both. Selected indexes that
// still exist stay selected.
void SGDCustomCollectionView::setContent(const QList<SGDCollectionItemObjectPtr> &records)
{
    clearItems();
    m_content = records;
    m_items.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        auto *view = new SGDCollectionItemCellView(this);
        auto *item = new SGDCollectionItemViewCustom(view, this);
        item->setRepresentedObject(records.at(i));
        item->setSelected(m_selectionIndexes.contains(i));
        view->show();
        m_items.append(item);
    }
    // Selected indexes past the new content go.
    if (!m_selectionIndexes.isEmpty() && m_selectionIndexes.lastIndex() >= records.size())
        m_selectionIndexes.removeIndexesInRange(records.size(), IndexSet::kNotFound - records.size());
    updateItemsFrame(QRectF(rect()));
}

void SGDCustomCollectionView::replaceContentAtIndex(qint64 index,
                                                    const SGDCollectionItemObjectPtr &record)
{
    if (index < 0 || index >= m_content.size())
        return;
    m_content[index] = record;
    m_items.at(index)->setRepresentedObject(record);
}

SGDCollectionItemViewCustom *SGDCustomCollectionView::itemAtIndex(qint64 index) const
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.at(index);
}

// Fills rows from left to right. With 3 columns and items of 83 x 49, index 4 lies in column 1 of
// row 1, at (83, 49). The frame is empty before a layout and for an index outside the items.
QRectF SGDCustomCollectionView::frameForItemAtIndex(qint64 index) const
{
    if (index < 0 || index >= m_items.size() || m_columns <= 0)
        return {};
    return QRectF(qreal(index % m_columns) * m_itemSize.width(),
                  qreal(index / m_columns) * m_itemSize.height(), m_itemSize.width(),
                  m_itemSize.height());
}

void SGDCustomCollectionView::setBadgeValueForItemAtIndex(qint64 value, qint64 index)
{
    // With badges switched off the item gets 0 whatever the owner passes. The loop below then sets
    // the hidden state of all items again from the reachability flag, not just of this one.
    if (SGDCollectionItemViewCustom *item = itemAtIndex(index))
        item->setBadgeIconValue(m_isShowBadges ? value : 0);
    for (SGDCollectionItemViewCustom *item : std::as_const(m_items))
        item->setBadgeIconHidden(!m_isInternetConnectionAvailable);
}

void SGDCustomCollectionView::setActiveForItemAtIndex(bool active, qint64 index)
{
    if (SGDCollectionItemViewCustom *item = itemAtIndex(index))
        item->setActive(active);
}

void SGDCustomCollectionView::setWarningIconHiddenForItemAtIndex(bool hidden, qint64 index)
{
    SGDCollectionItemViewCustom *item = itemAtIndex(index);
    if (!item)
        return;
    item->setWarningIconHidden(hidden);
    // The tool tip explains the warning icon, so it comes and goes with it.
    item->view()->setToolTip(
        hidden ? QString() : LocalizedStrings::text(QString::fromLatin1(kUpscaledWarningKey)));
}

void SGDCustomCollectionView::setBadgeIconHidden(bool hidden)
{
    for (SGDCollectionItemViewCustom *item : std::as_const(m_items))
        item->setBadgeIconHidden(hidden);
}

void SGDCustomCollectionView::hideAllSpreadNumbers()
{
    for (SGDCollectionItemViewCustom *item : std::as_const(m_items))
        item->view()->hideSpreadNumber();
}

void SGDCustomCollectionView::updateTrackingAreas()
{
    for (SGDCollectionItemViewCustom *item : std::as_const(m_items))
        item->view()->updateTrackingAreas();
}

// Makes the grid reachable from its cells: the badge reports its press to onCustomBadgeMouseDown,
// which needs the delegate set here. The cell's index is its position in m_items, so it has to be
// given again after a refill.
void SGDCustomCollectionView::updateItems()
{
    updateItemsFrame(QRectF(rect()));
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        SGDCollectionItemCellView *cell = m_items.at(i)->view();
        cell->badgeIcon()->setDelegate(this);
        cell->setDelegate(this);
        cell->setIndex(i);
    }
}

qint64 SGDCustomCollectionView::columnsForWidth(qreal width)
{
    // Written as a negation so that a NaN width also ends here, along with zero and negative ones.
    if (!(width > 0))
        return 0;
    // Rounding up makes the target an upper limit for the column width: 250 gives 3 columns of
    // about 83, and 200 gives exactly 2 of 100.
    return qint64(std::ceil(width / kColumnWidthTarget));
}

QSizeF SGDCustomCollectionView::itemSizeForWidth(qreal width, double ratio)
{
    const qint64 columns = columnsForWidth(width);
    // (0, 0), not an invalid size: owners multiply it into their own heights.
    if (columns <= 0)
        return QSizeF(0, 0);
    // Sizes are whole numbers, rounded down so that the columns never exceed the width. The ratio
    // applies to the thumbnail without its padding: for width 250 and ratio 1.9, w is 83 and h is
    // floor(71 / 1.9 + 12) = 49. A ratio of zero or less falls back to the default.
    const qreal w = std::floor(width / qreal(columns));
    const double shape = ratio > 0 ? ratio : kDefaultWidthToHeightScaleRatio;
    const qreal h = std::floor((w - kItemPadding) / shape + kItemPadding);
    return QSizeF(w, h);
}

QSizeF SGDCustomCollectionView::gridSizeForFrame(const QRectF &frame) const
{
    const qint64 count = m_content.size();
    const qint64 columns = columnsForWidth(frame.width());
    if (count == 0 || columns <= 0)
        return QSizeF(0, 0);
    // Integer division rounded up: 7 records in 3 columns need (7 + 2) / 3 = 3 rows.
    return QSizeF(qreal(columns), qreal((count + columns - 1) / columns));
}

QSizeF SGDCustomCollectionView::cellSizeForFrame(const QRectF &frame) const
{
    if (m_content.isEmpty())
        return QSizeF(0, 0);
    return itemSizeForWidth(frame.width(), m_widthToHeightScaleRatio);
}

// Stores the columns and item size before the loop, because frameForItemAtIndex computes from
// them. Changing the ratio alone moves nothing until this runs again.
void SGDCustomCollectionView::updateItemsFrame(const QRectF &frame)
{
    m_columns = columnsForWidth(frame.width());
    m_itemSize = itemSizeForWidth(frame.width(), m_widthToHeightScaleRatio);
    // A frame too narrow for one column lays nothing out.
    const bool laidOut = m_columns > 0 && m_itemSize.width() > 0 && m_itemSize.height() > 0;
    // The padding is split evenly around the thumbnail: an item of 83 x 49 holds one of 71 x 37
    // that starts at (6, 6). The clamp to 0 keeps small items from getting a negative size.
    const QSizeF inner(std::max<qreal>(m_itemSize.width() - kItemPadding, 0),
                       std::max<qreal>(m_itemSize.height() - kItemPadding, 0));
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        SGDCollectionItemCellView *cell = m_items.at(i)->view();
        cell->setVisible(laidOut);
        if (!laidOut)
            continue;
        cell->setGeometry(frameForItemAtIndex(i).toRect());
        cell->entireView()->setGeometry(QRectF(QPointF(kItemPadding / 2, kItemPadding / 2), inner)
                                            .toRect());
        cell->imgView()->setGeometry(QRectF(QPointF(0, 0), inner).toRect());
        QLabel *warning = cell->warningIcon();
        warning->move(int(kItemPadding / 2) + 2,
                      int(m_itemSize.height() - kItemPadding / 2) - warning->height() - 2);
    }
}

void SGDCustomCollectionView::setSelectionIndexes(const IndexSet &indexes)
{
    m_selectionIndexes = indexes;
    for (qsizetype i = 0; i < m_items.size(); ++i)
        m_items.at(i)->setSelected(indexes.contains(i));
}

// Applies the click rules to a copy and sets the result once. Without Shift, a new index replaces
// the selection or, with Command, joins it. A selected index leaves with Command, is switched off
// if it is the only one, and otherwise becomes the only one. Shift takes precedence over Command.
void SGDCustomCollectionView::selectItemAtIndexWithCmdKeyAndShiftKey(qint64 index, bool cmdKey,
                                                                    bool shiftKey)
{
    IndexSet selection = m_selectionIndexes;
    if (!shiftKey) {
        m_lastAddedCellViewsWithShiftSet.removeAllIndexes();
        if (!selection.contains(index)) {
            if (!cmdKey)
                selection.removeAllIndexes();
            selection.addIndex(index);
        } else if (cmdKey) {
            selection.removeIndex(index);
        } else if (selection.count() < 2) {
            selection.removeAllIndexes();
        } else {
            selection = IndexSet::withIndex(index);
        }
    } else if (!selection.isEmpty()) {
        // The previous Shift range is taken out first, so the range can shrink or turn round its
        // anchor. With anchor 3, Shift on 6 gives 3 to 6, and Shift on 1 then gives 1 to 3.
        selection.removeIndexes(m_lastAddedCellViewsWithShiftSet);
        const qint64 anchor = m_lastSelectedCellIndexWithoutShift;
        const IndexSet range =
            IndexSet::withClosedRange(std::min(index, anchor), std::max(index, anchor));
        selection.addIndexes(range);
        m_lastAddedCellViewsWithShiftSet.addIndexes(range);
    } else {
        // Shift with nothing selected takes everything from the first item up to the index.
        selection.addIndexes(IndexSet::withClosedRange(0, index));
    }
    setSelectionIndexes(selection);
}

void SGDCustomCollectionView::deselectItemAtIndex(qint64 index)
{
    IndexSet selection = m_selectionIndexes;
    selection.removeIndex(index);
    setSelectionIndexes(selection);
}

void SGDCustomCollectionView::deselectAllItems()
{
    setSelectionIndexes({});
}

void SGDCustomCollectionView::jumpToSpreadAtIndex(qint64 index)
{
    if (index < 0)
        return;
    // Clearing first matters: selecting an index that is already the only one selected would
    // switch it off, and the delegate would not be called.
    deselectAllItems();
    selectItemAtIndexWithCmdKeyAndShiftKey(index, false, false);
    if (m_collectionDelegate && !m_selectionIndexes.isEmpty())
        m_collectionDelegate->shouldJumpToObjectAtIndexAndSelectSpread(
            m_selectionIndexes.firstIndex(), true);
}

qint64 SGDCustomCollectionView::itemIndexAtPoint(const QPointF &point) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        // Cells are hidden when the layout has no room for them. isHidden, unlike isVisible, does
        // not depend on whether the grid's parents are on screen.
        if (!m_items.at(i)->view()->isHidden()
            && CellGeometry::rectContainsPoint(frameForItemAtIndex(i), point))
            return i;
    }
    return -1;
}

void SGDCustomCollectionView::keyDown(const KeyMapping::KeyStroke &stroke)
{
    // Escape, or D with Command and no other modifier, drops the selection and any running drag.
    // Other strokes are tried as spread shortcuts.
    if (stroke.keyCode == KeyMapping::KeyCodeEscape
        || (stroke.keyCode == KeyMapping::KeyCodeD
            && stroke.hasExactlyModifiers(KeyMapping::ModifierCommand))) {
        dragEventFinished();
        return;
    }
    runCRUDOperationForShortcut(stroke);
}

void SGDCustomCollectionView::keyPressEvent(QKeyEvent *event)
{
    keyDown(KeyMapping::keyStrokeOf(*event));
    // Keys the grid does not use go nowhere else, without a sound.
    event->accept();
}

void SGDCustomCollectionView::showContextMenu(const QPointF &point)
{
    const qint64 index = itemIndexAtPoint(point);
    // A click on an unselected item selects just that item. On a selected item or on empty space
    // the selection stays, so the menu can act on several spreads.
    if (index >= 0 && !m_selectionIndexes.contains(index))
        setSelectionIndexes(IndexSet::withIndex(index));
    showContextPopupMenu();
}

void SGDCustomCollectionView::doubleClick()
{
    if (m_selectionIndexes.count() == 1 && m_collectionDelegate)
        m_collectionDelegate->shouldJumpToObjectAtIndexAndSelectSpread(
            m_selectionIndexes.firstIndex(), false);
}

void SGDCustomCollectionView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        mouseDown(event->position(), event->modifiers());
    event->accept();
}

void SGDCustomCollectionView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Qt sends this event in place of the second press, so it has to do the work of a press
        // too. The count of 2 waits for the release that follows.
        m_pendingClickCount = 2;
        mouseDown(event->position(), event->modifiers());
    }
    event->accept();
}

void SGDCustomCollectionView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        mouseDragged(event->position(), event->modifiers());
    event->accept();
}

void SGDCustomCollectionView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const int clickCount = m_pendingClickCount;
        // Reset before mouseUp runs, so the next plain click counts as 1 again.
        m_pendingClickCount = 1;
        mouseUp(event->position(), event->modifiers(), clickCount);
    } else if (event->button() == Qt::RightButton) {
        rightMouseUp(event->position());
    }
    event->accept();
}

void SGDCustomCollectionView::mouseDown(const QPointF &point, Qt::KeyboardModifiers modifiers)
{
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    const bool shift = KeyMapping::hasShift(modifiers);
    const bool command = KeyMapping::hasCommand(modifiers);
    if (KeyMapping::hasControl(modifiers) && !shift && !command) {
        showContextMenu(point);
        return;
    }
    m_mouseDragStartPoint = QPointF();
    m_lastSelectedIndex = -1;
    const qint64 index = itemIndexAtPoint(point);
    if (index < 0) {
        deselectAllItems();
        return;
    }
    m_lastSelectedIndex = index;
    // Kept in window coordinates because the drag image is a child of the window, not of the grid.
    m_mouseDragStartPoint = mapTo(window(), point);
    // This is the anchor for later Shift ranges, so a press with Shift must not move it.
    if (!shift)
        m_lastSelectedCellIndexWithoutShift = index;
    // Command is tested before Shift, so on a selected item both together deselect it. A plain
    // press on a selected item only sets a flag: narrowing at once would lose the other items
    // before a drag could take them along.
    if (!m_selectionIndexes.contains(index))
        selectItemAtIndexWithCmdKeyAndShiftKey(index, command, shift);
    else if (command)
        deselectItemAtIndex(index);
    else if (shift)
        selectItemAtIndexWithCmdKeyAndShiftKey(index, false, true);
    else
        m_isDeselectLastItem = true;
}

void SGDCustomCollectionView::mouseUp(const QPointF &, Qt::KeyboardModifiers, int clickCount)
{
    if (m_isDeselectLastItem) {
        // Cleared first for the same reason as in jumpToSpreadAtIndex: a sole selected item would
        // otherwise be toggled off by a plain click.
        deselectAllItems();
        selectItemAtIndexWithCmdKeyAndShiftKey(m_lastSelectedIndex, false, false);
    }
    m_isDeselectLastItem = false;
    m_lastSelectedIndex = -1;
    if (m_draggingImagesThumsnail && !m_selectionIndexes.isEmpty()) {
        // A drop onto a selected item, or before any drop position was found, cancels.
        if (m_indexToInsert < 0 || m_selectionIndexes.contains(m_indexToInsert)) {
            dragEventPostponed();
        } else {
            // The move works on the selection, so it has to come before dragEventFinished, which
            // clears it.
            moveSelectedItemsToIndex(quint64(m_indexToInsert));
            dragEventFinished();
        }
    }
    // Comes last, after the narrowing above, because doubleClick acts only on a single selected
    // item.
    if (clickCount == 2)
        doubleClick();
}

void SGDCustomCollectionView::rightMouseUp(const QPointF &point)
{
    showContextMenu(point);
}

void SGDCustomCollectionView::dragEventFinished()
{
    deselectAllItems();
    m_lastSelectedIndex = -1;
    dragEventPostponed();
    updateItems();
}

// Does nothing harmful when no drag is running, since each part is checked first;
// dragEventFinished calls it in that state too.
void SGDCustomCollectionView::dragEventPostponed()
{
    if (m_autoscrollTimer)
        m_autoscrollTimer->stop();
    if (m_draggingImagesThumsnail) {
        m_draggingImagesThumsnail->hide();
        m_draggingImagesThumsnail->deleteLater();
        // deleteLater destroys the image only once control is back in the event loop. Until then
        // the pointer would still be set, and mouseUp would take the drag as running.
        m_draggingImagesThumsnail = nullptr;
    }
    if (m_drawDelegate)
        m_drawDelegate->removeDropIndicators();
}

void SGDCustomCollectionView::onCustomBadgeMouseDown(CustomBadge *badge)
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        // The badge is matched by address, and its position in m_items is the spread to jump to. A
        // badge of no current item is ignored.
        if (m_items.at(i)->view()->badgeIcon() == badge) {
            jumpToSpreadAtIndex(i);
            return;
        }
    }
}

void SGDCustomCollectionView::willChangeItemNumberFieldVisibleState()
{
    hideAllSpreadNumbers();
}

void SGDCustomCollectionView::internetConnetionHasAppear()
{
    // The flag outlives this call: setBadgeValueForItemAtIndex and the open-tasks menu entry read
    // it later.
    m_isInternetConnectionAvailable = true;
    setBadgeIconHidden(false);
}

void SGDCustomCollectionView::internetConnetionHasDisappear()
{
    m_isInternetConnectionAvailable = false;
    setBadgeIconHidden(true);
}

void SGDCustomCollectionView::paintEvent(QPaintEvent *)
{
    // The background view behind the grid paints; the items draw themselves.
}

void SGDCustomCollectionView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only the geometry depends on the size, so the cells keep their delegates and indexes.
    updateItemsFrame(QRectF(rect()));
}
