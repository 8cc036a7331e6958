#pragma once
#include "DragPasteboard.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

class AnimatedTableView;
class AnimatedTableViewCellDelegate;
class DeleteCellButton;
class QMimeData;

class QTimer;
class SpinningProgressIndicator;

/// The base of every cell an AnimatedTableView shows: its index and reuse identifier, the
/// selected, hover and drop-hover states with their default drawing, a delete button shown on
/// hover, a drop target that hands drags it does not take to its table, an optional spinner, a
/// repeating refresh timer, fade and shake animations and the scaling of model rectangles onto
/// the cell. Subclasses draw their content over `drawCellBackground`. Main thread only.
class AnimatedTableViewCell : public QWidget
{
    Q_OBJECT
public:
    /// The delete button's side, at the cell's top-right corner.
    static constexpr int kDeleteButtonSide = 15;
    static constexpr int kCellUpdateIntervalMilliseconds = 2000;
    static constexpr int kFadeMilliseconds = 1000;
    static constexpr int kShakeMilliseconds = 600;
    /// Shake amplitude as a share of the cell width.
    static constexpr qreal kShakeFactor = 0.04;

    /// A cell of zero size filed under `reuseIdentifier`.
    explicit AnimatedTableViewCell(const QString &reuseIdentifier, QWidget *parent = nullptr);
    explicit AnimatedTableViewCell(QWidget *parent = nullptr);
    ~AnimatedTableViewCell() override;

    /// Sent before a queued cell is handed out again: every flag back to its start value, the
    /// delete button hidden. Index and identifier are set by the queue and the data source.
    virtual void prepareForReuse();
    /// Sent by the table on every reload; subclasses refresh their content.
    virtual void updateCellsData() {}

    qint64 index() const { return m_index; }
    void setIndex(qint64 index) { m_index = index; }
    QString cellIdentifier() const { return m_cellIdentifier; }
    void setCellIdentifier(const QString &identifier) { m_cellIdentifier = identifier; }

    bool editable() const { return m_editable; }
    void setEditable(bool editable);
    bool delettee() const { return m_delettee; }
    void setDelettee(bool delettee) { m_delettee = delettee; }
    bool selectable() const { return m_selectable; }
    void setSelectable(bool selectable);
    bool selected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool hovering() const { return m_hovering; }
    virtual void setHovering(bool hovering);
    bool hoveringDrop() const { return m_hoveringDrop; }
    void setHoveringDrop(bool hoveringDrop);
    bool acceptsDrop() const { return m_acceptsDrop; }
    void setAcceptsDrop(bool acceptsDrop) { m_acceptsDrop = acceptsDrop; }
    bool canBeDraggedOutside() const { return m_canBeDraggedOutside; }
    void setCanBeDraggedOutside(bool can) { m_canBeDraggedOutside = can; }
    float xCornerRadius() const { return m_xCornerRadius; }
    void setXCornerRadius(float radius);
    float yCornerRadius() const { return m_yCornerRadius; }
    void setYCornerRadius(float radius);

    AnimatedTableViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(AnimatedTableViewCellDelegate *delegate) { m_delegate = delegate; } // not owned

    DeleteCellButton *deleteButton() const { return m_btnDelete; }
    /// Null until `initSpinner()`.
    SpinningProgressIndicator *progressIndicator() const { return m_progressIndicator; }
    /// Creates the spinner, hidden and animating; the subclass places and shows it.
    void initSpinner();

    void startCellUpdateTimer();
    void stopCellUpdateTimer();
    bool isUpdateTimerRunning() const { return m_updateTimerRunning; }
    /// Called every 2 seconds while the refresh timer runs; nothing in the base class.
    virtual void onCellUpdateTimer() {}

    /// Opacity from 0 to 1 (or 1 to 0) over one second; the cell's own opacity stays as it was.
    void fadeIn();
    void fadeOut();
    /// Shakes the cell sideways three times within 0.6 seconds.
    void shakeAnimation();
    /// The running (or last) fade or shake animation; null before the first.
    QPropertyAnimation *fadeAnimation() const { return m_fadeAnimation; }
    QPropertyAnimation *shakeAnimationObject() const { return m_shakeAnimation; }

    /// `rect`, given in a space of `parentSize`, scaled onto the cell; sizes grow by half a point
    /// before rounding. A zero parent size gives the zero rectangle.
    QRectF scaledRectFromRectWithParentSize(const QRectF &rect, const QSizeF &parentSize) const;
    /// The same for a cell of `cellSize`.
    static QRectF scaledRect(const QRectF &rect, const QSizeF &parentSize, const QSizeF &cellSize);

    /// False when nothing of the cell can be seen (its visible part has zero size).
    bool hasVisiblePart() const;
    /// Stops every notification observation of the cell.
    void unsubscribe();

    /// The table the cell is shown in, or null.
    AnimatedTableView *tableView() const;

    // Drop target (positions in the cell's coordinates).
    virtual DragPasteboard::DragOperation draggingEntered(const QMimeData *mimeData,
                                                          const QPointF &position,
                                                          Qt::KeyboardModifiers modifiers);
    virtual void draggingExited();
    virtual bool prepareForDragOperation(const QMimeData *mimeData, const QPointF &position);
    /// Clears the drop hover; subclasses that accept drops read the drop after calling it.
    virtual bool performDragOperation(const QMimeData *mimeData, const QPointF &position,
                                      Qt::KeyboardModifiers modifiers);

protected:
    /// White rounded background; blue outline when selected, red fill under a drag, black
    /// 3-point outline otherwise.
    void drawCellBackground(QPainter &painter) const;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    /// The delete button's action.
    virtual void onBtnDelete();

private:
    void setUpCell();
    void fade(qreal from, qreal to);
    bool isInKeyWindow() const;
    void placeDeleteButton();
    QPointF pointInTable(const QPointF &position) const;

    qint64 m_index = -1;
    QString m_cellIdentifier;
    bool m_editable = true;
    bool m_delettee = true;
    bool m_selectable = true;
    bool m_selected = false;
    bool m_hovering = false;
    bool m_hoveringDrop = false;
    bool m_acceptsDrop = false;
    bool m_canBeDraggedOutside = true;
    float m_xCornerRadius = 0;
    float m_yCornerRadius = 0;
    SpinningProgressIndicator *m_progressIndicator = nullptr;
    DeleteCellButton *m_btnDelete = nullptr;
    AnimatedTableViewCellDelegate *m_delegate = nullptr; // not owned
    QTimer *m_cellUpdateTimer = nullptr;
    bool m_updateTimerRunning = false;
    QPointer<QPropertyAnimation> m_fadeAnimation;
    QPointer<QPropertyAnimation> m_shakeAnimation;
    DragPasteboard::DragOperation m_dropOperation = DragPasteboard::DragOperation::None;
};
