#pragma once
#include <QPointF>

class QWheelEvent;

/// Wheel movement in the unit the scroll views compute with: one notch of a mouse wheel
/// (120 eighths of a degree in Qt's angle delta) is 1.0, and the strips move 10 points per 1.0.
/// A precise device (touchpad) that reports pixels gives pixels / 10, so the content follows
/// the fingers one to one. Positive y is a wheel turned away from the user.
namespace WheelDelta {

inline constexpr double kAngleUnitsPerNotch = 120.0;
inline constexpr double kPointsPerDelta = 10.0;

QPointF deltaOf(const QWheelEvent &event);

} // namespace WheelDelta
