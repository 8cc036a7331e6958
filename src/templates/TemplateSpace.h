#pragma once

/// Template space: a layout fitted to an album is this many units wide, bleed and inner bleed
/// included, whatever the album's size. Every conversion into it or out of it starts here.
namespace TemplateSpace {
inline constexpr double kWidth = 2048.0;
}
