/*
 * Stands between a plain save and the file it would overwrite. It follows the project if its
 * folder was moved, offers another place if the folder is gone, and asks before replacing a file
 * changed by another program. Documents saved to any other path pass straight through.
 */
#include "FVProjectDocument.h"

#include "FVProjectDocument_p.h"
#include "ProjectDocumentApplication.h"
#include "ProjectDocumentWindow.h"

#include <foundation/AlertService.h>
#include <platform/FVError.h>
#include <platform/Log.h>

#include <QDir>
#include <QFileInfo>

using namespace ProjectDocumentPrivate;

namespace {

/// The save panel for another place, as the application offers it; false without one.
bool saveThroughPanel(FVProjectDocument &document)
{
    ProjectDocumentApplication *application = ProjectDocumentApplication::shared();
    return application && application->saveDocumentAsThroughPanel(document);
}

bool cancelled(FVError *error, const QString &path)
{
    return failWith(error, QString::fromLatin1(kProjectFileErrorDomain), SaveCancelled,
                    QStringLiteral("The save of %1 was cancelled").arg(path));
}

} // namespace

// nullopt tells saveToURL() to carry on, with *url possibly pointing to a new place. True means
// the project was already saved through the panel, false that the user cancelled, with the error
// filled in.
std::optional<bool> FVProjectDocument::guardSaveToOwnFile(QUrl *url, FVError *error)
{
    const QString path = url->toLocalFile();
    // Only the file this document read or last wrote is guarded.
    if (path.isEmpty() || QFileInfo(path).absoluteFilePath() != fileRecord().notedPath())
        return std::nullopt;
    ProjectDocumentWindow *window = docwindow();
    QObject *sheetParent = window ? window->windowObject() : nullptr;
    const QString name = documentName();

    const QString folder = QFileInfo(path).absolutePath();
    const std::optional<QString> folderNow = fileRecord().currentFolder();
    // If the folder was renamed from /a/Old to /a/New, the save continues at /a/New under the same
    // file name. The record follows too, so the comparison further down looks at the moved file.
    if (folderNow && *folderNow != folder) {
        // Renamed or moved on its disk: the project lives on there.
        followProjectFileTo(QDir(*folderNow).filePath(QFileInfo(path).fileName()));
        *url = fileURL();
    } else if (!folderNow && !QFileInfo(folder).isDir()) {
        FV_LOG(QStringLiteral("the folder of %1 is gone; nothing is written").arg(path));
        AlertWithHelp alert = AlertWithHelp::plainAlertWithMessageText(
            text("ProjectNotSavedTitle").arg(name),
            {text("SaveAsAlertButton"), text("CancelAlertButton")},
            text("ProjectFolderGoneInformativeText").arg(folder));
        alert.request().parentWindow = sheetParent;
        alert.request().defaultButtonIndex = 0;
        alert.request().escapeButtonIndex = 1;
        // Leaving the save panel without saving counts as a cancel.
        if (alert.runModal() == AlertFirstButtonReturn)
            return saveThroughPanel(*this) ? true : cancelled(error, path);
        return cancelled(error, path);
    }

    const QString target = url->toLocalFile();
    if (!fileRecord().differsAt(target))
        return std::nullopt;
    FV_LOG(QStringLiteral("%1 was changed by another program since it was read or saved here")
               .arg(target));
    AlertWithHelp alert = AlertWithHelp::plainAlertWithMessageText(
        text("ProjectChangedByAnotherProgramTitle").arg(name),
        {text("SaveAnywayAlertButton"), text("SaveAsAlertButton"), text("CancelAlertButton")},
        text("ProjectChangedByAnotherProgramText"));
    alert.request().parentWindow = sheetParent;
    // Return keeps both versions; Escape writes nothing.
    alert.request().defaultButtonIndex = 1;
    alert.request().escapeButtonIndex = 2;
    switch (alert.runModal()) {
    case AlertFirstButtonReturn:
        return std::nullopt;
    case AlertSecondButtonReturn:
        return saveThroughPanel(*this) ? true : cancelled(error, target);
    // Closing the alert in any other way also writes nothing.
    default:
        return cancelled(error, target);
    }
}

void FVProjectDocument::followProjectFileTo(const QString &path)
{
    const QUrl from = fileURL();
    const QUrl to = QUrl::fromLocalFile(path);
    if (from == to)
        return;
    FV_LOG(QStringLiteral("the project file moved from %1 to %2").arg(from.toLocalFile(), path));
    // URL, path and record change together before the signal goes out, so receivers that query the
    // document find the new place. An unchanged path emits nothing.
    setFileURL(to);
    setFullPathOnDisk(path);
    fileRecord().followTo(path);
    Q_EMIT projectFileMoved(from, to);
}
