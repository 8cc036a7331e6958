#pragma once
#include "CustomBadgeDelegate.h"
#include "SGDCollectionItemCellViewDelegate.h"
#include "SGDCollectionItemObject.h"

#include <platform/IndexSet.h>
#include <platform/KeyMapping.h>

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <optional>

class QAction;
class QTimer;
class SGDCollectionDrawDelegate;
class SGDCollectionItemViewCustom;
class SGDCustomCollectionViewDelegate;

/// The spread grid of the inspector panel: the album's spreads as small thumbnails in rows,
/// each with its count badge, its warning icon and its number while the pointer rests on it.
/// Its owner fills it with one record per spread, sizes it and carries out what it asks for.
/// The grid has its own selection rules with Shift and Command, keyboard commands, a context
/// menu, double click and badge click to jump to a spread, and the cut, copy, paste and delete
/// of spreads (SGDCustomCollectionView+SpreadsCRUDOperations.cpp). Badges hide while the web
/// service is unreachable. Coordinates grow downwards, as the platform's grid did. Main thread
/// only.
class SGDCustomCollectionView : public QWidget,
                                public CustomBadgeDelegate,
                                public SGDCollectionItemCellViewDelegate
{
    Q_OBJECT
public:
    static constexpr qreal kCollectionViewMarginWidth = 11;
    static constexpr qreal kColumnWidthTarget = 100;
    static constexpr qreal kItemPadding = 12;
    static constexpr double kDefaultWidthToHeightScaleRatio = 1.9;
    /// Spread operation codes.
    enum SpreadOperation : qint64 { OperationCut = 0, OperationCopy = 1, OperationPaste = 2,
                                    OperationDelete = 3 };
    /// Localisation keys of the context menu and the warning's tool tip.
    static constexpr const char *kMenuItemIncompleteTasks = "MenuItemIncompleteTasks";
    static constexpr const char *kMenuItemCut = "MenuItemCut";
    static constexpr const char *kMenuItemCopy = "MenuItemCopy";
    static constexpr const char *kMenuItemPaste = "MenuItemPaste";
    static constexpr const char *kMenuItemDelete = "MenuItemDelete";
    static constexpr const char *kUpscaledWarningKey = "SpreadFrameWithUpscaledImages";

    explicit SGDCustomCollectionView(QWidget *parent = nullptr);
    ~SGDCustomCollectionView() override;

    // Content

    /// The grid's records in album order; item i shows record i. Every item is made again.
    void setContent(const QList<SGDCollectionItemObjectPtr> &records);
    /// Record `index` replaced; only that item shows the new record.
    void replaceContentAtIndex(qint64 index, const SGDCollectionItemObjectPtr &record);
    const QList<SGDCollectionItemObjectPtr> &content() const { return m_content; }
    qint64 itemCount() const { return qint64(m_items.size()); }
    /// The item at an index, or null outside the content.
    SGDCollectionItemViewCustom *itemAtIndex(qint64 index) const;
    /// The frame of an item in the grid.
    QRectF frameForItemAtIndex(qint64 index) const;

    // Per-item state set by the owner after every refill

    void setBadgeValueForItemAtIndex(qint64 value, qint64 index);
    void setActiveForItemAtIndex(bool active, qint64 index);
    void setWarningIconHiddenForItemAtIndex(bool hidden, qint64 index);
    void setBadgeIconHidden(bool hidden);
    void hideAllSpreadNumbers();
    void updateTrackingAreas();
    /// Lays the items out for the current frame and gives each cell its index and the grid as
    /// its delegates.
    void updateItems();

    // Layout

    /// Columns and rows (as numbers) for a frame; 0 x 0 for an empty grid.
    QSizeF gridSizeForFrame(const QRectF &frame) const;
    /// The item size for a frame; 0 x 0 for an empty grid.
    QSizeF cellSizeForFrame(const QRectF &frame) const;
    void updateItemsFrame(const QRectF &frame);
    /// Columns of a grid `width` wide (0 for no width: nothing is laid out).
    static qint64 columnsForWidth(qreal width);
    /// The item size of a grid `width` wide with the thumbnails' width-to-height ratio.
    static QSizeF itemSizeForWidth(qreal width, double widthToHeightScaleRatio);
    qreal collectionViewMarginWidth() const { return kCollectionViewMarginWidth; }

    // Selection

    const IndexSet &selectionIndexes() const { return m_selectionIndexes; }
    /// Sets the selection at once and gives every item its selected state.
    void setSelectionIndexes(const IndexSet &indexes);
    void selectItemAtIndexWithCmdKeyAndShiftKey(qint64 index, bool cmdKey, bool shiftKey);
    void deselectItemAtIndex(qint64 index);
    void deselectAllItems();
    void jumpToSpreadAtIndex(qint64 index);

    // Mouse and keys

    /// What the key handling and the context menu read (left and right presses end here too).
    void keyDown(const KeyMapping::KeyStroke &stroke);
    void showContextMenu(const QPointF &point);
    void doubleClick();

    // Drag to reorder (SGDCustomCollectionView+DragToReorder.cpp). Points are the grid's own
    // unless named window points.

    /// Deselects all, forgets the pressed item, ends any drag and lays out again.
    void dragEventFinished();
    /// Removes the drag image and the drop indicators; the selection stays.
    void dragEventPostponed();
    /// The stack of snapshots that follows the pointer, a child of the window during a drag.
    QWidget *draggingImagesThumsnail() const { return m_draggingImagesThumsnail; }
    bool isEventInsideCollectionview(const QPointF &point) const;
    /// Moves the drag image by the pointer's movement since the last step.
    void moveDragScreenshotWithEvent(const QPointF &windowPoint);
    void createScreenshotForSelectedItemsWithEvent(const QPointF &point);
    /// A half-transparent snapshot of an item's cell; null when there is no such item.
    QWidget *imageViewScreenShotForItemWithIndex(qint64 index) const;
    QWidget *imageViewScreenShotForItem(const SGDCollectionItemViewCustom *item) const;
    /// Stacks the snapshots on the drag view, each 5 points further up and left, and places it
    /// over the pressed item (grid coordinates).
    void placeThumbnailsOntoView(const QList<QWidget *> &thumbnails, QWidget *dragView) const;
    /// The first item whose frame holds the point, or null.
    SGDCollectionItemViewCustom *itemWithEvent(const QPointF &point) const;
    qint64 indexOfItemCell(const SGDCollectionItemViewCustom *item) const;
    /// Asks the delegate to move the selection before `target` unless it would stay in place.
    void moveSelectedItemsToIndex(quint64 target);
    /// Scrolls one point when the pointer is within 15 points of the top or bottom edge.
    void performAutoscrollWithEvent(const QPointF &point);
    /// The part of the grid its scroll view shows (the whole grid without one).
    QRectF visibleRect() const;

    // Badges and reachability

    void onCustomBadgeMouseDown(CustomBadge *badge) override;
    void willChangeItemNumberFieldVisibleState() override;
    void internetConnetionHasAppear();
    void internetConnetionHasDisappear();

    // Spread operations (SGDCustomCollectionView+SpreadsCRUDOperations.cpp)

    /// True while the delegate carries out an operation; unset before the first one.
    std::optional<bool> collectionViewIsUpdatingContent() const { return m_updatingContent; }
    void setCollectionViewIsUpdatingContent(std::optional<bool> updating)
    {
        m_updatingContent = updating;
    }
    /// A menu item with the localised title; its data is the localisation key.
    QAction *createMenuItemWithTitleIsEnableKeyEquivalentKeyEquivalentModifierMask(
        const QString &titleKey, bool enabled, const QString &keyEquivalent,
        quint64 modifierFlags);
    /// Pops the items up at the pointer; the chosen one goes to `onPopupMenu`.
    void showPopupMenuWithMenuItems(const QList<QAction *> &items);
    qint64 incompleteTaskCount() const;
    void showContextPopupMenu();
    void onPopupMenu(QAction *item);
    qint64 spreadCountInPasteboard() const;
    bool isSpreadInPasteboard() const;
    /// Runs the operation of a shortcut; false when the key is none of them or nothing is
    /// selected.
    bool runCRUDOperationForShortcut(const KeyMapping::KeyStroke &stroke);
    void runSpreadOperation(qint64 operation);

    // Properties

    bool isShowBadges() const { return m_isShowBadges; }
    void setIsShowBadges(bool show) { m_isShowBadges = show; }
    bool isInternetConnectionAvailable() const { return m_isInternetConnectionAvailable; }
    bool isDeselectLastItem() const { return m_isDeselectLastItem; }
    double widthToHeightScaleRatio() const { return m_widthToHeightScaleRatio; }
    void setWidthToHeightScaleRatio(double ratio) { m_widthToHeightScaleRatio = ratio; }
    qint64 lastSelectedIndex() const { return m_lastSelectedIndex; }
    qint64 lastSelectedCellIndexWithoutShift() const { return m_lastSelectedCellIndexWithoutShift; }
    const IndexSet &lastAddedCellViewsWithShiftSet() const { return m_lastAddedCellViewsWithShiftSet; }
    qint64 indexToInsert() const { return m_indexToInsert; }
    QPointF mouseDragStartPoint() const { return m_mouseDragStartPoint; }

    SGDCustomCollectionViewDelegate *collectionDelegate() const { return m_collectionDelegate; }
    void setCollectionDelegate(SGDCustomCollectionViewDelegate *delegate)
    {
        m_collectionDelegate = delegate; // not owned
    }
    SGDCollectionDrawDelegate *drawDelegate() const { return m_drawDelegate; }
    void setDrawDelegate(SGDCollectionDrawDelegate *delegate) { m_drawDelegate = delegate; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    virtual void mouseDown(const QPointF &point, Qt::KeyboardModifiers modifiers);
    /// A drag step with the button down; the press no longer narrows the selection on release.
    virtual void mouseDragged(const QPointF &point, Qt::KeyboardModifiers modifiers);
    virtual void mouseUp(const QPointF &point, Qt::KeyboardModifiers modifiers, int clickCount);
    virtual void rightMouseUp(const QPointF &point);

    // State the drag to reorder shares.
    QPointer<QWidget> m_draggingImagesThumsnail;
    qint64 m_lastSelectedIndex = -1;
    qint64 m_indexToInsert = -1;
    QPointF m_mouseDragStartPoint;
    bool m_isDeselectLastItem = false;

private:
    void autoscrollStep();

    void clearItems();
    qint64 itemIndexAtPoint(const QPointF &point) const;

    bool m_isShowBadges = true;
    bool m_isInternetConnectionAvailable = true;
    SGDCustomCollectionViewDelegate *m_collectionDelegate = nullptr; // not owned
    SGDCollectionDrawDelegate *m_drawDelegate = nullptr;             // not owned
    double m_widthToHeightScaleRatio = kDefaultWidthToHeightScaleRatio;
    qint64 m_lastSelectedCellIndexWithoutShift = 0;
    IndexSet m_lastAddedCellViewsWithShiftSet;
    IndexSet m_selectionIndexes;
    QList<SGDCollectionItemObjectPtr> m_content;
    QList<SGDCollectionItemViewCustom *> m_items;
    QSizeF m_itemSize;
    qint64 m_columns = 0;
    std::optional<bool> m_updatingContent;
    int m_pendingClickCount = 1;
    QTimer *m_autoscrollTimer = nullptr;
    QPointF m_lastDragPoint;
};
