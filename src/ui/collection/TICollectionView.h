#pragma once
#include "CellGeometry.h"
#include "TICollectionViewCellDelegate.h"

#include <foundation/LeftRightIndexes.h>
#include <platform/IndexSet.h>
#include <ui/controls/EdgeInsets.h>

#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QVariantMap>
#include <QWidget>

#include <limits>
#include <vector>

class QAbstractScrollArea;
class QMimeData;
class QMouseEvent;
class QTimer;
class TICollectionViewCell;
class TICollectionViewDataSource;
class TICollectionViewDelegate;
class TICollectionViewDragAndDropDelegate;

/// The older, simpler collection view: equal-sized cells in a grid, one row or one column, only
/// the cells in and near the visible part shown and the others reused by identifier, a
/// selection with Command multi-selection, double clicks, hover marks, and the bare mechanics of
/// a drag source and a drag destination.
///
/// Unlike the animated table this view counts y upwards, as the platform's unflipped views do:
/// origins, the visible rectangle and hit-test points are in that space (rows are laid out from
/// the top edge down) and are mapped to Qt's downward y in one place (`qtRectFromViewRect`,
/// `viewPointFromQtPoint`). Main thread only.
class TICollectionView : public QWidget, public TICollectionViewCellDelegate
{
    Q_OBJECT
public:
    static constexpr quint64 kNotFound = std::numeric_limits<qint64>::max();
    /// The hover index of no cell (all bits set).
    static constexpr quint64 kNoHoverIndex = std::numeric_limits<quint64>::max();
    static constexpr qreal kDefaultCellSide = 132;
    static constexpr qreal kDefaultInset = 1;
    /// A one-row view is this much wider than its content or its scroll view.
    static constexpr qreal kOneRowExtraWidth = 10;
    static constexpr qreal kDragThresholdX = 8;
    static constexpr qreal kDragThresholdY = 4;
    static constexpr int kDragTimerMilliseconds = 200;
    static constexpr int kReorderMilliseconds = 200;
    /// Largest picture shown for dragged files.
    static constexpr qreal kMaxDragPictureWidth = 160;
    static constexpr qreal kMaxDragPictureHeight = 120;

    /// Range of indexes: start, length.
    struct Range
    {
        quint64 location = 0;
        quint64 length = 0;
        bool contains(quint64 index) const
        {
            return index >= location && index - location < length;
        }
        friend bool operator==(const Range &, const Range &) = default;
    };

    explicit TICollectionView(QWidget *parent = nullptr);
    ~TICollectionView() override;

    /// Drops every cell and queue, asks the data source for count and size, lays out and
    /// redraws; while a batch of changes is open it only notes the request.
    void reloadData();
    /// The layout pass: insets and size from the data source, columns and rows, the view's
    /// size, the origins, and the cells of the visible range.
    void updateLayout();
    void beginChanges();
    void commitChanges();
    void setCellSize(const QSizeF &size);
    QSizeF cellSize() const { return m_cellSize; }
    /// Every visible cell at the frame of its index, animated over 0.2 seconds or at once.
    void reorderCellsAnimated(bool animated);

    /// Origin of a cell (upward y); zero past the count.
    QPointF positionOfCellAtIndex(quint64 index) const;
    /// Frame of a cell (upward y); zero past the count or for a negative index.
    QRectF rectForCellAtIndex(qint64 index) const;
    TICollectionViewCell *cellAtIndex(quint64 index) const;
    quint64 indexOfCellAtPoint(const QPointF &point) const;
    quint64 indexOfCellAtPosition(const QPointF &position) const;
    /// Indexes of the visible cells whose frames meet the rectangle (upward y).
    IndexSet indexesOfCellsInRect(const QRectF &rect) const;
    quint64 indexOfDividerFromPoint(const QPointF &point) const;
    LeftRightIndexes cellsIndexesOfDividerFromPoint(const QPointF &point) const;
    Range visibleRange() const;

