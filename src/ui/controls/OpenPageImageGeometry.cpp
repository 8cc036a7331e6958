/*
 * Fits an image rectangle over a frame, then zooms, tilts and drags it while clamping it against
 * the frame's edges and margins. setMainImageDrawingRect() comes first, since the size it stores
 * is what later zooms scale from. Zoom, tilt and drag then share one order: change m_moving, clamp
 * it, derive m_drawing from it, and record the offset between the centres. The three scales are
 * percentages, with 100 meaning fitted.
 */
#include "OpenPageImageGeometry.h"

#include <foundation/CropingUtilities.h>

#include <cmath>

QRectF OpenPageImageGeometry::calculateCorrectMovingRectWithIndividualTrim(double t,
                                                                          const QRectF &base) const
{
    // A ratio of zero, below zero, infinite or NaN counts as square, which also keeps the division
    // by r defined.
    const double r = m_imageRatio > 0 && std::isfinite(m_imageRatio) ? m_imageRatio : 1.0;
    // Same proportions to two decimals: the frame grown by the margin on every side, so that no
    // strip of the frame is left uncovered once the margins are applied.
    const double grownRatio = base.height() + 2 * t > 0
                                  ? (base.width() + 2 * t) / (base.height() + 2 * t)
                                  : 0;
    if (std::trunc(r * 100) == std::trunc(grownRatio * 100))
        return base.adjusted(-t, -t, t, t);
    // With a 300 x 200 base and t = 10, a square image gives 320 x 320. One of ratio 2 would be
    // only 160 high, so it is sized from the height instead: 440 x 220.
    double w = base.width() + 2 * t;
    double h = w / r;
    if (h < base.height()) {
        h = base.height() + 2 * t;
        w = h * r;
    }
    return {base.x() + (base.width() - w) / 2, base.y() + (base.height() - h) / 2, w, h};
}

void OpenPageImageGeometry::setMainImageDrawingRect(const QRectF &rect)
{
    m_mainImageDrawingRect = rect;
    // Returning here keeps zoom and offset when the same rectangle is handed in again.
    if (rect == m_drawing)
        return;
    m_activeArea = rect;
    m_scaledActiveArea = rect;
    // The fit takes the right margin for all four sides; the clamp at the end uses each side's
    // own.
    const QRectF fitted = calculateCorrectMovingRectWithIndividualTrim(m_margins.width(), rect);
    m_mainImageDrawingRect = fitted;
    m_drawing = fitted;
    m_moving = fitted;
    m_initialSize = fitted.size();
    // m_rotateAngle is kept while its scale restarts at 100, so the next setRotateAngle() adds the
    // tilt's share afresh.
    m_imageScaleFactor = m_totalScale = m_rotateScaleFactor = 100;
    m_originOffset = {};
    m_defaultOriginOffset = {};
    adjustImagePosition();
}

void OpenPageImageGeometry::adjustImagePosition()
{
    const QRectF a = m_rotateAngle != 0 ? m_scaledActiveArea : m_activeArea;
    const QRectF &t = m_margins;
    // For a frame from 0 to 100 without margins, an image 150 wide at x = 10 goes back to 0, and
    // at x = -60 its right edge, 90, is pulled to 100. If the image is too small, the later test
    // wins: right over left, top over bottom.
    if (m_moving.x() > a.x() - t.x())
        m_moving.moveLeft(a.x() - t.x());
    if (m_moving.x() + m_moving.width() < a.x() + a.width() + t.width())
        m_moving.moveLeft(a.x() + a.width() - m_moving.width() + t.width());
    if (m_moving.y() > a.y() - t.y())
        m_moving.moveTop(a.y() - t.y());
    if (m_moving.y() + m_moving.height() < a.y() + a.height() + t.height())
        m_moving.moveTop(a.y() + a.height() - m_moving.height() + t.height());
}

void OpenPageImageGeometry::calculateDrawingRect()
{
    if (m_rotateAngle == 0) {
        m_drawing = m_moving;
        return;
    }
    const double k = m_totalScale / 100;
    const QRectF scaled = CropingUtilities::scaleFrame(m_moving, m_initialSize, k, k);
    // The turn is given the frame's centre, not the image's, so an image dragged aside swings
    // around the frame.
    const QRectF turned =
        CropingUtilities::rotatedFrame(scaled, m_rotateAngle, m_activeArea.center());
    m_drawing = turned.adjusted(-1, -1, 1, 1);
}

