/*
 * Shows one scrolling row of layout thumbnails and acts as data source and delegate of the table
 * inside it. The update calls store the layouts with their parallel rearrangements and reload the
 * table, which asks back for cells, sizes and insets. A click goes to the row's delegate, a hover
 * to the picker, and a menu choice comes back through the table to the remembered index. Layouts
 * are compared by unique key, both when a cell is built and when the selection is set. customInit
 * must run before the row is filled, because it connects the table and creates the arrows.
 */
#include "LayoutsView.h"

#include "SpreadView.h"
#include "TemplatePickerGeometry.h"
#include "TemplatePickerView.h"

#include <album/SpreadElement.h>
#include <document/FVProjectDocument.h>
#include <foundation/LocalizedStrings.h>
#include <librarydb/DBLibraryWrapper.h>
#include <librarydb/TemplatesManager.h>
#include <platform/CrashReportClient.h>
#include <platform/Log.h>
#include <platform/NotificationCenter.h>
#include <projectwindow/FVProjectWindow.h>
#include <ui/collection/CollectionMenus.h>
#include <ui/controls/SkinImages.h>

#include <QAction>
#include <QScrollBar>

namespace {

// Cells are created with this identifier and dequeued by it, so both uses must keep the same
// string or no thumbnail would be reused.
constexpr const char *kLayoutsCellIdentifier = "cell";

// Writes the text to the log and sends it as a warning report. The caller passes its own function
// and line, because taking them here would name this helper every time.
void reportLayoutsWarning(const char *function, int line, const QString &text)
{
    Log::write(function, line, text);
    ::CrashReportClient::shared().report(QStringLiteral("warning"), function, __FILE__, line, text);
}

} // namespace

// Builds just the table and the transparent frame. The table is created without a parent because
// setWidget takes ownership of it. With setWidgetResizable(false) the scroll area leaves the
// table's width alone, so it can be wider than the row and scroll.
LayoutsView::LayoutsView(QWidget *parent)
    : AnimatedTableScrollView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    m_layoutsTable = new LayoutsCollectionView;
    setWidget(m_layoutsTable);
    setWidgetResizable(false);
}

// Resets the row and connects the table to it. The click delegate and the spread view are cleared
// here, so set them after this call; the parent window and the picker are left as they were.
void LayoutsView::customInit()
{
    AnimatedTableScrollView::customInit();
    m_delegate = nullptr;
    m_spreadView = nullptr;
    m_arrayLayouts.clear();
    m_arrayLayoutRearranges.clear();
    m_layoutsTable->customInit();
    m_layoutsTable->setCellsLayoutType(AnimatedTableLayout::OneRow);
    m_layoutsTable->setDelegate(this);
    m_layoutsTable->setDataSource(this);
    m_layoutsTable->setCollectionDelegate(this);
    m_layoutsTable->setDragDelegate(nullptr);
    m_layoutsTable->setMouseDragDelegate(nullptr);
    m_layoutsTable->setHasDifferentCellsWidth(false);
    m_layoutsTable->setEditable(false);
    m_layoutsTable->setAllowsMultipleSelection(false);
    m_layoutsTable->setAcceptsDrop(false);
    m_layoutsTable->setAllowsDraggingOfCells(false);
    m_layoutsTable->setAllowsSelectionByMouseDrag(false);
    m_layoutsTable->setShouldResetSelectionOnEmptyTap(false);
    m_layoutsTable->setUsesAnimation(false);
    m_layoutsTable->setSelectable(false);
    m_layoutsTable->setShouldSelectOnMouseUp(false);
    m_layoutsTable->setAllowSameSelection(true);
    // On the first run this reload happens before the arrows exist, which is why showHideArrows
    // checks for a null arrow.
    adjustImagesTableForCurrentZoom();

    const qreal ratio = 2;
    m_leftArrowButton = new CustomArrowButton(this);
    m_leftArrowButton->setObjectName(QStringLiteral("leftArrowButton"));
    m_leftArrowButton->setArrowImage(
        SkinImages::imageNamed(QStringLiteral("template_arrow_left"), ratio));
    m_leftArrowButton->setHoverStateImage(
        SkinImages::imageNamed(QStringLiteral("template_hover_arrow_left"), ratio));
    m_rightArrowButton = new CustomArrowButton(this);
    m_rightArrowButton->setObjectName(QStringLiteral("rightArrowButton"));
    m_rightArrowButton->setArrowImage(
        SkinImages::imageNamed(QStringLiteral("template_arrow_right"), ratio));
    m_rightArrowButton->setHoverStateImage(
        SkinImages::imageNamed(QStringLiteral("template_hover_arrow_right"), ratio));
    for (CustomArrowButton *arrow : {m_leftArrowButton, m_rightArrowButton}) {
        arrow->setDelegate(this);
        arrow->setImageSize(TemplatePickerGeometry::kArrowImageSize);
        // The arrows are siblings of the scrolled content and overlap it, so they are raised to
        // stay on top and receive the pointer.
        arrow->raise();
    }
    recalucateArrowPositions();
    showHideArrows();
}

