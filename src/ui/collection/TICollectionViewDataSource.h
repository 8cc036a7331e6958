#pragma once
#include <ui/controls/EdgeInsets.h>

#include <QSizeF>

#include <optional>

class TICollectionView;
class TICollectionViewCell;

/// Where the older collection view gets its cells. Count, size and cells are required; an
/// inset operation returning std::nullopt is one the data source does not answer.
class TICollectionViewDataSource
{
public:
    virtual ~TICollectionViewDataSource() = default;
    virtual quint64 numberOfCellsInCollectionView(TICollectionView *collectionView) = 0;
    virtual QSizeF sizeForCellsInCollectionView(TICollectionView *collectionView) = 0;
    virtual std::optional<EdgeInsets> boundsInsetsForCollectionView(TICollectionView *collectionView)
    {
        (void)collectionView;
        return std::nullopt;
    }
    virtual std::optional<EdgeInsets> cellInsetsForCollectionView(TICollectionView *collectionView)
    {
        (void)collectionView;
        return std::nullopt;
    }
    /// A cell for the index (from `dequeueReusableCellWithIdentifier` or new), or null. The
    /// view takes the cell over as its child.
    virtual TICollectionViewCell *collectionViewCellForIndex(TICollectionView *collectionView,
                                                             quint64 index) = 0;
};
