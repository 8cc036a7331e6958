// Work that was autosaved and never saved is there only when the program ended without closing
// its projects (a crash, a kill, a power cut): the next launch offers it back once.
#include "AppDelegate.h"

#include "ProjectDocumentsController.h"

#include <document/ProjectRecoveryStore.h>
#include <foundation/AlertService.h>
#include <foundation/LocalizedStrings.h>
#include <platform/FVError.h>
#include <platform/Log.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

// Removes only the last suffix: "Trip.v2.fvproj" is shown as "Trip.v2".
QString projectName(const QString &projectPath)
{
    return QFileInfo(projectPath).completeBaseName();
}

// Reports all damaged files in one alert, one line each with the name, the reason and the place
// where the file now lies. If it was not moved aside, that place is its original path.
void tellDamaged(const QList<ProjectRecoveryStore::Damaged> &damaged)
{
    if (damaged.isEmpty())
        return;
    QStringList lines;
    for (const ProjectRecoveryStore::Damaged &file : damaged) {
        lines.append(localized("RecoveryFileDamagedItem")
                         .arg(QFileInfo(file.recoveryPath).fileName(), file.reason,
                              file.keptAt.isEmpty() ? file.recoveryPath : file.keptAt));
    }
    AlertWithHelp::plainAlertWithMessageText(localized("RecoveryFileDamagedTitle"),
                                             {localized("OkPopupAlertButton")},
                                             localized("RecoveryFileDamagedText")
                                                 .arg(lines.join(QLatin1Char('\n'))))
        .runModal();
}

} // namespace

// Sorts the stored autosaves into those to offer and those that are damaged, asks one question for
// all offered projects, then opens or discards them together. Damaged files are reported at the
// end, even when nothing could be offered.
void AppDelegate::offerAutosavedWork()
{
    auto *documents = dynamic_cast<ProjectDocumentsController *>(documentController());
    if (!documents)
        return;
    const ProjectRecoveryStore store;
    // No folder means that nothing was autosaved, so the launch goes on without a question.
    if (!QFileInfo(store.folder()).isDir())
        return;
    ProjectRecoveryStore::Stock stock = store.takeStock();
    QList<ProjectRecoveryStore::Damaged> damaged = stock.damaged;
    QList<ProjectRecoveryStore::Entry> offered;
    // Entries left out here are neither opened nor deleted, as their files still belong to a
    // running program.
    for (ProjectRecoveryStore::Entry &entry : stock.entries) {
        // A project open here, or in another instance of the program, keeps its own autosave.
        if (!documents->documentForURL(QUrl::fromLocalFile(entry.projectPath))
            && !ProjectRecoveryStore::isWriterRunning(entry))
            offered.append(std::move(entry));
    }
    // Each line gives the name, the full path and the local time of the autosave, so that projects
    // of the same name can be told apart.
    if (!offered.isEmpty()) {
        QStringList lines;
        const QLocale locale;
        for (const ProjectRecoveryStore::Entry &entry : offered) {
            lines.append(localized("RecoverAutosavedWorkItem")
                             .arg(projectName(entry.projectPath),
                                  QDir::toNativeSeparators(entry.projectPath),
                                  locale.toString(entry.autosaved.toLocalTime(),
                                                  QLocale::ShortFormat)));
        }
        // Return recovers; Escape and the other button decline.
        const int answer =
            AlertWithHelp::plainAlertWithMessageText(
                localized("RecoverAutosavedWorkTitle"),
                {localized("RecoverAlertButton"), localized("DontRecoverAlertButton")},
                localized("RecoverAutosavedWorkText").arg(lines.join(QLatin1Char('\n'))))
                .withEscapeButton(1)
                .runModal();
        for (const ProjectRecoveryStore::Entry &entry : offered) {
            // The answer applies to every entry in the list. Declining deletes the recovery file,
            // which is why the same work is not offered at the next launch.
            if (answer != AlertFirstButtonReturn) {
                FV_LOG(QStringLiteral("the autosaved work of %1 was declined").arg(entry.projectPath));
                QFile::remove(entry.recoveryPath);
                continue;
            }
            FVError error;
            // A failure does not stop the loop; the remaining projects are still opened.
            if (documents->openRecoveredDocument(QUrl::fromLocalFile(entry.projectPath),
                                                 entry.contents, &error))
                continue;
            // Contents that pass the checks and still open as no project are kept as well.
            FV_LOG(QStringLiteral("the autosaved work of %1 does not open: %2")
                       .arg(entry.projectPath, error.message));
            // Joins the files found damaged by takeStock(), with a general reason when the error
            // has no message.
            damaged.append({entry.recoveryPath, store.keepAside(entry.recoveryPath),
                            error.message.isEmpty() ? QStringLiteral("it does not open")
                                                    : error.message});
        }
    }
    // Comes last so that one alert covers both the files damaged from the start and those that
    // failed to open just now.
    tellDamaged(damaged);
}