void LayoutsView::setSpreadView(SpreadView *cell)
{
    m_spreadView = cell;
}

SpreadView *LayoutsView::spreadView() const
{
    return m_spreadView;
}

// The flag is kept in the row, where it goes into the warning text, and in the table. Set it
// through this method so that the two copies agree.
void LayoutsView::setIsNonExactMatchesTable(bool value)
{
    m_isNonExactMatchesTable = value;
    m_layoutsTable->setIsNonExactMatchesTable(value);
}

// The base class handles the new size first. The arrow frames depend on the row's size and their
// visibility on its width, so both are worked out again.
void LayoutsView::resizeEvent(QResizeEvent *event)
{
    AnimatedTableScrollView::resizeEvent(event);
    recalucateArrowPositions();
    showHideArrows();
}

// Reloads before deciding on the arrows, since that decision reads the table's width, which
// depends on the cells just loaded.
void LayoutsView::updateSubviews()
{
    m_layoutsTable->reloadDataAnimated(false);
    showHideArrows();
}

void LayoutsView::recalucateArrowPositions()
{
    // Both arrows are created together in customInit, so checking the left one covers the right
    // one too. A resize can arrive before that.
    if (!m_leftArrowButton)
        return;
    const QSizeF row(size());
    m_leftArrowButton->setGeometry(TemplatePickerGeometry::leftArrowFrame(row).toRect());
    m_rightArrowButton->setGeometry(TemplatePickerGeometry::rightArrowFrame(row).toRect());
}

void LayoutsView::showHideArrows()
{
    if (!m_leftArrowButton)
        return;
    // Compares the width of the row with that of the whole table, not with the part of it in view,
    // so scrolling does not change the answer.
    const bool shown = TemplatePickerGeometry::arrowsShown(width(), m_layoutsTable->width());
    m_leftArrowButton->setVisible(shown);
    m_rightArrowButton->setVisible(shown);
    if (shown) {
        m_leftArrowButton->raise();
        m_rightArrowButton->raise();
    }
}

// Scrolls by one arrow step. The geometry helper gets the direction as a flag (true for the left
// arrow), the visible part, the table's width and the width of one cell, and returns the new
// offset, which is cut to whole pixels. The scroll bar keeps the value within its own range.
void LayoutsView::arrowDidBecameActive(CustomArrowButton *arrow)
{
    const QRectF visible = m_layoutsTable->visibleRect();
    const double x = TemplatePickerGeometry::arrowScrollX(
        arrow == m_leftArrowButton, visible.x(), visible.width(), m_layoutsTable->width(),
        m_layoutsTable->totalCellWidth());
    horizontalScrollBar()->setValue(int(x));
}

qint32 LayoutsView::servedPageSide() const
{
    // The spread view is a guarded pointer and may have become null, and a live view may have no
    // spread. Both cases give side 0.
    const SpreadElementPtr spread = m_spreadView ? m_spreadView->spreadElement() : nullptr;
    return spread ? qint32(spread->pageSide()) : 0;
}

// The layout the spread has now, used to mark its thumbnail while cells are built. Null when there
// is no view or no spread.
TemplateLayoutPtr LayoutsView::servedLayout() const
{
    const SpreadElementPtr spread = m_spreadView ? m_spreadView->spreadElement() : nullptr;
    return spread ? spread->layout() : nullptr;
}

