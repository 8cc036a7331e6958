/*
 * Builds a titled, dark grey panel with grips on two edges, and lets the frame itself take the
 * keyboard focus in place of a list.
 */
#include "TimelineViewFrame.h"

#include <ui/controls/CustomSplitView.h>

TimelineViewFrame::TimelineViewFrame(QWidget *parent)
    : PanelFrame("PanelTimelineTitle", QColor(74, 74, 74), TopEdge | BottomEdge, parent)
{
    setObjectName(QStringLiteral("timelineView"));
    setFocusPolicy(Qt::StrongFocus);
}

void TimelineViewFrame::setDelegateForSplitters(CustomSplitView *splitView)
{
    setGripsDelegate(splitView);
}

void TimelineViewFrame::setResponderTimelineCollection()
{
    setFocus(Qt::OtherFocusReason);
}
