#pragma once

class DVRulerView;
class QMouseEvent;

/// What a ruler reports of the mouse to the designer's canvas (the scroll view), which turns a
/// drag out of a ruler into a user guide. The events keep their global positions. Main thread.
class DVRulerViewDelegate
{
public:
    virtual ~DVRulerViewDelegate() = default;
    virtual void rulerViewHandledMouseDown(DVRulerView *ruler) = 0;
    virtual void rulerViewHandledMouseDragging(DVRulerView *ruler, const QMouseEvent &event) = 0;
    virtual void rulerViewHandledMouseUp(DVRulerView *ruler, const QMouseEvent &event) = 0;
};
