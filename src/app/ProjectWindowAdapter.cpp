/*
 * Passes the application shell's calls on to the owned project window, either to the window itself
 * or to the objects it hands out for the designer, image import and commands. Apart from the
 * window no state is kept here, and the calls use it without a null check, so the adapter must be
 * made with a window. Only the filter hint is worked out here, from the project's album.
 */
#include "ProjectWindowAdapter.h"

#include <album/AlbumManager.h>
#include <document/FVProjectDocument.h>
#include <foundation/LocalizedStrings.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/spreads/SpreadsViewInterface.h>

ProjectWindowAdapter::ProjectWindowAdapter(std::unique_ptr<FVProjectWindow> window)
    : m_window(std::move(window))
{
}

// Defined here because the header only declares FVProjectWindow, and the owning pointer needs the
// whole class to delete it.
ProjectWindowAdapter::~ProjectWindowAdapter() = default;

QWidget *ProjectWindowAdapter::window() const
{
    // The adapter stays the owner: the pointer is valid only as long as the adapter, and the
    // caller must not delete it.
    return m_window.get();
}

bool ProjectWindowAdapter::isKeyWindow() const
{
    return m_window->isKeyWindow();
}

double ProjectWindowAdapter::lastEditTime() const
{
    return m_window->lastEditTime();
}

void ProjectWindowAdapter::incrementProjectTimeUsage()
{
    m_window->incrementProjectTimeUsage();
}

qint64 ProjectWindowAdapter::projectEditingTime() const
{
    return m_window->projectEditingTime();
}

bool ProjectWindowAdapter::isDesignerViewMode() const
{
    return m_window->isDesignerViewMode();
}

void ProjectWindowAdapter::updateImagesBrowser()
{
    m_window->updateImagesBrowser();
}

void ProjectWindowAdapter::updateSpreadsView()
{
    m_window->updateSpreadsView();
}

void ProjectWindowAdapter::updateTimelineView()
{
    m_window->updateTimelineView();
}

void ProjectWindowAdapter::updateContextView()
{
    m_window->updateContextView();
}

void ProjectWindowAdapter::updateDVContentView()
{
    m_window->updateDVContentView();
}

void ProjectWindowAdapter::updateDVFramesImageNumbers(bool hide)
{
    m_window->designerBridge().updateDVFramesImageNumbers(hide);
}

void ProjectWindowAdapter::exportAlbum()
{
    // Export is reached through the same object as the import and hint calls below.
    m_window->imageImport().exportAlbum();
}

void ProjectWindowAdapter::handButtonSelected()
{
    m_window->handButtonSelected();
}

void ProjectWindowAdapter::mouseButtonSelected()
{
    m_window->mouseButtonSelected();
}

void ProjectWindowAdapter::selectAllSpreads()
{
    // The window's own command: the spreads list takes the keyboard focus, so that the Edit
    // menu and the keys act on the spreads it selects, and the timeline lets go of its selection.
    m_window->commands().onMenuItemSelectAllSpreads();
}

void ProjectWindowAdapter::showHintWithType(qint32 type)
{
    m_window->imageImport().showHintWithType(type);
}

void ProjectWindowAdapter::importImagesToProjectWithPaths(const QStringList &paths)
{
    m_window->imageImport().importImagesToProjectWithPaths(paths);
}

std::optional<bool> ProjectWindowAdapter::validateMenuItem(QAction *item)
{
    return m_window->commands().validateMenuItem(item);
}

bool ProjectWindowAdapter::performMenuAction(QAction *item)
{
    return m_window->commands().performMenuAction(item);
}

void ProjectWindowAdapter::orderFront()
{
    m_window->makeKeyAndOrderFront();
}

QString ProjectWindowAdapter::getCurrentFilteringModeHintText() const
{
    // A window without a document, or a document without an album, gives an empty text, the same
    // answer as for a mode that has no title.
    const FVProjectDocument *document = m_window->document();
    const AlbumManager *album = document ? document->albumManager() : nullptr;
    if (!album)
        return QString();
    // Modes 1 to 3 have a title: mode 2, for example, gives the text under
    // "MainMenuTemplatesWithoutSquareFrames". Any other number ends in the default, so a new mode
    // shows no hint until it gets a case here.
    switch (album->currentProjectFilterMode()) {
    case 1:
        return LocalizedStrings::text(QStringLiteral("MainMenuAllTemplates"));
    case 2:
        return LocalizedStrings::text(QStringLiteral("MainMenuTemplatesWithoutSquareFrames"));
    case 3:
        return LocalizedStrings::text(QStringLiteral("MainMenuTemplatesOnlyWith3x2FrameRatios"));
    default:
        return QString();
    }
}
