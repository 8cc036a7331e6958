#pragma once
// What the renderer and its sharpening module agree on: OpenCV's filters bring a dozen shared
// libraries, so they live in a module opened on the first sharpened picture.
#include <cstddef>

extern "C" {
/// Unsharp mask in place on 8-bit four-channel pixels (ARGB32, unpremultiplied): every channel
/// but alpha becomes in + intensity × (in − blur(in)), blur a Gaussian of standard deviation
/// `radius` pixels with replicated borders. False when it could not be applied.
using SharpeningModuleUnsharpMask = bool (*)(unsigned char *bits, int width, int height,
                                             std::size_t bytesPerLine, double intensity,
                                             double radius);
}

inline constexpr char kSharpeningModuleName[] = "folvara_sharpening";
inline constexpr char kSharpeningModuleEntry[] = "folvaraUnsharpMask";
