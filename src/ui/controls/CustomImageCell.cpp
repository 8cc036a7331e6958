/*
 * Computes where a whole photograph lies for a frame and which part of it shows through the view.
 * The path runs from the frame, widened by the inner bleed, through the drawing mode to the drawn
 * rectangle; the destination, which is the bounds less the stroke, is then mapped back into the
 * image to give the cut. Everything stays y-up until drawingRects flips both rectangles. Bounds
 * and image size must be current before a rectangle is asked for.
 */
#include "CustomImageCell.h"

#include <foundation/ImagePlacement.h>
#include <foundation/Utilities.h>

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

bool imageCellHasSize(const QRectF &rect)
{
    // A NaN size fails the comparison with 0, and an infinite one fails isfinite, so neither
    // reaches the divisions later on.
    return rect.width() > 0 && rect.height() > 0 && std::isfinite(rect.width()) &&
           std::isfinite(rect.height());
}

// Width over height in single precision; 1 for a size without height.
float imageCellRatio(const QSizeF &size)
{
    return size.height() == 0 ? 1.0f : float(size.width() / size.height());
}

} // namespace

QRectF CustomImageCell::placedFrame() const
{
    return imageCellHasSize(m_placementFrame) ? m_placementFrame : m_bounds;
}

QRectF CustomImageCell::drawnImageRect()
{
    return calculateDranwRectWithRect(adjustDrawnImageRect(placedFrame()));
}

QRectF CustomImageCell::adjustDrawnImageRect(const QRectF &rect) const
{
    QRectF r = rect;
    if (m_layoutBleedSides & InnerBleedRight)
        r.setWidth(r.width() + m_innerBleedOffset);
    // The left side moves the origin out and then widens by the same amount, which leaves the
    // right edge in place. With x 10, width 100 and an offset of 5, both sides together give x 5
    // and width 110.
    if (m_layoutBleedSides & InnerBleedLeft) {
        r.moveLeft(r.x() - m_innerBleedOffset);
        r.setWidth(r.width() + m_innerBleedOffset);
    }
    return r;
}

QRectF CustomImageCell::calculateDranwRectWithRect(const QRectF &rect)
{
    switch (m_drawingMode) {
    case DrawingModeFill:
        return fillRect(rect);
    case DrawingModeFit:
        return fitRect(rect);
    case DrawingModeNatural: {
        const double w = m_imageSize.width();
        const double h = m_imageSize.height();
        return {rect.width() / 2 - w / 2, rect.height() / 2 - h / 2, w, h};
    }
    default:
        return rect;
    }
}

QRectF CustomImageCell::fillRect(const QRectF &frame)
{
    // The replacement is stored, so zoomScale() reports 1 afterwards; this is why the rectangle
    // methods that end here are not const.
    if (m_zoomScale == 0)
        m_zoomScale = 1.0;
    // A positive individual bleed takes the place of the trim; the two are not added.
    const double t = m_individualBleed > 0 ? m_individualBleed : m_individualTrim;
    // The renderers' placement, on a canvas larger than the frame by the trim on every side;
    // only the frame itself must stay covered.
    const ImagePlacement placement = ImagePlacement::place({
        .imageSize = QSizeF(imageCellRatio(m_originalImageSize), 1.0),
        .frameSize = frame.size(),
        .bounds = QRectF(t, t, frame.width(), frame.height()),
        .originOffset = m_originOffset,
        .zoomScale = m_zoomScale,
        .rotateAngle = m_rotateAngle,
        .turnsPhoto = true,
        .flipType = m_flipType,
        .margin = t,
        .roundsToWholeUnits = false,
    });
    if (!placement.isValid())
        return QRectF(frame.topLeft(), QSizeF(0, 0));
    // On the canvas the frame starts at (t, t), so the result is shifted back onto the real frame.
    // With t 9 and a frame at x 20, canvas x 9 becomes 20.
    return placement.drawRect().translated(frame.x() - t, frame.y() - t);
}