// Passes an empty rearrangement list, so hovering over these thumbnails hands the picker no
// rearrangement.
void LayoutsView::updateFromArrayOfLayouts(const LayoutList &layouts)
{
    updateFromArrayOfLayoutsWithRearranges(layouts, {});
}

// Replaces the whole content of the row. The rearrangement at index i belongs to the layout at
// index i; the list may be shorter, and layouts past its end count as having none.
void LayoutsView::updateFromArrayOfLayoutsWithRearranges(const LayoutList &layouts,
                                                         const RearrangementList &rearranges)
{
    // Selection is cleared while the table still shows the old layouts, so that no selected index
    // is carried over to a different layout.
    m_layoutsTable->deselectAllCells();
    m_arrayLayouts = layouts;
    m_arrayLayoutRearranges = rearranges;
    horizontalScrollBar()->setValue(0);
    // The arrays must already be replaced here, because the reload reads them through the data
    // source methods.
    m_layoutsTable->reloadDataAnimated(false);
    showHideArrows();
    updateCellsPageSide();
    update();
}

TemplateLayoutView *LayoutsView::thumbnailAtIndex(qint64 index) const
{
    // Null when the table has no cell at this index or the cell is of another type, so callers
    // check the result.
    return qobject_cast<TemplateLayoutView *>(m_layoutsTable->cellAtIndex(index));
}

// Updates the thumbnails that are visible now. Others get the side when
// tableViewCellForIndexWithRect prepares them.
void LayoutsView::updateCellsPageSide()
{
    const qint32 side = servedPageSide();
    for (AnimatedTableViewCell *cell : m_layoutsTable->visibleCells()) {
        if (auto *thumbnail = qobject_cast<TemplateLayoutView *>(cell)) {
            thumbnail->setPageSide(side);
            thumbnail->update();
        }
    }
}

// Marks the thumbnails whose key equals that of the given layout and scrolls to the match.
// Existing thumbnails that do not match are unselected in the loop even when deselectAllBefore is
// false. A null layout matches nothing.
void LayoutsView::setSelectedTemplateWithTemplate(const TemplateLayoutPtr &layout,
                                                  bool deselectAllBefore)
{
    if (deselectAllBefore)
        m_layoutsTable->deselectAllCells();
    // Without a match the row scrolls to its first thumbnail. If a key occurs twice, say at 2 and
    // 5, both are selected and the row scrolls to 5.
    qint64 found = 0;
    for (qint64 i = 0; i < m_arrayLayouts.size(); ++i) {
        const bool same = layout && m_arrayLayouts.at(i)
                          && m_arrayLayouts.at(i)->uniqueKey() == layout->uniqueKey();
        if (same)
            found = i;
        // An index without a cell is skipped, yet it can still be the scroll target, since found
        // is set from the array and not from the cell.
        if (TemplateLayoutView *thumbnail = thumbnailAtIndex(i))
            thumbnail->setSelected(same);
    }
    scrollTableToCellWithIndex(found);
}

// Scrolls so that the thumbnail lines up with a fixed point of the picker. The picker is used if
// set, otherwise the parent widget; with neither, nothing moves.
void LayoutsView::scrollTableToCellWithIndex(qint64 index)
{
    QWidget *picker = m_templatePicker ? static_cast<QWidget *>(m_templatePicker) : parentWidget();
    if (!picker)
        return;
    // The point lies 41 left of the middle of the picker's width plus 6. For a picker 800 wide it
    // is 806 / 2 - 41 = 362.
    const double pickerX = (picker->width() + 6) / 2.0 - 41;
    // Converts the point to table coordinates, which already include the current scroll offset. Qt
    // requires the widget passed to mapFrom to be an ancestor of the table.
    const QPointF p = m_layoutsTable->mapFrom(picker, QPointF(pickerX, 0));
    const double x = TemplatePickerGeometry::scrollXForThumbnail(
        index, m_layoutsTable->totalCellWidth(), p.x());
    horizontalScrollBar()->setValue(int(x));
}

// Data source

