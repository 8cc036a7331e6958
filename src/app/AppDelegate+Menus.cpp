/*
 * Carries out the menu commands, answers the questions that enable or disable them, and opens the
 * start, new-project, settings and about windows. Project commands ask currentDocument() or
 * currentWindow() at the moment of the call and do nothing when there is none. The services in
 * m_services are optional, so they are tested before use. Opening a project goes through the
 * document controller, after which the start window gives way; when no project is open,
 * showStartupWindow() brings it back.
 */
#include "AppDelegate.h"

#include "CloudProofingManagerInterface.h"
#include "FirstFrameWatcher.h"
#include "MainMenu.h"
#include "ProjectDocumentController.h"
#include "ProjectDocumentInterface.h"
#include "ProjectWindowInterface.h"
#include "ShellWindowController.h"

#include <ui/controls/ProgressWindowController.h>
#include <ui/controls/SharedColorPicker.h>
#include <ui/controls/WindowPlacement.h>

#include <document/FVProjectDocument.h>
#include <foundation/AlertService.h>
#include <foundation/Utilities+Alerts.h>
#include <foundation/Utilities+SystemQueries.h>
#include <foundation/ApplicationVersion.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/BrandedUrlManager.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/HTTPCookieStorage.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/PathsManager.h>
#include <platform/AppLocations.h>
#include <platform/Dispatch.h>
#include <platform/Log.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QTimer>

// State queries and switches

bool AppDelegate::isDocumentChanged() const
{
    ProjectDocumentInterface *document = currentDocument();
    return document && document->isDocumentEdited();
}

// onMenuItemUndo() relies on this answer before it dereferences currentDocument(), so the null
// test has to stay in here. The redo pair works the same way.
bool AppDelegate::isEnableUndoButton() const
{
    ProjectDocumentInterface *document = currentDocument();
    return document && !document->isUndoRedoButtonsDisable() && document->canUndo();
}

bool AppDelegate::isEnableRedoButton() const
{
    ProjectDocumentInterface *document = currentDocument();
    return document && !document->isUndoRedoButtonsDisable() && document->canRedo();
}

bool AppDelegate::shouldShowImageNamesInImageBrowser() const
{
    return DefaultsCenter::sharedInstance().showImageNamesInImageBrowser();
}

// The preference is stored first, because the windows refreshed next and the listeners of
// displaySwitchesChanged() may read it back. A document without a window is skipped.
void AppDelegate::setShouldShowImageNamesInImageBrowser(bool show)
{
    DefaultsCenter::sharedInstance().setShowImageNamesInImageBrowser(show);
    const QList<ProjectDocumentInterface *> documents = openDocuments();
    for (ProjectDocumentInterface *document : documents) {
        if (ProjectWindowInterface *window = document->docwindow())
            window->updateImagesBrowser();
    }
    Q_EMIT displaySwitchesChanged();
}

bool AppDelegate::shouldShowProofingImageNumbers() const
{
    return DefaultsCenter::sharedInstance().showProofingImageNumbers();
}

// Same order as the image-name switch: store, refresh, then signal. The frames in designer view
// are updated only while that mode is on.
void AppDelegate::setShouldShowProofingImageNumbers(bool show)
{
    DefaultsCenter::sharedInstance().setShowProofingImageNumbers(show);
    const QList<ProjectDocumentInterface *> documents = openDocuments();
    for (ProjectDocumentInterface *document : documents) {
        ProjectWindowInterface *window = document->docwindow();
        if (!window)
            continue;
        window->updateSpreadsView();
        // The argument is the negated switch: turning the numbers on passes false, turning them
        // off passes true.
        if (window->isDesignerViewMode())
            window->updateDVFramesImageNumbers(!show);
    }
    Q_EMIT displaySwitchesChanged();
}

// Decides whether the project can go back to an uploaded version, and is asked again by
// onMenuItemRevertToUploadedVersion(). The document is tested for null before it is used, and one
// without a proofing package is turned down before the token and the versions are looked at.
bool AppDelegate::hasActiveProjectOtherVersion() const
{
    ProjectDocumentInterface *document = currentDocument();
    if (isLaunchingOrModalWindowShown() || !document || document->isUndoRedoButtonsDisable()
        || !document->proofingPackageId())
        return false;
    return document->isValidUserToken() && document->projectHasOtherVersion();
}

