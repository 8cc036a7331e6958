#pragma once

/// What a project window asks of the application. The application delegate installs itself at
/// launch; without one the window assumes no wizard or settings window is shown and no debug
/// mode, and leaves the main menu alone. Main thread.
class ProjectWindowApplication
{
public:
    virtual ~ProjectWindowApplication() = default;
    /// The new-project wizard is visible.
    virtual bool isShownNewProjectWindow() const = 0;
    /// The settings window is visible.
    virtual bool isShownSettingsWindow() const = 0;
    /// The program was started with "--debugMode".
    virtual bool isDebugBuild() const = 0;
    /// The main menu's items follow the key window's state again.
    virtual void updateMainMenu() = 0;

    /// The installed application, or null.
    static ProjectWindowApplication *shared();
    /// Installs `application` (not owned; null removes it).
    static void setShared(ProjectWindowApplication *application);
};
