#pragma once

/// The older collection view's drag delegate. The view keeps it and sends it nothing; a
/// subclass that begins drags may.
class TICollectionViewDragAndDropDelegate
{
public:
    virtual ~TICollectionViewDragAndDropDelegate() = default;
};