    TICollectionViewCell *dequeueReusableCellWithIdentifier(const QString &identifier);
    /// Takes a visible cell off screen and files it under its own identifier.
    void queueCell(TICollectionViewCell *cell);
    void removeInvisibleCells();
    void addMissingCells();
    void scrollViewDidScroll();
    QList<TICollectionViewCell *> queuedCells(const QString &identifier) const;

    // Selection and hover (TICollectionView+Selection.cpp)

    void selectCellAtIndex(quint64 index);
    void selectCellsAtIndexes(const IndexSet &indexes);
    void addCellAtIndexToSelection(quint64 index);
    void deselectCellAtIndex(quint64 index);
    void selectAllCells();
    void deselectAllCells();
    void updateSelection();
    void hoverOverCellAtIndex(quint64 index);
    void hoverOutOfCellAtIndex(quint64 index);
    void hoverOutOfLastCell();

    /// The cell reports a double click: its index goes to the delegate.
    void cellDidReceiveDoubleClick(TICollectionViewCell *cell) override;

    /// Nothing in this view.
    void startImageUpdateTimer() {}
    bool isFlipped() const { return false; }

    /// The mapping between the view's upward y and Qt's.
    QRectF qtRectFromViewRect(const QRectF &rect) const;
    QPointF viewPointFromQtPoint(const QPointF &point) const;
    /// The visible rectangle, upward y.
    QRectF visibleRect() const;

    // Drag source and destination

    /// Drag-start hook; a subclass that begins a session answers true. Not answered here.
    virtual bool startDraggingSessionWithEventDragedCell(QMouseEvent *event,
                                                         TICollectionViewCell *cell);
    /// A subclass's session moved or ended.
    void draggingSessionMovedToPoint(const QPointF &point);
    void draggingSessionEnded();
    /// The destination side; positions in Qt's coordinates.
    bool draggingEntered(const QMimeData *mimeData);
    void updateDraggingItemsForDrag(const QMimeData *mimeData);
    void draggingExited();
    bool prepareForDragOperation();
    bool performDragOperation();
    void concludeDragOperation();

    // Properties

