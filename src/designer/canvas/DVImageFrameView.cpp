/*
 * Fetches the picture for one image frame and lays it where the print will have it. Two paths run
 * independently: loadImageForCurrentFrame() requests pixels and ends in showPicture(), while
 * reloadImageForCurrentFrame() works out the geometry from the model and ends in applyTransform().
 * A late picture is painted into whatever frame and transform are current, and a new placement
 * stretches the picture already held. The delegate must be set before the model object, since the
 * image's proportions are read at that moment and feed the later placements.
 */
#include "DVImageFrameView.h"

#include "DVContentView.h"
#include "DVDesignerAreaScrollView.h"
#include "DVFrameView.h"
#include "DVImageFrameViewDelegate.h"

#include <designer/model/DVManager.h>
#include <foundation/CropingUtilities.h>
#include <foundation/ImagePlacement.h>

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cmath>

namespace {

bool imageLayerHasArea(const QRectF &rect)
{
    return rect.width() > 0.0 && rect.height() > 0.0 && std::isfinite(rect.width())
           && std::isfinite(rect.height());
}

} // namespace

DVImageFrameView::DVImageFrameView(QGraphicsItem *parent)
    : DVRootLayer(parent)
{
}

void DVImageFrameView::setDesignerImageFrame(const DVImageFramePtr &imageFrame)
{
    setDesignerObject(imageFrame);
    // Reset first, so an unknown, zero or NaN ratio leaves a square instead of the previous
    // image's proportions.
    m_originalImageFrameRatio = 1.0;
    if (imageFrame && m_imageFrameDelegate) {
        const double ratio = m_imageFrameDelegate->realImageSizeWithUUID(imageFrame->uuid());
        if (std::isfinite(ratio) && ratio > 0.0)
            m_originalImageFrameRatio = ratio;
    }
}

DVImageFramePtr DVImageFrameView::designerImageFrame() const
{
    return std::dynamic_pointer_cast<DVImageFrame>(designerObject());
}

void DVImageFrameView::loadImageForCurrentFrame()
{
    const DVImageFramePtr imageFrame = designerImageFrame();
    const DVFramePtr frame = m_parentFrameViewLayer ? m_parentFrameViewLayer->designerFrame()
                                                    : nullptr;
    DVManager *manager = designerManager();
    if (!imageFrame || !frame || !manager || !m_imageFrameDelegate)
        return;
    const QRectF frameRect = frame->frame();
    const QSizeF fitting = m_imageFrameDelegate->imageFrameViewFittingSpreadSize();
    const QSizeF layout = manager->parameters().layoutBleedSize;
    // The frame's size at the fit zoom; before the spread has been fitted, at the current one.
    double k = manager->contentScale();
    // The spread's longer side decides the scale: a fitting size of 800 x 400 for a 1600 x 800
    // layout gives k = 0.5, so a 300 x 200 frame asks for 150 x 100 view points.
    if (fitting.width() > 0.0 && fitting.height() > 0.0 && layout.width() > 0.0
        && layout.height() > 0.0)
        k = fitting.width() / fitting.height() >= 1.0 ? fitting.width() / layout.width()
                                                       : fitting.height() / layout.height();
    m_requestedViewSize = QSizeF(frameRect.width() * k, frameRect.height() * k);
    // Counted up before the call, so a reply still under way for an older request is dropped even
    // when this one is answered at once.
    const quint64 serial = ++m_requestSerial;
    QPointer<DVImageFrameView> guard(this);
    const QImage picture = m_imageFrameDelegate->imageWithUUID(
        imageFrame->uuid(), m_requestedViewSize, this, [guard, serial](const QImage &arrived) {
            // Only the answer to the newest request counts.
            if (guard && guard->m_requestSerial == serial)
                guard->showPicture(arrived);
        });
    // The ratio is width to height, so a square image counts as landscape, as does one of unknown
    // size, for which the delegate returns 1.
    imageFrame->setIsLandscape(m_imageFrameDelegate->realImageSizeWithUUID(imageFrame->uuid())
                               >= 1.0);
    if (!picture.isNull())
        showPicture(picture);
}

void DVImageFrameView::showPicture(const QImage &picture)
{
    if (picture.isNull())
        return;
    m_picture = QPixmap::fromImage(picture);
    update();
    if (m_parentFrameViewLayer)
        m_parentFrameViewLayer->update();
}

void DVImageFrameView::updateImageFrameAfterScaling(const QRectF &frame)
{
    // The placement resets m_flip to unmirrored, so the flips must come second; swapped, a
    // mirrored photo would show unmirrored.
    setCorrectImageParametersForImage(frame);
    setCorrectImageFlip();
}

