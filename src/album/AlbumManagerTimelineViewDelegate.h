#pragma once
#include <QList>
#include <QtGlobal>

/// The timeline as the album calls it back. Index sets are ascending position lists.
class AlbumManagerTimelineViewDelegate
{
public:
    virtual ~AlbumManagerTimelineViewDelegate() = default;
    virtual void timelineViewShouldAddCellAtIndex(qint64 index) = 0;
    virtual void timelineViewShouldAddCellsAtIndexes(const QList<qint64> &indexes) = 0;
    virtual void timelineViewShouldRemoveCellAtIndex(qint64 index) = 0;
    virtual void timelineViewShouldRemoveCellsAtIndexes(const QList<qint64> &indexes) = 0;
    virtual void timelineViewShouldSelectCellAtIndex(qint64 index) = 0;
    virtual void timelineViewShouldSelectCellAtIndexes(const QList<qint64> &indexes) = 0;
};
