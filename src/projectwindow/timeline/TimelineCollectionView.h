#pragma once
#include "TimelineRowGeometry.h"

#include <clipboard/PasteboardContainer.h>
#include <ui/collection/AnimatedTableView.h>

#include <images/ImageResource.h>

#include <QKeyEvent>
#include <QPixmap>
#include <QPointer>

class AlbumManager;
class DragComponentsView;
class FVProjectDocument;
class FVProjectWindow;
class QTimer;
class ImagePateboardItem;
class TimelineElementView;
class TimelineView;
using ImagePateboardItemPtr = std::shared_ptr<ImagePateboardItem>;

/// What the timeline strip hands to its panel beyond the table's delegates: the pastes whose
/// images this project already has, and the suitability check of copied spreads (the defaults
/// do nothing).
class TimelineCollectionViewDelegate
{
public:
    virtual ~TimelineCollectionViewDelegate() = default;
    /// Copied images of this project pasted into a gap.
    virtual void tableViewDidReceivePasteWithElementsAtIndexes(
        AnimatedTableView *tableView, const QList<ImagePateboardItemPtr> &items,
        const LeftRightIndexes &indexes, bool withCMDPressed)
    {
        (void)tableView, (void)items, (void)indexes, (void)withCMDPressed;
    }
    /// The same next to a cell (the side is the strip's drop style).
    virtual void tableViewCellDidReceivePasteWithElements(AnimatedTableView *tableView,
                                                          AnimatedTableViewCell *cell,
                                                          const QList<ImagePateboardItemPtr> &items,
                                                          bool withCMDPressed)
    {
        (void)tableView, (void)cell, (void)items, (void)withCMDPressed;
    }
    /// Copied spreads of this project are about to be pasted; may adjust the container.
    virtual void checkSpreadsTemplateFilterAfterCopingInProject(PasteboardContainer &container)
    {
        (void)container;
    }
};

/// The timeline strip: every image placed in the album in one row, spread after spread, then
/// the ghost spread's images, with 18-point gaps inside a spread and 34-point gaps with a
/// divider between spreads. Clicking a gap sets or removes a divider; cells are dragged by the
/// strip's own mouse code (no platform drag): reordered inside the strip, handed to the spreads
/// list, or removed from the album when released anywhere else. It draws the active spread's
/// area, the selected spreads' areas, the dividers, the faint divider under the pointer and the
/// drop place under its cells, and answers copy, cut, copy file names and delete.
///
/// Only the cells of the visible range are widgets; the row's geometry is a
/// TimelineRowGeometry computed from the album at each layout. Main thread.
class TimelineCollectionView final : public AnimatedTableView
{
    Q_OBJECT
public:
    /// Autoscroll: a step every this often while dragging near an edge.
    static constexpr int kAutoscrollIntervalMilliseconds = 50;
    static constexpr double kAutoscrollZone = 50;
    static constexpr double kAutoscrollStep = 30;
    /// How long the disappearing-item cursor shows after a drop that removes images.
    static constexpr int kDisappearingCursorMilliseconds = 600;

    explicit TimelineCollectionView(QWidget *parent = nullptr);
    ~TimelineCollectionView() override;

    void customInit() override;
    void setParentWindow(FVProjectWindow *window) { m_parentWindow = window; } // not owned
    FVProjectWindow *parentWindow() const { return m_parentWindow; }
    void setPanel(TimelineView *panel) { m_panel = panel; } // not owned
    void setTimelineDelegate(TimelineCollectionViewDelegate *delegate) // not owned
    {
        m_timelineDelegate = delegate;
    }
    TimelineCollectionViewDelegate *timelineDelegate() const { return m_timelineDelegate; }

    // Layout and drawing
    void adjustLayoutForCellsCount(qint64 count) override;
    void recalculateOriginsForCellsCount(qint64 count = -1) override;
    AnimatedTableLayout::IndexRange visibleRange() const override;
    const TimelineRowGeometry &rowGeometry() const { return m_row; }
    void activateTimelineElementsWithSpreadIndex(qint64 spreadIndex);
    qint64 activeSpreadIndex() const { return m_activeSpreadIndex; }
    QRectF activeTimelinesArea() const { return m_activeTimelinesArea; }
    void shouldDrawSelectedSpreadsWithTimelineIndexes(const IndexSet &indexes);
    const QList<QRectF> &spreadsSelectionDrawingAreas() const { return m_spreadsSelectionDrawingAreas; }
    bool isPointBelongsToSelectedSpreadArea(const QPointF &point) const;
    /// The cell widget at an index (null when it is not in the visible range).
    TimelineElementView *timelineCellAtIndex(qint64 index) const;

