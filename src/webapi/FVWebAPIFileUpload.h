#pragma once
#include <QByteArray>
#include <QString>

/// The one file part of a multipart request and where the request goes.
struct FVWebAPIFileUpload
{
    /// The bytes of the part.
    QByteArray fileData;
    /// The "filename" of the part's Content-Disposition.
    QString fileName;
    /// The form field "name" of the part.
    QString uploadFileName;
    /// The part's Content-Type.
    QString mimeType;
    /// The base address the request is sent to, instead of the request type's.
    QString uploadUrl;

    /// The album description upload: field and file name "album_xml", content type
    /// "multipart/form-data", the cloud-proofing service's base address.
    static FVWebAPIFileUpload defaultFileUploadDictionaryWithFile(const QByteArray &file);
    /// One proofing image to the upload storage: field "file", content type "image/jpeg".
    static FVWebAPIFileUpload defaultAmasonFileUploadDictionaryWithUrl(const QString &url,
                                                                       const QByteArray &file,
                                                                       const QString &fileName);

    friend bool operator==(const FVWebAPIFileUpload &, const FVWebAPIFileUpload &) = default;
};
