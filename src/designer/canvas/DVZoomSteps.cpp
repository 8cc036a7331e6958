/*
 * Works out zoom levels, zoom keys and zoom factors from the arguments alone, with no state kept
 * between calls.
 */
#include "DVZoomSteps.h"

#include <foundation/Utilities.h>
#include <platform/KeyMapping.h>

#include <QByteArray>

#include <cmath>
#include <iterator>

namespace DVZoomSteps {

double neededZoomStep(double contentScale, double scaleOneToOneValue, bool decrement)
{
    const double current = Utilities::truncateValue(contentScale, 3);
    constexpr int count = int(std::size(kZoomSteps));
    const auto stepScale = [scaleOneToOneValue](int index) {
        return double(QByteArray(kZoomSteps[index]).toFloat()) * scaleOneToOneValue;
    };
    for (int i = 0; i < count; ++i) {
        const double candidate = Utilities::truncateValue(stepScale(i), 3);
        if (!decrement && candidate > current)
            return stepScale(i);
        // With a real-size scale of 1 and a current scale of 0.5, zooming in stops at 0.667, the
        // first level above; zooming out stops at 0.5 itself and takes the level before it, 0.333.
        // Below the first level it stays on the first.
        if (decrement && candidate >= current)
            return stepScale(i > 0 ? i - 1 : 0);
    }
    return decrement ? stepScale(count - 2) : 0.0;
}

ZoomShortcut zoomShortcutOf(int qtKey, Qt::KeyboardModifiers modifiers)
{
    using namespace KeyMapping;
    qint64 code = keyCode(qtKey, modifiers);
    quint64 flags = modifierFlags(modifiers);
    // The typed + becomes the = key without its Shift, or the test for Ctrl alone would refuse it.
    if (qtKey == Qt::Key_Plus && !(modifiers & Qt::KeypadModifier)) {
        code = KeyCodeEqual;
        flags &= ~quint64(ModifierShift);
    }
    const KeyStroke stroke{code, flags};
    if (!stroke.hasExactlyModifiers(ModifierCommand))
        return ZoomShortcut::None;
    if (code == KeyCodeEqual || code == KeyCodeKeypadPlus)
        return ZoomShortcut::In;
    if (code == KeyCodeMinus || code == KeyCodeKeypadMinus)
        return ZoomShortcut::Out;
    return ZoomShortcut::None;
}

double wheelZoomFactor(double delta, double layoutWidth)
{
    if (layoutWidth <= 0.0)
        return 1.0;
    // A step down undoes a step up of the same size: the wheel back and forth comes back to
    // the zoom it started at.
    const double step = std::abs(delta) * DEFAULT_MOUSE_SCALE_COEFICIENT / layoutWidth;
    // A delta of 15 over a width of 750 gives step 1: factor 2 up and 0.5 down, where 1 - step
    // would be 0.
    return delta >= 0.0 ? 1.0 + step : 1.0 / (1.0 + step);
}

double pinchZoomFactor(double magnification, double layoutWidth)
{
    if (layoutWidth <= 0.0)
        return 1.0;
    return 1.0 + magnification * DEFAULT_SCALE_COEFICIENT / layoutWidth;
}

} // namespace DVZoomSteps
