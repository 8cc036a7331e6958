#pragma once
#include <QtGlobal>

class QWidget;

/// A window of the application shell that the application delegate makes once and keeps: the
/// start window, the new-project wizard, the preferences, the about window and the end-user
/// agreement. Each comes with its own work; this is what the delegate asks of it.
class ShellWindowController
{
public:
    virtual ~ShellWindowController() = default;
    virtual QWidget *window() = 0;
    /// Refreshes what the window shows (the start window's recent projects, the about window's
    /// version text, the preferences' values); the wizard resets its views.
    virtual void updateWindow() {}
    /// The preferences open this tab.
    virtual void openSettingsTabAtIndex(qint64 index) { (void)index; }
    /// The start window's version line shows whether projects are saved in the older form.
    virtual void setBuildVersionInfo() {}
};