void OpenPageImageGeometry::calculateOriginOffset()
{
    const QRectF &f = m_activeArea;
    // Without an area (the picture not laid out yet) there is nothing to measure against: the
    // offset set last stays, so that a zoom typed meanwhile keeps the crop's position.
    if (f.width() <= 0 || f.height() <= 0)
        return;
    // Stored as a fraction of the frame: a centre 30 to the right in a frame 300 wide gives 0.1,
    // whatever size the frame is shown at.
    m_originOffset = QPointF((m_moving.center().x() - f.center().x()) / f.width(),
                             (m_moving.center().y() - f.center().y()) / f.height());
}

void OpenPageImageGeometry::adjustImagePositionToDefaultOriginOffset()
{
    // The default steps in only while the current offset is exactly zero; any other offset wins.
    if (m_defaultOriginOffset.isNull() || !m_originOffset.isNull() ||
        m_originOffset == m_defaultOriginOffset)
        return;
    m_originOffset = m_defaultOriginOffset;
    m_moving.translate(m_activeArea.width() * m_originOffset.x(),
                       m_activeArea.height() * m_originOffset.y());
}

void OpenPageImageGeometry::setOriginOffset(const QPointF &offset)
{
    m_originOffset = offset;
    // The shift is added to the present position, so the offset counts from the frame's centre
    // only if the image was centred before. m_originOffset keeps the requested value even when the
    // clamp cuts the move short.
    m_moving.translate(m_activeArea.width() * offset.x(), m_activeArea.height() * offset.y());
    adjustImagePosition();
    calculateDrawingRect();
}

void OpenPageImageGeometry::scaleMovingRectToTotal()
{
    const double k = m_totalScale / 100;
    m_moving = CropingUtilities::scaleFrame(m_moving, m_initialSize, k, k);
}

void OpenPageImageGeometry::setImageScaleFactor(double percent)
{
    // Zoom and tilt add up, and only the change in zoom is applied: with a tilt scale of 120,
    // going from 100 to 150 gives 120 + 150 - 100 = 170.
    m_totalScale = m_totalScale + percent - m_imageScaleFactor;
    m_imageScaleFactor = percent > 100 ? percent : 100;
    // Written as a negated test so that NaN ends up at 100 too.
    if (!(m_totalScale > 100))
        m_totalScale = 100;
    scaleMovingRectToTotal();
    adjustImagePosition();
    calculateDrawingRect();
    calculateOriginOffset();
    adjustImagePositionToDefaultOriginOffset();
}

void OpenPageImageGeometry::setRotateAngle(double angle)
{
    m_rotateAngle = angle;
    const bool hasFrame = m_activeArea.width() > 0 && m_activeArea.height() > 0;
    const double s =
        hasFrame ? CropingUtilities::rectScaleForTiltWithFrame(m_activeArea, angle) : 1.0;
    m_totalScale = m_totalScale + 100 * s - m_rotateScaleFactor;
    m_rotateScaleFactor = 100 * s;
    if (hasFrame) {
        // Width and height get separate factors here. m_scaledActiveArea has to be current before
        // adjustImagePosition(), which clamps against it while the image is tilted.
        CropingUtilities::rectScaleForTiltWithFrame(
            m_activeArea, angle, [this](double horizontal, double vertical) {
                m_scaledActiveArea = CropingUtilities::scaleFrame(
                    m_activeArea,
                    QSizeF(m_activeArea.width() * horizontal, m_activeArea.height() * vertical),
                    1, 1);
            });
    }
    scaleMovingRectToTotal();
    adjustImagePosition();
    calculateDrawingRect();
    calculateOriginOffset();
    adjustImagePositionToDefaultOriginOffset();
}

void OpenPageImageGeometry::dragBy(float dx, float dy)
{
    if (m_rotateAngle == 0) {
        m_moving.translate(dx, dy);
    } else {
        // Turns the step back into the untilted axes of m_moving, lengthened by 1 / cos. The angle
        // is in radians: at 0.1, a step of (10, 0) becomes about (10, -1).
        const float t = std::tan(float(m_rotateAngle));
        m_moving.translate(double(dx + dy * t), double(dy - dx * t));
    }
    adjustImagePosition();
    calculateDrawingRect();
    calculateOriginOffset();
    adjustImagePositionToDefaultOriginOffset();
}

void OpenPageImageGeometry::resetForNewImage()
{
    m_imageScaleFactor = m_totalScale = m_rotateScaleFactor = 100;
    m_originOffset = {};
    m_defaultOriginOffset = {};
}