qint64 LayoutsView::numberOfCellsInTableView(AnimatedTableView *tableView)
{
    return isOwnTable(tableView) ? m_arrayLayouts.size() : 0;
}

// The variant without a rectangle passes an empty one, so a newly made cell gets no geometry here.
AnimatedTableViewCell *LayoutsView::tableViewCellForIndex(AnimatedTableView *tableView,
                                                          qint64 index)
{
    return tableViewCellForIndexWithRect(tableView, index, QRectF());
}

// Gives the table a prepared thumbnail, reused if one is queued and new otherwise. A reused cell
// still has the state of its former index, so everything that depends on the row or the index is
// set again each time. Returns null for a foreign table or an index outside the layouts.
AnimatedTableViewCell *LayoutsView::tableViewCellForIndexWithRect(AnimatedTableView *tableView,
                                                                  qint64 index,
                                                                  const QRectF &rect)
{
    if (!isOwnTable(tableView))
        return nullptr;
    auto *cell = qobject_cast<TemplateLayoutView *>(m_layoutsTable->dequeueReusableCellWithIdentifier(
        QString::fromLatin1(kLayoutsCellIdentifier)));
    if (!cell) {
        cell = new TemplateLayoutView(QString::fromLatin1(kLayoutsCellIdentifier), m_layoutsTable);
        // The rectangle is applied to new cells only; a dequeued cell keeps its geometry at this
        // point.
        if (!rect.isEmpty())
            cell->setGeometry(rect.toRect());
    }
    // The index must be set on every use: templateLayoutForCell, the hover handler and the menu
    // all find the layout through it.
    cell->setIndex(index);
    cell->setMouseMoveDelegate(this);
    cell->setDataDelegate(this);
    cell->setDelegate(m_layoutsTable);
    cell->setEditable(false);
    cell->setDelettee(false);
    cell->setSelectable(true);
    cell->setXCornerRadius(0);
    cell->setYCornerRadius(0);
    cell->setAcceptsDrop(m_layoutsTable->acceptsDrop());
    cell->setTracksMouseMove(true);
    cell->setParentWindow(m_parentWindow);
    cell->setPageSide(servedPageSide());
    if (index >= 0 && index < m_arrayLayouts.size()) {
        const TemplateLayoutPtr &layout = m_arrayLayouts.at(index);
        const TemplateLayoutPtr served = servedLayout();
        // Selection is decided anew from the served spread, so a reused thumbnail cannot keep the
        // mark of the layout it showed before.
        cell->setSelected(layout && served && layout->uniqueKey() == served->uniqueKey());
        cell->updateFromLayout(layout);
        return cell;
    }
    // The table asked for an index the array does not have. The warning collects the keys, the
    // table's own cell count and the spread's content, so that a mismatch between the table and
    // the array can be traced.
    const SpreadElementPtr spread = m_spreadView ? m_spreadView->spreadElement() : nullptr;
    QStringList keys;
    for (const TemplateLayoutPtr &layout : m_arrayLayouts)
        keys.append(layout ? layout->uniqueKey() : QString());
    reportLayoutsWarning(
        Q_FUNC_INFO, __LINE__,
        QStringLiteral("Warning!!! Layouts table requires layout at index %1 that out of the "
                       "bounds. Layouts Array %2. Total cells in layouts table %3. Is non-exact "
                       "match table: %4. Content string of related spread %5")
            .arg(index)
            .arg(keys.join(QStringLiteral(", ")))
            .arg(m_layoutsTable->cellsCount())
            .arg(m_isNonExactMatchesTable ? 1 : 0)
            .arg(spread ? spread->contentExpended() : QString()));
    // The cell has already been dequeued or created, so it goes back to the queue for later use
    // before null is returned.
    m_layoutsTable->queueCell(cell);
    return nullptr;
}

// All thumbnails share one size, taken from the last library named by the document. Without a
// window, a document or a library the size is 0 by 0.
QSizeF LayoutsView::sizeForCellsInTableView(AnimatedTableView *tableView)
{
    if (!isOwnTable(tableView) || !m_parentWindow || !m_parentWindow->document())
        return {0, 0};
    const QStringList libraries = m_parentWindow->document()->arrayLibrariesNames();
    if (libraries.isEmpty())
        return {0, 0};
    return TemplatesManager::globalManager()->spreadSizeForLibraryWithName(libraries.last());
}

