/*
 * Sets up the grey placeholder panel, connects its bottom grip to a split view and reports its
 * size as XML.
 */
#include "SpreadsViewFrame.h"

#include <platform/KeyedArchive.h>
#include <ui/controls/CustomSplitView.h>

SpreadsViewFrame::SpreadsViewFrame(QWidget *parent)
    : PanelFrame("PanelSpreadsTitle", QColor(175, 175, 175), BottomEdge, parent)
{
    setObjectName(QStringLiteral("spreadsView"));
    // Both Tab and a click can focus the frame.
    setFocusPolicy(Qt::StrongFocus);
}

void SpreadsViewFrame::setDelegateForSplitters(CustomSplitView *splitView)
{
    setGripsDelegate(splitView);
}

void SpreadsViewFrame::setResponderToSpreadCollection()
{
    setFocus(Qt::OtherFocusReason);
}

QString SpreadsViewFrame::asXMLString() const
{
    // rect() starts at 0,0, so only width and height vary.
    return QStringLiteral("<spreads_view><frame>%1</frame></spreads_view>")
        .arg(GeometryText::fromRect(QRectF(rect())));
}
