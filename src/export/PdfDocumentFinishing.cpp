#include "PdfDocumentFinishing.h"

#include "PdfFinishingModule_p.h"
#include "PdfJpegPictures.h"

#include <platform/SharedModule.h>

#include <QFile>

#include <mutex>

#include <pwd.h>
#include <unistd.h>

namespace {

// The module is opened by the first PDF export and stays open; null with the reason when it
// cannot be.
PdfFinishingModuleEntry pdfFinishingEntry(QString *error)
{
    static std::once_flag once;
    static PdfFinishingModuleEntry entry = nullptr;
    static QString problem;
    std::call_once(once, [] {
        entry = reinterpret_cast<PdfFinishingModuleEntry>(SharedModule::moduleEntry(
            QString::fromLatin1(kPdfFinishingModuleName), kPdfFinishingModuleEntry, &problem));
    });
    if (!entry && error)
        *error = problem;
    return entry;
}

} // namespace

bool finishPdfDocument(const PdfFinishingRequest &request, QString *errorMessage)
{
    PdfFinishingJob job;
    job.request = request;
    if (request.pictures)
        request.pictures->fillFinishingJob(job);
    QString problem;
    const PdfFinishingModuleEntry finish = pdfFinishingEntry(&problem);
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
    const QString name = gecos.section(QLatin1Char(','), 0, 0).trimmed();
    return name.isEmpty() ? QString::fromLocal8Bit(entry->pw_name) : name;
}
