#pragma once
#include "SpreadImageRecords.h"
#include "SpreadsContextMenu.h"
#include "SpreadsListActions.h"
#include "SpreadViewDelegate.h"

#include <ui/collection/AnimatedTableView.h>

#include <QPixmap>
#include <functional>
#include <QPointer>

class AlbumManager;
class FVProjectDocument;
class FVProjectWindow;
class ImageResource;
class ImagesManager;
class PasteboardContainer;
class SpreadImageView;
class TimelineElement;
using PasteboardContainerPtr = std::shared_ptr<PasteboardContainer>;
using TimelineElementPtr = std::shared_ptr<TimelineElement>;
class QMimeData;
class GhostSpreadView;
class OverlayView;
class QLabel;
class QPropertyAnimation;
class QPainter;
class SpreadView;

/// What the spreads list reports to its panel. Every operation is optional.
class SpreadsCollectionViewDelegate
{
public:
    virtual ~SpreadsCollectionViewDelegate() = default;
    virtual void tableViewCellDidClickLeftOptionButton(AnimatedTableView *, SpreadView *) {}
    virtual void tableViewCellDidClickCenterOptionButton(AnimatedTableView *, SpreadView *) {}
    virtual void tableViewCellDidClickRightOptionButton(AnimatedTableView *, SpreadView *) {}
    virtual void tableViewCellDidClickDeleteOptionButton(AnimatedTableView *, SpreadView *) {}
    virtual void tableViewDidUpdateActiveSpreadIndex(AnimatedTableView *, qint64) {}
    virtual void tableViewCellShouldEnterEditMode(AnimatedTableView *, SpreadView *) {}

    // Selection, commands and drags of the list
    /// The selected-image records, in the order the images were selected.
    virtual SelectedImageRecords draggingItemsList() const { return {}; }
    virtual void deselectAllImagesAndShouldDeselectTimelineElement(bool, bool) {}
    virtual void syncSelectedImagesOnSpreadWithTimeline() {}
    /// Removes the images at the timeline indexes from the album as one undo step.
    virtual void tableViewShouldRemoveTimelineElements(AnimatedTableView *, const QList<qint64> &) {}
    /// The picture of a drag of the selected images, the one at `timelineIndex` first.
    virtual QImage draggingItemsImageWithSelectedIndex(qint64) { return {}; }
    virtual void tableViewDraggingSessionMovedToPoint(AnimatedTableView *, const QPoint &) {}
    /// A drag of spread images ended at `globalPoint`.
    virtual void tableViewFinishDragingAtPoint(AnimatedTableView *, const QPoint &,
                                               const QList<qint64> &)
    {
    }
    virtual void tableViewFinishedDraggingSession(AnimatedTableView *) {}
    /// Pastes the program clipboard's content (the timeline's paste).
    virtual void tableViewShouldPaste(AnimatedTableView *) {}
    virtual void tableViewCellShouldExchangeUUIDAtIndex(AnimatedTableView *, SpreadView *, qint64,
                                                        const QString &)
    {
    }
    virtual void tableViewSourceIndexSourceImageIndexDestinationImageIndexDestinationIndex(
        AnimatedTableView *, qint64, qint64, qint64, qint64)
    {
    }
    /// A drag moved over the list or one of its cells (global point); the answer says whether
    /// a drop there would be taken.
    virtual bool tableViewIsAllowedDragging(AnimatedTableView *, const QMimeData *,
                                            const QObject *, const QPointF &)
    {
        return true;
    }
    /// A drag left the list: its feedback goes.
    virtual void tableViewDraggingExited(AnimatedTableView *) {}
};

