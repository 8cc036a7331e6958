/*
 * Shows the image categories as a strip of tabs and runs the prompt for adding and renaming them.
 * A right click stores its position and opens a menu; onPopupMenu finds the tab again from that
 * position and either opens the prompt or passes on the delete request. The prompt reports back
 * through the methods ending in WithOK and WithCancel, where m_categoriesDelegate accepts or
 * refuses the name before the strip changes. customInit creates the prompt and the pop-over that
 * the show methods need.
 */
#include "CategoriesCollectionView.h"

#include "CategoriesCollectionViewCell.h"
#include "ImageBrowserCollectionView.h"

#include <foundation/LocalizedStrings.h>
#include <ui/collection/AnimatedTableViewDelegate.h>
#include <ui/collection/AnimatedTableViewDragDelegate.h>
#include <ui/controls/AddItemWithNameWindowController.h>
#include <ui/controls/Popover.h>

#include <QAction>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

CategoriesCollectionView::CategoriesCollectionView(QWidget *parent)
    : AnimatedTableView(parent)
{
    setObjectName(QStringLiteral("categoriesCollectionView"));
}

CategoriesCollectionView::~CategoriesCollectionView() = default;

void CategoriesCollectionView::customInit()
{
    AnimatedTableView::customInit();
    m_prompt = new AddItemWithNameWindowController(this);
    m_prompt->setDelegate(this);
    m_prompt->setPlaceholder(localized("AddRenameCategoryPlaceholder"));
    m_popover = new Popover(this);
    m_popover->setObjectName(QStringLiteral("categoryPopover"));
    // The prompt's own view becomes the pop-over's content, and its size at this moment fixes the
    // pop-over's size.
    QWidget *content = m_prompt->view();
    m_popover->setContentWidget(content);
    m_popover->setContentSize(content->size());
    m_popover->setBehavior(Popover::Transient);
    m_popover->setAnimates(true);
}

void CategoriesCollectionView::paintEvent(QPaintEvent *event)
{
    // The tabs draw themselves; the strip shows the panel's colour around them. It paints
    // all it covers (an opaque widget), so nothing of an earlier frame stays right of the
    // last tab.
    QPainter painter(this);
    painter.fillRect(event->rect(), ImageBrowserCollectionView::kPanelColor);
}

// Reports the whole strip as visible, whatever the scroll position: 6 cells give location 0 and
// length 6. A negative count is treated as none.
AnimatedTableLayout::IndexRange CategoriesCollectionView::visibleRange() const
{
    return {.location = 0, .length = std::max<qint64>(0, cellsCount())};
}

// Replaces the selection with one tab; a negative index only clears it. The index set and the
// cells' own selected state are separate, so both are brought up to date.
void CategoriesCollectionView::setSelectedCategoryIndex(qint64 index)
{
    selectionMutable().removeAllIndexes();
    if (index >= 0)
        selectionMutable().addIndex(index);
    for (auto it = visibleCells().cbegin(); it != visibleCells().cend(); ++it)
        it.value()->setSelected(it.key() == index);
}

// The name field takes the focus after the pop-over is shown, so typing goes straight into it.
void CategoriesCollectionView::showPopoverForCell(AnimatedTableViewCell *cell)
{
    if (!cell || !m_popover)
        return;
    m_popover->showRelativeToRect(cell->rect(), cell, Popover::MaxYEdge);
    if (QLineEdit *field = m_prompt->txtNewName())
        field->setFocus(Qt::PopupFocusReason);
}

void CategoriesCollectionView::closePopover()
{
    if (m_popover && m_popover->isShown())
        m_popover->performClose();
}

// Opens the prompt with an empty name, anchored at the last tab.
void CategoriesCollectionView::showAddCategoryWindow()
{
    if (!m_prompt)
        return;
    m_prompt->setName(QString());
    m_prompt->setWindowMode(1);
    showPopoverForCell(cellAtIndex(cellsCount() - 1));
}

