#pragma once
#include <QPointF>
#include <QRectF>
#include <QSizeF>

/// The crop view's geometry, widget-free, in the view's y-up space: the frame rectangle F where
/// the image must appear, the image rectangle M the user drags, the drawing rectangle D where
/// the (turned) image is painted, the margins T (x left, y bottom, width right, height top)
/// of image that must lie beyond the frame, and the zoom and tilt scales. Main thread only.
class OpenPageImageGeometry
{
public:
    OpenPageImageGeometry() = default;

    /// Width over height of the image shown; 1 when unknown.
    void setImageAspectRatio(double ratio) { m_imageRatio = ratio; }
    double imageAspectRatio() const { return m_imageRatio; }

    /// The image at its own aspect ratio, centred on `base`, covering it and the margin `t`.
    QRectF calculateCorrectMovingRectWithIndividualTrim(double t, const QRectF &base) const;
    /// A new frame rectangle: the image is fitted to it and zoom, offset and scales start over.
    /// A rectangle equal to the drawing rectangle changes nothing.
    void setMainImageDrawingRect(const QRectF &rect);
    void setImageScaleFactor(double percent);
    void setRotateAngle(double angle);
    void setOriginOffset(const QPointF &offset);
    /// One drag step of (dx, dy) points (single precision, as the mouse reports).
    void dragBy(float dx, float dy);
    /// A new image: scales back to 100 and offsets to zero; rectangles stay.
    void resetForNewImage();

    void adjustImagePosition();
    void calculateDrawingRect();
    void calculateOriginOffset();
    void adjustImagePositionToDefaultOriginOffset();

    QRectF activeAreaRect() const { return m_activeArea; }
    QRectF scaledActiveAreaRect() const { return m_scaledActiveArea; }
    QRectF movingAreaRect() const { return m_moving; }
    QRectF drawingAreaRect() const { return m_drawing; }
    QRectF mainImageDrawingRect() const { return m_mainImageDrawingRect; }
    QSizeF mainImageInitialSize() const { return m_initialSize; }
    void setMainImageInitialSize(const QSizeF &size) { m_initialSize = size; }
    void setMovingAreaRect(const QRectF &rect) { m_moving = rect; }
    double totalScale() const { return m_totalScale; }
    double rotateScaleFactor() const { return m_rotateScaleFactor; }
    double imageScaleFactor() const { return m_imageScaleFactor; }
    QPointF originOffset() const { return m_originOffset; }
    QPointF defaultOriginOffset() const { return m_defaultOriginOffset; }
    void setDefaultOriginOffset(const QPointF &offset) { m_defaultOriginOffset = offset; }
    double rotateAngle() const { return m_rotateAngle; }
    QRectF insidePrintTreemRect() const { return m_margins; }
    void setInsidePrintTreemRect(const QRectF &margins) { m_margins = margins; }

private:
    void scaleMovingRectToTotal();

    double m_imageRatio = 1.0;
    QRectF m_activeArea;
    QRectF m_scaledActiveArea;
    QRectF m_moving;
    QRectF m_drawing;
    QRectF m_mainImageDrawingRect;
    QSizeF m_initialSize;
    QRectF m_margins;
    double m_totalScale = 100;
    double m_rotateScaleFactor = 100;
    double m_imageScaleFactor = 100;
    double m_rotateAngle = 0;
    QPointF m_originOffset;
    QPointF m_defaultOriginOffset;
};
