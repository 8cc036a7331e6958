#pragma once
#include <ui/controls/EdgeInsets.h>

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWidget>

class DeleteCellButton;
class QAction;
class QTimer;
class SpinningProgressIndicator;
class TICollectionView;
class TICollectionViewCellDelegate;

/// The cell of the older collection view (TICollectionView): its index, reuse identifier,
/// selection and hover, a plain hover fill, a selection frame, its index as text, and a delete
/// button in the top-right corner shown while the cell is editable and selected. Subclasses
/// draw their own content. Like its view the cell counts y upwards; its few rectangles are
/// placed in Qt's coordinates here. Main thread only.
class TICollectionViewCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDeleteButtonSide = 15;
    static constexpr qreal kSpinnerSide = 25;
    static constexpr qreal kSelectionLineWidth = 4;
    static constexpr int kImageUpdateDelayMilliseconds = 1000;

    /// A cell with its delete button, hover tracking and black selection colour.
    explicit TICollectionViewCell(const QString &reuseIdentifier, QWidget *parent = nullptr);
    /// A bare cell, as an interface file makes it: no delete button, no selection colour, and
    /// every flag off until its owner sets them.
    explicit TICollectionViewCell(QWidget *parent = nullptr);
    ~TICollectionViewCell() override;

    /// `rect`, given in a space of `parentSize`, scaled onto the cell; a zero parent size gives
    /// the zero rectangle.
    QRectF scaledRectFromRectWithParentSize(const QRectF &rect, const QSizeF &parentSize) const;

    virtual void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    virtual void setHovering(bool hovering);
    bool isHovering() const { return m_hovering; }
    /// Spinner stopped, not selected, selection drawn, not hovered.
    virtual void prepareForReuse();

    /// Shows a context menu of `titles` at the pointer; a choice reaches `onPopupMenu`.
    void showPopupMenuWithItems(const QStringList &titles);
    /// Nothing in this class.
    virtual void startSpinner() {}
    void stopSpinner();
    void updateSpinnerFrame();
    /// Re-places the cell's parts after its view moved it in an animation.
    virtual void updateFrames();
    /// `startSpinner`, then `updateImage` one second later.
    void startImageUpdateTimer();
    virtual void updateImage() {}
    virtual void onPopupMenu(QAction *item) { (void)item; }

    qint64 index() const { return m_index; }
    void setIndex(qint64 index);
    QString cellIdentifier() const { return m_cellIdentifier; }
    QColor selectionColor() const { return m_selectionColor; }
    void setSelectionColor(const QColor &color);
    bool editable() const { return m_editable; }
    void setEditable(bool editable);
    bool selectable() const { return m_selectable; }
    void setSelectable(bool selectable) { m_selectable = selectable; }
    bool drawSelection() const { return m_drawSelection; }
    void setDrawSelection(bool drawSelection);
    EdgeInsets insets() const { return m_insets; }
    void setInsets(const EdgeInsets &insets) { m_insets = insets; }
    QImage image() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; }
    TICollectionViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(TICollectionViewCellDelegate *delegate) { m_delegate = delegate; } // not owned

    /// Null for a bare cell.
    DeleteCellButton *deleteButton() const { return m_btnDelete; }
    /// An indicator a subclass may create; null in this class.
    SpinningProgressIndicator *spinner() const { return m_spinner; }
    bool spinnerIsRunning() const { return m_spinnerIsRunning; }
    /// The view showing the cell, or null.
    TICollectionView *collectionView() const;

protected:
    /// For subclasses that create a spinner: the cell places, starts and stops it.
    void setSpinner(SpinningProgressIndicator *spinner);
    void setSpinnerIsRunning(bool running) { m_spinnerIsRunning = running; }
    virtual void onBtnDelete();

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;

private:
    void placeDeleteButton();

    QImage m_image;
    QColor m_selectionColor;
    bool m_selected = false;
    bool m_editable = false;
    bool m_selectable = false;
    bool m_hovering = false;
    EdgeInsets m_insets;
    qint64 m_index = 0;
    QString m_cellIdentifier;
    bool m_drawSelection = false;
    bool m_spinnerIsRunning = false;
    SpinningProgressIndicator *m_spinner = nullptr;
    DeleteCellButton *m_btnDelete = nullptr;
    TICollectionViewCellDelegate *m_delegate = nullptr; // not owned
    QTimer *m_imageUpdateTimer = nullptr;
};
