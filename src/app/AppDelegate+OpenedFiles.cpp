/*
 * Takes what the system or a second start hands to the program (files, addresses or nothing at
 * all) and turns it into opened projects, imported images or a raised window. Requests that arrive
 * before launching has finished are stored and replayed by dispatchPendingLaunchRequests(). Files
 * wait in m_filesWaitingForModalWindow while a modal window is up, and an address leads to the
 * newest matching project or to a single alert.
 */
#include "AppDelegate.h"

#include "ChooseProjectWindowController.h"
#include "CloudProofingManagerInterface.h"
#include "OpenApplicationURL.h"
#include "ProjectDocumentController.h"
#include "ProjectDocumentInterface.h"
#include "ProjectWindowInterface.h"

#include <foundation/AlertService.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/LocalizedStrings.h>
#include <platform/Dispatch.h>
#include <platform/Log.h>

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {

constexpr const char *kProjectExtension = "fvproj";

// The comparison is case-sensitive and looks at the last suffix: "Trip.v2.fvproj" is a project,
// "Trip.FVPROJ" is not and goes with the files to import.
bool isProjectPath(const QString &path)
{
    return QFileInfo(path).suffix() == QLatin1String(kProjectExtension);
}

// Counts ordinary windows and dialogs only; a visible tooltip, popup or tool window does not make
// the program look open.
bool hasVisibleWindows()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows) {
        if (window->isVisible()
            && (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog))
            return true;
    }
    return false;
}

} // namespace

// A request with neither files nor addresses is a plain second start and is handled as a reopen.
// Otherwise the files go first, then the addresses one by one.
void AppDelegate::handleLaunchRequest(const LaunchRequest &request)
{
    if (!m_didFinishLaunching) {
        m_pendingLaunchRequests.append(request);
        return;
    }
    FV_LOG(QStringLiteral("launch request: %1 files, %2 addresses")
               .arg(QString::number(request.paths.size()), QString::number(request.urls.size())));
    if (request.isEmpty()) {
        applicationShouldHandleReopen(hasVisibleWindows());
        return;
    }
    if (!request.paths.isEmpty())
        applicationOpenFiles(request.paths);
    for (const QString &url : request.urls)
        handleGetURLEvent(url);
}

// Call this after m_didFinishLaunching is set; before that, handleLaunchRequest() would put each
// request straight back in the list. The list is emptied first, so requests arriving during the
// loop are not mixed into it.
void AppDelegate::dispatchPendingLaunchRequests()
{
    const QList<LaunchRequest> pending = std::exchange(m_pendingLaunchRequests, {});
    for (const LaunchRequest &request : pending)
        handleLaunchRequest(request);
}

void AppDelegate::handleGetURLEvent(const QString &urlText)
{
    Dispatch::main(this, [this, urlText] {
        const std::optional<OpenApplicationURL> url = OpenApplicationURL::parse(urlText);
        if (!url) {
            FV_LOG(QStringLiteral("ignored an address that is not the program's: %1")
                       .arg(urlText.left(OpenApplicationURL::kMaxAddressLength)));
            return;
        }
        if (url->action != QLatin1String(OpenApplicationURL::kEditAlbumAction)) {
            FV_LOG(QStringLiteral("ignored an address with the action \"%1\"").arg(url->action));
            return;
        }
        // Stays empty when the package identifier is missing or there is no proofing manager;
        // openMostRecentProject() then shows the "not found" alert.
        QStringList addresses;
        FV_LOG(QStringLiteral("\"edit_album\" address for the package \"%1\"").arg(url->packageId));
        if (url->packageId.isEmpty())
            FV_LOG(QStringLiteral("an \"edit_album\" address without a valid package identifier"));
        else if (m_services.cloudProofingManager)
            addresses =
                m_services.cloudProofingManager->projectAddressesForPackageId(url->packageId);
        openMostRecentProject(addresses);
    });
}

// Opens the stored project with the latest modification time, or asks for the alert when none
// qualifies.
void AppDelegate::openMostRecentProject(const QStringList &projectAddresses)
{
    QUrl chosen;
    qint64 chosenTime = 0;
    for (const QString &address : projectAddresses) {
        const QUrl url(address);
        // Only stored project files are opened, whatever else the store holds.
        if (!url.isLocalFile() || !isProjectPath(url.toLocalFile()))
            continue;
        const QFileInfo file(url.toLocalFile());
        if (!file.isFile())
            continue;
        const qint64 modified = file.lastModified().toSecsSinceEpoch();
        // The isEmpty() test lets the first existing file win whatever its time. On a tie the
        // earlier address stays: times 100, 300, 300 choose the second.
        if (chosen.isEmpty() || modified > chosenTime) {
            chosen = url;
            chosenTime = modified;
        }
    }
    if (!chosen.isEmpty()) {
        if (m_services.documentController)
            m_services.documentController->openDocumentWithContentsOfURL(chosen, true);
        return;
    }
    showEditAlbumAlertWhenNoModalWindow();
}

