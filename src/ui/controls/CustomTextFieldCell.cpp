/*
 * Centres text vertically in its bounds; text at least as tall as the bounds gets them back
 * unchanged.
 */
#include "CustomTextFieldCell.h"

#include <cmath>

QRectF CustomTextFieldCell::drawingRectForBounds(const QRectF &rect, qreal naturalHeight)
{
    const float difference = float(rect.height()) - float(naturalHeight);
    if (difference <= 0)
        return rect;
    QRectF result = rect;
    result.setHeight(rect.height() - difference);
    // Bounds 30 high and text 17 high leave 13, so the top moves down by roundf(6.5) = 7.
    result.moveTop(rect.y() + std::roundf(difference / 2));
    return result;
}
