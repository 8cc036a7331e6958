#pragma once
#include "SpreadViewDelegate.h"

#include <ui/collection/AnimatedTableView.h>

#include <QPixmap>
#include <functional>
#include <QPointer>

class FVProjectWindow;
class QMimeData;
class GhostSpreadView;
class OverlayView;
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
    void setParentWindow(FVProjectWindow *window) { m_parentWindow = window; }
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
    void removeInvisibleCells() override;
    AnimatedTableLayout::IndexRange visibleRange() const override;
    void reorderCellsAnimated(bool animated) override;

    // SpreadViewDelegate: passed on to the panel.
    void cellDidClickLeftOptionButton(SpreadView *cell) override;
    void cellDidClickCenterOptionButton(SpreadView *cell) override;
    void cellDidClickRightOptionButton(SpreadView *cell) override;
    void cellDidClickDeleteOptionButton(SpreadView *cell) override;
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
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool performDragOperation(const TableDragInfo &info) override;

private:
    qint64 m_activeSpreadIndex = 0;
    OverlayView *m_overlayView = nullptr;
    GhostSpreadView *m_ghostSpreadView = nullptr;
    bool m_drawsDragPlace = false;
    QPixmap m_dropCircleImage;
    qint64 m_draggingItems = 0;
    double m_centerOfDragPlace = 0;
    bool m_hideBottomArrow = false;
    BackgroundPainter m_backgroundPainter;
    const QObject *m_currentDropSource = nullptr;               // during dropEvent only
    FVProjectWindow *m_parentWindow = nullptr;                 // not owned
    SpreadsCollectionViewDelegate *m_spreadsDelegate = nullptr; // not owned
};
