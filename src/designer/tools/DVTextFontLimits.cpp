/*
 * Scales a frame size or a font size by a single ratio, so font size and frame height stay
 * proportional and the limit sizes keep the frame's aspect ratio.
 */
#include "DVTextFontLimits.h"

#include <cmath>

namespace DVTextFontLimits {

namespace {

std::optional<QSizeF> frameSizeAtFontSize(const QSizeF &currentFrameSize, double fontSize,
                                          double limit)
{
    if (!std::isfinite(fontSize) || !(fontSize > 0))
        return std::nullopt;
    // A 200 by 40 frame at 20 points gives 10000 by 2000 for the maximum (factor 50) and 60 by 12
    // for the minimum (factor 0.3).
    return currentFrameSize * (limit / fontSize);
}

} // namespace

std::optional<QSizeF> maxFrameSize(const QSizeF &currentFrameSize, double fontSize)
{
    return frameSizeAtFontSize(currentFrameSize, fontSize, MAX_FONT_SIZE_VALUE);
}

std::optional<QSizeF> minFrameSize(const QSizeF &currentFrameSize, double fontSize)
{
    return frameSizeAtFontSize(currentFrameSize, fontSize, MIN_FONT_SIZE_VALUE);
}

double fontSizeFollowingHeight(double fontSize, double oldHeight, double newHeight)
{
    if (!(oldHeight > 0) || !std::isfinite(newHeight))
        return fontSize;
    return fontSize * (newHeight / oldHeight);
}

} // namespace DVTextFontLimits