/// The row of spread cells, with the ghost slot after the last one. It keeps a cell for every
/// spread (its visible range is always all of them), so scrolling makes no cells.
class SpreadsCollectionView final : public AnimatedTableView, public SpreadViewDelegate
{
    Q_OBJECT
public:
    static constexpr const char *kActiveSpreadDidChangeNotification = "ActiveSpreadDidChange";
    static constexpr const char *kSpreadIdKey = "SpreadId";
    /// The list's visible top while it scrolls: the row is 5 points taller than its scroll view.
    static constexpr int kVisibleTop = 5;

    explicit SpreadsCollectionView(QWidget *parent = nullptr);

    void customInit() override;
    GhostSpreadView *ghostSpreadView() const { return m_ghostSpreadView; }
    QRectF ghostSpreadFrame() const;
    void adjustGhostSpreadView();
    void activateSpreadAtIndex(qint64 index);
    qint64 activeSpreadIndex() const { return m_activeSpreadIndex; }
    void showOverlayViewWithSpreadView(SpreadView *cell);
    void hideOverlayView();
    QSizeF scaledCellSize();
    IndexSet cellsIndexesOfDividerFromPoint(const QPointF &point) const;
    bool hideBottomArrow() const { return m_hideBottomArrow; }
    void setHideBottomArrow(bool hide) { m_hideBottomArrow = hide; }
    /// Also points the commands that leave the list at the window's operations.
    void setParentWindow(FVProjectWindow *window)
    {
        m_parentWindow = window;
        m_actions = SpreadsListActions::forWindow(window);
    }
    FVProjectWindow *parentWindow() const { return m_parentWindow; }
    void setSpreadsDelegate(SpreadsCollectionViewDelegate *delegate) { m_spreadsDelegate = delegate; }
    SpreadsCollectionViewDelegate *spreadsDelegate() const { return m_spreadsDelegate; }
    /// The drop-place marker (written by the drop handling).
    void displayDropPlace(double centerX, qint64 draggedItems);
    void resetDrawingOfDropPlace();
    bool drawsDragPlace() const { return m_drawsDragPlace; }
    QList<SpreadView *> spreadCells() const;
    /// Paints the panel's background under the list's visible part (the list covers the
    /// panel's viewport); `visible` is in the list's coordinates.
    using BackgroundPainter = std::function<void(QPainter &painter, const QRectF &visible)>;
    void setBackgroundPainter(BackgroundPainter painter) { m_backgroundPainter = std::move(painter); }

    void adjustLayoutForCellsCount(qint64 count) override;
    /// Keeps every cell, and lets the cells bind or let go of their frame views as they come
    /// near the visible part or move far from it.
    void removeInvisibleCells() override;
    /// The cells whose frame views are built: those meeting the visible part widened by one
    /// visible width on each side. Cells let go of them beyond two widths.
    AnimatedTableLayout::IndexRange framesBoundRange() const;
    bool isIndexNearVisibleRange(qint64 index) const { return framesBoundRange().contains(index); }
    /// Binds the cells near the visible part and lets the far ones go.
    void updateFramesBinding();
    /// While the list is only resized: a cell far from the visible part keeps the spread it
    /// shows and what it worked out for it, as nothing of it changed.
    bool keepsFarCellsData() const { return m_keepsFarCellsData; }
    void setKeepsFarCellsData(bool keeps) { m_keepsFarCellsData = keeps; }
    /// A far cell that still shows the same spread works its figures out again once, on the
    /// next turn of the event loop, however many reloads asked for it before (opening a window
    /// reloads the list several times).
    void refreshFarCellLater(SpreadView *cell);
    bool isRefreshingFarCells() const { return m_refreshingFarCells; }
    AnimatedTableLayout::IndexRange visibleRange() const override;
    void reorderCellsAnimated(bool animated) override;

