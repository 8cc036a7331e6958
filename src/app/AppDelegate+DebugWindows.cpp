#include "AppDelegate.h"

#include <ui/controls/DebugHintWindow.h>
#include <ui/controls/DebugWindow.h>

#include <platform/Log.h>

#include <cstdlib>

void AppDelegate::showProjectsTimerWindow()
{
    if (!m_projectTimersWindow)
        return;
    // Above ordinary windows, as far as the window manager allows.
    m_projectTimersWindow->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    m_projectTimersWindow->show();
    m_projectTimersWindow->raise();
    m_projectTimersWindow->activateWindow();
}

void AppDelegate::showHintsDebugWindow()
{
    if (!m_hintsDebugWindow)
        return;
    m_hintsDebugWindow->show();
    m_hintsDebugWindow->raise();
    m_hintsDebugWindow->activateWindow();
    FV_LOG(QStringLiteral("ALog - showHintsDebugWindow"));
}

void AppDelegate::makeCrash()
{
    std::abort();
}
