/*
 * Declares a row of layout thumbnails and the interface through which it reports a click. The row
 * is at once the data source, the delegate and the menu handler of the table it holds, so the
 * table's requests, hovers, arrow events and menu choices all arrive in one object. Set it up with
 * customInit, then give it its delegate and spread view, then pass it layouts. It does not own the
 * window, the picker, the spread view or the delegate.
 */
#pragma once
#include "LayoutsCollectionView.h"
#include "TemplateLayoutView.h"

#include <librarydb/TemplateSearchResults.h>
#include <ui/collection/AnimatedTableScrollView.h>
#include <ui/collection/AnimatedTableViewDataSource.h>
#include <ui/collection/AnimatedTableViewDelegate.h>
#include <ui/controls/CustomArrowButton.h>

#include <QPointer>

class FVProjectWindow;
class LayoutsView;
class SpreadView;
class TemplatePickerView;

/// Hears a click on a thumbnail of a layouts row while the window picks a layout.
class LayoutsViewDelegate
{
public:
    virtual ~LayoutsViewDelegate() = default;
    // Called with an entry of the row's own list, and only for an index inside that list.
    virtual void layoutsViewDidSelectLayout(LayoutsView *row, const TemplateLayoutPtr &layout) = 0;
};

/// One scrolling row of layout thumbnails in the template picker (exact or near matches): it
/// marks the served spread's layout, scrolls by its arrows, hands hovers and clicks to the
/// picker and offers like, dislike and the deletion of a custom template. Main thread.
class LayoutsView final : public AnimatedTableScrollView,
                          public AnimatedTableViewDataSource,
                          public AnimatedTableViewDelegate,
                          public TemplateLayoutViewDataDelegate,
                          public TemplateLayoutViewMouseMoveDelegate,
                          public CustomArrowButtonDelegate,
                          public LayoutsCollectionViewDelegate
{
    Q_OBJECT
public:
    // These strings are both the localisation keys of the menu texts and the data by which a
    // chosen action is recognised.
    static constexpr const char *kMenuItemLikeKey = "MenuItemLike";
    static constexpr const char *kMenuItemDislikeKey = "MenuItemDislike";
    static constexpr const char *kMenuItemDeleteCustomTemplateKey = "MenuItemDeleteCustomTemplate";

    explicit LayoutsView(QWidget *parent = nullptr);

    // Creates the arrows and clears the delegate, the spread view and the layouts, so anything set
    // earlier among these is lost.
    void customInit() override;
    LayoutsCollectionView *layoutsTable() const { return m_layoutsTable; }
    // Null until customInit has run, as is the right arrow.
    CustomArrowButton *leftArrowButton() const { return m_leftArrowButton; }
    CustomArrowButton *rightArrowButton() const { return m_rightArrowButton; }
    // A reference to the live list: an update or a deletion changes what it shows, so copy it if
    // it must last.
    const LayoutList &layouts() const { return m_arrayLayouts; }
    const RearrangementList &rearranges() const { return m_arrayLayoutRearranges; }
    bool isNonExactMatchesTable() const { return m_isNonExactMatchesTable; }
    void setIsNonExactMatchesTable(bool value);
    void setSpreadView(SpreadView *cell);
    SpreadView *spreadView() const;
    void setDelegate(LayoutsViewDelegate *delegate) { m_delegate = delegate; }
    // Without a window the cell size is 0 by 0, and clicks and deletions are ignored.
    void setParentWindow(FVProjectWindow *window) { m_parentWindow = window; }
    // Optional. Without a picker hovers go nowhere, and scrolling to a thumbnail is measured from
    // the parent widget.
    void setTemplatePicker(TemplatePickerView *picker) { m_templatePicker = picker; }

    void updateSubviews();
    void adjustImagesTableForCurrentZoom() { updateSubviews(); }
    void updateFromArrayOfLayouts(const LayoutList &layouts);
    void updateFromArrayOfLayoutsWithRearranges(const LayoutList &layouts,
                                                const RearrangementList &rearranges);
    // Also scrolls the row, to the matching thumbnail or to the first one when nothing matches.
    void setSelectedTemplateWithTemplate(const TemplateLayoutPtr &layout, bool deselectAllBefore);
    void updateCellsPageSide();
    void scrollTableToCellWithIndex(qint64 index);
    void recalucateArrowPositions();
    void showHideArrows();
    /// The context-menu items for a layout (data: the localisation key).
    QList<QAction *> createContextMenuForTemplateLayout(const TemplateLayoutPtr &layout);
    // May be null for a valid index, when the table has no thumbnail there.
    TemplateLayoutView *thumbnailAtIndex(qint64 index) const;

    // LayoutsCollectionViewDelegate
    void layoutsCollectionViewShowContextMenu(qint64 index) override;
    void layoutsCollectionViewPressedMenuItem(QAction *item) override;

    // CustomArrowButtonDelegate
    void arrowDidBecameActive(CustomArrowButton *arrow) override;
    // Scrolling happens once, when an arrow becomes active, so there is nothing to stop here.
    void arrowDidBecameInactive(CustomArrowButton *) override {}

    // AnimatedTableViewDataSource
    qint64 numberOfCellsInTableView(AnimatedTableView *tableView) override;
    AnimatedTableViewCell *tableViewCellForIndex(AnimatedTableView *tableView, qint64 index) override;
    AnimatedTableViewCell *tableViewCellForIndexWithRect(AnimatedTableView *tableView, qint64 index,
                                                         const QRectF &rect) override;
    QSizeF sizeForCellsInTableView(AnimatedTableView *tableView) override;
    std::optional<EdgeInsets> boundsInsetsForTableView(AnimatedTableView *tableView) override;
    std::optional<EdgeInsets> cellInsetsForTableView(AnimatedTableView *tableView) override;
    std::optional<float> widthForCellAtIndexInTableView(qint64 index,
                                                        AnimatedTableView *tableView) override;

    // AnimatedTableViewDelegate
    void tableViewDidSelectCellsAtIndexes(AnimatedTableView *tableView,
                                          const IndexSet &indexes) override;
    // Answers false for any selection: a custom template is deleted through the context menu
    // instead.
    std::optional<bool> tableViewDidSelectToDeleteCellsAtIndexes(AnimatedTableView *,
                                                                 const IndexSet &) override
    {
        return false;
    }

    // TemplateLayoutViewDataDelegate, TemplateLayoutViewMouseMoveDelegate
    TemplateLayoutPtr templateLayoutForCell(TemplateLayoutView *cell) override;
    void templateLayoutViewDidHandleMouseEnter(TemplateLayoutView *cell) override;
    void templateLayoutViewDidHandleMouseExit(TemplateLayoutView *cell) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The table hands itself to each callback. Comparing pointers lets the row answer with empty
    // values for a table that is not its own.
    bool isOwnTable(const AnimatedTableView *table) const { return table == m_layoutsTable; }
    qint32 servedPageSide() const;
    TemplateLayoutPtr servedLayout() const;
    void deleteCustomTemplateAtIndex(qint64 index);

    LayoutsCollectionView *m_layoutsTable = nullptr; // child
    CustomArrowButton *m_leftArrowButton = nullptr;
    CustomArrowButton *m_rightArrowButton = nullptr;
    // Index i here, in the rearrangements and in the table all mean the same thumbnail, so a
    // change to this list needs a reload.
    LayoutList m_arrayLayouts;
    // May be shorter than the layouts, even empty, so check its size before reading it.
    RearrangementList m_arrayLayoutRearranges;
    // The layout the context menu was last opened for; -1 until then, which the lookups treat as
    // no layout.
    qint64 m_indexOfContentViewCell = -1;
    bool m_isNonExactMatchesTable = false;
    // Becomes null by itself when the spread view is destroyed, so the row may outlive the view it
    // serves.
    QPointer<SpreadView> m_spreadView;
    LayoutsViewDelegate *m_delegate = nullptr;      // not owned
    // A plain pointer that is not cleared automatically: the window must outlive the row or be
    // unset first.
    FVProjectWindow *m_parentWindow = nullptr;      // not owned
    TemplatePickerView *m_templatePicker = nullptr; // not owned
};