    // Mouse, dividers and drags
    void mouseDown(const TableMouseEvent &event) override;
    void mouseDragged(const TableMouseEvent &event) override;
    void mouseUp(const TableMouseEvent &event) override;
    void rightMouseUp(const TableMouseEvent &event) override;
    void mouseMoved(const QPointF &point);
    /// Toggles the divider of the gap under the press; true when it did.
    bool addDividierWithEvent(const TableMouseEvent &event);
    void processDraggingOfCellsWithLocalPointXDiffYDiff(const QPointF &point, float xDiff,
                                                        float yDiff) override;
    /// An item dragged from another view moved to `point` (strip coordinates).
    void processDraggingOfSpreadElementWithLocalPoint(const QPointF &point);
    void finishDraggingOfSpreadElement();
    void finishDragging() override;
    void moveCellAtIndexes(const IndexSet &indexes, qint64 toIndex, bool insertBeforeCell);
    /// Ends a drag of cells without moving anything.
    void cancelDraging();
    void selectCellWithImageUUID(const QString &uuid);
    /// Every selected image has its original on disk and is not marked missing.
    bool isSelectedTimelineElementsAvaible() const;
    qint64 draggingItems() const { return m_draggingItems; }
    void setDraggingItems(qint64 count) { m_draggingItems = count; }
    void setDraggingItemsCountFromExternalApp(qint64 count) { m_draggingItemsCountFromExternalApp = count; }
    TimelineDropStyle dragPlaceStyle() const { return m_dragPlaceStyle; }
    double centerOfDragPlace() const { return m_centerOfDragPlace; }
    bool drawsDragPlace() const { return m_drawsDragPlace; }
    bool drawPotentialDivider() const { return m_drawPotentialDivider; }
    double potetialDividerCenterX() const { return m_potetialDividerCenterX; }
    bool pasteboardFilled() const { return m_pasteboardFilled; }
    bool isDragActive() const { return m_isDragActive; }
    DragComponentsView *dragComponentsView() const { return m_dragComponentsView; }

    // Drops from other views and programs (TimelineCollectionView+Drops.cpp)
    /// A drag from outside the strip moved to `point` (strip coordinates), over the strip or
    /// one of its cells.
    void draggingUpdatedAtPoint(const QPointF &point, const QMimeData *mimeData);
    void draggingExited() override;
    bool performDragOperation(const TableDragInfo &info) override;
    /// A drop onto a cell, as the cell hands it on; `source` is the drag's source.
    void cellDidReceiveDropFromSource(TimelineElementView *cell, const QMimeData *mimeData,
                                      const QPointF &pointInCell, bool withCommand,
                                      const QObject *source);
    /// The deferred file drop (keys of AnimatedTableView's file-drop dictionary).
    void dropTimelineItemsFromFinder(const QVariantMap &drop);
    /// Whether the drag's source is a widget of this strip's window.
    bool isSourceInOwnWindow(const QObject *source) const;

    // Paste (TimelineCollectionView+Paste.cpp)
    /// Pastes the program's pasteboard ("copyCutPastePasteboard"); with `autoSelectCells` the
    /// pasted range is selected afterwards.
    void paste(bool autoSelectCells = true);
    /// How long after a paste its missing files are reported.
    static constexpr int kMissingFilesReportDelayMilliseconds = 300;
    void setDragPlaceStyle(TimelineDropStyle style) { m_dragPlaceStyle = style; }

    // Context menu and main-menu validation (TimelineCollectionView+Menu.cpp)
    /// Runs the command named by the item's title (the localised text of its key).
    void onPopupMenu(QAction *item) override;
    /// The context menu's items for the current selection and the recorded pointer.
    QList<QAction *> contextMenuItems();
    /// Enables, retitles and checks a main-menu item by its selector; none for other items.
    std::optional<bool> validateMenuItem(QAction *item);
    /// Carries out a main-menu item by its selector; false for a selector of no strip command.
    bool performMenuItem(QAction *item);
    /// The main menu's flips ("processFlipVertically:", "processFlipHorizontally:").
    void processFlip(bool vertical);
    bool isSelectedTimelineElementsHasSameOrientation() const;
    bool isSelectedTimelineElementsHasSpread() const;
    QList<ImageResourcePtr> selectedImageResources() const;
    void reloadSelectedImageResources();
    void setTapedPoint(const QPointF &point) { m_tapedPoint = point; }

