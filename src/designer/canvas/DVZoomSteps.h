#pragma once
#include <QtGlobal>
#include <qnamespace.h>

/// The designer's zoom levels and zoom keys as plain functions, so that tests read them as
/// tables. Scales are content scales (view points per template unit); every level is a multiple
/// of the real-size scale.
namespace DVZoomSteps {

/// The levels in per cent of real size, as the text the steps are read from.
inline constexpr const char *kZoomSteps[] = {"0.05",  "0.0625", "0.0833", "0.125", "0.167", "0.25",
                                             "0.333", "0.5",    "0.667",  "1.0",   "2.0"};
/// The wheel's and the pinch's factor per unit of travel, against the layout's width.
inline constexpr int DEFAULT_SCALE_COEFICIENT = 1000;
inline constexpr int DEFAULT_MOUSE_SCALE_COEFICIENT = 50;

/// The content scale of the next step up (or down) from `contentScale`; 0 when zooming in goes
/// past the last step. Zooming out from beyond the last step gives real size.
double neededZoomStep(double contentScale, double scaleOneToOneValue, bool decrement);

enum class ZoomShortcut { None, In, Out };
/// Ctrl with = or + (also on the keypad) zooms in, Ctrl with - (also on the keypad) out; any
/// other modifier makes it no zoom key. The + of the main keyboard is typed with Shift, so
/// Shift is allowed with that one key.
ZoomShortcut zoomShortcutOf(int qtKey, Qt::KeyboardModifiers modifiers);

/// The factor of one wheel event with Alt (`delta` in degrees of the wheel, 15 a notch).
double wheelZoomFactor(double delta, double layoutWidth);
/// The factor of one pinch event (`magnification` as QNativeGestureEvent::value()).
double pinchZoomFactor(double magnification, double layoutWidth);

} // namespace DVZoomSteps
