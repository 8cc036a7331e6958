#include "FVProjectDocument.h"

#include "ProjectDocumentWindow.h"
#include "ProjectRecoveryStore.h"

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

std::optional<QByteArray> FVProjectDocument::autosaveData(FVError *error)
{
    ProjectDocumentWindow *window = docwindow();
    if (window)
        window->saveUISettings();
    // A crash with the designer open would otherwise lose the whole visit. The write-back is
    // the one a save inside the designer makes: no undo step, the designer left as it is.
    if (window && window->isDesignerViewMode()) {
        FVError designFailure;
        if (!window->saveDesignerChanges(&designFailure))
            return failWith<std::optional<QByteArray>>(error, designFailure);
    }
    const std::optional<QByteArray> contents = archiveProject(error);
    if (!contents)
        return std::nullopt;
    const ProjectRecoveryStore store;
    PathsManager::checkFolderExistsAtPath(store.folder());
    return ProjectRecoveryStore::recoveryFileBytes(fileURL().toLocalFile(),
                                                   QDateTime::currentDateTimeUtc(), *contents);
}

bool FVProjectDocument::canAutosaveNow() const
{
    // Not while images come in on a worker, a file is read, or a modal window (a progress
    // window, a question about this very project) holds the program.
    return !m_isRevertingProcess && m_urlBeingRead.isEmpty() && !imagesManager()->loadingInProcess()
           && !QGuiApplication::modalWindow();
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
    // Edited: the file holds the last save, the window the work that came after it.
    updateChangeCount(ChangeReadOtherContents);
    return true;
}
