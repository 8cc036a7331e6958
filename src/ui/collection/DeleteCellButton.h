#pragma once
#include <QAbstractButton>
#include <QPixmap>

/// The small close button that cells place on themselves: it draws only the image "close_x",
/// at most 22 x 22 points, centred in a larger button and filling a smaller one. The cell sets
/// its frame and connects its click. Main thread only.
class DeleteCellButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr qreal kMaxImageSide = 22;
    static constexpr const char *kImageName = "close_x";

    explicit DeleteCellButton(QWidget *parent = nullptr);

    /// Where the image is drawn in a button of `size`.
    static QRectF imageRectForSize(const QSizeF &size);
    /// The image at the button's density, read when first needed: most cells never show
    /// their button, and a list makes hundreds of them.
    QPixmap imageBG() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    mutable QPixmap m_imageBG;
    mutable qreal m_imageRatio = 0; // 0 until the image is read
};
