/*
 * Passes a finishing request on to a module loaded on demand, which does the rewriting, and looks
 * up the user's full name for the document's author entry. A module that cannot be loaded ends
 * like a failed pass: message set, output removed.
 */
#include "PdfDocumentFinishing.h"

#include "PdfFinishingModule_p.h"
#include "PdfJpegPictures.h"

#include <platform/SharedModule.h>

#include <QFile>

#include <pwd.h>
#include <unistd.h>

bool finishPdfDocument(const PdfFinishingRequest &request, QString *errorMessage)
{
    PdfFinishingJob job;
    job.request = request;
    if (request.pictures)
        request.pictures->fillFinishingJob(job);
    // Opened by the first PDF export; later exports find it open.
    QString problem;
    const auto finish = reinterpret_cast<PdfFinishingModuleEntry>(SharedModule::moduleEntry(
        QString::fromLatin1(kPdfFinishingModuleName), kPdfFinishingModuleEntry, &problem));
    if (!finish) {
        if (errorMessage)
            *errorMessage = QStringLiteral("PDF files cannot be finished: %1").arg(problem);
        QFile::remove(request.outputPath);
        return false;
    }
    return finish(&job, errorMessage);
}

QString fullUserName()
{
    const passwd *entry = getpwuid(getuid());
    if (!entry)
        return qEnvironmentVariable("USER");
    const QString gecos = QString::fromLocal8Bit(entry->pw_gecos ? entry->pw_gecos : "");
    // The full name is the first comma-separated field: "Full Name,Room 4" gives "Full Name".
    const QString name = gecos.section(QLatin1Char(','), 0, 0).trimmed();
    return name.isEmpty() ? QString::fromLocal8Bit(entry->pw_name) : name;
}
