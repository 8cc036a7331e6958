/*
 * Prepares a top-level window in two stages: the constructor installs the Return and Enter
 * handling, and customInit(), called separately, does the visual set-up.
 */
#include "CustomWindow.h"

#include "DefaultButtonKeys.h"
#include "WindowPlacement.h"

namespace {
// Shared by all windows of the process, so later customInit() calls skip the marking.
bool s_drawingHacked = false;
}

CustomWindow::CustomWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    DefaultButtonKeys::install(this);
}

void CustomWindow::customInit()
{
    WindowPlacement::centreOnScreen(this);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::darkGray);
    setPalette(colours);
    setAutoFillBackground(true);
    if (!s_drawingHacked)
        hackWindowDrawing();
}

void CustomWindow::hackWindowDrawing()
{
    s_drawingHacked = true;
}

bool CustomWindow::isDrawingHacked()
{
    return s_drawingHacked;
}
