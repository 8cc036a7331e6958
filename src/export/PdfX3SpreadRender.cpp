#include "PdfX3SpreadRender.h"

#include "PdfDocumentFinishing.h"

#include <foundation/ColorSpaceExtended.h>

#include <QFile>

PdfFinishingRequest PdfX3SpreadRender::finishingRequest(const QString &temporaryPath,
                                                        const QString &path) const
{
    PdfFinishingRequest request = PdfSpreadRenderer::finishingRequest(temporaryPath, path);
    request.pdfX3 = true;
    request.outputProfile = outputProfileData();
    if (request.outputProfile.isEmpty()) {
        // A colour space without ICC data of its own: the program's sRGB profile stands in.
        QFile file(ColorSpaceExtended::pathToICCProfile(QStringLiteral("sRGB")));
        if (file.open(QIODevice::ReadOnly))
            request.outputProfile = file.readAll();
    }
    const QString description = settings().colorProfile.description();
    request.outputCondition = description.isEmpty() ? QStringLiteral("sRGB") : description;
    request.trimBoxes = trimBoxes();
    return request;
}

qint64 PdfX3SpreadRender::requiredFreeBytes(qint64 length) const
{
    // The document in memory, the temporary file and the final file.
    return 3 * length;
}
