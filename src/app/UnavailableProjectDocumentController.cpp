#include "UnavailableProjectDocumentController.h"

#include <foundation/AlertService.h>
#include <foundation/LocalizedStrings.h>
#include <platform/Log.h>

void UnavailableProjectDocumentController::openDocumentWithContentsOfURL(const QUrl &url, bool)
{
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    FV_LOG(QStringLiteral("cannot open %1: projects cannot be opened in this build").arg(path));
    AlertWithHelp::alertWithMessageText(
        LocalizedStrings::text(QStringLiteral("ProjectDocumentUnavailableTitle")),
        {LocalizedStrings::text(QStringLiteral("OkPopupAlertButton"))}, QString(),
        LocalizedStrings::text(QStringLiteral("ProjectDocumentUnavailableText")).arg(path))
        .runModal();
}
