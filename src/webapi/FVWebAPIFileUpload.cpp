#include "FVWebAPIFileUpload.h"

#include "FVWebAPI.h"

#include <platform/Assert.h>

FVWebAPIFileUpload FVWebAPIFileUpload::defaultFileUploadDictionaryWithFile(const QByteArray &file)
{
    FV_ASSERT(!file.isNull(), QStringLiteral("File data could not be nil."));
    return {.fileData = file,
            .fileName = QStringLiteral("album_xml"),
            .uploadFileName = QStringLiteral("album_xml"),
            .mimeType = QStringLiteral("multipart/form-data"),
            .uploadUrl = FVWebAPI::baseURLForRequestType(FVWebAPI::ProofingRequestType)};
}

FVWebAPIFileUpload FVWebAPIFileUpload::defaultAmasonFileUploadDictionaryWithUrl(
    const QString &url, const QByteArray &file, const QString &fileName)
{
    FV_ASSERT(!file.isNull(), QStringLiteral("File data could not be nil."));
    FV_ASSERT(!url.isEmpty(), QStringLiteral("Upload URL could not be nil."));
    FV_ASSERT(!fileName.isEmpty(), QStringLiteral("File name could not be nil."));
    return {.fileData = file,
            .fileName = fileName,
            .uploadFileName = QStringLiteral("file"),
            .mimeType = QStringLiteral("image/jpeg"),
            .uploadUrl = url};
}