// On the left the rectangle moves out by the bleed less the border and grows by the full bleed:
// with a bleed of 9 and a border of 2, x = 0 and width 100 become x = -7 and width 109. On the
// right only the width grows.
QRectF DVImageFrameView::adjustDrawnImageRect(const QRectF &rect) const
{
    QRectF r = rect;
    if (m_hasInsideBleedOnRight)
        r.setWidth(r.width() + m_insideBleedOffset);
    if (m_hasInsideBleedOnLeft) {
        r.moveLeft(r.x() - (m_insideBleedOffset - m_widthOfBorder));
        r.setWidth(r.width() + m_insideBleedOffset);
    }
    return r;
}

// Divides the canvas zoom out of the output resolution: 4 pixels per template unit at a content
// scale of 0.5 give 8 pixels per view point. When this returns nothing, the caller places the
// photo in view points instead.
std::optional<DVImageFrameView::PrintedFrame> DVImageFrameView::printedFrameOf(
    const QRectF &rect) const
{
    const DVManager *manager = designerManager();
    const QGraphicsItem *clip = parentItem();
    const QGraphicsItem *spread =
        m_parentFrameViewLayer ? m_parentFrameViewLayer->parentItem() : nullptr;
    if (!manager || !clip || !spread || !(manager->contentScale() > 0.0))
        return std::nullopt;
    const double pixelsPerPoint = manager->outputPixelsPerTemplateUnit() / manager->contentScale();
    if (!std::isfinite(pixelsPerPoint) || !(pixelsPerPoint > 0.0))
        return std::nullopt;
    const QRectF inSpread = clip->mapRectToItem(spread, rect);
    const auto pixels = [pixelsPerPoint](const QRectF &view) {
        return QRectF(view.topLeft() * pixelsPerPoint, view.size() * pixelsPerPoint);
    };
    // Both relative to the trim area's corner (only their difference counts); the renderers'
    // sizes are whole pixels, kept free of the conversion's last bits.
    const QRectF near = pixels(manager->printedViewRect(inSpread));
    const QRectF printed(near.topLeft(),
                         QSizeF(std::round(near.width()), std::round(near.height())));
    if (!imageLayerHasArea(printed))
        return std::nullopt;
    return PrintedFrame{
        .exact = pixels(inSpread), .printed = printed, .pixelsPerPoint = pixelsPerPoint};
}

void DVImageFrameView::setCorrectImageParametersForImage(const QRectF &frame)
{
    const QRectF r = adjustDrawnImageRect(frame);
    m_rotation = 0.0;
    m_flip = QPointF(1.0, 1.0);
    const DVImageFramePtr imageFrame = designerImageFrame();
    if (!imageFrame) {
        applyTransform();
        return;
    }
    if (imageFrame->zoomScale() == 0.0)
        imageFrame->setZoomScale(1.0);
    // Placed in the print's pixels, in the frame as the renderers round it, whenever the canvas
    // knows its pixels: the photo shows where it prints (the frame item clips it on the same
    // pixels).
    const std::optional<PrintedFrame> printed = printedFrameOf(r);
    const double unit = printed ? printed->pixelsPerPoint : 1.0;
    const QRectF exact = printed ? printed->exact : QRectF(QPointF(), r.size());
    const QRectF place = printed ? printed->printed : exact;
    const ImagePlacement placement = ImagePlacement::place({
        .imageSize = QSizeF(m_originalImageFrameRatio, 1.0),
        .frameSize = place.size(),
        .bounds = {},
        .originOffset = imageFrame->originOffset(),
        .zoomScale = imageFrame->zoomScale(),
        .rotateAngle = imageFrame->rotateAngle(),
        .turnsPhoto = true,
        .flipType = imageFrame->flipType(),
        .margin = 0.0,
        .roundsToWholeUnits = printed.has_value(),
    });
    // Without a valid placement the photo fills the rectangle untilted;
    // updateImageFrameAfterScaling() still adds the flips.
    if (!placement.isValid()) {
        setFrame(r);
        applyTransform();
        return;
    }
    // Back to the clipping layer's y-down points.
    const QRectF drawn = placement.drawRect();
    // The placement measures y upwards, hence the subtraction from place.bottom(). With unit 4, r
    // at (0, 0), exact at (10.4, 20), place (10, 20, 400, 200) and drawn centred on (200, 100), x
    // = (10 - 10.4 + 200) / 4 = 49.9 and y = (220 - 20 - 100) / 4 = 25.
    const QPointF centre(r.x() + (place.x() - exact.x() + drawn.center().x()) / unit,
                         r.y() + (place.bottom() - exact.y() - drawn.center().y()) / unit);
    const QSizeF size = placement.drawnSize() / unit;
    setFrame(QRectF(centre.x() - size.width() / 2.0, centre.y() - size.height() / 2.0, size.width(),
                    size.height()));
    m_rotation = placement.rotateAngle();
    // The frame has to be set before this call, because the transform turns about the centre of
    // the new bounds.
    applyTransform();
}