    // Mouse and spread reordering (SpreadsCollectionView+Mouse.cpp)
    void mouseDown(const TableMouseEvent &event) override;
    void mouseUp(const TableMouseEvent &event) override;
    void mouseDragged(const TableMouseEvent &event) override;
    void mouseMoved(const TableMouseEvent &event);
    void processDraggingOfCellsWithLocalPointXDiffYDiff(const QPointF &point, float xDiff,
                                                        float yDiff) override;
    void gatherDraggedCellsToGroup() override;
    void finishDragging() override;
    void moveCellAtIndexesToIndex(const IndexSet &indexes, qint64 index) override;
    void removeSelectedSpreads();
    void selectImageAtMouseLocationInIB(const QPointF &point);
    bool isDragActive() const { return m_isDragActive; }
    /// Shows, fades or hides the bar of the cell under the pointer (list coordinates).
    void updateSpreadBarForSpread(SpreadView *cell, const QPointF &point, bool dragging);
    void resetSpreadBarHighliting();
    SpreadView *highlitedSpredView() const;
    /// The faded picture of the spread being dragged by its bar; null otherwise.
    QLabel *draggedSpreadPicture() const;
    SpreadView *spreadCellAtPoint(const QPointF &point) const;
    /// The opacity a dragged spread is drawn at, 1 for the others.
    static constexpr double kDraggedSpreadOpacity = 0.35;

    // Context menu and commands (SpreadsCollectionView+Commands.cpp)
    void rightMouseUp(const TableMouseEvent &event) override;
    void onPopupMenu(QAction *item) override;
    /// Runs the command of a menu item's localisation key, for the last clicked point.
    void runCommandWithKey(const QString &key);
    /// The menu a right click at `point` shows (it also changes the selection as the click
    /// does); empty where no spread lies.
    QList<SpreadsContextMenu::Item> contextMenuItemsAtPoint(const QPointF &point);
    /// The main menu's enabling of a command ("copy", "processFlipVertically", ...).
    SpreadsContextMenu::Validation validateMenuCommand(const QString &command) const;
    void copy();
    void cut();
    void paste();
    void deleteSelection();
    void copyFilenames();
    void deselectAll();
    void cancelOperation();
    void copySelectedItemsGlobally();
    void copySelectedItemsLocally();
    /// The program clipboard's container for the working records; null without any.
    PasteboardContainerPtr containerForSelectedItems() const;
    /// The images of every selected spread.
    SelectedImageRecords selectedItemsFromSelectedSpreads() const;
    /// The panel's selected-image records.
    SelectedImageRecords draggingItemsList() const;
    QList<ImageResource *> selectedImageResources() const;
    bool isSelectedTimelineElementsHasSameOrientation() const;
    bool isSelectedTimelineElementsAvaible() const;
    const SpreadsListActions &actions() const { return m_actions; }
    void setActions(SpreadsListActions actions) { m_actions = std::move(actions); }

    // Drags of the selected images (SpreadsCollectionView+ImageDrag.cpp)
    /// Begins the drag of the images selected on spreads from a press on one of them.
    void startImageDraggingSession(const TableMouseEvent &event);
    /// The session's end: the cursor's place after the drag loop and its records.
    void imageDraggingSessionEnded(const QPoint &globalPoint, const QMimeData *mimeData);
    void imageDraggingSessionMovedToPoint(const QPoint &globalPoint);
    /// Runs the image drag (QDrag::exec by default; tests replace it).
    using ImageDragRunner = std::function<Qt::DropAction(QDrag *drag)>;
    void setImageDragRunner(ImageDragRunner runner) { m_imageDragRunner = std::move(runner); }
    bool imageDraggingSessionStarted() const { return m_imageDraggingSessionStarted; }

    /// Where a point falls next to the spreads: before a cell, after it, or no spreads.
    enum DropSide : qint32 { DropSideNone = -1, DropSideAfter = 0, DropSideBefore = 1 };
    struct SpreadAtPoint
    {
        AnimatedTableViewCell *cell = nullptr;
        DropSide side = DropSideNone;
    };
    SpreadAtPoint getSpreadAtIndexAtPoint(const QPointF &point) const;