std::optional<EdgeInsets> LayoutsView::boundsInsetsForTableView(AnimatedTableView *tableView)
{
    if (!isOwnTable(tableView))
        return EdgeInsets{};
    return EdgeInsets{.top = TemplatePickerGeometry::kRowInsetTop,
                      .left = TemplatePickerGeometry::kRowInsetLeft,
                      .bottom = TemplatePickerGeometry::kRowInsetBottom,
                      .right = TemplatePickerGeometry::kRowInsetRight};
}

std::optional<EdgeInsets> LayoutsView::cellInsetsForTableView(AnimatedTableView *tableView)
{
    if (!isOwnTable(tableView))
        return EdgeInsets{};
    return EdgeInsets{.top = 0,
                      .left = TemplatePickerGeometry::kCellInset,
                      .bottom = 0,
                      .right = TemplatePickerGeometry::kCellInset};
}

// The table is set up with cells of equal width in customInit, so this gives no width of its own;
// the size comes from sizeForCellsInTableView.
std::optional<float> LayoutsView::widthForCellAtIndexInTableView(qint64, AnimatedTableView *)
{
    return 0.0f;
}

// Choosing and previews

void LayoutsView::tableViewDidSelectCellsAtIndexes(AnimatedTableView *tableView,
                                                   const IndexSet &indexes)
{
    // A selection counts as a choice only while the window is picking a template and somebody
    // listens.
    if (!isOwnTable(tableView) || !m_parentWindow || !m_parentWindow->isPickingTemplateMode()
        || !m_delegate || indexes.isEmpty())
        return;
    const qint64 index = indexes.firstIndex();
    if (index >= 0 && index < m_arrayLayouts.size()) {
        // The picker's update timer is stopped before the delegate hears of the choice, so it is
        // no longer running while the choice is handled.
        if (m_templatePicker)
            m_templatePicker->stopUpdateTimer();
        m_delegate->layoutsViewDidSelectLayout(this, m_arrayLayouts.at(index));
        return;
    }
    reportLayoutsWarning(Q_FUNC_INFO, __LINE__,
                         QStringLiteral("Warning!!! Selected cell in template picker was greater "
                                        "than size of layouts array."));
    // The table and the array disagree about the content, so the picker is closed and no layout is
    // chosen.
    m_parentWindow->templatePicker().hideTemplatePickerView();
}

TemplateLayoutPtr LayoutsView::templateLayoutForCell(TemplateLayoutView *cell)
{
    if (!cell || cell->index() < 0 || cell->index() >= m_arrayLayouts.size())
        return nullptr;
    return m_arrayLayouts.at(cell->index());
}

void LayoutsView::templateLayoutViewDidHandleMouseEnter(TemplateLayoutView *cell)
{
    if (!m_templatePicker || !cell)
        return;
    // Stays empty when the row has no rearrangement for this index. With 5 layouts and an empty
    // rearrangement list, each hover passes just the layout.
    std::optional<RearrangementResult> rearrange;
    if (cell->index() >= 0 && cell->index() < m_arrayLayoutRearranges.size())
        rearrange = m_arrayLayoutRearranges.at(cell->index());
    m_templatePicker->mouseEnteredOnTemplateLayout(cell->layout(), rearrange);
}

void LayoutsView::templateLayoutViewDidHandleMouseExit(TemplateLayoutView *)
{
    if (m_templatePicker)
        m_templatePicker->mouseExitetFromTemplateLayout();
}

// Context menu