// False only while the current window is in designer view. With no window the answer is true, and
// onMenuItemExportImages() then finds nothing to export.
bool AppDelegate::isExportEnable() const
{
    ProjectWindowInterface *window = currentWindow();
    return !(window && window->isDesignerViewMode());
}

void AppDelegate::updateMenuItemsTitle()
{
    m_mainMenu->updateTitles(BrandedBuildManager::mediumAppName());
}

void AppDelegate::updateMainMenu()
{
    if (m_mainMenu)
        m_mainMenu->updateStates();
}

QMenu *AppDelegate::mainMenuWithTag(int tag) const
{
    return m_mainMenu ? m_mainMenu->menuWithTag(tag) : nullptr;
}

// value() yields a null pointer for an index outside the list, so callers have to expect null both
// for a bad index and before the menu exists.
QMenu *AppDelegate::mainMenuAtIndex(int index) const
{
    return m_mainMenu ? m_mainMenu->topLevelMenus().value(index) : nullptr;
}

std::optional<QVariantMap>
AppDelegate::readProofingInfoForProjectWithPath(const QString &projectKey) const
{
    CloudProofingManagerInterface *manager = cloudProofingManager();
    return manager ? manager->readProofingInfoForProjectWithPath(projectKey) : std::nullopt;
}

// An empty optional means that no project window was there to judge the item, which is different
// from a window answering false.
std::optional<bool> AppDelegate::validateProjectWindowMenuItem(QAction *item) const
{
    ProjectWindowInterface *window = currentWindow();
    return window ? window->validateMenuItem(item) : std::nullopt;
}

void AppDelegate::performProjectWindowMenuAction(QAction *item)
{
    if (ProjectWindowInterface *window = currentWindow())
        window->performMenuAction(item);
}

QString AppDelegate::feedbackTitle() const
{
    return localized(isBetaBuild() ? "MenuItemBugReport" : "MenuItemSubmitFeedback");
}

// Menu commands

void AppDelegate::onMenuItemStartup()
{
    showStartupWindow();
}

void AppDelegate::onMenuItemNew()
{
    startupWindowDidSelectToCreateNewDocument();
}

void AppDelegate::onMenuItemOpen()
{
    startupWindowDidSelectToOpenDocument();
}

void AppDelegate::onMenuItemExportListOfImages()
{
    startupWindowDidSelectToExportListOfImagesInProject();
}

void AppDelegate::onMenuItemExportImages()
{
    if (ProjectWindowInterface *window = currentWindow())
        window->exportAlbum();
}

void AppDelegate::onMenuItemClose()
{
    ProjectWindowInterface *window = currentWindow();
    if (QWidget *widget = window ? window->window() : nullptr)
        widget->close();
}

// Addresses that are not local files are dropped without a message.
void AppDelegate::openRecentProject(const QUrl &url)
{
    if (m_services.documentController && url.isLocalFile())
        m_services.documentController->openDocumentWithContentsOfURL(url, true);
}

QList<QUrl> AppDelegate::recentProjectURLs() const
{
    return m_services.documentController ? m_services.documentController->recentDocumentURLs()
                                         : QList<QUrl>();
}

// The start window is refreshed afterwards so that it does not go on showing the projects just
// cleared.
void AppDelegate::onMenuItemClearRecent()
{
    startupWindowDidSelectToClearRecentDocuments();
    if (m_startupWindowController)
        m_startupWindowController->updateWindow();
}

void AppDelegate::onMenuItemSave()
{
    saveDocument();
    if (m_startupWindowController)
        m_startupWindowController->updateWindow();
}

void AppDelegate::onMenuItemSaveAs()
{
    saveAsThroughPanel(currentDocument());
}

void AppDelegate::onMenuItemRevertToUploadedVersion()
{
    // The state may have changed since the menu was last shown (a modal window, an undo lock).
    if (hasActiveProjectOtherVersion())
        currentDocument()->revertToPreviousUploadedVersion();
}

