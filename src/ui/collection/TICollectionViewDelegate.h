#pragma once
#include <QtGlobal>

class IndexSet;
class TICollectionView;

/// What the older collection view tells its owner; both operations are optional.
class TICollectionViewDelegate
{
public:
    virtual ~TICollectionViewDelegate() = default;
    /// After every change made through the selection operations, with the view's selection.
    virtual void collectionViewDidSelectCellAtIndexes(TICollectionView *collectionView,
                                                      const IndexSet &indexes)
    {
        (void)collectionView, (void)indexes;
    }
    virtual void collectionViewDidDoubleClickedCellAtIndex(TICollectionView *collectionView,
                                                           quint64 index)
    {
        (void)collectionView, (void)index;
    }
};
