#pragma once
#include <QtGlobal>

#include <limits>

/// The two cells a drop or a paste falls between: timeline positions or spread positions.
/// kNotFound marks a missing side (in front of the first cell, behind the last).
struct LeftRightIndexes
{
    static constexpr qint64 kNotFound = std::numeric_limits<qint64>::max();

    qint64 left = kNotFound;
    qint64 right = kNotFound;
    friend bool operator==(const LeftRightIndexes &, const LeftRightIndexes &) = default;
};
