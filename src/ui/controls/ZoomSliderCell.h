#pragma once
#include <QPixmap>
#include <QRectF>

class QPainter;

/// The look of the skinned sliders: a three-part background bar, a fill from the left end to
/// the knob (left cap, then the centre image, which is its right end as well) and a knob
/// image. Geometry in points. Main thread only.
class ZoomSliderCell
{
public:
    struct ImageSet
    {
        QString fillLeft;
        QString fillCenter;
        QString backgroundLeft;
        QString backgroundCenter;
        QString backgroundRight;
        QString knob;
    };

    /// Loads the named images; `knobYPosition` shifts the knob down from its centred place.
    void setImages(const ImageSet &images, qreal knobYPosition);

    /// (value - min) / (max - min) in single precision; 0 for an empty range.
    static float valueFraction(double value, double minimum, double maximum);
    QRectF knobRect(const QRectF &cellFrame, float fraction) const;
    QRectF fillRect(const QRectF &barRect, float fraction) const;
    /// The vertical place of the bar in `rect`.
    QRectF barRect(const QRectF &rect) const;

    void drawWithFrame(QPainter *painter, const QRectF &cellFrame, float fraction) const;
    void drawBarInside(QPainter *painter, const QRectF &rect, float fraction) const;
    void drawKnob(QPainter *painter, const QRectF &rect) const;

    const QPixmap &filledBarImageLeft() const { return m_filledBarImageLeft; }
    const QPixmap &filledBarImageCenter() const { return m_filledBarImageCenter; }
    const QPixmap &backgroundImageRight() const { return m_backgroundImageRight; }
    const QPixmap &backgourndImageLeft() const { return m_backgourndImageLeft; }
    const QPixmap &backgroundImageCenter() const { return m_backgroundImageCenter; }
    const QPixmap &knobImage() const { return m_knobImage; }
    void setFilledBarImageLeft(const QPixmap &image) { m_filledBarImageLeft = image; }
    void setFilledBarImageCenter(const QPixmap &image) { m_filledBarImageCenter = image; }
    void setBackgroundImageRight(const QPixmap &image) { m_backgroundImageRight = image; }
    void setBackgourndImageLeft(const QPixmap &image) { m_backgourndImageLeft = image; }
    void setBackgroundImageCenter(const QPixmap &image) { m_backgroundImageCenter = image; }
    void setKnobImage(const QPixmap &image) { m_knobImage = image; }
    qreal knobYPosition() const { return m_knobYPosition; }
    void setKnobYPosition(qreal position) { m_knobYPosition = position; }

private:
    QPixmap m_filledBarImageLeft;
    QPixmap m_filledBarImageCenter;
    QPixmap m_backgroundImageRight;
    QPixmap m_backgourndImageLeft;
    QPixmap m_backgroundImageCenter;
    QPixmap m_knobImage;
    qreal m_knobYPosition = 0;
};