void DVImageFrameView::setCorrectImageFlip()
{
    const DVImageFramePtr imageFrame = designerImageFrame();
    const qint32 flip = imageFrame ? imageFrame->flipType() : 0;
    m_flip = QPointF((flip & DVImageFrame::FlipHorizontal) ? -1.0 : 1.0,
                     (flip & DVImageFrame::FlipVertical) ? -1.0 : 1.0);
    applyTransform();
}

void DVImageFrameView::applyTransform()
{
    // An upright, unmirrored photo paints without a transform (Qt's fastest path).
    if (m_rotation == 0.0 && m_flip == QPointF(1.0, 1.0)) {
        setTransform(QTransform());
        return;
    }
    const QPointF centre = bounds().center();
    // About the centre: the mirrors first, then the tilt (counter-clockwise as seen for a
    // positive angle, as the renderers turn it).
    QTransform transform = QTransform::fromTranslate(-centre.x(), -centre.y());
    // Each *= acts after what is already there. With the centre at (50, 25) and a horizontal
    // mirror, the corner (0, 0) goes to (-50, -25), then (50, -25), and ends at (100, 0). Tilting
    // before a single mirror would turn the photo the other way.
    transform *= QTransform::fromScale(m_flip.x(), m_flip.y());
    QTransform rotation;
    rotation.rotateRadians(-m_rotation);
    transform *= rotation;
    transform *= QTransform::fromTranslate(centre.x(), centre.y());
    setTransform(transform);
}

// Uses the crop zoom adjusted for the tilt in viewRect, or the plain zoom if that has no area. As
// in the delegate, -1 means unknown.
double DVImageFrameView::outputScaleFactorForImageIn(const QRectF &viewRect,
                                                     const QSizeF &layoutFrameSize) const
{
    const DVImageFramePtr imageFrame = designerImageFrame();
    if (!imageFrame || !m_imageFrameDelegate)
        return -1.0;
    const double scale =
        imageLayerHasArea(viewRect)
            ? CropingUtilities::zoomScaleWithTilt(imageFrame->zoomScale(), viewRect,
                                                  imageFrame->rotateAngle())
            : imageFrame->zoomScale();
    return m_imageFrameDelegate->outputScaleFactorForImageWithUUID(imageFrame->uuid(),
                                                                   layoutFrameSize, scale);
}

void DVImageFrameView::reloadImageForCurrentFrame()
{
    // The photo covers the whole frame, as it prints; the clipping layer (the frame less its
    // border) shows the part inside the border.
    const QGraphicsItem *clip = parentItem();
    // mapRectFromParent() takes the direct parent's coordinates, hence the check. For a clip inset
    // by a border of 5 in a 100 x 60 frame the result is (-5, -5, 100, 60).
    if (clip && m_parentFrameViewLayer && clip->parentItem() == m_parentFrameViewLayer) {
        updateImageFrameAfterScaling(clip->mapRectFromParent(m_parentFrameViewLayer->bounds()));
        return;
    }
    const QRectF clipBounds = clip ? clip->boundingRect() : QRectF();
    updateImageFrameAfterScaling(QRectF(0.0, 0.0, clipBounds.width(), clipBounds.height()));
}

void DVImageFrameView::designerObjectDidUpdateParameters(DVObject *, bool shouldIgnoreSignal)
{
    if (!shouldIgnoreSignal)
        reloadImageForCurrentFrame();
}

void DVImageFrameView::designerObjectShouldReloadContent(DVObject *)
{
    loadImageForCurrentFrame();
}

// In the item's own coordinates, so before the tilt and the mirrors; a picture with an alpha
// channel gives an empty area.
QPainterPath DVImageFrameView::opaqueArea() const
{
    QPainterPath area;
    if (!m_picture.isNull() && !m_picture.hasAlphaChannel())
        area.addRect(bounds());
    return area;
}

void DVImageFrameView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (m_picture.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The whole picture is stretched over the bounds, which may reach past the frame; the crop
    // comes from the clipping parent.
    painter->drawPixmap(bounds(), m_picture, QRectF(m_picture.rect()));
}
