#pragma once
#include "AnimatedTableLayout.h"
#include "AnimatedTableViewCellDelegate.h"
#include "CellGeometry.h"
#include "DragPasteboard.h"

#include <platform/IndexSet.h>
#include <ui/controls/EdgeInsets.h>
#include <ui/controls/PreviewPanel.h>

#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QAbstractAnimation>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class AnimatedTableViewCell;
class AnimatedTableViewDataSource;
class AnimatedTableViewDelegate;
class AnimatedTableViewDragDelegate;
class AnimatedTableViewMouseDragDelegate;

class QAbstractScrollArea;
class QAction;
class QKeyEvent;
class QDrag;
class QMimeData;

/// A press, drag or release as the table reads it: the point in table coordinates, the
/// modifiers (Ctrl is Command, Meta is Control) and the click count.
struct TableMouseEvent
{
    QPointF position;
    Qt::KeyboardModifiers modifiers;
    int clickCount = 1;
};

/// A drag over the table or a drop on it: the payload, the point in table coordinates and the
/// modifiers held.
struct TableDragInfo
{
    const QMimeData *mimeData = nullptr;
    QPointF position;
    Qt::KeyboardModifiers modifiers;
};

/// The program's own cell-reusing list and grid view, the base of the image grid, the category
/// tabs, the layouts list, the spreads list and the timeline. The owning panel is its data
/// source and delegates. The table lays its cells out as a grid, one row or one column, sizes
/// itself to its content, and keeps as child widgets only the cells of the visible range, taking
/// them from reuse queues and handing them back as they scroll out. It keeps a selection, maps
/// points to cells, animates insertions and removals, handles the mouse (selection, rubber
/// band, drags of cells and the commit of a reordering), drags and drops, and writes the
/// clipboard formats. It never touches the album.
///
/// The table is the widget of its scroll area (an AnimatedTableScrollView) and works in Qt's
/// y-down coordinates, as the flipped view it stands for. It is inert until `customInit()`,
/// sent once it sits in its scroll area. Main thread only.
class AnimatedTableView : public QWidget,
                          public AnimatedTableViewCellDelegate,
                          public PreviewPanelDataSource
{
    Q_OBJECT
public:
    static constexpr qint64 kNotFound = AnimatedTableLayout::kNotFound;
    /// Reuse identifier every queued cell is filed under.
    static constexpr const char *kQueuedCellIdentifier = "cell";
    /// Animation lengths: reload (the platform's default), single insertion, plural changes.
    static constexpr int kReloadAnimationMilliseconds = 250;
    static constexpr int kInsertAnimationMilliseconds = 300;
    static constexpr int kGroupAnimationMilliseconds = 200;
    /// A drag of cells starts past these distances from the press (strictly greater).
    static constexpr qreal kDragThresholdX = 8;
    static constexpr qreal kDragThresholdY = 4;
    /// Files dropped into a gap reach the drag delegate this long after the drop.
    static constexpr int kFinderDropDelayMilliseconds = 100;
    /// Keys of the file-drop dictionary.
    static constexpr const char *kFinderDropFilesKey = "Files";
    static constexpr const char *kFinderDropLeftIndexKey = "LeftIndex";
    static constexpr const char *kFinderDropRightIndexKey = "RightIndex";
    static constexpr const char *kFinderDropCommandPressedKey = "CommandPressed";
    /// Named pictures of a drag without a picture of its own.
    static constexpr const char *kMissingImageName = "missing_image";
    static constexpr const char *kMissingImageIconName = "missing_image_icon";
    static constexpr qreal kMissingImageIconWidth = 12;
    static constexpr qreal kMissingImageIconHeight = 18;

    /// Runs a drag session; the default executes the QDrag (a modal loop) and returns its result.
    using DragSessionRunner = std::function<Qt::DropAction(QDrag *drag)>;

    explicit AnimatedTableView(QWidget *parent = nullptr);
    ~AnimatedTableView() override;

    /// Sets every default, empties the containers and follows the enclosing scroll area's
    /// scrolling and resizing. Subclasses that override it call it first.
    virtual void customInit();

    // Reload and layout

    void reloadDataAnimated(bool animated);
    /// Sends `updateCellsData` to every visible cell.
    void reloadCellsData();
    /// Columns, rows and cell size for a count; subclasses replace it.
    virtual void adjustLayoutForCellsCount(qint64 count);
    /// Adjusts the layout, sizes the table and rebuilds the origins; -1 is the current count.
    /// Subclasses with a placement of their own replace it.
    virtual void recalculateOriginsForCellsCount(qint64 count = -1);
    virtual void reorderCellsAnimated(bool animated) { (void)animated; }
    /// Called by a reload right after new bounds insets were taken.
    virtual void updateCell() {}
    float totalCellWidth() const;
    float totalCellHeight() const;
    bool isFlipped() const { return true; }
    bool isDragingElements() const { return m_dragging; }
    void makeTableFirstResponder();
    /// The part of the table its scroll area shows, in table coordinates.
    QRectF visibleRect() const;
    /// Scrolls the enclosing scroll area as little as needed to show `rect`.
    void scrollRectToVisible(const QRectF &rect);
    /// The enclosing scroll area, or null.
    QAbstractScrollArea *enclosingScrollView() const;

    // Cell queue and visible range

    /// The last cell queued under `identifier`, prepared for reuse; null when there is none.
    AnimatedTableViewCell *dequeueReusableCellWithIdentifier(const QString &identifier);
    /// Takes a visible cell off screen (index -1, identifier "cell") and files it for reuse.
    void queueCell(AnimatedTableViewCell *cell);
    /// Queues every visible cell outside the visible range.
    virtual void removeInvisibleCells();
    /// Clears every visible cell's hover and makes the cells of the visible range that are
    /// missing.
    void addMissingCells();
    virtual AnimatedTableLayout::IndexRange visibleRange() const;
    /// The scroll area scrolled or resized: refills the visible range and redraws.
    void scrollViewDidScroll();
    /// Cells waiting for reuse under an identifier.
    QList<AnimatedTableViewCell *> queuedCells(const QString &identifier) const;

    // Cell geometry and hit testing (AnimatedTableView+Indexes.cpp)

    QRectF rectForCellAtIndex(qint64 index) const;
    AnimatedTableViewCell *cellAtIndex(qint64 index) const;
    AnimatedTableViewCell *cellAtPoint(const QPointF &point) const;
    AnimatedTableViewCell *cellInRect(const QRectF &rect) const;
    /// Always empty.
    QList<AnimatedTableViewCell *> cellsInRect(const QRectF &rect) const;
    qint64 indexOfCellAtPoint(const QPointF &point) const;
    using InsetsCondition = std::function<bool(qint64 index, qint64 originsCount,
                                               const QPointF &point, const QRectF &rect)>;
    qint64 indexOfCellIncludingInsetsConditionBlock(const QPointF &point,
                                                    const InsetsCondition &condition) const;
    qint64 indexOfCellAtPointIncludingInsets(const QPointF &point) const;
    qint64 indexOfCellAtPointIncludingInsetsOnlyByXPosition(const QPointF &point) const;
    qint64 indexOfDividerFromPoint(const QPointF &point) const;
    IndexSet cellsIndexesOfDividerFromPoint(const QPointF &point) const;
    IndexSet indexesOfCellsInRect(const QRectF &rect) const;
    /// x is a column and y a row.
    qint64 indexOfCellAtPosition(const QPointF &position) const;

    // Selection and keyboard moves (AnimatedTableView+Selection.cpp)

    void selectCellAtIndex(qint64 index);
    void selectCellAtIndexNotifyDelegate(qint64 index, bool notify);
    void selectCellsAtIndexes(const IndexSet &indexes);
    void selectCellsAtIndexesNotifyDelegate(const IndexSet &indexes, bool notify);
    void addCellAtIndexToSelectionNotifyDelegate(qint64 index, bool notify);
    void addCellsAtIndexesToSelection(const IndexSet &indexes);
    void deselectCellAtIndex(qint64 index);
    void deselectCellAtIndexNotifyDelegate(qint64 index, bool notify);
    void deselectCellsAtIndexes(const IndexSet &indexes);
    void selectAllCells();
    void deselectAllCells();
    void deselectAllCellsAndNotifyDelegate(bool notify);
    /// Moves the selection by an arrow key code (123 left, 124 right, 125 down, 126 up);
    /// answers false exactly when the selection moved.
    bool selectCellWithKeyboardKeyId(qint64 keyCode);
    void notifyDelegateAboutChangedSelection();

    // Recently selected cells, in the order the user picked them (AnimatedTableView+QuickLook.cpp)

    void updateRecentlySelectedIndexesWithShiftPressed(bool shiftPressed);
    void addAllSelecionToRecentlySelectedIndexes();
    void removeAllSelectionFromRecentlySelectedIndexes();
    /// The preview order: the recent selection, then every other cell from after the last
    /// recent one, wrapping round to 0.
    void createAllRecentlySelectedIndexes();
    bool recentlySelectedIndexesContainsIndex(qint64 index) const;
    const QList<qint64> &recentlySelectedIndexes() const { return m_recentlySelectedIndexes; }
    const QList<qint64> &allRecentlySelectedIndexes() const { return m_allRecentlySelectedIndexes; }

    // Previews of the selected cells in the shared preview panel (AnimatedTableView+QuickLook.cpp)

    bool acceptsPreviewPanelControl(PreviewPanel *panel) const;
    void beginPreviewPanelControl(PreviewPanel *panel);
    void endPreviewPanelControl(PreviewPanel *panel);
    /// The panel while this table controls it.
    PreviewPanel *previewPanel() const { return m_previewPanel; }
    qint64 numberOfPreviewItems() const override;
    /// The item of the cell at that position of the preview order; none in the base class.
    std::optional<PreviewItem> previewItemAtIndex(qint64 index) const override;
    /// Opens the panel over the selection, or closes it; beeps when nothing is selected.
    void showQuickLookPanel();

    // Context menus (AnimatedTableView+PopupMenu.cpp)

    /// One item per title, tagged by position; inactive ones disabled, marked ones checked.
    void showPopupMenuWithItems(const QStringList &titles, const IndexSet &inactiveIndexes,
                                const IndexSet &markedIndexes);
    /// Shows the items at the pointer and returns when the menu has closed; every item but a
    /// separator is tagged (QAction::data) with its position. A choice reaches onPopupMenu.
    void showPopupMenuWithMenuItems(const QList<QAction *> &items);
    QAction *createMenuItemWithTitle(const QString &title, bool isEnable,
                                     const QString &keyEquivalent = {},
                                     quint64 keyEquivalentModifierMask = 0);
    QAction *createMenuItemWithTitle(const QString &title, bool isEnable,
                                     const QString &keyEquivalent,
                                     quint64 keyEquivalentModifierMask, qint64 state);
    /// The chosen item; the concrete tables act on its tag (QAction::data) or title.
    virtual void onPopupMenu(QAction *item) { (void)item; }

    // Insertion, removal, cell events and clipboard (AnimatedTableView+Insertion.cpp)

    void addCellAtIndexAnimated(qint64 index, bool animated);
    void addCellsAtIndexesAnimated(const IndexSet &indexes, bool animated);
    void removeCellAtIndexAnimated(qint64 index, bool animated);
    void removeCellsAtIndexesAnimated(const IndexSet &indexes, bool animated);
    void cellDidSelectToDeleteItself(AnimatedTableViewCell *cell) override;
    void cellDidReceiveDoubleClick(AnimatedTableViewCell *cell) override;
    void cellDidReceiveDropWithUUIDs(AnimatedTableViewCell *cell, const QStringList &uuids,
                                     bool withCMDPressed) override;
    void cellDidReceiveDropWithPaths(AnimatedTableViewCell *cell, const QStringList &paths,
                                     bool withCMDPressed) override;
    void cellDidReceiveDropWithIndexes(AnimatedTableViewCell *cell, const IndexSet &indexes,
                                       bool withCMDPressed) override;
    /// Clears the named pasteboard "copyCutPastePasteboard" and puts one item on it holding the
    /// bytes as "public.data".
    void writeToLocalPasteboardFromattedData(const QByteArray &data);
    /// Puts the file addresses on the system clipboard, with their file names one per line as
    /// plain, tab-separated and HTML text (names escaped). An empty list writes nothing.
    void writeToGeneralPasteboardUrls(const QList<QUrl> &urls);
    void writeFilenamesTogeneralPasteboard(const QString &text);
    /// The running animation of an insertion, removal or reload; null when none runs.
    QAbstractAnimation *runningAnimation() const { return m_animation; }

    // Mouse (AnimatedTableView+Mouse.cpp)

    virtual void mouseDown(const TableMouseEvent &event);
    virtual void mouseDragged(const TableMouseEvent &event);
    virtual void mouseUp(const TableMouseEvent &event);
    virtual void rightMouseUp(const TableMouseEvent &event);
    void prepareForCellsDragging();
    void bringMovingCellsToFront();
    bool shouldStartDraging(const QPointF &point) const;
    /// Live movement of dragged cells; nothing in the base table. Subclasses set
    /// `m_endDraggingIndex` here.
    virtual void processDraggingOfCellsWithLocalPointXDiffYDiff(const QPointF &point, float xDiff,
                                                                float yDiff);
    virtual void gatherDraggedCellsToGroup() {}
    virtual void finishDragging();
    virtual void moveCellAtIndexesToIndex(const IndexSet &indexes, qint64 index);

    // Drag and drop (AnimatedTableView+DragAndDrop.cpp)

    /// Begins the table's drag of its pressed cells; nothing while one runs or when the drag
    /// delegate gives no text. The session starts once the current event has been handled.
    void startDraggingSessionWithEvent(const TableMouseEvent &event);
    /// The image's size scaled so that its longer side is the total cell width.
    QSizeF scaledSizeForImage(const QSizeF &imageSize) const;
    /// Offset of the dragged picture against the cell's frame; zero in the base table.
    virtual QSizeF marginsForCell(AnimatedTableViewCell *cell) const;
    /// The table's own drag moved to `point` (table coordinates).
    void draggingSessionMovedToPoint(const QPointF &point);
    void draggingSessionEnded(Qt::DropAction operation);
    virtual DragPasteboard::DragOperation draggingEntered(const TableDragInfo &info);
    /// Loads the picture of dragged files while the table accepts drops.
    virtual void updateDraggingItemsForDrag(const TableDragInfo &info);
    virtual void draggingExited();
    virtual bool prepareForDragOperation(const TableDragInfo &info);
    /// The base table reads nothing; subclasses call it first and then read their drop.
    virtual bool performDragOperation(const TableDragInfo &info);
    /// Hands a file drop to the drag delegate (a dictionary with the keys above).
    void dropItemsFromFinder(const QVariantMap &drop);
    /// The file-drop dictionary for `paths` dropped at `point`, with the gap under the point.
    QVariantMap finderDropForPaths(const QStringList &paths, const QPointF &point,
                                   bool commandPressed) const;
    /// Calls `dropItemsFromFinder` kFinderDropDelayMilliseconds from now.
    void scheduleDropItemsFromFinder(const QVariantMap &drop);
    QImage dragImage() const { return m_dragImage; }
    bool draggingSessionStarted() const { return m_draggingSessionStarted; }
    void setDragSessionRunner(DragSessionRunner runner) { m_dragSessionRunner = std::move(runner); }
    /// A cell that takes drops itself received a drag that came from the table.
    void noteDragEnteredCell();
    /// A drag moved over a cell that hands drags to the table (or over the table itself).
    void dragMovedOverCell(const TableDragInfo &info);
    /// The delegate took nothing of the drop being handled (the user declined it): the drag's
    /// source hears that nothing was dropped and keeps its selection.
    void refuseCurrentDrop() { m_currentDropRefused = true; }
    /// Whether the drop just handled was refused; clears the mark.
    bool takeCurrentDropRefused() { return std::exchange(m_currentDropRefused, false); }

    // Properties

    qint32 cellsLayoutType() const { return m_cellsLayoutType; }
    void setCellsLayoutType(qint32 type) { m_cellsLayoutType = type; }
    bool hasDifferentCellsWidth() const { return m_hasDifferentCellsWidth; }
    void setHasDifferentCellsWidth(bool value) { m_hasDifferentCellsWidth = value; }
    bool hasDifferentCellHeight() const { return m_hasDifferentCellHeight; }
    void setHasDifferentCellHeight(bool value) { m_hasDifferentCellHeight = value; }
    bool editable() const { return m_editable; }
    void setEditable(bool value) { m_editable = value; }
    bool selectable() const { return m_selectable; }
    void setSelectable(bool value) { m_selectable = value; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool value) { m_allowsMultipleSelection = value; }
    bool acceptsDrop() const { return m_acceptsDrop; }
    void setAcceptsDrop(bool value);
    bool allowsDraggingOfCells() const { return m_allowsDraggingOfCells; }
    void setAllowsDraggingOfCells(bool value) { m_allowsDraggingOfCells = value; }
    bool allowsSelectionByMouseDrag() const { return m_allowsSelectionByMouseDrag; }
    void setAllowsSelectionByMouseDrag(bool value) { m_allowsSelectionByMouseDrag = value; }
    bool shouldResetSelectionOnEmptyTap() const { return m_shouldResetSelectionOnEmptyTap; }
    void setShouldResetSelectionOnEmptyTap(bool value) { m_shouldResetSelectionOnEmptyTap = value; }
    bool usesAnimation() const { return m_usesAnimation; }
    void setUsesAnimation(bool value) { m_usesAnimation = value; }
    bool shouldReleaseAllCellsForDraggedCells() const
    {
        return m_shouldReleaseAllCellsForDraggedCells;
    }
    void setShouldReleaseAllCellsForDraggedCells(bool value)
    {
        m_shouldReleaseAllCellsForDraggedCells = value;
    }
    bool hasFadeEffect() const { return m_hasFadeEffect; }
    void setHasFadeEffect(bool value) { m_hasFadeEffect = value; }
    bool shouldFitCellsToWidth() const { return m_shouldFitCellsToWidth; }
    void setShouldFitCellsToWidth(bool value) { m_shouldFitCellsToWidth = value; }
    bool shouldSelectOnMouseUp() const { return m_shouldSelectOnMouseUp; }
    void setShouldSelectOnMouseUp(bool value) { m_shouldSelectOnMouseUp = value; }
    bool allowSameSelection() const { return m_allowSameSelection; }
    void setAllowSameSelection(bool value) { m_allowSameSelection = value; }
    bool allowSameSelectionWhenChangeFirstResponder() const
    {
        return m_allowSameSelectionWhenChangeFirstResponder;
    }
    void setAllowSameSelectionWhenChangeFirstResponder(bool value)
    {
        m_allowSameSelectionWhenChangeFirstResponder = value;
    }
    bool supportQuickLook() const { return m_supportQuickLook; }
    void setSupportQuickLook(bool value) { m_supportQuickLook = value; }

    const IndexSet &selection() const { return m_selection; }
    IndexSet &selectionMutable() { return m_selection; }
    const QMap<qint64, AnimatedTableViewCell *> &visibleCells() const { return m_visibleCells; }
    qint64 cellsCount() const { return m_cellsCount; }
    qint64 anchorSelectedIndex() const { return m_anchorSelectedIndex; }
    void setAnchorSelectedIndex(qint64 index) { m_anchorSelectedIndex = index; }
    quint64 columnsCount() const { return m_columnsCount; }
    quint64 rowsCount() const { return m_rowsCount; }
    QSizeF sizeOfCell() const { return m_sizeOfCell; }
    EdgeInsets boundsInsets() const { return m_boundsInsets; }
    EdgeInsets cellInsets() const { return m_cellInsets; }
    const std::vector<QPointF> &arrayOrigins() const { return m_arrayOrigins; }
    bool draggingIsInside() const { return m_draggingIsInside; }
    void setDraggingIsInside(bool value);
    QRectF dragSelectionRect() const { return m_dragSelectionRect; }
    QPointF tapedPoint() const { return m_tapedPoint; }
    QPointF tapedPointInCell() const { return m_tapedPointInCell; }
    const IndexSet &indexesOfDraggedCells() const { return m_indexesOfDraggedCells; }
    qint64 startDraggingIndex() const { return m_startDraggingIndex; }
    qint64 endDraggingIndex() const { return m_endDraggingIndex; }
    bool singleCellDragging() const { return m_singleCellDragging; }

    AnimatedTableViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(AnimatedTableViewDelegate *delegate) { m_delegate = delegate; } // not owned
    AnimatedTableViewDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(AnimatedTableViewDataSource *dataSource) { m_dataSource = dataSource; }
    AnimatedTableViewDragDelegate *dragDelegate() const { return m_dragDelegate; }
    void setDragDelegate(AnimatedTableViewDragDelegate *delegate) { m_dragDelegate = delegate; }
    AnimatedTableViewMouseDragDelegate *mouseDragDelegate() const { return m_mouseDragDelegate; }
    void setMouseDragDelegate(AnimatedTableViewMouseDragDelegate *delegate)
    {
        m_mouseDragDelegate = delegate;
    }

protected:
    /// A key the table takes before the menus' shortcuts see it, so that the focused panel acts
    /// on it (Select All in a grid that also has a menu item on the same key).
    virtual bool takesKeyBeforeMenus(const QKeyEvent &) const { return false; }
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    /// The table's frame size, set by the layout (the scroll area places the table).
    void setTableFrameSize(const QSizeF &size);
    /// The table's scroll area frame: zero without one.
    QSizeF scrollViewSize() const;
    /// Starts `animation` as the table's running animation (stopping the previous one).
    void runAnimation(QAbstractAnimation *animation);
    void stopRunningAnimation();
    /// Every visible cell at the frame of its index.
    void placeVisibleCells();
    /// Drops the parts of the running animation that move `cell` (it left the screen).
    void detachAnimationsOf(QObject *cell);
    /// The layout's inputs from the table's current values.
    AnimatedTableLayout::LayoutParameters layoutParameters() const;
    float perCellWidth(qint64 index) const;
    float perCellHeight(qint64 index) const;

    // Fields the subclasses read and write, as the table's own.
    qint32 m_cellsLayoutType = AnimatedTableLayout::OneRow;
    bool m_hasDifferentCellHeight = false;
    bool m_hasDifferentCellsWidth = true;
    bool m_editable = true;
    bool m_selectable = true;
    bool m_allowsMultipleSelection = true;
    bool m_acceptsDrop = false;
    bool m_currentDropRefused = false;
    bool m_allowsDraggingOfCells = false;
    bool m_allowsSelectionByMouseDrag = true;
    bool m_shouldResetSelectionOnEmptyTap = true;
    bool m_hasFadeEffect = false;
    bool m_shouldFitCellsToWidth = false;
    bool m_usesAnimation = true;
    EdgeInsets m_boundsInsets;
    EdgeInsets m_cellInsets;
    QSizeF m_sizeOfCell;
    std::vector<QPointF> m_arrayOrigins;
    QMap<qint64, AnimatedTableViewCell *> m_visibleCells;
    QHash<QString, QList<AnimatedTableViewCell *>> m_reusableCellQueues;
    IndexSet m_selection;
    qint64 m_anchorSelectedIndex = -1;
    quint64 m_columnsCount = 0;
    quint64 m_rowsCount = 0;
    qint64 m_cellsCount = 0;
    QPointF m_startPoint;
    QPointF m_tapedPoint;
    QPointF m_tapedPointInCell;
    QPointer<AnimatedTableViewCell> m_tapedCell;
    IndexSet m_indexesOfDraggedCells;
    qint64 m_startDraggingIndex = -1;
    qint64 m_endDraggingIndex = -1;
    QImage m_dragImage;
    bool m_singleCellDragging = false;
    bool m_dragging = false;
    QPointer<AnimatedTableViewCell> m_chiefDraggingCell;
    bool m_cellsGatheredToDrop = false;
    bool m_shouldReleaseAllCellsForDraggedCells = false;
    QRectF m_dragSelectionRect;
    QPointF m_dragSelectionStartPoint;
    bool m_draggingIsInside = false;
    bool m_draggingSessionStarted = false;
    bool m_shouldSelectOnMouseUp = true;
    bool m_allowSameSelection = false;
    bool m_allowSameSelectionWhenChangeFirstResponder = false;
    bool m_supportQuickLook = false;
    QPointer<PreviewPanel> m_previewPanel;
    AnimatedTableViewDelegate *m_delegate = nullptr;                   // not owned
    AnimatedTableViewDataSource *m_dataSource = nullptr;               // not owned
    AnimatedTableViewDragDelegate *m_dragDelegate = nullptr;           // not owned
    AnimatedTableViewMouseDragDelegate *m_mouseDragDelegate = nullptr; // not owned
    QList<qint64> m_recentlySelectedIndexes;
    QList<qint64> m_allRecentlySelectedIndexes;

private:
    class Overlay;
    void setVisibleCellsSelected(const std::function<bool(qint64 index)> &isSelected);
    void startDragSession();
    QImage pictureForDrag(const QString &text);
    QPoint dragHotSpot(const QSizeF &pictureSize) const;
    QImage missingImagePicture() const;
    void updateOverlay();
    TableDragInfo dragInfoOf(const QDropEvent *event) const;

    QPointer<QAbstractScrollArea> m_scrollView;
    CellGeometry::ScrollAreaWatch m_scrollWatch;
    QPointer<QAbstractAnimation> m_animation;
    Overlay *m_overlay = nullptr;
    DragSessionRunner m_dragSessionRunner;
    QPointer<QDrag> m_session;
    const QMimeData *m_sessionMimeData = nullptr;
    DragPasteboard::DragOperation m_dropOperation = DragPasteboard::DragOperation::None;
    QPointF m_dropPilePoint;
    qint64 m_dropPileCount = 0;
    bool m_exitPending = false;
};
