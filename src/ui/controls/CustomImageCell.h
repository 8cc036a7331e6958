#pragma once
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QImage;
class QPainter;

/// Places one photograph inside one layout frame: holds the placement numbers (crop offset,
/// zoom, tilt, bleed sides, inner bleed, individual trim and bleed, stroke width, opacity) and
/// turns them into the drawn image rectangle (the renderers' own placement) and the cut
/// rectangle. Widget-free: it works on
/// the bounds its view hands it, in the view's y-up space (origin lower left), and converts to
/// Qt's y-down space only when it draws. Main thread only, like its view.
class CustomImageCell
{
public:
    /// Drawing modes.
    enum DrawingMode : qint32 {
        DrawingModeFill = 0,     ///< cover the frame with crop, zoom and tilt (spreads)
        DrawingModeFit = 1,      ///< the whole image (image browser, timeline)
        DrawingModeNatural = 2,  ///< natural size, centred
    };
    /// Bits of `layoutBleedSides`.
    enum LayoutBleedSide : qint32 {
        BleedBase = 1,
        BleedLeft = 2,
        BleedTop = 4,
        BleedRight = 8,
        BleedBottom = 16,
        InnerBleedLeft = 32,
        InnerBleedRight = 64,
    };

    CustomImageCell() = default;

    // The control view's bounds and the size of the image it displays (already turned and
    // mirrored); the view keeps both current.
    QRectF controlViewBounds() const { return m_bounds; }
    void setControlViewBounds(const QRectF &bounds) { m_bounds = bounds; }
    QSizeF imageSize() const { return m_imageSize; }
    void setImageSize(const QSizeF &size) { m_imageSize = size; }

    /// The frame the photo is placed in, y-up in the view's coordinates: where the frame lies
    /// exactly when the view's whole-pixel bounds only round it; empty for the bounds.
    QRectF placementFrame() const { return m_placementFrame; }
    void setPlacementFrame(const QRectF &frame) { m_placementFrame = frame; }
    /// The drawn image rectangle for the current bounds.
    QRectF drawnImageRect();
    /// The rectangle widened at the inner-bleed edges.
    QRectF adjustDrawnImageRect(const QRectF &rect) const;
    /// Where the whole image lies for that frame rectangle.
    QRectF calculateDranwRectWithRect(const QRectF &rect);
    /// The frame less the stroke, except on bleed sides.
    QRectF includeStrokeWidthIntoImageRect(const QRectF &rect) const;
    /// The part of the image, in its own y-up pixel coordinates, that lands in `destination`.
    /// Empty when there is nothing to cut (no image, a drawn rectangle of zero size).
    QRectF cuttedImageRect(const QRectF &frameRect, const QRectF &destination);

    /// Qt-space target and source of the drawing for the current bounds: the destination in the
    /// view's y-down coordinates and the cut in the image's rows. False when nothing is drawn.
    bool drawingRects(QRectF *target, QRectF *source);
    /// Draws the cut part of `image` into the destination with `opacity`.
    void drawWithFrame(QPainter *painter, const QImage &image);

    qint32 drawingMode() const { return m_drawingMode; }
    void setDrawingMode(qint32 mode) { m_drawingMode = mode; }
    qint32 flipType() const { return m_flipType; }
    void setFlipType(qint32 type) { m_flipType = type; }
    qint32 layoutBleedSides() const { return m_layoutBleedSides; }
    void setLayoutBleedSides(qint32 sides) { m_layoutBleedSides = sides; }
    double zoomScale() const { return m_zoomScale; }
    void setZoomScale(double zoom) { m_zoomScale = zoom; }
    double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double width) { m_strokeWidth = width; }
    double rotateAngle() const { return m_rotateAngle; }
    void setRotateAngle(double angle) { m_rotateAngle = angle; }
    double innerBleedOffset() const { return m_innerBleedOffset; }
    void setInnerBleedOffset(double offset) { m_innerBleedOffset = offset; }
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity) { m_opacity = opacity; }
    double individualTrim() const { return m_individualTrim; }
    void setIndividualTrim(double trim) { m_individualTrim = trim; }
    double individualBleed() const { return m_individualBleed; }
    void setIndividualBleed(double bleed) { m_individualBleed = bleed; }
    QPointF originOffset() const { return m_originOffset; }
    void setOriginOffset(const QPointF &offset) { m_originOffset = offset; }
    QSizeF originalImageSize() const { return m_originalImageSize; }
    void setOriginalImageSize(const QSizeF &size) { m_originalImageSize = size; }
    QRectF parentFrame() const { return m_parentFrame; }
    void setParentFrame(const QRectF &frame) { m_parentFrame = frame; }

private:
    QRectF placedFrame() const;
    QRectF fillRect(const QRectF &frame);
    QRectF fitRect(const QRectF &frame) const;

    QRectF m_bounds;
    QRectF m_placementFrame;
    QSizeF m_imageSize;
    qint32 m_drawingMode = DrawingModeFill;
    qint32 m_flipType = 0;
    qint32 m_layoutBleedSides = 0;
    double m_zoomScale = 1.0;
    double m_strokeWidth = 0;
    double m_rotateAngle = 0;
    double m_innerBleedOffset = 0;
    // A new cell draws nothing visible until its owner sets the opacity.
    double m_opacity = 0;
    double m_individualTrim = 0;
    double m_individualBleed = 0;
    QPointF m_originOffset;
    QSizeF m_originalImageSize;
    QRectF m_parentFrame;
};