// The pending flag folds several failures into one alert: three addresses without a project set
// one timer.
void AppDelegate::showEditAlbumAlertWhenNoModalWindow()
{
    if (m_editAlbumAlertPending)
        return;
    m_editAlbumAlertPending = true;
    // Shown after the addresses already queued (a launch may hand over many at once): those
    // that find no project add no alert of their own.
    QTimer::singleShot(0, this, &AppDelegate::showEditAlbumAlertOnceNoModalWindow);
}

void AppDelegate::showEditAlbumAlertOnceNoModalWindow()
{
    // Tries again after kModalWaitMilliseconds instead of stacking the alert on another modal
    // window.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(kModalWaitMilliseconds, this,
                           &AppDelegate::showEditAlbumAlertOnceNoModalWindow);
        return;
    }
    AlertWithHelp::alertWithMessageText(
        LocalizedStrings::text(QStringLiteral("CurretProjectNotFoundTittle")),
        {LocalizedStrings::text(QStringLiteral("OkPopupAlertButton"))},
        QStringLiteral("error_open_project_from_web"),
        LocalizedStrings::text(QStringLiteral("CurretProjectNotFound"))
            .arg(BrandedBuildManager::shortAppName()))
        .runModal();
    // Cleared only after the alert is dismissed, so failures that arrive while it is on screen add
    // no second one.
    m_editAlbumAlertPending = false;
}

void AppDelegate::openFilesWaitingForModalWindow()
{
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(kOpenedFilesWaitMilliseconds, this,
                           &AppDelegate::openFilesWaitingForModalWindow);
        return;
    }
    // The list is emptied before the call, so if the files have to wait once more,
    // applicationOpenFiles() sees an empty list and starts a new timer.
    applicationOpenFiles(std::exchange(m_filesWaitingForModalWindow, {}));
}

// Opens project files and offers the rest to an open project as images. Under a modal window the
// whole batch is postponed.
void AppDelegate::applicationOpenFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    if (QApplication::activeModalWidget()) {
        const bool waiting = !m_filesWaitingForModalWindow.isEmpty();
        m_filesWaitingForModalWindow += paths;
        FV_LOG(QStringLiteral("%1 files handed over wait for the modal window to close")
                   .arg(paths.size()));
        // Only the first waiting batch starts the timer. If 3 files arrive and then 2 more, one
        // timer later delivers all 5.
        if (!waiting)
            QTimer::singleShot(kOpenedFilesWaitMilliseconds, this,
                               &AppDelegate::openFilesWaitingForModalWindow);
        return;
    }
    QStringList projects;
    QStringList others;
    for (const QString &path : paths)
        (isProjectPath(path) ? projects : others).append(path);
    for (const QString &project : projects)
        startupWindowDidSelectToOpenRecentDocumentFromURL(QUrl::fromLocalFile(project));
    if (others.isEmpty())
        return;

    // Read after the projects have been opened, so a project handed over together with images can
    // receive them.
    const QList<ProjectDocumentInterface *> documents = openDocuments();
    if (documents.isEmpty())
        return;
    // The result serves as a test and as the count shown in the chooser; the import itself gets
    // the original paths.
    const QStringList found = documents.last()->findAllFilesInArrayOfPaths(others);
    if (found.isEmpty())
        return;
    ProjectDocumentInterface *target = nullptr;
    if (documents.size() == 1) {
        target = documents.first();
    } else {
        std::unique_ptr<ChooseProjectWindowController> chooser =
            ChooseProjectWindowController::instance();
        chooser->customInit(*m_services.documentController);
        chooser->setImportedImagesCount(found.size());
        chooser->runModal();
        // Checked against the open documents before it is dereferenced, which also covers a
        // chooser closed without a selection.
        target = chooser->selectedProject();
        // The chooser's list is fixed; a project closed meanwhile is not imported into.
        if (!openDocuments().contains(target))
            target = nullptr;
    }
    if (!target || !target->docwindow())
        return;
    target->docwindow()->orderFront();
    target->docwindow()->importImagesToProjectWithPaths(others);
}

void AppDelegate::startupWindowDidSelectToOpenRecentDocumentFromURL(const QUrl &url)
{
    if (url.isEmpty())
        return;
    closeStartupWindow();
    if (m_services.documentController)
        m_services.documentController->openDocumentWithContentsOfURL(url, true);
    // A project that did not open leaves the user the start window, not an empty screen.
    if (openDocuments().isEmpty())
        showStartupWindow();
}
