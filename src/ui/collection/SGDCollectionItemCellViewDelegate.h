#pragma once

/// What a spread grid cell tells its grid about its position number; both optional.
class SGDCollectionItemCellViewDelegate
{
public:
    virtual ~SGDCollectionItemCellViewDelegate() = default;
    /// Before the cell shows its number (the grid hides every number).
    virtual void willChangeItemNumberFieldVisibleState() {}
    virtual void didChangeItemNumberFieldVisibleState() {}
};
