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
    /// The selection outline hidden while the image is, for instance, dragged.
    bool isSelectionHidden() const { return m_selectionHidden; }
    void hideSelection(bool hide);
    /// The drop tint over the picture; an invalid colour for none.
    QColor overlayColor() const { return m_overlayColor; }
    void setOverlayColor(const QColor &color);

    // Marks, painted over the picture: the low-resolution warning and the proofing number.
    /// 72 the lower right corner, 40 the lower edge's middle (a background image).
    static constexpr qint64 kWarningIconLowerRight = 72;
    static constexpr qint64 kWarningIconBottomCentre = 40;
    qint64 warningIconAlignment() const { return m_warningIconAlignment; }
    void setWarningIconAlignment(qint64 alignment);
    bool isWarningIconShown() const { return m_warningIconShown; }
    /// Shows the icon; the tool tip tells the enlargement.
    void showWarningIcon(const QString &toolTip);
    void hideWarningIcon();
    /// The icon's place in the view, for the tool tip and for tests.
    QRectF warningIconRect() const;
    QString imageNumberCaption() const { return m_imageNumberCaption; }
    void updateImageNumberCaption(const QString &caption);
    bool isImageNumberHidden() const { return m_imageNumberHidden; }
    void setHiddenImageNumber(bool hidden);

    /// Where a picture of `pictureSize` lands inside a `frameSize` frame: filled, zoomed about
    /// the centre and shifted by `offset` (template units of a frame `parentSize` wide).
    static QRectF cropRect(const QSizeF &pictureSize, const QSizeF &frameSize, double zoom,
                           const QPointF &offset, const QSizeF &parentSize);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    PictureSource m_source;
    QString m_uuid;
    QImage m_picture;
    bool m_requested = false;
    bool m_selected = false;
    bool m_selectionHidden = false;
    QColor m_overlayColor;
    qint64 m_warningIconAlignment = kWarningIconLowerRight;
    bool m_warningIconShown = false;
    QString m_imageNumberCaption;
    bool m_imageNumberHidden = true;
    Parameters m_parameters;
    qint64 m_zViewPosition = 0;
};
