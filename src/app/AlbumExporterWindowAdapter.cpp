/*
 * Puts the export window behind the interface a project window holds, and supplies it with
 * callbacks into the settings window, the project window and the proofing manager. Construction
 * builds those callbacks, creates the window with them and then gives it the document; later calls
 * are forwarded to that owned window. Two of the callbacks keep a reference to the document, so
 * the document must outlive the adapter.
 */
#include "AlbumExporterWindowAdapter.h"

#include "AppDelegate.h"

#include <cloud/FVCloudProofingManager.h>
#include <document/FVProjectDocument.h>
#include <document/ProjectDocumentWindow.h>
#include <export/AlbumExporterWindow.h>
#include <export/ExportCloudProofingPanel.h>
#include <projectwindow/FVProjectWindow.h>

#include <QDesktopServices>
#include <QUrl>

namespace {

AlbumExporterWindowServices exportWindowServices(FVProjectDocument &document)
{
    AlbumExporterWindowServices services;
    services.showSettingsWindowAtTab = [](int tab) {
        if (AppDelegate *delegate = AppDelegate::shared())
            delegate->showSettingsWindowAtTab(tab);
    };
    services.openFolder = [](const QString &folder) {
        // fromLocalFile builds a proper file URL; a bare path such as C:/Albums would otherwise be
        // parsed with "C" as its scheme.
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    };
    // Looks the window up again at every call, because the document may have no window at one
    // moment and one at another. A missing window and a window of another class both give null,
    // which the two callbacks below treat as nothing to refresh.
    const auto projectWindow = [&document]() -> FVProjectWindow * {
        ProjectDocumentWindow *window = document.docwindow();
        return window ? dynamic_cast<FVProjectWindow *>(window->windowObject()) : nullptr;
    };
    // Captures the lookup by value, since the local lambda ends with this function; the copy still
    // refers to the caller's document.
    services.reloadProofingContextViews = [projectWindow] {
        if (FVProjectWindow *window = projectWindow())
            window->reloadProofingContextViews();
    };
    services.updateSpreadsView = [projectWindow] {
        if (FVProjectWindow *window = projectWindow())
            window->updateSpreadsView();
    };
    // The first argument is ignored and the project is found by its path alone. The URL in the
    // answer is dropped too, and an empty completion is allowed.
    services.updateProofingAlbumProperties = [](const QString &, const QString &projectPath,
                                                std::function<void(bool)> completion) {
        FVCloudProofingManager::sharedManager().updateProofingAlbumPropertiesWithProjectPath(
            projectPath, [completion](bool valid, const QUrl &) {
                if (completion)
                    completion(valid);
            });
    };
    services.makeCloudProofingPanel = []() -> std::unique_ptr<ExportCloudProofingPanelInterface> {
        return std::make_unique<ExportCloudProofingPanel>();
    };
    services.updateRecentProjectsProofingAlbumProperties = [] {
        FVCloudProofingManager::sharedManager().updateRecentProjectsProofingAlbumProperties();
    };
    return services;
}

} // namespace

AlbumExporterWindowAdapter::AlbumExporterWindowAdapter(FVProjectDocument &document)
    : m_window(std::make_unique<AlbumExporterWindow>(exportWindowServices(document)))
{
    m_window->setDocument(&document);
}

// Defined here, where AlbumExporterWindow is a complete type, because the unique_ptr must be able
// to delete it and the header only declares it.
AlbumExporterWindowAdapter::~AlbumExporterWindowAdapter() = default;

std::unique_ptr<AlbumExporterWindowInterface> AlbumExporterWindowAdapter::make(FVProjectDocument &document)
{
    return std::make_unique<AlbumExporterWindowAdapter>(document);
}

void AlbumExporterWindowAdapter::showOutdatedAlert()
{
    m_window->showOutdatedAlert();
}

QString AlbumExporterWindowAdapter::currentFVProjectId() const
{
    return m_window->currentFVProjectId();
}

bool AlbumExporterWindowAdapter::isExportToCloudProofingActive() const
{
    return m_window->isExportToCloudProofingActive();
}

bool AlbumExporterWindowAdapter::isFinishingExportToCloudProofing() const
{
    return m_window->isFinishingExportToCloudProofing();
}

bool AlbumExporterWindowAdapter::isWindowVisible() const
{
    return m_window->isVisible();
}

void AlbumExporterWindowAdapter::raiseWindow()
{
    // raise changes the stacking order and activateWindow asks for keyboard focus, so both are
    // needed to bring the window to the user.
    m_window->raise();
    m_window->activateWindow();
}

void AlbumExporterWindowAdapter::setDefaultValues()
{
    m_window->setDefaultValues();
}

void AlbumExporterWindowAdapter::setExportRange(const QString &range)
{
    m_window->setExportRange(range);
}

void AlbumExporterWindowAdapter::updateExportRange()
{
    m_window->updateExportRange();
}

void AlbumExporterWindowAdapter::preselectCloudProofingExport()
{
    m_window->preselectCloudProofingExport();
}

void AlbumExporterWindowAdapter::beginSheetForWindow(QWidget *window, std::function<void()> didClose)
{
    m_window->beginSheetForWindow(window, std::move(didClose));
}

QVariantMap AlbumExporterWindowAdapter::currentExportOptions() const
{
    // Absent options become an empty map, so a caller cannot tell them from options that are
    // present but empty.
    return m_window->currentExportOptions().value_or(QVariantMap());
}
