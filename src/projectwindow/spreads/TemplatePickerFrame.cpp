/*
 * Sets up the picker's dark placeholder panel, without a grip edge.
 */
#include "TemplatePickerFrame.h"

TemplatePickerFrame::TemplatePickerFrame(QWidget *parent)
    : PanelFrame("PanelTemplatePickerTitle", QColor(58, 58, 58), {}, parent)
{
    setObjectName(QStringLiteral("templatePickerView"));
}