    // SpreadViewDelegate: passed on to the panel.
    void cellDidClickLeftOptionButton(SpreadView *cell) override;
    void cellDidClickCenterOptionButton(SpreadView *cell) override;
    void cellDidClickRightOptionButton(SpreadView *cell) override;
    void cellDidClickDeleteOptionButton(SpreadView *cell) override;
    void cellDidMoveSpreadOptionButton(SpreadView *cell) override;
    void cellShouldExchangeUUIDAtIndex(SpreadView *cell, qint64 index, const QString &uuid) override;
    void spreadElementAtIndexShouldExchangeImage(qint64 sourceSpread, qint64 sourceImage,
                                                 qint64 destinationImage,
                                                 qint64 destinationSpread) override;

    // Drops outside the cells and drag feedback (SpreadsCollectionView+Drops.cpp)
    /// The spread position a drop at the point makes a new spread at; kNotFound for none.
    qint64 getIndexOfNewSpreadAtPoint(const QPointF &point) const;
    /// Shows the drop-place marker in the gap under the point.
    void displayDropPlaceAtPoint(const QPointF &point, qint64 draggedItems);
    /// The drag's source while a drop is read (null for other programs).
    const QObject *currentDropSource() const { return m_currentDropSource; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool performDragOperation(const TableDragInfo &info) override;

private:
    /// What a right click found at a point.
    struct ClickedImage
    {
        SpreadView *cell = nullptr;
        SpreadImageView *view = nullptr;
        qint64 index = -1;
        TimelineElementPtr element = {};
        ImageResource *resource = nullptr;
    };
    ClickedImage clickedImageAt(const QPointF &point) const;
    QList<QAction *> contextMenuActions(const QList<SpreadsContextMenu::Item> &items);
    void makeClickedImageBackground(const ClickedImage &clicked);
    void openSelectedImagesInEditor();
    /// The selected spreads' images while spreads are selected, else the selected images.
    SelectedImageRecords workingRecords() const;
    TimelineElementPtr timelineElementOfRecord(const SelectedImageRecord &record) const;
    FVProjectDocument *commandsDocument() const;
    AlbumManager *commandsAlbum() const;
    ImagesManager *commandsImages() const;
    void setCellOpacity(QWidget *cell, double opacity);
    /// The cells meeting the visible part widened by `screens` visible widths on each side.
    AnimatedTableLayout::IndexRange cellsNearVisiblePart(double screens) const;
    void moveCellAnimated(QWidget *cell, const QPointF &origin);

    qint64 m_activeSpreadIndex = 0;
    OverlayView *m_overlayView = nullptr;
    GhostSpreadView *m_ghostSpreadView = nullptr;
    bool m_drawsDragPlace = false;
    QPixmap m_dropCircleImage;
    qint64 m_draggingItems = 0;
    double m_centerOfDragPlace = 0;
    bool m_hideBottomArrow = false;
    bool m_keepsFarCellsData = false;
    bool m_refreshingFarCells = false;
    QList<QPointer<SpreadView>> m_farCellsToRefresh;
    BackgroundPainter m_backgroundPainter;
    bool m_isDragActive = false;
    QPointer<SpreadView> m_highlitedSpredView;
    /// The running slide of each cell that makes room for a dragged spread.
    QHash<QWidget *, QPointer<QPropertyAnimation>> m_cellMoves;
    /// The faded picture a dragged spread travels as; null while no spread is dragged.
    QPointer<QLabel> m_draggedSpreadPicture;
    QPointF m_handToolLastPoint;
    bool m_imageDraggingSessionStarted = false;
    ImageDragRunner m_imageDragRunner;
    SpreadsListActions m_actions = SpreadsListActions::standard();
    const QObject *m_currentDropSource = nullptr;               // during dropEvent only
    FVProjectWindow *m_parentWindow = nullptr;                 // not owned
    SpreadsCollectionViewDelegate *m_spreadsDelegate = nullptr; // not owned
};
