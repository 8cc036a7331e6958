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
    QPixmap imageBG() const { return m_imageBG; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_imageBG;
    qreal m_imageRatio = 1.0;
};
