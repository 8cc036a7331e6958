#pragma once
#include <QImage>
#include <QList>
#include <QWidget>

/// A pile of thumbnails drawn as one picture: the first lowest and farthest right, each later
/// one 5 points further left and higher, on top. The timeline's drag image. Main thread.
class DragComponentsView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kStackOffset = 5;

    explicit DragComponentsView(QWidget *parent = nullptr);

    void updateFromArrayOfImages(const QList<QImage> &images);
    const QList<QImage> &arrayOfImages() const { return m_arrayOfImages; }
    /// The opacity the view draws its pile with (the drag image is faint).
    void setOpacity(qreal opacity) { m_opacity = opacity; update(); }
    qreal opacity() const { return m_opacity; }
    /// The top-left corner of each image, in drawing order.
    static QList<QPointF> stackOrigins(qsizetype count);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawStack(QPainter &painter) const;

    QList<QImage> m_arrayOfImages;
    qreal m_opacity = 1.0;
};