QRectF CustomImageCell::fitRect(const QRectF &frame) const
{
    QRectF result = frame;
    const float r = imageCellRatio(m_imageSize);
    if (r >= 1) {
        const float nh = float(frame.width() / r);
        // setY moves the top edge and keeps the bottom one, so the height has to be set after it.
        // A 300 by 200 frame at y 0 with ratio 3 gives nh 100: y becomes 50, the height drops to
        // 150, and setHeight makes it 100.
        result.setY(frame.y() + (frame.height() - nh) / 2);
        result.setHeight(nh);
    } else {
        const float nw = float(frame.height() * r);
        result.setX(frame.x() + (frame.width() - nw) / 2);
        result.setWidth(nw);
    }
    return Utilities::roundFrameComponents(result);
}

QRectF CustomImageCell::includeStrokeWidthIntoImageRect(const QRectF &rect) const
{
    const double s = m_strokeWidth;
    QRectF r(rect.x() + s, rect.y() + s, rect.width() - 2 * s, rect.height() - 2 * s);
    // A bleed side takes its stroke inset back. With bounds 100 by 80 and a stroke of 4 the inset
    // rectangle is (4, 4, 92, 72); a left bleed makes x 0 and width 96. As y points up, the top
    // grows by height alone, while the bottom moves the origin.
    if (m_layoutBleedSides & (BleedLeft | InnerBleedLeft)) {
        r.moveLeft(r.x() - s);
        r.setWidth(r.width() + s);
    }
    if (m_layoutBleedSides & BleedTop)
        r.setHeight(r.height() + s);
    if (m_layoutBleedSides & (BleedRight | InnerBleedRight))
        r.setWidth(r.width() + s);
    if (m_layoutBleedSides & BleedBottom) {
        r.moveTop(r.y() - s);
        r.setHeight(r.height() + s);
    }
    return r;
}

QRectF CustomImageCell::cuttedImageRect(const QRectF &frameRect, const QRectF &destination)
{
    const QRectF drawn = calculateDranwRectWithRect(adjustDrawnImageRect(frameRect));
    if (!imageCellHasSize(drawn) || m_imageSize.isEmpty())
        return {};
    const double iw = m_imageSize.width();
    const double ih = m_imageSize.height();
    // Positions are taken as fractions of the drawn rectangle and scaled to the image. With drawn
    // x -20 and width 200, an image 1000 wide and a destination from 0 to 100, the cut starts at
    // 100, ends at 600 and is 500 wide.
    const double x = (destination.x() - drawn.x()) / drawn.width() * iw;
    const double y = (destination.y() - drawn.y()) / drawn.height() * ih;
    const double width = (destination.right() - drawn.x()) / drawn.width() * iw - x;
    const double height = (destination.bottom() - drawn.y()) / drawn.height() * ih - y;
    return {x, y, width, height};
}

bool CustomImageCell::drawingRects(QRectF *target, QRectF *source)
{
    if (m_imageSize.isEmpty() || !imageCellHasSize(m_bounds))
        return false;
    const QRectF destination = includeStrokeWidthIntoImageRect(m_bounds);
    // The photo is placed by the exact frame but cut by the whole-pixel bounds, so the rounding of
    // the view does not shift the picture.
    const QRectF cut = cuttedImageRect(placedFrame(), destination);
    if (!imageCellHasSize(destination) || !imageCellHasSize(cut))
        return false;
    // y-up to y-down, once: the view's rows and the image's rows both start at the top.
    *target = QRectF(destination.x(), m_bounds.height() - destination.y() - destination.height(),
                     destination.width(), destination.height());
    *source = QRectF(cut.x(), m_imageSize.height() - cut.y() - cut.height(), cut.width(),
                     cut.height());
    return true;
}

void CustomImageCell::drawWithFrame(QPainter *painter, const QImage &image)
{
    if (image.isNull())
        return;
    // The size must be set before drawingRects, which scales the cut by it.
    m_imageSize = image.deviceIndependentSize();
    QRectF target;
    QRectF source;
    if (!drawingRects(&target, &source))
        return;
    // The cut is in points of the image; the picture may hold more pixels per point.
    const qreal ratio = image.devicePixelRatio();
    source = QRectF(source.x() * ratio, source.y() * ratio, source.width() * ratio,
                    source.height() * ratio);
    painter->save();
    painter->setOpacity(painter->opacity() * m_opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, image, source);
    painter->restore();
}
