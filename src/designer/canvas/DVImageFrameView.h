#pragma once
#include "DVRootLayer.h"

#include <designer/objects/DVImageFrame.h>

#include <QPixmap>
#include <QPointF>
#include <QPointer>

#include <optional>

class DVFrameView;
class DVImageFrameViewDelegate;

/// The item that shows the photo placed in an image frame, inside the frame item's clipping
/// layer. It asks its delegate for a picture at the size the frame has at the fit zoom (never
/// again on a zoom: other zooms stretch it) and turns the model's placement (crop zoom, offset,
/// tilt, flips) into its frame and transform through the renderers' own placement, in the
/// print's pixels: the photo shows where it prints. Until the picture arrives the item
/// shows nothing and the frame shows its placeholder. Main thread only.
///
/// Rectangles are in the clipping layer's coordinates, in view points.
class DVImageFrameView final : public DVRootLayer
{
    Q_OBJECT
public:
    explicit DVImageFrameView(QGraphicsItem *parent = nullptr);

    bool joinedSelection() const override { return false; }

    /// Not owned; set before the model.
    DVImageFrameViewDelegate *imageFrameDelegate() const { return m_imageFrameDelegate; }
    void setImageFrameDelegate(DVImageFrameViewDelegate *delegate) { m_imageFrameDelegate = delegate; }
    /// Links the placement and reads the image's proportions from the delegate once.
    void setDesignerImageFrame(const DVImageFramePtr &imageFrame);
    DVImageFramePtr designerImageFrame() const;
    /// The frame item holding this one; not owned.
    DVFrameView *parentFrameViewLayer() const { return m_parentFrameViewLayer; }
    void setParentFrameViewLayer(DVFrameView *frameView) { m_parentFrameViewLayer = frameView; }

    double insideBleedOffset() const { return m_insideBleedOffset; }
    void setInsideBleedOffset(double offset) { m_insideBleedOffset = offset; }
    double widthOfBorder() const { return m_widthOfBorder; }
    void setWidthOfBorder(double width) { m_widthOfBorder = width; }
    bool hasInsideBleedOnLeft() const { return m_hasInsideBleedOnLeft; }
    void setHasInsideBleedOnLeft(bool value) { m_hasInsideBleedOnLeft = value; }
    bool hasInsideBleedOnRight() const { return m_hasInsideBleedOnRight; }
    void setHasInsideBleedOnRight(bool value) { m_hasInsideBleedOnRight = value; }
    double originalFrameRatioForImageInFrame() const { return m_originalImageFrameRatio; }

    /// Asks for the picture for the frame's size at the fit zoom.
    void loadImageForCurrentFrame();
    /// Places the picture for a frame rectangle: the placement, then the flips.
    void updateImageFrameAfterScaling(const QRectF &frame);
    void setCorrectImageParametersForImage(const QRectF &frame);
    void setCorrectImageFlip();
    /// The rectangle widened under the fold where the frame carries the inside bleed.
    QRectF adjustDrawnImageRect(const QRectF &rect) const;
    /// How much the image is enlarged in the output in a frame of `layoutFrameSize` (template
    /// units), the crop scale taken for `viewRect`.
    double outputScaleFactorForImageIn(const QRectF &viewRect, const QSizeF &layoutFrameSize) const;
    /// Places the picture again for the clipping layer's current size.
    void reloadImageForCurrentFrame();

    void designerObjectDidUpdateParameters(DVObject *object, bool shouldIgnoreSignal) override;
    void designerObjectShouldReloadContent(DVObject *object) override;

    /// The tilt and the mirrors applied about the photo's centre.
    double transformRotation() const { return m_rotation; }
    QPointF transformFlip() const { return m_flip; }
    /// The picture shown; null until it has arrived.
    const QPixmap &picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }
    /// The size in view points the last picture was asked for.
    QSizeF requestedViewSize() const { return m_requestedViewSize; }

    /// The bounds, where paint() covers them with a picture without transparency; else empty.
    QPainterPath opaqueArea() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;

private:
    /// A rectangle of the clipping layer in the renderers' pixels of the whole output spread:
    /// where it lies exactly and as the renderers round it; none without a manager and layers.
    struct PrintedFrame
    {
        QRectF exact;
        QRectF printed;
        double pixelsPerPoint = 1.0;
    };
    std::optional<PrintedFrame> printedFrameOf(const QRectF &rect) const;
    void applyTransform();
    void showPicture(const QImage &picture);

    double m_originalImageFrameRatio = 1.0;
    bool m_hasInsideBleedOnLeft = false;
    bool m_hasInsideBleedOnRight = false;
    DVImageFrameViewDelegate *m_imageFrameDelegate = nullptr; // not owned
    double m_insideBleedOffset = 0.0;
    double m_widthOfBorder = 0.0;
    QPointer<DVFrameView> m_parentFrameViewLayer;
    double m_rotation = 0.0;
    QPointF m_flip{1.0, 1.0};
    QPixmap m_picture;
    QSizeF m_requestedViewSize;
    quint64 m_requestSerial = 0;
};
