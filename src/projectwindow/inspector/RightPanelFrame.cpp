/*
 * Gives the placeholder its title, grey colour, left edge and object name, and passes the split
 * view to its grips.
 */
#include "RightPanelFrame.h"

#include <ui/controls/CustomSplitView.h>

RightPanelFrame::RightPanelFrame(QWidget *parent)
    : PanelFrame("PanelInspectorTitle", QColor(82, 82, 82), LeftEdge, parent)
{
    setObjectName(QStringLiteral("rightPanelSuperview"));
}

void RightPanelFrame::setDelegateForSplitters(CustomSplitView *splitView)
{
    setGripsDelegate(splitView);
}
