#pragma once
#include <QList>

class CustomImageView;

/// A spread cell as its image views see it: the stacking order of its image views, lowest
/// first. The spreads list's cell implements it.
class SpreadViewStacking
{
public:
    virtual ~SpreadViewStacking() = default;
    virtual QList<CustomImageView *> zArrayImageViews() const = 0;
};
