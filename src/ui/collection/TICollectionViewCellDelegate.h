#pragma once
#include <QString>

class TICollectionView;
class TICollectionViewCell;

/// What a cell of the older collection view asks of its delegate. Every operation is
/// optional: the defaults do nothing.
class TICollectionViewCellDelegate
{
public:
    virtual ~TICollectionViewCellDelegate() = default;
    /// The cell's delete button was pressed; `collectionView` is the view showing the cell (null
    /// when it is in none).
    virtual void collectionViewCellDidSelectToDeleteItself(TICollectionView *collectionView,
                                                           TICollectionViewCell *cell)
    {
        (void)collectionView, (void)cell;
    }
    virtual void collectionViewCellDidChangeStringValueFromTo(TICollectionView *collectionView,
                                                              TICollectionViewCell *cell,
                                                              const QString &from,
                                                              const QString &to)
    {
        (void)collectionView, (void)cell, (void)from, (void)to;
    }
    virtual void cellDidReceiveDoubleClick(TICollectionViewCell *cell) { (void)cell; }
};