// Matches the model document to the shell's open document by file URL, as the panel code works on
// the shell's interface. Returns false when no open document has that URL.
bool AppDelegate::saveDocumentAsThroughPanel(FVProjectDocument &document)
{
    // The shell's view of that project: the one open from its file.
    if (m_services.documentController) {
        for (ProjectDocumentInterface *open : m_services.documentController->documents()) {
            if (open->fileURL() == document.fileURL())
                return saveAsThroughPanel(open);
        }
    }
    return false;
}

// Runs the save panel until the user cancels or picks a file that can be written, and returns
// whether the project was really saved. Cancelling, or the document closing while the panel is up,
// returns false without refreshing the start window.
bool AppDelegate::saveAsThroughPanel(ProjectDocumentInterface *document)
{
    if (!document)
        return false;
    bool saved = false;
    // Taken once, before the loop: it supplies the suggested name and the test for the project's
    // own file, even after the panel has moved to another folder.
    const QFileInfo current(document->fileURL().toLocalFile());
    QString folder = current.absolutePath();
    QWidget *parent = document->docwindow() ? document->docwindow()->window() : nullptr;
    while (true) {
        QFileDialog panel(parent, localized("SaveProjectAsPanelTitle"), folder);
        panel.setObjectName(QStringLiteral("saveProjectAsPanel"));
        panel.setAcceptMode(QFileDialog::AcceptSave);
        panel.setNameFilter(QStringLiteral("%1 (*.fvproj)").arg(localized("ProjectFileTypeName")));
        panel.setDefaultSuffix(QStringLiteral("fvproj"));
        panel.setLabelText(QFileDialog::FileName, localized("SelectNewProjectFieldName"));
        panel.selectFile(current.fileName());
        if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
            return false;
        const QString path = panel.selectedFiles().first();
        // The document may have closed while the panel was up.
        if (!m_services.documentController
            || !m_services.documentController->documents().contains(document))
            return false;
        // Another open project is not written over: the panel comes back for another choice.
        const bool itself = QFileInfo(path).absoluteFilePath() == current.absoluteFilePath();
        // Choosing the project's own file is a plain save. It has to be caught before the check
        // for open projects, which would otherwise find this very project. Success is read from
        // the edited flag: a document still marked as edited counts as not saved.
        if (itself) {
            document->saveDocument();
            saved = !document->isDocumentEdited();
            break;
        }
        if (!Utilities::isDocumentOpenedWithPath(path, true, &panel)) {
            saved = document->saveDocumentAs(QUrl::fromLocalFile(path));
            break;
        }
        // The next round starts in the folder just chosen but suggests the original name again.
        // For /a/One.fvproj, picking /b/Two.fvproj while that project is open brings the panel
        // back in /b with One.fvproj filled in.
        folder = QFileInfo(path).absolutePath();
    }
    if (m_startupWindowController)
        m_startupWindowController->updateWindow();
    return saved;
}

void AppDelegate::onMenuItemPreferences()
{
    showSettingsWindowAtTab(kNoParticularTab);
}

void AppDelegate::onMenuItemHandTool()
{
    if (ProjectWindowInterface *window = currentWindow())
        window->handButtonSelected();
}

void AppDelegate::onMenuItemArrowTool()
{
    if (ProjectWindowInterface *window = currentWindow())
        window->mouseButtonSelected();
}

// The about window is made on first use and reused later, so its contents are refreshed before it
// is centred and raised.
void AppDelegate::onMenuItemAboutFolvara()
{
    if (!windowMadeOnce(m_aboutWindowController, m_services.aboutWindow, "about"))
        return;
    m_aboutWindowController->updateWindow();
    QWidget *window = m_aboutWindowController->window();
    WindowPlacement::centreOnScreen(window);
    WindowPlacement::bringToFront(window);
}

void AppDelegate::onMenuMattedAlbumHelp()
{
    Utilities::openURLInBrowser(BrandedUrlManager::mattedAlbumsHelpURL());
}

