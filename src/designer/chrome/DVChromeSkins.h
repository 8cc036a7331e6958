#pragma once
#include <QIcon>
#include <QString>

/// The artwork of the designer's chrome, drawn at 1x and 2x by the skin tool: the tool
/// palette's icons and its selected-tool backdrop, and the stepper fields' arrows.
namespace DVChromeSkins {

inline constexpr const char *kInstrumentSelected = "instrument_selected";
inline constexpr const char *kSelectionTool = "instrument_selection_tool";
inline constexpr const char *kHandTool = "instrument_hand_tool";
inline constexpr const char *kFrameTool = "instrument_frame_tool";
inline constexpr const char *kTextTool = "instrument_text_tool";
inline constexpr const char *kZoomTool = "instrument_zoom_tool";
inline constexpr const char *kStepperUp = "stepper_arrow_up";
inline constexpr const char *kStepperDown = "stepper_arrow_down";

/// The image at both densities, so that a widget shows the one of its screen; an empty icon
/// when the image is missing.
QIcon icon(const QString &name);

} // namespace DVChromeSkins
