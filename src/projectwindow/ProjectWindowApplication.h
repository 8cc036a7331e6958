#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

class QMenu;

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
    /// The main menu's top-level menu with that tag (2 View, 5 template filter), or null.
    virtual QMenu *mainMenuWithTag(int) const { return nullptr; }
    /// The main menu's top-level menu at that position (0: the application menu), or null.
    virtual QMenu *mainMenuAtIndex(int) const { return nullptr; }
    /// The stored cloud-proofing information of the project with that key, or none.
    virtual std::optional<QVariantMap> readProofingInfoForProjectWithPath(const QString &) const
    {
        return std::nullopt;
    }
    virtual bool shouldShowProofingImageNumbers() const { return false; }
    /// Stores the setting and refreshes every open project window.
    virtual void setShouldShowProofingImageNumbers(bool) {}

    /// The installed application, or null.
    static ProjectWindowApplication *shared();
    /// Installs `application` (not owned; null removes it).
    static void setShared(ProjectWindowApplication *application);
};
