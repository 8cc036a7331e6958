#pragma once
#include <QPixmap>
#include <QRectF>
#include <QWidget>

class CustomBadge;
class QLabel;
class SGDCollectionItemCellViewDelegate;

/// The view of one spread grid item: the spread's thumbnail fitted and centred with a border
/// that tells whether the item is selected and whether its spread is the active one (which
/// also gets a notch in its top edge), the count badge of open proofing tasks, a warning icon
/// for upscaled images, and the spread's position number while the pointer is over it.
/// The cell counts y upwards as its platform view did; `imageFrame` is in that space and is
/// drawn through `qtRect`. Main thread only.
class SGDCollectionItemCellView : public QWidget
{
    Q_OBJECT
public:
    /// Inset of the thumbnail's container inside the cell, on every side.
    static constexpr qreal kEntireViewInset = 6;
    static constexpr qreal kNotchHalfWidth = 7;
    static constexpr qreal kNotchDepth = 7;

    explicit SGDCollectionItemCellView(QWidget *parent = nullptr);
    ~SGDCollectionItemCellView() override;

    /// Where the thumbnail is drawn (upward y); empty without an image.
    QRectF imageFrame() const;
    /// The thumbnail frame for an image of `imageSize` in an image view of `viewSize` within a
    /// cell of `cellSize`.
    static QRectF imageFrameFor(const QSizeF &imageSize, const QSizeF &viewSize,
                                const QSizeF &cellSize);
    QRectF qtRect(const QRectF &rect) const;

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    /// Hides the badge for true, and for false too while the badge has no text.
    void setBadgeIconHidden(bool hidden);
    /// A count of 1 or more shows it on the badge in white; less hides the badge and empties it.
    void setBadgeIconValue(qint64 value);
    qint64 badgeValue() const { return m_badgeValue; }
    /// Shows the position number in the thumbnail's top-right corner.
    void showSpreadNumbers();
    void hideSpreadNumber();
    qint64 index() const { return m_index; }
    void setIndex(qint64 index) { m_index = index; }
    /// The thumbnail shown (the image view's image).
    void setImage(const QPixmap &image);
    QPixmap image() const { return m_image; }

    QWidget *entireView() const { return m_entireView; }
    QLabel *imgView() const { return m_imgView; }
    CustomBadge *badgeIcon() const { return m_badgeIcon; }
    QLabel *warningIcon() const { return m_warningIcon; }
    QLabel *itemNumberTextField() const { return m_itemNumberTextField; }

    SGDCollectionItemCellViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(SGDCollectionItemCellViewDelegate *delegate) { m_delegate = delegate; }
    /// Nothing to rebuild: Qt tracks the pointer over the whole cell.
    void updateTrackingAreas() {}

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    qint64 m_badgeValue = 0;
    bool m_selected = false;
    bool m_active = false;
    qint64 m_index = 0;
    QPixmap m_image;
    QWidget *m_entireView = nullptr;
    QLabel *m_imgView = nullptr;
    CustomBadge *m_badgeIcon = nullptr;
    QLabel *m_warningIcon = nullptr;
    QLabel *m_itemNumberTextField = nullptr;
    SGDCollectionItemCellViewDelegate *m_delegate = nullptr; // not owned
};
