#pragma once
#include <QList>
#include <QtGlobal>

/// The spreads list as the album calls it back. Index sets are ascending position lists.
class AlbumManagerSpreadsViewDelegate
{
public:
    virtual ~AlbumManagerSpreadsViewDelegate() = default;
    virtual void spreadsViewShouldAddCellAtIndex(qint64 index) = 0;
    virtual void spreadsViewShouldAddCellsAtIndexes(const QList<qint64> &indexes) = 0;
    virtual void spreadsViewShouldRemoveCellAtIndex(qint64 index) = 0;
    virtual void spreadsViewShouldRemoveCellsAtIndexes(const QList<qint64> &indexes) = 0;
    virtual void spreadsViewShouldSelectCellAtIndex(qint64 index) = 0;
    virtual void spreadsViewShouldUpdate() {}
};
