#include "LayoutsPopoverWindow.h"

namespace {
constexpr Qt::WindowFlags kFrameFlags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                        | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint
                                        | Qt::WindowContextHelpButtonHint
                                        | Qt::WindowShadeButtonHint | Qt::CustomizeWindowHint;
} // namespace

Qt::WindowFlags LayoutsPopoverWindow::borderlessFlags(Qt::WindowFlags asked)
{
    // A tool window stays out of the task bar and the window lists.
    // The shadow is the window manager's, which it draws unless told otherwise.
    return (asked & ~kFrameFlags & ~Qt::WindowType_Mask & ~Qt::NoDropShadowWindowHint) | Qt::Tool
           | Qt::FramelessWindowHint;
}

LayoutsPopoverWindow::LayoutsPopoverWindow(const QRect &contentRect, Qt::WindowFlags flags,
                                           QWidget *parent)
    : QWidget(parent, borderlessFlags(flags))
{
    setGeometry(contentRect);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor::fromRgbF(1, 1, 1, 1));
    setPalette(colours);
}
