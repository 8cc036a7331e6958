#pragma once
#include "ScrollSyncStrip.h"

#include <album/TimelineElement.h>

/// The timeline's strip: its cells show the album's placed images, in timeline order.
class TimelineSyncStrip : public ScrollSyncStrip
{
public:
    /// The element of the cell shown at the index; null when no cell is shown there or the cell
    /// shows none.
    virtual TimelineElementPtr syncTimelineElementOfShownCell(qint64 index) const = 0;
    /// The element the strip's data source gives a cell at the index, shown or not; null when
    /// there is none.
    virtual TimelineElementPtr syncTimelineElementAtIndex(qint64 index) const = 0;
};