// The disk space is checked before the updater is asked, so too little space stops the check for
// updates as well as the download.
void AppDelegate::checkForUpdates()
{
    if (isEnoughFreeDiskSpaceForUpdate() && m_services.updater)
        m_services.updater->checkForUpdates();
}

void AppDelegate::saveDocument()
{
    if (ProjectDocumentInterface *document = currentDocument())
        document->saveDocument();
}

void AppDelegate::onMenuItemOnlineSupport()
{
    Utilities::openURLInBrowser(BrandedUrlManager::onlineURL());
}

void AppDelegate::onMenuItemVideoTutorials()
{
    Utilities::openURLInBrowser(BrandedUrlManager::tutorialUrl());
}

// Builds whose brand supports the support form get the configuration upload; the others open the
// brand's feedback page, or nothing when the brand has no address for it.
void AppDelegate::onMenuItemSubmitFeedback()
{
    if (BrandedUrlManager::isAppSupportACSF())
        callFVFeedbackURL();
    else
        callBrandedFeedbackURL();
}

// Logs out asynchronously. m_isProofingLogoutInProgress is set before the request, so
// isLogoutButtonDisable() keeps the button off until the answer has been handled. The answer is
// passed through Dispatch::main because it changes interface state and shows an alert.
void AppDelegate::onMenuItemLogoutCloudProofing()
{
    CloudProofingManagerInterface *cloud = m_services.cloudProofingManager.get();
    if (!cloud)
        return;
    m_isProofingLogoutInProgress = true;
    cloud->logoutUserWithAccessToken(std::nullopt, [this](bool success) {
        Dispatch::main(this, [this, success] {
            if (success) {
                setProofingLogoutButtonEnable(false);
                HTTPCookieStorage::clearSharedHTTPCookies();
                // The alert is dispatched separately so that its modal loop does not hold up the
                // reset of the progress flag below.
                Dispatch::main(this, [] {
                    AlertWithHelp::plainAlertWithMessageText(
                        localized("CloudProofingLogoutAlertTitle"),
                        {localized("OkPopupAlertButton")},
                        localized("CloudProofingLogoutAlertText"))
                        .runModal();
                });
            }
            // Reset after failure too, so that the user can try again. In that case the cookies
            // are kept and no alert appears.
            m_isProofingLogoutInProgress = false;
        });
    });
}

void AppDelegate::onMenuItemSelectAllSpreads()
{
    if (ProjectWindowInterface *window = currentWindow())
        window->selectAllSpreads();
}

void AppDelegate::onMenuItemUndo()
{
    if (isEnableUndoButton())
        currentDocument()->undo();
}

void AppDelegate::onMenuItemRedo()
{
    if (isEnableRedoButton())
        currentDocument()->redo();
}

void AppDelegate::callBrandedFeedbackURL()
{
    const QUrl url = BrandedUrlManager::feedbackURL();
    if (!url.isEmpty())
        Utilities::openURLInBrowser(url);
}

// Asks whether the full configuration may be sent. Yes uploads it behind a progress window; any
// other answer sends the minimal state, if that service exists, and returns at once.
void AppDelegate::callFVFeedbackURL()
{
    const int choice =
        AlertWithHelp::plainAlertWithMessageText(
            localized("DebugInformationCollectionTitle"),
            {localized("YesPopupAlertButton"), localized("NoPopupAlertButton"), QString()},
            localized("DebugInformationCollectionText"))
            // Escape sends only the minimal state, never the whole configuration.
            .withEscapeButton(1)
            .runModal();
    // Compared with the first button, not with No, so that every way of leaving the alert other
    // than Yes falls on the minimal side.
    if (choice != AlertFirstButtonReturn) {
        if (m_services.sendMinimalConfigurationState)
            m_services.sendMinimalConfigurationState();
        return;
    }
    if (!m_services.sendApplicationConfigurationState) {
        FV_LOG(QStringLiteral("no configuration-state upload in this build"));
        return;
    }
    ProgressWindowController progress;
    progress.setType(ProgressWindowController::Indeterminate);
    progress.window()->setWindowTitle(localized("FeedbackWindowTitle"));
    progress.updateWithStatus(localized("FeedbackWindowText"));
    // progress lives on this function's stack, while the upload may finish after the window has
    // gone. The completion therefore reaches it only through the guard and must not touch the
    // window directly.
    const std::shared_ptr<Dispatch::ContextGuard> guard = Dispatch::guardContext(&progress);
    m_services.sendApplicationConfigurationState(
        [guard, &progress] { Dispatch::deliver(guard, [&progress] { progress.close(); }); });
    // Blocks here, which keeps progress alive while the upload runs; the completion's close() ends
    // the wait.
    progress.runModal();
}

