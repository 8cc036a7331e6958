/*
 * Brings up the diagnostic windows and offers a deliberate abort. The timer and hint windows are
 * only raised here, and nothing happens while they do not exist; the project file debugger is
 * built on demand for a chosen file and kept in m_projectFileDebugger, one at a time.
 */
#include "AppDelegate.h"

#include "ProjectFileDebuggerWindowController.h"

#include <ui/controls/DebugHintWindow.h>
#include <ui/controls/DebugWindow.h>
#include <ui/controls/WindowPlacement.h>

#include <foundation/LocalizedStrings.h>
#include <platform/FVError.h>
#include <platform/Log.h>

#include <QFileDialog>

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

// abort() ends the process at once: no destructors run and no project is closed or saved.
void AppDelegate::makeCrash()
{
    std::abort();
}

void AppDelegate::showProjectFileDebuggerWindow()
{
    const QString path = QFileDialog::getOpenFileName(
        nullptr, LocalizedStrings::text("MainMenuShowProjectFileDebugger"), QString(),
        QStringLiteral("*.fvproj"));
    if (!path.isEmpty())
        showProjectFileDebuggerForFile(path);
}

bool AppDelegate::showProjectFileDebuggerForFile(const QString &path)
{
    FVError error;
    std::unique_ptr<ProjectFileDebuggerWindowController> debugger =
        ProjectFileDebuggerWindowController::forProjectFile(path, &error);
    if (!debugger) {
        FV_LOG(QStringLiteral("Project file debugger: %1").arg(error.message));
        return false;
    }
    // The old debugger goes only after the new one has been made, so a file that fails to load
    // leaves it open.
    if (m_projectFileDebugger)
        delete m_projectFileDebugger.data();
    // The parent takes over ownership before release() lets go of the pointer.
    debugger->setParent(this);
    m_projectFileDebugger = debugger.release();
    qobject_cast<ProjectFileDebuggerWindowController *>(m_projectFileDebugger.data())
        ->showAndDisplayTree();
    return true;
}
