#pragma once
#include "ForceDropHintView.h"
#include "SpreadDropRules.h"
#include "SpreadViewDelegate.h"
#include "SpreadsCollectionView.h"
#include "SpreadsGeometry.h"
#include "SpreadsViewInterface.h"
#include "TemplatePickerView.h"

#include <album/AlbumManagerSpreadsViewDelegate.h>
#include <projectwindow/ScrollSyncStrip.h>
#include <ui/collection/AnimatedTableScrollView.h>
#include <ui/collection/AnimatedTableViewDataSource.h>
#include <ui/collection/AnimatedTableViewDelegate.h>
#include <ui/collection/AnimatedTableViewDragDelegate.h>
#include <ui/collection/AnimatedTableViewMouseDragDelegate.h>
#include <ui/collection/SGDCollectionItemObject.h>

#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class AlbumManager;
class AlbumObject;
class FVProjectDocument;
class HintPopupViewController;
class QMimeData;
class QPainter;
class SpliterResizer;
class SpreadImageView;
class SpreadsTimelineOperations;

/// The spreads panel: the scrolling row of spread cells in the project window, the list's data
/// source and the album's spreads-view delegate. It answers the cell size from the album's
/// proportions and the row's margins, and hosts the force-drop hint and the bottom grip.
/// Main thread.
class SpreadsView final : public AnimatedTableScrollView,
                          public SpreadsViewInterface,
                          public AnimatedTableViewDataSource,
                          public AlbumManagerSpreadsViewDelegate,
                          public SpreadViewDataDelegate,
                          public SpreadsCollectionViewDelegate,
                          public AnimatedTableViewDelegate,
                          public AnimatedTableViewDragDelegate,
                          public AnimatedTableViewMouseDragDelegate,
                          public TemplatePickerViewDelegate,
                          public ScrollSyncStrip
{
    Q_OBJECT
public:
    /// Mouse-wheel notches that scroll the list by one spread.
    static constexpr double kWheelNotchesPerSpread = 16.0;

    static constexpr int kGripHeight = 4;

    explicit SpreadsView(QWidget *parent = nullptr);
    ~SpreadsView() override;
    /// The project window's factory for its spreads panel.
    static SpreadsViewInterface *makePanel(QWidget *parent) { return new SpreadsView(parent); }

    SpreadsCollectionView *spreadsTable() const { return m_spreadsTable; }
    FVProjectWindow *parentWindow() const { return m_parentWindow; }
    FVProjectDocument *document() const;
    AlbumManager *albumManager() const;
    ForceDropHintView *forceDropHintView() const { return m_forceDropHintView; }
    SpliterResizer *bottomSplitterResizer() const { return m_bottomSplitterResizer; }
    bool disableUpdate() const { return m_disableUpdate; }
    bool isHideArrow() const { return m_isHideArrow; }
    void recalculateSpliterResizerPosition() override;
    void adjustGhostSpreadView();
    QImage getCachedViewImageFroActiveSpreadWithIndex(qint64 index) override;
    QRectF getActiveCellFrameWithIndex(qint64 index, QWidget *view) override;

    /// Opens the designer in the window for the spread (-1: a new empty spread) when the album
    /// allows custom design; otherwise the window shows the company's notice.
    void requestDesignerForSpread(qint64 spreadIndex);
    /// The picture a frame of a cell shows for an image (its small cached version).
    QImage pictureForUUID(const QString &uuid) const;
    bool isImageAvailable(const QString &uuid) const;
    void addHintPopupViewController(HintPopupViewController *controller);
    void removeHintPopupViewController(HintPopupViewController *controller);

    // The template picker (SpreadsView+TemplatePicker.cpp)
    /// The window's picker when it is the real one; null otherwise.
    TemplatePickerView *templatePickerView() const;
    /// Opens the picker for the cell with its candidates, or shows the button's hint.
    void showTemplatePickerForSpreadView(SpreadView *cell);
    void hideTemplatePickerView();
    void pickerViewDidSelectLayout(TemplatePickerView *picker,
                                   const TemplateLayoutPtr &layout) override;
    void tableViewCellDidClickCenterOptionButton(AnimatedTableView *, SpreadView *cell) override;

    // The list's commands and drags (SpreadsView+ListCommands.cpp)
    void tableViewShouldRemoveTimelineElements(AnimatedTableView *,
                                               const QList<qint64> &timelineIndexes) override;
    QImage draggingItemsImageWithSelectedIndex(qint64 timelineIndex) override;
    void tableViewFinishDragingAtPoint(AnimatedTableView *, const QPoint &globalPoint,
                                       const QList<qint64> &timelineIndexes) override;
    void tableViewShouldPaste(AnimatedTableView *) override;
    void tableViewDidExchangeCellsAtIndexesToIndexes(AnimatedTableView *tableView,
                                                     const IndexSet &indexes,
                                                     const IndexSet &toIndexes) override;

    // SpreadsViewInterface
    QWidget *panelWidget() override { return this; }
    ScrollSyncStrip *syncStrip() override { return this; }
    void setParentWindow(FVProjectWindow *window) override { m_parentWindow = window; }
    void customInit() override;
    void setDelegateForSplitters(CustomSplitView *splitView) override;
    void setTimelineView(TimelineViewInterface *timelineView) override;
    void adjustImagesTableForCurrentZoom() override;
    void centerCellForFitMode(qint64 spreadIndex) override;
    void keepViewMiddleForFitMode() override;
    void setIsHideArrow(bool hide) override;
    void setDisableUpdate(bool disable) override { m_disableUpdate = disable; }
    void restoreCellsState() override;
    void activateSpreadAtIndex(qint64 spreadIndex) override;
    bool isFirstResponderView(const QWidget *view) const override;
    QWidget *collectionView() override { return m_spreadsTable; }
    void setResponderToSpreadCollection() override;
    void deselectAllImagesAndShouldDeselectTimelineElement(bool deselectTimelineElement,
                                                          bool notifySelectionChange) override;
    void deselectAllSpreads() override;
    void selectSpreadAtIndex(qint64 spreadIndex) override;
    void selectAllSpreads() override;
    QList<qint64> selectedSpreadIndexes() const override;
    void selectImageAtIndex(qint64 indexInSpread, qint64 spreadIndex,
                            bool selectTimelineElement) override;
    bool setNewTemplateForSpreadIndex(qint64 spreadIndex, bool nextTemplate) override;
    void removeSpreadAtIndex(qint64 spreadIndex) override;
    void addImageUUIDs(const QStringList &uuids, qint64 spreadIndex) override;
    void runSpreadCRUDOperation(qint32 operation, const QList<qint64> &spreadIndexes) override;
    QSizeF sizeForTextFrameFromPasteboard(const DVTextFrame &textFrame) const override;
    QString asXMLString() const override;
    void fromXMLElement(const XMLElement &element) override;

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
    std::optional<float> extraSpaceOnTheRightSideForTableView(AnimatedTableView *tableView) override;

    // AlbumManagerSpreadsViewDelegate
    void spreadsViewShouldAddCellAtIndex(qint64 index) override;
    void spreadsViewShouldAddCellsAtIndexes(const QList<qint64> &indexes) override;
    void spreadsViewShouldRemoveCellAtIndex(qint64 index) override;
    void spreadsViewShouldRemoveCellsAtIndexes(const QList<qint64> &indexes) override;
    void spreadsViewShouldSelectCellAtIndex(qint64 index) override;
    void spreadsViewShouldUpdate() override;

    // SpreadViewDataDelegate
    SpreadElementPtr spreadElementForCell(SpreadView *cell) override;

    // SpreadsCollectionViewDelegate
    void tableViewCellDidClickLeftOptionButton(AnimatedTableView *, SpreadView *cell) override;
    void tableViewCellDidClickRightOptionButton(AnimatedTableView *, SpreadView *cell) override;
    void tableViewCellDidClickDeleteOptionButton(AnimatedTableView *, SpreadView *cell) override;
    void tableViewCellShouldExchangeUUIDAtIndex(AnimatedTableView *tableView, SpreadView *cell,
                                                qint64 index, const QString &uuid) override;
    void tableViewSourceIndexSourceImageIndexDestinationImageIndexDestinationIndex(
        AnimatedTableView *tableView, qint64 sourceSpread, qint64 sourceImage,
        qint64 destinationImage, qint64 destinationSpread) override;

    bool tableViewIsAllowedDragging(AnimatedTableView *tableView, const QMimeData *mimeData,
                                    const QObject *source, const QPointF &globalPoint) override;
    void tableViewDraggingExited(AnimatedTableView *tableView) override;

    // Selection and album callbacks (SpreadsView+Selection.cpp)
    /// The images selected on spreads, in the order they were selected (the live list).
    SelectedImageRecords draggingItemsList() const override { return m_selectedItemsArray; }
    void setTimelineOperations(SpreadsTimelineOperations *operations)
    {
        m_timelineOperations = operations;
    }
    SpreadsTimelineOperations *timelineOperations() const { return m_timelineOperations; }
    bool shouldDisableTemplateSwitching() const { return m_shouldDisableTemplateSwitching; }
    void disableTemplateSwitchingWithDelay(double seconds) override;
    void cancelPreviousScheduledDisablingTemplateSwitching();
    void enableTemplateSwitching();
    IndexSet timelineIndexesForSelectedSpreads(const IndexSet &spreadIndexes) const;
    void updateSpreadSelectionInTimelineWithIndexes(const IndexSet &spreadIndexes);
    IndexSet selectedTimelineIndexesForRelatedSpreads() const;
    SpreadView *spreadViewAtIndex(qint64 index) const;
    void selectImageWithUUID(const QString &uuid, qint64 spreadIndex, bool selectTimelineElement);
    void selectImageRelatedToTimelineUUID(const QString &uuid) override;
    void syncSelectedImagesOnSpreadWithTimeline() override;
    void hideSelectionForImagesWithTimelineIndexes(bool hide, const IndexSet &timelineIndexes,
                                                   bool animated) override;
    void showAllHiddenSelection();
    QImage draggingItemsImageWithSelectedIndex(qint64 index) const;
    void tableViewShouldRemoveTimelineElements(AnimatedTableView *tableView,
                                               const IndexSet &timelineIndexes);
    void forceScrollToSpread(SpreadView *cell);
    /// The inspector's spread grid items, built in one pass (width < 0: each cell's default).
    void spreadInfoWithOutputThumbnailWidth(
        qint64 width, const std::function<void(const QList<SGDCollectionItemObject> &)> &completion);
    void spreadInfoWithCompletion(
        const std::function<void(const QList<SGDCollectionItemObject> &)> &completion)
    {
        spreadInfoWithOutputThumbnailWidth(-1, completion);
    }

    // AnimatedTableViewDelegate
    void tableViewDidSelectCellsAtIndexes(AnimatedTableView *tableView,
                                          const IndexSet &indexes) override;

    // Drops (SpreadsView+Drops.cpp); each is one album edit followed by the refreshes.
    /// The question before images already placed are placed again; true to go on.
    bool allowDroppingWithUUIDS(const QStringList &uuids);
    void tableViewDidReceiveDropWithUUIDsAtIndexes(AnimatedTableView *tableView,
                                                   const QStringList &uuids,
                                                   const LeftRightIndexes &indexes,
                                                   bool withCMDPressed) override;
    void tableViewDidReceiveDropWithIndexesAtIndexes(AnimatedTableView *tableView,
                                                     const IndexSet &elementIndexes,
                                                     const LeftRightIndexes &indexes,
                                                     bool withCMDPressed) override;
    void tableViewDidReceiveDropWithPathsAtIndexes(AnimatedTableView *tableView,
                                                   const QStringList &paths,
                                                   const LeftRightIndexes &indexes,
                                                   bool withCMDPressed) override;
    void tableViewCellDidReceiveDropWithUUIDs(AnimatedTableView *tableView,
                                              AnimatedTableViewCell *cell, const QStringList &uuids,
                                              bool withCMDPressed) override;
    void tableViewCellDidReceiveDropWithIndexes(AnimatedTableView *tableView,
                                                AnimatedTableViewCell *cell,
                                                const IndexSet &elementIndexes,
                                                bool withCMDPressed) override;
    void tableViewCellDidReceiveDropWithPaths(AnimatedTableView *tableView,
                                              AnimatedTableViewCell *cell,
                                              const QStringList &paths,
                                              bool withCMDPressed) override;
    QImage tableViewImageForUUID(AnimatedTableView *tableView, const QString &uuid) override;
    /// A drag of spread images ended: released outside both panels, the images leave the album.
    void tableViewFinishDragingAtPointTimelineIndexes(AnimatedTableView *tableView,
                                                      const IndexSet &timelineIndexes);
    /// A drag that the timeline tracks itself was released over the panel (window point).
    void acceptIndexesFromTimelineAtPoint(const QPointF &windowPoint, bool withCommand);

    // Drag feedback (SpreadsView+DragFeedback.cpp)
    /// Whether a drop at the global point would be taken, showing tints, veils, the hint and
    /// the status text as it goes. Without payload (null) the timeline's own drag is asked.
    bool isAllowedDraggingAtPoint(const QMimeData *mimeData, const QObject *source,
                                  const QPointF &globalPoint);
    void hideAllOverlay();
    void overlaySpreadView(SpreadView *cell, bool hideOverlayFromImage, bool hideHotCorners,
                           const QPointF &cellPoint);
    void overlayCustomImageView(SpreadImageView *view, bool canDrop, bool showHint);
    void showHintViewWithType(quint64 type);
    void hideHintView();
    void dropFromTimelineIsOnView(bool onView);
    SpreadView *overlaySpreadView() const;
    SpreadImageView *overlayImageView() const;
    static QColor allowedDropTint();
    static QColor refusedDropTint();

    // ScrollSyncStrip
    QScrollBar *syncScrollBar() const override;
    QSizeF syncVisibleSize() const override;
    qint64 syncCellsCount() const override;
    QRectF syncRectForCellAtIndex(qint64 index) const override;
    QList<qint64> syncIndexesOfCellsInRect(const QRectF &rect) const override;
    bool syncIsCellShownAtIndex(qint64 index) const override;
    double syncTotalCellWidth() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // The steps of the drag feedback (SpreadsView+DragFeedback.cpp)
    struct DragTarget;
    /// Images dragged within the list, from their spreads.
    void showPlacedImagesDrag(DragTarget &drag);
    /// Images from the browser or files from outside.
    void showImportedImagesDrag(DragTarget &drag);
    void showTimelineImagesDrag(DragTarget &drag);
    void showOneTimelineImageDrag(DragTarget &drag);
    void reportDragStatus(const DragTarget &drag);
    /// Where a scroll from `current` to `proposed` may go: the row stays at its top inset, and
    /// does not move at all while a template is being picked.
    QPoint adjustScroll(const QPoint &current, const QPoint &proposed) const;
    bool isOwnTable(const AnimatedTableView *tableView) const { return tableView == m_spreadsTable; }
    bool isOwnWindowSource(const QObject *source) const;
    void runFileImport(const QStringList &paths,
                       const std::function<void(const QStringList &uuids)> &placement);
    void setNewTemplateForCell(SpreadView *cell, bool nextTemplate);
    /// After the album added or removed a spread: status, cleared selection, and the scroll to
    /// `index` that the setting asks for.
    void spreadCountDidChangeScrollingTo(qint64 index, bool suppressSync);
    void updateDropStatus(qint32 state, const std::optional<QString> &info);
    void paintBackground(QPainter &painter, const QRectF &dirty) const;
    QSizeF albumOutputSize() const;
    /// Notes what stands in the middle of the view, unless the list is being laid out again.
    void rememberViewMiddle();

    SpreadsCollectionView *m_spreadsTable = nullptr; // child
    SpliterResizer *m_bottomSplitterResizer = nullptr;
    QPixmap m_gradientTopImage;
    QPixmap m_gradientSolidImage;
    QPixmap m_gradientBottomImage;
    QPointer<ForceDropHintView> m_forceDropHintView; // child of the window's content
    bool m_disableUpdate = false;
    bool m_isHideArrow = false;
    bool m_didCustomInit = false;
    /// A refresh of the window's status area is on its way (see spreadsViewShouldUpdate).
    bool m_statusUpdatePending = false;
    bool m_reloadBindsCells = false;
    // What the user sees in the middle of the view, kept over re-layouts (window resizes).
    std::optional<SpreadsGeometry::ViewMiddle> m_viewMiddle;
    bool m_relayingOut = false;
    FVProjectWindow *m_parentWindow = nullptr;          // not owned
    std::weak_ptr<AlbumObject> m_delegatingAlbum;       // the album this view is the delegate of
    TimelineViewInterface *m_timelineView = nullptr;    // not owned
    SelectedImageRecords m_selectedItemsArray;
    bool m_shouldDisableTemplateSwitching = false;
    QTimer m_enableTemplateSwitchingTimer;
    QTimer m_showHiddenSelectionTimer;
    QPointer<SpreadView> m_overlaySpreadView;
    QPointer<SpreadImageView> m_overlayImageView;
    QPointF m_lastDragGlobalPoint;
    SpreadsTimelineOperations *m_timelineOperations = nullptr; // not owned
};
