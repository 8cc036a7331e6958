#pragma once
#include "ForceDropHintView.h"
#include "SpreadViewDelegate.h"
#include "SpreadsCollectionView.h"
#include "SpreadsViewInterface.h"

#include <album/AlbumManagerSpreadsViewDelegate.h>
#include <projectwindow/ScrollSyncStrip.h>
#include <ui/collection/AnimatedTableScrollView.h>
#include <ui/collection/AnimatedTableViewDataSource.h>

#include <QPixmap>
#include <QPointer>
#include <functional>

class AlbumManager;
class FVProjectDocument;
class HintPopupViewController;
class QPainter;
class SpliterResizer;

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
                          public ScrollSyncStrip
{
    Q_OBJECT
public:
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
    void recalculateSpliterResizerPosition();
    void adjustGhostSpreadView();
    /// A still image of the spread's cell; null for -1 or without a cell.
    QImage getCachedViewImageFroActiveSpreadWithIndex(qint64 index);
    /// The content frame of the spread's cell (else the ghost slot's) in `view`'s coordinates.
    QRectF getActiveCellFrameWithIndex(qint64 index, QWidget *view);

    /// Opens the designer for the spread (-1: a new empty spread) when the album allows custom
    /// design and a designer is there; otherwise the company's hint.
    void requestDesignerForSpread(qint64 spreadIndex);
    /// Opens the designer; without one the designer-not-allowed hint is shown instead.
    void setDesignerOpener(std::function<void(qint64 spreadIndex)> opener)
    {
        m_designerOpener = std::move(opener);
    }
    /// The picture a frame of a cell shows for an image (its small cached version).
    QImage pictureForUUID(const QString &uuid) const;
    bool isImageAvailable(const QString &uuid) const;
    void addHintPopupViewController(HintPopupViewController *controller);
    void removeHintPopupViewController(HintPopupViewController *controller);

    // SpreadsViewInterface
    QWidget *panelWidget() override { return this; }
    ScrollSyncStrip *syncStrip() override { return this; }
    void setParentWindow(FVProjectWindow *window) override { m_parentWindow = window; }
    void customInit() override;
    void setDelegateForSplitters(CustomSplitView *splitView) override;
    void setTimelineView(TimelineViewInterface *timelineView) override { m_timelineView = timelineView; }
    void adjustImagesTableForCurrentZoom() override;
    void centerCellForFitMode(qint64 spreadIndex) override;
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

    // ScrollSyncStrip
    QScrollBar *syncScrollBar() const override;
    QSizeF syncVisibleSize() const override;
    qint64 syncCellsCount() const override;
    QRectF syncRectForCellAtIndex(qint64 index) const override;
    QList<qint64> syncIndexesOfCellsInRect(const QRectF &rect) const override;
    bool syncIsCellShownAtIndex(qint64 index) const override;
    double syncTotalCellWidth() const override;

Q_SIGNALS:
    /// The designer-not-allowed hint (or another window hint) is due.
    void hintRequested(qint32 hintType);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool isOwnTable(const AnimatedTableView *tableView) const { return tableView == m_spreadsTable; }
    void showHintWithType(qint32 hintType, QWidget *anchor);
    void paintBackground(QPainter &painter, const QRectF &dirty) const;
    QSizeF albumOutputSize() const;

    SpreadsCollectionView *m_spreadsTable = nullptr; // child
    SpliterResizer *m_bottomSplitterResizer = nullptr;
    QPixmap m_gradientTopImage;
    QPixmap m_gradientSolidImage;
    QPixmap m_gradientBottomImage;
    QPointer<ForceDropHintView> m_forceDropHintView; // child of the window's content
    bool m_disableUpdate = false;
    bool m_isHideArrow = false;
    bool m_didCustomInit = false;
    FVProjectWindow *m_parentWindow = nullptr;          // not owned
    TimelineViewInterface *m_timelineView = nullptr;    // not owned
    std::function<void(qint64)> m_designerOpener;
};
