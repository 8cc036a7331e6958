#pragma once
#include "OpenPageImageGeometry.h"

#include <QImage>
#include <QWidget>

class OpenPageImageView;

/// Told about the crop view's changes. Every operation is optional (the defaults do nothing).
class OpenPageImageViewDelegate
{
public:
    virtual ~OpenPageImageViewDelegate() = default;
    virtual void openPageImageViewDidReceiveImageDrop(OpenPageImageView *view) { (void)view; }
    /// After every drag step: read originOffset() and rotateAngle() back.
    virtual void openPageImageViewDidChangeImage(OpenPageImageView *view) { (void)view; }
    virtual void openPageImageViewDidFinishCropping(OpenPageImageView *view) { (void)view; }
};

/// The image inspector's crop view: the selected photograph inside the rectangle of its layout
/// frame, dragged by the user to choose the crop, with the zoom, tilt, flip and opacity the
/// inspector passes in. It paints only the white background and the image; the crop overlay
/// lies over it with the same frame. The geometry is y-up, as the inspector hands its
/// rectangles. Main thread only.
class OpenPageImageView : public QWidget
{
    Q_OBJECT
public:
    explicit OpenPageImageView(QWidget *parent = nullptr);

    OpenPageImageGeometry &geometryModel() { return m_geometry; }
    const OpenPageImageGeometry &geometryModel() const { return m_geometry; }

    OpenPageImageViewDelegate *contentDelegate() const { return m_delegate; }
    /// Not owned.
    void setContentDelegate(OpenPageImageViewDelegate *delegate) { m_delegate = delegate; }

    void setImage(const QImage &image);
    QImage image() const { return m_image; }
    QImage mainImage() const { return m_mainImage; }
    void setMainImageDrawingRect(const QRectF &rect);
    QRectF mainImageDrawingRect() const { return m_geometry.mainImageDrawingRect(); }
    void setImageScaleFactor(double percent);
    double imageScaleFactor() const { return m_geometry.imageScaleFactor(); }
    void setOriginOffset(const QPointF &offset);
    QPointF originOffset() const { return m_geometry.originOffset(); }
    /// Renders the turned and mirrored image: set the flip first.
    void setRotateAngle(double angle);
    double rotateAngle() const { return m_geometry.rotateAngle(); }
    void setDefaultOriginOffset(const QPointF &offset) { m_geometry.setDefaultOriginOffset(offset); }
    QPointF defaultOriginOffset() const { return m_geometry.defaultOriginOffset(); }
    void setInsidePrintTreemRect(const QRectF &margins) { m_geometry.setInsidePrintTreemRect(margins); }
    QRectF insidePrintTreemRect() const { return m_geometry.insidePrintTreemRect(); }
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity) { m_opacity = opacity; }
    qint32 flipType() const { return m_flipType; }
    void setFlipType(qint32 flipType) { m_flipType = flipType; }
    bool shouldDrawBorder() const { return m_shouldDrawBorder; }
    void setShouldDrawBorder(bool value) { m_shouldDrawBorder = value; }
    bool shouldDrawImages() const { return m_shouldDrawImages; }
    void setShouldDrawImages(bool value) { m_shouldDrawImages = value; }
    bool isDragging() const { return m_isDragging; }

    // The open-page presentation (a first-spread image on a 4:3 area, a title and a logo on a
    // 1,024 x 768 grid); nothing switches it on in the inspector.
    bool drawsFirstSpreadImage() const { return m_drawsFirstSpreadImage; }
    void setDrawsFirstSpreadImage(bool value);
    QImage firstSpreadImage() const { return m_firstSpreadImage; }
    void setFirstSpreadImage(const QImage &image) { m_firstSpreadImage = image; }
    QSizeF realSpreadSize() const { return m_realSpreadSize; }
    void setRealSpreadSize(const QSizeF &size) { m_realSpreadSize = size; }
    void updateMainImageWithImage(const QImage &image, bool isFirstSpread);
    void updateLogoImageWithImage(const QImage &image);
    void updateAlbumTitleWithString(const QString &title);
    QString albumTitle() const { return m_albumTitle; }
    QRectF scaledTo4x3SpreadRectFromSize(const QSizeF &size) const;
    QRectF scaledTo4x3ImageRectFromSize(const QSizeF &size);
    static QRectF scaledLogoRectTo4x3RectFromSize(const QSizeF &size);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void paintPresentation(QPainter &painter);
    QRectF toQt(const QRectF &rectUp) const;

    OpenPageImageGeometry m_geometry;
    OpenPageImageViewDelegate *m_delegate = nullptr;
    QImage m_image;
    QImage m_originalImage;
    QImage m_mainImage;
    QImage m_logoImage;
    QImage m_firstSpreadImage;
    QString m_albumTitle;
    QSizeF m_realSpreadSize;
    double m_opacity = 0;
    qint32 m_flipType = 0;
    bool m_shouldDrawBorder = false;
    bool m_shouldDrawImages = false;
    bool m_drawsFirstSpreadImage = false;
    bool m_isDragging = false;
    QPointF m_dragStartPoint;
};
