#pragma once
#include <cmath>

// When a typed value counts as a change that gets an undo step. Values are typed in decimals
// and some are stored in single precision, so a step of exactly a threshold lands a hair above
// or below it in binary; both sides compare within the same slack, so a step means the same
// at any size of the value.
namespace ChangeThresholds {

inline constexpr double kComparisonSlack = 1e-9;
/// Gaps and stroke widths: a thousandth of their unit.
inline constexpr double kLengthThreshold = 0.001;

/// The values are at least `threshold` apart.
inline bool reaches(double a, double b, double threshold)
{
    return std::abs(a - b) >= threshold - kComparisonSlack;
}

/// The values are more than `threshold` apart.
inline bool exceeds(double a, double b, double threshold)
{
    return std::abs(a - b) > threshold + kComparisonSlack;
}

} // namespace ChangeThresholds