    // Edit commands
    void copy();
    void cut();
    void copyFilenames();
    /// The delete command ("delete:").
    void deleteSelectedElements();
    void selectAll();
    void deselectAll();
    void copySelectedItemsGlobally();
    void copySelectedItemsLocally();
    /// The container a copy writes for the current selection; null without a selection.
    PasteboardContainerPtr pasteboardContainerForSelection() const;
    /// The file names a copy of file names writes: sorted as the file manager sorts, joined by
    /// ",".
    QString selectedFileNamesText() const;

    std::optional<PreviewItem> previewItemAtIndex(qint64 index) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    /// Select All selects this panel's cells, not the main menu's spreads.
    bool takesKeyBeforeMenus(const QKeyEvent &event) const override
    {
        return event.matches(QKeySequence::SelectAll);
    }
    void keyReleaseEvent(QKeyEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The steps of a paste (TimelineCollectionView+Paste.cpp)
    struct PastePlace;
    void reportMissingPasteFiles(const QStringList &missingPaths, const QStringList &unnamedImages);
    /// None when the selected spread is gone (reported).
    std::optional<PastePlace> choosePastePlace(const AlbumManager &album, qint64 imageCount);
    void refreshPanelsAfterSpreadsPaste();
    /// Each returns the cell to show afterwards.
    qint64 pasteAtEnd(const PasteboardContainerPtr &container,
                      const QList<ImagePateboardItemPtr> &pastedImages, const QStringList &paths,
                      bool local);
    qint64 pasteNextToTarget(const PasteboardContainerPtr &container,
                             const QList<ImagePateboardItemPtr> &pastedImages,
                             const QStringList &paths, bool local, const PastePlace &place);
    void updateDropPlace(const QPointF &point, qint64 tapedIndex);
    void dropFromSource(const TableDragInfo &info, const QObject *source);
    void processMenuCommand(const QString &title);
    FVProjectDocument *projectDocument() const;
    AlbumManager *albumManager() const;
    bool windowHandToolActive() const;
    void writeUUIDsToPasteboardWithEvent(const TableMouseEvent &event);
    void prepareDragView();
    void performAutoscroll();
    void deselectAllCellsNotifyingWhenNoSpreadSelected();
    /// The pointer in the coordinates of the strip's top-level window.
    QPoint windowPoint(const QPointF &point) const;
    bool isPointOverSpreadsList(const QPoint &windowPoint) const;
    void showDisappearingCursor();
    void placeDragImage(const QPoint &windowPoint, double xShift);

    QPointer<FVProjectWindow> m_parentWindow;
    TimelineView *m_panel = nullptr;                                // not owned
    TimelineCollectionViewDelegate *m_timelineDelegate = nullptr;   // not owned
    TimelineRowGeometry m_row;
    DragComponentsView *m_dragComponentsView = nullptr;            // child of the window
    QTimer *m_autoscrollTimer = nullptr;                           // child
    QPixmap m_normalDividerImageTop;
    QPixmap m_normalDividerImageCenter;
    QPixmap m_normalDividerImageBottom;
    QPixmap m_dropCircleImage;
    QRectF m_activeTimelinesArea;
    IndexSet m_spreadSelectionIndexes;
    QList<QRectF> m_spreadsSelectionDrawingAreas;
    IndexSet m_draggedIndexesAtStart;
    QPointF m_lastPointer;
    qint64 m_activeSpreadIndex = -1;
    qint64 m_draggingItemsCountFromExternalApp = 0;
    qint64 m_draggingItems = 0;
    double m_potetialDividerCenterX = 0;
    double m_centerOfDragPlace = -1;
    QPointer<TimelineElementView> m_lastHighlightedCell;
    TimelineDropStyle m_dragPlaceStyle = TimelineDropStyle::None;
    bool m_pasteboardFilled = false;
    bool m_drawsDragPlace = false;
    bool m_drawPotentialDivider = false;
    bool m_isDragActive = false;
    QPointer<QObject> m_dropSource;
};
