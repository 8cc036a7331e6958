#pragma once
#include "TimelineCollectionView.h"
#include "TimelineElementViewDelegate.h"
#include <projectwindow/TimelineSyncStrip.h>
#include <projectwindow/spreads/SpreadsTimelineOperations.h>
#include "TimelineViewInterface.h"

#include <album/AlbumManagerTimelineViewDelegate.h>
#include <ui/collection/AnimatedTableScrollView.h>
#include <ui/collection/AnimatedTableViewDataSource.h>
#include <ui/collection/AnimatedTableViewDelegate.h>
#include <ui/collection/AnimatedTableViewDragDelegate.h>
#include <ui/collection/AnimatedTableViewMouseDragDelegate.h>

#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class AlbumManager;
class AlbumObject;
class FVProjectDocument;
class ImagesManager;
class SpliterResizer;
class TimelineSpreadsViewPeer;

/// What the timeline's XML state holds: the visible rectangle and the selection.
struct TimelineXMLState
{
    QRectF frame;
    IndexSet selection;
    friend bool operator==(const TimelineXMLState &, const TimelineXMLState &) = default;
};

/// The timeline panel: the scroll view of the timeline strip, the strip's data source and
/// delegates, the data delegate of its cells and the album's timeline delegate. It sizes the
/// cells from the thumbnails' proportions (known from the image records, never decoded here),
/// posts the inspector's "PreviewShouldUpdateImage" for timeline selections, mirrors them in the
/// spreads list, deletes through the album, hands the strip's drags out to the spreads list, and
/// writes its part of the older project form's window state. Main thread.
class TimelineView final : public AnimatedTableScrollView,
                           public TimelineViewInterface,
                           public TimelineSyncStrip,
                           public AnimatedTableViewDataSource,
                           public AnimatedTableViewDelegate,
                           public AnimatedTableViewDragDelegate,
                           public AnimatedTableViewMouseDragDelegate,
                           public AlbumManagerTimelineViewDelegate,
                           public TimelineCollectionViewDelegate,
                           public TimelineElementViewDelegate,
                           public SpreadsTimelineOperations
{
    Q_OBJECT
public:
    static constexpr const char *kPreviewShouldUpdateImageNotification =
        "PreviewShouldUpdateImage";
    static constexpr int kGripHeight = 4;
    /// The panel's background grey.
    static constexpr int kBackgroundGrey = 175;

    explicit TimelineView(QWidget *parent = nullptr);
    ~TimelineView() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    /// The project window's factory for its timeline panel.
    static TimelineViewInterface *makePanel(QWidget *parent) { return new TimelineView(parent); }

    TimelineCollectionView *timelineTable() const { return m_timelineTable; }
    FVProjectWindow *parentWindow() const { return m_parentWindow; }
    FVProjectDocument *document() const;
    AlbumManager *albumManager() const;
    ImagesManager *imagesManager() const;
    SpreadsViewInterface *spreadsView() const { return m_spreadsView; }
    /// The spreads list's timeline hooks: the one given, else the spreads view's own.
    TimelineSpreadsViewPeer *spreadsPeer() const;
    /// Replaces the spreads list's hooks (tests, or a list that keeps them apart).
    void setSpreadsPeer(TimelineSpreadsViewPeer *peer) { m_spreadsPeer = peer; } // not owned
    float rowHeight() const { return m_rowHeight; }
    bool disableUpdates() const { return m_disableUpdates; }
    void setDisableUpdates(bool disable) override { m_disableUpdates = disable; }
    SpliterResizer *topSplitterResizer() const { return m_topSplitterResizer; }
    SpliterResizer *bottomSplitterResizer() const { return m_bottomSplitterResizer; }
    void recalculateSpliterResizerPosition() override;
    /// The point (strip coordinates) lies on the top grip, taken the strip's width.
    bool isMouseOnSplitter(const QPointF &stripPoint) const;
    /// The thumbnail size a cell is laid out with: the small version's size from the image's
    /// known pixel size; empty while the image has none.
    QSizeF thumbnailSizeForUUID(const QString &imageUUID) const;

    // Selection and the spreads list
    void updateSelectionInSpreadView(const IndexSet &indexes);
    void updateSpreadSelectionWithTimelineIndexes(const IndexSet &indexes) override;
    void deselectGhostTimelineElements() override;
    void selectTimelineElement(const TimelineElementPtr &element) override;
    void selectImageWithUUID(const QString &uuid);
    TimelineElementPtr selectedTimelineElement() const;
    QString selectedTimelineElementUUID() const override;
    void sendNotificationAboutSelectionUpdate() override;
    /// The inspector's user info for a selection (what "PreviewShouldUpdateImage" carries).
    QVariantMap previewUserInfoForSelection(const IndexSet &indexes) const;
    /// The stacked drag image of the dragged cells, with the cell under the pointer on top;
    /// null without a cell to show.
    QImage createDragImageWithIndexes(const IndexSet &indexes, qint64 firstIndex) const override;
    void setDraggingItems(quint64 count) override;
    /// An item dragged from another view is at the window point; null: the pointer's position.
    void spreadViewDraggingSessionMovedToPoint(const std::optional<QPoint> &windowPoint = {});
    void spreadViewFinishedDraggingSession();

    // The strip's drags out of it (the project window's forwarding, kept with the panel)
    void timelineViewDidDragCellsInside();
    void timelineViewDidDragCellsOutsideToPoint(const QPoint &windowPoint);
    void timelineViewDidDropCellsOutsideAtPoint(const QPoint &windowPoint, bool withCommand);
    bool showNoAllowedCursorForSpredView() const { return m_showNoAllowedCursorForSpredView; }

    // Drops and pastes into the album (TimelineView+Drops.cpp)
    /// Asks, unless the setting allows it, whether images already placed may come again.
    bool allowDroppingWithUUIDS(const QStringList &uuids) override;
    /// The identifiers in the image browser's order; unknown ones are left out.
    QStringList sortedUUIDs(const QStringList &uuids) const;
    void updateUIElements();
    void updateViewsAfterPaste();
    /// Warns about and adjusts a container copied elsewhere before it is pasted here.
    void checkPasteboardContainerForSuitablePaste(PasteboardContainer &container);
    /// The spreads list's paste handed to the timeline.
    void shouldPasteElementsFromLocalPasteboardAndAutoSelectCells(bool autoSelect) override;

    // XML state
    static std::optional<TimelineXMLState> stateFromXMLElement(const XMLElement &element);
    static QString xmlStringFromState(const TimelineXMLState &state);
    /// The last state read by fromXMLElement (not applied to the strip).
    const std::optional<TimelineXMLState> &restoredXMLState() const { return m_restoredXMLState; }

    // TimelineViewInterface
    QWidget *panelWidget() override { return this; }
    TimelineSyncStrip *syncStrip() override { return this; }
    void setParentWindow(FVProjectWindow *window) override { m_parentWindow = window; }
    void customInit() override;
    void setDelegateForSplitters(CustomSplitView *splitView) override;
    void setSpreadsView(SpreadsViewInterface *spreadsView) override { m_spreadsView = spreadsView; }
    void adjustImagesTableForCurrentZoom() override;
    void activateTimelineElementsWithSpreadIndex(qint64 spreadIndex) override;
    void setHorizontalScrollerHidden(bool hidden) override;
    bool isFirstResponderView(const QWidget *view) const override;
    QWidget *collectionView() override { return m_timelineTable; }
    void setResponderTimelineCollection() override;
    void deselectAllCells() override;
    void deselectAllCellsAndNotifySelectionChange(bool notify) override;
    bool deselectTimelineElements() override;
    bool removeSelectedTimelineElementsInSpreadWithIndex(qint64 spreadIndex) override;
    bool isDragingTimeLineElements() const override;
    void cancelDraging() override;
    QString asXMLString() const override;
    void fromXMLElement(const XMLElement &element) override;

    // ScrollSyncStrip / TimelineSyncStrip
    QScrollBar *syncScrollBar() const override;
    QSizeF syncVisibleSize() const override;
    qint64 syncCellsCount() const override;
    QRectF syncRectForCellAtIndex(qint64 index) const override;
    QList<qint64> syncIndexesOfCellsInRect(const QRectF &rect) const override;
    bool syncIsCellShownAtIndex(qint64 index) const override;
    double syncTotalCellWidth() const override;
    TimelineElementPtr syncTimelineElementOfShownCell(qint64 index) const override;
    TimelineElementPtr syncTimelineElementAtIndex(qint64 index) const override;

    // AnimatedTableViewDataSource
    qint64 numberOfCellsInTableView(AnimatedTableView *tableView) override;
    AnimatedTableViewCell *tableViewCellForIndex(AnimatedTableView *tableView, qint64 index) override;
    AnimatedTableViewCell *tableViewCellForIndexWithRect(AnimatedTableView *tableView, qint64 index,
                                                         const QRectF &rect) override;
    QSizeF sizeForCellsInTableView(AnimatedTableView *tableView) override;
    std::optional<EdgeInsets> boundsInsetsForTableView(AnimatedTableView *tableView) override;
    std::optional<EdgeInsets> cellInsetsForTableView(AnimatedTableView *tableView) override;
    std::optional<EdgeInsets> tableViewCellInsetsForCellAtIndex(AnimatedTableView *tableView,
                                                                 qint64 index) override;
    std::optional<float> widthForCellAtIndexInTableView(qint64 index,
                                                        AnimatedTableView *tableView) override;
    std::optional<float> heightForCellAtIndexInTableView(qint64 index,
                                                         AnimatedTableView *tableView) override;

    // AnimatedTableViewDelegate
    void tableViewDidSelectCellsAtIndexes(AnimatedTableView *tableView,
                                          const IndexSet &indexes) override;
    std::optional<bool> tableViewDidSelectToDeleteCellsAtIndexes(AnimatedTableView *tableView,
                                                                 const IndexSet &indexes) override;

    // AnimatedTableViewDragDelegate (the strip's own drags; drops come later)
    void tableViewDraggingSessionMovedToPoint(AnimatedTableView *tableView, QDrag *session,
                                              const QPointF &point) override;
    void tableViewDraggingSessionFinished(AnimatedTableView *tableView, QDrag *session) override;
    QString tableViewStringForDragFromIndexes(AnimatedTableView *tableView,
                                              const IndexSet &indexes) override;
    QImage tableViewImageForUUID(AnimatedTableView *tableView, const QString &uuid) override;
    void tableViewDidReceiveDropWithUUIDsAtIndexes(AnimatedTableView *tableView,
                                                   const QStringList &uuids,
                                                   const LeftRightIndexes &indexes,
                                                   bool withCMDPressed) override;
    void tableViewCellDidReceiveDropWithUUIDs(AnimatedTableView *tableView,
                                              AnimatedTableViewCell *cell, const QStringList &uuids,
                                              bool withCMDPressed) override;
    void tableViewDidReceiveDropWithPathsAtIndexes(AnimatedTableView *tableView,
                                                   const QStringList &paths,
                                                   const LeftRightIndexes &indexes,
                                                   bool withCMDPressed) override;
    void tableViewCellDidReceiveDropWithPaths(AnimatedTableView *tableView,
                                              AnimatedTableViewCell *cell, const QStringList &paths,
                                              bool withCMDPressed) override;
    void tableViewDidReceivePasteWithPathsPasteboardContainerAtIndexes(
        AnimatedTableView *tableView, const QStringList &paths,
        const PasteboardContainerPtr &container, const LeftRightIndexes &indexes) override;
    void tableViewDidReceivePasteWithPathsAtIndexPasteboardContainer(
        AnimatedTableView *tableView, const QStringList &paths, qint64 index,
        const PasteboardContainerPtr &container) override;

    // TimelineCollectionViewDelegate
    void tableViewDidReceivePasteWithElementsAtIndexes(AnimatedTableView *tableView,
                                                       const QList<ImagePateboardItemPtr> &items,
                                                       const LeftRightIndexes &indexes,
                                                       bool withCMDPressed) override;
    void tableViewCellDidReceivePasteWithElements(AnimatedTableView *tableView,
                                                  AnimatedTableViewCell *cell,
                                                  const QList<ImagePateboardItemPtr> &items,
                                                  bool withCMDPressed) override;
    void checkSpreadsTemplateFilterAfterCopingInProject(PasteboardContainer &container) override;

    // AnimatedTableViewMouseDragDelegate
    void tableViewDidExchangeCellsAtIndexesToIndexes(AnimatedTableView *tableView,
                                                     const IndexSet &indexes,
                                                     const IndexSet &toIndexes) override;
    void tableViewShouldInsertCellsAtIndexesToIndexBeforeCell(AnimatedTableView *tableView,
                                                              const IndexSet &indexes, qint64 index,
                                                              bool beforeCell) override;

    // AlbumManagerTimelineViewDelegate
    void timelineViewShouldAddCellAtIndex(qint64 index) override;
    void timelineViewShouldAddCellsAtIndexes(const QList<qint64> &indexes) override;
    void timelineViewShouldRemoveCellAtIndex(qint64 index) override;
    void timelineViewShouldRemoveCellsAtIndexes(const QList<qint64> &indexes) override;
    void timelineViewShouldSelectCellAtIndex(qint64 index) override;
    void timelineViewShouldSelectCellAtIndexes(const QList<qint64> &indexes) override;

    // TimelineElementViewDelegate
    TimelineElementPtr timelineElementForCell(TimelineElementView *cell) override;
    void timelineElementShouldInsertTimeleineAtIndexesBeforeCell(TimelineElementView *cell,
                                                                const IndexSet &indexes,
                                                                bool beforeCell) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool isOwnTable(const AnimatedTableView *tableView) const { return tableView == m_timelineTable; }
    TimelineElementPtr elementAt(qint64 index) const;
    void addSpliterResizer();
    void scrollViewDidScroll();
    /// The album placement side of a drop onto a cell, from the strip's last drop place.
    bool dropAfterForStrip() const;
    void scrollTimelineToIndexWhenNotSyncing(qint64 index);
    /// Imports dropped files, then hands the identifiers to `place` (cancelled ones left out,
    /// in the image browser's order).
    void importDroppedPathsThen(const QStringList &paths,
                                std::function<void(const QStringList &uuids)> place);
    /// Imports the files of a paste from another project, then places the container.
    void importPastedPathsThen(const QStringList &paths, const PasteboardContainerPtr &container,
                               std::function<void(PasteboardContainer &container)> place);

    TimelineCollectionView *m_timelineTable = nullptr; // the scroll area's widget
    SpliterResizer *m_topSplitterResizer = nullptr;    // child
    SpliterResizer *m_bottomSplitterResizer = nullptr; // child
    QPointer<FVProjectWindow> m_parentWindow;
    std::weak_ptr<AlbumObject> m_delegatingAlbum; // the album this view is the delegate of
    SpreadsViewInterface *m_spreadsView = nullptr;      // not owned
    TimelineSpreadsViewPeer *m_spreadsPeer = nullptr;   // not owned
    std::optional<TimelineXMLState> m_restoredXMLState;
    QSize m_laidOutSize;
    float m_rowHeight = 0;
    bool m_disableUpdates = false;
    bool m_didCustomInit = false;
    bool m_showNoAllowedCursorForSpredView = false;
};
