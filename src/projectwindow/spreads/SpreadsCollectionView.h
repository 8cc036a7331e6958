#pragma once
#include "SpreadViewDelegate.h"

#include <ui/collection/AnimatedTableView.h>

#include <QPixmap>
#include <functional>
#include <QPointer>

class FVProjectWindow;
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

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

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
    FVProjectWindow *m_parentWindow = nullptr;                 // not owned
    SpreadsCollectionViewDelegate *m_spreadsDelegate = nullptr; // not owned
};
