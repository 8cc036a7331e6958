#pragma once

/// One rule of a window's layout as the windows describe theirs: a priority that decides which
/// of two competing rules wins, and a constant (a width, an offset). The windows lay their views
/// out from these values, so the chosen arrangement can be read back.
struct LayoutConstraint
{
    /// The platform's default priorities.
    static constexpr int kDefaultHigh = 750;
    static constexpr int kDefaultLow = 250;
    static constexpr int kRequired = 1000;

    int priority = kRequired;
    double constant = 0.0;

    friend bool operator==(const LayoutConstraint &, const LayoutConstraint &) = default;
};
