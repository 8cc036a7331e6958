#include "AppDelegate.h"

#include <ui/controls/DebugHintWindow.h>
#include <ui/controls/DebugWindow.h>
#include <ui/controls/WindowPlacement.h>

#include <platform/Log.h>

#include <cstdlib>

void AppDelegate::showProjectsTimerWindow()
{
    if (!m_projectTimersWindow)
        return;
    // Above ordinary windows, as far as the window manager allows.
    m_projectTimersWindow->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    WindowPlacement::bringToFront(m_projectTimersWindow.get());
}

void AppDelegate::showHintsDebugWindow()
{
    if (!m_hintsDebugWindow)
        return;
    WindowPlacement::bringToFront(m_hintsDebugWindow.get());
    FV_LOG(QStringLiteral("ALog - showHintsDebugWindow"));
}

void AppDelegate::makeCrash()
{
    std::abort();
}
