#pragma once
#include <album/TimelineElement.h>
#include <platform/IndexSet.h>

#include <QImage>

/// What the spreads panel asks of the timeline beyond its window interface: the marks of
/// selected spreads, toggling one element, and the hand-over of drags out of the spreads. The
/// timeline panel implements it; the spreads panel finds it on its timeline view. Main thread.
class SpreadsTimelineOperations
{
public:
    virtual ~SpreadsTimelineOperations() = default;
    /// Draws those timeline cells as belonging to selected spreads.
    virtual void updateSpreadSelectionWithTimelineIndexes(const IndexSet &timelineIndexes) = 0;
    /// Deselects the element's cell when it is selected, else adds it to the selection.
    virtual void selectTimelineElement(const TimelineElementPtr &element) = 0;
    /// Keeps in the selection only elements placed on a spread.
    virtual void deselectGhostTimelineElements() = 0;
    /// The number of images dragged from the spreads (sizes the timeline's drop mark).
    virtual void setDraggingItems(quint64 count) { (void)count; }
    virtual QImage createDragImageWithIndexes(const IndexSet &indexes, qint64 firstIndex) const
    {
        (void)indexes, (void)firstIndex;
        return {};
    }
};
