#pragma once
#include "CategoriesCollectionViewDelegate.h"

#include <ui/collection/AnimatedTableView.h>
#include <ui/controls/AddItemWithNameWindowControllerDelegate.h>

#include <QPointer>

class AddItemWithNameWindowController;
class CategoriesCollectionViewCell;
class FVProjectWindow;
class Popover;

/// The category bar: one row of tabs, the categories and then "+". It owns the name prompt
/// in a pop-over for adding and renaming, shows the Rename and Delete menu of a tab, and hands
/// every change to its owner; it changes no model data itself. Main thread.
class CategoriesCollectionView final : public AnimatedTableView,
                                       public AddItemWithNameWindowControllerDelegate,
                                       public CategoriesCollectionViewCellDelegate
{
    Q_OBJECT
public:
    explicit CategoriesCollectionView(QWidget *parent = nullptr);
    ~CategoriesCollectionView() override;

    void customInit() override;

    AddItemWithNameWindowController *addRenameCategoryWindow() const { return m_prompt; }
    Popover *popover() const { return m_popover; }
    FVProjectWindow *parentWindow() const { return m_parentWindow; }
    void setParentWindow(FVProjectWindow *window) { m_parentWindow = window; } // not owned
    CategoriesCollectionViewDelegate *categoriesDelegate() const { return m_categoriesDelegate; }
    void setCategoriesDelegate(CategoriesCollectionViewDelegate *delegate)
    {
        m_categoriesDelegate = delegate; // not owned
    }

    void showAddCategoryWindow();
    void showRenameWindowForCell(CategoriesCollectionViewCell *cell);
    void showPopoverForCell(AnimatedTableViewCell *cell);
    void closePopover();
    /// The selection becomes exactly that tab, with no notification.
    void setSelectedCategoryIndex(qint64 index);
    /// Every tab stays alive while the bar exists.
    AnimatedTableLayout::IndexRange visibleRange() const override;

    void rightMouseUp(const TableMouseEvent &event) override;
    void mouseDragged(const TableMouseEvent &event) override;
    void onPopupMenu(QAction *item) override;
    /// The titles of the context menu for a press at `point`, and which of them are inactive.
    IndexSet inactiveMenuItemsAtPoint(const QPointF &point) const;

    void addItemWithNameWindowShouldEndWithOK(AddItemWithNameWindowController *prompt) override;
    void renameItemWithNameWindowShouldEndWithOK(AddItemWithNameWindowController *prompt) override;
    void addItemWithNameWindowShouldEndWithCancel(AddItemWithNameWindowController *prompt) override;
    void cellDidReceiveDropWithUUIDs(CategoriesCollectionViewCell *cell,
                                     const QStringList &uuids) override;
    void cellDidSelectToDeleteItself(AnimatedTableViewCell *cell) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AddItemWithNameWindowController *m_prompt = nullptr; // child
    Popover *m_popover = nullptr;                        // child
    QPointer<FVProjectWindow> m_parentWindow;
    CategoriesCollectionViewDelegate *m_categoriesDelegate = nullptr; // not owned
};
