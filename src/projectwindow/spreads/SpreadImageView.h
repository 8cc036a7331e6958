#pragma once
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <functional>

/// One image frame of a spread cell: the frame's picture cropped as it prints (filled, then
/// zoomed and shifted by the timeline element's crop), its opacity, flip and border. It asks for
/// its picture the first time it paints (its cell came into view or was snapshotted), never
/// before. Stands in for the shared image view with warning icon and image number.
class SpreadImageView final : public QWidget
{
    Q_OBJECT
public:
    /// The picture of an image identifier (a null image while there is none).
    using PictureSource = std::function<QImage(const QString &uuid)>;

    struct Parameters
    {
        QPointF originOffset;
        double zoom = 1;
        double rotateAngle = 0;
        double opacity = 1;
        qint32 flipType = 0;
        /// The frame in template units, which the offset is measured against.
        QRectF parentFrame;
        QColor strokeColor;
        double strokeWidth = 0;
        qint32 strokeType = 0;
        bool hasBleeds = false;
        qint32 layoutBleedSides = 1;
        double innerBleedOffset = 0;
        double individualImageTrim = 0;
        double individualImageBleed = 0;
    };

    explicit SpreadImageView(QWidget *parent = nullptr);

    void setPictureSource(PictureSource source) { m_source = std::move(source); }
    /// Shows the image of `uuid` (empty: no image); the picture is fetched at the next paint.
    void updateFromUUID(const QString &uuid);
    QString uuid() const { return m_uuid; }
    void setParameters(const Parameters &parameters);
    const Parameters &parameters() const { return m_parameters; }
    qint64 zViewPosition() const { return m_zViewPosition; }
    void setZViewPosition(qint64 position) { m_zViewPosition = position; }
    /// The picture was asked for (the view has painted since its image was set).
    bool hasRequestedPicture() const { return m_requested; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    /// Where a picture of `pictureSize` lands inside a `frameSize` frame: filled, zoomed about
    /// the centre and shifted by `offset` (template units of a frame `parentSize` wide).
    static QRectF cropRect(const QSizeF &pictureSize, const QSizeF &frameSize, double zoom,
                           const QPointF &offset, const QSizeF &parentSize);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PictureSource m_source;
    QString m_uuid;
    QImage m_picture;
    bool m_requested = false;
    bool m_selected = false;
    Parameters m_parameters;
    qint64 m_zViewPosition = 0;
};
