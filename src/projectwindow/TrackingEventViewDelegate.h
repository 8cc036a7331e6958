#pragma once

class TrackingEventView;

/// What the owner of a tracking overlay hears of the clicks it takes. Both are optional.
class TrackingEventViewDelegate
{
public:
    virtual ~TrackingEventViewDelegate() = default;
    virtual void didClickOutsideActiveArea(TrackingEventView *view) { (void)view; }
    virtual void didClickInActiveArea(TrackingEventView *view) { (void)view; }
};
