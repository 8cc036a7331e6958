#pragma once
#include <album/TimelineElement.h>

class IndexSet;
class TimelineElementView;

/// What a timeline cell asks of the timeline panel.
class TimelineElementViewDelegate
{
public:
    virtual ~TimelineElementViewDelegate() = default;
    /// The element at the cell's index in the album's timeline; null when there is none.
    virtual TimelineElementPtr timelineElementForCell(TimelineElementView *cell) = 0;
    /// Moves the timeline elements at `indexes` before (or after) the cell's element.
    virtual void timelineElementShouldInsertTimeleineAtIndexesBeforeCell(TimelineElementView *cell,
                                                                        const IndexSet &indexes,
                                                                        bool beforeCell)
    {
        (void)cell, (void)indexes, (void)beforeCell;
    }
};