void CategoriesCollectionView::showRenameWindowForCell(CategoriesCollectionViewCell *cell)
{
    if (!m_prompt || !cell)
        return;
    m_prompt->setName(cell->name());
    m_prompt->setWindowMode(0);
    // The tag carries the tab's index to renameItemWithNameWindowShouldEndWithOK, which looks the
    // cell up again by it, so the index has to stay valid while the prompt is open.
    m_prompt->setRenameItemTag(cell->index());
    showPopoverForCell(cell);
}

// The numbers are positions in the menu built by rightMouseUp, 0 for renaming and 1 for deleting,
// so both places must keep the same order. With 5 tabs, indexes 0 and 4 have both items disabled
// and 1 to 3 have both enabled; a point outside the tabs disables both as well.
IndexSet CategoriesCollectionView::inactiveMenuItemsAtPoint(const QPointF &point) const
{
    const AnimatedTableViewCell *cell = cellAtPoint(point);
    if (!cell || cell->index() == 0 || cell->index() == cellsCount() - 1)
        return IndexSet{0, 1};
    return {};
}

void CategoriesCollectionView::rightMouseUp(const TableMouseEvent &event)
{
    // Stored before the menu opens, because onPopupMenu receives only the chosen action and needs
    // the point to find the tab.
    m_tapedPoint = event.position;
    showPopupMenuWithItems({localized("RenameCategory"), localized("DeleteCategory")},
                           inactiveMenuItemsAtPoint(event.position), {});
}

void CategoriesCollectionView::mouseDragged(const TableMouseEvent &)
{
    // Tabs are never dragged, and no selection follows the mouse.
}

void CategoriesCollectionView::onPopupMenu(QAction *item)
{
    if (!item)
        return;
    auto *cell = qobject_cast<CategoriesCollectionViewCell *>(cellAtPoint(m_tapedPoint));
    if (!cell)
        return;
    // The chosen item is recognised by its title, as the menu's other callers do.
    if (item->text() == localized("DeleteCategory"))
        cellDidSelectToDeleteItself(cell);
    else if (item->text() == localized("RenameCategory"))
        showRenameWindowForCell(cell);
}

// The delegate is asked first, and the strip gains a tab only after it has accepted the name.
void CategoriesCollectionView::addItemWithNameWindowShouldEndWithOK(
    AddItemWithNameWindowController *prompt)
{
    if (!m_categoriesDelegate || !prompt)
        return;
    const QString name = prompt->newName();
    if (!m_categoriesDelegate->categoriesCollectionViewDidReceiveUUIDsForCategory(
            this, prompt->arrayUUIDs(), name))
        return; // the pop-over stays open with the name for correction
    closePopover();
    addCellAtIndexAnimated(cellsCount() - 1, false);
    reloadCellsData();
}

void CategoriesCollectionView::renameItemWithNameWindowShouldEndWithOK(
    AddItemWithNameWindowController *prompt)
{
    if (!prompt)
        return;
    auto *cell = qobject_cast<CategoriesCollectionViewCell *>(cellAtIndex(prompt->renameItemTag()));
    // The delegate gets the old name along with the new one, and the strip reloads only if it
    // agrees. Unlike adding, a refused name closes the pop-over too.
    if (cell && m_categoriesDelegate
        && m_categoriesDelegate->categoriesCollectionViewDidChangeCategoryName(this, cell->name(),
                                                                               prompt->newName()))
        reloadDataAnimated(false);
    closePopover();
}

void CategoriesCollectionView::addItemWithNameWindowShouldEndWithCancel(
    AddItemWithNameWindowController *)
{
    closePopover();
}

// Drops go to the general drag delegate, not to m_categoriesDelegate; an empty list is ignored.
void CategoriesCollectionView::cellDidReceiveDropWithUUIDs(CategoriesCollectionViewCell *cell,
                                                           const QStringList &uuids)
{
    if (!uuids.isEmpty() && dragDelegate())
        dragDelegate()->tableViewCellDidReceiveDropWithUUIDs(this, cell, uuids, false);
}

// Only forwards the request: no cell is removed here, so the delegate has to carry out the
// deletion.
void CategoriesCollectionView::cellDidSelectToDeleteItself(AnimatedTableViewCell *cell)
{
    if (cell && delegate())
        delegate()->tableViewDidSelectToDeleteCellsAtIndexes(this, IndexSet::withIndex(cell->index()));
}
