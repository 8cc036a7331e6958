#pragma once
#include <QList>
#include <QPoint>

/// What the timeline needs of the spreads list beyond SpreadsViewInterface: the drag of
/// timeline cells out onto the list, and the timeline indexes of the selected spreads. The
/// spreads list implements it; the timeline finds it on its spreads view (or is given one).
/// Points are in the coordinates of the project window. Main thread.
class TimelineSpreadsViewPeer
{
public:
    virtual ~TimelineSpreadsViewPeer() = default;
    /// The timeline positions of the images of the selected spreads, ascending.
    virtual QList<qint64> selectedTimelineIndexesForRelatedSpreads() const = 0;
    /// Shows or hides the list's drop place for a drag coming from the timeline.
    virtual void dropFromTimelineIsOnView(bool onView) = 0;
    /// Timeline cells were released over the list at the point: the list reads their indexes
    /// from "indexes_pasteboard" (TimelineIndexesPasteboard) and places them.
    virtual void acceptIndexesFromTimelineAtPoint(const QPoint &windowPoint, bool withCommand) = 0;
    /// Whether the dragged timeline indexes may be dropped at the point (the list shows its
    /// overlays and status while it decides).
    virtual bool isAllowedDraggingTimelineIndexesAtPoint(const QPoint &windowPoint) = 0;
    /// Hides every drop overlay of the list.
    virtual void hideAllOverlay(bool animated) = 0;
};