// Windows

void AppDelegate::showSettingsWindowAtTab(qint64 tab)
{
    if (!windowMadeOnce(m_settingsWindowController, m_services.settingsWindow, "preferences"))
        return;
    m_settingsWindowController->updateWindow();
    QWidget *window = m_settingsWindowController->window();
    WindowPlacement::centreOnScreen(window);
    if (tab != kNoParticularTab)
        m_settingsWindowController->openSettingsTabAtIndex(tab);
    runModalForWindow(window);
    // Settings can change how a project is drawn, so the current window is redrawn once the modal
    // run has ended.
    updateViews();
}

void AppDelegate::updateViews()
{
    ProjectWindowInterface *window = currentWindow();
    if (!window)
        return;
    window->updateSpreadsView();
    window->updateTimelineView();
    window->updateImagesBrowser();
    window->updateContextView();
    window->updateDVContentView();
}

// Does nothing while a project is open, which lets callers use it freely as a fallback. The window
// is made on the first call that needs it; if the factory gives none, the next call tries again.
void AppDelegate::showStartupWindow()
{
    if (!openDocuments().isEmpty())
        return;
    if (!m_startupWindowController && m_services.startupWindow) {
        m_startupWindowController = m_services.startupWindow(*this);
        if (m_startupWindowController) {
            // Done only when the window is created, so the menus are not installed a second time
            // each time it is shown. A window that is not a QMainWindow goes without them.
            if (auto *main = qobject_cast<QMainWindow *>(m_startupWindowController->window()))
                m_mainMenu->installIn(main->menuBar());
        }
    }
    if (!m_startupWindowController)
        return;
    m_startupWindowController->updateWindow();
    QWidget *window = m_startupWindowController->window();
    WindowPlacement::bringToFront(window);
}

void AppDelegate::closeStartupWindow()
{
    if (m_startupWindowController)
        m_startupWindowController->window()->close();
}

// The new-project window is opened through the dispatcher, after the start window has been told to
// close. If it cannot be made, showNewProjectWindow() brings the start window back.
void AppDelegate::startupWindowDidSelectToCreateNewDocument()
{
    closeStartupWindow();
    Dispatch::main(this, [this] { showNewProjectWindow(); });
}

// Every path returns true, a cancelled panel included, so the result does not tell whether a
// project was opened.
bool AppDelegate::startupWindowDidSelectToOpenDocument()
{
    QFileDialog panel(nullptr, localized("OpenProjectPanelTitle"));
    panel.setFileMode(QFileDialog::ExistingFile);
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    panel.setOption(QFileDialog::ReadOnly, true); // no folder creation
    panel.setNameFilter(QStringLiteral("%1 (*.fvproj)").arg(localized("ProjectFileTypeName")));
    if (panel.exec() != QDialog::Accepted)
        return true;
    const QList<QUrl> urls = panel.selectedUrls();
    if (urls.isEmpty())
        return true;
    // Opening waits 100 ms, by which time this function has returned and its panel is destroyed.
    // The URLs are captured by value for that reason, and with this as context the timer is
    // dropped if the delegate goes first.
    QTimer::singleShot(100, this, [this, urls] {
        for (const QUrl &url : urls) {
            if (m_services.documentController)
                m_services.documentController->openDocumentWithContentsOfURL(url, true);
        }
    });
    return true;
}

