#pragma once
#include <optional>

class QAction;
#include <QString>
#include <QStringList>

class QWidget;

/// What the application shell asks of a project's window. The project window implements it
/// (through an adapter of the document controller until the window exists).
class ProjectWindowInterface
{
public:
    virtual ~ProjectWindowInterface() = default;
    virtual QWidget *window() const = 0;
    /// The window is the key window.
    virtual bool isKeyWindow() const = 0;
    /// Seconds since 1970 of the window's last update while it was the key window.
    virtual double lastEditTime() const = 0;
    /// Adds one second of editing time while the window is the key window.
    virtual void incrementProjectTimeUsage() = 0;
    /// Editing seconds of this run.
    virtual qint64 projectEditingTime() const = 0;
    virtual bool isDesignerViewMode() const = 0;
    virtual void updateImagesBrowser() = 0;
    virtual void updateSpreadsView() = 0;
    virtual void updateTimelineView() = 0;
    virtual void updateContextView() = 0;
    virtual void updateDVContentView() = 0;
    /// True hides the designer frames' image numbers.
    virtual void updateDVFramesImageNumbers(bool hide) = 0;
    /// Opens the export window for the whole album unless it is visible.
    virtual void exportAlbum() = 0;
    virtual void handButtonSelected() = 0;
    virtual void mouseButtonSelected() = 0;
    virtual void selectAllSpreads() = 0;
    virtual void showHintWithType(qint32 type) = 0;
    /// Searches the paths for images and imports them, as a drop on the image browser does.
    virtual void importImagesToProjectWithPaths(const QStringList &paths) = 0;
    virtual void orderFront() = 0;
    /// The title of the project's current filter mode; empty when none matches.
    virtual QString getCurrentFilteringModeHintText() const = 0;
    /// Enabled state of a main-menu item the window carries; none for other items.
    virtual std::optional<bool> validateMenuItem(QAction *) { return std::nullopt; }
    /// Runs the item's action; false when the window does not carry it.
    virtual bool performMenuAction(QAction *) { return false; }
};