QList<QAction *> LayoutsView::createContextMenuForTemplateLayout(const TemplateLayoutPtr &layout)
{
    QList<QAction *> items;
    if (!layout)
        return items;
    // The last argument of each item is false for the state the layout already has: a liked layout
    // gets false for like and true for dislike, and a neutral one gets true for both.
    const LikeState state = layout->likeState();
    items.append(CollectionMenus::createMenuItem(m_layoutsTable, localized(kMenuItemLikeKey),
                                                 QString::fromLatin1(kMenuItemLikeKey),
                                                 state != LikeState::Liked));
    items.append(CollectionMenus::createMenuItem(m_layoutsTable, localized(kMenuItemDislikeKey),
                                                 QString::fromLatin1(kMenuItemDislikeKey),
                                                 state != LikeState::Disliked));
    if (layout->isCustomTemplate()) {
        items.append(CollectionMenus::createSeparator(m_layoutsTable));
        items.append(CollectionMenus::createMenuItem(
            m_layoutsTable, localized(kMenuItemDeleteCustomTemplateKey),
            QString::fromLatin1(kMenuItemDeleteCustomTemplateKey), true));
    }
    return items;
}

// Shows the menu and waits for the choice. An index outside the layouts, such as a gesture beside
// the thumbnails, is ignored.
void LayoutsView::layoutsCollectionViewShowContextMenu(qint64 index)
{
    if (index < 0 || index >= m_arrayLayouts.size())
        return;
    // An action carries only its localisation key, so the index is kept here for
    // layoutsCollectionViewPressedMenuItem.
    m_indexOfContentViewCell = index;
    const QList<QAction *> items = createContextMenuForTemplateLayout(m_arrayLayouts.at(index));
    QAction *chosen = CollectionMenus::showPopupMenu(m_layoutsTable, items);
    if (chosen)
        m_layoutsTable->onPopupMenu(chosen);
    // The actions are released whether or not one was chosen. Deferred deletion keeps the chosen
    // one valid for code still running in this event.
    for (QAction *item : items)
        item->deleteLater();
}

void LayoutsView::layoutsCollectionViewPressedMenuItem(QAction *item)
{
    if (!item)
        return;
    // The data, not the visible text, identifies the item, so the comparison works in any
    // language. An unknown key does nothing.
    const QString key = item->data().toString();
    if (key == QLatin1String(kMenuItemLikeKey)) {
        // The thumbnail is looked up again, since the table may have dropped it while the menu was
        // open; then nothing happens.
        if (TemplateLayoutView *cell = thumbnailAtIndex(m_indexOfContentViewCell))
            cell->onBtnLike();
    } else if (key == QLatin1String(kMenuItemDislikeKey)) {
        if (TemplateLayoutView *cell = thumbnailAtIndex(m_indexOfContentViewCell))
            cell->onBtnDislike();
    } else if (key == QLatin1String(kMenuItemDeleteCustomTemplateKey)) {
        deleteCustomTemplateAtIndex(m_indexOfContentViewCell);
    }
}

// Removes the template from the project library first and from the row afterwards, so a refused
// removal leaves the row unchanged.
void LayoutsView::deleteCustomTemplateAtIndex(qint64 index)
{
    if (index < 0 || index >= m_arrayLayouts.size() || !m_parentWindow)
        return;
    // Taken by value, not by reference: the layout's key is needed for the notification, and the
    // array entry is removed below.
    const TemplateLayoutPtr layout = m_arrayLayouts.at(index);
    FVProjectDocument *document = m_parentWindow->document();
    DBLibraryWrapper *library = document ? document->projectLibraryWrapper() : nullptr;
    // The store refuses keys that would leave the user libraries.
    if (!layout || !library || !library->removeCustomTemplate(*layout))
        return;
    NotificationCenter::defaultCenter().postNotificationWithValue(
        QString::fromLatin1(DBLibraryWrapper::kCustomTemplateWasRemovedNotification),
        layout->uniqueKey());
    m_arrayLayouts.removeAt(index);
    // Keeps the two lists parallel. With layouts A, B, C, removing index 1 moves C and its
    // rearrangement to 1 together. A shorter rearrangement list may have nothing to remove.
    if (index < m_arrayLayoutRearranges.size())
        m_arrayLayoutRearranges.removeAt(index);
    m_layoutsTable->reloadDataAnimated(false);
    const SpreadElementPtr spread = m_spreadView ? m_spreadView->spreadElement() : nullptr;
    // Runs after the reload, when the thumbnails have their new indexes, and also scrolls the row.
    // With no spread the layout is null and the row goes to its start.
    setSelectedTemplateWithTemplate(spread ? spread->originalLayout() : nullptr, false);
}
