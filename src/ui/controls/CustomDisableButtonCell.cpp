/*
 * Dims a disabled cell by checking isEnabled() before the base class picks its state, skin or text
 * colour.
 */
#include "CustomDisableButtonCell.h"
#include "SkinImages.h"

void CustomDisableButtonCell::setButtonState(qint32 state)
{
    // setEnabled does not call this, so the skin changes only with the next state change.
    CustomButtonCell::setButtonState(isEnabled() ? state : StateNormal);
}

void CustomDisableButtonCell::drawBezel(QPainter *painter, const QRectF &frame) const
{
    const BackgroundImagesCollection &images = backgroundImages();
    if (isEnabled() || !images.isComplete()) {
        CustomButtonCell::drawBezel(painter, frame);
        return;
    }
    SkinImages::drawThreePartImage(painter, frame, images.leftImage, images.centerImage,
                                   images.rightImage, 0.5);
}

QColor CustomDisableButtonCell::currentTextColor() const
{
    if (isEnabled())
        return CustomButtonCell::currentTextColor();
    // Selection is ignored here; an unset colour stays invalid, and drawTitle falls back to white.
    QColor color = normalTextColor();
    if (color.isValid())
        color.setAlphaF(color.alphaF() * 0.5f);
    return color;
}