    EdgeInsets boundsInsets() const { return m_boundsInsets; }
    EdgeInsets cellInsets() const { return m_cellInsets; }
    quint64 numberOfCells() const { return m_numberOfCells; }
    quint64 numberOfColumns() const { return m_numberOfColumns; }
    quint64 numberOfRows() const { return m_numberOfRows; }
    const QMap<quint64, TICollectionViewCell *> &visibleCells() const { return m_visibleCells; }
    const IndexSet &selection() const { return m_selection; }
    /// Stores the set and updates nothing.
    void setSelection(const IndexSet &selection) { m_selection = selection; }
    quint64 lastHoverCellIndex() const { return m_lastHoverCellIndex; }
    QPointF tapedPoint() const { return m_tapedPoint; }
    QPointF tapedPointInCell() const { return m_tapedPointInCell; }
    bool updatingData() const { return m_updatingData; }
    bool isBeingDragged() const { return m_isBeingDragged; }
    bool dragIsInView() const { return m_dragIsInView; }
    bool highlightForDragAcceptence() const { return m_highlightForDragAcceptence; }
    QImage dragImage() const { return m_dragImage; }
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool value) { m_allowsSelection = value; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool value) { m_allowsMultipleSelection = value; }
    bool usesOneRowLayout() const { return m_usesOneRowLayout; }
    void setUsesOneRowLayout(bool value) { m_usesOneRowLayout = value; }
    bool usesOneColumnLayout() const { return m_usesOneColumnLayout; }
    void setUsesOneColumnLayout(bool value) { m_usesOneColumnLayout = value; }
    bool isDraggingSupport() const { return m_draggingSupport; }
    void setDraggingSupport(bool value) { m_draggingSupport = value; }
    bool unselectOnMouseUp() const { return m_unselectOnMouseUp; }
    void setUnselectOnMouseUp(bool value) { m_unselectOnMouseUp = value; }
    bool usesVariableCellWidth() const { return m_usesVariableCellWidth; }
    void setUsesVariableCellWidth(bool value) { m_usesVariableCellWidth = value; }
    bool usesDragAndDrop() const { return m_usesDragAndDrop; }
    void setUsesDragAndDrop(bool value) { m_usesDragAndDrop = value; }
    bool editable() const { return m_editable; }
    void setEditable(bool value) { m_editable = value; }
    /// The project window the view belongs to (kept only).
    QWidget *parentWindow() const { return m_parentWindow; }
    void setParentWindow(QWidget *window) { m_parentWindow = window; }

    TICollectionViewDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(TICollectionViewDataSource *source) { m_dataSource = source; } // not owned
    TICollectionViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(TICollectionViewDelegate *delegate) { m_delegate = delegate; } // not owned
    TICollectionViewDragAndDropDelegate *dragdelegate() const { return m_dragdelegate; }
    void setDragdelegate(TICollectionViewDragAndDropDelegate *delegate)
    {
        m_dragdelegate = delegate;
    }

    /// The drag timer's user info of the last press ("event", "selectedindexes"); empty when
    /// none is pending.
    QVariantMap dragTimerUserInfo() const { return m_dragTimerUserInfo; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    /// Handler of the press's one-shot drag timer; nothing here.
    virtual void onDragTimer() {}

private:
    void setupCollectionView();
    void observeScrollView();
    QAbstractScrollArea *enclosingScrollView() const;
    QSizeF scrollViewSize() const;
    float totalCellWidth() const;
    float totalCellHeight() const;
    void setFrameSize(const QSizeF &size);
    void mouseDown(QMouseEvent *event);
    void mouseDragged(QMouseEvent *event);
    void mouseUp(QMouseEvent *event, int clickCount);

    QSizeF m_cellSize{kDefaultCellSide, kDefaultCellSide};
    EdgeInsets m_boundsInsets{kDefaultInset, kDefaultInset, kDefaultInset, kDefaultInset};
    EdgeInsets m_cellInsets{kDefaultInset, kDefaultInset, kDefaultInset, kDefaultInset};
    quint64 m_numberOfCells = 0;
    quint64 m_numberOfColumns = 0;
    quint64 m_numberOfRows = 0;
    std::vector<QPointF> m_dictOrigins;
    QMap<quint64, TICollectionViewCell *> m_visibleCells;
    QHash<QString, QList<TICollectionViewCell *>> m_reusableCellQueues;
    IndexSet m_selection;
    quint64 m_lastHoverCellIndex = kNoHoverIndex;
    QPointF m_tapedPoint;
    QPointF m_tapedPointInCell;
    bool m_updatingData = false;
    bool m_calledReloadData = false;
    bool m_isBeingDragged = false;
    bool m_dragIsInView = false;
    bool m_highlightForDragAcceptence = false;
    QImage m_dragImage;
    bool m_allowsSelection = true;
    bool m_allowsMultipleSelection = false;
    bool m_usesOneRowLayout = false;
    bool m_usesOneColumnLayout = false;
    bool m_draggingSupport = false;
    bool m_unselectOnMouseUp = false;
    bool m_usesVariableCellWidth = false;
    bool m_usesDragAndDrop = false;
    bool m_editable = false;
    QPointer<QWidget> m_parentWindow;
    TICollectionViewDataSource *m_dataSource = nullptr;            // not owned
    TICollectionViewDelegate *m_delegate = nullptr;                // not owned
    TICollectionViewDragAndDropDelegate *m_dragdelegate = nullptr; // not owned
    QPointer<QAbstractScrollArea> m_scrollView;
    CellGeometry::ScrollAreaWatch m_scrollWatch;
    QTimer *m_dragTimer = nullptr;
    QVariantMap m_dragTimerUserInfo;
    QPointF m_dragPicturePoint;
    int m_pendingClickCount = 1;
    bool m_settingFrame = false;
};
