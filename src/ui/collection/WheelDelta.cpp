/*
 * Converts a wheel event to notches, preferring pixels: 25 pixels give 2.5, otherwise angle 120
 * gives 1.0.
 */
#include "WheelDelta.h"

#include <QWheelEvent>

namespace WheelDelta {

QPointF deltaOf(const QWheelEvent &event)
{
    const QPoint pixels = event.pixelDelta();
    if (!pixels.isNull())
        return QPointF(pixels) / kPointsPerDelta;
    return QPointF(event.angleDelta()) / kAngleUnitsPerNotch;
}

} // namespace WheelDelta
