#include "FVProjectDocument.h"

#include "ProjectDocumentApplication.h"
#include "ProjectDocumentWindow.h"
#include "ProjectRecoveryStore.h"

#include <foundation/BuiltInPasswords.h>
#include <foundation/PathsManager.h>
#include <images/ImagesManager.h>
#include <platform/FVError.h>

#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>

QString FVProjectDocument::autosavePath() const
{
    if (fileURL().isEmpty() || !fileURL().isLocalFile())
        return QString();
    return ProjectRecoveryStore().recoveryFilePath(fileURL().toLocalFile());
}

std::optional<Document::AutosaveJob> FVProjectDocument::autosaveJob(FVError *error)
{
    ProjectDocumentWindow *window = docwindow();
    if (window)
        window->saveUISettings();
    // A crash with the designer open would otherwise lose the whole visit. The write-back is
    // the one a save inside the designer makes: no undo step, the designer left as it is.
    if (window && window->isDesignerViewMode()) {
        FVError designFailure;
        if (!window->writeDesignerChangesForAutosave(&designFailure))
            return failWith<std::optional<AutosaveJob>>(error, designFailure);
    }
    const QString projectPath = fileURL().toLocalFile();
    const QDateTime autosaved = QDateTime::currentDateTimeUtc();
    PathsManager::checkFolderExistsAtPath(ProjectRecoveryStore().folder());
    // Only the text needs the project; sealing and framing it wait on the autosave queue.
    ProjectDocumentApplication *application = ProjectDocumentApplication::shared();
    if (application && application->useBinaryDocumentFormat()) {
        std::optional<QByteArray> contents = archiveProject(error);
        if (!contents)
            return std::nullopt;
        return AutosaveJob([projectPath, autosaved, contents = std::move(*contents)] {
            return std::optional<QByteArray>(
                ProjectRecoveryStore::recoveryFileBytes(projectPath, autosaved, contents));
        });
    }
    std::optional<QByteArray> text = archiveProjectTextToUAF(error);
    if (!text)
        return std::nullopt;
    updateCachedProjectResourcesFileModificationDate(QDateTime::currentDateTime());
    return AutosaveJob([projectPath, autosaved, text = std::move(*text),
                        password = BuiltInPasswords::password(PasswordRole::Project)]()
                           -> std::optional<QByteArray> {
        FVError failure;
        const std::optional<QByteArray> contents = sealProjectText(text, password, &failure);
        if (!contents)
            return std::nullopt;
        return ProjectRecoveryStore::recoveryFileBytes(projectPath, autosaved, *contents);
    });
}

bool FVProjectDocument::canAutosaveNow() const
{
    // Not while images come in on a worker, a file is read, the designer opens or closes, or a
    // modal window (a progress window, a question about this very project) holds the program.
    const ProjectDocumentWindow *window = docwindow();
    return !m_isRevertingProcess && m_urlBeingRead.isEmpty() && !imagesManager()->loadingInProcess()
           && !(window && window->isDesignerInTransition()) && !QGuiApplication::modalWindow();
}

bool FVProjectDocument::readRecoveredContents(const QUrl &url, const QByteArray &contents,
                                              FVError *error)
{
    const QUrl previous = fileURL();
    setFileURL(url);
    if (!readFromData(contents, QStringLiteral("public.data"), error)) {
        setFileURL(previous);
        return false;
    }
    // The file as it stands now is the one a later save checks against and follows.
    fileRecord().note(QFileInfo(url.toLocalFile()).absoluteFilePath());
    // Edited: the file holds the last save, the window the work that came after it.
    updateChangeCount(ChangeReadOtherContents);
    return true;
}
