#pragma once
#include <QtGlobal>

/// Edge insets: top, left, bottom, right in points.
struct EdgeInsets
{
    qreal top = 0;
    qreal left = 0;
    qreal bottom = 0;
    qreal right = 0;
    friend bool operator==(const EdgeInsets &, const EdgeInsets &) = default;
};
