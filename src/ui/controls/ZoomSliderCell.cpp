/*
 * Works out where a slider's bar, fill and knob go and paints them from skin pictures.
 * drawWithFrame() paints the background, then the fill, then the knob on top, all placed by one
 * fraction, 0 at the left end and 1 at the right. setImages() has to come first: null pictures
 * measure zero and are not drawn. Sizes are in points, so 1x and @2x pictures give the same
 * layout.
 */
#include "ZoomSliderCell.h"
#include "SkinImages.h"

#include <QGuiApplication>
#include <QPainter>

#include <cmath>

void ZoomSliderCell::setImages(const ImageSet &images, qreal knobYPosition)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    m_filledBarImageLeft = SkinImages::imageNamed(images.fillLeft, ratio);
    m_filledBarImageCenter = SkinImages::imageNamed(images.fillCenter, ratio);
    m_backgourndImageLeft = SkinImages::imageNamed(images.backgroundLeft, ratio);
    m_backgroundImageCenter = SkinImages::imageNamed(images.backgroundCenter, ratio);
    m_backgroundImageRight = SkinImages::imageNamed(images.backgroundRight, ratio);
    m_knobImage = SkinImages::imageNamed(images.knob, ratio);
    m_knobYPosition = knobYPosition;
}

float ZoomSliderCell::valueFraction(double value, double minimum, double maximum)
{
    const float span = float(maximum) - float(minimum);
    // A range with equal ends would divide by zero; the knob then stays at the left.
    if (span == 0.0f)
        return 0.0f;
    // For a range of 10 to 50, the value 20 gives 1 - 30 / 40 = 0.25. Values outside the range are
    // not clamped.
    return 1.0f - (float(maximum) - float(value)) / span;
}

QRectF ZoomSliderCell::knobRect(const QRectF &cellFrame, float fraction) const
{
    const QSizeF knob = SkinImages::pointSize(m_knobImage);
    // The knob travels the frame's width less its own: with 160, a knob of 20 and fraction 0.5, x
    // is 70. Rounding keeps the offsets on whole points, so a knob 18 high in a frame of 21 sits
    // at 2, not 1.5.
    const float x = std::floor((float(cellFrame.width()) - float(knob.width())) * fraction);
    const float y = std::ceil((float(cellFrame.height()) - float(knob.height())) / 2);
    return {cellFrame.x() + x, cellFrame.y() + y + m_knobYPosition, knob.width(), knob.height()};
}

QRectF ZoomSliderCell::barRect(const QRectF &rect) const
{
    const float fillHeight = float(SkinImages::pointSize(m_filledBarImageCenter).height());
    QRectF bar = rect;
    // Centres the fill picture: in a height of 20, a fill 5 high starts at 8. The result keeps the
    // full height of the frame, so drawing takes the heights from the pictures instead.
    bar.moveTop(std::ceil((float(rect.height()) - fillHeight) / 2));
    return bar;
}

QRectF ZoomSliderCell::fillRect(const QRectF &barRect, float fraction) const
{
    const qreal knobWidth = SkinImages::pointSize(m_knobImage).width();
    const qreal fillHeight = SkinImages::pointSize(m_filledBarImageCenter).height();
    // Ends the fill beneath the knob at every fraction. With width 160 and a knob of 20 it is 5
    // wide at 0, 80 at 0.5 and 155 at 1, while the knob covers 0 to 20, 70 to 90 and 140 to 160.
    return {barRect.x(), barRect.y(), (barRect.width() - knobWidth / 2) * fraction + knobWidth / 4,
            fillHeight};
}

void ZoomSliderCell::drawWithFrame(QPainter *painter, const QRectF &cellFrame, float fraction) const
{
    drawBarInside(painter, cellFrame, fraction);
    drawKnob(painter, knobRect(cellFrame, fraction));
}

void ZoomSliderCell::drawBarInside(QPainter *painter, const QRectF &rect, float fraction) const
{
    const QRectF bar = barRect(rect);
    const qreal backgroundHeight = SkinImages::pointSize(m_backgroundImageRight).height();
    SkinImages::drawThreePartImage(painter, QRectF(bar.x(), bar.y(), bar.width(), backgroundHeight),
                                   m_backgourndImageLeft, m_backgroundImageCenter,
                                   m_backgroundImageRight);

    const QRectF fill = fillRect(bar, fraction);
    const float capWidth = float(SkinImages::pointSize(m_filledBarImageLeft).width());
    const float centerWidth = float(SkinImages::pointSize(m_filledBarImageCenter).width());
    // Room for the cap and two centre pieces: a cap of 4 and a centre of 2 need 8.
    const float minimumWidth = capWidth + 2 * centerWidth;
    if (fill.width() >= minimumWidth) {
        // The centre picture also serves as the right part, so the fill has no cap of its own
        // under the knob.
        SkinImages::drawThreePartImage(painter, fill, m_filledBarImageLeft, m_filledBarImageCenter,
                                       m_filledBarImageCenter);
        return;
    }
    // Too short for three parts: the cap and one cap-wide piece of the centre.
    if (m_filledBarImageLeft.isNull() || m_filledBarImageCenter.isNull())
        return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(QRectF(fill.x(), fill.y(), capWidth, fill.height()), m_filledBarImageLeft,
                        QRectF(m_filledBarImageLeft.rect()));
    // The centre is stretched to the cap's width, so this short form is two caps wide whatever the
    // width of the fill.
    painter->drawPixmap(QRectF(fill.x() + capWidth, fill.y(), capWidth, fill.height()),
                        m_filledBarImageCenter, QRectF(m_filledBarImageCenter.rect()));
    painter->restore();
}

void ZoomSliderCell::drawKnob(QPainter *painter, const QRectF &rect) const
{
    if (m_knobImage.isNull())
        return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(rect, m_knobImage, QRectF(m_knobImage.rect()));
    painter->restore();
}
