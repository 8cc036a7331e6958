#pragma once
#include <QSizeF>

#include <optional>

/// The font of a text frame follows the frame's height and stays between 6 and 1,000 points.
/// The text view applies the first rule when its frame changes and answers the frame sizes of
/// the second when the selection tool resizes (`DVObjectDelegate`); these are its numbers.
namespace DVTextFontLimits {

inline constexpr double MIN_FONT_SIZE_VALUE = 6.0;
inline constexpr double MAX_FONT_SIZE_VALUE = 1000.0;

/// The frame size at which the font reaches its largest size; none (no limit) for a font size
/// that is not a positive number.
std::optional<QSizeF> maxFrameSize(const QSizeF &currentFrameSize, double fontSize);
/// The frame size at which the font reaches its smallest size; none as above.
std::optional<QSizeF> minFrameSize(const QSizeF &currentFrameSize, double fontSize);
/// The font size after the frame's height went from `oldHeight` to `newHeight`; unchanged
/// when the old height is not positive (nothing to scale from).
double fontSizeFollowingHeight(double fontSize, double oldHeight, double newHeight);

} // namespace DVTextFontLimits
