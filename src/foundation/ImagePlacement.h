#pragma once
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

/// Where a photo lies in its frame, from its crop offset, zoom, tilt and mirrors: the one
/// placement that the renderers print, the designer's canvas shows and the spreads list's cells
/// draw, so that none of them can put a photo elsewhere.
///
/// Frame-local coordinates with the origin at the frame's lower-left corner and y growing
/// upwards, in any unit (output pixels for the print). The photo first just covers the frame
/// (grown by the margin on every side), then grows by its zoom and by what its tilt needs to
/// keep the turned frame covered, moves by the offset (fractions of the frame, positive y up),
/// is moved back, never resized, until it leaves no part of the bounds uncovered, and is then
/// turned about the frame's centre (counter-clockwise as seen) and mirrored in its own frame.
class ImagePlacement
{
public:
    struct Parameters
    {
        /// The photo's upright size; only its proportions count.
        QSizeF imageSize;
        QSizeF frameSize;
        /// What stays covered before the tilt grows it; (0, 0) and the frame size when empty.
        QRectF bounds;
        QPointF originOffset;
        /// 0 counts as 1, as a new placement has it.
        double zoomScale = 1.0;
        /// Radians; taken modulo a full turn.
        double rotateAngle = 0.0;
        /// Without it the tilt only grows the photo: the bounds stay unturned and the photo is
        /// not turned (the IDML export turns it itself).
        bool turnsPhoto = true;
        /// Bits of `CropingUtilities::FlipType`.
        qint32 flipType = 0;
        /// The canvas is this much larger than the frame on every side (the bleed of an
        /// individual image); the frame starts at (margin, margin) of it.
        double margin = 0.0;
        /// The renderers' whole units: the tilted photo's bounding box is rounded.
        bool roundsToWholeUnits = false;
    };

    ImagePlacement() = default;
    /// Invalid for a photo or frame without an area, or numbers that are not finite.
    static ImagePlacement place(const Parameters &parameters);

    bool isValid() const { return m_valid; }
    /// The draw rectangle: the bounding box of the turned photo, frame-local and y up.
    QRectF drawRect() const { return m_drawRect; }
    /// The photo's own size as drawn, before its tilt; its turned box fills `drawRect`.
    QSizeF drawnSize() const { return m_drawnSize; }
    double rotateAngle() const { return m_rotateAngle; }
    qint32 flipType() const { return m_flipType; }

    /// Maps a picture of the photo, `pictureSize` pixels with rows from the top, onto a canvas
    /// whose y grows downwards and whose frame-local y-up origin lies at (0, `canvasHeight`).
    QTransform pictureTransform(const QSizeF &pictureSize, double canvasHeight) const;

private:
    QRectF m_drawRect;
    QSizeF m_drawnSize;
    double m_rotateAngle = 0.0;
    qint32 m_flipType = 0;
    bool m_valid = false;
};