// Exports the list for the project that was current when the panel opened. If another one is
// current afterwards, nothing is written; the remembered pointer is only compared until then, as
// it may dangle.
void AppDelegate::startupWindowDidSelectToExportListOfImagesInProject()
{
    ProjectDocumentInterface *document = currentDocument();
    if (!document)
        return;
    QFileDialog panel(nullptr, QStringLiteral("Export images"));
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setDirectory(QDir(AppLocations::homeDirectory()).filePath(QStringLiteral("Documents")));
    panel.setNameFilters({QStringLiteral("HTML (*.html)"), QStringLiteral("* (*)")});
    panel.setDefaultSuffix(QStringLiteral("html"));
    panel.setLabelText(QFileDialog::FileName, QStringLiteral("Name:"));
    panel.selectFile(QStringLiteral("Exported images"));
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return;
    // The document may have closed while the panel was up.
    if (currentDocument() == document)
        document->exportFileNamesToPath(panel.selectedFiles().first());
}

void AppDelegate::startupWindowDidSelectToClearRecentDocuments()
{
    if (m_services.documentController)
        m_services.documentController->clearRecentDocuments();
}

void AppDelegate::startupWindowDidSelectToOpenAboutWindow()
{
    onMenuItemAboutFolvara();
}

// Also the target of the deferred call that follows the closing of the start window, so a failure
// must leave some window on screen.
void AppDelegate::showNewProjectWindow()
{
    if (!windowMadeOnce(m_newProjectWindowController, m_services.newProjectWindow, "new-project")) {
        // Nothing took the start window's place.
        showStartupWindow();
        return;
    }
    m_newProjectWindowController->updateWindow();
    QWidget *window = m_newProjectWindowController->window();
    WindowPlacement::bringToFront(window);
}

bool AppDelegate::isShownNewProjectWindow() const
{
    return m_newProjectWindowController && m_newProjectWindowController->window()->isVisible();
}

// Visible is not enough: the window has to be the active modal widget, so the answer is false
// while another modal window lies over it.
bool AppDelegate::isNewProjectWindowModal() const
{
    return isShownNewProjectWindow()
           && QApplication::activeModalWidget() == m_newProjectWindowController->window();
}

bool AppDelegate::isShownSettingsWindow() const
{
    return m_settingsWindowController && m_settingsWindowController->window()->isVisible();
}

// Opens the project file just written at path, saves it and arranges its first hint. A path that
// is no existing file is ignored, and the start window then stays as it is.
void AppDelegate::newProjectWindowShouldStartDocAtPath(const QString &path)
{
    if (!QFileInfo(path).isFile() || !m_services.documentController)
        return;
    const QUrl url = QUrl::fromLocalFile(path);
    m_services.documentController->openDocumentWithContentsOfURL(url, true);
    const QList<ProjectDocumentInterface *> documents = openDocuments();
    // The document is found by its URL instead of a result of the open call. If the opening
    // failed, nothing matches and the loop ends without a save or a hint.
    for (ProjectDocumentInterface *document : documents) {
        if (document->fileURL() != url)
            continue;
        document->saveDocument();
        // The company's first alert waits until the Finish click has been handled and the new
        // window is on the screen, drawn, and comes over that window.
        ProjectWindowInterface *window = document->docwindow();
        if (QWidget *widget = window ? window->window() : nullptr) {
            // The callback runs later, when the delegate may be gone, so it holds a QPointer and
            // tests it first.
            const QPointer<AppDelegate> self(this);
            new FirstFrameWatcher(widget, [self, url] {
                if (!self)
                    return;
                // The project is looked up again by URL, because the document and window pointers
                // from above may no longer be valid when the first frame arrives.
                for (ProjectDocumentInterface *open : self->openDocuments()) {
                    if (open->fileURL() == url && open->docwindow())
                        open->docwindow()->showHintWithType(0);
                }
            });
        }
        break;
    }
    closeStartupWindow();
}

// Off during a running logout as well as during launch or under a modal window.
bool AppDelegate::isLogoutButtonDisable() const
{
    return m_isProofingLogoutInProgress || isLaunchingOrModalWindowShown();
}

void AppDelegate::initialiseCustomSystemPanel()
{
    SharedColorPicker::initializeSystemColorsPanel();
}
